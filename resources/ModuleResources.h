// The module's resource table: every dialog template, bitmap and the version
// information. The entry point binds it to the module's instance handle.
#pragma once
#include "host/win/Resource.h"

// Valid for the module's life; the bitmaps are drawn on the first call.
const ModuleResources* BlendcraftResources();
