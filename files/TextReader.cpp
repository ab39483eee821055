// Bounded line and number reading over a C stream.
#include "files/TextReader.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>

namespace {

// Longer words are not numbers of these files.
constexpr std::size_t kMaxWord = 64;

bool IsSpace(int ch) { return ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n' || ch == '\v' || ch == '\f'; }

// A leading '+' that from_chars does not take, as long as a number follows it.
std::size_t SkipPlus(const std::string& text, std::size_t at) {
  if (at + 1 < text.size() && text[at] == '+' && text[at + 1] != '-' && text[at + 1] != '+') return at + 1;
  return at;
}

std::size_t SkipBlanks(const std::string& text, std::size_t at) {
  while (at < text.size() && text[at] != '\n' && IsSpace(static_cast<unsigned char>(text[at]))) ++at;
  return at;
}

}  // namespace

std::uintmax_t ReadLimit(const char* path) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return kMaxDataFileBytes;
  std::uintmax_t size = std::filesystem::file_size(path, ec);
  return ec ? kMaxDataFileBytes : std::max(size, kMaxDataFileBytes);
}

// One character, or EOF at the end of the file and at the size limit.
int TextReader::Get() {
  if (!stream) return EOF;
  if (taken >= limit) {
    int ch = std::getc(stream);
    if (ch == EOF) return EOF;
    std::ungetc(ch, stream);
    tooLarge = true;
    return EOF;
  }
  int ch = std::getc(stream);
  if (ch != EOF) ++taken;
  return ch;
}

LineRead TextReader::ReadLine(std::string& line, std::size_t keep) {
  line.clear();
  bool any = false;
  bool cut = false;
  bool ended = false;
  int ch;
  while ((ch = Get()) != EOF) {
    any = true;
    if (ch == '\n') {
      ended = true;
      break;
    }
    if (line.size() <= keep)
      line.push_back(static_cast<char>(ch));
    else
      cut = true;
  }
  if (!any) return LineRead::kNone;
  // The one character kept beyond keep tells a CR before the line end from text.
  if (!line.empty() && line.back() == '\r' && !cut && ended) line.pop_back();
  if (line.size() > keep) {
    line.resize(keep);
    cut = true;
  }
  if (cut) return LineRead::kCut;
  return ended ? LineRead::kWhole : LineRead::kUnended;
}

bool TextReader::SkipLine() {
  int ch = Get();
  if (ch == EOF) return false;
  while (ch != EOF && ch != '\n') ch = Get();
  return true;
}

bool TextReader::ReadWord(std::string& word) {
  word.clear();
  int ch = Get();
  while (ch != EOF && IsSpace(ch)) ch = Get();
  while (ch != EOF && !IsSpace(ch)) {
    if (word.size() >= kMaxWord) return false;
    word.push_back(static_cast<char>(ch));
    ch = Get();
  }
  // A word the file ends in may be the first digits of a longer number.
  if (ch == EOF) return false;
  // The white space that ended the word belongs to what follows.
  std::ungetc(ch, stream);
  --taken;
  return !word.empty();
}

bool TextReader::ReadInt(int& value) {
  std::string word;
  if (!ReadWord(word)) return false;
  std::size_t pos = 0;
  int read = 0;
  if (!ScanInt(word, pos, read) || pos != word.size()) return false;
  value = read;
  return true;
}

bool TextReader::ReadFloat(float& value) {
  std::string word;
  if (!ReadWord(word)) return false;
  std::size_t pos = 0;
  float read = 0.0f;
  if (!ScanFloat(word, pos, read) || pos != word.size()) return false;
  value = read;
  return true;
}

bool ScanInt(const std::string& text, std::size_t& pos, int& value) {
  std::size_t at = SkipPlus(text, SkipBlanks(text, pos));
  int read = 0;
  const char* first = text.data() + at;
  auto [end, error] = std::from_chars(first, text.data() + text.size(), read);
  if (error != std::errc() || end == first) return false;
  value = read;
  pos = static_cast<std::size_t>(end - text.data());
  return true;
}

bool ScanFloat(const std::string& text, std::size_t& pos, float& value) {
  std::size_t at = SkipPlus(text, SkipBlanks(text, pos));
  float read = 0.0f;
  const char* first = text.data() + at;
  auto [end, error] = std::from_chars(first, text.data() + text.size(), read, std::chars_format::general);
  if (error != std::errc() || end == first || !std::isfinite(read)) return false;
  value = read;
  pos = static_cast<std::size_t>(end - text.data());
  return true;
}
