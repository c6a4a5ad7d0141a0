/*
 * Holds the shared image lists; the global pointer is cleared when its instance is destroyed.
 */
#include "vImages.h"

#include "TVIMAGES_dfm.inc"

TvImages* vImages = nullptr;

TvImages::TvImages(TComponent* AOwner) : TDataModule(AOwner) { InitComponents(); }

TvImages::~TvImages() {
  if (vImages == this) vImages = nullptr;
}
