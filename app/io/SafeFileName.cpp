// Names from data turned into file names that stay inside their folder.
#include "app/io/SafeFileName.h"

#include <cstddef>

namespace {

using Byte = unsigned char;

// The length of the valid UTF-8 sequence of more than one byte starting at i,
// or 0 when none starts there.
std::size_t Utf8SequenceAt(const std::string& s, std::size_t i) {
  auto at = [&](std::size_t k) { return static_cast<Byte>(s[k]); };
  Byte lead = at(i);
  std::size_t length = lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3 : lead >= 0xF0 && lead <= 0xF4 ? 4 : 0;
  if (length == 0 || i + length > s.size()) return 0;
  // The second byte's range excludes overlong forms, surrogates and code points past U+10FFFF.
  Byte low = lead == 0xE0 ? 0xA0 : lead == 0xF0 ? 0x90 : 0x80;
  Byte high = lead == 0xED ? 0x9F : lead == 0xF4 ? 0x8F : 0xBF;
  if (at(i + 1) < low || at(i + 1) > high) return 0;
  for (std::size_t k = i + 2; k < i + length; ++k)
    if (at(k) < 0x80 || at(k) > 0xBF) return 0;
  return length;
}

bool Escaped(Byte b, std::size_t i) {
  return b < 0x20 || b == 0x7F || b == '/' || b == '\\' || b == '%' || (b == '.' && i == 0);
}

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
    Byte b = static_cast<Byte>(name[i]);
    if (b >= 0x80) {
      std::size_t length = Utf8SequenceAt(name, i);
      if (length == 0) {
        AppendEscape(out, b);
        ++i;
      } else {
        out.append(name, i, length);
        i += length;
      }
      continue;
    }
    if (Escaped(b, i)) AppendEscape(out, b);
    else out += static_cast<char>(b);
    ++i;
  }
  return out;
}
