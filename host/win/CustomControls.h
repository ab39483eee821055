// The host's custom controls (spinner, custom button, custom edit) and the small
// helpers that panels call: window centring, accelerator switching, the debug log.
#pragma once
#include <string>
#include <vector>

#include "host/HostApi.h"
#include "host/WinTypes.h"
#include "host/win/WinUser.h"

// Messages a spinner sends its parent; wParam MAKEWPARAM(id, flag), lParam the
// spinner's ISpinnerControl. The flag of a change is TRUE while the person drags;
// that of a release is TRUE when the drag was accepted, FALSE when cancelled.
#define CC_SPINNER_CHANGE 1624
#define CC_SPINNER_BUTTONDOWN 1625
#define CC_SPINNER_BUTTONUP 1626

// WM_COMMAND codes of a custom button, sent only when asked for (button down and
// up, right click); a picked fly-off entry is announced with BN_FLYOFF.
#define BN_BUTTONDOWN 8173
#define BN_BUTTONUP 8174
#define BN_RIGHTCLICK 8183
#define BN_FLYOFF 8187

// A custom edit tells its parent that the person committed a typed text.
#define WM_CUSTEDIT_ENTER (WM_USER + 685)

enum EditSpinnerType { EDITTYPE_INT = 1, EDITTYPE_FLOAT = 2 };
enum CustButType { CBT_PUSH = 0, CBT_CHECK = 1 };

// Fly-off directions.
#define FLY_VARIABLE 1
#define FLY_UP 2
#define FLY_DOWN 3
#define FLY_HVARIABLE 4
#define FLY_LEFT 5
#define FLY_RIGHT 6

// The image indices one fly-off entry shows: out and in, enabled and disabled.
struct FlyOffData {
  int iOutEn;
  int iInEn;
  int iOutDis;
  int iInDis;
};

// A spinner. Limits set with limitClamp TRUE clamp the shown value at once and every
// value set later; set with FALSE they leave set values as given. A person can never
// drag or type a value outside the limits. The linked edit shows the value, an
// integer for EDITTYPE_INT, a float with three decimals for EDITTYPE_FLOAT.
class ISpinnerControl {
 public:
  virtual float GetFVal() = 0;
  virtual int GetIVal() = 0;
  virtual void SetAutoScale(BOOL on = TRUE) = 0;
  virtual void SetScale(float scale) = 0;
  virtual void SetValue(float value, int notify) = 0;
  virtual void SetValue(int value, int notify) = 0;
  void SetValue(double value, int notify) { SetValue(static_cast<float>(value), notify); }
  virtual void SetLimits(int min, int max, int limitClamp = TRUE) = 0;
  virtual void SetLimits(float min, float max, int limitClamp = TRUE) = 0;
  void SetLimits(double min, double max, int limitClamp = TRUE) {
    SetLimits(static_cast<float>(min), static_cast<float>(max), limitClamp);
  }
  virtual void LinkToEdit(HWND edit, EditSpinnerType type) = 0;
  virtual void SetIndeterminate(BOOL on = TRUE) = 0;
  virtual BOOL IsIndeterminate() = 0;
  // Enabling or disabling the spinner does the same to its linked edit.
  virtual void Enable(BOOL enable = TRUE) = 0;
  void Disable() { Enable(FALSE); }
  virtual BOOL IsEnabled() = 0;
  virtual HWND GetHwnd() = 0;

 protected:
  ~ISpinnerControl() = default;
};

class ICustButton {
 public:
  virtual void SetType(CustButType type) = 0;
  virtual void SetCheck(BOOL checked) = 0;
  virtual BOOL IsChecked() = 0;
  // Image indices in list for out (released) and in (pressed), enabled and disabled.
  virtual void SetImage(HIMAGELIST list, int outEnabled, int inEnabled, int outDisabled,
                        int inDisabled, int width, int height) = 0;
  virtual void SetTooltip(BOOL on, const char* text) = 0;
  virtual void SetRightClickNotify(BOOL notify) = 0;
  virtual void SetButtonDownNotify(BOOL notify) = 0;
  // count entries of data (copied); timeOut in milliseconds, 0 for none.
  virtual void SetFlyOff(int count, const FlyOffData* data, int timeOut, int init,
                         int dir = FLY_VARIABLE, int columns = 1) = 0;
  virtual void SetCurFlyOff(int entry, BOOL notify = FALSE) = 0;
  virtual int GetCurFlyOff() = 0;
  virtual void Enable(BOOL enable = TRUE) = 0;
  void Disable() { Enable(FALSE); }
  virtual BOOL IsEnabled() = 0;
  virtual void SetText(const char* text) = 0;
  virtual void GetText(char* buffer, int size) = 0;
  virtual HWND GetHwnd() = 0;

 protected:
  ~ICustButton() = default;
};

class ICustEdit {
 public:
  virtual void GetText(char* buffer, int size) = 0;
  virtual void SetText(const char* text) = 0;
  virtual void SetText(int value) = 0;
  virtual void SetText(float value, int precision = 3) = 0;
  // The text as a number; *valid (if given) tells whether the whole text was one.
  virtual int GetInt(BOOL* valid = nullptr) = 0;
  virtual float GetFloat(BOOL* valid = nullptr) = 0;
  virtual void Enable(BOOL enable = TRUE) = 0;
  void Disable() { Enable(FALSE); }
  virtual BOOL IsEnabled() = 0;
  virtual HWND GetHwnd() = 0;

 protected:
  ~ICustEdit() = default;
};

HOSTAPI void InitCustomControls(HINSTANCE instance);
// The interface of a control of the right class, or null. Each acquire is counted
// until released; the interface stays safe to call after its control is destroyed
// (it then does nothing) and is freed by its last release.
HOSTAPI ISpinnerControl* GetISpinner(HWND control);
HOSTAPI void ReleaseISpinner(ISpinnerControl* spinner);
HOSTAPI ICustButton* GetICustButton(HWND control);
HOSTAPI void ReleaseICustButton(ICustButton* button);
HOSTAPI ICustEdit* GetICustEdit(HWND control);
HOSTAPI void ReleaseICustEdit(ICustEdit* edit);
// Interfaces acquired and not yet released, of all three kinds.
HOSTAPI int CustomControlInterfacesHeld();

// Centres window over parent (over the desktop when parent is null).
HOSTAPI void CenterWindow(HWND window, HWND parent);

// The host's keyboard shortcuts, switched off while a text field has the focus.
HOSTAPI void EnableAccelerators();
HOSTAPI void DisableAccelerators();
HOSTAPI BOOL AcceleratorsEnabled();

// printf-style line into the host's debug log.
HOSTAPI void DebugPrint(const char* format, ...) __attribute__((format(printf, 1, 2)));
HOSTAPI const std::vector<std::string>& DebugLog();
HOSTAPI void ClearDebugLog();
