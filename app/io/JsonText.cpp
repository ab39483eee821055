// Utf8Text and JsonText: text from files made valid UTF-8 before it becomes JSON.
#include "app/io/JsonText.h"

#include <cstddef>

namespace {

// The length of the valid UTF-8 sequence at text[i], or 0: no overlong forms, no
// surrogates, nothing above U+10FFFF (the sequences nlohmann::json accepts).
std::size_t SequenceAt(const std::string& text, std::size_t i) {
  auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  unsigned char b = byte(i);
  if (b < 0x80) return 1;
  std::size_t length = 0;
  unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
  if (b >= 0xC2 && b <= 0xDF) {
    length = 2;
  } else if (b >= 0xE0 && b <= 0xEF) {
    length = 3;
    if (b == 0xE0) low = 0xA0;
    if (b == 0xED) high = 0x9F;
  } else if (b >= 0xF0 && b <= 0xF4) {
    length = 4;
    if (b == 0xF0) low = 0x90;
    if (b == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (i + length > text.size()) return 0;
  if (byte(i + 1) < low || byte(i + 1) > high) return 0;
  for (std::size_t k = 2; k < length; ++k)
    if (byte(i + k) < 0x80 || byte(i + k) > 0xBF) return 0;
  return length;
}

nlohmann::json Utf8Json(const nlohmann::json& value) {
  if (value.is_string()) return Utf8Text(value.get_ref<const std::string&>());
  if (value.is_array()) {
    nlohmann::json out = nlohmann::json::array();
    for (const auto& item : value) out.push_back(Utf8Json(item));
    return out;
  }
  if (value.is_object()) {
    nlohmann::json out = nlohmann::json::object();
    for (const auto& [key, item] : value.items()) out[Utf8Text(key)] = Utf8Json(item);
    return out;
  }
  return value;
}

}  // namespace

std::string Utf8Text(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    if (std::size_t n = SequenceAt(text, i)) {
      out.append(text, i, n);
      i += n;
    } else {
      // A Latin-1 byte is the code point of its value: two bytes of UTF-8.
      auto b = static_cast<unsigned char>(text[i++]);
      out += static_cast<char>(0xC0 | (b >> 6));
      out += static_cast<char>(0x80 | (b & 0x3F));
    }
  }
  return out;
}

std::string JsonText(const nlohmann::json& value, int indent) { return Utf8Json(value).dump(indent); }
