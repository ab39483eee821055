// Which of the panel's values are animated, as a host marks its spinners: the
// Percent spinners of the channel rows and the current channel's Progression
// and Smoothing, each marked "animated" when its value has keys and "keyHere"
// when one sits at the current time; and the current channel's key frames for
// the time slider.
#pragma once
#include <nlohmann/json.hpp>

#include "app/hostapp/HostApp.h"

// Marks the spinners in the page state's rollups (state["panel"]["rollups"])
// and sets state["keyFrames"] to the frames holding keys of the current
// channel's values, when the panels shown are a Blendcraft modifier's.
void MarkAnimatedValues(HostApp& app, nlohmann::json& state);
