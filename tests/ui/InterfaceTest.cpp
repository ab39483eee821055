// Custom-control interfaces: acquiring by class, counting, and safety once the
// control is gone.
#include "UiFixture.h"

namespace ui_test {
namespace {

using InterfaceTest = UiTest;

// Acquires spinner, button and edit interfaces from dialog controls and checks the reference count
// behind them. A successful lookup adds one to CustomControlInterfacesHeld and a release takes one
// away, whether or not the control still exists. Destroying the dialog leaves the held pointers
// callable, so their owners can still release them afterwards.
TEST_F(InterfaceTest, OnlyControlsOfTheRightClassHandOutTheirInterface) {
  HWND dialog = OpenControls();
  EXPECT_NE(GetISpinner(Item(dialog, kSpinner)), nullptr);
  EXPECT_EQ(GetISpinner(Item(dialog, kSpinnerEdit)), nullptr);
  EXPECT_EQ(GetICustButton(Item(dialog, kOk)), nullptr);
  EXPECT_EQ(GetICustEdit(Item(dialog, kName)), nullptr);
  EXPECT_EQ(GetISpinner(nullptr), nullptr);
  // The first lookup still holds its reference, though its result was only compared with null; the
  // refused lookups added nothing.
  EXPECT_EQ(CustomControlInterfacesHeld(), 1);
  ReleaseISpinner(GetISpinner(Item(dialog, kSpinner)));
  EXPECT_EQ(CustomControlInterfacesHeld(), 1);
  ISpinnerControl* s = GetISpinner(Item(dialog, kSpinner));
  ReleaseISpinner(s);
  // Pays back the reference from the first lookup through the same pointer, bringing the count
  // from 2 to 0 together with the release above.
  ReleaseISpinner(s);
  EXPECT_EQ(CustomControlInterfacesHeld(), 0);
  ReleaseISpinner(s);  // one release too many is ignored
  EXPECT_EQ(CustomControlInterfacesHeld(), 0);
}

TEST_F(InterfaceTest, InterfacesHeldPastTheirControlDoNothingAndReleaseCleanly) {
  HWND dialog = OpenControls();
  ISpinnerControl* spinner = GetISpinner(Item(dialog, kSpinner));
  ICustButton* button = GetICustButton(Item(dialog, kCustButton));
  ICustEdit* edit = GetICustEdit(Item(dialog, kSpinnerEdit));
  DestroyWindow(dialog);
  spinner->SetValue(3.0f, TRUE);
  spinner->SetLimits(0, 1, TRUE);
  EXPECT_FLOAT_EQ(spinner->GetFVal(), 0.0f);
  EXPECT_EQ(spinner->GetHwnd(), nullptr);
  button->SetCheck(TRUE);
  EXPECT_FALSE(button->IsChecked());
  // Starts non-empty so that the check proves GetText wrote an empty string.
  char text[8] = "x";
  edit->GetText(text, sizeof text);
  EXPECT_STREQ(text, "");
  // Destroying the controls does not drop references; the three holders still owe their releases.
  EXPECT_EQ(CustomControlInterfacesHeld(), 3);
  ReleaseISpinner(spinner);
  ReleaseICustButton(button);
  ReleaseICustEdit(edit);
  EXPECT_EQ(CustomControlInterfacesHeld(), 0);
}

TEST_F(InterfaceTest, ReleasingInWmDestroyAsDialogsDo) {
  // Static because the lambda must convert to a plain DLGPROC, which rules out captures.
  static ICustButton* held = nullptr;
  static bool controlAliveAtDestroy = false;
  DLGPROC proc = [](HWND window, UINT message, WPARAM, LPARAM) -> INT_PTR {
    if (message == WM_INITDIALOG) held = GetICustButton(GetDlgItem(window, kCustButton));
    if (message == WM_DESTROY) {
      // A parent receives WM_DESTROY before its children are destroyed, so the button can still be
      // reached and released here.
      controlAliveAtDestroy = held->GetHwnd() != nullptr;
      ReleaseICustButton(held);
    }
    return FALSE;
  };
  HWND dialog =
      CreateDialogParamA(TestInstance(), MAKEINTRESOURCE(kControlsDialog), nullptr, proc, 0);
  EXPECT_EQ(CustomControlInterfacesHeld(), 1);
  DestroyWindow(dialog);
  EXPECT_TRUE(controlAliveAtDestroy);
  EXPECT_EQ(CustomControlInterfacesHeld(), 0);
}

TEST_F(InterfaceTest, CustomEditReadsNumbers) {
  HWND dialog = OpenControls();
  ICustEdit* edit = GetICustEdit(Item(dialog, kSpinnerEdit));
  // The two readings are judged separately: 99999999999 is too large for an int but fits a float,
  // while 1e40 exceeds even a float's range. A refused text reads as 0.
  struct Case {
    const char* text;
    BOOL intValid;
    int intValue;
    BOOL floatValid;
    float floatValue;
  } cases[] = {
      {"12", TRUE, 12, TRUE, 12.0f},   {"-3.5", FALSE, 0, TRUE, -3.5f},
      {"", FALSE, 0, FALSE, 0.0f},     {"x1", FALSE, 0, FALSE, 0.0f},
      {"1e40", FALSE, 0, FALSE, 0.0f}, {"99999999999", FALSE, 0, TRUE, 99999999999.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    edit->SetText(c.text);
    // Neither TRUE nor FALSE, so a flag that GetInt left unwritten would fail the check.
    BOOL valid = 2;
    EXPECT_EQ(edit->GetInt(&valid), c.intValue);
    EXPECT_EQ(valid, c.intValid);
    EXPECT_FLOAT_EQ(edit->GetFloat(&valid), c.floatValue);
    EXPECT_EQ(valid, c.floatValid);
  }
  // The second argument is the number of decimals, giving 1.50.
  edit->SetText(1.5f, 2);
  char text[16];
  edit->GetText(text, sizeof text);
  EXPECT_STREQ(text, "1.50");
  ReleaseICustEdit(edit);
}

}  // namespace
}  // namespace ui_test
