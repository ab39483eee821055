// The --frames option of the commands over a saved scene: "A-B" or one frame,
// checked as every time is, and when absent the scene's animation range.
#pragma once
#include <CLI/CLI.hpp>
#include <string>

// Adds --frames to command, its text going to frames, checked at the parse.
CLI::Option* AddFramesOption(CLI::App& command, std::string& frames);

// The frames of a scene now open: those of text when given, else the scene's
// animation range; range says which in words ("frames 0 to 100, the scene's
// animation range").
void FramesToWrite(const std::string& text, int& first, int& last, std::string& range);
