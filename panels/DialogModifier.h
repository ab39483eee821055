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
