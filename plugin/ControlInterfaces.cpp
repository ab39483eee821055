// Acquiring and releasing custom-control interfaces through the modifier's slots.
#include "plugin/ControlInterfaces.h"

#include "plugin/PanelState.h"

namespace {

// Each acquire function runs the matching release first, so a slot holds at most one interface and
// can be filled again when a dialog is set up anew. The two setup functions build on this: they
// fill the slot, stop if the dialog gave no interface, and then give the button its pictures.
constexpr int kArrowSize = 16;
constexpr int kTangentTypes = 6;
constexpr int kTangentWidth = 44;
constexpr int kTangentHeight = 35;

}  // namespace

void ReleaseSpinner(ISpinnerControl*& held) {
  if (held) ReleaseISpinner(held);
  held = nullptr;
}

void ReleaseButton(ICustButton*& held) {
  if (held) ReleaseICustButton(held);
  held = nullptr;
}

void AcquireSpinner(ISpinnerControl*& held, HWND dialog, int id) {
  // Releasing first keeps the interface already in the slot from being lost when the new one
  // overwrites it.
  ReleaseSpinner(held);
  held = GetISpinner(GetDlgItem(dialog, id));
}

void AcquireButton(ICustButton*& held, HWND dialog, int id) {
  ReleaseButton(held);
  held = GetICustButton(GetDlgItem(dialog, id));
}

void SetToolImage(ICustButton* button, HIMAGELIST images, int index) {
  if (button) button->SetImage(images, index, index, index, index, 20, 20);
}

void SetupArrowButton(ICustButton*& held, HWND dialog, int id, int image, const char* tooltip) {
  AcquireButton(held, dialog, id);
  if (!held) return;
  held->SetImage(arrowImages, image, image, image, image, kArrowSize, kArrowSize);
  held->SetTooltip(TRUE, tooltip);
}

void SetupTangentButton(ICustButton*& held, HWND dialog, int id, HIMAGELIST images, int type) {
  AcquireButton(held, dialog, id);
  if (!held) return;
  // The type indexes both the entries and the pictures, so it must lie from 0 to 5: 5 stays 5,
  // while 6 or -1 becomes 0.
  int shown = type >= 0 && type < kTangentTypes ? type : 0;
  FlyOffData entries[kTangentTypes];
  for (int i = 0; i < kTangentTypes; ++i) entries[i] = FlyOffData{i, i, i, i};
  held->SetFlyOff(kTangentTypes, entries, 0, shown, FLY_UP, 1);
  held->SetImage(images, shown, shown, shown, shown, kTangentWidth, kTangentHeight);
}
