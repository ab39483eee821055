// What a command over a saved scene works on: the one node named by --node, or
// every node carrying a modifier, and its frames.
#include "app/cli/Commands.h"
#include "app/cli/FramesOption.h"

namespace {

bool NodesToWrite(HostApp& app, const std::string& scenePath, const std::string& node,
                  std::vector<SceneNode*>& nodes, std::string& error) {
  if (!node.empty()) {
    SceneNode* found = app.GetScene().FindNode(node);
    if (!found) {
      error = "--node " + node + ": no such node in " + scenePath;
      return false;
    }
    nodes.push_back(found);
    return true;
  }
  for (SceneNode* n : app.GetScene().Nodes())
    if (n->NumModifiers() > 0) nodes.push_back(n);
  if (nodes.empty()) {
    error = scenePath + ": no node carries a modifier; name one with --node";
    return false;
  }
  return true;
}

}  // namespace

bool OpenSceneWork(HostApp& app, const std::string& scenePath, const std::string& frames, const std::string& node,
                   SceneWork& work, std::string& error) {
  if (!app.OpenScene(scenePath, error) || !NodesToWrite(app, scenePath, node, work.nodes, error)) return false;
  FramesToWrite(frames, work.first, work.last, work.range);
  return true;
}
