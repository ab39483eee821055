// Resources a module carries: dialog templates, bitmaps and version information.
// The module binds its table to its instance handle when it is loaded; dialog and
// bitmap creation with that instance then find them here.
#pragma once
#include "host/HostApi.h"
#include "host/WinTypes.h"

// One control of a dialog template; position and size in dialog units.
struct DialogControl {
  const char* className;  // "BUTTON", "EDIT", "STATIC", "LISTBOX", "CustButton", ...
  const char* text;       // for a static bitmap: the bitmap id as "#175"
  int id;                 // -1 for controls without an id
  DWORD style;
  short x, y, cx, cy;
};

struct DialogTemplate {
  int id;
  const char* caption;
  DWORD style;
  short x, y, cx, cy;
  const char* fontName;
  int fontSize;
  const DialogControl* controls;
  int controlCount;
};

// A bitmap: width x height pixels, top row first, each a COLORREF (0x00BBGGRR).
struct BitmapResource {
  int id;
  int width;
  int height;
  const COLORREF* pixels;
};

struct VersionResource {
  WORD fileVersion[4];
  WORD productVersion[4];
  const char* fileType;  // "DLL"
  const char* fileDescription;
  const char* internalName;
  const char* originalFilename;
  const char* companyName;
  const char* productName;
  const char* legalCopyright;
};

struct ModuleResources {
  const DialogTemplate* dialogs;
  int dialogCount;
  const BitmapResource* bitmaps;
  int bitmapCount;
  const VersionResource* version;
};

HOSTAPI void BindModuleResources(HINSTANCE instance, const ModuleResources* resources);
HOSTAPI const ModuleResources* GetModuleResources(HINSTANCE instance);
HOSTAPI const DialogTemplate* FindDialogTemplate(HINSTANCE instance, int id);
HOSTAPI const BitmapResource* FindBitmapResource(HINSTANCE instance, int id);
