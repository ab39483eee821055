// The custom button: push and check types, the codes it sends when asked for,
// images for its states, and the fly-off.
#include "UiFixture.h"

namespace ui_test {
namespace {

// Fixture that holds one custom button of an open dialog twice: as a window handle, through which
// the user agent acts like a person, and as an ICustButton, through which the tests act like the
// program. Messages from both ways end up in the same recorder.
class CustButtonTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    dialog = OpenControls();
    control = Item(dialog, kCustButton);
    button = GetICustButton(control);
    ASSERT_NE(button, nullptr);
  }
  void TearDown() override {
    // The interface obtained in SetUp is given back first, while the base fixture has not yet
    // begun its own cleanup.
    ReleaseICustButton(button);
    UiTest::TearDown();
  }
  // Takes a new snapshot per call, so the values are those of the moment, and returns a copy that
  // outlives the snapshot. Neither the snapshot nor its button part is checked, so control must be
  // an existing custom button.
  UserAgent::ButtonView View() { return *UserAgent::Snapshot(control)->button; }
  HWND dialog = nullptr;
  HWND control = nullptr;
  ICustButton* button = nullptr;
};

TEST_F(CustButtonTest, CodesSentForEachActionAndSetting) {
  struct Case {
    const char* name;
    bool downNotify, rightNotify;
    std::function<UserAgent::Result(HWND)> act;
    std::vector<WORD> codes;
    // Whether the action leaves the left button held down, which the loop then has to undo.
    bool leftPressed;
  } cases[] = {
      {"plain click", false, false, UserAgent::Click, {BN_CLICKED}, false},
      {"click reporting down and up",
       true,
       false,
       UserAgent::Click,
       {BN_BUTTONDOWN, BN_BUTTONUP, BN_CLICKED},
       false},
      {"press only", true, false, UserAgent::PressButton, {BN_BUTTONDOWN}, true},
      {"press without reporting", false, false, UserAgent::PressButton, {}, true},
      {"right click reported", false, true, UserAgent::RightClick, {BN_RIGHTCLICK}, false},
      {"right click not asked for", false, false, UserAgent::RightClick, {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both settings are written for each case, also when false, because the same button serves the
    // whole table and would keep the previous case's values.
    button->SetButtonDownNotify(c.downNotify);
    button->SetRightClickNotify(c.rightNotify);
    recorder.messages.clear();
    EXPECT_TRUE(c.act(control));
    EXPECT_EQ(recorder.Commands(kCustButton), c.codes);
    // A button still held would refuse the next press. The codes this click sends do not disturb
    // the next case, which clears the record before acting.
    if (c.leftPressed) UserAgent::Click(control);  // let the button go again
  }
}

TEST_F(CustButtonTest, PressThenClickReportsTheDownOnce) {
  button->SetButtonDownNotify(TRUE);
  EXPECT_TRUE(UserAgent::PressButton(control));
  // The button is already down, so a second press is refused and sends nothing. The click that
  // follows completes the press already begun: it adds up and clicked, making three codes instead
  // of four.
  EXPECT_FALSE(UserAgent::PressButton(control));
  EXPECT_TRUE(UserAgent::Click(control));
  EXPECT_EQ(recorder.Commands(kCustButton),
            (std::vector<WORD>{BN_BUTTONDOWN, BN_BUTTONUP, BN_CLICKED}));
}

TEST_F(CustButtonTest, CheckTypeTogglesOnClickAndPushTypeDoesNot) {
  EXPECT_TRUE(UserAgent::Click(control));
  EXPECT_FALSE(button->IsChecked());
  button->SetType(CBT_CHECK);
  bool checkedAtClick = false;
  // Reads the check state from inside the notification, to prove that the toggle comes before the
  // parent is told.
  recorder.onCommand = [&](HWND, WPARAM, LPARAM) { checkedAtClick = button->IsChecked(); };
  EXPECT_TRUE(UserAgent::Click(control));
  EXPECT_TRUE(button->IsChecked());
  EXPECT_TRUE(checkedAtClick);
  EXPECT_TRUE(UserAgent::SetChecked(control, false));
  EXPECT_FALSE(button->IsChecked());
  button->SetCheck(TRUE);  // by program: no message
  EXPECT_TRUE(button->IsChecked());
  // The three are the click as push type, the click as check type, and the one SetChecked needed
  // to clear the mark. SetCheck adds none.
  EXPECT_EQ(recorder.Commands(kCustButton).size(), 3u);
}

TEST_F(CustButtonTest, ShownImageFollowsStateEnablingAndFlyOff) {
  // The list is created without images. That is enough here because the view reports image indices
  // and the handle, and nothing has to be drawn.
  HIMAGELIST list = ImageList_Create(4, 2, ILC_MASK, 0, 0);
  button->SetType(CBT_CHECK);
  // The four indices stand for unchecked and checked while enabled, then unchecked and checked
  // while disabled. The distinct values 1 to 4 let the table below tell which was chosen.
  button->SetImage(list, 1, 2, 3, 4, 20, 20);
  button->SetTooltip(TRUE, "Tool tip");
  struct Case {
    bool checked, enabled;
    int shown;
  } cases[] = {{false, true, 1}, {true, true, 2}, {false, false, 3}, {true, false, 4}};
  for (const Case& c : cases) {
    button->SetCheck(c.checked);
    button->Enable(c.enabled);
    EXPECT_EQ(View().shownImage, c.shown);
  }
  // The last case left the button disabled and checked. Both are undone before the fly-off check,
  // which expects the image for enabled and unchecked.
  button->Enable();
  UserAgent::ButtonView v = View();
  EXPECT_EQ(v.images, list);
  // The width is the one passed to SetImage, not the 4 pixels the list was created with.
  EXPECT_EQ(v.imageWidth, 20);
  EXPECT_EQ(v.tooltip, "Tool tip");
  EXPECT_TRUE(v.tooltipOn);
  const FlyOffData entries[] = {{10, 11, 12, 13}, {20, 21, 22, 23}};
  button->SetCheck(FALSE);
  // The fourth argument picks the current entry, here index 1. Its first image, 20, now replaces
  // the 1 given to SetImage.
  button->SetFlyOff(2, entries, 0, 1, FLY_UP, 1);
  EXPECT_EQ(View().shownImage, 20);
  ImageList_Destroy(list);
}

TEST_F(CustButtonTest, PickingAFlyOffEntryMakesItCurrentThenTellsTheParent) {
  const FlyOffData entries[6] = {{0, 0, 0, 0}, {1, 1, 1, 1}, {2, 2, 2, 2},
                                 {3, 3, 3, 3}, {4, 4, 4, 4}, {5, 5, 5, 5}};
  EXPECT_FALSE(UserAgent::PickFlyOff(control, 0));  // none set yet
  button->SetFlyOff(6, entries, 0, 0, 2, 1);
  // -1 is no valid entry, so a command that never arrives cannot pass for a pick.
  int currentAtCommand = -1;
  recorder.onCommand = [&](HWND, WPARAM, LPARAM) { currentAtCommand = button->GetCurFlyOff(); };
  EXPECT_TRUE(UserAgent::PickFlyOff(control, 4));
  // The new entry must be current before BN_FLYOFF goes out, because a parent asks the button
  // which entry was picked.
  EXPECT_EQ(currentAtCommand, 4);
  EXPECT_EQ(button->GetCurFlyOff(), 4);
  EXPECT_EQ(recorder.Commands(kCustButton), std::vector<WORD>{BN_FLYOFF});
  // With six entries the valid indices are 0 to 5. A refused pick neither changes the current
  // entry nor sends a command.
  EXPECT_FALSE(UserAgent::PickFlyOff(control, 6));
  EXPECT_FALSE(UserAgent::PickFlyOff(control, -1));
  EXPECT_EQ(button->GetCurFlyOff(), 4);
  button->SetCurFlyOff(2);
  EXPECT_EQ(recorder.Commands(kCustButton).size(), 1u);  // set by program without notify
  UserAgent::ButtonView v = View();
  EXPECT_EQ(v.flyOffCount, 6);
  EXPECT_EQ(v.flyOffCurrent, 2);
  EXPECT_EQ(v.flyOffDirection, 2);
  EXPECT_EQ(v.flyOffColumns, 1);
}

TEST_F(CustButtonTest, DisabledButtonRefusesThePerson) {
  button->Disable();
  EXPECT_FALSE(button->IsEnabled());
  // The refusal gives the same reason as an ordinary disabled button, so callers need not know
  // which kind of control they hit.
  EXPECT_EQ(UserAgent::Click(control).reason, "disabled");
  EXPECT_FALSE(UserAgent::RightClick(control));
  EXPECT_TRUE(recorder.Of(WM_COMMAND).empty());
}

}  // namespace
}  // namespace ui_test
