// A glTF file as a player sees it, read with the library and nothing of this
// program's reader: the vertex arrays the primitives share, each target's deltas,
// the weights animation, and the host vertex of each file vertex from the file's
// own record, so that tests can play the file itself against the rendered mesh.
#pragma once
#include <tiny_gltf.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "host/Mesh.h"

struct GltfRawFile {
  tinygltf::Model model;
  std::vector<Point3> positions, normals;  // per file vertex, in the host's axes
  std::vector<float> uvs;                  // 2 per file vertex, as stored
  std::vector<std::vector<Point3>> targets;
  std::vector<float> times, weights;  // weights: times x targets
  std::string interpolation;
  std::vector<std::uint32_t> hostOf;  // per file vertex
  std::vector<std::vector<std::uint32_t>> indices;  // per primitive

  template <class T>
  std::vector<T> Read(int index, int comps) const {
    const tinygltf::Accessor& a = model.accessors[static_cast<std::size_t>(index)];
    const tinygltf::BufferView& v = model.bufferViews[static_cast<std::size_t>(a.bufferView)];
    std::vector<T> out(a.count * static_cast<std::size_t>(comps));
    std::memcpy(out.data(), model.buffers[0].data.data() + v.byteOffset + a.byteOffset, out.size() * sizeof(T));
    return out;
  }
  std::vector<Point3> Points(int index) const {
    std::vector<float> f = Read<float>(index, 3);
    std::vector<Point3> p(f.size() / 3);
    for (std::size_t i = 0; i < p.size(); ++i) p[i] = Point3(f[3 * i], -f[3 * i + 2], f[3 * i + 1]);
    return p;
  }

  bool Load(const std::string& path, std::string& error) {
    tinygltf::TinyGLTF gltf;
    std::string warn;
    const bool binary = path.size() > 4 && path.substr(path.size() - 4) == ".glb";
    if (!(binary ? gltf.LoadBinaryFromFile(&model, &error, &warn, path) : gltf.LoadASCIIFromFile(&model, &error, &warn, path)))
      return false;
    const tinygltf::Mesh& mesh = model.meshes.at(0);
    const tinygltf::Primitive& p = mesh.primitives.at(0);
    positions = Points(p.attributes.at("POSITION"));
    if (p.attributes.count("NORMAL")) normals = Points(p.attributes.at("NORMAL"));
    if (p.attributes.count("TEXCOORD_0")) uvs = Read<float>(p.attributes.at("TEXCOORD_0"), 2);
    for (const auto& t : p.targets) targets.push_back(Points(t.at("POSITION")));
    for (const tinygltf::Primitive& q : mesh.primitives) indices.push_back(Read<std::uint32_t>(q.indices, 1));
    const tinygltf::Value& own = mesh.extras.Get("blendcraft");
    const auto n = static_cast<std::size_t>(own.Get("vertexCount").Get<int>());
    for (std::uint32_t v = 0; v < n; ++v) hostOf.push_back(v);
    if (own.Has("copies"))
      for (std::uint32_t v : Read<std::uint32_t>(own.Get("copies").Get<int>(), 1)) hostOf.push_back(v);
    if (!model.animations.empty()) {
      const tinygltf::AnimationSampler& s = model.animations[0].samplers.at(0);
      times = Read<float>(s.input, 1);
      weights = Read<float>(s.output, 1);
      interpolation = s.interpolation;
    }
    return true;
  }

  // Every file vertex at sample s: position plus weight times delta, in double.
  std::vector<std::array<double, 3>> Played(std::size_t s) const {
    std::vector<std::array<double, 3>> out(positions.size());
    for (std::size_t v = 0; v < out.size(); ++v) out[v] = {positions[v].x, positions[v].y, positions[v].z};
    for (std::size_t t = 0; t < targets.size(); ++t) {
      const double w = weights[s * targets.size() + t];
      for (std::size_t v = 0; v < out.size(); ++v) {
        out[v][0] += w * targets[t][v].x;
        out[v][1] += w * targets[t][v].y;
        out[v][2] += w * targets[t][v].z;
      }
    }
    return out;
  }
};
