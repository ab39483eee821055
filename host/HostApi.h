// Symbol visibility of the platform stand-in: everything the module and the
// host program use across the shared-library boundary is exported.
#pragma once
#define HOSTAPI __attribute__((visibility("default")))
