// JSON text as the program writes it. Names from files (scene, mesh and animation
// data files) are bytes in whatever encoding they were written in, often Latin-1;
// JSON text is UTF-8. Every JSON writer of the program goes through JsonText.
#pragma once
#include <string>

#include <nlohmann/json.hpp>

// text as UTF-8: its valid UTF-8 sequences as they are, every other byte read as
// Latin-1 (0xE9 becomes "é"). Valid UTF-8 comes back unchanged.
std::string Utf8Text(const std::string& text);

// value as JSON text (indent as nlohmann::json::dump takes it), every string and
// object key passed through Utf8Text first.
std::string JsonText(const nlohmann::json& value, int indent = -1);
