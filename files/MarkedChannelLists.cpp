// Marking channels with the two lists of the Save and Set Keys dialogs.
#include "files/MarkedChannelLists.h"

#include "host/win/WinUser.h"
#include "model/MorphChannelMod.h"
#include "files/ChannelList.h"
#include "resources/ResourceIds.h"

namespace {

// Keeps two list boxes in step with a set of channel marks that is reached only through the
// caller's get and set. The marks are the truth and the right-hand list is a view of them: a
// command changes marks first, then RefillMarkedList rebuilds that list in channel order.
// FillMarkedChannelLists does the first fill, and MarkedChannelListsCommand routes the later
// clicks.
HWND List(HWND dialog, int id) { return GetDlgItem(dialog, id); }

void RefillMarkedList(HWND dialog, MorphChannelMod* mod, const ChannelMarks& marks) {
  HWND list = List(dialog, IDC_SELECTED_LIST);
  SendMessageA(list, LB_RESETCONTENT, 0, 0);
  int inUse = mod->ChannelsInUse();
  for (int c = 0; c < inUse; ++c)
    if (marks.get(mod, c)) AddChannelRow(list, mod, c);
}

// Marks (or unmarks) the channels of the selected rows of list, at most 100.
void MarkSelectedRows(HWND list, MorphChannelMod* mod, const ChannelMarks& marks, int mark) {
  // Marking leaves the rows alone, so the collected row numbers stay valid through the loop; the
  // caller refills the list afterwards.
  int rows[kMaxChannels] = {};
  int n = SelectedRows(list, rows);
  for (int i = 0; i < n; ++i)
    if (int c = RowChannel(list, rows[i]); c >= 0) marks.set(mod, c, mark);
}

void ClearSelection(HWND list) {
  int rows[kMaxChannels] = {};
  int n = SelectedRows(list, rows);
  // LB_SETSEL sends no LBN_SELCHANGE, so clearing one list does not set off the handler that would
  // clear the other.
  for (int i = 0; i < n; ++i) SendMessageA(list, LB_SETSEL, FALSE, rows[i]);
}

void OfferedListChanged(HWND dialog, MorphChannelMod* mod, const ChannelMarks& marks, int code) {
  HWND list = List(dialog, IDC_TARGETED_LIST);
  if (code == LBN_SELCHANGE) {
    ClearSelection(List(dialog, IDC_SELECTED_LIST));
  } else if (code == LBN_DBLCLK) {
    int c = RowChannel(list, FocusRow(list));
    if (c >= 0 && !marks.get(mod, c)) {
      marks.set(mod, c, 1);
      RefillMarkedList(dialog, mod, marks);
    }
  }
}

void MarkedListChanged(HWND dialog, MorphChannelMod* mod, const ChannelMarks& marks, int code) {
  HWND list = List(dialog, IDC_SELECTED_LIST);
  if (code == LBN_SELCHANGE) {
    ClearSelection(List(dialog, IDC_TARGETED_LIST));
  } else if (code == LBN_DBLCLK) {
    int row = FocusRow(list);
    // The channel is looked up before the row is deleted, because afterwards the same row number
    // would name the next channel.
    int c = RowChannel(list, row);
    if (c < 0) return;
    SendMessageA(list, LB_DELETESTRING, static_cast<WPARAM>(row), 0);
    marks.set(mod, c, 0);
    RefillMarkedList(dialog, mod, marks);
  }
}

}  // namespace

// Appends without resetting, so both lists must be empty on entry. A marked channel without
// targets appears only on the right.
void FillMarkedChannelLists(HWND dialog, MorphChannelMod* mod, const ChannelMarks& marks) {
  HWND offered = List(dialog, IDC_TARGETED_LIST);
  HWND marked = List(dialog, IDC_SELECTED_LIST);
  int inUse = mod->ChannelsInUse();
  for (int c = 0; c < inUse; ++c) {
    if (mod->GetTargetCount(c) > 0) AddChannelRow(offered, mod, c);
    if (marks.get(mod, c)) AddChannelRow(marked, mod, c);
  }
}

// A notification of either list counts as handled even when its code has no effect; false leaves
// the id to the dialog.
bool MarkedChannelListsCommand(HWND dialog, MorphChannelMod* mod, const ChannelMarks& marks, int id, int code) {
  switch (id) {
    case IDC_SELECT_CHANNELS:
      MarkSelectedRows(List(dialog, IDC_TARGETED_LIST), mod, marks, 1);
      RefillMarkedList(dialog, mod, marks);
      return true;
    case IDC_DESELECT_CHANNELS:
      MarkSelectedRows(List(dialog, IDC_SELECTED_LIST), mod, marks, 0);
      RefillMarkedList(dialog, mod, marks);
      return true;
    case IDC_TARGETED_LIST: OfferedListChanged(dialog, mod, marks, code); return true;
    case IDC_SELECTED_LIST: MarkedListChanged(dialog, mod, marks, code); return true;
    default: return false;
  }
}
