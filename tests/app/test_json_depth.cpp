// Nesting of arrays and objects in every JSON the program reads from outside: far
// deeper input than any file or message holds is refused with where and how deep,
// never followed down until the stack runs out.
#include <gtest/gtest.h>

#include <filesystem>

#include <unistd.h>

#include "ModuleFixture.h"
#include "ProgramRun.h"
#include "app/io/JsonParse.h"
#include "app/jobs/Job.h"
#include "app/meshio/GltfFile.h"

namespace fs = std::filesystem;

namespace {

// levels of open and close around inner: "[[[1]]]" or {"a":{"a":1}}.
std::string Nested(std::size_t levels, bool objects, const std::string& inner = "1") {
  // An array level opens with one character and an object level with the five of {"a":, so level n
  // begins at column n or at column 5 * (n - 1) + 1. The columns expected in the cases below
  // follow from this.
  std::string open = objects ? "{\"a\":" : "[", close = objects ? "}" : "]";
  std::string text;
  text.reserve(levels * (open.size() + 1) + inner.size());
  for (std::size_t i = 0; i < levels; ++i) text += open;
  text += inner;
  for (std::size_t i = 0; i < levels; ++i) text += close;
  return text;
}

constexpr std::size_t kHostile = 100000;

TEST(JsonDepth, TextNestedDeeperThanTheLimitIsRefusedWithWhereItGoesTooDeep) {
  struct Case {
    const char* name;
    std::string text;
    bool read;
    std::string says;
  };
  const std::size_t limit = static_cast<std::size_t>(kMaxJsonDepth);
  const Case cases[] = {
      {"arrays at the limit", Nested(limit, false), true, ""},
      {"objects at the limit", Nested(limit, true), true, ""},
      {"arrays one past it", Nested(limit + 1, false), false, "line 1, column 257: arrays and objects nest deeper than 256 levels"},
      {"objects one past it", "\n" + Nested(limit + 1, true), false, "line 2, column 1281: arrays and objects nest deeper"},
      {"100 000 arrays", Nested(kHostile, false), false, "nest deeper than 256 levels"},
      {"100 000 objects", Nested(kHostile, true), false, "nest deeper than 256 levels"},
      {"unclosed, 100 000 deep", std::string(kHostile, '['), false, "nest deeper than 256 levels"},
      {"brackets inside a string are text", "[\"" + std::string(kHostile, '[') + "\"]", true, ""},
      {"the text stops short", "[[1]", false, "line 1, column 5: the text ends before its JSON does"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A value that starts as a number gives the null check below its meaning: it passes only if
    // the refusal cleared what was there.
    nlohmann::json value = 7;
    std::string why, checked;
    EXPECT_EQ(ParseJsonText(c.text, value, why), c.read) << why;
    EXPECT_EQ(CheckJsonText(c.text, checked), c.read) << checked;
    EXPECT_EQ(why, checked) << "both readings give the same reason";
    if (c.read) continue;
    EXPECT_NE(why.find(c.says), std::string::npos) << why;
    EXPECT_TRUE(value.is_null()) << "a refused text leaves no value";
  }
}

class JsonDepthReaders : public WithModule {
 protected:
  void SetUp() override {
    WithModule::SetUp();
    // The process id keeps runs at the same time in folders of their own; whatever an earlier
    // process of the same id left is cleared before use.
    dir = fs::temp_directory_path() / ("blendcraft_json_depth_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override {
    fs::remove_all(dir);
    WithModule::TearDown();
  }
  fs::path dir;
};

TEST_F(JsonDepthReaders, JobFilesAndGltfDocumentsNameTheFileAndTheDepth) {
  for (bool objects : {false, true}) {
    SCOPED_TRACE(objects ? "objects" : "arrays");
    const std::string deep = Nested(kHostile, objects);
    WriteText(dir / "deep.json", "{\"steps\": [{\"do\": \"dump-state\", \"file\": " + deep + "}]}");
    JobResult job = RunJobFile(app, (dir / "deep.json").string(), dir.string(), true);
    EXPECT_FALSE(job.ok);
    EXPECT_NE(job.error.find("deep.json: line 1, column "), std::string::npos) << job.error;
    EXPECT_NE(job.error.find("nest deeper than 256 levels"), std::string::npos) << job.error;

    const std::string gltf = "{\"asset\": {\"version\": \"2.0\"}, \"extras\": " + deep + "}";
    // The 12-byte GLB header: magic, version 2, and a total length left zero until the size is
    // known. The explicit counts keep the zero bytes, since a plain literal would end at the first
    // one.
    std::string glb = "glTF" + std::string("\2\0\0\0", 4) + std::string(4, '\0');
    // A chunk's length is a multiple of 4, the gap filled with spaces. With arrays the JSON is
    // 200042 bytes, so (200042 + 3) / 4 * 4 = 200044: two spaces, and 20 + 200044 = 200064 bytes
    // in all.
    std::uint32_t length = static_cast<std::uint32_t>((gltf.size() + 3) / 4 * 4);
    glb.append(reinterpret_cast<const char*>(&length), 4).append("JSON").append(gltf);
    glb.resize(20 + length, ' ');
    std::uint32_t total = static_cast<std::uint32_t>(glb.size());
    std::memcpy(&glb[8], &total, 4);
    for (const auto& [name, bytes] : {std::pair<std::string, std::string>{"deep.gltf", gltf}, {"deep.glb", glb}}) {
      std::vector<GltfMesh> meshes;
      std::string error;
      EXPECT_FALSE(ReadGltfBytes(bytes, (dir / name).string(), meshes, error)) << name;
      EXPECT_NE(error.find(name + ": line 1, column "), std::string::npos) << error;
      EXPECT_NE(error.find("nest deeper than 256 levels"), std::string::npos) << error;
    }
  }
}

}  // namespace
