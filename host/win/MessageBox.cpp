// Message boxes, headless: each one shown is recorded with its answer; the answer
// is the oldest queued one, else the default button, as a person pressing Enter.
#include <deque>

#include "host/win/UserAgent.h"
#include "host/win/WindowObject.h"

namespace {

std::deque<int>& Answers() {
  static auto* answers = new std::deque<int>;
  return *answers;
}

std::vector<UserAgent::MessageBoxShown>& Shown() {
  static auto* shown = new std::vector<UserAgent::MessageBoxShown>;
  return *shown;
}

int DefaultButton(UINT type) {
  int buttons[3] = {IDOK, 0, 0};
  switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL:
      buttons[1] = IDCANCEL;
      break;
    case MB_ABORTRETRYIGNORE:
      buttons[0] = IDABORT;
      buttons[1] = IDRETRY;
      buttons[2] = IDIGNORE;
      break;
    case MB_YESNOCANCEL:
      buttons[0] = IDYES;
      buttons[1] = IDNO;
      buttons[2] = IDCANCEL;
      break;
    case MB_YESNO:
      buttons[0] = IDYES;
      buttons[1] = IDNO;
      break;
    case MB_RETRYCANCEL:
      buttons[0] = IDRETRY;
      buttons[1] = IDCANCEL;
      break;
    default:
      break;
  }
  int which = (type & MB_DEFBUTTON3) ? 2 : (type & MB_DEFBUTTON2) ? 1 : 0;
  return buttons[which] ? buttons[which] : buttons[0];
}

}  // namespace

// An owner that is not a window makes the box fail (answer 0), as in Windows.
int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
  if (owner && !IsWindow(owner)) return 0;
  int answer = DefaultButton(type);
  if (!Answers().empty()) {
    answer = Answers().front();
    Answers().pop_front();
  }
  Shown().push_back(UserAgent::MessageBoxShown{owner, text ? text : "", caption ? caption : "Error",
                                               type, answer});
  return answer;
}

BOOL MessageBeep(UINT) { return TRUE; }

namespace UserAgent {

void QueueMessageBoxAnswer(int answer) { Answers().push_back(answer); }

const std::vector<MessageBoxShown>& MessageBoxes() { return Shown(); }

}  // namespace UserAgent

void ResetMessageBoxes() {
  Answers().clear();
  Shown().clear();
}
