// The key-control interface's out-of-line parts.
#include "host/Control.h"

IKeyControl::~IKeyControl() = default;
