// HostApp's pick mode: entering and leaving it, the node pick with its filter,
// and the user's clicks in a view while it is active.
#include "app/hostapp/HostApp.h"

// Starting the mode that is active ends it: the second press of the button that
// started it, as the host's pick buttons toggle.
void HostApp::HostStartPicking(PickModeCallback* mode) {
  bool again = mode && mode == pickMode;
  HostStopPicking();
  if (!mode || again) return;
  pickMode = mode;
  mode->EnterMode(this);
}

void HostApp::HostStopPicking() {
  if (!pickMode) return;
  PickModeCallback* mode = pickMode;
  pickMode = nullptr;
  mode->ExitMode(this);
}

INode* HostApp::HostPickNode(HWND, IPoint2, PickNodeCallback* filter) {
  INode* node = pointedNode;
  if (node && filter && !filter->Filter(node)) node = nullptr;
  pickView.closest = node;
  return node;
}

PickOutcome HostApp::PickNode(INode* node) {
  PickOutcome outcome = PickInView(node);
  ActionDone();
  return outcome;
}

PickOutcome HostApp::PickInView(INode* node) {
  if (!pickMode) return PickOutcome::kNoPickMode;
  PickModeCallback* mode = pickMode;
  // The view's hit is the node under the cursor until a node pick filters it.
  pickView.closest = node;
  pointedNode = node;
  BOOL hit = mode->HitTest(this, panel.MainWindow(), &pickView, IPoint2{}, 0);
  pointedNode = nullptr;
  if (!hit) {
    pickView.closest = nullptr;
    return PickOutcome::kNotHit;
  }
  BOOL ends = mode->Pick(this, &pickView);
  pickView.closest = nullptr;
  if (!ends) return PickOutcome::kPicked;
  // The mode may have ended itself, or started another, while picking.
  if (pickMode == mode) HostStopPicking();
  return PickOutcome::kPickedAndEnded;
}

bool HostApp::RightClickInView() {
  if (!pickMode) return false;
  PickModeCallback* mode = pickMode;
  bool ends = mode->RightClick(this, &pickView);
  if (ends && pickMode == mode) HostStopPicking();
  ActionDone();
  return ends;
}
