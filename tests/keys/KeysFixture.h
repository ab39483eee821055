// Keys as a person makes them: the panels of a node carrying a Blendcraft
// modifier, the Keys button pressed or right-clicked through the user agent, and
// readers of the controllers and keys that come of it.
#pragma once
#include <gtest/gtest.h>

#include <vector>

#include "host/Control.h"
#include "host/Hold.h"
#include "keys/SetKeysDialog.h"
#include "panels/PanelFixture.h"
#include "plugin/PanelState.h"

namespace keystest {

constexpr TimeValue kFrame = 160;

// One key as stored, whatever its controller's kind.
struct KeyView {
  TimeValue time = 0;
  DWORD flags = 0;
  float val = 0.0f;
  float intan = 0.0f, outtan = 0.0f;                                    // Bezier
  float tens = 0.0f, cont = 0.0f, bias = 0.0f, easeIn = 0.0f, easeOut = 0.0f;  // TCB
};

inline std::vector<KeyView> KeysOf(Control* ctrl) {
  std::vector<KeyView> out;
  IKeyControl* keys = GetKeyControlInterface(ctrl);
  if (!keys) return out;
  Class_ID cid = ctrl->ClassID();
  for (int i = 0; i < keys->GetNumKeys(); ++i) {
    KeyView v;
    if (cid == BEZIER_FLOAT_CLASS_ID) {
      IBezFloatKey k;
      keys->GetKey(i, &k);
      v = KeyView{k.time, k.flags, k.val, k.intan, k.outtan};
    } else if (cid == TCBINTERP_FLOAT_CLASS_ID) {
      ITCBFloatKey k;
      keys->GetKey(i, &k);
      v = KeyView{k.time, k.flags, k.val, 0, 0, k.tens, k.cont, k.bias, k.easeIn, k.easeOut};
    } else if (cid == LININTERP_FLOAT_CLASS_ID) {
      ILinFloatKey k;
      keys->GetKey(i, &k);
      v.time = k.time;
      v.flags = k.flags;
      v.val = k.val;
    }
    out.push_back(v);
  }
  return out;
}

class KeysTest : public paneltest::PanelTest {
 protected:
  void SetUp() override {
    PanelTest::SetUp();
    theHold.Reset();
  }
  void TearDown() override {
    PanelTest::TearDown();
    theHold.Reset();
  }

  // A whole click: the press keys, the release does nothing more.
  void PressKeys() { ASSERT_TRUE(UserAgent::Click(In(Params(), IDC_KEYS))); }
  void RightClickKeys() { ASSERT_TRUE(UserAgent::RightClick(In(Params(), IDC_KEYS))); }

  Control* Ctrl(int c, int which) const { return mod->channelBlock[c]->GetController(which); }
  std::vector<KeyView> Keys(int c, int which) const { return KeysOf(Ctrl(c, which)); }
  // Channels whose value `which` got a controller.
  std::vector<int> Keyed(int which) const {
    std::vector<int> keyed;
    for (int c = 0; c < kMaxChannels; ++c)
      if (Ctrl(c, which)) keyed.push_back(c);
    return keyed;
  }
  int BoxesShown() const { return static_cast<int>(UserAgent::MessageBoxes().size()); }
};

}  // namespace keystest
