// SceneNode: its references, change messages and persistence; the evaluation of
// its stack is in StackEvaluation.cpp.
#include "app/scene/SceneNode.h"

#include "app/scene/AppChunks.h"
#include "app/scene/PositionRestore.h"
#include "app/scene/SlotRestore.h"

#include <cmath>
#include <cstring>

namespace {
constexpr USHORT kNodeNameChunk = 0x0100;
constexpr USHORT kNodeRefsChunk = 0x0110;
// One chunk per material name, in material id order.
constexpr USHORT kNodeMaterialNameChunk = 0x0120;
constexpr USHORT kNodeMaterialLibraryChunk = 0x0121;
// Three floats, x, y, z; written only for a node away from the origin, so files
// of nodes that never moved stay as they were and older files load at the origin.
constexpr USHORT kNodePositionChunk = 0x0130;
constexpr ULONG kPositionBytes = 3 * sizeof(float);

bool AtOrigin(const Point3& p) { return p.x == 0.0f && p.y == 0.0f && p.z == 0.0f; }

// A chunk of another length, or a coordinate that is not a finite number, is damage.
IOResult ReadPosition(ILoad* iload, Point3& p) {
  unsigned char bytes[kPositionBytes + 1];
  ULONG read = 0;
  iload->Read(bytes, sizeof bytes, &read);
  if (read != kPositionBytes) return IO_ERROR;
  float xyz[3];
  std::memcpy(xyz, bytes, kPositionBytes);
  for (float v : xyz)
    if (!std::isfinite(v)) return IO_ERROR;
  p = Point3(xyz[0], xyz[1], xyz[2]);
  return IO_OK;
}
}

// Slot 0 exists even without a base object, so the first modifier lands in slot 1.
SceneNode::SceneNode() { refs.Append(); }

SceneNode::~SceneNode() {
  FreeCache();
  DeleteAllRefsFromMe();
}

void SceneNode::SetPosition(const Point3& p) {
  if (p == position) return;
  if (theHold.Recording()) theHold.Put(new PositionRestore(this, position, p));
  position = p;
}

Object* SceneNode::GetObjectRef() { return dynamic_cast<Object*>(refs.Get(0)); }

void SceneNode::SetObjectRef(Object* obj) { ReplaceReference(0, obj); }

Modifier* SceneNode::GetModifier(int i) const {
  // TopModifier asks for -1 on an empty stack; the test keeps that from reaching slot 0.
  return i >= 0 ? dynamic_cast<Modifier*>(refs.Get(i + 1)) : nullptr;
}

Modifier* SceneNode::TopModifier() const { return GetModifier(NumModifiers() - 1); }

void SceneNode::AddModifier(Modifier* mod) {
  if (!mod) return;
  refs.Append();
  SlotRestore::Record(this, refs, refs.Size() - 1, true);
  MakeRefByID(FOREVER, refs.Size() - 1, mod);
}

void SceneNode::RemoveModifier(int i) {
  if (i < 0 || i >= NumModifiers()) return;
  // The result may hold objects the modifier made; it goes first.
  FreeCache();
  DeleteReference(i + 1);
  refs.Erase(i + 1);
  SlotRestore::Record(this, refs, i + 1, false);
  if (static_cast<std::size_t>(i) < contexts.size()) contexts.erase(contexts.begin() + i);
}

void SceneNode::SetReference(int i, RefTargetHandle rtarg) {
  refs.Set(i, rtarg);
  Invalidate();
}

void SceneNode::Invalidate() {
  cache.valid = false;
  // The running evaluation replaces the cache when it ends, so clearing valid is not enough; the
  // flag makes RunStack mark its new result invalid.
  if (evaluating) changedWhileEvaluating = true;
}

RefResult SceneNode::NotifyRefChanged(Interval, RefTargetHandle hTarget, PartID&, RefMessage message) {
  switch (message) {
    case REFMSG_CHANGE:
      Invalidate();
      break;
    case REFMSG_TARGET_DELETED:
      for (int i = 0; i < refs.Size(); ++i)
        if (refs.Get(i) == hTarget) refs.Set(i, nullptr);
      Invalidate();
      break;
    default:
      break;
  }
  return REF_SUCCEED;
}

IOResult SceneNode::Save(ISave* isave) {
  if (refs.SaveSize(isave, kNodeRefsChunk) != IO_OK) return IO_ERROR;
  for (const std::string& m : materialNames)
    if (WriteStringChunk(isave, kNodeMaterialNameChunk, m.c_str()) != IO_OK) return IO_ERROR;
  if (!materialLibrary.empty() && WriteStringChunk(isave, kNodeMaterialLibraryChunk, materialLibrary.c_str()) != IO_OK)
    return IO_ERROR;
  if (!AtOrigin(position)) {
    const float xyz[3] = {position.x, position.y, position.z};
    if (WriteBytesChunk(isave, kNodePositionChunk, xyz, kPositionBytes) != IO_OK) return IO_ERROR;
  }
  return WriteStringChunk(isave, kNodeNameChunk, name.c_str());
}

IOResult SceneNode::Load(ILoad* iload) {
  materialNames.clear();
  materialLibrary.clear();
  position = Point3();
  return ReadChunks(iload, [&](USHORT id) {
    if (id == kNodePositionChunk) return ReadPosition(iload, position);
    if (id == kNodeMaterialLibraryChunk) return ReadStringChunk(iload, materialLibrary);
    if (id == kNodeRefsChunk) return refs.LoadSize(iload);
    if (id == kNodeNameChunk) return ReadStringChunk(iload, name);
    if (id == kNodeMaterialNameChunk) {
      materialNames.emplace_back();
      return ReadStringChunk(iload, materialNames.back());
    }
    return IO_OK;
  });
}
