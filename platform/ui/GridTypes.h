// Small records shared by the grids and the code that drives them.
#pragma once

#include "Controls.h"

// A cell of a grid: column X, row Y.
struct TGridCoord {
  int X, Y;
};

inline bool operator==(const TGridCoord& A, const TGridCoord& B) { return A.X == B.X && A.Y == B.Y; }
inline bool operator!=(const TGridCoord& A, const TGridCoord& B) { return !(A == B); }

// The cell under the mouse for hot tracking, and whether a button holds it down.
struct THotTrackCellInfo {
  TGridCoord Coord;
  bool Pressed;
  TMouseButton Button;
};

// How a grid draws its fixed cells and selection.
enum TGridDrawingStyle { gdsClassic, gdsThemed, gdsGradient };
