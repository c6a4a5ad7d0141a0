// The look of one tree node when a tree view is printed: a node whose Data
// points to one of these prints with its font style and colours. A node
// without one prints plain. The tree keeps ownership of the objects.
#pragma once

#include "Graphics.h"

struct TvPrintNodeStyle {
  TFontStyles Style;
  TColor Color = clNone;    // font colour; clNone: black
  TColor BgColor = clNone;  // background; clNone: white
};

// The style a node's data refers to, or nullptr.
inline const TvPrintNodeStyle* PrintNodeStyle(void* Data) { return static_cast<const TvPrintNodeStyle*>(Data); }
