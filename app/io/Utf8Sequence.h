// Where valid UTF-8 lies in bytes from files, which may be in any encoding.
#pragma once
#include <cstddef>
#include <string>

// The length of the valid UTF-8 sequence at text[i] (1 for an ASCII byte), or 0
// when none starts there: no overlong forms, no surrogates, nothing above
// U+10FFFF, nothing cut short by the end of text. i < text.size().
std::size_t Utf8SequenceAt(const std::string& text, std::size_t i);
