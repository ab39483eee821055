// The channel row buttons: a red, green or grey ball on white.
#include "resources/MaskColours.h"
#include "resources/PictureParts.h"
#include "resources/Pictures.h"

namespace {

void DrawRowDot(Canvas& canvas, COLORREF colour) {
  canvas.Fill(kRowButtonMask);
  float cx = (canvas.Width() - 1) / 2.0f, cy = (canvas.Height() - 1) / 2.0f;
  canvas.Disc(cx, cy, 4.0f, ShadeColour(colour, 0.45f));
  canvas.ShadedBall(cx, cy, 3.4f, colour);
}

}  // namespace

void DrawRowDotOff(Canvas& canvas) { DrawRowDot(canvas, kMarkRed); }
void DrawRowDotOn(Canvas& canvas) { DrawRowDot(canvas, kGoGreen); }
void DrawRowDotDisabled(Canvas& canvas) { DrawRowDot(canvas, RGB(150, 150, 150)); }
