// Dialogs from the templates a module bound to its instance: creation with the
// template's controls, WM_INITDIALOG, the modal run and EndDialog.
#include <cstdlib>
#include <functional>
#include <map>

#include "host/win/CustomControls.h"
#include "host/win/DialogUnits.h"
#include "host/win/Resource.h"
#include "host/win/WindowObject.h"

namespace {

// Holds the result of each modal dialog by handle. An entry is made just before WM_INITDIALOG and
// taken out by DialogBoxParamA; EndDialog stores a result only where it finds an entry, so a
// modeless dialog leaves none.
std::map<HWND, INT_PTR>& ModalResults() {
  static auto* results = new std::map<HWND, INT_PTR>;
  return *results;
}

LRESULT DialogWindowProc(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
  Window* window = FindWindowObject(handle);
  DLGPROC proc = window ? window->dialogProc : nullptr;
  if (proc) {
    INT_PTR handled = proc(handle, message, wParam, lParam);
    // A nonzero return is both "handled" and the message's result; a zero return falls through to
    // the default handling below.
    if (handled) return handled;
  }
  switch (message) {
    case WM_INITDIALOG:
      return 0;
    case WM_CLOSE:
      // A dialog closes through its procedure: the close box stands for Cancel.
      SendMessageA(handle, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                   reinterpret_cast<LPARAM>(GetDlgItem(handle, IDCANCEL)));
      return 0;
    default:
      return DefWindowProcA(handle, message, wParam, lParam);
  }
}

const DialogTemplate* FindTemplate(HINSTANCE instance, LPCSTR name) {
  auto value = reinterpret_cast<ULONG_PTR>(name);
  if (value == 0) return nullptr;
  // A name whose bits above the low 16 are clear is an integer id and must not be read as a
  // string. Otherwise only the "#123" form is understood.
  if ((value >> 16) == 0) return FindDialogTemplate(instance, static_cast<int>(value));
  if (name[0] != '#') return nullptr;
  char* end = nullptr;
  long id = std::strtol(name + 1, &end, 10);
  // The whole rest must be a number: "#12" finds template 12, while "#" and "#12a" find nothing.
  return (*end == '\0' && end != name + 1) ? FindDialogTemplate(instance, static_cast<int>(id))
                                           : nullptr;
}

HWND FirstTabStop(HWND dialog) {
  Window* window = FindWindowObject(dialog);
  if (!window) return nullptr;
  for (HWND child : window->children) {
    Window* c = FindWindowObject(child);
    // Only direct children are looked at, in the order of the children list, and each is judged by
    // its own style bits.
    if (c && (c->style & WS_TABSTOP) && (c->style & WS_VISIBLE) && !(c->style & WS_DISABLED))
      return child;
  }
  return nullptr;
}

// The dialog window and its controls, then WM_INITDIALOG; shown afterwards when
// the template or the modal run asks for it.
HWND CreateFromTemplate(HINSTANCE instance, LPCSTR name, HWND parent, DLGPROC proc,
                        LPARAM initParam, bool modal) {
  const DialogTemplate* tpl = FindTemplate(instance, name);
  if (!tpl) {
    DebugPrint("dialog template not found");
    return nullptr;
  }
  bool child = (tpl->style & WS_CHILD) != 0;
  if (child && !IsWindow(parent)) return nullptr;
  int x = DialogXToPixels(tpl->x), y = DialogYToPixels(tpl->y);
  int cx = DialogXToPixels(tpl->cx), cy = DialogYToPixels(tpl->cy);
  // A top-level dialog's template position counts from the parent's client area, unless
  // DS_ABSALIGN makes it a screen position. A child needs no offset, since its coordinates are
  // already relative to its parent.
  if (!child && parent && !(tpl->style & DS_ABSALIGN)) {
    POINT origin = ClientOrigin(parent);
    x += origin.x;
    y += origin.y;
  }
  // Created hidden, so that the dialog does not appear before its controls exist and WM_INITDIALOG
  // has filled them.
  DWORD style = tpl->style & ~static_cast<DWORD>(WS_VISIBLE);
  HWND dialog = CreateWindowExA(0, WC_DIALOG, tpl->caption ? tpl->caption : "", style, x, y, cx, cy,
                                parent, nullptr, instance, nullptr);
  if (!dialog) return nullptr;
  for (int i = 0; i < tpl->controlCount; ++i) {
    const DialogControl& c = tpl->controls[i];
    HWND control = CreateWindowExA(
        0, c.className, c.text ? c.text : "", c.style | WS_CHILD, DialogXToPixels(c.x),
        DialogYToPixels(c.y), DialogXToPixels(c.cx), DialogYToPixels(c.cy), dialog,
        reinterpret_cast<HMENU>(static_cast<std::intptr_t>(c.id)), instance, nullptr);
    // One control that cannot be made fails the whole dialog, unless the template has
    // DS_NOFAILCREATE. Destroying the dialog takes the controls already made with it.
    if (!control && !(tpl->style & DS_NOFAILCREATE)) {
      DebugPrint("dialog %d: control %d of class \"%s\" could not be created", tpl->id, c.id,
                 c.className ? c.className : "");
      DestroyWindow(dialog);
      return nullptr;
    }
  }
  // Set only after the controls exist, so notifications they send while being created do not reach
  // the procedure ahead of WM_INITDIALOG.
  if (Window* window = FindWindowObject(dialog)) window->dialogProc = proc;
  // The entry must exist before WM_INITDIALOG, because the procedure may call EndDialog from there
  // and its result would otherwise be lost.
  if (modal) ModalResults()[dialog] = 0;
  BOOL focusDefault = static_cast<BOOL>(SendMessageA(
      dialog, WM_INITDIALOG, reinterpret_cast<WPARAM>(FirstTabStop(dialog)), initParam));
  // Looked up afresh, since the procedure may have destroyed the dialog during WM_INITDIALOG.
  Window* window = FindWindowObject(dialog);
  if (!window) return nullptr;
  if (tpl->style & DS_CENTER) CenterWindow(dialog, window->owner);
  // A dialog already ended in WM_INITDIALOG is never shown. A modal one is otherwise shown even
  // when its template lacks WS_VISIBLE.
  bool show = !window->dialogEnded && (modal || (tpl->style & WS_VISIBLE));
  if (show) ShowWindow(dialog, SW_SHOW);
  // Only a top-level dialog takes the keyboard focus for its first control; a
  // dialog inside another window leaves the focus where the person put it.
  HWND first = FirstTabStop(dialog);
  // A zero return from WM_INITDIALOG means the procedure chose the focus itself. The first tab
  // stop was searched again because the procedure may have hidden or disabled controls.
  if (focusDefault && !child && first && IsWindowVisible(dialog)) SetFocus(first);
  return IsWindow(dialog) ? dialog : nullptr;
}

}  // namespace

void RegisterDialogClass() {
  RegisterBuiltInClass(WC_DIALOG, DialogWindowProc,
                       [] { return std::make_unique<ControlState>(); });
}

// The handler plays the part of the modal message loop: it is given the dialog and is expected to
// work it until EndDialog is called.
std::function<void(HWND)>& ModalHandler() {
  static auto* handler = new std::function<void(HWND)>;
  return *handler;
}

HWND CreateDialogParamA(HINSTANCE instance, LPCSTR name, HWND parent, DLGPROC proc,
                        LPARAM initParam) {
  DispatchGuard guard;
  return CreateFromTemplate(instance, name, parent, proc, initParam, false);
}

INT_PTR DialogBoxParamA(HINSTANCE instance, LPCSTR name, HWND parent, DLGPROC proc,
                        LPARAM initParam) {
  DispatchGuard guard;
  HWND owner = parent;
  // Climbs from a control or panel to its top-level window, so that the whole window is disabled
  // during the modal run and not just the part passed as parent.
  while (Window* w = FindWindowObject(owner)) {
    if (!w->parent) break;
    owner = w->parent;
  }
  HWND dialog = CreateFromTemplate(instance, name, parent, proc, initParam, true);
  if (!dialog) {
    // Ended and destroyed by its own procedure during WM_INITDIALOG, or never made.
    return -1;
  }
  Window* window = FindWindowObject(dialog);
  bool disabledOwner = false;
  if (!window->dialogEnded) {
    // Only an owner that was enabled is disabled and later enabled again. With nested modal
    // dialogs, an owner the outer one disabled therefore stays disabled when the inner one ends.
    if (IsWindowEnabled(owner)) {
      EnableWindow(owner, FALSE);
      disabledOwner = true;
    }
    if (ModalHandler()) {
      // Runs a copy, so the handler may replace or clear ModalHandler() while it is running.
      std::function<void(HWND)> handler = ModalHandler();
      handler(dialog);
    }
    window = FindWindowObject(dialog);
    // A handler that returns without ending the dialog counts as Cancel. The window is looked up
    // again first, as the handler may have destroyed it.
    if (window && !window->dialogEnded) EndDialog(dialog, IDCANCEL);
  }
  INT_PTR result = ModalResults()[dialog];
  ModalResults().erase(dialog);
  // The owner is enabled before the dialog goes, so it is not still disabled when activation
  // returns to it.
  if (disabledOwner && IsWindow(owner)) EnableWindow(owner, TRUE);
  DestroyWindow(dialog);
  return result;
}

BOOL EndDialog(HWND dialog, INT_PTR result) {
  Window* window = FindWindowObject(dialog);
  if (!window || !window->dialogProc) return FALSE;
  // Ending only marks and hides the dialog. The window stays valid while its procedure unwinds,
  // and DialogBoxParamA destroys a modal one afterwards.
  window->dialogEnded = true;
  auto modal = ModalResults().find(dialog);
  if (modal != ModalResults().end()) modal->second = result;
  ShowWindow(dialog, SW_HIDE);
  return TRUE;
}

BOOL MapDialogRect(HWND dialog, RECT* rect) {
  if (!IsWindow(dialog) || !rect) return FALSE;
  *rect = RECT{DialogXToPixels(rect->left), DialogYToPixels(rect->top),
               DialogXToPixels(rect->right), DialogYToPixels(rect->bottom)};
  return TRUE;
}

// The horizontal unit is in the low word and the vertical in the high word: 13 * 65536 + 6 =
// 851974.
LONG GetDialogBaseUnits() { return MAKELONG(kDialogBaseX, kDialogBaseY); }
