// Pictures that carry the product name: the banner on top of the Parameters
// rollup and the picture of the About rollup.
#include "resources/PictureParts.h"
#include "resources/Pictures.h"

namespace {

constexpr COLORREF kNightBlue = RGB(24, 40, 96);
constexpr COLORREF kDusk = RGB(112, 48, 136);
constexpr COLORREF kNameInk = RGB(255, 248, 224);

// Fades from left to right between the two colours.
void FillGradient(Canvas& canvas, COLORREF from, COLORREF to) {
  for (int x = 0; x < canvas.Width(); ++x)
    canvas.FillRect(x, 0, 1, canvas.Height(), MixColour(from, to, static_cast<float>(x) / (canvas.Width() - 1)));
}

// Writes text centred on the row y with a dark shadow below and to the right.
void CentredName(Canvas& canvas, int y, const char* text, int scale) {
  int x = (canvas.Width() - TextWidth(text, scale)) / 2;
  canvas.Text(x + 1, y + 1, text, RGB(8, 8, 24), scale);
  canvas.Text(x, y, text, kNameInk, scale);
}

}  // namespace

void DrawBanner(Canvas& canvas) {
  FillGradient(canvas, kNightBlue, kDusk);
  canvas.FillRect(0, canvas.Height() - 3, canvas.Width(), 1, RGB(240, 176, 32));
  CentredName(canvas, 8, "Blendcraft", 2);
}

void DrawAboutPicture(Canvas& canvas) {
  FillGradient(canvas, kNightBlue, kDusk);
  // A ball turning into a cube: the morph the product makes.
  canvas.ShadedBall(40.0f, 16.0f, 10.0f, RGB(112, 176, 232));
  canvas.Arrow(56.0f, 16.0f, 92.0f, 16.0f, 6.0f, RGB(240, 176, 32), 2.0f);
  DrawCube(canvas, 98.0f, 5.0f, 22.0f);
  CentredName(canvas, 32, "Blendcraft", 2);
  CentredName(canvas, 49, "Morph Modifier", 1);
}
