// The window classes the stand-in provides: dialogs, Windows' controls and the
// host's custom controls, registered once before the first window is made.
#include "host/win/WindowObject.h"

void EnsureBuiltInClasses() {
  static bool registered = false;
  if (registered) return;
  registered = true;
  RegisterDialogClass();
  RegisterButtonClass();
  RegisterEditClass();
  RegisterStaticClass();
  RegisterListBoxClass();
  RegisterProgressClass();
  RegisterSpinnerClass();
  RegisterCustButtonClass();
  RegisterCustEditClass();
  RegisterCustImageClass();
}
