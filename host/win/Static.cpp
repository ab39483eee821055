// The STATIC class: text, frames and a bitmap named by its resource id ("#175").
#include <cstdlib>

#include "host/win/BitmapObject.h"
#include "host/win/WinGdi.h"
#include "host/win/WindowObject.h"

namespace {

// A static control here mainly manages one bitmap handle and who must delete it. StaticProc loads
// the bitmap on WM_CREATE or takes one from STM_SETIMAGE, and ownsBitmap records which happened.
// The destructor and the next STM_SETIMAGE both act on that flag, so it must change together with
// bitmap.
class StaticState : public ControlState {
 public:
  HBITMAP bitmap = nullptr;
  bool ownsBitmap = false;

  ~StaticState() override {
    if (ownsBitmap) DeleteObject(bitmap);
  }
  void Fill(HWND, UserAgent::WindowView& view) const override {
    const Bitmap* b = FindBitmap(bitmap);
    view.bitmapId = b ? b->resourceId : -1;
  }
  UserAgent::Result Click(HWND self) override {
    Window* window = FindWindowObject(self);
    // Code 0 is STN_CLICKED. Without SS_NOTIFY the click still succeeds but the parent hears
    // nothing.
    if (window->style & SS_NOTIFY) NotifyParent(self, 0);
    return UserAgent::Result{};
  }
};

// A bitmap static loads its picture from its instance's resources when made, and
// owns it; a picture set later with STM_SETIMAGE stays the caller's.
LRESULT StaticProc(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
  StaticState* state = StateOf<StaticState>(handle);
  Window* window = FindWindowObject(handle);
  if (!state || !window) return 0;
  switch (message) {
    case WM_CREATE:
      // The length test rules out a lone "#". For "#175" the number is read after the sign, giving
      // 175.
      if ((window->style & SS_TYPEMASK) == SS_BITMAP && window->text.size() > 1 &&
          window->text[0] == '#') {
        int id = std::atoi(window->text.c_str() + 1);
        state->bitmap = LoadBitmapA(window->instance, MAKEINTRESOURCE(id));
        // A failed load leaves nothing to own, so the destructor has nothing to delete.
        state->ownsBitmap = state->bitmap != nullptr;
      }
      return 0;
    case STM_SETIMAGE: {
      if (wParam != IMAGE_BITMAP) return 0;
      HBITMAP previous = state->bitmap;
      // An owned bitmap is deleted and null returned, so the caller never receives a dead handle.
      // A bitmap the caller set earlier is handed back instead.
      if (state->ownsBitmap) {
        DeleteObject(previous);
        previous = nullptr;
      }
      state->bitmap = reinterpret_cast<HBITMAP>(lParam);
      state->ownsBitmap = false;
      return reinterpret_cast<LRESULT>(previous);
    }
    case STM_GETIMAGE:
      return wParam == IMAGE_BITMAP ? reinterpret_cast<LRESULT>(state->bitmap) : 0;
    default:
      return DefWindowProcA(handle, message, wParam, lParam);
  }
}

}  // namespace

void RegisterStaticClass() {
  RegisterBuiltInClass(WC_STATIC, StaticProc, []() -> std::unique_ptr<ControlState> {
    return std::make_unique<StaticState>();
  });
}
