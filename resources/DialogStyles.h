// The window styles the module's dialog templates give their controls: the usual
// Windows style of each kind of control, named once.
#pragma once
#include "host/win/WinUser.h"

// Pages of the command panel and the module's pop-up dialogs. The pop-ups have no
// system menu, so no close box; they show themselves when they initialise.
constexpr DWORD kRollupStyle = DS_SETFONT | WS_CHILD | WS_VISIBLE;
constexpr DWORD kPopupStyle = DS_SETFONT | DS_MODALFRAME | WS_POPUP | WS_CAPTION;

constexpr DWORD kShown = WS_CHILD | WS_VISIBLE;
// A control that exists but is never shown nor enabled.
constexpr DWORD kHiddenDisabled = WS_CHILD | WS_DISABLED | WS_TABSTOP;

constexpr DWORD kLeftText = kShown | SS_LEFT | WS_GROUP;
constexpr DWORD kRightText = kShown | SS_RIGHT | WS_GROUP;
constexpr DWORD kCentredText = kShown | SS_CENTER | WS_GROUP;
constexpr DWORD kBitmapPicture = kShown | SS_BITMAP;
constexpr DWORD kGroupBox = kShown | BS_GROUPBOX;

constexpr DWORD kPushButton = kShown | WS_TABSTOP | BS_PUSHBUTTON;
constexpr DWORD kDefaultButton = kShown | WS_TABSTOP | BS_DEFPUSHBUTTON;
constexpr DWORD kCheckBox = kShown | WS_TABSTOP | BS_AUTOCHECKBOX;
// The first radio button of a group starts it; the group runs to the next control
// that starts a group of its own.
constexpr DWORD kFirstRadio = kShown | WS_TABSTOP | WS_GROUP | BS_AUTORADIOBUTTON;
constexpr DWORD kRadio = kShown | BS_AUTORADIOBUTTON;

constexpr DWORD kNameEdit = kShown | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL;
constexpr DWORD kSingleList = kShown | WS_TABSTOP | WS_BORDER | WS_VSCROLL | LBS_NOTIFY;
constexpr DWORD kExtendedList = kSingleList | LBS_EXTENDEDSEL;

// The host's custom controls: buttons and edits take the focus, spinners do not.
constexpr DWORD kCustomButton = kShown | WS_TABSTOP;
constexpr DWORD kCustomEdit = kShown | WS_TABSTOP;
constexpr DWORD kSpinner = kShown;
