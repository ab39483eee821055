// Evaluation of a node's modifier stack: the base object's state, converted to
// each modifier's input type and handed up the stack, with the objects the
// pipeline makes owned and freed here.
#include "app/scene/SceneNode.h"

#include "host/Object.h"

namespace {

// The pipeline's objects: the state flowing up and, when the pipeline made the
// state's object itself, that object (owned is null or os.obj). Objects of the
// base are never freed.
struct Pipeline {
  ObjectState os;
  Object* owned = nullptr;
  Object* base = nullptr;
  Object* baseState = nullptr;

  // The state now holds obj; frees the object it replaces when the pipeline made it.
  void Take(Object* obj) {
    if (obj == os.obj) return;
    if (owned) owned->DeleteThis();
    os.obj = obj;
    owned = (obj && obj != base && obj != baseState) ? obj : nullptr;
  }
};

}  // namespace

ObjectState SceneNode::EvalWorldState(TimeValue t) {
  if (HasCachedResult(t) || evaluating) return cache.state;
  evaluating = true;
  changedWhileEvaluating = false;
  Cache fresh;
  RunStack(t, fresh);
  // A change during the evaluation (a modifier notifying its dependents) leaves
  // the result usable now but not cached for later.
  Cache old = cache;
  cache = fresh;
  if (old.owned != fresh.owned) ReleaseCache(old);
  evaluating = false;
  ++evaluations;
  return cache.state;
}

void SceneNode::RunStack(TimeValue t, Cache& result) {
  Pipeline p;
  p.base = GetObjectRef();
  if (p.base) {
    p.os = p.base->Eval(t);
    p.baseState = p.os.obj;
  }
  for (int i = 0; i < NumModifiers(); ++i) {
    Modifier* mod = GetModifier(i);
    if (!mod || !p.os.obj) continue;
    if (static_cast<std::size_t>(i) >= contexts.size()) contexts.resize(static_cast<std::size_t>(i) + 1);
    if (!contexts[static_cast<std::size_t>(i)]) contexts[static_cast<std::size_t>(i)] = std::make_unique<ModContext>();
    Class_ID wanted = mod->InputType();
    if (p.os.obj->ClassID() != wanted) {
      // A modifier whose input the object cannot become does not apply.
      if (!p.os.obj->CanConvertToType(wanted)) continue;
      Object* converted = p.os.obj->ConvertToType(t, wanted);
      if (!converted) continue;
      p.Take(converted);
    }
    ObjectState state = p.os;
    mod->ModifyObject(t, *contexts[static_cast<std::size_t>(i)], &state, this);
    p.Take(state.obj);
  }
  result.time = t;
  result.state = p.os;
  result.owned = p.owned;
  result.valid = !changedWhileEvaluating;
}

void SceneNode::ReleaseCache(Cache& c) {
  if (c.owned) c.owned->DeleteThis();
  c = Cache();
}

void SceneNode::FreeCache() { ReleaseCache(cache); }
