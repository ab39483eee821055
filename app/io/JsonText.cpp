// Utf8Text and JsonText: text from files made valid UTF-8 before it becomes JSON.
#include "app/io/JsonText.h"

#include <cstddef>

#include "app/io/Utf8Sequence.h"

namespace {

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
    if (std::size_t n = Utf8SequenceAt(text, i)) {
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
