// The corners at each vertex: of a sequence of face corners (3 per face, in the
// order a caller walks its faces), the ones at each vertex in sequence order.
// A counting sort over the host's pool: runs of the sequence deal their corners
// into buckets of vertices, keeping the sequence's order, and each bucket sorts
// its own by vertex; the same for any number of threads.
#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "app/io/LargeArray.h"
#include "host/ParallelFor.h"

struct CornersAround {
  LargeArray<std::uint32_t> first;    // per vertex + 1: where its corners start in corners
  LargeArray<std::uint32_t> corners;  // corner positions, vertex after vertex, ascending
  const std::uint32_t* begin(std::size_t v) const { return corners.data() + first[v]; }
  const std::uint32_t* end(std::size_t v) const { return corners.data() + first[v + 1]; }
};

// The corners 0 .. count - 1 of a sequence at numVerts vertices; vertexOf(p) is
// corner p's vertex, or numVerts or more for a corner left out.
template <class VertexOf>
CornersAround CornersAt(std::size_t numVerts, std::size_t count, VertexOf vertexOf) {
  constexpr std::size_t kRun = 65536, kBucket = 4096;
  const std::size_t runs = std::max<std::size_t>(1, (count + kRun - 1) / kRun);
  const std::size_t buckets = std::max<std::size_t>(1, (numVerts + kBucket - 1) / kBucket);
  // How many corners each run has in each bucket, then at[r * buckets + b]:
  // where run r's corners of bucket b go, bucket after bucket.
  std::vector<std::size_t> at(runs * buckets, 0);
  ParallelFor(static_cast<int>(runs), 1, [&](int firstRun, int endRun) {
    for (auto r = static_cast<std::size_t>(firstRun); r < static_cast<std::size_t>(endRun); ++r)
      for (std::size_t p = r * kRun; p < std::min(count, (r + 1) * kRun); ++p) {
        const std::size_t v = vertexOf(p);
        if (v < numVerts) ++at[r * buckets + v / kBucket];
      }
  });
  std::vector<std::size_t> bucketStart(buckets + 1, 0);
  std::size_t sum = 0;
  for (std::size_t b = 0; b < buckets; ++b) {
    bucketStart[b] = sum;
    for (std::size_t r = 0; r < runs; ++r) {
      const std::size_t here = at[r * buckets + b];
      at[r * buckets + b] = sum;
      sum += here;
    }
  }
  bucketStart[buckets] = sum;
  const std::size_t total = bucketStart[buckets];
  LargeArray<std::uint32_t> dealtVertex(total), dealtCorner(total);
  ParallelFor(static_cast<int>(runs), 1, [&](int firstRun, int endRun) {
    for (auto r = static_cast<std::size_t>(firstRun); r < static_cast<std::size_t>(endRun); ++r) {
      std::vector<std::size_t> next(at.begin() + static_cast<std::ptrdiff_t>(r * buckets),
                                    at.begin() + static_cast<std::ptrdiff_t>((r + 1) * buckets));
      for (std::size_t p = r * kRun; p < std::min(count, (r + 1) * kRun); ++p) {
        const std::size_t v = vertexOf(p);
        if (v >= numVerts) continue;
        const std::size_t to = next[v / kBucket]++;
        dealtVertex[to] = static_cast<std::uint32_t>(v);
        dealtCorner[to] = static_cast<std::uint32_t>(p);
      }
    }
  });
  CornersAround out;
  out.first.resize(numVerts + 1);
  out.first[numVerts] = static_cast<std::uint32_t>(total);
  out.corners.resize(total);
  ParallelFor(static_cast<int>(buckets), 1, [&](int firstBucket, int endBucket) {
    std::vector<std::uint32_t> place;
    for (auto b = static_cast<std::size_t>(firstBucket); b < static_cast<std::size_t>(endBucket); ++b) {
      const std::size_t v0 = b * kBucket, v1 = std::min(numVerts, v0 + kBucket);
      place.assign(v1 - v0 + 1, 0);
      for (std::size_t i = bucketStart[b]; i < bucketStart[b + 1]; ++i) ++place[dealtVertex[i] - v0 + 1];
      place[0] = static_cast<std::uint32_t>(bucketStart[b]);
      for (std::size_t v = v0; v < v1; ++v) {
        place[v - v0 + 1] += place[v - v0];
        out.first[v] = place[v - v0];
      }
      for (std::size_t i = bucketStart[b]; i < bucketStart[b + 1]; ++i) out.corners[place[dealtVertex[i] - v0]++] = dealtCorner[i];
    }
  });
  return out;
}
