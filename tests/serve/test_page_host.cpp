// The host side of the browser host: a page's messages become job steps on the
// real module, paths stay in the working folder, the session replays to the same
// state, and what a page sends wrongly is answered without touching the scene.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "app/jobs/Job.h"
#include "app/jobs/StateDump.h"
#include "app/serve/PageHost.h"
#include "host/AnimState.h"
#include "host/win/UserAgent.h"
#include "resources/ResourceIds.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Reads in binary mode, so bytes compare unchanged. A file that cannot be opened gives an empty
// string, not an error.
std::string FileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Each test gets a fresh scratch folder and a host over a loaded module. SetUp makes the host
// last, once the module is loaded and the folder is open, and TearDown lets it go first, before
// the window and animation state shared by the process is reset.
class Pages : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetAnimState();
    UserAgent::Reset();
    std::string error;
    ASSERT_TRUE(app.LoadModule(BLENDC_MODULE_PATH, error)) << error;
    // Test name and process id together keep tests that run side by side out of each other's
    // files.
    dir = fs::temp_directory_path() /
          ("blendcraft_pages_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
           std::to_string(::getpid()));
    // A failed run leaves its folder behind, so one of the same name is cleared before use.
    fs::remove_all(dir);
    // The working folder sits one level down, so a file that escapes through ".." lands in dir,
    // where a test can look for it.
    fs::create_directories(dir / "work");
    ASSERT_TRUE(folder.Open((dir / "work").string(), error)) << error;
    host = std::make_unique<PageHost>(app, folder);
  }
  void TearDown() override {
    host.reset();
    UserAgent::Reset();
    ResetAnimState();
    // After a failure the files stay on disk to be looked at.
    if (!HasFailure()) fs::remove_all(dir);
  }
  // Sends the message as text through Handle, so parsing is tested along with the step.
  PageHost::Reply Send(const json& message, int page = 1) { return host->Handle(page, message.dump()); }
  // Wraps a step with a fresh id and checks that the reply names that id. It does not check "ok",
  // so tests can use it for steps that must be refused.
  json Step(const json& step, int page = 1) {
    PageHost::Reply r = Send({{"id", ++id}, {"step", step}}, page);
    EXPECT_EQ(r.message["reply"], id);
    return r.message;
  }
  // For steps that must succeed. The ASSERT leaves this helper at the first refusal, skipping the
  // steps after it, but the calling test carries on.
  void Steps(const std::vector<json>& steps) {
    for (const json& s : steps) {
      json r = Step(s);
      ASSERT_TRUE(r["ok"]) << s.dump() << ": " << r["error"];
    }
  }
  // Reads the percent of the first node, so Ball has to be created first. The state is const, and
  // operator[] on const json does not add missing keys: the whole path must exist.
  json PercentOf(const json& state) {
    return state["nodes"][0]["modifiers"][0]["blocks"][1]["params"][0]["value"];
  }

  HostApp app;
  fs::path dir;
  WorkingFolder folder;
  std::unique_ptr<PageHost> host;
  // The last id used by Step; the first message goes out as 1.
  int id = 0;
};

// The order matters: Ball comes first to be nodes[0], it gets its modifier and is selected before
// the button in its panel is clicked, and pick-node then answers the pick that the click began.
// Both spheres have 12 segments, so their vertices match in number and the target differs in shape
// alone.
std::vector<json> BallWithTarget() {
  return {JobStepOf("create-primitive", {{"type", "sphere"}, {"node", "Ball"}, {"params", {{"segments", 12}}}}),
          JobStepOf("create-primitive", {{"type", "sphere"}, {"node", "Big"}, {"params", {{"radius", 50}, {"segments", 12}}}}),
          JobStepOf("add-modifier", {{"node", "Ball"}}),
          JobStepOf("select", {{"node", "Ball"}}),
          JobControlStepOf("click", "Channel Settings", IDC_PICK_TARGET),
          JobStepOf("pick-node", {{"node", "Big"}})};
}

TEST_F(Pages, StepsRunOnTheModuleAndTheStateShowsThePanels) {
  Steps(BallWithTarget());
  json state = host->StateMessage()["state"];
  ASSERT_EQ(state["nodes"].size(), 2u);
  EXPECT_EQ(state["selection"], json::array({"Ball"}));
  EXPECT_GT(state["nodes"][0]["vertices"], 0);
  std::vector<std::string> titles;
  for (const auto& r : state["panel"]["rollups"]) titles.push_back(r["title"]);
  EXPECT_EQ(titles, (std::vector<std::string>{"Parameters", "Channel Settings", "About"}));
  const json& page = state["panel"]["rollups"][0]["page"];
  bool pictured = false;
  // One child with a picture is enough; the others may have none.
  for (const auto& c : page["children"]) pictured |= c.contains("picture");
  EXPECT_TRUE(pictured) << "the rollup's pictures are addressed for the page";

  // Carries what was already sent from one FramesFor call to the next. The first call gives 2
  // nodes x 2 frames = 4, the second none, and after the drag just Ball's positions are new.
  MeshTracker::Known known;
  EXPECT_EQ(host->FramesFor(known).size(), 4u) << "faces and positions of both nodes";
  EXPECT_TRUE(host->FramesFor(known).empty()) << "nothing changed since";
  Steps({JobControlStepOf("drag-spinner", "Parameters", IDC_ROW_PERCENT_SPIN, {{"value", 50}})});
  EXPECT_EQ(host->FramesFor(known).size(), 1u) << "only the morphed node's positions travel";
}

TEST_F(Pages, ARefusedStepSaysWhyAndLeavesNoTraceInTheSession) {
  // This test builds no scene, so there is no button to click; "fly" below is refused as a step
  // that does not exist.
  json r = Step(JobControlStepOf("click", "Parameters", IDC_PICK_TARGET));
  EXPECT_FALSE(r["ok"]);
  EXPECT_NE(r["error"].get<std::string>().find("click"), std::string::npos) << r["error"];
  r = Step(JobStepOf("fly"));
  EXPECT_FALSE(r["ok"]);
  EXPECT_EQ(host->SessionJob()["steps"].size(), 0u);
}

TEST_F(Pages, PathsOutsideTheWorkingFolderAreRefusedBeforeTheStepRuns) {
  // Ball has to exist, or export-mesh and render could be refused for the missing node and not for
  // the path.
  Steps({BallWithTarget()[0]});
  for (const json& step : {JobStepOf("save-scene", {{"file", "../escaped.bcs"}}),
                           JobStepOf("save-scene", {{"file", (dir / "escaped.bcs").string()}}),
                           JobStepOf("export-mesh", {{"node", "Ball"}, {"file", "../escaped.obj"}}),
                           JobStepOf("render", {{"node", "Ball"}, {"frames", "0-1"}, {"out", "../frames"}}),
                           JobStepOf("answer-file", {{"path", "/tmp/anything.bc"}})}) {
    json r = Step(step);
    EXPECT_FALSE(r["ok"]) << step.dump();
  }
  EXPECT_FALSE(fs::exists(dir / "escaped.bcs"));
  EXPECT_FALSE(fs::exists(dir / "escaped.obj"));
  EXPECT_FALSE(fs::exists(dir / "frames"));
  // The counterpart: the same step with a plain name succeeds, so it was the path that got the
  // others refused.
  EXPECT_TRUE(Step(JobStepOf("save-scene", {{"file", "kept.bcs"}}))["ok"]);
  EXPECT_TRUE(fs::exists(dir / "work" / "kept.bcs"));
}

TEST_F(Pages, WhatNoPageSendsIsAnsweredAsMalformed) {
  // The first two are not JSON, the next two are JSON but not objects, and the last two are
  // objects without a usable request: an id alone, and a list that is a number.
  const char* texts[] = {"", "not json", "[1,2]", "42", R"({"id":1})", R"({"id":1,"list":7})"};
  for (const char* text : texts) {
    PageHost::Reply r = host->Handle(1, text);
    EXPECT_TRUE(r.malformed) << text;
    EXPECT_FALSE(r.message["ok"]) << text;
    EXPECT_FALSE(r.changed) << text;
  }
  EXPECT_TRUE(host->Handle(1, std::string(PageHost::kMessageLimit + 1, ' ')).malformed);
  // 100 000 levels of arrays, or of objects, in a message of under 1 MiB.
  for (const std::string& open : {std::string("["), std::string("{\"a\":")}) {
    // The brackets are never closed, so the text would fail at its end anyway. The check on the
    // error text shows that the depth limit stopped it.
    std::string deep = "{\"id\": ";
    for (int i = 0; i < 100000; ++i) deep += open;
    PageHost::Reply r = host->Handle(1, deep);
    EXPECT_TRUE(r.malformed) << open;
    EXPECT_NE(r.message["error"].get<std::string>().find("the message is not JSON: line 1, column "), std::string::npos)
        << r.message;
    EXPECT_NE(r.message["error"].get<std::string>().find("nest deeper than 256 levels"),
              std::string::npos)
        << r.message;
  }
  // Here the envelope is well formed and the step inside it is a string.
  json r = Step("not an object");
  EXPECT_FALSE(r["ok"]);
}

// What the views hide is kept per scene in the views file: a page reloaded, or a
// server started again on the folder, finds it; another scene has its own, and a
// scene saved under a new name takes its view along.
TEST_F(Pages, TheViewsHiddenNodesAreKeptPerScene) {
  // The views file does not exist yet, and KeepViews must accept that.
  const std::string file = (dir / "work" / "sessions" / "views.json").string();
  std::string error;
  ASSERT_TRUE(host->KeepViews(file, error)) << error;
  Steps(BallWithTarget());
  // After both saves the open scene is b.bcs, so the view sent below belongs to b.bcs and a.bcs
  // still has none.
  Steps({JobStepOf("save-scene", {{"file", "a.bcs"}}), JobStepOf("save-scene", {{"file", "b.bcs"}})});
  auto hidden = [&] { return host->StateMessage()["state"]["hidden"]; };
  EXPECT_EQ(hidden(), json::array());
  // Big is named twice and kept once, in the order of first mention.
  PageHost::Reply r = Send({{"id", 5}, {"view", {{"hidden", {"Big", "Ball", "Big"}}}}});
  EXPECT_EQ(r.message, json({{"reply", 5}, {"ok", true}}));
  EXPECT_TRUE(r.changed) << "every page sees the view";
  EXPECT_EQ(hidden(), json({"Big", "Ball"}));

  Steps({JobStepOf("open-scene", {{"file", "a.bcs"}})});
  EXPECT_EQ(hidden(), json::array()) << "a.bcs has a view of its own";
  Send({{"id", 6}, {"view", {{"hidden", {"Ball"}}}}});
  // Saved here as "./c.bcs" and opened further down by its absolute path: both spellings must
  // reach the same view.
  Steps({JobStepOf("save-scene", {{"file", "./c.bcs"}})});
  EXPECT_EQ(hidden(), json({"Ball"})) << "saved as c.bcs, the scene keeps its view";

  // A server started again on the folder.
  host.reset();
  // The new host has not been sent any view, so what it reports as hidden has to come from the
  // file.
  host = std::make_unique<PageHost>(app, folder);
  ASSERT_TRUE(host->KeepViews(file, error)) << error;
  for (const auto& [scene, want] : {std::pair{"b.bcs", json({"Big", "Ball"})}, std::pair{"a.bcs", json({"Ball"})},
                                    std::pair{"c.bcs", json({"Ball"})}}) {
    ASSERT_TRUE(host->OpenScene((dir / "work" / scene).string(), error)) << error;
    EXPECT_EQ(hidden(), want) << scene;
  }
  // The loop ended on c.bcs, so that is the scene whose entry goes.
  Send({{"id", 7}, {"view", {{"hidden", json::array()}}}});
  EXPECT_EQ(json::parse(FileText(file))["scenes"].contains("c.bcs"), false) << "showing all forgets the scene";
}

TEST_F(Pages, AViewThatIsNoListOfNamesIsMalformedAndADamagedFileStaysAsItIs) {
  // In turn: a bare string, a name where a list belongs, a list of numbers, and a good list beside
  // a key that is not known.
  for (const json& view : {json("Big"), json({{"hidden", "Big"}}), json({{"hidden", {1, 2}}}),
                           json({{"hidden", json::array()}, {"shown", json::array()}})}) {
    PageHost::Reply r = Send({{"id", 1}, {"view", view}});
    EXPECT_TRUE(r.malformed) << view;
    EXPECT_FALSE(r.message["ok"]) << view;
  }
  const std::string file = (dir / "work" / "views.json").string();
  for (const char* damaged : {"{\"scenes\": [1]}", "not json", "{\"scenes\": {\"a.bcs\": {\"hidden\": [3]}}}"}) {
    // The temporary stream closes at the end of the statement, so the text is on disk before
    // KeepViews reads it.
    std::ofstream(file) << damaged;
    std::string error;
    PageHost other(app, folder);
    EXPECT_FALSE(other.KeepViews(file, error)) << damaged;
    EXPECT_NE(error.find("views.json"), std::string::npos) << error;
    // This view is well formed. After KeepViews has failed, it must still not be written to the
    // file, or the damaged content would be lost.
    other.Handle(1, json({{"id", 1}, {"view", {{"hidden", {"Big"}}}}}).dump());
    EXPECT_EQ(FileText(file), damaged) << "nothing is written over it";
  }
}

TEST_F(Pages, ASessionReplaysToTheSameState) {
  Steps(BallWithTarget());
  // Three drags of one spinner with no release between them count as one drag, so the session
  // keeps 35.5 alone; the two set-time steps in a row likewise become one.
  for (float v : {10.0f, 20.0f, 35.5f})
    Steps({JobControlStepOf("drag-spinner", "Parameters", IDC_ROW_PERCENT_SPIN, {{"value", v}})});
  Steps({JobControlStepOf("release-spinner", "Parameters", IDC_ROW_PERCENT_SPIN), JobStepOf("set-time", {{"frame", 5}}),
         JobStepOf("set-time", {{"frame", 7}})});
  json job = host->SessionJob();
  int drags = 0, times = 0;
  for (const auto& s : job["steps"]) {
    drags += s["do"] == "drag-spinner";
    times += s["do"] == "set-time";
  }
  EXPECT_EQ(drags, 1) << "a drag is kept as where it ended";
  EXPECT_EQ(times, 1);
  // Taken before the host and the shared state are torn down, to compare with the replay.
  json before = StateJson(app, app.HostCurrentTime());
  EXPECT_FLOAT_EQ(PercentOf(before).get<float>(), 35.5f);

  PageHost::Reply saved = Send({{"id", 99}, {"saveSession", "session.json"}});
  ASSERT_TRUE(saved.message["ok"]) << saved.message.dump();
  EXPECT_FALSE(Send({{"id", 100}, {"saveSession", "../session.json"}}).message["ok"]);

  HostApp replay;
  std::string error;
  ASSERT_TRUE(replay.LoadModule(BLENDC_MODULE_PATH, error)) << error;
  // Windows and animation time are shared by the process, so they are cleared before the replay;
  // otherwise it would start from what the first run left.
  host.reset();
  UserAgent::Reset();
  ResetAnimState();
  JobResult r = RunJobFile(replay, (dir / "work" / "session.json").string(), "", true);
  ASSERT_TRUE(r.ok) << r.error;
  json after = StateJson(replay, replay.HostCurrentTime());
  // Nodes and time are compared, not the panel or the selection.
  EXPECT_EQ(after["nodes"], before["nodes"]);
  EXPECT_EQ(after["time"], before["time"]);
}

TEST_F(Pages, APageThatGoesMidDragReleasesItsSpinner) {
  Steps(BallWithTarget());
  // No release follows, so page 1 still holds the spinner.
  Steps({JobControlStepOf("drag-spinner", "Parameters", IDC_ROW_PERCENT_SPIN, {{"value", 40}})});
  EXPECT_FALSE(host->PageGone(2)) << "another page held nothing";
  EXPECT_TRUE(host->PageGone(1));
  // The first call already let go, so there is nothing left to release.
  EXPECT_FALSE(host->PageGone(1));
  json steps = host->SessionJob()["steps"];
  // The release enters the session like a step the page sent, so a replay ends the drag too.
  EXPECT_EQ(steps.back()["do"], "release-spinner");
  json again = Step(JobControlStepOf("release-spinner", "Parameters", IDC_ROW_PERCENT_SPIN));
  EXPECT_FALSE(again["ok"]) << "the spinner is no longer held";
}

// The name a page gives is checked again once the file dialog has made it final:
// "notes" passes, but the ".bc" the dialog adds makes a link out of the folder.
TEST_F(Pages, AFileDialogChecksThePathItReturnsWithItsExtension) {
  // Both files have the same content, so the link alone decides which one opens.
  const std::string file = "Blendcraft Data\n1.2\n0\n1600\n160\n1\nSecret\n1\n0 3 1\n0 5 \n";
  std::ofstream(dir / "secret.bc") << file;
  std::ofstream(dir / "work" / "plain.bc") << file;
  fs::create_symlink(dir / "secret.bc", dir / "work" / "notes.bc");
  Steps(BallWithTarget());
  struct Case {
    std::string answer;
    bool opens;
  };
  for (const Case& c : {Case{"notes", false}, Case{"plain", true}}) {
    SCOPED_TRACE(c.answer);
    // The answer is given before the command that opens the dialog. Both steps succeed even for
    // "notes": the refusal shows in the dialog request, not in the step's reply.
    Steps({JobStepOf("answer-file", {{"path", c.answer}}), JobControlStepOf("command", "Parameters", IDC_LOAD)});
    const UserAgent::FileDialogRequest& asked = UserAgent::FileDialogRequests().back();
    EXPECT_EQ(asked.answered, c.opens);
    HWND load = UserAgent::FindWindowByCaption("Load Blendcraft Animation Data");
    EXPECT_EQ(load != nullptr, c.opens);
    if (!c.opens) {
      EXPECT_NE(asked.refusal.find("notes.bc\" leads out of the working folder through a symbolic link"), std::string::npos)
          << asked.refusal;
    }
    // Closes the load window so that it does not stay open after the case.
    if (load) Steps({JobControlStepOf("click", "Load Blendcraft Animation Data", IDCANCEL)});
  }
  // A zero byte would end the name where the system reads it.
  json r = Step(JobStepOf("save-scene", {{"file", std::string("kept.bcs\0/../../escaped", 22)}}));
  EXPECT_FALSE(r["ok"]);
  EXPECT_NE(r["error"].get<std::string>().find("holds a zero byte"), std::string::npos) << r;
  // The name cut at the zero byte would be kept.bcs, so that file must not appear.
  EXPECT_FALSE(fs::exists(dir / "work" / "kept.bcs"));
}

TEST_F(Pages, AFileDialogLeftUnansweredIsPutToThePage) {
  Steps(BallWithTarget());
  // No answer-file step came before, so the step succeeds and its reply carries the dialog's
  // question, here one for loading.
  json r = Step(JobControlStepOf("command", "Parameters", IDC_LOAD));
  ASSERT_TRUE(r["ok"]) << r.dump();
  ASSERT_TRUE(r.contains("fileDialog")) << r.dump();
  EXPECT_FALSE(r["fileDialog"]["save"]);
  EXPECT_FALSE(r["fileDialog"]["filters"].empty());
}

TEST_F(Pages, TheFileBrowserListsTheWorkingFolderOnly) {
  std::ofstream(dir / "work" / "a.obj") << "v 0 0 0\n";
  // An empty name lists the working folder itself, which SetUp left empty, so a.obj is the single
  // entry.
  json r = Send({{"id", 1}, {"list", ""}}).message;
  ASSERT_TRUE(r["ok"]) << r.dump();
  ASSERT_EQ(r["entries"].size(), 1u);
  EXPECT_EQ(r["entries"][0]["name"], "a.obj");
  EXPECT_FALSE(Send({{"id", 2}, {"list", ".."}}).message["ok"]);
}

}  // namespace
