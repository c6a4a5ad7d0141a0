#include "TXTExport.h"

#include "ComCtrls.h"
#include "DBGrids.h"
#include "SysUtils.h"
#include "TreeNodes.h"
#include "vStringGridEd.h"
#include "vdbtool.h"
#include "vtool.h"

#include <QStringList>
#include <cstdint>

TTXTExport::TTXTExport(TComponent* AOwner) : TvExportComponent(AOwner) {
  VelmCompConfig().DoVelmCompGeneralEventSimple(this, VCGE_Created);
}


void TTXTExport::ExportLine(const String& Text) { ExportResult()->Add(Text); }

// ---- values ----

String TTXTExport::PrepareValue(const String& Value) const {
  String V = TrimData() ? Trim(Value) : Value;
  // Every kind of line break alike: CR LF, a lone CR and a lone LF.
  if (FExportMemoFields) V = ReplaceLineBreaks(V, FMemoEOLString);
  return V;
}

TTXTExport::TValueMarks TTXTExport::ScanValue(QStringView V) const {
  const bool OneSeparator = FFieldSeparator.size() == 1, OneApostrophe = FTextApostrophe.size() == 1;
  const char16_t Sep = OneSeparator ? FFieldSeparator[0].unicode() : u'\n';
  const char16_t Apo = OneApostrophe ? FTextApostrophe[0].unicode() : u'\n';
  // The characters looked for are mostly below '@' (CR, LF, ';', ',', '"', '\''):
  // one bit test passes over every other character of the value.
  std::uint64_t Low = (std::uint64_t(1) << u'\r') | (std::uint64_t(1) << u'\n');
  for (const char16_t C : {Sep, Apo})
    if (C < 64) Low |= std::uint64_t(1) << C;
  TValueMarks M;
  for (const QChar Ch : V) {
    const char16_t U = Ch.unicode();
    if (U < 64 ? !((Low >> U) & 1) : U != Sep && U != Apo) continue;
    M.Breaks = M.Breaks || U == u'\r' || U == u'\n';
    M.Separator = M.Separator || (OneSeparator && U == Sep);
    M.Apostrophe = M.Apostrophe || (OneApostrophe && U == Apo);
  }
  if (!OneSeparator && !FFieldSeparator.isEmpty()) M.Separator = V.contains(FFieldSeparator);
  if (!OneApostrophe && !FTextApostrophe.isEmpty()) M.Apostrophe = V.contains(FTextApostrophe);
  return M;
}

void TTXTExport::AppendValue(String& Line, const String& Value, bool TypeQuoted) const {
  // The value prepared (PrepareValue), looked at once for what decides its writing.
  String V = TrimData() ? Trim(Value) : Value;
  TValueMarks M = ScanValue(V);
  if (M.Breaks && FExportMemoFields) {
    V = ReplaceLineBreaks(V, FMemoEOLString);
    M = ScanValue(V);
  }
  // A reader splits a value at the separator and ends it at a line break or
  // an apostrophe: such a value is quoted, whatever its type. A reader of the
  // user's locale takes a separator that is its decimal separator, between
  // two digits, for the decimal comma of one number ("1,2"): there a value
  // beginning or ending with a digit is quoted too.
  const bool CanQuote = !FTextApostrophe.isEmpty() && !FixedWidth();
  auto Digit = [](QChar C) { return C.unicode() >= '0' && C.unicode() <= '9'; };
  const bool BesideDecimal = FFieldSeparator.size() == 1 && FFieldSeparator[0] == FormatSettings.DecimalSeparator &&
                             !V.isEmpty() && (Digit(V.front()) || Digit(V.back()));
  const bool Quoted = !FTextApostrophe.isEmpty() &&
                      (TypeQuoted || (CanQuote && (M.Separator || M.Apostrophe || M.Breaks || BesideDecimal)));
  if (M.Breaks && !(Quoted && CanQuote)) {
    V = ReplaceLineBreaks(V, FMemoEOLString);
    M.Apostrophe = V.contains(FTextApostrophe);
  }
  if (!Quoted) {
    Line += V;
    return;
  }
  Line += FTextApostrophe;
  if (M.Apostrophe)
    Line += V.replace(FTextApostrophe, FTextApostrophe + FTextApostrophe);
  else
    Line += V;
  Line += FTextApostrophe;
}

void TTXTExport::AppendField(String& Line, const String& Value, bool TypeQuoted, bool Fit, int Width,
                             TAlignment Alignment) const {
  if (!Fit) {
    AppendValue(Line, Value, TypeQuoted);
    return;
  }
  String V;
  AppendValue(V, Value, TypeQuoted);
  Line += FitValue(V, Width, Alignment);
}

String TTXTExport::FitValue(const String& Value, int Width, TAlignment Alignment) const {
  String V = Value;
  if (V.size() > Width) V = V.left(std::max(0, Width - 2)) + QStringLiteral("..");
  switch (Alignment) {
    case taRightJustify: return PadLeftChar(V, FFillChar, Width);
    case taCenter: return PadRightChar(PadLeftChar(V, FFillChar, int(V.size()) + (Width - int(V.size())) / 2),
                                       FFillChar, Width);
    default: return PadRightChar(V, FFillChar, Width);
  }
}

bool TTXTExport::ColumnLayout(int I, int Row, int& Width, TAlignment& Alignment) const {
  Width = 200;
  Alignment = taLeftJustify;
  if (StringGrid) {
    const int C = ColumnIndex(I);
    if (C < 0) return false;
    Width = C < int(FStringGridWidths.size()) ? FStringGridWidths[size_t(C)] : 10;
    Alignment = StringGrid->GetDataAlignment(C, Row);
  } else if (TField* F = ColumnField(I)) {
    Width = F->DisplayWidth();
    Alignment = F->Alignment();
  }
  return true;
}

// ---- lines ----

void TTXTExport::WriteTitle() {
  if (TreeView) {
    ExportLine(String());
    return;
  }
  TStringList Titles;
  BuildTitleList(&Titles, FExportMemoFields);
  String Line;
  for (int I = 0; I < FN->Count(); ++I) {
    if (I > 0) Line += FFieldSeparator;
    int Width = 0;
    TAlignment Alignment = taLeftJustify;
    const bool Fit = FixedWidth() && ColumnLayout(I, 0, Width, Alignment);
    AppendField(Line, I < Titles.Count() ? Titles.Strings(I) : String(), false, Fit, Width, Alignment);
  }
  ExportLine(Line);
}

void TTXTExport::WriteRecord() {
  // One line, written where the result keeps it.
  String& Line = ExportLines()->OpenLine();
  const qsizetype Begin = Line.size();
  bool First = true;
  for (const TTextColumn& C : FColumns) {
    if (!First) Line += FFieldSeparator;
    First = false;
    AppendField(Line, FieldText(C.Field, true), C.Quoted, FixedWidth(), C.Width, C.Alignment);
  }
  const qsizetype Length = Line.size() - Begin;
  ExportLines()->CloseLine();
  // The first line tells the room the rows will take: taken at once.
  if (!FRoomTaken) {
    ExportLines()->Reserve(qsizetype(std::max(RecCount, 1)) * (Length + Length / 4 + 2));
    FRoomTaken = true;
  }
}

void TTXTExport::WriteStringGridRow(int Row) {
  String Line;
  bool First = true;
  for (int I = 0; I < FN->Count(); ++I) {
    const int C = ColumnIndex(I);
    if (C < 0) continue;
    if (!First) Line += FFieldSeparator;
    First = false;
    int Width = 0;
    TAlignment Alignment = taLeftJustify;
    const bool Fit = FixedWidth() && ColumnLayout(I, Row, Width, Alignment);
    AppendField(Line, StringGrid->Cells(C, Row), false, Fit, Width, Alignment);
  }
  ExportLine(Line);
}

// ---- the run ----

void TTXTExport::SaveFile() {
  // The encoding the appended file was read in, else the legacy code page;
  // UTF-8 with its mark when a line needs a character the code page lacks, or
  // when the code page's bytes would be read back in another encoding (as
  // UTF-8, or as UTF-16 after bytes that make a byte-order mark).
  TEncoding* Encoding = FFileFormat.Encoding ? FFileFormat.Encoding : TEncoding::ANSI();
  const bool WithBOM = FFileFormat.Encoding ? FFileFormat.WithBOM : false;
  if (WriteExportLines(ExportFile(), *ExportLines(), Encoding, WithBOM, true) != -1)
    WriteExportLines(ExportFile(), *ExportLines(), TEncoding::UTF8(), true);
}

bool TTXTExport::Run(TSourceType AType, TObject* ASource) {
  if (!TakeSource(AType, ASource)) return false;
  return GuardedRun([&] {
    ExportResult()->Clear();
    FFileFormat = TTextFormat();
    if (FAppendToFile && !ExportFile().isEmpty() && FileExists(ExportFile()))
      ExportResult()->SetText(ReadTextFile(ExportFile(), nullptr, &FFileFormat));
    BuildColumnList(FExportMemoFields);
    // How each dataset column is written, decided once.
    FColumns.clear();
    for (int I = 0; I < FN->Count(); ++I)
      if (TField* F = ColumnField(I))
        FColumns.push_back({F, FExportAllAsText || IsQuotedField(F), F->DisplayWidth(), F->Alignment()});
    FRoomTaken = false;
    FStringGridWidths.clear();
    if (StringGrid)
      for (int C = 0; C < StringGrid->ColCount(); ++C)
        FStringGridWidths.push_back(StringGrid->GetColumnDataWidth(C, 10000));
    if (OnBeforeExport) OnBeforeExport(this);
    if (ExportFieldName() || ExportStructureOnly()) WriteTitle();
    if (!ExportStructureOnly()) {
      const bool Done = WalkSource(
          [this] { WriteRecord(); },
          [this](TTreeNode* Node, int Level) {
            ExportLine(String(Level * 2, u' ') + ReplaceLineBreaks(PrepareValue(Node->Text()), FMemoEOLString));
          },
          [this](int Row) { WriteStringGridRow(Row); }, 0);
      if (!Done) return false;
    }
    if (OnAfterExport) OnAfterExport(this);
    FreeColumnList();
    if (!ExportFile().isEmpty()) {
      SaveFile();
      DoActionAfter();
    }
    return true;
  });
}
