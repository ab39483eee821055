// Panel steps: the modifier's panels and dialogs worked as a person works them,
// one job step at a time, so that undo, notification and the panels' own state
// follow as they do at the host.
#pragma once
#include <nlohmann/json.hpp>

#include <optional>
#include <string>

#include "host/win/UserAgent.h"
#include "python/Handles.h"

namespace PanelSteps {

inline const char* const kParams = "Parameters";
inline const char* const kChannel = "Channel Settings";
inline const char* const kSetKeys = "Set Keys";
inline const char* const kSaveData = "Save Blendcraft Animation Data";
inline const char* const kLoadData = "Load Blendcraft Animation Data";

// Opens the modifier's panels by selecting its node, unless they are open. The
// command panel shows a node's top modifier only.
void Show(const ModifierRef& mod);
// The set-channel step on the channel with these settings; with none, it only
// makes the channel the current one, which the Channel Settings rollup edits.
void SetChannel(const ChannelRef& ch, nlohmann::json settings = nlohmann::json::object());

void Click(Session& s, const char* window, int control);
void Check(Session& s, const char* window, int control, bool checked);
// Drags the spinner to value and lets it go.
void Drag(Session& s, const char* window, int spinner, double value);

// What a person sees of a control of an open rollup or dialog, if it is there.
std::optional<UserAgent::WindowView> View(Session& s, const char* window, int control);
bool IsOpen(Session& s, const char* window);
// The row of a list whose item data is data, or -1.
int RowWithData(const UserAgent::WindowView& list, long data);

}  // namespace PanelSteps
