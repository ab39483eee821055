// Handles: what the Python objects for nodes, modifiers and channels hold. Each
// remembers its object by pointer and serial without keeping it alive, and checks
// on every use that the object still lives and is still where it was (the node
// in the open scene, the modifier on that node's stack), raising otherwise.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "python/Session.h"

class NodeRef {
 public:
  NodeRef(std::shared_ptr<Session> session, SceneNode* node);
  // The node, or blendcraft.Error when it was deleted or its scene replaced.
  SceneNode* Get() const;
  Session& Host() const { return *session; }
  const std::shared_ptr<Session>& SharedHost() const { return session; }
  const std::string& Name() const { return name; }
  bool operator==(const NodeRef& o) const { return session == o.session && node == o.node && serial == o.serial; }

 private:
  std::shared_ptr<Session> session;
  SceneNode* node;
  std::uint64_t serial;
  std::string name;
};

class ModifierRef {
 public:
  ModifierRef(NodeRef node, Modifier* mod);
  // The modifier, or blendcraft.Error when it is no longer on its node's stack.
  Modifier* Get() const;
  const NodeRef& Node() const { return node; }
  Session& Host() const { return node.Host(); }
  bool operator==(const ModifierRef& o) const { return node == o.node && mod == o.mod && serial == o.serial; }

 private:
  NodeRef node;
  Modifier* mod;
  std::uint64_t serial;
};

struct ChannelRef {
  ModifierRef mod;
  int index;  // 0 to 99
};

// A modifier's 100 channels as a sequence.
struct ChannelsRef {
  ModifierRef mod;
};

// Whether mod is a Blendcraft modifier.
bool IsBlendcraft(Modifier* mod);
