// The farm's side of the command line: --slurm and its options on render, export
// and run, a render's --chunk, --task and --missing, and farm-status.
#pragma once
#include <CLI/CLI.hpp>
#include <ostream>
#include <string>
#include <vector>

#include "app/cli/CommandLine.h"
#include "app/hostapp/HostApp.h"
#include "app/render/Render.h"

struct FarmOptions {
  bool slurm = false;
  bool submit = false;
  int chunk = 0;  // frames a task; 0 = not given
  int task = -1;  // the one task of a chunked render to do here; -1 = not given
  int retries = 2;
  std::string partition;
  bool missing = false;
};

// --slurm, --submit, --retries and --partition on a command.
void AddFarmOptions(CLI::App& command, FarmOptions& o);
// A render's --chunk, --task and --missing.
void AddChunkOptions(CLI::App& command, FarmOptions& o);

// The frames a render with these options writes here: all of its range, or task
// o.task's chunk of o.chunk frames; with o.missing only those not whole yet.
FrameSubset FarmFrames(const FarmOptions& o);

// What a render of the scene's nodes over frames (the scene's animation range when
// empty) into folder would run as a farm: one task per chunk of o.chunk frames
// (10 when not given), each this program's render of that chunk with --missing,
// passing on extra (the render's own options). Writes the script and its record;
// with o.submit submits it; says what to do next on out.
bool RenderOnFarm(HostApp& app, const FarmOptions& o, const std::string& scene, const std::string& frames,
                  const std::string& node, const std::string& folder, const std::vector<std::string>& extra,
                  std::ostream& out, std::string& error);

// The same for exports of scenes (one task each, NAME.glb in folder) and for jobs
// (one task each, run where each job says).
bool ExportOnFarm(const FarmOptions& o, const std::vector<std::string>& scenes, const std::string& folder,
                  const std::vector<std::string>& extra, std::ostream& out, std::string& error);
bool RunOnFarm(const FarmOptions& o, const std::vector<std::string>& jobs, const std::string& folder,
               std::ostream& out, std::string& error);

// The farm-status command.
void AddFarmStatusCommand(CommandLine& line);
