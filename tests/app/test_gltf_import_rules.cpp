// glTF import honours the file: samplers become keys of their own kind at the
// file's times, the first value holds before the first key, the animation range
// takes the keys in; node transforms are applied; every mesh comes in under
// names of its own; quantized and sparse accessors read as their players read
// them. Each file is made by hand and the import's render is held to the
// player's evaluation.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include <draco/compression/encode.h>
#include <draco/mesh/mesh.h>
#include <draco/mesh/triangle_soup_mesh_builder.h>
#include <meshoptimizer.h>
#include <unistd.h>

#include "GltfHandFile.h"
#include "ModuleFixture.h"
#include "app/jobs/Job.h"
#include "app/render/Render.h"
#include "host/AnimState.h"
#include "host/win/UserAgent.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// A 3 x 3 grid in the file's XY plane with two morph targets, in the file's
// axes (Y up), before any node transform.
struct Grid {
  std::vector<float> positions, up, twist;
  std::vector<std::uint16_t> indices;
  Grid() {
    for (int j = 0; j < 3; ++j)
      for (int i = 0; i < 3; ++i) {
        positions.insert(positions.end(), {0.5f * i - 0.5f, 0.5f * j + 1.0f, 0.25f});
        up.insert(up.end(), {0.0f, 0.0f, 0.125f * (i + j)});
        twist.insert(twist.end(), {0.0625f * j, -0.0625f * i, 0.0f});
      }
    for (std::uint16_t j = 0; j < 2; ++j)
      for (std::uint16_t i = 0; i < 2; ++i) {
        std::uint16_t a = static_cast<std::uint16_t>(3 * j + i);
        indices.insert(indices.end(), {a, static_cast<std::uint16_t>(a + 1), static_cast<std::uint16_t>(a + 4), a,
                                       static_cast<std::uint16_t>(a + 4), static_cast<std::uint16_t>(a + 3)});
      }
  }
  // The file's point of vertex v with weights w (in the file's axes, double).
  std::array<double, 3> At(std::size_t v, const std::vector<double>& w) const {
    std::array<double, 3> p{};
    for (std::size_t k = 0; k < 3; ++k)
      p[k] = positions[3 * v + k] + w[0] * up[3 * v + k] + w[1] * twist[3 * v + k];
    return p;
  }
};

struct Sampler {
  std::string interpolation;
  std::vector<float> times;
  std::vector<float> output;
};

// The mesh under a node, its targets named, and a weights animation.
json GridMesh(GltfHandFile& f, const Grid& g, const std::string& name) {
  return {{"name", name},
          {"extras", {{"targetNames", {"Up", "Twist"}}}},
          {"primitives",
           {{{"attributes", {{"POSITION", f.Accessor(g.positions, "VEC3")}}},
             {"indices", f.Indices(g.indices)},
             {"targets", {{{"POSITION", f.Accessor(g.up, "VEC3")}}, {{"POSITION", f.Accessor(g.twist, "VEC3")}}}}}}}};
}

void Animate(GltfHandFile& f, int node, const Sampler& s) {
  f.doc["animations"] = {{{"channels", {{{"sampler", 0}, {"target", {{"node", node}, {"path", "weights"}}}}}},
                          {"samplers", {{{"input", f.Accessor(s.times, "SCALAR")},
                                         {"output", f.Accessor(s.output, "SCALAR")},
                                         {"interpolation", s.interpolation}}}}}};
}

class GltfImportRules : public WithModule {
 protected:
  void SetUp() override {
    WithModule::SetUp();
    UserAgent::Reset();
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::replace(name.begin(), name.end(), '/', '_');
    dir = fs::temp_directory_path() / ("blendcraft_gltf_rules_" + name + "_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override {
    UserAgent::Reset();
    if (!HasFailure()) fs::remove_all(dir);
    WithModule::TearDown();
  }
  JobResult Run(const std::vector<json>& steps) { return RunJob(app, {{"steps", json(steps)}}, "job.json", dir.string(), true); }
  const Mesh& MeshOf(const std::string& node) {
    return dynamic_cast<TriObject*>(app.GetScene().FindNode(node)->GetObjectRef())->GetMesh();
  }
  // The largest distance, over every vertex, between the node's render at frame
  // and want (file axes, turned to the host's), over the grid's diagonal.
  double Off(const std::string& node, int frame, const std::vector<std::array<double, 3>>& want) {
    Mesh rendered;
    std::string error;
    EXPECT_TRUE(NodeMeshAt(app.GetScene().FindNode(node), frame * GetTicksPerFrame(), rendered, error)) << error;
    double worst = 0;
    for (std::size_t v = 0; v < want.size(); ++v) {
      const Point3& p = rendered.verts[v];
      const double host[3] = {want[v][0], -want[v][2], want[v][1]};
      worst = std::max({worst, std::fabs(p.x - host[0]), std::fabs(p.y - host[1]), std::fabs(p.z - host[2])});
    }
    return worst / std::sqrt(2.0);
  }
  fs::path dir;
};

struct SamplerCase {
  const char* name;
  Sampler sampler;
};
void PrintTo(const SamplerCase& c, std::ostream* os) { *os << c.name; }

class GltfSamplers : public GltfImportRules, public ::testing::WithParamInterface<SamplerCase> {};

// Every frame between and around the keys plays within 2e-6 of the diagonal of
// what the file's players show, and the range takes the keys in.
TEST_P(GltfSamplers, PlayAsTheFileSays) {
  const Sampler& s = GetParam().sampler;
  Grid g;
  GltfHandFile f;
  f.doc["meshes"] = json::array({GridMesh(f, g, "Grid")});
  f.doc["nodes"] = {{{"name", "Grid"}, {"mesh", 0}}};
  f.doc["scenes"] = {{{"nodes", {0}}}};
  Animate(f, 0, s);
  f.Write(dir, "grid");
  JobResult r = Run({JobStepOf("set-frame-rate", {{"fps", 30}}),
                     JobStepOf("set-animation-range", {{"frames", "0-10"}}),
                     JobStepOf("import-gltf", {{"file", "grid.gltf"}, {"channels", true}})});
  ASSERT_TRUE(r.ok) << r.error;
  const int last = static_cast<int>(std::ceil(s.times.back() * 30.0));
  EXPECT_EQ(GetAnimStart(), 0);
  EXPECT_EQ(GetAnimEnd(), std::max(10, last) * GetTicksPerFrame()) << "the range takes in the last key";
  for (int frame = 0; frame <= last + 3; ++frame) {
    // Players keep their clock in single precision, as the file's times are.
    std::vector<double> w = PlayedWeights(s.times, s.output, s.interpolation, 2, static_cast<float>(frame / 30.0));
    std::vector<std::array<double, 3>> want;
    for (std::size_t v = 0; v < 9; ++v) want.push_back(g.At(v, w));
    EXPECT_LE(Off("Grid", frame, want), 2e-6) << "frame " << frame;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Import, GltfSamplers,
    ::testing::Values(
        SamplerCase{"linear", {"LINEAR", {0.0f, 0.4f, 1.0f}, {0, 0, 1, 0.5f, 0.25f, 1}}},
        SamplerCase{"step", {"STEP", {0.0f, 0.4f, 1.0f}, {0, 0, 1, 0.5f, 0.25f, 1}}},
        // Tangents that overshoot the keys, which the channel's limits must let through.
        SamplerCase{"cubicspline",
                    {"CUBICSPLINE", {0.0f, 0.5f, 1.25f}, {0, 0, 0, 0, 3, -1, /**/ 2, 1, 1, 0.5f, -2, 4, /**/ 0, 0, 0.25f, 1, 0, 0}}},
        // A first key at 0.5 s holds its value from the start, as players do.
        SamplerCase{"late_first_key", {"LINEAR", {0.5f, 1.5f}, {0.75f, 0.25f, 0, 1}}},
        SamplerCase{"single_step_key", {"STEP", {0.2f}, {0.5f, 0.5f}}}),
    [](const auto& p) { return std::string(p.param.name); });

// Times at another frame rate come to the scene's frames only when asked.
TEST_F(GltfImportRules, FileFramesRescaleToTheScenesOnlyWhenAsked) {
  Grid g;
  Sampler s{"LINEAR", {0.0f, 12.0f / 24, 24.0f / 24}, {0, 0, 1, 1, 0, 0}};
  GltfHandFile f;
  f.doc["meshes"] = json::array({GridMesh(f, g, "Grid")});
  f.doc["nodes"] = {{{"name", "Grid"}, {"mesh", 0}}};
  Animate(f, 0, s);
  f.Write(dir, "grid");
  JobResult r = Run({JobStepOf("set-frame-rate", {{"fps", 30}}),
                     JobStepOf("import-gltf", {{"file", "grid.gltf"}, {"channels", true}, {"node", "Seconds"}}),
                     JobStepOf("import-gltf", {{"file", "grid.gltf"}, {"channels", true}, {"node", "Frames"}, {"file-fps", 24}})});
  ASSERT_TRUE(r.ok) << r.error;
  std::vector<std::array<double, 3>> peak;
  for (std::size_t v = 0; v < 9; ++v) peak.push_back(g.At(v, {1, 1}));
  EXPECT_LE(Off("Seconds", 15, peak), 2e-6) << "0.5 s is frame 15 at 30 frames a second";
  EXPECT_LE(Off("Frames", 12, peak), 2e-6) << "the file's frame 12 is the scene's frame 12";
  EXPECT_GT(Off("Frames", 15, peak), 1e-3);
}

// Transforms of nodes and their parents are applied; a mirroring one keeps the
// faces' fronts; every node holding a mesh comes in under the node's name.
TEST_F(GltfImportRules, NodeTransformsAreAppliedToEveryMesh) {
  Grid g;
  GltfHandFile f;
  f.doc["meshes"] = json::array({GridMesh(f, g, "Grid")});
  const double c = std::sqrt(0.5);
  f.doc["nodes"] = {{{"name", "Rig"}, {"translation", {1, 2, 3}}, {"rotation", {0, c, 0, c}}, {"children", {1}}},
                    {{"name", "Held"}, {"scale", {2, 2, 2}}, {"mesh", 0}},
                    {{"name", "Mirror"}, {"matrix", {-1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0.5, 0, 0, 1}}, {"mesh", 0}}};
  f.doc["scenes"] = {{{"nodes", {0, 2}}}};
  f.Write(dir, "nodes");
  JobResult r = Run({JobStepOf("import-gltf", {{"file", "nodes.gltf"}})});
  ASSERT_TRUE(r.ok) << r.error;
  ASSERT_TRUE(app.GetScene().FindNode("Held") && app.GetScene().FindNode("Mirror"));
  // Rotation by 90 degrees about Y takes (x, y, z) to (z, y, -x).
  auto held = [&](std::size_t v) {
    double x = 2 * g.positions[3 * v], y = 2 * g.positions[3 * v + 1], z = 2 * g.positions[3 * v + 2];
    return std::array<double, 3>{z + 1, y + 2, -x + 3};
  };
  auto mirror = [&](std::size_t v) {
    return std::array<double, 3>{0.5 - g.positions[3 * v], g.positions[3 * v + 1], g.positions[3 * v + 2]};
  };
  for (std::size_t v = 0; v < 9; ++v) {
    for (auto [node, want] : {std::pair{"Held", held(v)}, std::pair{"Mirror", mirror(v)}}) {
      const Point3& p = MeshOf(node).verts[v];
      EXPECT_NEAR(p.x, want[0], 1e-6) << node << " vertex " << v;
      EXPECT_NEAR(p.y, -want[2], 1e-6) << node << " vertex " << v;
      EXPECT_NEAR(p.z, want[1], 1e-6) << node << " vertex " << v;
    }
  }
  const Face& kept = MeshOf("Held").faces[0];
  const Face& turned = MeshOf("Mirror").faces[0];
  EXPECT_EQ(kept.v[0], turned.v[0]);
  EXPECT_EQ(kept.v[1], turned.v[2]) << "a mirrored mesh's faces turn round to keep their fronts";
  bool said = false;
  for (const std::string& n : r.notes) said = said || n.find("\"Held\"'s transform (with its parents') is applied") != std::string::npos;
  EXPECT_TRUE(said) << "the step says the transform was applied";
}

// A second import of the same file numbers its names on, and says which; "mesh"
// chooses one mesh by its name or its node's.
TEST_F(GltfImportRules, NameClashesAreNumberedAndOneMeshCanBeChosen) {
  Grid g;
  GltfHandFile f;
  f.doc["meshes"] = {GridMesh(f, g, "Grid"), GridMesh(f, g, "Other")};
  f.doc["nodes"] = {{{"name", "Key 1"}, {"mesh", 0}}, {{"mesh", 1}}};
  f.Write(dir, "two");
  JobResult r = Run({JobStepOf("import-gltf", {{"file", "two.gltf"}}),
                     JobStepOf("import-gltf", {{"file", "two.gltf"}, {"mesh", "Key 1"}, {"channels", true}})});
  ASSERT_TRUE(r.ok) << r.error;
  for (const char* n : {"Key 1", "Up", "Twist", "Other", "Up01", "Twist01", "Key 2", "Up02", "Twist02"})
    EXPECT_TRUE(app.GetScene().FindNode(n)) << n;
  EXPECT_EQ(app.GetScene().NumNodes(), 9);
  EXPECT_EQ(app.GetScene().FindNode("Key 2")->NumModifiers(), 1);
  bool said = false;
  for (const std::string& n : r.notes) said = said || n.find("\"Key 1\" is named \"Key 2\"") != std::string::npos;
  EXPECT_TRUE(said) << "the step says which names it changed";
  JobResult wrong = Run({JobStepOf("import-gltf", {{"file", "two.gltf"}, {"node", "Single"}})});
  EXPECT_FALSE(wrong.ok);
  EXPECT_NE(wrong.error.find("choose one with \"mesh\""), std::string::npos) << wrong.error;
}

// Positions stored as normalized shorts (undone by the node's scale, as
// optimisers write them) and targets as sparse normalized bytes read as their
// players decode them.
TEST_F(GltfImportRules, QuantizedAndSparseAccessorsRead) {
  Grid g;
  auto decoded = [](float v, double scale) { return std::max(std::lround(v * scale) / scale, -1.0); };
  std::vector<float> unit(g.positions.size()), up(g.up.size());
  for (std::size_t k = 0; k < unit.size(); ++k) unit[k] = g.positions[k] / 2;
  for (std::size_t k = 0; k < up.size(); ++k) up[k] = g.up[k] * 2;
  GltfHandFile f;
  f.doc["extensionsUsed"] = {"KHR_mesh_quantization"};
  f.doc["extensionsRequired"] = {"KHR_mesh_quantization"};
  f.doc["meshes"] = {{{"name", "Grid"},
                      {"primitives", {{{"attributes", {{"POSITION", f.Accessor(unit, "VEC3", 5122, true)}}},
                                       {"indices", f.Indices(g.indices)},
                                       {"targets", {{{"POSITION", f.Sparse(up, "VEC3", 5120, true)}},
                                                    {{"POSITION", f.Sparse(g.twist, "VEC3")}}}}}}}}};
  f.doc["nodes"] = {{{"name", "Grid"}, {"mesh", 0}, {"scale", {2, 2, 2}}, {"weights", {0.5, 1}}}};
  f.Write(dir, "packed");
  JobResult r = Run({JobStepOf("import-gltf", {{"file", "packed.gltf"}, {"channels", true}})});
  ASSERT_TRUE(r.ok) << r.error;
  std::vector<std::array<double, 3>> want;
  for (std::size_t v = 0; v < 9; ++v) {
    std::array<double, 3> p{};
    for (std::size_t k = 0; k < 3; ++k)
      p[k] = 2 * (decoded(unit[3 * v + k], 32767) + 0.5 * decoded(up[3 * v + k], 127) + g.twist[3 * v + k]);
    want.push_back(p);
  }
  EXPECT_LE(Off("Grid", 0, want), 2e-6);
}

// A view of bin compressed with meshoptimizer's codec, over the fallback buffer 1
// that holds no data, as gltfpack writes them.
int MeshoptView(GltfHandFile& f, const void* data, std::size_t count, std::size_t stride, const char* mode) {
  std::vector<unsigned char> packed;
  if (std::string(mode) == "ATTRIBUTES") {
    packed.resize(meshopt_encodeVertexBufferBound(count, stride));
    packed.resize(meshopt_encodeVertexBuffer(packed.data(), packed.size(), data, count, stride));
  } else {
    std::vector<unsigned int> indices(static_cast<const std::uint16_t*>(data), static_cast<const std::uint16_t*>(data) + count);
    packed.resize(meshopt_encodeIndexBufferBound(count, 9));
    packed.resize(meshopt_encodeIndexBuffer(packed.data(), packed.size(), indices.data(), count));
  }
  int view = f.View(std::string(packed.begin(), packed.end()));
  json& v = f.doc["bufferViews"][static_cast<std::size_t>(view)];
  json ext = {{"buffer", 0}, {"byteOffset", v["byteOffset"]}, {"byteLength", packed.size()},
              {"byteStride", stride}, {"count", count}, {"mode", mode}};
  v = {{"buffer", 1}, {"byteOffset", 0}, {"byteLength", count * stride}, {"extensions", {{"EXT_meshopt_compression", ext}}}};
  return view;
}

// meshopt-compressed views decode through the library to the grid itself, its
// targets and weights played as the file says.
TEST_F(GltfImportRules, MeshoptCompressedFilesRead) {
  Grid g;
  GltfHandFile f;
  f.doc["extensionsUsed"] = {"EXT_meshopt_compression"};
  f.doc["extensionsRequired"] = {"EXT_meshopt_compression"};
  auto accessor = [&](int view, std::size_t count, const char* type, int componentType) {
    return f.Push({{"bufferView", view}, {"componentType", componentType}, {"count", count}, {"type", type}});
  };
  int pos = accessor(MeshoptView(f, g.positions.data(), 9, 12, "ATTRIBUTES"), 9, "VEC3", 5126);
  int up = accessor(MeshoptView(f, g.up.data(), 9, 12, "ATTRIBUTES"), 9, "VEC3", 5126);
  int twist = accessor(MeshoptView(f, g.twist.data(), 9, 12, "ATTRIBUTES"), 9, "VEC3", 5126);
  int indices = accessor(MeshoptView(f, g.indices.data(), g.indices.size(), 2, "TRIANGLES"), g.indices.size(), "SCALAR", 5123);
  f.moreBuffers.push_back({{"byteLength", 4096}, {"extensions", {{"EXT_meshopt_compression", {{"fallback", true}}}}}});
  f.doc["meshes"] = {{{"name", "Grid"},
                      {"primitives", {{{"attributes", {{"POSITION", pos}}}, {"indices", indices},
                                       {"targets", {{{"POSITION", up}}, {{"POSITION", twist}}}}}}}}};
  f.doc["nodes"] = {{{"name", "Grid"}, {"mesh", 0}, {"weights", {0.25, 0.5}}}};
  f.Write(dir, "packed");
  JobResult r = Run({JobStepOf("import-gltf", {{"file", "packed.gltf"}, {"channels", true}})});
  ASSERT_TRUE(r.ok) << r.error;
  const Mesh& base = MeshOf("Grid");
  ASSERT_EQ(base.getNumFaces(), 8);
  // The index codec may start a triangle at another of its corners.
  for (std::size_t t = 0; t < 8; ++t) {
    const DWORD* v = base.faces[t].v;
    const std::uint16_t* w = &g.indices[3 * t];
    bool same = false;
    for (int k = 0; k < 3; ++k) same = same || (v[k] == w[0] && v[(k + 1) % 3] == w[1] && v[(k + 2) % 3] == w[2]);
    EXPECT_TRUE(same) << "triangle " << t;
  }
  std::vector<std::array<double, 3>> want;
  for (std::size_t v = 0; v < 9; ++v) want.push_back(g.At(v, {0.25, 0.5}));
  EXPECT_LE(Off("Grid", 0, want), 2e-6);

  // A damaged stream is refused naming the view and the extension.
  json& ext = f.doc["bufferViews"][0]["extensions"]["EXT_meshopt_compression"];
  ext["byteLength"] = ext["byteLength"].get<int>() - 9;
  f.Write(dir, "damaged");
  JobResult bad = Run({JobStepOf("import-gltf", {{"file", "damaged.gltf"}})});
  EXPECT_FALSE(bad.ok);
  EXPECT_NE(bad.error.find("buffer view 0 (EXT_meshopt_compression): the compressed data is damaged"), std::string::npos)
      << bad.error;
}

// A Draco-compressed primitive decodes through the library to the same
// triangles.
TEST_F(GltfImportRules, DracoCompressedFilesRead) {
  Grid g;
  draco::TriangleSoupMeshBuilder builder;
  builder.Start(static_cast<int>(g.indices.size() / 3));
  const int att = builder.AddAttribute(draco::GeometryAttribute::POSITION, 3, draco::DT_FLOAT32);
  for (std::size_t t = 0; t < g.indices.size() / 3; ++t)
    builder.SetAttributeValuesForFace(att, draco::FaceIndex(static_cast<std::uint32_t>(t)), &g.positions[3 * g.indices[3 * t]],
                                      &g.positions[3 * g.indices[3 * t + 1]], &g.positions[3 * g.indices[3 * t + 2]]);
  std::unique_ptr<draco::Mesh> mesh = builder.Finalize();
  draco::EncoderBuffer encoded;
  draco::Encoder encoder;
  ASSERT_TRUE(encoder.EncodeMeshToBuffer(*mesh, &encoded).ok());
  GltfHandFile f;
  f.doc["extensionsUsed"] = {"KHR_draco_mesh_compression"};
  f.doc["extensionsRequired"] = {"KHR_draco_mesh_compression"};
  int view = f.View(std::string(encoded.data(), encoded.size()));
  int pos = f.Push({{"componentType", 5126}, {"count", mesh->num_points()}, {"type", "VEC3"}});
  int indices = f.Push({{"componentType", 5125}, {"count", g.indices.size()}, {"type", "SCALAR"}});
  f.doc["meshes"] = {{{"name", "Grid"},
                      {"primitives", {{{"attributes", {{"POSITION", pos}}}, {"indices", indices},
                                       {"extensions", {{"KHR_draco_mesh_compression",
                                                        {{"bufferView", view},
                                                         {"attributes", {{"POSITION", mesh->attribute(0)->unique_id()}}}}}}}}}}}};
  f.doc["nodes"] = {{{"name", "Grid"}, {"mesh", 0}}};
  f.Write(dir, "draco");
  JobResult r = Run({JobStepOf("import-gltf", {{"file", "draco.gltf"}})});
  ASSERT_TRUE(r.ok) << r.error;
  const Mesh& base = MeshOf("Grid");
  ASSERT_EQ(base.getNumFaces(), 8);
  // The decoder may renumber vertices: each triangle's corner positions are compared.
  std::vector<std::array<float, 9>> got, want;
  for (std::size_t t = 0; t < 8; ++t) {
    std::array<float, 9> a{}, b{};
    for (std::size_t k = 0; k < 3; ++k) {
      const Point3& p = base.verts[base.faces[t].v[k]];
      const float* q = &g.positions[3 * g.indices[3 * t + k]];
      a[3 * k] = p.x, a[3 * k + 1] = p.y, a[3 * k + 2] = p.z;
      b[3 * k] = q[0], b[3 * k + 1] = -q[2], b[3 * k + 2] = q[1];
    }
    // Corners in turn from the least, as the decoder may start elsewhere.
    auto least = [](std::array<float, 9> c) {
      std::array<float, 9> best = c;
      for (int turn = 1; turn < 3; ++turn) {
        std::rotate(c.begin(), c.begin() + 3, c.end());
        best = std::min(best, c);
      }
      return best;
    };
    got.push_back(least(a));
    want.push_back(least(b));
  }
  std::sort(got.begin(), got.end());
  std::sort(want.begin(), want.end());
  EXPECT_EQ(got, want);
}

// Draco leaves morph targets out of its stream: they stay plain accessors over
// the vertices in the order the encoder kept (sequential encoding keeps it), so
// a compressed base with targets plays as the file says.
TEST_F(GltfImportRules, DracoCompressedBaseWithPlainTargetsPlays) {
  Grid g;
  draco::Mesh mesh;
  mesh.set_num_points(9);
  draco::GeometryAttribute position;
  position.Init(draco::GeometryAttribute::POSITION, nullptr, 3, draco::DT_FLOAT32, false, 3 * sizeof(float), 0);
  const int att = mesh.AddAttribute(position, true, 9);
  for (std::uint32_t v = 0; v < 9; ++v)
    mesh.attribute(att)->SetAttributeValue(draco::AttributeValueIndex(v), &g.positions[3 * v]);
  for (std::size_t t = 0; t < g.indices.size() / 3; ++t) {
    draco::Mesh::Face face;
    for (int k = 0; k < 3; ++k) face[k] = draco::PointIndex(g.indices[3 * t + static_cast<std::size_t>(k)]);
    mesh.AddFace(face);
  }
  draco::EncoderBuffer encoded;
  draco::Encoder encoder;
  encoder.SetEncodingMethod(draco::MESH_SEQUENTIAL_ENCODING);
  ASSERT_TRUE(encoder.EncodeMeshToBuffer(mesh, &encoded).ok());
  GltfHandFile f;
  f.doc["extensionsUsed"] = {"KHR_draco_mesh_compression"};
  f.doc["extensionsRequired"] = {"KHR_draco_mesh_compression"};
  int view = f.View(std::string(encoded.data(), encoded.size()));
  int pos = f.Push({{"componentType", 5126}, {"count", 9}, {"type", "VEC3"}});
  int indices = f.Push({{"componentType", 5125}, {"count", g.indices.size()}, {"type", "SCALAR"}});
  f.doc["meshes"] = {{{"name", "Grid"},
                      {"primitives", {{{"attributes", {{"POSITION", pos}}}, {"indices", indices},
                                       {"targets", {{{"POSITION", f.Accessor(g.up, "VEC3")}},
                                                    {{"POSITION", f.Accessor(g.twist, "VEC3")}}}},
                                       {"extensions", {{"KHR_draco_mesh_compression",
                                                        {{"bufferView", view},
                                                         {"attributes", {{"POSITION", mesh.attribute(att)->unique_id()}}}}}}}}}}}};
  f.doc["nodes"] = {{{"name", "Grid"}, {"mesh", 0}, {"weights", {0.25, 0.5}}}};
  f.Write(dir, "draco-targets");
  JobResult r = Run({JobStepOf("import-gltf", {{"file", "draco-targets.gltf"}, {"channels", true}})});
  ASSERT_TRUE(r.ok) << r.error;
  std::vector<std::array<double, 3>> want;
  for (std::size_t v = 0; v < 9; ++v) want.push_back(g.At(v, {0.25, 0.5}));
  EXPECT_LE(Off("Grid", 0, want), 2e-6);
}

}  // namespace
