// Registration of the host program's classes with the class registry.
#include "app/AppClasses.h"

#include "app/MorphMaterial.h"
#include "app/Primitives.h"
#include "app/Scene.h"

namespace {

template <typename T>
void RegisterOnce() {
  static AppClassDesc<T> desc;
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
