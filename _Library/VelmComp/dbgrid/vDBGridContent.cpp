// What a data cell shows.
#include "vDBGrid.h"

void TvDBGrid::DrawColumnCellContent(const TRect& Rect, TColumn* Column, TGridDrawState /*State*/,
                                     vdbgrid::TDataImageDef& /*DataImageDef*/) {
  TField* F = Column ? Column->Field() : nullptr;
  if (!F) return;
  TRect R(Rect.Left + 2, Rect.Top + 2, Rect.Right - 3, Rect.Bottom - 2);
  DrawGridCellText(R, F->DisplayText(), GridDrawTextFlags(Column->Alignment(), taAlignTop, true), taAlignTop,
                   String(), false, Column);
}
