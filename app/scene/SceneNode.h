// SceneNode: a node of the host program's scene, holding its base object and its
// modifier stack as references, and caching the evaluated result.
#pragma once
#include <memory>
#include <string>
#include <vector>
#include "app/scene/RefList.h"
#include "host/Node.h"
#include "host/Point3.h"

class Modifier;
class ModContext;

class SceneNode : public INode {
 public:
  static constexpr const char* kClassName = "Node";
  static constexpr SClass_ID kSuperClassID = NODE_CLASS_ID;
  static inline const Class_ID kClassID{0x42434e44, 0x00000001};

  SceneNode();
  ~SceneNode() override;

  void GetClassName(CStr& s) override { s = kClassName; }
  Class_ID ClassID() override { return kClassID; }
  const char* GetName() override { return name.c_str(); }
  void SetName(const std::string& n) { name = n; }
  // The names of the materials its faces' material ids stand for, by id; an id
  // past the end has no name of its own.
  const std::vector<std::string>& MaterialNames() const { return materialNames; }
  void SetMaterialNames(std::vector<std::string> names) { materialNames = std::move(names); }
  // The material library file the node's mesh came with (an OBJ file's "mtllib"), or empty.
  const std::string& MaterialLibrary() const { return materialLibrary; }
  void SetMaterialLibrary(std::string file) { materialLibrary = std::move(file); }
  // Where the node stands in the world. It moves where the node is drawn, never
  // its object: the stack, the morph and every mesh written see the object in
  // its own space.
  const Point3& Position() const { return position; }
  // Moves the node; recorded for undo while the host records.
  void SetPosition(const Point3& p);

  Object* GetObjectRef() override;
  // Replaces the base object; the old one is deleted when nothing else holds it.
  void SetObjectRef(Object* obj);

  // The stack, bottom first: modifier 0 sees the base object.
  int NumModifiers() const { return refs.Size() > 0 ? refs.Size() - 1 : 0; }
  Modifier* GetModifier(int i) const;
  Modifier* TopModifier() const;
  void AddModifier(Modifier* mod);
  // Removes modifier i; it is deleted when nothing else holds it.
  void RemoveModifier(int i);

  // The object after the whole stack at t. The state's object stays valid until
  // the node is evaluated again at another time, changed or deleted.
  ObjectState EvalWorldState(TimeValue t) override;
  // Whether a result for t is cached and still valid.
  bool HasCachedResult(TimeValue t) const { return cache.valid && cache.time == t; }
  // The result of the last evaluation and its time, or null when the node has
  // changed since or was never evaluated. Asking evaluates nothing.
  const ObjectState* LastResult(TimeValue& t) const {
    t = cache.time;
    return cache.valid ? &cache.state : nullptr;
  }
  // How many times the stack was evaluated (cache misses).
  int EvaluationCount() const { return evaluations; }
  // Frees the cached result and the objects the pipeline made for it.
  void FreeCache();

  int NumRefs() override { return refs.Size() > 0 ? refs.Size() : 1; }
  RefTargetHandle GetReference(int i) override { return refs.Get(i); }
  void SetReference(int i, RefTargetHandle rtarg) override;
  RefResult NotifyRefChanged(Interval changeInt, RefTargetHandle hTarget, PartID& partID,
                             RefMessage message) override;
  IOResult Save(ISave* isave) override;
  IOResult Load(ILoad* iload) override;

 private:
  struct Cache {
    bool valid = false;
    TimeValue time = 0;
    ObjectState state;
    Object* owned = nullptr;  // the pipeline's own object, or null
  };
  void RunStack(TimeValue t, Cache& result);
  // The cached result no longer holds (also for the evaluation under way).
  void Invalidate();
  void ReleaseCache(Cache& c);

  std::string name;
  std::vector<std::string> materialNames;
  std::string materialLibrary;
  Point3 position;
  RefList refs;  // 0 the base object, 1.. the modifiers bottom first
  std::vector<std::unique_ptr<ModContext>> contexts;
  Cache cache;
  bool evaluating = false;
  bool changedWhileEvaluating = false;
  int evaluations = 0;
};
