// Splitting vertices on their corners' texture coordinates and normals, over the
// host's pool: each vertex sorts its own corners into kinds, then the copies are
// numbered by where their first corners stand.
#include "app/meshio/GltfVertexCopies.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <numeric>

#include "app/meshio/CornersAround.h"
#include "host/ParallelFor.h"

namespace {

std::uint32_t Bits(float f) {
  std::uint32_t b = 0;
  std::memcpy(&b, &f, sizeof b);
  return b;
}

constexpr int kGrain = 32768;

// A corner as glTF sees it: its normal's index and its texture coordinate's bits.
struct CornerKind {
  std::uint32_t normal, u, w;
  bool operator==(const CornerKind& o) const { return normal == o.normal && u == o.u && w == o.w; }
};

}  // namespace

bool CopyVertices(const GltfMesh& m, GltfVertexCopies& out, std::string& error) {
  constexpr std::uint32_t kNone = GltfVertexCopies::kNone;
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
  const TVFace* tvFaces = base.tvFace.data();
  const UVVert* tVerts = base.tVerts.data();
  const std::size_t numTVerts = base.tVerts.size();
  std::atomic<bool> mapped{numFaces > 0 && base.tvFace.size() == numFaces};
  if (mapped)
    ParallelFor(static_cast<int>(numFaces), kGrain, [&](int begin, int end) {
      for (auto f = static_cast<std::size_t>(begin); f < static_cast<std::size_t>(end); ++f)
        for (DWORD t : tvFaces[f].t)
          if (t >= numTVerts || !std::isfinite(tVerts[t].x) || !std::isfinite(tVerts[t].y)) {
            mapped = false;
            return;
          }
    });
  const bool uvs = mapped;
  out = GltfVertexCopies();
  out.numVerts = n;
  out.faceOrder.resize(numFaces);
  std::iota(out.faceOrder.begin(), out.faceOrder.end(), 0u);
  auto byMaterial = [&](std::uint32_t a, std::uint32_t b) { return faces[a].getMatID() < faces[b].getMatID(); };
  if (!std::is_sorted(out.faceOrder.begin(), out.faceOrder.end(), byMaterial))
    std::stable_sort(out.faceOrder.begin(), out.faceOrder.end(), byMaterial);
  const std::uint32_t* order = out.faceOrder.data();
  for (std::size_t i = 0; i < numFaces; ++i) {
    const MtlID id = faces[order[i]].getMatID();
    if (out.primitives.empty() || out.primitives.back().first != id) out.primitives.emplace_back(id, 0);
    ++out.primitives.back().second;
  }
  // Corner p is corner p % 3 of the face at p / 3 in primitive order.
  const std::size_t corners = 3 * numFaces;
  auto vertexOf = [&](std::size_t p) -> std::size_t { return faces[order[p / 3]].v[p % 3]; };
  auto normalOf = [&](std::size_t p) -> std::uint32_t {
    if (!hasNormals) return kNone;
    return perCorner ? m.cornerNormals[3 * order[p / 3] + p % 3] : static_cast<std::uint32_t>(vertexOf(p));
  };
  auto kindOf = [&](std::size_t p) {
    if (!uvs) return CornerKind{normalOf(p), 0, 0};
    const UVVert& t = tVerts[tvFaces[order[p / 3]].t[p % 3]];
    return CornerKind{normalOf(p), Bits(t.x), Bits(1.0f - t.y)};
  };
  // A corner naming a missing vertex or normal: the first in order is named.
  std::atomic<bool> bad{false};
  auto badAt = [&](std::size_t p) { return vertexOf(p) >= n || (hasNormals && normalOf(p) >= m.normals.size()); };
  ParallelFor(static_cast<int>(corners), kGrain, [&](int begin, int end) {
    for (auto p = static_cast<std::size_t>(begin); p < static_cast<std::size_t>(end); ++p)
      if (badAt(p)) {
        bad = true;
        return;
      }
  });
  for (std::size_t p = 0; bad && p < corners; ++p) {
    if (vertexOf(p) >= n) {
      error = "mesh " + m.name + " has a face naming vertex " + std::to_string(vertexOf(p)) + " of " + std::to_string(n);
      return false;
    }
    if (badAt(p)) {
      error = "mesh " + m.name + " has a corner naming normal " + std::to_string(normalOf(p)) + " of " +
              std::to_string(m.normals.size());
      return false;
    }
  }
  // Each vertex's corners in order sorted into kinds: the first kind is the
  // vertex itself, each further one is made by its first corner. made[p]: the
  // corner whose copy corner p is, p itself for the one that makes it, kNone
  // for the vertex's own.
  const CornersAround around = CornersAt(n, corners, vertexOf);
  LargeArray<std::uint32_t> made(corners);
  constexpr std::size_t kRunVertices = 4096;
  ParallelFor(static_cast<int>((n + kRunVertices - 1) / kRunVertices), 1, [&](int firstRun, int endRun) {
    std::vector<std::pair<CornerKind, std::uint32_t>> kinds;
    for (std::size_t v = static_cast<std::size_t>(firstRun) * kRunVertices; v < std::min(n, static_cast<std::size_t>(endRun) * kRunVertices); ++v) {
      kinds.clear();
      for (const std::uint32_t* p = around.begin(v); p != around.end(v); ++p) {
        const CornerKind kind = kindOf(*p);
        auto same = std::find_if(kinds.begin(), kinds.end(), [&](const auto& k) { return k.first == kind; });
        if (same != kinds.end()) {
          made[*p] = same->second;
        } else {
          made[*p] = kinds.empty() ? kNone : *p;
          kinds.emplace_back(kind, made[*p]);
        }
      }
    }
  });
  // The copies numbered in corner order: a count per run of corners first.
  constexpr std::size_t kRunCorners = 65536;
  const std::size_t runs = (corners + kRunCorners - 1) / kRunCorners;
  std::vector<std::size_t> before(runs + 1, 0);
  ParallelFor(static_cast<int>(runs), 1, [&](int firstRun, int endRun) {
    for (auto r = static_cast<std::size_t>(firstRun); r < static_cast<std::size_t>(endRun); ++r)
      for (std::size_t p = r * kRunCorners; p < std::min(corners, (r + 1) * kRunCorners); ++p) before[r + 1] += made[p] == p;
  });
  std::partial_sum(before.begin(), before.end(), before.begin());
  const std::size_t count = n + before[runs];
  out.hostOf.resize(count);
  out.normalOf.resize(count);
  out.uvs.resize(uvs ? 2 * count : 0);
  out.indices.resize(corners);
  // A glTF vertex takes the values of the corner that makes it: a vertex its
  // first corner's (none for a vertex on no face), a copy its making corner's.
  auto put = [&](std::size_t g, std::size_t v, std::size_t p) {
    out.hostOf[g] = static_cast<std::uint32_t>(v);
    const CornerKind kind = p < corners ? kindOf(p) : CornerKind{kNone, 0, 0};
    out.normalOf[g] = kind.normal;
    if (uvs) std::memcpy(&out.uvs[2 * g], &kind.u, 4), std::memcpy(&out.uvs[2 * g + 1], &kind.w, 4);
  };
  ParallelFor(static_cast<int>(n), kGrain, [&](int begin, int end) {
    for (auto v = static_cast<std::size_t>(begin); v < static_cast<std::size_t>(end); ++v)
      put(v, v, around.begin(v) != around.end(v) ? *around.begin(v) : corners);
  });
  std::uint32_t* indices = out.indices.data();
  ParallelFor(static_cast<int>(runs), 1, [&](int firstRun, int endRun) {
    for (auto r = static_cast<std::size_t>(firstRun); r < static_cast<std::size_t>(endRun); ++r) {
      std::size_t g = n + before[r];
      for (std::size_t p = r * kRunCorners; p < std::min(corners, (r + 1) * kRunCorners); ++p)
        if (made[p] == kNone) {
          indices[p] = static_cast<std::uint32_t>(vertexOf(p));
        } else if (made[p] == p) {
          put(g, vertexOf(p), p);
          indices[p] = static_cast<std::uint32_t>(g++);
        }
    }
  });
  ParallelFor(static_cast<int>(corners), kGrain, [&](int begin, int end) {
    for (auto p = static_cast<std::size_t>(begin); p < static_cast<std::size_t>(end); ++p)
      if (made[p] != kNone && made[p] != p) indices[p] = indices[made[p]];
  });
  return true;
}
