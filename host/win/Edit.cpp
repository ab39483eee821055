// The EDIT class: a text field that tells its parent of every change of its text
// (EN_UPDATE, EN_CHANGE, whoever made it) and of the focus coming and going.
#include <algorithm>
#include <cctype>

#include "host/win/WindowObject.h"

namespace {

constexpr std::size_t kDefaultLimit = 30000;

class EditState : public ControlState {
 public:
  // Applies to typed text only; WM_SETTEXT from the program is stored without being cut.
  std::size_t limit = kDefaultLimit;

  UserAgent::Result Type(HWND self, const std::string& text) override;
};

UserAgent::Result EditState::Type(HWND self, const std::string& text) {
  Window* window = FindWindowObject(self);
  // Read-only stops typing, not the program, which can still set the text through WM_SETTEXT.
  if (window->style & ES_READONLY) return Failure("read-only");
  // Cut before the digit test, so characters past the limit cannot fail it: with a limit of 3,
  // "123x" is accepted as "123".
  std::string typed = text.substr(0, limit);
  if (window->style & ES_NUMBER) {
    bool digits = std::all_of(typed.begin(), typed.end(),
                              [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
    if (!digits) return Failure("the field takes digits only");
  }
  for (char& c : typed) {
    auto u = static_cast<unsigned char>(c);
    if (window->style & ES_UPPERCASE) c = static_cast<char>(std::toupper(u));
    if (window->style & ES_LOWERCASE) c = static_cast<char>(std::tolower(u));
  }
  // Focus moves first, so the parent hears EN_SETFOCUS before the text changes. Its handlers may
  // destroy the field, hence the check that follows.
  MoveFocus(self);
  if (!IsWindow(self)) return Failure("the field went away when focused");
  // Typing replaces the whole text, and going through WM_SETTEXT sends the same notifications as a
  // change by the program.
  SendMessageA(self, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(typed.c_str()));
  return UserAgent::Result{};
}

LRESULT EditProc(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
  EditState* state = StateOf<EditState>(handle);
  if (!state) return 0;
  switch (message) {
    case WM_SETTEXT:
      // The text is stored before the parent is told, so a parent that reads the field in
      // EN_UPDATE or EN_CHANGE gets the new text.
      DefWindowProcA(handle, message, wParam, lParam);
      NotifyParent(handle, EN_UPDATE);
      NotifyParent(handle, EN_CHANGE);
      return TRUE;
    case WM_SETFOCUS:
      NotifyParent(handle, EN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      NotifyParent(handle, EN_KILLFOCUS);
      return 0;
    case EM_LIMITTEXT:
      // Zero lifts the limit to 30000 * 65536 = 1966080000 characters, in practice none.
      state->limit = wParam == 0 ? kDefaultLimit * 0x10000 : static_cast<std::size_t>(wParam);
      return 0;
    case EM_SETREADONLY:
      if (Window* window = FindWindowObject(handle)) {
        if (wParam) {
          // Changing the style bit is enough, as Type reads it on each call.
          window->style |= ES_READONLY;
        } else {
          window->style &= ~static_cast<DWORD>(ES_READONLY);
        }
      }
      return TRUE;
    case EM_GETSEL:
    case EM_SETSEL:
      return 0;
    default:
      return DefWindowProcA(handle, message, wParam, lParam);
  }
}

}  // namespace

void RegisterEditClass() {
  RegisterBuiltInClass(WC_EDIT, EditProc, []() -> std::unique_ptr<ControlState> {
    return std::make_unique<EditState>();
  });
}
