// The host's saving and loading of a graph of targets as a scene file.
//
// Layout: a 20-byte header (magic "BCSCENE", version, payload length, CRC-32 of
// the payload), then the payload's chunks: one objects chunk holding an object
// chunk per target (class, references by object index, the target's own chunks)
// and one roots chunk of object indices. Index -1 stands for no object.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <deque>
#include <filesystem>
#include <unordered_map>

#include "host/ClassDesc.h"
#include "host/Hold.h"
#include "host/SceneChunks.h"

namespace {

// Turns a graph of reference targets into one block of bytes and back. Saving numbers the
// reachable targets in Reachable and writes references as those numbers, so a shared target is
// stored once. Loading has two stages: ParseScene checks the bytes and fills a FileScene of plain
// indices, then BuildScene creates the objects, lets each load its data, and connects them. The
// second stage uses indices and ranges without checking them again, so it must run only on what
// ParseScene accepted. The file functions add disk access around the byte functions.
constexpr char kMagic[8] = {'B', 'C', 'S', 'C', 'E', 'N', 'E', '\0'};
// ParseScene compares this for equality, so raising it makes the host refuse files written with
// the earlier number.
constexpr DWORD kVersion = 1;
// 8 bytes of mark and three 32-bit words: version at 8, payload length at 12, checksum at 16.
constexpr std::size_t kHeaderSize = 20;
// A file is read into memory whole: a longer one (or one that never ends, a device
// or a pipe) is refused at this size.
constexpr std::size_t kMaxSceneFileBytes = std::size_t{512} << 20;

// These ids are stored in the files, so changing one makes existing files unreadable.
constexpr USHORT kObjectsChunk = 0x0100;
constexpr USHORT kObjectChunk = 0x0110;
constexpr USHORT kClassChunk = 0x0111;
constexpr USHORT kRefsChunk = 0x0112;
constexpr USHORT kDataChunk = 0x0113;
constexpr USHORT kRootsChunk = 0x0200;
// Depth of an object's own first chunks: objects, object, data, then theirs.
constexpr int kObjectDataDepth = 4;

std::string ClassText(SClass_ID sid, const Class_ID& cid) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "(0x%lx, 0x%lx:0x%lx)", static_cast<unsigned long>(sid),
                static_cast<unsigned long>(cid.PartA()), static_cast<unsigned long>(cid.PartB()));
  return buf;
}

// Lowest byte first, whatever the machine's own order: 0x0110 goes out as 10 01 00 00.
void PutU32(std::string& out, DWORD v) {
  for (int k = 0; k < 4; ++k) out.push_back(static_cast<char>(v >> (8 * k)));
}

// Does not check its range: the caller must know that four bytes lie at this position. Reading
// through unsigned char keeps bytes above 0x7F from being sign-extended into the higher bits.
DWORD GetU32(const std::string& b, std::size_t at) {
  const auto* p = reinterpret_cast<const unsigned char*>(b.data()) + at;
  return static_cast<DWORD>(p[0]) | static_cast<DWORD>(p[1]) << 8 | static_cast<DWORD>(p[2]) << 16 |
         static_cast<DWORD>(p[3]) << 24;
}

// The result of Write is not looked at here, because the writer remembers its first error and
// SaveSceneBytes asks for it later.
void WriteWords(ChunkWriter& w, const std::vector<DWORD>& words) {
  std::string raw;
  for (DWORD v : words) PutU32(raw, v);
  ULONG n = 0;
  w.Write(raw.data(), static_cast<ULONG>(raw.size()), &n);
}

// Every target reachable from the roots, roots first, each once.
std::vector<ReferenceTarget*> Reachable(const std::vector<RefTargetHandle>& roots,
                                        std::unordered_map<ReferenceTarget*, int>& index) {
  std::vector<ReferenceTarget*> order;
  auto visit = [&](ReferenceTarget* t) {
    // emplace does nothing for a target already numbered, so shared targets and repeated roots
    // enter once. The number given is the position that push_back is about to fill.
    if (t && index.emplace(t, static_cast<int>(order.size())).second) order.push_back(t);
  };
  for (RefTargetHandle r : roots) visit(r);
  // order grows while it is walked, which makes this a breadth-first search without recursion. It
  // has to go by position, since push_back may move the elements and invalidate iterators.
  for (std::size_t k = 0; k < order.size(); ++k) {
    ReferenceTarget* t = order[k];
    int n = t->NumRefs();
    for (int i = 0; i < n; ++i) visit(t->GetReference(i));
  }
  return order;
}

// at() throws for a target that Reachable did not number, so the references must not change
// between the numbering and the writing.
int IndexOf(const std::unordered_map<ReferenceTarget*, int>& index, ReferenceTarget* t) {
  return t ? index.at(t) : -1;
}

// One object as the file describes it.
struct FileObject {
  SClass_ID sid = 0;
  Class_ID cid;
  std::vector<int> refs;
  ChunkSpan data;
  std::size_t at = 0;
};

struct FileScene {
  std::vector<FileObject> objects;
  std::vector<int> roots;
};

std::string At(const ChunkSpan& c) { return " at byte " + std::to_string(c.at); }

std::vector<int> Indices(const std::string& b, const ChunkSpan& c) {
  std::vector<int> out;
  // -1 was written as 0xFFFFFFFF and the cast to int brings it back. Values are not checked
  // against the number of objects here; ParseScene does that once all objects are known.
  for (std::size_t p = c.begin; p + 4 <= c.end; p += 4) out.push_back(static_cast<int>(GetU32(b, p)));
  return out;
}

bool ReadObject(const std::string& b, const ChunkSpan& obj, FileObject& fo, std::string& error) {
  std::vector<ChunkSpan> parts;
  if (!SplitChunks(b, obj.begin, obj.end, &obj, parts, error)) return false;
  // Counts of class, reference and data chunks, in that order. The three may come in any order in
  // the file.
  int seen[3] = {0, 0, 0};
  fo.at = obj.at;
  for (const ChunkSpan& c : parts) {
    if (c.id == kClassChunk) {
      if (c.hasChunks || c.end - c.begin != 12) {
        error = "scene file class chunk" + At(c) + " has the wrong size";
        return false;
      }
      fo.sid = GetU32(b, c.begin);
      fo.cid = Class_ID(GetU32(b, c.begin + 4), GetU32(b, c.begin + 8));
      ++seen[0];
    } else if (c.id == kRefsChunk) {
      if (c.hasChunks || (c.end - c.begin) % 4 != 0) {
        error = "scene file reference chunk" + At(c) + " has the wrong size";
        return false;
      }
      fo.refs = Indices(b, c);
      ++seen[1];
    } else if (c.id == kDataChunk) {
      // An empty chunk passes even without the mark for nested chunks: it belongs to an object
      // that has nothing to load.
      if (!c.hasChunks && c.end != c.begin) {
        error = "scene file data chunk" + At(c) + " holds data outside chunks";
        return false;
      }
      fo.data = c;
      ++seen[2];
    } else {
      error = "scene file has an unexpected chunk " + ChunkIdText(c.id) + At(c) + " in the object" + At(obj);
      return false;
    }
  }
  // Comparing with exactly 1 catches a missing chunk and also a repeated one, whose contents would
  // have overwritten the first.
  if (seen[0] != 1 || seen[1] != 1 || seen[2] != 1) {
    error = "scene file object" + At(obj) + " needs one class, one reference and one data chunk";
    return false;
  }
  return true;
}

// An object is freed when its last holder lets go, so objects that hold each other
// in a ring would outlive the scene that loaded them: a file whose references form
// a cycle is refused. A depth-first walk that meets an object still on its path has
// found one.
bool CheckNoCycle(const FileScene& scene, std::string& error) {
  // kOnPath is an object whose references are still being followed, kDone one whose references are
  // all known to lead to no cycle. Meeting a kDone object again is allowed, so two objects may
  // share a third.
  enum : unsigned char { kNew, kOnPath, kDone };
  std::vector<unsigned char> state(scene.objects.size(), kNew);
  // The walk keeps its own stack, so a long chain of references in a file cannot exhaust the call
  // stack.
  std::vector<std::pair<std::size_t, std::size_t>> path;  // object, next slot
  for (std::size_t start = 0; start < scene.objects.size(); ++start) {
    if (state[start] != kNew) continue;
    state[start] = kOnPath;
    path.emplace_back(start, 0);
    while (!path.empty()) {
      // k and slot refer into the last element of path. The pop_back and emplace_back below may
      // invalidate them, so neither may be used after those calls.
      auto& [k, slot] = path.back();
      const std::vector<int>& refs = scene.objects[k].refs;
      if (slot == refs.size()) {
        state[k] = kDone;
        path.pop_back();
        continue;
      }
      // The slot is advanced before going deeper, so the walk resumes at the next one when it
      // comes back to this object.
      std::size_t s = slot++;
      if (refs[s] < 0) continue;
      // Used as a position without a check: ParseScene must have tested the range of the
      // references before calling this.
      auto r = static_cast<std::size_t>(refs[s]);
      // With 0 referring to 1 and 1 to 0, the walk puts 0 and then 1 on the path, finds 0 still
      // kOnPath in slot 0 of object 1, and refuses the file.
      if (state[r] == kOnPath) {
        error = "scene file object " + std::to_string(k) + " refers in slot " + std::to_string(s) + " to object " +
                std::to_string(r) + ", which leads back to it: its references form a cycle";
        return false;
      }
      if (state[r] == kNew) {
        state[r] = kOnPath;
        path.emplace_back(r, 0);
      }
    }
  }
  return true;
}

// Reads and checks the whole file; nothing is created here.
bool ParseScene(const std::string& b, FileScene& scene, std::string& error) {
  if (b.size() < kHeaderSize) {
    error = "scene file is truncated in its header (" + std::to_string(b.size()) + " bytes)";
    return false;
  }
  if (std::memcmp(b.data(), kMagic, sizeof kMagic) != 0) {
    error = "not a scene file (its first bytes are not the scene file mark)";
    return false;
  }
  DWORD version = GetU32(b, 8);
  if (version != kVersion) {
    error = "scene file version " + std::to_string(version) + " is not supported (this host reads version " +
            std::to_string(kVersion) + ")";
    return false;
  }
  std::size_t declared = GetU32(b, 12);
  // Cuts the range at the bytes present, so a truncated file can still be split and the message
  // may name the chunk that is cut. A file of 100 bytes declaring a payload of 200 gives end = 100
  // here, and is refused below at the latest, since 220 were needed. The subtraction cannot wrap,
  // because the header size was tested above.
  std::size_t end = b.size() - kHeaderSize < declared ? b.size() : kHeaderSize + declared;
  std::vector<ChunkSpan> top;
  if (!SplitChunks(b, kHeaderSize, end, nullptr, top, error)) return false;
  for (const ChunkSpan& c : top)
    if (!CheckChunkTree(b, c, 1, error)) return false;
  if (b.size() < kHeaderSize + declared) {
    error = "scene file is truncated at byte " + std::to_string(b.size()) + " (its header gives " +
            std::to_string(kHeaderSize + declared) + " bytes)";
    return false;
  }
  if (b.size() > kHeaderSize + declared) {
    error = "scene file has " + std::to_string(b.size() - kHeaderSize - declared) + " stray bytes after byte " +
            std::to_string(kHeaderSize + declared);
    return false;
  }
  const ChunkSpan* objects = nullptr;
  const ChunkSpan* roots = nullptr;
  for (const ChunkSpan& c : top) {
    // Picks the pointer this chunk should fill. A null slot means an unknown id; a slot already
    // filled means the id came twice.
    const ChunkSpan** slot = c.id == kObjectsChunk ? &objects : c.id == kRootsChunk ? &roots : nullptr;
    if (!slot || *slot) {
      error = std::string("scene file has ") + (slot ? "a second" : "an unexpected") + " top-level chunk" + At(c);
      return false;
    }
    *slot = &c;
  }
  if (!objects || !roots) {
    error = std::string("scene file has no ") + (objects ? "roots" : "objects") + " chunk";
    return false;
  }
  if (roots->hasChunks || (roots->end - roots->begin) % 4 != 0) {
    error = "scene file roots chunk" + At(*roots) + " has the wrong size";
    return false;
  }
  std::vector<ChunkSpan> items;
  // An empty objects chunk leaves items empty, which is a valid scene if the roots name no object
  // either.
  if (objects->hasChunks && !SplitChunks(b, objects->begin, objects->end, objects, items, error)) return false;
  if (!objects->hasChunks && objects->end != objects->begin) {
    error = "scene file objects chunk" + At(*objects) + " holds data outside chunks";
    return false;
  }
  for (const ChunkSpan& item : items) {
    if (item.id != kObjectChunk || !item.hasChunks) {
      error = "scene file has an unexpected chunk" + At(item) + " among the objects";
      return false;
    }
    scene.objects.emplace_back();
    if (!ReadObject(b, item, scene.objects.back(), error)) return false;
  }
  scene.roots = Indices(b, *roots);
  // -1 is accepted as no object; any other negative number is refused, so later code needs to test
  // only for r < 0.
  auto inRange = [&](int i) { return i >= -1 && i < static_cast<int>(scene.objects.size()); };
  for (std::size_t k = 0; k < scene.objects.size(); ++k)
    for (std::size_t s = 0; s < scene.objects[k].refs.size(); ++s)
      if (!inRange(scene.objects[k].refs[s])) {
        error = "scene file object " + std::to_string(k) + " refers to object " +
                std::to_string(scene.objects[k].refs[s]) + " in slot " + std::to_string(s) + ", but the file holds " +
                std::to_string(scene.objects.size()) + " objects";
        return false;
      }
  for (int r : scene.roots)
    if (!inRange(r)) {
      error = "scene file root " + std::to_string(r) + " is not one of its " + std::to_string(scene.objects.size()) +
              " objects";
      return false;
    }
  // Every object must hang from a root; anything else would be created and
  // then belong to nobody.
  std::vector<bool> reached(scene.objects.size(), false);
  // Objects are marked when they are pushed, not when they are taken out, so each enters work at
  // most once and the loop ends even if the references form a cycle, which has not been ruled out
  // yet.
  std::vector<int> work;
  for (int r : scene.roots)
    if (r >= 0 && !reached[static_cast<std::size_t>(r)]) reached[static_cast<std::size_t>(r)] = true, work.push_back(r);
  while (!work.empty()) {
    int k = work.back();
    work.pop_back();
    for (int r : scene.objects[static_cast<std::size_t>(k)].refs)
      if (r >= 0 && !reached[static_cast<std::size_t>(r)]) reached[static_cast<std::size_t>(r)] = true, work.push_back(r);
  }
  for (std::size_t k = 0; k < reached.size(); ++k)
    if (!reached[k]) {
      error = "scene file object " + std::to_string(k) + " is not reachable from its roots";
      return false;
    }
  if (!CheckNoCycle(scene, error)) return false;
  // Compared last, so damage that also breaks the structure gets the more specific message from a
  // check above.
  if (SceneChecksum(b, kHeaderSize, b.size()) != GetU32(b, 16)) {
    error = "scene file is damaged (its checksum does not match its contents)";
    return false;
  }
  return true;
}

// The objects made while loading, so a failure can take them all back.
class Created {
 public:
  // The serial is noted while the object surely exists, so DeleteAll can later ask about the
  // pointer without reading through it.
  void Add(ReferenceTarget* t) { made.push_back({t, t->Serial()}); }
  void DeleteAll() {
    // Deleting one object may release others it held and so delete them too. Each one is therefore
    // tested for being alive just before its own deletion.
    for (auto it = made.rbegin(); it != made.rend(); ++it)
      if (IsLiveMaker(it->first, it->second)) it->first->DeleteThis();
    made.clear();
  }
  ReferenceTarget* operator[](std::size_t k) const { return made[k].first; }

 private:
  std::vector<std::pair<ReferenceTarget*, std::uint64_t>> made;
};

// Loading is no user operation: nothing it does is recorded for undo.
class HoldSuspended {
 public:
  // Paired with the destructor, so each return from BuildScene resumes recording. A copy would
  // resume twice for one suspend, hence the deleted copy operations.
  HoldSuspended() { theHold.Suspend(); }
  ~HoldSuspended() { theHold.Resume(); }
  HoldSuspended(const HoldSuspended&) = delete;
  HoldSuspended& operator=(const HoldSuspended&) = delete;
};

bool BuildScene(const std::string& b, const FileScene& scene, std::vector<RefTargetHandle>& roots,
                std::string& error) {
  // Every class is looked up before the first object is made, so an unknown class fails with
  // nothing to take back. descs runs parallel to scene.objects.
  std::vector<ClassDesc*> descs;
  for (const FileObject& fo : scene.objects) {
    ClassDesc* cd = FindClassDesc(fo.sid, fo.cid);
    if (!cd) {
      error = "unknown class " + ClassText(fo.sid, fo.cid) + " of the object at byte " + std::to_string(fo.at);
      return false;
    }
    descs.push_back(cd);
  }
  // Declared ahead of the creation and of fail, so the deletions after a failure also go
  // unrecorded.
  HoldSuspended quiet;
  Created made;
  auto fail = [&](std::string what) {
    made.DeleteAll();
    error = std::move(what);
    return false;
  };
  for (std::size_t k = 0; k < scene.objects.size(); ++k) {
    const FileObject& fo = scene.objects[k];
    auto* t = static_cast<ReferenceTarget*>(descs[k]->Create(TRUE));
    if (!t) return fail("class " + ClassText(fo.sid, fo.cid) + " made no object");
    // Added before its class is tested, so that fail deletes an object of the wrong class as well.
    made.Add(t);
    if (!t->IsRefTarget() || t->SuperClassID() != fo.sid || t->ClassID() != fo.cid)
      return fail("class " + ClassText(fo.sid, fo.cid) + " made an object of another class");
  }
  for (std::size_t k = 0; k < scene.objects.size(); ++k) {
    const FileObject& fo = scene.objects[k];
    // A data chunk without nested chunks gets an empty range, so its object's Load finds nothing
    // to open. The depth passed is 3, that of the data chunk itself; the object's first chunks are
    // at 4.
    ChunkReader reader(b, fo.data.begin, fo.data.hasChunks ? fo.data.end : fo.data.begin, kObjectDataDepth - 1);
    if (made[k]->Load(&reader) != IO_OK)
      return fail("object " + std::to_string(k) + " of class " + ClassText(fo.sid, fo.cid) + " at byte " +
                  std::to_string(fo.at) + " could not read its data");
  }
  for (std::size_t k = 0; k < scene.objects.size(); ++k) {
    const FileObject& fo = scene.objects[k];
    // Asked only after Load, because the data just read may decide how many references an object
    // has.
    int have = made[k]->NumRefs();
    if (have != static_cast<int>(fo.refs.size()))
      return fail("object " + std::to_string(k) + " of class " + ClassText(fo.sid, fo.cid) + " has " +
                  std::to_string(fo.refs.size()) + " references in the file but " + std::to_string(have) +
                  " in its class");
  }
  for (std::size_t k = 0; k < scene.objects.size(); ++k) {
    const FileObject& fo = scene.objects[k];
    for (std::size_t s = 0; s < fo.refs.size(); ++s) {
      int r = fo.refs[s];
      ReferenceTarget* target = r < 0 ? nullptr : made[static_cast<std::size_t>(r)];
      // All slots of all objects are asked before any reference is changed, so a refusal comes
      // while the graph is still as the constructors and Load left it.
      if (!made[k]->CanLoadReference(static_cast<int>(s), target))
        return fail("object " + std::to_string(k) + " of class " + ClassText(fo.sid, fo.cid) +
                    " cannot hold " + (r < 0 ? std::string("no object") : "object " + std::to_string(r)) +
                    " in reference " + std::to_string(s));
    }
  }
  // Slot by slot through the machinery, so whatever a constructor referenced and
  // the file does not is released (and deleted).
  for (std::size_t k = 0; k < scene.objects.size(); ++k) {
    const FileObject& fo = scene.objects[k];
    for (std::size_t s = 0; s < fo.refs.size(); ++s) {
      int r = fo.refs[s];
      ReferenceTarget* target = r < 0 ? nullptr : made[static_cast<std::size_t>(r)];
      // A slot that already holds the right target is left alone.
      if (made[k]->GetReference(static_cast<int>(s)) != target)
        made[k]->ReplaceReference(static_cast<int>(s), target, TRUE);
    }
  }
  // Filled aside and moved over at the end, so the caller's roots change only on success. Created
  // deletes only when told to, so the objects outlive it here.
  std::vector<RefTargetHandle> out;
  for (int r : scene.roots) out.push_back(r < 0 ? nullptr : made[static_cast<std::size_t>(r)]);
  roots = std::move(out);
  return true;
}

// Reads errno, so it must be called before another library call can overwrite the cause.
std::string SystemError() { return std::strerror(errno); }

}  // namespace

bool SaveSceneBytes(std::string& bytes, const std::vector<RefTargetHandle>& roots, std::string& error) {
  std::unordered_map<ReferenceTarget*, int> index;
  std::vector<ReferenceTarget*> objects = Reachable(roots, index);
  std::string payload;
  ChunkWriter w(payload);
  w.BeginChunk(kObjectsChunk);
  for (std::size_t k = 0; k < objects.size(); ++k) {
    ReferenceTarget* t = objects[k];
    SClass_ID sid = t->SuperClassID();
    Class_ID cid = t->ClassID();
    // Tested while saving, since BuildScene would refuse the whole file over one class it cannot
    // find.
    if (!FindClassDesc(sid, cid)) {
      error = "object " + std::to_string(k) + " has class " + ClassText(sid, cid) +
              ", which is not registered, so the scene could not be loaded back";
      return false;
    }
    w.BeginChunk(kObjectChunk);
    w.BeginChunk(kClassChunk);
    WriteWords(w, {static_cast<DWORD>(sid), static_cast<DWORD>(cid.PartA()), static_cast<DWORD>(cid.PartB())});
    w.EndChunk();
    w.BeginChunk(kRefsChunk);
    std::vector<DWORD> refs;
    int n = t->NumRefs();
    for (int i = 0; i < n; ++i) refs.push_back(static_cast<DWORD>(IndexOf(index, t->GetReference(i))));
    WriteWords(w, refs);
    w.EndChunk();
    w.BeginChunk(kDataChunk);
    // Three chunks are open here: objects, object and data. The floor makes the object put its
    // data into chunks of its own and keeps it from ending these three.
    w.SetFloor();
    IOResult r = t->Save(&w);
    // Depth must be back at 3. Another value means the object left a chunk open, and the EndChunk
    // calls below would then close the wrong ones.
    bool balanced = w.Depth() == kObjectDataDepth - 1;
    w.ClearFloor();
    if (r != IO_OK || !balanced || !w.Error().empty()) {
      // The writer's own message is preferred, as it tells more than a failed Save or an open
      // chunk.
      error = "object " + std::to_string(k) + " of class " + ClassText(sid, cid) + " could not be saved: " +
              (!w.Error().empty() ? w.Error() : r != IO_OK ? std::string("its Save failed") : "it left a chunk open");
      return false;
    }
    w.EndChunk();
    w.EndChunk();
  }
  w.EndChunk();
  w.BeginChunk(kRootsChunk);
  std::vector<DWORD> rootIndices;
  // Null and repeated roots keep their places: roots A, null, A are written as 0, -1, 0.
  for (RefTargetHandle r : roots) rootIndices.push_back(static_cast<DWORD>(IndexOf(index, r)));
  WriteWords(w, rootIndices);
  w.EndChunk();
  // Catches errors outside the objects' own Save calls, such as a chunk grown too long, which the
  // checks in the loop may not have seen.
  if (!w.Error().empty()) {
    error = "the scene could not be saved: " + w.Error();
    return false;
  }
  // The header stores the length in 32 bits, so a longer payload would be cut by the cast below.
  if (payload.size() > 0xFFFFFFFFu) {
    error = "the scene is too large for a scene file";
    return false;
  }
  std::string out(kMagic, sizeof kMagic);
  PutU32(out, kVersion);
  PutU32(out, static_cast<DWORD>(payload.size()));
  PutU32(out, SceneChecksum(payload, 0, payload.size()));
  out += payload;
  bytes = std::move(out);
  return true;
}

bool LoadSceneBytes(const std::string& bytes, std::vector<RefTargetHandle>& roots, std::string& error) {
  FileScene scene;
  if (!ParseScene(bytes, scene, error)) return false;
  return BuildScene(bytes, scene, roots, error);
}

bool SaveSceneFile(const std::string& path, const std::vector<RefTargetHandle>& roots, std::string& error) {
  std::string bytes;
  if (!SaveSceneBytes(bytes, roots, error)) return false;
  // Lies in the same folder as the target, so the rename does not have to cross file systems.
  std::string temp = path + ".saving";
  std::FILE* f = std::fopen(temp.c_str(), "wb");
  if (!f) {
    error = "cannot write scene file '" + path + "': " + SystemError();
    return false;
  }
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  ok = std::fflush(f) == 0 && ok;
  // The reason is taken before fclose, which may change errno.
  std::string why = ok ? std::string() : SystemError();
  // fclose stands first in the condition, so the file is closed even when writing has failed. It
  // can fail itself, when the last data cannot be stored.
  ok = std::fclose(f) == 0 && ok;
  if (ok && std::rename(temp.c_str(), path.c_str()) != 0) {
    ok = false;
    why = SystemError();
  }
  if (!ok) {
    // Still empty only if fclose was the first step to fail; errno then holds its reason.
    if (why.empty()) why = SystemError();
    std::remove(temp.c_str());
    error = "cannot write scene file '" + path + "': " + why;
    return false;
  }
  return true;
}

bool LoadSceneFile(const std::string& path, std::vector<RefTargetHandle>& roots, std::string& error) {
  std::error_code ec;
  // The form with an error code does not throw. For a path that does not exist it answers false,
  // and fopen then supplies the reason.
  if (std::filesystem::is_directory(path, ec)) {
    error = "cannot read scene file '" + path + "': it is a folder";
    return false;
  }
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) {
    error = "cannot read scene file '" + path + "': " + SystemError();
    return false;
  }
  std::string bytes;
  char buf[65536];
  std::size_t n = 0;
  bool tooLarge = false;
  // Ends at the end of the file, on a read error, on a wrong mark or past the size limit. After a
  // wrong mark the bytes read so far still go to LoadSceneBytes, whose check of the mark produces
  // the message.
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) {
    bytes.append(buf, n);
    // What does not start as a scene file is refused by its first bytes.
    if (bytes.size() >= kHeaderSize && std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) break;
    if (bytes.size() > kMaxSceneFileBytes) {
      tooLarge = true;
      break;
    }
  }
  // Must be asked before fclose, after which the stream may no longer be used.
  bool failed = std::ferror(f) != 0;
  std::string why = failed ? SystemError() : std::string();
  std::fclose(f);
  if (failed) {
    error = "cannot read scene file '" + path + "': " + why;
    return false;
  }
  if (tooLarge) {
    error = "cannot read scene file '" + path + "': it is larger than " + std::to_string(kMaxSceneFileBytes >> 20) +
            " MB, the most a scene file may hold";
    return false;
  }
  if (!LoadSceneBytes(bytes, roots, error)) {
    error = "'" + path + "': " + error;
    return false;
  }
  return true;
}
