// The name the undo history gives what a job step changes.
#pragma once
#include <string>

#include "app/jobs/JobStep.h"

// In the user's words: "Import Base", "Delete Fold 2", "Set Channel 3". Empty
// for the steps on controls, which the user agent names after the control.
std::string StepGestureName(const Step& s, JobContext& c);
