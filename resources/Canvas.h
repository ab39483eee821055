// A pixel canvas over a bitmap's COLORREF array (top row first) and the small
// drawing operations the module's pictures are made of. Everything is clipped.
#pragma once
#include "host/WinTypes.h"

struct CanvasPoint {
  float x;
  float y;
};

// One entry of a sprite's palette: the character in the rows and its colour.
struct SpriteInk {
  char key;
  COLORREF colour;
};

class Canvas {
 public:
  // pixels must hold width x height entries and outlive the canvas.
  Canvas(COLORREF* pixels, int width, int height);

  int Width() const { return width; }
  int Height() const { return height; }
  COLORREF At(int x, int y) const;

  void Fill(COLORREF colour);
  void Plot(int x, int y, COLORREF colour);
  void FillRect(int x, int y, int w, int h, COLORREF colour);
  void FrameRect(int x, int y, int w, int h, COLORREF colour);
  // A straight line between pixel centres; thickness widens it around its axis.
  void Line(float x0, float y0, float x1, float y1, COLORREF colour, float thickness = 1.0f);
  void Disc(float cx, float cy, float radius, COLORREF colour);
  void Ring(float cx, float cy, float radius, COLORREF colour, float thickness = 1.0f);
  // A ball lit from the upper left: colour at full light, darker towards the lower right.
  void ShadedBall(float cx, float cy, float radius, COLORREF colour);
  // Fills the polygon whose count corners are given in order; a pixel is inside when its centre is.
  void FillPolygon(const CanvasPoint* corners, int count, COLORREF colour);
  // A line from (x0, y0) ending in a filled head of the given length at (x1, y1).
  void Arrow(float x0, float y0, float x1, float y1, float head, COLORREF colour, float thickness = 1.0f);
  // A cubic Bezier curve through p0 and p3 with the handles p1 and p2.
  void Curve(CanvasPoint p0, CanvasPoint p1, CanvasPoint p2, CanvasPoint p3, COLORREF colour,
             float thickness = 1.0f);
  // Draws rows of characters at (x, y); a character not in the palette leaves the pixel as it is.
  void Sprite(int x, int y, const char* const* rows, int rowCount, const SpriteInk* inks, int inkCount);
  // Writes text in the built-in 5 x 7 letters, each pixel scale x scale; (x, y) is its top left.
  void Text(int x, int y, const char* text, COLORREF colour, int scale = 1);

 private:
  COLORREF* pixels;
  int width;
  int height;
};

// The width in pixels that Text takes for text at that scale, without the trailing gap.
int TextWidth(const char* text, int scale);

// Colour arithmetic for shading: a colour scaled towards black (factor < 1) and a blend of two.
COLORREF ShadeColour(COLORREF colour, float factor);
COLORREF MixColour(COLORREF a, COLORREF b, float t);
