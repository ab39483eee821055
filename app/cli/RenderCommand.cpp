// The render command: a saved scene evaluated over a frame range.
#include <filesystem>

#include "app/cli/Commands.h"
#include "app/render/Progress.h"
#include "app/render/Render.h"

// Opens a scene, lets NodesToWrite choose its nodes and renders them one after another into a
// folder. The first failure ends the command with error set by the step that failed.
bool RenderScene(HostApp& app, const std::string& scenePath, int first, int last, const std::string& node,
                 const std::string& folder, const ObjWriteOptions& obj, int jobs, bool quiet, std::ostream& out,
                 std::string& error) {
  if (!app.OpenScene(scenePath, error)) return false;
  std::vector<SceneNode*> nodes;
  if (!NodesToWrite(app, scenePath, node, nodes, error)) return false;
  std::vector<std::string> written;
  // RenderFrames gets the same list for each node, so the count below covers them all.
  for (SceneNode* n : nodes)
    if (!RenderFrames(n, first, last, folder, Progress::StreamFor(quiet), written, error, obj, jobs)) return false;
  if (!quiet) out << "rendered " << written.size() << " mesh files into " << folder << "\n";
  return true;
}
