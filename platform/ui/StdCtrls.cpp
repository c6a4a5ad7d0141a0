/*
 * Builds the standard controls (label, line edit, memo, push button, check box, radio button,
 * combo box, list box, group box) on Qt widgets. Each control keeps its own state and copies it
 * into its widget; a flag or counter (FSetting, FSettingText) is raised while the program changes
 * the widget, so the Qt signal handlers fire the control's events only for the user's actions.
 * Every handler reached from a Qt signal runs through Guarded, so an exception from an event goes
 * to the application instead of into Qt. Combo and list boxes share TItemDelegate, which gives
 * painting and row height to the control when owner draw is on, and keep their items in
 * TListStrings, whose callbacks mirror each insert, delete, change and reset into the widget. The
 * memo translates between Qt positions, where a line break is one character, and positions that
 * count a break as CR LF.
 */
#include "StdCtrls.h"
#include "TextDocStrings.h"

#include "CheckLst.h"
#include "Forms.h"
#include "ImgList.h"
#include "Menus.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QIcon>
#include <QPixmap>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QWheelEvent>
#include <algorithm>

namespace {

// Runs an event coming from a Qt signal; exceptions go to the application.
template <class F> void Guarded(TObject* Sender, F&& Fn) {
  try {
    Fn();
  } catch (...) {
    // Any exception stops here and does not unwind into the Qt signal that called;
    // HandleEventException receives it together with Sender.
    HandleEventException(Sender);
  }
}

// A delegate whose painting and item height the control decides.
class TItemDelegate : public QStyledItemDelegate {
public:
  using TPaint = std::function<void(QPainter*, const QStyleOptionViewItem&, const QModelIndex&)>;
  using TMeasure = std::function<int(int Row)>;
  // P paints an item and M gives the height of a row; the delegate uses both only while OwnerDraw
  // is set.
  TItemDelegate(QObject* Parent, TPaint P, TMeasure M) : QStyledItemDelegate(Parent), FPaint(P), FMeasure(M) {}
  // The owning control switches this from its style; while it is off, painting and sizes are the
  // style's own.
  bool OwnerDraw = false;
  void paint(QPainter* P, const QStyleOptionViewItem& O, const QModelIndex& I) const override {
    if (OwnerDraw)
      FPaint(P, O, I);
    else
      QStyledItemDelegate::paint(P, O, I);
  }
  QSize sizeHint(const QStyleOptionViewItem& O, const QModelIndex& I) const override {
    QSize S = QStyledItemDelegate::sizeHint(O, I);
    // Only the height is replaced and the width stays the style's hint, so owner draw changes row
    // heights but not widths.
    if (OwnerDraw) S.setHeight(FMeasure(I.row()));
    return S;
  }
  // Where an owner-drawn item draws its check box (empty: the style's place).
  std::function<QRect(const QRect& ItemRect)> CheckRect;
  // The check box of an owner-drawn item toggles where it is drawn (on release,
  // as the style's does); a double click on it is eaten.
  bool editorEvent(QEvent* E, QAbstractItemModel* Model, const QStyleOptionViewItem& O,
                   const QModelIndex& I) override {
    // Without owner draw or without a CheckRect, the style's default handling applies, including
    // its own hit test of the check box.
    if (!OwnerDraw || !CheckRect) return QStyledItemDelegate::editorEvent(E, Model, O, I);
    const Qt::ItemFlags F = Model->flags(I);
    // Returning false leaves the event to the view, so clicks on disabled or non-checkable items
    // are not consumed here.
    if (!(F & Qt::ItemIsUserCheckable) || !(F & Qt::ItemIsEnabled)) return false;
    // Events other than mouse presses, releases and double clicks, such as key presses, go to the
    // default handler.
    if (E->type() != QEvent::MouseButtonRelease && E->type() != QEvent::MouseButtonDblClick &&
        E->type() != QEvent::MouseButtonPress)
      return QStyledItemDelegate::editorEvent(E, Model, O, I);
    auto* ME = static_cast<QMouseEvent*>(E);
    // A click with another button, or outside the drawn check box, is left to the view, which then
    // selects the item.
    if (ME->button() != Qt::LeftButton || !CheckRect(O.rect).contains(ME->position().toPoint())) return false;
    // A press or double click inside the box is consumed without toggling, so the view does not
    // act on it; only the release toggles.
    if (E->type() != QEvent::MouseButtonRelease) return true;
    const auto State = static_cast<Qt::CheckState>(Model->data(I, Qt::CheckStateRole).toInt());
    // Checked becomes Unchecked; Unchecked and PartiallyChecked both become Checked.
    return Model->setData(I, State == Qt::Checked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
  }

private:
  TPaint FPaint;
  TMeasure FMeasure;
};

// odDisabled is set when either the control (Enabled) or the item in the view is disabled;
// selection and focus come from the view's state.
TOwnerDrawState StateOf(const QStyleOptionViewItem& O, bool Enabled) {
  TOwnerDrawState S;
  if (O.state & QStyle::State_Selected) S.Include(odSelected);
  if (O.state & QStyle::State_HasFocus) S.Include(odFocused);
  if (!Enabled || !(O.state & QStyle::State_Enabled)) S.Include(odDisabled);
  return S;
}

// Any other alignment, taLeftJustify included, maps to left.
Qt::Alignment QtAlignment(TAlignment A) {
  switch (A) {
    case taRightJustify: return Qt::AlignRight;
    case taCenter: return Qt::AlignHCenter;
    default: return Qt::AlignLeft;
  }
}

}  // namespace

// ---------------------------------------------------------------- TCustomLabel

TCustomLabel::TCustomLabel(TComponent* AOwner) : TGraphicControl(AOwner) {
  SetBounds(0, 0, 65, 17);
  // The qualified call skips the label's own override, so AdjustBounds does not run while the
  // label is still being constructed.
  TControl::SetAutoSize(true);
  SetParentColor(true);
  SetControlStyle(ControlStyle() + csReplicatable);
}

void TCustomLabel::SetAlignment(TAlignment Value) {
  if (Value == FAlignment) return;
  FAlignment = Value;
  Invalidate();
}

void TCustomLabel::SetLayout(TTextLayout Value) {
  if (Value == FLayout) return;
  FLayout = Value;
  Invalidate();
}

void TCustomLabel::SetWordWrap(bool Value) {
  if (Value == FWordWrap) return;
  // Wrapping changes how the autosized label is measured, so the bounds are recomputed before the
  // repaint.
  FWordWrap = Value;
  AdjustBounds();
  Invalidate();
}

void TCustomLabel::SetTransparent(bool Value) {
  if (Value == FTransparent) return;
  FTransparent = Value;
  Invalidate();
}

void TCustomLabel::SetShowAccelChar(bool Value) {
  if (Value == FShowAccelChar) return;
  FShowAccelChar = Value;
  // The accelerator markers are measured or not depending on this flag, so the autosized bounds
  // change with it.
  AdjustBounds();
  Invalidate();
}

void TCustomLabel::SetFocusControl(TWinControl* Value) {
  if (Value == FFocusControl) return;
  // The free notification moves from the old control to the new one, so Notification can clear the
  // pointer when the target is destroyed.
  if (FFocusControl) FFocusControl->RemoveFreeNotification(this);
  FFocusControl = Value;
  if (FFocusControl) FFocusControl->FreeNotification(this);
}

void TCustomLabel::Notification(TComponent* AComponent, TOperation Operation) {
  TGraphicControl::Notification(AComponent, Operation);
  // Drops the reference when the focus control is freed, so the label does not keep a pointer to a
  // freed control.
  if (Operation == opRemove && AComponent == FFocusControl) FFocusControl = nullptr;
}

void TCustomLabel::SetAutoSize(bool Value) {
  TGraphicControl::SetAutoSize(Value);
  // Turning autosize on resizes the label at once to fit its caption.
  AdjustBounds();
}

unsigned TCustomLabel::DrawTextFlags() const {
  // Tabs are always expanded; wrapping, prefix handling and horizontal alignment follow the
  // properties, while the vertical layout is handled in Paint.
  unsigned F = DT_EXPANDTABS;
  if (FWordWrap) F |= DT_WORDBREAK;
  if (!FShowAccelChar) F |= DT_NOPREFIX;
  if (FAlignment == taCenter) F |= DT_CENTER;
  if (FAlignment == taRightJustify) F |= DT_RIGHT;
  return F;
}

void TCustomLabel::AdjustBounds() {
  // Nothing happens while autosize is off or the form is still loading; Loaded calls this again
  // once loading has ended.
  if (!AutoSize() || IsLoading()) return;
  QFontMetrics FM(Font()->ToQFont());
  // When ShowAccelChar is on, the text measured is what StripHotkey returns, since the accelerator
  // markers are then not drawn as characters.
  String T = FShowAccelChar ? StripHotkey(Caption()) : Caption();
  // An empty caption is measured as one space, so the label keeps the height of a line instead of
  // collapsing to zero.
  if (T.isEmpty()) T = QStringLiteral(" ");
  int W, H;
  if (FWordWrap) {
    // Wrapping keeps the current width (at least 1) and lets the height grow; the very large
    // height bound never limits the result.
    QRect R = FM.boundingRect(QRect(0, 0, std::max(1, Width()), 1 << 20), Qt::TextWordWrap | Qt::TextExpandTabs, T);
    W = Width();
    H = R.height();
  } else {
    // Without wrapping, the width and the height both come from one unbounded measurement of the
    // text.
    QRect R = FM.boundingRect(QRect(0, 0, 1 << 20, 1 << 20), Qt::TextExpandTabs, T);
    W = R.width();
    H = R.height();
  }
  // A label at Left 10 and Width 100 whose text now needs 60 moves to Left 50 when right-aligned
  // and to 30 when centred; a wrapped label keeps its Left because its width does not change.
  int L = Left();
  // A right-aligned label keeps its right edge, a centred one its centre.
  if (!FWordWrap && FAlignment == taRightJustify) L += Width() - W;
  if (!FWordWrap && FAlignment == taCenter) L += (Width() - W) / 2;
  SetBounds(L, Top(), W, H);
}

// The brush is left clear afterwards, so the text drawn next has no background box, whether or not
// the fill happened.
void TCustomLabel::PaintBackground(TCanvas* C, const TRect& R) {
  if (!FTransparent) {
    C->Brush()->SetStyle(bsSolid);
    C->Brush()->SetColor(Color());
    C->FillRect(R);
  }
  C->Brush()->SetStyle(bsClear);
}

void TCustomLabel::Paint() {
  TCanvas* C = PaintCanvas();
  TRect R = ClientRect();
  PaintBackground(C, R);
  C->Font()->Assign(Font());
  // The text is drawn gray when the label or any of its parents is disabled.
  if (!IsEnabledUpToTop()) C->Font()->SetColor(clGrayText);
  unsigned Flags = DrawTextFlags();
  // For centre and bottom layout, the text height is first measured with DT_CALCRECT and the same
  // flags, and the top of the drawing rectangle is then moved down.
  if (FLayout != tlTop) {
    TRect Calc = R;
    C->DrawText(Caption(), Calc, Flags | DT_CALCRECT);
    int H = Calc.Height();
    // A client height of 40 and a text height of 16 give an offset of 12 when centred and 24 at
    // the bottom.
    int Off = FLayout == tlCenter ? (R.Height() - H) / 2 : R.Height() - H;
    R.Top += Off;
  }
  C->DrawText(Caption(), R, Flags);
}

void TCustomLabel::CMTextChanged() {
  // A new caption resizes an autosized label before it is repainted.
  TGraphicControl::CMTextChanged();
  AdjustBounds();
  Invalidate();
}

void TCustomLabel::CMFontChanged() {
  TGraphicControl::CMFontChanged();
  // A new font changes the measured size of the caption.
  AdjustBounds();
}

void TCustomLabel::Loaded() {
  // AdjustBounds was skipped while loading and now runs with the final caption, font and settings.
  TGraphicControl::Loaded();
  AdjustBounds();
}

// ---------------------------------------------------------------- TCustomEdit

TCustomEdit::TCustomEdit(TComponent* AOwner) : TCustomEdit(AOwner, new QLineEdit) {
  SetBounds(0, 0, 121, 23);
  QLineEdit* E = LineEdit();
  // Every change of the text, whether typed or set, marks the edit modified and calls Change,
  // except while FSettingText is set.
  QObject::connect(E, &QLineEdit::textChanged, E, [this](const QString&) {
    if (FSettingText) return;
    FModified = true;
    Guarded(this, [&] { Change(); });
  });
  // textEdited fires only for the user's edits, so the character case is enforced here as the user
  // types; SetCharCase converts the text that is already there.
  QObject::connect(E, &QLineEdit::textEdited, E, [this, E](const QString& S) {
    if (FCharCase == ecNormal) return;
    String N = FCharCase == ecUpperCase ? S.toUpper() : S.toLower();
    if (N == S) return;
    // setText would put the cursor at the end, so the cursor position at the time of typing is
    // saved and restored.
    int Pos = E->cursorPosition();
    E->setText(N);
    E->setCursorPosition(Pos);
  });
}

// The memo uses this constructor with a QPlainTextEdit, so LineEdit can be null and the line-edit
// methods below check it before use.
TCustomEdit::TCustomEdit(TComponent* AOwner, QWidget* Widget) : TWinControl(AOwner, Widget) {
  SetTabStop(true);
  SetColor(clWindow);
  SetControlStyle(ControlStyle() - csSetCaption);
}

// Null when the widget is not a QLineEdit, which is the case for the memo.
QLineEdit* TCustomEdit::LineEdit() const { return qobject_cast<QLineEdit*>(Widget()); }

String TCustomEdit::Text() const {
  QLineEdit* E = LineEdit();
  return E ? E->text() : TWinControl::Text();
}

void TCustomEdit::SetText(const String& Value) {
  TWinControl::SetText(Value);
  // The text the user typed is the edit's own: setting the text set before
  // still replaces it.
  if (LineEdit() && LineEdit()->text() != Value) ApplyTextToWidget();
  // So for a memo (its text compared as shown, with CR LF breaks).
  if (!LineEdit() && Text() != Value) ApplyTextToWidget();
}

void TCustomEdit::ApplyTextToWidget() {
  QLineEdit* E = LineEdit();
  if (!E) return;
  String T = TWinControl::Text();
  // An equal text is not set again, which avoids an extra OnChange and keeps the cursor and the
  // undo history that setText resets.
  if (E->text() == T) return;
  E->setText(T);  // fires OnChange, as setting the text of an edit does
  // Text set by the program is not the user's edit, so modified is cleared after the textChanged
  // handler has set it.
  FModified = false;
}

void TCustomEdit::SetMaxLength(int Value) {
  FMaxLength = std::max(0, Value);
  // Negative values are clamped to zero, and zero means no limit, given to Qt as a very large
  // maximum.
  if (QLineEdit* E = LineEdit()) E->setMaxLength(FMaxLength > 0 ? FMaxLength : 32767 * 1024);
}

void TCustomEdit::SetPasswordChar(QChar Value) {
  FPasswordChar = Value;
  // A null character means plain echo; any other character switches Qt to password echo, and Value
  // itself is not handed to the widget.
  if (QLineEdit* E = LineEdit()) E->setEchoMode(Value.isNull() ? QLineEdit::Normal : QLineEdit::Password);
}

void TCustomEdit::SetReadOnly(bool Value) {
  FReadOnly = Value;
  if (QLineEdit* E = LineEdit()) E->setReadOnly(Value);
}

void TCustomEdit::SetCharCase(TEditCharCase Value) {
  FCharCase = Value;
  QLineEdit* E = LineEdit();
  // ecNormal leaves the existing text as it is; the other cases convert the current text once, and
  // later typing is converted by the textEdited handler.
  if (!E || Value == ecNormal) return;
  String T = E->text();
  String N = Value == ecUpperCase ? T.toUpper() : T.toLower();
  if (N != T) E->setText(N);

}

void TCustomEdit::SetTextHint(const String& Value) {
  FTextHint = Value;
  if (QLineEdit* E = LineEdit()) E->setPlaceholderText(Value);
}

void TCustomEdit::SetAlignment(TAlignment Value) {
  FAlignment = Value;
  // Vertical centring is always added; only the horizontal part follows Value.
  if (QLineEdit* E = LineEdit()) E->setAlignment(QtAlignment(Value) | Qt::AlignVCenter);
}

int TCustomEdit::SelStart() const {
  QLineEdit* E = LineEdit();
  if (!E) return 0;
  // Without a selection the start is the cursor position, so SelStart has a value either way.
  return E->hasSelectedText() ? E->selectionStart() : E->cursorPosition();
}

void TCustomEdit::SetSelStart(int Value) {
  // Positions outside the text are clamped to its ends before the cursor is moved.
  if (QLineEdit* E = LineEdit()) E->setCursorPosition(std::clamp(Value, 0, int(E->text().size())));
}

int TCustomEdit::SelLength() const {
  QLineEdit* E = LineEdit();
  return E && E->hasSelectedText() ? int(E->selectedText().size()) : 0;
}

void TCustomEdit::SetSelLength(int Value) {
  QLineEdit* E = LineEdit();
  if (!E) return;
  int Start = SelStart();
  // The selection starts at SelStart and its length is clamped to the text left after it; with 10
  // characters, start 7 and length 5, three characters are selected.
  E->setSelection(Start, std::clamp(Value, 0, int(E->text().size()) - Start));
}

String TCustomEdit::SelText() const {
  QLineEdit* E = LineEdit();
  return E ? E->selectedText() : String();
}

void TCustomEdit::SetSelText(const String& Value) {
  // insert replaces any selected text with Value at the cursor.
  if (QLineEdit* E = LineEdit()) E->insert(Value);
}

void TCustomEdit::SelectAll() {
  if (QLineEdit* E = LineEdit()) E->selectAll();
}

void TCustomEdit::ClearSelection() {
  if (QLineEdit* E = LineEdit()) E->del();
}

// Goes through SetText, so the stored text and the widget stay in step.
void TCustomEdit::Clear() { SetText(String()); }

bool TCustomEdit::CanUndo() const {
  QLineEdit* E = LineEdit();
  return E && E->isUndoAvailable();
}

void TCustomEdit::Undo() {
  if (QLineEdit* E = LineEdit()) E->undo();
}

void TCustomEdit::CutToClipboard() {
  if (QLineEdit* E = LineEdit()) E->cut();
}

void TCustomEdit::CopyToClipboard() {
  if (QLineEdit* E = LineEdit()) E->copy();
}

void TCustomEdit::PasteFromClipboard() {
  if (QLineEdit* E = LineEdit()) E->paste();
}

void TCustomEdit::Change() {
  if (OnChange) OnChange(this);
}

void TCustomEdit::DoEnter() {
  TWinControl::DoEnter();
  // All the text is selected on entry only with AutoSelect and only when the widget is a line
  // edit.
  if (FAutoSelect && LineEdit()) LineEdit()->selectAll();
}

// ---------------------------------------------------------------- TCustomMemo

// The lines of a memo: the paragraphs of its document. A final empty line
// (the text ends in a line break) is not counted, as the platform's memo does.
class TMemoStrings : public TTextDocStrings {
public:
  explicit TMemoStrings(TCustomMemo* M) : FMemo(M) {}

  // The lines are read straight from the memo's document every time, so nothing is cached between
  // calls.
  QTextDocument* Doc() const override { return FMemo->Editor()->document(); }
  int Count() const override {
    QTextDocument* D = Doc();
    // An empty document still has one block, which does not count as a line.
    if (D->isEmpty()) return 0;
    int N = D->blockCount();
    // The text a\nb\n has three blocks, the last one empty, so Count is 2.
    if (D->lastBlock().text().isEmpty()) --N;
    return N;
  }
  void Insert(int Index, const String& S) override {
    // An Index equal to Count is allowed and appends a line.
    if (Index < 0 || Index > Count()) Error(QStringLiteral("List index out of bounds (%1)"), Index);
    QTextDocument* D = Doc();
    QTextCursor C(D);
    String Line = S;
    Line.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    // For a\n (two blocks, the last empty) index 1 is an existing block, so the line and its own
    // break go in front of it, giving a\nx\n; for a without a final break, index 1 is past the
    // blocks and \nx is appended, giving a\nx. The final break, or its absence, is kept.
    if (Index < D->blockCount() && !(D->isEmpty() && Index > 0)) {
      C.setPosition(D->findBlockByNumber(Index).position());
      C.insertText(Line + u'\n');
    } else {
      C.movePosition(QTextCursor::End);
      C.insertText(u'\n' + Line);
    }
  }
  void Delete(int Index) override {
    // Indices outside the counted lines raise the list error before the document is touched.
    if (Index < 0 || Index >= Count()) Error(QStringLiteral("List index out of bounds (%1)"), Index);
    QTextDocument* D = Doc();
    QTextBlock B = D->findBlockByNumber(Index);
    QTextCursor C(D);
    C.setPosition(B.position());
    QTextBlock Next = B.next();
    if (Next.isValid())
      C.setPosition(Next.position(), QTextCursor::KeepAnchor);
    else
      C.setPosition(B.position() + B.length() - 1, QTextCursor::KeepAnchor);
    C.removeSelectedText();
  }
  void Clear() override { FMemo->Editor()->clear(); }
  String Text() const override {
    // The memo's own text keeps its final break (or the lack of one).
    String T = FMemo->Text();
    // The memo text a CR LF b gives a CR LF b CR LF, while a CR LF stays as it is.
    if (!T.isEmpty() && !T.endsWith(QLatin1String("\r\n"))) T += QLatin1String("\r\n");
    return T;
  }
  // Setting the text goes through the memo's SetText rather than through the document.
  void SetText(const String& Value) override { FMemo->SetText(Value); }

protected:
  // The lines are joined with \n, the document's own break, and no final break is added.
  void SetLines(const QStringList& Lines) override { FMemo->Editor()->setPlainText(Lines.join(u'\n')); }

private:
  TCustomMemo* FMemo;
};

TCustomMemo::TCustomMemo(TComponent* AOwner) : TCustomEdit(AOwner, new QPlainTextEdit) {
  SetBounds(0, 0, 185, 89);
  FLines = new TMemoStrings(this);
  QPlainTextEdit* E = Editor();
  // Tab moves the focus instead of inserting a tab character into the memo.
  E->setTabChangesFocus(true);
  E->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  E->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  E->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The viewport is watched as well, as it is the child of a QPlainTextEdit that receives the
  // mouse input.
  WatchWidget(E->viewport());
  // Unlike the line edit, every change of the document, the program's included, sets modified and
  // fires OnChange; ApplyTextToWidget clears modified afterwards.
  QObject::connect(E, &QPlainTextEdit::textChanged, E, [this] {
    SetModified(true);
    Guarded(this, [&] { Change(); });
  });
  SetAutoSelect(false);
}

// The memo owns its lines object and frees it here.
TCustomMemo::~TCustomMemo() { delete FLines; }

QPlainTextEdit* TCustomMemo::Editor() const { return qobject_cast<QPlainTextEdit*>(Widget()); }

// Qt keeps bare \n breaks, while Text reports CR LF, so every position the memo gives to callers
// counts two characters for each break.
String TCustomMemo::Text() const {
  QPlainTextEdit* E = Editor();
  if (!E) return String();
  String T = E->toPlainText();
  T.replace(u'\n', QLatin1String("\r\n"));
  return T;
}

void TCustomMemo::ApplyTextToWidget() {
  QPlainTextEdit* E = Editor();
  if (!E) return;
  String T = TWinControl::Text();
  // CR LF pairs and lone CR characters both become \n before the text is compared with the
  // editor's.
  T.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  T.replace(u'\r', u'\n');
  // An equal text is not set again, which keeps the cursor, the undo history and the modified
  // state.
  if (E->toPlainText() == T) return;
  E->setPlainText(T);
  SetModified(false);
}

// Only Return is considered, and only when WantReturns is set.
bool TCustomMemo::WantsKey(Word Key) const { return Key == VK_RETURN && FWantReturns; }

void TCustomMemo::SetWordWrap(bool Value) {
  FWordWrap = Value;
  // Without wrapping, long lines run past the right edge instead of breaking at the widget width.
  Editor()->setLineWrapMode(Value ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
}

void TCustomMemo::SetScrollBars(TScrollStyle Value) {
  FScrollBars = Value;
  const bool H = Value == ssHorizontal || Value == ssBoth;
  const bool V = Value == ssVertical || Value == ssBoth;
  // Each scroll bar is either always shown or always hidden; none appears only when it is needed.
  Editor()->setHorizontalScrollBarPolicy(H ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  Editor()->setVerticalScrollBarPolicy(V ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
}

void TCustomMemo::SetReadOnly(bool Value) {
  FReadOnly = Value;
  Editor()->setReadOnly(Value);
}

void TCustomMemo::SetMaxLength(int Value) { FMaxLength = std::max(0, Value); }

// Turns a document position into one counting CR LF: each break before the position adds one, and
// the block number is exactly that count; position 4 in ab\ncd (block 1) gives 5, the d after a
// two-character break. A position past the last block uses the last block's number.
int TCustomMemo::FromQt(int Pos) const {
  QTextBlock B = Editor()->document()->findBlock(Pos);
  return Pos + (B.isValid() ? B.blockNumber() : Editor()->document()->blockCount() - 1);
}

// Inverse of FromQt: block Mid starts at its position plus Mid when breaks count CR LF, and a
// binary search finds the last block that starts at or before Pos. In ab\ncd, Pos 3 (the LF of the
// pair) falls in block 0 with InLine 3, clamped to the block length minus one, 2, which is the end
// of ab.
int TCustomMemo::ToQt(int Pos) const {
  QTextDocument* D = Editor()->document();
  if (Pos <= 0) return 0;
  // The block whose first character (counted with CR LF breaks) is at or before Pos.
  int Lo = 0, Hi = D->blockCount() - 1;
  while (Lo < Hi) {
    // Mid rounds up, so setting Lo to Mid always moves the search forward and the loop ends.
    int Mid = (Lo + Hi + 1) / 2;
    if (D->findBlockByNumber(Mid).position() + Mid <= Pos)
      Lo = Mid;
    else
      Hi = Mid - 1;
  }
  QTextBlock B = D->findBlockByNumber(Lo);
  int InLine = Pos - (B.position() + Lo);
  // A position inside the CR LF pair is the end of the line.
  return B.position() + std::min(InLine, B.length() - 1);
}

int TCustomMemo::SelStart() const { return FromQt(Editor()->textCursor().selectionStart()); }

void TCustomMemo::SetSelStart(int Value) {
  QTextCursor C = Editor()->textCursor();
  C.setPosition(ToQt(Value));
  Editor()->setTextCursor(C);
}

int TCustomMemo::SelLength() const {
  QTextCursor C = Editor()->textCursor();
  // Both ends are converted, so a selection over one break is one longer than Qt's; all of ab\ncd
  // is 5 in Qt and 6 here.
  return FromQt(C.selectionEnd()) - FromQt(C.selectionStart());
}

void TCustomMemo::SetSelLength(int Value) {
  QTextCursor C = Editor()->textCursor();
  int Start = FromQt(C.selectionStart());
  // The anchor is moved to the start before extending, so the selection always runs forward from
  // its start, whichever side the cursor was on.
  C.setPosition(ToQt(Start));
  // A negative length counts as zero, and an end inside a CR LF pair becomes the end of that line
  // through ToQt.
  C.setPosition(ToQt(Start + std::max(0, Value)), QTextCursor::KeepAnchor);
  Editor()->setTextCursor(C);
}

String TCustomMemo::SelText() const {
  String T = Editor()->textCursor().selection().toPlainText();
  T.replace(u'\n', QLatin1String("\r\n"));
  return T;
}

void TCustomMemo::SetSelText(const String& Value) {
  String T = Value;
  T.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  // The cursor returned is a copy, but inserting through it still changes the document and
  // replaces any selection.
  Editor()->textCursor().insertText(T);
}

void TCustomMemo::SelectAll() { Editor()->selectAll(); }
void TCustomMemo::ClearSelection() { Editor()->textCursor().removeSelectedText(); }
void TCustomMemo::Clear() { Editor()->clear(); }
bool TCustomMemo::CanUndo() const { return Editor()->document()->isUndoAvailable(); }
void TCustomMemo::Undo() { Editor()->undo(); }
void TCustomMemo::CutToClipboard() { Editor()->cut(); }
void TCustomMemo::CopyToClipboard() { Editor()->copy(); }
void TCustomMemo::PasteFromClipboard() { Editor()->paste(); }

TPoint TCustomMemo::CaretPos() const {
  QTextCursor C = Editor()->textCursor();
  // Both values are in document terms, the column within the block and the block number, so no CR
  // LF correction is needed.
  return TPoint(C.positionInBlock(), C.blockNumber());
}

void TCustomMemo::SetCaretPos(const TPoint& Value) {
  QTextDocument* D = Editor()->document();
  // An out-of-range line and column are clamped: the line to the existing blocks and the column to
  // the text length of the block.
  QTextBlock B = D->findBlockByNumber(std::clamp(Value.Y, 0, D->blockCount() - 1));
  QTextCursor C(D);
  C.setPosition(B.position() + std::clamp(Value.X, 0, B.length() - 1));
  Editor()->setTextCursor(C);
}

TPoint TCustomMemo::PosFromChar(int Index) const {
  // The length of Text (a line break counts CR LF) without building it.
  const QTextDocument* D = Editor()->document();
  // ab\ncd has five characters plus the document's final separator, so characterCount is 6, giving
  // 6 - 1 + 1 = 6, the length of ab CR LF cd.
  const int Length = D->characterCount() - 1 + (D->blockCount() - 1);
  // An Index equal to the length is allowed, the caret after the last character; anything beyond
  // it gives (-1, -1).
  if (Index < 0 || Index > Length) return TPoint(-1, -1);
  QTextCursor C(Editor()->document());
  C.setPosition(ToQt(Index));
  QRect R = Editor()->cursorRect(C);
  // The top-left corner of the caret rectangle, in the editor's viewport coordinates.
  return TPoint(R.left(), R.top());
}

int TCustomMemo::CharFromPos(const TPoint& P) const {
  // The point is taken in viewport coordinates, and the result counts breaks as CR LF.
  return FromQt(Editor()->cursorForPosition(QPoint(P.X, P.Y)).position());
}

// The block under the point just inside the viewport's top-left is the first visible line; with
// wrapping this is a paragraph, not a screen line.
int TCustomMemo::FirstVisibleLine() const { return Editor()->cursorForPosition(QPoint(1, 1)).blockNumber(); }

int TCustomMemo::LineIndex(int Line) const {
  QTextDocument* D = Editor()->document();
  if (Line < 0 || Line >= D->blockCount()) return -1;
  // The start of a line counting CR LF is the block position plus one for each earlier break;
  // lines outside the document give -1.
  return D->findBlockByNumber(Line).position() + Line;
}

int TCustomMemo::LineFromChar(int Index) const {
  return Editor()->document()->findBlock(ToQt(Index)).blockNumber();
}

void TCustomMemo::ScrollCaret() { Editor()->ensureCursorVisible(); }

// ---------------------------------------------------------------- TButtonControl

TButtonControl::TButtonControl(TComponent* AOwner, QWidget* Widget) : TWinControl(AOwner, Widget) {
  SetTabStop(true);
  SetControlStyle(ControlStyle() - csClickEvents + csActionClient);
  // The link reports changes of its action through OnChange to ActionChanged.
  FActionLink.OnChange = [this](TBasicAction* A) { ActionChanged(A); };
}

TButtonControl::~TButtonControl() {
  // OnChange is cleared before unlinking, so detaching the action does not call back into
  // ActionChanged of a control being destroyed.
  FActionLink.OnChange = nullptr;
  FActionLink.SetAction(nullptr);
}

void TButtonControl::SetAction(TBasicAction* Value) { FActionLink.SetAction(Value); }

void TButtonControl::ActionChanged(TBasicAction* A) {
  auto* CA = dynamic_cast<TCustomAction*>(A);
  if (!CA) return;
  // Linked while its form is read: a caption or hint the form file gave the
  // control stays.
  const bool Loading = ComponentState().Contains(csLoading);
  // A caption equal to the component's name counts as unset, so the action's caption replaces it
  // even while the form is being read.
  if (!Loading || Caption().isEmpty() || Caption() == Name()) SetCaption(CA->Caption());
  if (!Loading || Hint().isEmpty()) SetHint(CA->Hint());
  // Enabled and Visible always follow the action, whether the form is loading or not.
  SetEnabled(CA->Enabled());
  SetVisible(CA->Visible());
}

void TButtonControl::Click() {
  // A handler of the control's own takes precedence over the action's.
  if (Action() && !OnClick) {
    FActionLink.Execute(this);
    return;
  }
  TWinControl::Click();
}

void TButtonControl::SetWordWrap(bool Value) { FWordWrap = Value; }

// ---------------------------------------------------------------- TCustomButton

TCustomButton::TCustomButton(TComponent* AOwner) : TCustomButton(AOwner, new QPushButton) {}

TCustomButton::TCustomButton(TComponent* AOwner, QPushButton* Widget) : TButtonControl(AOwner, Widget) {
  Init();
}

void TCustomButton::Init() {
  // Keeps the position and gives the button its standard size of 75 by 25.
  SetBounds(Left(), Top(), 75, 25);
  QPushButton* B = Button();
  // Qt's auto-default is off, so focus alone does not make a button the default; the default look
  // follows Active through UpdateDefaultButtonLook.
  B->setAutoDefault(false);
  QObject::connect(B, &QPushButton::clicked, B, [this] { Guarded(this, [&] { Click(); }); });
}

QPushButton* TCustomButton::Button() const { return qobject_cast<QPushButton*>(Widget()); }

void TCustomButton::ApplyTextToWidget() {
  if (QPushButton* B = Button()) B->setText(TButtonControl::Text());
}

namespace {

// Draws the active button of Root's form as the default one, the others plain.
void UpdateDefaultButtonLook(TWinControl* Root) {
  // Recurses through every windowed descendant, so buttons inside panels and group boxes are
  // updated too.
  for (int I = 0; I < Root->ControlCount(); ++I) {
    auto* W = dynamic_cast<TWinControl*>(Root->Controls(I));
    if (!W) continue;
    if (auto* B = dynamic_cast<TCustomButton*>(W)) {
      if (QPushButton* P = B->Button()) P->setDefault(B->Active());
    }
    UpdateDefaultButtonLook(W);
  }
}

void UpdateFormButtons(TControl* Control) {
  if (TCustomForm* F = GetParentForm(Control, false)) UpdateDefaultButtonLook(F);
}

}  // namespace

void TCustomButton::SetDefault(bool Value) {
  FDefault = Value;
  // The button's own look changes at once, and the rest of the form is updated so a previous
  // default button loses its look.
  if (QPushButton* B = Button()) B->setDefault(Active());
  UpdateFormButtons(this);
}

// A button is active when it holds the form's focus, or when it is the default and the focus is
// not on another button: with the focus in an edit the default button is active, with the focus on
// a Cancel button only Cancel is.
bool TCustomButton::Active() const {
  const TCustomForm* F = GetParentForm(this, false);
  const TWinControl* Focused = F ? F->ActiveControl() : nullptr;
  if (Focused == this) return true;
  return FDefault && !dynamic_cast<const TCustomButton*>(Focused);
}

void TCustomButton::DoEnter() {
  // Entering or leaving a button changes which button Active picks, so the look of the form's
  // buttons is updated.
  UpdateFormButtons(this);
  TButtonControl::DoEnter();
}

void TCustomButton::DoExit() {
  UpdateFormButtons(this);
  TButtonControl::DoExit();
}

void TCustomButton::SetStyle(TButtonStyle Value) { FStyle = Value; }

void TCustomButton::SetDropDownMenu(TPopupMenu* Value) {
  // The free notification lets Notification drop the menu when it is freed.
  if (FDropDownMenu) FDropDownMenu->RemoveFreeNotification(this);
  FDropDownMenu = Value;
  if (FDropDownMenu) FDropDownMenu->FreeNotification(this);
}

void TCustomButton::SetImages(TCustomImageList* Value) {
  if (FImages) FImages->RemoveFreeNotification(this);
  FImages = Value;
  if (FImages) FImages->FreeNotification(this);
  // The icon is rebuilt from the new list.
  UpdateIcon();
}

void TCustomButton::SetImageIndex(int Value) {
  FImageIndex = Value;
  UpdateIcon();
}

void TCustomButton::SetImageMarginLeft(int Value) { FImageMarginLeft = Value; }

void TImageMargins::Set(int& Field, int Value) {
  // OnChange fires only when the value really changes.
  if (Field == Value) return;
  Field = Value;
  if (FOnChange) FOnChange();
}

void TImageMargins::Assign(TPersistent* Source) {
  auto* M = dynamic_cast<TImageMargins*>(Source);
  // Any other kind of source goes to the inherited Assign.
  if (!M) {
    TPersistent::Assign(Source);
    return;
  }
  FLeft = M->FLeft;
  FTop = M->FTop;
  FRight = M->FRight;
  FBottom = M->FBottom;
  // A single change notification follows the copy of all four margins, even when none of them
  // differ.
  if (FOnChange) FOnChange();
}

void TCustomButton::UpdateIcon() {
  QPushButton* B = Button();
  if (!B) return;
  // A missing list or an index outside it clears the icon instead of failing.
  if (!FImages || FImageIndex < 0 || FImageIndex >= FImages->Count()) {
    B->setIcon(QIcon());
    return;
  }
  B->setIcon(QIcon(QPixmap::fromImage(FImages->Image(FImageIndex))));
  // The icon is shown at the list's image size.
  B->setIconSize(QSize(FImages->Width(), FImages->Height()));
}

void TCustomButton::Notification(TComponent* AComponent, TOperation Operation) {
  TButtonControl::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FDropDownMenu) FDropDownMenu = nullptr;
  if (Operation == opRemove && AComponent == FImages) {
    FImages = nullptr;
    // The icon taken from the freed list is cleared with it.
    UpdateIcon();
  }
}

void TCustomButton::ActionChanged(TBasicAction* A) {
  TButtonControl::ActionChanged(A);
  // Besides caption, hint, Enabled and Visible, a button also takes the action's image index.
  if (auto* CA = dynamic_cast<TCustomAction*>(A)) SetImageIndex(CA->ImageIndex());
}

void TCustomButton::Click() {
  // The form's modal result is set before the click handlers run, so a handler can still read or
  // change it.
  if (FModalResult != mrNone) {
    if (TCustomForm* F = GetParentForm(this)) F->SetModalResult(FModalResult);
  }
  TButtonControl::Click();
}

bool TCustomButton::CMDialogKey(Word Key, TShiftState Shift) {
  // Return presses the active button and Escape the Cancel button, only without modifier keys and
  // while the button and its parents are enabled and visible; otherwise the key goes on.
  if (((Key == VK_RETURN && Active()) || (Key == VK_ESCAPE && FCancel)) && Shift.Empty() &&
      IsEnabledUpToTop() && IsVisibleUpToTop()) {
    Click();
    return true;
  }
  return TButtonControl::CMDialogKey(Key, Shift);
}

// ---------------------------------------------------------------- TCustomCheckBox

TCustomCheckBox::TCustomCheckBox(TComponent* AOwner) : TButtonControl(AOwner, new QCheckBox) {
  SetBounds(0, 0, 97, 17);
  QCheckBox* B = CheckBox();
  // stateChanged reports the user's clicks and every setCheckState as well; FSetting tells the
  // program's own updates apart.
  QObject::connect(B, &QCheckBox::stateChanged, B, [this](int S) {
    if (FSetting) return;
    TCheckBoxState New = S == Qt::Checked ? cbChecked : S == Qt::PartiallyChecked ? cbGrayed : cbUnchecked;
    // A click cycles through the grayed state only when it is allowed.
    if (New == cbGrayed && !FAllowGrayed) New = cbUnchecked;
    // SetState may refuse the new state and put the widget back.
    Guarded(this, [&] { SetState(New); });
  });
}

QCheckBox* TCustomCheckBox::CheckBox() const { return qobject_cast<QCheckBox*>(Widget()); }

void TCustomCheckBox::ApplyTextToWidget() {
  if (QCheckBox* B = CheckBox()) B->setText(TButtonControl::Text());
}

void TCustomCheckBox::SetState(TCheckBoxState Value) {
  QCheckBox* B = CheckBox();
  if (Value == FState) {
    // Keep the widget in step when it moved to a state we refused.
    if (B) {
      FSetting = true;
      B->setCheckState(FState == cbChecked ? Qt::Checked : FState == cbGrayed ? Qt::PartiallyChecked : Qt::Unchecked);
      FSetting = false;
    }
    return;
  }
  // CanChangeState can veto the change; SetState(FState) then takes the equal-state branch, which
  // only resets the widget.
  if (!CanChangeState(Value)) {
    SetState(FState);
    return;
  }
  FState = Value;
  if (B) {
    FSetting = true;
    // Qt can only show the grayed state with tristate on; tristate is not turned off again here.
    if (Value == cbGrayed) B->setTristate(true);
    B->setCheckState(Value == cbChecked ? Qt::Checked : Value == cbGrayed ? Qt::PartiallyChecked : Qt::Unchecked);
    FSetting = false;
  }
  // A linked action's Checked follows the box, with grayed counting as unchecked.
  if (auto* CA = dynamic_cast<TCustomAction*>(Action())) CA->SetChecked(Value == cbChecked);
  // No click event runs while the form loads, so stored states do not fire handlers.
  if (!IsLoading()) StateClick();
}

void TCustomCheckBox::StateClick() {
  // Without a handler of its own the action runs, as for a click.
  if (OnClick || !Action()) TWinControl::Click();
}

void TCustomCheckBox::SetAllowGrayed(bool Value) {
  FAllowGrayed = Value;
  // Tristate stays on while the state is grayed, even when AllowGrayed is turned off, so the
  // widget can still show that state.
  if (QCheckBox* B = CheckBox()) B->setTristate(Value || FState == cbGrayed);
}

void TCustomCheckBox::SetAlignment(TAlignment Value) {
  FAlignment = Value;
  // taLeftJustify puts the caption left of the box by reversing the layout direction of the
  // widget.
  if (QCheckBox* B = CheckBox())
    B->setLayoutDirection(Value == taLeftJustify ? Qt::RightToLeft : Qt::LeftToRight);
}

void TCustomCheckBox::ActionChanged(TBasicAction* A) {
  TButtonControl::ActionChanged(A);
  if (auto* CA = dynamic_cast<TCustomAction*>(A)) {
    // The action knows only checked or unchecked, so a grayed box linked to an unchecked action
    // becomes unchecked.
    TCheckBoxState S = CA->Checked() ? cbChecked : cbUnchecked;
    if (S != FState) {
      // FState is set directly rather than through SetState, so there is no click event and no
      // write back to the action.
      FState = S;
      FSetting = true;
      CheckBox()->setCheckState(CA->Checked() ? Qt::Checked : Qt::Unchecked);
      FSetting = false;
    }
  }
}

// ---------------------------------------------------------------- TRadioButton

TRadioButton::TRadioButton(TComponent* AOwner) : TButtonControl(AOwner, new QRadioButton) {
  SetBounds(0, 0, 113, 17);
  QRadioButton* B = RadioButton();
  QObject::connect(B, &QRadioButton::toggled, B, [this](bool On) {
    // Only turning on reports a click; the sibling that exclusivity turns off fires no event.
    if (FSetting || !On) return;
    Guarded(this, [&] { TWinControl::Click(); });
  });
}

QRadioButton* TRadioButton::RadioButton() const { return qobject_cast<QRadioButton*>(Widget()); }

void TRadioButton::ApplyTextToWidget() {
  if (QRadioButton* B = RadioButton()) B->setText(TButtonControl::Text());
}

bool TRadioButton::Checked() const { return RadioButton() && RadioButton()->isChecked(); }

void TRadioButton::SetChecked(bool Value) {
  QRadioButton* B = RadioButton();
  if (!B || B->isChecked() == Value) return;
  if (!Value) {
    // Qt keeps one button of a group checked; unchecking goes around it.
    B->setAutoExclusive(false);
    B->setChecked(false);
    B->setAutoExclusive(true);
    return;
  }
  B->setChecked(true);  // unchecks the siblings; toggled fires OnClick
}

// ---------------------------------------------------------------- TCustomComboBox

class TComboWidget : public QComboBox {
public:
  // Set by the combo control; the popup hooks call its events only once it is set.
  TCustomComboBox* Owner = nullptr;
  // In a list that scrolls, the wheel over a box the user has not entered scrolls
  // the list (the event goes on to the parents); the box changes only with focus.
  void wheelEvent(QWheelEvent* E) override {
    if (!hasFocus() && InWheelScrolledList(this)) {
      E->ignore();
      return;
    }
    QComboBox::wheelEvent(E);
  }
  void showPopup() override {
    // OnDropDown runs before the popup opens, so a handler can still fill in the items.
    if (Owner) Guarded(Owner, [&] { Owner->DropDown(); });
    QComboBox::showPopup();
  }
  void hidePopup() override {
    QComboBox::hidePopup();
    // OnCloseUp runs after the popup has closed.
    if (Owner) Guarded(Owner, [&] { Owner->CloseUp(); });
  }
};

TCustomComboBox::TCustomComboBox(TComponent* AOwner) : TWinControl(AOwner, new TComboWidget) {
  auto* W = static_cast<TComboWidget*>(ComboBox());
  W->Owner = this;
  // The wheel does not take the focus (Qt's combo box would take it): a box
  // under the pointer of a scrolling list is not entered by the wheel.
  W->setFocusPolicy(Qt::StrongFocus);
  SetTabStop(true);
  SetColor(clWindow);
  SetControlStyle(ControlStyle() - csSetCaption);
  SetBounds(0, 0, 145, 23);
  FItems = new TListStrings;
  // FSetting is a counter, so when program updates nest, the events stay off until the outermost
  // update has ended.
  FItems->OnInserted = [this](int I) {
    ++FSetting;
    ComboBox()->insertItem(I, FItems->Strings(I));
    --FSetting;
  };
  FItems->OnDeleted = [this](int I) {
    ++FSetting;
    ComboBox()->removeItem(I);
    --FSetting;
  };
  FItems->OnChanged = [this](int I) { ComboBox()->setItemText(I, FItems->Strings(I)); };
  FItems->OnReset = [this] {
    ++FSetting;
    // clear would lose the edit text, so it is saved and put back for the editable styles; the
    // list styles end with no item chosen.
    String T = ComboBox()->currentText();
    ComboBox()->clear();
    ComboBox()->addItems(FItems->ToStringList());
    if (ComboBox()->isEditable()) ComboBox()->setEditText(T);
    else ComboBox()->setCurrentIndex(-1);
    --FSetting;
  };
  // Return in the edit field never adds the typed text as an item, so Items stays the only source
  // of the list.
  W->setInsertPolicy(QComboBox::NoInsert);
  auto* D = new TItemDelegate(
      W, [this](QPainter* P, const QStyleOptionViewItem& O, const QModelIndex& I) { PaintItem(P, O, I); },
      [this](int Row) { return MeasureItem(Row); });
  W->setItemDelegate(D);
  // activated fires on the user's choice of an item; OnSelect runs before OnChange.
  QObject::connect(W, &QComboBox::activated, W, [this](int) {
    if (FSetting) return;
    Guarded(this, [&] {
      Select();
      Change();
    });
  });
  // ApplyStyle needs the delegate to be installed, because it sets the delegate's OwnerDraw.
  ApplyStyle();
}

TCustomComboBox::~TCustomComboBox() { delete FItems; }

QComboBox* TCustomComboBox::ComboBox() const { return qobject_cast<QComboBox*>(Widget()); }

void TCustomComboBox::ApplyStyle() {
  QComboBox* W = ComboBox();
  // csDropDown and csSimple have an edit field; the other styles only pick from the items.
  const bool Editable = FStyle == csDropDown || FStyle == csSimple;
  ++FSetting;
  // The text is saved before the switch and put back into the new edit field.
  String T = W->currentText();
  W->setEditable(Editable);
  if (Editable) {
    W->setEditText(T);
    QLineEdit* E = W->lineEdit();
    // MaxLength is applied again to each new line edit; zero leaves Qt's own limit in place.
    if (FMaxLength > 0) E->setMaxLength(FMaxLength);
    // Qt makes a new line edit each time the combo becomes editable.
    if (!E->property("polyWatched").toBool()) {
      E->setProperty("polyWatched", true);
      WatchWidget(E);
      QObject::connect(E, &QLineEdit::textEdited, E, [this](const QString&) {
        if (FSetting) return;
        Guarded(this, [&] { Change(); });
      });
    }
  }
  --FSetting;
  // Owner draw is on for both owner-draw styles or when OwnerDrawList is set, whether the box is
  // editable or not.
  static_cast<TItemDelegate*>(W->itemDelegate())->OwnerDraw =
      FStyle == csOwnerDrawFixed || FStyle == csOwnerDrawVariable || FOwnerDrawList;
}

void TCustomComboBox::SetOwnerDrawList(bool Value) {
  if (Value == FOwnerDrawList) return;
  FOwnerDrawList = Value;
  ApplyStyle();
}

void TCustomComboBox::SetStyle(TComboBoxStyle Value) {
  if (Value == FStyle) return;
  FStyle = Value;
  ApplyStyle();
}

int TCustomComboBox::ItemIndex() const {
  QComboBox* W = ComboBox();
  int I = W->currentIndex();
  // In an editable combo, text edited away from the item leaves no item chosen.
  if (I >= 0 && W->isEditable() && W->currentText() != W->itemText(I)) return -1;
  return I;
}

void TCustomComboBox::SetItemIndex(int Value) {
  ++FSetting;
  QComboBox* W = ComboBox();
  // An out-of-range index such as -1 chooses nothing and empties the text of an editable box.
  if (Value < 0 || Value >= W->count()) {
    W->setCurrentIndex(-1);
    if (W->isEditable()) W->setEditText(String());
  } else {
    W->setCurrentIndex(Value);
  }
  --FSetting;
}

String TCustomComboBox::Text() const { return ComboBox()->currentText(); }

void TCustomComboBox::ApplyTextToWidget() {
  QComboBox* W = ComboBox();
  const String T = TWinControl::Text();
  ++FSetting;
  // findText with MatchFixedString ignores case, so an editable box chooses an item only on an
  // exact match, while a list style takes a match that differs in case and selects nothing (-1)
  // when none is found.
  if (W->isEditable()) {
    W->setEditText(T);
    int I = W->findText(T, Qt::MatchFixedString);
    if (I >= 0 && W->itemText(I) == T) W->setCurrentIndex(I);
  } else {
    // A drop-down list shows only its items: text that is none selects nothing.
    W->setCurrentIndex(W->findText(T, Qt::MatchFixedString));
  }
  --FSetting;
}

void TCustomComboBox::SetDropDownCount(int Value) {
  FDropDownCount = Value;
  // At least one row stays visible in the popup.
  ComboBox()->setMaxVisibleItems(std::max(1, Value));
}

void TCustomComboBox::SetDropDownWidth(int Value) {
  FDropDownWidth = Value;
  // Sets a minimum width for the popup view; negative values count as zero.
  ComboBox()->view()->setMinimumWidth(std::max(0, Value));
}

void TCustomComboBox::SetItemHeight(int Value) {
  FItemHeight = std::max(1, Value);
  // Row heights come from MeasureItem through the delegate, so the view is laid out again to ask
  // for them anew.
  ComboBox()->view()->doItemsLayout();
}

void TCustomComboBox::SetMaxLength(int Value) {
  FMaxLength = std::max(0, Value);
  // Zero means Qt's default limit of 32767 characters.
  if (QLineEdit* E = ComboBox()->lineEdit()) E->setMaxLength(FMaxLength > 0 ? FMaxLength : 32767);
}

bool TCustomComboBox::DroppedDown() const { return ComboBox()->view()->isVisible(); }

void TCustomComboBox::CMCancelMode(TControl* Sender) {
  // Another control entering cancel mode closes an open list; the combo's own request does not
  // close it.
  if (Sender != this && DroppedDown()) SetDroppedDown(false);
}

void TCustomComboBox::SetDroppedDown(bool Value) {
  if (Value)
    ComboBox()->showPopup();
  else
    ComboBox()->hidePopup();
}

int TCustomComboBox::SelStart() const {
  QLineEdit* E = ComboBox()->lineEdit();
  if (!E) return 0;
  return E->hasSelectedText() ? E->selectionStart() : E->cursorPosition();
}

void TCustomComboBox::SetSelStart(int Value) {
  if (QLineEdit* E = ComboBox()->lineEdit()) E->setCursorPosition(Value);
}

int TCustomComboBox::SelLength() const {
  QLineEdit* E = ComboBox()->lineEdit();
  return E && E->hasSelectedText() ? int(E->selectedText().size()) : 0;
}

void TCustomComboBox::SetSelLength(int Value) {
  QLineEdit* E = ComboBox()->lineEdit();
  if (!E) return;
  int Start = SelStart();
  E->setSelection(Start, std::clamp(Value, 0, int(E->text().size()) - Start));
}

String TCustomComboBox::SelText() const {
  QLineEdit* E = ComboBox()->lineEdit();
  return E ? E->selectedText() : String();
}

void TCustomComboBox::SelectAll() {
  if (QLineEdit* E = ComboBox()->lineEdit()) E->selectAll();
}

void TCustomComboBox::Clear() {
  FItems->Clear();
  SetItemIndex(-1);
}

void TCustomComboBox::Change() {
  if (OnChange) OnChange(this);
}

void TCustomComboBox::Select() {
  if (OnSelect) OnSelect(this);
}

void TCustomComboBox::DropDown() {
  if (OnDropDown) OnDropDown(this);
}

void TCustomComboBox::CloseUp() {
  if (OnCloseUp) OnCloseUp(this);
}

// An item drawn without a handler: its cell filled, its text inset by two pixels.
static void DrawPlainItem(TCanvas* C, const TRect& Rect, TStrings* Items, int Index) {
  C->FillRect(Rect);
  // An index outside the items only fills the cell.
  if (Index >= 0 && Index < Items->Count()) C->TextOut(Rect.Left + 2, Rect.Top, Items->Strings(Index));
}

int TCustomComboBox::MeasureItem(int Index) {
  int H = FItemHeight;
  // Only csOwnerDrawVariable asks the handler; the other styles use the fixed ItemHeight for every
  // row.
  if (FStyle == csOwnerDrawVariable && OnMeasureItem) OnMeasureItem(this, Index, H);
  return H;
}

void TCustomComboBox::DrawItem(int Index, const TRect& Rect, TOwnerDrawState State) {
  if (OnDrawItem) {
    OnDrawItem(this, Index, Rect, State);
    return;
  }
  DrawPlainItem(PaintCanvas(), Rect, FItems, Index);
}

void TCustomComboBox::PaintItem(QPainter* P, const QStyleOptionViewItem& O, const QModelIndex& I) {
  // The control's canvas is bound to Qt's painter for this item, with the brush and font set for
  // the selected or normal look before DrawItem runs.
  TCanvas* C = PaintCanvas();
  P->save();
  C->BeginPaint(P);
  C->Font()->Assign(Font());
  TOwnerDrawState S = StateOf(O, IsEnabledUpToTop());
  C->Brush()->SetStyle(bsSolid);
  C->Brush()->SetColor(S.Contains(odSelected) ? clHighlight : Color());
  if (S.Contains(odSelected)) C->Font()->SetColor(clHighlightText);
  // QRect's right and bottom are inclusive and TRect's exclusive, so one is added to each.
  TRect R(O.rect.left(), O.rect.top(), O.rect.right() + 1, O.rect.bottom() + 1);
  try {
    DrawItem(I.row(), R, S);
  } catch (...) {
    C->EndPaint();
    P->restore();
    HandleEventException(this);
    return;
  }
  C->EndPaint();
  P->restore();
}

// ---------------------------------------------------------------- TCustomListBox

TCustomListBox::TCustomListBox(TComponent* AOwner) : TWinControl(AOwner, new QListWidget) {
  SetTabStop(true);
  SetColor(clWindow);
  SetControlStyle(ControlStyle() - csClickEvents - csSetCaption);
  SetBounds(0, 0, 121, 97);
  QListWidget* W = ListWidget();
  // Rows may differ in height, since owner-drawn variable items are measured row by row.
  W->setUniformItemSizes(false);
  WatchWidget(W->viewport());
  FItems = new TListStrings;
  FItems->OnInserted = [this](int I) {
    ++FSetting;
    auto* Item = new QListWidgetItem(FItems->Strings(I));
    // A checkable list gives each new item an unchecked box.
    if (FCheckable) {
      Item->setFlags(Item->flags() | Qt::ItemIsUserCheckable);
      Item->setCheckState(Qt::Unchecked);
    }
    ListWidget()->insertItem(I, Item);
    ItemAdded(I);
    --FSetting;
  };
  FItems->OnDeleted = [this](int I) {
    ++FSetting;
    // takeItem detaches the item and hands it to the caller, which deletes it here.
    delete ListWidget()->takeItem(I);
    --FSetting;
  };
  FItems->OnChanged = [this](int I) {
    // The program's change of an item's text: no click of the user's.
    ++FSetting;
    ListWidget()->item(I)->setText(FItems->Strings(I));
    --FSetting;
  };
  // A reset rebuilds every row from Items, dropping the selection and the check states.
  FItems->OnReset = [this] { Rebuild(); };
  auto* D = new TItemDelegate(
      W, [this](QPainter* P, const QStyleOptionViewItem& O, const QModelIndex& I) { PaintItem(P, O, I); },
      [this](int Row) { return MeasureItem(Row); });
  // Owner-drawn check boxes are hit-tested where PaintItem draws them.
  D->CheckRect = [this](const QRect& R) { return CheckBoxRect(R); };
  W->setItemDelegate(D);
  // Only selection changes made by the user reach SelectionChangedByUser; FSetting hides the
  // program's own changes.
  QObject::connect(W, &QListWidget::itemSelectionChanged, W, [this] {
    if (FSetting) return;
    Guarded(this, [&] { SelectionChangedByUser(); });
  });
  QObject::connect(W, &QListWidget::currentRowChanged, W, [this](int) {
    if (FSetting || FMultiSelect) return;
    // A single-selection list selects the item the user moved to.
  });
  ApplySelectionMode();
}

TCustomListBox::~TCustomListBox() { delete FItems; }

QListWidget* TCustomListBox::ListWidget() const { return qobject_cast<QListWidget*>(Widget()); }

void TCustomListBox::Rebuild() {
  // FSetting stays raised for the whole rebuild, so clearing and refilling the list fire no click.
  ++FSetting;
  QListWidget* W = ListWidget();
  W->clear();
  for (int I = 0; I < FItems->Count(); ++I) {
    auto* Item = new QListWidgetItem(FItems->Strings(I));
    if (FCheckable) {
      Item->setFlags(Item->flags() | Qt::ItemIsUserCheckable);
      Item->setCheckState(Qt::Unchecked);
    }
    W->addItem(Item);
    ItemAdded(I);
  }
  --FSetting;
}

void TCustomListBox::SelectionChangedByUser() { TWinControl::Click(); }

void TCustomListBox::ApplySelectionMode() {
  QListWidget* W = ListWidget();
  // Single selection keeps one item; MultiSelect toggles items one by one, and ExtendedSelect adds
  // ranges with Shift and Ctrl.
  if (!FMultiSelect)
    W->setSelectionMode(QAbstractItemView::SingleSelection);
  else
    W->setSelectionMode(FExtendedSelect ? QAbstractItemView::ExtendedSelection : QAbstractItemView::MultiSelection);
}

void TCustomListBox::SetMultiSelect(bool Value) {
  FMultiSelect = Value;
  ApplySelectionMode();
}

void TCustomListBox::SetExtendedSelect(bool Value) {
  FExtendedSelect = Value;
  ApplySelectionMode();
}

int TCustomListBox::ItemIndex() const {
  QListWidget* W = ListWidget();
  int R = W->currentRow();
  // In a single-selection list, a current item that is not selected counts as no item.
  if (!FMultiSelect && R >= 0 && !W->item(R)->isSelected()) return -1;
  return R;
}

void TCustomListBox::SetItemIndex(int Value) {
  ++FSetting;
  QListWidget* W = ListWidget();
  if (Value < 0 || Value >= W->count()) {
    // Clearing the index of a multi-select list moves only the current row and keeps the selected
    // items.
    if (!FMultiSelect) W->clearSelection();
    W->setCurrentRow(-1, QItemSelectionModel::NoUpdate);
  } else if (FMultiSelect) {
    // In a multi-select list the index moves only the focus row, not the selection.
    W->setCurrentRow(Value, QItemSelectionModel::NoUpdate);
  } else {
    // Single selection selects the row, replacing any other, and scrolls it into view.
    W->setCurrentRow(Value, QItemSelectionModel::ClearAndSelect);
    W->scrollToItem(W->item(Value));
  }
  --FSetting;
}

int TCustomListBox::SelCount() const {
  // -1 says that a selection count does not apply to a single-selection list.
  if (!FMultiSelect) return -1;
  return int(ListWidget()->selectedItems().size());
}

bool TCustomListBox::Selected(int Index) const {
  QListWidgetItem* I = ListWidget()->item(Index);
  // An invalid index raises EListError instead of answering false.
  if (!I) throw EListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
  return I->isSelected();
}

void TCustomListBox::SetSelected(int Index, bool Value) {
  QListWidgetItem* I = ListWidget()->item(Index);
  if (!I) throw EListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
  ++FSetting;
  if (!FMultiSelect && Value) {
    // In single selection, selecting an item makes it the current and only selected one;
    // deselecting goes through setSelected.
    ListWidget()->setCurrentRow(Index, QItemSelectionModel::ClearAndSelect);
  } else {
    I->setSelected(Value);
  }
  --FSetting;
}

void TCustomListBox::SelectAll() {
  if (!FMultiSelect) return;
  ++FSetting;
  ListWidget()->selectAll();
  --FSetting;
}

void TCustomListBox::ClearSelection() {
  ++FSetting;
  ListWidget()->clearSelection();
  --FSetting;
}

void TCustomListBox::DeleteSelected() {
  // Deletes from the end, so the indices not yet visited stay valid while items go.
  for (int I = Count() - 1; I >= 0; --I)
    if (ListWidget()->item(I)->isSelected()) FItems->Delete(I);
}

int TCustomListBox::TopIndex() const {
  QListWidget* W = ListWidget();
  // The item at a point two pixels inside the top-left is the top one; an empty list gives -1, and
  // a point that misses every item in a filled list gives 0.
  QListWidgetItem* I = W->itemAt(2, 2);
  return I ? W->row(I) : (W->count() > 0 ? 0 : -1);
}

void TCustomListBox::SetTopIndex(int Value) {
  QListWidget* W = ListWidget();
  // Indices outside the list are ignored.
  if (QListWidgetItem* I = W->item(Value)) W->scrollToItem(I, QAbstractItemView::PositionAtTop);
}

void TCustomListBox::SetStyle(TListBoxStyle Value) {
  FStyle = Value;
  auto* D = static_cast<TItemDelegate*>(ListWidget()->itemDelegate());
  // lbStandard and lbVirtual draw with the style; any other style goes through DrawItem.
  D->OwnerDraw = Value != lbStandard && Value != lbVirtual;
  ListWidget()->doItemsLayout();
  Invalidate();
}

void TCustomListBox::SetItemHeight(int Value) {
  // Zero and negative heights are ignored.
  if (Value <= 0) return;
  FItemHeight = Value;
  ListWidget()->doItemsLayout();
}

TRect TCustomListBox::ItemRect(int Index) const {
  QListWidget* W = ListWidget();
  QListWidgetItem* I = W->item(Index);
  if (!I) return TRect();
  // QRect's inclusive right and bottom become TRect's exclusive ones by adding one.
  QRect R = W->visualItemRect(I);
  // In the control's client coordinates (the list area's).
  return TRect(R.left(), R.top(), R.right() + 1, R.bottom() + 1);
}

int TCustomListBox::ItemAtPos(const TPoint& Pos, bool Existing) const {
  QListWidget* W = ListWidget();
  if (QListWidgetItem* I = W->itemAt(QPoint(Pos.X, Pos.Y))) return W->row(I);
  // With Existing false the caller wants an insertion point, so a position below the items gives
  // Count.
  return Existing ? -1 : W->count();
}

QRect TCustomListBox::CheckBoxRect(const QRect& ItemRect) const {
  // A check size set on TCheckListBox takes precedence over the style's indicator width.
  const int Size = TCheckListBox::CheckSize() > 0 ? TCheckListBox::CheckSize()
                                                  : QApplication::style()->pixelMetric(QStyle::PM_IndicatorWidth);
  // The box sits 2 pixels from the item's left and is centred vertically: a 20-pixel row with a
  // 13-pixel box puts it 3 pixels below the top.
  return QRect(ItemRect.left() + 2, ItemRect.top() + (ItemRect.height() - Size) / 2, Size, Size);
}

bool TCustomListBox::CheckBoxAt(int X, int Y) const {
  if (!FCheckable) return false;
  QListWidget* W = ListWidget();
  QListWidgetItem* Item = W->itemAt(QPoint(X, Y));
  if (!Item) return false;
  const QRect R = W->visualItemRect(Item);
  // Owner-drawn items use the rectangle PaintItem draws into; the others ask the style where it
  // puts the indicator, with an option filled in as for a checkable item of the view.
  if (static_cast<TItemDelegate*>(W->itemDelegate())->OwnerDraw) return CheckBoxRect(R).contains(X, Y);
  QStyleOptionViewItem O;
  O.initFrom(W->viewport());
  O.rect = R;
  O.features |= QStyleOptionViewItem::HasCheckIndicator;
  O.features |= QStyleOptionViewItem::HasDisplay;
  O.text = Item->text();
  O.font = W->font();
  O.fontMetrics = QFontMetrics(W->font());
  O.checkState = Item->checkState();
  O.showDecorationSelected = true;
  O.viewItemPosition = QStyleOptionViewItem::OnlyOne;
  return W->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &O, W).contains(X, Y);
}

void TCustomListBox::SetFloating(bool Value) {
  if (Value == FFloating) return;
  FFloating = Value;
  QWidget* W = Widget();
  const bool WasVisible = W->isVisible();
  SetWidgetFloating(W, Value);
  ListWidget()->viewport()->setFocusPolicy(Qt::NoFocus);
  UpdateWidgetGeometry();
  // The earlier visibility is restored after the change, and the widget is shown only if the
  // control is visible too.
  W->setVisible(WasVisible && Visible());
}

void TCustomListBox::CMVisibleChanged() {
  TWinControl::CMVisibleChanged();
  // When a floating list is hidden, whichever widget grabs the mouse releases it.
  if (FFloating && !Visible())
    if (QWidget* G = QWidget::mouseGrabber()) G->releaseMouse();
}

bool TCustomListBox::WidgetEvent(QEvent* Event) {
  // A floating list never keeps the activation: it goes back to the window of
  // the control the list serves.
  if (FFloating && Event->type() == QEvent::WindowActivate && Parent() && Parent()->Widget())
    Parent()->Widget()->window()->activateWindow();
  return TWinControl::WidgetEvent(Event);
}

int TCustomListBox::MeasureItem(int Index) {
  int H = FItemHeight;
  // Only lbOwnerDrawVariable asks the handler; the other styles use ItemHeight for every row.
  if (FStyle == lbOwnerDrawVariable && OnMeasureItem) OnMeasureItem(this, Index, H);
  return H;
}

void TCustomListBox::DrawItem(int Index, const TRect& Rect, TOwnerDrawState State) {
  if (OnDrawItem) {
    OnDrawItem(this, Index, Rect, State);
    return;
  }
  DrawPlainItem(PaintCanvas(), Rect, FItems, Index);
}

void TCustomListBox::PaintItem(QPainter* P, const QStyleOptionViewItem& O, const QModelIndex& I) {
  QRect Q = O.rect;
  if (FCheckable) {
    // The check box stays the list's own; the item's text part is drawn by DrawItem.
    QStyleOptionButton B;
    B.rect = CheckBoxRect(Q);
    const int Size = B.rect.width();
    QListWidgetItem* Item = ListWidget()->item(I.row());
    const Qt::CheckState CS = Item ? Item->checkState() : Qt::Unchecked;
    // A partial check is drawn in the NoChange state, and the box is always drawn enabled.
    B.state = QStyle::State_Enabled | (CS == Qt::Checked ? QStyle::State_On
                                       : CS == Qt::PartiallyChecked ? QStyle::State_NoChange
                                                                    : QStyle::State_Off);
    QApplication::style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &B, P);
    // The text part starts 4 pixels to the right of the box.
    Q.setLeft(Q.left() + Size + 4);
  }
  TCanvas* C = PaintCanvas();
  P->save();
  C->BeginPaint(P);
  C->Font()->Assign(Font());
  TOwnerDrawState S = StateOf(O, IsEnabledUpToTop());
  C->Brush()->SetStyle(bsSolid);
  C->Brush()->SetColor(S.Contains(odSelected) ? clHighlight : Color());
  if (S.Contains(odSelected)) C->Font()->SetColor(clHighlightText);
  TRect R(Q.left(), Q.top(), Q.right() + 1, Q.bottom() + 1);
  // The exception is reported only after the canvas and the painter have been restored.
  bool Failed = false;
  try {
    DrawItem(I.row(), R, S);
    if (S.Contains(odFocused) && !S.Contains(odNoFocusRect)) C->DrawFocusRect(R);
  } catch (...) {
    Failed = true;
  }
  C->EndPaint();
  P->restore();
  if (Failed) HandleEventException(this);
}

// ---------------------------------------------------------------- TCustomGroupBox

TCustomGroupBox::TCustomGroupBox(TComponent* AOwner) : TCustomControl(AOwner) {
  SetBounds(0, 0, 185, 105);
  SetControlStyle(ControlStyle() + csAcceptsControls);
  SetParentColor(true);
}

void TCustomGroupBox::AdjustClientRect(TRect& Rect) {
  TCustomControl::AdjustClientRect(Rect);
  QFontMetrics FM(Font()->ToQFont());
  // Children start below the caption's line height plus one, or 3 pixels down without a caption,
  // and 2 pixels inside the other edges: a font 15 pixels high moves the client top down by 16.
  const int H = Caption().isEmpty() ? 2 : FM.height();
  Rect.Top += H + 1;
  Rect.Left += 2;
  Rect.Right -= 2;
  Rect.Bottom -= 2;
}

void TCustomGroupBox::Paint() {
  TCanvas* C = PaintCanvas();
  C->Font()->Assign(Font());
  C->Brush()->SetStyle(bsSolid);
  C->Brush()->SetColor(Color());
  C->FillRect(ClientRect());
  const int H = Caption().isEmpty() ? 0 : C->TextHeight(QStringLiteral("0"));
  // The frame starts at half the caption height, so the caption line runs through the frame's top
  // edge.
  TRect R(0, H / 2, Width(), Height());
  // Two one-pixel frames, shadow then highlight and the second one pixel inside the first, give
  // the etched line.
  Frame3D(C, R, clBtnShadow, clBtnHighlight, 1);
  R.Inflate(-1, -1);
  Frame3D(C, R, clBtnHighlight, clBtnShadow, 1);
  if (!Caption().isEmpty()) {
    TRect T(8, 0, Width() - 8, H);
    // DT_CALCRECT sizes T to the caption; the area is then widened by 2 on the left and 4 on the
    // right and filled, so the frame is hidden behind the text.
    C->DrawText(Caption(), T, DT_CALCRECT | DT_SINGLELINE);
    C->Brush()->SetColor(Color());
    T.Right += 4;
    T.Left -= 2;
    C->FillRect(T);
    T.Left += 2;
    if (!IsEnabledUpToTop()) C->Font()->SetColor(clGrayText);
    C->Brush()->SetStyle(bsClear);
    C->DrawText(Caption(), T, DT_SINGLELINE);
  }
}

void TCustomGroupBox::CMTextChanged() {
  TCustomControl::CMTextChanged();
  // A caption that appears or goes away changes the client area, so the children are realigned.
  Realign();
  Invalidate();
}

void TCustomGroupBox::CMFontChanged() {
  TCustomControl::CMFontChanged();
  // The font height sets the caption band, so the children are realigned.
  Realign();
}
