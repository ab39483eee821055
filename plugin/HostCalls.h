// The module's calls on the host (current time, redraw, dialog registration, a
// rollup's mouse messages), through the interface recorded when the panel opened.
// Outside BeginEditParams and EndEditParams there is no host to ask: the time is 0
// and the calls do nothing.
#pragma once
#include "host/Interval.h"
#include "host/WinTypes.h"

// Redraw flags: while a spinner is dragged, when it is released, after a switch.
constexpr DWORD kRedrawDragging = 2;
constexpr DWORD kRedrawReleased = 4;
constexpr DWORD kRedrawSwitched = 8;

TimeValue PanelTime();
// Asks the host to redraw its views at its current time.
void PanelRedraw(DWORD flag);
void PanelRegisterDialog(HWND window);
void PanelUnregisterDialog(HWND window);
// Mouse messages and activation of a rollup, passed on to the host.
void PanelRollupMouse(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void PanelActivated();
// Passes a rollup's activation and mouse messages on to the host; answers whether
// message was one of them (the rollup then leaves it unhandled).
bool PassRollupMouse(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
