// The handler notes the signal and gives the three back their default action.
#include "app/io/StopSignals.h"

#include <csignal>

namespace {

volatile std::sig_atomic_t noted = 0;
constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};

void Handle(int signal, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  // Reads and writes in hand carry on rather than fail.
  action.sa_flags = SA_RESTART;
  sigaction(signal, &action, nullptr);
}

void Note(int signal) {
  if (noted == 0) noted = signal;
  for (int s : kStopSignals) Handle(s, SIG_DFL);
}

}  // namespace

void InstallStopSignals() {
  for (int s : kStopSignals) Handle(s, Note);
}

int StopSignal() { return noted; }

std::string StopSignalText() {
  switch (noted) {
    case SIGINT: return "stopped by SIGINT";
    case SIGTERM: return "stopped by SIGTERM";
    case SIGHUP: return "stopped by SIGHUP";
    default: return "stopped by signal " + std::to_string(noted);
  }
}
