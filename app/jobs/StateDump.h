// The state of the host program as JSON: the scene's nodes and their stacks,
// each modifier's parameters with values at a time, keys and names, the open
// windows with their controls, and the message boxes and file dialogs so far.
#pragma once
#include <nlohmann/json.hpp>

#include "app/hostapp/HostApp.h"
#include "host/ParamBlock.h"
#include "host/win/UserAgent.h"

nlohmann::json StateJson(HostApp& app, TimeValue t);
// One reference maker's parameter blocks and targets, as found through its
// references; scene (may be null) names the nodes that hold a target.
nlohmann::json ModifierJson(ReferenceMaker* mod, const Scene* scene, TimeValue t);
nlohmann::json ParamBlockJson(IParamBlock* block, TimeValue t, bool channelBlock);
// The keys of a float key controller, or an empty list.
nlohmann::json KeysJson(Control* control);
nlohmann::json WindowJson(const UserAgent::WindowView& view);
