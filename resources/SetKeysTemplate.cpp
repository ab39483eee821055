// Dialog 182, Set Keys: the channel lists, which values get keys, in which
// channels, the default key type and the Bezier tangent types.
#include "resources/DialogStyles.h"
#include "resources/DialogTemplates.h"
#include "resources/ResourceIds.h"

namespace {

// Describes the Set Keys dialog as a constant table that the template below points at: channel
// lists on top, what to key and where in the middle, key and tangent types at the bottom. Two
// radio groups follow each other, so entry order matters. The scope group ends at the Default Key
// Type frame, which carries WS_GROUP for this; the key type group ends at the tangent frame in the
// same way. The check boxes are independent of each other and need no group.
constexpr DialogControl kControls[] = {
    {WC_STATIC, "   Channels w/Targets", IDC_STATIC, kLeftText, 4, 2, 77, 10},
    {WC_STATIC, "    Selected Channels", IDC_STATIC, kLeftText, 100, 2, 81, 10},
    {WC_LISTBOX, "", IDC_TARGETED_LIST, kExtendedList, 4, 10, 77, 95},
    {WC_LISTBOX, "", IDC_SELECTED_LIST, kExtendedList, 105, 10, 76, 95},
    {CUSTBUTTONWINDOWCLASS, "", IDC_SELECT_CHANNELS, kCustomButton, 85, 25, 16, 16},
    {CUSTBUTTONWINDOWCLASS, "", IDC_DESELECT_CHANNELS, kCustomButton, 85, 64, 16, 16},
    {WC_BUTTON, "Create Keys For:", IDC_STATIC, kGroupBox, 4, 112, 71, 47},
    {WC_BUTTON, "Percent Morph", IDC_KEY_PERCENT, kCheckBox, 10, 123, 60, 10},
    {WC_BUTTON, "Progression", IDC_KEY_PROGRESSION, kCheckBox, 10, 135, 60, 10},
    {WC_BUTTON, "Smoothing", IDC_KEY_SMOOTHING, kCheckBox, 10, 147, 60, 10},
    {WC_BUTTON, "Create Keys In;", IDC_STATIC, kGroupBox, 86, 112, 95, 47},
    {WC_BUTTON, "Selected Channels", IDC_SCOPE_SELECTED, kFirstRadio, 88, 123, 90, 10},
    {WC_BUTTON, "All Channels w/Targets  ", IDC_SCOPE_ALL, kRadio, 88, 135, 90, 10},
    {WC_BUTTON, "Current Channel Only", IDC_SCOPE_CURRENT, kRadio, 88, 147, 90, 10},
    {WC_BUTTON, "Default Key Type", IDC_STATIC, kGroupBox | WS_GROUP, 4, 166, 71, 50},
    {WC_BUTTON, "Bezier Float", IDC_KEY_BEZIER, kFirstRadio, 10, 177, 60, 10},
    {WC_BUTTON, "TCB Float", IDC_KEY_TCB, kRadio, 10, 189, 60, 10},
    {WC_BUTTON, "Linear Float", IDC_KEY_LINEAR, kRadio, 10, 201, 60, 10},
    {WC_BUTTON, "Bezier Key In and Out Type", IDC_STATIC, kGroupBox | WS_GROUP, 82, 166, 99, 50},
    {WC_STATIC, "In", IDC_STATIC, kLeftText, 99, 178, 10, 8},
    {WC_STATIC, "Out", IDC_STATIC, kLeftText, 146, 177, 14, 8},
    {CUSTBUTTONWINDOWCLASS, "", IDC_IN_TANGENT, kCustomButton, 87, 186, 34, 27},
    {CUSTBUTTONWINDOWCLASS, "", IDC_OUT_TANGENT, kCustomButton, 137, 186, 34, 27},
    {WC_BUTTON, "OK", IDOK, kPushButton, 71, 223, 41, 15},
};

}  // namespace

// The dialog opens at 100, 25. Its 242 height has to hold the OK button, which ends at 223 + 15 =
// 238, so a taller lower section needs both the button and this height moved.
constinit const DialogTemplate kSetKeysTemplate = {
    IDD_SET_KEYS, "Set Keys", kPopupStyle, 100, 25, 186, 242, "MS Sans Serif", 8, kControls, CountOf(kControls)};
