// The host's file dialog filter builder.
#include "host/win/FilterList.h"

FilterList::FilterList() { buffer.push_back('\0'); }

void FilterList::Append(const char* text) {
  // The closing NUL is removed and two are added: appending "A" to an empty list gives "A\0\0".
  buffer.pop_back();
  buffer.append(text ? text : "");
  buffer.push_back('\0');
  buffer.push_back('\0');
  ++count;
}

FilterList::operator const char*() { return buffer.c_str(); }
