// Scene files: a graph round trip with shared targets, the chunk reader that an
// object's Load sees, and damaged files refused without touching anything.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "RefTestClasses.h"
#include "host/Control.h"
#include "host/Hold.h"
#include "host/Object.h"
#include "host/ParamBlock.h"
#include "host/SceneIO.h"

namespace fs = std::filesystem;

namespace {

// A class whose constructor references a probe of its own, as the module's
// modifier makes its parameter blocks: loading must release what the file
// does not hold.
class Builder : public ReferenceTarget {
 public:
  // Each helper class has its own Class_ID under the superclass it shares with Probe. The loader
  // uses the pair to find the descriptor that can make the object again.
  static Class_ID Id() { return Class_ID(0x51a7e002, 0x1); }
  // The member initialiser of refs has run before this body, so both slots are null when the
  // reference is made. During construction the virtual calls reach this class's own SetReference.
  // Slot 0 is all that holds the new probe, so clearing the slot must also delete it.
  Builder() { MakeRefByID(FOREVER, 0, new Probe(0)); }
  SClass_ID SuperClassID() override { return Probe::kSuper; }
  Class_ID ClassID() override { return Id(); }
  int NumRefs() override { return 2; }
  RefTargetHandle GetReference(int i) override { return refs[i]; }
  void SetReference(int i, RefTargetHandle r) override { refs[i] = r; }
  RefResult NotifyRefChanged(Interval, RefTargetHandle, PartID&, RefMessage) override { return REF_SUCCEED; }
  // Public so that a test can compare the slots directly after a load. Slot 0 starts with the
  // constructor's probe and slot 1 starts empty.
  RefTargetHandle refs[2] = {nullptr, nullptr};
};

// Writes a fixed nest of chunks and, on loading, walks it the way objects do,
// logging what each reader call answered.
class Nest : public ReferenceTarget {
 public:
  static Class_ID Id() { return Class_ID(0x51a7e003, 0x1); }
  // Static because the loader makes the object that runs Load, and the test has no pointer to it
  // beforehand. A test must clear it before loading, since entries pile up across objects.
  static inline std::vector<std::string> log;
  SClass_ID SuperClassID() override { return Probe::kSuper; }
  Class_ID ClassID() override { return Id(); }
  RefResult NotifyRefChanged(Interval, RefTargetHandle, PartID&, RefMessage) override { return REF_SUCCEED; }
  // The layout is chunk 1 holding chunks 2 and 3, followed by chunk 4 beside it. Chunk 1 holds
  // nothing but chunks and the other three nothing but data, which is the separation the saver
  // insists on.
  IOResult Save(ISave* s) override {
    ULONG n = 0;
    s->BeginChunk(0x1);
    s->BeginChunk(0x2);
    s->Write("abcdef", 6, &n);
    s->EndChunk();
    s->BeginChunk(0x3);
    s->WriteCString("hi");
    s->EndChunk();
    s->EndChunk();
    s->BeginChunk(0x4);
    WriteU32(s, 0x01020304);
    s->EndChunk();
    return IO_OK;
  }
  IOResult Load(ILoad* l) override {
    // Logs the call with its numeric result, so one list shows both the order of calls and their
    // answers: 0 for success, 1 for no further chunk, 2 for an error.
    auto say = [](const std::string& what, IOResult r) { log.push_back(what + "=" + std::to_string(r)); };
    char buf[16] = {};
    ULONG n = 0;
    say("open", l->OpenChunk());
    say("id" + std::to_string(l->CurChunkID()), IO_OK);
    say("open", l->OpenChunk());
    // Takes two of the six bytes on purpose. The close that follows must skip the remaining
    // "cdef", or the next open would start in the middle of chunk 2's data.
    say("read2", l->Read(buf, 2, &n));
    log.push_back(std::string(buf, n));
    say("close", l->CloseChunk());
    say("open", l->OpenChunk());
    char* s = nullptr;
    say("string", l->ReadCStringChunk(&s));
    log.push_back(s ? s : "(null)");
    say("close", l->CloseChunk());
    // Chunk 1 has no third child, so this open answers 1 and enters nothing. The close after it
    // therefore closes chunk 1 itself, and the open after that finds chunk 4.
    say("open", l->OpenChunk());
    say("close", l->CloseChunk());
    say("open", l->OpenChunk());
    say("id" + std::to_string(l->CurChunkID()), IO_OK);
    // Asks for eight bytes where chunk 4 holds four. The call must answer with an error yet still
    // report the four bytes it delivered, and must not run on into whatever follows the chunk.
    say("read8", l->Read(buf, 8, &n));
    log.push_back(std::to_string(n));
    // The chunk is used up by now, so reading a string has to fail rather than find one beyond its
    // end.
    say("string", l->ReadCStringChunk(&s));
    say("close", l->CloseChunk());
    // Nothing is left at the object's own top level, so open answers 1. The close then has no open
    // chunk to match and answers 2, which shows that an object cannot climb out of its own data.
    say("open", l->OpenChunk());
    say("close", l->CloseChunk());
    return IO_OK;
  }
};

// Breaks the rules of saving in one of several ways.
class Sloppy : public ReferenceTarget {
 public:
  static Class_ID Id() { return Class_ID(0x51a7e004, 0x1); }
  // The mode is set on the instance before saving. A default of kDataOutside means that even an
  // object fresh from its descriptor breaks a rule.
  enum Mode { kDataOutside, kLeftOpen, kMixed, kEndedTooOften, kFails, kTooDeep } mode = kDataOutside;
  SClass_ID SuperClassID() override { return Probe::kSuper; }
  Class_ID ClassID() override { return Id(); }
  RefResult NotifyRefChanged(Interval, RefTargetHandle, PartID&, RefMessage) override { return REF_SUCCEED; }
  IOResult Save(ISave* s) override {
    switch (mode) {
      case kDataOutside: WriteU32(s, 1); break;
      case kLeftOpen: s->BeginChunk(0x1); break;
      // Chunk 1 gets four bytes of data and then a child chunk. A reader could not tell where the
      // data stops and the child's header begins, so a chunk may hold one kind or the other.
      case kMixed:
        s->BeginChunk(0x1);
        WriteU32(s, 1);
        s->BeginChunk(0x2);
        s->EndChunk();
        s->EndChunk();
        break;
      case kEndedTooOften: s->EndChunk(); break;
      // No chunk rule is broken here. The object just reports failure, and that alone must make
      // the whole save fail.
      case kFails: return IO_ERROR;
      // The begins and ends balance, so the depth of 100 is the one thing wrong. It lies beyond
      // the 64 levels that the loader accepts.
      case kTooDeep:
        for (int i = 0; i < 100; ++i) s->BeginChunk(0x1);
        for (int i = 0; i < 100; ++i) s->EndChunk();
        break;
    }
    return IO_OK;
  }
};

// A descriptor for any test class with a default constructor and a static Id(), so that the
// registry can make it by class while loading.
template <class T>
class SimpleDesc : public ClassDesc {
 public:
  int IsPublic() override { return 0; }
  // The cast to ReferenceTarget* comes before the conversion to void*. Callers turn the void* back
  // into a ReferenceTarget*, and that is valid only if it was made from exactly that type.
  void* Create(BOOL) override { return static_cast<ReferenceTarget*>(new T); }
  const char* ClassName() override { return "test class"; }
  SClass_ID SuperClassID() override { return Probe::kSuper; }
  Class_ID ClassID() override { return T::Id(); }
  const char* Category() override { return "test"; }
};

// The descriptors are registered by address, so they live at namespace scope and outlast each test
// that registers them.
ProbeClassDesc probeDesc;
SimpleDesc<Builder> builderDesc;
SimpleDesc<Nest> nestDesc;
SimpleDesc<Sloppy> sloppyDesc;

// Registers the test classes around each test and checks that no probe outlives it. Objects a test
// makes or loads go into owned if nothing else holds them; objects held through a reference go
// when their last holder does.
class SceneFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    theHold.Reset();
    for (ClassDesc* cd : Descs()) RegisterClassDesc(cd);
    // Taken before the test makes anything. TearDown compares against this count, so probes left
    // over by another test are not blamed on this one.
    base = Probe::live;
  }
  void TearDown() override {
    // An entry may be null, because a scene can have a null root and Loaded stores the roots as
    // they come. The deletions must precede the count below, which expects the probes to be gone.
    for (ReferenceTarget* r : owned)
      if (r) r->DeleteThis();
    for (ClassDesc* cd : Descs()) UnregisterClassDesc(cd);
    EXPECT_EQ(Probe::live, base) << "probes leaked or deleted twice";
    theHold.Reset();
  }
  static std::vector<ClassDesc*> Descs() { return {&probeDesc, &builderDesc, &nestDesc, &sloppyDesc}; }
  // For objects that no other object references. Handing it a referenced target as well would
  // delete that target twice, once by its holder and once here.
  template <class T>
  T* Own(T* t) {
    owned.push_back(t);
    return t;
  }

  // Two roots sharing S; S holds a leaf; the second root also holds a mesh.
  std::vector<RefTargetHandle> SampleScene() {
    // The two roots are owned first, so owned[0] and owned[1] are the original roots; the round
    // trip test relies on that. The shared probe, the leaf and the mesh are left to their
    // references.
    Probe* r1 = Own(new Probe(3));
    Probe* r2 = Own(new Probe(3));
    Probe* s = new Probe(3);
    Probe* leaf = new Probe(3);
    TriObject* mesh = CreateNewTriObject();
    Mesh& m = mesh->GetMesh();
    m.setNumVerts(4);
    for (int i = 0; i < 4; ++i) m.setVert(i, Point3(float(i), 0.5f * float(i), -1.0f));
    m.setNumFaces(2);
    m.faces[0].setVerts(0, 1, 2);
    m.faces[1].setVerts(2, 3, 0);
    // The smoothing group, texture vertices, texture faces, selection and selection level get
    // values of their own, so that comparing whole meshes notices when one of them is lost in the
    // file.
    m.faces[1].smGroup = 5;
    m.setNumTVerts(3);
    m.tVerts[2] = Point3(0.25f, 0.75f, 0.0f);
    m.setNumTVFaces(2);
    m.tvFace[1].setTVerts(2, 1, 0);
    m.vertSel.Set(1);
    m.vertSel.Set(3);
    m.selLevel = 1;
    r1->name = "first";
    r2->name = "second";
    s->name = "shared";
    s->value = -7;
    leaf->name = "";
    leaf->value = 99;
    // The first root points at the shared probe twice and the second root once, which makes three
    // references to one target. The file must keep them as one object instead of writing three
    // copies.
    r1->ReplaceReference(0, s);
    r1->ReplaceReference(1, s);
    r2->ReplaceReference(0, s);
    r2->ReplaceReference(2, mesh);
    s->ReplaceReference(1, leaf);
    return {r1, r2};
  }
  std::string SampleBytes() {
    std::string bytes, error;
    EXPECT_TRUE(SaveSceneBytes(bytes, SampleScene(), error)) << error;
    return bytes;
  }
  // Loads bytes that must be refused: the scene handed in stays as it was and
  // nothing that was made is left behind.
  std::string Refused(const std::string& bytes) {
    int before = Probe::live;
    // Stands in for a scene the caller already has. It lives on the stack and counts as one live
    // probe, which explains the "before + 1" below.
    Probe sentinelRoot(0);
    std::vector<RefTargetHandle> roots{&sentinelRoot};
    std::string error;
    bool ok = LoadSceneBytes(bytes, roots, error);
    EXPECT_FALSE(ok);
    // If the load succeeds against expectation, its roots are handed to TearDown, so the failure
    // is not followed by a misleading leak report.
    if (ok)
      for (RefTargetHandle r : roots) owned.push_back(r);
    EXPECT_EQ(roots, std::vector<RefTargetHandle>{&sentinelRoot});
    EXPECT_EQ(Probe::live, before + 1);
    EXPECT_FALSE(error.empty());
    return error;
  }
  // A failed load is reported but does not stop the test, so callers check the number of roots
  // before they index into the result.
  std::vector<RefTargetHandle> Loaded(const std::string& bytes) {
    std::vector<RefTargetHandle> roots;
    std::string error;
    EXPECT_TRUE(LoadSceneBytes(bytes, roots, error)) << error;
    for (RefTargetHandle r : roots) owned.push_back(r);
    return roots;
  }

  int base = 0;
  std::vector<ReferenceTarget*> owned;
};

TEST_F(SceneFiles, AGraphRoundTripsWithSharedTargetsShared) {
  std::string bytes = SampleBytes();
  int before = Probe::live;
  auto roots = Loaded(bytes);
  ASSERT_EQ(roots.size(), 2u);
  // Four new probes: two roots, the shared one and the leaf. A shared probe loaded once per
  // reference would push the count higher. The mesh is not a probe and does not count.
  EXPECT_EQ(Probe::live, before + 4);
  auto* r1 = static_cast<Probe*>(roots[0]);
  auto* r2 = static_cast<Probe*>(roots[1]);
  EXPECT_EQ(r1->name, "first");
  EXPECT_EQ(r2->name, "second");
  auto* s = static_cast<Probe*>(r1->GetReference(0));
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(r1->GetReference(1), s);
  EXPECT_EQ(r2->GetReference(0), s);
  EXPECT_EQ(r1->GetReference(2), nullptr);
  EXPECT_EQ(s->name, "shared");
  EXPECT_EQ(s->value, -7);
  // One dependent entry per reference: two from the first root's slots 0 and 1, one from the
  // second root's slot 0.
  EXPECT_EQ(s->Dependents().size(), 3u);
  auto* leaf = static_cast<Probe*>(s->GetReference(1));
  ASSERT_NE(leaf, nullptr);
  EXPECT_EQ(leaf->value, 99);
  auto* mesh = static_cast<TriObject*>(r2->GetReference(2));
  ASSERT_NE(mesh, nullptr);
  ASSERT_EQ(mesh->ClassID(), triObjectClassID);
  auto* original = static_cast<TriObject*>(static_cast<Probe*>(owned[1])->GetReference(2));
  EXPECT_TRUE(mesh->GetMesh() == original->GetMesh());
  // Saving what was loaded gives the same bytes.
  std::string again, error;
  ASSERT_TRUE(SaveSceneBytes(again, roots, error)) << error;
  // Equal bytes also show that objects are numbered in a repeatable order that does not depend on
  // their addresses in memory.
  EXPECT_EQ(again, bytes);
}

TEST_F(SceneFiles, LoadingReleasesWhatConstructorsReferenced) {
  Builder* b = Own(new Builder);
  Probe* kept = new Probe(3);
  kept->name = "from the file";
  // Empties the slot the constructor filled, so the file says slot 0 is null while a freshly made
  // Builder has a probe there. The load has to settle that difference in favour of the file.
  b->ReplaceReference(0, nullptr);
  b->ReplaceReference(1, kept);
  std::string bytes, error;
  ASSERT_TRUE(SaveSceneBytes(bytes, {b}, error)) << error;
  int before = Probe::live;
  auto roots = Loaded(bytes);
  ASSERT_EQ(roots.size(), 1u);
  auto* loaded = static_cast<Builder*>(roots[0]);
  EXPECT_EQ(loaded->refs[0], nullptr);
  ASSERT_NE(loaded->refs[1], nullptr);
  EXPECT_EQ(static_cast<Probe*>(loaded->refs[1])->name, "from the file");
  // The constructor's own probe was released and deleted: only the loaded probe is new.
  EXPECT_EQ(Probe::live, before + 1);
  // Swapping the constructor's references for those of the file must not be recorded as something
  // the user can undo.
  EXPECT_EQ(theHold.NumUndoSteps(), 0);
}

TEST_F(SceneFiles, AnObjectLoadReadsOnlyItsOwnChunks) {
  Nest* n = Own(new Nest);
  std::string bytes, error;
  ASSERT_TRUE(SaveSceneBytes(bytes, {n}, error)) << error;
  Nest::log.clear();
  Loaded(bytes);
  // Read against Nest::Load, the first "open=1" is the search for a third child of chunk 1, and
  // the last pair is an open and a close once the object's data is exhausted.
  std::vector<std::string> expected{"open=0", "id1=0", "open=0", "read2=0", "ab", "close=0", "open=0", "string=0", "hi",
                                    "close=0", "open=1", "close=0", "open=0", "id4=0", "read8=2", "4", "string=2",
                                    "close=0", "open=1", "close=2"};
  EXPECT_EQ(Nest::log, expected);
}

TEST_F(SceneFiles, SavingRefusesObjectsThatBreakTheChunkRules) {
  for (auto mode : {Sloppy::kDataOutside, Sloppy::kLeftOpen, Sloppy::kMixed, Sloppy::kEndedTooOften, Sloppy::kFails,
                    Sloppy::kTooDeep}) {
    SCOPED_TRACE(static_cast<int>(mode));
    Sloppy* s = Own(new Sloppy);
    s->mode = mode;
    // The output starts with known text, so a save that fails halfway and leaves partial bytes
    // behind shows up in the last check.
    std::string bytes = "untouched", error;
    EXPECT_FALSE(SaveSceneBytes(bytes, {s}, error));
    EXPECT_NE(error.find("could not be saved"), std::string::npos) << error;
    EXPECT_EQ(bytes, "untouched");
  }
}

TEST_F(SceneFiles, SavingRefusesAnUnregisteredClass) {
  Probe* p = Own(new Probe(3));
  p->ReplaceReference(0, new Probe(3));
  // Objects can exist without a descriptor, but a file naming this class could not be loaded
  // again, so saving must refuse. The message gives the superclass and both parts of the Class_ID.
  UnregisterClassDesc(&probeDesc);
  std::string bytes, error;
  EXPECT_FALSE(SaveSceneBytes(bytes, {p}, error));
  EXPECT_NE(error.find("(0x7701, 0x51a7e001:0x2)"), std::string::npos) << error;
}

TEST_F(SceneFiles, EveryTruncatedPrefixIsRefused) {
  std::string bytes = SampleBytes();
  for (std::size_t n = 0; n < bytes.size(); ++n) {
    SCOPED_TRACE(n);
    // A fresh allocation of exactly n bytes, so reading past it is caught.
    std::string prefix(bytes.data(), n);
    std::string error = Refused(prefix);
    EXPECT_NE(error.find("truncated"), std::string::npos) << error;
  }
}

TEST_F(SceneFiles, EveryDamagedByteIsRefused) {
  std::string bytes = SampleBytes();
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    SCOPED_TRACE(i);
    std::string damaged = bytes;
    // XOR with a non-zero value changes the byte whatever it was, so no pass of the loop tests
    // undamaged data. The message is not compared, because it depends on which field was hit.
    damaged[i] = static_cast<char>(damaged[i] ^ 0x5A);
    Refused(damaged);
  }
}

// Offsets in a saved sample: chunk headers found by walking the layout.
struct ChunkAt {
  USHORT id;
  std::size_t at;
  std::size_t begin;
  std::size_t end;
};

// Reads four bytes with the lowest first, starting from the highest: 04 03 02 01 becomes
// 0x01020304. The step through unsigned char keeps bytes of 0x80 and above from being
// sign-extended into the result.
DWORD U32At(const std::string& b, std::size_t at) {
  DWORD v = 0;
  for (int k = 3; k >= 0; --k) v = v << 8 | static_cast<unsigned char>(b[at + static_cast<std::size_t>(k)]);
  return v;
}

void PutU32At(std::string& b, std::size_t at, DWORD v) {
  for (int k = 0; k < 4; ++k) b[at + static_cast<std::size_t>(k)] = static_cast<char>(v >> (8 * k));
}

// Lists chunks in file order, each container before its children. First depends on this order when
// it counts how many matches to skip. It understands the short headers of six bytes: two for the
// id, four for length and flags.
void Walk(const std::string& b, std::size_t begin, std::size_t end, std::vector<ChunkAt>& out) {
  while (begin + 6 <= end) {
    USHORT id = static_cast<USHORT>(static_cast<unsigned char>(b[begin]) | static_cast<unsigned char>(b[begin + 1]) << 8);
    DWORD word = U32At(b, begin + 2);
    // The low 30 bits are the payload length and the top bit marks a container. A word of
    // 0x8000000A at the first chunk, offset 20, means a container whose children fill bytes 26 to
    // 36.
    ChunkAt c{id, begin, begin + 6, begin + 6 + (word & 0x3FFFFFFF)};
    out.push_back(c);
    if (word & 0x80000000u) Walk(b, c.begin, c.end, out);
    begin = c.end;
  }
}

std::vector<ChunkAt> Chunks(const std::string& b) {
  std::vector<ChunkAt> out;
  // The header of the first layout takes 20 bytes: eight of mark, then version, payload length and
  // checksum at four bytes each.
  Walk(b, 20, b.size(), out);
  return out;
}

// The skip count drops only when the id matches, so skip = 2 gives the third chunk with that id.
// If there is none, the test is marked failed and an all-zero entry comes back.
ChunkAt First(const std::vector<ChunkAt>& chunks, USHORT id, int skip = 0) {
  for (const ChunkAt& c : chunks)
    if (c.id == id && skip-- == 0) return c;
  ADD_FAILURE() << "no chunk " << id;
  return ChunkAt{0, 0, 0, 0};
}

// Recomputes the checksum, so a test reaches the checks behind it.
std::string Resealed(std::string b) {
  // The usual reflected CRC-32, taken over the payload from byte 20 on. The header is left out, so
  // writing the length afterwards does not upset the checksum.
  DWORD crc = 0xFFFFFFFFu;
  for (std::size_t i = 20; i < b.size(); ++i) {
    crc ^= static_cast<unsigned char>(b[i]);
    for (int k = 0; k < 8; ++k) crc = (crc & 1) ? 0xEDB88320u ^ (crc >> 1) : crc >> 1;
  }
  PutU32At(b, 16, crc ^ 0xFFFFFFFFu);
  PutU32At(b, 12, static_cast<DWORD>(b.size() - 20));
  return b;
}

// Builds one chunk with a short header. Nested calls work from the inside out, because the
// payload's size must be known before its header is written.
std::string Chunk(USHORT id, const std::string& payload, bool container) {
  std::string c(6, '\0');
  c[0] = static_cast<char>(id & 0xFF);
  c[1] = static_cast<char>(id >> 8);
  PutU32At(c, 2, static_cast<DWORD>(payload.size()) | (container ? 0x80000000u : 0));
  return c + payload;
}

// One way of spoiling the sample, with a piece of the message it must produce. The lambdas below
// capture nothing, which is what lets them convert to this plain function pointer.
struct Damage {
  const char* name;
  std::string (*apply)(const std::string& sample);
  const char* message;
};

class DamagedScene : public SceneFiles, public ::testing::WithParamInterface<Damage> {};

TEST_P(DamagedScene, IsRefusedWithAClearMessage) {
  std::string error = Refused(GetParam().apply(SampleBytes()));
  EXPECT_NE(error.find(GetParam().message), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(
    SceneFiles, DamagedScene,
    ::testing::Values(
        Damage{"BadMark", [](const std::string& b) { return "XX" + b.substr(2); }, "not a scene file"},
        Damage{"LaterVersion",
               [](const std::string& b) {
                 std::string d = b;
                 // Versions 1 and 2 are the two layouts that load, so 3 is the first number to be
                 // refused.
                 PutU32At(d, 8, 3);
                 return d;
               },
               "version 3 is not supported"},
        Damage{"InnerLengthPastItsParent",
               [](const std::string& b) {
                 std::string d = b;
                 ChunkAt c = First(Chunks(b), 0x0111);
                 // Claims 4096 bytes for a chunk inside a much smaller object. The checksum is
                 // left stale here, so the message must come from a check that speaks before the
                 // checksum does.
                 PutU32At(d, c.at + 2, 0x1000);
                 return d;
               },
               "runs past the end of chunk 0x0110"},
        Damage{"ReferenceOutOfRange",
               [](const std::string& b) {
                 std::string d = b;
                 // Five objects make 0 to 4 the valid indices. The first entry of the first
                 // reference chunk is slot 0, as the message says.
                 PutU32At(d, First(Chunks(b), 0x0112).begin, 40);
                 return d;
               },
               "refers to object 40 in slot 0, but the file holds 5 objects"},
        Damage{"RootOutOfRange",
               [](const std::string& b) {
                 std::string d = b;
                 // The second root entry gets the lowest 32-bit signed number. Testing only for
                 // indices that are too large would let a negative one through.
                 PutU32At(d, First(Chunks(b), 0x0200).begin + 4, 0x80000000u);
                 return d;
               },
               "root -2147483648 is not one of its 5 objects"},
        Damage{"UnterminatedString",
               [](const std::string& b) {
                 std::string d = b;
                 // The last byte of the name chunk is the string's terminator. With it
                 // overwritten, a reader that looked for a zero byte would run past the chunk.
                 d[First(Chunks(b), 0x10).end - 1] = 'x';
                 return d;
               },
               "string in chunk 0x0010"},
        Damage{"ObjectNobodyReaches",
               [](const std::string& b) {
                 // The leaf is held only by the shared probe's slot 1.
                 std::string d = b;
                 // Skipping two reference chunks gives object 2, the shared probe, and four bytes
                 // in is its slot 1. All ones means no target, so the leaf is still in the file
                 // but nothing leads to it.
                 PutU32At(d, First(Chunks(b), 0x0112, 2).begin + 4, 0xFFFFFFFFu);
                 return Resealed(d);
               },
               "is not reachable from its roots"},
        Damage{"ObjectHoldingItself",
               [](const std::string& b) {
                 // The shared probe's empty slot 0 names the shared probe.
                 std::string d = b;
                 // Object 2 now names itself, the shortest possible cycle. The checksum is
                 // recomputed so that the cycle is what gets reported.
                 PutU32At(d, First(Chunks(b), 0x0112, 2).begin, 2);
                 return Resealed(d);
               },
               "object 2 refers in slot 0 to object 2, which leads back to it: its references form a cycle"},
        Damage{"TwoObjectsHoldingEachOther",
               [](const std::string& b) {
                 // The leaf's slot 0 names the shared probe that holds it.
                 std::string d = b;
                 // The fifth reference chunk belongs to the leaf, object 4. Its slot 0 now names
                 // object 2, whose slot 1 already names object 4, so each would keep the other
                 // alive.
                 PutU32At(d, First(Chunks(b), 0x0112, 4).begin, 2);
                 return Resealed(d);
               },
               "object 4 refers in slot 0 to object 2"},
        Damage{"StrayBytes", [](const std::string& b) { return b + "junk"; }, "4 stray bytes"},
        Damage{"ChangedContents",
               [](const std::string& b) {
                 std::string d = b;
                 // Replacing one letter leaves all lengths and the terminator intact, so the
                 // structure still reads well and the checksum has to catch the change.
                 d[First(Chunks(b), 0x10).begin] = 'F';
                 return d;
               },
               "checksum"},
        Damage{"ShortNumberInAnObject",
               [](const std::string& b) {
                 // The first probe's number chunk shrinks to two bytes.
                 std::vector<ChunkAt> cs = Chunks(b);
                 ChunkAt c = First(cs, 0x20);
                 // Splices in a chunk with two bytes where four stood. Offsets before it do not
                 // move, so the headers of the enclosing chunks can still be patched at their old
                 // places.
                 std::string d = b.substr(0, c.at) + Chunk(0x20, "\x01\x02", false) + b.substr(c.end);
                 // Every enclosing chunk loses two bytes.
                 for (const ChunkAt& outer : cs)
                   if (outer.at < c.at && outer.end >= c.end) PutU32At(d, outer.at + 2, U32At(d, outer.at + 2) - 2);
                 return Resealed(d);
               },
               "could not read its data"},
        Damage{"DeepNesting",
               [](const std::string&) {
                 std::string inner;
                 // Each pass wraps the previous result in another container, giving 10000 levels
                 // in 60000 bytes. A reader that recursed without a limit could exhaust the stack
                 // on such a small file.
                 for (int i = 0; i < 10000; ++i) inner = Chunk(0x1, inner, true);
                 std::string header = std::string("BCSCENE\0", 8) + std::string(12, '\0');
                 // Only the version is set here; Resealed fills in the length and the checksum
                 // once the chunks are attached.
                 PutU32At(header, 8, 1);
                 std::string object = Chunk(0x0111, std::string(12, '\0'), false) + Chunk(0x0112, "", false) +
                                      Chunk(0x0113, inner, true);
                 return Resealed(header + Chunk(0x0100, Chunk(0x0110, object, true), true) + Chunk(0x0200, "", false));
               },
               "nests chunks more than 64 deep"},
        Damage{"NoRoots",
               [](const std::string& b) { return Resealed(b.substr(0, First(Chunks(b), 0x0200).at)); },
               "no roots chunk"},
        Damage{"HeaderOnly", [](const std::string& b) { return b.substr(0, 12); }, "truncated in its header"}),
    [](const ::testing::TestParamInfo<Damage>& p) { return std::string(p.param.name); });

TEST_F(SceneFiles, UnknownClassIsNamedAndNothingIsMade) {
  // The sample is saved while the class is still registered, since saving would refuse it
  // otherwise.
  std::string bytes = SampleBytes();
  UnregisterClassDesc(&probeDesc);
  std::string error = Refused(bytes);
  EXPECT_NE(error.find("unknown class (0x7701, 0x51a7e001:0x2)"), std::string::npos) << error;
}

// The sample rewritten in the long layout: every chunk header in its long form,
// behind a version 2 header.
std::string LongChunks(const std::string& b, std::size_t begin, std::size_t end) {
  std::string out;
  // Gathers just the chunks directly at this level, because the recursion below deals with their
  // children; Walk would list the nested ones as well. The range-based for keeps the returned
  // vector alive until the loop ends.
  for (const ChunkAt& c : [&] {
         std::vector<ChunkAt> level;
         for (std::size_t at = begin; at + 6 <= end;) {
           DWORD word = U32At(b, at + 2);
           level.push_back({static_cast<USHORT>(static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8),
                            at, at + 6, at + 6 + (word & 0x3FFFFFFF)});
           at = level.back().end;
         }
         return level;
       }()) {
    DWORD word = U32At(b, c.at + 2);
    // Children are rewritten first, since each long header adds eight bytes and so makes the
    // parent longer than its old length says.
    std::string payload = (word & 0x80000000u) ? LongChunks(b, c.begin, c.end) : b.substr(c.begin, c.end - c.begin);
    std::string header = b.substr(c.at, 2) + std::string(12, '\0');
    // All ones in the low 30 bits announce that the real length follows in eight bytes. The top
    // two bits are kept, so a container's 0x80000010 becomes 0xBFFFFFFF. The upper half of the
    // long length stays zero.
    PutU32At(header, 2, (word & 0xC0000000u) | 0x3FFFFFFFu);
    PutU32At(header, 6, static_cast<DWORD>(payload.size()));
    out += header + payload;
  }
  return out;
}

// The version 2 header is 24 bytes, as its payload length takes eight; the checksum moves to
// offset 20 and is computed over the rewritten payload.
std::string InLongLayout(const std::string& b) {
  std::string payload = LongChunks(b, 20, b.size());
  std::string header = std::string("BCSCENE\0", 8) + std::string(16, '\0');
  PutU32At(header, 8, 2);
  PutU32At(header, 12, static_cast<DWORD>(payload.size()));
  DWORD crc = 0xFFFFFFFFu;
  for (char ch : payload) {
    crc ^= static_cast<unsigned char>(ch);
    for (int k = 0; k < 8; ++k) crc = (crc & 1) ? 0xEDB88320u ^ (crc >> 1) : crc >> 1;
  }
  PutU32At(header, 20, crc ^ 0xFFFFFFFFu);
  return header + payload;
}

TEST_F(SceneFiles, TheLongLayoutLoadsAsTheSameScene) {
  std::string bytes = SampleBytes();
  std::string longer = InLongLayout(bytes);
  std::vector<RefTargetHandle> roots;
  std::string error;
  ASSERT_TRUE(LoadSceneBytes(longer, roots, error)) << error;
  for (RefTargetHandle r : roots) owned.push_back(r);
  std::string again;
  ASSERT_TRUE(SaveSceneBytes(again, roots, error)) << error;
  EXPECT_EQ(again, bytes) << "a scene that fits the first layout is saved in it";
  // Cut anywhere, the long layout is refused as truncated too.
  for (std::size_t n : {std::size_t{22}, std::size_t{30}, longer.size() / 2, longer.size() - 1})
    EXPECT_NE(Refused(longer.substr(0, n)).find("truncated"), std::string::npos) << n;
}

// Saves one chunk of `bytes` bytes, written 64 MiB at a time from one buffer.
class Bulk : public ReferenceTarget {
 public:
  static Class_ID Id() { return Class_ID(0x51a7e005, 0x1); }
  std::uint64_t bytes = 0;
  SClass_ID SuperClassID() override { return Probe::kSuper; }
  Class_ID ClassID() override { return Id(); }
  RefResult NotifyRefChanged(Interval, RefTargetHandle, PartID&, RefMessage) override { return REF_SUCCEED; }
  IOResult Save(ISave* s) override {
    // Static, so that the 64 MiB are allocated once and shared by all saves, instead of building
    // the whole gigabyte in memory.
    static const std::string block(std::size_t{64} << 20, '\x5a');
    s->BeginChunk(0x1);
    for (std::uint64_t left = bytes; left > 0;) {
      // The last block may be shorter. For 0x3FFFFFFF bytes the loop writes 15 full blocks and
      // then one of 67108863 bytes.
      ULONG n = static_cast<ULONG>(left < block.size() ? left : block.size());
      ULONG written = 0;
      if (s->Write(block.data(), n, &written) != IO_OK) return IO_ERROR;
      left -= n;
    }
    s->EndChunk();
    return IO_OK;
  }
};

// Keeps the first bytes of what is written and counts the rest.
class HeadSink : public SceneSink {
 public:
  bool Append(const char* data, std::size_t n) override {
    // Keeps at most 128 bytes, enough for the file header and the first chunk headers that the
    // test inspects, while total counts the rest without storing it.
    if (head.size() < 128) head.append(data, std::min(n, 128 - head.size()));
    total += n;
    return true;
  }
  // Used to fill in a value written earlier. It accepts ranges inside the kept head and refuses
  // others, and leaves total alone because those bytes were counted when appended.
  bool Overwrite(std::uint64_t at, const char* data, std::size_t n) override {
    if (at + n > head.size()) return false;
    std::memcpy(head.data() + at, data, n);
    return true;
  }
  std::string head;
  std::uint64_t total = 0;
};

TEST_F(SceneFiles, AChunkOfAGigabyteIsSavedInTheLongLayout) {
  SimpleDesc<Bulk> bulkDesc;
  RegisterClassDesc(&bulkDesc);
  Bulk* bulk = Own(new Bulk);
  // This value is itself the mark for a long length, so the largest payload a short header can
  // state is 0x3FFFFFFE.
  bulk->bytes = 0x3FFFFFFF;  // the first length the short layout cannot hold
  HeadSink sink;
  std::string error;
  ASSERT_TRUE(SaveScene(sink, {bulk}, error)) << error;
  UnregisterClassDesc(&bulkDesc);
  ASSERT_GE(sink.head.size(), 40u);
  EXPECT_EQ(U32At(sink.head, 8), 2u);
  // The 64-bit payload length is stored low half first, at offsets 12 and 16. It leaves out the 24
  // bytes of the header itself.
  std::uint64_t payload = U32At(sink.head, 12) | std::uint64_t{U32At(sink.head, 16)} << 32;
  EXPECT_EQ(payload, sink.total - 24);
  // The objects chunk: its long length says exactly what follows it.
  EXPECT_EQ(U32At(sink.head, 26) & 0x3FFFFFFFu, 0x3FFFFFFFu);
  std::uint64_t objects = U32At(sink.head, 30) | std::uint64_t{U32At(sink.head, 34)} << 32;
  // File header, the objects chunk's long header and its contents, then a roots chunk with a short
  // six-byte header and one four-byte index. Version 2 thus mixes both header forms and uses the
  // long one where it is needed.
  EXPECT_EQ(24 + 14 + objects + 6 + 4, sink.total) << "the roots chunk holds one index";
}

TEST_F(SceneFiles, AReferenceCountThatDiffersFromTheClassIsRefused) {
  // Created from the registry a probe has 3 slots; this one was saved with 2.
  Probe* p = Own(new Probe(2));
  std::string bytes, error;
  ASSERT_TRUE(SaveSceneBytes(bytes, {p}, error)) << error;
  error = Refused(bytes);
  EXPECT_NE(error.find("has 2 references in the file but 3 in its class"), std::string::npos) << error;
}

TEST_F(SceneFiles, ANullRootAndAnEmptySceneRoundTrip) {
  std::string bytes, error;
  ASSERT_TRUE(SaveSceneBytes(bytes, {}, error)) << error;
  EXPECT_TRUE(Loaded(bytes).empty());
  // The same string is saved into again, so the save must replace its old contents; appended bytes
  // would make the next load fail.
  ASSERT_TRUE(SaveSceneBytes(bytes, {nullptr}, error)) << error;
  // A null root keeps its place in the list, so callers that go by position still find the others
  // where they were.
  EXPECT_EQ(Loaded(bytes), std::vector<RefTargetHandle>{nullptr});
}

// The host's own classes come back through the registry: a block whose first
// value is driven by a keyed controller, sharing that controller with a second
// block.
TEST_F(SceneFiles, ParameterBlocksAndTheirControllersRoundTrip) {
  ParamBlockDesc desc[] = {{TYPE_FLOAT, nullptr, TRUE}, {TYPE_INT, nullptr, FALSE}};
  IParamBlock* a = Own(CreateParameterBlock(desc, 2));
  IParamBlock* b = Own(CreateParameterBlock(desc, 2));
  // The void* goes back through ReferenceTarget* before the cast down to Control*. The controller
  // is not put into owned, because the two blocks hold it by reference.
  auto* ctrl = static_cast<Control*>(static_cast<ReferenceTarget*>(CreateInstance(CTRL_FLOAT_CLASS_ID, BEZIER_FLOAT_CLASS_ID)));
  ASSERT_NE(ctrl, nullptr);
  IKeyControl* keys = GetKeyControlInterface(ctrl);
  ASSERT_NE(keys, nullptr);
  for (auto [t, v] : {std::pair{0, 10.0f}, std::pair{320, 50.0f}}) {
    IBezFloatKey k;
    k.time = t;
    k.val = v;
    keys->AppendKey(&k);
  }
  a->SetController(0, ctrl);
  b->SetController(0, ctrl);
  a->SetValue(1, 0, 17);
  std::string bytes, error;
  ASSERT_TRUE(SaveSceneBytes(bytes, {a, b}, error)) << error;
  auto roots = Loaded(bytes);
  ASSERT_EQ(roots.size(), 2u);
  auto* la = static_cast<IParamBlock*>(roots[0]);
  auto* lb = static_cast<IParamBlock*>(roots[1]);
  ASSERT_NE(la->GetController(0), nullptr);
  EXPECT_NE(la->GetController(0), ctrl);
  // Both loaded blocks must point at one new controller. Two equal copies would give the same
  // values at first and drift apart as soon as one was edited.
  EXPECT_EQ(la->GetController(0), lb->GetController(0));
  EXPECT_EQ(la->GetController(0)->ClassID(), BEZIER_FLOAT_CLASS_ID);
  // Covers both keys at 0 and 320, times between them where interpolation counts, and 500 beyond
  // the last key.
  for (TimeValue t : {0, 100, 160, 320, 500}) {
    float want = 0, got = 0;
    Interval v1 = FOREVER, v2 = FOREVER;
    a->GetValue(0, t, want, v1);
    la->GetValue(0, t, got, v2);
    EXPECT_EQ(got, want) << t;
  }
  int n = 0;
  Interval v = FOREVER;
  la->GetValue(1, 0, n, v);
  EXPECT_EQ(n, 17);
}

class SceneFolder : public SceneFiles {
 protected:
  void SetUp() override {
    SceneFiles::SetUp();
    // The process id and the test name keep tests that run at the same time out of each other's
    // folders.
    dir = fs::temp_directory_path() / ("bc_scene_" + std::to_string(::getpid()) +
                                       "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A run that was cut short may have left a folder of this name, and its files would upset the
    // tests that list the contents.
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override {
    fs::remove_all(dir);
    SceneFiles::TearDown();
  }
  std::vector<std::string> Files() {
    std::vector<std::string> names;
    for (auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    return names;
  }
  fs::path dir;
};

TEST_F(SceneFolder, SavingReplacesTheFileWholeAndLeavesNothingElse) {
  std::string path = (dir / "scene.bcs").string();
  {
    // The inner scope closes the stream, so the old contents are on disk before the save replaces
    // them.
    std::ofstream old(path, std::ios::binary);
    old << "an older file that is longer than nothing";
  }
  std::string error;
  ASSERT_TRUE(SaveSceneFile(path, SampleScene(), error)) << error;
  // Also shows that no temporary file remains beside the scene after a successful save.
  EXPECT_EQ(Files(), std::vector<std::string>{"scene.bcs"});
  std::vector<RefTargetHandle> roots;
  ASSERT_TRUE(LoadSceneFile(path, roots, error)) << error;
  for (RefTargetHandle r : roots) owned.push_back(r);
  ASSERT_EQ(roots.size(), 2u);
  EXPECT_EQ(static_cast<Probe*>(roots[1])->name, "second");
}

TEST_F(SceneFolder, FileErrorsNameThePath) {
  std::string error;
  std::string missingDir = (dir / "no such folder" / "scene.bcs").string();
  EXPECT_FALSE(SaveSceneFile(missingDir, SampleScene(), error));
  EXPECT_NE(error.find(missingDir), std::string::npos) << error;
  EXPECT_TRUE(Files().empty());
  std::vector<RefTargetHandle> roots;
  // One path does not exist and the other is a folder, so opening and reading are both tried on
  // something that is no scene file.
  for (const std::string& bad : {missingDir, dir.string()}) {
    // Cleared each time, so that the message of the previous path cannot stand in for a missing
    // one.
    error.clear();
    EXPECT_FALSE(LoadSceneFile(bad, roots, error));
    EXPECT_NE(error.find(bad), std::string::npos) << error;
  }
  std::string damaged = (dir / "damaged.bcs").string();
  {
    std::ofstream out(damaged, std::ios::binary);
    // Keeps the complete 20-byte header and 20 bytes of payload, so the header reads well but
    // promises more than the file has.
    out << SampleBytes().substr(0, 40);
  }
  EXPECT_FALSE(LoadSceneFile(damaged, roots, error));
  EXPECT_NE(error.find("truncated"), std::string::npos) << error;
  EXPECT_TRUE(roots.empty());
  // A device that never ends is refused by its first bytes, not read for ever.
  EXPECT_FALSE(LoadSceneFile("/dev/zero", roots, error));
  EXPECT_NE(error.find("not a scene file"), std::string::npos) << error;
}

TEST_F(SceneFolder, ARegularFileIsReadAsItGoesWhateverItsSize) {
  // 600 MB, all but the header a hole: a valid start, then an empty chunk of id 0.
  std::string path = (dir / "large.bcs").string();
  std::string header = std::string("BCSCENE\0", 8) + std::string(12, '\0');
  PutU32At(header, 8, 1);
  // The stated length equals what resize_file provides below, so the file does not count as
  // truncated and the loader goes on to the first chunk.
  PutU32At(header, 12, 600000000u);
  {
    std::ofstream out(path, std::ios::binary);
    out << header;
  }
  fs::resize_file(path, 20 + 600000000u);
  std::vector<RefTargetHandle> roots;
  std::string error;
  EXPECT_FALSE(LoadSceneFile(path, roots, error));
  // Byte 20 is the first one after the header, so the loader can refuse the file there without
  // going through the other 600 million bytes.
  EXPECT_NE(error.find("unexpected top-level chunk at byte 20"), std::string::npos) << error;
}

// Made by the scene loader: every object comes from its class with the loading
// flag, and its own Load runs once, after the flag was seen.
class LoadingFlagDesc : public ProbeClassDesc {
 public:
  void* Create(BOOL loading) override {
    // Recorded before forwarding, so the list has one entry per object made, in order of creation.
    flags.push_back(loading);
    return ProbeClassDesc::Create(loading);
  }
  std::vector<BOOL> flags;
};

TEST_F(SceneFiles, EveryObjectIsMadeWithTheLoadingFlag) {
  std::string bytes = SampleBytes();
  LoadingFlagDesc recording;
  // Registered for the same class as probeDesc while that one is still registered. The loader must
  // pick this later one, or flags would stay empty.
  RegisterClassDesc(&recording);
  auto roots = Loaded(bytes);
  // Done before the assertion below, which leaves the function on failure and would otherwise let
  // a pointer to this local stay in the registry.
  UnregisterClassDesc(&recording);
  ASSERT_EQ(roots.size(), 2u);
  // Two roots, the shared probe and its leaf: each made once, all for loading.
  EXPECT_EQ(recording.flags, std::vector<BOOL>(4, TRUE));
}

}  // namespace
