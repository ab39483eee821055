// The module's version information in words, for --version.
#include <sstream>

#include "app/cli/Commands.h"

namespace {
std::string Dotted(const WORD (&v)[4]) {
  return std::to_string(v[0]) + "." + std::to_string(v[1]) + "." + std::to_string(v[2]) + "." + std::to_string(v[3]);
}
}  // namespace

std::string ModuleVersionText(const LoadedModule& module) {
  std::ostringstream s;
  s << "module " << module.Path() << "\n";
  s << "  description: " << module.Description() << "\n";
  s << "  plug-in interface version: 0x" << std::hex << module.Version() << std::dec << "\n";
  if (const VersionResource* v = module.VersionInfo()) {
    s << "  file version " << Dotted(v->fileVersion) << ", product version " << Dotted(v->productVersion) << "\n";
    // The file is named once, as loaded, above; the resource's own file name
    // (the module's first build name) would name it a second way.
    s << "  " << (v->productName ? v->productName : "") << ", internal name " << (v->internalName ? v->internalName : "") << "\n";
    if (v->legalCopyright) s << "  " << v->legalCopyright << "\n";
  } else {
    s << "  no version information\n";
  }
  s << "  classes: " << module.NumClasses() << "\n";
  return s.str();
}
