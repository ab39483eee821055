// JSON text read with errors in the program's words: the line and column where
// the text goes wrong, and what is there.
#pragma once
#include <nlohmann/json.hpp>
#include <string>

// Parses text into value; false with why ("line L, column C: what") when the
// text is not JSON. Nesting depth and size cost memory in proportion only.
bool ParseJsonText(const std::string& text, nlohmann::json& value, std::string& why);
