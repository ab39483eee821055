// The modifier that a rollup or dialog edits: stored as the window's user data when
// the window initialises, read back by every later message.
#pragma once
#include "host/win/WinUser.h"

class MorphChannelMod;

inline void StoreDialogModifier(HWND window, LPARAM modifier) {
  SetWindowLongA(window, GWL_USERDATA, static_cast<LONG>(modifier));
}

// Null until the window has initialised: such messages are left unhandled.
inline MorphChannelMod* DialogModifier(HWND window) {
  return reinterpret_cast<MorphChannelMod*>(GetWindowLongA(window, GWL_USERDATA));
}

// The conventions of every dialog procedure in one place: WM_INITDIALOG stores the
// modifier it brings; the answer is the window's modifier, null until one is
// stored, and a message without one is left unhandled.
inline MorphChannelMod* MessageModifier(HWND window, UINT message, LPARAM lParam) {
  if (message == WM_INITDIALOG) StoreDialogModifier(window, lParam);
  return DialogModifier(window);
}
