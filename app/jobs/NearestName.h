// The known name nearest a misspelt one, for messages that suggest what was meant.
#pragma once
#include <string>
#include <vector>

// The number of single-character insertions, deletions and substitutions that
// turn a into b.
int EditDistance(const std::string& a, const std::string& b);
// The name of names nearest word (the first of equals), or empty when names is empty.
std::string NearestName(const std::string& word, const std::vector<std::string>& names);
