// The OBJ reader on arbitrary text. What it accepts must hold together (every
// face names a vertex and texture vertex it has) and write back to text that
// reads to the same mesh. Material ids are left out of that comparison: they
// come back from usemtl groups only with their names, which a node keeps and a
// bare mesh does not.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/meshio/ObjFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  Mesh mesh;
  std::string error;
  if (!ReadObjText(text, "in.obj", mesh, error)) {
    if (error.rfind("in.obj", 0) != 0) std::abort();
    return 0;
  }
  for (const Face& f : mesh.faces)
    for (DWORD v : f.v)
      if (v >= mesh.verts.size()) std::abort();
  for (const TVFace& t : mesh.tvFace)
    for (DWORD v : t.t)
      if (v >= mesh.tVerts.size()) std::abort();
  std::string written;
  if (!ObjText(mesh, written, error)) std::abort();
  Mesh again;
  if (!ReadObjText(written, "again.obj", again, error)) std::abort();
  for (Face& f : mesh.faces.Edit()) f.setMatID(0);
  for (Face& f : again.faces.Edit()) f.setMatID(0);
  if (!(again == mesh)) std::abort();
  return 0;
}
