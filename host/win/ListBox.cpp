// The LISTBOX class: rows of text with item data, single or multiple (extended)
// selection and a caret. Only the person's clicks notify the parent (LBN_SELCHANGE,
// LBN_DBLCLK, with LBS_NOTIFY); changes made by messages do not, as in Windows.
#include <algorithm>
#include <cctype>
#include <cstring>

#include "host/win/WindowObject.h"

namespace {

// A list box keeps its rows and selection in a ListBoxState, which two paths change. Messages from
// the program reach ListBoxProc and change the state silently, while clicks enter through ClickRow
// or DoubleClickRow and end in a notification to the parent. Single selection lives in current and
// multiple selection in the flag of each row, so the window style decides which of them counts.
// Insert and Erase keep current, caret and anchor on the same rows as indexes shift.
struct Row {
  std::string text;
  LPARAM data = 0;
  bool selected = false;  // multiple-selection lists only
};

bool IsMultiple(DWORD style) { return (style & (LBS_EXTENDEDSEL | LBS_MULTIPLESEL)) != 0; }

std::string Lower(const std::string& text) {
  std::string lower = text;
  // The cast to unsigned char is needed because tolower is undefined for negative values, which a
  // plain char above 127 can have.
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

class ListBoxState : public ControlState {
 public:
  std::vector<Row> rows;
  int current = -1;  // the selected row of a single-selection list
  int caret = 0;
  // The fixed end of a Shift range. Plain and Control clicks move it, Shift clicks leave it.
  int anchor = 0;
  int top = 0;

  int Count() const { return static_cast<int>(rows.size()); }
  bool Valid(int index) const { return index >= 0 && index < Count(); }
  // In a multiple-selection list the index must be valid, as the row is read unchecked.
  bool Selected(DWORD style, int index) const {
    return IsMultiple(style) ? rows[static_cast<std::size_t>(index)].selected : index == current;
  }

  void Fill(HWND self, UserAgent::WindowView& view) const override {
    DWORD style = FindWindowObject(self)->style;
    for (int i = 0; i < Count(); ++i)
      view.rows.push_back(UserAgent::ListRow{rows[static_cast<std::size_t>(i)].text,
                                             Selected(style, i),
                                             rows[static_cast<std::size_t>(i)].data});
    view.caret = caret;
  }
  UserAgent::Result ClickRow(HWND self, int row, UserAgent::RowClick how) override;
  UserAgent::Result DoubleClickRow(HWND self, int row) override;

  // A negative index appends. Markers at or after the new row move up with their rows: with the
  // caret on 2, an insert at 1 puts it on 3.
  int Insert(int index, const char* text) {
    if (index < 0) index = Count();
    rows.insert(rows.begin() + index, Row{text ? text : "", 0, false});
    if (current >= index) ++current;
    // The count test keeps the caret at 0 when the first row enters an empty list.
    if (caret >= index && Count() > 1) ++caret;
    if (anchor >= index && Count() > 1) ++anchor;
    return index;
  }
  // The index must be valid. With current at 3, erasing row 1 makes it 2, and erasing row 3 leaves
  // nothing selected.
  void Erase(int index) {
    rows.erase(rows.begin() + index);
    if (current == index) {
      current = -1;
    } else if (current > index) {
      --current;
    }
    if (caret > index) --caret;
    if (anchor > index) --anchor;
    // Erasing the last row can leave the caret past the end: with 5 rows and the caret on 4, it
    // becomes 3. An empty list gives 0.
    caret = std::clamp(caret, 0, std::max(0, Count() - 1));
    anchor = std::clamp(anchor, 0, std::max(0, Count() - 1));
  }
};

void NotifyIfAsked(HWND self, WORD code) {
  // The window is looked up afresh because an earlier notification may have led the parent to
  // destroy it.
  Window* window = FindWindowObject(self);
  if (window && (window->style & LBS_NOTIFY)) NotifyParent(self, code);
}

UserAgent::Result ListBoxState::ClickRow(HWND self, int row, UserAgent::RowClick how) {
  DWORD style = FindWindowObject(self)->style;
  if (style & LBS_NOSEL) return Failure("the list takes no selection");
  if (!Valid(row)) return Failure("no row " + std::to_string(row));
  MoveFocus(self);
  // Moving the focus runs other window code that may destroy this list, so this test must come
  // before any member is touched.
  if (!IsWindow(self)) return Failure("the list went away when focused");
  if (!IsMultiple(style)) {
    current = row;
  } else if (style & LBS_MULTIPLESEL) {
    rows[static_cast<std::size_t>(row)].selected = !rows[static_cast<std::size_t>(row)].selected;
    anchor = row;
  } else if (how == UserAgent::RowClick::Control) {
    rows[static_cast<std::size_t>(row)].selected = !rows[static_cast<std::size_t>(row)].selected;
    anchor = row;
  } else if (how == UserAgent::RowClick::Shift) {
    // Rows outside the range are deselected. With the anchor on 2, a Shift click on 5 selects 2 to
    // 5, and a further one on 0 selects 0 to 2.
    for (int i = 0; i < Count(); ++i)
      rows[static_cast<std::size_t>(i)].selected =
          i >= std::min(anchor, row) && i <= std::max(anchor, row);
  } else {
    for (Row& r : rows) r.selected = false;
    rows[static_cast<std::size_t>(row)].selected = true;
    anchor = row;
  }
  caret = row;
  // Sent last, with the state complete, since the parent may query or destroy the list from its
  // handler. No member is read after it.
  NotifyIfAsked(self, LBN_SELCHANGE);
  return UserAgent::Result{};
}

// The parent hears of the selection first and the double click second, so its handler finds the
// row already current.
UserAgent::Result ListBoxState::DoubleClickRow(HWND self, int row) {
  UserAgent::Result clicked = ClickRow(self, row, UserAgent::RowClick::Plain);
  if (!clicked) return clicked;
  NotifyIfAsked(self, LBN_DBLCLK);
  return UserAgent::Result{};
}

LRESULT ListBoxProc(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
  ListBoxState* s = StateOf<ListBoxState>(handle);
  Window* window = FindWindowObject(handle);
  if (!s || !window) return 0;
  DWORD style = window->style;
  bool multiple = IsMultiple(style);
  // Narrowed through a signed type so that -1 passed as a WPARAM arrives as -1.
  int index = static_cast<int>(static_cast<std::intptr_t>(wParam));
  const char* text = reinterpret_cast<const char*>(lParam);
  switch (message) {
    case LB_ADDSTRING: {
      int at = s->Count();
      // The scan passes rows equal to the key, so equal texts keep their order of arrival. Adding
      // "PEAR" to "apple", "Pear" gives index 2. It stops at the first greater row and so counts
      // on the rows being sorted already.
      if (style & LBS_SORT) {
        std::string key = Lower(text ? text : "");
        at = 0;
        while (at < s->Count() && Lower(s->rows[static_cast<std::size_t>(at)].text) <= key) ++at;
      }
      return s->Insert(at, text);
    }
    case LB_INSERTSTRING:
      // An index of -1 appends, and one equal to the count is allowed as the place after the last
      // row. LBS_SORT has no effect here.
      if (index < -1 || index > s->Count()) return LB_ERR;
      return s->Insert(index, text);
    case LB_DELETESTRING:
      if (!s->Valid(index)) return LB_ERR;
      s->Erase(index);
      return s->Count();
    case LB_RESETCONTENT:
      s->rows.clear();
      s->current = -1;
      s->caret = s->anchor = s->top = 0;
      return 0;
    case LB_GETCOUNT:
      return s->Count();
    case LB_GETTEXT: {
      char* buffer = reinterpret_cast<char*>(lParam);
      if (!s->Valid(index) || !buffer) return LB_ERR;
      const std::string& row = s->rows[static_cast<std::size_t>(index)].text;
      // Copies the terminator too. The buffer's size is unknown here, so the caller must provide
      // LB_GETTEXTLEN plus one bytes.
      std::memcpy(buffer, row.c_str(), row.size() + 1);
      return static_cast<LRESULT>(row.size());
    }
    case LB_GETTEXTLEN:
      if (!s->Valid(index)) return LB_ERR;
      return static_cast<LRESULT>(s->rows[static_cast<std::size_t>(index)].text.size());
    case LB_SETITEMDATA:
      if (index == -1) {
        for (Row& r : s->rows) r.data = lParam;
        return LB_OKAY;
      }
      if (!s->Valid(index)) return LB_ERR;
      s->rows[static_cast<std::size_t>(index)].data = lParam;
      return LB_OKAY;
    case LB_GETITEMDATA:
      if (!s->Valid(index)) return LB_ERR;
      return s->rows[static_cast<std::size_t>(index)].data;
    case LB_GETCURSEL:
      // A multiple-selection list answers its caret, the row with the focus.
      if (multiple) return s->Count() ? s->caret : LB_ERR;
      return s->current;
    case LB_SETCURSEL:
      if (multiple) return LB_ERR;
      // Passing -1 is how a caller clears the selection, and it gets LB_ERR even though the
      // clearing worked.
      if (!s->Valid(index)) {
        s->current = -1;
        return LB_ERR;
      }
      s->current = s->caret = index;
      return index;
    case LB_GETSEL:
      if (!s->Valid(index)) return LB_ERR;
      return s->Selected(style, index) ? 1 : 0;
    case LB_SETSEL: {
      // Here the row is in lParam and the new state in wParam, the reverse of most messages in
      // this procedure. Row -1 means every row.
      int row = static_cast<int>(lParam);
      if (!multiple) return LB_ERR;
      if (row == -1) {
        for (Row& r : s->rows) r.selected = wParam != 0;
        return LB_OKAY;
      }
      if (!s->Valid(row)) return LB_ERR;
      s->rows[static_cast<std::size_t>(row)].selected = wParam != 0;
      return LB_OKAY;
    }
    case LB_SELITEMRANGE: {
      if (!multiple) return LB_ERR;
      // The ends are 16-bit and may come in either order. Rows past the end of the list are
      // skipped.
      int first = LOWORD(lParam), last = HIWORD(lParam);
      for (int i = std::min(first, last); i <= std::max(first, last) && i < s->Count(); ++i)
        s->rows[static_cast<std::size_t>(i)].selected = wParam != 0;
      return LB_OKAY;
    }
    case LB_GETSELCOUNT:
      if (!multiple) return LB_ERR;
      return std::count_if(s->rows.begin(), s->rows.end(), [](const Row& r) { return r.selected; });
    case LB_GETSELITEMS: {
      int* items = reinterpret_cast<int*>(lParam);
      if (!multiple || !items) return LB_ERR;
      int written = 0;
      // For this message index is the capacity of the caller's array, so writing stops there even
      // if more rows are selected.
      for (int i = 0; i < s->Count() && written < index; ++i)
        if (s->rows[static_cast<std::size_t>(i)].selected) items[written++] = i;
      return written;
    }
    case LB_SETCARETINDEX:
      if (!s->Valid(index)) return LB_ERR;
      s->caret = index;
      return LB_OKAY;
    case LB_GETCARETINDEX:
      if (!multiple && s->current >= 0) return s->current;
      return s->caret;
    case LB_GETTOPINDEX:
      return s->top;
    case LB_SETTOPINDEX:
      if (!s->Valid(index)) return LB_ERR;
      s->top = index;
      return LB_OKAY;
    case LB_FINDSTRING:
    case LB_FINDSTRINGEXACT: {
      std::string key = Lower(text ? text : "");
      int n = s->Count();
      // The search begins after the given row and wraps round to it last: with 5 rows and index 3
      // the order is 4, 0, 1, 2, 3. An index out of range starts at row 0. An empty list skips the
      // loop, so the modulo never divides by zero.
      int start = (index < -1 || index >= n) ? -1 : index;
      for (int k = 1; k <= n; ++k) {
        int i = (start + k) % n;
        std::string row = Lower(s->rows[static_cast<std::size_t>(i)].text);
        bool match =
            message == LB_FINDSTRINGEXACT ? row == key : row.compare(0, key.size(), key) == 0;
        if (match) return i;
      }
      return LB_ERR;
    }
    case WM_SETFOCUS:
      NotifyIfAsked(handle, LBN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      NotifyIfAsked(handle, LBN_KILLFOCUS);
      return 0;
    default:
      return DefWindowProcA(handle, message, wParam, lParam);
  }
}

}  // namespace

void RegisterListBoxClass() {
  RegisterBuiltInClass(WC_LISTBOX, ListBoxProc, []() -> std::unique_ptr<ControlState> {
    return std::make_unique<ListBoxState>();
  });
}
