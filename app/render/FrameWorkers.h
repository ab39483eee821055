// Frames of a range done in this process or split over forked worker processes,
// each a copy of the loaded host taking a contiguous share of the frames.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

// The most worker processes one range takes.
constexpr int kMaxFrameWorkers = 64;

// Runs doFrame for every frame first..last (first <= last): in this process when
// jobs is 1, else in min(jobs, frame count) forked workers. frameDone runs in this
// process for each frame done, as workers finish them. The first frame that fails
// stops the work: the other workers are stopped, error names the frame, and
// frameDone has run only for frames that were done whole. jobs is 1..kMaxFrameWorkers.
bool ForEachFrame(std::int64_t first, std::int64_t last, int jobs,
                  const std::function<bool(std::int64_t frame, std::string& error)>& doFrame,
                  const std::function<void(std::int64_t frame)>& frameDone, std::string& error);
