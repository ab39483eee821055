// Writes the scene file fuzzer's seeds into a folder: varied scenes built the way the
// host program and the module build them, so that mutations start from every kind of
// object a scene file holds. fuzz/run writes them afresh before each run, so they
// always have the current layout.
//
//   scene_seeds DIR
#include <cstdio>
#include <string>
#include <vector>

#include "app/hostapp/HostApp.h"
#include "app/scene/Primitives.h"
#include "host/ClassDesc.h"
#include "host/Control.h"
#include "host/SceneIO.h"
#include "model/MorphChannelMod.h"
#include "plugin/MorphChannelClassDesc.h"

extern "C" BOOL DllMain(HINSTANCE, DWORD, LPVOID);

namespace {

// A mesh of n vertices in a row of triangles, moved by dx, with every other vertex
// selected.
TriObject* RowMesh(int n, float dx) {
  TriObject* tri = CreateNewTriObject();
  Mesh& m = tri->GetMesh();
  m.setNumVerts(n);
  for (int v = 0; v < n; ++v) m.setVert(v, Point3(static_cast<float>(v) + dx, static_cast<float>(v % 2), 0.0f));
  m.setNumFaces(n - 2);
  for (int f = 0; f + 2 < n; ++f) m.faces[f].setVerts(f, f + 1, f + 2);
  for (int v = 0; v < n; v += 2) m.vertSel.Set(v);
  m.selLevel = 1;
  return tri;
}

// A new controller of cls on parameter j of block with keys at every 160 ticks; the
// keys of each kind carry their own fields (tangent types, tension and ease).
void Key(IParamBlock* block, int j, Class_ID cls, int count, float scale) {
  auto* ctrl = static_cast<Control*>(CreateInstance(CTRL_FLOAT_CLASS_ID, cls));
  if (!ctrl) return;
  block->SetController(j, ctrl, FALSE);
  IKeyControl* keys = GetKeyControlInterface(ctrl);
  for (int i = 0; i < count; ++i) {
    TimeValue t = 160 * i;
    float v = scale * static_cast<float>(i % 5);
    if (cls == BEZIER_FLOAT_CLASS_ID) {
      IBezFloatKey k;
      k.time = t;
      k.val = v;
      k.flags = static_cast<DWORD>((i % 6) << BEZKEY_INTYPESHIFT | ((i + 2) % 6) << BEZKEY_OUTTYPESHIFT);
      k.intan = 0.5f;
      k.outtan = -0.25f;
      keys->AppendKey(&k);
    } else if (cls == TCBINTERP_FLOAT_CLASS_ID) {
      ITCBFloatKey k;
      k.time = t;
      k.val = v;
      k.tens = 0.5f;
      k.cont = -0.25f;
      k.bias = 0.125f;
      k.easeIn = 0.25f;
      k.easeOut = 0.75f;
      keys->AppendKey(&k);
    } else {
      ILinFloatKey k;
      k.time = t;
      k.val = v;
      keys->AppendKey(&k);
    }
  }
  keys->SortKeys();
}

// Channel c of mod with the targets given, named, keyed with the three kinds.
void FillChannel(MorphChannelMod* mod, int c, const std::vector<Object*>& targets, int keyCount) {
  IParamBlock* block = mod->channelBlock[c];
  for (std::size_t t = 0; t < targets.size(); ++t)
    mod->ReplaceReference(TargetRef(c, static_cast<int>(t)), targets[t], TRUE);
  block->SetValue(kChanTargetCount, 0, static_cast<int>(targets.size()));
  block->SetValue(kChanMin, 0, -20.0f);
  block->SetValue(kChanMax, 0, 150.0f);
  block->SetValue(kChanSelectedOnly, 0, c % 3 == 1 ? 1 : 0);
  block->SetValue(kChanKeySelected, 0, c % 2);
  for (int t = 0; t < kMaxTargets; ++t) block->SetValue(kChanTargetMtlId + t, 0, t + 1);
  mod->channelName[c] = ("Channel " + std::to_string(c + 1)).c_str();
  if (keyCount == 0) {
    block->SetValue(kChanPercent, 0, 40.0f);
    block->SetValue(kChanProgression, 0, 100.0f);
    return;
  }
  Key(block, kChanPercent, BEZIER_FLOAT_CLASS_ID, keyCount, 25.0f);
  Key(block, kChanProgression, TCBINTERP_FLOAT_CLASS_ID, keyCount, 50.0f);
  Key(block, kChanSmoothing, LININTERP_FLOAT_CLASS_ID, keyCount, 0.25f);
}

MorphChannelMod* AddBlendcraft(HostApp& app, SceneNode* node) {
  auto* mod = new MorphChannelMod();
  app.AddModifier(node, mod);
  return mod;
}

bool Write(const std::string& dir, const char* name, const std::vector<RefTargetHandle>& roots) {
  std::string bytes, error;
  if (!SaveSceneBytes(bytes, roots, error)) {
    std::fprintf(stderr, "scene_seeds: %s: %s\n", name, error.c_str());
    return false;
  }
  std::string path = dir + "/" + name;
  std::FILE* f = std::fopen(path.c_str(), "wb");
  bool ok = f && std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  if (f) ok = std::fclose(f) == 0 && ok;
  if (!ok) std::fprintf(stderr, "scene_seeds: cannot write %s\n", path.c_str());
  return ok;
}

// Two nodes, the target standing beside the base; one carries two Blendcraft
// modifiers, whose channels take the other node's mesh and meshes of their own as
// targets.
bool TwoModifiers(HostApp& app, const std::string& dir) {
  app.NewScene();
  SceneNode* base = app.GetScene().CreateNode("base", RowMesh(6, 0.0f));
  TriObject* shared = RowMesh(6, 2.0f);
  app.GetScene().CreateNode("target", shared)->SetPosition(Point3(125.0f, -0.5f, 3.0f));
  MorphChannelMod* lower = AddBlendcraft(app, base);
  MorphChannelMod* upper = AddBlendcraft(app, base);
  lower->mainBlock->SetValue(kMainNumChannels, 0, 4);
  upper->mainBlock->SetValue(kMainRelative, 0, 1);
  upper->mainBlock->SetValue(kMainOverrideLimits, 0, 1);
  FillChannel(lower, 0, {shared, RowMesh(6, 4.0f)}, 3);
  FillChannel(lower, 3, {RowMesh(6, -1.0f)}, 0);
  FillChannel(upper, 0, {shared}, 2);
  return Write(dir, "two-modifiers.bcs", {&app.GetScene()});
}

// All 100 channels in use, each with a target and keys of every kind.
bool HundredChannels(HostApp& app, const std::string& dir) {
  app.NewScene();
  SceneNode* node = app.GetScene().CreateNode("row", RowMesh(4, 0.0f));
  MorphChannelMod* mod = AddBlendcraft(app, node);
  mod->mainBlock->SetValue(kMainNumChannels, 0, kMaxChannels);
  mod->mainBlock->SetValue(kMainUseOrigin, 0, 1);
  for (int c = 0; c < kMaxChannels; ++c) FillChannel(mod, c, {RowMesh(4, static_cast<float>(c))}, 1 + c % 4);
  return Write(dir, "hundred-channels.bcs", {&app.GetScene()});
}

// Channel blocks of the earlier stored layout (version 0), one of them short of
// its last parameter, as older scenes hold them.
bool OldBlocks(HostApp& app, const std::string& dir) {
  app.NewScene();
  SceneNode* node = app.GetScene().CreateNode("old", RowMesh(5, 0.0f));
  MorphChannelMod* mod = AddBlendcraft(app, node);
  for (int c = 0; c < kMaxChannels; ++c) {
    int params = c == 7 ? kNumChannelParams - 1 : kNumChannelParams;
    mod->ReplaceReference(kFirstChannelRef + c, CreateParameterBlock(mod->channelDesc, params, 0), TRUE);
  }
  mod->mainBlock->SetValue(kMainNumChannels, 0, 12);
  FillChannel(mod, 2, {RowMesh(5, 1.0f), RowMesh(5, 2.0f), RowMesh(5, 3.0f)}, 3);
  FillChannel(mod, 7, {RowMesh(5, 4.0f)}, 0);
  return Write(dir, "old-blocks.bcs", {&app.GetScene()});
}

// The morph material the module makes, wired to the modifier's blocks, saved as a
// second root beside the scene.
bool Material(HostApp& app, const std::string& dir) {
  app.NewScene();
  SceneNode* node = app.GetScene().CreateNode("dressed", RowMesh(4, 0.0f));
  MorphChannelMod* mod = AddBlendcraft(app, node);
  FillChannel(mod, 0, {RowMesh(4, 1.0f)}, 2);
  app.SelectNode(node);
  mod->CreateMorphingMaterial();
  app.ClearSelection();
  Mtl* material = app.Materials().GetSlot(0);
  if (!material) {
    std::fprintf(stderr, "scene_seeds: the module made no material\n");
    return false;
  }
  return Write(dir, "material.bcs", {&app.GetScene(), material});
}

// The host program's parametric objects, with a modifier on a primitive.
bool Primitives(HostApp& app, const std::string& dir) {
  app.NewScene();
  auto* sphere = new SphereObject();
  sphere->SetParam(SphereObject::kSegments, 6);
  SceneNode* ball = app.GetScene().CreateNode("ball", sphere);
  auto* box = new BoxObject();
  box->SetParam(BoxObject::kHeightSegs, 2);
  app.GetScene().CreateNode("box", box);
  app.GetScene().CreateNode("plane", new PlaneObject());
  app.GetScene().CreateNode("point", new PointHelperObject());
  MorphChannelMod* mod = AddBlendcraft(app, ball);
  auto* other = new SphereObject();
  other->SetParam(SphereObject::kSegments, 6);
  other->SetParam(SphereObject::kRadius, 40.0f);
  FillChannel(mod, 0, {other}, 2);
  app.SetTime(800);
  return Write(dir, "primitives.bcs", {&app.GetScene()});
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: scene_seeds DIR\n");
    return 2;
  }
  static char token = 0;
  DllMain(reinterpret_cast<HINSTANCE>(&token), 1, nullptr);
  RegisterClassDesc(&morphChannelClassDesc);
  bool ok = true;
  {
    HostApp app;
    std::string dir = argv[1];
    for (auto seed : {TwoModifiers, HundredChannels, OldBlocks, Material, Primitives}) ok = seed(app, dir) && ok;
    app.NewScene();
  }
  return ok ? 0 : 1;
}
