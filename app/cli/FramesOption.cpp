// The --frames option and the scene's animation range as its default.
#include "app/cli/FramesOption.h"

#include "app/render/FrameTime.h"
#include "host/AnimState.h"

// Adds the --frames option and turns its text, or the open scene's animation range, into first and
// last frames. ParseFrames runs at the parse to refuse bad text, and again in FramesToWrite to get
// the numbers.
CLI::Option* AddFramesOption(CLI::App& command, std::string& frames) {
  CLI::Validator frameRange(
      [](std::string& text) -> std::string {
        int first = 0, last = 0;
        std::string error;
        return ParseFrames(text, first, last, error) ? std::string() : error;
      },
      "");
  return command.add_option("--frames", frames, "The frames, A-B or one frame (default: the scene's animation range)")
      ->type_name("A-B")
      ->check(frameRange);
}

void FramesToWrite(const std::string& text, int& first, int& last, std::string& range) {
  std::string error;
  if (!text.empty() && ParseFrames(text, first, last, error)) {
    range = "frames " + std::to_string(first) + " to " + std::to_string(last);
    return;
  }
  // Animation times are in ticks: at 160 ticks a frame, 16000 is frame 100, and a part of a frame
  // is dropped.
  first = GetAnimStart() / GetTicksPerFrame();
  last = GetAnimEnd() / GetTicksPerFrame();
  range = "frames " + std::to_string(first) + " to " + std::to_string(last) + ", the scene's animation range";
}
