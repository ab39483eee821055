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

// Lays out out.faceOrder and out.primitives: the faces by material id, each id's
// in face order. Faces already in that order (the common case) are numbered
// over the pool, the places where the id changes found alongside; true then.
// alongside(first, end, part, parts) is called in the same pass for the faces
// first .. end - 1, part of parts, so that work of the faces' own needs no
// pass of its own.
template <class Alongside>
bool PutPrimitiveOrder(const Face* faces, std::size_t numFaces, GltfVertexCopies& out, Alongside alongside) {
  out.faceOrder.resize(numFaces);
  std::uint32_t* order = out.faceOrder.data();
  constexpr std::size_t kChunk = 32768;
  std::vector<std::vector<std::uint32_t>> changes((numFaces + kChunk - 1) / kChunk);
  std::atomic<bool> sorted{true};
  ParallelFor(static_cast<int>(changes.size()), 1, [&](int first, int end) {
    for (auto c = static_cast<std::size_t>(first); c < static_cast<std::size_t>(end); ++c) {
      for (std::size_t f = c * kChunk; f < std::min(numFaces, (c + 1) * kChunk); ++f) {
        order[f] = static_cast<std::uint32_t>(f);
        if (f == 0 || faces[f].getMatID() == faces[f - 1].getMatID()) continue;
        if (faces[f].getMatID() < faces[f - 1].getMatID()) sorted = false;
        changes[c].push_back(static_cast<std::uint32_t>(f));
      }
      alongside(c * kChunk, std::min(numFaces, (c + 1) * kChunk), c, changes.size());
    }
  });
  if (!sorted) {
    std::stable_sort(out.faceOrder.begin(), out.faceOrder.end(),
                     [&](std::uint32_t a, std::uint32_t b) { return faces[a].getMatID() < faces[b].getMatID(); });
    changes.assign(1, {});
    for (std::size_t i = 1; i < numFaces; ++i)
      if (faces[order[i]].getMatID() != faces[order[i - 1]].getMatID()) changes[0].push_back(static_cast<std::uint32_t>(i));
  }
  std::size_t start = 0;
  auto close = [&](std::size_t end) {
    out.primitives.emplace_back(faces[order[start]].getMatID(), end - start);
    start = end;
  };
  for (const std::vector<std::uint32_t>& at : changes)
    for (std::uint32_t i : at) close(i);
  if (numFaces > 0) close(numFaces);
  return sorted;
}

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
  constexpr std::uint64_t kNoCorner = ~std::uint64_t{0}, kSplit = kNoCorner - 1;
  LargeArray<std::uint64_t> mark(n);
  std::uint64_t* marks = mark.data();
  out = GltfVertexCopies();
  out.numVerts = n;
  // In the same pass: whether every corner names a finite texture vertex the
  // mesh has, and every vertex's mark cleared (its share of them each part).
  const bool inFaceOrder = PutPrimitiveOrder(faces, numFaces, out, [&](std::size_t first, std::size_t end, std::size_t part, std::size_t parts) {
    std::fill(marks + part * n / parts, marks + (part + 1) * n / parts, kNoCorner);
    for (std::size_t f = first; f < end && mapped.load(std::memory_order_relaxed); ++f)
      for (DWORD t : tvFaces[f].t)
        if (t >= numTVerts || !std::isfinite(tVerts[t].x) || !std::isfinite(tVerts[t].y)) mapped = false;
  });
  if (numFaces == 0) std::fill(marks, marks + n, kNoCorner);
  const bool uvs = mapped;
  const std::uint32_t* order = out.faceOrder.data();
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
  // The same pass, in face order, marks each vertex with one of its corners'
  // kinds (whichever thread stores last), its normal and texture vertex packed;
  // a second checks every corner against its vertex's mark, and marks the
  // vertex split where one differs. Only split vertices need their corners
  // sorted into kinds; often none does (one smooth surface without seams).
  std::atomic<bool> bad{false}, split{false};
  auto badAt = [&](std::size_t p) { return vertexOf(p) >= n || (hasNormals && normalOf(p) >= m.normals.size()); };
  // Corner k of face f's kind, its vertex in v: n for a corner naming a vertex
  // or normal the mesh lacks.
  auto packed = [&](std::size_t f, std::size_t k, std::size_t& v) -> std::uint64_t {
    v = faces[f].v[k];
    std::uint64_t normal = 0;
    if (hasNormals) {
      normal = perCorner ? m.cornerNormals[3 * f + k] : v;
      if (normal >= m.normals.size()) v = n;
    }
    return normal << 32 | (uvs ? tvFaces[f].t[k] : 0u);
  };
  ParallelFor(static_cast<int>(numFaces), kGrain, [&](int begin, int end) {
    for (auto f = static_cast<std::size_t>(begin); f < static_cast<std::size_t>(end); ++f)
      for (std::size_t k = 0, v = 0; k < 3; ++k) {
        const std::uint64_t kind = packed(f, k, v);
        if (v >= n) {
          bad = true;
          return;
        }
        std::atomic_ref<std::uint64_t>(marks[v]).store(kind, std::memory_order_relaxed);
      }
  });
  // Faces in primitive order get their corners' own vertices as they are
  // checked: what no vertex splitting leaves them.
  out.indices.resize(corners);
  std::uint32_t* indices = out.indices.data();
  if (!bad)
    ParallelFor(static_cast<int>(numFaces), kGrain, [&](int begin, int end) {
      bool splits = false;
      for (auto f = static_cast<std::size_t>(begin); f < static_cast<std::size_t>(end); ++f)
        for (std::size_t k = 0; k < 3; ++k) {
          std::size_t v = 0;
          const std::uint64_t kind = packed(f, k, v);
          std::atomic_ref<std::uint64_t> markOf(marks[v]);
          if (kind != markOf.load(std::memory_order_relaxed)) {
            markOf.store(kSplit, std::memory_order_relaxed);
            splits = true;
          }
          if (inFaceOrder) indices[3 * f + k] = static_cast<std::uint32_t>(v);
        }
      if (splits) split = true;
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
  // A vertex that does not split is its glTF vertex with its corners' one kind.
  auto putWhole = [&](std::size_t v) {
    const std::uint64_t kind = marks[v];
    out.hostOf[v] = static_cast<std::uint32_t>(v);
    out.normalOf[v] = kind == kNoCorner || !hasNormals ? kNone : static_cast<std::uint32_t>(kind >> 32);
    if (!uvs) return;
    std::uint32_t u = 0, w = 0;
    if (kind != kNoCorner) {
      const UVVert& t = tVerts[kind & 0xFFFFFFFFu];
      u = Bits(t.x), w = Bits(1.0f - t.y);
    }
    std::memcpy(&out.uvs[2 * v], &u, 4), std::memcpy(&out.uvs[2 * v + 1], &w, 4);
  };
  if (!split) {
    out.hostOf.resize(n);
    out.normalOf.resize(n);
    out.uvs.resize(uvs ? 2 * n : 0);
    ParallelFor(static_cast<int>(n), kGrain, [&](int begin, int end) {
      for (auto v = static_cast<std::size_t>(begin); v < static_cast<std::size_t>(end); ++v) putWhole(v);
    });
    if (!inFaceOrder)
      ParallelFor(static_cast<int>(numFaces), kGrain, [&](int begin, int end) {
        for (auto i = static_cast<std::size_t>(begin); i < static_cast<std::size_t>(end); ++i)
          for (std::size_t k = 0; k < 3; ++k) indices[3 * i + k] = faces[order[i]].v[k];
      });
    return true;
  }
  // Each split vertex's corners in order sorted into kinds: the first kind is
  // the vertex itself, each further one is made by its first corner. made[p]:
  // the corner whose copy corner p is, p itself for the one that makes it,
  // kNone for the vertex's own (every corner of a vertex that does not split).
  const CornersAround around = CornersAt(n, corners, [&](std::size_t p) -> std::size_t {
    const std::size_t v = vertexOf(p);
    return marks[v] == kSplit ? v : n;
  });
  LargeArray<std::uint32_t> made(corners);
  std::uint32_t* madeBy = made.data();
  ParallelFor(static_cast<int>(corners), kGrain, [&](int begin, int end) { std::fill(madeBy + begin, madeBy + end, kNone); });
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
      if (marks[v] == kSplit) put(v, v, *around.begin(v));
      else putWhole(v);
  });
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
