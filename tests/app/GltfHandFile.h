// glTF files made by hand for the import tests: accessors of any component type
// (quantized with normalization, or sparse) over one buffer beside the file, and
// the player's own evaluation of a weights sampler to compare the import with.
#pragma once
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "ProgramRun.h"

class GltfHandFile {
 public:
  nlohmann::json doc = {{"asset", {{"version", "2.0"}}}, {"accessors", nlohmann::json::array()},
                        {"bufferViews", nlohmann::json::array()}};
  std::string bin;
  nlohmann::json moreBuffers = nlohmann::json::array();  // after the one Write puts bin in

  // An accessor of values (count x the type's components), stored as
  // componentType: floats as they are, integers as round(value x scale).
  int Accessor(const std::vector<float>& values, const char* type, int componentType = 5126, bool normalized = false) {
    const int comps = Comps(type);
    const std::size_t count = values.size() / static_cast<std::size_t>(comps);
    int view = View(Encode(values, componentType, normalized));
    nlohmann::json a = {{"bufferView", view}, {"componentType", componentType}, {"count", count}, {"type", type}};
    if (normalized) a["normalized"] = true;
    return Push(a);
  }
  // The same values as a sparse accessor over zeros: only elements that are not
  // all zero are stored, with unsigned short indices.
  int Sparse(const std::vector<float>& values, const char* type, int componentType = 5126, bool normalized = false) {
    const std::size_t comps = static_cast<std::size_t>(Comps(type));
    std::vector<std::uint16_t> indices;
    std::vector<float> kept;
    for (std::size_t e = 0; e * comps < values.size(); ++e) {
      bool zero = true;
      for (std::size_t k = 0; k < comps; ++k) zero = zero && values[e * comps + k] == 0.0f;
      if (zero) continue;
      indices.push_back(static_cast<std::uint16_t>(e));
      for (std::size_t k = 0; k < comps; ++k) kept.push_back(values[e * comps + k]);
    }
    std::string indexBytes(reinterpret_cast<const char*>(indices.data()), indices.size() * 2);
    nlohmann::json a = {{"componentType", componentType}, {"count", values.size() / comps}, {"type", type},
                        {"sparse", {{"count", indices.size()},
                                    {"indices", {{"bufferView", View(indexBytes)}, {"componentType", 5123}}},
                                    {"values", {{"bufferView", View(Encode(kept, componentType, normalized))}}}}}};
    if (normalized) a["normalized"] = true;
    return Push(a);
  }
  // A buffer view over bytes appended to bin.
  int View(const std::string& bytes) {
    std::size_t at = bin.size();
    bin += bytes;
    bin.resize((bin.size() + 3) / 4 * 4, '\0');
    doc["bufferViews"].push_back({{"buffer", 0}, {"byteOffset", at}, {"byteLength", bytes.size()}});
    return static_cast<int>(doc["bufferViews"].size()) - 1;
  }
  int Push(const nlohmann::json& a) {
    doc["accessors"].push_back(a);
    return static_cast<int>(doc["accessors"].size()) - 1;
  }
  int Indices(const std::vector<std::uint16_t>& indices) {
    int view = View(std::string(reinterpret_cast<const char*>(indices.data()), indices.size() * 2));
    return Push({{"bufferView", view}, {"componentType", 5123}, {"count", indices.size()}, {"type", "SCALAR"}});
  }
  // Writes NAME.gltf and NAME.bin into dir.
  void Write(const std::filesystem::path& dir, const std::string& name) {
    doc["buffers"] = {{{"byteLength", bin.size()}, {"uri", name + ".bin"}}};
    for (const auto& b : moreBuffers) doc["buffers"].push_back(b);
    WriteText(dir / (name + ".gltf"), doc.dump());
    WriteText(dir / (name + ".bin"), bin);
  }

 private:
  static int Comps(const std::string& type) { return type == "SCALAR" ? 1 : type == "VEC2" ? 2 : type == "VEC3" ? 3 : 4; }
  static std::string Encode(const std::vector<float>& values, int componentType, bool normalized) {
    std::string out;
    for (float v : values) {
      if (componentType == 5126) {
        out.append(reinterpret_cast<const char*>(&v), 4);
        continue;
      }
      const bool small = componentType == 5120 || componentType == 5121;
      const bool sign = componentType == 5120 || componentType == 5122;
      double scale = !normalized ? 1.0 : small ? (sign ? 127.0 : 255.0) : (sign ? 32767.0 : 65535.0);
      long q = std::lround(v * scale);
      if (small) out += static_cast<char>(q & 0xff);
      else out += std::string{static_cast<char>(q & 0xff), static_cast<char>((q >> 8) & 0xff)};
    }
    return out;
  }
};

// A glTF player's weights at time t from a sampler: times, and per time one
// value per target (CUBICSPLINE: in tangents, values, out tangents), as the
// format defines them; the first value holds before the first time.
inline std::vector<double> PlayedWeights(const std::vector<float>& times, const std::vector<float>& output,
                                         const std::string& interpolation, std::size_t targets, double t) {
  const bool cubic = interpolation == "CUBICSPLINE";
  const std::size_t per = cubic ? 3 * targets : targets;
  auto value = [&](std::size_t k, std::size_t i) -> double { return output[k * per + (cubic ? targets : 0) + i]; };
  std::vector<double> w(targets);
  std::size_t k = 0;
  while (k + 1 < times.size() && t >= times[k + 1]) ++k;
  for (std::size_t i = 0; i < targets; ++i) {
    if (t <= times.front() || k + 1 == times.size() || interpolation == "STEP") {
      w[i] = value(t <= times.front() ? 0 : k, i);
      continue;
    }
    double span = static_cast<double>(times[k + 1]) - times[k], u = (t - times[k]) / span;
    if (!cubic) {
      w[i] = value(k, i) + u * (value(k + 1, i) - value(k, i));
      continue;
    }
    double b = output[k * per + 2 * targets + i] * span, a = output[(k + 1) * per + i] * span;
    double u2 = u * u, u3 = u2 * u;
    w[i] = (2 * u3 - 3 * u2 + 1) * value(k, i) + (u3 - 2 * u2 + u) * b + (-2 * u3 + 3 * u2) * value(k + 1, i) + (u3 - u2) * a;
  }
  return w;
}
