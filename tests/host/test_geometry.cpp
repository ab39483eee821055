// Host value types and objects where a fault would go unnoticed elsewhere: bit
// arrays past their words, channel copies, spline ends, interval edges, object
// validity and the triangle-mesh object in scene files.
#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include <functional>
#include <vector>

#include "host/BitArray.h"
#include "host/ClassDesc.h"
#include "host/Interval.h"
#include "host/Mesh.h"
#include "host/Object.h"
#include "host/SceneIO.h"
#include "host/Spline3D.h"

namespace {

class BitArraySizes : public ::testing::TestWithParam<int> {};

TEST_P(BitArraySizes, BitsPastTheSizeStayClearThroughResizes) {
  int n = GetParam();
  BitArray b(n);
  b.SetAll();
  EXPECT_EQ(b.NumberSet(), n);
  // Reading outside the array gives 0, and writing outside it is ignored.
  EXPECT_EQ(b[n], 0);
  EXPECT_EQ(b[-1], 0);
  b.Set(n);
  b.Set(-1);
  EXPECT_EQ(b.NumberSet(), n);
  // Shrinking with save and growing again must not bring back the cut bits.
  int half = n / 2;
  // With 1 as its second argument SetSize keeps the bits that fit; without it, all are cleared.
  // For n = 65, half is 32: the count stays 32 after growing back, and bits 32 to 64 read 0.
  b.SetSize(half, 1);
  EXPECT_EQ(b.NumberSet(), half);
  b.SetSize(n, 1);
  EXPECT_EQ(b.NumberSet(), half);
  for (int i = half; i < n; ++i) EXPECT_EQ(b[i], 0) << i;
  // Two arrays of the same bits compare equal whatever their history.
  BitArray fresh(n);
  for (int i = 0; i < half; ++i) fresh.Set(i);
  EXPECT_TRUE(fresh == b);
  b.SetSize(n);
  EXPECT_EQ(b.NumberSet(), 0);
}

// Copies share their words until one is written; each write, of either copy,
// leaves the other and its count of set bits as they were.
TEST_P(BitArraySizes, CopiesKeepTheirBitsAndCountsWhenEitherIsWritten) {
  const int n = GetParam();
  BitArray a(n);
  for (int i = 0; i < n; i += 3) a.Set(i);
  const int third = a.NumberSet();
  EXPECT_EQ(third, (n + 2) / 3);
  // At small sizes some of these writes fall outside the array, such as Set(1) for n = 1 and
  // Clear(-1) for n = 0, and must still leave both copies right. Growing by 70 bits needs further
  // words at every size.
  const std::vector<std::function<void(BitArray&)>> writes = {
      [](BitArray& b) { b.SetAll(); },       [](BitArray& b) { b.ClearAll(); },
      [](BitArray& b) { b.Set(1); },         [n](BitArray& b) { b.Clear(n - 1); },
      [n](BitArray& b) { b.SetSize(n + 70, 1); }, [n](BitArray& b) { b.SetSize(n / 2); }};
  for (std::size_t k = 0; k < writes.size(); ++k) {
    BitArray copy = a;
    EXPECT_TRUE(copy.SharesStore(a) || n == 0);
    writes[k](copy);
    int counted = 0;
    for (int i = 0; i < copy.GetSize(); ++i) counted += copy[i];
    EXPECT_EQ(copy.NumberSet(), counted) << "write " << k;
    EXPECT_EQ(a.NumberSet(), third) << "write " << k;
    for (int i = 0; i < n; ++i) ASSERT_EQ(a[i], i % 3 == 0 ? 1 : 0) << "write " << k << ", bit " << i;
    // And the other way round: the original written, the copy kept.
    BitArray kept = a;
    BitArray written = a;
    writes[k](written);
    for (int i = 0; i < n; ++i) ASSERT_EQ(kept[i], i % 3 == 0 ? 1 : 0) << "write " << k << ", bit " << i;
    EXPECT_EQ(kept.NumberSet(), third);
  }
  BitArray same(n);
  for (int i = 0; i < n; i += 3) same.Set(i);
  EXPECT_TRUE(same == a);
  EXPECT_FALSE(same.SharesStore(a) && n > 0);
}

// 0 and 1 are the smallest arrays; the others lie at or near multiples of 64, where a last word is
// full, nearly full or barely used.
INSTANTIATE_TEST_SUITE_P(BitArray, BitArraySizes, ::testing::Values(0, 1, 63, 64, 65, 127, 130));

// One triangle with three vertices and two texture vertices. The offset changes the vertices, the
// smoothing group and one texture vertex, so samples of different offsets differ in each group of
// arrays that the copy tests compare. The index triples are the same for every offset.
Mesh Sample(float offset) {
  Mesh m;
  m.setNumVerts(3);
  for (int i = 0; i < 3; ++i) m.setVert(i, Point3(offset + float(i), 1.0f, 2.0f));
  m.setNumFaces(1);
  m.faces[0].setVerts(0, 1, 2);
  m.faces[0].smGroup = static_cast<DWORD>(offset);
  m.setNumTVerts(2);
  m.tVerts[1] = Point3(offset, 0.0f, 0.0f);
  m.setNumTVFaces(1);
  m.tvFace[0].setTVerts(1, 0, 1);
  m.vertSel.Set(static_cast<int>(offset) % 3);
  return m;
}

struct CopyCase {
  ChannelMask mask;
  bool faces, verts, tex;
};

class MeshDeepCopy : public ::testing::TestWithParam<CopyCase> {};

TEST_P(MeshDeepCopy, CopiesExactlyTheNamedChannels) {
  const CopyCase& c = GetParam();
  Mesh from = Sample(10.0f);
  Mesh to = Sample(1.0f);
  const Mesh before = to;
  to.DeepCopy(&from, c.mask);
  // Each group is compared both with the source and with the target's earlier state, because a
  // channel left out of the mask has to keep its old contents, not merely differ from the source.
  // The mesh before is a copy of to, so DeepCopy must not write through arrays the two still
  // share.
  EXPECT_EQ(to.faces == from.faces, c.faces);
  EXPECT_EQ(to.faces == before.faces, !c.faces);
  EXPECT_EQ(to.verts == from.verts, c.verts);
  EXPECT_EQ(to.verts == before.verts, !c.verts);
  EXPECT_EQ(to.tVerts == from.tVerts && to.tvFace == from.tvFace, c.tex);
  EXPECT_EQ(to.vertSel.GetSize(), to.getNumVerts());
}

INSTANTIATE_TEST_SUITE_P(Mesh, MeshDeepCopy,
                         ::testing::Values(CopyCase{TOPO_CHANNEL, true, false, false},
                                           CopyCase{GEOM_CHANNEL, false, true, false},
                                           CopyCase{TEXMAP_CHANNEL, false, false, true},
                                           CopyCase{TOPO_CHANNEL | GEOM_CHANNEL | TEXMAP_CHANNEL, true, true, true}));

TEST(Mesh, ResizingKeepsOrClearsAndSizesTheSelection) {
  Mesh m = Sample(0.0f);
  // With 1 as the second argument the old vertices and selection stay and new vertices are zero.
  // Without it, as in setNumVerts(2) below, even the vertices that fit are cleared: vertex 1 goes
  // from (1, 1, 2) to zero. A negative count is taken as 0.
  m.setNumVerts(5, 1);
  EXPECT_EQ(m.getVert(2), Point3(2.0f, 1.0f, 2.0f));
  EXPECT_EQ(m.getVert(4), Point3());
  EXPECT_EQ(m.vertSel.GetSize(), 5);
  EXPECT_EQ(m.vertSel[0], 1);
  m.setNumVerts(2);
  EXPECT_EQ(m.getVert(1), Point3());
  EXPECT_EQ(m.vertSel.GetSize(), 2);
  EXPECT_EQ(m.vertSel.NumberSet(), 0);
  m.setNumVerts(-3);
  EXPECT_EQ(m.getNumVerts(), 0);
  Mesh self = Sample(2.0f);
  Mesh copy = self;
  // Copying a mesh onto itself must not empty it before it is read, and a null source is ignored.
  self.DeepCopy(&self, 7);
  self.DeepCopy(nullptr, 7);
  EXPECT_TRUE(self == copy);
}

// Mesh copies share their arrays until one side writes them; every way of writing
// must leave the other side as it was.
struct SharedWrite {
  const char* name;
  void (*write)(Mesh&);
};

class MeshSharedArrays : public ::testing::TestWithParam<std::tuple<SharedWrite, bool>> {};

TEST_P(MeshSharedArrays, AWriteToOneCopyLeavesTheOtherAsItWas) {
  const auto& [w, writeTheCopy] = GetParam();
  Mesh original = Sample(4.0f);
  Mesh copy = original;
  // The arrays are read as const because the other data() hands out a pointer for writing and so
  // has to separate them, which would defeat this check.
  const Mesh& readOnly = copy;
  EXPECT_EQ(readOnly.verts.data(), static_cast<const Mesh&>(original).verts.data());
  EXPECT_EQ(readOnly.faces.data(), static_cast<const Mesh&>(original).faces.data());
  EXPECT_EQ(readOnly.tvFace.data(), static_cast<const Mesh&>(original).tvFace.data());
  // Built afresh rather than copied, so a write that leaked through shared arrays could not change
  // the expected mesh as well.
  const Mesh expected = Sample(4.0f);
  Mesh& written = writeTheCopy ? copy : original;
  const Mesh& untouched = writeTheCopy ? original : copy;
  w.write(written);
  EXPECT_TRUE(untouched == expected) << w.name;
  // Catches an entry whose write does nothing, for which the check above would pass without
  // proving anything.
  EXPECT_FALSE(written == expected) << w.name;
}

// Setters, references, iteration, raw pointers, container calls and Edit can all change an array,
// and each has to separate it first. A new entry must really alter Sample(4): the texture face
// entry, for instance, changes t[2] from 1 to 0.
const SharedWrite kSharedWrites[] = {
    {"vertex set", [](Mesh& m) { m.setVert(1, Point3(5, 5, 5)); }},
    {"vertex through its reference", [](Mesh& m) { m.getVert(2).z = -1.0f; }},
    {"vertices resized keeping", [](Mesh& m) { m.setNumVerts(4, 1); }},
    {"face by index", [](Mesh& m) { m.faces[0].setVerts(2, 1, 0); }},
    {"face by iteration", [](Mesh& m) { for (Face& f : m.faces) f.smGroup = 99; }},
    {"face through data", [](Mesh& m) { m.faces.data()->flags = 5; }},
    {"face appended", [](Mesh& m) { m.faces.push_back(Face()); }},
    {"faces resized keeping", [](Mesh& m) { m.setNumFaces(3, 1); }},
    {"faces cleared", [](Mesh& m) { m.faces.clear(); }},
    {"texture vertex", [](Mesh& m) { m.tVerts[1].y = 7.0f; }},
    {"texture face", [](Mesh& m) { m.tvFace[0].t[2] = 0; }},
    {"texture vertices edited whole", [](Mesh& m) { m.tVerts.Edit().pop_back(); }},
    {"channels copied in", [](Mesh& m) {
       // This mesh is destroyed when the write returns, so the arrays m took from it must live on
       // without it.
       const Mesh other = Sample(6.0f);
       m.DeepCopy(&other, TOPO_CHANNEL | TEXMAP_CHANNEL);
     }},
};

INSTANTIATE_TEST_SUITE_P(Mesh, MeshSharedArrays,
                         ::testing::Combine(::testing::ValuesIn(kSharedWrites), ::testing::Bool()));

TEST(Spline3D, SegmentsRunFromKnotToKnotAndEndsHold) {
  Spline3D s;
  EXPECT_EQ(s.InterpBezier3D(0, 0.5f), Point3());
  // A straight segment with handles at its thirds moves evenly.
  s.AddKnot(SplineKnot(0, 0, Point3(0, 0, 0), Point3(0, 0, 0), Point3(1, 0, 0)));
  s.AddKnot(SplineKnot(0, 0, Point3(3, 0, 0), Point3(2, 0, 0), Point3(3, 0, 0)));
  struct At {
    int seg;
    float t;
    Point3 p;
  };
  // Knots and handles lie at x = 0, 1, 2 and 3, so t = 0.5 gives (0 + 3*1 + 3*2 + 3) / 8 = 1.5.
  // Segment 1 is past the only segment and gives the last knot; segment -1 gives the first.
  for (const At& a : {At{0, 0.0f, Point3(0, 0, 0)}, At{0, 1.0f, Point3(3, 0, 0)}, At{0, 0.5f, Point3(1.5f, 0, 0)},
                      At{1, 0.5f, Point3(3, 0, 0)}, At{-1, 0.5f, Point3(0, 0, 0)}}) {
    SCOPED_TRACE(a.seg);
    Point3 p = s.InterpBezier3D(a.seg, a.t);
    EXPECT_FLOAT_EQ(p.x, a.p.x);
    EXPECT_FLOAT_EQ(p.y, a.p.y);
  }
  // Position 0 inserts in front and returns the new knot's index; the two older knots move up.
  EXPECT_EQ(s.AddKnot(SplineKnot(0, 0, Point3(9, 9, 9), Point3(), Point3()), 0), 0);
  EXPECT_EQ(s.GetKnot(0).Knot(), Point3(9, 9, 9));
  EXPECT_EQ(s.KnotCount(), 3);
}

TEST(Interval, IntersectionsAndEmptiness) {
  struct Case {
    Interval a, b, both;
  };
  // Both ends belong to an interval, so [7, 7] and [0, 7] share the time 7. An interval whose end
  // precedes its start, such as (9, 3), is empty, and intersecting it gives NEVER.
  for (const Case& c : {Case{FOREVER, Interval(5, 9), Interval(5, 9)}, Case{Interval(0, 10), Interval(5, 20), Interval(5, 10)},
                        Case{Interval(0, 4), Interval(5, 9), NEVER}, Case{NEVER, FOREVER, NEVER},
                        Case{Interval(7, 7), Interval(0, 7), Interval(7, 7)}, Case{Interval(9, 3), FOREVER, NEVER}}) {
    EXPECT_EQ(c.a & c.b, c.both);
    EXPECT_EQ(c.b & c.a, c.both);
  }
  EXPECT_FALSE(NEVER.InInterval(TIME_NegInfinity));
  EXPECT_TRUE(FOREVER.InInterval(TIME_NegInfinity));
  EXPECT_TRUE(FOREVER.InInterval(TIME_PosInfinity));
  EXPECT_TRUE(Interval(9, 3).Empty());
  EXPECT_FALSE(Interval(3, 3).Empty());
}

TEST(Object, ValidityPerChannelNarrowsAndCombines) {
  TriObject* ob = CreateNewTriObject();
  EXPECT_EQ(ob->ObjectValidity(0), FOREVER);
  // UpdateValidity intersects the new interval with what the channel already has, and
  // ObjectValidity intersects the channels: [160, 160] with [0, 320] gives [160, 160]. The later
  // [0, 100] has no time in common with [160, 160], so the geometry channel becomes empty.
  ob->UpdateValidity(GEOM_CHAN_NUM, Interval(160, 160));
  EXPECT_EQ(ob->ChannelValidity(0, GEOM_CHAN_NUM), Interval(160, 160));
  EXPECT_EQ(ob->ChannelValidity(0, TOPO_CHAN_NUM), FOREVER);
  ob->UpdateValidity(TOPO_CHAN_NUM, Interval(0, 320));
  EXPECT_EQ(ob->ObjectValidity(0), Interval(160, 160));
  ob->UpdateValidity(GEOM_CHAN_NUM, Interval(0, 100));
  EXPECT_TRUE(ob->ChannelValidity(0, GEOM_CHAN_NUM).Empty());
  // A channel number out of range reads as NEVER, and an update to one is ignored.
  EXPECT_EQ(ob->ChannelValidity(0, NUM_OBJ_CHANS), NEVER);
  ob->UpdateValidity(-1, NEVER);
  EXPECT_EQ(ob->ChannelValidity(0, TOPO_CHAN_NUM), Interval(0, 320));
  ob->LockObject();
  EXPECT_TRUE(ob->IsObjectLocked());
  ob->UnlockObject();
  EXPECT_FALSE(ob->IsObjectLocked());
  // Converting to its own type returns the object itself, not a copy, so there is only one object
  // to delete at the end.
  EXPECT_EQ(ob->ConvertToType(0, triObjectClassID), ob);
  EXPECT_EQ(ob->ConvertToType(0, Class_ID(0x1234, 0)), nullptr);
  EXPECT_TRUE(ob->CanConvertToType(triObjectClassID));
  ob->DeleteThis();
}

TEST(TriObject, IsABuiltInClassAndClonesIntoAnIndependentMesh) {
  ClassDesc* cd = FindClassDesc(GEOMOBJECT_CLASS_ID, triObjectClassID);
  ASSERT_NE(cd, nullptr);
  auto* made = static_cast<TriObject*>(static_cast<ReferenceTarget*>(CreateInstance(GEOMOBJECT_CLASS_ID, triObjectClassID)));
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->SuperClassID(), GEOMOBJECT_CLASS_ID);
  made->GetMesh() = Sample(3.0f);
  made->UpdateValidity(GEOM_CHAN_NUM, Interval(0, 5));
  auto* copy = static_cast<TriObject*>(CloneRefHierarchy(made));
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, made);
  EXPECT_TRUE(copy->GetMesh() == made->GetMesh());
  EXPECT_EQ(copy->ChannelValidity(0, GEOM_CHAN_NUM), Interval(0, 5));
  // Vertex 0 of Sample(3) is (3, 1, 2), and made must still have it after this write, even if the
  // two meshes shared their arrays until now.
  copy->GetMesh().setVert(0, Point3(-1, -1, -1));
  EXPECT_EQ(made->GetMesh().getVert(0), Point3(3, 1, 2));
  copy->DeleteThis();
  made->DeleteThis();
}

// A mesh whose indices or selection do not fit its vertices is refused when it
// comes back from a file, instead of handing out faces that read past arrays.
struct BadMesh {
  // This also becomes part of the test's name, where gtest does not allow spaces.
  const char* name;
  void (*spoil)(Mesh& m);
};

class TriObjectFile : public ::testing::TestWithParam<BadMesh> {};

TEST_P(TriObjectFile, AMeshThatDoesNotFitItselfIsRefused) {
  TriObject* ob = CreateNewTriObject();
  ob->GetMesh() = Sample(0.0f);
  GetParam().spoil(ob->GetMesh());
  std::string bytes, error;
  // Saving accepts the spoiled mesh, so the refusal has to come from loading, which must also
  // leave roots empty.
  ASSERT_TRUE(SaveSceneBytes(bytes, {ob}, error)) << error;
  std::vector<RefTargetHandle> roots;
  EXPECT_FALSE(LoadSceneBytes(bytes, roots, error));
  EXPECT_NE(error.find("could not read its data"), std::string::npos) << error;
  EXPECT_TRUE(roots.empty());
  ob->DeleteThis();
}

// The two bad indices are the first ones past their arrays: 3 with three vertices and 2 with two
// texture vertices. The selection has 40 bits for three vertices.
INSTANTIATE_TEST_SUITE_P(
    TriObject, TriObjectFile,
    ::testing::Values(BadMesh{"FaceIndexPastTheVertices", [](Mesh& m) { m.faces[0].v[2] = 3; }},
                      BadMesh{"TextureFaceIndexPastTheTextureVertices", [](Mesh& m) { m.tvFace[0].t[0] = 2; }},
                      BadMesh{"SelectionOfAnotherSize", [](Mesh& m) { m.vertSel.SetSize(40, 1); }}),
    [](const ::testing::TestParamInfo<BadMesh>& p) { return std::string(p.param.name); });

TEST(TriObject, AnEmptyAndAFullMeshRoundTrip) {
  for (bool empty : {true, false}) {
    TriObject* ob = CreateNewTriObject();
    if (!empty) {
      ob->GetMesh() = Sample(4.0f);
      ob->GetMesh().selLevel = 2;
    }
    std::string bytes, error;
    ASSERT_TRUE(SaveSceneBytes(bytes, {ob}, error)) << error;
    std::vector<RefTargetHandle> roots;
    ASSERT_TRUE(LoadSceneBytes(bytes, roots, error)) << error;
    ASSERT_EQ(roots.size(), 1u);
    auto* back = static_cast<TriObject*>(roots[0]);
    EXPECT_TRUE(back->GetMesh() == ob->GetMesh());
    back->DeleteThis();
    ob->DeleteThis();
  }
}

// Meshes go to and from files in blocks of words: sizes on either side of a
// block's end, and a selection of many words, come back whole.
TEST(TriObject, MeshesAcrossBlockEndsRoundTrip) {
  // 1365 points of three floats make 4095 words and 1366 make 4098, on either side of 4096; 4096
  // and 4097 do the same for data with one word an item.
  for (int n : {1365, 1366, 2730, 4096, 4097, 200000}) {
    TriObject* ob = CreateNewTriObject();
    Mesh& m = ob->GetMesh();
    m.setNumVerts(n);
    m.setNumTVerts(n);
    // Face f uses vertices f to f + 2, so n - 2 faces end exactly at vertex n - 1 and the indices
    // stay within what loading accepts.
    m.setNumFaces(n - 2);
    m.setNumTVFaces(n - 2);
    m.normals.Edit().assign(static_cast<std::size_t>(n), Point3(0.0f, 0.0f, 1.0f));
    m.normalFaces.Edit().resize(static_cast<std::size_t>(n - 2));
    for (int i = 0; i < n; ++i) {
      m.setVert(i, Point3(float(i), -float(i) * 0.5f, 1.0f / float(i + 1)));
      m.tVerts[i] = Point3(float(i % 7), float(i % 11), 0.0f);
      if (i % 3 == 0) m.vertSel.Set(i);
    }
    for (int f = 0; f < n - 2; ++f) {
      m.faces[f].setVerts(f, f + 1, f + 2);
      m.faces[f].smGroup = static_cast<DWORD>(f) * 2654435761u;
      m.faces[f].flags = static_cast<DWORD>(f) * 40503u;
      // The corner order differs between the three face arrays, so one array read back in place of
      // another would show.
      m.tvFace[f].setTVerts(f + 2, f, f + 1);
      m.normalFaces.Edit()[static_cast<std::size_t>(f)].setTVerts(f, f + 2, f + 1);
    }
    std::string bytes, error;
    ASSERT_TRUE(SaveSceneBytes(bytes, {ob}, error)) << error;
    std::vector<RefTargetHandle> roots;
    ASSERT_TRUE(LoadSceneBytes(bytes, roots, error)) << n << ": " << error;
    ASSERT_EQ(roots.size(), 1u);
    auto* back = static_cast<TriObject*>(roots[0]);
    EXPECT_TRUE(back->GetMesh() == m) << n;
    back->DeleteThis();
    ob->DeleteThis();
  }
}

}  // namespace
