// Dialog 229, Save Animation Data: which channels a save writes.
#include "resources/DialogStyles.h"
#include "resources/DialogTemplates.h"
#include "resources/ResourceIds.h"

namespace {

// Describes the save dialog as a constant table: two channel lists with the transfer buttons
// between them, and the radios that set the scope. Selected Channels opens the radio group
// although All Channels is drawn above it, at y 126 against 137. WS_GROUP on the first transfer
// button ends that group.
constexpr DialogControl kControls[] = {
    {WC_BUTTON, "OK", IDOK, kDefaultButton, 135, 146, 50, 14},
    {WC_LISTBOX, "", IDC_TARGETED_LIST, kExtendedList, 7, 14, 77, 95},
    {WC_LISTBOX, "", IDC_SELECTED_LIST, kExtendedList, 109, 14, 76, 95},
    {WC_BUTTON, "Save Animation Data For:", IDC_STATIC, kGroupBox, 7, 113, 100, 47},
    {WC_BUTTON, "Selected Channels", IDC_SCOPE_SELECTED, kFirstRadio, 13, 137, 74, 8},
    {WC_BUTTON, "All Channels w/Data", IDC_SCOPE_ALL, kRadio, 13, 126, 83, 8},
    {WC_BUTTON, "Current Channel Only", IDC_SCOPE_CURRENT, kRadio, 13, 148, 81, 8},
    {CUSTBUTTONWINDOWCLASS, "", IDC_SELECT_CHANNELS, kCustomButton | WS_GROUP, 89, 30, 16, 16},
    {CUSTBUTTONWINDOWCLASS, "", IDC_DESELECT_CHANNELS, kCustomButton, 89, 69, 16, 16},
    {WC_STATIC, "Channels w/Targets", IDC_STATIC, kLeftText, 14, 4, 66, 9},
    {WC_STATIC, "Selected Channels", IDC_STATIC, kLeftText, 117, 4, 61, 9},
};

}  // namespace

// The lists end at 109 + 76 = 185, inside the 192 width; check this when widening them.
constinit const DialogTemplate kSaveDataTemplate = {
    IDD_SAVE_DATA, "Save Blendcraft Animation Data", kPopupStyle, 40, 40, 192, 167, "MS Sans Serif", 8,
    kControls, CountOf(kControls)};
