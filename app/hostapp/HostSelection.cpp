// HostApp's selection and the command panel that follows it: the edited object's
// BeginEditParams and EndEditParams.
#include "app/hostapp/HostApp.h"

#include "app/hostapp/HostRestores.h"
#include "host/Hold.h"
#include "host/Object.h"

namespace {

// The edited object is kept from being deleted while its panels are open.
void Keep(Animatable* obj, bool keep) {
  auto* target = dynamic_cast<ReferenceTarget*>(obj);
  if (!target) return;
  if (keep) target->Pin();
  else target->Unpin();
}

}  // namespace

Animatable* HostApp::EditTarget(SceneNode* node) const {
  if (!node) return nullptr;
  if (Modifier* top = node->TopModifier()) return top;
  return node->GetObjectRef();
}

void HostApp::OpenCommandPanel(Animatable* prev) {
  const auto& selection = scene->Selection();
  Animatable* obj = selection.empty() ? nullptr : EditTarget(selection.front());
  if (!obj) return;
  edited = obj;
  Keep(obj, true);
  obj->BeginEditParams(this, 0, prev);
}

void HostApp::CloseCommandPanel(Animatable* next) {
  if (!edited) return;
  Animatable* obj = edited;
  edited = nullptr;
  // A pick mode started from the panels ends with them.
  HostStopPicking();
  obj->EndEditParams(this, 0, next);
  Keep(obj, false);
}

void HostApp::SetSelection(const std::vector<SceneNode*>& nodes) {
  std::vector<SceneNode*> before = scene->Selection();
  Animatable* prev = edited;
  Animatable* next = nullptr;
  for (SceneNode* node : nodes)
    if (scene->Contains(node)) {
      next = EditTarget(node);
      break;
    }
  if (next == prev && prev) {
    scene->SetSelection(nodes);
  } else {
    CloseCommandPanel(next);
    scene->SetSelection(nodes);
    OpenCommandPanel(prev);
  }
  if (theHold.Recording() && scene->Selection() != before)
    theHold.Put(new SelectionRestore(*this, before, scene->Selection()));
  ActionDone();
}

void HostApp::SelectNode(SceneNode* node) { SetSelection(node ? std::vector<SceneNode*>{node} : std::vector<SceneNode*>{}); }

void HostApp::ClearSelection() { SetSelection({}); }

bool HostApp::ShowsPanelsOf(SceneNode* node) const {
  return node && !scene->Selection().empty() && scene->Selection().front() == node;
}

void HostApp::AddModifier(SceneNode* node, Modifier* mod) {
  if (!node || !mod) return;
  bool shown = ShowsPanelsOf(node);
  // The panels close for the new modifier and open with the one they showed, so
  // that a module keeping its rollups from one of its objects to the next gets
  // them back.
  Animatable* prev = edited;
  if (shown) CloseCommandPanel(mod);
  node->AddModifier(mod);
  if (shown) OpenCommandPanel(prev);
  ActionDone();
}

void HostApp::RemoveModifier(SceneNode* node, int index) {
  if (!node || index < 0 || index >= node->NumModifiers()) return;
  bool shown = ShowsPanelsOf(node);
  if (shown) CloseCommandPanel(nullptr);
  node->RemoveModifier(index);
  if (shown) OpenCommandPanel(nullptr);
  ActionDone();
}

void HostApp::DeleteNode(SceneNode* node) {
  if (!scene->Contains(node)) return;
  // The node leaves the selection first, so that an undo brings the node back
  // before it selects it again.
  std::vector<SceneNode*> before = scene->Selection(), after;
  for (SceneNode* n : before)
    if (n != node) after.push_back(n);
  if (theHold.Recording() && after != before) theHold.Put(new SelectionRestore(*this, before, after));
  bool shown = ShowsPanelsOf(node);
  if (shown) CloseCommandPanel(nullptr);
  scene->DeleteNode(node);
  if (shown) OpenCommandPanel(nullptr);
  ActionDone();
}

INode* HostApp::HostSelectedNode(int index) {
  const auto& selection = scene->Selection();
  return index >= 0 && index < static_cast<int>(selection.size()) ? selection[static_cast<std::size_t>(index)] : nullptr;
}
