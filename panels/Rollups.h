// The dialog procedures of the modifier's three command-panel rollups. Each takes
// the modifier as its initialisation parameter.
#pragma once
#include "host/win/WinUser.h"

// Parameters (dialog 101): switches, channel count, page and ten channel rows.
INT_PTR ParamsRollupProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Channel Settings (dialog 103): the current channel's limits, values and targets.
INT_PTR ChannelRollupProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// About (dialog 102): picture and version, nothing interactive.
INT_PTR AboutRollupProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// (Re)configures the Parameters rollup's rows and buttons for the modifier's
// current page, then refreshes both rollups.
void SetupParamsRollup(HWND window);
