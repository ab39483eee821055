// Acquiring and releasing custom-control interfaces through the modifier's slots.
#include "panels/ControlInterfaces.h"

// Fills and empties the interface slots that the rollups keep in the modifier; acquiring goes
// through the matching release, so setup can run again on an open panel, and releasing an empty
// slot just leaves it null.
void ReleaseSpinner(ISpinnerControl*& held) {
  if (held) ReleaseISpinner(held);
  held = nullptr;
}

void ReleaseButton(ICustButton*& held) {
  if (held) ReleaseICustButton(held);
  held = nullptr;
}

void AcquireSpinner(ISpinnerControl*& held, HWND dialog, int id) {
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
