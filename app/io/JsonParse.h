// JSON text read with errors in the program's words: the line and column where
// the text goes wrong, and what is there. Every reader of JSON from outside (job
// files, page messages, glTF documents, values from Python) parses through here.
#pragma once
#include <nlohmann/json.hpp>
#include <string>

// The deepest nesting of arrays and objects read. Writing a value back out, and
// every walk over one, recurses once per level: far deeper input would overflow
// the stack, while no file or message of the program comes near this.
constexpr int kMaxJsonDepth = 256;

// Parses text into value; false with why ("line L, column C: what") when the
// text is not JSON or nests deeper than kMaxJsonDepth. Size costs memory in
// proportion only.
bool ParseJsonText(const std::string& text, nlohmann::json& value, std::string& why);
// The same check without building the value, for text another library parses.
bool CheckJsonText(const std::string& text, std::string& why);
