// Drawing of the library's markup text (the tags of TvHTMLLabel: <B>, <I>, <U>,
// <BIG>, <SMALL>, <A ...>, <COLOR=...>, <FONT COLOR=...>, <BGCOLOR=...>, <TAB>,
// <INDENT>, <BR>, <NOWORDWRAP>) onto any canvas inside a rectangle, with word
// wrap, alignment, vertical layout and the anchors' hit rectangles. The markup
// label draws through the same layout engine.
#pragma once

#include "Controls.h"
#include "Graphics.h"

#include <memory>
#include <vector>

// One anchor piece of markup text: the upper-cased text before "=" in the
// anchor tag, the text after it, and its hit rectangle (the label's client
// coordinates, or the canvas's for DrawHTMLText).
class TAnchorInfo : public TObject {
public:
  String LinkType;
  String LinkName;
  TRect Rect;
};

// The anchors of a drawn text, one per anchor piece of a visual line.
using TAnchorList = std::vector<std::unique_ptr<TAnchorInfo>>;

// Draws Text (markup) into Rect of Canvas, or with CalcOnly only measures it
// (Rect then receives its size). Control gives the right-to-left reading flag
// only. Alignment 0 left, 1 right, 2 centre; Layout 0 top, 1 centre, 2 bottom.
// Mode 0 normal; 1 line ends are not breaks; 2 anchors keep the text's look;
// 3 both; 4 no tag is recognised. Anchors (optional) is emptied and receives the
// anchor pieces, in canvas coordinates; HotAnchor is drawn in clHotLight. The
// canvas's font and brush at entry are the base ones and are put back. Returns
// 1 when the text does not fit into Rect (it is drawn all the same), else 0.
// Raises EConvertError for a "#" colour that is no hexadecimal number.
int DrawHTMLText(TControl* Control, TCanvas* Canvas, const String& Text, TRect& Rect, bool CalcOnly, bool Enabled,
                 bool WordWrap, bool ShowBeveled, Byte Alignment, Byte Layout, int InnerSpace, int TabGridWidth,
                 Byte Mode, TColor AnchorColor, TAnchorList* Anchors, int HotAnchor);

// ---- the layout engine shared with TvHTMLLabel ---------------------------------

// Text preparation after parameters and <NOWORDWRAP>: tabs become <TAB>, line
// feeds go, with SkipEnter line ends are blanks (but after <BR>), <BR> becomes a
// line end, and no line but a trailing one is empty.
String PrepareHTMLLines(String Text, bool SkipEnter);
// Whether Text holds any tag of the markup.
bool HasHTMLTag(const String& Text);

struct THTMLLayoutParams {
  bool SimpleText = false;        // no tag is recognised
  bool WordWrap = false;
  TAlignment Alignment = taLeftJustify;
  int InnerSpace = 0;
  int TabGridWidth = 30;
  int FontSize = 8;               // size that </BIG> and </SMALL> go back to
  TColor BaseColor = clWindowText;  // colour of </COLOR> and </FONT>
  TColor AnchorColor = clNone;
  bool AnchorLook = true;         // anchors underlined and coloured
  int HotAnchor = -1;
  TAnchorList* Anchors = nullptr; // anchors collected (nullptr: none)
  bool Enabled = true;
  bool Text3D = false;            // a shadow copy first
  TColor ShadowColor = clBtnShadow;
  int ShadowSize = 1;
  // Where positions count from. The label lays out in its client coordinates
  // (origin 0, room up to its width); the routine in the canvas's.
  int OriginX = 0;                // left of a visual line before its indent
  int TabOriginX = 0;             // tab stops count from here
  int RoomRight = 0;              // right edge that the room of a piece is measured to
  int LineStartX = 1;             // a piece at most here (+ indent) starts its visual line
  bool EmptyPieceOnlyWrapping = false;  // an empty piece is a blank only while wrapping
  bool BackgroundWhileMeasuring = true;
  int BottomExtra = 2;            // added to the measured height
};

// Lays out (and unless Flags holds DT_CALCRECT, draws) the prepared text in Rect
// of Canvas; Rect is shrunk by InnerSpace first and comes back as the text's
// extent (right edge only without word wrap). Returns the widest line and the
// total height through Widest and Height.
void HTMLLayoutText(TCanvas* Canvas, const String& Prepared, TRect& Rect, unsigned Flags, const THTMLLayoutParams& P,
                    int* Widest = nullptr, int* Height = nullptr);
