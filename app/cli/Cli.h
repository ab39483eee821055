// The blendcraft command line: --help, --version and the demo, run, render and
// info commands. Exit status 0 on success, 1 when the work failed, 2 for wrong
// usage; errors are one line on err naming the file, step or argument.
#pragma once
#include <ostream>

int RunBlendcraft(int argc, const char* const* argv, std::ostream& out, std::ostream& err);
