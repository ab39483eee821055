// Scene: the host program's open scene. It holds its nodes as references, the
// current time and the selection, and is the root that scene files store.
#pragma once
#include <string>
#include <vector>
#include "app/scene/RefList.h"
#include "app/scene/SceneNode.h"

class Scene : public ReferenceTarget {
 public:
  static constexpr const char* kClassName = "Scene";
  static constexpr SClass_ID kSuperClassID = 0x42435300;
  static inline const Class_ID kClassID{0x42435343, 0x00000001};

  Scene() = default;
  ~Scene() override;

  void GetClassName(CStr& s) override { s = kClassName; }
  SClass_ID SuperClassID() override { return kSuperClassID; }
  Class_ID ClassID() override { return kClassID; }

  // A new node holding base (which may be null), added to the scene.
  SceneNode* CreateNode(const std::string& name, Object* base);
  void AddNode(SceneNode* node);
  // Removes the node from the scene and the selection; it is deleted when
  // nothing else holds it.
  void DeleteNode(SceneNode* node);
  // Removes every node.
  void Clear();
  std::vector<SceneNode*> Nodes() const;
  int NumNodes() const { return static_cast<int>(Nodes().size()); }
  SceneNode* FindNode(const std::string& name) const;
  bool Contains(INode* node) const;

  TimeValue GetTime() const { return time; }
  void SetTime(TimeValue t) { time = t; }

  // The selected nodes in the order they were selected.
  const std::vector<SceneNode*>& Selection() const { return selection; }
  // Makes nodes the selection; nodes not in the scene are left out.
  void SetSelection(const std::vector<SceneNode*>& nodes);

  int NumRefs() override { return refs.Size(); }
  RefTargetHandle GetReference(int i) override { return refs.Get(i); }
  void SetReference(int i, RefTargetHandle rtarg) override { refs.Set(i, rtarg); }
  RefResult NotifyRefChanged(Interval changeInt, RefTargetHandle hTarget, PartID& partID,
                             RefMessage message) override;
  // The current time, frame rate and animation range travel with the scene.
  IOResult Save(ISave* isave) override;
  IOResult Load(ILoad* iload) override;
  // The frame rate and animation range read by the last Load.
  int LoadedTicksPerFrame() const { return loadedTicksPerFrame; }
  Interval LoadedAnimRange() const { return loadedAnimRange; }

 private:
  void Forget(RefTargetHandle node);

  RefList refs;
  TimeValue time = 0;
  std::vector<SceneNode*> selection;
  int loadedTicksPerFrame = 0;
  Interval loadedAnimRange;
};
