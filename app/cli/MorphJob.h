// The job the morph command runs: a base mesh, its targets, channels of them and
// keys, then frames or a glTF file, as the steps a person would take, so the job
// can be saved and grown into a longer one.
#pragma once
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/cli/CommandLine.h"

// What was asked on the command line, each option's words as typed.
struct MorphRequest {
  std::string base;                       // BASE.obj, .glb or .gltf
  std::vector<std::string> targets;       // NAME=FILE
  std::vector<std::string> channels;      // NAME=T1,T2,... (default: a channel per target)
  std::vector<std::string> keys;          // CHANNEL@FRAME=PERCENT
  std::vector<std::string> progressions;  // CHANNEL@FRAME=PROGRESSION
  std::string frames;                     // A-B (default: frame 0 to the last key)
  std::string up = "z";
  std::string out;  // a folder for OBJ frames
  std::string glb;  // a glTF file
};

// A request that cannot be a job: the option and why, in the program's words.
struct MorphError : WrongUsage {
  using WrongUsage::WrongUsage;
};

// The job for request, with the files' paths as given made relative to folder
// (the folder the job's paths resolve against). Throws MorphError.
nlohmann::json MorphJobOf(const MorphRequest& request, const std::string& folder);
