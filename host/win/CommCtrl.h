// The common controls: their initialisation, the progress bar class and image lists.
#pragma once
#include <vector>

#include "host/HostApi.h"
#include "host/WinTypes.h"
#include "host/win/WinUser.h"

HOSTAPI void InitCommonControls();

// Image list flags.
#define ILC_MASK 0x00000001
#define ILC_COLOR 0x00000000
#define ILC_COLOR4 0x00000004
#define ILC_COLOR8 0x00000008
#define ILC_COLOR16 0x00000010
#define ILC_COLOR24 0x00000018
#define ILC_COLOR32 0x00000020
#define CLR_NONE 0xFFFFFFFFL
#define CLR_DEFAULT 0xFF000000L

// Images are cx x cy; a bitmap wider than cx is cut into floor(width / cx) images.
HOSTAPI HIMAGELIST ImageList_Create(int cx, int cy, UINT flags, int initial, int grow);
HOSTAPI BOOL ImageList_Destroy(HIMAGELIST list);
// Answers the index of the first image added, or -1. A mask bitmap marks with its
// white pixels the transparent ones; it is used only by lists created with ILC_MASK.
HOSTAPI int ImageList_Add(HIMAGELIST list, HBITMAP image, HBITMAP mask);
// Pixels of the mask colour become transparent in a list created with ILC_MASK.
HOSTAPI int ImageList_AddMasked(HIMAGELIST list, HBITMAP image, COLORREF maskColour);
HOSTAPI int ImageList_GetImageCount(HIMAGELIST list);
HOSTAPI BOOL ImageList_GetIconSize(HIMAGELIST list, int* cx, int* cy);
HOSTAPI BOOL ImageList_Remove(HIMAGELIST list, int index);

// The pixels of one image, top row first: 0xFF000000 | COLORREF where opaque, 0 where
// transparent. FALSE for a bad handle or index.
HOSTAPI BOOL ImageList_GetImagePixels(HIMAGELIST list, int index, int* width, int* height,
                                      std::vector<DWORD>* pixels);
HOSTAPI BOOL IsImageList(HIMAGELIST list);
// Image lists created and not yet destroyed.
HOSTAPI int LiveImageListCount();
