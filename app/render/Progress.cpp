// The progress bar: redrawn in place with a carriage return, only when the
// shown width changes.
#include "app/render/Progress.h"

#include <unistd.h>

#include <algorithm>

namespace {
constexpr int kWidth = 40;
}

// The total is held to at least 1 so that Update can divide by it. Since shown starts at -1, the
// opening Update(0) draws an empty bar at once.
Progress::Progress(std::FILE* s, std::string l, std::int64_t t)
    : stream(s), label(std::move(l)), total(std::max<std::int64_t>(t, 1)) {
  Update(0);
}

Progress::~Progress() { Finish(); }

void Progress::Update(std::int64_t done) {
  if (!stream || finished) return;
  done = std::clamp<std::int64_t>(done, 0, total);
  // Multiplying before dividing keeps the integer fraction: 25 of 100 gives 25 * 40 / 100 = 10
  // marks, where 25 / 100 first would give 0.
  int filled = static_cast<int>(done * kWidth / total);
  if (done == shown) return;
  shown = done;
  std::string bar(static_cast<std::size_t>(filled), '#');
  bar.resize(kWidth, '.');
  std::fprintf(stream, "\r%s [%s] %lld/%lld", label.c_str(), bar.c_str(), static_cast<long long>(done),
               static_cast<long long>(total));
  std::fflush(stream);
}

void Progress::Finish() {
  if (!stream || finished) return;
  // Makes the destructor's call do nothing after an explicit Finish, and stops later updates from
  // drawing on the next line.
  finished = true;
  std::fputc('\n', stream);
  std::fflush(stream);
}

std::FILE* Progress::StreamFor(bool quiet) { return !quiet && ::isatty(STDERR_FILENO) ? stderr : nullptr; }
