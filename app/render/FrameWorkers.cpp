// Worker processes for frame ranges. A fork holds the whole loaded scene and carries
// on from it (the host's pool starts workers of its own in it); each worker reports
// on its own pipe one line per frame, "F frame", or one "E message" and stops.
#include "app/render/FrameWorkers.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "app/io/StopSignals.h"
#include "app/scene/ThreadCount.h"
#include "host/ParallelFor.h"

namespace {

struct Worker {
  pid_t pid = -1;
  int fd = -1;
  std::string pending;  // bytes read past the last whole line
  bool done = false;
};

bool WriteAll(int fd, const std::string& text) {
  std::size_t at = 0;
  while (at < text.size()) {
    ssize_t n = write(fd, text.data() + at, text.size() - at);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    at += static_cast<std::size_t>(n);
  }
  return true;
}

// The worker's side: its frames, then out without running this process's exit
// handlers, which belong to the parent.
[[noreturn]] void RunWorker(int fd, std::int64_t from, std::int64_t to,
                            const std::function<bool(std::int64_t, std::string&)>& doFrame) {
  for (std::int64_t frame = from; frame <= to; ++frame) {
    std::string error;
    if (StopSignal()) error = StopSignalText();
    if (!error.empty() || !doFrame(frame, error)) {
      for (char& ch : error)
        if (ch == '\n') ch = ' ';
      WriteAll(fd, "E " + error + "\n");
      _exit(1);
    }
    if (!WriteAll(fd, "F " + std::to_string(frame) + "\n")) _exit(1);
  }
  _exit(0);
}

// Stops the workers at their next frame's end: with the pipes closed, a worker's
// report of a finished frame ends it (SIGPIPE), so no frame is cut off mid-file.
void StopAll(std::vector<Worker>& workers) {
  for (Worker& w : workers)
    if (w.fd >= 0) {
      close(w.fd);
      w.fd = -1;
    }
}

// Reads what a worker sent; answers false with error set when it reported a failure.
bool TakeLines(Worker& w, const std::function<void(std::int64_t)>& frameDone, std::string& error) {
  char buffer[4096];
  ssize_t n = read(w.fd, buffer, sizeof buffer);
  if (n < 0 && errno == EINTR) return true;
  if (n <= 0) {
    w.done = true;
    return true;
  }
  w.pending.append(buffer, static_cast<std::size_t>(n));
  std::size_t end;
  while ((end = w.pending.find('\n')) != std::string::npos) {
    std::string line = w.pending.substr(0, end);
    w.pending.erase(0, end + 1);
    if (line.rfind("F ", 0) == 0) {
      frameDone(std::stoll(line.substr(2)));
    } else {
      error = line.rfind("E ", 0) == 0 ? line.substr(2) : "a render worker sent \"" + line + "\"";
      return false;
    }
  }
  return true;
}

// Waits for every worker; the first that ended badly names its end in error when
// error does not already say why the work stopped.
bool Reap(std::vector<Worker>& workers, std::string& error) {
  bool ok = true;
  for (Worker& w : workers) {
    if (w.fd >= 0) close(w.fd);
    w.fd = -1;
    if (w.pid <= 0) continue;
    int status = 0;
    while (waitpid(w.pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) continue;
    ok = false;
    if (error.empty())
      error = WIFSIGNALED(status) ? "a render worker was stopped by signal " + std::to_string(WTERMSIG(status))
                                  : "a render worker failed";
  }
  return ok;
}

}  // namespace

bool ForEachFrame(std::int64_t first, std::int64_t last, int jobs,
                  const std::function<bool(std::int64_t, std::string&)>& doFrame,
                  const std::function<void(std::int64_t)>& frameDone, std::string& error) {
  if (jobs < 1 || jobs > kMaxFrameWorkers) {
    error = "the number of render jobs must be from 1 to " + std::to_string(kMaxFrameWorkers) + ", not " +
            std::to_string(jobs);
    return false;
  }
  const std::int64_t count = last - first + 1;
  if (jobs > count) jobs = static_cast<int>(count);
  if (jobs == 1) {
    for (std::int64_t frame = first; frame <= last; ++frame) {
      if (StopSignal()) {
        error = StopSignalText();
        return false;
      }
      if (!doFrame(frame, error)) return false;
      frameDone(frame);
    }
    return true;
  }
  // Buffered output would be written once by each process.
  std::fflush(nullptr);
  std::vector<Worker> workers(static_cast<std::size_t>(jobs));
  // The workers share the pool's threads out between them.
  const int workerThreads = ThreadsPerWorker(GetParallelThreads(), jobs);
  std::int64_t from = first;
  for (int i = 0; i < jobs; ++i) {
    const std::int64_t share = count / jobs + (i < count % jobs ? 1 : 0);
    int fds[2];
    if (pipe(fds) != 0) {
      error = std::string("cannot start a render worker: ") + std::strerror(errno);
      StopAll(workers);
      Reap(workers, error);
      return false;
    }
    pid_t pid = fork();
    if (pid == 0) {
      SetParallelThreads(workerThreads);
      close(fds[0]);
      for (int k = 0; k < i; ++k) close(workers[static_cast<std::size_t>(k)].fd);
      RunWorker(fds[1], from, from + share - 1, doFrame);
    }
    close(fds[1]);
    if (pid < 0) {
      close(fds[0]);
      error = std::string("cannot start a render worker: ") + std::strerror(errno);
      StopAll(workers);
      Reap(workers, error);
      return false;
    }
    workers[static_cast<std::size_t>(i)].pid = pid;
    workers[static_cast<std::size_t>(i)].fd = fds[0];
    from += share;
  }
  bool ok = true;
  bool forwarded = false;
  for (;;) {
    // A signal noted here goes on to the workers, which stop after the frame in
    // hand; their reports are still read, so every frame done whole is counted.
    if (StopSignal() && !forwarded) {
      for (Worker& w : workers) kill(w.pid, SIGTERM);
      forwarded = true;
    }
    std::vector<pollfd> watched;
    std::vector<Worker*> owners;
    for (Worker& w : workers)
      if (!w.done) {
        watched.push_back({w.fd, POLLIN, 0});
        owners.push_back(&w);
      }
    if (watched.empty()) break;
    // A signal that comes between the check above and the wait is seen within the timeout.
    if (poll(watched.data(), watched.size(), 200) < 0) {
      if (errno == EINTR) continue;
      error = std::string("cannot follow the render workers: ") + std::strerror(errno);
      ok = false;
      break;
    }
    for (std::size_t i = 0; i < watched.size() && ok; ++i)
      if (watched[i].revents != 0) ok = TakeLines(*owners[i], frameDone, error);
    if (!ok) break;
  }
  if (!ok) StopAll(workers);
  if (forwarded && ok) {
    Reap(workers, error);
    error = StopSignalText();
    return false;
  }
  return Reap(workers, error) && ok;
}
