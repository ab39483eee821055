// Jobs: a JSON list of steps, each what a person at the host does, run one after
// another on a host program through the user agent.
#pragma once
#include <nlohmann/json.hpp>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "app/hostapp/HostApp.h"
#include "app/jobs/JobStep.h"

// What a job may reach beyond its steps' own checks. A job the user runs names
// any path; a job from elsewhere (a fuzzer's input, a page of the browser host)
// is kept inside its folder and to a number of frames rendered in all.
struct JobLimits {
  bool insideFolder = false;   // every path the job names must lie inside its folder
  std::int64_t frames = -1;    // the most frames its renders write in all; -1 for no limit
};

struct JobResult {
  bool ok = true;
  std::string error;                 // "NAME: step N (action): why", or empty
  int stepsDone = 0;
  // Files the job wrote, in order: those of its steps and those the module saved
  // through a file dialog the job answered.
  std::vector<std::string> written;
  std::vector<std::string> notes;  // "NAME: step N (action): what", for standard error
};

// Steps built in code: one doing action with args, and one doing it to a control
// (a dialog item number) of the window with that title.
inline nlohmann::json JobStepOf(const char* action, nlohmann::json args = nlohmann::json::object()) {
  args["do"] = action;
  return args;
}
inline nlohmann::json JobControlStepOf(const char* action, const char* window, int control,
                                       nlohmann::json args = nlohmann::json::object()) {
  args["window"] = window;
  args["control"] = control;
  return JobStepOf(action, std::move(args));
}

// What one step came to.
struct StepReport {
  std::string action;   // the action the step names; empty when it names none
  std::string error;    // why it could not be done; empty when it was done
  std::string message;  // what it did in the user's words: the undo step it made, undid or redid
  std::string undoStep; // the name of the undo step it made; empty when it changed nothing
};

// Runs one step on context as one user gesture: what it changes becomes one
// undo step, and a step that fails leaves scene, selection and undo history as
// they were. The files the step wrote join context.written, the module's saves
// through a file dialog it answered among them; its notes join context.notes as
// " (ACTION): what". Answers whether it was done.
bool RunJobStep(const nlohmann::json& step, JobContext& context, StepReport& report);
// The same, with error " (ACTION): why", or ": why" when the step names no
// action, ready to follow the step's number.
bool RunJobStep(const nlohmann::json& step, JobContext& context, std::string& error);

// Runs job, named name in errors, with relative paths resolved against folder.
// A job is an object with a "steps" list and perhaps a "folder" (which only a
// job file's reading uses), or the list itself; it stops at the first step that
// cannot be done, or that goes past limits.
JobResult RunJob(HostApp& app, const nlohmann::json& job, const std::string& name, const std::string& folder,
                 bool quiet, const JobLimits& limits = {});
// Reads and runs a job file; paths resolve against folder, else against the
// job's "folder" taken from the current folder, else against the file's own
// folder.
JobResult RunJobFile(HostApp& app, const std::string& path, const std::string& folder, bool quiet);

// A job as the text of a job file, one step to a line, so that a person reads it
// as a list of what was done.
std::string JobFileText(const nlohmann::json& job);
