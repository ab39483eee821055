// The mask colours of the button pictures: pixels of these colours are the
// transparent ones when the pictures are added to their image lists.
#pragma once
#include "host/WinTypes.h"

constexpr COLORREF kRowButtonMask = RGB(255, 255, 255);
constexpr COLORREF kToolButtonMask = RGB(200, 200, 200);
constexpr COLORREF kArrowMask = RGB(200, 200, 200);
