// The numbers of the info command's facts: frames of key times, and the module's
// single-precision values written as short as they read back.
#include <charconv>
#include <cstdlib>

#include "app/cli/InfoFacts.h"

nlohmann::json FrameOf(long long ticks, int ticksPerFrame) {
  if (ticks % ticksPerFrame == 0) return ticks / ticksPerFrame;
  return static_cast<double>(ticks) / ticksPerFrame;
}

nlohmann::json FloatOf(double value) {
  char text[32];
  auto end = std::to_chars(text, text + sizeof text - 1, static_cast<float>(value)).ptr;
  *end = '\0';
  return std::strtod(text, nullptr);
}
