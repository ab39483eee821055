// The instruction sets the kernels can run on, and the check of which ones this
// processor offers.
#pragma once

// Best picks AVX2 (with FMA) when the processor and the operating system support
// it, SSE2 otherwise. Sse2 and Avx2 name one path exactly, so callers can compare them.
enum class KernelIsa { Best, Sse2, Avx2 };

// 1 when the path can run on this machine (Best and Sse2 always can), else 0.
int KernelIsaAvailable(KernelIsa isa);

// The concrete path Best stands for on this machine; Sse2 and Avx2 answer
// themselves.
KernelIsa KernelIsaResolve(KernelIsa isa);
