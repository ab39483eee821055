// The module-wide panel state, one copy per loaded module.
#include "plugin/PanelState.h"

// Every handle starts null, which lets code such as the host calls tell what is not there yet; one
// set serves all modifiers of the module.
IObjParam* hostInterface = nullptr;
HWND hostMainWnd = nullptr;
HWND paramsRollupWnd = nullptr;
HWND channelRollupWnd = nullptr;
HWND aboutRollupWnd = nullptr;
HWND saveDialogWnd = nullptr;
HWND loadDialogWnd = nullptr;
HWND setKeysDialogWnd = nullptr;
HIMAGELIST rowButtonImages = nullptr;
HIMAGELIST toolButtonImages = nullptr;
HIMAGELIST arrowImages = nullptr;
HIMAGELIST inTangentImages = nullptr;
HIMAGELIST outTangentImages = nullptr;
HWND updateDialogWnd = nullptr;
HWND updateProgressWnd = nullptr;
