// blendcraft.Modifier: the Blendcraft modifier's switches and channel count, set
// on its Parameters rollup, and its channels.
#include "app/jobs/Job.h"
#include "app/scene/BlendcraftLayout.h"
#include "python/Bindings.h"
#include "python/BlockValues.h"
#include "python/ChannelValues.h"
#include "python/PanelSteps.h"
#include "resources/ResourceIds.h"

namespace py = pybind11;
namespace Layout = BlendcraftLayout;

namespace {

// Reads the count from the modifier on each call. Channels keeps no count of its own, so a held
// Channels object follows every change to channels_in_use.
int InUse(const ModifierRef& m) { return IntAt(MainBlock(m.Get()), Layout::kNumChannels, 0); }

// Negative indices count from the end of the channels in use: with 5 of them, -1 is channel 4,
// while -6 becomes -1 and raises IndexError. The message quotes the index as the caller gave it.
ChannelRef ChannelAt(const ChannelsRef& c, py::ssize_t i) {
  int n = InUse(c.mod);
  py::ssize_t at = i < 0 ? i + n : i;
  if (at < 0 || at >= n) Raise(ErrorKind::kIndex, ChannelNotInUse(static_cast<long long>(i), n));
  return {c.mod, static_cast<int>(at)};
}

// Searches in index order, so when two channels share a name the lower index wins.
std::optional<ChannelRef> ChannelNamed(const ChannelsRef& c, const std::string& name) {
  for (int i = 0, n = InUse(c.mod); i < n; ++i) {
    ChannelRef ch{c.mod, i};
    if (ChannelName(ch) == name) return ch;
  }
  return std::nullopt;
}

// Makes a list of the moment. Iteration and slices work on it, so changing the number of channels
// inside a Python loop does not alter what that loop visits.
py::list InUseList(const ChannelsRef& c) {
  py::list all;
  for (int i = 0, n = InUse(c.mod); i < n; ++i) all.append(py::cast(ChannelRef{c.mod, i}));
  return all;
}

bool MainSwitch(const ModifierRef& m, int param) { return IntAt(MainBlock(m.Get()), param, 0) != 0; }

// A switch of the Parameters rollup: a check button for a main block parameter.
void SetSwitch(const ModifierRef& m, int button, bool on, const char* name) {
  Watched(m.Host(), name, [&] {
    // Check is told the rollup and the button but not the modifier, so Show must run first to
    // bring up the panel of the right one.
    PanelSteps::Show(m);
    PanelSteps::Check(m.Host(), PanelSteps::kParams, button, on);
  });
}

// label: the button's tooltip, which names the switch's undo step as the
// button's click names it.
template <int Param, int Button>
void Switch(ModifierClass& c, const char* name, const char* label, const char* doc) {
  // The getter reads the parameter while the setter presses the button, so Param and Button must
  // belong to the same switch. The setter's lambda keeps label as a bare pointer for as long as
  // the property exists, which string literals allow.
  c.def_property(
      name, [](const ModifierRef& m) { return MainSwitch(m, Param); },
      [label](const ModifierRef& m, bool on) { SetSwitch(m, Button, on, label); }, doc);
}

}  // namespace

// pybind11 tries overloads in the order they are registered. The __contains__ that takes any
// object must therefore stay last: it answers False for other types where Python would otherwise
// get a TypeError. A channel kept from before the count was lowered is no longer contained once
// its index is past the end.
void BindModifier(py::module_& m) {
  ClassOf<ChannelsClass>(m, "Channels")
      .def("__len__", [](const ChannelsRef& c) { return InUse(c.mod); })
      .def("__getitem__", &ChannelAt)
      .def("__getitem__",
           [](const ChannelsRef& c, const std::string& name) {
             // Indexing by an unknown name raises KeyError, whereas get() answers its default, as
             // with a dict.
             if (auto ch = ChannelNamed(c, name)) return *ch;
             Raise(ErrorKind::kKey, "no channel in use is named \"" + name + "\"");
           })
      .def("__getitem__", [](const ChannelsRef& c, const py::slice& slice) { return py::list(InUseList(c)[slice]); })
      .def("__iter__", [](const ChannelsRef& c) { return py::iter(InUseList(c)); })
      .def("__contains__", [](const ChannelsRef& c, const std::string& name) { return ChannelNamed(c, name).has_value(); })
      .def("__contains__",
           [](const ChannelsRef& c, const ChannelRef& ch) { return ch.mod == c.mod && ch.index < InUse(c.mod); })
      .def("__contains__", [](const ChannelsRef&, const py::object&) { return false; })
      .def(
          "get",
          [](const ChannelsRef& c, const std::string& name, const py::object& otherwise) -> py::object {
            if (auto ch = ChannelNamed(c, name)) return py::cast(*ch);
            return otherwise;
          },
          py::arg("name"), py::arg("default") = py::none(), "The channel in use named name, else default.")
      .def(
          "names",
          [](const ChannelsRef& c) {
            py::list names;
            for (int i = 0, n = InUse(c.mod); i < n; ++i) names.append(py::cast(ChannelName(ChannelRef{c.mod, i})));
            return names;
          },
          "The names of the channels in use, in order; None for a channel without one.")
      .def("__repr__", [](const ChannelsRef& c) {
        return "<blendcraft.Channels of \"" + c.mod.Node().Name() + "\": " + std::to_string(InUse(c.mod)) + " in use>";
      });

  // The hash uses only the node's name, so two modifiers on one node hash alike and are told apart
  // by ==.
  ModifierClass mod = ClassOf<ModifierClass>(m, "Modifier");
  mod.def_property_readonly("node", &ModifierRef::Node, "The node whose stack holds the modifier.")
      .def("__eq__", [](const ModifierRef& a, const ModifierRef& b) { return a == b; })
      .def("__hash__", [](const ModifierRef& r) { return py::hash(py::str(r.Node().Name())); })
      .def("__repr__", [](const ModifierRef& r) { return "<blendcraft.Modifier of \"" + r.Node().Name() + "\">"; })
      .def_property_readonly(
          "channels",
          [](const ModifierRef& r) {
            // Called only for its check: a reference whose modifier is gone raises here, not later
            // when the channels are first used.
            r.Get();
            return ChannelsRef{r};
          },
          "The channels in use (channels_in_use of them) as a sequence, by index from 0, and a mapping by "
          "name.")
      .def_property(
          "channels_in_use", [](const ModifierRef& r) { return IntAt(MainBlock(r.Get()), Layout::kNumChannels, 0); },
          [](const ModifierRef& r, int count) {
            // The panel is shown and the step run inside one Watched call under one name. The
            // count is passed on as given; if the step refuses it, Python sees a ValueError
            // because of the kind handed to Run.
            Watched(r.Host(), "Set Channels in Use to " + std::to_string(count), [&] {
              PanelSteps::Show(r);
              r.Host().Run(JobStepOf("set-channels-in-use", {{"node", r.Node().Name()}, {"count", count}}), ErrorKind::kValue);
            });
          },
          "Number of Channels: the channels the modifier blends, 0 to 100; the panels reach only these.");
  // Each line pairs a main block parameter with its button on the rollup; the third text is the
  // name its undo step gets.
  Switch<Layout::kRelative, IDC_RELATIVE>(mod, "relative", "Relative Morph", "Relative Morph (on, the default) or absolute morph (off).");
  Switch<Layout::kOverrideLimits, IDC_OVERRIDE_LIMITS>(
      mod, "override_limits", "Override Limits", "Override Limits: Percent Morph may leave each channel's min and max.");
  Switch<Layout::kUseOrigin, IDC_USE_ORIGIN>(
      mod, "use_origin", "Set Coordinate System to Selected Vertex", "Set Coordinate System to Selected Vertex: targets are placed relative to the selected vertex.");
}
