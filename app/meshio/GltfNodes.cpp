// Node hierarchy and transforms of a glTF file (GltfNodes.h).
#include "app/meshio/GltfNodes.h"

#include <algorithm>

namespace {

// Finds where each mesh of a glTF model stands by walking the node tree and multiplying transforms
// down from the roots. Matrices are column-major: an element is at column * 4 + row, and the
// translation is at 12 to 14. MeshInstances combines each node's Local matrix with its parent's
// world matrix through Product, where the right-hand factor acts first. Transformed applies such a
// matrix to a point or a direction.
GltfMatrix Product(const GltfMatrix& a, const GltfMatrix& b) {
  GltfMatrix r{};
  for (int c = 0; c < 4; ++c)
    for (int row = 0; row < 4; ++row) {
      double s = 0;
      for (int k = 0; k < 4; ++k) s += a[static_cast<std::size_t>(k * 4 + row)] * b[static_cast<std::size_t>(c * 4 + k)];
      r[static_cast<std::size_t>(c * 4 + row)] = s;
    }
  return r;
}

// The node's own transform: its matrix, else translation x rotation x scale.
GltfMatrix Local(const tinygltf::Node& n) {
  GltfMatrix m = kGltfIdentity;
  if (n.matrix.size() == 16) {
    std::copy(n.matrix.begin(), n.matrix.end(), m.begin());
    return m;
  }
  double x = 0, y = 0, z = 0, w = 1;
  if (n.rotation.size() == 4) {
    x = n.rotation[0], y = n.rotation[1], z = n.rotation[2], w = n.rotation[3];
  }
  // The rotation matrix of the quaternion, column by column. For a quarter turn about z, z and w
  // are both about 0.7071, so the first column is (0, 1, 0) and x turns into y.
  const double r[9] = {1 - 2 * (y * y + z * z), 2 * (x * y + z * w),     2 * (x * z - y * w),
                       2 * (x * y - z * w),     1 - 2 * (x * x + z * z), 2 * (y * z + x * w),
                       2 * (x * z + y * w),     2 * (y * z - x * w),     1 - 2 * (x * x + y * y)};
  for (int c = 0; c < 3; ++c) {
    // Scaling a whole column applies the scale before the rotation, along the node's own axes.
    double s = n.scale.size() == 3 ? n.scale[static_cast<std::size_t>(c)] : 1.0;
    for (int row = 0; row < 3; ++row) m[static_cast<std::size_t>(c * 4 + row)] = r[c * 3 + row] * s;
  }
  if (n.translation.size() == 3)
    for (int row = 0; row < 3; ++row) m[static_cast<std::size_t>(12 + row)] = n.translation[static_cast<std::size_t>(row)];
  return m;
}

}  // namespace

// With point false the translation is left out, as directions and deltas need.
std::array<double, 3> Transformed(const GltfMatrix& m, const std::array<double, 3>& p, bool point) {
  std::array<double, 3> r{};
  for (std::size_t row = 0; row < 3; ++row)
    r[row] = m[row] * p[0] + m[4 + row] * p[1] + m[8 + row] * p[2] + (point ? m[12 + row] : 0.0);
  return r;
}

// Writes out only on success; on failure it keeps its contents and error says why.
bool MeshInstances(const tinygltf::Model& model, std::vector<GltfInstance>& out, std::string& error) {
  const std::size_t numNodes = model.nodes.size();
  std::vector<int> roots;
  // An absent or out-of-range default scene falls back to the first one.
  int scene = model.defaultScene >= 0 && static_cast<std::size_t>(model.defaultScene) < model.scenes.size()
                  ? model.defaultScene
                  : (model.scenes.empty() ? -1 : 0);
  if (scene >= 0) {
    roots = model.scenes[static_cast<std::size_t>(scene)].nodes;
  } else {
    // Without scenes, the roots are the nodes that no other node lists as a child.
    std::vector<bool> child(numNodes, false);
    for (const tinygltf::Node& n : model.nodes)
      for (int c : n.children)
        if (c >= 0 && static_cast<std::size_t>(c) < numNodes) child[static_cast<std::size_t>(c)] = true;
    for (std::size_t i = 0; i < numNodes; ++i)
      if (!child[i]) roots.push_back(static_cast<int>(i));
  }
  std::vector<bool> seen(numNodes, false), held(model.meshes.size(), false);
  std::vector<GltfInstance> found;
  // Depth first with an explicit stack, children in their order.
  std::vector<std::pair<int, GltfMatrix>> stack;
  // Pushed in reverse because the stack hands back the last entry first; roots and children are
  // then visited in file order.
  for (auto r = roots.rbegin(); r != roots.rend(); ++r) stack.emplace_back(*r, kGltfIdentity);
  while (!stack.empty()) {
    // Copied out, since pop_back destroys the entry.
    auto [index, parent] = stack.back();
    stack.pop_back();
    if (index < 0 || static_cast<std::size_t>(index) >= numNodes) {
      error = "the scene names node " + std::to_string(index) + " of " + std::to_string(numNodes);
      return false;
    }
    // This check also ends the walk on a cycle, which would otherwise push nodes forever.
    if (seen[static_cast<std::size_t>(index)]) {
      error = "node " + std::to_string(index) + " has two parents or is its own ancestor";
      return false;
    }
    seen[static_cast<std::size_t>(index)] = true;
    const tinygltf::Node& n = model.nodes[static_cast<std::size_t>(index)];
    GltfMatrix world = Product(parent, Local(n));
    if (n.mesh >= 0) {
      if (static_cast<std::size_t>(n.mesh) >= model.meshes.size()) {
        error = "node " + std::to_string(index) + " names mesh " + std::to_string(n.mesh) + " of " +
                std::to_string(model.meshes.size());
        return false;
      }
      held[static_cast<std::size_t>(n.mesh)] = true;
      found.push_back({index, n.mesh, world});
    }
    for (auto c = n.children.rbegin(); c != n.children.rend(); ++c) stack.emplace_back(*c, world);
  }
  // Meshes the walk did not reach, including those held only by nodes outside the chosen scene,
  // follow with node -1 and no transform.
  for (std::size_t m = 0; m < model.meshes.size(); ++m)
    if (!held[m]) found.push_back({-1, static_cast<int>(m), kGltfIdentity});
  out = std::move(found);
  return true;
}
