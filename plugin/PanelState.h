// The panel state shared by every modifier instance of the module: the host
// interface, the host's main window, the rollup and dialog windows and the image
// lists their buttons draw from.
#pragma once
#include "host/WinTypes.h"

class IObjParam;

// The interface handed to the last BeginEditParams.
extern IObjParam* hostInterface;
extern HWND hostMainWnd;
// The three rollups; null while the panel is closed.
extern HWND paramsRollupWnd;
extern HWND channelRollupWnd;
extern HWND aboutRollupWnd;
// The modeless dialogs; null while closed.
extern HWND saveDialogWnd;
extern HWND loadDialogWnd;
extern HWND setKeysDialogWnd;
// Built by BeginEditParams, destroyed by EndEditParams.
extern HIMAGELIST rowButtonImages;
extern HIMAGELIST toolButtonImages;
extern HIMAGELIST arrowImages;
extern HIMAGELIST inTangentImages;
extern HIMAGELIST outTangentImages;
// The window shown while old channel blocks are converted, and its progress bar.
extern HWND updateDialogWnd;
extern HWND updateProgressWnd;
