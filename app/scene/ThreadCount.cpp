// ThreadCount: the pool's size from the command line, the setting or the cores.
#include "app/scene/ThreadCount.h"

#include <algorithm>
#include <cstdlib>

#include "host/ParallelFor.h"

// Settles the pool's size before passing it to SetParallelThreads: an explicit count wins, then
// the setting, then the cores, and text counts only if the one parser takes it, which leaves
// threads untouched when it fails.
bool ParseThreadCount(const std::string& text, int& threads, std::string& error) {
  const std::string range = "a whole number from 1 to " + std::to_string(kMaxParallelThreads);
  // Four digits at most keep std::stoi from overflowing, and the digit test shuts out signs and
  // blanks.
  if (text.empty() || text.size() > 4 || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    error = "the thread count must be " + range + ", not '" + text + "'";
    return false;
  }
  const int n = std::stoi(text);
  if (n < 1 || n > kMaxParallelThreads) {
    error = "the thread count must be " + range + ", not " + text;
    return false;
  }
  threads = n;
  return true;
}

bool SizeThreadPool(int threads, std::string& error) {
  if (threads >= 1) {
    SetParallelThreads(threads);
    return true;
  }
  threads = AvailableCores();
  if (const char* setting = std::getenv(kThreadsVariable); setting && *setting) {
    if (!ParseThreadCount(setting, threads, error)) {
      error = std::string(kThreadsVariable) + ": " + error;
      return false;
    }
  }
  SetParallelThreads(threads);
  return true;
}

// 16 threads for 3 jobs give 5 each; 2 for 8 give 0, raised to 1.
int ThreadsPerWorker(int threads, int jobs) { return std::max(1, threads / std::max(jobs, 1)); }
