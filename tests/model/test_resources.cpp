// The module's resources as the panels and dialogs rely on them: every dialog and
// control id in its place with the right class and styles, every bitmap at its
// image-list size with its mask colour around a real picture, the version block.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "host/win/WinUser.h"
#include "resources/ModuleResources.h"

namespace {

// Relies on the module returning a non-null table; the lookups below all go through it.
const ModuleResources& Resources() { return *BlendcraftResources(); }

// Returns the first match or null. A second dialog with the same id would stay hidden here, which
// is why the table test counts the ids.
const DialogTemplate* FindDialog(int id) {
  const ModuleResources& r = Resources();
  for (int i = 0; i < r.dialogCount; ++i)
    if (r.dialogs[i].id == id) return &r.dialogs[i];
  return nullptr;
}

// Control ids are unique only within a dialog: 1026 is a button in dialog 101 and a spinner in
// 103. The search therefore needs the dialog as well as the id.
const DialogControl* FindControl(const DialogTemplate& dialog, int id) {
  for (int i = 0; i < dialog.controlCount; ++i)
    if (dialog.controls[i].id == id) return &dialog.controls[i];
  return nullptr;
}

// For controls that have no id of their own. The match is exact, spaces included: in dialog 182
// "Selected Channels" finds the radio button and "    Selected Channels" the label above a list.
const DialogControl* FindControlByText(const DialogTemplate& dialog, const char* text) {
  for (int i = 0; i < dialog.controlCount; ++i)
    if (std::strcmp(dialog.controls[i].text, text) == 0) return &dialog.controls[i];
  return nullptr;
}

const BitmapResource* FindBitmap(int id) {
  const ModuleResources& r = Resources();
  for (int i = 0; i < r.bitmapCount; ++i)
    if (r.bitmaps[i].id == id) return &r.bitmaps[i];
  return nullptr;
}

// A COLORREF keeps red in the lowest byte, so 0x0000ff is pure red, the reverse of the usual web
// notation.
int Red(COLORREF c) { return static_cast<int>(c & 0xff); }
int Green(COLORREF c) { return static_cast<int>((c >> 8) & 0xff); }
int Blue(COLORREF c) { return static_cast<int>((c >> 16) & 0xff); }
// The weights add up to 100, so black gives 0 and white 255, the same range as a single colour
// component.
int Luminance(COLORREF c) { return (30 * Red(c) + 59 * Green(c) + 11 * Blue(c)) / 100; }

// Pixels lie row after row from the top without padding: in a bitmap 10 wide, x = 3 and y = 2 is
// entry 23. Nothing checks the range, so callers must keep x and y inside the bitmap.
COLORREF Pixel(const BitmapResource& b, int x, int y) { return b.pixels[y * b.width + x]; }

// A new dialog has to be added here, or the checks that loop over all dialogs will pass it by.
const int kDialogIds[] = {101, 102, 103, 182, 228, 229, 230};

}  // namespace

// ---------------------------------------------------------------------------
// The resource table itself.

TEST(ModuleResourceTable, EveryDialogAndBitmapIdOnceAndTheSameTableEachCall) {
  const ModuleResources* first = BlendcraftResources();
  EXPECT_EQ(first, BlendcraftResources());
  // A multiset keeps repeats, so a count of 1 rules out a missing dialog as well as a doubled one.
  std::multiset<int> dialogIds, bitmapIds;
  for (int i = 0; i < first->dialogCount; ++i) dialogIds.insert(first->dialogs[i].id);
  for (int i = 0; i < first->bitmapCount; ++i) bitmapIds.insert(first->bitmaps[i].id);
  for (int id : kDialogIds) EXPECT_EQ(dialogIds.count(id), 1u) << "dialog " << id;
  // This loop walks the ids found in the table, so it catches repeats only; a missing bitmap is
  // caught by the size test further down.
  for (int id : bitmapIds) EXPECT_EQ(bitmapIds.count(id), 1u) << "bitmap " << id;
}

TEST(ModuleResourceTable, VersionBlockNamesTheModule) {
  const VersionResource* v = Resources().version;
  ASSERT_NE(v, nullptr);
  const WORD expected[4] = {1, 0, 0, 1};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(v->fileVersion[i], expected[i]);
    EXPECT_EQ(v->productVersion[i], expected[i]);
  }
  EXPECT_STREQ(v->fileType, "DLL");
  EXPECT_STREQ(v->fileDescription, "bcraft");
  EXPECT_STREQ(v->internalName, "bcraft");
  EXPECT_STREQ(v->originalFilename, "bcraft.dlm");
  EXPECT_STREQ(v->companyName, "Blendcraft");
  EXPECT_STREQ(v->productName, "Blendcraft");
  ASSERT_NE(v->legalCopyright, nullptr);
  EXPECT_GT(std::strlen(v->legalCopyright), 0u);
}

// ---------------------------------------------------------------------------
// Dialog frames and what holds for every control of every dialog.

struct DialogFrameCase {
  int id;
  const char* caption;
  short x, y, cx, cy;
  // Every bit in required must be set and no bit in forbidden; style bits named in neither are
  // left open.
  DWORD required;
  DWORD forbidden;
};

// Rollup pages are children of the panel; the pop-ups have a caption but no system
// menu (no close box); the update window's style is given whole.
const DialogFrameCase kFrames[] = {
    {101, "Parameters", 0, 0, 108, 226, WS_CHILD | DS_SETFONT, WS_POPUP | WS_CAPTION},
    {102, "About", 0, 0, 108, 68, WS_CHILD | DS_SETFONT, WS_POPUP | WS_CAPTION},
    {103, "Channel Settings", 0, 0, 108, 215, WS_CHILD | DS_SETFONT, WS_POPUP | WS_CAPTION},
    {182, "Set Keys", 100, 25, 186, 242, WS_POPUP | WS_CAPTION | DS_MODALFRAME | DS_SETFONT, WS_SYSMENU | WS_CHILD},
    {229, "Save Blendcraft Animation Data", 40, 40, 192, 167, WS_POPUP | WS_CAPTION | DS_SETFONT,
     WS_SYSMENU | WS_CHILD},
    {230, "Load Blendcraft Animation Data", 40, 40, 321, 199, WS_POPUP | WS_CAPTION | DS_SETFONT,
     WS_SYSMENU | WS_CHILD},
};

TEST(DialogTemplates, FramesCaptionsAndFonts) {
  for (const DialogFrameCase& c : kFrames) {
    SCOPED_TRACE(c.id);
    const DialogTemplate* d = FindDialog(c.id);
    ASSERT_NE(d, nullptr);
    EXPECT_STREQ(d->caption, c.caption);
    EXPECT_EQ(d->x, c.x);
    EXPECT_EQ(d->y, c.y);
    EXPECT_EQ(d->cx, c.cx);
    EXPECT_EQ(d->cy, c.cy);
    // Comparing with the whole mask demands all of its bits; a plain non-zero test would be
    // content with one.
    EXPECT_EQ(d->style & c.required, c.required);
    EXPECT_EQ(d->style & c.forbidden, 0u);
    EXPECT_STREQ(d->fontName, "MS Sans Serif");
    EXPECT_EQ(d->fontSize, 8);
  }
}

TEST(DialogTemplates, UpdateWindowIsAnEmptyModalPopup) {
  const DialogTemplate* d = FindDialog(228);
  ASSERT_NE(d, nullptr);
  EXPECT_STREQ(d->caption, "Updating Blendcraft File Format");
  // The whole style word is compared here, so an additional bit fails too, unlike in the mask
  // checks of the other dialogs.
  EXPECT_EQ(d->style, 0x80C800C0u);
  EXPECT_EQ(d->x, 125);
  EXPECT_EQ(d->y, 75);
  EXPECT_EQ(d->cx, 178);
  EXPECT_EQ(d->cy, 46);
  EXPECT_STREQ(d->fontName, "MS Sans Serif");
  EXPECT_EQ(d->fontSize, 8);
  EXPECT_EQ(d->controlCount, 0);
}

TEST(DialogTemplates, NoTwoControlsOfADialogShareAnId) {
  for (int id : kDialogIds) {
    const DialogTemplate* d = FindDialog(id);
    ASSERT_NE(d, nullptr) << id;
    std::set<int> seen;
    for (int i = 0; i < d->controlCount; ++i) {
      int cid = d->controls[i].id;
      // Controls that nobody looks up share the id -1, so repeats of it are allowed.
      if (cid == -1) continue;
      // The insert reports false in second when the id is already in the set.
      EXPECT_TRUE(seen.insert(cid).second) << "dialog " << id << " repeats control " << cid;
    }
  }
}

TEST(DialogTemplates, ControlsAreVisibleChildrenInsideTheirDialog) {
  // Only the three file buttons of the Parameters rollup stay hidden (tested below).
  const std::set<int> hiddenOf101 = {1026, 1045, 1047};
  for (int id : kDialogIds) {
    const DialogTemplate* d = FindDialog(id);
    ASSERT_NE(d, nullptr) << id;
    for (int i = 0; i < d->controlCount; ++i) {
      const DialogControl& c = d->controls[i];
      SCOPED_TRACE(std::to_string(id) + "/" + std::to_string(c.id) + " \"" + c.text + "\"");
      ASSERT_NE(c.className, nullptr);
      ASSERT_NE(c.text, nullptr);
      EXPECT_TRUE(c.style & WS_CHILD);
      // The exemption needs the dialog id too: 1026 in dialog 103 is a different control and must
      // be visible and enabled.
      if (!(id == 101 && hiddenOf101.count(c.id))) {
        EXPECT_TRUE(c.style & WS_VISIBLE);
        EXPECT_FALSE(c.style & WS_DISABLED);
      }
      EXPECT_GE(c.x, 0);
      EXPECT_GE(c.y, 0);
      EXPECT_GT(c.cx, 0);
      EXPECT_GT(c.cy, 0);
      // A control may touch the edge but not cross it. The row spinners of dialog 101 end at 97 +
      // 7 = 104, within its width of 108.
      EXPECT_LE(c.x + c.cx, d->cx);
      EXPECT_LE(c.y + c.cy, d->cy);
    }
  }
}

// ---------------------------------------------------------------------------
// The controls the module's dialog procedures reach by id.

struct ControlCase {
  int dialog;
  // Read together with the dialog: 1058 is an edit field in dialog 101 and a list box in 182.
  int id;
  const char* className;
  const char* text;  // null: any text
};

// Texts are compared character by character, so the two trailing spaces of "All Channels w/Targets
// " belong to the expected value.
const ControlCase kControls[] = {
    // Parameters rollup.
    {101, 1024, "CustButton", "Relative Morph"},
    {101, 1025, "CustButton", "Reset Coordinates"},
    {101, 1023, "CustButton", "Override Limits"},
    {101, 1027, "CustButton", "Materials"},
    {101, 1029, "CustButton", "Keys"},
    {101, 1057, "SpinnerControl", nullptr},
    {101, 1058, "CustEdit", nullptr},
    {101, 1059, "SpinnerControl", nullptr},
    {101, 1060, "CustEdit", nullptr},
    {101, 1026, "CustButton", "Morph UVW"},
    {101, 1045, "BUTTON", "Save"},
    {101, 1047, "BUTTON", "Load"},
    // Channel Settings rollup.
    {103, 1010, "STATIC", "Channel"},
    {103, 1000, "CustButton", nullptr},
    {103, 1001, "CustButton", "+"},
    {103, 1003, "CustButton", "-"},
    {103, 1002, "CustButton", "X"},
    {103, 1081, "CustButton", nullptr},
    {103, 1026, "SpinnerControl", nullptr},
    {103, 1027, "CustEdit", nullptr},
    {103, 1028, "SpinnerControl", nullptr},
    {103, 1029, "CustEdit", nullptr},
    {103, 1030, "SpinnerControl", nullptr},
    {103, 1032, "CustEdit", nullptr},
    {103, 1033, "SpinnerControl", nullptr},
    {103, 1034, "CustEdit", nullptr},
    {103, 1031, "LISTBOX", nullptr},
    {103, 1035, "SpinnerControl", nullptr},
    {103, 1036, "CustEdit", nullptr},
    // Set Keys.
    {182, 1058, "LISTBOX", nullptr},
    {182, 1059, "LISTBOX", nullptr},
    {182, 1088, "CustButton", nullptr},
    {182, 1089, "CustButton", nullptr},
    {182, 1060, "BUTTON", "Percent Morph"},
    {182, 1061, "BUTTON", "Progression"},
    {182, 1062, "BUTTON", "Smoothing"},
    {182, 1063, "BUTTON", "Selected Channels"},
    {182, 1064, "BUTTON", "All Channels w/Targets  "},
    {182, 1065, "BUTTON", "Current Channel Only"},
    {182, 1082, "BUTTON", "Bezier Float"},
    {182, 1083, "BUTTON", "TCB Float"},
    {182, 1084, "BUTTON", "Linear Float"},
    {182, 1080, "CustButton", nullptr},
    {182, 1081, "CustButton", nullptr},
    {182, 1, "BUTTON", "OK"},
    // Save Animation Data.
    {229, 1, "BUTTON", "OK"},
    {229, 1058, "LISTBOX", nullptr},
    {229, 1059, "LISTBOX", nullptr},
    {229, 1063, "BUTTON", "Selected Channels"},
    {229, 1064, "BUTTON", "All Channels w/Data"},
    {229, 1065, "BUTTON", "Current Channel Only"},
    {229, 1088, "CustButton", nullptr},
    {229, 1089, "CustButton", nullptr},
    // Load Animation Data.
    {230, 1, "BUTTON", "OK"},
    {230, 2, "BUTTON", "Cancel"},
    {230, 1058, "LISTBOX", nullptr},
    {230, 1059, "LISTBOX", nullptr},
    {230, 1060, "LISTBOX", nullptr},
    {230, 1094, "CustButton", nullptr},
    {230, 1095, "BUTTON", "Import Channel Names"},
    {230, 1096, "BUTTON", "Import Entire Channel"},
    {230, 1080, "CustButton", nullptr},
    {230, 1081, "CustButton", nullptr},
    {230, 1082, "BUTTON", "Bezier Float"},
    {230, 1083, "BUTTON", "TCB Float"},
    {230, 1084, "BUTTON", "Linear Float"},
};

TEST(DialogControls, EveryControlTheProceduresUseHasItsClassAndText) {
  for (const ControlCase& c : kControls) {
    SCOPED_TRACE(std::to_string(c.dialog) + "/" + std::to_string(c.id));
    const DialogTemplate* d = FindDialog(c.dialog);
    ASSERT_NE(d, nullptr);
    const DialogControl* control = FindControl(*d, c.id);
    ASSERT_NE(control, nullptr);
    EXPECT_STREQ(control->className, c.className);
    // Comparison is skipped for null, which marks controls whose text the table leaves open. An
    // empty string would instead demand an empty text.
    if (c.text != nullptr) {
      EXPECT_STREQ(control->text, c.text);
    }
  }
}

TEST(DialogControls, ClassNamesAreTheOnesTheWindowLayerKnows) {
  // The templates hold class names as plain strings, so a misspelt one compiles without complaint.
  // The set stores std::string, which makes the lookup compare characters and not addresses.
  const std::set<std::string> known = {WC_BUTTON, WC_EDIT, WC_STATIC, WC_LISTBOX, CUSTBUTTONWINDOWCLASS,
                                       SPINNERWINDOWCLASS, CUSTEDITWINDOWCLASS};
  for (int id : kDialogIds) {
    const DialogTemplate* d = FindDialog(id);
    ASSERT_NE(d, nullptr);
    for (int i = 0; i < d->controlCount; ++i)
      EXPECT_TRUE(known.count(d->controls[i].className)) << id << "/" << d->controls[i].id << " "
                                                         << d->controls[i].className;
  }
}

// The ten channel rows: row r's button, name, Percent spinner and its edit, on one line.
TEST(DialogControls, ParametersRowsFollowTheirIdPatternOnTheirLines) {
  const DialogTemplate* d = FindDialog(101);
  ASSERT_NE(d, nullptr);
  // Listed because the spacing is uneven: 14 units between the first two rows and 13 between the
  // others.
  const short rowY[10] = {76, 90, 103, 116, 129, 142, 155, 168, 181, 194};
  struct RowPart {
    // The control of row r has id firstId + step * r. Row 3, for example, has button 1074, name
    // 1013, spinner 1104 and edit 1034; the edits advance by two, the rest by one.
    int firstId;
    int step;
    const char* className;
    short x, cx, cy;
  };
  const RowPart parts[] = {
      {1071, 1, "CustButton", 3, 11, 10},
      {1010, 1, "EDIT", 17, 52, 12},
      {1101, 1, "SpinnerControl", 97, 7, 10},
      {1028, 2, "CustEdit", 71, 26, 12},
  };
  for (int r = 0; r < 10; ++r)
    for (const RowPart& p : parts) {
      int id = p.firstId + p.step * r;
      SCOPED_TRACE("row " + std::to_string(r) + " control " + std::to_string(id));
      const DialogControl* c = FindControl(*d, id);
      ASSERT_NE(c, nullptr);
      EXPECT_STREQ(c->className, p.className);
      EXPECT_EQ(c->x, p.x);
      EXPECT_EQ(c->y, rowY[r]);
      EXPECT_EQ(c->cx, p.cx);
      EXPECT_EQ(c->cy, p.cy);
    }
}

struct StyleCase {
  int dialog;
  int id;
  // All of these bits must be set, none of the forbidden ones; a forbidden value of 0 accepts
  // whatever else is there.
  DWORD required;
  DWORD forbidden;
};

// Of the ten name fields, 1010 and 1019 stand for the first and the last row.
const StyleCase kStyles[] = {
    // The file buttons and Morph UVW of the Parameters rollup are never shown nor enabled.
    {101, 1026, WS_DISABLED, WS_VISIBLE},
    {101, 1045, WS_DISABLED, WS_VISIBLE},
    {101, 1047, WS_DISABLED, WS_VISIBLE},
    // Names scroll while typed.
    {101, 1010, ES_AUTOHSCROLL, 0},
    {101, 1019, ES_AUTOHSCROLL, 0},
    // Lists keep the order they are filled in: targets by slot, channels by index.
    {103, 1031, LBS_NOTIFY | WS_VSCROLL, LBS_SORT | LBS_EXTENDEDSEL | LBS_MULTIPLESEL},
    {182, 1058, LBS_NOTIFY | LBS_EXTENDEDSEL | WS_VSCROLL, LBS_SORT | LBS_MULTIPLESEL},
    {182, 1059, LBS_NOTIFY | LBS_EXTENDEDSEL | WS_VSCROLL, LBS_SORT | LBS_MULTIPLESEL},
    {229, 1058, LBS_NOTIFY | LBS_EXTENDEDSEL | WS_VSCROLL | WS_BORDER, LBS_SORT | LBS_MULTIPLESEL},
    {229, 1059, LBS_NOTIFY | LBS_EXTENDEDSEL | WS_VSCROLL | WS_BORDER, LBS_SORT | LBS_MULTIPLESEL},
    {230, 1058, LBS_NOTIFY | WS_VSCROLL | WS_HSCROLL | WS_BORDER, LBS_SORT | LBS_EXTENDEDSEL | LBS_MULTIPLESEL},
    {230, 1059, LBS_NOTIFY | WS_VSCROLL | WS_HSCROLL | WS_BORDER, LBS_SORT | LBS_EXTENDEDSEL | LBS_MULTIPLESEL},
    {230, 1060, LBS_NOTIFY | WS_VSCROLL | WS_HSCROLL | WS_BORDER, LBS_SORT | LBS_EXTENDEDSEL | LBS_MULTIPLESEL},
};

TEST(DialogControls, StylesTheBehaviourDependsOn) {
  for (const StyleCase& c : kStyles) {
    SCOPED_TRACE(std::to_string(c.dialog) + "/" + std::to_string(c.id));
    const DialogTemplate* d = FindDialog(c.dialog);
    ASSERT_NE(d, nullptr);
    const DialogControl* control = FindControl(*d, c.id);
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->style & c.required, c.required);
    EXPECT_EQ(control->style & c.forbidden, 0u);
  }
}

struct KindCase {
  int dialog;
  int id;
  DWORD kind;  // the button type, BS_TYPEMASK bits
};

// The default button differs by dialog: OK is a plain push button in 182 and the default one in
// 229 and 230.
const KindCase kButtonKinds[] = {
    {101, 1045, BS_PUSHBUTTON},      {101, 1047, BS_PUSHBUTTON},      {182, 1060, BS_AUTOCHECKBOX},
    {182, 1061, BS_AUTOCHECKBOX},    {182, 1062, BS_AUTOCHECKBOX},    {182, 1063, BS_AUTORADIOBUTTON},
    {182, 1064, BS_AUTORADIOBUTTON}, {182, 1065, BS_AUTORADIOBUTTON}, {182, 1082, BS_AUTORADIOBUTTON},
    {182, 1083, BS_AUTORADIOBUTTON}, {182, 1084, BS_AUTORADIOBUTTON}, {182, 1, BS_PUSHBUTTON},
    {229, 1, BS_DEFPUSHBUTTON},      {229, 1063, BS_AUTORADIOBUTTON}, {229, 1064, BS_AUTORADIOBUTTON},
    {229, 1065, BS_AUTORADIOBUTTON}, {230, 1, BS_DEFPUSHBUTTON},      {230, 2, BS_PUSHBUTTON},
    {230, 1095, BS_AUTOCHECKBOX},    {230, 1096, BS_AUTOCHECKBOX},    {230, 1082, BS_AUTORADIOBUTTON},
    {230, 1083, BS_AUTORADIOBUTTON}, {230, 1084, BS_AUTORADIOBUTTON},
};

TEST(DialogControls, ButtonsAreOfTheirKind) {
  for (const KindCase& c : kButtonKinds) {
    SCOPED_TRACE(std::to_string(c.dialog) + "/" + std::to_string(c.id));
    const DialogControl* control = FindControl(*FindDialog(c.dialog), c.id);
    ASSERT_NE(control, nullptr);
    // Button types are numbers in the low bits, not separate flags, so they are masked out and
    // compared as a whole. BS_AUTOCHECKBOX is 3 and contains the bit of BS_DEFPUSHBUTTON, 1, so
    // testing single bits would confuse the two.
    EXPECT_EQ(control->style & BS_TYPEMASK, c.kind);
  }
}

// Radio buttons act as one group from a control that starts a group up to the next one.
std::vector<std::set<int>> RadioGroups(const DialogTemplate& d) {
  std::vector<std::set<int>> groups;
  // Holds the radio buttons met since the last group start. The walk follows template order, which
  // is also the order Windows uses to form groups.
  std::set<int> current;
  for (int i = 0; i < d.controlCount; ++i) {
    const DialogControl& c = d.controls[i];
    // The old group is closed before this control is looked at, because a control with WS_GROUP
    // already belongs to the new one. Its class does not matter: a label can end a group too.
    // Stretches without radio buttons leave no entry.
    if (c.style & WS_GROUP) {
      if (!current.empty()) groups.push_back(current);
      current.clear();
    }
    if (std::strcmp(c.className, WC_BUTTON) == 0 && (c.style & BS_TYPEMASK) == BS_AUTORADIOBUTTON)
      current.insert(c.id);
  }
  // No further group start follows the last radio buttons, so they are stored here.
  if (!current.empty()) groups.push_back(current);
  return groups;
}

TEST(DialogControls, RadioButtonsFormTheirGroupsAndNoMore) {
  struct GroupCase {
    int dialog;
    std::vector<std::set<int>> groups;
  };
  // If the group start before 1082 were missing, dialog 182 would give one set of six, and
  // choosing a key type would clear the choice of channels. An exact comparison also fails on a
  // group too many.
  const GroupCase cases[] = {
      {182, {{1063, 1064, 1065}, {1082, 1083, 1084}}},
      {229, {{1063, 1064, 1065}}},
      {230, {{1082, 1083, 1084}}},
  };
  for (const GroupCase& c : cases) {
    SCOPED_TRACE(c.dialog);
    EXPECT_EQ(RadioGroups(*FindDialog(c.dialog)), c.groups);
  }
}

struct FixedTextCase {
  int dialog;
  const char* text;
  const char* className;
  // Selects the type field that fits the class, since the low style bits mean one thing for a
  // STATIC and another for a BUTTON.
  DWORD kindMask;
  DWORD kind;
};

// Labels, frames and pictures without ids.
const FixedTextCase kFixedTexts[] = {
    {101, "#175", "STATIC", SS_TYPEMASK, SS_BITMAP},
    {101, "Number of Channels", "STATIC", SS_TYPEMASK, SS_LEFT},
    {101, "Current Page", "STATIC", SS_TYPEMASK, SS_RIGHT},
    {102, "#107", "STATIC", SS_TYPEMASK, SS_BITMAP},
    {103, "Min:", "STATIC", SS_TYPEMASK, SS_LEFT},
    {103, "Max:", "STATIC", SS_TYPEMASK, SS_LEFT},
    {103, "Progression Setup", "BUTTON", BS_TYPEMASK, BS_GROUPBOX},
    {103, "Progression:", "STATIC", SS_TYPEMASK, SS_LEFT},
    {103, "Smoothing:", "STATIC", SS_TYPEMASK, SS_LEFT},
    {103, "Target Material ID:", "STATIC", SS_TYPEMASK, SS_LEFT},
    {182, "   Channels w/Targets", "STATIC", SS_TYPEMASK, SS_LEFT},
    {182, "    Selected Channels", "STATIC", SS_TYPEMASK, SS_LEFT},
    {182, "Create Keys For:", "BUTTON", BS_TYPEMASK, BS_GROUPBOX},
    {182, "Create Keys In;", "BUTTON", BS_TYPEMASK, BS_GROUPBOX},
    {182, "Default Key Type", "BUTTON", BS_TYPEMASK, BS_GROUPBOX},
    {182, "Bezier Key In and Out Type", "BUTTON", BS_TYPEMASK, BS_GROUPBOX},
    {182, "In", "STATIC", SS_TYPEMASK, SS_LEFT},
    {182, "Out", "STATIC", SS_TYPEMASK, SS_LEFT},
    {229, "Save Animation Data For:", "BUTTON", BS_TYPEMASK, BS_GROUPBOX},
    {229, "Channels w/Targets", "STATIC", SS_TYPEMASK, SS_LEFT},
    {229, "Selected Channels", "BUTTON", BS_TYPEMASK, BS_AUTORADIOBUTTON},
    {230, "Current Channels", "STATIC", SS_TYPEMASK, SS_LEFT},
    {230, "Incoming Channels", "STATIC", SS_TYPEMASK, SS_LEFT},
    {230, "Import", "STATIC", SS_TYPEMASK, SS_LEFT},
    {230, "Bezier Key In and Out Type", "BUTTON", BS_TYPEMASK, BS_GROUPBOX},
    {230, "BC files:", "BUTTON", BS_TYPEMASK, BS_GROUPBOX},
    {230, "Corvanta / Alias files:", "BUTTON", BS_TYPEMASK, BS_GROUPBOX},
    {230, "Key Type", "BUTTON", BS_TYPEMASK, BS_GROUPBOX},
};

TEST(DialogControls, LabelsFramesAndPicturesStandWithTheirTexts) {
  for (const FixedTextCase& c : kFixedTexts) {
    SCOPED_TRACE(std::to_string(c.dialog) + " \"" + c.text + "\"");
    // The lookup yields the first control with that text, so a listed text should occur once in
    // its dialog.
    const DialogControl* control = FindControlByText(*FindDialog(c.dialog), c.text);
    ASSERT_NE(control, nullptr);
    EXPECT_STREQ(control->className, c.className);
    EXPECT_EQ(control->style & c.kindMask, c.kind);
  }
}

TEST(DialogControls, StaticPicturesNameBitmapsOfTheModule) {
  int pictures = 0;
  for (int id : kDialogIds) {
    const DialogTemplate* d = FindDialog(id);
    for (int i = 0; i < d->controlCount; ++i) {
      const DialogControl& c = d->controls[i];
      // Other statics are labels; only those of bitmap type carry a picture reference as their
      // text.
      if (std::strcmp(c.className, WC_STATIC) != 0 || (c.style & SS_TYPEMASK) != SS_BITMAP) continue;
      ++pictures;
      // The text has the form "#107", a hash and then the bitmap's id in decimal, so the number is
      // read from the second character on.
      ASSERT_EQ(c.text[0], '#') << id;
      EXPECT_NE(FindBitmap(std::atoi(c.text + 1)), nullptr) << id << " " << c.text;
    }
  }
  // One picture each in dialogs 101 and 102. The count also keeps the test from passing when the
  // filter above matches nothing.
  EXPECT_EQ(pictures, 2);
}

TEST(DialogControls, AboutPageShowsTheVersionOfTheVersionBlock) {
  const VersionResource* v = Resources().version;
  std::string version = std::to_string(v->fileVersion[0]) + "." + std::to_string(v->fileVersion[1]) + "." +
                        std::to_string(v->fileVersion[2]) + "." + std::to_string(v->fileVersion[3]);
  const DialogTemplate* d = FindDialog(102);
  ASSERT_NE(d, nullptr);
  // The version may stand anywhere inside a label, so the label is free to contain other words
  // around it.
  bool shown = false;
  for (int i = 0; i < d->controlCount; ++i)
    if (std::strcmp(d->controls[i].className, WC_STATIC) == 0 &&
        std::string(d->controls[i].text).find(version) != std::string::npos)
      shown = true;
  EXPECT_TRUE(shown) << version;
}

// ---------------------------------------------------------------------------
// Bitmaps.

struct BitmapSizeCase {
  int id;
  int width;
  int height;
};

// Image lists cut bitmaps by their image size, so each must be exactly that size.
const BitmapSizeCase kBitmapSizes[] = {
    {107, 150, 60}, {143, 10, 13}, {144, 10, 13}, {145, 10, 13}, {155, 20, 20},  {157, 20, 20},
    {158, 20, 20},  {159, 20, 20}, {160, 20, 20}, {161, 20, 20}, {162, 20, 20},  {163, 20, 20},
    {164, 20, 20},  {165, 20, 20}, {168, 20, 20}, {169, 20, 20}, {173, 20, 20},  {175, 150, 33},
    {177, 20, 20},  {188, 16, 16}, {189, 16, 16}, {226, 264, 35}, {227, 264, 35}, {233, 16, 16},
};

TEST(ModuleBitmaps, EveryBitmapAtItsSize) {
  for (const BitmapSizeCase& c : kBitmapSizes) {
    SCOPED_TRACE(c.id);
    const BitmapResource* b = FindBitmap(c.id);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->width, c.width);
    EXPECT_EQ(b->height, c.height);
    EXPECT_NE(b->pixels, nullptr);
  }
  // The loop shows that each listed bitmap exists; the equal count shows that the module holds no
  // bitmap beyond them. A new bitmap therefore needs a row in the table.
  EXPECT_EQ(Resources().bitmapCount, static_cast<int>(sizeof(kBitmapSizes) / sizeof(kBitmapSizes[0])));
}

struct MaskCase {
  int id;
  COLORREF mask;
};

// Bitmaps 107, 175, 226 and 227 are left out: they are the dialog pictures and the tangent strips,
// for which no mask colour is checked.
const MaskCase kMasked[] = {
    {143, 0xffffff}, {144, 0xffffff}, {145, 0xffffff}, {161, 0xc8c8c8}, {162, 0xc8c8c8}, {163, 0xc8c8c8},
    {168, 0xc8c8c8}, {169, 0xc8c8c8}, {157, 0xc8c8c8}, {155, 0xc8c8c8}, {158, 0xc8c8c8}, {159, 0xc8c8c8},
    {160, 0xc8c8c8}, {164, 0xc8c8c8}, {165, 0xc8c8c8}, {173, 0xc8c8c8}, {177, 0xc8c8c8}, {188, 0xc8c8c8},
    {189, 0xc8c8c8}, {233, 0xc8c8c8},
};

// A button picture is drawn on its list's mask colour, which frames it and turns
// transparent; the picture itself covers a real part of the image but not all of it.
TEST(ModuleBitmaps, MaskedPicturesStandOnTheirMaskColour) {
  for (const MaskCase& c : kMasked) {
    SCOPED_TRACE(c.id);
    const BitmapResource* b = FindBitmap(c.id);
    ASSERT_NE(b, nullptr);
    // The outermost pixels on all four sides must be background, so no picture touches the edge.
    // Corners are visited twice, which does no harm.
    for (int x = 0; x < b->width; ++x) {
      EXPECT_EQ(Pixel(*b, x, 0), c.mask) << "top " << x;
      EXPECT_EQ(Pixel(*b, x, b->height - 1), c.mask) << "bottom " << x;
    }
    for (int y = 0; y < b->height; ++y) {
      EXPECT_EQ(Pixel(*b, 0, y), c.mask) << "left " << y;
      EXPECT_EQ(Pixel(*b, b->width - 1, y), c.mask) << "right " << y;
    }
    int area = b->width * b->height, drawn = 0;
    for (int i = 0; i < area; ++i) drawn += b->pixels[i] != c.mask;
    // Between a tenth and three quarters of the pixels must differ from the mask, written as
    // products to avoid rounding. For a 20 by 20 bitmap that is 40 to 300 of 400 pixels.
    EXPECT_GE(drawn * 10, area) << drawn << " of " << area;
    EXPECT_LE(drawn * 4, area * 3) << drawn << " of " << area;
  }
}

TEST(ModuleBitmaps, NoTwoBitmapsShowTheSamePicture) {
  const ModuleResources& r = Resources();
  // Starting j after i compares each pair once and no bitmap with itself.
  for (int i = 0; i < r.bitmapCount; ++i)
    for (int j = i + 1; j < r.bitmapCount; ++j) {
      const BitmapResource& a = r.bitmaps[i];
      const BitmapResource& b = r.bitmaps[j];
      // Bitmaps of different sizes cannot be the same picture, and the memory comparison below
      // needs equal lengths to stay inside both arrays.
      if (a.width != b.width || a.height != b.height) continue;
      EXPECT_NE(std::memcmp(a.pixels, b.pixels, sizeof(COLORREF) * a.width * a.height), 0)
          << a.id << " and " << b.id;
    }
}

// The row dots: red for a row that is not current, green for the current one, grey when disabled.
TEST(ModuleBitmaps, RowDotsHaveTheirColours) {
  struct DotCase {
    int id;
    int dominant;  // 0 red, 1 green, -1 grey
  };
  // Each of the three bitmaps goes with one expected colour; -1 selects the grey check instead of
  // an index into the sums.
  const DotCase cases[] = {{143, 0}, {144, 1}, {145, -1}};
  for (const DotCase& c : cases) {
    SCOPED_TRACE(c.id);
    const BitmapResource* b = FindBitmap(c.id);
    ASSERT_NE(b, nullptr);
    long sum[3] = {0, 0, 0};
    int n = 0;
    for (int i = 0; i < b->width * b->height; ++i) {
      COLORREF p = b->pixels[i];
      // White is the mask colour of these bitmaps. Counted in, it would add the same amount to
      // each component and blur the difference being measured.
      if (p == 0xffffff) continue;
      sum[0] += Red(p);
      sum[1] += Green(p);
      sum[2] += Blue(p);
      ++n;
    }
    ASSERT_GT(n, 0);
    if (c.dominant < 0) {
      // The sums are compared with 20 * n, so the averages may differ by less than 20. With 50
      // drawn pixels the sums must lie less than 1000 apart.
      EXPECT_LT(std::labs(sum[0] - sum[1]), 20L * n);
      EXPECT_LT(std::labs(sum[1] - sum[2]), 20L * n);
    } else {
      for (int k = 0; k < 3; ++k)
        if (k != c.dominant) {
          // The leading component must be more than twice each other one: with an average red of
          // 200, green and blue must each average below 100.
          EXPECT_GT(sum[c.dominant], 2 * sum[k]) << "channel " << k;
        }
    }
  }
}

// Away from the shaft only the heads are drawn, and they lie where the arrow points.
TEST(ModuleBitmaps, ArrowsPointTheirWay) {
  struct ArrowCase {
    int id;
    bool left;
    bool right;
  };
  const ArrowCase cases[] = {{188, false, true}, {189, true, false}, {233, true, true}};
  for (const ArrowCase& c : cases) {
    SCOPED_TRACE(c.id);
    const BitmapResource* b = FindBitmap(c.id);
    ASSERT_NE(b, nullptr);
    int leftHead = 0, rightHead = 0;
    for (int y = 0; y < b->height; ++y) {
      // Rows 6 to 9 hold the shaft, which crosses both halves and would count as a head on either
      // side.
      if (y >= 6 && y <= 9) continue;
      for (int x = 0; x < b->width; ++x)
        if (Pixel(*b, x, y) != 0xc8c8c8) (x < b->width / 2 ? leftHead : rightHead)++;
    }
    // Up to two stray pixels still count as no head. Comparing with the expected flag checks both
    // ways: the head must be there on its own side and absent on the other.
    EXPECT_EQ(leftHead > 2, c.left) << leftHead;
    EXPECT_EQ(rightHead > 2, c.right) << rightHead;
  }
}

// The tangent strips: six different pictures each; the in strip draws the curve arriving
// at the key (left of it) in strong ink, the out strip the curve leaving it (right of it).
TEST(ModuleBitmaps, TangentStripsShowSixTypesOnTheirSide) {
  struct StripCase {
    int id;
    bool arriving;
  };
  const StripCase cases[] = {{226, true}, {227, false}};
  // Width of one tangent picture in the strip: 264 / 6 = 44. The key lies in the middle, so
  // columns 0 to 21 come before it and 22 to 43 after it.
  const int cell = 44;
  for (const StripCase& c : cases) {
    SCOPED_TRACE(c.id);
    const BitmapResource* b = FindBitmap(c.id);
    ASSERT_NE(b, nullptr);
    // Stops the test on a wrong width, since the pixel reads below would otherwise run past the
    // row.
    ASSERT_EQ(b->width, 6 * cell);
    for (int type = 0; type < 6; ++type) {
      SCOPED_TRACE("type " + std::to_string(type));
      // Only pixels darker than 80 are counted, so whatever is drawn in paler ink on the other
      // side of the key does not weigh in.
      int before = 0, after = 0;
      for (int y = 0; y < b->height; ++y)
        for (int x = 0; x < cell; ++x)
          if (Luminance(Pixel(*b, type * cell + x, y)) < 80) (x < cell / 2 ? before : after)++;
      // Demands a minimum of strong ink, so a few dark specks on the right side are not taken for
      // a curve.
      EXPECT_GT(before + after, 20);
      if (c.arriving) {
        EXPECT_GT(before, after);
      } else {
        EXPECT_GT(after, before);
      }
      // Comparing with the earlier types only covers each pair once, 15 pairs for the six types.
      for (int other = 0; other < type; ++other) {
        bool same = true;
        // Both loops end at the first pixel that differs, because same is part of their
        // conditions.
        for (int y = 0; y < b->height && same; ++y)
          for (int x = 0; x < cell && same; ++x)
            same = Pixel(*b, type * cell + x, y) == Pixel(*b, other * cell + x, y);
        EXPECT_FALSE(same) << "same picture as type " << other;
      }
    }
  }
}

// ---------------------------------------------------------------------------
// Looking at the pictures: every bitmap written as a PPM file under the build folder
// (bin/resource-pictures), for a person or an image viewer to check.

namespace {

// Writes a binary PPM: a text header with size and maximum value, then red, green and blue as one
// byte each, row by row from the top. The bitmap's own pixel order already fits, so no flipping is
// needed.
bool WritePpm(const BitmapResource& b, const std::filesystem::path& path) {
  // Binary mode matters on Windows, where text mode would put a carriage return before each byte
  // of value 10 and shift the rest of the picture.
  std::ofstream out(path, std::ios::binary);
  out << "P6\n" << b.width << " " << b.height << "\n255\n";
  for (int i = 0; i < b.width * b.height; ++i) {
    // Each component lies between 0 and 255. Where char is signed, those above 127 turn negative,
    // but the byte written is the same.
    char rgb[3] = {static_cast<char>(Red(b.pixels[i])), static_cast<char>(Green(b.pixels[i])),
                   static_cast<char>(Blue(b.pixels[i]))};
    out.write(rgb, 3);
  }
  // A stream that has failed stays failed, so this one check also covers the opening and the
  // earlier writes.
  return static_cast<bool>(out);
}

}  // namespace

TEST(ModuleBitmaps, EveryPictureWritesAsAPpmFileThatReadsBack) {
  std::filesystem::path folder = std::filesystem::path(BLENDCRAFT_BIN_DIR) / "resource-pictures";
  // An existing folder is no error, and opening the files for writing empties them, so repeated
  // runs replace the pictures.
  std::filesystem::create_directories(folder);
  const ModuleResources& r = Resources();
  for (int i = 0; i < r.bitmapCount; ++i) {
    const BitmapResource& b = r.bitmaps[i];
    std::filesystem::path path = folder / ("bitmap" + std::to_string(b.id) + ".ppm");
    ASSERT_TRUE(WritePpm(b, path)) << path;
    // The writer's stream was closed when WritePpm returned, so the complete file can be read
    // here.
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int w = 0, h = 0, depth = 0;
    in >> magic >> w >> h >> depth;
    // The header ends with exactly one whitespace character, which the number extraction leaves
    // unread. Skipping whitespace in general would swallow pixel bytes that happen to have the
    // value of a space or a line break.
    in.get();
    EXPECT_EQ(magic, "P6");
    EXPECT_EQ(w, b.width);
    EXPECT_EQ(h, b.height);
    EXPECT_EQ(depth, 255);
    // Sized from the header just read: 150 by 60 pixels take 27000 bytes. A shorter file makes the
    // read fail and the assertion below stop the test.
    std::vector<char> body(static_cast<size_t>(w) * h * 3);
    in.read(body.data(), static_cast<std::streamsize>(body.size()));
    ASSERT_TRUE(in) << path;
    // The last pixel is the most telling one: a byte lost or added anywhere before it would move
    // it. In a 10 by 13 bitmap it is pixel 129, with its red at byte 387 and its blue at 389.
    int last = b.width * b.height - 1;
    // Going through unsigned char undoes the sign: where char is signed, a red of 200 would
    // otherwise read as -56.
    EXPECT_EQ(static_cast<unsigned char>(body[last * 3]), Red(b.pixels[last]));
    EXPECT_EQ(static_cast<unsigned char>(body[last * 3 + 2]), Blue(b.pixels[last]));
  }
}
