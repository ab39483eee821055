// TriObject: the host's triangle-mesh object, its class descriptor, its copy and
// its mesh in scene chunks.
#include <algorithm>

#include "host/ChunkValues.h"
#include "host/ClassDesc.h"
#include "host/Object.h"

namespace {

// These ids are the scene format: Save writes them and Load switches on them, so a changed value
// would make Load skip that chunk in scenes already saved.
constexpr USHORT kVertsChunk = 0x4000;
constexpr USHORT kFacesChunk = 0x4010;
constexpr USHORT kTVertsChunk = 0x4020;
constexpr USHORT kTVFacesChunk = 0x4030;
constexpr USHORT kVertSelChunk = 0x4040;
constexpr USHORT kSelLevelChunk = 0x4050;
constexpr USHORT kNormalsChunk = 0x4060;
constexpr USHORT kNormalFacesChunk = 0x4070;

// Counts come from the file: storage grows with what is actually read, never
// ahead of it by more than this.
constexpr DWORD kReserveCap = 1u << 16;

// The pointer is cast to ReferenceTarget* before it becomes void*, since a void* must be cast back
// to the very type it was made from.
HostClassDesc triObjectDesc("Editable Mesh", GEOMOBJECT_CLASS_ID, triObjectClassID,
    []() -> void* { return static_cast<ReferenceTarget*>(CreateNewTriObject()); });
// Must stay below triObjectDesc: statics in one source are initialised in order of definition, and
// this one takes the descriptor's address.
BuiltinClass registerTriObject(&triObjectDesc);

// A chunk of a count and then that many records of `fields` 32-bit words each,
// words(record, w) putting a record's words at w.
template <class T, class Words>
void SaveRecords(ISave* isave, USHORT id, const std::vector<T>& records, std::size_t fields, Words words) {
  isave->BeginChunk(id);
  WriteU32(isave, static_cast<DWORD>(records.size()));
  DWORD w[kWordBlock];
  // Only whole records go into a block, so none is split between two writes. `fields` must be from
  // 1 to kWordBlock; a larger one would give 0 records per block and the loop would never advance.
  const std::size_t perBlock = kWordBlock / fields;
  for (std::size_t i = 0; i < records.size();) {
    const std::size_t k = std::min(perBlock, records.size() - i);
    for (std::size_t j = 0; j < k; ++j) words(records[i + j], w + j * fields);
    WriteU32s(isave, w, k * fields);
    i += k;
  }
  isave->EndChunk();
}

// Copies each coordinate's four bytes unconverted, so PointOf gets back exactly the same bits.
void PointWords(const Point3& p, DWORD* w) {
  std::memcpy(&w[0], &p.x, 4);
  std::memcpy(&w[1], &p.y, 4);
  std::memcpy(&w[2], &p.z, 4);
}
Point3 PointOf(const DWORD* w) {
  Point3 p;
  std::memcpy(&p.x, &w[0], 4);
  std::memcpy(&p.y, &w[1], 4);
  std::memcpy(&p.z, &w[2], 4);
  return p;
}

void SavePoints(ISave* isave, USHORT id, const std::vector<Point3>& pts) { SaveRecords(isave, id, pts, 3, PointWords); }

void SaveCorners(ISave* isave, USHORT id, const std::vector<TVFace>& faces) {
  SaveRecords(isave, id, faces, 3, [](const TVFace& f, DWORD* w) { std::copy(f.t, f.t + 3, w); });
}

// Reads n records of `fields` 32-bit words each, handing each to store.
template <class T, class Store>
IOResult LoadRecords(ILoad* iload, std::vector<T>& out, std::size_t fields, Store store) {
  DWORD n = 0;
  if (ReadU32(iload, n) != IO_OK) return IO_ERROR;
  std::vector<T> read;
  // A count of 100000 reserves 65536 records, and push_back grows the rest as records arrive.
  read.reserve(std::min(n, kReserveCap));
  DWORD w[kWordBlock];
  const std::size_t perBlock = kWordBlock / fields;
  for (std::size_t i = 0; i < n;) {
    const std::size_t k = std::min<std::size_t>(perBlock, n - i);
    if (ReadU32s(iload, w, k * fields) != IO_OK) return IO_ERROR;
    for (std::size_t j = 0; j < k; ++j) read.push_back(store(w + j * fields));
    i += k;
  }
  // `out` changes only once all n records are in; a failed read leaves it as it was.
  out = std::move(read);
  return IO_OK;
}

IOResult LoadPoints(ILoad* iload, std::vector<Point3>& pts) { return LoadRecords(iload, pts, 3, PointOf); }

// The words of a selection of `bits` bits, 32 to a word.
IOResult LoadWords(ILoad* iload, DWORD bits, std::vector<DWORD>& words) {
  // Rounds up without adding to `bits` first, so no count can wrap: 0 bits need 0 words, 32 need 1
  // and 33 need 2.
  const std::size_t n = bits / 32 + (bits % 32 ? 1 : 0);
  words.reserve(std::min<std::size_t>(n, kReserveCap));
  DWORD w[kWordBlock];
  for (std::size_t i = 0; i < n;) {
    const std::size_t k = std::min(kWordBlock, n - i);
    if (ReadU32s(iload, w, k) != IO_OK) return IO_ERROR;
    words.insert(words.end(), w, w + k);
    i += k;
  }
  return IO_OK;
}

TVFace Corners(const DWORD* w) {
  TVFace f;
  f.t[0] = w[0], f.t[1] = w[1], f.t[2] = w[2];
  return f;
}

// The indices are unsigned, so one check covers the range: with limit 4, index 3 passes and 4
// fails, and with limit 0 every index fails.
bool IndicesBelow(const DWORD* idx, std::size_t limit) {
  return idx[0] < limit && idx[1] < limit && idx[2] < limit;
}

}  // namespace

TriObject* CreateNewTriObject() { return new TriObject; }

RefTargetHandle TriObject::Clone(RemapDir&) {
  TriObject* copy = CreateNewTriObject();
  // The copied arrays share their stores with this mesh until either side is written.
  copy->mesh = mesh;
  for (int c = 0; c < NUM_OBJ_CHANS; ++c) copy->UpdateValidity(c, ChannelValidity(0, c));
  copy->SetObjectFlags(GetObjectFlags());
  return copy;
}

IOResult TriObject::Save(ISave* isave) {
  const Mesh& saved = mesh;  // read only: saving leaves shared arrays shared
  SavePoints(isave, kVertsChunk, saved.verts.Read());
  // Five words a face: three corners, smGroup, flags. The count and order must match the
  // kFacesChunk case in Load.
  SaveRecords(isave, kFacesChunk, saved.faces.Read(), 5, [](const Face& f, DWORD* w) {
    std::copy(f.v, f.v + 3, w);
    w[3] = f.smGroup, w[4] = f.flags;
  });
  SavePoints(isave, kTVertsChunk, saved.tVerts.Read());
  SaveCorners(isave, kTVFacesChunk, saved.tvFace.Read());
  // A mesh without normals of its own writes neither chunk, as older scenes.
  if (!saved.normalFaces.empty()) {
    SavePoints(isave, kNormalsChunk, saved.normals.Read());
    SaveCorners(isave, kNormalFacesChunk, saved.normalFaces.Read());
  }
  isave->BeginChunk(kVertSelChunk);
  int bits = saved.vertSel.GetSize();
  WriteU32(isave, static_cast<DWORD>(bits));
  // Packs 32 vertices to a word, lowest bit first: vertex 35 is bit 3 of the second word. With 40
  // vertices the second word uses 8 bits and the rest stay 0.
  for (int i = 0; i < bits; i += 32) {
    DWORD word = 0;
    for (int k = 0; k < 32 && i + k < bits; ++k)
      if (saved.vertSel[i + k]) word |= DWORD{1} << k;
    WriteU32(isave, word);
  }
  isave->EndChunk();
  isave->BeginChunk(kSelLevelChunk);
  WriteU32(isave, saved.selLevel);
  isave->EndChunk();
  return IO_OK;
}

IOResult TriObject::Load(ILoad* iload) {
  // Everything is read into a scratch mesh and checked before it replaces ours:
  // faces must name existing vertices, the selection must match the vertices.
  Mesh m;
  bool haveSel = false;
  BitArray sel;
  IOResult r = IO_OK;
  // Chunks may come in any order, because the checks between arrays wait until the loop is over.
  while (r == IO_OK && iload->OpenChunk() == IO_OK) {
    switch (iload->CurChunkID()) {
      case kVertsChunk:
        r = LoadPoints(iload, m.verts.Edit());
        break;
      case kTVertsChunk:
        r = LoadPoints(iload, m.tVerts.Edit());
        break;
      case kFacesChunk:
        r = LoadRecords(iload, m.faces.Edit(), 5, [](const DWORD* w) {
          Face f;
          f.v[0] = w[0], f.v[1] = w[1], f.v[2] = w[2], f.smGroup = w[3], f.flags = w[4];
          return f;
        });
        break;
      case kTVFacesChunk:
        r = LoadRecords(iload, m.tvFace.Edit(), 3, Corners);
        break;
      case kNormalsChunk:
        r = LoadPoints(iload, m.normals.Edit());
        break;
      case kNormalFacesChunk:
        r = LoadRecords(iload, m.normalFaces.Edit(), 3, Corners);
        break;
      case kVertSelChunk: {
        DWORD bits = 0;
        r = ReadU32(iload, bits);
        // BitArray takes its size as an int, so a count above the largest int is refused before
        // the cast below.
        if (r != IO_OK || bits > 0x7FFFFFFF) {
          r = IO_ERROR;
          break;
        }
        std::vector<DWORD> words;
        r = LoadWords(iload, bits, words);
        if (r == IO_OK) {
          // Sized only after the words were read, so a count whose words cannot be read fails
          // before the bits are allocated.
          sel.SetSize(static_cast<int>(bits));
          for (DWORD i = 0; i < bits; ++i)
            if (words[i / 32] >> (i % 32) & 1u) sel.Set(static_cast<int>(i));
          haveSel = true;
        }
        break;
      }
      case kSelLevelChunk:
        r = ReadU32(iload, m.selLevel);
        break;
      default:
        break;
    }
    // Runs after a failed read and after an unknown id too, so each opened chunk is closed; an
    // unknown one is otherwise ignored.
    if (iload->CloseChunk() != IO_OK) r = IO_ERROR;
  }
  if (r != IO_OK) return IO_ERROR;
  // Iterating the non-const m goes through Edit(), which copies nothing here because m shares its
  // stores with no other mesh.
  for (const Face& f : m.faces)
    if (!IndicesBelow(f.v, m.verts.size())) return IO_ERROR;
  for (const TVFace& f : m.tvFace)
    if (!IndicesBelow(f.t, m.tVerts.size())) return IO_ERROR;
  for (const TVFace& f : m.normalFaces)
    if (!IndicesBelow(f.t, m.normals.size())) return IO_ERROR;
  // Normal faces are either absent or exactly one per face.
  if (!m.normalFaces.empty() && m.normalFaces.size() != m.faces.size()) return IO_ERROR;
  if (haveSel && sel.GetSize() != m.getNumVerts()) return IO_ERROR;
  // Without a selection chunk the selection is still sized to the vertices, so vertSel has one bit
  // per vertex either way.
  m.vertSel = haveSel ? sel : BitArray(m.getNumVerts());
  // The only change to this object's mesh: every error return above leaves the old one whole.
  mesh = std::move(m);
  return IO_OK;
}
