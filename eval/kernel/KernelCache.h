// The size of the processor's last-level cache, as it reports it, so the blend can
// choose how many shapes stream side by side.
#pragma once

// Bytes of the last-level cache this processor reports (the third level where there
// is one, else the second), or 0 when it reports none. Found once.
long KernelCacheBytes();
