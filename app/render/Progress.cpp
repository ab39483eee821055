// The progress bar: redrawn in place with a carriage return, only when the
// shown width changes.
#include "app/render/Progress.h"

#include <unistd.h>

#include <algorithm>

namespace {
constexpr int kWidth = 40;
}

Progress::Progress(std::FILE* s, std::string l, int t) : stream(s), label(std::move(l)), total(std::max(t, 1)) {
  Update(0);
}

Progress::~Progress() { Finish(); }

void Progress::Update(int done) {
  if (!stream || finished) return;
  done = std::clamp(done, 0, total);
  int filled = done * kWidth / total;
  int key = filled * 1000 + done;
  if (key == shown) return;
  shown = key;
  std::string bar(static_cast<std::size_t>(filled), '#');
  bar.resize(kWidth, '.');
  std::fprintf(stream, "\r%s [%s] %d/%d", label.c_str(), bar.c_str(), done, total);
  std::fflush(stream);
}

void Progress::Finish() {
  if (!stream || finished) return;
  finished = true;
  std::fputc('\n', stream);
  std::fflush(stream);
}

std::FILE* Progress::StreamFor(bool quiet) { return !quiet && ::isatty(STDERR_FILENO) ? stderr : nullptr; }
