// glTF 2.0 files through the export-gltf and import-gltf steps: a node's morph
// written with its channels or baked per frame, and a mesh with its morph targets
// read as nodes, optionally picked and keyed as channels.
#include <filesystem>

#include "app/jobs/Job.h"
#include "python/Bindings.h"

namespace py = pybind11;
namespace fs = std::filesystem;
using nlohmann::json;

namespace {

using Host = std::shared_ptr<Session>;

// Builds one job step per call from the Python arguments and runs it through the session, adding
// an optional field only when the caller gave it so that the step's own default applies otherwise.
// Before running, each function decides which Python exception a refusal should become. Export
// answers the file the step reports as written; import finds its new node by its place in the
// scene's list.
std::string ExportGltf(const NodeRef& n, const py::object& file, const std::optional<std::pair<int, int>>& frames,
                       const std::optional<std::string>& mode) {
  json step = JobStepOf("export-gltf", {{"node", n.Get()->GetName()}, {"file", PathText(file)}});
  // The step takes the range as text: (0, 100) becomes "0-100".
  if (frames) step["frames"] = std::to_string(frames->first) + "-" + std::to_string(frames->second);
  if (mode) step["mode"] = *mode;
  // An unknown mode is still sent, so the step words the message; this flag only makes the failure
  // a ValueError instead of blendcraft.Error.
  bool known = !mode || *mode == "channels" || *mode == "baked";
  return n.Host().Run(step, known ? ErrorKind::kRefused : ErrorKind::kValue).at(0);
}

NodeRef ImportGltf(const Host& h, const py::object& file, const std::optional<std::string>& name,
                   const std::optional<std::string>& mesh, bool channels) {
  std::string path = PathText(file);
  json step = JobStepOf("import-gltf", {{"file", path}, {"channels", channels}});
  if (name) step["node"] = *name;
  if (mesh) step["mesh"] = *mesh;
  // With the error code, a path that cannot be examined counts as missing instead of throwing a
  // filesystem error.
  std::error_code ec;
  // Chosen before the run, from the state the step will meet. A missing file wins over a taken
  // name, and whatever else the step refuses becomes blendcraft.Error.
  ErrorKind kind = !fs::exists(path, ec)                             ? ErrorKind::kFileNotFound
                   : name && h->App().GetScene().FindNode(*name) ? ErrorKind::kValue
                                                                    : ErrorKind::kRefused;
  // The node count before the import is the index of the first node added: with 4 nodes in the
  // scene, the new mesh's node is at(4). This finds it even when the caller gave no name.
  std::size_t before = h->App().GetScene().Nodes().size();
  h->Run(step, kind);
  // The step makes the mesh's node first, then one node per morph target.
  return NodeRef(h, h->App().GetScene().Nodes().at(before));
}

}  // namespace

// The methods are added to classes declared earlier, so DeclareClasses must have run on this
// module.
void BindGltfFiles(py::module_& m) {
  auto node = ClassOf<NodeClass>(m, "Node");
  node.def("export_gltf", &ExportGltf, py::arg("path"), py::arg("frames") = py::none(), py::arg("mode") = py::none(),
           "Writes the node's morph as a glTF 2.0 file (.gltf or .glb), as the export-gltf step: over frames "
           "(first, last), by default the animation range; mode \"channels\" carries each channel target as a "
           "morph target with its weights, \"baked\" one target per frame, and by default the step chooses. "
           "Answers the file's path.");
  auto host = ClassOf<HostClass>(m, "Host");
  host.def("import_gltf", &ImportGltf, py::arg("path"), py::arg("name") = py::none(), py::arg("mesh") = py::none(),
           py::arg("channels") = false,
           "Reads a mesh of a glTF 2.0 file (the first, or the one named mesh) into a new node (named name, by "
           "default the mesh's name) and its morph targets into nodes of their own, as the import-gltf step; "
           "with channels, puts a Blendcraft modifier on the node with the targets picked and their weights "
           "keyed. Answers the mesh's node.");
}
