// The shared pieces of the button pictures.
#include "resources/PictureParts.h"

// Draws the small shapes that several pictures share, straight onto the caller's canvas and at the
// position given. The cube and the bin fill their faces first and draw the ink lines afterwards,
// so the lines stay on top. The hand comes from a character map, the plus from two thick strokes.
void DrawCube(Canvas& canvas, float x, float y, float size) {
  float h = size / 2.0f, q = size / 4.0f;
  CanvasPoint top[4] = {{x + h, y}, {x + size, y + q}, {x + h, y + h}, {x, y + q}};
  CanvasPoint left[4] = {{x, y + q}, {x + h, y + h}, {x + h, y + size}, {x, y + size - q}};
  CanvasPoint right[4] = {{x + h, y + h}, {x + size, y + q}, {x + size, y + size - q}, {x + h, y + size}};
  canvas.FillPolygon(top, 4, MixColour(kCubeFace, RGB(255, 255, 255), 0.45f));
  canvas.FillPolygon(left, 4, kCubeFace);
  canvas.FillPolygon(right, 4, ShadeColour(kCubeFace, 0.6f));
  // Outline only around the silhouette: at button size the shaded faces show the edges.
  const CanvasPoint outline[6] = {{x + h, y}, {x + size, y + q}, {x + size, y + size - q},
                                  {x + h, y + size}, {x, y + size - q}, {x, y + q}};
  for (int i = 0; i < 6; ++i) {
    const CanvasPoint& a = outline[i];
    // The modulo closes the outline: corner 5 connects back to corner 0.
    const CanvasPoint& b = outline[(i + 1) % 6];
    canvas.Line(a.x, a.y, b.x, b.y, kInk);
  }
}

void DrawBin(Canvas& canvas, int x, int y, int w, int h) {
  // Lid with its handle, then a body that narrows towards the bottom, with slats.
  canvas.FillRect(x + w / 2 - 1, y, 3, 1, kInk);
  canvas.FillRect(x, y + 1, w, 2, kInk);
  // The body starts below the one-row handle and the two-row lid, and ends on the last row of the
  // box.
  float top = static_cast<float>(y + 3), bottom = static_cast<float>(y + h - 1);
  float l0 = static_cast<float>(x + 1), r0 = static_cast<float>(x + w - 2);
  CanvasPoint body[4] = {{l0, top}, {r0, top}, {r0 - 1.0f, bottom}, {l0 + 1.0f, bottom}};
  canvas.FillPolygon(body, 4, kBinGrey);
  canvas.Line(l0, top, l0 + 1.0f, bottom, kInk);
  canvas.Line(r0, top, r0 - 1.0f, bottom, kInk);
  canvas.Line(l0 + 1.0f, bottom, r0 - 1.0f, bottom, kInk);
  // Slats keep clear of the slanted sides. For x = 0 and w = 12 the sides are at 1 and 10, giving
  // slats at 3.5 and 6.0; a bin 7 wide or less gets none.
  for (float sx = l0 + 2.5f; sx < r0 - 1.5f; sx += 2.5f) canvas.Line(sx, top + 1.0f, sx, bottom - 1.0f, kInkSoft);
}

void DrawPickingHand(Canvas& canvas, int x, int y) {
  static const char* const rows[] = {
      "..kk.....", ".kwwk....", ".kwwk....", ".kwwkkk..", ".kwwkwwkk",
      "kkwwwwwwk", "kwkwwwwwk", "kwwwwwwwk", ".kwwwwwk.", "..kkkkk..",
  };
  static const SpriteInk inks[] = {{'k', kInk}, {'w', RGB(255, 236, 208)}};
  // The 10 and the 2 are the lengths of rows and inks, so change them together with the tables.
  canvas.Sprite(x, y, rows, 10, inks, 2);
}

void DrawPlus(Canvas& canvas, float cx, float cy, float half, COLORREF colour) {
  canvas.Line(cx - half, cy, cx + half, cy, colour, 2.0f);
  canvas.Line(cx, cy - half, cx, cy + half, colour, 2.0f);
}
