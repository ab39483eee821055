// Bitmaps from the bound resources and image lists cut from them, with the mask
// colour or a mask bitmap making pixels transparent.
#include "UiFixture.h"

namespace ui_test {
namespace {

using ImageListTest = UiTest;

// Cuts a 12 by 2 strip bitmap into image lists and checks how many images result and which pixels
// turn transparent. The tests load the strip, add it to lists and read images back as 32-bit
// pixels. Opaque builds the expected value by setting the top byte, so RGB(255, 0, 0) becomes
// 0xFF0000FF, while a transparent pixel is plain 0 and cannot be mistaken for opaque black.
// Bitmaps and lists are separate objects that are freed separately, which the live counts confirm.
constexpr DWORD Opaque(COLORREF c) { return 0xFF000000u | c; }

TEST_F(ImageListTest, LoadsBitmapsOfTheBoundModuleOnly) {
  HBITMAP strip = LoadBitmapA(TestInstance(), MAKEINTRESOURCE(kStripBitmap));
  ASSERT_NE(strip, nullptr);
  BITMAP info{};
  EXPECT_EQ(GetObjectA(strip, sizeof info, &info), static_cast<int>(sizeof info));
  EXPECT_EQ(info.bmWidth, 12);
  EXPECT_EQ(info.bmHeight, 2);
  // An unknown id, a foreign module and a null module each fail, so both the id and the module
  // have to match.
  EXPECT_EQ(LoadBitmapA(TestInstance(), MAKEINTRESOURCE(999)), nullptr);
  EXPECT_EQ(LoadBitmapA(reinterpret_cast<HINSTANCE>(0x99), MAKEINTRESOURCE(kStripBitmap)), nullptr);
  EXPECT_EQ(LoadBitmapA(nullptr, MAKEINTRESOURCE(kStripBitmap)), nullptr);
  EXPECT_TRUE(DeleteObject(strip));
  // The handle is dead after the first delete, and the zero count shows that the failed loads left
  // no bitmap behind.
  EXPECT_FALSE(DeleteObject(strip));
  EXPECT_EQ(LiveBitmapCount(), 0);
}

TEST_F(ImageListTest, AStripWiderThanTheImageIsCutIntoSeveral) {
  struct Case {
    int cx;
    // Whole images that fit across the 12 pixels: a width of 5 gives 2 and ignores the last 2
    // pixels, and 13 gives none.
    int added;
  } cases[] = {{4, 3}, {5, 2}, {12, 1}, {13, 0}};
  HBITMAP strip = LoadBitmapA(TestInstance(), MAKEINTRESOURCE(kStripBitmap));
  for (const Case& c : cases) {
    HIMAGELIST list = ImageList_Create(c.cx, 2, ILC_COLOR24, 0, 1);
    // The answer is the index of the first image added. At width 4 the first add answers 0 and the
    // second answers 3, right after the three images already there; at width 13 both answer -1.
    EXPECT_EQ(ImageList_Add(list, strip, nullptr), c.added ? 0 : -1) << "width " << c.cx;
    EXPECT_EQ(ImageList_GetImageCount(list), c.added);
    EXPECT_EQ(ImageList_Add(list, strip, nullptr), c.added ? c.added : -1);
    ImageList_Destroy(list);
  }
  DeleteObject(strip);
}

TEST_F(ImageListTest, MaskColourMakesPixelsTransparentInMaskedListsOnly) {
  HBITMAP strip = LoadBitmapA(TestInstance(), MAKEINTRESOURCE(kStripBitmap));
  HIMAGELIST masked = ImageList_Create(4, 2, ILC_MASK | ILC_COLOR24, 3, 0);
  HIMAGELIST plain = ImageList_Create(4, 2, ILC_COLOR24, 3, 0);
  ASSERT_EQ(ImageList_AddMasked(masked, strip, RGB(200, 200, 200)), 0);
  ASSERT_EQ(ImageList_AddMasked(plain, strip, RGB(200, 200, 200)), 0);
  DeleteObject(strip);  // the list keeps its own copy

  std::vector<DWORD> pixels;
  int w = 0, h = 0;
  ASSERT_TRUE(ImageList_GetImagePixels(masked, 0, &w, &h, &pixels));
  EXPECT_EQ(w, 4);
  EXPECT_EQ(h, 2);
  std::vector<DWORD> first = {0,
                              Opaque(RGB(255, 0, 0)),
                              Opaque(RGB(255, 0, 0)),
                              0,
                              Opaque(RGB(255, 0, 0)),
                              Opaque(RGB(255, 0, 0)),
                              Opaque(RGB(255, 0, 0)),
                              Opaque(RGB(255, 0, 0))};
  EXPECT_EQ(pixels, first);
  // The size pointers may be null when only the pixels are wanted.
  ASSERT_TRUE(ImageList_GetImagePixels(masked, 2, nullptr, nullptr, &pixels));
  EXPECT_EQ(pixels[0], Opaque(RGB(255, 255, 255)));  // white is not the mask colour here
  EXPECT_EQ(pixels[1], 0u);
  ASSERT_TRUE(ImageList_GetImagePixels(plain, 0, nullptr, nullptr, &pixels));
  // The same pixel is 0 in the masked list; without ILC_MASK the colour key has no effect and the
  // grey stays opaque.
  EXPECT_EQ(pixels[0], Opaque(RGB(200, 200, 200)));
  // Three images have indices 0 to 2, so 3 is the first one refused.
  EXPECT_FALSE(ImageList_GetImagePixels(masked, 3, nullptr, nullptr, &pixels));
  EXPECT_EQ(LiveImageListCount(), 2);
  ImageList_Destroy(masked);
  ImageList_Destroy(plain);
  // A destroyed list's handle is refused from then on, and its count reads as 0.
  EXPECT_FALSE(ImageList_Destroy(plain));
  EXPECT_EQ(ImageList_GetImageCount(plain), 0);
}

TEST_F(ImageListTest, WhiteOfAMaskBitmapMarksTransparentPixels) {
  HBITMAP strip = LoadBitmapA(TestInstance(), MAKEINTRESOURCE(kStripBitmap));
  HIMAGELIST list = ImageList_Create(4, 2, ILC_MASK, 3, 0);
  // The strip serves as both image and mask, so its own white pixels drop out. Grey 200 is not
  // white and therefore stays opaque.
  ASSERT_EQ(ImageList_Add(list, strip, strip), 0);
  std::vector<DWORD> pixels;
  ImageList_GetImagePixels(list, 2, nullptr, nullptr, &pixels);
  EXPECT_EQ(pixels[0], 0u);  // white in the mask
  EXPECT_EQ(pixels[1], Opaque(RGB(200, 200, 200)));
  ImageList_Destroy(list);
  DeleteObject(strip);
}

TEST_F(ImageListTest, BadHandlesAndSizesAreRefused) {
  EXPECT_EQ(ImageList_Create(0, 4, ILC_MASK, 0, 0), nullptr);
  HIMAGELIST list = ImageList_Create(4, 2, ILC_MASK, 0, 0);
  // The list itself is valid here, so the missing bitmap alone causes the -1; the next check has
  // no list at all.
  EXPECT_EQ(ImageList_Add(list, nullptr, nullptr), -1);
  EXPECT_EQ(ImageList_AddMasked(nullptr, nullptr, 0), -1);
  // A window handle is no bitmap, though both are handles.
  HWND window =
      CreateWindowExA(0, WC_STATIC, "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  EXPECT_FALSE(DeleteObject(window));
  EXPECT_EQ(ImageList_Add(list, reinterpret_cast<HBITMAP>(window), nullptr), -1);
  ImageList_Destroy(list);
}

}  // namespace
}  // namespace ui_test
