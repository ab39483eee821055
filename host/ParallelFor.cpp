// The pool behind ParallelFor: workers started on first need, each waiting for the
// next loop on one counter (a short spin, then sleep), taking chunks from a shared
// counter alongside the calling thread.
#include "host/ParallelFor.h"

#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// One loop as the workers see it; lives on the stack of the thread that runs it.
struct Loop {
  ParallelBody body;
  void* context;
  int count;
  int chunkItems;
  int chunks;
  std::atomic<int> next{0};
  std::mutex failed;
  std::exception_ptr failure;  // the first a chunk threw
};

void Pause() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#else
  std::this_thread::yield();
#endif
}

using Clock = std::chrono::steady_clock;

// How long a waiting thread spins before it sleeps. The loops of one evaluation
// follow each other within microseconds, and a thread that sleeps takes 50 to 150
// microseconds to wake (most of all on a virtual machine's idle core): a worker
// spins on after a loop has ended, and while the loop it took part in still runs
// on other threads (the chunks of a long loop end at different times, and one
// that slept through the end would make the next loop wait for it), up to a
// bound, yielding its core meanwhile to any thread that has work, a chunk of this
// loop's among them on a busy machine.
constexpr auto kSpinAfterLoop = std::chrono::microseconds(50);
constexpr auto kSpinInLoop = std::chrono::milliseconds(2);

// Spins while value holds old until the time deadline() gives, then sleeps on it;
// while yielding() says so, each turn of the spin offers the core to other threads.
template <class T, class Deadline, class Yielding>
void AwaitChange(const std::atomic<T>& value, T old, Deadline deadline, Yielding yielding) {
  while (value.load(std::memory_order_acquire) == old && Clock::now() < deadline()) {
    if (yielding()) {
      std::this_thread::yield();
    } else {
      for (int i = 0; i < 16; ++i) Pause();
    }
  }
  while (value.load(std::memory_order_acquire) == old) value.wait(old, std::memory_order_acquire);
}

class Pool {
 public:
  explicit Pool(int threads) : threads_(threads) {}

  int Threads() {
    std::lock_guard<std::mutex> lock(state_);
    return threads_;
  }
  void SetThreads(int threads) {
    std::lock_guard<std::mutex> lock(state_);
    threads_ = threads;
  }

  // Runs the loop over the workers; false when the pool is held by another loop.
  bool Run(Loop& loop, int threads) {
    std::unique_lock<std::mutex> held(owner_, std::try_to_lock);
    if (!held.owns_lock()) return false;
    {
      std::lock_guard<std::mutex> lock(state_);
      while (static_cast<int>(workers_.size()) < threads - 1) workers_.emplace_back([this] { Work(); });
    }
    loop_.store(&loop, std::memory_order_relaxed);
    seats_.store(std::min(threads, loop.chunks) - 1);
    const unsigned generation = generation_.fetch_add(1) + 1;
    generation_.notify_all();
    RunChunks(loop);
    // No worker takes a seat from here on; those inside finish their chunks.
    seats_.store(0);
    const auto until = Clock::now() + kSpinInLoop;
    auto deadline = [until] { return until; };
    auto yielding = [] { return true; };
    for (int busy = busy_.load(); busy != 0; busy = busy_.load()) AwaitChange(busy_, busy, deadline, yielding);
    ended_.store(generation, std::memory_order_release);
    return true;
  }

  // Fork: the loop in progress, if any, ends before the process is copied, and no
  // worker is being started while it is.
  void BeforeFork(bool ownLoop) {
    if (!ownLoop) owner_.lock();
    state_.lock();
  }
  void AfterFork(bool ownLoop) {
    state_.unlock();
    if (!ownLoop) owner_.unlock();
  }
  // In the child of a fork, whose copy of the state lock the forking thread holds.
  int ThreadsAtFork() const { return threads_; }

 private:
  static void RunChunks(Loop& loop);

  // A worker counts itself busy before it takes a seat, and the caller closes the
  // seats before it waits for no worker to be busy: so a worker either joins the
  // loop while its caller still waits, or finds no seat and never touches it.
  void Work() {
    unsigned seen = 0;
    for (;;) {
      AwaitNextLoop(seen);
      seen = generation_.load(std::memory_order_acquire);
      busy_.fetch_add(1);
      int seats = seats_.load();
      while (seats > 0 && !seats_.compare_exchange_weak(seats, seats - 1)) {
      }
      if (seats > 0) RunChunks(*loop_.load(std::memory_order_relaxed));
      if (busy_.fetch_sub(1) == 1) busy_.notify_all();
    }
  }

  // Waits for the loop after generation seen: spinning while that loop runs (up to
  // kSpinInLoop) and for kSpinAfterLoop once it has ended, then asleep.
  void AwaitNextLoop(unsigned seen) {
    auto until = Clock::now() + kSpinInLoop;
    bool ended = false;
    auto deadline = [&] {
      if (!ended && ended_.load(std::memory_order_acquire) == seen) {
        ended = true;
        until = std::min(until, Clock::now() + kSpinAfterLoop);
      }
      return until;
    };
    AwaitChange(generation_, seen, deadline, [&] { return !ended; });
  }

  std::mutex owner_;  // held by the thread whose loop the pool runs
  std::mutex state_;  // guards threads_ and workers_
  std::vector<std::thread> workers_;
  int threads_;
  std::atomic<Loop*> loop_{nullptr};
  std::atomic<int> seats_{0};  // workers that may still join the loop
  std::atomic<int> busy_{0};   // workers inside the loop or about to look for a seat
  std::atomic<unsigned> generation_{0};
  std::atomic<unsigned> ended_{0};  // the generation of the last loop that ended
};

thread_local bool inLoop = false;

std::mutex poolMade;  // taken before a pool's own locks, never while one is held
std::atomic<Pool*> pool{nullptr};
// Pools left behind by a fork: their workers do not exist in the child, so they
// are kept, never run and never destroyed.
std::vector<Pool*>* forkedAway = nullptr;

void PoolBeforeFork();
void PoolParentAfterFork();
void PoolChildAfterFork();

Pool& ThePool() {
  if (Pool* made = pool.load(std::memory_order_acquire)) return *made;
  std::lock_guard<std::mutex> lock(poolMade);
  if (!pool.load()) {
    pthread_atfork(PoolBeforeFork, PoolParentAfterFork, PoolChildAfterFork);
    pool.store(new Pool(AvailableCores()), std::memory_order_release);
  }
  return *pool.load();
}

void PoolBeforeFork() {
  poolMade.lock();
  pool.load()->BeforeFork(inLoop);
}
void PoolParentAfterFork() {
  pool.load()->AfterFork(inLoop);
  poolMade.unlock();
}
// The child has only the forking thread: it starts a pool of its own, of the same
// size, whose workers start on its first loop.
void PoolChildAfterFork() {
  if (!forkedAway) forkedAway = new std::vector<Pool*>;
  Pool* parent = pool.load();
  forkedAway->push_back(parent);
  pool.store(new Pool(parent->ThreadsAtFork()));
  poolMade.unlock();
}

void Pool::RunChunks(Loop& loop) {
  const bool outer = inLoop;
  inLoop = true;
  for (int i = loop.next.fetch_add(1); i < loop.chunks; i = loop.next.fetch_add(1)) {
    const int begin = i * loop.chunkItems;
    const int end = std::min(loop.count, begin + loop.chunkItems);
    try {
      loop.body(loop.context, begin, end);
    } catch (...) {
      std::lock_guard<std::mutex> lock(loop.failed);
      if (!loop.failure) loop.failure = std::current_exception();
      loop.next.store(loop.chunks);  // the chunks not yet started are skipped
    }
  }
  inLoop = outer;
}

// Items a chunk: at least grain, and up to sixteen chunks a thread, so that
// threads slowed by other work (or given costlier items) hand theirs on; of those
// sizes, the one with the most chunks whose last round still keeps every thread
// busy (within 5 % of the shortest loop), since a loop lasts as long as the
// thread with the most rounds.
int ChunkItems(int count, int grain, int threads) {
  const long n = count;
  auto span = [&](long items) {
    const long chunks = (n + items - 1) / items;
    return (chunks + threads - 1) / threads * items;
  };
  auto share = [&](long perThread) {
    return std::max<long>(grain, (n + perThread * threads - 1) / (perThread * threads));
  };
  long best = n;
  for (long perThread = 1; perThread <= 16; ++perThread) best = std::min(best, span(share(perThread)));
  long chosen = n;
  for (long perThread = 1; perThread <= 16; ++perThread)
    if (span(share(perThread)) * 20 <= best * 21) chosen = std::min(chosen, share(perThread));
  return static_cast<int>(chosen);
}

}  // namespace

int AvailableCores() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) != 0) return 1;
  return std::max(1, CPU_COUNT(&set));
}

int GetParallelThreads() { return ThePool().Threads(); }

void SetParallelThreads(int threads) { ThePool().SetThreads(std::clamp(threads, 1, kMaxParallelThreads)); }

void ParallelFor(int count, int grain, ParallelBody body, void* context) {
  if (count <= 0) return;
  grain = std::max(grain, 1);
  Pool& p = ThePool();
  const int threads = p.Threads();
  Loop loop;
  loop.body = body;
  loop.context = context;
  loop.count = count;
  loop.chunkItems = ChunkItems(count, grain, threads);
  loop.chunks = static_cast<int>((static_cast<long>(count) + loop.chunkItems - 1) / loop.chunkItems);
  if (threads == 1 || loop.chunks == 1 || inLoop || !p.Run(loop, threads)) {
    const bool outer = inLoop;
    inLoop = true;
    try {
      body(context, 0, count);
    } catch (...) {
      inLoop = outer;
      throw;
    }
    inLoop = outer;
    return;
  }
  if (loop.failure) std::rethrow_exception(loop.failure);
}
