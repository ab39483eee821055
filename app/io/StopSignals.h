// Stopping the program's work on SIGINT, SIGTERM and SIGHUP at a whole file. The
// first of them is only noted: the work in hand finishes the file it writes
// (which a temporary name then a rename makes whole) and stops at its next
// frame, step or file, and the program exits with 128 + the signal. A second
// signal ends the process at once, as it would have without this.
#pragma once
#include <string>

// Notes the first SIGINT, SIGTERM or SIGHUP from now on. Worker processes forked
// later inherit it.
void InstallStopSignals();
// The signal noted, or 0.
int StopSignal();
// "stopped by SIGINT" for the signal noted.
std::string StopSignalText();
