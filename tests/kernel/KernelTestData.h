// Test data for the kernels: random meshes and shapes that own their arrays, the
// paths to check on this machine, and the bitwise compare of outputs.
#pragma once
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>
#include "eval/kernel/BlendKernel.h"
#include "eval/kernel/KernelIsa.h"

// Every concrete path this machine runs, then Best.
inline std::vector<KernelIsa> PathsToCheck() {
  std::vector<KernelIsa> paths = {KernelIsa::Sse2};
  if (KernelIsaAvailable(KernelIsa::Avx2)) paths.push_back(KernelIsa::Avx2);
  if (KernelIsaAvailable(KernelIsa::Avx512)) paths.push_back(KernelIsa::Avx512);
  paths.push_back(KernelIsa::Best);
  return paths;
}

inline const char* PathName(KernelIsa isa) {
  switch (isa) {
    case KernelIsa::Sse2: return "SSE2";
    case KernelIsa::Avx2: return "AVX2";
    case KernelIsa::Avx512: return "AVX-512";
    case KernelIsa::Best: return "Best";
  }
  return "?";
}

// Index of the first float whose bits differ, or -1.
inline long FirstDifference(const std::vector<float>& a, const std::vector<float>& b) {
  if (a.size() != b.size()) return 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::memcmp(&a[i], &b[i], sizeof(float)) != 0) return static_cast<long>(i);
  }
  return -1;
}

// A float whose bits no kernel produces from the test data, to spot untouched output.
inline float Sentinel() {
  const std::uint32_t bits = 0x7fc0dead;
  float f;
  std::memcpy(&f, &bits, sizeof f);
  return f;
}

// Coordinates in -10..10 with some exact zeros of both signs.
inline float RandomCoordinate(std::mt19937& rng) {
  const int kind = static_cast<int>(rng() % 20);
  if (kind == 0) return 0.0f;
  if (kind == 1) return -0.0f;
  return std::uniform_real_distribution<float>(-10.0f, 10.0f)(rng);
}

inline std::vector<float> RandomPoints(std::mt19937& rng, int count) {
  std::vector<float> p(3 * static_cast<std::size_t>(count));
  for (float& x : p) x = RandomCoordinate(rng);
  return p;
}

// A selection of bits vertices; set(v) says which are set. The unused bits of the
// last word are set, as stale words may leave them, to show they are not read.
template <class Pred>
std::vector<std::uint64_t> MakeSelection(int bits, Pred set) {
  std::vector<std::uint64_t> words((static_cast<std::size_t>(bits) + 63) / 64, 0);
  for (int v = 0; v < bits; ++v) {
    if (set(v)) words[static_cast<std::size_t>(v) / 64] |= std::uint64_t{1} << (v % 64);
  }
  if (bits % 64 != 0) words.back() |= ~std::uint64_t{0} << (bits % 64);
  return words;
}

// A blend input that owns what it points at. Call Bind after changing any array.
struct BlendData {
  std::vector<float> base;
  std::vector<std::vector<float>> shapes;
  std::vector<std::vector<std::uint64_t>> selections;
  std::vector<int> selectionBits;
  std::vector<float> pct;
  int relative = 1;
  int align = 0;
  int alignVertex = 0;
  float origin[3] = {0.0f, 0.0f, 0.0f};
  std::vector<BlendChannel> channels;
  BlendInput input{};

  int VertexCount() const { return static_cast<int>(base.size() / 3); }

  void AddChannel(std::vector<float> shape, std::vector<std::uint64_t> selection, int bits, float percent) {
    shapes.push_back(std::move(shape));
    selections.push_back(std::move(selection));
    selectionBits.push_back(bits);
    pct.push_back(percent);
  }

  // A channel whose selection holds every vertex of the mesh.
  void AddChannel(std::vector<float> shape, float percent) {
    const int n = VertexCount();
    AddChannel(std::move(shape), MakeSelection(n, [](int) { return true; }), n, percent);
  }

  const BlendInput& Bind() {
    channels.clear();
    for (std::size_t c = 0; c < shapes.size(); ++c) {
      BlendChannel ch{};
      ch.count = static_cast<int>(shapes[c].size() / 3);
      ch.positions = shapes[c].empty() ? nullptr : shapes[c].data();
      ch.selection = selections[c].empty() ? nullptr : selections[c].data();
      ch.selectionBits = selectionBits[c];
      ch.pct = pct[c];
      ch.bounded = BlendPositionsBounded(ch.positions, ch.count);
      channels.push_back(ch);
    }
    input.vertexCount = VertexCount();
    input.base = base.empty() ? nullptr : base.data();
    input.channelCount = static_cast<int>(channels.size());
    input.channels = channels.empty() ? nullptr : channels.data();
    input.relative = relative;
    input.align = align;
    input.alignVertex = alignVertex;
    for (int i = 0; i < 3; ++i) input.origin[i] = origin[i];
    return input;
  }
};
