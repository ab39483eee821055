// The OBJ reader on arbitrary text. What it accepts must hold together (every
// face names a vertex and texture vertex it has) and write back to text that
// reads to the same mesh.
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
  if (!ReadObjText(written, "again.obj", again, error) || !(again == mesh)) std::abort();
  return 0;
}
