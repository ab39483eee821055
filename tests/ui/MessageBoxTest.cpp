// Message boxes: the log the user agent reads and the answers it queues.
#include "UiFixture.h"

namespace ui_test {
namespace {

using MessageBoxTest = UiTest;

// Replaces waiting for a person with a queue of answers and a log of the boxes shown. MessageBoxA
// returns at once, so an answer has to be queued before the call that should receive it. Queued
// answers are used up in order, and once none is left the box's default button decides. The log is
// read afterwards through UserAgent::MessageBoxes.
TEST_F(MessageBoxTest, EachBoxIsLoggedWithOwnerTextCaptionTypeAndAnswer) {
  HWND dialog = OpenControls();
  UserAgent::QueueMessageBoxAnswer(IDNO);
  EXPECT_EQ(MessageBoxA(dialog, "Replace?", "Blendcraft", MB_YESNO), IDNO);
  EXPECT_EQ(MessageBoxA(nullptr, "No values selected", "Set Key Error", MB_OK), IDOK);
  const auto& boxes = UserAgent::MessageBoxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].owner, dialog);
  EXPECT_EQ(boxes[0].text, "Replace?");
  EXPECT_EQ(boxes[0].caption, "Blendcraft");
  EXPECT_EQ(boxes[0].type, static_cast<UINT>(MB_YESNO));
  EXPECT_EQ(boxes[0].answer, IDNO);
  EXPECT_EQ(boxes[1].owner, nullptr);
  EXPECT_EQ(boxes[1].caption, "Set Key Error");
}

TEST_F(MessageBoxTest, WithoutAQueuedAnswerThePersonTakesTheDefaultButton) {
  // The default is chosen by position: the second button of Abort, Retry, Ignore is Retry, and the
  // third of Yes, No, Cancel is Cancel.
  struct Case {
    UINT type;
    int answer;
  } cases[] = {
      {MB_OK, IDOK},
      {MB_OKCANCEL, IDOK},
      {MB_OKCANCEL | MB_DEFBUTTON2, IDCANCEL},
      {MB_YESNO | MB_ICONQUESTION, IDYES},
      {MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL},
      {MB_RETRYCANCEL, IDRETRY},
      {MB_ABORTRETRYIGNORE | MB_DEFBUTTON2, IDRETRY},
      {MB_OK | MB_DEFBUTTON2, IDOK},  // a default past the buttons falls back to the first
  };
  for (const Case& c : cases) EXPECT_EQ(MessageBoxA(nullptr, "t", "c", c.type), c.answer) << c.type;
}

TEST_F(MessageBoxTest, AnswersAreTakenInOrderAndAStaleOwnerFails) {
  UserAgent::QueueMessageBoxAnswer(IDCANCEL);
  UserAgent::QueueMessageBoxAnswer(IDRETRY);
  EXPECT_EQ(MessageBoxA(nullptr, "a", "c", MB_RETRYCANCEL), IDCANCEL);
  HWND dialog = OpenControls();
  DestroyWindow(dialog);
  // A destroyed owner makes the call fail with 0. It uses up no answer, so IDRETRY is left for the
  // next box, and it adds nothing to the log, which ends with two entries.
  EXPECT_EQ(MessageBoxA(dialog, "b", "c", MB_OK), 0);
  EXPECT_EQ(MessageBoxA(nullptr, "c", "c", MB_RETRYCANCEL), IDRETRY);
  EXPECT_EQ(UserAgent::MessageBoxes().size(), 2u);
  UserAgent::Reset();
  EXPECT_TRUE(UserAgent::MessageBoxes().empty());
}

}  // namespace
}  // namespace ui_test
