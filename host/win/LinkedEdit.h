// The link between a spinner and the custom edit that shows its value: the edit
// hands the person's typed text to its spinner.
#pragma once
#include <string>

#include "host/win/UserAgent.h"

// FALSE when edit is not a custom edit.
bool LinkEditToSpinner(HWND edit, HWND spinner);
UserAgent::Result SpinnerTakeTypedText(HWND spinner, const std::string& text);
