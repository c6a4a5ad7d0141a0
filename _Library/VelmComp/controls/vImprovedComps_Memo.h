// TvMemoEx: a memo that paints coloured highlights over its text (ranges
// between markers, which may run over line ends, and words), draws guide lines
// at character columns, and brings a popup menu with the edit commands, search,
// font, word wrap and loading and saving.
#pragma once

#include "Menus.h"
#include "StdCtrls.h"

#include <functional>
#include <vector>

enum TvMemoOption { moAllowSetFont, moAllowWordWrap, moAllowLoadSaveFile };
using TvMemoOptions = TSet<TvMemoOption>;

// One highlighted part of a line: Column from 1, in characters of the line.
struct TvMemoHighlight {
  int Line = 0;
  int Column = 1;
  int Length = 0;
  TColor FontColor = clNone;
  TColor BrushColor = clNone;  // clNone: transparent
  bool operator==(const TvMemoHighlight&) const = default;
};

// What a memo highlights: the main range, further ranges, words and how
// colour fields read.
struct TvMemoHighlightRules {
  String FromStr, ToStr;
  const TStrings* FromToEx = nullptr;
  const TStrings* Words = nullptr;
  bool WholeWords = false;
  TColor FontColor = clWindowText;
  TColor BrushColor = clNone;
  // The colour of a list entry's colour field (Font: a text colour).
  std::function<TColor(const String& Field, bool Font)> FieldColor;
};

// The highlighted parts of Lines (the lines from FirstLine on), in painting
// order: main ranges, further ranges, words. Letters compare without case, in
// any script, and the columns are those of the lines as they stand.
std::vector<TvMemoHighlight> MemoHighlights(const std::vector<String>& Lines, int FirstLine,
                                            const TvMemoHighlightRules& Rules);

// The colour of a list entry's colour field: empty takes the highlight
// colour, "-" the memo's font colour (Font) or no background, anything else
// a colour of the library's colour table by name, or a number.
TColor MemoFieldColor(const String& Field, bool Font, TColor HighlightFont, TColor HighlightBrush, TColor MemoFont);

// The highlight settings of a memo (any class with the highlight properties).
template <class TMemoWithHighlights> TvMemoHighlightRules HighlightRulesOf(const TMemoWithHighlights* Memo) {
  TvMemoHighlightRules Rules;
  Rules.FromStr = Memo->HighlightFromStr();
  Rules.ToStr = Memo->HighlightToStr();
  Rules.FromToEx = Memo->HighlightFromToEx();
  Rules.Words = Memo->HighlightWords();
  Rules.WholeWords = Memo->HighlightWholeWords();
  Rules.FontColor = Memo->HighlightedFontColor();
  Rules.BrushColor = Memo->HighlightedBrushColor();
  const TColor F = Rules.FontColor, B = Rules.BrushColor, M = Memo->Font()->Color();
  Rules.FieldColor = [F, B, M](const String& Field, bool Font) { return MemoFieldColor(Field, Font, F, B, M); };
  return Rules;
}

// The lines shown in Editor's viewport, from the first visible one (FirstLine)
// to the one at the client area's bottom.
std::vector<String> VisibleMemoLines(QPlainTextEdit* Editor, int& FirstLine);

// The x positions (viewport pixels) of guide lines at the ";"-separated
// character counts of PageBreaks (up to the first empty one), where they fit;
// and their painting (a shadow line and a highlight line beside it).
std::vector<int> MemoGuideLines(QPlainTextEdit* Editor, const String& PageBreaks);
void PaintMemoGuideLines(QWidget* Viewport, const std::vector<int>& Xs);

// Paints over a memo's viewport after the memo has painted itself, while
// Wanted says so. Owned by the viewport.
class TMemoOverlay : public QObject {
public:
  TMemoOverlay(QWidget* Viewport, std::function<bool()> Wanted, std::function<void(QWidget*)> Paint);
  bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
  std::function<bool()> FWanted;
  std::function<void(QWidget*)> FPaint;
  bool FInPaint = false;
};

class TvMemoEx : public TMemo {
public:
  explicit TvMemoEx(TComponent* AOwner);
  ~TvMemoEx() override;
  void Loaded() override;

  TvMemoOptions OptionsEx() const { return FOptionsEx; }
  void SetOptionsEx(TvMemoOptions Value) { FOptionsEx = Value; }
  // One entry per word: word, tab, font colour, tab, background colour.
  TStringList* HighlightWords() const { return FHighlightWords; }
  void SetHighlightWords(TStrings* Value);
  bool HighlightWholeWords() const { return FHighlightWholeWords; }
  void SetHighlightWholeWords(bool Value);
  const String& HighlightFromStr() const { return FHighlightFromStr; }
  void SetHighlightFromStr(const String& Value);
  const String& HighlightToStr() const { return FHighlightToStr; }
  void SetHighlightToStr(const String& Value);
  TColor HighlightedFontColor() const { return FHighlightedFontColor; }
  void SetHighlightedFontColor(TColor Value);
  TColor HighlightedBrushColor() const { return FHighlightedBrushColor; }
  void SetHighlightedBrushColor(TColor Value);
  // One entry per further range: start, tab, end, tab, font colour, tab,
  // background colour. A marker "#9" stands for a tab; the end "#EOL#" ends
  // the range at the end of its line.
  TStringList* HighlightFromToEx() const { return FHighlightFromToEx; }
  void SetHighlightFromToEx(TStrings* Value);
  // ";"-separated character counts at which guide lines are drawn.
  const String& PageBreaksCharNumber() const { return FPageBreaksCharNumber; }
  void SetPageBreaksCharNumber(const String& Value);

  // Finds Search (asked for when empty) from the start or after the
  // selection; selects the match, or tells "Not found".
  bool SearchText(const String& Search, bool FromStart, bool IgnoreCase);
  bool SearchNext();

  // The built-in popup menu, "pmSearch".
  TPopupMenu* SearchPopupMenu() const { return FPopupMenu; }
  void PopupMenuPopup(TObject* Sender);
  void ExecuteMenuTag(int Tag);

  // The highlighted parts of the visible lines, in painting order (a later
  // part paints over an earlier one).
  std::vector<TvMemoHighlight> VisibleHighlights() const;
  // The x positions (client pixels) of the guide lines drawn.
  std::vector<int> GuideLines() const;
  // Recomputes and repaints the highlights.
  void UpdateHighlights();

  void Change() override;
  // More or fewer lines are visible: their highlights are computed again.
  void Resize() override;
  void CMFontChanged() override;

private:
  void ListChanged(TObject* Sender);
  void PaintGuideLines(QWidget* Viewport);

  TPopupMenu* FPopupMenu = nullptr;
  TvMemoOptions FOptionsEx{moAllowSetFont, moAllowLoadSaveFile};
  TStringList* FHighlightWords;
  bool FHighlightWholeWords = false;
  String FHighlightFromStr;
  String FHighlightToStr;
  TColor FHighlightedFontColor = clWindowText;
  TColor FHighlightedBrushColor = TColor(0xC0DCC0);
  TStringList* FHighlightFromToEx;
  String FPageBreaksCharNumber;
  String FSearchText;
  bool FSearchIgnoreCase = false;
  QObject* FPainter = nullptr;
};
