// Pictures of the Parameters rollup's tool buttons: limits, relative morph,
// coordinate system, materials and keys.
#include <cmath>

#include "resources/MaskColours.h"
#include "resources/PictureParts.h"
#include "resources/Pictures.h"

namespace {

void DrawLimitBars(Canvas& canvas, int left, int right) {
  canvas.FillRect(left, 3, 2, 14, kInk);
  canvas.FillRect(right, 3, 2, 14, kInk);
}

void DrawDoubleArrow(Canvas& canvas, float from, float to, COLORREF colour) {
  float mid = (from + to) / 2.0f;
  canvas.Arrow(mid, 10.0f, to, 10.0f, 3.0f, colour, 2.0f);
  canvas.Arrow(mid, 10.0f, from, 10.0f, 3.0f, colour, 2.0f);
}

// Three strokes, red, green and blue, from three points on one row to a common point.
void DrawStrokes(Canvas& canvas, float spreadY, float meetY) {
  const COLORREF colours[3] = {kMarkRed, kGoGreen, kAxisBlue};
  const float xs[3] = {3.5f, 9.5f, 15.5f};
  for (int i = 0; i < 3; ++i) canvas.Line(xs[i], spreadY, 9.5f, meetY, colours[i], 2.0f);
  canvas.Disc(9.5f, meetY, 1.5f, kInk);
}

void DrawGlobe(Canvas& canvas) {
  canvas.ShadedBall(9.5f, 9.5f, 7.5f, RGB(112, 176, 232));
}

}  // namespace

void DrawLimitsOverridden(Canvas& canvas) {
  canvas.Fill(kToolButtonMask);
  DrawLimitBars(canvas, 6, 12);
  DrawDoubleArrow(canvas, 1.0f, 18.0f, kMarkRed);
}

void DrawLimitsHeld(Canvas& canvas) {
  canvas.Fill(kToolButtonMask);
  DrawLimitBars(canvas, 1, 17);
  DrawDoubleArrow(canvas, 4.0f, 15.0f, kGoGreen);
}

void DrawRelativeReleased(Canvas& canvas) {
  canvas.Fill(kToolButtonMask);
  DrawStrokes(canvas, 17.0f, 3.0f);
}

void DrawRelativePressed(Canvas& canvas) {
  canvas.Fill(kToolButtonMask);
  DrawStrokes(canvas, 3.0f, 17.0f);
}

void DrawOriginReleased(Canvas& canvas) {
  canvas.Fill(kToolButtonMask);
  DrawGlobe(canvas);
  // The three axes from the centre: x red to the right, y green up, z blue towards the viewer.
  canvas.Arrow(9.5f, 9.5f, 18.0f, 9.5f, 3.0f, kMarkRed);
  canvas.Arrow(9.5f, 9.5f, 9.5f, 1.0f, 3.0f, kGoGreen);
  canvas.Arrow(9.5f, 9.5f, 3.0f, 16.0f, 3.0f, kAxisBlue);
}

void DrawOriginPressed(Canvas& canvas) {
  canvas.Fill(kToolButtonMask);
  DrawGlobe(canvas);
  // Wire lines of the ball, and one vertex on them marked.
  const COLORREF wire = RGB(40, 80, 140);
  const float halfWidths[2] = {3.0f, 6.0f};
  const int pieces = 24;
  for (float rx : halfWidths)
    for (int i = 0; i < pieces; ++i) {
      float a0 = 6.2831853f * i / pieces, a1 = 6.2831853f * (i + 1) / pieces;
      canvas.Line(9.5f + rx * std::cos(a0), 9.5f + 7.0f * std::sin(a0), 9.5f + rx * std::cos(a1),
                  9.5f + 7.0f * std::sin(a1), wire);
    }
  canvas.Line(2.5f, 9.5f, 16.5f, 9.5f, wire);
  canvas.FillRect(14, 8, 4, 4, kMarkRed);
  canvas.FrameRect(13, 7, 6, 6, kInk);
}

void DrawMaterialSpheres(Canvas& canvas) {
  canvas.Fill(kToolButtonMask);
  const COLORREF colours[9] = {kMarkRed,           RGB(240, 176, 32), kGoGreen,
                               RGB(32, 176, 176),  kAxisBlue,         RGB(160, 64, 208),
                               RGB(232, 96, 160),  RGB(150, 110, 60), RGB(240, 240, 96)};
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 3; ++col)
      canvas.ShadedBall(3.5f + col * 6.0f, 3.5f + row * 6.0f, 2.8f, colours[row * 3 + col]);
}

void DrawKeyTrack(Canvas& canvas) {
  canvas.Fill(kToolButtonMask);
  // The track, its keys and the time pointer standing over it.
  canvas.FillRect(1, 11, 18, 6, kPaper);
  canvas.FrameRect(1, 11, 18, 6, kInk);
  const int keyXs[2] = {4, 14};
  for (int x : keyXs) canvas.FillRect(x - 1, 12, 3, 4, kMarkRed);
  CanvasPoint pointer[3] = {{5.5f, 1.0f}, {13.5f, 1.0f}, {9.5f, 6.0f}};
  canvas.FillPolygon(pointer, 3, kAxisBlue);
  canvas.Line(9.5f, 6.0f, 9.5f, 17.0f, kAxisBlue, 2.0f);
}
