// Job files as people read them: one step to a line.
#include "app/io/JsonText.h"
#include "app/jobs/Job.h"

namespace {

// {"do": "set-time", "frame": 5}: the action first, then the arguments.
std::string StepLine(const nlohmann::json& step) {
  if (!step.is_object()) return JsonText(step);
  std::string text;
  // nlohmann::json iterates an object's keys in sorted order, which would put "channel" ahead of
  // "do"; the action is therefore written on its own and skipped in the loop.
  if (step.contains("do")) text = "\"do\": " + JsonText(step["do"]);
  for (const auto& [key, value] : step.items())
    if (key != "do") text += (text.empty() ? "" : ", ") + JsonText(nlohmann::json(key)) + ": " + JsonText(value);
  return "{" + text + "}";
}

}  // namespace

std::string JobFileText(const nlohmann::json& job) {
  // Points at job itself when there is no "steps" member; the comparison further down uses this to
  // tell a bare list from an object.
  const nlohmann::json* steps = job.is_object() && job.contains("steps") ? &job["steps"] : &job;
  if (!steps->is_array()) return JsonText(job, 2) + "\n";
  std::string text;
  for (std::size_t i = 0; i < steps->size(); ++i) text += (i ? ",\n    " : "\n    ") + StepLine((*steps)[i]);
  text = "[" + text + "\n  ]";
  if (steps == &job) return text + "\n";
  std::string others;
  // Every other member ends in a comma because "steps" is always written last.
  for (const auto& [key, value] : job.items())
    if (key != "steps") others += "  " + JsonText(nlohmann::json(key)) + ": " + JsonText(value) + ",\n";
  return "{\n" + others + "  \"steps\": " + text + "\n}\n";
}
