// The arithmetic of a channel's values that the evaluation and every reader of a
// channel share (the export, the state dump): the weight its Percent gives, and
// the window of targets, the segment and the fraction its Progression reaches,
// with the weight of each knot in the point the progression spline gives.
#pragma once
#include "eval/kernel/ProgressionKernel.h"

// Target slots a channel holds.
constexpr int kChannelMaxTargets = 25;

// Percent as the blend weighs it: above maxPercent it is maxPercent, then below
// minPercent it is minPercent; with the limits overridden it stays as it is.
float LimitedPercent(float percent, float minPercent, float maxPercent, int overrideLimits);

// Progression as the channel's panel gives it: below 0 it is 0, above
// 100 * targetCount that end. A value that is no number stays one.
float ClampedProgression(float progression, int targetCount);

// The targets a Progression value reaches in a channel of targetCount targets (0
// to kChannelMaxTargets; others are clamped to that range). A value that is no
// number, or below 0, starts at the input.
struct TargetWindow {
  int singleEnd;   // 1: one target at Progression exactly 100, the shape is that target's own mesh
  int first;       // the window's first slot
  int count;       // its targets, 0 .. kProgressionMaxWindow; 0 leaves every point on its input vertex
  int segment;     // the spline's segment, counted from knot 0 (the input vertex), as ProgressionInput takes it
  float fraction;  // the parameter within it
};
TargetWindow TargetWindowOf(float progression, int targetCount);

// The weight of each knot (the input vertex, then window targets 0 .. count - 1)
// in the point the progression spline gives at the window's segment and fraction
// with this smoothing: the spline's Bezier segment and handles applied to unit
// knots, in double precision, so that the weights are an affine combination to
// rounding of doubles (count + 1 of them into weights). A window of no targets
// weighs the input alone; a single target at its end the target alone.
void ProgressionKnotWeights(const TargetWindow& window, float smoothing, double* weights);
