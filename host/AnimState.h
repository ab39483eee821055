// Time and animation state of the host: frame rate, animation range, animate mode.
#pragma once
#include "host/HostApi.h"
#include "host/Interval.h"

HOSTAPI int GetTicksPerFrame();
// Changing the frame rate keeps the animation range in ticks.
HOSTAPI void SetTicksPerFrame(int ticks);
HOSTAPI int GetFrameRate();
HOSTAPI TimeValue GetAnimStart();
HOSTAPI TimeValue GetAnimEnd();
HOSTAPI Interval GetAnimRange();
HOSTAPI void SetAnimRange(Interval range);

// Animate mode: while on (and not suspended) setting an animatable value makes keys.
HOSTAPI void AnimateOn();
HOSTAPI void AnimateOff();
HOSTAPI int Animating();
HOSTAPI void SuspendAnimate();
HOSTAPI void ResumeAnimate();
// Back to 160 ticks per frame, range 0 to 100 frames, animate mode off.
HOSTAPI void ResetAnimState();
