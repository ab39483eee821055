// Primitives: vertex and face counts that follow their parameters, closed and
// consistently wound meshes, parameters held in range, and conversion.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <utility>

#include "app/scene/Primitives.h"
#include "app/scene/Scene.h"

namespace {

// Checks the primitives by building their meshes and comparing them with counts worked out by
// hand. Each PrimitiveCase makes a fresh object, sets its parameters and states the vertices and
// faces expected; the parameterized test converts it to a TriObject and checks the mesh, including
// its edges when the shape is closed. The plain tests after it cover positions, the limits
// SetParam applies, conversion by class id, and the way a parameter change drops a node's cached
// result.
struct PrimitiveCase {
  const char* name;
  std::function<Primitive*()> make;
  std::vector<std::pair<int, float>> params;
  int verts;
  int faces;
  bool closed;
};

// Found by GoogleTest when it prints a parameter, so a failure shows the case name instead of raw
// bytes.
std::ostream& operator<<(std::ostream& os, const PrimitiveCase& c) { return os << c.name; }

// The factories return new objects that the caller must release with DeleteThis. Segment values
// outside the range are pulled in: a sphere set to 1 gets 4, and a plane set to -3 gets 1.
// Fractions are rounded, so 7.6 gives 8.
std::vector<PrimitiveCase> Cases() {
  auto sphere = [] { return new SphereObject(); };
  auto box = [] { return new BoxObject(); };
  auto plane = [] { return new PlaneObject(); };
  // A sphere of n segments has n/2 - 1 rings, rounded down, plus two poles: 9 segments give 3
  // rings, so 2 + 27 = 29 vertices and 2 * 9 * 3 = 54 faces. A box counts its grid points less the
  // inner ones: 2 by 3 by 4 segments give 60 - 6 = 54 vertices and 4 * 26 = 104 triangles. A 3 by
  // 7 plane has 4 * 8 = 32 vertices and 2 * 21 = 42 triangles.
  return {
      {"sphere_default", sphere, {}, 2 + 7 * 16, 2 * 16 * 7, true},
      {"sphere_4", sphere, {{SphereObject::kSegments, 4}}, 2 + 1 * 4, 2 * 4, true},
      {"sphere_odd_9", sphere, {{SphereObject::kSegments, 9}}, 2 + 3 * 9, 2 * 9 * 3, true},
      {"sphere_below_min", sphere, {{SphereObject::kSegments, 1}}, 2 + 1 * 4, 8, true},
      {"sphere_rounded", sphere, {{SphereObject::kSegments, 7.6f}}, 2 + 3 * 8, 2 * 8 * 3, true},
      {"box_default", box, {}, 8, 12, true},
      {"box_2_3_4",
       box,
       {{BoxObject::kWidthSegs, 2}, {BoxObject::kLengthSegs, 3}, {BoxObject::kHeightSegs, 4}},
       3 * 4 * 5 - 1 * 2 * 3,
       4 * (2 * 3 + 3 * 4 + 2 * 4),
       true},
      {"box_one_side_cut", box, {{BoxObject::kHeightSegs, 5}}, 2 * 2 * 6, 4 * (1 + 5 + 5), true},
      {"plane_default", plane, {}, 25, 32, false},
      {"plane_1x1", plane, {{PlaneObject::kWidthSegs, 1}, {PlaneObject::kLengthSegs, 1}}, 4, 2, false},
      {"plane_3x7", plane, {{PlaneObject::kWidthSegs, 3}, {PlaneObject::kLengthSegs, 7}}, 32, 42, false},
      {"plane_negative_segs", plane, {{PlaneObject::kWidthSegs, -3}}, 2 * 5, 8, false},
  };
}

class PrimitiveMeshes : public ::testing::TestWithParam<PrimitiveCase> {};

// Each directed edge of a closed, consistently wound mesh appears once, and its
// reverse appears once too.
void ExpectClosedAndWound(const Mesh& m) {
  // A face 0, 1, 2 adds the edges 0-1, 1-2 and 2-0, so its neighbour across the first must supply
  // 1-0. A neighbour wound the other way would add 0-1 again and raise that count to 2.
  std::map<std::pair<DWORD, DWORD>, int> edges;
  for (const Face& f : m.faces)
    for (int k = 0; k < 3; ++k) ++edges[{f.v[k], f.v[(k + 1) % 3]}];
  for (const auto& [edge, count] : edges) {
    EXPECT_EQ(count, 1) << "edge " << edge.first << "-" << edge.second << " used twice the same way";
    EXPECT_EQ(edges.count({edge.second, edge.first}), 1u) << "edge " << edge.first << "-" << edge.second << " is open";
  }
}

TEST_P(PrimitiveMeshes, CountsFollowParametersAndTheMeshIsWellFormed) {
  const PrimitiveCase& c = GetParam();
  std::unique_ptr<Primitive, void (*)(Primitive*)> prim(c.make(), [](Primitive* p) { p->DeleteThis(); });
  for (auto [i, v] : c.params) ASSERT_TRUE(prim->SetParam(i, v));
  Object* converted = prim->ConvertToType(0, triObjectClassID);
  auto* tri = dynamic_cast<TriObject*>(converted);
  ASSERT_NE(tri, nullptr);
  // The conversion must be a separate object, because prim and converted are each deleted on their
  // own; the same pointer would be deleted twice.
  ASSERT_NE(converted, prim.get());
  const Mesh& m = tri->GetMesh();
  EXPECT_EQ(m.getNumVerts(), c.verts);
  EXPECT_EQ(m.getNumFaces(), c.faces);
  // The vertex selection has to be sized with the vertices, one entry for each.
  EXPECT_EQ(m.VertSel().GetSize(), c.verts);
  for (const Face& f : m.faces)
    for (DWORD v : f.v) ASSERT_LT(v, static_cast<DWORD>(m.getNumVerts()));
  for (const Face& f : m.faces) EXPECT_TRUE(f.v[0] != f.v[1] && f.v[1] != f.v[2] && f.v[0] != f.v[2]);
  if (c.closed) ExpectClosedAndWound(m);
  converted->DeleteThis();
}

// GoogleTest accepts only letters, digits and underscores in these names and needs them to be
// unique, which limits what a new case may be called.
INSTANTIATE_TEST_SUITE_P(Primitives, PrimitiveMeshes, ::testing::ValuesIn(Cases()),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(Primitives, ShapesLieWhereTheirSizesSay) {
  SphereObject sphere;
  sphere.SetParam(SphereObject::kRadius, 7.0f);
  Mesh s;
  sphere.BuildMesh(s);
  for (const Point3& p : s.verts) EXPECT_NEAR(std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z), 7.0f, 1e-4f);

  BoxObject box;
  box.SetParam(BoxObject::kWidth, 2.0f);
  box.SetParam(BoxObject::kLength, 4.0f);
  box.SetParam(BoxObject::kHeight, 6.0f);
  // Only the height is cut. Cuts across width or length would put vertices between the sides and
  // break the exact x and y checks below.
  box.SetParam(BoxObject::kHeightSegs, 3);
  Mesh b;
  box.BuildMesh(b);
  // The box is centred in x and y but stands on z = 0: width 2 gives x of -1 or 1, while height 6
  // gives z from 0 to 6.
  for (const Point3& p : b.verts) {
    EXPECT_NEAR(std::fabs(p.x), 1.0f, 1e-6f);
    EXPECT_NEAR(std::fabs(p.y), 2.0f, 1e-6f);
    EXPECT_TRUE(p.z >= 0.0f && p.z <= 6.0f);
  }

  PlaneObject plane;
  Mesh pl;
  plane.BuildMesh(pl);
  ASSERT_EQ(pl.getNumTVerts(), pl.getNumVerts());
  ASSERT_EQ(pl.getNumTVFaces(), pl.getNumFaces());
  // Texture vertex i belongs to vertex i. The centre at x = 0 maps to 0.5, and x = 10 maps to
  // 0.75.
  for (int i = 0; i < pl.getNumVerts(); ++i) {
    EXPECT_EQ(pl.getVert(i).z, 0.0f);
    // The texture vertex follows the position across the plane.
    EXPECT_NEAR(pl.tVerts[static_cast<std::size_t>(i)].x, pl.getVert(i).x / 40.0f + 0.5f, 1e-6f);
  }
}

TEST(Primitives, ParametersAreHeldInRange) {
  SphereObject sphere;
  struct Case {
    int param;
    float set;
    float expect;
  };
  // The cases share one sphere and run in order. NaN comes after the radius was held at 0 and
  // still gives 25, so it does not keep the earlier value.
  for (const Case& c : std::vector<Case>{{SphereObject::kRadius, -5.0f, 0.0f},
                                          {SphereObject::kRadius, NAN, 25.0f},
                                          {SphereObject::kSegments, 1000.0f, 200.0f},
                                          {SphereObject::kSegments, 12.4f, 12.0f}}) {
    // A value that had to be adjusted still counts as set; false is kept for an index that is no
    // parameter, such as 2 or -1 on a sphere.
    EXPECT_TRUE(sphere.SetParam(c.param, c.set));
    EXPECT_EQ(sphere.GetParam(c.param), c.expect) << c.param << " set " << c.set;
  }
  EXPECT_FALSE(sphere.SetParam(2, 1.0f));
  EXPECT_FALSE(sphere.SetParam(-1, 1.0f));
  EXPECT_EQ(sphere.FindParam("segments"), SphereObject::kSegments);
  EXPECT_EQ(sphere.FindParam("nothing"), -1);
}

TEST(Primitives, GeometryAndHelperDifferOnlyInSuperClass) {
  SphereObject sphere;
  PointHelperObject helper;
  EXPECT_EQ(sphere.SuperClassID(), GEOMOBJECT_CLASS_ID);
  EXPECT_EQ(helper.SuperClassID(), HELPER_CLASS_ID);
  for (Primitive* p : std::vector<Primitive*>{&sphere, &helper}) {
    EXPECT_EQ(p->CanConvertToType(triObjectClassID), 1);
    EXPECT_EQ(p->CanConvertToType(Class_ID(0x1234, 0)), 0);
    EXPECT_EQ(p->ConvertToType(0, Class_ID(0x1234, 0)), nullptr);
    EXPECT_EQ(p->Eval(0).obj, p);
  }
  Object* icon = helper.ConvertToType(0, triObjectClassID);
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(static_cast<TriObject*>(icon)->GetMesh().getNumVerts(), 8);
  icon->DeleteThis();
}

TEST(Primitives, AParameterChangeReachesTheNodes) {
  Scene scene;
  auto* sphere = new SphereObject();
  SceneNode* node = scene.CreateNode("ball", sphere);
  node->EvalWorldState(0);
  // Shows that the evaluation filled the cache; without it the check after SetParam could pass on
  // a cache that was never filled.
  ASSERT_TRUE(node->HasCachedResult(0));
  sphere->SetParam(SphereObject::kSegments, 8);
  EXPECT_FALSE(node->HasCachedResult(0));
}

}  // namespace
