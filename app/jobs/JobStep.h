// What a job step sees: its own arguments, read with clear errors, and the host
// program it acts on.
#pragma once
#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "app/hostapp/HostApp.h"

// A step that cannot be done; the runner adds the step's number and action.
struct StepError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct JobContext {
  JobContext(HostApp& a, std::string f, bool q) : app(a), folder(std::move(f)), quiet(q) {}
  HostApp& app;
  std::string folder;  // relative paths of the job resolve here
  bool quiet = false;  // no progress bars
  std::vector<std::string> written;  // files the job wrote, in order
  std::vector<std::string> notes;    // what the step did other than asked, for the author
  std::string said;  // what the step did, in the user's words, when it says so itself (undo, redo)
  bool insideFolder = false;  // paths outside folder are refused
  std::int64_t frames = -1;   // frames the job may still render; -1 for no limit
  // path resolved against folder; a StepError when it must lie inside and does not.
  std::string Path(const std::string& path) const;
  // Takes count frames from what the job may render; a StepError when too many.
  void TakeFrames(std::int64_t count);
};

// The arguments an action takes, besides "do".
using StepArguments = std::vector<std::string>;

class Step {
 public:
  explicit Step(const nlohmann::json& j) : json(j) {}
  std::string Action() const;
  // Refuses a member that is not one of arguments, naming the nearest that is;
  // from then on, reading an argument not among them is a StepError too.
  void Accept(const StepArguments& arguments);
  bool Has(const char* key) const;
  // Required arguments: a missing or mistyped one is a StepError.
  std::string String(const char* key) const;
  int Int(const char* key) const;
  // A whole number in 64 bits, for values a check of their own bounds (frames, ticks).
  std::int64_t Int64(const char* key) const;
  double Number(const char* key) const;
  bool Bool(const char* key) const;
  // Optional arguments.
  std::string String(const char* key, const std::string& fallback) const;
  int Int(const char* key, int fallback) const;
  bool Bool(const char* key, bool fallback) const;
  // A list of indices of 0 to count - 1, each a whole number or a "first-last"
  // range: the distinct indices in the order first named. An index outside them
  // is a StepError saying outside(index), found before any range is expanded.
  std::vector<int> Indices(const char* key, int count, const std::function<std::string(int)>& outside) const;
  const nlohmann::json& Raw(const char* key) const;

 private:
  const nlohmann::json& json;
  const StepArguments* accepted = nullptr;
};

// A whole number of int; false for another value or one out of int's range.
bool WholeInt(const nlohmann::json& v, int& out);

// "A-B" or "A" as a frame range checked by ParseFrames; throws StepError with its words.
void ParseFrameRange(const std::string& text, int& first, int& last);

// Runs the step on the context; throws StepError when it cannot be done.
using StepAction = void (*)(const Step&, JobContext&);
// An entry of the vocabulary: the action's name, the arguments it takes and the
// step that does it.
struct StepActionEntry {
  const char* name;
  StepAction run;
  StepArguments arguments;
};
// The entry of that name, or null.
const StepActionEntry* FindStepAction(const std::string& name);
// Every action name, in the order the vocabulary lists them.
std::vector<std::string> StepActionNames();
