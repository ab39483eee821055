// The job vocabulary: each action name and the step that does it.
#include <utility>

#include "app/jobs/JobStepActions.h"

namespace {

const std::vector<std::pair<const char*, StepAction>>& Vocabulary() {
  static const std::vector<std::pair<const char*, StepAction>> actions = {
      {"import-mesh", ImportMeshStep},
      {"create-primitive", CreatePrimitiveStep},
      {"add-modifier", AddModifierStep},
      {"delete-node", DeleteNodeStep},
      {"select", SelectStep},
      {"deselect", DeselectStep},
      {"set-time", SetTimeStep},
      {"set-frame-rate", SetFrameRateStep},
      {"set-animation-range", SetAnimationRangeStep},
      {"animate", AnimateStep},
      {"select-vertices", SelectVerticesStep},
      {"click", ClickStep},
      {"right-click", RightClickStep},
      {"press", PressStep},
      {"type", TypeStep},
      {"focus", FocusStep},
      {"check", CheckStep},
      {"click-row", ClickRowStep},
      {"select-rows", SelectRowsStep},
      {"double-click", DoubleClickStep},
      {"drag-spinner", DragSpinnerStep},
      {"release-spinner", ReleaseSpinnerStep},
      {"pick-fly-off", PickFlyOffStep},
      {"close-window", CloseWindowStep},
      {"open-rollup", OpenRollupStep},
      {"close-rollup", CloseRollupStep},
      {"command", CommandStep},
      {"context-menu", ContextMenuStep},
      {"pick-node", PickNodeStep},
      {"right-click-view", RightClickViewStep},
      {"answer-file", AnswerFileStep},
      {"cancel-file", CancelFileStep},
      {"answer-message", AnswerMessageStep},
      {"undo", UndoStep},
      {"redo", RedoStep},
      {"save-scene", SaveSceneStep},
      {"open-scene", OpenSceneStep},
      {"new-scene", NewSceneStep},
      {"render", RenderStep},
      {"export-mesh", ExportMeshStep},
      {"dump-state", DumpStateStep},
  };
  return actions;
}

}  // namespace

StepAction FindStepAction(const std::string& name) {
  for (const auto& [n, action] : Vocabulary())
    if (name == n) return action;
  return nullptr;
}

std::vector<std::string> StepActionNames() {
  std::vector<std::string> names;
  for (const auto& entry : Vocabulary()) names.push_back(entry.first);
  return names;
}
