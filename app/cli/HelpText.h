// What the command table says about itself: the help of the program and of each
// command (which lists the global options too), the manual page in roff, and a
// bash completion script, all read from the same CLI11 declarations.
#pragma once
#include <string>

#include "app/cli/CommandLine.h"

// The help of command, or of the program when command is null.
std::string HelpText(const CommandLine& line, const CLI::App* command);
// The manual page blendcraft(1): every command with its arguments and options.
std::string ManPage(const CommandLine& line);
// A bash completion script completing commands, options and their values.
std::string BashCompletion(const CommandLine& line);
