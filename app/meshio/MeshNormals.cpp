// Grouping each vertex's faces by smoothing group into corner normals, and
// summing their area vectors.
#include "app/meshio/MeshNormals.h"

#include <algorithm>
#include <atomic>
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

bool SmoothingNormals::SmoothSurface(const Mesh& mesh) {
  const std::size_t n = mesh.verts.size(), numFaces = mesh.faces.size();
  const Face* faces = mesh.faces.data();
  // Blocks of faces, a few a thread so that one thread held up holds up little:
  // the sums do not depend on them.
  const auto parts = static_cast<std::size_t>(4 * GetParallelThreads());
  blockFaces_ = std::max<std::size_t>(2048, (numFaces + parts - 1) / parts);
  const std::size_t blocks = (numFaces + blockFaces_ - 1) / blockFaces_;
  auto eachBlock = [&](auto work) {
    ParallelFor(static_cast<int>(blocks), 1, [&](int first, int end) {
      for (auto b = static_cast<std::size_t>(first); b < static_cast<std::size_t>(end); ++b)
        work(b, b * blockFaces_, std::min(numFaces, (b + 1) * blockFaces_));
    });
  };
  // Each vertex marked with the block and group of one of its faces (whichever
  // thread stores last), then every face checked against its vertices' marks:
  // a vertex whose faces are of several blocks is shared.
  LargeArray<std::uint32_t> block(n), group(n);
  std::uint32_t* blockOf = block.data();
  shared_.resize(n);
  std::uint8_t* shared = shared_.data();
  ParallelFor(static_cast<int>(n), 65536, [&](int begin, int end) {
    std::fill(blockOf + begin, blockOf + end, kNone);
    std::fill(shared + begin, shared + end, std::uint8_t{0});
  });
  // Vertices without any face are on no face.
  std::atomic<bool> smooth{n == 0 || blocks > 0};
  eachBlock([&](std::size_t b, std::size_t first, std::size_t end) {
    for (std::size_t f = first; f < end; ++f)
      for (DWORD v : faces[f].v) {
        if (v >= n) {
          smooth = false;
          return;
        }
        std::atomic_ref<std::uint32_t>(blockOf[v]).store(static_cast<std::uint32_t>(b), std::memory_order_relaxed);
        std::atomic_ref<std::uint32_t>(group[v]).store(faces[f].smGroup, std::memory_order_relaxed);
      }
  });
  if (!smooth) {
    shared_ = LargeArray<std::uint8_t>();
    return false;
  }
  // Each block checks its share of the vertices too: a vertex on no face.
  eachBlock([&](std::size_t b, std::size_t first, std::size_t end) {
    for (std::size_t v = b * n / blocks; v < (b + 1) * n / blocks; ++v)
      if (blockOf[v] == kNone) smooth = false;
    for (std::size_t f = first; f < end && smooth; ++f)
      for (DWORD v : faces[f].v) {
        if (faces[f].smGroup == 0 || group[v] != faces[f].smGroup) smooth = false;
        if (blockOf[v] != b) std::atomic_ref<std::uint8_t>(shared[v]).store(1, std::memory_order_relaxed);
      }
  });
  if (!smooth) {
    shared_ = LargeArray<std::uint8_t>();
    return false;
  }
  // The shared vertices' corners, in order, then dealt to their vertices.
  std::vector<std::vector<std::uint32_t>> found(blocks);
  eachBlock([&](std::size_t b, std::size_t first, std::size_t end) {
    for (std::size_t f = first; f < end; ++f)
      for (std::size_t k = 0; k < 3; ++k)
        if (shared[faces[f].v[k]]) found[b].push_back(static_cast<std::uint32_t>(3 * f + k));
  });
  std::vector<std::size_t>& before = sharedBefore_;
  before.assign(blocks + 1, 0);
  for (std::size_t b = 0; b < blocks; ++b) before[b + 1] = before[b] + found[b].size();
  sharedCorners_.resize(before[blocks]);
  ParallelFor(static_cast<int>(blocks), 1, [&](int first, int end) {
    for (auto b = static_cast<std::size_t>(first); b < static_cast<std::size_t>(end); ++b)
      std::copy(found[b].begin(), found[b].end(), sharedCorners_.begin() + static_cast<std::ptrdiff_t>(before[b]));
  });
  const std::uint32_t* corners = sharedCorners_.data();
  sharedAt_ = CornersAt(n, sharedCorners_.size(), [&](std::size_t i) -> std::size_t { return faces[corners[i] / 3].v[corners[i] % 3]; });
  perVertex_ = true;
  return true;
}

SmoothingNormals::SmoothingNormals(const Mesh& mesh) : numVerts_(mesh.verts.size()), meshFaces_(mesh.faces) {
  if (SmoothSurface(mesh)) return;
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
  members_.resize(facesBefore[runs]);
  ParallelFor(static_cast<int>(runs), 1, [&](int firstRun, int endRun) {
    for (auto r = static_cast<std::size_t>(firstRun); r < static_cast<std::size_t>(endRun); ++r) {
      const NormalRun& run = made[r];
      const std::size_t nb = normalsBefore[r];
      const auto fb = static_cast<std::uint32_t>(facesBefore[r]);
      std::copy(run.vertexOf.begin(), run.vertexOf.end(), vertexOf_.begin() + static_cast<std::ptrdiff_t>(nb));
      std::copy(run.faces.begin(), run.faces.end(), members_.begin() + static_cast<std::ptrdiff_t>(fb));
      for (std::size_t m = 0; m < run.vertexOf.size(); ++m) start_[nb + m + 1] = fb + run.start[m + 1];
      const auto shift = static_cast<std::uint32_t>(nb);
      for (std::size_t v = r * kRunVertices; v < std::min(n, (r + 1) * kRunVertices); ++v)
        for (const std::uint32_t* p = around.begin(v); p != around.end(v); ++p) corner[*p] += shift;
    }
  });
}

namespace {

// The area vector of the triangle a, b, c (twice its area, along its normal).
Point3 AreaOf(const Point3& a, const Point3& b, const Point3& c) {
  const float ux = b.x - a.x, uy = b.y - a.y, uz = b.z - a.z;
  const float wx = c.x - a.x, wy = c.y - a.y, wz = c.z - a.z;
  return Point3(uy * wz - uz * wy, uz * wx - ux * wz, ux * wy - uy * wx);
}

Point3 Unit(const Point3& p) {
  const float len = std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
  return len > 0 && std::isfinite(len) ? Point3(p.x / len, p.y / len, p.z / len) : Point3(0, 0, 1);
}

}  // namespace

void SmoothingNormals::Normals(const Point3* verts, std::size_t numVerts, const std::vector<const Point3*>& deltas,
                               LargeArray<Point3>& normals, std::vector<LargeArray<Point3>>& changes) const {
  const std::size_t numFaces = meshFaces_.size(), sets = 1 + deltas.size();
  const Face* faces = meshFaces_.data();
  normals.resize(Count());
  changes.resize(deltas.size());
  for (LargeArray<Point3>& c : changes) c.resize(Count());
  // Set s's points: verts, then verts moved by each of deltas; its sums, made
  // in place of what it puts.
  auto point = [&](std::size_t s, DWORD v) { return s == 0 ? verts[v] : verts[v] + deltas[s - 1][v]; };
  auto area = [&](std::size_t s, const Face& f) { return AreaOf(point(s, f.v[0]), point(s, f.v[1]), point(s, f.v[2])); };
  auto sum = [&](std::size_t s) { return s == 0 ? normals.data() : changes[s - 1].data(); };
  // Sums of every set made, unit normals from them: set 0's the normals, the
  // others less set 0's. Every sum adds its faces in face order, so that the
  // bits do not depend on the threads.
  auto finish = [&](std::size_t i) {
    normals[i] = Unit(normals[i]);
    for (std::size_t s = 1; s < sets; ++s) changes[s - 1][i] = Unit(changes[s - 1][i]) - normals[i];
  };
  if (perVertex_) {
    // A vertex on one block's faces only is summed as that block's faces come;
    // a shared one's corners keep their areas (in the order of sharedCorners_),
    // summed in order after.
    ParallelFor(static_cast<int>(numVerts_), 65536, [&](int begin, int end) {
      for (std::size_t s = 0; s < sets; ++s) std::fill(sum(s) + begin, sum(s) + end, Point3(0, 0, 0));
    });
    LargeArray<Point3> kept(sets * sharedCorners_.size());
    const std::size_t blocks = (numFaces + blockFaces_ - 1) / blockFaces_;
    const std::uint8_t* shared = shared_.data();
    ParallelFor(static_cast<int>(blocks), 1, [&](int first, int end) {
      std::size_t slot = sharedBefore_[static_cast<std::size_t>(first)];
      for (std::size_t f = static_cast<std::size_t>(first) * blockFaces_; f < std::min(numFaces, static_cast<std::size_t>(end) * blockFaces_); ++f) {
        const DWORD* v = faces[f].v;
        std::size_t at[3];
        for (std::size_t k = 0; k < 3; ++k) at[k] = shared[v[k]] ? slot++ : kNone;
        for (std::size_t s = 0; s < sets; ++s) {
          const Point3 a = area(s, faces[f]);
          Point3* into = sum(s);
          for (std::size_t k = 0; k < 3; ++k) {
            if (at[k] == kNone) into[v[k]] += a;
            else kept[sets * at[k] + s] = a;
          }
        }
      }
    });
    ParallelFor(static_cast<int>(numVerts_), 8192, [&](int begin, int end) {
      for (auto v = static_cast<std::size_t>(begin); v < static_cast<std::size_t>(end); ++v) {
        for (std::size_t s = 0; shared[v] && s < sets; ++s)
          for (const std::uint32_t* c = sharedAt_.begin(v); c != sharedAt_.end(v); ++c) sum(s)[v] += kept[sets * *c + s];
        finish(v);
      }
    });
    return;
  }
  // Each face's area vector in every set (a face's sets together), then each
  // normal's sums.
  LargeArray<Point3> areas(sets * numFaces);
  ParallelFor(static_cast<int>(numFaces), 8192, [&](int begin, int end) {
    for (auto f = static_cast<std::size_t>(begin); f < static_cast<std::size_t>(end); ++f) {
      const Face& face = faces[f];
      const bool whole = face.v[0] < numVerts && face.v[1] < numVerts && face.v[2] < numVerts;
      for (std::size_t s = 0; s < sets; ++s) areas[sets * f + s] = whole ? area(s, face) : Point3(0, 0, 0);
    }
  });
  ParallelFor(static_cast<int>(Count()), 8192, [&](int begin, int end) {
    for (auto i = static_cast<std::size_t>(begin); i < static_cast<std::size_t>(end); ++i) {
      for (std::size_t s = 0; s < sets; ++s) {
        Point3 p(0, 0, 0);
        for (std::uint32_t k = start_[i]; k < start_[i + 1]; ++k) p += areas[sets * members_[k] + s];
        sum(s)[i] = p;
      }
      finish(i);
    }
  });
}

LargeArray<Point3> SmoothingNormals::Normals(const Point3* verts, std::size_t numVerts) const {
  LargeArray<Point3> normals;
  std::vector<LargeArray<Point3>> none;
  Normals(verts, numVerts, {}, normals, none);
  return normals;
}
