// Jobs run on a host with the module loaded, in a scratch folder per test, and
// the pieces of job that the job tests build them from.
#pragma once
#include <nlohmann/json.hpp>

#include "ModuleFixture.h"
#include "ProgramRun.h"
#include "app/jobs/Job.h"
#include "app/jobs/StateDump.h"
#include "host/win/UserAgent.h"

inline nlohmann::json SphereStep(const char* node, double radius) {
  return JobStepOf("create-primitive",
                   {{"type", "sphere"}, {"node", node}, {"params", {{"radius", radius}, {"segments", 12}}}});
}

// Groups of steps joined into one job.
inline nlohmann::json JobOf(std::initializer_list<std::vector<nlohmann::json>> groups) {
  nlohmann::json steps = nlohmann::json::array();
  for (const auto& g : groups)
    for (const auto& s : g) steps.push_back(s);
  return {{"steps", steps}};
}

// The state dump as a person sees the scene and panels, without the history
// itself, the log of message boxes shown and where the keyboard focus is; with
// sceneOnly, without the windows and the pick mode either.
inline nlohmann::json ComparableState(HostApp& app, bool sceneOnly = false) {
  nlohmann::json s = StateJson(app, app.HostCurrentTime());
  for (const char* part : {"undo", "messageBoxes"}) s.erase(part);
  if (sceneOnly)
    for (const char* part : {"windows", "pickMode"}) s.erase(part);
  std::vector<nlohmann::json*> pending{&s};
  while (!pending.empty()) {
    nlohmann::json* v = pending.back();
    pending.pop_back();
    if (v->is_object()) v->erase("focused");
    if (v->is_structured())
      for (auto& item : *v) pending.push_back(&item);
  }
  return s;
}

class JobTest : public WithModule {
 protected:
  void SetUp() override {
    WithModule::SetUp();
    UserAgent::Reset();
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(test->test_suite_name()) + "_" + test->name() + "_" + std::to_string(::getpid());
    for (char& ch : name)
      if (ch == '/') ch = '_';
    dir = std::filesystem::temp_directory_path() / ("blendcraft_" + name);
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
  }
  void TearDown() override {
    UserAgent::Reset();
    if (!HasFailure()) std::filesystem::remove_all(dir);
    WithModule::TearDown();
  }
  JobResult Run(const nlohmann::json& job) { return RunJob(app, job, "job.json", dir.string(), true); }
  nlohmann::json Dump() {
    JobResult r = Run(JobOf({{JobStepOf("dump-state", {{"file", "state.json"}})}}));
    EXPECT_TRUE(r.ok) << r.error;
    return nlohmann::json::parse(FileText(dir / "state.json"));
  }
  std::filesystem::path dir;
};

// A channel's block in a state dump, from the node's first modifier.
inline nlohmann::json ChannelBlockOf(const nlohmann::json& state, const char* node, int channel) {
  for (const auto& n : state["nodes"])
    if (n["name"] == node)
      for (const auto& b : n["modifiers"][0]["blocks"])
        if (b.contains("channel") && b["channel"] == channel) return b;
  ADD_FAILURE() << "no channel " << channel << " on " << node;
  return {{"params", nlohmann::json::array()}};
}
