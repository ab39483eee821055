// Shared pieces of the channel model tests: a fixture owning one modifier, a
// dependent that counts the messages it hears, a holder class the scene files can
// recreate, and an ISave and an ILoad that record and replay name chunks.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "common/BlockReads.h"
#include "common/TriangleTarget.h"
#include "host/ClassDesc.h"
#include "host/Control.h"
#include "host/SceneIO.h"
#include "model/MorphChannelMod.h"
#include "plugin/ModuleInstance.h"

extern "C" BOOL DllMain(HINSTANCE, DWORD, LPVOID);

namespace modeltest {

// Runs the module's entry point as the loader does, once for the test program,
// and answers the instance handle the module keeps.
inline HINSTANCE StartModule() {
  static char token = 0;
  DllMain(reinterpret_cast<HINSTANCE>(&token), 1, nullptr);
  return ModuleInstance();
}

// A reference target with one slot: it stands for anything else that holds one of
// the modifier's blocks (a morph material), and it listens like a scene node does
// to the modifier. It can travel in a scene file.
class Holder : public ReferenceTarget {
 public:
  static inline const Class_ID kClassID{0x7e57a11, 0x4f1d};
  static constexpr SClass_ID kSuperClassID = 0x7e57;

  SClass_ID SuperClassID() override { return kSuperClassID; }
  Class_ID ClassID() override { return kClassID; }
  int NumRefs() override { return 1; }
  RefTargetHandle GetReference(int) override { return held; }
  void SetReference(int, RefTargetHandle r) override { held = r; }
  RefResult NotifyRefChanged(Interval, RefTargetHandle, PartID&, RefMessage message) override {
    messages.push_back(message);
    if (onMessage) onMessage(message);
    return REF_SUCCEED;
  }
  int Count(RefMessage m) const {
    int n = 0;
    for (RefMessage x : messages) n += x == m ? 1 : 0;
    return n;
  }

  RefTargetHandle held = nullptr;
  std::vector<RefMessage> messages;
  // Called with each message as it arrives, to look at the world at that moment.
  std::function<void(RefMessage)> onMessage;
};

class HolderDesc : public ClassDesc {
 public:
  int IsPublic() override { return 0; }
  void* Create(BOOL) override { return new Holder(); }
  const char* ClassName() override { return "Test Holder"; }
  SClass_ID SuperClassID() override { return Holder::kSuperClassID; }
  Class_ID ClassID() override { return Holder::kClassID; }
  const char* Category() override { return "Test"; }
};

// Keeps a class registered for the scope, so scene files can name and recreate it.
class Registered {
 public:
  explicit Registered(ClassDesc* d) : desc(d) { RegisterClassDesc(desc); }
  ~Registered() { UnregisterClassDesc(desc); }
  Registered(const Registered&) = delete;
  Registered& operator=(const Registered&) = delete;

 private:
  ClassDesc* desc;
};

// A new holder holding target.
inline Holder* HoldWith(RefTargetHandle target) {
  Holder* h = new Holder();
  h->MakeRefByID(FOREVER, 0, target);
  return h;
}

struct Chunk {
  int id;
  std::string text;
  bool unreadable = false;  // reading its string fails
};

// Records the chunks written, and whether they were properly nested.
class RecordingSave : public ISave {
 public:
  void BeginChunk(USHORT id) override {
    if (open) nestedWrongly = true;
    open = true;
    chunks.push_back({id, std::string()});
  }
  void EndChunk() override {
    if (!open) nestedWrongly = true;
    open = false;
  }
  IOResult WriteCString(const char* s) override {
    if (!open || chunks.empty()) nestedWrongly = true;
    else chunks.back().text += s;
    return IO_OK;
  }
  IOResult Write(const void*, ULONG, ULONG*) override {
    otherWrites = true;
    return IO_OK;
  }

  std::vector<Chunk> chunks;
  bool open = false;
  bool nestedWrongly = false;
  bool otherWrites = false;
};

// Hands out the chunks given, in order; counts opens and closes.
class ScriptedLoad : public ILoad {
 public:
  explicit ScriptedLoad(std::vector<Chunk> c) : chunks(std::move(c)) {}
  IOResult OpenChunk() override {
    if (next >= chunks.size()) return IO_END;
    current = next++;
    ++opens;
    return IO_OK;
  }
  USHORT CurChunkID() override { return static_cast<USHORT>(chunks[current].id); }
  IOResult ReadCStringChunk(char** buf) override {
    if (chunks[current].unreadable) return IO_ERROR;
    *buf = chunks[current].text.data();
    return IO_OK;
  }
  IOResult Read(void*, ULONG, ULONG*) override { return IO_ERROR; }
  IOResult CloseChunk() override {
    ++closes;
    return IO_OK;
  }

  std::vector<Chunk> chunks;
  std::size_t next = 0;
  std::size_t current = 0;
  int opens = 0;
  int closes = 0;
};

// A Bezier float controller holding keys (time, value).
inline Control* KeyedController(const std::vector<std::pair<TimeValue, float>>& keys) {
  auto* ctrl = static_cast<Control*>(CreateInstance(CTRL_FLOAT_CLASS_ID, BEZIER_FLOAT_CLASS_ID));
  EXPECT_NE(ctrl, nullptr);
  if (!ctrl) return nullptr;
  IKeyControl* kc = GetKeyControlInterface(ctrl);
  EXPECT_NE(kc, nullptr);
  for (auto [t, v] : keys) {
    IBezFloatKey k;
    k.time = t;
    k.val = v;
    kc->AppendKey(&k);
  }
  kc->SortKeys();
  return ctrl;
}

inline float ControllerValue(Control* ctrl, TimeValue t) {
  float v = 0.0f;
  Interval valid = FOREVER;
  ctrl->GetValue(t, &v, valid);
  return v;
}

// Gives every channel of m a block of the earlier stored layout (version 0).
// Channel 3: three targets, Percent keyed, limits 10 and 90, material ids 1 + t,
// the Set Keys mark on. Channel 1: no targets, Percent keyed. Channel 60: an old
// block of 32 parameters, two targets. The rest: empty old blocks.
inline void MakeOldBlocks(MorphChannelMod* m) {
  for (int c = 0; c < kMaxChannels; ++c) {
    int params = c == 60 ? 32 : kNumChannelParams;
    IParamBlock* old = CreateParameterBlock(m->channelDesc, params, 0);
    m->ReplaceReference(kFirstChannelRef + c, old, TRUE);
  }
  IParamBlock* b3 = m->channelBlock[3];
  b3->SetValue(kChanTargetCount, 0, 3);
  b3->SetValue(kChanMin, 0, 10.0f);
  b3->SetValue(kChanMax, 0, 90.0f);
  b3->SetValue(kChanSelectedOnly, 0, 1);
  b3->SetValue(kChanProgression, 0, 250.0f);
  b3->SetValue(kChanSmoothing, 0, 0.25f);
  b3->SetValue(kChanKeySelected, 0, 1);
  for (int t = 0; t < kMaxTargets; ++t) b3->SetValue(kChanTargetMtlId + t, 0, 1 + t);
  b3->SetController(kChanPercent, KeyedController({{0, 0.0f}, {1600, 75.0f}, {4800, 30.0f}}), FALSE);
  for (int t = 0; t < 3; ++t) m->ReplaceReference(TargetRef(3, t), TriangleTarget(static_cast<float>(t)), TRUE);
  IParamBlock* b1 = m->channelBlock[1];
  b1->SetController(kChanPercent, KeyedController({{0, 10.0f}, {1600, 60.0f}}), FALSE);
  b1->SetValue(kChanMax, 0, 40.0f);
  IParamBlock* b60 = m->channelBlock[60];
  b60->SetValue(kChanTargetCount, 0, 2);
  b60->SetValue(kChanPercent, 0, 45.0f);
  m->channelName[3] = "Old smile";
  m->targetName[3][2] = "third";
}

// One modifier per test, deleted as the host deletes an object nobody holds.
class ModelTest : public ::testing::Test {
 protected:
  void SetUp() override { mod = new MorphChannelMod(); }
  // The modifier first: its holders' slots are cleared as it goes.
  void TearDown() override {
    if (mod) mod->DeleteThis();
    for (Holder* h : holders) h->DeleteThis();
  }
  Holder* Watch(RefTargetHandle target) {
    holders.push_back(HoldWith(target));
    return holders.back();
  }

  MorphChannelMod* mod = nullptr;
  std::vector<Holder*> holders;
};

}  // namespace modeltest
