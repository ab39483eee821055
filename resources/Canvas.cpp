// The drawing operations of Canvas: clipped plots, shapes by pixel-centre tests,
// curves as short line pieces.
#include "resources/Canvas.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "resources/Glyphs.h"

namespace {

// Draws shapes into a COLORREF array by testing pixels against geometry, without smoothing the
// edges. Shapes work out a bounding box or a grid of cells, decide for each pixel whether it
// belongs, and end in Plot, which drops whatever falls outside the canvas; Fill alone writes the
// array directly. Larger shapes are built from smaller ones: Curve and the shaft of Arrow use
// Line, the head of Arrow uses FillPolygon, and Disc uses Ring. A pixel's centre is at its
// whole-number coordinates, so later drawing simply covers earlier drawing at the same x and y.
BYTE Red(COLORREF c) { return static_cast<BYTE>(c & 0xff); }
BYTE Green(COLORREF c) { return static_cast<BYTE>((c >> 8) & 0xff); }
BYTE Blue(COLORREF c) { return static_cast<BYTE>((c >> 16) & 0xff); }

// Rounds and clamps before narrowing, since a plain cast would wrap: 300 becomes 255, not 44.
BYTE Channel(float v) { return static_cast<BYTE>(std::clamp(std::lround(v), 0L, 255L)); }

// Squared distance of point p from the segment a-b.
float SegmentDistance2(float px, float py, float ax, float ay, float bx, float by) {
  float dx = bx - ax, dy = by - ay;
  float len2 = dx * dx + dy * dy;
  // t is where p projects onto the segment, 0 at a and 1 at b. A segment of no length uses t = 0,
  // which avoids dividing by zero and gives the distance to the point a.
  float t = len2 > 0.0f ? ((px - ax) * dx + (py - ay) * dy) / len2 : 0.0f;
  // Clamping makes the ends count as points. For (0,0)-(10,0) and p = (13,4), t goes from 1.3 to
  // 1, and the squared distance is 9 + 16 = 25.
  t = std::clamp(t, 0.0f, 1.0f);
  float ex = ax + t * dx - px, ey = ay + t * dy - py;
  return ex * ex + ey * ey;
}

}  // namespace

int TextWidth(const char* text, int scale) {
  int count = static_cast<int>(std::strlen(text));
  // Each letter advances by its width plus one gap column, and the last gap is taken off: two
  // letters 5 wide take 2 * 6 - 1 = 11 pixels at scale 1 and 22 at scale 2.
  return count == 0 ? 0 : count * (kGlyphWidth + 1) * scale - scale;
}

COLORREF ShadeColour(COLORREF colour, float factor) {
  return RGB(Channel(Red(colour) * factor), Channel(Green(colour) * factor), Channel(Blue(colour) * factor));
}

COLORREF MixColour(COLORREF a, COLORREF b, float t) {
  // y - x is computed as int, so blending downwards works: from 200 to 100 at t = 0.25 gives 175.
  auto mix = [t](BYTE x, BYTE y) { return Channel(x + (y - x) * t); };
  return RGB(mix(Red(a), Red(b)), mix(Green(a), Green(b)), mix(Blue(a), Blue(b)));
}

Canvas::Canvas(COLORREF* pixelArray, int w, int h) : pixels(pixelArray), width(w), height(h) {}

COLORREF Canvas::At(int x, int y) const {
  // Outside the canvas the answer is 0, the same value as black, so a caller can't tell the two
  // apart.
  if (x < 0 || y < 0 || x >= width || y >= height) return 0;
  return pixels[y * width + x];
}

void Canvas::Fill(COLORREF colour) { std::fill(pixels, pixels + width * height, colour); }

void Canvas::Plot(int x, int y, COLORREF colour) {
  if (x < 0 || y < 0 || x >= width || y >= height) return;
  pixels[y * width + x] = colour;
}

void Canvas::FillRect(int x, int y, int w, int h, COLORREF colour) {
  for (int row = y; row < y + h; ++row)
    for (int col = x; col < x + w; ++col) Plot(col, row, colour);
}

void Canvas::FrameRect(int x, int y, int w, int h, COLORREF colour) {
  FillRect(x, y, w, 1, colour);
  // The far edges sit at h - 1 and w - 1, which keeps the frame inside the same w x h area that
  // FillRect would cover.
  FillRect(x, y + h - 1, w, 1, colour);
  FillRect(x, y, 1, h, colour);
  FillRect(x + w - 1, y, 1, h, colour);
}

void Canvas::Line(float x0, float y0, float x1, float y1, COLORREF colour, float thickness) {
  float half = thickness * 0.5f;
  // Compared with squared distances, which saves a square root per pixel. Equality counts as
  // inside: a horizontal line at y = 7.5 with thickness 1 paints both row 7 and row 8.
  float limit = half * half;
  // The box is widened by half the thickness and rounded outwards, so the rounded ends and sides
  // are not cut off.
  int left = static_cast<int>(std::floor(std::min(x0, x1) - half));
  int right = static_cast<int>(std::ceil(std::max(x0, x1) + half));
  int top = static_cast<int>(std::floor(std::min(y0, y1) - half));
  int bottom = static_cast<int>(std::ceil(std::max(y0, y1) + half));
  for (int y = top; y <= bottom; ++y)
    for (int x = left; x <= right; ++x)
      if (SegmentDistance2(static_cast<float>(x), static_cast<float>(y), x0, y0, x1, y1) <= limit)
        Plot(x, y, colour);
}

// A disc is a ring whose band reaches from the centre to the radius.
void Canvas::Disc(float cx, float cy, float radius, COLORREF colour) {
  // For radius 8 this is a ring at 4 with thickness 8: its band runs from 4 - 4 = 0 to 4 + 4 = 8.
  Ring(cx, cy, radius * 0.5f, colour, radius);
}

void Canvas::Ring(float cx, float cy, float radius, COLORREF colour, float thickness) {
  // A band thicker than twice the radius would give a negative inner edge; at 0 the ring has no
  // hole.
  float inner = std::max(0.0f, radius - thickness * 0.5f);
  float outer = radius + thickness * 0.5f;
  for (int y = static_cast<int>(std::floor(cy - outer)); y <= static_cast<int>(std::ceil(cy + outer)); ++y)
    for (int x = static_cast<int>(std::floor(cx - outer)); x <= static_cast<int>(std::ceil(cx + outer)); ++x) {
      float d = std::hypot(x - cx, y - cy);
      if (d <= outer && (inner == 0.0f || d >= inner)) Plot(x, y, colour);
    }
}

void Canvas::ShadedBall(float cx, float cy, float radius, COLORREF colour) {
  // Light from the upper left and in front; a small white highlight where it hits square on.
  const float lx = -0.45f, ly = -0.55f, lz = 0.70f;
  for (int y = static_cast<int>(std::floor(cy - radius)); y <= static_cast<int>(std::ceil(cy + radius)); ++y)
    for (int x = static_cast<int>(std::floor(cx - radius)); x <= static_cast<int>(std::ceil(cx + radius)); ++x) {
      // Position relative to the centre in units of the radius, which also gives the x and y of
      // the surface normal.
      float nx = (x - cx) / radius, ny = (y - cy) / radius;
      float d2 = nx * nx + ny * ny;
      // Skips pixels off the ball and keeps the square root below from getting a negative
      // argument.
      if (d2 >= 1.0f) continue;
      float nz = std::sqrt(1.0f - d2);
      // The cosine between normal and light, as the light vector is very nearly of unit length.
      // Parts facing away would be negative and are held at 0.
      float lit = std::max(0.0f, nx * lx + ny * ly + nz * lz);
      // Unlit parts keep 35% of the colour, so the dark side still shows the ball's hue.
      COLORREF shaded = ShadeColour(colour, 0.35f + 0.65f * lit);
      // The high power keeps the highlight small: lit = 1 gives 1, while lit = 0.8 gives only
      // about 0.07.
      float shine = std::pow(lit, 12.0f);
      Plot(x, y, MixColour(shaded, RGB(255, 255, 255), shine * 0.8f));
    }
}

void Canvas::FillPolygon(const CanvasPoint* corners, int count, COLORREF colour) {
  if (count < 3) return;
  float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
  for (int i = 1; i < count; ++i) {
    minX = std::min(minX, corners[i].x);
    maxX = std::max(maxX, corners[i].x);
    minY = std::min(minY, corners[i].y);
    maxY = std::max(maxY, corners[i].y);
  }
  for (int y = static_cast<int>(std::floor(minY)); y <= static_cast<int>(std::ceil(maxY)); ++y)
    for (int x = static_cast<int>(std::floor(minX)); x <= static_cast<int>(std::ceil(maxX)); ++x) {
      // Even-odd rule on the pixel centre; edges count as inside so thin shapes keep their pixels.
      bool inside = false;
      // j trails i by one and starts at the last corner, so the closing edge is tested too.
      for (int i = 0, j = count - 1; i < count; j = i++) {
        const CanvasPoint& a = corners[i];
        const CanvasPoint& b = corners[j];
        // 0.1 is a squared distance, so a centre within about 0.32 pixel of an edge is inside at
        // once, whatever the crossings counted so far.
        if (SegmentDistance2(static_cast<float>(x), static_cast<float>(y), a.x, a.y, b.x, b.y) <= 0.1f) {
          inside = true;
          break;
        }
        // An edge counts when its ends lie on different sides of the row and it crosses to the
        // right of x. The first test rules out horizontal edges, so b.y - a.y is never 0 in the
        // division, and its strict > on both ends counts a shared corner consistently.
        if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x) inside = !inside;
      }
      if (inside) Plot(x, y, colour);
    }
}

void Canvas::Arrow(float x0, float y0, float x1, float y1, float head, COLORREF colour, float thickness) {
  float dx = x1 - x0, dy = y1 - y0;
  float len = std::hypot(dx, dy);
  // Without a length there is no direction, and the division below would fail; nothing is drawn.
  if (len == 0.0f) return;
  float ux = dx / len, uy = dy / len;
  // The shaft stops at the base of the head, so a thick line doesn't blunt the tip.
  float baseX = x1 - ux * head, baseY = y1 - uy * head;
  Line(x0, y0, baseX, baseY, colour, thickness);
  float wing = head * 0.6f;
  // The wings lie at right angles to the shaft. From (2, 7.5) to (13.5, 7.5) with head 6, the base
  // is at x = 7.5 and the wings at y = 11.1 and 3.9.
  CanvasPoint tip[3] = {{x1, y1}, {baseX - uy * wing, baseY + ux * wing}, {baseX + uy * wing, baseY - ux * wing}};
  FillPolygon(tip, 3, colour);
}

void Canvas::Curve(CanvasPoint p0, CanvasPoint p1, CanvasPoint p2, CanvasPoint p3, COLORREF colour,
                   float thickness) {
  const int pieces = 32;
  CanvasPoint last = p0;
  for (int i = 1; i <= pieces; ++i) {
    float t = static_cast<float>(i) / pieces, s = 1.0f - t;
    // The cubic Bernstein weights, which add up to 1. At i = 32, t is 1 and just d remains, so the
    // curve ends exactly on p3.
    float a = s * s * s, b = 3.0f * s * s * t, c = 3.0f * s * t * t, d = t * t * t;
    CanvasPoint next = {a * p0.x + b * p1.x + c * p2.x + d * p3.x, a * p0.y + b * p1.y + c * p2.y + d * p3.y};
    // Each piece starts where the last one ended, and Line's rounded ends fill the joints of thick
    // curves.
    Line(last.x, last.y, next.x, next.y, colour, thickness);
    last = next;
  }
}

void Canvas::Sprite(int x, int y, const char* const* rows, int rowCount, const SpriteInk* inks, int inkCount) {
  for (int r = 0; r < rowCount; ++r)
    for (int c = 0; rows[r][c] != '\0'; ++c)
      for (int k = 0; k < inkCount; ++k)
        if (inks[k].key == rows[r][c]) {
          // The first ink with a matching key wins; a second entry with the same key has no
          // effect.
          Plot(x + c, y + r, inks[k].colour);
          break;
        }
}

void Canvas::Text(int x, int y, const char* text, COLORREF colour, int scale) {
  for (const char* p = text; *p != '\0'; ++p) {
    // A character without a glyph gives null here; it draws nothing but still takes up its space.
    const char* const* rows = GlyphRows(*p);
    if (rows != nullptr)
      for (int r = 0; r < kGlyphHeight; ++r)
        for (int c = 0; c < kGlyphWidth; ++c)
          if (rows[r][c] == '#') FillRect(x + c * scale, y + r * scale, scale, scale, colour);
    // The same advance as in TextWidth; the two must change together, or text placed by its
    // measured width will shift.
    x += (kGlyphWidth + 1) * scale;
  }
}
