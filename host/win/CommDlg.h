// The open and save file dialogs. Headless: each request is recorded for the user
// agent and answered from its queue (a path, or cancel; nothing queued is cancel).
#pragma once
#include "host/HostApi.h"
#include "host/WinTypes.h"

struct OPENFILENAMEA {
  DWORD lStructSize;
  HWND hwndOwner;
  HINSTANCE hInstance;
  LPCSTR lpstrFilter;  // pairs of description and pattern, each ended by NUL; NUL NUL ends
  LPSTR lpstrCustomFilter;
  DWORD nMaxCustFilter;
  DWORD nFilterIndex;
  LPSTR lpstrFile;  // in: proposed name; out: the chosen path
  DWORD nMaxFile;
  LPSTR lpstrFileTitle;
  DWORD nMaxFileTitle;
  LPCSTR lpstrInitialDir;
  LPCSTR lpstrTitle;
  DWORD Flags;
  WORD nFileOffset;
  WORD nFileExtension;
  LPCSTR lpstrDefExt;  // added, with a dot, to a chosen name that has no extension
  LPARAM lCustData;
  LPVOID lpfnHook;
  LPCSTR lpTemplateName;
};

// The size a caller puts in lStructSize. 76, this form's size on 32-bit Windows,
// names the same form and is taken too; any other size is refused.
#define OPENFILENAME_SIZE_VERSION_400A (static_cast<DWORD>(sizeof(OPENFILENAMEA)))
#define OPENFILENAME_SIZE_VERSION_400A_WIN32 76u

#define OFN_READONLY 0x00000001
#define OFN_OVERWRITEPROMPT 0x00000002
#define OFN_HIDEREADONLY 0x00000004
#define OFN_NOCHANGEDIR 0x00000008
#define OFN_NOVALIDATE 0x00000100
#define OFN_ALLOWMULTISELECT 0x00000200
#define OFN_EXTENSIONDIFFERENT 0x00000400
#define OFN_PATHMUSTEXIST 0x00000800
#define OFN_FILEMUSTEXIST 0x00001000
#define OFN_CREATEPROMPT 0x00002000
#define OFN_NOREADONLYRETURN 0x00008000
#define OFN_EXPLORER 0x00080000

// CommDlgExtendedError answers.
#define CDERR_STRUCTSIZE 0x0001
#define CDERR_INITIALIZATION 0x0002
#define FNERR_BUFFERTOOSMALL 0x3003
#define FNERR_INVALIDFILENAME 0x3002

HOSTAPI BOOL GetOpenFileNameA(OPENFILENAMEA* request);
HOSTAPI BOOL GetSaveFileNameA(OPENFILENAMEA* request);
// The error of the last failed file dialog; 0 after a cancel or a success.
HOSTAPI DWORD CommDlgExtendedError();
