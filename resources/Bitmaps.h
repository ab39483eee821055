// The module's bitmaps, drawn once on first use and kept for the module's life.
#pragma once
#include "host/win/Resource.h"

// The table of all bitmaps; count receives its length.
const BitmapResource* ModuleBitmaps(int* count);
