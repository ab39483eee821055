// What the binding files share: frame times, paths and JSON values.
#include "python/Bindings.h"

#include "app/io/JsonText.h"
#include "host/AnimState.h"

namespace py = pybind11;

// Converts between the Python side's frames, paths and JSON and the host's own forms. A given
// frame is multiplied by the ticks per frame, so at 4800 ticks a second and 30 fps frame 10 is
// tick 1600; without one the current time is used as it is, even between frames. JSON crosses as
// text in both directions, through Python's json module.
TimeValue FrameTime(Session& s, std::optional<int> frame) {
  return frame ? *frame * GetTicksPerFrame() : s.App().HostCurrentTime();
}

std::string PathText(const py::object& path) {
  return py::str(py::module_::import("os").attr("fspath")(path)).cast<std::string>();
}

py::object JsonToPython(const nlohmann::json& j) {
  return py::module_::import("json").attr("loads")(JsonText(j));
}

nlohmann::json PythonToJson(const py::handle& value) {
  std::string text;
  try {
    // Python's own rules apply here: a tuple becomes an array, and an object json cannot write,
    // such as a set, ends as ValueError.
    text = py::module_::import("json").attr("dumps")(value).cast<std::string>();
  } catch (const py::error_already_set& e) {
    Raise(ErrorKind::kValue, std::string("a job must be JSON: ") + e.what());
  }
  // The false turns off parse exceptions, so bad text gives a discarded value instead. Python's
  // dumps writes NaN and Infinity by default, which are not JSON and are caught here.
  nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded()) Raise(ErrorKind::kValue, "a job must be JSON, without NaN or infinite numbers");
  return j;
}
