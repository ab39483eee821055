// The meshes the pages hold: every node's mesh after its whole stack at the
// current time, as binary frames, and which of them changed since a page last
// had them, so that only changed meshes travel.
//
// A frame, little-endian: u32 kind (1 positions, 2 faces), u32 name length, the
// node's name in UTF-8 padded with zeros to a multiple of 4, u32 count, then
// count float32 (x, y, z per vertex) or count u32 (three vertices per face).
#pragma once
#include <nlohmann/json.hpp>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/hostapp/HostApp.h"

class MeshTracker {
 public:
  static constexpr std::uint32_t kPositions = 1;
  static constexpr std::uint32_t kFaces = 2;
  using Frame = std::shared_ptr<const std::string>;

  // Evaluates every node at the current time and notes what changed. A node
  // whose cached result stayed is not read again, unless reread asks for every
  // node (after a step that may have replaced nodes, whose addresses and counts
  // a new node could repeat).
  void Refresh(HostApp& app, bool reread);
  // Per node: vertex and face counts and the selected vertices as [first, last] runs.
  nlohmann::json NodeExtras() const;

  // What one page has: the version of each frame it was sent.
  using Known = std::map<std::string, std::uint64_t>;
  // The frames newer than known, faces before positions; known is brought up to date.
  std::vector<Frame> FramesFor(Known& known) const;

 private:
  struct Part {
    std::vector<std::uint8_t> bytes;  // the values, to see a change
    std::uint64_t version = 0;
    Frame frame;
  };
  struct NodeMesh {
    Part faces, positions;
    // The node, its evaluation count and the time when last read: while they
    // stay, its cached result is the one read.
    const SceneNode* node = nullptr;
    int evaluations = -1;
    TimeValue time = 0;
    int vertices = 0;
    nlohmann::json selected = nlohmann::json::array();
  };
  void Update(const std::string& name, std::uint32_t kind, std::vector<std::uint8_t> bytes, std::uint32_t count,
              Part& part);

  std::map<std::string, NodeMesh> meshes;
  std::uint64_t lastVersion = 0;
};
