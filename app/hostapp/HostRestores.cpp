// Undo records of the host's node and vertex selections.
#include "app/hostapp/HostRestores.h"

#include <utility>

#include "app/hostapp/HostApp.h"
#include "host/Object.h"

namespace {

// Each record pins the objects it names for as long as it exists, so a later undo or redo still
// finds them. A node in both lists is pinned twice and unpinned twice, which keeps the counts
// even.
void PinAll(const std::vector<SceneNode*>& nodes, bool pin) {
  for (SceneNode* node : nodes) {
    if (pin) node->Pin();
    else node->Unpin();
  }
}

}  // namespace

SelectionRestore::SelectionRestore(HostApp& a, std::vector<SceneNode*> b, std::vector<SceneNode*> f)
    : app(a), before(std::move(b)), after(std::move(f)) {
  PinAll(before, true);
  PinAll(after, true);
}

SelectionRestore::~SelectionRestore() {
  PinAll(before, false);
  PinAll(after, false);
}

// Going through the host closes and opens the command panel along with the selection.
void SelectionRestore::Restore(int) { app.SetSelection(before); }

void SelectionRestore::Redo() { app.SetSelection(after); }

VertexSelectionRestore::VertexSelectionRestore(TriObject* m, const BitArray& b, const BitArray& f)
    : mesh(m), before(b), after(f) {
  mesh->Pin();
}

VertexSelectionRestore::~VertexSelectionRestore() { mesh->Unpin(); }

void VertexSelectionRestore::Put(const BitArray& selection) {
  mesh->GetMesh().vertSel = selection;
  mesh->NotifyDependents(FOREVER, PART_ALL, REFMSG_CHANGE);
}
