// Decoding of compressed glTF data (GltfCompression.h).
#include "app/meshio/GltfCompression.h"

#include <draco/compression/decode.h>
#include <meshoptimizer.h>

#include <cstring>
#include <nlohmann/json.hpp>

#include "app/io/JsonText.h"

namespace {

// Turns compressed glTF data into plain buffers in two stages around the parser.
// PatchCompressedBuffers edits the JSON text beforehand so that the parser accepts it.
// DecodeCompressed then works on the parsed model, taking the meshopt buffer views first and the
// Draco primitives second, since a Draco primitive reads its bytes through a buffer view. Decoded
// bytes are appended to the model as new buffers, and the views or primitives are pointed at them.
// The appending can move the model's vectors, so references into buffers, bufferViews or accessors
// must not be used after it.
constexpr const char* kMeshopt = "EXT_meshopt_compression";
constexpr const char* kDraco = "KHR_draco_mesh_compression";
// Decoded data is bounded by what the compressed bytes can stand for, so a
// file cannot ask for more memory than a fixed multiple of its size.
constexpr std::size_t kMaxExpansion = 256;
constexpr std::size_t kMaxDecoded = std::size_t{1} << 31;

// The library's Value asserts its kind on every read: look before reading.
bool IntOf(const tinygltf::Value& object, const char* key, long long& out) {
  // Leaves out untouched on failure, so a caller's initial value serves as the default for an
  // optional key.
  if (!object.IsObject() || !object.Has(key) || !object.Get(key).IsNumber()) return false;
  double v = object.Get(key).GetNumberAsDouble();
  // Below 9e15 a double still holds every integer exactly. Writing the range test as a negation
  // also turns away NaN, and the cast back refuses fractions: 2.5 becomes 2, which differs.
  if (!(v >= 0 && v < 9e15) || v != static_cast<double>(static_cast<long long>(v))) return false;
  out = static_cast<long long>(v);
  return true;
}

std::string StringOf(const tinygltf::Value& object, const char* key) {
  // A missing key and one holding another kind of value look the same to the caller.
  if (!object.IsObject() || !object.Has(key) || !object.Get(key).IsString()) return "";
  return object.Get(key).Get<std::string>();
}

int NewBuffer(tinygltf::Model& model, std::vector<unsigned char> data) {
  tinygltf::Buffer b;
  b.data = std::move(data);
  model.buffers.push_back(std::move(b));
  return static_cast<int>(model.buffers.size()) - 1;
}

// The bytes [offset, offset + length) of buffer, when they are there.
bool Slice(const tinygltf::Model& model, long long buffer, long long offset, long long length, const unsigned char*& bytes) {
  // The result points into the buffer's own data, so callers must finish with it before they add
  // buffers to the model.
  if (buffer < 0 || static_cast<std::size_t>(buffer) >= model.buffers.size()) return false;
  const auto& data = model.buffers[static_cast<std::size_t>(buffer)].data;
  // The offset is tested first so that the subtraction cannot wrap. With 100 bytes, offset 90 and
  // length 20, 20 exceeds the 10 left and the slice is refused; offset 100 with length 0 passes.
  if (static_cast<unsigned long long>(offset) > data.size() ||
      static_cast<unsigned long long>(length) > data.size() - static_cast<std::size_t>(offset))
    return false;
  bytes = data.data() + offset;
  return true;
}

// Checks the declared sizes before allocating, decodes into a separate vector, undoes the filter
// there, and repoints the view only once everything has succeeded. A failure therefore leaves this
// view as it was.
bool DecodeMeshoptView(tinygltf::Model& model, std::size_t index, const tinygltf::Value& ext, std::string& error) {
  const std::string what = "buffer view " + std::to_string(index) + " (" + kMeshopt + ")";
  long long buffer = 0, offset = 0, length = 0, stride = 0, count = 0;
  if (!IntOf(ext, "buffer", buffer) || !IntOf(ext, "byteLength", length) || !IntOf(ext, "byteStride", stride) ||
      !IntOf(ext, "count", count)) {
    error = what + " lacks its buffer, byteLength, byteStride or count";
    return false;
  }
  // Optional: when the key is absent, offset stays 0.
  IntOf(ext, "byteOffset", offset);
  const std::string mode = StringOf(ext, "mode"), filter = StringOf(ext, "filter");
  const unsigned char* source = nullptr;
  if (!Slice(model, buffer, offset, length, source)) {
    error = what + ": its compressed bytes leave their buffer";
    return false;
  }
  const std::size_t n = static_cast<std::size_t>(count), size = static_cast<std::size_t>(stride);
  // Dividing kMaxDecoded by size keeps n * size from overflowing in the test after it. The extra
  // 65536 leaves room for small inputs: 100 compressed bytes may stand for up to 256 * 100 + 65536
  // = 91136 decoded ones.
  if (size == 0 || size > 256 || n > kMaxDecoded / size || n * size > kMaxExpansion * static_cast<std::size_t>(length) + 65536) {
    error = what + ": " + std::to_string(count) + " elements of " + std::to_string(stride) +
            " bytes cannot come from " + std::to_string(length) + " compressed bytes";
    return false;
  }
  std::vector<unsigned char> out(n * size);
  int status = -1;
  // The decoders assert their element sizes and counts instead of reporting them, so each mode's
  // conditions are tested before the call. A known mode with an unsuitable stride ends in the same
  // error as an unknown mode.
  if (mode == "ATTRIBUTES" && size % 4 == 0) {
    status = meshopt_decodeVertexBuffer(out.data(), n, size, source, static_cast<std::size_t>(length));
  } else if (mode == "TRIANGLES" && (size == 2 || size == 4) && n % 3 == 0) {
    status = meshopt_decodeIndexBuffer(out.data(), n, size, source, static_cast<std::size_t>(length));
  } else if (mode == "INDICES" && (size == 2 || size == 4)) {
    status = meshopt_decodeIndexSequence(out.data(), n, size, source, static_cast<std::size_t>(length));
  } else {
    error = what + " has mode \"" + mode + "\" with a byte stride of " + std::to_string(stride);
    return false;
  }
  if (status != 0) {
    error = what + ": the compressed data is damaged";
    return false;
  }
  // Filters rewrite the decoded elements in place, so they can run only after a successful decode.
  // A known filter with the wrong stride, such as QUATERNION with 4, falls through to the error.
  if (filter == "OCTAHEDRAL" && (size == 4 || size == 8)) meshopt_decodeFilterOct(out.data(), n, size);
  else if (filter == "QUATERNION" && size == 8) meshopt_decodeFilterQuat(out.data(), n, size);
  else if (filter == "EXPONENTIAL") meshopt_decodeFilterExp(out.data(), n, size);
  else if (!filter.empty() && filter != "NONE") {
    error = what + " has filter \"" + filter + "\" with a byte stride of " + std::to_string(stride);
    return false;
  }
  tinygltf::BufferView& view = model.bufferViews[index];
  // The view may use fewer bytes than were decoded but not more, or its accessors could be led
  // past the end of the new buffer.
  if (view.byteLength > out.size()) {
    error = what + " is " + std::to_string(view.byteLength) + " bytes long but decodes to " + std::to_string(out.size());
    return false;
  }
  // NewBuffer grows buffers and not bufferViews, so the view reference stays valid. The new buffer
  // holds this view's data alone, hence the offset of 0.
  view.buffer = NewBuffer(model, std::move(out));
  view.byteOffset = 0;
  view.extensions.erase(kMeshopt);
  return true;
}

// A new float (or, for indices, unsigned int) accessor over new bytes.
int NewAccessor(tinygltf::Model& model, std::vector<unsigned char> data, int componentType, int type, std::size_t count) {
  // Offsets and stride keep their defaults, so the elements must be tightly packed from the first
  // byte. Both bufferViews and accessors grow here, which may invalidate references into either.
  tinygltf::BufferView view;
  view.byteLength = data.size();
  view.buffer = NewBuffer(model, std::move(data));
  model.bufferViews.push_back(view);
  tinygltf::Accessor a;
  a.bufferView = static_cast<int>(model.bufferViews.size()) - 1;
  a.componentType = componentType;
  a.type = type;
  a.count = count;
  model.accessors.push_back(a);
  return static_cast<int>(model.accessors.size()) - 1;
}

// Replaces the primitive's indices and the attributes the extension lists with new accessors. The
// primitive lives in meshes, which does not grow here, so prim and the extension read from it stay
// valid throughout.
bool DecodeDracoPrimitive(tinygltf::Model& model, tinygltf::Primitive& prim, const std::string& what, std::string& error) {
  const tinygltf::Value& ext = prim.extensions.at(kDraco);
  long long viewIndex = -1;
  if (!IntOf(ext, "bufferView", viewIndex) || static_cast<std::size_t>(viewIndex) >= model.bufferViews.size() ||
      !ext.Has("attributes") || !ext.Get("attributes").IsObject()) {
    error = what + " (" + kDraco + ") lacks its buffer view or attributes";
    return false;
  }
  const tinygltf::BufferView& view = model.bufferViews[static_cast<std::size_t>(viewIndex)];
  const unsigned char* bytes = nullptr;
  if (!Slice(model, view.buffer, static_cast<long long>(view.byteOffset), static_cast<long long>(view.byteLength), bytes)) {
    error = what + " (" + kDraco + "): its buffer view leaves its buffer";
    return false;
  }
  // The decoder buffer refers to the model's bytes without copying them, so decoding has to finish
  // before any buffer is added.
  draco::DecoderBuffer in;
  in.Init(reinterpret_cast<const char*>(bytes), view.byteLength);
  draco::Decoder decoder;
  auto decoded = decoder.DecodeMeshFromBuffer(&in);
  if (!decoded.ok() || !decoded.value()) {
    error = what + " (" + kDraco + "): " + (decoded.ok() ? "no mesh" : decoded.status().error_msg_string());
    return false;
  }
  const draco::Mesh& mesh = *decoded.value();
  const std::size_t points = mesh.num_points(), faces = mesh.num_faces();
  // A point is counted at 16 bytes, the size of a four-float attribute, and a face at 12, three
  // 32-bit indices. A 100-byte view thus allows 91136 / 16 = 5696 points and 7594 faces. The test
  // bounds the arrays built below, and is the last use of view before NewAccessor may move it.
  if (points * 16 > kMaxExpansion * view.byteLength + 65536 || faces * 12 > kMaxExpansion * view.byteLength + 65536) {
    error = what + " (" + kDraco + ") decodes to more than its bytes can hold";
    return false;
  }
  std::vector<unsigned char> indices(faces * 12);
  for (draco::FaceIndex f(0); f < mesh.num_faces(); ++f)
    for (int k = 0; k < 3; ++k) {
      std::uint32_t v = mesh.face(f)[k].value();
      // Each corner takes 4 bytes: corner 1 of face 2 lands at (2 * 3 + 1) * 4 = 28.
      std::memcpy(&indices[(f.value() * 3 + static_cast<std::size_t>(k)) * 4], &v, 4);
    }
  prim.indices = NewAccessor(model, std::move(indices), TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT, TINYGLTF_TYPE_SCALAR, faces * 3);
  const tinygltf::Value& attributes = ext.Get("attributes");
  for (const std::string& name : attributes.Keys()) {
    auto it = prim.attributes.find(name);
    long long id = -1;
    // A name the primitive itself does not declare is skipped. An attribute the extension does not
    // list keeps the accessor it has.
    if (it == prim.attributes.end()) continue;
    const draco::PointAttribute* pa = IntOf(attributes, name.c_str(), id) && id <= 0x7fffffff
                                          ? mesh.GetAttributeByUniqueId(static_cast<std::uint32_t>(id))
                                          : nullptr;
    if (!pa || it->second < 0 || static_cast<std::size_t>(it->second) >= model.accessors.size()) {
      error = what + " (" + kDraco + ") has no attribute " + name;
      return false;
    }
    // The declared accessor supplies the element type, and the decoded attribute must have the
    // same number of components, because the copy below lays out comps floats per point.
    const int type = model.accessors[static_cast<std::size_t>(it->second)].type;
    const int comps = type == TINYGLTF_TYPE_SCALAR ? 1 : type == TINYGLTF_TYPE_VEC2 ? 2 : type == TINYGLTF_TYPE_VEC3 ? 3 : 4;
    if (pa->num_components() != comps) {
      error = what + " (" + kDraco + ") attribute " + name + " has " + std::to_string(pa->num_components()) +
              " components, its accessor " + std::to_string(comps);
      return false;
    }
    std::vector<unsigned char> data(points * static_cast<std::size_t>(comps) * 4);
    float value[4] = {0, 0, 0, 0};
    for (draco::PointIndex p(0); p < mesh.num_points(); ++p) {
      // Several points may share one stored value, so each point is mapped to its value first. The
      // result has one element per point, in the numbering the new indices use.
      if (!pa->ConvertValue<float>(pa->mapped_index(p), static_cast<std::int8_t>(comps), value)) {
        error = what + " (" + kDraco + ") attribute " + name + " does not convert to numbers";
        return false;
      }
      std::memcpy(&data[p.value() * static_cast<std::size_t>(comps) * 4], value, static_cast<std::size_t>(comps) * 4);
    }
    // Only this primitive's entry changes; the old accessor stays in the model for others that
    // name it.
    it->second = NewAccessor(model, std::move(data), TINYGLTF_COMPONENT_TYPE_FLOAT, type, points);
  }
  // Must come last, since ext and attributes refer into the entry erased here.
  prim.extensions.erase(kDraco);
  return true;
}

// What the parser would refuse in a compressed file: a meshopt fallback buffer
// without data gets a stand-in of four bytes (its views are all decoded into
// buffers of their own); a Draco primitive's indices, whose accessor has no
// buffer view, are left to the decoder.
bool PatchForParser(nlohmann::json& doc) {
  bool changed = false;
  if (!doc.is_object()) return false;
  // Returns a pointer into o, or null unless the named extension is an object. Callers must not
  // use it once they have changed o.
  auto extension = [](const nlohmann::json& o, const char* name) -> const nlohmann::json* {
    if (!o.is_object() || !o.contains("extensions") || !o["extensions"].is_object()) return nullptr;
    auto it = o["extensions"].find(name);
    return it != o["extensions"].end() && it->is_object() ? &*it : nullptr;
  };
  if (doc.contains("buffers") && doc["buffers"].is_array())
    for (auto& b : doc["buffers"]) {
      const nlohmann::json* ext = extension(b, kMeshopt);
      // A fallback buffer with a uri is left alone, as it names data of its own.
      if (!ext || b.contains("uri") || ext->value("fallback", false) != true) continue;
      b["uri"] = "data:application/octet-stream;base64,AAAAAA==";
      b["byteLength"] = 4;
      changed = true;
    }
  if (doc.contains("meshes") && doc["meshes"].is_array())
    for (auto& m : doc["meshes"]) {
      if (!m.is_object() || !m.contains("primitives") || !m["primitives"].is_array()) continue;
      for (auto& p : m["primitives"])
        if (extension(p, kDraco) && p.contains("indices")) {
          p.erase("indices");
          changed = true;
        }
    }
  return changed;
}

std::uint32_t U32(const std::string& s, std::size_t at) {
  std::uint32_t v = 0;
  std::memcpy(&v, s.data() + at, 4);
  return v;
}

void PutU32(std::string& s, std::uint32_t v) { s.append(reinterpret_cast<const char*>(&v), 4); }

}  // namespace

bool PatchCompressedBuffers(const std::string& bytes, std::string& patched) {
  // A plain text search spares files that mention neither extension a second JSON parse.
  if (bytes.find(kMeshopt) == std::string::npos && bytes.find(kDraco) == std::string::npos) return false;
  const bool binary = bytes.size() >= 20 && bytes.compare(0, 4, "glTF") == 0;
  std::size_t jsonAt = 0, jsonLength = bytes.size();
  if (binary) {
    // In a GLB file the 12-byte header is followed by the first chunk's length at 12, its type at
    // 16 and its data at 20.
    jsonLength = U32(bytes, 12);
    jsonAt = 20;
    if (jsonLength > bytes.size() - 20) return false;  // the parser says what is wrong
  }
  // The parser reads nesting without recursion; what it refuses the glTF parser
  // refuses too, and says why.
  nlohmann::json doc = nlohmann::json::parse(bytes.begin() + static_cast<std::ptrdiff_t>(jsonAt),
                                             bytes.begin() + static_cast<std::ptrdiff_t>(jsonAt + jsonLength), nullptr, false);
  if (doc.is_discarded() || !PatchForParser(doc)) return false;
  std::string text = JsonText(doc);
  if (!binary) {
    patched = std::move(text);
    return true;
  }
  // GLB chunks are aligned to 4 bytes, and JSON is padded with spaces: 101 characters become 104.
  text.resize((text.size() + 3) / 4 * 4, ' ');
  const std::string rest = bytes.substr(jsonAt + jsonLength);
  std::string out = bytes.substr(0, 8);
  // The total is the header, the JSON chunk's own 8 bytes, its text, and the remaining chunks
  // copied with their headers. Text of 104 and a rest of 1008 give 1132.
  PutU32(out, static_cast<std::uint32_t>(12 + 8 + text.size() + rest.size()));
  PutU32(out, static_cast<std::uint32_t>(text.size()));
  out.append(bytes, 16, 4);
  out += text;
  out += rest;
  patched = std::move(out);
  return true;
}

// Stops at the first failure, which can leave the model partly decoded.
bool DecodeCompressed(tinygltf::Model& model, std::string& error) {
  for (std::size_t i = 0; i < model.bufferViews.size(); ++i) {
    auto it = model.bufferViews[i].extensions.find(kMeshopt);
    if (it == model.bufferViews[i].extensions.end()) continue;
    // A copy, because DecodeMeshoptView erases this entry from the view.
    const tinygltf::Value ext = it->second;
    if (!DecodeMeshoptView(model, i, ext, error)) return false;
  }
  for (std::size_t m = 0; m < model.meshes.size(); ++m)
    for (std::size_t p = 0; p < model.meshes[m].primitives.size(); ++p) {
      tinygltf::Primitive& prim = model.meshes[m].primitives[p];
      if (prim.extensions.count(kDraco) &&
          !DecodeDracoPrimitive(model, prim, "mesh " + std::to_string(m) + " primitive " + std::to_string(p), error))
        return false;
    }
  return true;
}
