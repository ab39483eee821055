// Checked conversions of frames and ticks into times.
#include "app/render/FrameTime.h"

#include <charconv>

#include "host/AnimState.h"

namespace {
// Turns frame numbers and ticks into times by testing them in 64 bits against the finite limits
// before narrowing to TimeValue. ParseFrames passes its numbers to FrameRangeTimes, which has
// FrameTime check each end; TicksTime tests ticks directly. A refusal is a false return with the
// reason in error.
constexpr std::int64_t kFirstTime = std::int64_t{TIME_NegInfinity} + 1;
constexpr std::int64_t kLastTime = std::int64_t{TIME_PosInfinity} - 1;

// from_chars stops at the first character it cannot use, so "12x" is refused by the end test and
// an overflow by ec.
bool WholeNumber(std::string_view text, std::int64_t& value) {
  if (text.empty() || text.front() == '+') return false;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && end == text.data() + text.size();
}
}  // namespace

bool TicksTime(std::int64_t ticks, TimeValue& t, std::string& error) {
  if (ticks < kFirstTime || ticks > kLastTime) {
    error = "ticks " + std::to_string(ticks) + " is not a time: times run from " + std::to_string(kFirstTime) +
            " to " + std::to_string(kLastTime);
    return false;
  }
  t = static_cast<TimeValue>(ticks);
  return true;
}

bool FrameTime(std::int64_t frame, TimeValue& t, std::string& error) {
  std::int64_t perFrame = GetTicksPerFrame();
  // The division drops the remainder, so last * perFrame still fits: a limit of 1000 at 160 ticks
  // gives 6, and 960 fits where 1120 would not.
  std::int64_t last = kLastTime / perFrame;
  if (frame < -last || frame > last) {
    error = "frame " + std::to_string(frame) + " is not a time: at " + std::to_string(perFrame) +
            " ticks per frame the frames run from " + std::to_string(-last) + " to " + std::to_string(last);
    return false;
  }
  t = static_cast<TimeValue>(frame * perFrame);
  return true;
}

bool FrameRangeTimes(std::int64_t first, std::int64_t last, TimeValue& start, TimeValue& end, std::string& error) {
  // start may already be set when the second end is refused.
  if (!FrameTime(first, start, error) || !FrameTime(last, end, error)) return false;
  if (first > last) {
    error = "the frames run backwards, from " + std::to_string(first) + " to " + std::to_string(last);
    return false;
  }
  return true;
}

bool ParseFrames(std::string_view text, int& first, int& last, std::string& error) {
  // Searching from index 1 leaves a leading minus to the number: "-5-10" reads as -5 and 10, and
  // "-5" as one frame.
  std::size_t dash = text.find('-', 1);
  std::int64_t a = 0, b = 0;
  bool read = dash == std::string_view::npos ? WholeNumber(text, a) && WholeNumber(text, b)
                                             : WholeNumber(text.substr(0, dash), a) && WholeNumber(text.substr(dash + 1), b);
  if (!read) {
    error = "frames \"" + std::string(text) + "\" must be A-B with whole numbers A <= B, or one frame";
    return false;
  }
  TimeValue start = 0, end = 0;
  if (!FrameRangeTimes(a, b, start, end, error)) return false;
  // Every frame that is a time fits an int: its ticks do.
  first = static_cast<int>(a);
  last = static_cast<int>(b);
  return true;
}
