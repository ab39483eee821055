// The user agent's snapshot: what a person would see of each window.
#include "UiFixture.h"

namespace ui_test {
namespace {

using SnapshotTest = UiTest;

// Takes snapshots of the controls dialog and compares them with what a person would see after
// checking, typing, disabling and hiding. Child finds a control among the direct children only and
// answers null if the id is absent. Its pointer refers into the view passed in, so that view has
// to outlive it.
const UserAgent::WindowView* Child(const UserAgent::WindowView& view, int id) {
  for (const auto& child : view.children)
    if (child.id == id) return &child;
  return nullptr;
}

TEST_F(SnapshotTest, ShowsStatesAsThePersonSeesThem) {
  HWND dialog = OpenControls();
  CheckDlgButton(dialog, kRadioA2, BST_CHECKED);
  // Typing also moves the focus to the name field, which is why that row alone expects focused
  // below.
  UserAgent::TypeText(Item(dialog, kName), "typed");
  auto view = UserAgent::Snapshot(dialog);
  ASSERT_TRUE(view);
  EXPECT_EQ(view->className, WC_DIALOG);
  EXPECT_EQ(view->text, "Controls");
  // The flags are independent: the hidden button still counts as enabled, the disabled one as
  // visible, and an unchecked radio button as checkable.
  struct Case {
    int id;
    const char* className;
    bool visible, enabled, checkable, checked, focused;
  } cases[] = {
      {kRadioA2, WC_BUTTON, true, true, true, true, false},
      {kRadioA1, WC_BUTTON, true, true, true, false, false},
      {kOk, WC_BUTTON, true, true, false, false, false},
      {kHiddenButton, WC_BUTTON, false, true, false, false, false},
      {kDisabledButton, WC_BUTTON, true, false, false, false, false},
      {kName, WC_EDIT, true, true, false, false, true},
      {kSpinner, SPINNERWINDOWCLASS, true, true, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    const UserAgent::WindowView* v = Child(*view, c.id);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->className, c.className);
    EXPECT_EQ(v->visible, c.visible);
    EXPECT_EQ(v->enabled, c.enabled);
    EXPECT_EQ(v->checkable, c.checkable);
    EXPECT_EQ(v->checked, c.checked);
    EXPECT_EQ(v->focused, c.focused);
  }
  EXPECT_EQ(Child(*view, kName)->text, "typed");
  // Spinner details exist only for spinner controls, so test for them before reading.
  EXPECT_TRUE(Child(*view, kSpinner)->spinner.has_value());
  EXPECT_FALSE(Child(*view, kOk)->spinner.has_value());
  // Rectangles are in screen pixels.
  RECT ok;
  GetWindowRect(Item(dialog, kOk), &ok);
  EXPECT_EQ(Child(*view, kOk)->rect.left, ok.left);
  EXPECT_EQ(Child(*view, kOk)->rect.bottom, ok.bottom);
}

TEST_F(SnapshotTest, ControlsOfADisabledOrHiddenDialogShowAsSuch) {
  HWND dialog = OpenControls();
  // Only the dialog is disabled, yet its OK button is reported as disabled too, since a person
  // could not use it.
  EnableWindow(dialog, FALSE);
  auto view = UserAgent::Snapshot(dialog);
  EXPECT_FALSE(Child(*view, kOk)->enabled);
  ShowWindow(dialog, SW_HIDE);
  // Takes a new snapshot to pick up the hide; the button was not hidden itself but follows its
  // dialog.
  view = UserAgent::Snapshot(dialog);
  EXPECT_FALSE(view->visible);
  EXPECT_FALSE(Child(*view, kOk)->visible);
}

}  // namespace
}  // namespace ui_test
