// A host program with one node carrying a Blendcraft modifier, a folder of its own
// for data files (the host's data folder too), and helpers to key channels, write
// files and read keys back.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/hostapp/HostApp.h"
#include "app/scene/Primitives.h"
#include "host/AnimState.h"
#include "host/ClassDesc.h"
#include "host/Control.h"
#include "host/Hold.h"
#include "host/win/UserAgent.h"
#include "model/MorphChannelMod.h"
#include "panels/PanelFixture.h"
#include "plugin/PanelState.h"
#include "resources/ResourceIds.h"

namespace filetest {

namespace fs = std::filesystem;

struct Key {
  TimeValue time;
  float value;
  bool operator==(const Key& o) const { return time == o.time && value == o.value; }
};

inline std::ostream& operator<<(std::ostream& os, const Key& k) { return os << "(" << k.time << ", " << k.value << ")"; }

inline std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteAll(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

// Text with LF line ends turned into CR LF.
inline std::string Crlf(const std::string& text) {
  std::string out;
  for (char ch : text) {
    if (ch == '\n') out += '\r';
    out += ch;
  }
  return out;
}

class FilesTest : public ::testing::Test {
 public:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "_" + info->name();
    for (char& ch : name)
      if (ch == '/') ch = '_';
    folder = fs::temp_directory_path() / ("bc_files_" + std::to_string(::getpid()) + "_" + name);
    fs::remove_all(folder);
    fs::create_directories(folder);
    setenv("BLENDCRAFT_HOME", folder.c_str(), 1);
    ResetAnimState();
    paneltest::StartModule();
    UserAgent::Reset();
    theHold.Reset();
    app = std::make_unique<HostApp>();
    node = app->GetScene().CreateNode("Blob", new PlaneObject());
    mod = new MorphChannelMod();
    app->AddModifier(node, mod);
    for (int c = 0; c < kMaxChannels; ++c) mod->channelName[c] = ("ch" + std::to_string(c)).c_str();
  }
  void TearDown() override {
    app->ClearSelection();
    theHold.Reset();
    app.reset();
    UserAgent::Reset();
    ResetAnimState();
    unsetenv("BLENDCRAFT_HOME");
    std::error_code ignored;
    fs::remove_all(folder, ignored);
  }

  void Open() { app->SelectNode(node); }
  void Close() { app->ClearSelection(); }
  fs::path Path(const std::string& name) const { return folder / name; }

  // Gives channel c n targets, so the dialogs list it.
  void GiveTargets(int c, int n = 1) {
    for (int t = 0; t < n; ++t) mod->ReplaceReference(TargetRef(c, t), TriangleTarget(static_cast<float>(t)), TRUE);
    mod->channelBlock[c]->SetValue(kChanTargetCount, 0, n);
  }

  // Puts a new controller of the class on parameter j of channel c with these keys;
  // Bezier keys get the tangent types in and out.
  Control* KeyWith(int c, int j, Class_ID cls, const std::vector<Key>& keys, int in = 0, int out = 0) {
    auto* ctrl = static_cast<Control*>(CreateInstance(CTRL_FLOAT_CLASS_ID, cls));
    EXPECT_NE(ctrl, nullptr);
    if (!ctrl) return nullptr;
    mod->channelBlock[c]->SetController(j, ctrl, FALSE);
    IKeyControl* kc = GetKeyControlInterface(ctrl);
    for (const Key& k : keys) {
      if (cls == BEZIER_FLOAT_CLASS_ID) {
        IBezFloatKey key;
        key.time = k.time;
        key.val = k.value;
        key.flags = static_cast<DWORD>(in << 7 | out << 10);
        kc->AppendKey(&key);
      } else if (cls == TCBINTERP_FLOAT_CLASS_ID) {
        ITCBFloatKey key;
        key.time = k.time;
        key.val = k.value;
        kc->AppendKey(&key);
      } else if (cls == LININTERP_FLOAT_CLASS_ID) {
        ILinFloatKey key;
        key.time = k.time;
        key.val = k.value;
        kc->AppendKey(&key);
      }
    }
    kc->SortKeys();
    return ctrl;
  }

  Control* Ctrl(int c, int j) { return mod->channelBlock[c]->GetController(j); }
  Class_ID ClassOf(int c, int j) {
    Control* ctrl = Ctrl(c, j);
    return ctrl ? ctrl->ClassID() : Class_ID(0, 0);
  }
  // Times and values of parameter j's keys, read in the record of its class.
  std::vector<Key> KeysOf(int c, int j) {
    std::vector<Key> keys;
    Control* ctrl = Ctrl(c, j);
    IKeyControl* kc = GetKeyControlInterface(ctrl);
    if (!kc) return keys;
    for (int i = 0; i < kc->GetNumKeys(); ++i) {
      Class_ID cls = ctrl->ClassID();
      if (cls == BEZIER_FLOAT_CLASS_ID) {
        IBezFloatKey k;
        kc->GetKey(i, &k);
        keys.push_back({k.time, k.val});
      } else if (cls == TCBINTERP_FLOAT_CLASS_ID) {
        ITCBFloatKey k;
        kc->GetKey(i, &k);
        keys.push_back({k.time, k.val});
      } else if (cls == LININTERP_FLOAT_CLASS_ID) {
        ILinFloatKey k;
        kc->GetKey(i, &k);
        keys.push_back({k.time, k.val});
      }
    }
    return keys;
  }
  IBezFloatKey BezierKey(int c, int j, int i) {
    IBezFloatKey k;
    if (IKeyControl* kc = GetKeyControlInterface(Ctrl(c, j))) kc->GetKey(i, &k);
    return k;
  }
  ITCBFloatKey TcbKey(int c, int j, int i) {
    ITCBFloatKey k;
    if (IKeyControl* kc = GetKeyControlInterface(Ctrl(c, j))) kc->GetKey(i, &k);
    return k;
  }

  // Saves through the Save command's writer, answering the chooser with path.
  void Save(const fs::path& path) {
    UserAgent::QueueFilePath(path.string());
    mod->WriteAnimationFile();
  }

  // Reads the header of path and links incoming channels to current ones, as the
  // Load dialog does before OK.
  DataFileHeader Prepare(const fs::path& path, const std::vector<ChannelLink>& links) {
    mod->dataFilePath = path.string().c_str();
    std::FILE* f = std::fopen(path.c_str(), "rb");
    EXPECT_NE(f, nullptr) << path;
    if (!f) return kHeaderNotRecognised;
    DataFileHeader header = mod->ReadAnimationFileHeader(f);
    std::fclose(f);
    if (header == kHeaderChannelFile) mod->incomingCount = 1;
    mod->linkCount = 0;
    for (const ChannelLink& l : links) mod->links[mod->linkCount++] = l;
    return header;
  }

  fs::path folder;
  std::unique_ptr<HostApp> app;
  SceneNode* node = nullptr;
  MorphChannelMod* mod = nullptr;  // held by the node
};

}  // namespace filetest
