// Wrong usage of the command line in the program's own words, read from what
// CLI11 parsed: one line naming the command, option or argument, never the
// library's texts.
#pragma once
#include <CLI/CLI.hpp>
#include <string>
#include <vector>

// Why the parse of args (the words after the program's name) threw e.
std::string UsageError(CLI::App& cli, const CLI::ParseError& e, const std::vector<std::string>& args);
// After a parse that passed with extras allowed: the first word nothing took,
// in words, or empty when every word was taken.
std::string ExtraWord(CLI::App& cli);
// Checks of an option's text, with messages of ours: a whole number from lo to
// hi, and one of names.
CLI::Validator WholeNumberFrom(int lo, int hi);
CLI::Validator OneOf(std::vector<std::string> names);
