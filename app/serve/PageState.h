// What the browser pages draw, as JSON: the time slider, the scene's nodes, the
// command panel's rollups and the open dialogs with every control as the window
// tree has it (the state dump's form of a window, plus the handle a page names a
// picture by, what the page draws each control as, the stable name steps name
// it by, a static's alignment and the spinner's drag scale).
#pragma once
#include <nlohmann/json.hpp>

#include "app/hostapp/HostApp.h"
#include "host/win/UserAgent.h"

// view is in the rollup or dialog titled window.
nlohmann::json PageWindowJson(const UserAgent::WindowView& view, const std::string& window);
// nodeExtras maps a node's name to what the mesh tracker knows of it.
nlohmann::json PageStateJson(HostApp& app, const nlohmann::json& nodeExtras);
