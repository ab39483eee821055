// The library's SAX parse into a value, keeping where it failed instead of the
// library's own message.
#include "app/jobs/JsonText.h"

#include <cstdio>

namespace {

using Dom = nlohmann::detail::json_sax_dom_parser<nlohmann::json>;

// The library's value builder, with the position and kind of a failure noted.
struct LocatingSax {
  explicit LocatingSax(nlohmann::json& value) : dom(value, false) {}
  bool null() { return dom.null(); }
  bool boolean(bool v) { return dom.boolean(v); }
  bool number_integer(nlohmann::json::number_integer_t v) { return dom.number_integer(v); }
  bool number_unsigned(nlohmann::json::number_unsigned_t v) { return dom.number_unsigned(v); }
  bool number_float(nlohmann::json::number_float_t v, const std::string& s) { return dom.number_float(v, s); }
  bool string(std::string& v) { return dom.string(v); }
  bool binary(nlohmann::json::binary_t& v) { return dom.binary(v); }
  bool start_object(std::size_t n) { return dom.start_object(n); }
  bool key(std::string& v) { return dom.key(v); }
  bool end_object() { return dom.end_object(); }
  bool start_array(std::size_t n) { return dom.start_array(n); }
  bool end_array() { return dom.end_array(); }
  bool parse_error(std::size_t at, const std::string& token, const nlohmann::detail::exception& e) {
    position = at;
    lastToken = token;
    // Error 406: a number beyond what a double holds.
    overflow = e.id == 406;
    return false;
  }

  Dom dom;
  std::size_t position = 0;
  std::string lastToken;
  bool overflow = false;
};

std::string Shown(char c) {
  if (c >= 0x20 && c < 0x7f) return std::string("'") + c + "'";
  char hex[16];
  std::snprintf(hex, sizeof hex, "byte 0x%02X", static_cast<unsigned char>(c));
  return hex;
}

}  // namespace

bool ParseJsonText(const std::string& text, nlohmann::json& value, std::string& why) {
  value = nlohmann::json();
  LocatingSax sax(value);
  if (nlohmann::json::sax_parse(text, &sax, nlohmann::json::input_format_t::json, true)) return true;
  value = nlohmann::json();
  // The position counts the characters read, the one at fault last.
  std::size_t at = sax.position > 0 ? sax.position - 1 : 0;
  std::size_t line = 1, column = 1;
  for (std::size_t i = 0; i < at && i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
  std::string where = "line " + std::to_string(line) + ", column " + std::to_string(column) + ": ";
  if (sax.overflow) why = where + "the number " + sax.lastToken + " is too large";
  else if (text.empty()) why = "the file is empty";
  else if (at >= text.size()) why = where + "the text ends before its JSON does";
  else why = where + "not valid JSON: unexpected " + Shown(text[at]);
  return false;
}
