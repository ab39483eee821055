// Handles: liveness checks of nodes and modifiers.
#include "python/Handles.h"

#include "app/scene/BlendcraftLayout.h"

// Takes down an object's identity when a handle is made and tests it again on each Get. The name
// is copied so that the error can still name a node that is gone. A modifier's check begins with
// its node's, then walks that node's stack.
NodeRef::NodeRef(std::shared_ptr<Session> s, SceneNode* n)
    : session(std::move(s)), node(n), serial(n->Serial()), name(n->GetName()) {}

SceneNode* NodeRef::Get() const {
  HostApp& app = session->App();
  if (!IsLiveMaker(node, serial) || !app.GetScene().Contains(node))
    Raise(ErrorKind::kRefused, "node \"" + name + "\" is no longer in the scene");
  return node;
}

ModifierRef::ModifierRef(NodeRef n, Modifier* m) : node(std::move(n)), mod(m), serial(m->Serial()) {}

Modifier* ModifierRef::Get() const {
  SceneNode* owner = node.Get();
  // Being alive is not enough: a modifier that is no longer on this node's stack falls through to
  // the error.
  if (IsLiveMaker(mod, serial))
    for (int i = 0; i < owner->NumModifiers(); ++i)
      if (owner->GetModifier(i) == mod) return mod;
  Raise(ErrorKind::kRefused, "the modifier is no longer on the stack of node \"" + node.Name() + "\"");
}

// A null pointer gives false.
bool IsBlendcraft(Modifier* mod) { return mod && mod->ClassID() == BlendcraftLayout::kClassID; }
