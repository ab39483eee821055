// The spinner: limits with and without clamping, its linked edit, and the change,
// button-down and release messages to the parent.
#include <cfloat>

#include "UiFixture.h"

namespace ui_test {
namespace {

// Holds one spinner interface for the length of each test and drives the control from both sides:
// through ISpinnerControl as the program, and through UserAgent as the person. The resulting value
// is checked in the spinner, in its linked edit and in the messages recorded by the dialog. SetUp
// takes the interface from the open dialog, and TearDown returns it before the base fixture is
// torn down.
class SpinnerTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    dialog = OpenControls();
    spinner = GetISpinner(Item(dialog, kSpinner));
    ASSERT_NE(spinner, nullptr);
  }
  void TearDown() override {
    ReleaseISpinner(spinner);
    UiTest::TearDown();
  }
  std::string EditText() {
    char text[64];
    GetDlgItemTextA(dialog, kSpinnerEdit, text, sizeof text);
    return text;
  }
  HWND dialog = nullptr;
  ISpinnerControl* spinner = nullptr;
};

TEST_F(SpinnerTest, LinkedEditShowsTheValueAsIntegerOrFloat) {
  spinner->LinkToEdit(Item(dialog, kSpinnerEdit), EDITTYPE_FLOAT);
  spinner->SetValue(12.5f, FALSE);
  EXPECT_EQ(EditText(), "12.500");
  // Linking the same edit again switches its format: floats show three decimals, integers none.
  spinner->LinkToEdit(Item(dialog, kSpinnerEdit), EDITTYPE_INT);
  spinner->SetValue(7, FALSE);
  EXPECT_EQ(EditText(), "7");
  spinner->SetValue(2.6f, FALSE);
  // The integer reading rounds 2.6 to 3, while the float reading keeps the fraction.
  EXPECT_EQ(spinner->GetIVal(), 3);
  EXPECT_FLOAT_EQ(spinner->GetFVal(), 2.6f);
  // A custom edit set by program stays silent.
  EXPECT_TRUE(recorder.Of(WM_COMMAND).empty());
}

TEST_F(SpinnerTest, ClampingOnlyWhenTheLimitsAskForIt) {
  // The spinner starts at one value, gets limits of 0 to 100, and is then set again. With
  // clamping, 150 drops to 100 and -5 rises to 0; without it both stay as set.
  struct Case {
    const char* name;
    float start;
    int clamp;
    float afterLimits;
    float set;
    float afterSet;
  } cases[] = {
      {"clamping pulls the shown value in", 150.0f, TRUE, 100.0f, -5.0f, 0.0f},
      {"clamping keeps a value inside", 50.0f, TRUE, 50.0f, 70.0f, 70.0f},
      {"without clamping values stay as set", 150.0f, FALSE, 150.0f, -5.0f, -5.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Lifts the limits left by the previous case, which would otherwise clamp the new starting
    // value.
    spinner->SetLimits(-FLT_MAX, FLT_MAX, FALSE);
    spinner->SetValue(c.start, FALSE);
    spinner->SetLimits(0.0f, 100.0f, c.clamp);
    EXPECT_FLOAT_EQ(spinner->GetFVal(), c.afterLimits);
    spinner->SetValue(c.set, FALSE);
    EXPECT_FLOAT_EQ(spinner->GetFVal(), c.afterSet);
    // Whatever the clamping, a person cannot drag past the limits.
    ASSERT_TRUE(UserAgent::DragSpinner(Item(dialog, kSpinner), 250.0f));
    EXPECT_FLOAT_EQ(spinner->GetFVal(), 100.0f);
    // Ends the drag so that the next case does not start with the button still held.
    ASSERT_TRUE(UserAgent::ReleaseSpinner(Item(dialog, kSpinner)));
  }
}

TEST_F(SpinnerTest, DragSendsButtonDownChangesWhileDraggingAndButtonUp) {
  spinner->SetLimits(0, 10, TRUE);
  HWND control = Item(dialog, kSpinner);
  ASSERT_TRUE(UserAgent::DragSpinner(control, 3.0f));
  ASSERT_TRUE(UserAgent::DragSpinner(control, 4.0f));
  ASSERT_TRUE(UserAgent::ReleaseSpinner(control));
  // Picks the spinner's own messages out of everything recorded, relying on their ids lying
  // between CHANGE and BUTTONUP.
  std::vector<Received> m;
  for (const Received& r : recorder.messages)
    if (r.message >= CC_SPINNER_CHANGE && r.message <= CC_SPINNER_BUTTONUP) m.push_back(r);
  // Both drags belong to one press: one button-down, two changes, one button-up.
  ASSERT_EQ(m.size(), 4u);
  EXPECT_EQ(m[0].message, static_cast<UINT>(CC_SPINNER_BUTTONDOWN));
  EXPECT_EQ(m[1].message, static_cast<UINT>(CC_SPINNER_CHANGE));
  // The high word tells whether the button is held during the change. It is TRUE here and FALSE
  // when the program sets the value.
  EXPECT_EQ(m[1].wParam, MAKEWPARAM(kSpinner, TRUE));
  EXPECT_EQ(m[2].message, static_cast<UINT>(CC_SPINNER_CHANGE));
  EXPECT_EQ(m[3].message, static_cast<UINT>(CC_SPINNER_BUTTONUP));
  EXPECT_EQ(LOWORD(m[3].wParam), kSpinner);
  // lParam is the spinner's interface, the same one GetISpinner hands out.
  EXPECT_EQ(reinterpret_cast<ISpinnerControl*>(m[1].lParam), spinner);
  // This message came from the drag to 3, but the interface reads the live value, which is now 4.
  EXPECT_FLOAT_EQ(reinterpret_cast<ISpinnerControl*>(m[1].lParam)->GetFVal(), 4.0f);
  // The button is already up, so there is nothing to release.
  EXPECT_FALSE(UserAgent::ReleaseSpinner(control));
}

TEST_F(SpinnerTest, SetValueNotifiesOnlyWhenAsked) {
  spinner->SetValue(1.0f, FALSE);
  EXPECT_TRUE(recorder.Of(CC_SPINNER_CHANGE).empty());
  spinner->SetValue(2.0f, TRUE);
  ASSERT_EQ(recorder.Of(CC_SPINNER_CHANGE).size(), 1u);
  EXPECT_EQ(recorder.Of(CC_SPINNER_CHANGE)[0].wParam, MAKEWPARAM(kSpinner, FALSE));
}

TEST_F(SpinnerTest, TypingIntoTheLinkedEditSetsTheSpinner) {
  spinner->LinkToEdit(Item(dialog, kSpinnerEdit), EDITTYPE_INT);
  spinner->SetLimits(0, 100, TRUE);
  spinner->SetValue(5, FALSE);
  HWND edit = Item(dialog, kSpinnerEdit);
  // Each case starts from the value the last one left. 7.6 rounds to 8, 250 and -3 are clamped to
  // 100 and 0, and the spaces around 9 are ignored. Refused text such as "12x" leaves the spinner
  // alone, and the edit goes back to showing its current value, 0.
  struct Case {
    const char* typed;
    bool accepted;
    int value;
    const char* shown;
  } cases[] = {
      {"42", true, 42, "42"}, {"7.6", true, 8, "8"},  {"250", true, 100, "100"},
      {"-3", true, 0, "0"},   {"abc", false, 0, "0"}, {"", false, 0, "0"},
      {"12x", false, 0, "0"}, {" 9 ", true, 9, "9"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    // The counts below are per case, so earlier messages have to go.
    recorder.messages.clear();
    EXPECT_EQ(static_cast<bool>(UserAgent::TypeText(edit, c.typed)), c.accepted);
    EXPECT_EQ(spinner->GetIVal(), c.value);
    EXPECT_EQ(EditText(), c.shown);
    // Refused text changes nothing and so sends no change, yet the edit still reports that the
    // entry was finished.
    EXPECT_EQ(recorder.Of(CC_SPINNER_CHANGE).size(), c.accepted ? 1u : 0u);
    EXPECT_EQ(recorder.Of(WM_CUSTEDIT_ENTER).size(), 1u);
  }
}

TEST_F(SpinnerTest, DisablingTheSpinnerDisablesItsEditAndStopsThePerson) {
  spinner->LinkToEdit(Item(dialog, kSpinnerEdit), EDITTYPE_FLOAT);
  spinner->Disable();
  EXPECT_FALSE(spinner->IsEnabled());
  // The edit was never disabled directly; the spinner passes its state on through the link.
  EXPECT_FALSE(IsWindowEnabled(Item(dialog, kSpinnerEdit)));
  // A refusal carries its reason, which tells a disabled control from other failures.
  EXPECT_EQ(UserAgent::DragSpinner(Item(dialog, kSpinner), 1.0f).reason, "disabled");
  EXPECT_FALSE(UserAgent::TypeText(Item(dialog, kSpinnerEdit), "1"));
  spinner->Enable();
  EXPECT_TRUE(UserAgent::DragSpinner(Item(dialog, kSpinner), 1.0f));
  EXPECT_TRUE(UserAgent::ReleaseSpinner(Item(dialog, kSpinner)));
}

TEST_F(SpinnerTest, SnapshotShowsValueLimitsAndScale) {
  spinner->SetLimits(-1.0f, 1.0f, TRUE);
  spinner->SetScale(0.01f);
  spinner->SetValue(0.25f, FALSE);
  auto view = UserAgent::Snapshot(Item(dialog, kSpinner));
  // Both the view and its spinner part are optional, so both are checked before the fields are
  // read.
  ASSERT_TRUE(view && view->spinner);
  EXPECT_FLOAT_EQ(view->spinner->value, 0.25f);
  EXPECT_FLOAT_EQ(view->spinner->min, -1.0f);
  EXPECT_FLOAT_EQ(view->spinner->max, 1.0f);
  EXPECT_TRUE(view->spinner->clamp);
  EXPECT_FLOAT_EQ(view->spinner->scale, 0.01f);
}

}  // namespace
}  // namespace ui_test
