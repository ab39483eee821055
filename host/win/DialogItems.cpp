// The calls on a dialog's controls by id.
#include <cstdio>
#include <cstdlib>

#include "host/win/WindowObject.h"

// Searches direct children only; when several share an id, the first in the list wins.
HWND GetDlgItem(HWND dialog, int id) {
  Window* window = FindWindowObject(dialog);
  if (!window) return nullptr;
  for (HWND child : window->children) {
    Window* c = FindWindowObject(child);
    if (c && c->id == id) return child;
  }
  return nullptr;
}

int GetDlgCtrlID(HWND handle) {
  Window* window = FindWindowObject(handle);
  return window && window->parent ? window->id : 0;
}

LRESULT SendDlgItemMessageA(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam) {
  HWND control = GetDlgItem(dialog, id);
  return control ? SendMessageA(control, message, wParam, lParam) : 0;
}

BOOL SetDlgItemTextA(HWND dialog, int id, LPCSTR text) {
  HWND control = GetDlgItem(dialog, id);
  return control ? SetWindowTextA(control, text) : FALSE;
}

UINT GetDlgItemTextA(HWND dialog, int id, LPSTR buffer, int maxCount) {
  HWND control = GetDlgItem(dialog, id);
  if (!control) {
    // A missing control still leaves the caller an empty string instead of whatever the buffer
    // held.
    if (buffer && maxCount > 0) buffer[0] = '\0';
    return 0;
  }
  return static_cast<UINT>(GetWindowTextA(control, buffer, maxCount));
}

BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned) {
  char text[16];
  if (isSigned) {
    // The same bits are read as signed here: 4294967295 is written as "-1".
    std::snprintf(text, sizeof text, "%d", static_cast<int>(value));
  } else {
    std::snprintf(text, sizeof text, "%u", value);
  }
  return SetDlgItemTextA(dialog, id, text);
}

UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned) {
  char text[64];
  // Cleared first, so each early return below reports failure; a returned 0 alone cannot be told
  // from a field holding "0".
  if (translated) *translated = FALSE;
  if (!GetDlgItem(dialog, id)) return 0;
  GetDlgItemTextA(dialog, id, text, sizeof text);
  char* end = nullptr;
  long long value = std::strtoll(text, &end, 10);
  // The text must be a number to its end: "" and "12a" fail, and "-5" fails unless isSigned is
  // set.
  if (end == text || *end != '\0' || (!isSigned && value < 0)) return 0;
  if (translated) *translated = TRUE;
  return static_cast<UINT>(value);
}

BOOL CheckDlgButton(HWND dialog, int id, UINT check) {
  HWND control = GetDlgItem(dialog, id);
  if (!control) return FALSE;
  SendMessageA(control, BM_SETCHECK, check, 0);
  return TRUE;
}

UINT IsDlgButtonChecked(HWND dialog, int id) {
  HWND control = GetDlgItem(dialog, id);
  // A missing control reads as 0, the same as BST_UNCHECKED.
  return control ? static_cast<UINT>(SendMessageA(control, BM_GETCHECK, 0, 0)) : 0;
}

BOOL CheckRadioButton(HWND dialog, int firstId, int lastId, int checkId) {
  Window* window = FindWindowObject(dialog);
  if (!window) return FALSE;
  // Iterates over a copy, because BM_SETCHECK may run code that creates or destroys children and
  // so changes the list.
  std::vector<HWND> children = window->children;
  for (HWND child : children) {
    int id = GetDlgCtrlID(child);
    // Both ends of the range belong to the group. A checkId outside it leaves every button of the
    // group unchecked.
    if (id >= firstId && id <= lastId)
      SendMessageA(child, BM_SETCHECK, id == checkId ? BST_CHECKED : BST_UNCHECKED, 0);
  }
  return TRUE;
}
