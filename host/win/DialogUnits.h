// Dialog units to pixels with the base units of "MS Sans Serif" 8 (6 x 13 pixels);
// each coordinate is scaled as Windows' MulDiv does, rounding half away from zero.
#pragma once

constexpr int kDialogBaseX = 6;
constexpr int kDialogBaseY = 13;

constexpr int MulDivRounded(int value, int numerator, int denominator) {
  long long product = static_cast<long long>(value) * numerator;
  long long half = denominator / 2;
  return static_cast<int>(product >= 0 ? (product + half) / denominator
                                       : -((-product + half) / denominator));
}
constexpr int DialogXToPixels(int x) { return MulDivRounded(x, kDialogBaseX, 4); }
constexpr int DialogYToPixels(int y) { return MulDivRounded(y, kDialogBaseY, 8); }
