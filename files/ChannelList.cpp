// Channel rows of the channel dialogs' list boxes.
#include "files/ChannelList.h"

#include "host/win/WinUser.h"
#include "model/MorphChannelMod.h"

// Ties list box rows to channels through item data, so a row still finds its channel when its
// position differs from the channel's index.
void AddChannelRow(HWND list, MorphChannelMod* mod, int c) {
  LRESULT at = SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(mod->channelName[c].data()));
  if (at >= 0) SendMessageA(list, LB_SETITEMDATA, static_cast<WPARAM>(at), c);
}

int RowChannel(HWND list, int row) {
  if (row < 0) return -1;
  LRESULT c = SendMessageA(list, LB_GETITEMDATA, static_cast<WPARAM>(row), 0);
  // The range test also turns LB_ERR, which is -1, into the no-channel answer.
  return c >= 0 && c < kMaxChannels ? static_cast<int>(c) : -1;
}

int SelectedRows(HWND list, int (&rows)[100]) {
  LRESULT n = SendMessageA(list, LB_GETSELITEMS, 100, reinterpret_cast<LPARAM>(rows));
  // LB_ERR, as from a single-selection list, counts as no rows.
  return n < 0 ? 0 : static_cast<int>(n > 100 ? 100 : n);
}

int CurrentRow(HWND list) {
  LRESULT row = SendMessageA(list, LB_GETCURSEL, 0, 0);
  return row < 0 ? -1 : static_cast<int>(row);
}

int FocusRow(HWND list) {
  LRESULT row = SendMessageA(list, LB_GETCARETINDEX, 0, 0);
  // An empty list can report caret index 0; 0 >= 0 then gives -1.
  return row < 0 || row >= SendMessageA(list, LB_GETCOUNT, 0, 0) ? -1 : static_cast<int>(row);
}
