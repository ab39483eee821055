// What the binding files share: frame times, paths and JSON values.
#include "python/Bindings.h"

#include <cmath>

#include "app/io/JsonParse.h"
#include "app/io/JsonText.h"
#include "app/render/FrameTime.h"
#include "host/AnimState.h"

namespace py = pybind11;

TimeValue FrameTime(Session& s, std::optional<std::int64_t> frame) {
  // Without a frame the caller means now, wherever the time slider stands.
  if (!frame) return s.App().HostCurrentTime();
  TimeValue t = 0;
  std::string error;
  if (!FrameTime(*frame, t, error)) Raise(ErrorKind::kValue, error);
  return t;
}

TimeValue FrameTicks(double frame) {
  std::string error;
  TimeValue t = 0;
  // Whole frames take the integer conversion. Below 1e15 a double holds whole numbers exactly and
  // the cast to 64 bits cannot overflow; NaN and larger frames fall through to the tests below,
  // which refuse them.
  if (std::isfinite(frame) && frame == std::floor(frame) && std::fabs(frame) < 1e15) {
    if (!FrameTime(static_cast<std::int64_t>(frame), t, error)) Raise(ErrorKind::kValue, error);
    return t;
  }
  // A fractional frame is accepted when it lands on a tick: at 160 ticks a frame, 2.5 gives tick
  // 400, while 2.001 gives 320.16 and is refused.
  double ticks = frame * GetTicksPerFrame();
  if (!std::isfinite(ticks) || ticks != std::round(ticks) || std::fabs(ticks) >= 1e15)
    Raise(ErrorKind::kValue, "frame " + py::repr(py::float_(frame)).cast<std::string>() + " does not fall on a whole tick (" +
                                 std::to_string(GetTicksPerFrame()) + " ticks a frame)");
  if (!TicksTime(static_cast<std::int64_t>(ticks), t, error)) Raise(ErrorKind::kValue, error);
  return t;
}

std::string PathText(const py::object& path) {
  // os.fspath takes strings and path objects and raises TypeError for things like numbers, which
  // str alone would have turned into text.
  return py::str(py::module_::import("os").attr("fspath")(path)).cast<std::string>();
}

py::object JsonToPython(const nlohmann::json& j) {
  return py::module_::import("json").attr("loads")(JsonText(j));
}

nlohmann::json PythonToJson(const py::handle& value) {
  std::string text;
  try {
    text = py::module_::import("json").attr("dumps")(value).cast<std::string>();
  } catch (const py::error_already_set& e) {
    Raise(ErrorKind::kValue, std::string("a job must be JSON: ") + e.what());
  }
  nlohmann::json j;
  std::string why;
  // Python's dumps writes NaN and Infinity by default, so such numbers pass the step above and are
  // refused here.
  if (!ParseJsonText(text, j, why)) Raise(ErrorKind::kValue, "a job must be JSON, without NaN or infinite numbers: " + why);
  return j;
}
