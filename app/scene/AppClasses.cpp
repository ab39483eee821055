// Registration of the host program's classes with the class registry.
#include "app/scene/AppClasses.h"

#include "app/scene/MorphMaterial.h"
#include "app/scene/Primitives.h"
#include "app/scene/Scene.h"

namespace {

template <typename T>
void RegisterOnce() {
  // Each T gets its own static descriptor, so the address given to the registry stays valid after
  // this function returns.
  static AppClassDesc<T> desc;
  // The lookup makes repeated calls harmless and leaves an already registered class with the same
  // ids in place.
  if (!FindClassDesc(desc.SuperClassID(), desc.ClassID())) RegisterClassDesc(&desc);
}

}  // namespace

void RegisterAppClasses() {
  RegisterOnce<Scene>();
  RegisterOnce<SceneNode>();
  RegisterOnce<SphereObject>();
  RegisterOnce<BoxObject>();
  RegisterOnce<PlaneObject>();
  RegisterOnce<PointHelperObject>();
  RegisterOnce<MorphMaterial>();
}
