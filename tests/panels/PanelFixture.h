// The panels as a person meets them: a host program with one node carrying a
// Blendcraft modifier, selected to open its rollups and deselected to close them;
// every action goes through the user agent.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "common/BlockReads.h"
#include "common/TriangleTarget.h"
#include "app/hostapp/HostApp.h"
#include "app/scene/Primitives.h"
#include "host/AnimState.h"
#include "host/win/UserAgent.h"
#include "model/MorphChannelMod.h"
#include "plugin/ModuleInstance.h"
#include "resources/ResourceIds.h"

extern "C" BOOL DllMain(HINSTANCE, DWORD, LPVOID);

namespace paneltest {

// Runs the module's entry point once for the test program, as the loader does.
// A scratch file of the running test, named by the test and the process so that
// tests running side by side, from one build folder or several, never share one.
inline std::string ScratchFile(const std::string& name) {
  return testing::TempDir() + "blendcraft_" + testing::UnitTest::GetInstance()->current_test_info()->name() + "_" +
         std::to_string(::getpid()) + "_" + name;
}

inline HINSTANCE StartModule() {
  static char token = 0;
  DllMain(reinterpret_cast<HINSTANCE>(&token), 1, nullptr);
  return ModuleInstance();
}

class PanelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetAnimState();
    StartModule();
    UserAgent::Reset();
    node = app.GetScene().CreateNode("Blob", new PlaneObject());
    mod = new MorphChannelMod();
    app.AddModifier(node, mod);
  }
  void TearDown() override {
    app.ClearSelection();
    UserAgent::Reset();
    ResetAnimState();
  }

  void Open() { app.SelectNode(node); }
  void Close() { app.ClearSelection(); }

  // The page of the rollup with this title, or null.
  HWND Page(const std::string& title) {
    for (const auto& r : app.Panel().Rollups())
      if (r.title == title) return r.page;
    return nullptr;
  }
  HWND Params() { return Page("Parameters"); }
  HWND Channel() { return Page("Channel Settings"); }
  HWND In(HWND page, int id) const {
    HWND control = UserAgent::FindControl(page, id);
    EXPECT_NE(control, nullptr) << "control " << id;
    return control;
  }
  UserAgent::WindowView View(HWND page, int id) const {
    auto view = UserAgent::Snapshot(In(page, id));
    EXPECT_TRUE(view.has_value()) << "control " << id;
    return view.value_or(UserAgent::WindowView{});
  }
  UserAgent::SpinnerView Spinner(HWND page, int id) const {
    auto view = View(page, id);
    EXPECT_TRUE(view.spinner.has_value()) << "spinner " << id;
    return view.spinner.value_or(UserAgent::SpinnerView{});
  }
  UserAgent::ButtonView Button(HWND page, int id) const {
    auto view = View(page, id);
    EXPECT_TRUE(view.button.has_value()) << "button " << id;
    return view.button.value_or(UserAgent::ButtonView{});
  }
  std::string Text(HWND page, int id) const { return View(page, id).text; }
  std::vector<std::string> ListTexts(HWND page, int id) const {
    std::vector<std::string> texts;
    for (const auto& row : View(page, id).rows) texts.push_back(row.text);
    return texts;
  }
  int ListSelection(HWND page, int id) const {
    auto rows = View(page, id).rows;
    for (std::size_t i = 0; i < rows.size(); ++i)
      if (rows[i].selected) return static_cast<int>(i);
    return -1;
  }
  // The row names of the Parameters rollup as shown.
  std::vector<std::string> RowNames() {
    std::vector<std::string> names;
    for (int r = 0; r < kChannelRows; ++r) names.push_back(Text(Params(), RowNameId(r)));
    return names;
  }

  // Gives channel c n targets named base + slot.
  void GiveTargets(int c, int n, const std::string& base) {
    for (int t = 0; t < n; ++t) {
      mod->ReplaceReference(TargetRef(c, t), TriangleTarget(static_cast<float>(t)), TRUE);
      mod->targetName[c][t] = (base + std::to_string(t)).c_str();
    }
    mod->channelBlock[c]->SetValue(kChanTargetCount, 0, n);
  }

  HostApp app;
  SceneNode* node = nullptr;
  MorphChannelMod* mod = nullptr;  // held by the node
};

}  // namespace paneltest
