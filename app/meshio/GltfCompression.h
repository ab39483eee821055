// Compressed glTF files: buffer views compressed with meshoptimizer's codecs
// (EXT_meshopt_compression) and primitives compressed with Draco
// (KHR_draco_mesh_compression), decoded through the libraries that wrote them
// into plain buffers before any accessor is read.
#pragma once
#include <tiny_gltf.h>

#include <string>

// The file's bytes made ready for the parser, in patched, when they need it: a
// buffer marked as the meshopt fallback that carries no data (its views are all
// compressed) gets a stand-in, so the parser does not look for it, and Draco
// primitives leave their indices to the decoder. False when bytes can be parsed
// as they are.
bool PatchCompressedBuffers(const std::string& bytes, std::string& patched);

// Decodes every compressed buffer view and primitive of model in place: the
// decoded bytes become new buffers, and the views and accessors point at them.
// False, with error naming the view or primitive and what is wrong, for data
// the decoders refuse or that does not fit what the file declares.
bool DecodeCompressed(tinygltf::Model& model, std::string& error);
