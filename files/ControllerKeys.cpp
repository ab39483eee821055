// Controllers made from a file's keys.
#include "files/ControllerKeys.h"

#include "files/DataFileFormat.h"
#include "host/ClassDesc.h"
#include "keys/BezierTangents.h"

namespace {

// Turns keys parsed from a file into a new float controller on one channel parameter. PutFileKeys
// creates the controller and assigns it to the block, then hands each key to Append, which copies
// it into the host key type matching the kind. Sorting and the change message follow once, after
// the last key.
void Append(IKeyControl* control, int kind, const FileKey& k) {
  switch (kind) {
    case kKindBezier: {
      IBezFloatKey key;
      key.time = k.time;
      key.val = k.value;
      SetBezierTangentTypes(k.inType, k.outType, key);
      control->AppendKey(&key);
      break;
    }
    case kKindTCB: {
      ITCBFloatKey key;
      key.time = k.time;
      key.val = k.value;
      key.tens = k.tens;
      key.cont = k.cont;
      key.bias = k.bias;
      key.easeIn = k.easeIn;
      key.easeOut = k.easeOut;
      control->AppendKey(&key);
      break;
    }
    default: {
      ILinFloatKey key;
      key.time = k.time;
      key.val = k.value;
      control->AppendKey(&key);
      break;
    }
  }
}

}  // namespace

int PutFileKeys(IParamBlock* block, int param, int kind, BOOL preserve, const std::vector<FileKey>& keys) {
  // With the kind limited to these three, Append's default case only ever means Linear.
  if (!block || kind < kKindBezier || kind > kKindLinear) return 0;
  auto* ctrl = static_cast<Control*>(CreateInstance(CTRL_FLOAT_CLASS_ID, KindClass(kind)));
  if (!ctrl) return 0;
  block->SetController(param, ctrl, preserve);
  IKeyControl* control = GetKeyControlInterface(ctrl);
  if (!control) return 0;
  for (const FileKey& k : keys) Append(control, kind, k);
  // File order need not be time order: keys at 800, 0, 400 end up as 0, 400, 800.
  control->SortKeys();
  block->NotifyDependents(Interval(TIME_NegInfinity, TIME_PosInfinity), PART_GEOM, REFMSG_CHANGE, NOTIFY_ALL,
                          TRUE, nullptr);
  return 1;
}
