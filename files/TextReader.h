// TextReader: bounded reading of lines and numbers from a C stream for the module's
// file readers. Every read says whether it succeeded, so a damaged or short file
// fails instead of leaving stale values or spinning at its end, and no read goes
// past the stream's limit, so a file that never ends (a device, a pipe) stops there.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

// The most bytes a reader takes from what is not a regular file (a device, a
// pipe), which says nothing of where it ends. A regular file is read to its end,
// whatever its size: the module writes files of any size its keys need.
constexpr std::uintmax_t kMaxDataFileBytes = std::uintmax_t{16} << 20;

// The limit for reading the file at path: its size when it is a regular file
// (kMaxDataFileBytes at least, should it grow), kMaxDataFileBytes otherwise.
std::uintmax_t ReadLimit(const char* path);
// A line length for ReadLine that keeps every line whole.
constexpr std::size_t kWholeLine = static_cast<std::size_t>(-1);

// How a line read ended.
enum class LineRead {
  kNone,     // the stream was at its end: no line
  kWhole,    // the whole line was read, through its line end
  kUnended,  // the file ended inside the line: what was there is kept, but it may have been cut
  kCut,      // the line was longer than asked for: its start is kept, the rest skipped
};

class TextReader {
 public:
  // stream must stay open while the reader is used; the reader never closes it.
  // It reads at most limit bytes of it.
  explicit TextReader(std::FILE* stream, std::uintmax_t limit = kMaxDataFileBytes) : stream(stream), limit(limit) {}

  // Reads through the next line feed (or the end of the file) and keeps at most
  // keep characters of the line in line, without its LF or CR LF.
  LineRead ReadLine(std::string& line, std::size_t keep);
  // Discards characters through the next line feed. False when the stream was
  // already at its end.
  bool SkipLine();
  // The next white-space separated word (line ends count as white space) as a
  // whole number: a 32-bit integer, or a finite float. False at the end of the file,
  // for a word the file ends in (its last digits may be missing) and for a word that
  // is not such a number; the value is then unchanged.
  bool ReadInt(int& value);
  bool ReadFloat(float& value);
  // Whether a read stopped at the limit with more of the file to come.
  bool TooLarge() const { return tooLarge; }

 private:
  int Get();
  bool ReadWord(std::string& word);
  std::FILE* stream;
  std::uintmax_t limit;
  std::uintmax_t taken = 0;
  bool tooLarge = false;
};

// Reading a number at the start of text, as the C library's formatted input does:
// white space (not line ends, text holds one line) is skipped, then the longest
// number is taken and pos moves past it. False, with pos and value unchanged, when
// no number starts there or it is out of range (or, for a float, not finite).
bool ScanInt(const std::string& text, std::size_t& pos, int& value);
bool ScanFloat(const std::string& text, std::size_t& pos, float& value);
