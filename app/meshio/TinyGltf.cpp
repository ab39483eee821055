// tinygltf's implementation, built once for the program, without image decoding
// or encoding (meshes only; the build defines that for every file). The reader
// and writer give it no file system access of its own.
#define TINYGLTF_IMPLEMENTATION
#include <tiny_gltf.h>
