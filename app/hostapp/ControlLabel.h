// What a person calls a control, and what an action on it is called in the
// undo history.
#pragma once
#include <string>

#include "host/WinTypes.h"

// A button's tooltip or text, a check box's text, and for a spinner, an edit or
// a list the label left of it on its row: a static's text without its colon, or
// the name in the edit before it (a channel's). Empty when none is found.
std::string ControlLabel(HWND control);
// "Change LABEL" for a value a spinner, edit or list holds, LABEL for a button;
// "Change" when the control has no label.
std::string ControlGestureName(HWND control);
