// Mesh: a triangle mesh with vertices, faces, texture vertices and faces, and a
// vertex selection.
#pragma once
#include "host/BitArray.h"
#include "host/HostApi.h"
#include "host/Point3.h"
#include "host/SharedArray.h"
#include "host/WinTypes.h"

using ChannelMask = DWORD;
constexpr ChannelMask TOPO_CHANNEL = 1 << 0;
constexpr ChannelMask GEOM_CHANNEL = 1 << 1;
constexpr ChannelMask TEXMAP_CHANNEL = 1 << 2;
constexpr ChannelMask SELECT_CHANNEL = 1 << 4;
// Channel numbers (bit positions) for per-channel validity.
constexpr int TOPO_CHAN_NUM = 0;
constexpr int GEOM_CHAN_NUM = 1;
constexpr int TEXMAP_CHAN_NUM = 2;
constexpr int NUM_OBJ_CHANS = 8;

using UVVert = Point3;
using MtlID = WORD;

class Face {
 public:
  DWORD v[3] = {0, 0, 0};
  DWORD smGroup = 0;
  DWORD flags = 0;
  void setVerts(int a, int b, int c) {
    v[0] = static_cast<DWORD>(a); v[1] = static_cast<DWORD>(b); v[2] = static_cast<DWORD>(c);
  }
  // The face's material id lives in the high 16 bits of flags, beside the edge
  // visibility bits, so whatever keeps flags keeps it.
  MtlID getMatID() const { return static_cast<MtlID>(flags >> 16); }
  void setMatID(MtlID id) { flags = (flags & 0xFFFFu) | (static_cast<DWORD>(id) << 16); }
  bool operator==(const Face& o) const {
    return v[0] == o.v[0] && v[1] == o.v[1] && v[2] == o.v[2] && smGroup == o.smGroup && flags == o.flags;
  }
};

class TVFace {
 public:
  DWORD t[3] = {0, 0, 0};
  void setTVerts(int a, int b, int c) {
    t[0] = static_cast<DWORD>(a); t[1] = static_cast<DWORD>(b); t[2] = static_cast<DWORD>(c);
  }
  bool operator==(const TVFace& o) const { return t[0] == o.t[0] && t[1] == o.t[1] && t[2] == o.t[2]; }
};

class HOSTAPI Mesh {
 public:
  // Each array is shared between copies of the mesh until one of them writes it:
  // an evaluation copies whole meshes and changes only the vertices of one copy.
  SharedArray<Point3> verts;
  SharedArray<Face> faces;
  SharedArray<UVVert> tVerts;
  SharedArray<TVFace> tvFace;
  // Normals as the mesh's file gave them: for each face, the index into normals
  // of each corner's normal. Both empty when the mesh has none of its own. They
  // go with the faces and do not follow the vertices when these move.
  SharedArray<Point3> normals;
  SharedArray<TVFace> normalFaces;
  BitArray vertSel;  // sized to the vertex count by setNumVerts
  DWORD selLevel = 0;

  Mesh() = default;
  Mesh(const Mesh&) = default;
  Mesh& operator=(const Mesh&) = default;

  // Resizing keeps existing entries when keep is set, else they start at zero.
  void setNumVerts(int n, int keep = 0);
  int getNumVerts() const { return static_cast<int>(verts.size()); }
  void setNumFaces(int n, int keep = 0);
  int getNumFaces() const { return static_cast<int>(faces.size()); }
  void setNumTVerts(int n, int keep = 0);
  int getNumTVerts() const { return static_cast<int>(tVerts.size()); }
  void setNumTVFaces(int n, int keep = 0);
  int getNumTVFaces() const { return static_cast<int>(tvFace.size()); }
  void setVert(int i, const Point3& p) { verts[static_cast<std::size_t>(i)] = p; }
  Point3& getVert(int i) { return verts[static_cast<std::size_t>(i)]; }
  const Point3& getVert(int i) const { return verts[static_cast<std::size_t>(i)]; }
  BitArray& VertSel() { return vertSel; }
  const BitArray& VertSel() const { return vertSel; }
  // Copies the channels named by the mask from another mesh: TOPO_CHANNEL the faces,
  // their normals and the selection, GEOM_CHANNEL the vertices, TEXMAP_CHANNEL the
  // texture data.
  void DeepCopy(const Mesh* from, ChannelMask channels);
  bool operator==(const Mesh& o) const;
};
