// Undo records of the host's own actions: the node selection (which opens and
// closes the command panel) and a mesh's vertex selection.
#pragma once
#include <vector>

#include "host/BitArray.h"
#include "host/Hold.h"

class HostApp;
class SceneNode;
class TriObject;

// Puts back the node selection before a change, or again the one after; keeps
// the nodes named alive while it can.
class SelectionRestore : public RestoreObj {
 public:
  SelectionRestore(HostApp& app, std::vector<SceneNode*> before, std::vector<SceneNode*> after);
  ~SelectionRestore() override;
  void Restore(int) override;
  void Redo() override;
  CStr Description() override { return CStr("selection"); }

 private:
  HostApp& app;
  std::vector<SceneNode*> before;
  std::vector<SceneNode*> after;
};

// Puts back a mesh's vertex selection before a change, or again the one after.
class VertexSelectionRestore : public RestoreObj {
 public:
  VertexSelectionRestore(TriObject* mesh, const BitArray& before, const BitArray& after);
  ~VertexSelectionRestore() override;
  void Restore(int) override { Put(before); }
  void Redo() override { Put(after); }
  CStr Description() override { return CStr("vertex selection"); }

 private:
  void Put(const BitArray& selection);
  TriObject* mesh;
  BitArray before;
  BitArray after;
};
