// New key controllers for the file readers: one of the three key kinds assigned to
// a channel value, its keys appended in file order, sorted and announced.
#pragma once
#include <vector>

#include "host/Control.h"
#include "host/ParamBlock.h"
#include "plugin/DataFileReader.h"

// Creates a controller of kind (kKindBezier, kKindTCB or kKindLinear), assigns it to
// parameter param of block with preserve, appends keys, sorts them and tells the
// block's dependents. Returns 0 when the host gives no controller or one without
// the key-control interface.
int PutFileKeys(IParamBlock* block, int param, int kind, BOOL preserve, const std::vector<FileKey>& keys);
