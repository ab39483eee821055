// blendcraft.Host: the host program with the module loaded, its scene, time,
// undo, scene files and jobs.
#include <filesystem>

#include "app/jobs/Job.h"
#include "app/jobs/JobStepActions.h"
#include "app/jobs/StateDump.h"
#include "app/scene/ThreadCount.h"
#include "host/AnimState.h"
#include "host/Hold.h"
#include "host/ParallelFor.h"
#include "python/Bindings.h"

namespace py = pybind11;
namespace fs = std::filesystem;
using nlohmann::json;

namespace {

using Host = std::shared_ptr<Session>;

// The error_code overload keeps a path that cannot be examined from throwing; it counts as not
// existing.
bool Exists(const std::string& path) {
  std::error_code ec;
  return fs::exists(path, ec);
}

// Uses the job steps' own lookup, so an unknown name is refused in the words a job would give.
// StepError is caught here because the translator knows BindingError alone, and it becomes a
// ValueError.
NodeRef NodeOf(const Host& h, const std::string& name) {
  JobContext context(h->App(), "", true);
  try {
    return NodeRef(h, NodeNamed(context, name));
  } catch (const StepError& e) {
    Raise(ErrorKind::kValue, e.what());
  }
}

// The error a step adding a node gives: a name already taken is the caller's.
ErrorKind AddingNode(const Host& h, const std::string& name, ErrorKind otherwise) {
  // This picks the exception's type and nothing more; the message stays the step's own. The answer
  // holds just until the step runs, since afterwards the new node itself would be found under the
  // name.
  return h->App().GetScene().FindNode(name) ? ErrorKind::kValue : otherwise;
}

// The step takes its range as text: 0 and 100 become "0-100".
std::string FrameRange(int first, int last) { return std::to_string(first) + "-" + std::to_string(last); }

// Undoes or redoes count steps, all or none, one step at a time so that each
// step's name is known: one name for no count, a list of them for a count. A
// count the history cannot take is refused by the job step with its words.
py::object Steps(const Host& h, const char* action, std::optional<int> count) {
  // action serves as the step's name, as a word in the error and as the switch between the two
  // histories; whatever is not "undo" means redo.
  bool undo = std::string(action) == "undo";
  int n = count.value_or(1);
  int there = undo ? theHold.NumUndoSteps() : theHold.NumRedoSteps();
  // A count out of range is passed to the step for its refusal before anything has been undone.
  // With two steps in the history, 3 raises blendcraft.Error and 0 raises ValueError; a call
  // without a count on an empty history asks for 1 of 0 and raises blendcraft.Error too.
  if (n < 1 || n > there) h->Run(JobStepOf(action, {{"count", n}}), n < 1 ? ErrorKind::kValue : ErrorKind::kRefused);
  py::list names;
  for (int i = 0; i < n; ++i) {
    std::string name;
    if (!(undo ? h->App().Undo(&name) : h->App().Redo(&name)))
      Raise(ErrorKind::kRefused, std::string("cannot ") + action + " while a change is under way");
    names.append(name);
  }
  // Whether count was given decides the result's form, not its size: undo(1) answers a list of one
  // name, undo() the bare name.
  return count ? py::object(names) : py::object(names[0]);
}

std::vector<std::string> RunJobObject(const Host& h, const py::object& job, const std::optional<py::object>& folder) {
  std::string base = folder ? PathText(*folder) : std::string();
  JobResult result;
  // Any string is taken as the path of a job file, so JSON text passed as a string is not parsed
  // as a job. Lists and dicts go to the other branch.
  if (py::isinstance<py::str>(job) || py::hasattr(job, "__fspath__")) {
    std::string path = PathText(job);
    // base stays empty when no folder was given, which leaves the choice of the job file's own
    // folder to RunJobFile.
    result = RunJobFile(h->App(), path, base, true);
    // Looked at after a failed run, and just to name the failure: a missing file becomes
    // FileNotFoundError, while a file that exists but fails falls through to the common error
    // below.
    if (!result.ok && !Exists(path)) Raise(ErrorKind::kFileNotFound, result.error);
  } else {
    std::error_code ec;
    // A job given as an object has no file whose folder could serve, so the working folder stands
    // in. The error_code overload of current_path answers an empty path instead of throwing when
    // that folder cannot be read.
    result = RunJob(h->App(), PythonToJson(job), "job", base.empty() ? fs::current_path(ec).string() : base, true);
  }
  // Both branches meet here. A failed job raises with its error alone, so files written by the
  // steps before the failure are not reported to the caller.
  if (!result.ok) Raise(ErrorKind::kRefused, result.error);
  return result.written;
}

}  // namespace

// Methods that change the scene mostly build a job step with JobStepOf and pass it to Run,
// together with the ErrorKind a refusal should become; plain reads ask the host directly. A new
// method that changes something should take the same way, so that it behaves as the matching job
// step does. DeclareClasses must have run before.
void BindHost(py::module_& m) {
  ClassOf<HostClass>(m, "Host")
      .def(py::init([](const std::optional<py::object>& module, std::optional<int> threads) {
             std::string error;
             // Stays 0 when threads is left out, which has SizeThreadPool apply the defaults that
             // the docstring names.
             int count = 0;
             // The number is turned back into text so that the parser behind the program's own
             // option judges it, with the same limits and the same message.
             if (threads && !ParseThreadCount(std::to_string(*threads), count, error)) Raise(ErrorKind::kValue, error);
             // The pool is sized before the module is opened, so a bad thread count raises without
             // a Host having been started.
             if (!SizeThreadPool(count, error)) Raise(ErrorKind::kValue, error);
             return Session::Open(module ? PathText(*module) : "");
           }),
           py::arg("module") = py::none(), py::kw_only(), py::arg("threads") = py::none(),
           "Loads the module file `module`; by default the BLENDCRAFT_MODULE setting, else the package's own "
           "blendc.dlm. threads sizes the evaluation's thread pool as the program's --threads does; by default "
           "the BLENDCRAFT_THREADS setting, else every core the process may use. Raises FileNotFoundError "
           "when there is no such file, Error when it is no module, ValueError for a thread count that is none.")
      .def_property_readonly("threads", [](const Host&) { return GetParallelThreads(); },
                             "The threads the evaluation's pool uses, the calling thread included.")
      .def("__repr__",
           [](const Host& h) {
             // A repr has to work on a closed Host too, so this is asked before the scene is
             // touched.
             if (!h->IsOpen()) return std::string("<blendcraft.Host (closed)>");
             std::size_t n = h->App().GetScene().Nodes().size();
             return "<blendcraft.Host with " + std::to_string(n) + (n == 1 ? " node" : " nodes") + ", module " +
                    h->ModulePath() + ">";
           })
      .def("close", &Session::Close, "Ends the host: its scene and undo history go, and its objects raise from then on.")
      .def("__enter__", [](const Host& h) { return h; })
      .def("__exit__", [](const Host& h, const py::args&) { h->Close(); })
      .def_property_readonly("module_path", &Session::ModulePath, "The module file loaded.")
      .def_property_readonly("closed", [](const Host& h) { return !h->IsOpen(); }, "Whether close() was called.")
      .def_property_readonly(
          "nodes",
          [](const Host& h) {
            std::vector<NodeRef> nodes;
            // The list is a snapshot of handles. Nodes made later are not in it, and a handle
            // whose node has since been deleted raises when it is used.
            for (SceneNode* n : h->App().GetScene().Nodes()) nodes.emplace_back(h, n);
            return nodes;
          },
          "The scene's nodes, in the order they were made.")
      .def("node", &NodeOf, py::arg("name"), "The node named name; ValueError when there is none.")
      .def(
          "import_mesh",
          [](const Host& h, const py::object& file, const std::string& name) {
            std::string path = PathText(file);
            // The kind is settled before the step runs, while the name is still free or taken as
            // the caller found it. A missing file comes first: with a missing file and a taken
            // name, the caller gets FileNotFoundError.
            ErrorKind kind = Exists(path) ? AddingNode(h, name, ErrorKind::kRefused) : ErrorKind::kFileNotFound;
            h->Run(JobStepOf("import-mesh", {{"file", path}, {"node", name}}), kind);
            // The handle is found by the name the step has just given the node.
            return NodeOf(h, name);
          },
          py::arg("path"), py::arg("name"),
          "Reads a Wavefront OBJ file into a new node holding an editable mesh, as the import-mesh step. "
          "FileNotFoundError for a missing file, ValueError for a name already taken, Error for a file that "
          "is no mesh.")
      .def(
          "create_primitive",
          [](const Host& h, const std::string& type, const std::string& name, const py::kwargs& params) {
            json step = JobStepOf("create-primitive", {{"type", type}, {"node", name}});
            // Keywords that cannot be written as JSON raise ValueError here, before the step has
            // made a node.
            if (!params.empty()) step["params"] = PythonToJson(params);
            // No file is involved, so a refusal is put down to the arguments: an unknown type, a
            // bad parameter or a name already taken all give ValueError.
            h->Run(step, ErrorKind::kValue);
            return NodeOf(h, name);
          },
          py::arg("type"), py::arg("name"),
          "A new node with a parametric object: type is sphere, box, plane or point, and the keyword "
          "arguments its parameters (sphere: radius, segments; box: width, length, height, widthSegs, "
          "lengthSegs, heightSegs; plane: width, length, widthSegs, lengthSegs; point: size).")
      .def_property(
          "frame", [](const Host& h) { return h->App().HostCurrentTime() / GetTicksPerFrame(); },
          [](const Host& h, int frame) { h->Run(JobStepOf("set-time", {{"frame", frame}}), ErrorKind::kValue); },
          "The time slider's frame; moving it draws the views at the new time.")
      .def_property(
          "fps", [](const Host&) { return GetFrameRate(); },
          [](const Host& h, int fps) { h->Run(JobStepOf("set-frame-rate", {{"fps", fps}}), ErrorKind::kValue); },
          "Frames per second, one that divides a second (4800 ticks) into whole ticks.")
      .def_property(
          "animation_range",
          [](const Host&) { return py::make_tuple(GetAnimStart() / GetTicksPerFrame(), GetAnimEnd() / GetTicksPerFrame()); },
          [](const Host& h, std::pair<int, int> range) {
            // The pair goes to the step unchecked, so a range it cannot take is refused there and
            // becomes ValueError.
            h->Run(JobStepOf("set-animation-range", {{"frames", FrameRange(range.first, range.second)}}), ErrorKind::kValue);
          },
          "The animation range as (first, last) frames; keys made by the Keys button put their rest value at "
          "its start.")
      .def_property(
          "animate", [](const Host&) { return Animating() != 0; },
          [](const Host& h, bool on) { h->Run(JobStepOf("animate", {{"on", on}})); },
          "Animate mode: while on, values changed away from frame 0 are keyed at the current time.")
      .def(
          "undo", [](const Host& h, std::optional<int> count) { return Steps(h, "undo", count); },
          py::arg("count") = py::none(),
          "Undoes the host's last undo step and answers its name (\"Pick Target\", \"Set Keys\", ...); with "
          "count, the last count steps, answering their names, last first. Error, with nothing undone, when "
          "there are fewer.")
      .def(
          "redo", [](const Host& h, std::optional<int> count) { return Steps(h, "redo", count); },
          py::arg("count") = py::none(),
          "Redoes the last undone step and answers its name; with count, count steps and their names. Error, "
          "with nothing redone, when there are fewer.")
      .def(
          "save_scene",
          [](const Host& h, const py::object& file) { return h->Run(JobStepOf("save-scene", {{"file", PathText(file)}})).at(0); },
          py::arg("path"), "Saves the scene file, whole or not at all; answers its path.")
      .def(
          "open_scene",
          [](const Host& h, const py::object& file) {
            std::string path = PathText(file);
            // Whether the file exists is asked beforehand to choose the exception: a missing one
            // gives FileNotFoundError, one that is there but cannot be opened as a scene gives
            // blendcraft.Error.
            h->Run(JobStepOf("open-scene", {{"file", path}}), Exists(path) ? ErrorKind::kRefused : ErrorKind::kFileNotFound);
          },
          py::arg("path"),
          "Opens a scene file in place of the open scene; the old scene's objects raise from then on. A "
          "damaged file raises Error and leaves the open scene as it was.")
      .def("new_scene", [](const Host& h) { h->Run(JobStepOf("new-scene")); },
           "Empties the scene, the material editor and the undo history.")
      .def("run_job", &RunJobObject, py::arg("job"), py::arg("folder") = py::none(),
           "Runs a job: the path of a job file, or the job itself (a list of step dicts, or a dict with "
           "\"steps\"), as `blendcraft run` does; relative paths resolve against folder (default: the job "
           "file's folder, or the working folder). Answers the files it wrote. A step that cannot be done "
           "raises Error with the job's one line naming the step.")
      .def(
          "dump_state",
          [](const Host& h, std::optional<std::int64_t> frame) { return JsonToPython(StateJson(h->App(), FrameTime(*h, frame))); },
          py::arg("frame") = py::none(), "The state as the dump-state step writes it, as a dict.")
      .def_property_readonly(
          "message_boxes",
          [](const Host& h) {
            // Called for its check alone. The list of boxes is static and does not belong to this
            // Host, so without this call a closed Host would still answer.
            h->App();
            py::list boxes;
            // The dicts are built afresh on each read; changing them in Python does not touch the
            // recorded boxes.
            for (const auto& b : UserAgent::MessageBoxes()) {
              py::dict box;
              box["text"] = b.text;
              box["caption"] = b.caption;
              boxes.append(box);
            }
            return boxes;
          },
          "Every message box shown so far, as dicts with text and caption.");
}
