// The job vocabulary's actions, grouped by what they act on; JobSteps.cpp names
// them.
#pragma once
#include "app/jobs/JobStep.h"

SceneNode* NodeNamed(JobContext& c, const std::string& name);
// Runs one step of the vocabulary, built in code, as part of another.
void DoStep(JobContext& c, const nlohmann::json& step);
// The open rollup with that title, the open dialog with that caption, or the
// main window for "main".
HWND WindowNamed(JobContext& c, const std::string& name);
// After a job set spinner to asked: when asked lies beyond the spinner's limits
// (which keep what a person sets within them), a note for the job's author says
// what, the limits, the value asked and the value set.
void NoteSpinnerLimits(JobContext& c, HWND spinner, float asked, const std::string& what);

// Scene, time, files and results.
void ImportMeshStep(const Step& s, JobContext& c);
void CreatePrimitiveStep(const Step& s, JobContext& c);
void AddModifierStep(const Step& s, JobContext& c);
void DeleteNodeStep(const Step& s, JobContext& c);
void SetPositionStep(const Step& s, JobContext& c);
void SelectStep(const Step& s, JobContext& c);
void DeselectStep(const Step& s, JobContext& c);
void SetTimeStep(const Step& s, JobContext& c);
void SetFrameRateStep(const Step& s, JobContext& c);
void SetAnimationRangeStep(const Step& s, JobContext& c);
void AnimateStep(const Step& s, JobContext& c);
void SelectVerticesStep(const Step& s, JobContext& c);
void UndoStep(const Step& s, JobContext& c);
void RedoStep(const Step& s, JobContext& c);
void SaveSceneStep(const Step& s, JobContext& c);
void OpenSceneStep(const Step& s, JobContext& c);
void NewSceneStep(const Step& s, JobContext& c);
void RenderStep(const Step& s, JobContext& c);
void ExportMeshStep(const Step& s, JobContext& c);
void DumpStateStep(const Step& s, JobContext& c);

// Windows and controls, the views' pick mode, and answers to dialogs.
void ClickStep(const Step& s, JobContext& c);
void RightClickStep(const Step& s, JobContext& c);
void PressStep(const Step& s, JobContext& c);
void TypeStep(const Step& s, JobContext& c);
void FocusStep(const Step& s, JobContext& c);
void CheckStep(const Step& s, JobContext& c);
void ClickRowStep(const Step& s, JobContext& c);
void SelectRowsStep(const Step& s, JobContext& c);
void DoubleClickStep(const Step& s, JobContext& c);
void DragSpinnerStep(const Step& s, JobContext& c);
void ReleaseSpinnerStep(const Step& s, JobContext& c);
void PickFlyOffStep(const Step& s, JobContext& c);
void CloseWindowStep(const Step& s, JobContext& c);
void OpenRollupStep(const Step& s, JobContext& c);
void CloseRollupStep(const Step& s, JobContext& c);
void CommandStep(const Step& s, JobContext& c);
void ContextMenuStep(const Step& s, JobContext& c);
void PickNodeStep(const Step& s, JobContext& c);
void RightClickViewStep(const Step& s, JobContext& c);
void AnswerFileStep(const Step& s, JobContext& c);
void CancelFileStep(const Step& s, JobContext& c);
void AnswerMessageStep(const Step& s, JobContext& c);

// One channel set up, keyed or the number in use, as a person does it on the panels.
void SetChannelStep(const Step& s, JobContext& c);
void KeyChannelStep(const Step& s, JobContext& c);
void SetChannelsInUseStep(const Step& s, JobContext& c);

// glTF files: nodes' morphs exported, a mesh and its morph targets imported.
void ExportGltfStep(const Step& s, JobContext& c);
void ImportGltfStep(const Step& s, JobContext& c);
