// The grid's client (inside its frame) as an image, and a client point as a point
// of the widget, where the mouse is sent.
#pragma once

#include "Grids.h"

#include <QImage>
#include <QPoint>
#include <QWidget>

inline QImage ClientImage(TCustomGrid* G) {
  const int E = G->EdgeWidth();
  return G->Widget()->grab(QRect(E, E, G->ClientWidth(), G->ClientHeight())).toImage();
}
inline QPoint At(TCustomGrid* G, int X, int Y) { return QPoint(X + G->EdgeWidth(), Y + G->EdgeWidth()); }
