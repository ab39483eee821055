// The module's instance handle, stored by the entry point on its first call and
// passed to every dialog, bitmap and window the module creates.
#pragma once
#include "host/WinTypes.h"

HINSTANCE ModuleInstance();
