// The parameter table, conversion and persistence shared by every primitive.
#include "app/Primitive.h"

#include <cmath>
#include <cstring>
#include "host/SceneIO.h"

namespace {
// Keeps a primitive's parameters as floats in the order of its table. SetParam and Load both pass
// values through Held, so what they store follows the table's rounding and range. ConvertToType
// has BuildMesh fill a new triangle object on each call. Save and Load move the whole array as one
// chunk without names, so the order and number of table entries are part of the file format.
constexpr USHORT kPrimitiveParamsChunk = 0x0300;
}

Primitive::Primitive(const std::vector<PrimitiveParam>& t) : table(t) {
  for (const PrimitiveParam& p : table) values.push_back(p.defaultValue);
}

float Primitive::GetParam(int i) const {
  return i >= 0 && i < NumParams() ? values[static_cast<std::size_t>(i)] : 0.0f;
}

// The index must be valid, which the callers check. NaN goes first because it fails both range
// comparisons and would pass the clamp unchanged. With an integer range of 3 to 200, 2.6 rounds to
// 3 and 250.4 ends at 200.
float Primitive::Held(int i, float v) const {
  const PrimitiveParam& p = ParamInfo(i);
  if (std::isnan(v)) v = p.defaultValue;
  if (p.integer) v = std::round(v);
  return v < p.minValue ? p.minValue : v > p.maxValue ? p.maxValue : v;
}

bool Primitive::SetParam(int i, float v) {
  if (i < 0 || i >= NumParams()) return false;
  values[static_cast<std::size_t>(i)] = Held(i, v);
  // Sent after the value is stored, so a dependent that reads back at once gets the new one.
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
  TriObject* tri = CreateNewTriObject();
  BuildMesh(tri->GetMesh());
  return tri;
}

IOResult Primitive::Save(ISave* isave) {
  ULONG written = 0;
  isave->BeginChunk(kPrimitiveParamsChunk);
  IOResult res = isave->Write(values.data(), static_cast<ULONG>(values.size() * sizeof(float)), &written);
  isave->EndChunk();
  return res == IO_OK && written == values.size() * sizeof(float) ? IO_OK : IO_ERROR;
}

IOResult Primitive::Load(ILoad* iload) {
  IOResult res;
  while ((res = iload->OpenChunk()) == IO_OK) {
    if (iload->CurChunkID() == kPrimitiveParamsChunk) {
      std::vector<float> stored(values.size());
      ULONG read = 0;
      ULONG size = static_cast<ULONG>(stored.size() * sizeof(float));
      // A chunk shorter than the table fails here, before any member value has changed.
      if (iload->Read(stored.data(), size, &read) != IO_OK || read != size) return IO_ERROR;
      for (int i = 0; i < NumParams(); ++i) values[static_cast<std::size_t>(i)] = Held(i, stored[static_cast<std::size_t>(i)]);
    }
    if (iload->CloseChunk() != IO_OK) return IO_ERROR;
  }
  // IO_END is the normal way out of the loop; chunks with other ids were just closed and passed
  // over.
  return res == IO_END ? IO_OK : res;
}
