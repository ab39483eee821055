// Run-time choice between the SSE2 baseline and the AVX2 path.
#include "eval/kernel/KernelIsa.h"

namespace {

int ProcessorHasAvx2() {
  // The builtin also checks that the operating system saves the wide registers.
  // The AVX2 path also uses fused multiply-add.
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma") ? 1 : 0;
}

}  // namespace

int KernelIsaAvailable(KernelIsa isa) {
  static const int hasAvx2 = ProcessorHasAvx2();
  return isa == KernelIsa::Avx2 ? hasAvx2 : 1;
}

KernelIsa KernelIsaResolve(KernelIsa isa) {
  if (isa != KernelIsa::Best) return isa;
  return KernelIsaAvailable(KernelIsa::Avx2) ? KernelIsa::Avx2 : KernelIsa::Sse2;
}
