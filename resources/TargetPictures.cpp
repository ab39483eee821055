// Pictures of the Channel Settings buttons: picking, compound and deleted
// targets, removing the channel, the selected vertices.
#include "resources/MaskColours.h"
#include "resources/PictureParts.h"
#include "resources/Pictures.h"

// Each function paints one small button picture, starting with a fill in the mask colour, so
// whatever is not drawn over stays in that colour. Later calls paint over earlier ones, which
// makes the order of calls the layering: here the three lines come before the ball, so the ball
// covers the point where they meet. The parts that several pictures share, such as the bin, the
// cube and the hand, are drawn by helpers placed at given coordinates.
void DrawCompoundTarget(Canvas& canvas) {
  canvas.Fill(kToolButtonMask);
  const COLORREF colours[3] = {kMarkRed, kGoGreen, kAxisBlue};
  const float ys[3] = {3.0f, 9.5f, 16.0f};
  for (int i = 0; i < 3; ++i) {
    canvas.Line(3.0f, ys[i], 14.0f, 9.5f, kInkSoft);
    canvas.Disc(3.0f, ys[i], 2.2f, colours[i]);
  }
  canvas.ShadedBall(14.0f, 9.5f, 4.4f, RGB(176, 96, 200));
}

void DrawRemoveChannel(Canvas& canvas) {
  canvas.Fill(kToolButtonMask);
  DrawBin(canvas, 8, 7, 11, 12);
  canvas.Disc(4.0f, 4.0f, 2.6f, kMarkRed);
  canvas.Arrow(5.5f, 5.0f, 11.0f, 8.0f, 3.0f, kInk);
}

void DrawDeleteTarget(Canvas& canvas) {
  canvas.Fill(kToolButtonMask);
  DrawBin(canvas, 8, 7, 11, 12);
  DrawCube(canvas, 1.0f, 1.0f, 7.0f);
  canvas.Arrow(7.0f, 6.0f, 11.0f, 8.0f, 3.0f, kInk);
}

void DrawSelectedVertices(Canvas& canvas) {
  canvas.Fill(kToolButtonMask);
  // The same four positions serve as columns and rows, and the outer two are the ends of every
  // line, so the grid spans 2 to 17.
  const int at[4] = {2, 7, 12, 17};
  for (int i = 0; i < 4; ++i) {
    canvas.Line(static_cast<float>(at[0]), static_cast<float>(at[i]), static_cast<float>(at[3]),
                static_cast<float>(at[i]), kInkSoft);
    canvas.Line(static_cast<float>(at[i]), static_cast<float>(at[0]), static_cast<float>(at[i]),
                static_cast<float>(at[3]), kInkSoft);
  }
  for (int row = 0; row < 4; ++row)
    for (int col = 0; col < 4; ++col) {
      // Six of the sixteen vertices are marked. Starting one pixel up and left keeps the 3 by 3
      // square centred on its crossing: at position 7 it covers 6 to 8.
      bool marked = (row == 1 || row == 2) && col >= 1;
      if (marked)
        canvas.FillRect(at[col] - 1, at[row] - 1, 3, 3, kMarkRed);
      else
        canvas.FillRect(at[col], at[row], 1, 1, kInk);
    }
}

void DrawPickTarget(Canvas& canvas) {
  canvas.Fill(kToolButtonMask);
  DrawCube(canvas, 1.0f, 1.0f, 10.0f);
  DrawPickingHand(canvas, 10, 9);
}

void DrawPickAddTarget(Canvas& canvas) {
  canvas.Fill(kToolButtonMask);
  DrawCube(canvas, 1.0f, 1.0f, 8.0f);
  DrawPlus(canvas, 14.5f, 4.5f, 3.0f, kGoGreen);
  DrawPickingHand(canvas, 6, 9);
}
