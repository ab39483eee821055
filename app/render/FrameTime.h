// Frames and ticks from the user as times: the product of a frame and the ticks
// per frame is taken in 64 bits and checked, so a frame never wraps into another
// time. A time lies strictly between the two infinite times, which mean "no
// start" and "no end" to every validity interval.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "host/Interval.h"

// ticks as a time; false, with error saying why, when it is not one.
bool TicksTime(std::int64_t ticks, TimeValue& t, std::string& error);

// The time of frame at the current ticks per frame; false, with error naming the
// frames that are times, when it is not one.
bool FrameTime(std::int64_t frame, TimeValue& t, std::string& error);

// The times of frames first to last; false, with error saying why, when either
// end is not a time or the frames run backwards. Every frame between two times is
// a time, so checking the ends checks the range.
bool FrameRangeTimes(std::int64_t first, std::int64_t last, TimeValue& start, TimeValue& end, std::string& error);

// Frames as the user writes them, "A-B" or one frame "A" (a leading minus belongs
// to the number), read in 64 bits and checked by FrameRangeTimes, so a range of
// frames is refused with the same words as each of its frames would be.
bool ParseFrames(std::string_view text, int& first, int& last, std::string& error);
