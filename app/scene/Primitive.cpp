// The parameter table, conversion and persistence shared by every primitive.
#include "app/scene/Primitive.h"

#include <cmath>
#include <cstring>
#include "app/scene/AppChunks.h"

namespace {
constexpr USHORT kPrimitiveParamsChunk = 0x0300;
}

// The table is copied, so a temporary list from a derived constructor may be passed. Each value
// starts at its default and shares its index with its table entry.
Primitive::Primitive(const std::vector<PrimitiveParam>& t) : table(t) {
  for (const PrimitiveParam& p : table) values.push_back(p.defaultValue);
}

float Primitive::GetParam(int i) const {
  return i >= 0 && i < NumParams() ? values[static_cast<std::size_t>(i)] : 0.0f;
}

float Primitive::Held(int i, float v) const {
  const PrimitiveParam& p = ParamInfo(i);
  // NaN must be replaced before the range check: it compares false with both bounds and would pass
  // through unchanged.
  if (std::isnan(v)) v = p.defaultValue;
  // Rounding halves away from zero comes before clamping, so 16.5 segments become 17, while 3 is
  // raised to a minimum of 4.
  if (p.integer) v = std::round(v);
  return v < p.minValue ? p.minValue : v > p.maxValue ? p.maxValue : v;
}

bool Primitive::SetParam(int i, float v) {
  if (i < 0 || i >= NumParams()) return false;
  values[static_cast<std::size_t>(i)] = Held(i, v);
  // Sent after the value is stored, so a dependent that reads back during the message sees the new
  // one.
  NotifyDependents(FOREVER, PART_ALL, REFMSG_CHANGE);
  return true;
}

int Primitive::FindParam(const char* name) const {
  for (int i = 0; i < NumParams(); ++i)
    if (name && std::strcmp(ParamInfo(i).name, name) == 0) return i;
  return -1;
}

int Primitive::CanConvertToType(Class_ID obtype) {
  return obtype == triObjectClassID ? 1 : Object::CanConvertToType(obtype);
}

Object* Primitive::ConvertToType(TimeValue t, Class_ID obtype) {
  if (obtype != triObjectClassID) return Object::ConvertToType(t, obtype);
  // Makes a new object on each call, with no link back to the primitive; the caller has to delete
  // it.
  TriObject* tri = CreateNewTriObject();
  BuildMesh(tri->GetMesh());
  return tri;
}

IOResult Primitive::Save(ISave* isave) {
  // The chunk is bare floats in table order, with no count or names. Reordering the table would
  // change the meaning of saved values, and adding a parameter would make older chunks too short
  // to load.
  return WriteBytesChunk(isave, kPrimitiveParamsChunk, values.data(), static_cast<ULONG>(values.size() * sizeof(float)));
}

IOResult Primitive::Load(ILoad* iload) {
  return ReadChunks(iload, [&](USHORT id) {
    if (id != kPrimitiveParamsChunk) return IO_OK;
    // Reading into a temporary leaves the current values untouched when the chunk is short. Held
    // then applies the same limits as SetParam, so mesh building can rely on them for loaded
    // values too.
    std::vector<float> stored(values.size());
    if (ReadBytes(iload, stored.data(), static_cast<ULONG>(stored.size() * sizeof(float))) != IO_OK) return IO_ERROR;
    for (int i = 0; i < NumParams(); ++i) values[static_cast<std::size_t>(i)] = Held(i, stored[static_cast<std::size_t>(i)]);
    return IO_OK;
  });
}
