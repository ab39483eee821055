// Splitting vertices on their corners' texture coordinates and normals.
#include "app/meshio/GltfVertexCopies.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

std::uint32_t Bits(float f) {
  std::uint32_t b = 0;
  std::memcpy(&b, &f, sizeof b);
  return b;
}

}  // namespace

bool CopyVertices(const GltfMesh& m, GltfVertexCopies& out, std::string& error) {
  const Mesh& base = m.base;
  const std::size_t n = base.verts.size(), numFaces = base.faces.size();
  const Face* faces = base.faces.data();
  const bool perCorner = !m.cornerNormals.empty();
  const bool hasNormals = perCorner ? !m.normals.empty() : m.normals.size() == n;
  if (perCorner && m.cornerNormals.size() != 3 * numFaces) {
    error = "mesh " + m.name + " has " + std::to_string(m.cornerNormals.size()) + " corner normals for " +
            std::to_string(numFaces) + " faces";
    return false;
  }
  bool mapped = numFaces > 0 && base.tvFace.size() == numFaces;
  for (std::size_t f = 0; f < numFaces && mapped; ++f)
    for (DWORD t : base.tvFace[f].t)
      if (t >= base.tVerts.size() || !std::isfinite(base.tVerts[t].x) || !std::isfinite(base.tVerts[t].y)) mapped = false;
  out = GltfVertexCopies();
  out.numVerts = n;
  out.faceOrder.resize(numFaces);
  for (std::size_t f = 0; f < numFaces; ++f) out.faceOrder[f] = static_cast<std::uint32_t>(f);
  auto byMaterial = [&](std::uint32_t a, std::uint32_t b) { return faces[a].getMatID() < faces[b].getMatID(); };
  if (!std::is_sorted(out.faceOrder.begin(), out.faceOrder.end(), byMaterial))
    std::stable_sort(out.faceOrder.begin(), out.faceOrder.end(), byMaterial);
  out.hostOf.resize(n);
  for (std::size_t v = 0; v < n; ++v) out.hostOf[v] = static_cast<std::uint32_t>(v);
  out.normalOf.assign(n, GltfVertexCopies::kNone);
  if (mapped) out.uvs.assign(2 * n, 0.0f);
  // Per glTF vertex: whether it has been given its corner yet, and the next copy
  // of the same host vertex.
  std::vector<bool> claimed(n, false);
  std::vector<std::uint32_t> next(n, GltfVertexCopies::kNone);
  out.indices.reserve(3 * numFaces);
  for (std::uint32_t f : out.faceOrder) {
    const Face& face = faces[f];
    const MtlID id = face.getMatID();
    if (out.primitives.empty() || out.primitives.back().first != id) out.primitives.emplace_back(id, 0);
    ++out.primitives.back().second;
    for (int k = 0; k < 3; ++k) {
      const DWORD v = face.v[k];
      if (v >= n) {
        error = "mesh " + m.name + " has a face naming vertex " + std::to_string(v) + " of " + std::to_string(n);
        return false;
      }
      std::uint32_t normal = GltfVertexCopies::kNone;
      if (hasNormals) {
        normal = perCorner ? m.cornerNormals[3 * f + static_cast<std::size_t>(k)] : v;
        if (normal >= m.normals.size()) {
          error = "mesh " + m.name + " has a corner naming normal " + std::to_string(normal) + " of " +
                  std::to_string(m.normals.size());
          return false;
        }
      }
      float u = 0.0f, w = 0.0f;
      if (mapped) {
        const UVVert& t = base.tVerts[base.tvFace[f].t[k]];
        u = t.x;
        w = 1.0f - t.y;
      }
      auto same = [&](std::uint32_t g) {
        return out.normalOf[g] == normal && (!mapped || (Bits(out.uvs[2 * g]) == Bits(u) && Bits(out.uvs[2 * g + 1]) == Bits(w)));
      };
      std::uint32_t g = v;
      if (!claimed[v]) {
        claimed[v] = true;
      } else {
        while (!same(g) && next[g] != GltfVertexCopies::kNone) g = next[g];
        if (!same(g)) {
          const auto copy = static_cast<std::uint32_t>(out.hostOf.size());
          next[g] = copy;
          next.push_back(GltfVertexCopies::kNone);
          out.hostOf.push_back(v);
          out.normalOf.push_back(normal);
          if (mapped) out.uvs.insert(out.uvs.end(), {u, w});
          out.indices.push_back(copy);
          continue;
        }
      }
      out.normalOf[g] = normal;
      if (mapped) out.uvs[2 * g] = u, out.uvs[2 * g + 1] = w;
      out.indices.push_back(g);
    }
  }
  return true;
}
