// Dialog 102, the About rollup: the product picture, its version and copyright.
#include "resources/DialogStyles.h"
#include "resources/DialogTemplates.h"
#include "resources/ResourceIds.h"
#include "resources/Version.h"

namespace {

constexpr DialogControl kControls[] = {
    {WC_STATIC, "#107", IDC_STATIC, kBitmapPicture, 4, 2, 100, 40},
    {WC_STATIC, kVersionLabel, IDC_STATIC, kCentredText, 4, 46, 100, 8},
    {WC_STATIC, kCopyrightText, IDC_STATIC, kCentredText, 4, 56, 100, 8},
};

}  // namespace

constinit const DialogTemplate kAboutTemplate = {
    IDD_ABOUT, "About", kRollupStyle, 0, 0, 108, 68, "MS Sans Serif", 8, kControls, CountOf(kControls)};
