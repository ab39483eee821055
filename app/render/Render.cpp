// Rendering frames of a node to OBJ files.
#include "app/render/Render.h"

#include <algorithm>
#include <filesystem>

#include "app/io/SafeFileName.h"
#include "app/meshio/ObjFile.h"
#include "app/render/FrameTime.h"
#include "app/render/Progress.h"
#include "host/AnimState.h"
#include "host/Object.h"

namespace fs = std::filesystem;

namespace {

// The mesh of an evaluated object: its own, or its conversion to one.
bool EvaluatedMesh(Object* obj, TimeValue t, const std::string& what, Mesh& mesh, std::string& error) {
  if (!obj) {
    error = what + " has no object";
    return false;
  }
  if (auto* tri = dynamic_cast<TriObject*>(obj)) {
    mesh = tri->GetMesh();
    return true;
  }
  if (!obj->CanConvertToType(triObjectClassID)) {
    error = what + " holds an object that is not a mesh";
    return false;
  }
  Object* converted = obj->ConvertToType(t, triObjectClassID);
  auto* tri = dynamic_cast<TriObject*>(converted);
  if (tri) mesh = tri->GetMesh();
  if (converted && converted != obj) converted->DeleteThis();
  if (!tri) error = what + " did not convert to a mesh";
  return tri != nullptr;
}

}  // namespace

bool NodeMeshAt(SceneNode* node, TimeValue t, Mesh& mesh, std::string& error) {
  return EvaluatedMesh(node->EvalWorldState(t).obj, t, std::string("node ") + node->GetName(), mesh, error);
}

bool ObjectMeshAt(Object* obj, TimeValue t, const std::string& what, Mesh& mesh, std::string& error) {
  if (!obj) {
    error = what + " has no object";
    return false;
  }
  return EvaluatedMesh(obj->Eval(t).obj, t, what, mesh, error);
}

std::string FrameFileName(const std::string& nodeName, int frame, int first, int last) {
  auto digitsOf = [](long long v) {
    int n = 1;
    for (v = v < 0 ? -v : v; v >= 10; v /= 10) ++n;
    return n;
  };
  int width = std::max({4, digitsOf(first), digitsOf(last)});
  long long shown = frame;
  if (frame < 0) {
    long long power = 1;
    for (int i = 0; i < width; ++i) power *= 10;
    shown = power + frame;
  }
  std::string digits = std::to_string(shown);
  return SafeFileName(nodeName) + (frame < 0 ? "_-" : "_") + std::string(static_cast<std::size_t>(width) - std::min(digits.size(), static_cast<std::size_t>(width)), '0') + digits + ".obj";
}

bool RenderFrames(SceneNode* node, int first, int last, const std::string& folder, std::FILE* progressStream,
                  std::vector<std::string>& written, std::string& error, const ObjWriteOptions& options) {
  // Every frame between two times is a time, so checking the ends checks the range.
  TimeValue start = 0, end = 0;
  if (!FrameTime(first, start, error) || !FrameTime(last, end, error)) return false;
  if (first > last) {
    error = "the frames run backwards, from " + std::to_string(first) + " to " + std::to_string(last);
    return false;
  }
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec || !fs::is_directory(folder, ec)) {
    error = "cannot make the folder " + folder;
    return false;
  }
  ObjWriteOptions named = options;
  named.name = node->GetName();
  ObjFormatter formatter(named);
  Progress progress(progressStream, std::string("render ") + node->GetName(), std::int64_t{last} - first + 1);
  for (std::int64_t frame = first; frame <= last; ++frame) {
    Mesh mesh;
    if (!NodeMeshAt(node, static_cast<TimeValue>(frame * GetTicksPerFrame()), mesh, error)) {
      error = "frame " + std::to_string(frame) + ": " + error;
      return false;
    }
    std::string path = (fs::path(folder) / FrameFileName(node->GetName(), static_cast<int>(frame), first, last)).string();
    if (!formatter.Write(path, mesh, error)) return false;
    written.push_back(path);
    progress.Update(frame - first + 1);
  }
  return true;
}
