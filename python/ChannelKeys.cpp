// Channel.key: the channel's values keyed at a frame as a person keys them: the
// Set Keys dialog chooses the values, the current channel, the key type and the
// Bezier tangents; the values are set on their spinners at the frame; the Keys
// button keys them.
#include <array>
#include <optional>

#include "app/jobs/Job.h"
#include "host/AnimState.h"
#include "python/BlockValues.h"
#include "python/ChannelValues.h"
#include "python/PanelSteps.h"
#include "resources/ResourceIds.h"

namespace py = pybind11;
using PanelSteps::kParams;
using PanelSteps::kSetKeys;

namespace {

void ChooseInSetKeys(Session& s, const std::array<std::optional<double>, 3>& values,
                     const std::optional<std::string>& kind, const std::string& in, const std::string& out) {
  s.Run(JobControlStepOf("right-click", kParams, IDC_KEYS));
  for (int i = 0; i < 3; ++i) PanelSteps::Check(s, kSetKeys, ChannelValues()[i].keyCheck, values[i].has_value());
  PanelSteps::Check(s, kSetKeys, IDC_SCOPE_CURRENT, true);
  PanelSteps::Check(s, kSetKeys, IDC_KEY_BEZIER + Choice(kind, kKinds, "kind"), true);
  s.Run(JobControlStepOf("pick-fly-off", kSetKeys, IDC_IN_TANGENT, {{"entry", Choice(in, kTangents, "in_tangent")}}));
  s.Run(JobControlStepOf("pick-fly-off", kSetKeys, IDC_OUT_TANGENT, {{"entry", Choice(out, kTangents, "out_tangent")}}));
  PanelSteps::Click(s, kSetKeys, IDOK);
}

void Key(const ChannelRef& ch, int frame, std::optional<double> percent, std::optional<double> progression,
         std::optional<double> smoothing,
         std::optional<std::string> kind, const std::string& in, const std::string& out) {
  std::array<std::optional<double>, 3> values = {percent, progression, smoothing};
  if (!percent && !progression && !smoothing) Raise(ErrorKind::kValue, "key needs percent, progression or smoothing");
  if (kind) Choice(kind, kKinds, "kind");
  else kind = kKinds[static_cast<std::size_t>(ChannelKeyKind(ChannelBlock(CheckInUse(ch), ch.index)))];
  Choice(in, kTangents, "in_tangent");
  Choice(out, kTangents, "out_tangent");
  Session& s = ch.mod.Host();
  Watched(s, "Create Keyframe", [&] {
    PanelSteps::SetChannel(ch);
    ChooseInSetKeys(s, values, kind, in, out);
    TimeValue was = s.App().HostCurrentTime();
    bool animating = Animating() != 0;
    s.Run(JobStepOf("set-time", {{"frame", frame}}));
    for (int i = 0; i < 3; ++i) {
      if (!values[i]) continue;
      const ChannelValue& value = ChannelValues()[i];
      // A value with keys takes the new one in animate mode; one without keys is
      // set plainly, so that the Keys button makes its controller of the kind chosen.
      bool keyed = ChannelBlock(ch.mod.Get(), ch.index)->GetController(value.param) != nullptr;
      if (keyed != animating) s.Run(JobStepOf("animate", {{"on", keyed}}));
      PanelSteps::SetChannel(ch, {{value.name, *values[i]}});
      if (keyed != animating) s.Run(JobStepOf("animate", {{"on", animating}}));
    }
    PanelSteps::Click(s, kParams, IDC_KEYS);
    s.Run(JobStepOf("set-time", {{"ticks", was}}));
  });
}

}  // namespace

void BindChannelKeys(ChannelClass& c) {
  c.def("key", &Key, py::arg("frame"), py::kw_only(), py::arg("percent") = py::none(),
        py::arg("progression") = py::none(), py::arg("smoothing") = py::none(), py::arg("kind") = py::none(),
        py::arg("in_tangent") = "smooth", py::arg("out_tangent") = "smooth",
        R"(Keys the given values of the channel at frame, as the Keys button does.

The Set Keys dialog is set to key these values of the current channel; kind
(bezier, tcb or linear) is the controller a value without keys gets, by default
the kind of the channel's first keyed value, else bezier; in_tangent and
out_tangent (smooth, linear, step, fast, slow, custom) are the Bezier tangent
types. Nothing is taken from the dialog's earlier settings. A value's first key
brings a rest key at the start of the animation range (0 for percent and
smoothing, 100 for progression). The time slider returns to where it was.)");
}
