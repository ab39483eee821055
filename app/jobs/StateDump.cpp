// The state dump: everything read through the host's interfaces (references,
// parameter blocks, controllers and their key-control interface) and the user
// agent's view of the windows.
#include "app/jobs/StateDump.h"

#include <algorithm>

#include "app/scene/BlendcraftLayout.h"
#include "host/AnimState.h"
#include "host/Hold.h"
#include "host/ParamBlock.h"

namespace {

std::string ClassNameOf(Animatable* a) {
  CStr s;
  a->GetClassName(s);
  return s.str();
}

const char* TypeName(ParamType t) {
  switch (t) {
    case TYPE_FLOAT: return "float";
    case TYPE_INT: return "int";
    case TYPE_BOOL: return "bool";
    default: return "other";
  }
}

// Matches by pointer against what each node refers to directly. An object shared by several nodes
// is reported under the first of them in scene order; a null scene or an object no node holds
// gives an empty name.
std::string NodeHolding(const Scene* scene, RefTargetHandle obj) {
  if (!scene) return {};
  for (SceneNode* node : scene->Nodes())
    if (node->GetObjectRef() == obj) return node->GetName();
  return {};
}

// A Blendcraft modifier's channels in use as its main block stores them: the
// modifier's own count follows the block only when it is evaluated. -1 for
// another class.
int ChannelsInUse(ReferenceMaker* mod, TimeValue t) {
  // -1 and 0 mean different things to ModifierJson: with -1 it treats no block as a channel and
  // lists them all, with 0 it leaves out every block from kFirstChannelRef on.
  if (mod->ClassID() != BlendcraftLayout::kClassID) return -1;
  auto* main = dynamic_cast<IParamBlock*>(mod->GetReference(0));
  if (!main) return 0;
  int count = 0;
  Interval valid = FOREVER;
  main->GetValue(BlendcraftLayout::kNumChannels, t, count, valid);
  // The clamp also keeps the two meanings apart: a stored count of -1 becomes 0 here instead of
  // passing for another class.
  return std::clamp(count, 0, BlendcraftLayout::kChannels);
}

// The four edges as an array, not a position with a width and height.
nlohmann::json Rect(const RECT& r) { return {r.left, r.top, r.right, r.bottom}; }

}  // namespace

// The controller's class picks the key structure handed to GetKey, so a further controller type
// needs its own branch with the matching structure. A controller that has a key interface but none
// of these three classes runs the loop without adding anything and gives an empty list.
nlohmann::json KeysJson(Control* control) {
  nlohmann::json keys = nlohmann::json::array();
  IKeyControl* kc = GetKeyControlInterface(control);
  if (!kc) return keys;
  Class_ID id = control->ClassID();
  for (int i = 0; i < kc->GetNumKeys(); ++i) {
    if (id == Class_ID(0x2007, 0)) {
      IBezFloatKey k;
      kc->GetKey(i, &k);
      // The tangent types are unpacked from the flags, and the raw flags are written beside them
      // so that the other bits are not lost.
      keys.push_back({{"time", k.time}, {"value", k.val}, {"inTangent", GetInTanType(k.flags)},
                      {"outTangent", GetOutTanType(k.flags)}, {"flags", k.flags}});
    } else if (id == Class_ID(0x442311, 0)) {
      ITCBFloatKey k;
      kc->GetKey(i, &k);
      keys.push_back({{"time", k.time}, {"value", k.val}, {"tension", k.tens}, {"continuity", k.cont},
                      {"bias", k.bias}, {"easeIn", k.easeIn}, {"easeOut", k.easeOut}});
    } else if (id == Class_ID(0x2001, 0)) {
      ILinFloatKey k;
      kc->GetKey(i, &k);
      keys.push_back({{"time", k.time}, {"value", k.val}});
    }
  }
  return keys;
}

// channelBlock only chooses which table of labels the index is looked up in; the values, names and
// keys are read the same way for both kinds of block.
nlohmann::json ParamBlockJson(IParamBlock* block, TimeValue t, bool channelBlock) {
  nlohmann::json params = nlohmann::json::array();
  for (int i = 0; i < block->NumParams(); ++i) {
    nlohmann::json p = {{"index", i},
                        {"label", channelBlock ? BlendcraftLayout::ChannelParamLabel(i) : BlendcraftLayout::MainParamLabel(i)},
                        {"type", TypeName(block->GetParameterType(i))}};
    Interval valid = FOREVER;
    // The type of v selects the GetValue overload, so the parameter's type has to be tested first.
    // A bool takes the int branch and appears in the JSON as a number, not as true or false.
    if (block->GetParameterType(i) == TYPE_FLOAT) {
      float v = 0;
      block->GetValue(i, t, v, valid);
      p["value"] = v;
    } else {
      int v = 0;
      block->GetValue(i, t, v, valid);
      p["value"] = v;
    }
    if (block->IsAnimatable(i)) p["name"] = block->GetParamNameOf(i).str();
    // Without a controller neither field is written, so an empty "keys" list means a controller
    // that has no keys to show. "value" above is the parameter at t, while the keys cover all
    // times.
    if (Control* c = block->GetController(i)) {
      p["controller"] = ClassNameOf(c);
      p["keys"] = KeysJson(c);
    }
    params.push_back(std::move(p));
  }
  return {{"version", block->GetVersion()}, {"params", params}};
}

// Goes through the references twice, once for parameter blocks and once for objects, because both
// kinds share one numbering. Each entry therefore carries its own "ref", and a reference that is
// neither is passed over.
nlohmann::json ModifierJson(ReferenceMaker* mod, const Scene* scene, TimeValue t) {
  nlohmann::json out = {{"class", ClassNameOf(mod)}};
  nlohmann::json blocks = nlohmann::json::array();
  int channels = ChannelsInUse(mod, t);
  for (int ref = 0; ref < mod->NumRefs(); ++ref) {
    auto* block = dynamic_cast<IParamBlock*>(mod->GetReference(ref));
    if (!block) continue;
    // Outside the Blendcraft class channels is -1, which makes this false for every reference, so
    // neither the skip below nor the "channel" field applies.
    bool channel = channels >= 0 && ref >= BlendcraftLayout::kFirstChannelRef;
    // Leaves out the blocks of channels past the count in use. With a count of 2, the references
    // kFirstChannelRef and kFirstChannelRef + 1 are written as channels 0 and 1, and
    // kFirstChannelRef + 2 is skipped. The target loop further down has no such test, so objects
    // held for unused channels are still listed.
    if (channel && ref >= BlendcraftLayout::kFirstChannelRef + channels) continue;
    nlohmann::json b = ParamBlockJson(block, t, channel);
    b["ref"] = ref;
    if (channel) b["channel"] = ref - BlendcraftLayout::kFirstChannelRef;
    blocks.push_back(std::move(b));
  }
  out["blocks"] = blocks;
  nlohmann::json targets = nlohmann::json::array();
  for (int i = 0; i < mod->NumRefs(); ++i) {
    auto* obj = dynamic_cast<Object*>(mod->GetReference(i));
    if (!obj) continue;
    nlohmann::json target = {{"ref", i}, {"object", ClassNameOf(obj)}};
    int channel = 0, slot = 0;
    if (BlendcraftLayout::TargetSlotOf(i, channel, slot)) {
      target["channel"] = channel;
      target["slot"] = slot;
    }
    std::string node = NodeHolding(scene, obj);
    // Null stands for an object that no node holds, or for any object when scene is null; the
    // field is present either way.
    target["node"] = node.empty() ? nlohmann::json(nullptr) : nlohmann::json(node);
    targets.push_back(std::move(target));
  }
  out["targets"] = targets;
  return out;
}

// Builds one window and, through its children, the whole tree below it. Fields for particular
// kinds of control are added only where the view has them, so a reader has to test for their
// presence.
nlohmann::json WindowJson(const UserAgent::WindowView& v) {
  nlohmann::json w = {{"class", v.className}, {"id", v.id},           {"text", v.text},
                      {"visible", v.visible}, {"enabled", v.enabled}, {"rect", Rect(v.rect)}};
  // Written only when true, unlike "checked", which a checkable window gets with either value.
  if (v.focused) w["focused"] = true;
  if (v.checkable) w["checked"] = v.checked;
  // The class test gives an empty list box an empty "rows" list, which tells it apart from a
  // window that has no rows at all.
  if (!v.rows.empty() || v.className == WC_LISTBOX) {
    nlohmann::json rows = nlohmann::json::array();
    for (const auto& r : v.rows) rows.push_back({{"text", r.text}, {"selected", r.selected}, {"data", r.data}});
    w["rows"] = rows;
  }
  if (v.spinner)
    w["spinner"] = {{"value", v.spinner->value}, {"min", v.spinner->min}, {"max", v.spinner->max},
                    {"integer", v.spinner->integer}};
  if (v.button) {
    w["button"] = {{"checkType", v.button->checkType}, {"checked", v.button->checked},
                   {"tooltip", v.button->tooltip}, {"image", v.button->shownImage}};
    if (v.button->flyOffCount > 0) w["button"]["flyOff"] = {{"count", v.button->flyOffCount}, {"current", v.button->flyOffCurrent}};
  }
  if (v.progress) w["progress"] = {{"min", v.progress->min}, {"max", v.progress->max}, {"position", v.progress->position}};
  if (!v.children.empty()) {
    nlohmann::json children = nlohmann::json::array();
    for (const auto& c : v.children) children.push_back(WindowJson(c));
    w["children"] = children;
  }
  return w;
}

// Two times meet in the result: parameter values are read at t, while each node's "evaluated"
// entry carries the time of its own last evaluation, which may differ from t.
nlohmann::json StateJson(HostApp& app, TimeValue t) {
  Scene& scene = app.GetScene();
  nlohmann::json nodes = nlohmann::json::array();
  for (SceneNode* node : scene.Nodes()) {
    const Point3& at = node->Position();
    nlohmann::json n = {{"name", node->GetName()}, {"position", {at.x, at.y, at.z}}};
    if (Object* base = node->GetObjectRef()) n["object"] = ClassNameOf(base);
    // This is the selection on the node's own object, before its modifiers, and the field is
    // missing when that object is not a TriObject.
    if (auto* tri = dynamic_cast<TriObject*>(node->GetObjectRef())) n["selectedVertices"] = tri->GetMesh().vertSel.NumberSet();
    // The dump shows the node as the host last evaluated it, and evaluates
    // nothing itself: an evaluation would bring the panels up to date and hide
    // what the person at the host sees.
    TimeValue evaluatedAt = 0;
    const ObjectState* last = node->LastResult(evaluatedAt);
    // Stays null when the node has no last result or when that result is not a TriObject.
    n["evaluated"] = nullptr;
    if (auto* tri = last ? dynamic_cast<TriObject*>(last->obj) : nullptr)
      n["evaluated"] = {{"time", evaluatedAt}, {"vertices", tri->GetMesh().getNumVerts()},
                        {"faces", tri->GetMesh().getNumFaces()}};
    nlohmann::json stack = nlohmann::json::array();
    // Empty modifier places are skipped, so a position in this list need not be the modifier's
    // index on the node.
    for (int i = 0; i < node->NumModifiers(); ++i)
      if (Modifier* mod = node->GetModifier(i)) stack.push_back(ModifierJson(mod, &scene, t));
    n["modifiers"] = stack;
    nodes.push_back(std::move(n));
  }
  nlohmann::json selection = nlohmann::json::array();
  for (SceneNode* node : scene.Selection()) selection.push_back(node->GetName());
  nlohmann::json windows = nlohmann::json::array();
  // A window for which no snapshot comes back is left out of the list.
  for (HWND top : UserAgent::TopLevelWindows())
    if (auto view = UserAgent::Snapshot(top)) windows.push_back(WindowJson(*view));
  nlohmann::json boxes = nlohmann::json::array();
  for (const auto& m : UserAgent::MessageBoxes())
    boxes.push_back({{"text", m.text}, {"caption", m.caption}, {"type", m.type}, {"answer", m.answer}});
  nlohmann::json dialogs = nlohmann::json::array();
  for (const auto& f : UserAgent::FileDialogRequests())
    dialogs.push_back({{"save", f.save}, {"title", f.title}, {"answered", f.answered}, {"path", f.path}});
  nlohmann::json materials = nlohmann::json::array();
  // Only filled slots are listed, which is why each entry records its slot number.
  for (int i = 0; i < app.Materials().NumSlots(); ++i)
    if (Mtl* m = app.Materials().GetSlot(i)) materials.push_back({{"slot", i}, {"class", ClassNameOf(m)}});
  // Used as a divisor for "frame" below, where whole-number division drops the part of a frame: at
  // 160 ticks per frame, t = 400 gives frame 2.
  int ticksPerFrame = GetTicksPerFrame();
  // The JSON library makes an object of a braced list only when every element is a pair that
  // starts with a string. The animation range, a pair of numbers, therefore stays an array.
  return {{"time", t},
          {"frame", t / ticksPerFrame},
          {"ticksPerFrame", ticksPerFrame},
          {"animationRange", {GetAnimStart(), GetAnimEnd()}},
          {"animate", Animating() != 0},
          {"nodes", nodes},
          {"selection", selection},
          {"materials", materials},
          {"pickMode", app.ActivePickMode() != nullptr},
          {"undo", {{"steps", theHold.NumUndoSteps()}, {"next", theHold.UndoName()}, {"redoSteps", theHold.NumRedoSteps()}}},
          {"windows", windows},
          {"messageBoxes", boxes},
          {"fileDialogs", dialogs}};
}
