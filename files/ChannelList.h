// List boxes of channels in the Save, Load Animation Data and Set Keys dialogs: each
// row shows a channel's name and carries the channel's index as its item data.
#pragma once
#include "host/WinTypes.h"

class MorphChannelMod;

// Adds a row for channel c at the end of list.
void AddChannelRow(HWND list, MorphChannelMod* mod, int c);
// The channel of row, or -1 for no row or a row without a channel.
int RowChannel(HWND list, int row);
// The selected rows of an extended-selection list, at most one per channel; answers
// their number.
int SelectedRows(HWND list, int (&rows)[100]);
// The selected row of a single-selection list, or -1.
int CurrentRow(HWND list);
// The row with the focus, or -1.
int FocusRow(HWND list);
