// PNG files in memory through libpng, for the module's pictures on the page.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// rgba holds width x height pixels, top row first, four bytes each (R, G, B, A).
// Answers false when the sizes do not match or libpng refuses.
bool EncodePng(int width, int height, const std::vector<std::uint8_t>& rgba, std::string& png);
