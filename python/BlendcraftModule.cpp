// The extension module blendcraft._blendcraft: the package's classes and errors.
#include "python/Bindings.h"

PYBIND11_MODULE(_blendcraft, m) {
  m.doc() = "Blendcraft's host program, driven from Python: scenes, the Blendcraft modifier and its channels.";
  m.attr("__version__") = BLENDCRAFT_VERSION;
  RegisterErrors(m);
  DeclareClasses(m);
  BindHost(m);
  BindNode(m);
  BindModifier(m);
  BindChannel(m);
  BindAnimationFiles(m);
  BindMeshArrays(m);
  BindGltfFiles(m);
}
