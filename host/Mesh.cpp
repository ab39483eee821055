// Mesh storage and copying by channel.
#include "host/Mesh.h"

namespace {
// Sizes the mesh's arrays, copies chosen channels between meshes and compares whole meshes. The
// setNum methods go through Resize, which takes a negative count as 0 and empties the array first
// unless keep is set, so no old entry survives.
template <class Array>
void Resize(Array& v, int n, int keep) {
  if (n < 0) n = 0;
  if (!keep) v.clear();
  v.resize(static_cast<std::size_t>(n));
}
}  // namespace

void Mesh::setNumVerts(int n, int keep) {
  Resize(verts, n, keep);
  vertSel.SetSize(getNumVerts(), keep);
}
void Mesh::setNumFaces(int n, int keep) { Resize(faces, n, keep); }
void Mesh::setNumTVerts(int n, int keep) { Resize(tVerts, n, keep); }
void Mesh::setNumTVFaces(int n, int keep) { Resize(tvFace, n, keep); }

void Mesh::DeepCopy(const Mesh* from, ChannelMask channels) {
  if (!from || from == this) return;
  if (channels & TOPO_CHANNEL) {
    faces = from->faces;
    normals = from->normals;
    normalFaces = from->normalFaces;
    vertSel = from->vertSel;
    selLevel = from->selLevel;
  }
  if (channels & GEOM_CHANNEL) {
    verts = from->verts;
    // Without the topology channel the mesh keeps its own selection, but its vertex count may have
    // changed: going from 5 to 8 vertices, the selection must grow to 8 as well.
    if (!(channels & TOPO_CHANNEL)) vertSel.SetSize(getNumVerts(), 1);
  }
  if (channels & TEXMAP_CHANNEL) {
    tVerts = from->tVerts;
    tvFace = from->tvFace;
  }
}

bool Mesh::operator==(const Mesh& o) const {
  return verts == o.verts && faces == o.faces && tVerts == o.tVerts && tvFace == o.tvFace && normals == o.normals &&
         normalFaces == o.normalFaces && vertSel == o.vertSel && selLevel == o.selLevel;
}
