// The job vocabulary: each action's name, the arguments it takes and the step
// that does it.
#include "app/jobs/JobStepActions.h"

namespace {

// A step on a control of a window takes the two that name it.
StepArguments OnControl(StepArguments more = {}) {
  // more is a copy, so it can be extended in place: OnControl({"text"}) gives "window", "control",
  // "text".
  more.insert(more.begin(), {"window", "control"});
  return more;
}

// The table is built on the first call and lives until the program ends. The pointers
// FindStepAction returns, and the argument list a Step keeps after Accept, rely on its entries
// never moving.
const std::vector<StepActionEntry>& Vocabulary() {
  // An entry must list every argument its step reads, including those read by helpers: StepTime
  // needs "frame" and "ticks", and ObjOptionsOf needs "normals" and "up". Has throws for one left
  // out. An argument listed here but not read by the step is accepted without a word, so remove it
  // when the step stops using it.
  static const std::vector<StepActionEntry> actions = {
      {"import-mesh", ImportMeshStep, {"file", "node", "up", "objects"}},
      {"create-primitive", CreatePrimitiveStep, {"type", "node", "params"}},
      {"add-modifier", AddModifierStep, {"node", "class"}},
      {"delete-node", DeleteNodeStep, {"node"}},
      {"set-position", SetPositionStep, {"node", "position"}},
      {"select", SelectStep, {"node", "nodes"}},
      {"deselect", DeselectStep, {}},
      {"set-time", SetTimeStep, {"frame", "ticks"}},
      {"set-frame-rate", SetFrameRateStep, {"fps"}},
      {"set-animation-range", SetAnimationRangeStep, {"frames"}},
      {"animate", AnimateStep, {"on"}},
      {"select-vertices", SelectVerticesStep, {"node", "vertices", "add"}},
      {"click", ClickStep, OnControl()},
      {"right-click", RightClickStep, OnControl()},
      {"press", PressStep, OnControl()},
      {"type", TypeStep, OnControl({"text"})},
      {"focus", FocusStep, OnControl()},
      {"check", CheckStep, OnControl({"checked"})},
      {"click-row", ClickRowStep, OnControl({"row", "how"})},
      {"select-rows", SelectRowsStep, OnControl({"rows"})},
      {"double-click", DoubleClickStep, OnControl({"row"})},
      {"drag-spinner", DragSpinnerStep, OnControl({"value"})},
      {"release-spinner", ReleaseSpinnerStep, OnControl()},
      {"pick-fly-off", PickFlyOffStep, OnControl({"entry"})},
      {"close-window", CloseWindowStep, {"window"}},
      {"open-rollup", OpenRollupStep, {"window"}},
      {"close-rollup", CloseRollupStep, {"window"}},
      {"command", CommandStep, OnControl({"code"})},
      {"context-menu", ContextMenuStep, OnControl()},
      {"pick-node", PickNodeStep, {"node"}},
      {"right-click-view", RightClickViewStep, {}},
      {"answer-file", AnswerFileStep, {"path"}},
      {"cancel-file", CancelFileStep, {}},
      {"answer-message", AnswerMessageStep, {"answer"}},
      {"set-channel", SetChannelStep,
       {"node", "channel", "name", "targets", "percent", "progression", "smoothing", "min", "max", "selected-only",
        "mtl-ids"}},
      {"key-channel", KeyChannelStep, {"node", "channel", "frame", "percent", "progression", "smoothing"}},
      {"set-channels-in-use", SetChannelsInUseStep, {"node", "count"}},
      {"undo", UndoStep, {"count"}},
      {"redo", RedoStep, {"count"}},
      {"save-scene", SaveSceneStep, {"file"}},
      {"open-scene", OpenSceneStep, {"file"}},
      {"new-scene", NewSceneStep, {}},
      {"render", RenderStep, {"node", "frames", "out", "normals", "up", "jobs", "part", "missing"}},
      {"export-mesh", ExportMeshStep, {"node", "file", "frame", "ticks", "normals", "up"}},
      {"export-gltf", ExportGltfStep, {"node", "file", "frames", "mode", "weights"}},
      {"import-gltf", ImportGltfStep, {"file", "node", "mesh", "channels", "file-fps"}},
      {"dump-state", DumpStateStep, {"file", "frame", "ticks"}},
  };
  return actions;
}

}  // namespace

// The match is exact, including case, by a walk through the table. An unknown name gives null,
// which the caller has to test before using the entry.
const StepActionEntry* FindStepAction(const std::string& name) {
  // Bound by reference so that the address returned is that of the table's entry and not of a loop
  // copy.
  for (const StepActionEntry& entry : Vocabulary())
    if (name == entry.name) return &entry;
  return nullptr;
}

// Builds a new list of copies on each call, so the caller may sort or change it without touching
// the vocabulary.
std::vector<std::string> StepActionNames() {
  std::vector<std::string> names;
  for (const StepActionEntry& entry : Vocabulary()) names.push_back(entry.name);
  return names;
}
