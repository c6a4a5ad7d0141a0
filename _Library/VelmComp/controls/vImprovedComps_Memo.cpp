/*
 * Computes coloured highlights for the memo's visible lines and lays them on its editor as extra
 * selections, paints guide lines at character columns over the viewport, and runs a text search
 * and a popup menu of edit commands. The free functions take plain inputs; TvMemoEx feeds them its
 * properties through HighlightRulesOf. Text changes, resizing, font changes, scrolling, edits to
 * either rule list and each highlight setter call UpdateHighlights, which rebuilds the whole set.
 * Guide lines come from a TMemoOverlay that filters the viewport's paint events, active only while
 * PageBreaksCharNumber is not empty.
 */
#include "vImprovedComps_Memo.h"

#include "VelmCompGlobalCfg.h"
#include "vImprovedComps_EditMenu.h"
#include "vdlg.h"
#include "vpictool.h"
#include "vtool.h"

#include <QCoreApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>

namespace {

// Case folded letter by letter: the length, and so every column, stays.
String FoldSameLength(const String& S) {
  String U = S;
  // Each UTF-16 unit is folded by itself into one unit, so an index found in a folded line is the
  // column in the original line.
  for (QChar& C : U) C = C.toCaseFolded();
  return U;
}

// Fields of a list entry split at tabs; the last field takes the rest.
QStringList EntryFields(const String& Entry, int Count) {
  QStringList F;
  String Rest = Entry;
  // At most Count - 1 splits, so the last field keeps its tabs: "a\tb\tc\td" with Count 3 gives
  // "a", "b", "c\td".
  for (int I = 0; I < Count - 1; ++I) {
    const int T = Rest.indexOf(u'\t');
    if (T < 0) break;
    F << Rest.left(T);
    Rest = Rest.mid(T + 1);
  }
  F << Rest;
  while (F.size() < Count) F << String();
  return F;
}

bool IsWordDelimiter(QChar C) {
  static const String Delims = QStringLiteral("\t\n\v\f\r (),-./;=\\_");
  return Delims.contains(C);
}

// One line's range step: parts from the start marker S to the end marker E
// (both upper case); Inside continues a range from the line above. Returns
// whether the range goes on into the next line.
template <class F> bool RangeStep(const String& Line, const String& S, const String& E, bool Inside, F&& Part) {
  const bool ToEol = E == QLatin1String("#EOL#");
  int P = 0;
  bool First = true;
  for (;;) {
    // A range left open by the line above starts at column 0 of this line without a start marker.
    const bool Continued = Inside && First;
    int B = 0;
    if (!Continued) {
      B = int(Line.indexOf(S, P));
      if (B < 0) break;
    }
    Inside = false;
    First = false;
    // For a new range the end is looked for after the start marker, so with equal markers such as
    // quotes the start does not end itself.
    const int EndAt = ToEol ? -1 : int(Line.indexOf(E, Continued ? 0 : B + S.size()));
    int End;
    if (EndAt >= 0) {
      End = EndAt + int(E.size());
    } else {
      End = int(Line.size());
      // "#EOL#" ranges stop at the line end and never carry over. Example: S "{", E "}", line "a
      // {x} b {y" gives parts (2,3) and (8,2) and returns true; the next line "z} c" then gives
      // (0,2) and returns false.
      Inside = !ToEol;
    }
    // A carried range on an empty line gives End == B == 0: no part, but it stays open.
    if (End > B) Part(B, End - B);
    if (EndAt < 0) break;
    // The next start marker is looked for after this range, so start markers inside it begin
    // nothing.
    P = End;
  }
  return Inside;
}

}  // namespace

TMemoOverlay::TMemoOverlay(QWidget* Viewport, std::function<bool()> Wanted, std::function<void(QWidget*)> Paint)
    : QObject(Viewport), FWanted(std::move(Wanted)), FPaint(std::move(Paint)) {
  // The overlay is a child of the viewport and is deleted with it.
  Viewport->installEventFilter(this);
}

bool TMemoOverlay::eventFilter(QObject* Watched, QEvent* Event) {
  if (Event->type() != QEvent::Paint || FInPaint || !FWanted()) return false;
  auto* W = static_cast<QWidget*>(Watched);
  FInPaint = true;
  // The event goes to the viewport first so the editor paints its text; FInPaint makes that nested
  // pass through this filter return false at once.
  QCoreApplication::sendEvent(W, Event);
  FInPaint = false;
  FPaint(W);
  // The overlay paints on top, and true keeps Qt from delivering the paint event a second time.
  return true;
}

TvMemoEx::TvMemoEx(TComponent* AOwner) : TMemo(AOwner) {
  FHighlightWords = new TStringList;
  FHighlightFromToEx = new TStringList;
  FHighlightWords->OnChange = [this](TObject* S) { ListChanged(S); };
  FHighlightFromToEx->OnChange = [this](TObject* S) { ListChanged(S); };
  FPopupMenu = new TPopupMenu(this);
  FPopupMenu->SetName(QStringLiteral("pmSearch"));
  AddEditPopupItems(FPopupMenu, [this](TObject* Sender) {
    if (auto* Item = dynamic_cast<TMenuItem*>(Sender)) ExecuteMenuTag(int(Item->Tag()));
  });
  FPopupMenu->OnPopup = [this](TObject* Sender) { PopupMenuPopup(Sender); };
  SetPopupMenu(FPopupMenu);
  QPlainTextEdit* E = Editor();
  FPainter = new TMemoOverlay(
      E->viewport(), [this] { return !FPageBreaksCharNumber.isEmpty(); },
      [this](QWidget* W) { PaintGuideLines(W); });
  // Highlights cover only the visible lines, so any scrolling must recompute them.
  QObject::connect(E->verticalScrollBar(), &QScrollBar::valueChanged, E, [this] { UpdateHighlights(); });
  QObject::connect(E->horizontalScrollBar(), &QScrollBar::valueChanged, E, [this] { UpdateHighlights(); });
  QObject::connect(E, &QPlainTextEdit::updateRequest, E, [this](const QRect&, int Dy) {
    // A nonzero Dy means the content scrolled, for example by moving the cursor.
    if (Dy != 0) UpdateHighlights();
  });
  VelmCompConfig().DoVelmCompGeneralEventSimple(this, VCGE_Created);
}

TvMemoEx::~TvMemoEx() {
  delete FHighlightWords;
  // Only the two lists are deleted here; the popup menu was created with this memo as owner and
  // the overlay with the viewport as parent.
  delete FHighlightFromToEx;
}

void TvMemoEx::Loaded() {
  TMemo::Loaded();
  VelmCompConfig().DoVelmCompGeneralEventSimple(this, VCGE_Loaded);
}

void TvMemoEx::SetHighlightWords(TStrings* Value) { FHighlightWords->Assign(Value); }
void TvMemoEx::SetHighlightFromToEx(TStrings* Value) { FHighlightFromToEx->Assign(Value); }
void TvMemoEx::ListChanged(TObject*) { UpdateHighlights(); }

void TvMemoEx::SetHighlightWholeWords(bool Value) {
  FHighlightWholeWords = Value;
  UpdateHighlights();
}

void TvMemoEx::SetHighlightFromStr(const String& Value) {
  FHighlightFromStr = Value;
  UpdateHighlights();
}

void TvMemoEx::SetHighlightToStr(const String& Value) {
  FHighlightToStr = Value;
  UpdateHighlights();
}

void TvMemoEx::SetHighlightedFontColor(TColor Value) {
  FHighlightedFontColor = Value;
  UpdateHighlights();
}

void TvMemoEx::SetHighlightedBrushColor(TColor Value) {
  FHighlightedBrushColor = Value;
  UpdateHighlights();
}

void TvMemoEx::SetPageBreaksCharNumber(const String& Value) {
  FPageBreaksCharNumber = Value;
  // Guide lines are computed at every paint, so a repaint is enough and the highlights are not
  // recomputed.
  if (Editor()) Editor()->viewport()->update();
}

void TvMemoEx::Change() {
  TMemo::Change();
  UpdateHighlights();
}

void TvMemoEx::Resize() {
  TMemo::Resize();
  UpdateHighlights();
}

void TvMemoEx::CMFontChanged() {
  TMemo::CMFontChanged();
  UpdateHighlights();
}

TColor MemoFieldColor(const String& Field, bool Font, TColor HighlightFont, TColor HighlightBrush, TColor MemoFont) {
  // Spaces around a field are ignored, so " - " reads as "-".
  const String F = Field.trimmed();
  if (F.isEmpty()) return Font ? HighlightFont : HighlightBrush;
  if (F == QLatin1String("-")) return Font ? MemoFont : clNone;
  // A name of the library's colour table or a number; anything else is no colour.
  return TextToColor(F);
}

std::vector<TvMemoHighlight> MemoHighlights(const std::vector<String>& RawLines, int FirstLine,
                                            const TvMemoHighlightRules& Rules) {
  std::vector<TvMemoHighlight> Out;
  std::vector<String> Lines;
  Lines.reserve(RawLines.size());
  // Lines are folded once here; every marker and word is folded the same way before searching.
  for (const String& L : RawLines) Lines.push_back(FoldSameLength(L));

  auto Ranges = [&](const String& S, const String& EndMark, TColor Fc, TColor Bc) {
    // An empty marker would match at the same position again and again in RangeStep, so such a
    // rule yields nothing.
    if (S.isEmpty() || EndMark.isEmpty()) return;
    // "#EOL#" is kept unfolded because RangeStep compares the end marker with it literally.
    const String SU = FoldSameLength(S), EU = EndMark == QLatin1String("#EOL#") ? EndMark : FoldSameLength(EndMark);
    bool Inside = false;
    for (int I = 0; I < int(Lines.size()); ++I)
      Inside = RangeStep(Lines[I], SU, EU, Inside, [&](int Col, int Len) {
        // Line is the absolute block number and Column counts from 1.
        Out.push_back({FirstLine + I, Col + 1, Len, Fc, Bc});
      });
  };
  Ranges(Rules.FromStr, Rules.ToStr, Rules.FontColor, Rules.BrushColor);
  for (int K = 0; Rules.FromToEx && K < Rules.FromToEx->Count(); ++K) {
    QStringList F = EntryFields(Rules.FromToEx->Strings(K), 4);
    for (int M = 0; M < 2; ++M)
      if (F[M] == QLatin1String("#9")) F[M] = QStringLiteral("\t");
    Ranges(F[0], F[1], Rules.FieldColor(F[2], true), Rules.FieldColor(F[3], false));
  }
  for (int K = 0; Rules.Words && K < Rules.Words->Count(); ++K) {
    const QStringList F = EntryFields(Rules.Words->Strings(K), 3);
    // An empty word would match at every position.
    if (F[0].isEmpty()) continue;
    const String W = FoldSameLength(F[0]);
    const TColor Fc = Rules.FieldColor(F[1], true), Bc = Rules.FieldColor(F[2], false);
    for (int I = 0; I < int(Lines.size()); ++I) {
      const String& L = Lines[I];
      // Searching on from P + 1 also finds overlapping matches: "aa" in "aaa" at columns 1 and 2.
      for (int P = int(L.indexOf(W)); P >= 0; P = int(L.indexOf(W, P + 1))) {
        if (Rules.WholeWords) {
          const int After = P + int(W.size());
          // Both neighbours must be delimiters or line edges: "cat" in "a cat." passes (a space
          // before, "." at After = 5), in "cats" it does not.
          if ((P > 0 && !IsWordDelimiter(L[P - 1])) || (After < L.size() && !IsWordDelimiter(L[After]))) continue;
        }
        Out.push_back({FirstLine + I, P + 1, int(W.size()), Fc, Bc});
      }
    }
  }
  return Out;
}

std::vector<String> VisibleMemoLines(QPlainTextEdit* E, int& FirstLine) {
  std::vector<String> Lines;
  FirstLine = 0;
  if (!E) return Lines;
  FirstLine = E->cursorForPosition(QPoint(1, 1)).blockNumber();
  // The bottom pixel row of the viewport, kept at least 1 for a tiny viewport; block numbers count
  // a wrapped line once.
  const int LastLine = E->cursorForPosition(QPoint(1, std::max(1, E->viewport()->height() - 1))).blockNumber();
  QTextDocument* D = E->document();
  for (int L = FirstLine; L <= LastLine; ++L) Lines.push_back(D->findBlockByNumber(L).text());
  return Lines;
}

std::vector<TvMemoHighlight> TvMemoEx::VisibleHighlights() const {
  int FirstLine = 0;
  const std::vector<String> Lines = VisibleMemoLines(Editor(), FirstLine);
  return MemoHighlights(Lines, FirstLine, HighlightRulesOf(this));
}

void TvMemoEx::UpdateHighlights() {
  QPlainTextEdit* E = Editor();
  if (!E) return;
  // Qt draws the selection over these, so a selection inside a highlight stays visible.
  QList<QTextEdit::ExtraSelection> Sel;
  QTextDocument* D = E->document();
  for (const TvMemoHighlight& H : VisibleHighlights()) {
    const QTextBlock B = D->findBlockByNumber(H.Line);
    QTextEdit::ExtraSelection S;
    S.cursor = QTextCursor(D);
    S.cursor.setPosition(B.position() + H.Column - 1);
    // The part spans Length characters from Column - 1 in its block.
    S.cursor.setPosition(B.position() + H.Column - 1 + H.Length, QTextCursor::KeepAnchor);
    // clNone leaves that property unset, so the text's own colour or background shows.
    if (H.FontColor != clNone) S.format.setForeground(ColorToQColor(ColorToRGB(H.FontColor)));
    if (H.BrushColor != clNone) S.format.setBackground(ColorToQColor(ColorToRGB(H.BrushColor)));
    Sel.append(S);
  }
  // The whole set is replaced, so highlights of lines scrolled out of view disappear.
  E->setExtraSelections(Sel);
}

std::vector<int> MemoGuideLines(QPlainTextEdit* E, const String& PageBreaks) {
  std::vector<int> Xs;
  if (!E || PageBreaks.isEmpty()) return Xs;
  const QFontMetrics FM(E->font());
  // Column 0 of the first line, where the text starts (scrolled with it).
  const int Left = E->cursorRect(QTextCursor(E->document())).left();
  for (const String& Field : PageBreaks.split(u';')) {
    // Parsing stops at the first empty field: "80;;120" draws only 80, while "abc;80" skips "abc"
    // and draws 80.
    if (Field.isEmpty()) break;
    bool Ok = false;
    const int N = Field.trimmed().toInt(&Ok);
    if (!Ok || N <= 0) continue;
    // A column's position is the width of N letters "o" in the editor's font.
    const int W = FM.horizontalAdvance(String(N, u'o'));
    // Guide lines wider than the viewport are left out.
    if (W < E->viewport()->width()) Xs.push_back(Left + W);
  }
  return Xs;
}

void PaintMemoGuideLines(QWidget* Viewport, const std::vector<int>& Xs) {
  QPainter P(Viewport);
  const int H = Viewport->height();
  for (int X : Xs) {
    P.setPen(ColorToQColor(ColorToRGB(StyledSysColor(clBtnShadow))));
    // A shadow line and, one pixel to its right, a highlight line, from y = 2 to the bottom.
    P.drawLine(X, 2, X, H);
    P.setPen(ColorToQColor(ColorToRGB(StyledSysColor(clBtnHighlight))));
    P.drawLine(X + 1, 2, X + 1, H);
  }
}

std::vector<int> TvMemoEx::GuideLines() const { return MemoGuideLines(Editor(), FPageBreaksCharNumber); }

void TvMemoEx::PaintGuideLines(QWidget* Viewport) { PaintMemoGuideLines(Viewport, GuideLines()); }

bool TvMemoEx::SearchText(const String& Search, bool FromStart, bool IgnoreCase) {
  // The search ends here when TakeSearchText reports false.
  if (!TakeSearchText(Search, FSearchText)) return false;
  FSearchIgnoreCase = IgnoreCase;
  String Text = this->Text();
  if (IgnoreCase) {
    // The stored text is kept upper-cased, so SearchNext reuses it as it is.
    FSearchText = UpperAsciiLetters(FSearchText);
    Text = UpperAsciiLetters(Text);
  }
  // Searching on from the end of the selection moves forward: a selection at 10 of length 3
  // searches from 13.
  const int Start = FromStart ? 0 : SelStart() + SelLength();
  const int Found = int(Text.indexOf(FSearchText, Start));
  if (Found < 0) {
    DlgInfo(QStringLiteral("Not found"));
    return false;
  }
  SetSelStart(Found);
  SetSelLength(int(FSearchText.size()));
  if (CanFocus()) SetFocus();
  return true;
}

bool TvMemoEx::SearchNext() {
  // Empty means there was no earlier search, and passing the stored text keeps SearchText from
  // asking again.
  if (FSearchText.isEmpty()) return false;
  return SearchText(FSearchText, false, FSearchIgnoreCase);
}

void TvMemoEx::PopupMenuPopup(TObject*) {
  // Whether a search text is stored is passed on, then the options gate the font, word wrap, load
  // and save items.
  EnableEditMenuItems(FPopupMenu, this, !FSearchText.isEmpty());
  TMenuItem* Items = FPopupMenu->Items();
  for (int I = 0; I < Items->Count(); ++I) {
    TMenuItem* M = Items->Items(I);
    switch (M->Tag()) {
      case EditTag::ChangeFont: M->SetEnabled(FOptionsEx.Contains(moAllowSetFont)); break;
      case EditTag::WordWrap: M->SetEnabled(FOptionsEx.Contains(moAllowWordWrap)); break;
      case EditTag::LoadFromFile:
      case EditTag::SaveToFile: M->SetEnabled(FOptionsEx.Contains(moAllowLoadSaveFile)); break;
      default: break;
    }
  }
}

void TvMemoEx::ExecuteMenuTag(int Tag) {
  // The search command starts from the top, ignores case and asks for the text.
  RunEditMenuTag(
    this, Tag, [this] { SearchText(String(), true, true); }, [this] { SearchNext(); },
    [this](const String& F) { Lines()->LoadFromFile(F); }, [this](const String& F) { Lines()->SaveToFile(F); });
}
