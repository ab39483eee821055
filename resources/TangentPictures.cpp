// The Bezier tangent strips: one 44 x 35 picture per tangent type (smooth, linear,
// step, fast, slow, custom). Each shows a key between two neighbours; the in strip
// draws the curve arriving at the key strongly, the out strip the curve leaving it.
#include <cmath>

#include "resources/PictureParts.h"
#include "resources/Pictures.h"

namespace {

constexpr int kCellWidth = 44;
constexpr int kTangentTypes = 6;
constexpr COLORREF kFace = RGB(212, 208, 200);
constexpr COLORREF kFaint = RGB(150, 150, 150);

// Where the three keys of a picture lie, relative to its cell.
constexpr float kLeftX = 3.0f, kKeyX = 21.5f, kRightX = 40.0f;
constexpr float kLowY = 28.0f, kKeyY = 6.5f;

// The rise towards the key on the arriving side and the fall after it on the leaving
// side, as fractions 0 to 1 of the key's height along 0 to 1 of each side.
struct TangentShape {
  float (*arriving)(float u);
  float (*leaving)(float u);
};

const TangentShape kShapes[kTangentTypes] = {
    {[](float u) { return (1.0f - std::cos(u * 3.1415927f)) / 2.0f; },
     [](float u) { return (1.0f + std::cos(u * 3.1415927f)) / 2.0f; }},
    {[](float u) { return u; }, [](float u) { return 1.0f - u; }},
    {nullptr, nullptr},
    {[](float u) { return u * u * u; }, [](float u) { return (1.0f - u) * (1.0f - u) * (1.0f - u); }},
    {[](float u) { return 1.0f - (1.0f - u) * (1.0f - u) * (1.0f - u); },
     [](float u) { return 1.0f - u * u * u; }},
    {nullptr, nullptr},
};

float HeightY(float v) { return kLowY + (kKeyY - kLowY) * v; }

void DrawSide(Canvas& canvas, float ox, float fromX, float toX, float (*shape)(float), COLORREF colour,
              float thickness) {
  const int pieces = 24;
  for (int i = 0; i < pieces; ++i) {
    float u0 = static_cast<float>(i) / pieces, u1 = static_cast<float>(i + 1) / pieces;
    canvas.Line(ox + fromX + (toX - fromX) * u0, HeightY(shape(u0)), ox + fromX + (toX - fromX) * u1,
                HeightY(shape(u1)), colour, thickness);
  }
}

// A step holds its value up to the next key and jumps there.
void DrawStepSide(Canvas& canvas, float ox, bool arriving, COLORREF colour, float thickness) {
  if (arriving) {
    canvas.Line(ox + kLeftX, kLowY, ox + kKeyX, kLowY, colour, thickness);
    canvas.Line(ox + kKeyX, kLowY, ox + kKeyX, kKeyY, colour, thickness);
  } else {
    canvas.Line(ox + kKeyX, kKeyY, ox + kRightX, kKeyY, colour, thickness);
    canvas.Line(ox + kRightX, kKeyY, ox + kRightX, kLowY, colour, thickness);
  }
}

// A custom tangent: the curve follows a tilted handle through the key, drawn with its ends.
void DrawCustomSide(Canvas& canvas, float ox, bool arriving, COLORREF colour, float thickness) {
  const float hx = 10.0f, hy = -4.0f;
  CanvasPoint key = {ox + kKeyX, kKeyY};
  CanvasPoint handle = arriving ? CanvasPoint{key.x - hx, key.y - hy} : CanvasPoint{key.x + hx, key.y + hy};
  if (arriving)
    canvas.Curve({ox + kLeftX, kLowY}, {ox + kLeftX + 7.0f, kLowY}, handle, key, colour, thickness);
  else
    canvas.Curve(key, handle, {ox + kRightX - 6.0f, kLowY}, {ox + kRightX, kLowY}, colour, thickness);
  canvas.Line(key.x, key.y, handle.x, handle.y, colour);
  canvas.FillRect(static_cast<int>(std::lround(handle.x)) - 1, static_cast<int>(std::lround(handle.y)) - 1, 3, 3,
                  colour);
}

void DrawSideOfType(Canvas& canvas, int type, float ox, bool arriving, COLORREF colour, float thickness) {
  if (type == 2) {
    DrawStepSide(canvas, ox, arriving, colour, thickness);
  } else if (type == 5) {
    DrawCustomSide(canvas, ox, arriving, colour, thickness);
  } else if (arriving) {
    DrawSide(canvas, ox, kLeftX, kKeyX, kShapes[type].arriving, colour, thickness);
  } else {
    DrawSide(canvas, ox, kKeyX, kRightX, kShapes[type].leaving, colour, thickness);
  }
}

void DrawStrip(Canvas& canvas, bool arrivingStrong) {
  canvas.Fill(kFace);
  for (int type = 0; type < kTangentTypes; ++type) {
    float ox = static_cast<float>(type * kCellWidth);
    canvas.FrameRect(type * kCellWidth, 0, kCellWidth, canvas.Height(), ShadeColour(kFace, 0.8f));
    DrawSideOfType(canvas, type, ox, !arrivingStrong, kFaint, 1.0f);
    DrawSideOfType(canvas, type, ox, arrivingStrong, kInk, 2.0f);
    canvas.FillRect(type * kCellWidth + 20, 5, 4, 4, kMarkRed);
  }
}

}  // namespace

void DrawInTangents(Canvas& canvas) { DrawStrip(canvas, true); }
void DrawOutTangents(Canvas& canvas) { DrawStrip(canvas, false); }
