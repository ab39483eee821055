// The lines of a written file that start with any of the given keys, in order,
// for tests that check parts of a text file.
#pragma once
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

inline std::vector<std::string> LinesStartingWith(const std::string& text, std::initializer_list<const char*> keys) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line))
    for (const char* key : keys)
      if (line.rfind(key, 0) == 0) lines.push_back(line);
  return lines;
}
