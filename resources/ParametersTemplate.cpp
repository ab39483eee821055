// Dialog 101, the Parameters rollup: the banner, the switch and command buttons,
// the channel count and page, ten channel rows and the hidden file buttons.
#include <array>

#include "resources/DialogStyles.h"
#include "resources/DialogTemplates.h"
#include "resources/ResourceIds.h"

namespace {

// Joins the rollup's control table at compile time from three parts: the fixed controls on top,
// four controls for each channel row, and the hidden ones. BuildControls copies them in that order
// into one array, and the template points at the result. Sizes and ids come from the constants
// here and in ResourceIds.h, so nothing is computed at run time.
constexpr short kRowY[kChannelRows] = {76, 90, 103, 116, 129, 142, 155, 168, 181, 194};

// The text "#175" is the Windows way to name a resource by number and must stay equal to
// IDB_BANNER.
constexpr DialogControl kFixedControls[] = {
    {WC_STATIC, "#175", IDC_STATIC, kBitmapPicture, 4, 2, 100, 20},
    {CUSTBUTTONWINDOWCLASS, "Relative Morph", IDC_RELATIVE, kCustomButton, 4, 26, 20, 20},
    {CUSTBUTTONWINDOWCLASS, "Reset Coordinates", IDC_USE_ORIGIN, kCustomButton, 24, 26, 20, 20},
    {CUSTBUTTONWINDOWCLASS, "Override Limits", IDC_OVERRIDE_LIMITS, kCustomButton, 44, 26, 20, 20},
    {CUSTBUTTONWINDOWCLASS, "Materials", IDC_MATERIALS, kCustomButton, 64, 26, 20, 20},
    {CUSTBUTTONWINDOWCLASS, "Keys", IDC_KEYS, kCustomButton, 84, 26, 20, 20},
    {WC_STATIC, "Number of Channels", IDC_STATIC, kLeftText, 3, 52, 66, 9},
    {SPINNERWINDOWCLASS, "", IDC_NUM_CHANNELS_SPIN, kSpinner, 97, 52, 7, 10},
    {CUSTEDITWINDOWCLASS, "", IDC_NUM_CHANNELS_EDIT, kCustomEdit, 71, 52, 26, 10},
    {WC_STATIC, "Current Page", IDC_STATIC, kRightText, 3, 63, 64, 9},
    {SPINNERWINDOWCLASS, "", IDC_PAGE_SPIN, kSpinner, 97, 63, 7, 10},
    {CUSTEDITWINDOWCLASS, "", IDC_PAGE_EDIT, kCustomEdit, 71, 63, 26, 10},
};

// Never shown or enabled by the rollup; they stay in the template for the file commands.
constexpr DialogControl kHiddenControls[] = {
    {CUSTBUTTONWINDOWCLASS, "Morph UVW", IDC_MORPH_UVW, kHiddenDisabled, 95, 206, 10, 6},
    {WC_BUTTON, "Save", IDC_SAVE, kHiddenDisabled | BS_PUSHBUTTON, 8, 210, 38, 12},
    {WC_BUTTON, "Load", IDC_LOAD, kHiddenDisabled | BS_PUSHBUTTON, 57, 210, 38, 12},
};

constexpr int kFixedCount = CountOf(kFixedControls);
// Must equal the number of entries the row loop writes. Too small and BuildControls runs past the
// array, which stops the build; too large and empty entries remain at the end.
constexpr int kRowControls = 4;
constexpr int kHiddenCount = CountOf(kHiddenControls);
// 12 fixed + 10 rows x 4 + 3 hidden = 55 entries.
constexpr int kCountOf = kFixedCount + kChannelRows * kRowControls + kHiddenCount;

constexpr std::array<DialogControl, kCountOf> BuildControls() {
  std::array<DialogControl, kCountOf> controls{};
  int next = 0;
  for (const DialogControl& c : kFixedControls) controls[next++] = c;
  for (int r = 0; r < kChannelRows; ++r) {
    // Read from a table because the rows are not evenly spaced: the first step is 14 units, the
    // later ones 13.
    short y = kRowY[r];
    controls[next++] = {CUSTBUTTONWINDOWCLASS, "", RowButtonId(r), kCustomButton, 3, y, 11, 10};
    controls[next++] = {WC_EDIT, "", RowNameId(r), kNameEdit, 17, y, 52, 12};
    controls[next++] = {SPINNERWINDOWCLASS, "", RowPercentSpinId(r), kSpinner, 97, y, 7, 10};
    // Percent edit ids advance by two: row 1 gets 1030, stepping over IDC_KEYS at 1029, and row 9
    // gets 1046, between IDC_SAVE and IDC_LOAD.
    controls[next++] = {CUSTEDITWINDOWCLASS, "", RowPercentEditId(r), kCustomEdit, 71, y, 26, 12};
  }
  for (const DialogControl& c : kHiddenControls) controls[next++] = c;
  return controls;
}

// Needs static storage, because the template keeps the address that data() returns.
constexpr std::array<DialogControl, kCountOf> kControls = BuildControls();

}  // namespace

constinit const DialogTemplate kParametersTemplate = {
    IDD_PARAMETERS, "Parameters", kRollupStyle, 0, 0, 108, 226, "MS Sans Serif", 8,
    kControls.data(), kCountOf};
