// The image lists shared by the grid actions, their menus and the grid toolbars
// (form file TVIMAGES).
#pragma once

#include "Forms.h"
#include "ImgList.h"

// The image lists of the actions, menus and toolbars: the enabled and the
// disabled look of each glyph, under the same indexes.
class TvImages : public TDataModule {
  POLY_FORM_COMPONENTS()

public:
  explicit TvImages(TComponent* AOwner);
  ~TvImages() override;

  TImageList* ImgEna = nullptr;
  TImageList* ImgDis = nullptr;
};

extern TvImages* vImages;
