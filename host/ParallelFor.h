// The host's parallel-for: one pool of worker threads per process, offered to the
// host's own services and to plug-ins, which split independent work over it rather
// than start threads of their own.
#pragma once
#include <type_traits>
#include "host/HostApi.h"

// The most threads a loop uses.
constexpr int kMaxParallelThreads = 256;

// A loop body: runs items begin .. end - 1 of one loop.
using ParallelBody = void (*)(void* context, int begin, int end);

// Threads a loop uses, the calling thread included: what SetParallelThreads last
// set, else the cores this process may run on.
HOSTAPI int GetParallelThreads();
// Sets the threads loops use from the next loop on, clamped to 1 .. kMaxParallelThreads;
// 1 runs every loop on its calling thread.
HOSTAPI void SetParallelThreads(int threads);
// The cores this process may run on (its affinity mask), at least 1.
HOSTAPI int AvailableCores();

// Runs body over items 0 .. count - 1 in chunks of at least grain items (grain < 1
// counts as 1), each item exactly once, on the pool's threads and the calling
// thread, and returns when every chunk has run. A loop of one chunk, a pool of one
// thread, a loop started from inside a loop's body and a loop started while another
// thread's loop holds the pool run whole on the calling thread, so nested and
// concurrent callers never wait on each other. The first exception a chunk throws
// is thrown again here once every chunk has run or been skipped.
HOSTAPI void ParallelFor(int count, int grain, ParallelBody body, void* context);

// The same over any callable f(begin, end).
template <class F>
void ParallelFor(int count, int grain, F&& f) {
  using Body = typename std::remove_reference<F>::type;
  ParallelFor(count, grain, [](void* c, int b, int e) { (*static_cast<Body*>(c))(b, e); },
              const_cast<void*>(static_cast<const void*>(&f)));
}
