// The modeless Load Blendcraft Animation Data dialog: links the modifier's channels to
// the channels of mod->dataFilePath and applies the file as one undo step.
#pragma once

class MorphChannelMod;

// Opens the dialog on mod's dataFilePath. A dialog already open on the same modifier
// and file stays as it is; one open on another file (or modifier) is closed first, so
// its lists, header and file always match.
void OpenLoadDataDialog(MorphChannelMod* mod);
// Closes the open dialog, if any; its destruction clears loadDialogWnd.
void CloseLoadDataDialog();
