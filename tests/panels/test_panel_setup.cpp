// Opening and closing the panels by selecting the node: the three rollups in order
// and registered, the image lists and their pictures, what the panels keep across
// a reopening, the buttons' pictures and tooltips, and the buttons that stay hidden.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "PanelFixture.h"
#include "host/win/CommCtrl.h"
#include "host/win/CustomControls.h"
#include "host/win/WinGdi.h"
#include "plugin/PanelState.h"
#include "resources/MaskColours.h"

using namespace paneltest;

namespace {

// Adds nothing to PanelTest, so each test fills the blocks it needs before calling Open().
class PanelSetup : public PanelTest {};

// Runs the whole cycle twice, so anything the first closing left behind would upset the counts or
// the page set of the second round.
TEST_F(PanelSetup, OpensThreeRegisteredRollupsAndClosesThemAgainTwice) {
  // Closing is compared with these counts instead of zero, so objects held outside the panels do
  // not matter.
  const int lists = LiveImageListCount();
  const int interfaces = CustomControlInterfacesHeld();
  const int bitmaps = LiveBitmapCount();
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    Open();
    const auto& rollups = app.Panel().Rollups();
    // Has to stop the test on failure, because the checks below index three entries.
    ASSERT_EQ(rollups.size(), 3u);
    EXPECT_EQ(rollups[0].title, "Parameters");
    EXPECT_EQ(rollups[1].title, "Channel Settings");
    EXPECT_EQ(rollups[2].title, "About");
    EXPECT_TRUE(rollups[0].open);
    EXPECT_TRUE(rollups[1].open);
    EXPECT_FALSE(rollups[2].open) << "the About page is added closed";
    // Copies the window handles, since the rollup list is empty after Close() while the handles
    // are still needed to check that the windows are gone.
    std::set<HWND> pages = {rollups[0].page, rollups[1].page, rollups[2].page};
    EXPECT_EQ(app.RegisteredDialogs(), pages);
    // One list each for the row buttons, the tool buttons, the arrows, the in tangents and the out
    // tangents.
    EXPECT_EQ(LiveImageListCount(), lists + 5);
    EXPECT_EQ(mod->editedNode, node);
    EXPECT_EQ(View(rollups[2].page, IDC_STATIC).bitmapId, IDB_ABOUT);

    Close();
    EXPECT_TRUE(app.Panel().Rollups().empty());
    EXPECT_TRUE(app.RegisteredDialogs().empty());
    for (HWND page : pages) EXPECT_FALSE(IsWindow(page));
    EXPECT_EQ(LiveImageListCount(), lists);
    EXPECT_EQ(CustomControlInterfacesHeld(), interfaces) << "every control interface is released";
    EXPECT_EQ(LiveBitmapCount(), bitmaps) << "every bitmap loaded for a list is deleted";
    EXPECT_EQ(paramsRollupWnd, nullptr);
    EXPECT_EQ(channelRollupWnd, nullptr);
    EXPECT_EQ(aboutRollupWnd, nullptr);
  }
}

// Page 2, row 3 makes channel 23 current. After closing and opening again, the page, the pressed
// row and the caption must still agree on it.
TEST_F(PanelSetup, ReopenedPanelsShowTheKeptPageAndCurrentChannel) {
  for (int c = 0; c < kMaxChannels; ++c) mod->channelName[c] = ("ch" + std::to_string(c)).c_str();
  mod->mainBlock->SetValue(kMainNumChannels, 0, 40);
  Open();
  ASSERT_TRUE(UserAgent::DragSpinner(In(Params(), IDC_PAGE_SPIN), 2.0f));
  ASSERT_TRUE(UserAgent::ReleaseSpinner(In(Params(), IDC_PAGE_SPIN)));
  ASSERT_TRUE(UserAgent::Click(In(Params(), RowButtonId(3))));
  Close();

  Open();
  EXPECT_EQ(Spinner(Params(), IDC_PAGE_SPIN).value, 2.0f);
  EXPECT_EQ(Text(Params(), IDC_PAGE_EDIT), "2");
  EXPECT_EQ(Spinner(Params(), IDC_NUM_CHANNELS_SPIN).value, 40.0f);
  EXPECT_EQ(RowNames()[0], "ch20");
  EXPECT_EQ(RowNames()[9], "ch29");
  // Exactly one row button may be pressed: row 3, for channel 23 on the page starting at 20.
  for (int r = 0; r < kChannelRows; ++r) EXPECT_EQ(Button(Params(), RowButtonId(r)).checked, r == 3) << r;
  EXPECT_EQ(Text(Channel(), IDC_CHANNEL_CAPTION), "ch23");
}

// Each image of a list is the picture of its bitmap, with the mask colour cleared.
struct ListCase {
  const char* name;
  // Points to the panels' own handle variable; the test reads the handle through it after Open()
  // has filled it.
  HIMAGELIST* list;
  // The size of one image. A bitmap may be wider and then supplies several images.
  int width, height;
  // In list order: a bitmap's place here decides its image index, and the buttons choose their
  // pictures by that index.
  std::vector<int> bitmaps;
  bool masked;
  // Read only when masked is true; the tangent lists pass 0, and their black pixels stay opaque.
  COLORREF mask;
};

// Loads each bitmap afresh from the resources and compares it pixel by pixel with the images in
// the list. The image counter runs on across the bitmaps, so a missing, extra or misplaced picture
// shifts the comparison or upsets the final count.
TEST_F(PanelSetup, ImageListsHoldTheBitmapsInOrder) {
  Open();
  const ListCase cases[] = {
      {"row", &rowButtonImages, 10, 13, {IDB_ROW_OFF, IDB_ROW_ON, IDB_ROW_DISABLED}, true, kRowButtonMask},
      {"tool",
       &toolButtonImages,
       20,
       20,
       {IDB_COMPOUND_TARGET, IDB_REMOVE_CHANNEL, IDB_SELECTED_ONLY, IDB_ORIGIN_RELEASED, IDB_ORIGIN_PRESSED,
        IDB_LIMITS_OVERRIDDEN, IDB_LIMITS_HELD, IDB_PICK_TARGET, IDB_RELATIVE_RELEASED, IDB_RELATIVE_PRESSED,
        IDB_PICK_ADD_TARGET, IDB_DELETE_TARGET, IDB_MATERIALS, IDB_KEYS},
       true,
       kToolButtonMask},
      {"arrow", &arrowImages, 16, 16, {IDB_ARROW_RIGHT, IDB_ARROW_LEFT, IDB_ARROW_LINK}, true, kArrowMask},
      {"in tangent", &inTangentImages, 44, 35, {IDB_IN_TANGENTS}, false, 0},
      {"out tangent", &outTangentImages, 44, 35, {IDB_OUT_TANGENTS}, false, 0},
  };
  for (const ListCase& c : cases) {
    SCOPED_TRACE(c.name);
    HIMAGELIST list = *c.list;
    ASSERT_TRUE(IsImageList(list));
    int cx = 0, cy = 0;
    ImageList_GetIconSize(list, &cx, &cy);
    EXPECT_EQ(cx, c.width);
    EXPECT_EQ(cy, c.height);
    // The bitmaps side by side, each cut into images of the list's width.
    int image = 0;
    for (int id : c.bitmaps) {
      // The pixels are copied into source, so the bitmap can be deleted before the comparison
      // starts.
      HBITMAP bitmap = LoadBitmapA(ModuleInstance(), MAKEINTRESOURCE(id));
      int bw = 0, bh = 0;
      std::vector<COLORREF> source;
      ASSERT_TRUE(GetBitmapPixels(bitmap, &bw, &bh, &source)) << id;
      DeleteObject(bitmap);
      for (int part = 0; part < bw / c.width; ++part, ++image) {
        int w = 0, h = 0;
        std::vector<DWORD> pixels;
        ASSERT_TRUE(ImageList_GetImagePixels(list, image, &w, &h, &pixels)) << image;
        // Turns false at the first differing pixel and ends both loops, which gives one failure
        // for an image instead of one for each pixel.
        bool same = true;
        for (int y = 0; y < c.height && same; ++y)
          for (int x = 0; x < c.width && same; ++x) {
            // The source row is as wide as the whole bitmap, so a part starts at part * width:
            // column 5 of part 2 in a 44 wide list is source column 93.
            COLORREF colour = source[static_cast<std::size_t>(y * bw + part * c.width + x)];
            // The whole && test is the condition of the ?: here. A pixel in the mask colour
            // becomes 0, wholly transparent; any other keeps its colour with the top byte set to
            // opaque.
            DWORD want = c.masked && colour == c.mask ? 0u : 0xFF000000u | colour;
            same = pixels[static_cast<std::size_t>(y * c.width + x)] == want;
          }
        EXPECT_TRUE(same) << "image " << image << " is not part " << part << " of bitmap " << id;
      }
    }
    EXPECT_EQ(ImageList_GetImageCount(list), image);
  }
  // The one in tangent bitmap is cut into six images, while the fourteen tool bitmaps give one
  // image each.
  EXPECT_EQ(ImageList_GetImageCount(inTangentImages), 6);
  EXPECT_EQ(ImageList_GetImageCount(toolButtonImages), 14);
}

// Pictures, tooltips and kinds of every button of both rollups.
struct ButtonCase {
  bool params;  // else Channel Settings
  int id;
  // Image indexes for the released and pressed button, first enabled and then disabled.
  int out, in, outDisabled, inDisabled;
  int width, height;
  const char* tooltip;
  // True for a button that stays pressed until it is clicked again, false for one that springs
  // back.
  bool checkType;
};

TEST_F(PanelSetup, ButtonsShowTheirPicturesAndTooltips) {
  Open();
  // The indexes follow the order of the image lists. Override Limits shows 6 released and 5
  // pressed, because the overridden picture comes before the held one in the tool list.
  const ButtonCase cases[] = {
      {true, RowButtonId(0), 0, 1, 2, 2, 10, 13, "Select Channel", true},
      {true, RowButtonId(9), 0, 1, 2, 2, 10, 13, "Select Channel", true},
      {true, IDC_OVERRIDE_LIMITS, 6, 5, 6, 5, 20, 20, "Override Limits", true},
      {true, IDC_MATERIALS, 12, 12, 12, 12, 20, 20, "Put Morph Material to Material Editor", false},
      {true, IDC_KEYS, 13, 13, 13, 13, 20, 20, "Left click to Create Keys Rt. click for Options", false},
      {true, IDC_RELATIVE, 8, 9, 8, 9, 20, 20, "Relative Morph", true},
      {true, IDC_USE_ORIGIN, 3, 4, 3, 4, 20, 20, "Set Coordinate System to Selected Vertex", true},
      {false, IDC_PICK_TARGET, 7, 7, 7, 7, 20, 20, "Pick Morph Target", true},
      {false, IDC_COMPOUND_TARGET, 0, 0, 0, 0, 20, 20, "Create Compound Target", false},
      {false, IDC_DELETE_TARGET, 11, 11, 11, 11, 20, 20, "Delete Last Channel", false},
      {false, IDC_REMOVE_CHANNEL, 1, 1, 1, 1, 20, 20, "Remove Entire Channel", false},
      {false, IDC_SELECTED_ONLY, 2, 2, 2, 2, 20, 20, "Morph Selected Vertices Only", true},
  };
  for (const ButtonCase& c : cases) {
    SCOPED_TRACE(c.id);
    UserAgent::ButtonView b = Button(c.params ? Params() : Channel(), c.id);
    // Only the row buttons are 10 wide, so the width tells which list to expect.
    EXPECT_EQ(b.images, c.width == 10 ? rowButtonImages : toolButtonImages);
    EXPECT_EQ(b.outEnabled, c.out);
    EXPECT_EQ(b.inEnabled, c.in);
    EXPECT_EQ(b.outDisabled, c.outDisabled);
    EXPECT_EQ(b.inDisabled, c.inDisabled);
    EXPECT_EQ(b.imageWidth, c.width);
    EXPECT_EQ(b.imageHeight, c.height);
    EXPECT_TRUE(b.tooltipOn);
    EXPECT_EQ(b.tooltip, c.tooltip);
    EXPECT_EQ(b.checkType, c.checkType);
  }
  // Keys needs both notices: it acts on the press itself, and a right click on it opens the Set
  // Keys dialog.
  UserAgent::ButtonView keys = Button(Params(), IDC_KEYS);
  EXPECT_TRUE(keys.buttonDownNotify);
  EXPECT_TRUE(keys.rightClickNotify);
}

// The blocks are set before opening, with one switch off and two on, so both the released and the
// pressed pictures are checked: 8 is Relative released, 5 and 4 are the other two pressed.
TEST_F(PanelSetup, SwitchButtonsShowTheMainBlock) {
  mod->mainBlock->SetValue(kMainRelative, 0, 0);
  mod->mainBlock->SetValue(kMainUseOrigin, 0, 1);
  mod->mainBlock->SetValue(kMainOverrideLimits, 0, 1);
  Open();
  EXPECT_FALSE(Button(Params(), IDC_RELATIVE).checked);
  EXPECT_TRUE(Button(Params(), IDC_USE_ORIGIN).checked);
  EXPECT_TRUE(Button(Params(), IDC_OVERRIDE_LIMITS).checked);
  EXPECT_EQ(Button(Params(), IDC_OVERRIDE_LIMITS).shownImage, 5) << "pressed: the arrow past the bars";
  EXPECT_EQ(Button(Params(), IDC_USE_ORIGIN).shownImage, 4);
  EXPECT_EQ(Button(Params(), IDC_RELATIVE).shownImage, 8);
}

TEST_F(PanelSetup, FileButtonsStayHiddenAndDisabled) {
  mod->mainBlock->SetValue(kMainNumChannels, 0, 100);
  Open();
  // Repeated after paging and after a count change, as either updates the controls and must not
  // bring these three back. The click has to be refused too, not merely have no effect.
  auto hidden = [&](const char* when) {
    for (int id : {IDC_MORPH_UVW, IDC_SAVE, IDC_LOAD}) {
      UserAgent::WindowView v = View(Params(), id);
      EXPECT_FALSE(v.visible) << id << " " << when;
      EXPECT_FALSE(v.enabled) << id << " " << when;
      EXPECT_FALSE(UserAgent::Click(In(Params(), id))) << id << " " << when;
    }
  };
  hidden("on opening");
  ASSERT_TRUE(UserAgent::DragSpinner(In(Params(), IDC_PAGE_SPIN), 4.0f));
  hidden("after paging");
  ASSERT_TRUE(UserAgent::DragSpinner(In(Params(), IDC_NUM_CHANNELS_SPIN), 7.0f));
  hidden("after a count change");
}

// The refresh after each evaluation belongs to the modifier whose panel is open.
TEST_F(PanelSetup, AnotherModifiersEvaluationLeavesThePanelAlone) {
  SceneNode* other = app.GetScene().CreateNode("Other", new PlaneObject());
  auto* otherMod = new MorphChannelMod();
  app.AddModifier(other, otherMod);
  mod->channelBlock[0]->SetValue(kChanPercent, 0, 20.0f);
  Open();
  EXPECT_EQ(Spinner(Params(), RowPercentSpinId(0)).value, 20.0f);
  // Changed after opening, so the 20 already shown must survive. Evaluating the other node may
  // neither copy its 77 into the row nor replace the name "None" with "other".
  otherMod->channelBlock[0]->SetValue(kChanPercent, 0, 77.0f);
  otherMod->channelName[0] = "other";
  other->EvalWorldState(0);
  EXPECT_EQ(Spinner(Params(), RowPercentSpinId(0)).value, 20.0f);
  EXPECT_EQ(RowNames()[0], "None");
}

}  // namespace
