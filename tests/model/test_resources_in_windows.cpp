// The module's resources used the way the panels use them: each template builds a
// dialog whose controls answer by id, and each bitmap loads and is cut into the
// images of its list, with the mask colour turning transparent.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "host/win/CommCtrl.h"
#include "host/win/CustomControls.h"
#include "host/win/WinGdi.h"
#include "host/win/WinUser.h"
#include "resources/ModuleResources.h"

namespace {

INT_PTR IgnoreMessages(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

// Binds the module's resources to an instance of its own for the test's life.
class ResourcesInWindows : public ::testing::Test {
 protected:
  void SetUp() override {
    BindModuleResources(instance, BlendcraftResources());
    InitCommonControls();
    InitCustomControls(instance);
    panel = CreateWindowExA(0, WC_STATIC, "panel", WS_POPUP | WS_VISIBLE, 0, 0, 400, 600, nullptr, nullptr,
                            instance, nullptr);
  }
  void TearDown() override {
    DestroyWindow(panel);
    BindModuleResources(instance, nullptr);
  }

  // Builds the dialog from its template, inside the panel for the rollup pages, and shows it.
  HWND ShowDialog(int id) {
    HWND dialog = CreateDialogParamA(instance, MAKEINTRESOURCE(id), panel, IgnoreMessages, 0);
    if (dialog) ShowWindow(dialog, SW_SHOW);
    return dialog;
  }

  HINSTANCE instance = reinterpret_cast<HINSTANCE>(&instanceTag);
  HWND panel = nullptr;

 private:
  static inline int instanceTag = 0;
};

std::string ClassOf(HWND window) {
  char name[64] = {};
  GetClassNameA(window, name, sizeof(name));
  return name;
}

}  // namespace

TEST_F(ResourcesInWindows, EveryTemplateBuildsADialogWhoseControlsAnswerById) {
  const ModuleResources* r = BlendcraftResources();
  for (int d = 0; d < r->dialogCount; ++d) {
    const DialogTemplate& t = r->dialogs[d];
    SCOPED_TRACE(t.id);
    EXPECT_EQ(FindDialogTemplate(instance, t.id), &t);
    HWND dialog = ShowDialog(t.id);
    ASSERT_NE(dialog, nullptr);
    for (int i = 0; i < t.controlCount; ++i) {
      const DialogControl& c = t.controls[i];
      if (c.id == -1) continue;
      SCOPED_TRACE(c.id);
      HWND control = GetDlgItem(dialog, c.id);
      ASSERT_NE(control, nullptr);
      EXPECT_EQ(ClassOf(control), c.className);
      EXPECT_EQ(IsWindowVisible(control) != FALSE, (c.style & WS_VISIBLE) != 0);
      EXPECT_EQ(IsWindowEnabled(control) != FALSE, (c.style & WS_DISABLED) == 0);
    }
    EXPECT_TRUE(DestroyWindow(dialog));
  }
}

TEST_F(ResourcesInWindows, FileButtonsOfTheParametersRollupStayHiddenAndDisabled) {
  HWND dialog = ShowDialog(101);
  ASSERT_NE(dialog, nullptr);
  for (int id : {1026, 1045, 1047}) {
    HWND control = GetDlgItem(dialog, id);
    ASSERT_NE(control, nullptr) << id;
    EXPECT_FALSE(IsWindowVisible(control)) << id;
    EXPECT_FALSE(IsWindowEnabled(control)) << id;
  }
  DestroyWindow(dialog);
}

struct ListCase {
  const char* name;
  int cx, cy;
  std::vector<int> bitmaps;
  COLORREF mask;   // CLR_NONE: added without a mask colour
  int perBitmap;   // images each bitmap yields
};

// The five lists the panels build, with the bitmaps in their order.
const ListCase kLists[] = {
    {"rows", 10, 13, {143, 144, 145}, 0xffffff, 1},
    {"tools", 20, 20, {161, 162, 163, 168, 169, 157, 155, 158, 159, 160, 164, 165, 173, 177}, 0xc8c8c8, 1},
    {"arrows", 16, 16, {188, 189, 233}, 0xc8c8c8, 1},
    {"in tangents", 44, 35, {226}, CLR_NONE, 6},
    {"out tangents", 44, 35, {227}, CLR_NONE, 6},
};

TEST_F(ResourcesInWindows, BitmapsFillTheirImageListsWithTransparentFrames) {
  for (const ListCase& c : kLists) {
    SCOPED_TRACE(c.name);
    HIMAGELIST list = ImageList_Create(c.cx, c.cy, ILC_MASK | ILC_COLOR24, 0, 1);
    ASSERT_NE(list, nullptr);
    int expected = 0;
    for (int id : c.bitmaps) {
      HBITMAP bitmap = LoadBitmapA(instance, MAKEINTRESOURCE(id));
      ASSERT_NE(bitmap, nullptr) << id;
      int first = c.mask == static_cast<COLORREF>(CLR_NONE) ? ImageList_Add(list, bitmap, nullptr)
                                                             : ImageList_AddMasked(list, bitmap, c.mask);
      EXPECT_EQ(first, expected) << id;
      expected += c.perBitmap;
      DeleteObject(bitmap);
    }
    ASSERT_EQ(ImageList_GetImageCount(list), expected);
    for (int i = 0; i < expected; ++i) {
      SCOPED_TRACE(i);
      int w = 0, h = 0;
      std::vector<DWORD> pixels;
      ASSERT_TRUE(ImageList_GetImagePixels(list, i, &w, &h, &pixels));
      ASSERT_EQ(w, c.cx);
      ASSERT_EQ(h, c.cy);
      int opaque = 0;
      for (DWORD p : pixels) opaque += p != 0;
      EXPECT_GT(opaque, 0);
      if (c.mask != static_cast<COLORREF>(CLR_NONE)) {
        EXPECT_EQ(pixels[0], 0u);
        EXPECT_EQ(pixels[static_cast<size_t>(w - 1)], 0u);
        EXPECT_EQ(pixels[static_cast<size_t>(w) * (h - 1)], 0u);
        EXPECT_EQ(pixels.back(), 0u);
        EXPECT_LT(opaque, w * h);
      } else {
        EXPECT_EQ(opaque, w * h);
      }
    }
    ImageList_Destroy(list);
  }
}
