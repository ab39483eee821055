// Channel.keys, set_keys and delete_keys: a channel value's key table as numpy
// arrays of frames and values, put and removed many keys at a time as one undo
// step, as the host's track view edits keys.
#include <pybind11/numpy.h>

#include <array>
#include <cmath>
#include <limits>

#include "app/hostapp/ParameterKeys.h"
#include "host/AnimState.h"
#include "python/SceneChange.h"
#include "python/BlockValues.h"
#include "python/ChannelValues.h"

namespace py = pybind11;

namespace {

using FrameArray = py::array_t<double, py::array::c_style | py::array::forcecast>;

// A one-dimensional array of numbers; a string or a 2-D array is the caller's mistake.
FrameArray Numbers(const py::object& given, const char* what) {
  // numpy can read "12" as a single number without dimensions, so without this test the caller
  // would be told about dimensions rather than about the string.
  if (py::isinstance<py::str>(given)) Raise(ErrorKind::kValue, std::string(what) + " must be numbers, not a string");
  FrameArray a = FrameArray::ensure(given);
  // ensure answers an empty handle instead of throwing. No Python error may stay set when the C++
  // exception is thrown, hence the clearing first.
  if (!a) {
    PyErr_Clear();
    Raise(ErrorKind::kValue, std::string(what) + " must be a sequence of numbers");
  }
  if (a.ndim() != 1) Raise(ErrorKind::kValue, std::string(what) + " must be one-dimensional");
  return a;
}

std::vector<TimeValue> TicksOf(const FrameArray& frames) {
  std::vector<TimeValue> ticks;
  ticks.reserve(static_cast<std::size_t>(frames.shape(0)));
  // Order is kept, so ticks[i] belongs to frames.at(i); SetKeys relies on that to pair ticks with
  // values. A frame that falls between ticks raises from FrameTicks.
  for (py::ssize_t i = 0; i < frames.shape(0); ++i) ticks.push_back(FrameTicks(frames.at(i)));
  return ticks;
}

// Tangent types per key from None, one name for all, or a name per key.
std::vector<int> TangentTypes(const py::object& given, std::size_t count, const char* what) {
  // -1 stands for no type asked for: a replaced key then keeps its types and a new one becomes
  // smooth.
  if (given.is_none()) return std::vector<int>(count, -1);
  if (py::isinstance<py::str>(given)) return std::vector<int>(count, TangentNamed(given.cast<std::string>(), what));
  std::vector<int> types;
  for (const py::handle& name : given) {
    if (!py::isinstance<py::str>(name)) Raise(ErrorKind::kValue, std::string(what) + " must be tangent names");
    types.push_back(TangentNamed(name.cast<std::string>(), what));
  }
  // A list has to match the keys one for one: two names for three keys raise instead of being
  // repeated or padded.
  if (types.size() != count)
    Raise(ErrorKind::kValue, std::string(what) + " names " + std::to_string(types.size()) + " tangents for " +
                                 std::to_string(count) + " keys");
  return types;
}

// Reads without CheckInUse, so the keys of a channel that is not in use can still be looked at,
// while SetKeys and DeleteKeys refuse such a channel.
py::object Keys(const ChannelRef& ch, const std::string& value) {
  const ChannelValue& v = ChannelValueNamed(value);
  Control* control = ChannelBlock(ch.mod.Get(), ch.index)->GetController(v.param);
  std::optional<KeyKind> kind = KeyKindOf(control);
  // Without a controller of a known kind, table is null and count is 0. The arrays then come out
  // empty, the kind None, and the loop that dereferences kind does not run.
  IKeyControl* table = kind ? GetKeyControlInterface(control) : nullptr;
  auto count = static_cast<py::ssize_t>(table ? table->GetNumKeys() : 0);
  py::array_t<double> frames(count);
  py::array_t<float> values(count);
  py::list in, out;
  std::array<py::array_t<float>, 5> tcb;
  if (kind == KeyKind::kTcb)
    for (auto& a : tcb) a = py::array_t<float>(count);
  const double tpf = GetTicksPerFrame();
  for (py::ssize_t i = 0; i < count; ++i) {
    int k = static_cast<int>(i);
    TimeValue t = 0;
    float val = 0;
    // GetKey fills whatever key struct it is handed, so the struct's type must follow the
    // controller's kind.
    switch (*kind) {
      case KeyKind::kBezier: {
        IBezFloatKey key;
        table->GetKey(k, &key);
        t = key.time, val = key.val;
        // The remainder keeps the index within the six names, so a tangent number beyond them
        // wraps round instead of reading past the array.
        in.append(kTangents[static_cast<std::size_t>(GetInTanType(key.flags)) % kTangents.size()]);
        out.append(kTangents[static_cast<std::size_t>(GetOutTanType(key.flags)) % kTangents.size()]);
        break;
      }
      case KeyKind::kTcb: {
        ITCBFloatKey key;
        table->GetKey(k, &key);
        t = key.time, val = key.val;
        // The order here is that of the five last arguments given to the Keys class below; the two
        // must change together.
        std::array<float, 5> fields = {key.tens, key.cont, key.bias, key.easeIn, key.easeOut};
        for (std::size_t f = 0; f < 5; ++f) tcb[f].mutable_at(i) = fields[f];
        break;
      }
      case KeyKind::kLinear: {
        ILinFloatKey key;
        table->GetKey(k, &key);
        t = key.time, val = key.val;
        break;
      }
    }
    // tpf is a double, so a key between frames keeps its fraction: at 160 ticks a frame, tick 400
    // reads as frame 2.5.
    frames.mutable_at(i) = t / tpf;
    values.mutable_at(i) = val;
  }
  py::object kindName = kind ? py::object(py::str(kKinds[static_cast<std::size_t>(*kind)])) : py::none();
  py::object keysClass = py::module_::import("blendcraft._keys").attr("Keys");
  // Other kinds leave the five TCB arrays out of the call, so the Python class's defaults stand in
  // for them. The tangent tuples are filled for Bezier keys alone and are empty otherwise.
  if (kind != KeyKind::kTcb) return keysClass(value, kindName, frames, values, py::tuple(in), py::tuple(out));
  return keysClass(value, kindName, frames, values, py::tuple(in), py::tuple(out), tcb[0], tcb[1], tcb[2], tcb[3],
                   tcb[4]);
}

void SetKeys(const ChannelRef& ch, const std::string& value, const py::object& frameList, const py::object& valueList,
             const std::optional<std::string>& kindName, const py::object& inTangent, const py::object& outTangent) {
  // The arguments are checked in full before SceneChange begins, so a ValueError from these checks
  // leaves the scene and the undo history as they were. What remains for the change itself is what
  // PutParameterKeys refuses.
  const ChannelValue& v = ChannelValueNamed(value);
  FrameArray frames = Numbers(frameList, "frames");
  FrameArray values = Numbers(valueList, "values");
  if (frames.shape(0) != values.shape(0))
    Raise(ErrorKind::kValue, "frames and values differ in length: " + std::to_string(frames.shape(0)) + " and " +
                                 std::to_string(values.shape(0)));
  std::vector<TimeValue> ticks = TicksOf(frames);
  // Repeats are sought in a sorted copy because ticks must stay in step with values. Frames 10, 5,
  // 10 sort to 5, 10, 10 and the equal neighbours are refused.
  std::vector<TimeValue> sorted = ticks;
  std::sort(sorted.begin(), sorted.end());
  if (std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end())
    Raise(ErrorKind::kValue, "frames must differ from each other");
  IParamBlock* block = ChannelBlock(CheckInUse(ch), ch.index);
  // A kind that was asked for is not compared with the value's present keys here; a mismatch comes
  // back from PutParameterKeys as an error.
  KeyKind kind = kindName ? static_cast<KeyKind>(Choice(kindName, kKinds, "kind")) : ChannelKeyKind(block, v.param);
  std::vector<int> in = TangentTypes(inTangent, ticks.size(), "in_tangent");
  std::vector<int> out = TangentTypes(outTangent, ticks.size(), "out_tangent");
  // This has to wait until kind is settled: with kind left out, the channel's present keys may
  // have made it tcb or linear.
  if (kind != KeyKind::kBezier && !(inTangent.is_none() && outTangent.is_none()))
    Raise(ErrorKind::kValue, "tangent types are for bezier keys");
  std::vector<ParameterKey> keys(ticks.size());
  for (std::size_t i = 0; i < keys.size(); ++i) {
    double val = values.at(static_cast<py::ssize_t>(i));
    // Tested while still a double: 1e39 is finite there but beyond a float, and casting such a
    // value would be undefined.
    if (!std::isfinite(val) || std::fabs(val) > std::numeric_limits<float>::max())
      Raise(ErrorKind::kValue, "value " + std::to_string(i) + " is not a finite single-precision number");
    keys[i] = {ticks[i], static_cast<float>(val), in[i], out[i]};
  }
  Session& s = ch.mod.Host();
  // The keys go in through one call inside one change, which is what makes them a single undo step
  // however many there are.
  SceneChange(s, "Set Keys", [&] {
    std::string error;
    if (!PutParameterKeys(block, v.param, kind, keys, error))
      Raise(ErrorKind::kValue, std::string(v.name) + " of channel " + std::to_string(ch.index) + ": " + error +
                                   "; delete_keys(\"" + v.name + "\") first to key it as " +
                                   kKinds[static_cast<std::size_t>(kind)]);
  });
  // Drawn after the change has ended, so the views show the new keys' effect at the time the
  // slider stands on.
  s.App().DrawViews(s.App().HostCurrentTime());
}

void DeleteKeys(const ChannelRef& ch, const std::string& value, const std::optional<py::object>& frameList) {
  const ChannelValue& v = ChannelValueNamed(value);
  std::vector<TimeValue> ticks;
  if (frameList) {
    ticks = TicksOf(Numbers(*frameList, "frames"));
    // An empty ticks list tells DeleteParameterKeys to remove every key, which is meant for frames
    // left as None. An empty list from the caller must therefore stop here, or it would clear the
    // whole table.
    if (ticks.empty()) return;
  }
  IParamBlock* block = ChannelBlock(CheckInUse(ch), ch.index);
  Control* control = block->GetController(v.param);
  // The frames are looked up before the change begins, so one frame without a key refuses the call
  // with nothing removed. KeyKindOf comes first so that GetKeyIndex is asked just of a controller
  // that has keys of a known kind. With frames as None the loop has nothing to check.
  for (std::size_t i = 0; i < ticks.size(); ++i)
    if (!KeyKindOf(control) || control->GetKeyIndex(ticks[i]) < 0)
      Raise(ErrorKind::kValue, std::string(v.name) + " of channel " + std::to_string(ch.index) + " has no key at frame " +
                                   py::repr(py::float_(ticks[i] / static_cast<double>(GetTicksPerFrame()))).cast<std::string>());
  Session& s = ch.mod.Host();
  SceneChange(s, "Delete Keys", [&] {
    std::string error;
    // The current time goes along because a value that loses its last key keeps the value it had
    // at that time.
    if (!DeleteParameterKeys(block, v.param, ticks, s.App().HostCurrentTime(), error))
      Raise(ErrorKind::kValue, std::string(v.name) + " of channel " + std::to_string(ch.index) + ": " + error);
  });
  s.App().DrawViews(s.App().HostCurrentTime());
}

}  // namespace

// The py::arg entries pair with the functions' parameters by position, so their order must follow
// the signatures of Keys, SetKeys and DeleteKeys. Reading defaults to percent, while setting and
// deleting make the caller name the value.
void BindKeyArrays(ChannelClass& c) {
  c.def("keys", &Keys, py::arg("value") = "percent",
        R"(The keys of value (percent, progression or smoothing) as a blendcraft.Keys: frames
(float64, in the host's frames) and values (float32) as numpy arrays in time
order, the controller's kind (bezier, tcb, linear, or None without keys), and
for Bezier keys the in and out tangent types by name.)")
      .def("set_keys", &SetKeys, py::arg("value"), py::arg("frames"), py::arg("values"), py::kw_only(),
           py::arg("kind") = py::none(), py::arg("in_tangent") = py::none(), py::arg("out_tangent") = py::none(),
           R"(Keys value (percent, progression or smoothing) at every frame of frames with
the matching entry of values, as one undo step "Set Keys".

The values are stored as given (no limits apply; those apply when the channel
is read or evaluated) and no rest key is added. A key at a frame that already
holds one replaces it; the other keys stay. kind (bezier, tcb or linear) is the
controller a value without keys gets; by default the kind of the value's keys,
else of the channel's other keyed values, else bezier. in_tangent and
out_tangent, one name for every key or a name per key (smooth, linear, step,
fast, slow, custom), set Bezier tangent types; left out, a replaced key keeps
its types and a new one is smooth. Frames must fall on whole ticks. ValueError
for frames and values of different lengths, repeated frames, a kind other than
that of the value's keys, or tangents for keys that are not Bezier.)")
      .def("delete_keys", &DeleteKeys, py::arg("value"), py::arg("frames") = py::none(),
           R"(Removes the keys of value at frames, or every key when frames is None, as one
undo step "Delete Keys". A value left without keys keeps, unanimated, the
stored value it had at the current frame. ValueError for a frame without a key.)");
}
