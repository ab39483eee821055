// The 5 x 7 pixel letters that the pictures write the product name with.
#pragma once

constexpr int kGlyphWidth = 5;
constexpr int kGlyphHeight = 7;

// The seven rows of c, '#' for a lit pixel; null for a character without a glyph
// (it is drawn as a blank).
const char* const* GlyphRows(char c);
