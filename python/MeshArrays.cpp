// Meshes in from numpy (Host.add_mesh), their topology out (Node.faces and
// polygons), and evaluated positions out (Node.evaluate, evaluate_frames), the
// positions with one copy: from the evaluated mesh into the caller's array, or
// into a fresh one over a kept block.
#include <pybind11/numpy.h>

#include <cmath>
#include <cstring>

#include "app/meshio/MeshPolygons.h"
#include "app/render/Render.h"
#include "host/Object.h"
#include "host/ParallelFor.h"
#include "python/Bindings.h"
#include "python/KeptArrays.h"

namespace py = pybind11;

namespace {

using Host = std::shared_ptr<Session>;
using FloatArray = py::array_t<float, py::array::c_style | py::array::forcecast>;
using IndexArray = py::array_t<std::int64_t, py::array::c_style | py::array::forcecast>;

// CopyPositions moves vertices with memcpy and counts three floats per vertex. Padding inside
// Point3 would shift every coordinate after the first vertex, so the build stops instead.
static_assert(sizeof(Point3) == 3 * sizeof(float), "Point3 is three packed floats");

// An array of vertex indices: its numbers must be integers, never rounded floats.
IndexArray Indices(const py::object& given, const char* what) {
  py::array a = py::array::ensure(given);
  if (!a) {
    // A failed ensure leaves a Python error pending. It is cleared first so that only the
    // ValueError raised here reaches the caller.
    PyErr_Clear();
    Raise(ErrorKind::kValue, std::string(what) + " must be an array of vertex indices");
  }
  // The kind is checked before the conversion below, because forcecast would quietly turn 1.7 into
  // 1. Booleans (kind 'b') are refused as well, and so is an empty Python list, which numpy makes
  // a float64 array.
  char kind = a.dtype().kind();
  if (kind != 'i' && kind != 'u')
    Raise(ErrorKind::kValue, std::string(what) + " must hold integers, not " +
                                 py::str(a.dtype()).cast<std::string>() + " values");
  // Unsigned 64-bit numbers past the signed range would wrap to negative ones.
  if (kind == 'u' && a.itemsize() == 8) {
    // Narrower unsigned types fit in 64 signed bits, so only this width needs the scan. Without it
    // 18446744073709551615 would arrive as -1. The copy is contiguous, which lets one loop over
    // size() visit the numbers of an array of any rank.
    auto wide = py::array_t<std::uint64_t, py::array::c_style | py::array::forcecast>::ensure(a);
    const std::uint64_t* v = wide.data();
    for (py::ssize_t i = 0; i < wide.size(); ++i)
      if (v[i] > static_cast<std::uint64_t>(INT64_MAX))
        Raise(ErrorKind::kIndex, std::string(what) + " name vertex " + std::to_string(v[i]) + ", which no mesh has");
  }
  // The result is a contiguous int64 array whatever integer type or stride came in, so callers may
  // read data() to data() + size() as one run.
  return IndexArray::ensure(a);
}

// One polygon's corners from a sequence of integers.
std::vector<std::int64_t> Corners(const py::handle& polygon, std::size_t number) {
  std::vector<std::int64_t> corners;
  // A Python str is itself a sequence, so it is excluded by name; otherwise the complaint would be
  // about its first character rather than about the face.
  if (!py::isinstance<py::sequence>(polygon) || py::isinstance<py::str>(polygon))
    Raise(ErrorKind::kValue, "face " + std::to_string(number) + " must be a sequence of vertex indices");
  for (const py::handle& c : polygon) {
    // True and False are Python ints with an __index__ and would pass as vertices 1 and 0, hence
    // the separate test. PyIndex_Check lets in numpy integers such as np.int64 and keeps floats
    // out.
    if (PyBool_Check(c.ptr()) || !PyIndex_Check(c.ptr()))
      Raise(ErrorKind::kValue, "face " + std::to_string(number) + " holds " +
                                   py::repr(c).cast<std::string>() + ", which is not an integer vertex index");
    corners.push_back(py::cast<std::int64_t>(py::reinterpret_borrow<py::object>(c).attr("__index__")()));
  }
  return corners;
}

// Faces as polygons: flat corner indices and the start of each polygon, with
// the end of the last one as the final start.
struct Polygons {
  std::vector<std::int64_t> corners;
  // Holds one entry more than there are polygons: polygon f has the corners from starts[f] up to,
  // not including, starts[f + 1]. A triangle and then a quad give 0, 3, 7. The initial 0 alone
  // means no polygons.
  std::vector<std::int64_t> starts{0};
};

// Brings the three accepted forms of faces into one layout. With offsets, faces is a flat array;
// without them it is a two-dimensional numpy array or a sequence of sequences. Vertex numbers and
// corner counts are not judged here but in MeshOf, which knows how many vertices there are.
Polygons PolygonsOf(const py::object& faces, const std::optional<py::object>& offsets) {
  Polygons p;
  if (offsets) {
    IndexArray flat = Indices(faces, "faces"), starts = Indices(*offsets, "offsets");
    if (flat.ndim() != 1 || starts.ndim() != 1)
      Raise(ErrorKind::kValue, "with offsets, faces and offsets must be one-dimensional arrays");
    p.corners.assign(flat.data(), flat.data() + flat.size());
    p.starts.assign(starts.data(), starts.data() + starts.size());
    // The empty test has to come first, since front() and back() need an element. Offsets of just
    // 0 with an empty integer faces array are accepted and describe a mesh without faces.
    if (p.starts.empty() || p.starts.front() != 0 || p.starts.back() != static_cast<std::int64_t>(p.corners.size()))
      Raise(ErrorKind::kValue, "offsets must start at 0 and end at the number of face indices, " +
                                   std::to_string(p.corners.size()));
    return p;
  }
  // Only a real numpy array takes this path, which reads the indices in bulk. A nested list, even
  // one with rows of equal length, goes through Corners item by item below.
  if (py::isinstance<py::array>(faces)) {
    IndexArray rows = Indices(faces, "faces");
    if (rows.ndim() != 2) Raise(ErrorKind::kValue, "faces must be an (M, K) array of vertex indices, a row per face");
    p.corners.assign(rows.data(), rows.data() + rows.size());
    // The leading 0 is already in starts, so the loop adds only the ends. Two rows of four corners
    // give 0, 4, 8.
    for (py::ssize_t f = 1; f <= rows.shape(0); ++f) p.starts.push_back(f * rows.shape(1));
    return p;
  }
  if (!py::isinstance<py::sequence>(faces) || py::isinstance<py::str>(faces))
    Raise(ErrorKind::kValue, "faces must be an array or a list of index lists");
  std::size_t number = 0;
  for (const py::handle& polygon : faces) {
    std::vector<std::int64_t> corners = Corners(polygon, number++);
    p.corners.insert(p.corners.end(), corners.begin(), corners.end());
    // The size after the insert is both the end of this polygon and the start of the next.
    p.starts.push_back(static_cast<std::int64_t>(p.corners.size()));
  }
  return p;
}

// Builds the mesh in a local object and raises at the first bad value, so a refused input leaves
// nothing behind. Vertices go in first, because the face check compares each index with their
// count.
Mesh MeshOf(const FloatArray& vertices, const Polygons& polygons) {
  if (vertices.ndim() != 2 || vertices.shape(1) != 3) Raise(ErrorKind::kValue, "vertices must be an (N, 3) array");
  py::ssize_t nv = vertices.shape(0);
  if (nv == 0) Raise(ErrorKind::kValue, "the mesh holds no vertices");
  // Vertex counts and numbers are passed on as int below; this limit keeps those casts from
  // wrapping.
  if (nv > INT32_MAX || polygons.corners.size() > INT32_MAX) Raise(ErrorKind::kValue, "the mesh is too large");
  Mesh mesh;
  mesh.setNumVerts(static_cast<int>(nv));
  const float* v = vertices.data();
  for (py::ssize_t i = 0; i < nv; ++i) {
    Point3 p(v[3 * i], v[3 * i + 1], v[3 * i + 2]);
    // Catches NaN and infinity from the caller, and also a double too large for single precision:
    // 1e39 has already become infinity in the conversion to float32.
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
      Raise(ErrorKind::kValue, "vertex " + std::to_string(i) + " is not a finite position");
    mesh.setVert(static_cast<int>(i), p);
  }
  std::vector<Face> faces;
  std::vector<DWORD> corners;
  for (std::size_t f = 0; f + 1 < polygons.starts.size(); ++f) {
    std::int64_t from = polygons.starts[f], to = polygons.starts[f + 1];
    // The count is the distance between neighbouring starts, so starts of 0, 3, 5 fail at face 1,
    // which has 2 corners. A row width K below 3 is refused here too, at face 0.
    if (to - from < 3 || from < 0)
      Raise(ErrorKind::kValue, "face " + std::to_string(f) + " has " + std::to_string(to - from) +
                                   " corners; a face needs 3 or more");
    corners.clear();
    for (std::int64_t k = from; k < to; ++k) {
      std::int64_t index = polygons.corners[static_cast<std::size_t>(k)];
      // Compared while still signed and 64 bits wide: once cast to DWORD, -1 would read as
      // 4294967295. Negative numbers do not count from the end as Python indices do.
      if (index < 0 || index >= nv)
        Raise(ErrorKind::kIndex, "face " + std::to_string(f) + " names vertex " + std::to_string(index) + " of " +
                                     std::to_string(nv));
      corners.push_back(static_cast<DWORD>(index));
    }
    // A polygon becomes a fan of triangles, a quad two of them, so positions in the mesh's face
    // list do not match the caller's face numbers once a face has more than three corners.
    AppendPolygon(faces, nullptr, corners.data(), nullptr, static_cast<int>(corners.size()), 0);
  }
  mesh.faces.Edit() = std::move(faces);
  return mesh;
}

// Checks the name and builds the whole mesh before SceneChange begins, so input that is refused
// changes nothing in the scene. Inside the change, the object gets its mesh before the node is
// created around it, and the views are drawn last so that they show the new node.
NodeRef AddMesh(const Host& h, const std::string& name, const py::object& vertices, const py::object& faces,
                const std::optional<py::object>& offsets) {
  if (name.empty()) Raise(ErrorKind::kValue, "a node needs a name");
  Scene& scene = h->App().GetScene();
  if (scene.FindNode(name)) Raise(ErrorKind::kValue, "a node named \"" + name + "\" is already in the scene");
  if (py::isinstance<py::str>(vertices)) Raise(ErrorKind::kValue, "vertices must be an (N, 3) array");
  Mesh mesh = MeshOf(FloatArray::ensure(vertices), PolygonsOf(faces, offsets));
  return SceneChange(*h, "Add Mesh " + name, [&] {
    TriObject* obj = CreateNewTriObject();
    obj->GetMesh() = std::move(mesh);
    SceneNode* node = scene.CreateNode(name, obj);
    h->App().DrawViews(h->App().HostCurrentTime());
    return NodeRef(h, node);
  });
}

// The one way in this file from a node to its evaluated mesh. A false answer from NodeMeshAt
// becomes a Python error carrying the text it left in error.
Mesh MeshAt(const NodeRef& n, TimeValue t) {
  Mesh mesh;
  std::string error;
  if (!NodeMeshAt(n.Get(), t, mesh, error)) Raise(ErrorKind::kRefused, error);
  return mesh;
}

py::array_t<std::int32_t> Triangles(const NodeRef& n) {
  const Mesh mesh = MeshAt(n, n.Host().App().HostCurrentTime());
  auto count = static_cast<py::ssize_t>(mesh.getNumFaces());
  py::array_t<std::int32_t> out({count, py::ssize_t{3}});
  // The unchecked view skips bounds tests on each access, so the loops must stay within the count
  // by 3 shape allocated above.
  auto rows = out.mutable_unchecked<2>();
  for (py::ssize_t f = 0; f < count; ++f)
    for (py::ssize_t k = 0; k < 3; ++k) rows(f, k) = static_cast<std::int32_t>(mesh.faces[static_cast<std::size_t>(f)].v[k]);
  return out;
}

// Puts the evaluated triangles back together as polygons and lists them in the layout that
// add_mesh takes with offsets. A triangle and a quad give seven corners and the offsets 0, 3, 7; a
// mesh without faces gives no corners and the single offset 0.
py::tuple PolygonArrays(const NodeRef& n) {
  const Mesh mesh = MeshAt(n, n.Host().App().HostCurrentTime());
  std::vector<MeshPolygon> polygons = MeshPolygons(mesh);
  std::vector<std::int32_t> corners, starts{0};
  for (const MeshPolygon& p : polygons) {
    for (int k = 0; k < p.corners; ++k) corners.push_back(static_cast<std::int32_t>(PolygonCorner(mesh, p, k)));
    starts.push_back(static_cast<std::int32_t>(corners.size()));
  }
  // Built without a base object, the numpy arrays copy the vectors' contents, so they stay valid
  // after this function returns.
  return py::make_tuple(py::array_t<std::int32_t>(static_cast<py::ssize_t>(corners.size()), corners.data()),
                        py::array_t<std::int32_t>(static_cast<py::ssize_t>(starts.size()), starts.data()));
}

// A caller's array that positions of count vertices go into: float32, C order,
// writable, of shape; ValueError otherwise.
py::array_t<float> Destination(const py::object& out, const std::vector<py::ssize_t>& shape) {
  // The type is tested before the cast because the cast would convert a float64 array into a
  // temporary copy, and the positions would never reach the caller's memory.
  if (!py::isinstance<py::array_t<float>>(out)) Raise(ErrorKind::kValue, "out must be a numpy float32 array");
  auto a = out.cast<py::array_t<float>>();
  std::string want = "(";
  for (std::size_t i = 0; i < shape.size(); ++i) want += (i ? ", " : "") + std::to_string(shape[i]);
  want += ")";
  bool same = a.ndim() == static_cast<py::ssize_t>(shape.size());
  // The rank is compared first, and a mismatch stops the loop, so shape() is never asked for an
  // axis the array lacks.
  for (std::size_t i = 0; same && i < shape.size(); ++i) same = a.shape(static_cast<py::ssize_t>(i)) == shape[i];
  if (!same) Raise(ErrorKind::kValue, "out must have shape " + want);
  // CopyPositions writes one unbroken run of floats. A transposed array or a slice such as a[::2]
  // has another layout in memory, even when its shape is right.
  if (!(a.flags() & py::array::c_style) || !a.writeable())
    Raise(ErrorKind::kValue, "out must be a writable C-contiguous array");
  return a;
}

// Copies the positions of mesh into dst, which holds count vertices, over the
// host's pool.
void CopyPositions(const Mesh& mesh, float* dst, py::ssize_t count) {
  // Read through the const mesh, so the vertices the evaluation shares stay shared.
  if (mesh.getNumVerts() != count)
    Raise(ErrorKind::kRefused, "the node's vertex count changes: " + std::to_string(mesh.getNumVerts()) + ", not " +
                                   std::to_string(count));
  // An empty mesh may have no vertex storage, so the address on the next line must not be formed
  // from it.
  if (count == 0) return;
  const float* src = &mesh.verts.data()->x;
  // At 12 bytes a vertex, 87,381 vertices still take the single copy below and 87,382 go to the
  // pool.
  const std::size_t bytes = static_cast<std::size_t>(count) * sizeof(Point3);
  // Below 1 MB waking the pool's threads costs more than they save.
  if (bytes < (std::size_t{1} << 20)) {
    std::memcpy(dst, src, bytes);
    return;
  }
  // Ranges of at least 64 KB over every thread: the evaluation has just written
  // the positions from every core, and one thread alone (or a few) reads them
  // from the others' caches at a fraction of that speed.
  constexpr int kRangeVertices = (1 << 16) / static_cast<int>(sizeof(Point3));
  // The ranges do not overlap, so the threads need no lock. A range is 65536 / 12 = 5461 vertices.
  // The 3L makes the float offset a long, as 3 * begin would overflow an int beyond about 715
  // million vertices.
  ParallelFor(static_cast<int>(count), kRangeVertices, [&](int begin, int end) {
    std::memcpy(dst + 3L * begin, src + 3L * begin, static_cast<std::size_t>(end - begin) * sizeof(Point3));
  });
}

py::array_t<float> Evaluate(const NodeRef& n, std::optional<std::int64_t> frame, const py::object& out) {
  const Mesh mesh = MeshAt(n, FrameTime(n.Host(), frame));
  auto count = static_cast<py::ssize_t>(mesh.getNumVerts());
  // The evaluation comes first because only its result tells N, which sizes the new array or is
  // checked against out.
  py::array_t<float> positions =
      out.is_none() ? KeptFloatArray({count, 3}) : Destination(out, {count, 3});
  CopyPositions(mesh, positions.mutable_data(), count);
  return positions;
}

py::array_t<float> EvaluateFrames(const NodeRef& n, const std::vector<std::int64_t>& frames, const py::object& out) {
  std::vector<TimeValue> times;
  // Every frame number is turned into a time before the first evaluation, so one that FrameTime
  // raises for stops the call before out is touched.
  for (std::int64_t f : frames) times.push_back(FrameTime(n.Host(), f));
  Session& s = n.Host();
  // Without frames a mesh is still evaluated at the current time, only to learn N for the (0, N,
  // 3) result. With frames, count stays 0 until the first one sets it.
  auto count = static_cast<py::ssize_t>(times.empty() ? MeshAt(n, s.App().HostCurrentTime()).getNumVerts() : 0);
  py::array_t<float> positions;
  for (std::size_t i = 0; i < times.size(); ++i) {
    const Mesh mesh = MeshAt(n, times[i]);
    // The first frame fixes N for the whole array. A later frame with another count is refused by
    // CopyPositions, and by then a caller's out already holds the frames before it.
    if (i == 0) {
      count = mesh.getNumVerts();
      auto frameCount = static_cast<py::ssize_t>(times.size());
      positions = out.is_none() ? KeptFloatArray({frameCount, count, 3}) : Destination(out, {frameCount, count, 3});
    }
    // Frame i begins i * count * 3 floats in: with 8 vertices, frame 2 starts at float 48.
    CopyPositions(mesh, positions.mutable_data() + static_cast<py::ssize_t>(i) * count * 3, count);
  }
  if (times.empty()) positions = out.is_none() ? py::array_t<float>({py::ssize_t{0}, count, py::ssize_t{3}})
                                                : Destination(out, {0, count, 3});
  return positions;
}

}  // namespace

void BindMeshArrays(py::module_& m) {
  auto host = ClassOf<HostClass>(m, "Host");
  host.def("add_mesh", &AddMesh, py::arg("name"), py::arg("vertices"), py::arg("faces"), py::kw_only(),
           py::arg("offsets") = py::none(),
           R"(A new node holding an editable mesh made from an (N, 3) array of vertex
positions and its faces: an (M, K) integer array (K = 3 triangles, 4 quads, ...),
a list of index lists of any lengths (3 or more each), or, with offsets, a flat
integer array of corners and offsets, the start of each face in it followed by
its length (M + 1 numbers from 0). A face of more than three corners is kept as
one polygon (fan triangles with hidden diagonals), as OBJ import keeps it.
ValueError for an empty or taken name, arrays of another shape, indices that are
not integers, a face of fewer than 3 corners or a position that is not finite;
IndexError for a face naming a vertex the mesh lacks.)");
  // BindNode adds to this same Python class through the same ClassOf call, so Node's methods are
  // spread over two files.
  auto node = ClassOf<NodeClass>(m, "Node");
  node.def("evaluate", &Evaluate, py::arg("frame") = py::none(), py::kw_only(), py::arg("out") = py::none(),
           R"(The node's vertex positions after its whole stack at frame (default: the
current frame), as a numpy float32 array of shape (N, 3) in the base mesh's vertex
order: the same numbers export_mesh writes. With out, a writable C-contiguous
float32 array of that shape, the positions go into it and it is returned;
ValueError for any other out. A new array of a megabyte or more takes memory the
package keeps and takes back when the array is gone.)")
      .def("evaluate_frames", &EvaluateFrames, py::arg("frames"), py::kw_only(), py::arg("out") = py::none(),
           R"(The positions at each of frames (a sequence of whole frames) as one float32
array of shape (F, N, 3), frame by frame as evaluate gives them; with out, into
that array. Error when the vertex count changes between frames.)")
      .def("faces", &Triangles,
           R"(The triangles of the node's mesh at the current frame as an (M, 3) int32 array of
vertex indices, a polygon as its fan triangles, for libraries that take
triangles (trimesh, Open3D).)")
      .def("polygons", &PolygonArrays,
           R"(The polygons of the node's mesh at the current frame as (corners, offsets):
int32 arrays of every polygon's vertex indices one after another and the start
of each polygon followed by the end, as add_mesh takes them.)");
}
