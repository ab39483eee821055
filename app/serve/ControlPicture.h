// The picture a control shows now, as the page draws it: a bitmap static's
// bitmap, or the image of a custom button's image list for its state.
#pragma once
#include <cstdint>
#include <string>

#include "host/WinTypes.h"

// The PNG of control's picture; false when it is no window or shows none.
bool ControlPicturePng(HWND control, std::string& png);
// The handle a page names a control by (its number in decimal), or null.
HWND ControlFromNumber(const std::string& number);
std::string ControlNumber(HWND control);
