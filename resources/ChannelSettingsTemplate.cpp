// Dialog 103, the Channel Settings rollup: the channel caption, the target
// buttons, the limits, Progression and Smoothing, the target list and its
// material id.
#include "resources/DialogStyles.h"
#include "resources/DialogTemplates.h"
#include "resources/ResourceIds.h"

namespace {

// Lays out the rollup as constant data: each entry gives a window class, a text, an id, a style
// and a rectangle, and the template at the end points at the whole table. In a Windows dialog the
// order of the entries is also the creation and tab order, so moving one changes how the keyboard
// walks the page. Labels and the group box share IDC_STATIC and so cannot be told apart by id. The
// Progression Setup box spans y 57 to 190 and must enclose the list, which ends at 102 + 81 = 183;
// the material id row starts below it at 195.
constexpr DialogControl kControls[] = {
    {WC_STATIC, "Channel", IDC_CHANNEL_CAPTION, kCentredText, 4, 1, 100, 10},
    {CUSTBUTTONWINDOWCLASS, "", IDC_PICK_TARGET, kCustomButton, 4, 13, 20, 20},
    {CUSTBUTTONWINDOWCLASS, "+", IDC_COMPOUND_TARGET, kCustomButton, 24, 13, 20, 20},
    {CUSTBUTTONWINDOWCLASS, "-", IDC_DELETE_TARGET, kCustomButton, 44, 13, 20, 20},
    {CUSTBUTTONWINDOWCLASS, "X", IDC_REMOVE_CHANNEL, kCustomButton, 64, 13, 20, 20},
    {CUSTBUTTONWINDOWCLASS, "", IDC_SELECTED_ONLY, kCustomButton, 84, 13, 20, 20},
    {WC_STATIC, "Min:", IDC_STATIC, kLeftText, 5, 41, 18, 8},
    {SPINNERWINDOWCLASS, "", IDC_MIN_SPIN, kSpinner, 46, 41, 7, 10},
    {CUSTEDITWINDOWCLASS, "", IDC_MIN_EDIT, kCustomEdit, 25, 41, 19, 10},
    {WC_STATIC, "Max:", IDC_STATIC, kLeftText, 56, 41, 18, 8},
    {SPINNERWINDOWCLASS, "", IDC_MAX_SPIN, kSpinner, 97, 41, 7, 10},
    {CUSTEDITWINDOWCLASS, "", IDC_MAX_EDIT, kCustomEdit, 76, 41, 20, 10},
    {WC_BUTTON, "Progression Setup", IDC_STATIC, kGroupBox, 3, 57, 101, 133},
    {WC_STATIC, "Progression:", IDC_STATIC, kLeftText, 7, 70, 42, 8},
    {SPINNERWINDOWCLASS, "", IDC_PROGRESSION_SPIN, kSpinner, 93, 70, 7, 10},
    {CUSTEDITWINDOWCLASS, "", IDC_PROGRESSION_EDIT, kCustomEdit, 69, 70, 23, 10},
    {WC_STATIC, "Smoothing:", IDC_STATIC, kLeftText, 7, 86, 42, 8},
    {SPINNERWINDOWCLASS, "", IDC_SMOOTHING_SPIN, kSpinner, 93, 86, 7, 10},
    {CUSTEDITWINDOWCLASS, "", IDC_SMOOTHING_EDIT, kCustomEdit, 69, 86, 23, 10},
    {WC_LISTBOX, "", IDC_TARGET_LIST, kSingleList, 7, 102, 93, 81},
    {WC_STATIC, "Target Material ID:", IDC_STATIC, kLeftText, 11, 195, 60, 8},
    {SPINNERWINDOWCLASS, "", IDC_MTL_ID_SPIN, kSpinner, 97, 195, 7, 10},
    {CUSTEDITWINDOWCLASS, "", IDC_MTL_ID_EDIT, kCustomEdit, 73, 195, 23, 10},
};

}  // namespace

// The extern declaration in the header gives this const object external linkage, and constinit
// makes the build fail if its initialiser stops being constant. CountOf follows the table when
// entries are added, but the 215 height does not: the lowest row ends at 195 + 10 = 205.
constinit const DialogTemplate kChannelSettingsTemplate = {
    IDD_CHANNEL_SETTINGS, "Channel Settings", kRollupStyle, 0, 0, 108, 215, "MS Sans Serif", 8,
    kControls, CountOf(kControls)};
