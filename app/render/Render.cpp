// Rendering frames of a node to OBJ files.
#include "app/render/Render.h"

#include <algorithm>
#include <filesystem>

#include "app/io/SafeFileName.h"
#include "app/io/WholeFile.h"
#include "app/meshio/ObjFile.h"
#include "app/render/FrameTime.h"
#include "app/render/FrameWorkers.h"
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
  // An object that already is a TriObject has its mesh copied out directly; only other kinds go
  // through a conversion.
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
  // The conversion may hand back a new object, which belongs to this function, or obj itself,
  // which does not. The mesh is copied out first, so the temporary can go; a result of the wrong
  // type is deleted as well.
  if (converted && converted != obj) converted->DeleteThis();
  if (!tri) error = what + " did not convert to a mesh";
  return tri != nullptr;
}

}  // namespace

bool NodeMeshAt(SceneNode* node, TimeValue t, Mesh& mesh, std::string& error) {
  return EvaluatedMesh(node->EvalWorldState(t).obj, t, std::string("node ") + node->GetName(), mesh, error);
}

bool ObjectMeshAt(Object* obj, TimeValue t, const std::string& what, Mesh& mesh, std::string& error) {
  // Checked here because Eval is called through obj; the check in EvaluatedMesh covers the object
  // that Eval gives.
  if (!obj) {
    error = what + " has no object";
    return false;
  }
  return EvaluatedMesh(obj->Eval(t).obj, t, what, mesh, error);
}

std::string FrameFileName(const std::string& nodeName, int frame, int first, int last) {
  // Counts digits without the sign, in long long so that negating the lowest int does not
  // overflow.
  auto digitsOf = [](long long v) {
    int n = 1;
    for (v = v < 0 ? -v : v; v >= 10; v /= 10) ++n;
    return n;
  };
  // For the range -12 to 12000 the width is 5: frame 7 ends in "_00007.obj" and frame -12 in
  // "_-00012.obj".
  const std::size_t width = static_cast<std::size_t>(std::max({4, digitsOf(first), digitsOf(last)}));
  std::string digits = std::to_string(frame < 0 ? -static_cast<long long>(frame) : frame);
  // The min keeps the unsigned subtraction from wrapping when frame has more digits than the
  // width, as a frame outside the range can; it then gets no padding.
  return SafeFileName(nodeName) + (frame < 0 ? "_-" : "_") + std::string(width - std::min(digits.size(), width), '0') +
         digits + ".obj";
}

bool RenderFrames(SceneNode* node, int first, int last, const std::string& folder, std::FILE* progressStream,
                  std::vector<std::string>& written, std::string& error, const ObjWriteOptions& options, int jobs,
                  const FrameSubset& subset) {
  TimeValue start = 0, end = 0;
  // Runs before the folder is made, so a refused range leaves nothing on disk.
  if (!FrameRangeTimes(first, last, start, end, error)) return false;
  std::error_code ec;
  fs::create_directories(folder, ec);
  // The second test of ec keeps an error from is_directory itself from being replaced by "not a
  // directory".
  if (!ec && !fs::is_directory(folder, ec) && !ec) ec = std::make_error_code(std::errc::not_a_directory);
  if (ec) {
    error = "cannot make the folder " + folder + ": " + ec.message();
    return false;
  }
  ObjWriteOptions named = options;
  named.name = node->GetName();
  named.materialNames = node->MaterialNames();
  named.materialLibrary = node->MaterialLibrary();
  ObjFormatter formatter(named);
  auto pathOf = [&](std::int64_t frame) {
    return (fs::path(folder) / FrameFileName(node->GetName(), static_cast<int>(frame), first, last)).string();
  };
  std::int64_t from = std::max<std::int64_t>(first, subset.from);
  std::int64_t to = std::min<std::int64_t>(last, subset.to);
  if (subset.task >= 0 && subset.chunk > 0) {
    // With first 10, chunk 5 and task 2 this gives frames 20 to 24. Chunks count from the range's
    // first frame, not from subset.from, and are cut to the bounds found above.
    from = std::max<std::int64_t>(from, std::int64_t{first} + std::int64_t{subset.task} * subset.chunk);
    to = std::min<std::int64_t>(to, std::int64_t{first} + (std::int64_t{subset.task} + 1) * subset.chunk - 1);
  }
  // A part with no frames, such as a task past the range's end, succeeds and leaves written as it
  // was.
  if (from > to) return true;
  // Frames already whole stay as they are; what killed attempts left of the
  // others goes before they are written again.
  std::vector<bool> skip(static_cast<std::size_t>(to - from + 1), false);
  if (subset.missingOnly) {
    std::vector<std::string> todo;
    for (std::int64_t frame = from; frame <= to; ++frame) {
      std::error_code exists;
      // A path that cannot be examined answers false here, so its frame is rendered.
      skip[static_cast<std::size_t>(frame - from)] = fs::is_regular_file(pathOf(frame), exists);
      if (!skip[static_cast<std::size_t>(frame - from)]) todo.push_back(pathOf(frame));
    }
    RemoveEarlierParts(todo);
  }
  auto renderFrame = [&](std::int64_t frame, std::string& frameError) {
    // A skipped frame counts as a success, so it still advances the progress bar, whose total
    // includes it.
    if (skip[static_cast<std::size_t>(frame - from)]) return true;
    Mesh mesh;
    if (!NodeMeshAt(node, static_cast<TimeValue>(frame * GetTicksPerFrame()), mesh, frameError)) {
      frameError = "frame " + std::to_string(frame) + ": " + frameError;
      return false;
    }
    return formatter.Write(pathOf(frame), mesh, frameError);
  };
  // Frames finish out of order across workers; the files written are listed in
  // frame order.
  std::vector<bool> done(skip.size(), false);
  std::int64_t count = 0;
  Progress progress(progressStream, std::string("render ") + node->GetName(), to - from + 1);
  auto frameDone = [&](std::int64_t frame) {
    // Skipped frames stay unmarked, so written lists just the files made by this call.
    done[static_cast<std::size_t>(frame - from)] = !skip[static_cast<std::size_t>(frame - from)];
    progress.Update(++count);
  };
  const bool ok = ForEachFrame(from, to, jobs, renderFrame, frameDone, error);
  // Runs after a failure too, so the caller learns which frames were finished before it.
  for (std::int64_t frame = from; frame <= to; ++frame)
    if (done[static_cast<std::size_t>(frame - from)]) written.push_back(pathOf(frame));
  return ok;
}
