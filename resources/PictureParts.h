// Pieces that several button pictures share: a cube, a bin, a picking hand and
// the colours of the button pictures.
#pragma once
#include "resources/Canvas.h"

// Colours of the drawn pictures. None of them equals a mask colour, so nothing
// inside a picture turns transparent by accident.
constexpr COLORREF kInk = RGB(32, 32, 40);
constexpr COLORREF kInkSoft = RGB(96, 96, 104);
constexpr COLORREF kPaper = RGB(248, 248, 240);
constexpr COLORREF kMarkRed = RGB(220, 32, 32);
constexpr COLORREF kGoGreen = RGB(32, 176, 48);
constexpr COLORREF kAxisBlue = RGB(40, 72, 224);
constexpr COLORREF kCubeFace = RGB(96, 144, 216);
constexpr COLORREF kBinGrey = RGB(120, 128, 136);

// An upright cube seen from above and in front; (x, y) is the top of its bounding box.
void DrawCube(Canvas& canvas, float x, float y, float size);
// A bin, open at the top, filling the box x, y, w, h (lid included).
void DrawBin(Canvas& canvas, int x, int y, int w, int h);
// A hand pointing up with its index finger; (x, y) is the top left of its 9 x 10 box.
void DrawPickingHand(Canvas& canvas, int x, int y);
// A plus sign centred on (cx, cy), arms of the given half length.
void DrawPlus(Canvas& canvas, float cx, float cy, float half, COLORREF colour);
