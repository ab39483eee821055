// CStr: the host's 8-bit string.
#pragma once
#include <string>
#include "host/HostApi.h"

// Wraps a std::string that converts to and from C strings implicitly. A null pointer counts as
// empty text when constructing, assigning or comparing, so null and "" are equal here.
class HOSTAPI CStr {
 public:
  CStr() = default;
  CStr(const char* s) : text(s ? s : "") {}  // NOLINT: implicit, as the host's string is
  CStr(const std::string& s) : text(s) {}     // NOLINT
  CStr& operator=(const char* s) { text = s ? s : ""; return *this; }
  const char* data() const { return text.c_str(); }
  // The pointer belongs to this object: it goes stale once the text changes or the object is
  // destroyed.
  operator const char*() const { return text.c_str(); }  // NOLINT
  int Length() const { return static_cast<int>(text.size()); }
  bool isNull() const { return text.empty(); }
  bool operator==(const CStr& b) const { return text == b.text; }
  bool operator!=(const CStr& b) const { return text != b.text; }
  bool operator==(const char* b) const { return text == (b ? b : ""); }
  bool operator!=(const char* b) const { return !(*this == b); }
  const std::string& str() const { return text; }

 private:
  std::string text;
};
using TSTR = CStr;
