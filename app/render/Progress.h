// A progress bar for work over many frames, drawn on one line of a terminal.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

class Progress {
 public:
  // Draws on stream; a null stream draws nothing.
  Progress(std::FILE* stream, std::string label, std::int64_t total);
  ~Progress();
  Progress(const Progress&) = delete;
  Progress& operator=(const Progress&) = delete;
  // done of total items are finished.
  void Update(std::int64_t done);
  // Ends the bar's line, once.
  void Finish();

  // The stream for a bar: standard error when it is a terminal and not quiet.
  static std::FILE* StreamFor(bool quiet);

 private:
  std::FILE* stream;
  std::string label;
  std::int64_t total;
  std::int64_t shown = -1;
  bool finished = false;
};
