// The update window (dialog 228): a modal window with a progress bar, shown while
// the channel blocks of an older stored layout are converted.
#pragma once
#include "host/WinTypes.h"

// Its dialog procedure; the initialisation parameter is the modifier to convert,
// and the conversion runs, and ends the window, before the initialisation answers.
INT_PTR UpdateWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// One step of the update window's progress bar; nothing while it is not open.
void StepUpgradeProgress();
// Ends the update window, when it is open.
void EndUpgradeWindow();
