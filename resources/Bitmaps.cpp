// The module's bitmaps: which picture each id shows at which size, drawn into one
// pixel store the first time the table is asked for.
#include "resources/Bitmaps.h"

#include "resources/Canvas.h"
#include "resources/Pictures.h"
#include "resources/ResourceIds.h"

namespace {

// Draws the module's pictures into one block of pixels and answers a table that points into it.
// Each Picture entry ties an id and a size to a drawing function; the sizes fix the block's length
// at compile time, and the DrawnBitmaps constructor then walks the entries in order, giving each
// function a Canvas over its own stretch. ModuleBitmaps holds the single instance, so the pixels
// and the table share one lifetime.
struct Picture {
  int id;
  int width;
  int height;
  void (*draw)(Canvas& canvas);
};

// Width and height set both the storage and the canvas, so a drawing function must suit the size
// given here. A new entry needs no other change: the count and the pixel total follow from this
// array.
constexpr Picture kPictures[] = {
    {IDB_ABOUT, 150, 60, DrawAboutPicture},
    {IDB_ROW_OFF, 10, 13, DrawRowDotOff},
    {IDB_ROW_ON, 10, 13, DrawRowDotOn},
    {IDB_ROW_DISABLED, 10, 13, DrawRowDotDisabled},
    {IDB_LIMITS_HELD, 20, 20, DrawLimitsHeld},
    {IDB_LIMITS_OVERRIDDEN, 20, 20, DrawLimitsOverridden},
    {IDB_PICK_TARGET, 20, 20, DrawPickTarget},
    {IDB_RELATIVE_RELEASED, 20, 20, DrawRelativeReleased},
    {IDB_RELATIVE_PRESSED, 20, 20, DrawRelativePressed},
    {IDB_COMPOUND_TARGET, 20, 20, DrawCompoundTarget},
    {IDB_REMOVE_CHANNEL, 20, 20, DrawRemoveChannel},
    {IDB_SELECTED_ONLY, 20, 20, DrawSelectedVertices},
    {IDB_PICK_ADD_TARGET, 20, 20, DrawPickAddTarget},
    {IDB_DELETE_TARGET, 20, 20, DrawDeleteTarget},
    {IDB_ORIGIN_RELEASED, 20, 20, DrawOriginReleased},
    {IDB_ORIGIN_PRESSED, 20, 20, DrawOriginPressed},
    {IDB_MATERIALS, 20, 20, DrawMaterialSpheres},
    {IDB_BANNER, 150, 33, DrawBanner},
    {IDB_KEYS, 20, 20, DrawKeyTrack},
    {IDB_ARROW_RIGHT, 16, 16, DrawArrowRight},
    {IDB_ARROW_LEFT, 16, 16, DrawArrowLeft},
    {IDB_IN_TANGENTS, 264, 35, DrawInTangents},
    {IDB_OUT_TANGENTS, 264, 35, DrawOutTangents},
    {IDB_ARROW_LINK, 16, 16, DrawArrowLink},
};

constexpr int kPictureCount = static_cast<int>(sizeof(kPictures) / sizeof(kPictures[0]));

// constexpr because the sum is an array bound below.
constexpr int TotalPixels() {
  int total = 0;
  for (const Picture& p : kPictures) total += p.width * p.height;
  return total;
}

struct DrawnBitmaps {
  COLORREF pixels[TotalPixels()];
  BitmapResource table[kPictureCount];

  DrawnBitmaps() {
    // Pictures lie end to end without gaps: the first takes 150 x 60 = 9000 pixels, so the second
    // starts at 9000 and, being 10 x 13, the third at 9130.
    COLORREF* next = pixels;
    for (int i = 0; i < kPictureCount; ++i) {
      const Picture& p = kPictures[i];
      Canvas canvas(next, p.width, p.height);
      p.draw(canvas);
      // The entry points into this object's own pixels, so a copied DrawnBitmaps would still refer
      // to the original's store.
      table[i] = {p.id, p.width, p.height, next};
      next += p.width * p.height;
    }
  }
};

}  // namespace

const BitmapResource* ModuleBitmaps(int* count) {
  // A function-local static is built once even if several threads arrive together, and it keeps
  // the large pixel array off the stack.
  static const DrawnBitmaps drawn;
  *count = kPictureCount;
  return drawn.table;
}
