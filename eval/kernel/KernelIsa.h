// The instruction sets the kernels can run on, and the check of which ones this
// processor offers.
#pragma once

// Best picks the fastest path the processor and the operating system support;
// Sse2, Avx2 (with FMA) and Avx512 (foundation and doubleword instructions, with
// FMA) name one path exactly, so callers can compare them.
enum class KernelIsa { Best, Sse2, Avx2, Avx512 };

// 1 when the path can run on this machine (Best and Sse2 always can), else 0.
int KernelIsaAvailable(KernelIsa isa);

// The concrete path Best stands for on this machine; Sse2 and Avx2 answer
// themselves.
KernelIsa KernelIsaResolve(KernelIsa isa);
