// Scene: its nodes, selection, time and their persistence.
#include "app/scene/Scene.h"

#include <algorithm>
#include "host/AnimState.h"
#include "app/scene/AppChunks.h"
#include "app/scene/SlotRestore.h"

namespace {
// Keeps the scene's nodes in a list of reference slots and saves the slot count, time and
// animation settings. The selection holds plain pointers beside those references, so a node must
// leave it before its reference is dropped. Adding and deleting also record the slot change for
// undo, apart from the reference in it. A slot can be null after its target was deleted elsewhere,
// and lookups allow for that.
constexpr USHORT kSceneTimeChunk = 0x0200;
constexpr USHORT kSceneRefsChunk = 0x0210;

// The chunk's values, in this order, each a 32-bit signed int.
struct SceneTimes {
  std::int32_t time;
  std::int32_t ticksPerFrame;
  std::int32_t animStart;
  std::int32_t animEnd;
};
}  // namespace

Scene::~Scene() {
  selection.clear();
  DeleteAllRefsFromMe();
}

SceneNode* Scene::CreateNode(const std::string& name, Object* base) {
  auto* node = new SceneNode();
  node->SetName(name);
  if (base) node->SetObjectRef(base);
  AddNode(node);
  return node;
}

void Scene::AddNode(SceneNode* node) {
  if (!node || Contains(node)) return;
  // The slot is added and recorded while empty, then filled, because SlotRestore takes a slot away
  // only when it holds null.
  refs.Append();
  SlotRestore::Record(this, refs, refs.Size() - 1, true);
  MakeRefByID(FOREVER, refs.Size() - 1, node);
}

void Scene::DeleteNode(SceneNode* node) {
  int i = node ? FindRef(node) : -1;
  if (i < 0) return;
  Forget(node);
  // Dropping the reference may delete the node, so node is not used after this. The slot is erased
  // and recorded only once emptied, so undo inserts an empty one.
  DeleteReference(i);
  refs.Erase(i);
  SlotRestore::Record(this, refs, i, false);
}

void Scene::Clear() {
  selection.clear();
  DeleteAllRefsFromMe();
  refs = RefList();
}

std::vector<SceneNode*> Scene::Nodes() const {
  std::vector<SceneNode*> nodes;
  // Null slots are skipped, so a position in the result can differ from the reference index.
  for (int i = 0; i < refs.Size(); ++i)
    if (auto* node = dynamic_cast<SceneNode*>(refs.Get(i))) nodes.push_back(node);
  return nodes;
}

SceneNode* Scene::FindNode(const std::string& name) const {
  for (SceneNode* node : Nodes())
    if (name == node->GetName()) return node;
  return nullptr;
}

bool Scene::Contains(INode* node) const {
  // Without this test, null would match an emptied slot.
  if (!node) return false;
  for (int i = 0; i < refs.Size(); ++i)
    if (refs.Get(i) == node) return true;
  return false;
}

void Scene::SetSelection(const std::vector<SceneNode*>& nodes) {
  selection.clear();
  for (SceneNode* node : nodes)
    if (Contains(node) && std::find(selection.begin(), selection.end(), node) == selection.end())
      selection.push_back(node);
}

void Scene::Forget(RefTargetHandle node) {
  selection.erase(std::remove(selection.begin(), selection.end(), node), selection.end());
}

RefResult Scene::NotifyRefChanged(Interval, RefTargetHandle hTarget, PartID&, RefMessage message) {
  if (message == REFMSG_TARGET_DELETED) {
    Forget(hTarget);
    // The slot is emptied, not erased, so the other references keep their indices.
    for (int i = 0; i < refs.Size(); ++i)
      if (refs.Get(i) == hTarget) refs.Set(i, nullptr);
  }
  return REF_SUCCEED;
}

IOResult Scene::Save(ISave* isave) {
  SceneTimes times{time, GetTicksPerFrame(), GetAnimStart(), GetAnimEnd()};
  if (refs.SaveSize(isave, kSceneRefsChunk) != IO_OK) return IO_ERROR;
  return WriteBytesChunk(isave, kSceneTimeChunk, &times, sizeof(times));
}

IOResult Scene::Load(ILoad* iload) {
  return ReadChunks(iload, [&](USHORT id) {
    if (id == kSceneRefsChunk) return refs.LoadSize(iload);
    if (id != kSceneTimeChunk) return IO_OK;
    SceneTimes times{};
    if (ReadBytes(iload, &times, sizeof(times)) != IO_OK) return IO_ERROR;
    // The infinite times mean "no start" and "no end" to validity: no slider or
    // range end stands on one.
    auto isTime = [](std::int32_t t) { return t != TIME_NegInfinity && t != TIME_PosInfinity; };
    // All values are checked before any is stored, so a rejected chunk changes none of them. An
    // animation of a single instant, with end equal to start, is accepted.
    if (times.ticksPerFrame <= 0 || times.ticksPerFrame > TIME_TICKSPERSEC || times.animEnd < times.animStart ||
        !isTime(times.time) || !isTime(times.animStart) || !isTime(times.animEnd))
      return IO_ERROR;
    time = times.time;
    // The rate and range are only kept here for the caller to fetch; Load does not apply them to
    // the host.
    loadedTicksPerFrame = times.ticksPerFrame;
    loadedAnimRange = Interval(times.animStart, times.animEnd);
    return IO_OK;
  });
}
