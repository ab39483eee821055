// The four functions the host reads from the module after mapping it.
#include "host/ClassDesc.h"
#include "plugin/MorphChannelClassDesc.h"

#define BLENDC_EXPORT extern "C" __attribute__((visibility("default")))

// The host interface version the module is built for.
constexpr ULONG kHostInterfaceVersion = 200;

BLENDC_EXPORT const char* LibDescription() { return "BlendCRAFT Modifier"; }

BLENDC_EXPORT int LibNumberClasses() { return 1; }

// The module has one class, so every index answers its descriptor.
BLENDC_EXPORT ClassDesc* LibClassDesc(int) { return &morphChannelClassDesc; }

BLENDC_EXPORT ULONG LibVersion() { return kHostInterfaceVersion; }
