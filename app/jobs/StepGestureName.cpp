// Undo step names of the job vocabulary's actions, read from the step's own
// arguments before it runs (a node it deletes is still there to be named).
#include "app/jobs/StepGestureName.h"

#include <filesystem>
#include <map>

namespace {

// The argument as text, or empty when it is missing or not a string or number:
// the step itself reports that.
std::string Text(const Step& s, const char* key) {
  try {
    if (!s.Has(key)) return {};
    const auto& v = s.Raw(key);
    if (v.is_string()) return v.get<std::string>();
    if (v.is_number_integer()) return std::to_string(v.get<long long>());
  } catch (const StepError&) {
  }
  return {};
}

std::string Joined(const std::string& head, const std::string& tail) { return tail.empty() ? head : head + " " + tail; }

}  // namespace

std::string StepGestureName(const Step& s, JobContext&) {
  const std::string action = s.Action();
  auto node = [&] { return Text(s, "node"); };
  auto file = [&] { return std::filesystem::path(Text(s, "file")).filename().string(); };
  if (action == "import-mesh" || action == "create-primitive") return Joined(action == "import-mesh" ? "Import" : "Create", node());
  if (action == "import-gltf") return Joined("Import", file());
  if (action == "add-modifier") return Joined("Add " + (Text(s, "class").empty() ? std::string("Blendcraft") : Text(s, "class")) + " to", node());
  if (action == "delete-node") return Joined("Delete", node());
  if (action == "set-position") return Joined("Move", node());
  if (action == "select") return node().empty() ? "Select Nodes" : Joined("Select", node());
  if (action == "deselect") return "Select None";
  if (action == "select-vertices") return Joined("Select Vertices of", node());
  if (action == "pick-node") return Joined("Pick", node());
  if (action == "set-channel") return Joined("Set Channel", Text(s, "channel"));
  if (action == "key-channel") return Joined("Key Channel", Text(s, "channel"));
  if (action == "set-channels-in-use") return Joined("Set Channels in Use to", Text(s, "count"));
  static const std::map<std::string, std::string> plain = {
      {"set-time", "Set Time"}, {"set-frame-rate", "Set Frame Rate"}, {"set-animation-range", "Set Animation Range"},
      {"animate", "Animate"}, {"right-click-view", "Right Click in View"}, {"answer-file", "Choose File"},
      {"answer-message", "Answer Message"}, {"cancel-file", "Cancel File"}};
  auto it = plain.find(action);
  return it != plain.end() ? it->second : std::string();
}
