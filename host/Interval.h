// TimeValue and Interval: times in ticks (4800 per second) and closed ranges of them.
#pragma once
#include <cstdint>

using TimeValue = std::int32_t;

constexpr TimeValue TIME_NegInfinity = static_cast<TimeValue>(0x80000000u);
constexpr TimeValue TIME_PosInfinity = static_cast<TimeValue>(0x7FFFFFFF);
constexpr int TIME_TICKSPERSEC = 4800;

// A closed range [start, end]. NEVER, (TIME_NegInfinity, TIME_NegInfinity), is the
// empty interval: it contains no time at all.
class Interval {
 public:
  Interval() : start(TIME_NegInfinity), end(TIME_NegInfinity) {}
  Interval(TimeValue s, TimeValue e) : start(s), end(e) {}
  TimeValue Start() const { return start; }
  TimeValue End() const { return end; }
  void Set(TimeValue s, TimeValue e) { start = s; end = e; }
  void SetStart(TimeValue s) { start = s; }
  void SetEnd(TimeValue e) { end = e; }
  void SetInfinite() { start = TIME_NegInfinity; end = TIME_PosInfinity; }
  void SetEmpty() { start = TIME_NegInfinity; end = TIME_NegInfinity; }
  void SetInstant(TimeValue t) { start = t; end = t; }
  bool Empty() const { return (start == TIME_NegInfinity && end == TIME_NegInfinity) || end < start; }
  int InInterval(TimeValue t) const { return !Empty() && start <= t && t <= end ? 1 : 0; }
  // Intersection; an empty operand or disjoint ranges give the empty interval.
  Interval operator&(const Interval& b) const {
    if (Empty() || b.Empty()) return Interval();
    TimeValue s = start > b.start ? start : b.start;
    TimeValue e = end < b.end ? end : b.end;
    if (e < s) return Interval();
    return Interval(s, e);
  }
  Interval& operator&=(const Interval& b) { return *this = *this & b; }
  bool operator==(const Interval& b) const { return start == b.start && end == b.end; }
  bool operator!=(const Interval& b) const { return !(*this == b); }

 private:
  TimeValue start;
  TimeValue end;
};

#define FOREVER Interval(TIME_NegInfinity, TIME_PosInfinity)
#define NEVER Interval(TIME_NegInfinity, TIME_NegInfinity)
