// The RTF tokenizer: cuts RTF text (such as a memo field stored as RTF) into a flat
// list of text runs, control words and whole groups, keeps the control words a
// caller understands, and reads the document's font table.
#pragma once

#include "Classes.h"

#include <memory>

class TvRTFParser : public TComponent {
public:
  explicit TvRTFParser(TComponent* AOwner);
  ~TvRTFParser() override;

  const String& RtfContent() const { return FRtfContent; }
  void SetRtfContent(const String& Value) { FRtfContent = Value; }
  // One element per line: a text, a control word ("\b0") or a whole group ("{\b x}").
  TStrings* RtfElements() const;
  // Lines key=name: the font's control word without its backslash ("f0") and its name.
  // Never cleared by a parse: a second parse adds keys and overwrites values.
  TStrings* FontTable() const;

  // True when the content begins with "{\rtf1" (any letter case).
  bool IsRtfFormat() const;
  // Fills RtfElements from the content; SupportedTags holds the patterns of the
  // control words and groups to keep ("\par", "\f#" for \f and a number, "{\b*"
  // for a prefix); nullptr keeps every one. Text on both sides of a dropped element
  // is joined. Content that is not RTF gives no elements.
  void ParseRtfContent(TStrings* SupportedTags);

private:
  void SplitRtfElements(const String& S);
  void FilterRtfElements(TStrings* SupportedTags);
  bool MatchSupportedTag(TStrings* SupportedTags, const String& Item) const;
  void ParseFontTable(const String& Item);
  void AppendCh1() { ResStr += Ch1; }
  void FlushResStr();
  bool EndActiveTag();

  String FRtfContent;
  std::unique_ptr<TStringList> FRtfElements;
  std::unique_ptr<TStringList> FFontTable;
  std::unique_ptr<TStringList> TempTags;
  QChar Ch1;
  QChar Ch2;
  String ResStr;
  bool IsTagActive = false;
};
