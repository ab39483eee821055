// Normals from smoothing groups: at a vertex each face's corner averages the
// faces there that share a group with it (area-weighted); a face in no group is
// faceted; a mesh in one group gets one normal per vertex.
#include <gtest/gtest.h>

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
  const std::vector<Point3> values = normals.Normals(m.verts.data(), m.verts.size());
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
  const std::vector<Point3> values = normals.Normals(m.verts.data(), m.verts.size());
  const std::uint32_t lone = normals.Corner(3, 2);  // vertex 1, on faces 0 and 3 of no area
  EXPECT_TRUE(values[lone] == Point3(0, 0, 1)) << "a normal of no area is +Z";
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
  const std::vector<Point3> aloneValues = alone.Normals(m.verts.data(), m.verts.size());
  SetParallelThreads(8);
  const SmoothingNormals pooled(m);
  const std::vector<Point3> pooledValues = pooled.Normals(m.verts.data(), m.verts.size());
  SetParallelThreads(threads);
  ASSERT_EQ(pooled.Count(), alone.Count());
  EXPECT_GT(alone.Count(), m.verts.size()) << "the groups split vertices";
  for (std::size_t f = 0; f < m.faces.size(); ++f)
    for (int k = 0; k < 3; ++k) ASSERT_EQ(pooled.Corner(f, k), alone.Corner(f, k)) << "face " << f << " corner " << k;
  for (std::size_t i = 0; i < alone.Count(); ++i) ASSERT_EQ(pooled.VertexOf(i), alone.VertexOf(i)) << i;
  EXPECT_EQ(std::memcmp(pooledValues.data(), aloneValues.data(), aloneValues.size() * sizeof(Point3)), 0);
}

}  // namespace
