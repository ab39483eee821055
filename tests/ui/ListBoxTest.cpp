// List boxes: rows and item data, single and extended selection, the caret, and
// notifications that come only from the person's clicks.
#include "UiFixture.h"

namespace ui_test {
namespace {

// Fills three list boxes of one dialog with the same five rows, then drives them both by messages,
// as the program does, and by UserAgent clicks, as a person does. Program changes must leave the
// recorder without notifications, while clicks produce them if the list's style asks for them.
// Single and extended lists accept different selection messages, so Selected reads the selection
// from a snapshot, which works for either. Row indices start at 0 and item data starts as 100 plus
// the index.
class ListBoxTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    dialog = OpenControls();
    for (int id : {kSingleList, kExtendedList, kQuietList})
      for (const char* row : {"zero", "one", "two", "three", "four"}) {
        // The answer is the new row's index, which the next call needs to attach the data, so
        // "three" at row 3 gets 103.
        LRESULT at =
            SendDlgItemMessageA(dialog, id, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(row));
        SendDlgItemMessageA(dialog, id, LB_SETITEMDATA, static_cast<WPARAM>(at), 100 + at);
      }
    // Discards what opening and filling the dialog recorded, so that a test sees only the messages
    // it causes itself.
    recorder.messages.clear();
  }
  LRESULT Send(int id, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
    return SendDlgItemMessageA(dialog, id, message, wParam, lParam);
  }
  std::vector<int> Selected(int id) {
    std::vector<int> rows;
    auto view = UserAgent::Snapshot(Item(dialog, id));
    for (std::size_t i = 0; i < view->rows.size(); ++i)
      if (view->rows[i].selected) rows.push_back(static_cast<int>(i));
    return rows;
  }
  HWND dialog = nullptr;
};

TEST_F(ListBoxTest, RowsTextAndItemData) {
  EXPECT_EQ(Send(kSingleList, LB_GETCOUNT), 5);
  char text[16];
  // The answer is the text length without the terminator, 5 for "three".
  EXPECT_EQ(Send(kSingleList, LB_GETTEXT, 3, reinterpret_cast<LPARAM>(text)), 5);
  EXPECT_STREQ(text, "three");
  EXPECT_EQ(Send(kSingleList, LB_GETTEXTLEN, 1), 3);
  EXPECT_EQ(Send(kSingleList, LB_GETITEMDATA, 4), 104);
  // The new row goes in front of "one", making the order zero, half, one, two, three, four.
  EXPECT_EQ(Send(kSingleList, LB_INSERTSTRING, 1, reinterpret_cast<LPARAM>("half")), 1);
  EXPECT_EQ(Send(kSingleList, LB_GETITEMDATA, 2), 101);  // data moves with its row
  // Deleting answers how many rows remain: six less one. "half" then becomes row 0.
  EXPECT_EQ(Send(kSingleList, LB_DELETESTRING, 0), 5);
  Send(kSingleList, LB_GETTEXT, 0, reinterpret_cast<LPARAM>(text));
  EXPECT_STREQ(text, "half");
  EXPECT_EQ(Send(kSingleList, LB_RESETCONTENT), 0);
  EXPECT_EQ(Send(kSingleList, LB_GETCOUNT), 0);
}

TEST_F(ListBoxTest, BadIndicesAnswerLbErr) {
  char text[16] = "keep";
  // Rows run from 0 to 4, so 5 is the first bad index. Inserting may also name the end, which
  // makes 6 its first bad one.
  struct Case {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
  } cases[] = {
      {LB_GETTEXT, 5, reinterpret_cast<LPARAM>(text)},
      {LB_GETTEXT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text)},
      {LB_GETTEXTLEN, 7, 0},
      {LB_GETITEMDATA, 5, 0},
      {LB_SETITEMDATA, 9, 1},
      {LB_DELETESTRING, 5, 0},
      {LB_INSERTSTRING, 6, reinterpret_cast<LPARAM>("x")},
      {LB_GETSEL, 5, 0},
      {LB_SETCARETINDEX, 5, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Send(kSingleList, c.message, c.wParam, c.lParam), LB_ERR) << c.message;
  }
  // The refused reads left the buffer alone, and the refused insert and delete left the five rows
  // alone.
  EXPECT_STREQ(text, "keep");
  EXPECT_EQ(Send(kSingleList, LB_GETCOUNT), 5);
}

TEST_F(ListBoxTest, SelectionMessagesOfTheOtherModeAnswerLbErr) {
  int items[5];
  // LB_SETSEL takes the flag in wParam and the row in lParam, while LB_SETCURSEL takes the row in
  // wParam.
  EXPECT_EQ(Send(kSingleList, LB_SETSEL, TRUE, 1), LB_ERR);
  EXPECT_EQ(Send(kSingleList, LB_GETSELCOUNT), LB_ERR);
  EXPECT_EQ(Send(kSingleList, LB_GETSELITEMS, 5, reinterpret_cast<LPARAM>(items)), LB_ERR);
  EXPECT_EQ(Send(kExtendedList, LB_SETCURSEL, 1), LB_ERR);
  EXPECT_TRUE(Selected(kExtendedList).empty());
}

TEST_F(ListBoxTest, ProgramChangesDoNotNotify) {
  Send(kSingleList, LB_SETCURSEL, 2);
  Send(kExtendedList, LB_SETSEL, TRUE, 1);
  // Row -1 stands for all rows.
  Send(kExtendedList, LB_SETSEL, TRUE, -1);
  Send(kExtendedList, LB_SETCARETINDEX, 3);
  // Row 2 is the selected one, so this also clears the selection, and still without a
  // notification.
  Send(kSingleList, LB_DELETESTRING, 2);
  Send(kExtendedList, LB_RESETCONTENT);
  EXPECT_TRUE(recorder.Of(WM_COMMAND).empty());
}

TEST_F(ListBoxTest, SingleSelectionFollowsClicksAndProgram) {
  EXPECT_EQ(Send(kSingleList, LB_GETCURSEL), LB_ERR);
  EXPECT_TRUE(UserAgent::ClickRow(Item(dialog, kSingleList), 3));
  EXPECT_EQ(Send(kSingleList, LB_GETCURSEL), 3);
  EXPECT_EQ(Send(kSingleList, LB_GETCARETINDEX), 3);
  // The first click also brings the focus to the list, and that is reported before the selection
  // change.
  EXPECT_EQ(recorder.Commands(kSingleList), (std::vector<WORD>{LBN_SETFOCUS, LBN_SELCHANGE}));
  EXPECT_EQ(Send(kSingleList, LB_SETCURSEL, 1), 1);
  EXPECT_EQ(Send(kSingleList, LB_GETSEL, 1), 1);
  EXPECT_EQ(Send(kSingleList, LB_GETSEL, 3), 0);
  // Deleting rows before the selection moves it; deleting the selected row clears it.
  Send(kSingleList, LB_DELETESTRING, 0);
  // The selected "one" moved from row 1 to row 0 when "zero" was deleted, so the next delete
  // removes the selected row itself.
  EXPECT_EQ(Send(kSingleList, LB_GETCURSEL), 0);
  Send(kSingleList, LB_DELETESTRING, 0);
  EXPECT_EQ(Send(kSingleList, LB_GETCURSEL), LB_ERR);
  // An index of -1 clears the selection, and LB_ERR is the normal answer to that request.
  EXPECT_EQ(Send(kSingleList, LB_SETCURSEL, static_cast<WPARAM>(-1)), LB_ERR);
  // A single-selection list cannot hold two rows, so the request is refused.
  EXPECT_FALSE(UserAgent::SelectRows(Item(dialog, kSingleList), {0, 1}));
  EXPECT_FALSE(UserAgent::ClickRow(Item(dialog, kSingleList), 9));
}

TEST_F(ListBoxTest, ExtendedSelectionByPlainControlAndShiftClicks) {
  HWND list = Item(dialog, kExtendedList);
  // The steps build on each other. A plain click leaves only its row, a control click toggles one
  // row, and a shift click replaces the selection with the range from the anchor. The control
  // click that deselects row 3 still makes it the anchor, so the shift click on row 1 gives 1 to 3
  // and drops row 4.
  struct Step {
    int row;
    UserAgent::RowClick how;
    std::vector<int> selected;
  } steps[] = {
      {1, UserAgent::RowClick::Plain, {1}},         {3, UserAgent::RowClick::Control, {1, 3}},
      {4, UserAgent::RowClick::Control, {1, 3, 4}}, {3, UserAgent::RowClick::Control, {1, 4}},
      {1, UserAgent::RowClick::Shift, {1, 2, 3}},  // from the anchor, row 3
      {0, UserAgent::RowClick::Plain, {0}},         {2, UserAgent::RowClick::Shift, {0, 1, 2}},
  };
  for (const Step& s : steps) {
    ASSERT_TRUE(UserAgent::ClickRow(list, s.row, s.how));
    EXPECT_EQ(Selected(kExtendedList), s.selected) << "after a click on row " << s.row;
    // The caret goes to the clicked row even when that click deselects it.
    EXPECT_EQ(Send(kExtendedList, LB_GETCARETINDEX), s.row);
  }
  std::vector<WORD> codes = recorder.Commands(kExtendedList);
  // One change per step, including the click that only deselects.
  EXPECT_EQ(std::count(codes.begin(), codes.end(), LBN_SELCHANGE), 7);
}

TEST_F(ListBoxTest, SelectedItemsCountAndTheFocusedRow) {
  HWND list = Item(dialog, kExtendedList);
  // Given out of order on purpose: the items come back in ascending order, while the caret stays
  // on row 2, the last one named.
  ASSERT_TRUE(UserAgent::SelectRows(list, {4, 0, 2}));
  EXPECT_EQ(Send(kExtendedList, LB_GETSELCOUNT), 3);
  int items[5] = {-1, -1, -1, -1, -1};
  // Three rows are selected but only two are asked for, so the answer is the number copied.
  EXPECT_EQ(Send(kExtendedList, LB_GETSELITEMS, 2, reinterpret_cast<LPARAM>(items)), 2);
  EXPECT_EQ(items[0], 0);
  EXPECT_EQ(items[1], 2);
  EXPECT_EQ(items[2], -1);  // never past the count asked for
  // In a multiple-selection list the current-selection query answers the focused row.
  EXPECT_EQ(Send(kExtendedList, LB_GETCURSEL), 2);
  // Clears all rows at once, as -1 does for selecting them.
  Send(kExtendedList, LB_SETSEL, FALSE, -1);
  EXPECT_EQ(Send(kExtendedList, LB_GETSELCOUNT), 0);
}

TEST_F(ListBoxTest, DoubleClickSelectsTheRowThenReportsIt) {
  HWND list = Item(dialog, kExtendedList);
  // LB_ERR is -1, so -2 tells a handler that never ran from a query that failed.
  int focusedAtDoubleClick = -2;
  // Queries the list while the notification is being handled, when a dialog would act on the
  // double-clicked row.
  recorder.onCommand = [&](HWND window, WPARAM wParam, LPARAM) {
    if (LOWORD(wParam) == kExtendedList && HIWORD(wParam) == LBN_DBLCLK)
      focusedAtDoubleClick =
          static_cast<int>(SendDlgItemMessageA(window, kExtendedList, LB_GETCURSEL, 0, 0));
  };
  ASSERT_TRUE(UserAgent::DoubleClickRow(list, 2));
  EXPECT_EQ(focusedAtDoubleClick, 2);
  std::vector<WORD> codes = recorder.Commands(kExtendedList);
  ASSERT_GE(codes.size(), 2u);
  EXPECT_EQ(codes[codes.size() - 2], LBN_SELCHANGE);
  EXPECT_EQ(codes.back(), LBN_DBLCLK);
}

TEST_F(ListBoxTest, AListWithoutNotifyStyleStaysSilent) {
  HWND list = Item(dialog, kQuietList);
  ASSERT_TRUE(UserAgent::DoubleClickRow(list, 1));
  // Silence affects only the notifications; the double click still selects its row.
  EXPECT_EQ(Send(kQuietList, LB_GETCURSEL), 1);
  EXPECT_TRUE(recorder.Commands(kQuietList).empty());
}

TEST_F(ListBoxTest, SnapshotShowsRowsWithSelectionAndData) {
  UserAgent::SelectRows(Item(dialog, kExtendedList), {1, 3});
  auto view = UserAgent::Snapshot(Item(dialog, kExtendedList));
  ASSERT_TRUE(view);
  ASSERT_EQ(view->rows.size(), 5u);
  EXPECT_EQ(view->rows[3].text, "three");
  EXPECT_TRUE(view->rows[3].selected);
  EXPECT_FALSE(view->rows[2].selected);
  EXPECT_EQ(view->rows[3].data, 103);
  // The caret rests on the last row that SelectRows was given.
  EXPECT_EQ(view->caret, 3);
}

}  // namespace
}  // namespace ui_test
