// The host's picture frame ("CustImage"): it shows what it is given and takes no input.
#include "host/win/CustomControls.h"
#include "host/win/WindowObject.h"

void RegisterCustImageClass() {
  RegisterBuiltInClass(CUSTIMAGEWINDOWCLASS, DefWindowProcA, []() -> std::unique_ptr<ControlState> {
    return std::make_unique<ControlState>();
  });
}
