// Saving, loading and cloning of parameter blocks, and the block's class
// descriptor through which the scene loader recreates them. Controllers travel
// as the block's references; the block's chunks hold its layout, version and
// constant values.
#include <utility>

#include "host/ChunkValues.h"
#include "host/ClassDesc.h"
#include "host/ParamBlockImpl.h"

namespace {

constexpr USHORT kLayoutChunk = 0x0010;
constexpr USHORT kVersionChunk = 0x0020;
constexpr USHORT kValuesChunk = 0x0030;

bool KnownType(DWORD t) { return t <= TYPE_BOOL; }

IOResult ReadLayout(ILoad* iload, std::vector<ParamBlockImpl::Param>& layout, bool& withIds) {
  DWORD ids = 0, count = 0;
  if (ReadU32(iload, ids) != IO_OK || ReadU32(iload, count) != IO_OK || ids > 1) return IO_ERROR;
  withIds = ids == 1;
  // Each entry must be in the chunk: a damaged count fails at the first missing
  // entry rather than allocating for it.
  for (DWORD i = 0; i < count; ++i) {
    DWORD type = 0, animatable = 0, id = 0;
    if (ReadU32(iload, type) != IO_OK || ReadU32(iload, animatable) != IO_OK || ReadU32(iload, id) != IO_OK)
      return IO_ERROR;
    if (!KnownType(type) || animatable > 1) return IO_ERROR;
    ParamBlockImpl::Param p;
    p.type = static_cast<ParamType>(type);
    p.animatable = static_cast<BOOL>(animatable);
    p.id = id;
    layout.push_back(p);
  }
  return IO_OK;
}

IOResult ReadValues(ILoad* iload, std::vector<ParamBlockImpl::Param>& layout) {
  DWORD count = 0;
  if (ReadU32(iload, count) != IO_OK || count != layout.size()) return IO_ERROR;
  for (ParamBlockImpl::Param& p : layout) {
    IOResult r = p.type == TYPE_FLOAT ? ReadF32(iload, p.f) : ReadI32(iload, p.i);
    if (r != IO_OK) return IO_ERROR;
  }
  return IO_OK;
}

HostClassDesc paramBlockDesc("ParamBlock", PARAMETER_BLOCK_CLASS_ID, PARAMBLOCK_CLASS_ID,
    []() -> void* { return static_cast<ReferenceTarget*>(new ParamBlockImpl); });
BuiltinClass registerParamBlock(&paramBlockDesc);

}  // namespace

IOResult ParamBlockImpl::Save(ISave* isave) {
  IOResult r = IO_OK;
  auto keep = [&r](IOResult step) {
    if (r == IO_OK) r = step;
  };
  isave->BeginChunk(kLayoutChunk);
  keep(WriteU32(isave, withIds ? 1 : 0));
  keep(WriteU32(isave, static_cast<DWORD>(params.size())));
  for (const Param& p : params) {
    keep(WriteU32(isave, static_cast<DWORD>(p.type)));
    keep(WriteU32(isave, p.animatable ? 1 : 0));
    keep(WriteU32(isave, p.id));
  }
  isave->EndChunk();
  isave->BeginChunk(kVersionChunk);
  keep(WriteU32(isave, version));
  isave->EndChunk();
  isave->BeginChunk(kValuesChunk);
  keep(WriteU32(isave, static_cast<DWORD>(params.size())));
  for (const Param& p : params) keep(p.type == TYPE_FLOAT ? WriteF32(isave, p.f) : WriteI32(isave, p.i));
  isave->EndChunk();
  return r;
}

// Reads into a fresh layout and takes it only when every chunk was sound.
// Controllers already restored into the slots stay with their parameters.
IOResult ParamBlockImpl::Load(ILoad* iload) {
  std::vector<Param> layout;
  bool ids = false, haveLayout = false;
  DWORD v = 0;
  IOResult r = IO_OK;
  while (r == IO_OK && iload->OpenChunk() == IO_OK) {
    switch (iload->CurChunkID()) {
      case kLayoutChunk:
        r = haveLayout ? IO_ERROR : ReadLayout(iload, layout, ids);
        haveLayout = true;
        break;
      case kVersionChunk: r = ReadU32(iload, v); break;
      case kValuesChunk: r = haveLayout ? ReadValues(iload, layout) : IO_ERROR; break;
      default: break;
    }
    if (iload->CloseChunk() != IO_OK) r = IO_ERROR;
  }
  if (r != IO_OK || !haveLayout) return IO_ERROR;
  for (std::size_t i = 0; i < params.size(); ++i) {
    if (!params[i].ctrl) continue;
    if (i >= layout.size() || !layout[i].animatable) return IO_ERROR;
    layout[i].ctrl = params[i].ctrl;
  }
  params = std::move(layout);
  version = v;
  withIds = ids;
  return IO_OK;
}

RefTargetHandle ParamBlockImpl::Clone(RemapDir& remap) {
  std::vector<Param> layout = params;
  for (Param& p : layout) p.ctrl = nullptr;
  auto* copy = new ParamBlockImpl(std::move(layout), version, withIds);
  for (int i = 0; i < NumRefs(); ++i)
    if (params[i].ctrl) copy->ReplaceReference(i, remap.CloneRef(params[i].ctrl));
  return copy;
}
