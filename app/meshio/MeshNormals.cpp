// Grouping each vertex's faces by smoothing group into corner normals, and
// summing their area vectors.
#include "app/meshio/MeshNormals.h"

#include "host/ParallelFor.h"

#include <algorithm>
#include <cmath>

SmoothingNormals::SmoothingNormals(const Mesh& mesh) : meshFaces_(mesh.faces) {
  const std::size_t n = mesh.verts.size(), numFaces = mesh.faces.size();
  const Face* faces = mesh.faces.data();
  corner_.assign(3 * numFaces, kNone);
  // The faces around each vertex, in face order (a face naming a vertex twice
  // counts once for it).
  std::vector<std::uint32_t> first(n + 1, 0), around;
  auto valid = [&](const Face& f) { return f.v[0] < n && f.v[1] < n && f.v[2] < n; };
  for (std::size_t f = 0; f < numFaces; ++f)
    if (valid(faces[f]))
      for (int k = 0; k < 3; ++k) ++first[faces[f].v[k] + 1];
  for (std::size_t v = 0; v < n; ++v) first[v + 1] += first[v];
  around.resize(first[n]);
  std::vector<std::uint32_t> fill(first.begin(), first.end() - 1);
  for (std::size_t f = 0; f < numFaces; ++f)
    if (valid(faces[f]))
      for (int k = 0; k < 3; ++k) {
        const DWORD v = faces[f].v[k];
        if (fill[v] > first[v] && around[fill[v] - 1] == f) continue;
        around[fill[v]++] = static_cast<std::uint32_t>(f);
      }
  start_.push_back(0);
  std::vector<std::uint32_t> members;
  std::vector<std::uint32_t> normalOf;  // per face around the vertex
  for (std::size_t v = 0; v < n; ++v) {
    const std::uint32_t* fs = around.data() + first[v];
    const std::size_t count = fill[v] - first[v];
    const std::size_t firstNormal = vertexOf_.size();
    normalOf.assign(count, kNone);
    bool oneGroup = count > 0 && faces[fs[0]].smGroup != 0;
    for (std::size_t i = 1; i < count && oneGroup; ++i) oneGroup = faces[fs[i]].smGroup == faces[fs[0]].smGroup;
    for (std::size_t i = 0; i < count; ++i) {
      // The faces this face's corner averages: itself and those sharing a group.
      members.clear();
      const DWORD group = faces[fs[i]].smGroup;
      if (oneGroup) members.assign(fs, fs + count);
      else
        for (std::size_t j = 0; j < count; ++j)
          if (j == i || (group & faces[fs[j]].smGroup) != 0) members.push_back(fs[j]);
      std::uint32_t found = kNone;
      for (std::size_t m = firstNormal; m < vertexOf_.size() && found == kNone; ++m)
        if (start_[m + 1] - start_[m] == members.size() &&
            std::equal(members.begin(), members.end(), faces_.begin() + start_[m]))
          found = static_cast<std::uint32_t>(m);
      if (found == kNone) {
        found = static_cast<std::uint32_t>(vertexOf_.size());
        vertexOf_.push_back(static_cast<std::uint32_t>(v));
        faces_.insert(faces_.end(), members.begin(), members.end());
        start_.push_back(static_cast<std::uint32_t>(faces_.size()));
      }
      normalOf[i] = found;
      if (oneGroup) {
        normalOf.assign(count, found);
        break;
      }
    }
    for (std::size_t i = 0; i < count; ++i)
      for (int k = 0; k < 3; ++k)
        if (faces[fs[i]].v[k] == v) corner_[3 * fs[i] + static_cast<std::size_t>(k)] = normalOf[i];
  }
}

std::vector<Point3> SmoothingNormals::Normals(const Point3* verts, std::size_t numVerts) const {
  const std::size_t numFaces = meshFaces_.size();
  const Face* faces = meshFaces_.data();
  // Each face's area vector, then each normal's sum in face order: every item
  // is computed alone, so the bits do not depend on the threads.
  std::vector<Point3> area(numFaces);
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
