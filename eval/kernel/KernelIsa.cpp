// Run-time choice between the SSE2 baseline and the AVX2 and AVX-512 paths.
#include "eval/kernel/KernelIsa.h"

namespace {

int ProcessorHasAvx2() {
  // The builtin also checks that the operating system saves the wide registers.
  // The AVX2 path also uses fused multiply-add.
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma") ? 1 : 0;
}

int ProcessorHasAvx512() {
  __builtin_cpu_init();
  return ProcessorHasAvx2() && __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512dq") ? 1 : 0;
}

}  // namespace

int KernelIsaAvailable(KernelIsa isa) {
  static const int hasAvx2 = ProcessorHasAvx2();
  static const int hasAvx512 = ProcessorHasAvx512();
  switch (isa) {
    case KernelIsa::Avx2: return hasAvx2;
    case KernelIsa::Avx512: return hasAvx512;
    default: return 1;
  }
}

KernelIsa KernelIsaResolve(KernelIsa isa) {
  if (isa != KernelIsa::Best) return isa;
  if (KernelIsaAvailable(KernelIsa::Avx512)) return KernelIsa::Avx512;
  return KernelIsaAvailable(KernelIsa::Avx2) ? KernelIsa::Avx2 : KernelIsa::Sse2;
}
