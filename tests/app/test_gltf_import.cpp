// glTF import: a file the test writes by hand becomes nodes (and, with channels,
// a keyed modifier), imports and exports round trip, and damaged or hostile files
// are refused with the file and the fault named, the scene unchanged.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "JobFixture.h"
#include "ModuleFixture.h"
#include "ProgramRun.h"
#include "app/jobs/Job.h"
#include "app/meshio/GltfFile.h"
#include "app/render/Render.h"
#include "host/win/UserAgent.h"
#include "resources/ResourceIds.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// A quad (two triangles) with two morph targets and a weights animation over
// three times, in the file's Y-up axes, its buffer in a .bin beside it.
struct HandMade {
  // Four corners of a unit square as x, y, z triples, 48 bytes. Both target arrays below hold one
  // triple per vertex in the same order, as offsets from these points and not as positions.
  std::vector<float> positions = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
  std::vector<std::uint16_t> indices = {0, 1, 2, 0, 2, 3};
  std::vector<float> smile = {0, 0.5f, 0, 0, 0.25f, 0, 0, 0, 0.125f, 0.1f, 0, 0};
  std::vector<float> brow = {0, 0, -0.3f, 0, 0, 0, 0.2f, 0.2f, 0, 0, 0, 1};
  std::vector<float> times = {0, 1.0f / 3, 1};  // frames 0, 10 and 30 at 30 per second
  // Two weights per time, smile first and then brow: (0, 0) at frame 0, (1, 0.5) at frame 10,
  // (0.25, 1) at frame 30. Weight t of key s is therefore at index 2 * s + t.
  std::vector<float> weights = {0, 0, 1, 0.5f, 0.25f, 1};
  json doc;
  std::string bin;

  // The byte offsets in the JSON are written out as literals, so the order and sizes of the put
  // calls must agree with them. A longer array or a new one in the middle moves everything after
  // it, and the tests that patch single bytes of bin rely on the same offsets.
  HandMade() {
    auto put = [this](const void* p, std::size_t n) {
      std::size_t at = bin.size();
      bin.append(static_cast<const char*>(p), n);
      // Rounds the size up to a multiple of four, so 13 would become 16. The six arrays are
      // multiples of four already, so they lie back to back and add up to the 192 bytes the
      // document declares.
      bin.resize((bin.size() + 3) / 4 * 4, '\0');
      return at;
    };
    put(positions.data(), 48);  // at 0
    put(indices.data(), 12);    // 48
    put(smile.data(), 48);      // 60
    put(brow.data(), 48);       // 108
    put(times.data(), 12);      // 156
    put(weights.data(), 24);    // 168
    // Accessor n reads buffer view n, in the order of the put calls: positions, indices, smile,
    // brow, times, weights. The tests reach into these arrays by number, so new entries belong at
    // the end.
    doc = json::parse(R"({
      "asset": {"version": "2.0"},
      "buffers": [{"byteLength": 192, "uri": "quad.bin"}],
      "bufferViews": [
        {"buffer": 0, "byteOffset": 0, "byteLength": 48}, {"buffer": 0, "byteOffset": 48, "byteLength": 12},
        {"buffer": 0, "byteOffset": 60, "byteLength": 48}, {"buffer": 0, "byteOffset": 108, "byteLength": 48},
        {"buffer": 0, "byteOffset": 156, "byteLength": 12}, {"buffer": 0, "byteOffset": 168, "byteLength": 24}],
      "accessors": [
        {"bufferView": 0, "componentType": 5126, "count": 4, "type": "VEC3", "min": [0, 0, 0], "max": [1, 1, 0]},
        {"bufferView": 1, "componentType": 5123, "count": 6, "type": "SCALAR"},
        {"bufferView": 2, "componentType": 5126, "count": 4, "type": "VEC3"},
        {"bufferView": 3, "componentType": 5126, "count": 4, "type": "VEC3"},
        {"bufferView": 4, "componentType": 5126, "count": 3, "type": "SCALAR", "min": [0], "max": [1]},
        {"bufferView": 5, "componentType": 5126, "count": 6, "type": "SCALAR"}],
      "meshes": [{"name": "Quad", "extras": {"targetNames": ["Face/Smile", "Brow"]},
        "primitives": [{"attributes": {"POSITION": 0}, "indices": 1, "mode": 4,
                        "targets": [{"POSITION": 2}, {"POSITION": 3}]}]}],
      "nodes": [{"name": "Quad", "mesh": 0}],
      "scenes": [{"nodes": [0]}],
      "animations": [{"channels": [{"sampler": 0, "target": {"node": 0, "path": "weights"}}],
                      "samplers": [{"input": 4, "output": 5, "interpolation": "LINEAR"}]}]
    })");
  }
  // Writes doc and bin as they are at the moment of the call, so a test makes its changes first
  // and may call again after further ones.
  void Write(const fs::path& dir, const std::string& name = "quad.gltf") const {
    WriteText(dir / name, doc.dump());
    // The buffer's name does not follow the name argument, because the document's uri says
    // quad.bin.
    WriteText(dir / "quad.bin", bin);
  }
  // Vertex v of target t (-1 for the base) in the host's axes: (x, -z, y).
  Point3 Host(int t, int v) const {
    // The turn to the host's axes makes the file's up, y, the host's z. Vertex 2, (1, 1, 0) in the
    // file, becomes (1, 0, 1).
    const float* p = &positions[3 * static_cast<std::size_t>(v)];
    Point3 base(p[0], -p[2], p[1]);
    if (t < 0) return base;
    // An offset turns the same way as a point, so it can be turned by itself and added. Target 1
    // at vertex 3 is (0, 0, 1) plus (0, -1, 0), which gives (0, -1, 1).
    const float* d = &(t == 0 ? smile : brow)[3 * static_cast<std::size_t>(v)];
    return base + Point3(d[0], -d[2], d[1]);
  }
};

class GltfImport : public WithModule {
 protected:
  void SetUp() override {
    WithModule::SetUp();
    UserAgent::Reset();
    // The process id keeps test programs running at the same time apart. A parameterised test's
    // name holds a slash, which puts its folder one level deeper; create_directories makes the
    // levels between.
    dir = fs::temp_directory_path() /
          ("blendcraft_gltf_import_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
           std::to_string(::getpid()));
    fs::remove_all(dir);
    // The glTF files go one level below dir, so that a uri starting with "../" still lands inside
    // the test's own folder.
    fs::create_directories(dir / "files");
  }
  void TearDown() override {
    UserAgent::Reset();
    // After a failure the folder stays, so the files that caused it can be looked at.
    if (!HasFailure()) fs::remove_all(dir);
    WithModule::TearDown();
  }
  // File names in the steps are relative to dir. The scene in app carries over from one call to
  // the next within a test, so a later job works on what an earlier one made.
  JobResult Run(const std::vector<json>& steps) {
    return RunJob(app, {{"steps", json(steps)}}, "import-job.json", dir.string(), true);
  }
  // The node must exist and hold a TriObject, since neither the lookup nor the cast is checked;
  // tests first assert that the import succeeded. This is the node's own object, whereas
  // NodeMeshAt gives the mesh rendered at a time.
  const Mesh& MeshOf(const std::string& node) {
    return dynamic_cast<TriObject*>(app.GetScene().FindNode(node)->GetObjectRef())->GetMesh();
  }
  fs::path dir;
};

TEST_F(GltfImport, MeshAndTargetsBecomeNodes) {
  HandMade file;
  file.Write(dir / "files");
  JobResult r = Run({JobStepOf("import-gltf", {{"file", "files/quad.gltf"}, {"node", "Face"}})});
  ASSERT_TRUE(r.ok) << r.error;
  // One node for the base and one for each of the two targets.
  ASSERT_EQ(app.GetScene().NumNodes(), 3);
  const Mesh& base = MeshOf("Face");
  ASSERT_EQ(base.getNumVerts(), 4);
  EXPECT_EQ(base.getNumFaces(), 2);
  // "CHANNEL/TARGET" names give the node the target's part.
  for (int v = 0; v < 4; ++v) {
    // The comparison has no tolerance, so the import has to form base plus offset in the same
    // single precision as Host does. Target nodes hold whole positions, not offsets.
    EXPECT_EQ(base.verts[static_cast<std::size_t>(v)], file.Host(-1, v)) << v;
    EXPECT_EQ(MeshOf("Smile").verts[static_cast<std::size_t>(v)], file.Host(0, v)) << v;
    EXPECT_EQ(MeshOf("Brow").verts[static_cast<std::size_t>(v)], file.Host(1, v)) << v;
  }
  // Without "channels" the targets come in as plain nodes and nothing is keyed.
  EXPECT_EQ(app.GetScene().FindNode("Face")->NumModifiers(), 0);
}

TEST_F(GltfImport, ChannelsAreKeyedFromTheWeightsAndRoundTrip) {
  HandMade file;
  file.Write(dir / "files");
  // The frame rate is set before the import because the file's times are seconds: 1/3 s lands on
  // frame 10 only at 30 frames a second.
  JobResult r = Run({JobStepOf("set-frame-rate", {{"fps", 30}}),
                     JobStepOf("import-gltf", {{"file", "files/quad.gltf"}, {"channels", true}}),
                     JobStepOf("export-gltf", {{"node", "Quad"}, {"file", "again.glb"}, {"frames", "0-30"}, {"mode", "channels"}}),
                     JobStepOf("dump-state", {{"file", "state.json"}, {"frame", 10}})});
  ASSERT_TRUE(r.ok) << r.error;
  SceneNode* quad = app.GetScene().FindNode("Quad");
  ASSERT_EQ(quad->NumModifiers(), 1);
  const int frames[] = {0, 10, 30};
  std::string error;
  for (int s = 0; s < 3; ++s) {
    Mesh rendered;
    ASSERT_TRUE(NodeMeshAt(quad, frames[s] * GetTicksPerFrame(), rendered, error)) << error;
    for (int v = 0; v < 4; ++v) {
      Point3 b = file.Host(-1, v);
      // Each target adds its offset from the base times its weight. At frame 10 the weights are 1
      // and 0.5, so vertex 0 goes from the origin to (0, 0, 0.5) + 0.5 * (0, 0.3, 0) = (0, 0.15,
      // 0.5).
      Point3 want = b + (file.Host(0, v) - b) * file.weights[2 * static_cast<std::size_t>(s)] +
                    (file.Host(1, v) - b) * file.weights[2 * static_cast<std::size_t>(s) + 1];
      const Point3& got = rendered.verts[static_cast<std::size_t>(v)];
      EXPECT_NEAR(got.x, want.x, 1e-6) << "frame " << frames[s] << " vertex " << v;
      EXPECT_NEAR(got.y, want.y, 1e-6) << "frame " << frames[s] << " vertex " << v;
      EXPECT_NEAR(got.z, want.z, 1e-6) << "frame " << frames[s] << " vertex " << v;
    }
  }
  std::vector<GltfMesh> again;
  // The exported file is read directly, without making nodes, so the names, offsets and weights
  // are checked as the reader returns them.
  ASSERT_TRUE(ReadGltfFile((dir / "again.glb").string(), again, error)) << error;
  const GltfMesh& m = again[0];
  ASSERT_EQ(m.targets.size(), 2u);
  EXPECT_EQ(m.targets[0].name, "Face/Smile");
  // A target name without a slash serves as both channel and target, so "Brow" comes back as
  // "Brow/Brow".
  EXPECT_EQ(m.targets[1].name, "Brow/Brow");
  for (int v = 0; v < 4; ++v) {
    EXPECT_EQ(m.base.verts[static_cast<std::size_t>(v)], file.Host(-1, v)) << "bit for bit, vertex " << v;
    // The reader returns targets as offsets already in the host's axes, so the base is added
    // before comparing with Host.
    for (int t = 0; t < 2; ++t)
      EXPECT_EQ(m.base.verts[static_cast<std::size_t>(v)] + m.targets[static_cast<std::size_t>(t)].positions[static_cast<std::size_t>(v)],
                file.Host(t, v))
          << "target " << t << " vertex " << v;
  }
  // The export holds a pair of weights for every frame from 0 to 30, while the hand-made file has
  // them only at its three keys. Key 1 is frame 10, so its pair at 2 and 3 is compared with the
  // exported values at 20 and 21.
  for (int s = 0; s < 3; ++s)
    for (int t = 0; t < 2; ++t)
      EXPECT_NEAR(m.weights[static_cast<std::size_t>(frames[s] * 2 + t)], file.weights[static_cast<std::size_t>(2 * s + t)], 1e-6);
}

// One way to spoil the quad: spoil edits it in memory before it is written, and says is a piece of
// text the error must contain.
struct BadFileCase {
  const char* name;
  // A plain function pointer, so the lambdas in the table cannot capture anything.
  void (*spoil)(HandMade&);
  std::string says;
};

// GoogleTest finds this by the argument's type and prints the case's name in its messages instead
// of the raw bytes.
void PrintTo(const BadFileCase& c, std::ostream* os) { *os << c.name; }

// Writes the quad spoiled as the case says to files/quad.gltf, with a buffer
// beside the folder for the cases that reach outside it.
void WriteSpoiled(const BadFileCase& c, const fs::path& dir) {
  HandMade file;
  c.spoil(file);
  file.Write(dir / "files");
  // The outside buffer has the same bytes as quad.bin, so a uri pointing to it is refused for
  // where it lies and not because the file is absent or too short.
  WriteText(dir / "outside.bin", file.bin);
}

class GltfBadFile : public GltfImport, public ::testing::WithParamInterface<BadFileCase> {};

TEST_P(GltfBadFile, IsRefusedNamingTheFileAndTheFault) {
  const BadFileCase& c = GetParam();
  WriteSpoiled(c, dir);
  // "channels" is not asked for here, so the faults in the animation must be found while the file
  // is read, before anyone wants its keys.
  JobResult r = Run({JobStepOf("import-gltf", {{"file", "files/quad.gltf"}})});
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.error.find("quad.gltf"), std::string::npos) << r.error;
  EXPECT_NE(r.error.find(c.says), std::string::npos) << r.error;
  EXPECT_EQ(app.GetScene().NumNodes(), 0) << "the scene is unchanged";
}

// Both suites below use this table, so each case must be refused with and without "channels". The
// numbers follow the quad's layout. A count of 5 needs 60 bytes of a 48-byte view; an offset of 40
// plus 48 bytes ends at 88. Byte 50 is the low byte of the second index, turning vertex 1 into 9.
// Swapping bytes 156 to 159 with 160 to 163 gives the times 1/3, 0, 1. Cubic keys carry two
// tangents beside each value, so 3 times and 2 targets need 18 outputs, not 6.
const BadFileCase kBadFiles[] = {
    BadFileCase{"count_leaves_the_view", [](HandMade& f) { f.doc["accessors"][0]["count"] = 5; }, "leave its buffer view"},
    BadFileCase{"offset_leaves_the_view", [](HandMade& f) { f.doc["accessors"][2]["byteOffset"] = 40; }, "leave its buffer view"},
    BadFileCase{"view_leaves_the_buffer", [](HandMade& f) { f.doc["bufferViews"][3]["byteLength"] = 4000; }, "leaves its buffer"},
    BadFileCase{"index_out_of_range", [](HandMade& f) { f.bin[48 + 2] = 9; }, "names vertex 9 of 4"},
    BadFileCase{"lines", [](HandMade& f) { f.doc["meshes"][0]["primitives"][0]["mode"] = 1; }, "only triangles"},
    BadFileCase{"no_position", [](HandMade& f) { f.doc["meshes"][0]["primitives"][0]["attributes"].erase("POSITION"); }, "has no POSITION"},
    BadFileCase{"target_of_another_vertex_count",
                [](HandMade& f) {
                  // Three vertices still fit the view, 36 of its 48 bytes, so only the
                  // disagreement with the primitive's four is left to report.
                  f.doc["accessors"][3]["count"] = 3;
                },
                "morph target 1 has 3 vertices, the primitive 4"},
    BadFileCase{"buffer_outside_the_folder", [](HandMade& f) { f.doc["buffers"][0]["uri"] = "../outside.bin"; }, "outside the glTF file's folder"},
    BadFileCase{"buffer_at_an_absolute_path", [](HandMade& f) { f.doc["buffers"][0]["uri"] = "/etc/hostname"; }, "outside the glTF file's folder"},
    BadFileCase{"buffer_named_with_a_zero_byte", [](HandMade& f) { f.doc["buffers"][0]["uri"] = "quad.bin%00.png"; }, "holds a zero byte"},
    BadFileCase{"buffer_on_the_network", [](HandMade& f) { f.doc["buffers"][0]["uri"] = "https://example.com/quad.bin"; }, "on the network"},
    BadFileCase{"weights_short", [](HandMade& f) { f.doc["accessors"][5]["count"] = 5; }, "channel 0 (weights) has 5 outputs for 3 times"},
    BadFileCase{"times_backwards", [](HandMade& f) { std::swap(f.bin[156], f.bin[160]); std::swap(f.bin[157], f.bin[161]); std::swap(f.bin[158], f.bin[162]); std::swap(f.bin[159], f.bin[163]); }, "do not increase"},
    BadFileCase{"not_json", [](HandMade& f) { f.doc = "{ \"asset\": "; }, "quad.gltf: "},
    BadFileCase{"no_mesh", [](HandMade& f) { f.doc.erase("meshes"); f.doc["nodes"][0].erase("mesh"); }, "holds no mesh"},
    BadFileCase{"unknown_extension_required",
                [](HandMade& f) {
                  // Two extensions are used but just one is required, so the error has to name
                  // that one.
                  f.doc["extensionsUsed"] = {"KHR_texture_transform", "EXT_made_up"};
                  f.doc["extensionsRequired"] = {"EXT_made_up"};
                },
                "requires the extension EXT_made_up"},
    BadFileCase{"default_weights_of_another_count", [](HandMade& f) { f.doc["meshes"][0]["weights"] = {0.5}; },
                "1 default weights for 2 morph targets"},
    BadFileCase{"translation_outputs_short",
                [](HandMade& f) {
                  // The first channel stays valid, so the fault must be reported against channel
                  // 1. Its output is the position accessor, four vectors where three times need
                  // three.
                  f.doc["animations"][0]["channels"].push_back({{"sampler", 1}, {"target", {{"node", 0}, {"path", "translation"}}}});
                  // With no interpolation given, glTF takes LINEAR, which means one output for
                  // each time.
                  f.doc["animations"][0]["samplers"].push_back({{"input", 4}, {"output", 0}});
                },
                "channel 1 (translation) has 4 outputs for 3 times"},
    BadFileCase{"cubic_weights_without_tangents",
                [](HandMade& f) { f.doc["animations"][0]["samplers"][0]["interpolation"] = "CUBICSPLINE"; },
                "channel 0 (weights) has 6 outputs for 3 times"},
    BadFileCase{"channel_without_a_sampler", [](HandMade& f) { f.doc["animations"][0]["channels"][0]["sampler"] = 3; },
                "animation 0 channel 0 names no sampler"},
    BadFileCase{"weights_of_a_node_without_a_mesh",
                [](HandMade& f) {
                  f.doc["nodes"].push_back({{"name", "Empty"}});
                  // Node 1 is the one just added, which has a name but no mesh to take weights.
                  f.doc["animations"][0]["channels"][0]["target"]["node"] = 1;
                },
                "animates the weights of a node without a mesh"},
    BadFileCase{"times_before_zero",
                [](HandMade& f) {
                  // The times become -1, 1/3, 1, which still increase, so the start before zero is
                  // the fault that remains.
                  float before = -1;
                  std::memcpy(&f.bin[156], &before, 4);
                },
                "starts before time 0"}};

// The case names become part of the test names, so they must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Files, GltfBadFile, ::testing::ValuesIn(kBadFiles),
    [](const auto& p) { return std::string(p.param.name); });

// A refused import, also one that reaches the channels before it is refused,
// leaves the scene, the selection and the history as they were.
class GltfRefusedImport : public GltfImport, public ::testing::WithParamInterface<BadFileCase> {};

TEST_P(GltfRefusedImport, LeavesSceneSelectionAndHistoryAsTheyWere) {
  const BadFileCase& c = GetParam();
  WriteSpoiled(c, dir);
  // Gives the refused import something to disturb: a node, a modifier, a selection and the undo
  // steps that made them.
  JobResult made = Run({JobStepOf("create-primitive", {{"type", "sphere"}, {"node", "Ball"}}),
                        JobStepOf("add-modifier", {{"node", "Ball"}}), JobStepOf("select", {{"node", "Ball"}})});
  ASSERT_TRUE(made.ok) << made.error;
  // Taken after the setup job and before the import, so both the count and the state describe the
  // scene the refusal must leave behind.
  const int steps = theHold.NumUndoSteps();
  json before = ComparableState(app);
  JobResult r = Run({JobStepOf("import-gltf", {{"file", "files/quad.gltf"}, {"channels", true}})});
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.error.find(c.says), std::string::npos) << r.error;
  // Two equal states give an empty patch. When they differ, the failure message prints the patch,
  // which shows what changed.
  EXPECT_EQ(json::diff(before, ComparableState(app)), json::array());
  EXPECT_EQ(theHold.NumUndoSteps(), steps);
  // The count alone would not notice a step being replaced by another, so the name of the latest
  // one is checked too.
  EXPECT_EQ(theHold.UndoName(), "Select Ball");
}

INSTANTIATE_TEST_SUITE_P(
    Files, GltfRefusedImport, ::testing::ValuesIn(kBadFiles), [](const auto& p) { return std::string(p.param.name); });

// Refused only once the channels are being keyed, after the nodes, the modifier
// and the picks are made.
INSTANTIATE_TEST_SUITE_P(
    Channels, GltfRefusedImport,
    ::testing::Values(BadFileCase{"key_past_the_last_time",
                                  [](HandMade& f) {
                                    // Overwrites the last of the three times, at byte 156 + 8. The
                                    // times still increase, so the order check lets the file
                                    // through.
                                    float far = 1e6f;
                                    std::memcpy(&f.bin[164], &far, 4);
                                    // The declared maximum follows the data, so the two agree and
                                    // the refusal comes from the key's time itself.
                                    f.doc["accessors"][4]["max"] = {far};
                                  },
                                  "is not a time"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(GltfImport, SharedAccessorsCannotMultiplyTheFile) {
  // 96 Ki vertices (1.1 MiB) named by 2000 morph targets would be 2.2 GiB read.
  HandMade file;
  // 98304 vertices, a multiple of three, because the primitive below has no indices and its
  // vertices are taken three by three as triangles.
  const std::size_t n = 3 << 15;
  // The first 192 bytes stay as they were, so the older views remain valid. The new vertices
  // follow them and are all zero.
  file.bin.resize(192 + 12 * n, '\0');
  file.doc["buffers"][0]["byteLength"] = file.bin.size();
  file.doc["bufferViews"].push_back({{"buffer", 0}, {"byteOffset", 192}, {"byteLength", 12 * n}});
  // Accessor 6 over view 6, the next free number in both arrays. The base and all the targets name
  // this one accessor.
  file.doc["accessors"].push_back({{"bufferView", 6}, {"componentType", 5126}, {"count", n}, {"type", "VEC3"}});
  json& prim = file.doc["meshes"][0]["primitives"][0];
  prim = {{"attributes", {{"POSITION", 6}}}, {"targets", json(std::vector<json>(2000, {{"POSITION", 6}}))}};
  // Six weights for three times fit two targets only, so the animation would be refused for its
  // count before the size limit mattered. Erasing this key leaves the reference prim valid, and it
  // is used again below.
  file.doc.erase("animations");
  file.Write(dir / "files");
  std::vector<GltfMesh> meshes;
  std::string error;
  EXPECT_FALSE(ReadGltfFile((dir / "files" / "quad.gltf").string(), meshes, error));
  EXPECT_NE(error.find("more than 64 times the file's size"), std::string::npos) << error;
  // Ten of them are the file's own content, and read.
  prim["targets"] = json(std::vector<json>(10, {{"POSITION", 6}}));
  file.Write(dir / "files");
  // The base and ten targets read the accessor eleven times, well under the limit of 64 times the
  // file's size.
  ASSERT_TRUE(ReadGltfFile((dir / "files" / "quad.gltf").string(), meshes, error)) << error;
  EXPECT_EQ(meshes[0].targets.size(), 10u);
}

TEST_F(GltfImport, CutGlbFilesAreRefused) {
  // Every prefix of a binary file, each its own allocation.
  HandMade file;
  file.Write(dir / "files");
  JobResult r = Run({JobStepOf("import-gltf", {{"file", "files/quad.gltf"}}),
                     JobStepOf("export-gltf", {{"node", "Quad"}, {"file", "whole.glb"}, {"frames", "0-2"}, {"mode", "baked"}})});
  ASSERT_TRUE(r.ok) << r.error;
  std::string whole = FileText(dir / "whole.glb");
  std::vector<GltfMesh> meshes;
  std::string error;
  // The whole file has to read first; otherwise the refusals below would prove nothing about the
  // cut.
  ASSERT_TRUE(ReadGltfBytes(whole, (dir / "whole.glb").string(), meshes, error)) << error;
  // Lengths run 0, 7, 14 and so on, stopping short of the whole file. Seven is odd, so the cuts
  // fall at every position within a four-byte word, and the first one is an empty input.
  for (std::size_t n = 0; n + 1 < whole.size(); n += 7) {
    // Copies just the first n bytes, so the rest of the file does not lie behind the cut where a
    // read past the end would find it.
    std::vector<char> cut(whole.begin(), whole.begin() + static_cast<long>(n));
    std::vector<GltfMesh> none;
    EXPECT_FALSE(ReadGltfBytes(std::string(cut.begin(), cut.end()), "cut.glb", none, error)) << n;
    // Searching backwards from position 0 can match only at the very start, so the error must
    // begin with the name passed in.
    EXPECT_EQ(error.rfind("cut.glb: ", 0), 0u) << error;
  }
}

}  // namespace

namespace {

// The export command on a saved scene: the mode it used on stdout, wrong usage
// with status 2, a refused mode with status 1 and its reason.
TEST_F(GltfImport, ExportCommandSaysItsModeAndRefusesWithAReason) {
  HandMade file;
  file.Write(dir / "files");
  // The import with "channels" comes first because it makes the modifier whose checkbox the next
  // step clears. Clearing it makes the morph absolute, and the saved scene carries that to the
  // export command.
  JobResult r = Run({JobStepOf("import-gltf", {{"file", "files/quad.gltf"}, {"channels", true}}),
                     JobControlStepOf("check", "Parameters", IDC_RELATIVE, {{"checked", false}}),
                     JobStepOf("save-scene", {{"file", "absolute.bcs"}})});
  ASSERT_TRUE(r.ok) << r.error;
  // No mode is given, so the command chooses: it falls back to baked and says why. The out folder
  // does not exist yet and the export has to make it.
  ProgramResult ok = RunProgram({"export", "absolute.bcs", "--out", "out/a.gltf", "--frames", "0-10"}, dir);
  EXPECT_EQ(ok.status, 0) << ok.err;
  EXPECT_NE(ok.out.find("Quad: baked, one morph target per frame, because the morph of Quad is absolute"), std::string::npos) << ok.out;
  EXPECT_TRUE(fs::exists(dir / "out" / "a.gltf") && fs::exists(dir / "out" / "a.bin"));
  // A mode asked for by name is not swapped for another: the same scene that was baked above is
  // now refused, and no output file is left.
  ProgramResult refused = RunProgram({"export", "absolute.bcs", "--out", "b.glb", "--mode", "channels"}, dir);
  EXPECT_EQ(refused.status, 1);
  ExpectOneLineSaying(refused, {"Quad cannot be exported in channels mode", "absolute"});
  EXPECT_FALSE(fs::exists(dir / "b.glb"));
  // An unknown mode is a mistake in the command line, hence status 2 rather than the 1 of a scene
  // that cannot be exported that way. The range below, which ends before it starts, counts as the
  // same kind of mistake.
  ProgramResult usage = RunProgram({"export", "absolute.bcs", "--out", "c.glb", "--mode", "frames"}, dir);
  EXPECT_EQ(usage.status, 2);
  ProgramResult range = RunProgram({"export", "absolute.bcs", "--out", "c.glb", "--frames", "9-2"}, dir);
  EXPECT_EQ(range.status, 2);
}

}  // namespace
