// Names from data turned into file names that stay inside their folder.
#include "app/io/SafeFileName.h"

#include <cstddef>

#include "app/io/Utf8Sequence.h"

namespace {

using Byte = unsigned char;

// i is the byte's place in the name: a dot counts only at 0, so "..a" becomes "%2E.a".
bool Escaped(Byte b, std::size_t i) {
  return b < 0x20 || b == 0x7F || b == '/' || b == '\\' || b == '%' || (b == '.' && i == 0);
}

// The high four bits come first: '/' is 0x2F and gives "%2F".
void AppendEscape(std::string& out, Byte b) {
  static const char hex[] = "0123456789ABCDEF";
  out += '%';
  out += hex[b >> 4];
  out += hex[b & 0xF];
}

}  // namespace

std::string SafeFileName(const std::string& name) {
  if (name.empty()) return "%00";
  std::string out;
  out.reserve(name.size());
  for (std::size_t i = 0; i < name.size();) {
    auto b = static_cast<Byte>(name[i]);
    std::size_t length = Utf8SequenceAt(name, i);
    // A byte that starts no valid sequence is escaped alone and the scan resumes at the next one.
    if (length == 0 || (length == 1 && Escaped(b, i))) AppendEscape(out, b);
    else out.append(name, i, length);
    i += length == 0 ? 1 : length;
  }
  return out;
}
