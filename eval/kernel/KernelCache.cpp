// The last-level cache size from the processor's own description of its caches:
// the cache leaf 4 on Intel, the extended leaves on AMD.
#include "eval/kernel/KernelCache.h"
#include <cpuid.h>

namespace {

// The largest cache a cache-description leaf lists (Intel's leaf 4, AMD's
// 0x8000001D, which share a layout): one subleaf per cache, each giving ways,
// partitions, line size and sets of one instance.
long DescribedCacheBytes(unsigned leaf) {
  long best = 0;
  for (unsigned sub = 0; sub < 16; ++sub) {
    unsigned a, b, c, d;
    __cpuid_count(leaf, sub, a, b, c, d);
    if ((a & 0x1f) == 0) break;
    const long ways = ((b >> 22) & 0x3ff) + 1, partitions = ((b >> 12) & 0x3ff) + 1, line = (b & 0xfff) + 1;
    const long bytes = ways * partitions * line * (static_cast<long>(c) + 1);
    if (bytes > best) best = bytes;
  }
  return best;
}

// AMD: the cache topology leaf where there is one; else leaf 0x80000006, the L3
// in 512 KB units in EDX (which some virtual machines give for the whole socket)
// and the L2 in KB in ECX.
long ExtendedCacheBytes() {
  unsigned maxLeaf = __get_cpuid_max(0x80000000, nullptr);
  if (maxLeaf >= 0x8000001D) {
    const long described = DescribedCacheBytes(0x8000001D);
    if (described > 0) return described;
  }
  unsigned a, b, c, d;
  if (!__get_cpuid(0x80000006, &a, &b, &c, &d)) return 0;
  const long l3 = static_cast<long>(d >> 18) * 512 * 1024;
  return l3 > 0 ? l3 : static_cast<long>(c >> 16) * 1024;
}

long FindCacheBytes() {
  unsigned maxLeaf, vendor[3];
  if (!__get_cpuid(0, &maxLeaf, &vendor[0], &vendor[2], &vendor[1])) return 0;
  // "AuthenticAMD" and "HygonGenuine" describe their caches in the extended leaves.
  const bool amd = vendor[0] == 0x68747541 || vendor[0] == 0x6f677948;
  if (amd) return ExtendedCacheBytes();
  return maxLeaf >= 4 ? DescribedCacheBytes(4) : 0;
}

}  // namespace

long KernelCacheBytes() {
  static const long bytes = FindCacheBytes();
  return bytes;
}
