// The modeless Save Blendcraft Animation Data dialog, which sets the channels that
// WriteAnimationFile writes.
#pragma once

class MorphChannelMod;

// Opens the dialog on mod unless one is open, then registers it with the host (again,
// when it was already open).
void OpenSaveDataDialog(MorphChannelMod* mod);
// Closes the open dialog, if any; its destruction clears saveDialogWnd.
void CloseSaveDataDialog();
