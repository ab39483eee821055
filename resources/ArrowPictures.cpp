// The channel list buttons: select (right), deselect (left) and link (both ways).
#include "resources/MaskColours.h"
#include "resources/PictureParts.h"
#include "resources/Pictures.h"

namespace {

constexpr COLORREF kArrowInk = RGB(24, 48, 144);

}  // namespace

void DrawArrowRight(Canvas& canvas) {
  canvas.Fill(kArrowMask);
  canvas.Arrow(2.0f, 7.5f, 13.5f, 7.5f, 6.0f, kArrowInk, 3.0f);
}

void DrawArrowLeft(Canvas& canvas) {
  canvas.Fill(kArrowMask);
  canvas.Arrow(13.0f, 7.5f, 1.5f, 7.5f, 6.0f, kArrowInk, 3.0f);
}

void DrawArrowLink(Canvas& canvas) {
  canvas.Fill(kArrowMask);
  canvas.Arrow(7.5f, 7.5f, 14.0f, 7.5f, 5.0f, kArrowInk, 2.0f);
  canvas.Arrow(7.5f, 7.5f, 1.0f, 7.5f, 5.0f, kArrowInk, 2.0f);
}
