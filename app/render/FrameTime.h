// Frames and ticks from the user as times: the product of a frame and the ticks
// per frame is taken in 64 bits and checked, so a frame never wraps into another
// time. A time lies strictly between the two infinite times, which mean "no
// start" and "no end" to every validity interval.
#pragma once
#include <cstdint>
#include <string>

#include "host/Interval.h"

// ticks as a time; false, with error saying why, when it is not one.
bool TicksTime(std::int64_t ticks, TimeValue& t, std::string& error);

// The time of frame at the current ticks per frame; false, with error naming the
// frames that are times, when it is not one.
bool FrameTime(std::int64_t frame, TimeValue& t, std::string& error);
