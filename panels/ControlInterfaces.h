// Holding the interfaces of custom controls: a held interface is released before
// the slot is filled again, and a released slot is cleared.
#pragma once
#include "host/win/CustomControls.h"

void AcquireSpinner(ISpinnerControl*& held, HWND dialog, int id);
void AcquireButton(ICustButton*& held, HWND dialog, int id);
void ReleaseSpinner(ISpinnerControl*& held);
void ReleaseButton(ICustButton*& held);

// Gives button the same picture of images in all four states, size 20 x 20.
void SetToolImage(ICustButton* button, HIMAGELIST images, int index);
