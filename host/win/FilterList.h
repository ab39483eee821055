// The host's builder of a file dialog filter: description and pattern pairs kept in
// the NUL-separated, NUL NUL-ended form that OPENFILENAMEA's lpstrFilter takes.
#pragma once
#include <string>

#include "host/HostApi.h"

class HOSTAPI FilterList {
 public:
  FilterList();
  // Appends one string (a description or a pattern) and its NUL.
  void Append(const char* text);
  // The filter, ending in NUL NUL; valid until the next Append.
  operator const char*();
  // Strings appended so far.
  int Count() const { return count; }

 private:
  std::string buffer;
  int count = 0;
};
