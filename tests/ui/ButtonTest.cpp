// Buttons: clicks, automatic check boxes, radio groups bounded by WS_GROUP.
#include "UiFixture.h"

namespace ui_test {
namespace {

using ButtonTest = UiTest;

// Each case opens its own dialog, so a radio button checked by one case cannot reach the next.
// Clicking B1, B2, A1 leaves A1 and B2: B2 clears B1, which shares its group, while A1 belongs to
// the other group and leaves B2 alone.
TEST_F(ButtonTest, ClickingAnAutoRadioButtonClearsOnlyTheOthersOfItsGroup) {
  struct Case {
    std::vector<int> clicks;
    std::vector<int> checked;  // of A1, A2, A3, B1, B2 in this order
  } cases[] = {
      {{kRadioA1}, {kRadioA1}},
      {{kRadioA1, kRadioA3}, {kRadioA3}},
      {{kRadioA2, kRadioB1}, {kRadioA2, kRadioB1}},
      {{kRadioB1, kRadioB2, kRadioA1}, {kRadioA1, kRadioB2}},
      {{kRadioA2, kRadioA2}, {kRadioA2}},
  };
  const int radios[] = {kRadioA1, kRadioA2, kRadioA3, kRadioB1, kRadioB2};
  for (const Case& c : cases) {
    HWND dialog = OpenControls();
    // ASSERT ends the test at the first refused click, since the states checked below would no
    // longer match the case.
    for (int id : c.clicks) ASSERT_TRUE(UserAgent::Click(Item(dialog, id)));
    for (int id : radios) {
      // A radio button missing from the case's list must be unchecked, so each case pins down all
      // five buttons, not just those clicked.
      bool want = std::find(c.checked.begin(), c.checked.end(), id) != c.checked.end();
      EXPECT_EQ(IsDlgButtonChecked(dialog, id), want ? BST_CHECKED : BST_UNCHECKED)
          << "radio " << id << " after " << c.clicks.size() << " clicks";
    }
    // Every click is announced, also on a radio button already checked.
    std::size_t clicked = 0;
    // Nothing in the loop clears the record, so this sum fits one case only because OpenControls
    // leaves the record empty. Clicking A2 twice must give 2, although the second click changes no
    // state.
    for (int id : radios) clicked += recorder.Commands(id).size();
    EXPECT_EQ(clicked, c.clicks.size());
    DestroyWindow(dialog);
  }
}

// Two checked buttons in one group is a state that clicks cannot produce. CheckDlgButton sets just
// the button it is given, so A1 stays checked when A2 is set.
TEST_F(ButtonTest, CheckingByProgramNeitherNotifiesNorClearsTheGroup) {
  HWND dialog = OpenControls();
  CheckDlgButton(dialog, kRadioA1, BST_CHECKED);
  CheckDlgButton(dialog, kRadioA2, BST_CHECKED);
  EXPECT_EQ(IsDlgButtonChecked(dialog, kRadioA1), BST_CHECKED);
  EXPECT_EQ(IsDlgButtonChecked(dialog, kRadioA2), BST_CHECKED);
  EXPECT_TRUE(recorder.Of(WM_COMMAND).empty());
  // CheckRadioButton works on the range of ids from the first to the last and does not look at
  // WS_GROUP. The ids A1 to A3 must therefore stay in sequence: A3 gets the mark and the rest of
  // the range loses it.
  CheckRadioButton(dialog, kRadioA1, kRadioA3, kRadioA3);
  EXPECT_EQ(IsDlgButtonChecked(dialog, kRadioA1), BST_UNCHECKED);
  EXPECT_EQ(IsDlgButtonChecked(dialog, kRadioA3), BST_CHECKED);
}

TEST_F(ButtonTest, AutoCheckBoxTogglesBeforeItsParentHearsTheClick) {
  HWND dialog = OpenControls();
  // 99 is no button state, so a notification that never arrives fails the first comparison instead
  // of passing as unchecked.
  UINT seen = 99;
  recorder.onCommand = [&](HWND window, WPARAM wParam, LPARAM lParam) {
    if (LOWORD(wParam) == kCheck) {
      // The state is read while the command is being handled. Reading it after Click returns could
      // not tell a toggle before the notification from one after it.
      seen = IsDlgButtonChecked(window, kCheck);
      EXPECT_EQ(reinterpret_cast<HWND>(lParam), GetDlgItem(window, kCheck));
    }
  };
  EXPECT_TRUE(UserAgent::Click(Item(dialog, kCheck)));
  EXPECT_EQ(seen, BST_CHECKED);
  EXPECT_TRUE(UserAgent::Click(Item(dialog, kCheck)));
  EXPECT_EQ(seen, BST_UNCHECKED);
  EXPECT_EQ(recorder.Commands(kCheck), (std::vector<WORD>{BN_CLICKED, BN_CLICKED}));
  // BM_CLICK is a click made by program: the same effect.
  SendDlgItemMessageA(dialog, kCheck, BM_CLICK, 0, 0);
  // The two clicks above left the box unchecked, so this third one must show it checked.
  EXPECT_EQ(seen, BST_CHECKED);
}

TEST_F(ButtonTest, SetCheckedClicksOnlyWhenTheStateDiffers) {
  HWND dialog = OpenControls();
  // The box starts unchecked, so asking for unchecked succeeds without a click, and the record
  // stays empty. Asking for checked then takes exactly one.
  EXPECT_TRUE(UserAgent::SetChecked(Item(dialog, kCheck), false));
  EXPECT_TRUE(recorder.Commands(kCheck).empty());
  EXPECT_TRUE(UserAgent::SetChecked(Item(dialog, kCheck), true));
  EXPECT_EQ(recorder.Commands(kCheck).size(), 1u);
  EXPECT_TRUE(UserAgent::SetChecked(Item(dialog, kRadioA2), true));
  // A state that a click cannot bring about is refused: clicking a checked automatic radio button
  // leaves it checked, and kOk cannot be checked at all.
  EXPECT_FALSE(UserAgent::SetChecked(Item(dialog, kRadioA2), false));
  EXPECT_FALSE(UserAgent::SetChecked(Item(dialog, kOk), true));
}

TEST_F(ButtonTest, HiddenOrDisabledButtonsCannotBeClicked) {
  HWND dialog = OpenControls();
  struct Case {
    int id;
    const char* reason;
  } cases[] = {{kHiddenButton, "hidden"}, {kDisabledButton, "disabled"}};
  for (const Case& c : cases) {
    // The result is kept because it is read twice, as a truth value and for the reason of the
    // refusal.
    UserAgent::Result result = UserAgent::Click(Item(dialog, c.id));
    EXPECT_FALSE(result);
    EXPECT_EQ(result.reason, c.reason);
    EXPECT_TRUE(recorder.Commands(c.id).empty());
  }
  // BM_CLICK on a disabled button does nothing either.
  SendDlgItemMessageA(dialog, kDisabledButton, BM_CLICK, 0, 0);
  EXPECT_TRUE(recorder.Commands(kDisabledButton).empty());
}

TEST_F(ButtonTest, RightClickReachesTheParentAsContextMenuWithTheControl) {
  HWND dialog = OpenControls();
  EXPECT_TRUE(UserAgent::RightClick(Item(dialog, kOk)));
  auto menus = recorder.Of(WM_CONTEXTMENU);
  ASSERT_EQ(menus.size(), 1u);
  // WM_CONTEXTMENU carries the window that was right-clicked in wParam. The parent needs it to
  // tell its controls apart, as the message itself arrives at the dialog.
  EXPECT_EQ(reinterpret_cast<HWND>(menus[0].wParam), Item(dialog, kOk));
  EXPECT_TRUE(recorder.Of(WM_COMMAND).empty());
}

TEST_F(ButtonTest, MousePressesAskTheWindowsAboveAboutActivation) {
  HWND dialog = OpenControls();
  // The page is a child dialog inside the first one, which puts two dialog procedures above the
  // button. A press has to travel through both, and both write to the same recorder.
  HWND page =
      CreateDialogParamA(TestInstance(), MAKEINTRESOURCE(kEmptyDialog), dialog, TestDialogProc, 0);
  HWND inPage = CreateWindowExA(0, WC_BUTTON, "In page", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 0,
                                0, 10, 10, page, reinterpret_cast<HMENU>(77), nullptr, nullptr);
  recorder.messages.clear();
  struct Case {
    const char* name;
    std::function<UserAgent::Result()> act;
    // The number of windows asked, 2 for a mouse press inside the page. Moving the focus or typing
    // involves no mouse and asks none.
    std::size_t activations;
  } cases[] = {
      {"click", [&] { return UserAgent::Click(inPage); }, 2},
      {"right click", [&] { return UserAgent::RightClick(inPage); }, 2},
      {"focus", [&] { return UserAgent::Focus(inPage); }, 0},
      {"typing", [&] { return UserAgent::TypeText(Item(dialog, kName), "x"); }, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    recorder.messages.clear();
    EXPECT_TRUE(c.act());
    auto asked = recorder.Of(WM_MOUSEACTIVATE);
    ASSERT_EQ(asked.size(), c.activations);
    // The cases without a mouse press leave the list empty, so its entries may be read only when
    // activations were expected.
    if (c.activations) {
      EXPECT_EQ(asked[0].window, page);  // the page first, then the dialog holding it
      EXPECT_EQ(asked[1].window, dialog);
      // wParam names the top-level window that would be activated, so even the message sent to the
      // page carries the dialog.
      EXPECT_EQ(reinterpret_cast<HWND>(asked[0].wParam), dialog);
    }
  }
}

TEST_F(ButtonTest, AClickOnADialogsBackgroundReachesItsProcedureAsMouseMessages) {
  HWND dialog = OpenControls();
  EXPECT_TRUE(UserAgent::Click(dialog));
  std::vector<UINT> seen;
  for (const Received& r : recorder.messages) seen.push_back(r.message);
  // The whole record is compared, not just the mouse messages, so an extra WM_COMMAND or a wrong
  // order fails too.
  EXPECT_EQ(seen, (std::vector<UINT>{WM_MOUSEACTIVATE, WM_LBUTTONDOWN, WM_LBUTTONUP}));
  EXPECT_EQ(recorder.Of(WM_LBUTTONDOWN)[0].wParam, static_cast<WPARAM>(MK_LBUTTON));
  // The click lands in the middle of the window: the dialog measures 300 x 244 pixels, giving 150
  // and 122 relative to its own corner.
  EXPECT_EQ(recorder.Of(WM_LBUTTONDOWN)[0].lParam, MAKELPARAM(150, 122));
}

TEST_F(ButtonTest, GroupBoxTakesNoClick) {
  HWND dialog = OpenControls();
  HWND box = nullptr;
  // The group box is looked up by its caption among the direct children. Captions longer than the
  // buffer are cut, which cannot hurt the comparison because "Group A" fits.
  for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    char text[16];
    GetWindowTextA(child, text, sizeof text);
    if (std::string(text) == "Group A") box = child;
  }
  ASSERT_NE(box, nullptr);
  // The click itself succeeds, as the box is visible and enabled. What matters is that no command
  // comes of it.
  EXPECT_TRUE(UserAgent::Click(box));
  EXPECT_TRUE(recorder.Of(WM_COMMAND).empty());
}

}  // namespace
}  // namespace ui_test
