// Reading back a mesh this program wrote to glTF, from the record it keeps in
// mesh.extras.blendcraft.
#pragma once
#include <tiny_gltf.h>

#include <vector>

#include "app/meshio/GltfAccessors.h"
#include "app/meshio/GltfFile.h"

// A mesh this program wrote carries in extras.blendcraft what gives the host's
// mesh back: its vertex count (the file's first vertices are the host's, the
// rest copies of them, listed in "copies"), the faces' smoothing groups and
// edge bits (which make polygons) in primitive order, each primitive's material id, and which node target each
// file target carries, scaled by 2^scale and negated when mirrored. The copies
// are folded back into their vertices and the targets into one per source, with
// the weights that source had; a record that does not fit the mesh is refused.
// primitiveFaces gives each primitive's first face in out.base. Without a
// record out is left as it is.
bool GiveOwnMeshBack(const tinygltf::Model& model, const tinygltf::Mesh& mesh, const std::vector<std::size_t>& primitiveFaces,
                     GltfAccessors& r, GltfMesh& out);
