// The version resource of blendc.dlm.
#include "resources/Version.h"

constinit const VersionResource kBlendcraftVersion = {
    {1, 0, 0, 1}, {1, 0, 0, 1}, "DLL", "bcraft", "bcraft", "bcraft.dlm", "Blendcraft", "Blendcraft", kCopyrightText,
};
