// Vertices split where their corners' texture coordinates or normals differ: a
// box whose sides are mapped apart, its four walls smooth around, its top flat
// in a group of its own and its bottom faceted, the top of another material.
// The file holds a copy per corner kind, each with its corner's values, a
// primitive and material per material id, and reads back to the same mesh.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <set>
#include <tuple>

#include <unistd.h>

#include "GltfRawFile.h"
#include "GltfScenes.h"
#include "ProgramRun.h"
#include "ModuleFixture.h"
#include "app/meshio/GltfFile.h"
#include "app/render/GltfExport.h"
#include "host/win/UserAgent.h"
#include "resources/ResourceIds.h"

namespace fs = std::filesystem;

namespace {

enum Side { kBottom, kTop, kWalls };

struct BoxFace {
  int v[3];
  Side side;
};

// Corners 0-3 at z = 0, 4-7 at z = 1, counter-clockwise from (0, 0).
const BoxFace kBoxFaces[] = {
    {{0, 2, 1}, kBottom}, {{0, 3, 2}, kBottom}, {{4, 5, 6}, kTop}, {{4, 6, 7}, kTop},
    {{0, 1, 5}, kWalls},  {{0, 5, 4}, kWalls},  {{1, 2, 6}, kWalls}, {{1, 6, 5}, kWalls},
    {{2, 3, 7}, kWalls},  {{2, 7, 6}, kWalls},  {{3, 0, 4}, kWalls}, {{3, 4, 7}, kWalls}};

// Each face gets texture vertices of its own, so every edge is a seam.
Mesh SeamedBox() {
  Mesh m;
  m.setNumVerts(8);
  for (int i = 0; i < 8; ++i)
    m.verts[static_cast<std::size_t>(i)] =
        Point3(3.0f + ((i & 3) == 1 || (i & 3) == 2 ? 1.0f : 0.0f), 3.0f + ((i & 3) >= 2 ? 1.0f : 0.0f), 4.0f + (i >= 4 ? 1.0f : 0.0f));
  const std::size_t n = std::size(kBoxFaces);
  m.setNumFaces(static_cast<int>(n));
  m.setNumTVerts(static_cast<int>(3 * n));
  m.setNumTVFaces(static_cast<int>(n));
  for (std::size_t f = 0; f < n; ++f) {
    Face& face = m.faces[f];
    face.setVerts(kBoxFaces[f].v[0], kBoxFaces[f].v[1], kBoxFaces[f].v[2]);
    face.smGroup = kBoxFaces[f].side == kBottom ? 0 : kBoxFaces[f].side == kTop ? 2 : 1;
    // The top is one quad: a fan of two triangles sharing a hidden diagonal.
    if (f == 2) face.flags = 1 | 2;
    if (f == 3) face.flags = 2 | 4;
    face.setMatID(kBoxFaces[f].side == kTop ? 1 : 0);
    for (int k = 0; k < 3; ++k) {
      m.tvFace[f].t[k] = static_cast<DWORD>(3 * f + static_cast<std::size_t>(k));
      m.tVerts[3 * f + static_cast<std::size_t>(k)] = UVVert(0.125f * static_cast<float>(f) + 0.01f * k, 0.3f + 0.1f * k, 0.0f);
    }
  }
  return m;
}

class GltfSplits : public WithModule {
 protected:
  void SetUp() override {
    WithModule::SetUp();
    UserAgent::Reset();
    dir = fs::temp_directory_path() / ("blendcraft_splits_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    box = SeamedBox();
    AddMeshNode(app.GetScene(), "Box", box);
    Mesh raised = box;
    raised.verts[6].z += 0.5f;  // a top corner up: the top tilts, the walls at 6 bend
    AddMeshNode(app.GetScene(), "Raised", raised);
    node = app.GetScene().FindNode("Box");
    node->SetMaterialNames({"Wood", "Metal"});
    JobResult r = RunJob(app,
                         {{"steps", {JobStepOf("add-modifier", {{"node", "Box"}}),
                                     JobStepOf("set-channel", {{"node", "Box"}, {"channel", 1}, {"targets", {"Raised"}}}),
                                     JobStepOf("key-channel", {{"node", "Box"}, {"channel", 1}, {"frame", 0}, {"percent", 0}}),
                                     JobStepOf("key-channel", {{"node", "Box"}, {"channel", 1}, {"frame", 4}, {"percent", 100}})}}},
                         "splits.json", dir.string(), true);
    ASSERT_TRUE(r.ok) << r.error;
  }
  void TearDown() override {
    UserAgent::Reset();
    if (!HasFailure()) fs::remove_all(dir);
    WithModule::TearDown();
  }
  std::string Export(const char* file, GltfMode mode) {
    std::vector<std::string> notes;
    std::string error;
    const std::string path = (dir / file).string();
    EXPECT_TRUE(ExportGltf(app.GetScene(), {node}, 0, 4, mode, path, notes, error)) << error;
    return path;
  }
  fs::path dir;
  Mesh box;
  SceneNode* node = nullptr;
};

// What a face's corner should show: the side's own normal on the flat top and
// the faceted bottom; on the walls the outward normals of the wall triangles at
// the corner's vertex, summed by area (each triangle the same) and made unit.
Point3 CornerNormal(const Mesh& m, std::size_t f, int k) {
  switch (kBoxFaces[f].side) {
    case kBottom: return Point3(0, 0, -1);
    case kTop: return Point3(0, 0, 1);
    default: break;
  }
  const DWORD v = m.faces[f].v[k];
  double x = 0, y = 0;
  for (std::size_t g = 0; g < std::size(kBoxFaces); ++g) {
    const Face& face = m.faces[g];
    if (kBoxFaces[g].side != kWalls || (face.v[0] != v && face.v[1] != v && face.v[2] != v)) continue;
    const Point3 c = (m.verts[face.v[0]] + m.verts[face.v[1]] + m.verts[face.v[2]]) / 3.0f;
    if (c.x < 3.1f) x -= 1;
    if (c.x > 3.9f) x += 1;
    if (c.y < 3.1f) y -= 1;
    if (c.y > 3.9f) y += 1;
  }
  const double len = std::sqrt(x * x + y * y);
  return Point3(static_cast<float>(x / len), static_cast<float>(y / len), 0.0f);
}

TEST_F(GltfSplits, EveryCornerGetsItsOwnTextureAndNormal) {
  GltfRawFile raw;
  std::string error;
  ASSERT_TRUE(raw.Load(Export("box.glb", GltfMode::kChannels), error)) << error;
  ASSERT_EQ(raw.indices.size(), 2u) << "a primitive per material id";
  EXPECT_EQ(raw.indices[0].size(), 3u * 10u);
  EXPECT_EQ(raw.indices[1].size(), 3u * 2u);
  const auto& prims = raw.model.meshes[0].primitives;
  EXPECT_EQ(raw.model.materials[static_cast<std::size_t>(prims[0].material)].name, "Wood");
  EXPECT_EQ(raw.model.materials[static_cast<std::size_t>(prims[1].material)].name, "Metal");
  // The faces in primitive order: the top's last.
  std::vector<std::size_t> order;
  for (std::size_t f = 0; f < std::size(kBoxFaces); ++f)
    if (kBoxFaces[f].side != kTop) order.push_back(f);
  order.push_back(2), order.push_back(3);
  std::set<std::tuple<std::uint32_t, float, float, float, float, float>> kinds;
  std::size_t corner = 0;
  for (const auto& indices : raw.indices)
    for (std::uint32_t i : indices) {
      const std::size_t f = order[corner / 3];
      const int k = static_cast<int>(corner % 3);
      ++corner;
      const DWORD v = box.faces[f].v[k];
      ASSERT_EQ(raw.hostOf[i], v) << "face " << f << " corner " << k;
      EXPECT_TRUE(raw.positions[i] == box.verts[v]);
      const UVVert& t = box.tVerts[box.tvFace[f].t[k]];
      EXPECT_EQ(raw.uvs[2 * i], t.x);
      EXPECT_EQ(raw.uvs[2 * i + 1], 1.0f - t.y) << "V flipped";
      const Point3 want = CornerNormal(box, f, k), got = raw.normals[i];
      EXPECT_NEAR(got.x, want.x, 1e-6) << "face " << f << " corner " << k;
      EXPECT_NEAR(got.y, want.y, 1e-6) << "face " << f << " corner " << k;
      EXPECT_NEAR(got.z, want.z, 1e-6) << "face " << f << " corner " << k;
      kinds.insert({v, t.x, t.y, got.x, got.y, got.z});
    }
  EXPECT_EQ(raw.hostOf.size(), kinds.size()) << "one file vertex per kind of corner, no more";
  // The target moves vertex 6, and every copy of it.
  ASSERT_EQ(raw.targets.size(), 1u);
  for (std::size_t i = 0; i < raw.hostOf.size(); ++i)
    EXPECT_EQ(raw.targets[0][i].z, raw.hostOf[i] == 6 ? 0.5f : 0.0f) << "file vertex " << i;
}

TEST_F(GltfSplits, ReadingBackGivesTheHostMesh) {
  for (GltfMode mode : {GltfMode::kChannels, GltfMode::kBaked}) {
    std::vector<GltfMesh> read;
    std::string error;
    ASSERT_TRUE(ReadGltfFile(Export(mode == GltfMode::kBaked ? "baked.gltf" : "box.gltf", mode), read, error)) << error;
    const Mesh& m = read[0].base;
    EXPECT_TRUE(m.verts == box.verts);
    ASSERT_EQ(m.faces.size(), box.faces.size());
    // Faces come back in primitive order, each as it was.
    std::size_t at = 0;
    for (int pass = 0; pass < 2; ++pass)
      for (std::size_t f = 0; f < box.faces.size(); ++f) {
        if ((box.faces[f].getMatID() == 1) != (pass == 1)) continue;
        const Face& got = m.faces[at];
        EXPECT_TRUE(got.v[0] == box.faces[f].v[0] && got.v[1] == box.faces[f].v[1] && got.v[2] == box.faces[f].v[2]) << f;
        EXPECT_EQ(got.smGroup, box.faces[f].smGroup) << f;
        EXPECT_EQ(got.flags, box.faces[f].flags) << "face " << f << ": its edges and material id";
        // U comes back exactly; V (stored as 1 - V) so that it writes the same 1 - V.
        for (int k = 0; k < 3; ++k) {
          const UVVert &uv = m.tVerts[m.tvFace[at].t[k]], &was = box.tVerts[box.tvFace[f].t[k]];
          EXPECT_TRUE(uv.x == was.x && 1.0f - uv.y == 1.0f - was.y) << "face " << f << " corner " << k;
        }
        ++at;
      }
    EXPECT_EQ(read[0].materialNames, (std::vector<std::string>{"Wood", "Metal"}));
    ASSERT_EQ(read[0].targets.size(), mode == GltfMode::kBaked ? 5u : 1u);
    EXPECT_EQ(read[0].targets.back().positions.size(), 8u);
    EXPECT_EQ(read[0].targets.back().positions[6].z, 0.5f);
  }
}

TEST_F(GltfSplits, SceneFilesKeepMaterialIdsAndNames) {
  JobResult r = RunJob(app, {{"steps", {JobStepOf("save-scene", {{"file", "box.bcs"}}), JobStepOf("new-scene", nlohmann::json::object()),
                                        JobStepOf("open-scene", {{"file", "box.bcs"}})}}},
                       "save.json", dir.string(), true);
  ASSERT_TRUE(r.ok) << r.error;
  SceneNode* opened = app.GetScene().FindNode("Box");
  ASSERT_NE(opened, nullptr);
  EXPECT_EQ(opened->MaterialNames(), (std::vector<std::string>{"Wood", "Metal"}));
  const Mesh& m = dynamic_cast<TriObject*>(opened->GetObjectRef())->GetMesh();
  EXPECT_TRUE(m.faces == box.faces) << "smoothing groups and material ids come back";
}

}  // namespace

namespace {

// Every vertex attribute, index and target of two files' first meshes, byte for byte.
void ExpectSameAttributes(const GltfRawFile& a, const GltfRawFile& b) {
  EXPECT_TRUE(a.positions == b.positions);
  EXPECT_TRUE(a.normals == b.normals);
  EXPECT_EQ(a.uvs, b.uvs);
  EXPECT_EQ(a.hostOf, b.hostOf);
  EXPECT_EQ(a.indices, b.indices);
  ASSERT_EQ(a.targets.size(), b.targets.size());
  for (std::size_t t = 0; t < a.targets.size(); ++t) EXPECT_TRUE(a.targets[t] == b.targets[t]) << "target " << t;
  const auto& pa = a.model.meshes[0].primitives[0].targets;
  const auto& pb = b.model.meshes[0].primitives[0].targets;
  for (std::size_t t = 0; t < pa.size(); ++t)
    EXPECT_TRUE(a.Points(pa[t].at("NORMAL")) == b.Points(pb[t].at("NORMAL"))) << "normal deltas of target " << t;
}

// Our own file, imported with channels into an empty scene and exported again,
// writes the same vertex attributes, indices and targets to the bit: the
// copies fold back, the smoothing groups give the same normals, the material
// ids the same primitives, and the targets their own deltas.
TEST_F(GltfSplits, ImportedWithChannelsAndExportedAgainIsTheSameFile) {
  // Percent past 100 and below 0 too, so that scaled and negated targets go round.
  JobResult keyed = RunJob(app,
                           {{"steps", {JobControlStepOf("check", "Parameters", IDC_OVERRIDE_LIMITS, {{"checked", true}}),
                                       JobStepOf("key-channel", {{"node", "Box"}, {"channel", 1}, {"frame", 2}, {"percent", -130}}),
                                       JobStepOf("key-channel", {{"node", "Box"}, {"channel", 1}, {"frame", 4}, {"percent", 260}})}}},
                           "keys.json", dir.string(), true);
  ASSERT_TRUE(keyed.ok) << keyed.error;
  const std::string first = Export("first.glb", GltfMode::kChannels);
  JobResult r = RunJob(app,
                       {{"steps", {JobStepOf("new-scene", nlohmann::json::object()),
                                   JobStepOf("import-gltf", {{"file", "first.glb"}, {"channels", true}}),
                                   JobStepOf("export-gltf", {{"file", "again.glb"}, {"node", "Box"}, {"frames", "0-4"}})}}},
                       "again.json", dir.string(), true);
  ASSERT_TRUE(r.ok) << r.error;
  GltfRawFile a, b;
  std::string error;
  ASSERT_TRUE(a.Load(first, error)) << error;
  ASSERT_TRUE(b.Load((dir / "again.glb").string(), error)) << error;
  ASSERT_EQ(a.targets.size(), 2u) << "the target and its negated copy";
  ExpectSameAttributes(a, b);
  EXPECT_EQ(b.model.materials[1].name, "Metal");
}

// Our own export imported with channels and exported again gives the same file:
// every attribute, index, weight and time bit for bit, with Percent past 100 and
// below 0 (scaled and negated targets) on a box of seams, smoothing groups and
// two materials.
TEST_F(GltfSplits, OwnExportImportedAndExportedAgainIsTheSameFile) {
  JobResult keyed = RunJob(app,
                           {{"steps", {JobStepOf("set-channel", {{"node", "Box"}, {"channel", 1}, {"min", -50}, {"max", 200}}),
                                       JobStepOf("key-channel", {{"node", "Box"}, {"channel", 1}, {"frame", 2}, {"percent", 150}}),
                                       JobStepOf("key-channel", {{"node", "Box"}, {"channel", 1}, {"frame", 3}, {"percent", -37.5}})}}},
                           "keys.json", dir.string(), true);
  ASSERT_TRUE(keyed.ok) << keyed.error;
  Export("first.gltf", GltfMode::kChannels);
  JobResult r = RunJob(app,
                       {{"steps", {JobStepOf("new-scene"), JobStepOf("import-gltf", {{"file", "first.gltf"}, {"channels", true}}),
                                   JobStepOf("export-gltf", {{"file", "again.gltf"}, {"frames", "0-4"}, {"mode", "channels"}})}}},
                       "again.json", dir.string(), true);
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(FileText(dir / "again.bin"), FileText(dir / "first.bin")) << "every attribute, index, weight and time";
  // The documents differ only in their buffer's file name.
  nlohmann::json first = nlohmann::json::parse(FileText(dir / "first.gltf")), again = nlohmann::json::parse(FileText(dir / "again.gltf"));
  EXPECT_EQ(again["buffers"][0]["uri"], "again.bin");
  again["buffers"][0]["uri"] = "first.bin";
  EXPECT_EQ(again, first);
}

}  // namespace
