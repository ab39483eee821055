// The file chooser for animation data and channel files, in save or open mode.
#pragma once
#include "host/CStr.h"

// Shows the host's save (saveMode 1) or open (saveMode 0) file dialog over the active
// window, proposing the last path chosen in either mode. Returns 1 with the chosen path
// in destination, or 0 when the user cancels (destination is then unchanged).
int ChooseDataFile(CStr& destination, int saveMode);
