// The job runner: reads the job, checks its shape and runs its steps in order,
// turning a step that cannot be done into one line naming the step.
#include <sys/stat.h>

#include <algorithm>
#include <ctime>
#include <filesystem>

#include "app/hostapp/Gesture.h"
#include "app/io/StopSignals.h"
#include "app/io/WholeFile.h"
#include "app/jobs/Job.h"
#include "app/jobs/JobStep.h"
#include "app/io/JsonParse.h"
#include "app/jobs/LibraryError.h"
#include "app/jobs/NearestName.h"
#include "app/jobs/StepGestureName.h"
#include "host/win/UserAgent.h"

namespace fs = std::filesystem;

namespace {

// A message box with the error icon, shown since the log had `from` entries, is a
// command that failed: the step fails with its text.
void ThrowOnErrorMessage(std::size_t from) {
  const auto& boxes = UserAgent::MessageBoxes();
  for (std::size_t i = from; i < boxes.size(); ++i)
    if ((boxes[i].type & MB_ICONMASK) == MB_ICONERROR) throw StepError("\"" + boxes[i].caption + "\" says: " + boxes[i].text);
}

// The time as the file system stamps files, which lags the precise clock: a
// file written after this has a modification time at or after it.
timespec FileClockNow() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME_COARSE, &now);
  return now;
}

bool WrittenSince(const std::string& path, const timespec& since) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  return st.st_mtim.tv_sec > since.tv_sec || (st.st_mtim.tv_sec == since.tv_sec && st.st_mtim.tv_nsec >= since.tv_nsec);
}

// The files the module saved during a step through the save dialogs it asked,
// counted when the answered path holds a file written since the step began.
void AddDialogSaves(std::size_t firstRequest, const timespec& stepBegan, JobContext& c) {
  const auto& requests = UserAgent::FileDialogRequests();
  for (std::size_t i = firstRequest; i < requests.size(); ++i) {
    const auto& r = requests[i];
    if (r.save && r.answered && WrittenSince(r.path, stepBegan) &&
        std::find(c.written.begin(), c.written.end(), r.path) == c.written.end())
      c.written.push_back(r.path);
  }
}

}  // namespace

std::string JobContext::Path(const std::string& path) const {
  // The system's calls end a name at its first zero byte, so what they opened
  // would not be the path checked.
  if (std::size_t zero = path.find('\0'); zero != std::string::npos)
    throw StepError("the path \"" + path.substr(0, zero) + "\\0...\" holds a zero byte");
  fs::path p(path);
  std::string resolved = p.is_absolute() || folder.empty() ? p.string() : (fs::path(folder) / p).string();
  if (insideFolder) {
    // Judged on the spelling: the folder's own links are the user's, and a job
    // makes none.
    fs::path inside = fs::path(resolved).lexically_normal().lexically_relative(fs::path(folder).lexically_normal());
    if (inside.empty() || *inside.begin() == "..")
      throw StepError("the path \"" + path + "\" lies outside the job's folder");
  }
  return resolved;
}

void JobContext::TakeFrames(std::int64_t count) {
  if (frames < 0) return;
  if (count > frames)
    throw StepError("the job may render " + std::to_string(frames) + (frames == 1 ? " more frame" : " more frames") +
                    ", not " + std::to_string(count));
  frames -= count;
}

namespace {

// Steps nest lists and objects a few levels deep; one nested deeper than this is
// refused before any of it is read, so no reading or quoting of it recurses past
// the stack.
constexpr std::size_t kMaxStepDepth = 32;

// How deep lists and objects nest in v (a number or a string is 0 deep), found
// without recursion.
std::size_t NestingDepth(const nlohmann::json& v) {
  std::size_t deepest = 0;
  std::vector<std::pair<const nlohmann::json*, std::size_t>> pending{{&v, 1}};
  while (!pending.empty()) {
    auto [value, depth] = pending.back();
    pending.pop_back();
    if (!value->is_structured()) continue;
    deepest = std::max(deepest, depth);
    for (const auto& item : *value) pending.emplace_back(&item, depth + 1);
  }
  return deepest;
}

}  // namespace

bool RunJobStep(const nlohmann::json& j, JobContext& context, StepReport& report) {
  report = StepReport();
  if (!j.is_object()) {
    report.error = "a step must be an object with \"do\"";
    return false;
  }
  if (NestingDepth(j) > kMaxStepDepth) {
    report.error = "a step may nest lists and objects " + std::to_string(kMaxStepDepth) + " deep, no deeper";
    return false;
  }
  Step step(j);
  std::string label;
  std::size_t firstRequest = UserAgent::FileDialogRequests().size();
  timespec began = FileClockNow();
  std::size_t firstNote = context.notes.size();
  context.said.clear();
  Gesture gesture(context.app);
  std::string name;
  // The step's files and notes, also when it fails part way.
  auto finish = [&](bool done) {
    report.undoStep = gesture.End(done, name);
    AddDialogSaves(firstRequest, began, context);
    for (std::size_t i = firstNote; i < context.notes.size(); ++i) context.notes[i] = label + ": " + context.notes[i];
  };
  try {
    report.action = step.Action();
    label = " (" + report.action + ")";
    const StepActionEntry* entry = FindStepAction(report.action);
    if (!entry) {
      std::vector<std::string> names = StepActionNames();
      std::string known;
      for (const std::string& n : names) known += (known.empty() ? "" : ", ") + n;
      throw StepError("no such action; did you mean \"" + NearestName(report.action, names) + "\"? The actions are " + known);
    }
    step.Accept(entry->arguments);
    name = StepGestureName(step, context);
    std::size_t shown = UserAgent::MessageBoxes().size();
    entry->run(step, context);
    ThrowOnErrorMessage(shown);
  } catch (const StepError& e) {
    finish(false);
    report.error = e.what();
    return false;
  } catch (const std::exception& e) {
    finish(false);
    report.error = LibraryErrorText(e);
    return false;
  }
  finish(true);
  report.message = !context.said.empty() ? context.said : report.undoStep;
  return true;
}

bool RunJobStep(const nlohmann::json& j, JobContext& context, std::string& error) {
  StepReport report;
  if (RunJobStep(j, context, report)) return true;
  error = (report.action.empty() ? "" : " (" + report.action + ")") + ": " + report.error;
  return false;
}

JobResult RunJob(HostApp& app, const nlohmann::json& job, const std::string& name, const std::string& folder,
                 bool quiet, const JobLimits& limits) {
  JobResult result;
  auto fail = [&](const std::string& why) {
    result.ok = false;
    result.error = name + ": " + why;
    return result;
  };
  const nlohmann::json* steps = &job;
  if (job.is_object()) {
    static const std::vector<std::string> members = {"steps", "folder"};
    for (const auto& [key, value] : job.items())
      if (std::find(members.begin(), members.end(), key) == members.end())
        return fail("unknown member \"" + key + "\" of the job; did you mean \"" + NearestName(key, members) + "\"?");
    if (!job.contains("steps")) return fail("the job has no \"steps\" list");
    steps = &job["steps"];
  }
  if (!steps->is_array()) return fail("\"steps\" must be a list of steps");
  // Absolute, so that a path answered to a file dialog does not depend on the
  // dialog's own folder. A job kept inside its folder has one even when none is
  // given: the current one.
  std::error_code ec;
  std::string base = folder.empty() && !limits.insideFolder
                         ? folder
                         : fs::absolute(folder.empty() ? "." : folder, ec).lexically_normal().string();
  JobContext context(app, base, quiet);
  context.insideFolder = limits.insideFolder;
  context.frames = limits.frames;
  int number = 0;
  for (const nlohmann::json& j : *steps) {
    ++number;
    if (StopSignal()) {
      result.written = context.written;
      return fail("step " + std::to_string(number) + ": " + StopSignalText());
    }
    std::string why;
    std::size_t firstNote = context.notes.size();
    bool done = RunJobStep(j, context, why);
    for (std::size_t i = firstNote; i < context.notes.size(); ++i)
      result.notes.push_back(name + ": step " + std::to_string(number) + context.notes[i]);
    if (!done) {
      result.written = context.written;
      return fail("step " + std::to_string(number) + why);
    }
    ++result.stepsDone;
  }
  result.written = context.written;
  return result;
}

JobResult RunJobFile(HostApp& app, const std::string& path, const std::string& folder, bool quiet) {
  JobResult result;
  std::string text, error;
  if (!ReadFileWhole(path, text, error)) {
    result.ok = false;
    result.error = error;
    return result;
  }
  nlohmann::json job;
  std::string why;
  if (!ParseJsonText(text, job, why)) {
    result.ok = false;
    result.error = path + ": " + why;
    return result;
  }
  // --dir first, then the job's own "folder" (from the current folder), then
  // the job file's folder.
  std::error_code ec;
  std::string base = folder;
  if (base.empty() && job.is_object() && job.contains("folder")) {
    if (!job["folder"].is_string()) {
      result.ok = false;
      result.error = path + ": \"folder\" must be a string naming a folder";
      return result;
    }
    base = fs::absolute(job["folder"].get<std::string>(), ec).string();
  }
  if (base.empty()) base = fs::absolute(path, ec).parent_path().string();
  if (ec) {
    result.ok = false;
    result.error = path + ": cannot tell the current folder: " + ec.message();
    return result;
  }
  return RunJob(app, job, path, base, quiet);
}
