// A scene for the host program's benchmarks: a grid node in quads with texture
// coordinates, carrying the modifier with C channels of one target each, their
// Percent keyed over frames 0 to 100.
#pragma once
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include "app/hostapp/HostApp.h"
#include "host/AnimState.h"
#include "host/Object.h"
#include "model/MorphChannelMod.h"

// Builds the whole scene in its constructor: one grid is filled in, then copied into the base
// object and into every target, so that all of them share vertex order and faces. Each target gets
// a wave of its own in z and feeds one channel of the modifier, which goes on the base before its
// Percent values are keyed. scene points into app, so app has to stay declared before it. side
// must be at least 2, as the texture coordinates divide by side - 1.
struct MorphScene {
  HostApp app;
  Scene* scene = &app.GetScene();
  SceneNode* base = nullptr;
  int vertices = 0;
  int faces = 0;

  // A side x side grid; c channels.
  MorphScene(int side, int channels) {
    Mesh grid;
    grid.setNumVerts(side * side);
    grid.setNumTVerts(side * side);
    for (int j = 0; j < side; ++j)
      for (int i = 0; i < side; ++i) {
        auto v = static_cast<std::size_t>(j * side + i);
        grid.verts[v] = Point3(10.0f + 0.01f * i, 10.0f + 0.01f * j, 10.0f);
        grid.tVerts[v] = Point3(i / static_cast<float>(side - 1), j / static_cast<float>(side - 1), 0.0f);
      }
    auto& f = grid.faces.Edit();
    auto& t = grid.tvFace.Edit();
    for (int j = 0; j + 1 < side; ++j)
      for (int i = 0; i + 1 < side; ++i) {
        // The corners in order around the quad: with side 501 the first quad has a = 0, b = 1, c =
        // 502 and d = 501, cut along a-c into (0, 1, 502) and (0, 502, 501).
        DWORD a = static_cast<DWORD>(j * side + i), b = a + 1, c = a + 1 + static_cast<DWORD>(side), d = a + static_cast<DWORD>(side);
        Face f1, f2;
        f1.setVerts(static_cast<int>(a), static_cast<int>(b), static_cast<int>(c));
        f1.flags = 3;
        f2.setVerts(static_cast<int>(a), static_cast<int>(c), static_cast<int>(d));
        f2.flags = 6;
        f1.smGroup = f2.smGroup = 1;  // one smooth surface
        f.push_back(f1);
        f.push_back(f2);
        TVFace t1, t2;
        t1.setTVerts(static_cast<int>(a), static_cast<int>(b), static_cast<int>(c));
        t2.setTVerts(static_cast<int>(a), static_cast<int>(c), static_cast<int>(d));
        t.push_back(t1);
        t.push_back(t2);
      }
    vertices = grid.getNumVerts();
    faces = grid.getNumFaces();
    TriObject* obj = CreateNewTriObject();
    obj->GetMesh() = grid;
    base = scene->CreateNode("Base", obj);
    auto* mod = new MorphChannelMod();
    mod->mainBlock->SetValue(kMainNumChannels, 0, channels);
    for (int c = 0; c < channels; ++c) {
      TriObject* target = CreateNewTriObject();
      Mesh& m = target->GetMesh();
      m = grid;
      // Moves z alone, by at most 0.2; the frequency along x grows with c, so the channels differ.
      for (Point3& p : m.verts) p.z += 0.2f * std::sin(0.37f * (c + 1) * p.x + 0.11f * p.y);
      scene->CreateNode("Target " + std::to_string(c + 1), target);
      mod->ReplaceReference(TargetRef(c, 0), target);
      mod->channelBlock[c]->SetValue(kChanTargetCount, 0, 1);
      mod->channelBlock[c]->SetValue(kChanProgression, 0, 100.0f);
    }
    base->AddModifier(mod);
    AnimateOn();
    for (int c = 0; c < channels; ++c)
      for (int frame = 0; frame <= 100; frame += 25)
        mod->SetPercent(c, frame * GetTicksPerFrame(), static_cast<float>((frame * (c + 3)) % 130));
    AnimateOff();
  }
};

// A scratch folder of this process, removed at exit.
inline std::filesystem::path BenchFolder(const char* name) {
  // The process id keeps runs going on at the same time out of each other's files.
  auto dir = std::filesystem::temp_directory_path() / (std::string("blendcraft_bench_") + name + "_" + std::to_string(::getpid()));
  // An existing folder is no error, so a second call with the same name returns the same path.
  std::filesystem::create_directories(dir);
  return dir;
}
