// The rich edit: formatted text over Qt's text edit, read and written as RTF
// (RichText.h).
//
// Positions (SelStart, FindText) count one character per paragraph break, as
// the platform's rich edit does; Text joins the lines with CR LF.
//
// Paragraph indents are in points, measured from the left edge of the text
// area: FirstIndent for the first line of a paragraph, LeftIndent for the
// lines after it (a hanging indent has FirstIndent < LeftIndent).
#pragma once

#include "StdCtrls.h"

#include <QByteArray>
#include <memory>

class QTextEdit;
class QTextDocument;
class QPainter;
class TCustomRichEdit;

// The character formats of the selection (or of the caret, for what is typed next).
class TTextAttributes : public TPersistent {
public:
  explicit TTextAttributes(TCustomRichEdit* Owner) : FOwner(Owner) {}

  String Name() const;
  void SetName(const String& Value);
  // Points.
  int Size() const;
  void SetSize(int Value);
  TFontStyles Style() const;
  void SetStyle(TFontStyles Value);
  TColor Color() const;
  void SetColor(TColor Value);

  // From a TFont or another TTextAttributes.
  void Assign(TPersistent* Source) override;
  // Name, size, style and colour into a TFont (Dest->Assign(this) comes here
  // too); anything else is refused.
  void AssignTo(TPersistent* Dest) override;

private:
  TCustomRichEdit* FOwner;
};

// Numbering of paragraphs; the values are the platform's numbering codes.
enum TNumberingStyle { nsNone, nsBullet, nsArabic, nsLowerLetter, nsUpperLetter, nsLowerRoman, nsUpperRoman };
// What follows a number or letter: "1)", "(1)", "1." or "1".
enum TNumberingPunctuation { npParen = 0x000, npParens = 0x100, npPeriod = 0x200, npPlain = 0x300 };

// The paragraph formats of the selected paragraphs (read from the first,
// written to all of them).
class TParaAttributes : public TPersistent {
public:
  explicit TParaAttributes(TCustomRichEdit* Owner) : FOwner(Owner) {}

  TAlignment Alignment() const;
  void SetAlignment(TAlignment Value);
  int FirstIndent() const;
  void SetFirstIndent(int Value);
  int LeftIndent() const;
  void SetLeftIndent(int Value);
  int RightIndent() const;
  void SetRightIndent(int Value);
  TNumberingStyle Numbering() const;
  void SetNumbering(TNumberingStyle Value);
  int NumberingStart() const;
  void SetNumberingStart(int Value);
  TNumberingPunctuation NumberingStyle() const;
  void SetNumberingStyle(TNumberingPunctuation Value);
  // Space between the number and the text, in twips.
  int NumberingTab() const;
  void SetNumberingTab(int Value);
  // Tab stops in points.
  int TabCount() const;
  int Tab(int Index) const;
  void SetTab(int Index, int Value);
  void SetTabCount(int Value);

  void Assign(TPersistent* Source) override;

private:
  TCustomRichEdit* FOwner;
};

enum TSearchType { stWholeWord, stMatchCase };
using TSearchTypes = TSet<TSearchType>;

using TURLClickEvent = std::function<void(TObject* Sender, const String& URL)>;

class TCustomRichEdit : public TCustomEdit {
public:
  explicit TCustomRichEdit(TComponent* AOwner);
  ~TCustomRichEdit() override;

  // The paragraphs as plain text lines.
  TStrings* Lines() const { return FLines; }
  void SetLines(TStrings* Value);
  String Text() const override;
  TTextAttributes* SelAttributes() const { return FSelAttributes; }
  void SetSelAttributes(TTextAttributes* Value) { FSelAttributes->Assign(Value); }
  TParaAttributes* Paragraph() const { return FParagraph; }
  bool WordWrap() const { return FWordWrap; }
  void SetWordWrap(bool Value);
  TScrollStyle ScrollBars() const { return FScrollBars; }
  void SetScrollBars(TScrollStyle Value);
  bool WantTabs() const override { return FWantTabs; }
  void SetWantTabs(bool Value) { FWantTabs = Value; }
  bool WantsKey(Word Key) const override { return Key == VK_RETURN; }
  void SetReadOnly(bool Value) override;
  // Files and streams are plain text instead of RTF.
  bool PlainText() const { return FPlainText; }
  void SetPlainText(bool Value) { FPlainText = Value; }
  // http, https and mailto addresses in the text are shown as links; a click
  // on one fires OnURLClick.
  bool AutoURLDetect() const { return FAutoURLDetect; }
  void SetAutoURLDetect(bool Value);

  int SelStart() const override;
  void SetSelStart(int Value) override;
  int SelLength() const override;
  void SetSelLength(int Value) override;
  String SelText() const override;
  void SetSelText(const String& Value) override;
  void SelectAll() override;
  void ClearSelection() override;
  void Clear() override;
  bool CanUndo() const override;
  void Undo() override;
  void CutToClipboard() override;
  void CopyToClipboard() override;
  void PasteFromClipboard() override;
  // The text length in positions.
  int GetTextLen() const;

  // Position of the first match of SearchStr from StartPos within Length
  // positions, or -1. Letter case counts only with stMatchCase.
  int FindText(const String& SearchStr, int StartPos, int Length, TSearchTypes Options) const;

  // The whole content as RTF, or (PlainText) as text.
  QByteArray RtfText() const;
  // Replaces the content with RTF (or plain text when Data is not RTF); a fault
  // in the RTF keeps what was read before it (LastReadError tells it).
  void SetRtfText(const QByteArray& Data);
  const String& LastReadError() const { return FLastReadError; }
  // RTF files (plain text when the file is no RTF or PlainText is set). Raises
  // EFOpenError / EFCreateError naming the file.
  void LoadFromFile(const String& FileName);
  void SaveToFile(const String& FileName) const;

  // Height in pixels of the content laid out Width pixels wide (without margins).
  int ContentHeight(int Width) const;
  // Draws the content laid out Target's width into Target, shifted by
  // (OffsetX, OffsetY) and clipped to Target, on Color.
  void PaintContent(QPainter* Painter, const TRect& Target, int OffsetX, int OffsetY) const;
  // The link address at a client point, empty when there is none.
  String URLAt(const TPoint& P) const;

  TNotifyEvent OnSelectionChange;
  TURLClickEvent OnURLClick;

  QTextEdit* Editor() const;

protected:
  void ApplyTextToWidget() override;
  void ApplyColorToWidget() override;
  void ApplyFontToWidget() override;
  bool WidgetEvent(QEvent* Event) override;

private:
  friend class TRichEditStrings;
  void UpdateLinks();
  // A copy of the document laid out Width pixels wide, kept until the content changes.
  QTextDocument* LayoutCopy(int Width) const;
  mutable std::unique_ptr<QTextDocument> FLayoutDoc;
  mutable int FLayoutWidth = -1;
  TStrings* FLines;
  TTextAttributes* FSelAttributes;
  TParaAttributes* FParagraph;
  bool FWordWrap = true;
  TScrollStyle FScrollBars = ssBoth;
  bool FWantTabs = false;
  bool FPlainText = false;
  bool FAutoURLDetect = false;
  String FLastReadError;
};

class TRichEdit : public TCustomRichEdit {
public:
  explicit TRichEdit(TComponent* AOwner) : TCustomRichEdit(AOwner) {}
};
