// Normals from smoothing groups: at a vertex each face's corner averages the
// faces there that share a group with it (area-weighted); a face in no group is
// faceted; a mesh in one group gets one normal per vertex.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <set>

#include "app/meshio/MeshNormals.h"
#include "host/ParallelFor.h"

namespace {

// Four triangles around vertex 0 at the origin, each tilted its own way, so that
// every set of faces averages to a normal of its own.
Mesh Fan(const std::vector<DWORD>& groups) {
  Mesh m;
  m.setNumVerts(5);
  m.verts[0] = Point3(0, 0, 0);
  m.verts[1] = Point3(1, 0, 0.2f);
  m.verts[2] = Point3(0, 1, -0.1f);
  m.verts[3] = Point3(-1, 0, 0.4f);
  m.verts[4] = Point3(0, -1, 0.3f);
  m.setNumFaces(4);
  for (int f = 0; f < 4; ++f) {
    m.faces[static_cast<std::size_t>(f)].setVerts(0, 1 + f, 1 + (f + 1) % 4);
    m.faces[static_cast<std::size_t>(f)].smGroup = groups[static_cast<std::size_t>(f)];
  }
  return m;
}

// The unit sum of the area vectors of faces, in double.
std::array<double, 3> AreaNormal(const Mesh& m, const std::vector<int>& faces) {
  std::array<double, 3> s{};
  for (int f : faces) {
    const Face& face = m.faces[static_cast<std::size_t>(f)];
    const Point3 &a = m.verts[face.v[0]], &b = m.verts[face.v[1]], &c = m.verts[face.v[2]];
    double u[3] = {b.x - a.x, b.y - a.y, b.z - a.z}, w[3] = {c.x - a.x, c.y - a.y, c.z - a.z};
    s[0] += u[1] * w[2] - u[2] * w[1];
    s[1] += u[2] * w[0] - u[0] * w[2];
    s[2] += u[0] * w[1] - u[1] * w[0];
  }
  const double len = std::sqrt(s[0] * s[0] + s[1] * s[1] + s[2] * s[2]);
  return {s[0] / len, s[1] / len, s[2] / len};
}

struct FanCase {
  const char* name;
  std::vector<DWORD> groups;
  std::vector<std::vector<int>> averaged;  // per face: the faces its centre corner averages
};

class SmoothingGroups : public ::testing::TestWithParam<FanCase> {};

TEST_P(SmoothingGroups, EachCornerAveragesTheFacesSharingAGroup) {
  const FanCase& c = GetParam();
  const Mesh m = Fan(c.groups);
  const SmoothingNormals normals(m);
  const LargeArray<Point3> values = normals.Normals(m.verts.data(), m.verts.size());
  std::set<std::uint32_t> distinct;
  std::set<std::vector<int>> sets;
  for (int f = 0; f < 4; ++f) {
    const std::uint32_t k = normals.Corner(static_cast<std::size_t>(f), 0);
    ASSERT_LT(k, values.size());
    EXPECT_EQ(normals.VertexOf(k), 0u);
    distinct.insert(k);
    sets.insert(c.averaged[static_cast<std::size_t>(f)]);
    const auto want = AreaNormal(m, c.averaged[static_cast<std::size_t>(f)]);
    EXPECT_NEAR(values[k].x, want[0], 1e-6) << "face " << f;
    EXPECT_NEAR(values[k].y, want[1], 1e-6) << "face " << f;
    EXPECT_NEAR(values[k].z, want[2], 1e-6) << "face " << f;
  }
  EXPECT_EQ(distinct.size(), sets.size()) << "one normal for each set of faces, no more";
}

INSTANTIATE_TEST_SUITE_P(
    Fans, SmoothingGroups,
    ::testing::Values(FanCase{"one_group", {1, 1, 1, 1}, {{0, 1, 2, 3}, {0, 1, 2, 3}, {0, 1, 2, 3}, {0, 1, 2, 3}}},
                      FanCase{"faceted", {0, 0, 0, 0}, {{0}, {1}, {2}, {3}}},
                      FanCase{"two_groups", {1, 1, 2, 2}, {{0, 1}, {0, 1}, {2, 3}, {2, 3}}},
                      // A face in two groups joins both sides; each side sees only it.
                      FanCase{"overlapping", {1, 3, 2, 4}, {{0, 1}, {0, 1, 2}, {1, 2}, {3}}},
                      FanCase{"faceted_beside_smooth", {1, 0, 1, 1}, {{0, 2, 3}, {1}, {0, 2, 3}, {0, 2, 3}}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(SmoothingNormals, OneGroupGivesOneNormalPerVertex) {
  const Mesh m = Fan({4, 4, 4, 4});
  const SmoothingNormals normals(m);
  EXPECT_EQ(normals.Count(), 5u);
  for (std::size_t f = 0; f < 4; ++f)
    for (int k = 0; k < 3; ++k) EXPECT_EQ(normals.Corner(f, k), m.faces[f].v[k]);
}

TEST(SmoothingNormals, FacesOfNoAreaOrMissingVerticesGetNoNormalOfTheirs) {
  Mesh m = Fan({1, 1, 1, 1});
  m.faces[2].v[2] = 9;  // names a vertex the mesh does not have
  m.verts[4] = m.verts[1] = Point3(0, 0, 0);  // faces 0 and 3, all vertex 1 is on, have no area
  const SmoothingNormals normals(m);
  for (int k = 0; k < 3; ++k) EXPECT_EQ(normals.Corner(2, k), SmoothingNormals::kNone);
  const LargeArray<Point3> values = normals.Normals(m.verts.data(), m.verts.size());
  const std::uint32_t lone = normals.Corner(3, 2);  // vertex 1, on faces 0 and 3 of no area
  EXPECT_TRUE(values[lone] == Point3(0, 0, 1)) << "a normal of no area is +Z";
}

// The grouping the plain way, corner by corner: each corner averages the faces
// at its vertex that share a group with its own (itself alone when faceted),
// their area vectors summed in face order; a vertex's normals are numbered in
// the order its corners first ask, vertex after vertex.
struct PlainNormals {
  std::vector<std::uint32_t> corner;  // 3 per face
  std::vector<std::uint32_t> vertexOf;
  std::vector<Point3> values;
};

PlainNormals Plain(const Mesh& m) {
  const std::size_t n = m.verts.size();
  auto valid = [&](const Face& f) { return f.v[0] < n && f.v[1] < n && f.v[2] < n; };
  std::vector<std::vector<std::size_t>> at(n);  // the faces at each vertex, each once
  for (std::size_t f = 0; f < m.faces.size(); ++f)
    for (DWORD v : m.faces[f].v)
      if (valid(m.faces[f]) && (at[v].empty() || at[v].back() != f)) at[v].push_back(f);
  PlainNormals out;
  out.corner.assign(3 * m.faces.size(), SmoothingNormals::kNone);
  for (std::size_t v = 0; v < n; ++v) {
    std::vector<std::vector<std::size_t>> seen;
    std::vector<std::uint32_t> index;
    for (std::size_t f : at[v]) {
      std::vector<std::size_t> members;
      for (std::size_t g : at[v])
        if (g == f || (m.faces[f].smGroup & m.faces[g].smGroup) != 0) members.push_back(g);
      auto same = std::find(seen.begin(), seen.end(), members);
      if (same == seen.end()) {
        Point3 p(0, 0, 0);
        for (std::size_t g : members) {
          const Face& face = m.faces[g];
          const Point3 &a = m.verts[face.v[0]], &b = m.verts[face.v[1]], &c = m.verts[face.v[2]];
          const float ux = b.x - a.x, uy = b.y - a.y, uz = b.z - a.z, wx = c.x - a.x, wy = c.y - a.y, wz = c.z - a.z;
          p.x += uy * wz - uz * wy;
          p.y += uz * wx - ux * wz;
          p.z += ux * wy - uy * wx;
        }
        const float len = std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
        out.values.push_back(len > 0 && std::isfinite(len) ? Point3(p.x / len, p.y / len, p.z / len) : Point3(0, 0, 1));
        out.vertexOf.push_back(static_cast<std::uint32_t>(v));
        seen.push_back(members);
        index.push_back(static_cast<std::uint32_t>(out.values.size() - 1));
        same = seen.end() - 1;
      }
      for (std::size_t k = 0; k < 3; ++k)
        if (m.faces[f].v[k] == v) out.corner[3 * f + k] = index[static_cast<std::size_t>(same - seen.begin())];
    }
  }
  return out;
}

struct MeshCase {
  const char* name;
  void (*change)(Mesh&);  // from a bumpy 6 x 6 grid of faces all in group 1
  bool perVertex;         // whether each vertex's one normal is at its own index
};

class NormalsAsPlain : public ::testing::TestWithParam<MeshCase> {};

// A smooth surface takes a way of its own (no grouping); it and the grouping
// must both give what the plain way gives, whichever the mesh takes.
// A bumpy side x side grid in quads, every face in group 1.
Mesh BumpyGrid(DWORD side) {
  Mesh m;
  m.setNumVerts(static_cast<int>(side * side));
  for (DWORD j = 0; j < side; ++j)
    for (DWORD i = 0; i < side; ++i)
      m.verts[side * j + i] = Point3(0.3f * i, 0.3f * j, 0.1f * std::sin(1.3f * i) * std::cos(0.7f * j));
  for (DWORD j = 0; j + 1 < side; ++j)
    for (DWORD i = 0; i + 1 < side; ++i) {
      const DWORD a = side * j + i;
      for (const std::array<DWORD, 3>& v : {std::array<DWORD, 3>{a, a + 1, a + side + 1}, std::array<DWORD, 3>{a, a + side + 1, a + side}}) {
        Face f;
        f.v[0] = v[0], f.v[1] = v[1], f.v[2] = v[2];
        f.smGroup = 1;
        m.faces.push_back(f);
      }
    }
  return m;
}

TEST_P(NormalsAsPlain, CornersAndNormalsAreThePlainWays) {
  Mesh m = BumpyGrid(6);
  GetParam().change(m);
  const SmoothingNormals normals(m);
  const PlainNormals plain = Plain(m);
  EXPECT_EQ(normals.PerVertex(), GetParam().perVertex);
  ASSERT_EQ(normals.Count(), plain.values.size());
  for (std::size_t f = 0; f < m.faces.size(); ++f)
    for (int k = 0; k < 3; ++k) EXPECT_EQ(normals.Corner(f, k), plain.corner[3 * f + static_cast<std::size_t>(k)]) << f << " " << k;
  for (std::size_t i = 0; i < plain.values.size(); ++i) EXPECT_EQ(normals.VertexOf(i), plain.vertexOf[i]) << i;
  const LargeArray<Point3> values = normals.Normals(m.verts.data(), m.verts.size());
  ASSERT_EQ(values.size(), plain.values.size());
  EXPECT_TRUE(values.empty() || std::memcmp(values.data(), plain.values.data(), values.size() * sizeof(Point3)) == 0);
}

INSTANTIATE_TEST_SUITE_P(
    Meshes, NormalsAsPlain,
    ::testing::Values(MeshCase{"one_group", [](Mesh&) {}, true},
                      MeshCase{"face_naming_a_vertex_twice", [](Mesh& m) { m.faces[12].v[2] = m.faces[12].v[1]; }, true},
                      MeshCase{"hard_edge", [](Mesh& m) { for (std::size_t f = 0; f < 20; ++f) m.faces[f].smGroup = 2; }, false},
                      MeshCase{"faceted_face", [](Mesh& m) { m.faces[17].smGroup = 0; }, false},
                      // Every two faces share a group, yet not the same groups.
                      MeshCase{"groups_sharing_a_bit", [](Mesh& m) { for (std::size_t f = 0; f < 50; f += 3) m.faces[f].smGroup = 3; }, false},
                      MeshCase{"face_naming_a_missing_vertex", [](Mesh& m) { m.faces[23].v[0] = 99; }, false},
                      MeshCase{"vertex_on_no_face", [](Mesh& m) { m.verts.push_back(Point3(9, 9, 9)); }, false},
                      MeshCase{"no_faces", [](Mesh& m) { m.faces.clear(); }, false},
                      // A grid of several blocks of faces, its middle vertex's faces gone.
                      MeshCase{"vertex_on_no_face_among_blocks",
                               [](Mesh& m) {
                                 const Mesh grid = BumpyGrid(80);
                                 const DWORD middle = 80 * 40 + 40;
                                 m = grid;
                                 m.faces.clear();
                                 for (const Face& f : grid.faces)
                                   if (f.v[0] != middle && f.v[1] != middle && f.v[2] != middle) m.faces.push_back(f);
                               },
                               false}),
    [](const auto& p) { return std::string(p.param.name); });

// A smooth surface's faces are summed in blocks of thousands, a vertex on faces
// of several blocks from its corners in order. A grid of several blocks, its
// faces dealt in an order that puts most vertices on several, moved by a wave:
// its normals and how the wave changes them are the plain way's bits, on one
// thread and on eight.
TEST(SmoothingNormals, SmoothSurfaceOfManyBlocksSumsAsThePlainWay) {
  const Mesh grid = BumpyGrid(90);
  Mesh m = grid;
  const std::size_t faces = grid.faces.size();  // 15 842, prime to 7 919
  for (std::size_t f = 0; f < faces; ++f) m.faces[f] = grid.faces[f < faces / 2 ? f : faces / 2 + (f * 7919) % (faces - faces / 2)];
  Mesh moved = m;
  std::vector<Point3> wave(m.verts.size());
  for (std::size_t v = 0; v < wave.size(); ++v) {
    wave[v] = Point3(0, 0, 0.2f * std::sin(0.5f * m.verts[v].x));
    moved.verts[v] = m.verts[v] + wave[v];
  }
  const PlainNormals plain = Plain(m), plainMoved = Plain(moved);
  const int threads = GetParallelThreads();
  for (int t : {1, 8}) {
    SetParallelThreads(t);
    const SmoothingNormals normals(m);
    EXPECT_TRUE(normals.PerVertex());
    LargeArray<Point3> values;
    std::vector<LargeArray<Point3>> changes;
    normals.Normals(m.verts.data(), m.verts.size(), {wave.data()}, values, changes);
    ASSERT_EQ(values.size(), plain.values.size());
    EXPECT_EQ(std::memcmp(values.data(), plain.values.data(), values.size() * sizeof(Point3)), 0) << t << " threads";
    ASSERT_EQ(changes.size(), 1u);
    for (std::size_t i = 0; i < values.size(); ++i)
      ASSERT_TRUE(changes[0][i] == plainMoved.values[i] - plain.values[i]) << "normal " << i << ", " << t << " threads";
  }
  SetParallelThreads(threads);
}

// Vertices are grouped in runs over the host's pool and their corners dealt by
// buckets of vertices; numbering and sums must not depend on how many threads
// do it. A grid bigger than several runs, in groups that change across it, with
// a face naming a vertex twice and one naming a vertex the mesh lacks.
TEST(SmoothingNormals, AnyNumberOfThreadsGivesTheSameNormals) {
  constexpr int kSide = 120;
  Mesh m;
  m.setNumVerts(kSide * kSide);
  for (int j = 0; j < kSide; ++j)
    for (int i = 0; i < kSide; ++i)
      m.verts[static_cast<std::size_t>(j * kSide + i)] = Point3(0.1f * i, 0.1f * j, 0.05f * std::sin(0.3f * i) * std::cos(0.2f * j));
  for (int j = 0; j + 1 < kSide; ++j)
    for (int i = 0; i + 1 < kSide; ++i) {
      const auto a = static_cast<DWORD>(j * kSide + i), b = a + 1, c = a + 1 + kSide, d = a + kSide;
      const std::array<std::array<DWORD, 3>, 2> quad{{{a, b, c}, {a, c, d}}};
      for (const std::array<DWORD, 3>& v : quad) {
        Face f;
        f.v[0] = v[0], f.v[1] = v[1], f.v[2] = v[2];
        f.smGroup = i < 10 ? 0 : i < 60 ? 1u << (j % 3) : (j < kSide / 2 ? 3u : 6u);
        m.faces.push_back(f);
      }
    }
  m.faces[100].v[2] = m.faces[100].v[1];
  m.faces[5000].v[0] = 999999;
  const int threads = GetParallelThreads();
  SetParallelThreads(1);
  const SmoothingNormals alone(m);
  const LargeArray<Point3> aloneValues = alone.Normals(m.verts.data(), m.verts.size());
  SetParallelThreads(8);
  const SmoothingNormals pooled(m);
  const LargeArray<Point3> pooledValues = pooled.Normals(m.verts.data(), m.verts.size());
  SetParallelThreads(threads);
  ASSERT_EQ(pooled.Count(), alone.Count());
  EXPECT_GT(alone.Count(), m.verts.size()) << "the groups split vertices";
  for (std::size_t f = 0; f < m.faces.size(); ++f)
    for (int k = 0; k < 3; ++k) ASSERT_EQ(pooled.Corner(f, k), alone.Corner(f, k)) << "face " << f << " corner " << k;
  for (std::size_t i = 0; i < alone.Count(); ++i) ASSERT_EQ(pooled.VertexOf(i), alone.VertexOf(i)) << i;
  EXPECT_EQ(std::memcmp(pooledValues.data(), aloneValues.data(), aloneValues.size() * sizeof(Point3)), 0);
}

}  // namespace
