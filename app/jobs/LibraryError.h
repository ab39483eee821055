// A library's exception (out of memory, a file system error, a JSON value of
// the wrong kind) in the program's own words, for one line of error.
#pragma once
#include <exception>
#include <string>

std::string LibraryErrorText(const std::exception& e);
