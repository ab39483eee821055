// Channels that add nothing to a blend: every term they would add to a running sum
// is a zero (+0 or -0) and, in absolute mode, their weight adds nothing to the
// weight sum. A blend without them has the full blend's bits except where its
// result is -0 and a silent +0 would have made it +0, so those floats alone are
// computed again with every channel.
#pragma once
#include "eval/kernel/BlendKernel.h"

// Whether channel c of in is silent, proved from its data alone: a relative
// channel whose shape is the input's own array (the same positions, every vertex,
// bounded, a finite weight) or a channel of weight 0 with bounded positions (for a
// relative one, over bounded input vertices: baseBounded) whose alignment offset
// is small enough not to overflow.
int BlendChannelSilent(const BlendInput& in, int c, int baseBounded);

// Vertex v of the blend in the plain per-vertex form, into r (3 floats): the bits
// every path of BlendVertices gives it. v from 0 to N - 1.
void BlendOneVertex(const BlendInput& in, int v, float* r);

// Where out holds the blend, over vertices begin .. end - 1, of full without its
// silent channels, mends it into the blend of full: each -0 there becomes the full
// blend's value.
void MendSilentZeros(const BlendInput& full, int begin, int end, float* out);
