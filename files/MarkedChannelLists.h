// The pair of channel lists of the Save and Set Keys dialogs: on the left the
// channels in use that have targets, on the right the channels marked for the
// dialog's "Selected Channels" scope; the arrow buttons and double-clicks mark and
// unmark, and selecting in one list clears the other's selection. The dialogs keep
// their marks in different places, so each names its own pair of accessors.
#pragma once
#include "host/WinTypes.h"

class MorphChannelMod;

struct ChannelMarks {
  int (*get)(MorphChannelMod* mod, int c);
  void (*set)(MorphChannelMod* mod, int c, int mark);
};

// Fills both lists when the dialog initialises.
void FillMarkedChannelLists(HWND dialog, MorphChannelMod* mod, const ChannelMarks& marks);
// Handles the select and deselect buttons and the two lists' notifications;
// answers whether id was one of them.
bool MarkedChannelListsCommand(HWND dialog, MorphChannelMod* mod, const ChannelMarks& marks, int id, int code);
