// The Set Keys dialog: keys chosen channels and their tangent types at the
// current time.
#pragma once
#include "host/WinTypes.h"

class MorphChannelMod;

// Opens the dialog for the modifier unless it is already open; an open Load
// Animation Data dialog closes first.
void OpenSetKeysDialog(MorphChannelMod* mod);

INT_PTR SetKeysDlgProc(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);
