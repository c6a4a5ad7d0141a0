// Labels of the library: TvHTMLLabel draws its caption written in a small
// HTML-like markup (bold, italic, underline, sizes, colours, tab stops, a
// hanging indent, line breaks, parameters and clickable anchors);
// TvURLLabel is a plain hyperlink label.
//
// The markup has no character entities. A text from outside (a file name, an
// exception's message, a database value) that goes into a caption must pass
// through HTMLLabelEscape, which keeps it from adding tags or anchors.
#pragma once

#include "StdCtrls.h"
#include "vHTMLDrawText.h"

#include <memory>
#include <vector>

using TAnchorClickEvent = std::function<void(TObject* Sender, const String& LinkName)>;
using TGetParameter = std::function<void(TObject* Sender, String& ParamStr)>;

// Text shown as it is by a markup label: every "<" is followed by an invisible
// word joiner so no tag, anchor, parameter or line break can start, and a
// leading "^" or "@" (the message dialogs' text marks) gets one in front.
String HTMLLabelEscape(const String& S);

// Reads a colour value of the markup: "#RRGGBB" (hex, red first) or a colour
// name without its "cl" prefix. Returns false for an unknown name; raises
// EConvertError naming the value for a bad "#" number.
bool HTMLColorValue(const String& Value, TColor& Color);

class TvHTMLLabel : public TLabel {
public:
  explicit TvHTMLLabel(TComponent* AOwner);
  ~TvHTMLLabel() override;

  TStrings* CaptionStrings() const { return FCaptionStrings; }
  void SetCaptionStrings(TStrings* Value);
  bool CaptionSkipEnter() const { return FCaptionSkipEnter; }
  void SetCaptionSkipEnter(bool Value);
  bool CaptionSimpleText() const { return FCaptionSimpleText; }
  void SetCaptionSimpleText(bool Value);
  TColor FontColor() const { return FFontColor; }
  void SetFontColor(TColor Value);
  TColor AnchorColor() const { return FAnchorColor; }
  void SetAnchorColor(TColor Value);
  bool ShowText3D() const { return FShowText3D; }
  void SetShowText3D(bool Value);
  TColor ShadowColor() const { return FShadowColor; }
  void SetShadowColor(TColor Value);
  int ShadowSize() const { return FShadowSize; }
  void SetShadowSize(int Value);
  bool ShowBeveled() const { return FShowBeveled; }
  void SetShowBeveled(bool Value);
  Byte InnerSpace() const { return FInnerSpace; }
  void SetInnerSpace(Byte Value);
  Byte TabGridWidth() const { return FTabGridWidth; }
  void SetTabGridWidth(Byte Value);

  // The anchors laid out by the last paint (or measuring), in list order.
  int AnchorCount() const { return int(FAnchors.size()); }
  TAnchorInfo* Anchors(int Index) const { return FAnchors.at(size_t(Index)).get(); }
  // Index of the anchor under the mouse, -1 for none.
  int HotAnchor() const { return FActAnchorItem; }

  // The text that is drawn and measured (parameters filled, breaks prepared).
  String GetLabelText();
  // Draws (or, with DT_CALCRECT in Flags, only measures) the text into Rect.
  void DoDrawText(TRect& Rect, unsigned Flags);

  void AdjustBounds() override;
  void Paint() override;
  void Loaded() override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void Click() override;
  void CMMouseLeave() override;

  TAnchorClickEvent OnAnchorClick;
  TGetParameter OnGetParameter;

private:
  void LinesChanged();

  TStringList* FCaptionStrings;
  bool FCaptionSkipEnter = false;
  bool FCaptionSimpleText = false;
  TColor FFontColor = clNone;
  TColor FAnchorColor = clNone;
  bool FShowText3D = false;
  TColor FShadowColor = clBtnShadow;
  int FShadowSize = 1;
  bool FShowBeveled = false;
  Byte FInnerSpace = 0;
  Byte FTabGridWidth = 30;
  bool FCaptionAsHint = false;
  int FActAnchorItem = -1;
  bool FAdjusting = false;
  TAnchorList FAnchors;
};

class TvURLLabel : public TLabel {
public:
  explicit TvURLLabel(TComponent* AOwner);

  TColor FontColor() const { return FFontColor; }
  void SetFontColor(TColor Value);
  TColor HotColor() const { return FHotColor; }
  void SetHotColor(TColor Value);
  const String& URLCommand() const { return FURLCommand; }
  void SetURLCommand(const String& Value);
  bool MouseOver() const { return FMouseOver; }

  void Loaded() override;
  void Paint() override;
  void Click() override;
  void CMMouseEnter() override;
  void CMMouseLeave() override;

private:
  TColor FFontColor = clHighlight;
  TColor FHotColor = clHotLight;
  String FURLCommand;
  bool FMouseOver = false;
};
