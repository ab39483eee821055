// Job steps on the scene: meshes and primitives as nodes, the modifier, the
// selection, time and animate mode, vertex selections, undo, scene files,
// rendering and the state dump.
#include <algorithm>
#include <cmath>
#include <limits>
#include <filesystem>

#include "app/io/JsonText.h"
#include "app/io/WholeFile.h"
#include "app/jobs/JobStepActions.h"
#include "app/meshio/ObjFile.h"
#include "app/scene/UniqueName.h"
#include "app/scene/Primitives.h"
#include "app/render/FrameTime.h"
#include "app/render/Progress.h"
#include "app/render/Render.h"
#include "app/jobs/StateDump.h"
#include "host/AnimState.h"
#include "host/Hold.h"

namespace fs = std::filesystem;

namespace {

// Carries out the job steps that work on the scene, its time and its files. A step function takes
// its arguments from the Step, acts mostly through the HostApp in the JobContext, and throws
// StepError when it cannot go on. Nodes are looked up by name in each step, so no node pointer is
// kept from one step to the next. Results travel back in the context: paths in written, renamed
// nodes in notes, undo and redo wording in said. Exporting, rendering and dumping share the small
// helpers for output paths, OBJ options and the time to evaluate.
void Ensure(bool ok, const std::string& error) {
  // error is a reference, so a caller can pass the very string that the call in the first argument
  // fills: the body runs after both arguments are evaluated and sees the finished text.
  if (!ok) throw StepError(error);
}

// Takes over base. On a name clash no node holds the object yet, so it is deleted here before the
// throw, and callers must not touch it afterwards. Clashes are refused because later steps find
// nodes by name alone.
void AddNode(JobContext& c, const std::string& name, Object* base) {
  if (c.app.GetScene().FindNode(name)) {
    base->DeleteThis();
    throw StepError("a node named \"" + name + "\" is already in the scene");
  }
  c.app.CreateNode(name, base);
}

// The caller owns the new object until it hands it to AddNode, and must call DeleteThis on it if
// it gives up earlier. An unknown type throws before anything is allocated.
Primitive* NewPrimitive(const std::string& type) {
  if (type == "sphere") return new SphereObject();
  if (type == "box") return new BoxObject();
  if (type == "plane") return new PlaneObject();
  if (type == "point") return new PointHelperObject();
  throw StepError("no primitive \"" + type + "\"; there are sphere, box, plane and point");
}

// A file the job writes may go into a folder it has not made yet.
std::string OutputPath(const Step& s, JobContext& c) {
  // Path comes first, so a path it refuses throws before any folder is made.
  std::string path = c.Path(s.String("file"));
  std::error_code ec;
  fs::path parent = fs::path(path).parent_path();
  // A failure lands in ec and does not stop the step here; the write that follows reports its own
  // error. A bare file name has an empty parent and needs no folder.
  if (!parent.empty()) fs::create_directories(parent, ec);
  return path;
}

// "up": "z" (the host's axis, the default) or "y".
bool YUp(const Step& s) {
  std::string up = s.String("up", "z");
  if (up != "z" && up != "y") throw StepError("\"up\" must be \"z\" or \"y\", not \"" + up + "\"");
  return up == "y";
}

// How a step writes OBJ files: "normals" and "up".
ObjWriteOptions ObjOptionsOf(const Step& s, SceneNode* node) {
  ObjWriteOptions o;
  o.name = node->GetName();
  o.materialNames = node->MaterialNames();
  o.materialLibrary = node->MaterialLibrary();
  o.normals = s.Bool("normals", false);
  o.yUp = YUp(s);
  return o;
}

// Without either argument the time is the host's current one. When both are given, "ticks" wins
// and "frame" is not read. Both are read in 64 bits, and TicksTime or FrameTime decides whether
// the value fits.
TimeValue StepTime(const Step& s, JobContext& c) {
  TimeValue t = c.app.HostCurrentTime();
  std::string error;
  if (s.Has("ticks")) Ensure(TicksTime(s.Int64("ticks"), t, error), error);
  else if (s.Has("frame")) Ensure(FrameTime(s.Int64("frame"), t, error), error);
  return t;
}

}  // namespace

// Never returns null, so the steps use the result unchecked.
SceneNode* NodeNamed(JobContext& c, const std::string& name) {
  SceneNode* node = c.app.GetScene().FindNode(name);
  if (!node) throw StepError("no node \"" + name + "\" in the scene");
  return node;
}

// The node's name is read before its object is made, so a step whose name is
// wrong leaves no object behind.
// Each object of the file becomes a node of its own ("node" names the first; the
// others keep the file's names, numbered on where taken), unless "objects" is
// "one".
void ImportMeshStep(const Step& s, JobContext& c) {
  std::string node = s.String("node");
  std::string error;
  ObjReadOptions options;
  options.yUp = YUp(s);
  const std::string objects = s.String("objects", "each");
  if (objects != "each" && objects != "one") throw StepError("\"objects\" must be \"each\" or \"one\", not \"" + objects + "\"");
  options.oneObject = objects == "one";
  std::vector<ObjObject> read;
  Ensure(ReadObjFile(c.Path(s.String("file")), read, error, options), error);
  Scene& scene = c.app.GetScene();
  std::vector<std::string> names;
  // All names are settled before the first node is made, so a new name must differ from the
  // scene's nodes and also from those already chosen for this file. The first name is taken as
  // given: if it is in use, AddNode throws on the first object, before any node has been added.
  for (std::size_t i = 0; i < read.size(); ++i) {
    if (i == 0) {
      names.push_back(node);
      continue;
    }
    // An unnamed object falls back to the step's own node name. That one is already in names, so
    // UniqueName has to find another and a note is left.
    std::string wanted = read[i].name.empty() ? node : read[i].name;
    std::string got = UniqueName(wanted, [&](const std::string& n) {
      return scene.FindNode(n) || std::find(names.begin(), names.end(), n) != names.end();
    });
    if (got != wanted) c.notes.push_back("\"" + wanted + "\" is named \"" + got + "\": a node of that name is in the scene");
    names.push_back(got);
  }
  for (std::size_t i = 0; i < read.size(); ++i) {
    TriObject* obj = CreateNewTriObject();
    obj->GetMesh() = read[i].mesh;
    AddNode(c, names[i], obj);
    // AddNode returns nothing, so the node is found again by the name it was just given.
    SceneNode* made = scene.FindNode(names[i]);
    made->SetMaterialNames(read[i].materialNames);
    made->SetMaterialLibrary(read[i].materialLibrary);
  }
}

// The primitive belongs to this function until AddNode takes it, which is why each refusal in
// between deletes it before throwing.
void CreatePrimitiveStep(const Step& s, JobContext& c) {
  std::string node = s.String("node");
  Primitive* prim = NewPrimitive(s.String("type"));
  if (s.Has("params")) {
    const auto& params = s.Raw("params");
    if (!params.is_object()) {
      prim->DeleteThis();
      throw StepError("\"params\" must map parameter names to numbers");
    }
    // nlohmann::json keeps object members sorted by key, so parameters are set in alphabetical
    // order, not in the order the job wrote them.
    for (const auto& [name, value] : params.items()) {
      int i = prim->FindParam(name.c_str());
      // A negative index means the name is unknown. That is tested first in the message too, so an
      // unknown parameter with a non-number value is reported as unknown.
      if (i < 0 || !value.is_number()) {
        prim->DeleteThis();
        throw StepError(i < 0 ? "the primitive has no parameter \"" + name + "\""
                              : "parameter \"" + name + "\" must be a number");
      }
      prim->SetParam(i, value.get<float>());
    }
  }
  AddNode(c, node, prim);
}

void AddModifierStep(const Step& s, JobContext& c) {
  SceneNode* node = NodeNamed(c, s.String("node"));
  std::string name = s.String("class", "Blendcraft");
  ClassDesc* found = nullptr;
  // The loop runs to the end, so of several classes with the same name the last registered one is
  // used. The null test matters because a std::string cannot be compared with a null pointer.
  for (ClassDesc* cd : RegisteredClasses())
    if (cd->SuperClassID() == OSM_CLASS_ID && cd->ClassName() && name == cd->ClassName()) found = cd;
  if (!found) throw StepError("no modifier class \"" + name + "\" is loaded");
  auto* made = static_cast<Animatable*>(c.app.HostCreateObject(OSM_CLASS_ID, found->ClassID()));
  // dynamic_cast gives null both for a null pointer and for an object of another kind, so one test
  // covers both; only the second case leaves something to delete.
  auto* mod = dynamic_cast<Modifier*>(made);
  if (!mod) {
    if (made) made->DeleteThis();
    throw StepError("the class \"" + name + "\" made no modifier");
  }
  c.app.AddModifier(node, mod);
}

void DeleteNodeStep(const Step& s, JobContext& c) { c.app.DeleteNode(NodeNamed(c, s.String("node"))); }

// "position": [x, y, z], where the node stands in the world.
void SetPositionStep(const Step& s, JobContext& c) {
  SceneNode* node = NodeNamed(c, s.String("node"));
  const auto& p = s.Raw("position");
  const char* form = "\"position\" must be [x, y, z], three numbers";
  if (!p.is_array() || p.size() != 3) throw StepError(form);
  float xyz[3];
  for (int i = 0; i < 3; ++i) {
    if (!p[i].is_number()) throw StepError(form);
    double v = p[i].get<double>();
    // Checked while still a double, because converting a value beyond float's range is undefined:
    // 1e39 is a finite double but exceeds the largest float, about 3.4e38.
    if (!std::isfinite(v) || std::fabs(v) > std::numeric_limits<float>::max())
      throw StepError(std::string(form) + " within the range of single precision");
    xyz[i] = static_cast<float>(v);
  }
  // Reached only when all three numbers have passed, so a bad third coordinate leaves the node
  // where it was.
  node->SetPosition(Point3(xyz[0], xyz[1], xyz[2]));
}

// Every name is resolved before SetSelection is called, so one unknown name leaves the selection
// as it was. "nodes" wins over "node" when both are given.
void SelectStep(const Step& s, JobContext& c) {
  std::vector<SceneNode*> nodes;
  if (s.Has("nodes")) {
    const auto& list = s.Raw("nodes");
    if (!list.is_array()) throw StepError("\"nodes\" must be a list of node names");
    for (const auto& n : list) {
      if (!n.is_string()) throw StepError("\"nodes\" must be a list of node names");
      nodes.push_back(NodeNamed(c, n.get<std::string>()));
    }
  } else {
    nodes.push_back(NodeNamed(c, s.String("node")));
  }
  c.app.SetSelection(nodes);
}

void DeselectStep(const Step&, JobContext& c) { c.app.ClearSelection(); }

void SetTimeStep(const Step& s, JobContext& c) {
  // StepTime would fall back to the current time, and a step naming no time would pass without
  // doing anything.
  if (!s.Has("frame") && !s.Has("ticks")) throw StepError("needs \"frame\" or \"ticks\"");
  c.app.SetTime(StepTime(s, c));
}

void SetFrameRateStep(const Step& s, JobContext& c) {
  int fps = s.Int("fps");
  if (!c.app.SetFrameRate(fps)) throw StepError(std::to_string(fps) + " frames per second does not divide a second into whole ticks");
}

void SetAnimationRangeStep(const Step& s, JobContext&) {
  int first = 0, last = 0;
  ParseFrameRange(s.String("frames"), first, last);
  // Frames become ticks at the ticks per frame in force when the step runs: at 160 ticks per
  // frame, "0-10" gives the interval 0 to 1600.
  SetAnimRange(Interval(first * GetTicksPerFrame(), last * GetTicksPerFrame()));
}

void AnimateStep(const Step& s, JobContext& c) { c.app.SetAnimate(s.Bool("on")); }

void SelectVerticesStep(const Step& s, JobContext& c) {
  SceneNode* node = NodeNamed(c, s.String("node"));
  auto* tri = dynamic_cast<TriObject*>(node->GetObjectRef());
  if (!tri) throw StepError(std::string("node \"") + node->GetName() + "\" holds no editable mesh; import a mesh to select its vertices");
  Mesh& mesh = tri->GetMesh();
  // Indices are checked against the mesh's present vertex count before the selection is touched:
  // with 8 vertices, 0 to 7 pass and 8 is refused. The lambda runs only for a refused index,
  // inside this call, so capturing by reference is enough.
  std::vector<int> picked = s.Indices("vertices", mesh.getNumVerts(), [&](int v) {
    return "vertex " + std::to_string(v) + " is not one of the " + std::to_string(mesh.getNumVerts()) +
           " vertices of \"" + node->GetName() + "\"";
  });
  c.app.SelectVertices(tri, picked, s.Bool("add", false));
}

namespace {

// Takes back (or again) count steps, all or none; says which, in the user's words.
void StepThroughHistory(const Step& s, JobContext& c, bool undo) {
  int count = s.Int("count", 1);
  int have = undo ? theHold.NumUndoSteps() : theHold.NumRedoSteps();
  const char* verb = undo ? "undo" : "redo";
  if (count < 1) throw StepError("\"count\" must be 1 or more");
  // Comparing with the history first is what makes it all or none: asking for 3 with 2 steps there
  // gives "there are 2 steps to undo, not 3" and takes nothing back.
  if (count > have)
    throw StepError(have == 0 ? std::string("there is nothing to ") + verb
                              : "there " + std::string(have == 1 ? "is 1 step" : "are " + std::to_string(have) + " steps") +
                                    " to " + verb + ", not " + std::to_string(count));
  std::string names;
  for (int i = 0; i < count; ++i) {
    std::string name;
    if (!(undo ? c.app.Undo(&name) : c.app.Redo(&name))) throw StepError(std::string("cannot ") + verb + " while a change is under way");
    // Names are joined in the order the steps are taken, so an undo lists the latest change first.
    names += (names.empty() ? "" : ", ") + name;
  }
  c.said = std::string(undo ? "Undo " : "Redo ") + names;
}

}  // namespace

void UndoStep(const Step& s, JobContext& c) { StepThroughHistory(s, c, true); }

void RedoStep(const Step& s, JobContext& c) { StepThroughHistory(s, c, false); }

void SaveSceneStep(const Step& s, JobContext& c) {
  std::string path = OutputPath(s, c), error;
  Ensure(c.app.SaveScene(path, error), error);
  // Listed only once the save has succeeded, so written does not name a file that failed here.
  c.written.push_back(path);
}

void OpenSceneStep(const Step& s, JobContext& c) {
  std::string error;
  // Reading uses Path rather than OutputPath, so a mistyped folder is not created.
  Ensure(c.app.OpenScene(c.Path(s.String("file")), error), error);
}

void NewSceneStep(const Step&, JobContext& c) { c.app.NewScene(); }

void RenderStep(const Step& s, JobContext& c) {
  SceneNode* node = NodeNamed(c, s.String("node"));
  int first = 0, last = 0;
  ParseFrameRange(s.String("frames"), first, last);
  // Counts the whole range, even if "part" or "missing" narrows it below: "10-19" takes 19 - 10 +
  // 1 = 10 frames. The sum is in 64 bits because the + 1 could overflow int when last is its
  // maximum.
  c.TakeFrames(std::int64_t{last} - first + 1);
  std::string error;
  const int jobs = s.Int("jobs", 1);
  // A part of the range, named as the whole range names its frames: one task of a farm.
  FrameSubset subset;
  if (s.Has("part")) {
    int from = 0, to = 0;
    ParseFrameRange(s.String("part"), from, to);
    subset.from = from;
    subset.to = to;
  }
  subset.missingOnly = s.Bool("missing", false);
  // The OBJ options are built before the call begins, so a wrong "up" throws before any rendering.
  // RenderFrames receives c.written itself, as one step can write many files.
  Ensure(RenderFrames(node, first, last, c.Path(s.String("out")), Progress::StreamFor(c.quiet), c.written, error,
                      ObjOptionsOf(s, node), jobs, subset),
         error);
}

void ExportMeshStep(const Step& s, JobContext& c) {
  SceneNode* node = NodeNamed(c, s.String("node"));
  Mesh mesh;
  std::string path = OutputPath(s, c), error;
  // The mesh is evaluated before the file is written, so a node that yields none leaves no new OBJ
  // file.
  Ensure(NodeMeshAt(node, StepTime(s, c), mesh, error), error);
  Ensure(WriteObjFile(path, mesh, error, ObjOptionsOf(s, node)), error);
  c.written.push_back(path);
}

void DumpStateStep(const Step& s, JobContext& c) {
  std::string path = OutputPath(s, c), error;
  Ensure(WriteFileWhole(path, JsonText(StateJson(c.app, StepTime(s, c)), 2) + "\n", error), error);
  c.written.push_back(path);
}
