// Out-of-line destructors of the pick-mode interfaces, so their tables of
// virtual operations live in the host library.
#include "host/PickMode.h"

ViewExp::~ViewExp() = default;
PickNodeCallback::~PickNodeCallback() = default;
PickModeCallback::~PickModeCallback() = default;
