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

// Turns one Channel.key call into the steps a person would take on the panels. Key checks every
// argument first, then makes the channel current, sets up the dialog through ChooseInSetKeys,
// moves the time slider, sets each given value and clicks the Keys button. Choice turns a name
// into its index in a fixed table, and that index goes on to pick a button or a fly-off entry. The
// dialog has to be set before the click, because the click keys whatever the dialog last chose.
template <std::size_t N>
int Choice(const std::optional<std::string>& name, const std::array<const char*, N>& names, const char* what) {
  // Built up while searching, for the error only: for the three kinds it ends as "bezier, tcb or
  // linear".
  std::string known;
  for (std::size_t i = 0; i < N; ++i) {
    if (name == names[i]) return static_cast<int>(i);
    known += std::string(i == 0 ? "" : i + 1 == N ? " or " : ", ") + names[i];
  }
  Raise(ErrorKind::kValue, std::string(what) + " must be " + known);
}

// The order is part of the code: the index is added to IDC_KEY_BEZIER, so "linear" gives
// IDC_KEY_BEZIER + 2, and the three resource ids must stay consecutive in this order.
const std::array<const char*, 3> kKinds = {"bezier", "tcb", "linear"};
// The index is sent as the fly-off's entry, so this order must follow the entries of both tangent
// fly-offs; "step" picks entry 2.
const std::array<const char*, 6> kTangents = {"smooth", "linear", "step", "fast", "slow", "custom"};

void ChooseInSetKeys(Session& s, const std::array<std::optional<double>, 3>& values,
                     const std::optional<std::string>& kind, const std::optional<std::string>& in,
                     const std::optional<std::string>& out) {
  // The right click on the Keys button brings up the dialog that the following steps work on,
  // while a left click would key at once.
  s.Run(JobControlStepOf("right-click", kParams, IDC_KEYS));
  // Each box is set on or off, not just switched on, so a box left checked by an earlier use
  // cannot key a value the caller did not give.
  for (int i = 0; i < 3; ++i) PanelSteps::Check(s, kSetKeys, ChannelValues()[i].keyCheck, values[i].has_value());
  PanelSteps::Check(s, kSetKeys, IDC_SCOPE_CURRENT, true);
  // Without a kind no button is touched and the dialog's present choice stands; the tangents below
  // work the same way.
  if (kind) PanelSteps::Check(s, kSetKeys, IDC_KEY_BEZIER + Choice(kind, kKinds, "kind"), true);
  if (in) s.Run(JobControlStepOf("pick-fly-off", kSetKeys, IDC_IN_TANGENT, {{"entry", Choice(in, kTangents, "in_tangent")}}));
  if (out)
    s.Run(JobControlStepOf("pick-fly-off", kSetKeys, IDC_OUT_TANGENT, {{"entry", Choice(out, kTangents, "out_tangent")}}));
  PanelSteps::Click(s, kSetKeys, IDOK);
}

void Key(const ChannelRef& ch, int frame, std::optional<double> percent, std::optional<double> progression,
         std::optional<double> smoothing, const std::optional<std::string>& kind,
         const std::optional<std::string>& in, const std::optional<std::string>& out) {
  std::array<std::optional<double>, 3> values = {percent, progression, smoothing};
  // The test is for presence, not for zero, so percent=0.0 is a value to key.
  if (!percent && !progression && !smoothing) Raise(ErrorKind::kValue, "key needs percent, progression or smoothing");
  // These three calls drop the index and serve only to raise ValueError for a bad name before any
  // panel is touched; ChooseInSetKeys looks the names up again when the dialog is already open.
  if (kind) Choice(kind, kKinds, "kind");
  if (in) Choice(in, kTangents, "in_tangent");
  if (out) Choice(out, kTangents, "out_tangent");
  Session& s = ch.mod.Host();
  Watched([&] {
    // The dialog is told to key the current channel, so this channel has to be the current one
    // first.
    PanelSteps::SetChannel(ch);
    ChooseInSetKeys(s, values, kind, in, out);
    // Kept in ticks rather than as a frame, so a slider standing between two frames returns to
    // exactly the same time.
    TimeValue was = s.App().HostCurrentTime();
    bool animating = Animating() != 0;
    // The slider moves before the values are set, so that both the spinner changes and the Keys
    // click happen at the wanted frame.
    s.Run(JobStepOf("set-time", {{"frame", frame}}));
    for (int i = 0; i < 3; ++i) {
      if (!values[i]) continue;
      const ChannelValue& value = ChannelValues()[i];
      // A value with keys takes the new one in animate mode; one without keys is
      // set plainly, so that the Keys button makes its controller of the kind chosen.
      bool keyed = ChannelBlock(ch.mod.Get(), ch.index)->GetController(value.param) != nullptr;
      // Animate mode is switched only when it differs from what this value needs. With the mode
      // off, a percent that has keys is set between an "on" and an "off" step, while a smoothing
      // without keys is set with no switching at all.
      if (keyed != animating) s.Run(JobStepOf("animate", {{"on", keyed}}));
      PanelSteps::SetChannel(ch, {{value.name, *values[i]}});
      // Puts the user's mode back before the next value, so each pass of the loop can compare
      // against the same starting state.
      if (keyed != animating) s.Run(JobStepOf("animate", {{"on", animating}}));
    }
    // One click, after all the values are in place, keys every value checked in the dialog.
    PanelSteps::Click(s, kParams, IDC_KEYS);
    s.Run(JobStepOf("set-time", {{"ticks", was}}));
  });
}

}  // namespace

// Everything after frame is keyword-only, so the three optional numbers cannot be mixed up by
// position.
void BindChannelKeys(ChannelClass& c) {
  c.def("key", &Key, py::arg("frame"), py::kw_only(), py::arg("percent") = py::none(),
        py::arg("progression") = py::none(), py::arg("smoothing") = py::none(), py::arg("kind") = py::none(),
        py::arg("in_tangent") = py::none(), py::arg("out_tangent") = py::none(),
        R"(Keys the given values of the channel at frame, as the Keys button does.

The Set Keys dialog is set to key these values of the current channel; kind
(bezier, tcb or linear) is the controller a value without keys gets, and
in_tangent and out_tangent (smooth, linear, step, fast, slow, custom) the Bezier
tangent types; left out, they stay as the dialog had them. A value's first key
brings a rest key at the start of the animation range (0 for percent and
smoothing, 100 for progression). The time slider returns to where it was.)");
}
