// Dialog 230, Load Animation Data: current and incoming channels, their links,
// the options for animation data files and those for channel files.
#include "resources/DialogStyles.h"
#include "resources/DialogTemplates.h"
#include "resources/ResourceIds.h"

namespace {

// Single selection, not sorted (rows stand for channel and file order), both scroll bars.
constexpr DWORD kLinkingList = kSingleList | WS_HSCROLL;

// The three key type radios must stay together, since only the first carries WS_GROUP and the
// others belong to its group by position. They close the table; a control appended after them
// joins that group unless it has WS_GROUP itself. The frames nest by coordinates alone: the key
// type box covers x 131 to 202 and the tangent box 207 to 306, both inside the outer frame from
// 127 to 311, so moving a frame means moving its contents too.
constexpr DialogControl kControls[] = {
    {WC_BUTTON, "OK", IDOK, kDefaultButton, 14, 176, 40, 14},
    {WC_BUTTON, "Cancel", IDCANCEL, kPushButton, 72, 176, 40, 14},
    {WC_LISTBOX, "", IDC_CURRENT_LIST, kLinkingList, 7, 15, 75, 95},
    {WC_LISTBOX, "", IDC_INCOMING_LIST, kLinkingList, 109, 15, 76, 95},
    {CUSTBUTTONWINDOWCLASS, "", IDC_LINK_CHANNELS, kCustomButton, 87, 52, 18, 18},
    {WC_STATIC, "Current Channels", IDC_STATIC, kLeftText, 18, 4, 57, 9},
    {WC_STATIC, "Incoming Channels", IDC_STATIC, kLeftText, 117, 4, 61, 9},
    {WC_LISTBOX, "", IDC_LINK_LIST, kLinkingList, 197, 15, 114, 95},
    {WC_STATIC, "Import", IDC_STATIC, kLeftText, 243, 4, 27, 9},
    {WC_BUTTON, "Import Channel Names", IDC_IMPORT_NAMES, kCheckBox, 13, 137, 87, 8},
    {WC_BUTTON, "Import Entire Channel", IDC_IMPORT_ENTIRE, kCheckBox, 13, 154, 87, 8},
    {CUSTBUTTONWINDOWCLASS, "", IDC_IN_TANGENT, kCustomButton, 220, 153, 34, 27},
    {CUSTBUTTONWINDOWCLASS, "", IDC_OUT_TANGENT, kCustomButton, 266, 153, 34, 27},
    {WC_BUTTON, "Bezier Key In and Out Type", IDC_STATIC, kGroupBox, 207, 137, 99, 50},
    {WC_BUTTON, "BC files:", IDC_STATIC, kGroupBox, 7, 124, 102, 43},
    {WC_BUTTON, "Corvanta / Alias files:", IDC_STATIC, kGroupBox, 127, 124, 184, 66},
    {WC_BUTTON, "Key Type", IDC_STATIC, kGroupBox, 131, 137, 71, 50},
    {WC_BUTTON, "Bezier Float", IDC_KEY_BEZIER, kFirstRadio, 137, 148, 55, 8},
    {WC_BUTTON, "TCB Float", IDC_KEY_TCB, kRadio, 137, 161, 53, 8},
    {WC_BUTTON, "Linear Float", IDC_KEY_LINEAR, kRadio, 137, 172, 54, 8},
};

}  // namespace

// Positions and sizes are in dialog units, which Windows derives from the font named here, so
// another font or point size rescales every rectangle in the table. The widest content ends at 197
// + 114 = 311, which leaves 10 units of the 321 as right margin.
constinit const DialogTemplate kLoadDataTemplate = {
    IDD_LOAD_DATA, "Load Blendcraft Animation Data", kPopupStyle, 40, 40, 321, 199, "MS Sans Serif", 8,
    kControls, CountOf(kControls)};
