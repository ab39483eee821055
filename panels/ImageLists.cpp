// Building the image lists: each bitmap is loaded from the module's resources,
// added (cut into images when it is a strip) and its handle deleted at once.
#include "panels/ImageLists.h"

#include "host/win/CommCtrl.h"
#include "host/win/WinGdi.h"
#include "plugin/PanelState.h"
#include "plugin/ModuleInstance.h"
#include "resources/MaskColours.h"
#include "resources/ResourceIds.h"

namespace {

constexpr int kArrowBitmaps[] = {IDB_ARROW_RIGHT, IDB_ARROW_LEFT, IDB_ARROW_LINK};
constexpr int kInTangentBitmaps[] = {IDB_IN_TANGENTS};
constexpr int kOutTangentBitmaps[] = {IDB_OUT_TANGENTS};
constexpr int kRowBitmaps[] = {IDB_ROW_OFF, IDB_ROW_ON, IDB_ROW_DISABLED};
constexpr int kToolBitmaps[] = {
    IDB_COMPOUND_TARGET, IDB_REMOVE_CHANNEL, IDB_SELECTED_ONLY,   IDB_ORIGIN_RELEASED, IDB_ORIGIN_PRESSED,
    IDB_LIMITS_OVERRIDDEN, IDB_LIMITS_HELD, IDB_PICK_TARGET,     IDB_RELATIVE_RELEASED, IDB_RELATIVE_PRESSED,
    IDB_PICK_ADD_TARGET, IDB_DELETE_TARGET, IDB_MATERIALS,       IDB_KEYS,
};

// The tangent strips keep every pixel: they are added without a mask colour.
constexpr COLORREF kNoMaskColour = CLR_NONE;

template <int N>
HIMAGELIST MakeList(int width, int height, const int (&bitmaps)[N], COLORREF maskColour) {
  HIMAGELIST list = ImageList_Create(width, height, ILC_COLOR24 | ILC_MASK, N, 0);
  if (!list) return nullptr;
  for (int id : bitmaps) {
    HBITMAP bitmap = LoadBitmapA(ModuleInstance(), MAKEINTRESOURCE(id));
    if (!bitmap) continue;
    if (maskColour == kNoMaskColour) ImageList_Add(list, bitmap, nullptr);
    else ImageList_AddMasked(list, bitmap, maskColour);
    DeleteObject(bitmap);
  }
  return list;
}

void Destroy(HIMAGELIST& list) {
  if (list) ImageList_Destroy(list);
  list = nullptr;
}

}  // namespace

void BuildImageLists() {
  DestroyImageLists();
  arrowImages = MakeList(16, 16, kArrowBitmaps, kArrowMask);
  inTangentImages = MakeList(44, 35, kInTangentBitmaps, kNoMaskColour);
  outTangentImages = MakeList(44, 35, kOutTangentBitmaps, kNoMaskColour);
  rowButtonImages = MakeList(10, 13, kRowBitmaps, kRowButtonMask);
  toolButtonImages = MakeList(20, 20, kToolBitmaps, kToolButtonMask);
}

void DestroyImageLists() {
  Destroy(arrowImages);
  Destroy(inTangentImages);
  Destroy(outTangentImages);
  Destroy(rowButtonImages);
  Destroy(toolButtonImages);
}
