// blendcraft.Channel: one of a modifier's channels: its name and Percent Morph on
// the Parameters rollup, its limits, Progression, Smoothing, selection switch and
// targets on the Channel Settings rollup. Values read as the modifier uses them at
// the current frame; reading changes nothing at the host.
#include "app/scene/BlendcraftLayout.h"
#include <cctype>

#include "python/Bindings.h"
#include "python/BlockValues.h"
#include "python/ChannelValues.h"
#include "python/PanelSteps.h"
#include "resources/ResourceIds.h"

namespace py = pybind11;
namespace Layout = BlendcraftLayout;
using PanelSteps::kChannel;

namespace {

// Looked up anew on each call, so a Channel object keeps no block pointer between calls.
IParamBlock* Block(const ChannelRef& ch) { return ChannelBlock(ch.mod.Get(), ch.index); }
// The host's current time, which makes the value properties follow the time slider.
TimeValue Now(const ChannelRef& ch) { return ch.mod.Host().App().HostCurrentTime(); }

// The undo step of a setting of the set-channel step.
std::string StepName(const std::string& setting) {
  // Two settings have step names of their own; the others are capitalised, so "min" becomes "Set
  // Min". The setting must not be empty, as its first character is replaced, and the cast to
  // unsigned char keeps toupper defined for negative chars.
  if (setting == "targets") return "Pick Target";
  if (setting == "selected-only") return "Set Morph Selected Vertices Only";
  std::string name = setting;
  name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
  return "Set " + name;
}

// A setting of the set-channel step, done on the panels.
template <class Value>
void Set(const ChannelRef& ch, const char* setting, const Value& v) {
  // SetChannel gets a single name and value pair, inside Watched, so that each assignment from
  // Python is one named scene change and a message box from the module becomes an exception.
  Watched(ch.mod.Host(), StepName(setting), [&] { PanelSteps::SetChannel(ch, {{setting, v}}); });
}

// Which is a template argument, so the two lambdas capture nothing and each property has its index
// into ChannelValues built in. The getter answers the value in effect and the setter sets the
// stored one, so they can differ: 150 stored under a max of 100 reads as 100 unless the limits are
// overridden.
template <int Which>
void Value(ChannelClass& c, const char* doc) {
  c.def_property(
      ChannelValues()[Which].name, [](const ChannelRef& ch) { return ValueInEffect(ch, Which, Now(ch)); },
      [](const ChannelRef& ch, double v) { Set(ch, ChannelValues()[Which].name, v); }, doc);
}

// Reads the parameter at the frame's time without moving the time slider, and skips the limits
// that ValueInEffect applies. No frame means the current time.
float Stored(const ChannelRef& ch, const std::string& value, std::optional<std::int64_t> frame) {
  return FloatAt(Block(ch), ChannelValueNamed(value).param, FrameTime(ch.mod.Host(), frame));
}

// The list has one entry per slot, with None where no node is found, so a position in it is the
// target's slot number.
py::list Targets(const ChannelRef& ch) {
  Modifier* mod = ch.mod.Get();
  int count = IntAt(Block(ch), Layout::kTargetCount, 0);
  py::list targets;
  for (int slot = 0; slot < count; ++slot) {
    // Each channel owns a run of kTargetsPerChannel references: slot 1 of channel 2 is
    // kFirstTargetRef + 2 * kTargetsPerChannel + 1.
    RefTargetHandle target = mod->GetReference(Layout::kFirstTargetRef + ch.index * Layout::kTargetsPerChannel + slot);
    py::object found = py::none();
    // Nodes are matched by the identity of the object they refer to, not by name. The search does
    // not stop at a match, so when several nodes share the object the last in scene order is
    // answered. The test of target keeps an empty slot from matching a node without an object.
    for (SceneNode* node : ch.mod.Host().App().GetScene().Nodes())
      if (target && node->GetObjectRef() == target) found = py::cast(NodeRef(ch.mod.Node().SharedHost(), node));
    targets.append(found);
  }
  return targets;
}

// All arguments are checked and turned into node names before the panel is used, so a wrong type
// among them raises TypeError with no target picked.
void Pick(const ChannelRef& ch, const py::args& nodes) {
  std::vector<std::string> names;
  for (const py::handle& n : nodes) {
    if (!py::isinstance<NodeRef>(n)) throw py::type_error("pick takes Node objects");
    names.push_back(n.cast<const NodeRef&>().Get()->GetName());
  }
  Set(ch, "targets", names);
}

void ChannelButton(const ChannelRef& ch, int button, const char* name) {
  Watched(ch.mod.Host(), name, [&] {
    // SetChannel without settings comes first because the button carries no channel of its own:
    // the click acts on the channel the rollup shows.
    PanelSteps::SetChannel(ch);
    PanelSteps::Click(ch.mod.Host(), kChannel, button);
  });
}

// Null when the value has no controller, that is, when it is held as a plain number in the block.
Control* ControllerOf(const ChannelRef& ch, const std::string& value) {
  return Block(ch)->GetController(ChannelValueNamed(value).param);
}

}  // namespace

// Needs DeclareClasses to have run. The methods are added to the class already in the module,
// which lets signatures name Channel, Modifier and Node whatever the order of the Bind functions.
void BindChannel(py::module_& m) {
  ChannelClass c = ClassOf<ChannelClass>(m, "Channel");
  c.def_property_readonly("index", [](const ChannelRef& ch) { return ch.index; }, "0 to 99.")
      .def_property_readonly("modifier", [](const ChannelRef& ch) { return ch.mod; }, "The modifier holding the channel.")
      .def("__repr__",
           [](const ChannelRef& ch) {
             // The name is optional: a named channel prints like <blendcraft.Channel 3 "Smile" of
             // "Head">, an unnamed one with (no name) in its place.
             auto name = ChannelName(ch);
             return "<blendcraft.Channel " + std::to_string(ch.index) + " " +
                    (name ? "\"" + *name + "\"" : std::string("(no name)")) + " of \"" + ch.mod.Node().Name() + "\">";
           })
      .def("__eq__", [](const ChannelRef& a, const ChannelRef& b) { return a.mod == b.mod && a.index == b.index; })
      .def("__hash__", [](const ChannelRef& ch) { return py::hash(py::make_tuple(ch.mod.Node().Name(), ch.index)); })
      .def_property(
          "name", &ChannelName,
          [](const ChannelRef& ch, const std::optional<std::string>& name) { Set(ch, "name", name.value_or("")); },
          "The channel's name, typed into its row of the Parameters rollup; None for a channel without one "
          "(the rollup shows \"None\"). Setting None or \"\" clears it.");
  // The three constants index ChannelValues, so they must stay in step with the order of that
  // table.
  Value<kPercentValue>(c,
                       "Percent Morph as the morph uses it at the current frame: the stored value limited to min "
                       "and max unless override_limits is on. Setting it drags the row's spinner; stored() reads "
                       "the value as stored.");
  // With 3 targets the range is 0 to 300, so a stored 350 reads as 300 here and as 350 through
  // stored().
  Value<kProgressionValue>(c,
                           "Progression as the morph uses it at the current frame: the stored value clamped to 0 "
                           "to 100 times the number of targets. Setting it drags its spinner.");
  Value<kSmoothingValue>(c, "Smoothing of the progression curve at the current frame, 0 to 1, as stored.");
  c.def("stored", &Stored, py::arg("value") = "percent", py::arg("frame") = py::none(),
        "The value (percent, progression or smoothing) as its controller or the parameter block holds it at "
        "frame (default: the current frame), before the limits the morph applies.");
  // The limits, like the selection switch below, are read at time 0, while the three values above
  // are read at the current time.
  c.def_property(
       "min", [](const ChannelRef& ch) { return FloatAt(Block(ch), Layout::kMin, 0); },
       [](const ChannelRef& ch, double v) { Set(ch, "min", v); },
       "The lower limit of Percent Morph.")
      .def_property(
          "max", [](const ChannelRef& ch) { return FloatAt(Block(ch), Layout::kMax, 0); },
          [](const ChannelRef& ch, double v) { Set(ch, "max", v); },
          "The upper limit of Percent Morph.")
      .def_property(
          "selected_only", [](const ChannelRef& ch) { return IntAt(Block(ch), Layout::kSelectedOnly, 0) != 0; },
          [](const ChannelRef& ch, bool on) { Set(ch, "selected-only", on); },
          "Morph Selected Vertices Only: the channel moves only the vertices selected in the base mesh.")
      .def_property_readonly("targets", &Targets,
                             "The channel's targets in order, each the node holding it (None when no node "
                             "holds it any more).")
      .def("pick", &Pick,
           "Picks the nodes, in order, as the channel's next targets, with Pick Morph Target and a click on "
           "each in the view. Error when the pick mode refuses a node (a target needs the base's vertex count).")
      .def(
          "add_compound_target", [](const ChannelRef& ch) { ChannelButton(ch, IDC_COMPOUND_TARGET, "Create Compound Target"); },
          "Create Compound Target: a snapshot of the modifier's result now becomes the channel's next target.")
      .def(
          "delete_last_target", [](const ChannelRef& ch) { ChannelButton(ch, IDC_DELETE_TARGET, "Delete Last Target"); },
          "The \"-\" button: removes the channel's last target.")
      .def(
          "reset", [](const ChannelRef& ch) { ChannelButton(ch, IDC_REMOVE_CHANNEL, "Remove Entire Channel"); },
          "Remove Entire Channel: the targets go, the values return to their defaults, the name becomes \"None\".")
      .def(
          "controller",
          [](const ChannelRef& ch, const std::string& value) -> py::object {
            // A value without a controller answers None before the pointer is used.
            Control* control = ControllerOf(ch, value);
            if (!control) return py::none();
            // GetClassName fills the string passed to it, and py::str copies the text, so the
            // result outlives this local.
            CStr name;
            control->GetClassName(name);
            return py::str(name.str());
          },
          py::arg("value") = "percent",
          "The class name of the controller animating value (percent, progression or smoothing), or None.");
  // Both extend this same class object from their own files; BindChannelKeys adds the key method.
  BindChannelKeys(c);
  BindKeyArrays(c);
}
