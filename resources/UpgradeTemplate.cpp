// Dialog 228, the window shown while old channel blocks are converted. It has no
// controls: the progress bar is created when the dialog initialises.
#include "resources/DialogTemplates.h"
#include "resources/ResourceIds.h"
#include "host/win/WinUser.h"

constinit const DialogTemplate kUpgradeTemplate = {
    IDD_UPGRADE, "Updating Blendcraft File Format", WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT,
    125, 75, 178, 46, "MS Sans Serif", 8, nullptr, 0};
