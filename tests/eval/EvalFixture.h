// Shared set-up of the evaluation tests: a modifier, meshes with faces, mapping
// and selections, targets in channel slots, and one evaluation through
// ModifyObject with the objects freed as the host frees them.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <vector>

#include "eval/TargetShape.h"
#include "host/Object.h"
#include "model/MorphChannelMod.h"

namespace evaltest {

// Vertex v of the standard test mesh: small binary fractions, so sums and
// differences of a few of them are exact in single precision.
inline Point3 GridVertex(int v) {
  return Point3(0.25f * static_cast<float>(v % 16), 0.5f * static_cast<float>(v / 16),
                -1.0f * static_cast<float>(v % 3));
}

// A mesh of n vertices with a face strip, texture vertices and faces, and the
// given vertices selected.
inline void FillMesh(Mesh& m, int n, std::initializer_list<int> selected = {}) {
  m.setNumVerts(n);
  for (int v = 0; v < n; ++v) m.setVert(v, GridVertex(v));
  int faces = n > 2 ? n - 2 : 0;
  m.setNumFaces(faces);
  m.setNumTVerts(n);
  m.setNumTVFaces(faces);
  for (int f = 0; f < faces; ++f) {
    m.faces[static_cast<std::size_t>(f)].setVerts(f, f + 1, f + 2);
    m.faces[static_cast<std::size_t>(f)].smGroup = static_cast<DWORD>(1 + f % 3);
    m.tvFace[static_cast<std::size_t>(f)].setTVerts(f + 2, f + 1, f);
  }
  for (int v = 0; v < n; ++v) m.tVerts[static_cast<std::size_t>(v)] = Point3(0.125f * static_cast<float>(v), 1.0f, 0.0f);
  for (int v : selected) m.vertSel.Set(v);
  m.selLevel = 1;
}

inline TriObject* MakeTri(int n, std::initializer_list<int> selected = {}) {
  TriObject* tri = CreateNewTriObject();
  FillMesh(tri->GetMesh(), n, selected);
  return tri;
}

// A target: the standard mesh with every vertex moved by d, scaled by k about 0.
inline TriObject* MakeTarget(int n, Point3 d, float k = 1.0f, std::initializer_list<int> selected = {}) {
  TriObject* tri = MakeTri(n, selected);
  for (auto& p : tri->GetMesh().verts) p = p * k + d;
  return tri;
}

inline std::vector<Point3> Verts(const Mesh& m) { return m.verts; }

// Bit-exact comparison of two point lists, naming the first vertex that differs.
inline ::testing::AssertionResult SameBits(const std::vector<Point3>& got, const std::vector<Point3>& want) {
  if (got.size() != want.size())
    return ::testing::AssertionFailure() << "counts " << got.size() << " and " << want.size();
  for (std::size_t v = 0; v < got.size(); ++v)
    if (std::memcmp(&got[v], &want[v], sizeof(Point3)) != 0)
      return ::testing::AssertionFailure() << "vertex " << v << ": (" << got[v].x << ", " << got[v].y << ", "
                                           << got[v].z << ") against (" << want[v].x << ", " << want[v].y
                                           << ", " << want[v].z << ")";
  return ::testing::AssertionSuccess();
}

// Equal values (0 and -0 alike), naming the first vertex that differs.
inline ::testing::AssertionResult SameValues(const std::vector<Point3>& got, const std::vector<Point3>& want) {
  if (got.size() != want.size())
    return ::testing::AssertionFailure() << "counts " << got.size() << " and " << want.size();
  for (std::size_t v = 0; v < got.size(); ++v)
    if (got[v] != want[v])
      return ::testing::AssertionFailure() << "vertex " << v << ": (" << got[v].x << ", " << got[v].y << ", "
                                           << got[v].z << ") against (" << want[v].x << ", " << want[v].y
                                           << ", " << want[v].z << ")";
  return ::testing::AssertionSuccess();
}

class EvalTest : public ::testing::Test {
 protected:
  void SetUp() override { mod = new MorphChannelMod(); }
  void TearDown() override {
    if (mod) mod->DeleteThis();
    for (Object* o : inputs) o->DeleteThis();
  }

  // A test-owned input object.
  TriObject* Input(int n, std::initializer_list<int> selected = {}) {
    TriObject* tri = MakeTri(n, selected);
    inputs.push_back(tri);
    return tri;
  }

  // Puts obj (which the modifier then holds) into slot of channel c and sets the
  // channel's target count.
  void SetTarget(int c, int slot, ReferenceTarget* obj) { mod->ReplaceReference(TargetRef(c, slot), obj); }
  void SetTargetCount(int c, int n) { mod->channelBlock[c]->SetValue(kChanTargetCount, 0, n); }
  void SetMain(MainParam p, int v) { mod->mainBlock->SetValue(p, 0, v); }

  // One evaluation at t; answers the output mesh's vertices and keeps the
  // output object's mesh in lastOutput. The output object is freed as the host
  // frees what it received.
  std::vector<Point3> Evaluate(TriObject* input, TimeValue t = 0) {
    ObjectState os(input);
    ModContext mc;
    mod->ModifyObject(t, mc, &os, nullptr);
    EXPECT_NE(os.obj, static_cast<Object*>(input));
    auto* out = dynamic_cast<TriObject*>(os.obj);
    if (!out) {
      ADD_FAILURE() << "no triangle mesh came out";
      return {};
    }
    lastOutput = out->GetMesh();
    lastValidity = out->ChannelValidity(t, GEOM_CHAN_NUM);
    lastLocked = out->IsObjectLocked();
    out->DeleteThis();
    return lastOutput.verts;
  }

  MorphChannelMod* mod = nullptr;
  std::vector<Object*> inputs;
  Mesh lastOutput;
  Interval lastValidity;
  int lastLocked = 0;
};

}  // namespace evaltest
