// A host with the built module loaded, for tests that put the Blendcraft
// modifier on scene nodes.
#pragma once
#include <gtest/gtest.h>

#include "app/hostapp/HostApp.h"
#include "host/AnimState.h"
#include "host/Hold.h"

inline const Class_ID kBlendcraftModID(0x29E5007F, 0x06F36F3C);

class WithModule : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetAnimState();
    std::string error;
    ASSERT_TRUE(app.LoadModule(BLENDC_MODULE_PATH, error)) << error;
  }
  void TearDown() override { ResetAnimState(); }
  // A new Blendcraft modifier made through the host, as the command panel does.
  Modifier* NewBlendcraft() {
    auto* made = static_cast<Animatable*>(app.HostCreateObject(OSM_CLASS_ID, kBlendcraftModID));
    return dynamic_cast<Modifier*>(made);
  }

  HostApp app;
};
