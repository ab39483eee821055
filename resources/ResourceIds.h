// Resource ids of the module: its dialog templates, the controls in them and its
// bitmaps. Ids of controls are per dialog; the same number can mean different
// controls in different dialogs.
#pragma once

// Dialog templates.
constexpr int IDD_PARAMETERS = 101;
constexpr int IDD_ABOUT = 102;
constexpr int IDD_CHANNEL_SETTINGS = 103;
constexpr int IDD_SET_KEYS = 182;
constexpr int IDD_UPGRADE = 228;
constexpr int IDD_SAVE_DATA = 229;
constexpr int IDD_LOAD_DATA = 230;

// Parameters rollup (101).
constexpr int IDC_OVERRIDE_LIMITS = 1023;
constexpr int IDC_RELATIVE = 1024;
constexpr int IDC_USE_ORIGIN = 1025;
constexpr int IDC_MORPH_UVW = 1026;
constexpr int IDC_MATERIALS = 1027;
constexpr int IDC_KEYS = 1029;
constexpr int IDC_SAVE = 1045;
constexpr int IDC_LOAD = 1047;
constexpr int IDC_NUM_CHANNELS_SPIN = 1057;
constexpr int IDC_NUM_CHANNELS_EDIT = 1058;
constexpr int IDC_PAGE_SPIN = 1059;
constexpr int IDC_PAGE_EDIT = 1060;
// The ten channel rows; row r's controls are these ids plus r (the Percent edits plus 2r).
constexpr int kChannelRows = 10;
constexpr int IDC_ROW_NAME = 1010;
constexpr int IDC_ROW_PERCENT_EDIT = 1028;
constexpr int IDC_ROW_BUTTON = 1071;
constexpr int IDC_ROW_PERCENT_SPIN = 1101;
constexpr int RowNameId(int row) { return IDC_ROW_NAME + row; }
constexpr int RowPercentEditId(int row) { return IDC_ROW_PERCENT_EDIT + 2 * row; }
constexpr int RowButtonId(int row) { return IDC_ROW_BUTTON + row; }
constexpr int RowPercentSpinId(int row) { return IDC_ROW_PERCENT_SPIN + row; }

// Channel Settings rollup (103).
constexpr int IDC_PICK_TARGET = 1000;
constexpr int IDC_COMPOUND_TARGET = 1001;
constexpr int IDC_REMOVE_CHANNEL = 1002;
constexpr int IDC_DELETE_TARGET = 1003;
constexpr int IDC_CHANNEL_CAPTION = 1010;
constexpr int IDC_MIN_SPIN = 1026;
constexpr int IDC_MIN_EDIT = 1027;
constexpr int IDC_MAX_SPIN = 1028;
constexpr int IDC_MAX_EDIT = 1029;
constexpr int IDC_PROGRESSION_SPIN = 1030;
constexpr int IDC_TARGET_LIST = 1031;
constexpr int IDC_PROGRESSION_EDIT = 1032;
constexpr int IDC_SMOOTHING_SPIN = 1033;
constexpr int IDC_SMOOTHING_EDIT = 1034;
constexpr int IDC_MTL_ID_SPIN = 1035;
constexpr int IDC_MTL_ID_EDIT = 1036;
constexpr int IDC_SELECTED_ONLY = 1081;

// Set Keys (182) and Save Animation Data (229): the two channel lists, the buttons
// between them and the scope radio buttons.
constexpr int IDC_TARGETED_LIST = 1058;
constexpr int IDC_SELECTED_LIST = 1059;
constexpr int IDC_SELECT_CHANNELS = 1088;
constexpr int IDC_DESELECT_CHANNELS = 1089;
constexpr int IDC_SCOPE_SELECTED = 1063;
constexpr int IDC_SCOPE_ALL = 1064;
constexpr int IDC_SCOPE_CURRENT = 1065;

// Set Keys (182): the values that get keys.
constexpr int IDC_KEY_PERCENT = 1060;
constexpr int IDC_KEY_PROGRESSION = 1061;
constexpr int IDC_KEY_SMOOTHING = 1062;

// Set Keys (182) and Load Animation Data (230): key type and Bezier tangent fly-offs.
constexpr int IDC_IN_TANGENT = 1080;
constexpr int IDC_OUT_TANGENT = 1081;
constexpr int IDC_KEY_BEZIER = 1082;
constexpr int IDC_KEY_TCB = 1083;
constexpr int IDC_KEY_LINEAR = 1084;

// Load Animation Data (230).
constexpr int IDC_CURRENT_LIST = 1058;
constexpr int IDC_INCOMING_LIST = 1059;
constexpr int IDC_LINK_LIST = 1060;
constexpr int IDC_LINK_CHANNELS = 1094;
constexpr int IDC_IMPORT_NAMES = 1095;
constexpr int IDC_IMPORT_ENTIRE = 1096;

// Bitmaps.
constexpr int IDB_ABOUT = 107;
constexpr int IDB_ROW_OFF = 143;
constexpr int IDB_ROW_ON = 144;
constexpr int IDB_ROW_DISABLED = 145;
constexpr int IDB_LIMITS_HELD = 155;
constexpr int IDB_LIMITS_OVERRIDDEN = 157;
constexpr int IDB_PICK_TARGET = 158;
constexpr int IDB_RELATIVE_RELEASED = 159;
constexpr int IDB_RELATIVE_PRESSED = 160;
constexpr int IDB_COMPOUND_TARGET = 161;
constexpr int IDB_REMOVE_CHANNEL = 162;
constexpr int IDB_SELECTED_ONLY = 163;
constexpr int IDB_PICK_ADD_TARGET = 164;
constexpr int IDB_DELETE_TARGET = 165;
constexpr int IDB_ORIGIN_RELEASED = 168;
constexpr int IDB_ORIGIN_PRESSED = 169;
constexpr int IDB_MATERIALS = 173;
constexpr int IDB_BANNER = 175;
constexpr int IDB_KEYS = 177;
constexpr int IDB_ARROW_RIGHT = 188;
constexpr int IDB_ARROW_LEFT = 189;
constexpr int IDB_IN_TANGENTS = 226;
constexpr int IDB_OUT_TANGENTS = 227;
constexpr int IDB_ARROW_LINK = 233;
