// JSON the program writes stays valid whatever bytes the names in it hold: text
// that is not UTF-8 is read as Latin-1, valid UTF-8 is kept as it is.
#include <nlohmann/json.hpp>

#include "ModuleFixture.h"
#include "ProgramRun.h"
#include "app/io/JsonText.h"
#include "app/jobs/Job.h"
#include "host/win/UserAgent.h"
#include "resources/ResourceIds.h"

namespace {

using nlohmann::json;

// In the cases that are not UTF-8, each byte becomes the code point of the same value. In
// "ab\xe2\x82" the E2 opens a sequence of three bytes that stops after two, so the result ends in
// U+00E2 and U+0082.
TEST(JsonText, TextThatIsNotUtf8IsReadAsLatin1) {
  struct Case {
    const char* name;
    std::string in;
    std::string out;
  };
  // C0 AF would decode to 2F, a slash that needs only one byte, ED A0 80 to U+D800 and F4 90 80 80
  // to U+110000; UTF-8 allows none of these. The null byte case passes a length, since a string
  // built from the bare literal would end after "a".
  const Case cases[] = {
      {"plain ASCII", "Smile 1", "Smile 1"},
      {"UTF-8 of two, three and four bytes", "Caf\u00e9 \u20ac \U0001F600", "Caf\u00e9 \u20ac \U0001F600"},
      {"a Latin-1 letter", "Caf\xe9", "Caf\u00e9"},
      {"Latin-1 at the start and the end", "\xc9t\xe9", "\u00c9t\u00e9"},
      {"a lead byte cut off by the end", "ab\xe2\x82", "ab\u00e2\u0082"},
      {"an overlong slash", "\xc0\xaf", "\u00c0\u00af"},
      {"a surrogate half", "\xed\xa0\x80", "\u00ed\u00a0\u0080"},
      {"beyond U+10FFFF", "\xf4\x90\x80\x80", "\u00f4\u0090\u0080\u0080"},
      {"a lone continuation byte", "a\x80z", "a\u0080z"},
      {"a null byte", std::string("a\0b", 3), std::string("a\0b", 3)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Utf8Text(c.in), c.out);
    EXPECT_EQ(Utf8Text(c.out), c.out) << "valid UTF-8 comes back unchanged";
    // The text stands as a key, as an array element and as a value inside a nested object. The
    // lookup by c.out proves the key was converted as well as the value.
    EXPECT_EQ(json::parse(JsonText(json{{c.in, json::array({c.in, {{"name", c.in}}})}}))[c.out][1]["name"], c.out);
  }
}

TEST(JsonText, EveryByteStringDumps) {
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  for (std::size_t start = 0; start < all.size(); ++start) {
    // Rotation 3 runs from byte 3 to 255 and then 0, 1, 2, so every byte gets a turn at the start
    // and at the end.
    std::string text = all.substr(start) + all.substr(0, start);
    EXPECT_TRUE(json::accept(JsonText(json{{"name", text}}, 2))) << "rotation " << start;
  }
}

class StateDumpText : public WithModule {};

// A node name and a channel name that came from files in Latin-1 reach the state
// dump as UTF-8.
TEST_F(StateDumpText, NamesThatAreNotUtf8StayValidJson) {
  UserAgent::Reset();
  std::filesystem::path dir = std::filesystem::temp_directory_path() / ("blendcraft_dumptext_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  JobResult made = RunJob(app,
                          {{"steps",
                            {JobStepOf("create-primitive", {{"type", "plane"}, {"node", "Base"}}),
                             JobStepOf("add-modifier", {{"node", "Base"}}), JobStepOf("select", {{"node", "Base"}})}}},
                          "job.json", dir.string(), true);
  ASSERT_TRUE(made.ok) << made.error;
  // The job steps find the node as "Base", so the Latin-1 name is set on the scene only after they
  // have run.
  app.GetScene().FindNode("Base")->SetName("Caf\xe9");
  HWND name = UserAgent::FindControl(UserAgent::FindWindowByCaption("Parameters"), RowNameId(0));
  ASSERT_TRUE(UserAgent::TypeText(name, "Gr\xfc\xdf"));
  JobResult dumped = RunJob(app, {{"steps", {JobStepOf("dump-state", {{"file", "state.json"}})}}}, "job.json", dir.string(), true);
  ASSERT_TRUE(dumped.ok) << dumped.error;
  std::string text = FileText(dir / "state.json");
  // json::parse throws on bad text, so accept comes first and turns that into a plain test
  // failure.
  ASSERT_TRUE(json::accept(text));
  json state = json::parse(text);
  EXPECT_EQ(state["nodes"][0]["name"], "Caf\u00e9");
  EXPECT_EQ(state["nodes"][0]["modifiers"][0]["blocks"][1]["params"][0]["name"], "Gr\u00fc\u00df");
  EXPECT_NE(text.find("Gr\u00fc\u00df"), std::string::npos);
  UserAgent::Reset();
  std::filesystem::remove_all(dir);
}

}  // namespace
