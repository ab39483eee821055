// The five image lists the panels' buttons draw from.
#pragma once

// Builds them from the module's bitmaps; lists already built are destroyed first.
void BuildImageLists();
// Destroys them and clears their handles.
void DestroyImageLists();

// Indices of the tool button pictures.
enum ToolImage {
  kToolCompound = 0,
  kToolRemoveChannel = 1,
  kToolSelectedOnly = 2,
  kToolOriginReleased = 3,
  kToolOriginPressed = 4,
  kToolLimitsOverridden = 5,
  kToolLimitsHeld = 6,
  kToolPickTarget = 7,
  kToolRelativeReleased = 8,
  kToolRelativePressed = 9,
  kToolPickAddTarget = 10,
  kToolDeleteTarget = 11,
  kToolMaterials = 12,
  kToolKeys = 13,
};

// Indices of the row button pictures.
enum RowImage { kRowNotCurrent = 0, kRowCurrent = 1, kRowDisabled = 2 };
