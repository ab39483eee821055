// Meshes in from numpy (Host.add_mesh) and evaluated positions out (Node.evaluate),
// the positions with one copy: from the evaluated mesh into the new array.
#include <pybind11/numpy.h>

#include <cmath>
#include <cstring>

#include "app/render/Render.h"
#include "host/Object.h"
#include "python/Bindings.h"

namespace py = pybind11;

namespace {

using Host = std::shared_ptr<Session>;
using FloatArray = py::array_t<float, py::array::c_style | py::array::forcecast>;
using IndexArray = py::array_t<std::int64_t, py::array::c_style | py::array::forcecast>;

// Evaluate copies whole vertices as raw bytes into a float array, which is right only while a
// Point3 has no padding or extra members.
static_assert(sizeof(Point3) == 3 * sizeof(float), "Point3 is three packed floats");

// The dimension count is tested first, because asking a one-dimensional array for shape(1) would
// itself raise.
void NeedRows(const py::array& a, const char* what) {
  if (a.ndim() != 2 || a.shape(1) != 3) Raise(ErrorKind::kValue, std::string(what) + " must be an (N, 3) array");
}

// Checks the arrays and copies them into a new Mesh, vertices first because the faces are checked
// against their number. A failed check raises before the caller has made a node.
Mesh MeshOf(const FloatArray& vertices, const IndexArray& faces) {
  NeedRows(vertices, "vertices");
  NeedRows(faces, "faces");
  py::ssize_t nv = vertices.shape(0), nf = faces.shape(0);
  // A mesh must have at least one vertex, but an empty (0, 3) face array is accepted and gives a
  // mesh of loose vertices.
  if (nv == 0) Raise(ErrorKind::kValue, "the mesh holds no vertices");
  // The mesh counts in int, so this limit keeps the casts below from overflowing.
  if (nv > INT32_MAX || nf > INT32_MAX) Raise(ErrorKind::kValue, "the mesh is too large");
  Mesh mesh;
  mesh.setNumVerts(static_cast<int>(nv));
  // The array type forces C order, so the rows lie one after another whatever the caller's layout
  // was: vertex 2 is v[6], v[7] and v[8].
  const float* v = vertices.data();
  for (py::ssize_t i = 0; i < nv; ++i) {
    Point3 p(v[3 * i], v[3 * i + 1], v[3 * i + 2]);
    // Tested after the conversion to float, so a double too large for a float, which turns into
    // infinity, is refused as well.
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
      Raise(ErrorKind::kValue, "vertex " + std::to_string(i) + " is not a finite position");
    mesh.setVert(static_cast<int>(i), p);
  }
  mesh.setNumFaces(static_cast<int>(nf));
  const std::int64_t* f = faces.data();
  for (py::ssize_t i = 0; i < nf; ++i) {
    // Compared as 64-bit numbers, before the narrowing to int, so a huge index cannot wrap round
    // into the valid range. With 4 vertices, 0 to 3 pass, and 4 or -1 raises IndexError.
    for (int k = 0; k < 3; ++k)
      if (f[3 * i + k] < 0 || f[3 * i + k] >= nv)
        Raise(ErrorKind::kIndex, "face " + std::to_string(i) + " names vertex " + std::to_string(f[3 * i + k]) +
                                     " of " + std::to_string(nv));
    mesh.faces[static_cast<std::size_t>(i)].setVerts(static_cast<int>(f[3 * i]), static_cast<int>(f[3 * i + 1]),
                                                    static_cast<int>(f[3 * i + 2]));
  }
  return mesh;
}

NodeRef AddMesh(const Host& h, const std::string& name, const FloatArray& vertices, const IndexArray& faces) {
  Scene& scene = h->App().GetScene();
  // Tested before anything is made, so a taken name leaves the scene as it was.
  if (scene.FindNode(name)) Raise(ErrorKind::kValue, "a node named \"" + name + "\" is already in the scene");
  TriObject* obj = CreateNewTriObject();
  obj->GetMesh() = MeshOf(vertices, faces);
  SceneNode* node = scene.CreateNode(name, obj);
  // The node is put into the scene directly, not by a job step, so the views are drawn here to
  // show it.
  h->App().DrawViews(h->App().HostCurrentTime());
  return NodeRef(h, node);
}

// Evaluates the node's stack into a local mesh and copies the positions out, so the array belongs
// to Python and does not change when the scene does.
py::array_t<float> Evaluate(const NodeRef& n, std::optional<int> frame) {
  SceneNode* node = n.Get();
  Mesh mesh;
  std::string error;
  // A failed evaluation reports its reason through error, which becomes the message of
  // blendcraft.Error.
  if (!NodeMeshAt(node, FrameTime(n.Host(), frame), mesh, error)) Raise(ErrorKind::kRefused, error);
  // Read through the const mesh, so the vertices the evaluation shares stay shared.
  const Mesh& result = mesh;
  auto count = static_cast<py::ssize_t>(result.getNumVerts());
  py::array_t<float> positions({count, py::ssize_t{3}});
  // One block copy of 12 bytes a vertex, so 8 vertices take 96 bytes. An empty mesh skips it,
  // since its vertex pointer may be null, and gives a (0, 3) array.
  if (count > 0) std::memcpy(positions.mutable_data(), result.verts.data(), static_cast<std::size_t>(count) * sizeof(Point3));
  return positions;
}

}  // namespace

// Since the parameters are array types that convert, add_mesh also takes nested lists and arrays
// of other number types, which numpy turns into float32 and int64 before AddMesh is entered.
void BindMeshArrays(py::module_& m) {
  auto host = ClassOf<HostClass>(m, "Host");
  host.def("add_mesh", &AddMesh, py::arg("name"), py::arg("vertices"), py::arg("faces"),
           "A new node holding an editable mesh made from an (N, 3) array of vertex positions and an (M, 3) "
           "array of vertex indices per triangle. ValueError for arrays of another shape, a position that is "
           "not finite or a name already taken; IndexError for a face naming a vertex the mesh lacks.");
  auto node = ClassOf<NodeClass>(m, "Node");
  node.def("evaluate", &Evaluate, py::arg("frame") = py::none(),
           "The node's vertex positions after its whole stack at frame (default: the current frame), as a new "
           "numpy float32 array of shape (N, 3), in the base mesh's vertex order: the same numbers export_mesh "
           "writes.");
}
