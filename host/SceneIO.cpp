// The host's saving and loading of a graph of targets as a scene file.
//
// Layout: a header (magic "BCSCENE", version, payload length, CRC-32 of the
// payload), then the payload's chunks: one objects chunk holding an object chunk
// per target (class, references by object index, the target's own chunks) and one
// roots chunk of object indices. Index -1 stands for no object. Version 1 has a
// 20-byte header with a 32-bit length and short chunks only; version 2, for scenes
// that outgrow it, a 24-byte header with a 64-bit length and long chunks.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <unordered_map>

#include "host/ClassDesc.h"
#include "host/Hold.h"
#include "host/SceneChunks.h"

namespace {

// The closing zero belongs to the mark: ReadHeader compares all eight bytes, and the version word
// follows at offset 8.
constexpr char kMagic[8] = {'B', 'C', 'S', 'C', 'E', 'N', 'E', '\0'};
constexpr DWORD kShortVersion = 1;
constexpr DWORD kLongVersion = 2;
// Magic 8, version 4, length 4 and checksum 4 bytes make 20. The long header's length takes 8
// bytes, which gives 24.
constexpr std::size_t kShortHeaderSize = 20;
constexpr std::size_t kLongHeaderSize = 24;

// These ids are part of the file format: a changed value would make scenes already saved
// unreadable.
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

// Appends the low byte first whatever the machine's own byte order: 0x0110 becomes 10 01 00 00.
void PutU32(std::string& out, DWORD v) {
  for (int k = 0; k < 4; ++k) out.push_back(static_cast<char>(v >> (8 * k)));
}

DWORD GetU32(std::string_view b, std::size_t at) {
  // Read as unsigned bytes, because a plain char of 0x80 or more could be sign-extended and spoil
  // the higher bytes. The caller makes sure that four bytes lie at this offset.
  const auto* p = reinterpret_cast<const unsigned char*>(b.data()) + at;
  return static_cast<DWORD>(p[0]) | static_cast<DWORD>(p[1]) << 8 | static_cast<DWORD>(p[2]) << 16 |
         static_cast<DWORD>(p[3]) << 24;
}

void WriteWords(ISave& w, const std::vector<DWORD>& words) {
  std::string raw;
  for (DWORD v : words) PutU32(raw, v);
  ULONG n = 0;
  w.Write(raw.data(), static_cast<ULONG>(raw.size()), &n);
}

// Every target reachable from the roots, roots first, each once.
std::vector<ReferenceTarget*> Reachable(const std::vector<RefTargetHandle>& roots,
                                        std::unordered_map<ReferenceTarget*, int>& index) {
  // This list is both the result and the work queue: targets before position k have had their
  // slots visited, those from k on still wait.
  std::vector<ReferenceTarget*> order;
  auto visit = [&](ReferenceTarget* t) {
    // emplace fails for a target already numbered, so shared targets and rings are entered once.
    // With roots A, A, B, A gets index 0 and B gets 1, the same as their places in the list.
    if (t && index.emplace(t, static_cast<int>(order.size())).second) order.push_back(t);
  };
  for (RefTargetHandle r : roots) visit(r);
  // The size is read anew on each turn because visit appends while the loop runs. The target is
  // copied out as a pointer, since an append may move the vector's storage.
  for (std::size_t k = 0; k < order.size(); ++k) {
    ReferenceTarget* t = order[k];
    int n = t->NumRefs();
    for (int i = 0; i < n; ++i) visit(t->GetReference(i));
  }
  return order;
}

int IndexOf(const std::unordered_map<ReferenceTarget*, int>& index, ReferenceTarget* t) {
  // Throws for a target that Reachable did not number, so a GetReference that answers differently
  // between the walk and the save ends in an exception, not in a wrong index.
  return t ? index.at(t) : -1;
}

// One object as the file describes it: its references, kept until every object
// is made.
struct FileObject {
  SClass_ID sid = 0;
  Class_ID cid;
  // One entry per slot, each an index into FileScene::objects or -1 for an empty slot.
  std::vector<int> refs;
  // File offset of the object's chunk, kept for messages after the bytes are gone.
  std::size_t at = 0;
};

struct FileScene {
  // An object's place here is the index that references and roots use, and also its place in
  // Created.
  std::vector<FileObject> objects;
  std::vector<int> roots;
  bool sawObjects = false;
  bool sawRoots = false;
};

// The span's offset counts from the start of the piece being read. With an object chunk read from
// byte 26, a part at offset 6 of that piece is reported at byte 32.
std::string At(const ChunkSpan& c, const ChunkLayout& layout) { return " at byte " + std::to_string(layout.base + c.at); }

std::vector<int> Indices(std::string_view b, const ChunkSpan& c) {
  std::vector<int> out;
  out.reserve((c.end - c.begin) / 4);
  // Both callers have checked that the length is a multiple of four. The word 0xFFFFFFFF turns
  // into -1, the mark for no object.
  for (std::size_t p = c.begin; p + 4 <= c.end; p += 4) out.push_back(static_cast<int>(GetU32(b, p)));
  return out;
}

// The parts of one object chunk, obj, within b: fills fo and answers its data chunk.
bool ReadObject(std::string_view b, const ChunkSpan& obj, const ChunkLayout& layout, FileObject& fo,
                ChunkSpan& data, std::string& error) {
  std::vector<ChunkSpan> parts;
  if (!SplitChunks(b, obj.begin, obj.end, &obj, false, layout, parts, error)) return false;
  // Counts of the class, reference and data chunks. The three may come in any order, but the test
  // after the loop wants exactly one of each, so a repeated chunk is refused as well as an absent
  // one.
  int seen[3] = {0, 0, 0};
  fo.at = layout.base + obj.at;
  for (const ChunkSpan& c : parts) {
    if (c.id == kClassChunk) {
      // Twelve bytes are three words: the super class and the two parts of the class id.
      if (c.hasChunks || c.end - c.begin != 12) {
        error = "scene file class chunk" + At(c, layout) + " has the wrong size";
        return false;
      }
      fo.sid = GetU32(b, c.begin);
      fo.cid = Class_ID(GetU32(b, c.begin + 4), GetU32(b, c.begin + 8));
      ++seen[0];
    } else if (c.id == kRefsChunk) {
      if (c.hasChunks || (c.end - c.begin) % 4 != 0) {
        error = "scene file reference chunk" + At(c, layout) + " has the wrong size";
        return false;
      }
      fo.refs = Indices(b, c);
      ++seen[1];
    } else if (c.id == kDataChunk) {
      // An empty data chunk passes even without the mark for holding chunks, as there is nothing
      // in it to misread.
      if (!c.hasChunks && c.end != c.begin) {
        error = "scene file data chunk" + At(c, layout) + " holds data outside chunks";
        return false;
      }
      data = c;
      ++seen[2];
    } else {
      error = "scene file has an unexpected chunk " + ChunkIdText(c.id) + At(c, layout) + " in the object" +
              At(obj, layout);
      return false;
    }
  }
  if (seen[0] != 1 || seen[1] != 1 || seen[2] != 1) {
    error = "scene file object" + At(obj, layout) + " needs one class, one reference and one data chunk";
    return false;
  }
  return true;
}

// An object is freed when its last holder lets go, so objects that hold each other
// in a ring would outlive the scene that loaded them: a file whose references form
// a cycle is refused. A depth-first walk that meets an object still on its path has
// found one.
bool CheckNoCycle(const FileScene& scene, std::string& error) {
  // kOnPath marks objects between the walk's start and its current object. kDone marks objects
  // whose references have all been followed without meeting a cycle, so a second way to them needs
  // no new walk.
  enum : unsigned char { kNew, kOnPath, kDone };
  std::vector<unsigned char> state(scene.objects.size(), kNew);
  // An explicit stack, so a long chain of references in a file costs heap memory and not call
  // depth.
  std::vector<std::pair<std::size_t, std::size_t>> path;  // object, next slot
  for (std::size_t start = 0; start < scene.objects.size(); ++start) {
    if (state[start] != kNew) continue;
    state[start] = kOnPath;
    path.emplace_back(start, 0);
    while (!path.empty()) {
      // k and slot refer into the top entry of path. They dangle once path grows or shrinks, which
      // is why the loop turns over right after each pop_back and emplace_back.
      auto& [k, slot] = path.back();
      const std::vector<int>& refs = scene.objects[k].refs;
      if (slot == refs.size()) {
        state[k] = kDone;
        path.pop_back();
        continue;
      }
      // The slot is advanced before descending, so the walk goes on with the next slot when it
      // comes back to this object.
      std::size_t s = slot++;
      if (refs[s] < 0) continue;
      // Used as an index without a test here: CheckReferences has checked the ranges before it
      // calls this.
      auto r = static_cast<std::size_t>(refs[s]);
      // With object 0 referring to 1 and 1 back to 0, the walk stands at k = 1 with 0 still on the
      // path and stops here. An object that refers to itself is caught the same way.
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

// The objects made while loading, so a failure can take them all back.
class Created {
 public:
  // The serial goes along with the pointer because an address can be reused by a later object once
  // this one is gone.
  void Add(ReferenceTarget* t) { made.push_back({t, t->Serial()}); }
  void DeleteAll() {
    // Deleting one object may release the last hold on another and so delete that one too. The
    // liveness test skips those that went this way instead of deleting them twice.
    for (auto it = made.rbegin(); it != made.rend(); ++it)
      if (IsLiveMaker(it->first, it->second)) it->first->DeleteThis();
    made.clear();
  }
  // k is the file's object index. This holds because LoadObject adds one entry here and one to the
  // scene for each object, and loading stops at the first failure between the two.
  ReferenceTarget* operator[](std::size_t k) const { return made[k].first; }

 private:
  std::vector<std::pair<ReferenceTarget*, std::uint64_t>> made;
};

// Loading is no user operation: nothing it does is recorded for undo.
class HoldSuspended {
 public:
  HoldSuspended() { theHold.Suspend(); }
  ~HoldSuspended() { theHold.Resume(); }
  HoldSuspended(const HoldSuspended&) = delete;
  HoldSuspended& operator=(const HoldSuspended&) = delete;
};

// The source read in order, with the checksum of the payload kept as it goes.
class PayloadReader {
 public:
  // The source must already stand at file offset at; this class counts along but does not seek.
  PayloadReader(SceneSource& source, std::uint64_t at) : source(source), pos(at) {}
  // Appends the next n bytes to out.
  bool Take(std::string& out, std::size_t n, std::string& error) {
    std::size_t old = out.size();
    out.resize(old + n);
    if (!source.Read(out.data() + old, n, error)) return false;
    // Chunk headers pass through here as well as payloads, so the sum covers every payload byte in
    // file order. Reading from the source past this method would make the final comparison fail.
    crc = SceneChecksumUpdate(crc, out.data() + old, n);
    pos += n;
    return true;
  }
  std::uint64_t Pos() const { return pos; }
  DWORD Checksum() const { return crc ^ 0xFFFFFFFFu; }

 private:
  SceneSource& source;
  std::uint64_t pos;
  DWORD crc = 0xFFFFFFFFu;
};

// A chunk's header read from the source, with its payload still to come.
struct ChunkHead {
  std::string bytes;  // the header as read
  ChunkSpan span;     // at and begin in file offsets, end the payload's end
};

bool TakeHead(PayloadReader& in, std::uint64_t end, bool longLengths, const std::string& where, ChunkHead& head,
              std::string& error) {
  head.bytes.clear();
  std::uint64_t at = in.Pos();
  // Near the end of the enclosing chunk it asks for what is left. With 4 bytes remaining it reads
  // 4, ReadChunkHeader answers 0, and the message below can name the place of the cut header.
  std::size_t want = end - at < kChunkHeaderSize ? static_cast<std::size_t>(end - at) : kChunkHeaderSize;
  if (!in.Take(head.bytes, want, error)) return false;
  std::uint64_t length = 0;
  const auto* p = reinterpret_cast<const unsigned char*>(head.bytes.data());
  std::size_t size = ReadChunkHeader(p, head.bytes.size(), longLengths, head.span.id, length, head.span.hasChunks,
                                     head.span.isString);
  // Six bytes that still give no size mean a long length, whose 64-bit word follows. It is fetched
  // if 8 more bytes lie before end, then the whole header is decoded again.
  if (size == 0 && head.bytes.size() == kChunkHeaderSize && end - in.Pos() >= kChunkLongHeaderSize - kChunkHeaderSize) {
    if (!in.Take(head.bytes, kChunkLongHeaderSize - kChunkHeaderSize, error)) return false;
    p = reinterpret_cast<const unsigned char*>(head.bytes.data());
    size = ReadChunkHeader(p, head.bytes.size(), longLengths, head.span.id, length, head.span.hasChunks,
                           head.span.isString);
  }
  if (size == 0) {
    error = "scene file is truncated in a chunk header at byte " + std::to_string(at) + where;
    return false;
  }
  head.span.at = static_cast<std::size_t>(at);
  head.span.begin = static_cast<std::size_t>(in.Pos());
  // Compared with the bytes left, not added to the position, because a 64-bit length from a
  // damaged file could wrap the sum around and appear to fit.
  if (length > end - in.Pos()) {
    error = "scene file is truncated in chunk " + ChunkIdText(head.span.id) + " at byte " + std::to_string(at) + where;
    return false;
  }
  head.span.end = static_cast<std::size_t>(in.Pos() + length);
  return true;
}

// Reads one object chunk whole (its header already read), checks it, creates its
// object and lets it load its data.
bool LoadObject(PayloadReader& in, const ChunkHead& head, bool longLengths, FileScene& scene, Created& made,
                std::string& error) {
  // The header stays in front of the payload, so offset 0 of b is the chunk's own place in the
  // file and the layout's base turns offsets in b into file offsets.
  std::string b = head.bytes;
  if (!in.Take(b, head.span.end - head.span.begin, error)) return false;
  ChunkLayout layout{longLengths, head.span.at};
  ChunkSpan obj = head.span;
  obj.at = 0;
  obj.begin = head.bytes.size();
  obj.end = b.size();
  // The objects chunk has depth 1, so an object chunk has 2. The whole tree is checked before a
  // class is looked up, so no object is made from a malformed chunk.
  if (!CheckChunkTree(b, obj, 2, layout, error)) return false;
  FileObject fo;
  ChunkSpan data;
  if (!ReadObject(b, obj, layout, fo, data, error)) return false;
  ClassDesc* cd = FindClassDesc(fo.sid, fo.cid);
  if (!cd) {
    error = "unknown class " + ClassText(fo.sid, fo.cid) + " of the object at byte " + std::to_string(fo.at);
    return false;
  }
  auto* t = static_cast<ReferenceTarget*>(cd->Create(TRUE));
  if (!t) {
    error = "class " + ClassText(fo.sid, fo.cid) + " made no object";
    return false;
  }
  // Registered before the checks that follow, so that LoadScene's clean-up also frees an object
  // that is refused by one of them.
  made.Add(t);
  std::string k = std::to_string(scene.objects.size());
  if (!t->IsRefTarget() || t->SuperClassID() != fo.sid || t->ClassID() != fo.cid) {
    error = "class " + ClassText(fo.sid, fo.cid) + " made an object of another class";
    return false;
  }
  // The depth given is that of the data chunk, 3, so the first chunks the object opens count as 4.
  ChunkReader reader(b, data.begin, data.hasChunks ? data.end : data.begin, kObjectDataDepth - 1, longLengths);
  if (t->Load(&reader) != IO_OK) {
    error = "object " + k + " of class " + ClassText(fo.sid, fo.cid) + " at byte " + std::to_string(fo.at) +
            " could not read its data";
    return false;
  }
  // Asked after Load, so a slot count that depends on the loaded data is compared in its final
  // state. RestoreReferences relies on the match when it walks the slots.
  if (t->NumRefs() != static_cast<int>(fo.refs.size())) {
    error = "object " + k + " of class " + ClassText(fo.sid, fo.cid) + " has " + std::to_string(fo.refs.size()) +
            " references in the file but " + std::to_string(t->NumRefs()) + " in its class";
    return false;
  }
  // Added last: until here the size of the list was this object's own index, as used in the
  // messages.
  scene.objects.push_back(std::move(fo));
  return true;
}

// The top-level chunks, objects made as their chunks arrive.
bool LoadChunks(PayloadReader& in, std::uint64_t end, bool longLengths, FileScene& scene, Created& made,
                std::string& error) {
  ChunkHead top;
  while (in.Pos() < end) {
    if (!TakeHead(in, end, longLengths, "", top, error)) return false;
    ChunkLayout layout{longLengths, 0};
    // CheckChunkTree runs on the object chunks, not on the top level, so contradictory marks are
    // caught here.
    if (top.span.hasChunks && top.span.isString) {
      error = "scene file chunk " + ChunkIdText(top.span.id) + At(top.span, layout) + " is marked as both chunks and a string";
      return false;
    }
    // Points at the flag for the chunk's kind, or is null for an unknown id. One test then refuses
    // both unknown and repeated chunks, while objects and roots may come in either order.
    bool* seen = top.span.id == kObjectsChunk ? &scene.sawObjects : top.span.id == kRootsChunk ? &scene.sawRoots : nullptr;
    if (!seen || *seen) {
      error = std::string("scene file has ") + (seen ? "a second" : "an unexpected") + " top-level chunk" + At(top.span, layout);
      return false;
    }
    *seen = true;
    if (top.span.id == kRootsChunk) {
      if (top.span.hasChunks || (top.span.end - top.span.begin) % 4 != 0) {
        error = "scene file roots chunk" + At(top.span, layout) + " has the wrong size";
        return false;
      }
      std::string b;
      if (!in.Take(b, top.span.end - top.span.begin, error)) return false;
      ChunkSpan all{kRootsChunk, 0, 0, b.size(), false, false};
      // Taken as they stand: the objects may not have been read yet, so CheckReferences tests the
      // range later.
      scene.roots = Indices(b, all);
      continue;
    }
    if (!top.span.hasChunks && top.span.end != top.span.begin) {
      error = "scene file objects chunk" + At(top.span, layout) + " holds data outside chunks";
      return false;
    }
    std::string where = " in chunk " + ChunkIdText(kObjectsChunk) + At(top.span, layout);
    ChunkHead item;
    // Objects are taken one at a time, so the memory for raw bytes follows the largest object
    // chunk and not the whole scene.
    while (in.Pos() < top.span.end) {
      if (!TakeHead(in, top.span.end, longLengths, where, item, error)) return false;
      if (item.span.id != kObjectChunk || !item.span.hasChunks || item.span.isString) {
        error = "scene file has an unexpected chunk" + At(item.span, layout) + " among the objects";
        return false;
      }
      if (!LoadObject(in, item, longLengths, scene, made, error)) return false;
    }
  }
  if (!scene.sawObjects || !scene.sawRoots) {
    error = std::string("scene file has no ") + (scene.sawObjects ? "roots" : "objects") + " chunk";
    return false;
  }
  return true;
}

// The references between the objects read: all in range, every object hanging
// from a root, and no cycle.
bool CheckReferences(const FileScene& scene, std::string& error) {
  // With three objects the accepted values run from -1 to 2. This test comes first because the
  // walks below use the indices unchecked.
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
  // Objects are marked as reached when they are put on this list, not when taken off, so each
  // enters it at most once and the loop ends even when references form a ring.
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
  return CheckNoCycle(scene, error);
}

// Slot by slot through the machinery, so whatever a constructor referenced and
// the file does not is released (and deleted).
bool RestoreReferences(const FileScene& scene, const Created& made, std::string& error) {
  // The first pass asks about every slot before the second changes one, so a refusal comes while
  // all objects still have the references their constructors and Load gave them.
  for (std::size_t k = 0; k < scene.objects.size(); ++k) {
    const FileObject& fo = scene.objects[k];
    for (std::size_t s = 0; s < fo.refs.size(); ++s) {
      int r = fo.refs[s];
      ReferenceTarget* target = r < 0 ? nullptr : made[static_cast<std::size_t>(r)];
      if (!made[k]->CanLoadReference(static_cast<int>(s), target)) {
        error = "object " + std::to_string(k) + " of class " + ClassText(fo.sid, fo.cid) + " cannot hold " +
                (r < 0 ? std::string("no object") : "object " + std::to_string(r)) + " in reference " + std::to_string(s);
        return false;
      }
    }
  }
  for (std::size_t k = 0; k < scene.objects.size(); ++k) {
    const FileObject& fo = scene.objects[k];
    for (std::size_t s = 0; s < fo.refs.size(); ++s) {
      int r = fo.refs[s];
      ReferenceTarget* target = r < 0 ? nullptr : made[static_cast<std::size_t>(r)];
      // If a constructor filled slot 0 with a default and the file names object 5, the default
      // loses its holder here and is deleted if that was its last. An index of -1 empties the slot
      // in the same way.
      if (made[k]->GetReference(static_cast<int>(s)) != target)
        made[k]->ReplaceReference(static_cast<int>(s), target, TRUE);
    }
  }
  return true;
}

// The header: which layout, where the payload ends and its checksum.
struct SceneHeader {
  bool longLengths = false;
  std::size_t size = 0;
  std::uint64_t payload = 0;
  DWORD checksum = 0;
};

// Reads exactly the header and leaves the source at the payload's first byte, where PayloadReader
// goes on.
bool ReadHeader(SceneSource& source, SceneHeader& h, std::string& error) {
  std::uint64_t total = source.Size();
  // A shorter source is read as far as it goes, so that a wrong mark in its first eight bytes is
  // reported as such before the file is called truncated.
  std::string b(total < kShortHeaderSize ? static_cast<std::size_t>(total) : kShortHeaderSize, '\0');
  if (!source.Read(b.data(), b.size(), error)) return false;
  if (b.size() >= sizeof kMagic && std::memcmp(b.data(), kMagic, sizeof kMagic) != 0) {
    error = "not a scene file (its first bytes are not the scene file mark)";
    return false;
  }
  if (b.size() < kShortHeaderSize) {
    error = "scene file is truncated in its header (" + std::to_string(b.size()) + " bytes)";
    return false;
  }
  DWORD version = GetU32(b, 8);
  if (version != kShortVersion && version != kLongVersion) {
    error = "scene file version " + std::to_string(version) + " is not supported (this host reads versions " +
            std::to_string(kShortVersion) + " and " + std::to_string(kLongVersion) + ")";
    return false;
  }
  h.longLengths = version == kLongVersion;
  if (h.longLengths) {
    if (total < kLongHeaderSize) {
      error = "scene file is truncated in its header (" + std::to_string(total) + " bytes)";
      return false;
    }
    b.resize(kLongHeaderSize);
    if (!source.Read(b.data() + kShortHeaderSize, kLongHeaderSize - kShortHeaderSize, error)) return false;
    h.size = kLongHeaderSize;
    // The low word comes first: words 0 at offset 12 and 1 at offset 16 give 4294967296 bytes.
    h.payload = static_cast<std::uint64_t>(GetU32(b, 16)) << 32 | GetU32(b, 12);
    h.checksum = GetU32(b, 20);
  } else {
    h.size = kShortHeaderSize;
    h.payload = GetU32(b, 12);
    h.checksum = GetU32(b, 16);
  }
  // The total is known to be at least the header's size here, so the subtraction cannot wrap,
  // while adding a damaged 64-bit length to the header's size could. Payload and file must match
  // exactly: the next test refuses extra bytes.
  if (total - h.size < h.payload) {
    error = "scene file is truncated at byte " + std::to_string(total) + " (its header gives " +
            std::to_string(h.size + h.payload) + " bytes)";
    return false;
  }
  if (total - h.size > h.payload) {
    error = "scene file has " + std::to_string(total - h.size - h.payload) + " stray bytes after byte " +
            std::to_string(h.size + h.payload);
    return false;
  }
  return true;
}

// What SaveScene does twice: the same calls, once to measure, once to write.
bool SaveWalk(ChunkRules& w, const std::vector<ReferenceTarget*>& objects,
              const std::unordered_map<ReferenceTarget*, int>& index, const std::vector<RefTargetHandle>& roots,
              std::string& error) {
  // Both passes must make the same calls with the same lengths, since the writing pass takes each
  // chunk's length from the plan by its order. An object's Save therefore has to write the same
  // amount both times.
  w.BeginChunk(kObjectsChunk);
  for (std::size_t k = 0; k < objects.size(); ++k) {
    ReferenceTarget* t = objects[k];
    SClass_ID sid = t->SuperClassID();
    Class_ID cid = t->ClassID();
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
    // From here the object must open chunks of its own before it writes, and it cannot close the
    // data chunk it was given.
    w.SetFloor();
    IOResult r = t->Save(&w);
    // Three chunks have to be open after Save, as before it: objects, object and data.
    bool balanced = w.Depth() == kObjectDataDepth - 1;
    // The floor must go before the EndChunk calls below, which close chunks that it protects.
    w.ClearFloor();
    if (r != IO_OK || !balanced || !w.Error().empty()) {
      // A broken layout rule is the most telling cause and is named first, then a failed Save,
      // then a chunk left open.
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
  for (RefTargetHandle r : roots) rootIndices.push_back(static_cast<DWORD>(IndexOf(index, r)));
  WriteWords(w, rootIndices);
  w.EndChunk();
  // Catches misuse recorded outside the objects' own Save calls, such as in closing their chunks
  // or writing the roots.
  if (!w.Error().empty()) {
    error = "the scene could not be saved: " + w.Error();
    return false;
  }
  return true;
}

class StringSink : public SceneSink {
 public:
  explicit StringSink(std::string& out) : out(out) {}
  bool Append(const char* data, std::size_t n) override {
    out.append(data, n);
    return true;
  }
  bool Overwrite(std::uint64_t at, const char* data, std::size_t n) override {
    // Overwrites within what is already there and does not extend the string. Testing at first
    // keeps the subtraction from wrapping.
    if (at > out.size() || n > out.size() - at) return false;
    std::memcpy(out.data() + at, data, n);
    return true;
  }

 private:
  std::string& out;
};

// Has to be called right after the failing call, before another library call can change errno.
std::string SystemError() { return std::strerror(errno); }

// A temporary file beside the scene file, made at the first byte (so a scene that
// cannot be saved leaves nothing) and renamed into place when whole.
class FileSink : public SceneSink {
 public:
  explicit FileSink(std::string temp) : temp(std::move(temp)) {}
  FileSink(const FileSink&) = delete;
  FileSink& operator=(const FileSink&) = delete;
  ~FileSink() override {
    // Still open here means that Commit was not reached, so the unfinished temporary file is
    // removed. Commit sets f to null, and its result is left alone.
    if (f) {
      std::fclose(f);
      std::remove(temp.c_str());
    }
  }
  bool Append(const char* data, std::size_t n) override {
    if (!f && !(f = std::fopen(temp.c_str(), "wb"))) return Failed();
    // An append of no bytes still opens the file and succeeds; Commit uses this to make the file
    // when nothing was written.
    return n == 0 || std::fwrite(data, 1, n, f) == n || Failed();
  }
  bool Overwrite(std::uint64_t at, const char* data, std::size_t n) override {
    // The end is remembered and sought again after the patch, so a later Append continues behind
    // the data and not behind the patch.
    long end = f ? std::ftell(f) : -1;
    bool ok = end >= 0 && std::fseek(f, static_cast<long>(at), SEEK_SET) == 0 && std::fwrite(data, 1, n, f) == n &&
              std::fseek(f, end, SEEK_SET) == 0;
    return ok || Failed();
  }
  // Closes the file and renames it over path.
  bool Commit(const std::string& path) {
    if (!f && !Append("", 0)) return false;
    bool ok = std::fflush(f) == 0 || Failed();
    // fclose stands on the left so that it runs even after a failed flush. The file is closed
    // before the rename, and an error in closing keeps an incomplete file from replacing the old
    // scene.
    ok = (std::fclose(f) == 0 || Failed()) && ok;
    f = nullptr;
    if (ok && std::rename(temp.c_str(), path.c_str()) != 0) ok = Failed();
    if (!ok) std::remove(temp.c_str());
    return ok;
  }
  const std::string& Why() const { return why; }

 private:
  bool Failed() {
    // The first reason is kept, since later failures may just follow from it.
    if (why.empty()) why = SystemError();
    return false;
  }
  std::string temp;
  std::FILE* f = nullptr;
  std::string why;
};

}  // namespace

SceneSink::~SceneSink() = default;
SceneSource::~SceneSource() = default;

bool SceneBytesSource::Read(char* data, std::size_t n, std::string& error) {
  // pos stays within the size because it moves on after this test, so the subtraction does not
  // wrap.
  if (n > bytes.size() - pos) {
    error = "the bytes ended early";
    return false;
  }
  std::memcpy(data, bytes.data() + pos, n);
  pos += n;
  return true;
}

SceneFileSource::~SceneFileSource() {
  if (file) std::fclose(file);
}

bool SceneFileSource::Open(const std::string& name, std::string& error) {
  path = name;
  std::error_code ec;
  // On some systems a folder can be opened like a file and fails when read, so it is named plainly
  // here.
  if (std::filesystem::is_directory(path, ec)) {
    error = "cannot read scene file '" + path + "': it is a folder";
    return false;
  }
  file = std::fopen(path.c_str(), "rb");
  if (!file) {
    error = "cannot read scene file '" + path + "': " + SystemError();
    return false;
  }
  // A regular file is streamed from disk through Read. If its size cannot be had, it falls through
  // and is held in memory like a pipe.
  if (std::filesystem::is_regular_file(path, ec)) {
    std::uintmax_t n = std::filesystem::file_size(path, ec);
    if (!ec) {
      size = n;
      return true;
    }
  }
  // A device or a pipe says no size: it is read whole, within bounds, and what
  // does not start as a scene file is refused by its first bytes.
  isHeld = true;
  char buf[65536];
  std::size_t n = 0;
  while ((n = std::fread(buf, 1, sizeof buf, file)) > 0) {
    held.append(buf, n);
    // Stops an endless source early. What was gathered still counts as the content, and ReadHeader
    // then reports the wrong mark.
    if (held.size() >= sizeof kMagic && std::memcmp(held.data(), kMagic, sizeof kMagic) != 0) break;
    if (held.size() > kMaxStreamedSceneBytes) {
      error = "cannot read scene file '" + path + "': it is no regular file and gives more than " +
              std::to_string(kMaxStreamedSceneBytes >> 20) + " MiB";
      return false;
    }
  }
  // fread gives 0 at the end and on an error alike, so the stream is asked which it was.
  if (std::ferror(file)) {
    error = "cannot read scene file '" + path + "': " + SystemError();
    return false;
  }
  size = held.size();
  return true;
}

bool SceneFileSource::Read(char* data, std::size_t n, std::string& error) {
  if (isHeld) {
    if (n > held.size() - heldPos) {
      error = "cannot read scene file '" + path + "': it ended early";
      return false;
    }
    std::memcpy(data, held.data() + heldPos, n);
    heldPos += n;
    return true;
  }
  if (std::fread(data, 1, n, file) == n) return true;
  error = "cannot read scene file '" + path + "': " +
          (std::ferror(file) ? SystemError() : std::string("it became shorter while it was read"));
  return false;
}

bool SaveScene(SceneSink& sink, const std::vector<RefTargetHandle>& roots, std::string& error) {
  std::unordered_map<ReferenceTarget*, int> index;
  std::vector<ReferenceTarget*> objects = Reachable(roots, index);
  for (std::size_t k = 0; k < objects.size(); ++k) {
    SClass_ID sid = objects[k]->SuperClassID();
    Class_ID cid = objects[k]->ClassID();
    // Checked before a byte goes to the sink. LoadObject looks classes up the same way and would
    // refuse the file.
    if (!FindClassDesc(sid, cid)) {
      error = "object " + std::to_string(k) + " has class " + ClassText(sid, cid) +
              ", which is not registered, so the scene could not be loaded back";
      return false;
    }
  }
  // The measuring pass comes before the header because the layout version and the payload length
  // depend on its result, and it already finds most Save failures while the sink is untouched.
  ChunkPlan plan;
  if (!SaveWalk(plan, objects, index, roots, error)) return false;
  // A low length word with all bits set is the mark for a long length, so a short chunk holds at
  // most 1073741822 bytes. One byte more, or a payload whose total does not fit 32 bits, needs the
  // long layout.
  bool isLong = plan.Longest() >= kChunkLongLength || plan.Bytes() > 0xFFFFFFFFu;
  std::string header(kMagic, sizeof kMagic);
  PutU32(header, isLong ? kLongVersion : kShortVersion);
  PutU32(header, static_cast<DWORD>(plan.Bytes()));
  if (isLong) PutU32(header, static_cast<DWORD>(plan.Bytes() >> 32));
  // Offset 16 in the short header, 20 in the long one. The sum is known after the payload has been
  // streamed, so a zero holds its place until Overwrite.
  std::size_t checksumAt = header.size();
  PutU32(header, 0);
  if (!sink.Append(header.data(), header.size())) {
    error = "the scene's bytes could not be written";
    return false;
  }
  ChunkStream stream(plan, sink);
  if (!SaveWalk(stream, objects, index, roots, error)) return false;
  // Must come before Checksum, which covers the bytes handed to the sink and not those still
  // gathered.
  if (!stream.Flush()) {
    error = "the scene's bytes could not be written";
    return false;
  }
  std::string sum;
  PutU32(sum, stream.Checksum());
  if (!sink.Overwrite(checksumAt, sum.data(), sum.size())) {
    error = "the scene's bytes could not be written";
    return false;
  }
  return true;
}

bool LoadScene(SceneSource& source, std::vector<RefTargetHandle>& roots, std::string& error) {
  SceneHeader h;
  if (!ReadHeader(source, h, error)) return false;
  // Lives to the end of the function, so the clean-up after a failure is kept out of the undo
  // records too.
  HoldSuspended quiet;
  Created made;
  FileScene scene;
  PayloadReader in(source, h.size);
  bool ok = LoadChunks(in, h.size + h.payload, h.longLengths, scene, made, error) && CheckReferences(scene, error);
  // Objects are made while the payload streams in, so the sum can be compared no earlier than
  // this. LoadChunks has then read up to the payload's end, and a mismatch takes all the objects
  // back.
  if (ok && in.Checksum() != h.checksum) {
    error = "scene file is damaged (its checksum does not match its contents)";
    ok = false;
  }
  ok = ok && RestoreReferences(scene, made, error);
  if (!ok) {
    made.DeleteAll();
    return false;
  }
  std::vector<RefTargetHandle> out;
  // Order, repeats and empty entries of the saved roots are kept. A root that no loaded object
  // refers to has no holder yet and belongs to the caller.
  for (int r : scene.roots) out.push_back(r < 0 ? nullptr : made[static_cast<std::size_t>(r)]);
  // Assigned at the very end, so after a failure the caller's list is as it was.
  roots = std::move(out);
  return true;
}

bool SaveSceneBytes(std::string& bytes, const std::vector<RefTargetHandle>& roots, std::string& error) {
  std::string out;
  StringSink sink(out);
  // Built in a separate string, so a failed save leaves the caller's bytes unchanged.
  if (!SaveScene(sink, roots, error)) return false;
  bytes = std::move(out);
  return true;
}

bool LoadSceneBytes(const std::string& bytes, std::vector<RefTargetHandle>& roots, std::string& error) {
  SceneBytesSource source(bytes);
  return LoadScene(source, roots, error);
}

bool SaveSceneFile(const std::string& path, const std::vector<RefTargetHandle>& roots, std::string& error) {
  // The temporary name lies in the same folder, so the rename stays within one directory and an
  // existing scene is untouched until Commit.
  FileSink sink(path + ".saving");
  if (!SaveScene(sink, roots, error) || !sink.Commit(path)) {
    // A reason from the file system replaces the general message. When Why is empty the failure
    // came from the scene itself, and SaveScene's own message stands.
    if (!sink.Why().empty()) error = "cannot write scene file '" + path + "': " + sink.Why();
    return false;
  }
  return true;
}

bool LoadSceneFile(const std::string& path, std::vector<RefTargetHandle>& roots, std::string& error) {
  SceneFileSource source;
  if (!source.Open(path, error)) return false;
  if (!LoadScene(source, roots, error)) {
    error = "'" + path + "': " + error;
    return false;
  }
  return true;
}
