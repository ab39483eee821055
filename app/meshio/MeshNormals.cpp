// Grouping each vertex's faces by smoothing group into corner normals, and
// summing their area vectors.
#include "app/meshio/MeshNormals.h"

#include <algorithm>
#include <cmath>

#include "app/meshio/CornersAround.h"
#include "host/ParallelFor.h"

namespace {

// A run of vertices' normals, numbered from 0 within the run; the runs laid end
// to end give the mesh's.
struct NormalRun {
  std::vector<std::uint32_t> vertexOf;
  std::vector<std::uint32_t> start{0};  // per normal + 1, into faces
  std::vector<std::uint32_t> faces;
};

constexpr std::size_t kRunVertices = 4096;

}  // namespace

SmoothingNormals::SmoothingNormals(const Mesh& mesh) : meshFaces_(mesh.faces) {
  const std::size_t n = mesh.verts.size(), numFaces = mesh.faces.size();
  const Face* faces = mesh.faces.data();
  // The corners at each vertex, in face order; a face naming a missing vertex
  // has none.
  auto valid = [&](const Face& f) { return f.v[0] < n && f.v[1] < n && f.v[2] < n; };
  const CornersAround around = CornersAt(n, 3 * numFaces, [&](std::size_t p) -> std::size_t {
    const Face& f = faces[p / 3];
    return valid(f) ? f.v[p % 3] : n;
  });
  corner_.resize(3 * numFaces);
  std::uint32_t* corner = corner_.data();
  ParallelFor(static_cast<int>(corner_.size()), 65536, [corner](int begin, int end) {
    std::fill(corner + begin, corner + end, kNone);
  });
  // Each run of vertices groups its own, every vertex as alone: a normal per
  // distinct set of faces its corners average, in the order its faces first ask.
  const std::size_t runs = (n + kRunVertices - 1) / kRunVertices;
  std::vector<NormalRun> made(runs);
  ParallelFor(static_cast<int>(runs), 1, [&](int firstRun, int endRun) {
    std::vector<std::uint32_t> fs, members, normalOf;
    for (auto r = static_cast<std::size_t>(firstRun); r < static_cast<std::size_t>(endRun); ++r) {
      NormalRun& run = made[r];
      // Room for a normal a vertex, each averaging the faces of its corners,
      // as a smooth surface has: more only where groups split vertices.
      const std::size_t v0 = r * kRunVertices, v1 = std::min(n, v0 + kRunVertices);
      run.vertexOf.reserve(v1 - v0);
      run.start.reserve(v1 - v0 + 1);
      run.faces.reserve(around.first[v1] - around.first[v0]);
      for (std::size_t v = v0; v < v1; ++v) {
        // The faces around v, each once (a face naming a vertex twice has two corners there).
        fs.clear();
        for (const std::uint32_t* p = around.begin(v); p != around.end(v); ++p)
          if (fs.empty() || fs.back() != *p / 3) fs.push_back(*p / 3);
        const std::size_t count = fs.size();
        const std::size_t firstNormal = run.vertexOf.size();
        normalOf.assign(count, kNone);
        bool oneGroup = count > 0 && faces[fs[0]].smGroup != 0;
        for (std::size_t i = 1; i < count && oneGroup; ++i) oneGroup = faces[fs[i]].smGroup == faces[fs[0]].smGroup;
        for (std::size_t i = 0; i < count; ++i) {
          // The faces this face's corner averages: itself and those sharing a group.
          members.clear();
          const DWORD group = faces[fs[i]].smGroup;
          if (oneGroup) members.assign(fs.begin(), fs.end());
          else
            for (std::size_t j = 0; j < count; ++j)
              if (j == i || (group & faces[fs[j]].smGroup) != 0) members.push_back(fs[j]);
          std::uint32_t found = kNone;
          for (std::size_t m = firstNormal; m < run.vertexOf.size() && found == kNone; ++m)
            if (run.start[m + 1] - run.start[m] == members.size() &&
                std::equal(members.begin(), members.end(), run.faces.begin() + run.start[m]))
              found = static_cast<std::uint32_t>(m);
          if (found == kNone) {
            found = static_cast<std::uint32_t>(run.vertexOf.size());
            run.vertexOf.push_back(static_cast<std::uint32_t>(v));
            run.faces.insert(run.faces.end(), members.begin(), members.end());
            run.start.push_back(static_cast<std::uint32_t>(run.faces.size()));
          }
          normalOf[i] = found;
          if (oneGroup) {
            normalOf.assign(count, found);
            break;
          }
        }
        // Corners and faces both ascend, so each corner's face is found walking.
        std::size_t i = 0;
        for (const std::uint32_t* p = around.begin(v); p != around.end(v); ++p) {
          while (fs[i] != *p / 3) ++i;
          corner[*p] = normalOf[i];
        }
      }
    }
  });
  // The runs end to end, and their corners' normals numbered as the mesh's.
  std::vector<std::size_t> normalsBefore(runs + 1, 0), facesBefore(runs + 1, 0);
  for (std::size_t r = 0; r < runs; ++r) {
    normalsBefore[r + 1] = normalsBefore[r] + made[r].vertexOf.size();
    facesBefore[r + 1] = facesBefore[r] + made[r].faces.size();
  }
  vertexOf_.resize(normalsBefore[runs]);
  start_.resize(normalsBefore[runs] + 1);
  start_[0] = 0;
  faces_.resize(facesBefore[runs]);
  ParallelFor(static_cast<int>(runs), 1, [&](int firstRun, int endRun) {
    for (auto r = static_cast<std::size_t>(firstRun); r < static_cast<std::size_t>(endRun); ++r) {
      const NormalRun& run = made[r];
      const std::size_t nb = normalsBefore[r];
      const auto fb = static_cast<std::uint32_t>(facesBefore[r]);
      std::copy(run.vertexOf.begin(), run.vertexOf.end(), vertexOf_.begin() + static_cast<std::ptrdiff_t>(nb));
      std::copy(run.faces.begin(), run.faces.end(), faces_.begin() + static_cast<std::ptrdiff_t>(fb));
      for (std::size_t m = 0; m < run.vertexOf.size(); ++m) start_[nb + m + 1] = fb + run.start[m + 1];
      const auto shift = static_cast<std::uint32_t>(nb);
      for (std::size_t v = r * kRunVertices; v < std::min(n, (r + 1) * kRunVertices); ++v)
        for (const std::uint32_t* p = around.begin(v); p != around.end(v); ++p) corner[*p] += shift;
    }
  });
}

std::vector<Point3> SmoothingNormals::Normals(const Point3* verts, std::size_t numVerts) const {
  const std::size_t numFaces = meshFaces_.size();
  const Face* faces = meshFaces_.data();
  // Each face's area vector, then each normal's sum in face order: every item
  // is computed alone, so the bits do not depend on the threads.
  LargeArray<Point3> area(numFaces);
  ParallelFor(static_cast<int>(numFaces), 16384, [&](int begin, int end) {
    for (auto f = static_cast<std::size_t>(begin); f < static_cast<std::size_t>(end); ++f) {
      const Face& face = faces[f];
      if (face.v[0] >= numVerts || face.v[1] >= numVerts || face.v[2] >= numVerts) {
        area[f] = Point3(0, 0, 0);
        continue;
      }
      const Point3& a = verts[face.v[0]];
      const Point3& b = verts[face.v[1]];
      const Point3& c = verts[face.v[2]];
      float ux = b.x - a.x, uy = b.y - a.y, uz = b.z - a.z;
      float wx = c.x - a.x, wy = c.y - a.y, wz = c.z - a.z;
      area[f] = Point3(uy * wz - uz * wy, uz * wx - ux * wz, ux * wy - uy * wx);
    }
  });
  std::vector<Point3> normals(Count());
  ParallelFor(static_cast<int>(normals.size()), 16384, [&](int begin, int end) {
    for (auto i = static_cast<std::size_t>(begin); i < static_cast<std::size_t>(end); ++i) {
      Point3 p(0, 0, 0);
      for (std::uint32_t k = start_[i]; k < start_[i + 1]; ++k) {
        const Point3& a = area[faces_[k]];
        p.x += a.x;
        p.y += a.y;
        p.z += a.z;
      }
      float len = std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
      normals[i] = len > 0 && std::isfinite(len) ? Point3(p.x / len, p.y / len, p.z / len) : Point3(0, 0, 1);
    }
  });
  return normals;
}
