// The Parameters rollup: for now the refresh after an evaluation has no rollup to
// bring up to date.
#include "model/MorphChannelMod.h"

void MorphChannelMod::RefreshPanel(TimeValue) {}
