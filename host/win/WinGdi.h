// Bitmaps loaded from a module's bound resources, and their release.
#pragma once
#include <vector>

#include "host/HostApi.h"
#include "host/WinTypes.h"

using HGDIOBJ = void*;

struct BITMAP {
  LONG bmType;
  LONG bmWidth;
  LONG bmHeight;
  LONG bmWidthBytes;
  WORD bmPlanes;
  WORD bmBitsPixel;
  LPVOID bmBits;
};

// A bitmap resource of the module bound to instance; null if there is none.
HOSTAPI HBITMAP LoadBitmapA(HINSTANCE instance, LPCSTR name);
HOSTAPI BOOL DeleteObject(HGDIOBJ object);
HOSTAPI int GetObjectA(HGDIOBJ object, int size, LPVOID buffer);

// The pixels of a bitmap, top row first, each 0x00BBGGRR; FALSE for a bad handle.
HOSTAPI BOOL GetBitmapPixels(HBITMAP bitmap, int* width, int* height,
                             std::vector<COLORREF>* pixels);
// Bitmaps created and not yet deleted, so a test can see every handle released.
HOSTAPI int LiveBitmapCount();
