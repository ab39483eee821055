// The bitmap object behind an HBITMAP, shared with the image lists.
#pragma once
#include <vector>

#include "host/WinTypes.h"

struct Bitmap {
  int width = 0;
  int height = 0;
  int resourceId = -1;
  std::vector<COLORREF> pixels;  // top row first
};

const Bitmap* FindBitmap(HBITMAP handle);
