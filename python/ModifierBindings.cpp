// blendcraft.Modifier: the Blendcraft modifier's switches and channel count, set
// on its Parameters rollup, and its channels.
#include "app/jobs/Job.h"
#include "app/scene/BlendcraftLayout.h"
#include "python/Bindings.h"
#include "python/BlockValues.h"
#include "python/PanelSteps.h"
#include "resources/ResourceIds.h"

namespace py = pybind11;
namespace Layout = BlendcraftLayout;

namespace {

// Binds the modifier and its channel sequence for Python. Reads take their values from the
// modifier's main parameter block, while writes go through the panels: inside Watched,
// PanelSteps::Show brings the modifier's panels up, then a job step works the check button or sets
// the count. Show has to come first, because it refuses a modifier that is not on top of its
// node's stack. The channel sequence stores no channel data, just the ModifierRef from which it
// makes ChannelRef handles with indexes from 0.
ChannelRef ChannelAt(const ChannelsRef& c, int i) {
  // Negative indexes count from the end, as for a Python list: -1 becomes 99 and -100 becomes 0,
  // while -101 becomes -1 and fails the range check.
  if (i < 0) i += Layout::kChannels;
  if (i < 0 || i >= Layout::kChannels)
    Raise(ErrorKind::kIndex, "channel " + std::to_string(i) + " is not one of the 100 channels 0 to 99");
  return {c.mod, i};
}

bool MainSwitch(const ModifierRef& m, int param) { return IntAt(MainBlock(m.Get()), param, 0) != 0; }

// A switch of the Parameters rollup: a check button for a main block parameter.
void SetSwitch(const ModifierRef& m, int button, bool on) {
  Watched([&] {
    PanelSteps::Show(m);
    PanelSteps::Check(m.Host(), PanelSteps::kParams, button, on);
  });
}

// Param is the value read and Button the control worked to change it, so the two must belong to
// the same setting. As template arguments they need no capture in the lambdas.
template <int Param, int Button>
void Switch(ModifierClass& c, const char* name, const char* doc) {
  c.def_property(
      name, [](const ModifierRef& m) { return MainSwitch(m, Param); },
      [](const ModifierRef& m, bool on) { SetSwitch(m, Button, on); }, doc);
}

}  // namespace

void BindModifier(py::module_& m) {
  ClassOf<ChannelsClass>(m, "Channels")
      .def("__len__", [](const ChannelsRef&) { return Layout::kChannels; })
      .def("__getitem__", &ChannelAt)
      .def("__getitem__",
           [](const ChannelsRef& c, const py::slice& slice) {
             py::ssize_t start = 0, stop = 0, step = 0, count = 0;
             slice.compute(Layout::kChannels, &start, &stop, &step, &count);
             py::list picked;
             // start and step may run backwards: [8:2:-2] gives start 8, step -2 and count 3,
             // hence channels 8, 6 and 4.
             for (py::ssize_t i = 0; i < count; ++i) picked.append(py::cast(ChannelRef{c.mod, static_cast<int>(start + i * step)}));
             return picked;
           })
      .def("__iter__", [](const ChannelsRef& c) {
        py::list all;
        for (int i = 0; i < Layout::kChannels; ++i) all.append(py::cast(ChannelRef{c.mod, i}));
        return py::iter(all);
      });

  ModifierClass mod = ClassOf<ModifierClass>(m, "Modifier");
  // The hash uses the node's name alone, so two modifiers of one node hash alike and == tells them
  // apart.
  mod.def_property_readonly("node", &ModifierRef::Node, "The node whose stack holds the modifier.")
      .def("__eq__", [](const ModifierRef& a, const ModifierRef& b) { return a == b; })
      .def("__hash__", [](const ModifierRef& r) { return py::hash(py::str(r.Node().Name())); })
      .def("__repr__", [](const ModifierRef& r) { return "<blendcraft.Modifier of \"" + r.Node().Name() + "\">"; })
      .def_property_readonly(
          "channels",
          [](const ModifierRef& r) {
            // The result is dropped: the call is here so that a modifier already gone raises now,
            // not when a channel is first used.
            r.Get();
            return ChannelsRef{r};
          },
          "The 100 channels.")
      .def_property(
          "channels_in_use", [](const ModifierRef& r) { return IntAt(MainBlock(r.Get()), Layout::kNumChannels, 0); },
          [](const ModifierRef& r, int count) {
            Watched([&] {
              PanelSteps::Show(r);
              // A count the step rejects raises kValue, but if a message box appeared during the
              // step, Session::Run raises kRefused instead.
              r.Host().Run(JobStepOf("set-channels-in-use", {{"node", r.Node().Name()}, {"count", count}}), ErrorKind::kValue);
            });
          },
          "Number of Channels: the channels the modifier blends, 0 to 100; the panels reach only these.");
  Switch<Layout::kRelative, IDC_RELATIVE>(mod, "relative", "Relative Morph (on, the default) or absolute morph (off).");
  Switch<Layout::kOverrideLimits, IDC_OVERRIDE_LIMITS>(
      mod, "override_limits", "Override Limits: Percent Morph may leave each channel's min and max.");
  Switch<Layout::kUseOrigin, IDC_USE_ORIGIN>(
      mod, "use_origin", "Set Coordinate System to Selected Vertex: targets are placed relative to the selected vertex.");
}
