// The idle turn after the person's input: the handler runs once after each
// outermost action, whether or not the action could be done.
#include "UiFixture.h"

namespace ui_test {
namespace {

class IdleHandlerTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    dialog = OpenControls();
    for (const char* row : {"zero", "one", "two"})
      SendDlgItemMessageA(dialog, kExtendedList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(row));
    UserAgent::SetIdleHandler([this] {
      ++idles;
      // The action's own messages have all been handled by then.
      handledBeforeIdle = recorder.messages.size();
    });
  }
  void TearDown() override {
    UserAgent::SetIdleHandler(nullptr);
    UiTest::TearDown();
  }
  HWND dialog = nullptr;
  int idles = 0;
  std::size_t handledBeforeIdle = 0;
};

TEST_F(IdleHandlerTest, RunsOnceAfterEachOutermostAction) {
  ASSERT_TRUE(UserAgent::Click(Item(dialog, kCheck)));
  EXPECT_EQ(idles, 1);
  EXPECT_EQ(handledBeforeIdle, recorder.messages.size());
  ASSERT_TRUE(UserAgent::SelectRows(Item(dialog, kExtendedList), {0, 2}));
  EXPECT_EQ(idles, 2) << "the clicks on each row are one action";
  ASSERT_TRUE(UserAgent::InvokeCommand(Item(dialog, kHiddenButton)));
  EXPECT_EQ(idles, 3);
  EXPECT_FALSE(UserAgent::Click(Item(dialog, kHiddenButton)));
  EXPECT_EQ(idles, 4) << "a refused action ends in the idle turn too";
  UserAgent::Reset();
  ASSERT_TRUE(UserAgent::TypeText(Item(dialog, kName), "x"));
  EXPECT_EQ(idles, 5) << "Reset keeps the handler";
}

}  // namespace
}  // namespace ui_test
