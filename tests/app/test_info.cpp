// The info command as a person runs it: a saved scene described with the channel
// count it stored, and every kind of file it reads described as JSON with its
// header, channels and keys, names from files in any encoding included.
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <functional>

#include "GltfHandFile.h"
#include "ProgramRun.h"
#include "app/jobs/Job.h"
#include "resources/ResourceIds.h"

namespace {

using nlohmann::json;

json Plane(const char* node) { return JobStepOf("create-primitive", {{"type", "plane"}, {"node", node}}); }

json Sphere(const char* node, double radius) {
  return JobStepOf("create-primitive",
                   {{"type", "sphere"}, {"node", node}, {"params", {{"radius", radius}, {"segments", 12}}}});
}

// A spinner change takes two steps, the drag and then the release. They come back as an array, so
// a caller adds them to its own steps one at a time.
json CountSteps(int count) {
  return json::array({JobControlStepOf("drag-spinner", "Parameters", IDC_NUM_CHANNELS_SPIN, {{"value", count}}),
                      JobControlStepOf("release-spinner", "Parameters", IDC_NUM_CHANNELS_SPIN)});
}

// A triangle with one morph target under the node "Tri", and two animations:
// "Blink" keys its weights at 0.5, 1 and 2 seconds; the second, with no name,
// moves the node and keys its weights at 0 and 4 seconds on a sampler of its own.
// Accessors: 2 "Blink"'s times, 3 its weights, 6 the unnamed one's weight times, 7
// their weights.
GltfHandFile TwoAnimations() {
  GltfHandFile f;
  const int pos = f.Accessor({0, 0, 0, 1, 0, 0, 0, 1, 0}, "VEC3");
  const int lift = f.Accessor({0, 0, 1, 0, 0, 1, 0, 0, 1}, "VEC3");
  json prim = {{"attributes", {{"POSITION", pos}}}, {"targets", json::array({{{"POSITION", lift}}})}};
  f.doc["meshes"] = json::array({{{"name", "Tri"}, {"extras", {{"targetNames", {"Lift"}}}}, {"primitives", json::array({prim})}}});
  f.doc["nodes"] = json::array({{{"name", "Tri"}, {"mesh", 0}}});
  f.doc["scenes"] = json::array({{{"nodes", json::array({0})}}});
  auto channel = [](int sampler, const char* path) {
    return json{{"sampler", sampler}, {"target", {{"node", 0}, {"path", path}}}};
  };
  auto sampler = [&f](const std::vector<float>& times, const std::vector<float>& values, const char* type) {
    const int input = f.Accessor(times, "SCALAR");
    return json{{"input", input}, {"output", f.Accessor(values, type)}};
  };
  json blink = {{"name", "Blink"},
                {"channels", json::array({channel(0, "weights")})},
                {"samplers", json::array({sampler({0.5f, 1, 2}, {0, 1, 0}, "SCALAR")})}};
  json unnamed = {{"channels", json::array({channel(0, "translation"), channel(1, "weights")})},
                  {"samplers", json::array({sampler({0, 1}, {0, 0, 0, 1, 0, 0}, "VEC3"), sampler({0, 4}, {0, 1}, "SCALAR")})}};
  f.doc["animations"] = json::array({blink, unnamed});
  return f;
}

class Info : public ProgramTest {
 protected:
  // Runs the steps as a job file and asserts it succeeded.
  void RunSteps(const json& steps) {
    RunJob(json{{"steps", steps}}.dump());
  }
  json InfoJson(const std::string& file) {
    ProgramResult r = Run({"info", "--json", file});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(json::accept(r.out)) << r.out;
    return json::parse(r.out, nullptr, false);
  }
};

// The count a scene stored is the count info reads, in words and as JSON, before
// anything evaluates the modifier.
TEST_F(Info, ASavedSceneShowsTheChannelCountItStored) {
  for (int count : {1, 6, 100}) {
    SCOPED_TRACE(count);
    json steps = json::array({Plane("P"), JobStepOf("add-modifier", {{"node", "P"}}), JobStepOf("select", {{"node", "P"}})});
    for (const json& s : CountSteps(count)) steps.push_back(s);
    steps.push_back(JobStepOf("save-scene", {{"file", "a.bcs"}}));
    RunSteps(steps);
    ProgramResult text = Run({"info", "a.bcs"});
    ASSERT_EQ(text.status, 0) << text.err;
    std::string inUse = std::to_string(count) + (count == 1 ? " channel in use" : " channels in use");
    EXPECT_NE(text.out.find(inUse), std::string::npos) << text.out;
    // Channels without targets have no name of the user's: no "None".
    EXPECT_NE(text.out.find("channel " + std::to_string(count) + ": no targets"), std::string::npos) << text.out;
    EXPECT_EQ(text.out.find("channel " + std::to_string(count + 1) + ":"), std::string::npos) << text.out;
    EXPECT_EQ(text.out.find("None"), std::string::npos) << text.out;
    json facts = InfoJson("a.bcs");
    const json& mod = facts["nodes"][0]["modifiers"][0];
    EXPECT_EQ(mod["channelsInUse"], count);
    EXPECT_EQ(mod["channels"].size(), static_cast<std::size_t>(count));
    EXPECT_EQ(mod["channels"][0]["name"], "");
  }
}

// A node away from the origin says where it stands; one at the origin says nothing of it.
TEST_F(Info, ASceneSaysWhereItsNodesStand) {
  RunSteps({Plane("P"), Plane("Q"), JobStepOf("set-position", {{"node", "Q"}, {"position", {125, -0.5, 3}}}),
            JobStepOf("save-scene", {{"file", "a.bcs"}})});
  ProgramResult text = Run({"info", "a.bcs"});
  ASSERT_EQ(text.status, 0) << text.err;
  EXPECT_NE(text.out.find("node \"Q\": Plane, standing at (125, -0.5, 3)\n"), std::string::npos) << text.out;
  EXPECT_NE(text.out.find("node \"P\": Plane\n"), std::string::npos) << text.out;
  json facts = InfoJson("a.bcs");
  EXPECT_FALSE(facts["nodes"][0].contains("position"));
  EXPECT_EQ(facts["nodes"][1]["position"], json({125.0, -0.5, 3.0}));
}

// A mesh file tells what an import brings in: polygons as the file holds them,
// their triangles apart, texture vertices, morph targets and their animation.
TEST_F(Info, MeshFilesTellPolygonsTrianglesTargetsAndAnimation) {
  WriteText(dir / "quad.obj", "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nv 2 0 0\nvt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\nvt 1 1\n"
                              "f 1/1 2/2 3/3 4/4\nf 2/2 5/5 3/3\n");
  WriteText(dir / "up.obj", "v 0 0 1\nv 1 0 1\nv 1 1 1\nv 0 1 1\nv 2 0 1\nf 1 2 3 4\nf 2 5 3\n");
  ProgramResult morph = Run({"morph", "quad.obj", "-t", "lift=up.obj", "-k", "lift@0=0", "-k", "lift@30=100", "--glb", "m.glb", "-q"});
  ASSERT_EQ(morph.status, 0) << morph.err;
  ProgramResult obj = Run({"info", "quad.obj"});
  ASSERT_EQ(obj.status, 0) << obj.err;
  EXPECT_NE(obj.out.find("mesh \"quad\": 5 vertices, 2 polygons (3 triangles), 5 texture vertices, 0 morph targets"),
            std::string::npos) << obj.out;
  json objFacts = InfoJson("quad.obj");
  EXPECT_EQ(objFacts["kind"], "OBJ mesh");
  EXPECT_EQ(objFacts["meshes"][0]["polygons"], 2);
  EXPECT_EQ(objFacts["meshes"][0]["triangles"], 3);

  ProgramResult glb = Run({"info", "m.glb"});
  ASSERT_EQ(glb.status, 0) << glb.err;
  EXPECT_NE(glb.out.find("1 morph target ("), std::string::npos) << glb.out;
  EXPECT_NE(glb.out.find("weights animated over 1 second (0 to 1), 31 keys, LINEAR"), std::string::npos) << glb.out;
  json facts = InfoJson("m.glb");
  ASSERT_EQ(facts["meshes"].size(), 1u) << facts.dump();
  const json& m = facts["meshes"][0];
  EXPECT_EQ(m["vertices"], 5);
  EXPECT_EQ(m["targets"].size(), 1u);
  EXPECT_EQ(m["animation"]["keys"], 31);
  EXPECT_EQ(m["animation"]["seconds"], 1.0);

  // A scene's mesh node counts the same.
  RunSteps(json::array({JobStepOf("import-mesh", {{"file", "quad.obj"}, {"node", "Q"}}), JobStepOf("save-scene", {{"file", "q.bcs"}})}));
  ProgramResult scene = Run({"info", "q.bcs"});
  EXPECT_NE(scene.out.find("node \"Q\": Editable Mesh, 5 vertices, 2 polygons (3 triangles)"), std::string::npos) << scene.out;

  // A damaged mesh is refused in one line naming the file.
  WriteText(dir / "cut.glb", "glTF\x02");
  ProgramResult cut = Run({"info", "cut.glb"});
  EXPECT_EQ(cut.status, 1);
  ExpectOneLineSaying(cut, {"cut.glb"});
}

TEST_F(Info, SceneAsJsonHoldsNodesChannelsTargetsLimitsAndKeys) {
  // Builds one channel the way a user would: click the pick button, pick Big, then drag the upper
  // limit to 80. The Percent drag to 75 comes while animate is on and the time is frame 10, so it
  // leaves a key there and not just a value.
  RunSteps(json::array(
      {Sphere("A", 25), Sphere("Big", 40), JobStepOf("add-modifier", {{"node", "A"}}), JobStepOf("select", {{"node", "A"}}),
       JobControlStepOf("click", "Channel Settings", IDC_PICK_TARGET), JobStepOf("pick-node", {{"node", "Big"}}),
       JobControlStepOf("drag-spinner", "Channel Settings", IDC_MAX_SPIN, {{"value", 80}}),
       JobControlStepOf("release-spinner", "Channel Settings", IDC_MAX_SPIN), JobStepOf("animate", {{"on", true}}),
       JobStepOf("set-time", {{"frame", 10}}),
       JobControlStepOf("drag-spinner", "Parameters", RowPercentSpinId(0), {{"value", 75}}),
       JobControlStepOf("release-spinner", "Parameters", RowPercentSpinId(0)), JobStepOf("animate", {{"on", false}}),
       JobStepOf("save-scene", {{"file", "a.bcs"}})}));
  json facts = InfoJson("a.bcs");
  EXPECT_EQ(facts["kind"], "scene");
  EXPECT_EQ(facts["file"], "a.bcs");
  EXPECT_EQ(facts["ticksPerFrame"], 160);
  EXPECT_EQ(facts["framesPerSecond"], 30);
  ASSERT_EQ(facts["nodes"].size(), 2u);
  const json& a = facts["nodes"][0];
  EXPECT_EQ(a["name"], "A");
  EXPECT_EQ(a["object"], "Sphere");
  EXPECT_TRUE(facts["nodes"][1]["modifiers"].empty());
  const json& mod = a["modifiers"][0];
  EXPECT_EQ(mod["class"], "Blendcraft Mod");
  EXPECT_EQ(mod["channelsInUse"], 3);
  EXPECT_EQ(mod["relative"], true);
  EXPECT_EQ(mod["overrideLimits"], false);
  const json& first = mod["channels"][0];
  // Channels are numbered from 1 in the output, though the array is indexed from 0.
  EXPECT_EQ(first["channel"], 1);
  EXPECT_EQ(first["targets"], json::array({{{"slot", 1}, {"node", "Big"}}}));
  EXPECT_EQ(first["limits"], json({{"min", 0.0}, {"max", 80.0}}));
  EXPECT_EQ(first["selectedOnly"], false);
  const json& percent = first["percent"];
  EXPECT_EQ(percent["controller"], "Bezier Float");
  // Stops the test on an empty list, because back() needs at least one key.
  ASSERT_FALSE(percent["keys"].empty());
  const json& last = percent["keys"].back();
  // Frame 10 at 160 ticks per frame.
  EXPECT_EQ(last["time"], 1600);
  EXPECT_EQ(last["frame"], 10);
  EXPECT_EQ(last["value"], 75.0);
  EXPECT_FALSE(first["progression"].contains("keys")) << "Progression was not keyed";
  EXPECT_EQ(mod["channels"][1]["targets"], json::array());
}

// One channel of each key kind, and a name with bytes that are not UTF-8.
const std::string kDataFile =
    "Blendcraft Data\r\n1.2\r\n0\r\n3200\r\n160\r\n3\r\nSmile\r\nCaf\xe9\r\nLast\r\n"
    "1\r\n0 1 2\r\n0 0 3 3 1600 100 1 2 \r\n"
    "2\r\n1 2 1\r\n80 50 0.5 0 -0.25 0 1 \r\n2 3 1\r\n0 25 \r\n"
    "0\r\n";

// In the data above, a channel starts with its number of tracks, and each track with three
// numbers: which value, which controller, how many keys. "0 1 2" is Percent, Bezier, two keys; "1
// 2 1" is Progression, TCB, one key; "2 3 1" is Smoothing, linear, one key. The last channel has 0
// tracks.
TEST_F(Info, AnimationDataFileAsJsonHoldsItsHeaderChannelsAndKeys) {
  WriteText(dir / "a.bc", kDataFile);
  json facts = InfoJson("a.bc");
  EXPECT_EQ(facts["kind"], "animation data");
  EXPECT_EQ(facts["version"], 1.2);
  EXPECT_EQ(facts["animationRange"], json({{"start", 0}, {"end", 3200}}));
  EXPECT_EQ(facts["ticksPerFrame"], 160);
  ASSERT_EQ(facts["channels"].size(), 3u);
  const json& smile = facts["channels"][0];
  EXPECT_EQ(smile["name"], "Smile");
  EXPECT_EQ(smile["percent"]["controller"], "Bezier Float");
  // A Bezier key line holds time, value and the two tangent types. Time 1600 divided by 160 ticks
  // gives frame 10.
  EXPECT_EQ(smile["percent"]["keys"],
            json::parse(R"([{"time": 0, "frame": 0, "value": 0.0, "inTangent": 3, "outTangent": 3},
                            {"time": 1600, "frame": 10, "value": 100.0, "inTangent": 1, "outTangent": 2}])"));
  EXPECT_FALSE(smile.contains("progression"));
  const json& cafe = facts["channels"][1];
  EXPECT_EQ(cafe["name"], "Caf\u00e9") << "a Latin-1 name reads as UTF-8";
  EXPECT_EQ(cafe["progression"]["controller"], "TCB Float");
  // Time 80 is half of the 160 ticks, so a key between frames must be shown as 0.5 and not
  // rounded.
  EXPECT_EQ(cafe["progression"]["keys"],
            json::parse(R"([{"time": 80, "frame": 0.5, "value": 50.0, "tension": 0.5, "continuity": 0.0,
                             "bias": -0.25, "easeIn": 0.0, "easeOut": 1.0}])"));
  EXPECT_EQ(cafe["smoothing"]["controller"], "Linear Float");
  EXPECT_EQ(cafe["smoothing"]["keys"], json::parse(R"([{"time": 0, "frame": 0, "value": 25.0}])"));
  // Comparing the complete object also proves that a channel without tracks gets no percent,
  // progression or smoothing entry.
  EXPECT_EQ(facts["channels"][2], json({{"channel", 3}, {"name", "Last"}}));

  // The same file in words. The range of 3200 ticks appears as frame 20, and the Latin-1 name must
  // be UTF-8 here as well.
  ProgramResult text = Run({"info", "a.bc"});
  ASSERT_EQ(text.status, 0) << text.err;
  for (const char* words : {"animation data file, 3 channels, animation frames 0 to 20 at 160 ticks per frame",
                            "channel 2 \"Caf\u00e9\"", "Progression (TCB Float, 1 key: frame 0.5 = 50)",
                            "Percent (Bezier Float, 2 keys: frame 0 = 0, frame 10 = 100)"})
    EXPECT_NE(text.out.find(words), std::string::npos) << "'" << words << "' not in:\n" << text.out;
}

// The records vary in spacing and separators, and frame 12 comes before frame 6. The expected keys
// keep that order, unsorted.
TEST_F(Info, ChannelFileAsJsonHoldsItsRecordsAndTheKeysALoadMakes) {
  WriteText(dir / "a.rec",
            "DEFINITION\r\nskipped\r\nskipped\r\n"
            "  parameter_vertex( 0 ) xxxx 0.25 rest\r\n"
            "  parameter_vertex( 1 ) xxxx 0.25 rest\r\n"
            "  parameter_vertex( 12,,,,,,,,0.75\r\n"
            "  parameter_vertex(  6 ) ....  0.5 rest\r\n"
            "end of records\r\n");
  json facts = InfoJson("a.rec");
  EXPECT_EQ(facts["kind"], "channel file");
  // All four records are counted, although only three of them become keys.
  EXPECT_EQ(facts["records"], 4);
  EXPECT_EQ(facts["ticksPerFrame"], 160);
  ASSERT_EQ(facts["channels"].size(), 1u);
  EXPECT_EQ(facts["channels"][0]["name"], "Corvanta/Alias Channel");
  // Values are scaled to percent, so 0.25 gives 25, and frame numbers to ticks, so frame 12 gives
  // 12 * 160 = 1920.
  EXPECT_EQ(facts["channels"][0]["percent"],
            json::parse(R"({"keys": [{"time": 0, "frame": 0, "value": 25.0}, {"time": 1920, "frame": 12, "value": 75.0},
                                     {"time": 960, "frame": 6, "value": 50.0}]})"))
      << "the repeated value at frame 1 makes no key";
}

}  // namespace

// A glTF file's animations are listed by name, an unnamed one by its index, each
// with its channels and samplers and the span and keys of the morph weights it
// animates; the mesh keeps the animation an import reads.
TEST_F(Info, GltfAnimationsAreListedByNameWithTheWeightsTheyKey) {
  TwoAnimations().Write(dir, "two");
  ProgramResult text = Run({"info", "two.gltf"});
  ASSERT_EQ(text.status, 0) << text.err;
  for (const char* line : {"two.gltf: glTF, 1 mesh, 2 animations\n",
                           "  animation \"Blink\": 1 channel, 1 sampler, morph weights in 1 channel from 0.5 to 2 seconds, 3 keys\n",
                           "  animation \"animation 1\": 2 channels, 2 samplers, morph weights in 1 channel from 0 to 4 seconds, 2 keys\n"})
    EXPECT_NE(text.out.find(line), std::string::npos) << line << " not in:\n" << text.out;
  json facts = InfoJson("two.gltf");
  EXPECT_EQ(facts["animations"],
            json::parse(R"([{"name": "Blink", "channels": 1, "samplers": 1,
                             "weights": {"channels": 1, "keys": 3, "start": 0.5, "end": 2.0}},
                            {"name": "animation 1", "channels": 2, "samplers": 2,
                             "weights": {"channels": 1, "keys": 2, "start": 0.0, "end": 4.0}}])"));
  EXPECT_EQ(facts["meshes"][0]["animation"]["keys"], 3) << facts.dump();

  // A glTF file without animations lists none.
  GltfHandFile still = TwoAnimations();
  still.doc.erase("animations");
  still.Write(dir, "still");
  EXPECT_EQ(InfoJson("still.gltf")["animations"], json::array());
  EXPECT_NE(Run({"info", "still.gltf"}).out.find("still.gltf: glTF, 1 mesh, 0 animations\n"), std::string::npos);
}

// Animations from a file written to mislead: what the format lets a file hold is
// shown safely, what it does not is refused in one line; never a crash.
TEST_F(Info, HostileAnimationsAreShownSafelyOrRefused) {
  struct HostileCase {
    const char* name;
    std::function<void(GltfHandFile& f)> change;
    int status;
    std::vector<std::string> said;  // in the text (status 0) or the error
  };
  const std::uint64_t huge = 1000000000000;
  const HostileCase cases[] = {
      // A name that is no string is no name: the animation is shown by its index.
      {"name_not_a_string", [](GltfHandFile& f) { f.doc["animations"][0]["name"] = 42; f.doc["animations"][1]["name"] = {{"a", {1}}}; }, 0,
       {"  animation \"animation 0\": 1 channel", "  animation \"animation 1\": 2 channels"}},
      // A name cannot add lines of its own nor drive the terminal.
      {"name_breaking_lines", [](GltfHandFile& f) { f.doc["animations"][0]["name"] = "Blink\n  animation \"Fake\": 9 channels\x1b[2J\t"; }, 0,
       {"  animation \"Blink\\n  animation \"Fake\": 9 channels\\x1B[2J\\t\": 1 channel"}},
      // Times an import does not read may be damaged: the file is still read
      // and the animation says why its times are not shown.
      {"huge_count_of_times_not_imported", [huge](GltfHandFile& f) { f.doc["accessors"][6]["count"] = huge; f.doc["accessors"][7]["count"] = huge; }, 0,
       {"  animation \"animation 1\": 2 channels, 2 samplers, morph weights in 1 channel whose times cannot be read "
        "(channel 1's times, accessor 6: 1000000000000 elements leave its buffer view)"}},
      // Many channels naming one long accessor: it is read once, not once a channel.
      {"many_channels_on_one_long_accessor",
       [](GltfHandFile& f) {
         std::vector<float> times(200000);
         for (std::size_t i = 0; i < times.size(); ++i) times[i] = static_cast<float>(i);
         json& unnamed = f.doc["animations"][1];
         unnamed["samplers"][1] = {{"input", f.Accessor(times, "SCALAR")}, {"output", f.Accessor(times, "SCALAR")}};
         for (int c = 0; c < 4999; ++c) unnamed["channels"].push_back(unnamed["channels"][1]);
       },
       0, {"  animation \"animation 1\": 5001 channels, 2 samplers, morph weights in 5000 channels from 0 to 199999 seconds, 200000 keys"}},
      // Times the import reads are refused as the import refuses them.
      {"huge_count_of_times_imported", [huge](GltfHandFile& f) { f.doc["accessors"][2]["count"] = huge; f.doc["accessors"][3]["count"] = huge; }, 1,
       {"two.gltf", "1000000000000 elements leave its buffer view"}},
      {"count_beyond_64_bits", [](GltfHandFile& f) { f.doc["accessors"][6]["count"] = 1e30; f.doc["accessors"][7]["count"] = 1e30; }, 1,
       {"two.gltf", "'count' property is not a positive integer"}},
      {"sampler_out_of_range", [](GltfHandFile& f) { f.doc["animations"][1]["channels"][1]["sampler"] = 1000000; }, 1,
       {"two.gltf", "animation 1 channel 1 names no sampler"}},
  };
  for (const HostileCase& c : cases) {
    SCOPED_TRACE(c.name);
    GltfHandFile f = TwoAnimations();
    c.change(f);
    f.Write(dir, "two");
    ProgramResult r = Run({"info", "two.gltf"});
    ASSERT_EQ(r.status, c.status) << r.out << r.err;
    if (c.status != 0) {
      ExpectOneLineSaying(r, c.said);
      continue;
    }
    for (const std::string& words : c.said) EXPECT_NE(r.out.find(words), std::string::npos) << words << " not in:\n" << r.out;
    // One line for the file, three for the mesh (its weights, the note that its
    // transform's animation is not read), one per animation.
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 6) << r.out;
    EXPECT_EQ(r.out.find('\x1b'), std::string::npos) << r.out;
    EXPECT_EQ(InfoJson("two.gltf")["animations"].size(), 2u);
  }
}
