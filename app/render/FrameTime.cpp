// Checked conversions of frames and ticks into times.
#include "app/render/FrameTime.h"

#include "host/AnimState.h"

namespace {
// The two infinite times are excluded by one tick at each end, and 64 bits let out-of-range input
// be compared before it is narrowed.
constexpr std::int64_t kFirstTime = std::int64_t{TIME_NegInfinity} + 1;
constexpr std::int64_t kLastTime = std::int64_t{TIME_PosInfinity} - 1;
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
  // Truncating division keeps last * perFrame within kLastTime: if that were 1000 at 160 ticks,
  // last would be 6, giving 960. Testing the frame first also keeps the product from overflowing.
  std::int64_t last = kLastTime / perFrame;
  if (frame < -last || frame > last) {
    error = "frame " + std::to_string(frame) + " is not a time: at " + std::to_string(perFrame) +
            " ticks per frame the frames run from " + std::to_string(-last) + " to " + std::to_string(last);
    return false;
  }
  t = static_cast<TimeValue>(frame * perFrame);
  return true;
}
