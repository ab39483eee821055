// The keys an imported weights animation gives a channel's Percent: a linear
// controller's keys for LINEAR samples, stepped Bezier keys for STEP ones and
// Bezier keys with the file's own tangents for CUBICSPLINE ones, each at its
// sample's time, so that the channel plays what the file's players show. Before
// the first key the first value holds, as it does in glTF.
#pragma once
#include <string>
#include <vector>

#include "app/meshio/GltfFile.h"
#include "host/Interval.h"
#include "host/ParamBlock.h"

// The ticks of a file's time in seconds: seconds x ticksPerSecond, rounded.
struct WeightTiming {
  double ticksPerSecond = TIME_TICKSPERSEC;
};

// The lowest and highest Percent (100 x weight) that target i's animation
// reaches, between keys too (a cubic segment may overshoot its keys), and never
// narrower than 0 to 100.
void PercentReach(const GltfMesh& mesh, std::size_t i, double& lo, double& hi);

// Replaces parameter param of block with a new controller holding target i's
// keys, within whatever hold is open. Times that fall on the tick of an earlier
// sample are skipped, with a line in notes; keyed is the range of the keys'
// times. False, with error set, when a time is not one of the host's.
bool KeyWeights(IParamBlock* block, int param, const GltfMesh& mesh, std::size_t i, const WeightTiming& timing,
                Interval& keyed, std::vector<std::string>& notes, std::string& error);
