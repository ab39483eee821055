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

// An arrow button of the channel dialogs: picture image of the arrow images in all
// four states, 16 x 16, and its tooltip.
void SetupArrowButton(ICustButton*& held, HWND dialog, int id, int image, const char* tooltip);
// A tangent button: a fly-off of the six tangent types, entry i showing picture i
// of images; it opens on type (or the first for a type outside the six), so the
// button shows the type now chosen.
void SetupTangentButton(ICustButton*& held, HWND dialog, int id, HIMAGELIST images, int type);
