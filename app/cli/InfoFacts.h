// What the info command tells of a file, as JSON: the facts that both its text and
// its --json output show. Key times are ticks, each key with its frame too.
#pragma once
#include <string>

#include <nlohmann/json.hpp>

#include "app/hostapp/HostApp.h"

// A scene file opened into the host: its nodes, their objects and stacks, and of
// each Blendcraft modifier the channels in use with names, targets, limits and
// the values of Percent, Progression and Smoothing with their keys.
bool SceneFacts(HostApp& app, const std::string& path, nlohmann::json& facts, std::string& error);

// An animation data file or a channel file read by the module's own readers: its
// header, channels and keys. False with error empty when the file is neither kind.
bool DataFileFacts(const std::string& path, nlohmann::json& facts, std::string& error);

// An OBJ or glTF file, read as import-mesh and import-gltf read it: of each mesh
// its name, vertex, polygon, triangle and texture vertex counts, its morph
// targets' names and the length of its weights animation; of a glTF file also
// every animation it lists, by name, with what it keys. False with error empty
// when the file is neither (by its .obj, .gltf or .glb name, or a binary glTF's
// magic).
bool MeshFileFacts(const std::string& path, nlohmann::json& facts, std::string& error);

// A time in ticks as frames: a whole number when it falls on a frame.
nlohmann::json FrameOf(long long ticks, int ticksPerFrame);
// A single-precision value as the shortest decimal that reads back as the same
// float (33.3333 rather than 33.33333206176758), as a JSON number.
nlohmann::json FloatOf(double value);

// The facts in words, a line each.
std::string FactsText(const nlohmann::json& facts);
