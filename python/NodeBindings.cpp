// blendcraft.Node: a node of the scene, its modifier stack, its vertex selection
// and its mesh written to files.
#include <tuple>

#include "app/jobs/Job.h"
#include "host/Object.h"
#include "python/Bindings.h"

namespace py = pybind11;
using nlohmann::json;

namespace {

// Leaves the key out when no frame is given, rather than writing a null, so the step uses its own
// default, the current frame.
json TimeArgs(json args, std::optional<int> frame) {
  if (frame) args["frame"] = *frame;
  return args;
}

// Other kinds of modifier in the stack are skipped, so a position in this list is not a stack
// position: with another modifier at the bottom and a Blendcraft one above it, entry 0 is stack
// index 1.
std::vector<ModifierRef> Modifiers(const NodeRef& n) {
  SceneNode* node = n.Get();
  std::vector<ModifierRef> mods;
  for (int i = 0; i < node->NumModifiers(); ++i)
    if (IsBlendcraft(node->GetModifier(i))) mods.emplace_back(n, node->GetModifier(i));
  return mods;
}

}  // namespace

// Properties that only read go straight to the node, while everything that changes the scene or
// writes files goes through Host().Run as a named job step. A new operation that skipped Run would
// not be such a step.
void BindNode(py::module_& m) {
  ClassOf<NodeClass>(m, "Node")
      .def_property_readonly("name", [](const NodeRef& n) { return n.Get()->GetName(); }, "The node's name, unique in its scene.")
      .def_property(
          "position",
          [](const NodeRef& n) {
            const Point3& p = n.Get()->Position();
            return std::make_tuple(p.x, p.y, p.z);
          },
          [](const NodeRef& n, const std::tuple<double, double, double>& p) {
            // The coordinates come in as doubles and go to the step unrounded, so a value too
            // large for single precision can still be recognised and refused there instead of
            // turning into infinity on the way.
            n.Host().Run(JobStepOf("set-position", {{"node", n.Get()->GetName()},
                                                    {"position", {std::get<0>(p), std::get<1>(p), std::get<2>(p)}}}),
                         ErrorKind::kValue);
          },
          "Where the node stands in the world, (x, y, z), as the set-position step moves it: where it is "
          "drawn, never its mesh, which evaluate() and every file written give in the object's own space. "
          "Setting it is one undo step; ValueError for a coordinate beyond single precision.")
      .def("__repr__", [](const NodeRef& n) { return "<blendcraft.Node \"" + n.Name() + "\">"; })
      .def("__eq__", [](const NodeRef& a, const NodeRef& b) { return a == b; })
      .def("__hash__", [](const NodeRef& n) { return py::hash(py::str(n.Name())); })
      .def(
          "delete", [](const NodeRef& n) { n.Host().Run(JobStepOf("delete-node", {{"node", n.Get()->GetName()}})); },
          "Removes the node from the scene; this object and those of its modifiers raise from then on.")
      .def(
          "add_modifier",
          [](const NodeRef& n) {
            // The step must finish before TopModifier is asked, since only then is the new
            // modifier the top one.
            n.Host().Run(JobStepOf("add-modifier", {{"node", n.Get()->GetName()}}));
            return ModifierRef(n, n.Get()->TopModifier());
          },
          "Puts a Blendcraft modifier on top of the node's stack and answers it.")
      .def_property_readonly("modifiers", &Modifiers, "The node's Blendcraft modifiers, bottom of the stack first.")
      .def(
          "select_vertices",
          [](const NodeRef& n, const std::vector<int>& vertices, bool add) {
            SceneNode* node = n.Get();
            // The step's failure is given its Python type in advance. On an editable mesh a
            // failure is reported as an IndexError for a bad vertex; on any other object there is
            // no mesh to select in, so it counts as a refusal.
            ErrorKind kind = dynamic_cast<TriObject*>(node->GetObjectRef()) ? ErrorKind::kIndex : ErrorKind::kRefused;
            n.Host().Run(JobStepOf("select-vertices", {{"node", node->GetName()}, {"vertices", vertices}, {"add", add}}), kind);
          },
          py::arg("vertices"), py::arg("add") = false,
          "Selects vertices of the node's editable mesh (for selected_only and use_origin); with add, adds "
          "them to the selection. IndexError for a vertex the mesh does not have.")
      .def(
          "export_mesh",
          [](const NodeRef& n, const py::object& file, std::optional<int> frame) {
            json step = JobStepOf("export-mesh", TimeArgs({{"node", n.Get()->GetName()}, {"file", PathText(file)}}, frame));
            // Run answers a list and this step writes one file, so its path is the first entry;
            // at() throws if the list is empty.
            return n.Host().Run(step).at(0);
          },
          py::arg("path"), py::arg("frame") = py::none(),
          "Writes the node's mesh after its whole stack at frame (default: the current frame) as an OBJ file, "
          "as the export-mesh step; answers its path.")
      .def(
          "render",
          [](const NodeRef& n, const py::object& folder, std::pair<int, int> frames) {
            // The step takes its frames as text, so (0, 10) is sent as "0-10", both ends included.
            std::string range = std::to_string(frames.first) + "-" + std::to_string(frames.second);
            return n.Host().Run(
                JobStepOf("render", {{"node", n.Get()->GetName()}, {"frames", range}, {"out", PathText(folder)}}));
          },
          py::arg("folder"), py::arg("frames"),
          "Writes the node's mesh at every frame of (first, last) into folder as NAME_FFFF.obj, as the render "
          "step; answers the files written.");
}
