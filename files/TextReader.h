// TextReader: bounded reading of lines and numbers from a C stream for the module's
// file readers. Every read says whether it succeeded, so a damaged or short file
// fails instead of leaving stale values or spinning at its end, and no read goes
// past kMaxDataFileBytes, so a file that never ends (a device, a pipe) stops there.
#pragma once
#include <cstddef>
#include <cstdio>
#include <string>

// The most bytes a reader takes from one file: far more than the 100 channels of
// keys a scene can hold, and little enough to read into memory whole.
constexpr long kMaxDataFileBytes = 16L << 20;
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
  explicit TextReader(std::FILE* stream) : stream(stream) {}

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
  // Whether a read stopped at kMaxDataFileBytes with more of the file to come.
  bool TooLarge() const { return tooLarge; }

 private:
  int Get();
  bool ReadWord(std::string& word);
  std::FILE* stream;
  long taken = 0;
  bool tooLarge = false;
};

// The numbers of one line, read in order: each is a whole white-space separated
// word, so "1600.5" is no integer and "10x" no number.
class LineFields {
 public:
  explicit LineFields(const std::string& line) : text(line) {}
  bool Int(int& value);
  bool Float(float& value);
  // Whether only blanks are left.
  bool AtEnd() const;

 private:
  const std::string& text;
  std::size_t pos = 0;
};

// Reading a number at the start of text, as the C library's formatted input does:
// white space (not line ends, text holds one line) is skipped, then the longest
// number is taken and pos moves past it. False, with pos and value unchanged, when
// no number starts there or it is out of range (or, for a float, not finite).
bool ScanInt(const std::string& text, std::size_t& pos, int& value);
bool ScanFloat(const std::string& text, std::size_t& pos, float& value);
