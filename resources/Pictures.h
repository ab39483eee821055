// The module's pictures. Each draws a whole bitmap onto a canvas of that bitmap's
// size; the button pictures leave their list's mask colour around the picture.
#pragma once
#include "resources/Canvas.h"

// Channel row buttons, 10 x 13 on white.
void DrawRowDotOff(Canvas& canvas);
void DrawRowDotOn(Canvas& canvas);
void DrawRowDotDisabled(Canvas& canvas);

// Tool buttons, 20 x 20 on light grey.
void DrawCompoundTarget(Canvas& canvas);
void DrawRemoveChannel(Canvas& canvas);
void DrawSelectedVertices(Canvas& canvas);
void DrawOriginReleased(Canvas& canvas);
void DrawOriginPressed(Canvas& canvas);
void DrawLimitsOverridden(Canvas& canvas);
void DrawLimitsHeld(Canvas& canvas);
void DrawPickTarget(Canvas& canvas);
void DrawRelativeReleased(Canvas& canvas);
void DrawRelativePressed(Canvas& canvas);
void DrawPickAddTarget(Canvas& canvas);
void DrawDeleteTarget(Canvas& canvas);
void DrawMaterialSpheres(Canvas& canvas);
void DrawKeyTrack(Canvas& canvas);

// Channel list arrows, 16 x 16 on light grey.
void DrawArrowRight(Canvas& canvas);
void DrawArrowLeft(Canvas& canvas);
void DrawArrowLink(Canvas& canvas);

// Bezier tangent strips, six 44 x 35 pictures side by side.
void DrawInTangents(Canvas& canvas);
void DrawOutTangents(Canvas& canvas);

// The product name: the Parameters banner and the About picture.
void DrawBanner(Canvas& canvas);
void DrawAboutPicture(Canvas& canvas);
