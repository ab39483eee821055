// How many threads the host's pool gives the evaluation: --threads N, else the
// BLENDCRAFT_THREADS setting, else every core the process may run on.
#pragma once
#include <string>

// The setting that sizes the pool when no --threads is given.
constexpr const char* kThreadsVariable = "BLENDCRAFT_THREADS";

// Reads a thread count, a whole number from 1 to kMaxParallelThreads; false with
// error saying what is wrong.
bool ParseThreadCount(const std::string& text, int& threads, std::string& error);

// Sizes the pool: threads when it is 1 or more (a --threads value), else from
// BLENDCRAFT_THREADS when it is set and not empty, else the process's cores. False
// with error when the setting is no thread count; the pool is then left as it was.
bool SizeThreadPool(int threads, std::string& error);

// The threads each of jobs worker processes takes so that together they use the
// threads of the pool, at least one each.
int ThreadsPerWorker(int threads, int jobs);
