/*
 * Creates the grid toolbar frame and its buttons from the form resource.
 */
#include "vDBtbTool.h"

#include "vDBAction.h"

#include "TVDBTOOLBAR_dfm.inc"

TvDBToolBar::TvDBToolBar(TComponent* AOwner) : TFrame(AOwner) { InitComponents(); }
