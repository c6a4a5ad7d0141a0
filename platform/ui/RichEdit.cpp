/*
 * Implements the rich edit control around a QTextEdit subclass that passes clipboard data through
 * the RTF writer and reader. TRichEditStrings exposes the document's blocks as lines.
 * TTextAttributes reads the current character format and merges changes into the selection or
 * caret format. TParaAttributes reads the caret block's format and edits every selected block
 * through ChangeBlocks. Automatic links are not formatting but extra selections, recomputed from
 * the text on each change. Drawing and height measurement use a cloned, separately laid-out copy
 * of the document, which is dropped on every content or font change and rebuilt on demand at the
 * requested width.
 */
#include "RichEdit.h"
#include "TextDocStrings.h"

#include "Encoding.h"
#include "EventGuard.h"
#include "RichText.h"

#include <QAbstractTextDocumentLayout>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <QTextList>

#include <algorithm>
#include <memory>

namespace {

// The MIME type under which RTF is placed on, and looked for on, the clipboard.
const char* const RtfMime = "text/rtf";

const QRegularExpression& URLPattern() {
  static const QRegularExpression R(QStringLiteral(R"((?:https?://|mailto:)[^\s<>"{}|\\^`\[\]]+)"),
                                    QRegularExpression::CaseInsensitiveOption);
  return R;
}

// Matches of the link pattern in Text as (start, length), without trailing punctuation.
QList<QPair<int, int>> FindURLs(const QString& Text) {
  QList<QPair<int, int>> Out;
  auto It = URLPattern().globalMatch(Text);
  while (It.hasNext()) {
    auto M = It.next();
    int Len = int(M.capturedLength());
    while (Len > 0 && QStringLiteral(".,;:!?)'").contains(Text[M.capturedStart() + Len - 1])) --Len;
    if (Len > 0) Out.append({int(M.capturedStart()), Len});
  }
  return Out;
}

}  // namespace

// The Qt widget: keeps RTF on the clipboard and takes only what the RTF writer
// stores from pasted text, so that a later save loses nothing that was shown.
class TRichTextWidget : public QTextEdit {
public:
  explicit TRichTextWidget(TCustomRichEdit* Owner) : FOwner(Owner) {}

protected:
  // The selection is stored three ways: plain text, HTML and RTF. The RTF is written from a
  // temporary document holding only the selection. That document gets the editor's default font,
  // so unformatted runs keep their size, and the image resources are copied over, since the
  // fragment carries only image names.
  QMimeData* createMimeDataFromSelection() const override {
    auto* M = new QMimeData;
    const QTextDocumentFragment Sel = textCursor().selection();
    M->setText(Sel.toPlainText());
    M->setHtml(Sel.toHtml());
    QTextDocument Tmp;
    Tmp.setDefaultFont(document()->defaultFont());
    QTextCursor C(&Tmp);
    C.insertFragment(Sel);
    CopyResources(document(), &Tmp);
    M->setData(QString::fromLatin1(RtfMime), DocumentToRtf(&Tmp));
    return M;
  }
  // Accepts RTF data even when QTextEdit on its own would refuse the source.
  bool canInsertFromMimeData(const QMimeData* Source) const override {
    return Source->hasFormat(QString::fromLatin1(RtfMime)) || QTextEdit::canInsertFromMimeData(Source);
  }
  // Prefers RTF, then HTML, then plain text.
  void insertFromMimeData(const QMimeData* Source) override {
    QTextCursor C = textCursor();
    if (Source->hasFormat(QString::fromLatin1(RtfMime))) {
      // The selection is removed first, so the RTF inserted at the cursor replaces it.
      C.removeSelectedText();
      RtfInsert(Source->data(QString::fromLatin1(RtfMime)), C);
    } else if (Source->hasHtml()) {
      // Through the RTF writer and reader: only what they keep is pasted.
      QTextDocument Tmp;
      Tmp.setDefaultFont(document()->defaultFont());
      QTextCursor T(&Tmp);
      // The editor's document is passed as resource provider, so images named in the HTML can be
      // looked up there.
      T.insertFragment(QTextDocumentFragment::fromHtml(Source->html(), document()));
      C.removeSelectedText();
      RtfInsert(DocumentToRtf(&Tmp), C);
    } else if (Source->hasText()) {
      // insertText replaces any selection by itself.
      C.insertText(Source->text());
    }
    // The edited cursor is set back, so the caret ends after the pasted content.
    setTextCursor(C);
  }
  void mouseReleaseEvent(QMouseEvent* E) override {
    QTextEdit::mouseReleaseEvent(E);
    // Only a left click that left no selection looks for a link, and only when an OnURLClick
    // handler is set.
    if (E->button() != Qt::LeftButton || textCursor().hasSelection() || !FOwner->OnURLClick) return;
    const QPoint P = E->position().toPoint();
    const String URL = FOwner->URLAt(TPoint(P.x(), P.y()));
    if (!URL.isEmpty()) RunGuardedEvent([&] { FOwner->OnURLClick(FOwner, URL); });
  }

public:
  // Visits every fragment of To. For each image it copies the resource of the same name from From,
  // so that To can be written out with its pictures.
  static void CopyResources(const QTextDocument* From, QTextDocument* To) {
    for (QTextBlock B = To->begin(); B.isValid(); B = B.next())
      for (auto It = B.begin(); !It.atEnd(); ++It) {
        const QTextCharFormat F = It.fragment().charFormat();
        if (!F.isImageFormat()) continue;
        const QUrl Name(F.toImageFormat().name());
        To->addResource(QTextDocument::ImageResource, Name, From->resource(QTextDocument::ImageResource, Name));
      }
  }

private:
  TCustomRichEdit* FOwner;
};

// ---------------------------------------------------------------- lines

class TRichEditStrings : public TTextDocStrings {
public:
  explicit TRichEditStrings(TCustomRichEdit* R) : FEdit(R) {}

  QTextDocument* Doc() const override { return FEdit->Editor()->document(); }
  // An empty document still has one block and a character count of 1 (its closing separator), so
  // it counts as zero lines, not one.
  int Count() const override {
    QTextDocument* D = Doc();
    if (D->characterCount() <= 1) return 0;
    return D->blockCount();
  }
  void Insert(int Index, const String& S) override {
    if (Index < 0 || Index > Count()) Error(QStringLiteral("List index out of bounds (%1)"), Index);
    QTextDocument* D = Doc();
    QTextCursor C(D);
    String Line = S;
    // Windows line breaks become single newlines before insertion.
    Line.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    // In an empty document the text fills the one existing block.
    if (Count() == 0) {
      C.insertText(Line);
    } else if (Index < Count()) {
      C.setPosition(D->findBlockByNumber(Index).position());
      C.insertText(Line);
      C.insertBlock();
    } else {
      C.movePosition(QTextCursor::End);
      C.insertBlock();
      C.insertText(Line);
    }
  }
  void Delete(int Index) override {
    if (Index < 0 || Index >= Count()) Error(QStringLiteral("List index out of bounds (%1)"), Index);
    QTextDocument* D = Doc();
    QTextBlock B = D->findBlockByNumber(Index);
    QTextCursor C(D);
    // A line that has a successor is removed together with its own separator, so the next line
    // moves up.
    if (B.next().isValid()) {
      C.setPosition(B.position());
      C.setPosition(B.next().position(), QTextCursor::KeepAnchor);
    } else if (B.previous().isValid()) {
      C.setPosition(B.previous().position() + B.previous().length() - 1);
      C.setPosition(B.position() + B.length() - 1, QTextCursor::KeepAnchor);
    } else {
      // The only line is just emptied; the document keeps its single block.
      C.setPosition(B.position());
      C.setPosition(B.position() + B.length() - 1, QTextCursor::KeepAnchor);
    }
    C.removeSelectedText();
  }
  void Clear() override { FEdit->Editor()->clear(); }
  void SetText(const String& Value) override { FEdit->SetText(Value); }

protected:
  // Replaces the whole document with unformatted text, one block per line.
  void SetLines(const QStringList& Lines) override { FEdit->Editor()->setPlainText(Lines.join(u'\n')); }

private:
  TCustomRichEdit* FEdit;
};

// ---------------------------------------------------------------- attributes

String TTextAttributes::Name() const {
  const QStringList F = FOwner->Editor()->currentCharFormat().fontFamilies().toStringList();
  // When the current format names no family, the document default font's family is used.
  return F.isEmpty() ? FOwner->Editor()->document()->defaultFont().family() : F.first();
}

void TTextAttributes::SetName(const String& Value) {
  // Only the family is set in F, so the merge leaves the other properties of the selection or
  // caret format as they are.
  QTextCharFormat F;
  F.setFontFamilies(QStringList{Value});
  FOwner->Editor()->mergeCurrentCharFormat(F);
}

int TTextAttributes::Size() const {
  const double P = FOwner->Editor()->currentCharFormat().fontPointSize();
  // A point size of 0 means the format sets none, so the document default font's size is used,
  // rounded to whole points.
  return qRound(P > 0 ? P : FOwner->Editor()->document()->defaultFont().pointSizeF());
}

void TTextAttributes::SetSize(int Value) {
  QTextCharFormat F;
  F.setFontPointSize(std::clamp(Value, 1, 1638));
  FOwner->Editor()->mergeCurrentCharFormat(F);
}

TFontStyles TTextAttributes::Style() const {
  const QTextCharFormat F = FOwner->Editor()->currentCharFormat();
  TFontStyles S;
  // Any weight from DemiBold upward counts as bold.
  if (F.fontWeight() >= QFont::DemiBold) S += fsBold;
  if (F.fontItalic()) S += fsItalic;
  if (F.fontUnderline()) S += fsUnderline;
  if (F.fontStrikeOut()) S += fsStrikeOut;
  return S;
}

void TTextAttributes::SetStyle(TFontStyles Value) {
  QTextCharFormat F;
  // All four styles are written, so a style missing from Value is switched off, not left
  // unchanged.
  F.setFontWeight(Value.Contains(fsBold) ? QFont::Bold : QFont::Normal);
  F.setFontItalic(Value.Contains(fsItalic));
  F.setFontUnderline(Value.Contains(fsUnderline));
  F.setFontStrikeOut(Value.Contains(fsStrikeOut));
  FOwner->Editor()->mergeCurrentCharFormat(F);
}

TColor TTextAttributes::Color() const {
  const QTextCharFormat F = FOwner->Editor()->currentCharFormat();
  // Text without an explicit foreground is drawn in the control's font color, so that color is
  // reported.
  if (!F.hasProperty(QTextFormat::ForegroundBrush)) return FOwner->Font()->Color();
  return QColorToColor(F.foreground().color());
}

void TTextAttributes::SetColor(TColor Value) {
  QTextCharFormat F;
  F.setForeground(ColorToQColor(ColorToRGB(Value)));
  FOwner->Editor()->mergeCurrentCharFormat(F);
}

void TTextAttributes::Assign(TPersistent* Source) {
  // Takes from a TFont or from another TTextAttributes. Each setter is a separate merge into the
  // current format.
  if (auto* F = dynamic_cast<TFont*>(Source)) {
    SetName(F->Name());
    SetSize(F->Size());
    SetStyle(F->Style());
    SetColor(F->Color());
  } else if (auto* A = dynamic_cast<TTextAttributes*>(Source)) {
    SetName(A->Name());
    SetSize(A->Size());
    SetStyle(A->Style());
    SetColor(A->Color());
  } else {
    TPersistent::Assign(Source);
  }
}

void TTextAttributes::AssignTo(TPersistent* Dest) {
  auto* Font = dynamic_cast<TFont*>(Dest);
  if (!Font) {
    TPersistent::AssignTo(Dest);
    return;
  }
  Font->SetName(Name());
  Font->SetSize(Size());
  Font->SetStyle(Style());
  Font->SetColor(Color());
}

namespace {

// Paragraph getters read the block that holds the cursor position (the moving end of a selection),
// not necessarily the first selected block.
QTextBlockFormat FirstBlockFormat(TCustomRichEdit* E) { return E->Editor()->textCursor().blockFormat(); }

// Runs Fn on the block format of every selected paragraph.
template <class F> void ChangeBlocks(TCustomRichEdit* E, F&& Fn) {
  QTextCursor C = E->Editor()->textCursor();
  QTextDocument* D = E->Editor()->document();
  // Covers the block of the selection start through the block of the selection end, inclusive.
  // With no selection both are the caret's block.
  QTextBlock B = D->findBlock(C.selectionStart());
  const QTextBlock Last = D->findBlock(C.selectionEnd());
  // A separate cursor leaves the user's selection untouched, and the edit block makes the whole
  // change a single undo step.
  QTextCursor W(D);
  W.beginEditBlock();
  for (;; B = B.next()) {
    W.setPosition(B.position());
    QTextBlockFormat Fmt = B.blockFormat();
    Fn(Fmt, W);
    W.setBlockFormat(Fmt);
    // Stops after Last, or after the document's final block.
    if (B == Last || !B.next().isValid()) break;
  }
  W.endEditBlock();
}

// Points are reported rounded to whole numbers; the unit conversion is the RTF code's own.
int PxToPt(double Px) { return qRound(RtfPixelsToPoints(Px)); }
double PtToPx(int Pt) { return RtfPointsToPixels(Pt); }

QTextListFormat::Style ListStyleOf(TNumberingStyle N) {
  switch (N) {
    case nsBullet: return QTextListFormat::ListDisc;
    case nsLowerLetter: return QTextListFormat::ListLowerAlpha;
    case nsUpperLetter: return QTextListFormat::ListUpperAlpha;
    case nsLowerRoman: return QTextListFormat::ListLowerRoman;
    case nsUpperRoman: return QTextListFormat::ListUpperRoman;
    // nsArabic and any other value give decimal numbering.
    default: return QTextListFormat::ListDecimal;
  }
}

String SuffixOf(TNumberingPunctuation P) {
  switch (P) {
    case npParen: return QStringLiteral(")");
    case npPeriod: return QStringLiteral(".");
    // Any other punctuation value gives an empty suffix.
    default: return String();
  }
}

// Puts the selected paragraphs into one list of format F (or out of any list).
void SetListFormat(TCustomRichEdit* E, TNumberingStyle N, TNumberingPunctuation P) {
  QTextCursor C = E->Editor()->textCursor();
  QTextDocument* D = E->Editor()->document();
  QTextBlock B = D->findBlock(C.selectionStart());
  const QTextBlock Last = D->findBlock(C.selectionEnd());
  QTextCursor W(D);
  W.beginEditBlock();
  QTextList* List = nullptr;
  for (;; B = B.next()) {
    // Each block leaves its current list first, so the old lists and the new one never mix within
    // the selection.
    if (QTextList* Old = B.textList()) Old->remove(B);
    // With nsNone the blocks only leave their lists.
    if (N != nsNone) {
      // The first block creates the list at its position, and later blocks join that same list, so
      // the selection is numbered as one run.
      if (!List) {
        QTextListFormat LF;
        LF.setStyle(ListStyleOf(N));
        LF.setIndent(0);
        // Bullets get no number suffix.
        if (N != nsBullet) LF.setNumberSuffix(SuffixOf(P));
        if (P == npParens) LF.setNumberPrefix(QStringLiteral("("));
        W.setPosition(B.position());
        List = W.createList(LF);
      } else {
        List->add(B);
      }
    }
    if (B == Last || !B.next().isValid()) break;
  }
  W.endEditBlock();
}

}  // namespace

TAlignment TParaAttributes::Alignment() const {
  const Qt::Alignment A = FirstBlockFormat(FOwner).alignment();
  // Centred is tested before right. Everything else, justified included, reads as left.
  if (A & Qt::AlignHCenter) return taCenter;
  if (A & Qt::AlignRight) return taRightJustify;
  return taLeftJustify;
}

void TParaAttributes::SetAlignment(TAlignment Value) {
  const Qt::Alignment A =
    Value == taCenter ? Qt::AlignHCenter : Value == taRightJustify ? Qt::AlignRight : Qt::AlignLeft;
  ChangeBlocks(FOwner, [&](QTextBlockFormat& F, QTextCursor&) { F.setAlignment(A); });
}

int TParaAttributes::FirstIndent() const {
  const QTextBlockFormat F = FirstBlockFormat(FOwner);
  // The first-line position is absolute: the left margin plus the relative text indent, converted
  // to points.
  return PxToPt(F.leftMargin() + F.textIndent());
}

void TParaAttributes::SetFirstIndent(int Value) {
  // Stored relative to each block's own left margin, so every block gets the same absolute
  // first-line position. For example, a left margin of 20 px and a wanted position of 30 px give a
  // text indent of 10 px.
  ChangeBlocks(FOwner, [&](QTextBlockFormat& F, QTextCursor&) { F.setTextIndent(PtToPx(Value) - F.leftMargin()); });
}

int TParaAttributes::LeftIndent() const { return PxToPt(FirstBlockFormat(FOwner).leftMargin()); }

void TParaAttributes::SetLeftIndent(int Value) {
  ChangeBlocks(FOwner, [&](QTextBlockFormat& F, QTextCursor&) {
    // Keeps the absolute first-line position while the margin moves. For example, margin 20 with
    // indent 10 (first line at 30), set to margin 40, gives indent -10. The margin is never below
    // 0.
    const double First = F.leftMargin() + F.textIndent();
    F.setLeftMargin(std::max(0.0, PtToPx(Value)));
    F.setTextIndent(First - F.leftMargin());
  });
}

int TParaAttributes::RightIndent() const { return PxToPt(FirstBlockFormat(FOwner).rightMargin()); }

void TParaAttributes::SetRightIndent(int Value) {
  // Right margins are never negative.
  ChangeBlocks(FOwner, [&](QTextBlockFormat& F, QTextCursor&) { F.setRightMargin(std::max(0.0, PtToPx(Value))); });
}

TNumberingStyle TParaAttributes::Numbering() const {
  QTextList* L = FOwner->Editor()->textCursor().currentList();
  if (!L) return nsNone;
  switch (L->format().style()) {
    // All three Qt bullet shapes read as nsBullet; any numbered style not listed reads as
    // nsArabic.
    case QTextListFormat::ListDisc: case QTextListFormat::ListCircle: case QTextListFormat::ListSquare:
      return nsBullet;
    case QTextListFormat::ListLowerAlpha: return nsLowerLetter;
    case QTextListFormat::ListUpperAlpha: return nsUpperLetter;
    case QTextListFormat::ListLowerRoman: return nsLowerRoman;
    case QTextListFormat::ListUpperRoman: return nsUpperRoman;
    default: return nsArabic;
  }
}

// The new list keeps the punctuation of the caret's current list, or a period outside a list.
void TParaAttributes::SetNumbering(TNumberingStyle Value) { SetListFormat(FOwner, Value, NumberingStyle()); }

int TParaAttributes::NumberingStart() const {
  const QTextBlockFormat F = FirstBlockFormat(FOwner);
  // Kept as a custom block property; 1 when the block has none.
  return F.hasProperty(RtfProperty::NumberingStart) ? F.intProperty(RtfProperty::NumberingStart) : 1;
}

void TParaAttributes::SetNumberingStart(int Value) {
  ChangeBlocks(FOwner, [&](QTextBlockFormat& F, QTextCursor&) { F.setProperty(RtfProperty::NumberingStart, Value); });
}

TNumberingPunctuation TParaAttributes::NumberingStyle() const {
  QTextList* L = FOwner->Editor()->textCursor().currentList();
  if (!L) return npPeriod;
  const QTextListFormat F = L->format();
  // Tested in order: a "(" prefix means npParens, a ")" suffix means npParen, an empty suffix on a
  // non-disc list means npPlain, and anything else means npPeriod.
  if (F.numberPrefix() == QLatin1String("(")) return npParens;
  if (F.numberSuffix() == QLatin1String(")")) return npParen;
  if (F.numberSuffix().isEmpty() && F.style() != QTextListFormat::ListDisc) return npPlain;
  return npPeriod;
}

void TParaAttributes::SetNumberingStyle(TNumberingPunctuation Value) {
  // Changes only the caret's list, which then applies to every item of that list. Outside a list
  // nothing happens.
  if (QTextList* L = FOwner->Editor()->textCursor().currentList()) {
    QTextListFormat F = L->format();
    F.setNumberPrefix(Value == npParens ? QStringLiteral("(") : String());
    F.setNumberSuffix(SuffixOf(Value));
    L->setFormat(F);
  }
}

// Reads 0 when the block has no such property.
int TParaAttributes::NumberingTab() const { return FirstBlockFormat(FOwner).intProperty(RtfProperty::NumberingTab); }

void TParaAttributes::SetNumberingTab(int Value) {
  ChangeBlocks(FOwner, [&](QTextBlockFormat& F, QTextCursor&) { F.setProperty(RtfProperty::NumberingTab, Value); });
}

int TParaAttributes::TabCount() const { return int(FirstBlockFormat(FOwner).tabPositions().size()); }

int TParaAttributes::Tab(int Index) const {
  const QList<QTextOption::Tab> T = FirstBlockFormat(FOwner).tabPositions();
  // An index outside the block's stops gives 0.
  return Index >= 0 && Index < T.size() ? PxToPt(T[Index].position) : 0;
}

void TParaAttributes::SetTab(int Index, int Value) {
  ChangeBlocks(FOwner, [&](QTextBlockFormat& F, QTextCursor&) {
    QList<QTextOption::Tab> T = F.tabPositions();
    // Indices outside 0 to 31 are ignored. Stops missing up to Index are filled with left tabs at
    // position 0.
    if (Index < 0 || Index >= 32) return;
    while (T.size() <= Index) T.append(QTextOption::Tab(0, QTextOption::LeftTab));
    T[Index].position = PtToPx(Value);
    F.setTabPositions(T);
  });
}

void TParaAttributes::SetTabCount(int Value) {
  ChangeBlocks(FOwner, [&](QTextBlockFormat& F, QTextCursor&) {
    QList<QTextOption::Tab> T = F.tabPositions();
    // The count is clamped to 0 to 32. Growing adds default tabs at position 0, and shrinking
    // drops the last ones.
    T.resize(std::clamp(Value, 0, 32));
    F.setTabPositions(T);
  });
}

void TParaAttributes::Assign(TPersistent* Source) {
  if (auto* P = dynamic_cast<TParaAttributes*>(Source)) {
    SetAlignment(P->Alignment());
    SetLeftIndent(P->LeftIndent());
    // Set after the left indent, because SetLeftIndent keeps the old first-line position and this
    // call then puts the source's position in place.
    SetFirstIndent(P->FirstIndent());
    SetRightIndent(P->RightIndent());
    SetNumbering(P->Numbering());
  } else {
    TPersistent::Assign(Source);
  }
}

// ---------------------------------------------------------------- TCustomRichEdit

TCustomRichEdit::TCustomRichEdit(TComponent* AOwner) : TCustomEdit(AOwner, new TRichTextWidget(this)) {
  SetBounds(0, 0, 185, 89);
  FLines = new TRichEditStrings(this);
  FSelAttributes = new TTextAttributes(this);
  FParagraph = new TParaAttributes(this);
  QTextEdit* E = Editor();
  E->setTabChangesFocus(true);
  E->setAcceptRichText(true);
  E->setLineWrapMode(QTextEdit::WidgetWidth);
  WatchWidget(E->viewport());
  // The laid-out copy used for drawing follows every change of text or format.
  QObject::connect(E->document(), &QTextDocument::contentsChanged, E, [this] { FLayoutDoc.reset(); });
  // Every text change sets the modified flag, redoes the link highlights when detection is on, and
  // raises Change.
  QObject::connect(E, &QTextEdit::textChanged, E, [this] {
    SetModified(true);
    if (FAutoURLDetect) UpdateLinks();
    RunGuardedEvent([&] { Change(); });
  });
  QObject::connect(E, &QTextEdit::selectionChanged, E, [this] {
    if (OnSelectionChange) RunGuardedEvent([&] { OnSelectionChange(this); });
  });
  SetAutoSelect(false);
  SetScrollBars(ssBoth);
}

TCustomRichEdit::~TCustomRichEdit() {
  // The three helpers are owned here; each holds this control as its owner.
  delete FLines;
  delete FSelAttributes;
  delete FParagraph;
}

QTextEdit* TCustomRichEdit::Editor() const { return qobject_cast<QTextEdit*>(Widget()); }

void TCustomRichEdit::SetLines(TStrings* Value) { FLines->Assign(Value); }

String TCustomRichEdit::Text() const {
  QTextEdit* E = Editor();
  if (!E) return String();
  String T = E->toPlainText();
  // Line separators (soft breaks inside a paragraph) and paragraph breaks both become CRLF.
  T.replace(QChar(QChar::LineSeparator), QLatin1String("\r\n"));
  T.replace(u'\n', QLatin1String("\r\n"));
  return T;
}

void TCustomRichEdit::ApplyTextToWidget() {
  QTextEdit* E = Editor();
  if (!E) return;
  // Takes the text stored by the base control and turns CRLF and lone CR into newlines. Loading it
  // as plain text drops all formatting and clears the modified flag.
  String T = TWinControl::Text();
  T.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  T.replace(u'\r', u'\n');
  E->setPlainText(T);
  SetModified(false);
}

void TCustomRichEdit::ApplyColorToWidget() {
  TCustomEdit::ApplyColorToWidget();
  if (QTextEdit* E = Editor()) {
    QPalette P = E->viewport()->palette();
    // The editing area is filled from the viewport's Base role, so the control color is set there
    // too.
    P.setColor(QPalette::Base, ColorToQColor(ColorToRGB(Color())));
    E->viewport()->setPalette(P);
  }
}

void TCustomRichEdit::ApplyFontToWidget() {
  TCustomEdit::ApplyFontToWidget();
  // The layout copy still holds the old font, so it is dropped.
  FLayoutDoc.reset();
}

bool TCustomRichEdit::WidgetEvent(QEvent* Event) { return TCustomEdit::WidgetEvent(Event); }

void TCustomRichEdit::SetWordWrap(bool Value) {
  FWordWrap = Value;
  Editor()->setLineWrapMode(Value ? QTextEdit::WidgetWidth : QTextEdit::NoWrap);
}

void TCustomRichEdit::SetScrollBars(TScrollStyle Value) {
  FScrollBars = Value;
  const bool H = Value == ssHorizontal || Value == ssBoth;
  const bool V = Value == ssVertical || Value == ssBoth;
  Editor()->setHorizontalScrollBarPolicy(H ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
  Editor()->setVerticalScrollBarPolicy(V ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

void TCustomRichEdit::SetReadOnly(bool Value) {
  FReadOnly = Value;
  Editor()->setReadOnly(Value);
}

void TCustomRichEdit::SetAutoURLDetect(bool Value) {
  FAutoURLDetect = Value;
  UpdateLinks();
}

void TCustomRichEdit::UpdateLinks() {
  // Links are extra selections, not document formatting, so they never reach RTF output. All
  // blocks are rescanned on each call, and with detection off the list is emptied, which removes
  // the highlights.
  QList<QTextEdit::ExtraSelection> Sel;
  if (FAutoURLDetect) {
    QTextDocument* D = Editor()->document();
    for (QTextBlock B = D->begin(); B.isValid(); B = B.next())
      for (const auto& [Start, Len] : FindURLs(B.text())) {
        QTextEdit::ExtraSelection S;
        S.cursor = QTextCursor(D);
        S.cursor.setPosition(B.position() + Start);
        S.cursor.setPosition(B.position() + Start + Len, QTextCursor::KeepAnchor);
        S.format.setFontUnderline(true);
        S.format.setForeground(QColor(0, 0, 255));
        Sel.append(S);
      }
  }
  Editor()->setExtraSelections(Sel);
}

String TCustomRichEdit::URLAt(const TPoint& P) const {
  // With detection off nothing is reported, not even real anchors.
  if (!FAutoURLDetect) return String();
  QTextEdit* E = Editor();
  const QPoint Pt(P.X, P.Y);
  // A real hyperlink anchor under the point wins over the pattern.
  const QString Anchor = E->anchorAt(Pt);
  if (!Anchor.isEmpty()) return Anchor;
  const QTextCursor C = E->cursorForPosition(Pt);
  // The point must be over a character, not beside the end of a line.
  const QRect R = E->cursorRect(C);
  // Clicks to the right of a line's end snap to the block end. Those more than two average
  // character widths plus 8 px away are ignored; with a 7 px width that is 22 px.
  if (std::abs(R.left() - Pt.x()) > 2 * E->fontMetrics().averageCharWidth() + 8 && C.atBlockEnd()) return String();
  const QTextBlock B = C.block();
  // A click on any character of a match returns the whole match.
  const int InBlock = C.position() - B.position();
  for (const auto& [Start, Len] : FindURLs(B.text()))
    if (InBlock >= Start && InBlock < Start + Len) return B.text().mid(Start, Len);
  return String();
}

int TCustomRichEdit::SelStart() const { return Editor()->textCursor().selectionStart(); }

void TCustomRichEdit::SetSelStart(int Value) {
  QTextCursor C = Editor()->textCursor();
  // Clamped to 0 through the text length, which leaves out the closing separator.
  C.setPosition(std::clamp(Value, 0, GetTextLen()));
  Editor()->setTextCursor(C);
}

int TCustomRichEdit::SelLength() const {
  const QTextCursor C = Editor()->textCursor();
  return C.selectionEnd() - C.selectionStart();
}

void TCustomRichEdit::SetSelLength(int Value) {
  QTextCursor C = Editor()->textCursor();
  const int Start = C.selectionStart();
  C.setPosition(Start);
  // The selection is re-anchored at its start and extended forwards. A negative length becomes 0,
  // and the end is clamped: start 5 with length 100 in 20 characters selects 5 to 20.
  C.setPosition(std::clamp(Start + std::max(0, Value), 0, GetTextLen()), QTextCursor::KeepAnchor);
  Editor()->setTextCursor(C);
}

String TCustomRichEdit::SelText() const {
  String T = Editor()->textCursor().selectedText();
  // selectedText reports paragraph breaks as U+2029 and soft breaks as U+2028; both become CRLF.
  T.replace(QChar(QChar::ParagraphSeparator), QLatin1String("\r\n"));
  T.replace(QChar(QChar::LineSeparator), QLatin1String("\r\n"));
  return T;
}

void TCustomRichEdit::SetSelText(const String& Value) {
  String T = Value;
  T.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  // insertText replaces the current selection.
  Editor()->textCursor().insertText(T);
}

void TCustomRichEdit::SelectAll() { Editor()->selectAll(); }
void TCustomRichEdit::ClearSelection() { Editor()->textCursor().removeSelectedText(); }
void TCustomRichEdit::Clear() { Editor()->clear(); }
bool TCustomRichEdit::CanUndo() const { return Editor()->document()->isUndoAvailable(); }
void TCustomRichEdit::Undo() { Editor()->undo(); }
void TCustomRichEdit::CutToClipboard() { Editor()->cut(); }
void TCustomRichEdit::CopyToClipboard() { Editor()->copy(); }
void TCustomRichEdit::PasteFromClipboard() { Editor()->paste(); }
// characterCount includes the closing paragraph separator, so an empty document gives 0.
int TCustomRichEdit::GetTextLen() const { return Editor()->document()->characterCount() - 1; }

int TCustomRichEdit::FindText(const String& SearchStr, int StartPos, int Length, TSearchTypes Options) const {
  if (SearchStr.isEmpty()) return -1;
  QTextDocument::FindFlags Flags;
  if (Options.Contains(stMatchCase)) Flags |= QTextDocument::FindCaseSensitively;
  if (Options.Contains(stWholeWord)) Flags |= QTextDocument::FindWholeWords;
  QTextDocument* D = Editor()->document();
  // The start position is clamped into the text before searching.
  const QTextCursor C = D->find(SearchStr, std::clamp(StartPos, 0, GetTextLen()), Flags);
  if (C.isNull()) return -1;
  // Length bounds the end of a match, and a match ending past it is rejected rather than searched
  // beyond. For example, start 10 with length 5 accepts 12 to 15 but rejects 14 to 17. A negative
  // Length means to the end of the text.
  if (Length >= 0 && C.selectionEnd() > StartPos + Length) return -1;
  return C.selectionStart();
}

QByteArray TCustomRichEdit::RtfText() const {
  // In plain mode the output is the CRLF text as UTF-8.
  if (FPlainText) return Text().toUtf8();
  return DocumentToRtf(Editor()->document());
}

void TCustomRichEdit::SetRtfText(const QByteArray& Data) {
  FLastReadError.clear();
  QTextEdit* E = Editor();
  // RTF is parsed only outside plain mode and only when the data is recognised as RTF. Anything
  // else is decoded as text.
  if (!FPlainText && IsRtfText(Data)) {
    QTextDocument* D = E->document();
    // The default font is saved across clear() and put back before reading, so runs without a font
    // of their own use it.
    const QFont Def = D->defaultFont();
    D->clear();
    D->setDefaultFont(Def);
    QTextCursor C(D);
    const TRtfReadResult R = RtfInsert(Data, C);
    // A read error is recorded, not raised; it was cleared above, so it reflects only this load.
    if (!R.Ok) FLastReadError = R.Error;
  } else {
    E->setPlainText(DecodeText(Data));
  }
  // After any load the caret is at the start and there is no undo history. The modified flag is
  // cleared last, after the textChanged handler has set it.
  E->moveCursor(QTextCursor::Start);
  E->document()->clearUndoRedoStacks();
  SetModified(false);
}

void TCustomRichEdit::LoadFromFile(const String& FileName) { SetRtfText(ReadFileBytes(FileName)); }

void TCustomRichEdit::SaveToFile(const String& FileName) const {
  // Plain mode writes the text; otherwise the RTF goes through an atomic write.
  if (FPlainText)
    WriteTextFile(FileName, Text());
  else
    WriteFileAtomic(FileName, RtfText());
}

QTextDocument* TCustomRichEdit::LayoutCopy(int Width) const {
  // Clones the editor document once and reuses it until a content or font change drops it.
  // setTextWidth runs only when the width changes, the width is at least 1, and a margin of 0
  // starts the text at the target edge.
  Width = std::max(1, Width);
  if (!FLayoutDoc) {
    FLayoutDoc.reset(Editor()->document()->clone());
    FLayoutDoc->setDocumentMargin(0);
    FLayoutWidth = -1;
  }
  if (Width != FLayoutWidth) {
    FLayoutDoc->setTextWidth(Width);
    FLayoutWidth = Width;
  }
  return FLayoutDoc.get();
}

int TCustomRichEdit::ContentHeight(int Width) const {
  QTextDocument* D = LayoutCopy(Width);
  // Rounded up, so a last partial pixel row still counts.
  return int(std::ceil(D->documentLayout()->documentSize().height()));
}

void TCustomRichEdit::PaintContent(QPainter* Painter, const TRect& Target, int OffsetX, int OffsetY) const {
  // A positive X offset narrows the layout width by that amount.
  QTextDocument* D = LayoutCopy(Target.Width() - std::max(0, OffsetX));
  Painter->save();
  const QRect R(Target.Left, Target.Top, Target.Width(), Target.Height());
  Painter->setClipRect(R);
  // The target is clipped and filled with the control color, then drawn into at the offset.
  Painter->fillRect(R, ColorToQColor(ColorToRGB(Color())));
  Painter->translate(Target.Left + OffsetX, Target.Top + OffsetY);
  QAbstractTextDocumentLayout::PaintContext Ctx;
  // Text without its own color is drawn in the control's font color.
  Ctx.palette.setColor(QPalette::Text, ColorToQColor(ColorToRGB(Font()->Color())));
  // The clip is in document coordinates, so it is shifted back by the offset. For example, OffsetY
  // -100 shows document rows from 100 onwards.
  Ctx.clip = QRectF(-OffsetX, -OffsetY, R.width(), R.height());
  D->documentLayout()->draw(Painter, Ctx);
  Painter->restore();
}
