// The library's SAX parse into a value (or into nothing), counting the depth of
// nesting and keeping where it failed instead of the library's own message.
#include "app/io/JsonParse.h"

#include <cstdio>

namespace {

using Json = nlohmann::json;
using Dom = nlohmann::detail::json_sax_dom_parser<Json>;

// Takes the parse's events without keeping them.
struct NoValue {
  bool null() { return true; }
  bool boolean(bool) { return true; }
  bool number_integer(Json::number_integer_t) { return true; }
  bool number_unsigned(Json::number_unsigned_t) { return true; }
  bool number_float(Json::number_float_t, const std::string&) { return true; }
  bool string(std::string&) { return true; }
  bool binary(Json::binary_t&) { return true; }
  bool start_object(std::size_t) { return true; }
  bool key(std::string&) { return true; }
  bool end_object() { return true; }
  bool start_array(std::size_t) { return true; }
  bool end_array() { return true; }
};

// The events passed on to Inner, stopped at a nesting deeper than kMaxJsonDepth,
// with the position and kind of a failure noted.
template <class Inner>
struct LocatingSax {
  template <class... Args>
  explicit LocatingSax(Args&... args) : inner(args...) {}
  bool null() { return inner.null(); }
  bool boolean(bool v) { return inner.boolean(v); }
  bool number_integer(Json::number_integer_t v) { return inner.number_integer(v); }
  bool number_unsigned(Json::number_unsigned_t v) { return inner.number_unsigned(v); }
  bool number_float(Json::number_float_t v, const std::string& s) { return inner.number_float(v, s); }
  bool string(std::string& v) { return inner.string(v); }
  bool binary(Json::binary_t& v) { return inner.binary(v); }
  bool start_object(std::size_t n) { return Deeper() && inner.start_object(n); }
  bool key(std::string& v) { return inner.key(v); }
  bool end_object() { return --depth, inner.end_object(); }
  bool start_array(std::size_t n) { return Deeper() && inner.start_array(n); }
  bool end_array() { return --depth, inner.end_array(); }
  bool parse_error(std::size_t at, const std::string& token, const nlohmann::detail::exception& e) {
    position = at;
    lastToken = token;
    // Error 406: a number beyond what a double holds.
    overflow = e.id == 406;
    return false;
  }
  bool Deeper() {
    tooDeep = ++depth > kMaxJsonDepth;
    return !tooDeep;
  }

  Inner inner;
  int depth = 0;
  bool tooDeep = false;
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

// Where the first array or object one level too deep opens: the parse does not
// say, so the text is walked again, outside its strings.
std::size_t TooDeepAt(const std::string& text) {
  int depth = 0;
  bool inString = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (inString) {
      if (c == '\\') ++i;
      else if (c == '"') inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > kMaxJsonDepth) return i;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return text.size();
}

std::string Where(const std::string& text, std::size_t at) {
  std::size_t line = 1, column = 1;
  for (std::size_t i = 0; i < at && i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
  return "line " + std::to_string(line) + ", column " + std::to_string(column) + ": ";
}

template <class Inner>
std::string Why(const std::string& text, const LocatingSax<Inner>& sax) {
  if (sax.tooDeep) {
    std::size_t at = TooDeepAt(text);
    return Where(text, at) + "arrays and objects nest deeper than " + std::to_string(kMaxJsonDepth) + " levels";
  }
  // The position counts the characters read, the one at fault last.
  std::size_t at = sax.position > 0 ? sax.position - 1 : 0;
  std::string where = Where(text, at);
  if (sax.overflow) return where + "the number " + sax.lastToken + " is too large";
  if (text.empty()) return "the file is empty";
  if (at >= text.size()) return where + "the text ends before its JSON does";
  return where + "not valid JSON: unexpected " + Shown(text[at]);
}

}  // namespace

bool ParseJsonText(const std::string& text, nlohmann::json& value, std::string& why) {
  value = Json();
  bool exceptions = false;
  LocatingSax<Dom> sax(value, exceptions);
  if (Json::sax_parse(text, &sax, Json::input_format_t::json, true)) return true;
  value = Json();
  why = Why(text, sax);
  return false;
}

bool CheckJsonText(const std::string& text, std::string& why) {
  LocatingSax<NoValue> sax;
  if (Json::sax_parse(text, &sax, Json::input_format_t::json, true)) return true;
  why = Why(text, sax);
  return false;
}
