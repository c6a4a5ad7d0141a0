#include "TXTExport.h"

#include "ComCtrls.h"
#include "DBGrids.h"
#include "SysUtils.h"
#include "TreeNodes.h"
#include "vStringGridEd.h"
#include "vdbtool.h"
#include "vtool.h"

#include <QStringList>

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

void TTXTExport::ScanValue(QStringView V, bool& Breaks, bool& Separator, bool& Apostrophe) const {
  const bool OneSeparator = FFieldSeparator.size() == 1, OneApostrophe = FTextApostrophe.size() == 1;
  const char16_t Sep = OneSeparator ? FFieldSeparator[0].unicode() : 0;
  const char16_t Apo = OneApostrophe ? FTextApostrophe[0].unicode() : 0;
  Breaks = Separator = Apostrophe = false;
  for (const QChar C : V) {
    const char16_t U = C.unicode();
    Breaks = Breaks || U == u'\r' || U == u'\n';
    Separator = Separator || (OneSeparator && U == Sep);
    Apostrophe = Apostrophe || (OneApostrophe && U == Apo);
  }
  if (!OneSeparator && !FFieldSeparator.isEmpty()) Separator = V.contains(FFieldSeparator);
  if (!OneApostrophe && !FTextApostrophe.isEmpty()) Apostrophe = V.contains(FTextApostrophe);
}

void TTXTExport::AppendValue(String& Line, const String& Value, bool TypeQuoted) const {
  bool Breaks, Separator, Apostrophe;
  ScanValue(Value, Breaks, Separator, Apostrophe);
  // A reader splits a value at the separator and ends it at a line break or
  // an apostrophe: such a value is quoted, whatever its type.
  const bool CanQuote = !FTextApostrophe.isEmpty() && !FixedWidth();
  const bool Quoted = !FTextApostrophe.isEmpty() && (TypeQuoted || (CanQuote && (Separator || Apostrophe || Breaks)));
  const bool Replaced = Breaks && !(Quoted && CanQuote);
  const String V = Replaced ? ReplaceLineBreaks(Value, FMemoEOLString) : Value;
  if (!Quoted) {
    Line += V;
    return;
  }
  Line += FTextApostrophe;
  if (Replaced ? V.contains(FTextApostrophe) : Apostrophe)
    Line += String(V).replace(FTextApostrophe, FTextApostrophe + FTextApostrophe);
  else
    Line += V;
  Line += FTextApostrophe;
}

void TTXTExport::AppendField(String& Line, const String& Value, bool TypeQuoted, bool Fit, int Width,
                             TAlignment Alignment) const {
  if (!Fit) {
    AppendValue(Line, PrepareValue(Value), TypeQuoted);
    return;
  }
  String V;
  AppendValue(V, PrepareValue(Value), TypeQuoted);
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
  // One line, built in the room the lines before it left.
  FLine.resize(0);
  bool First = true;
  for (const TTextColumn& C : FColumns) {
    if (!First) FLine += FFieldSeparator;
    First = false;
    AppendField(FLine, FieldText(C.Field, true), C.Quoted, FixedWidth(), C.Width, C.Alignment);
  }
  // The first line tells the room the rows will take: taken at once.
  if (!FRoomTaken) {
    ExportLines()->Reserve(qsizetype(std::max(RecCount, 1)) * (FLine.size() + FLine.size() / 4 + 2));
    FRoomTaken = true;
  }
  ExportLine(FLine);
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
  // UTF-8 with its mark when a line needs a character the code page lacks.
  TEncoding* Encoding = FFileFormat.Encoding ? FFileFormat.Encoding : TEncoding::ANSI();
  const bool WithBOM = FFileFormat.Encoding ? FFileFormat.WithBOM : false;
  QByteArray Bytes;
  if (EncodeLines(*ExportLines(), Encoding, WithBOM, Bytes) >= 0) EncodeLines(*ExportLines(), TEncoding::UTF8(), true, Bytes);
  WriteFileAtomic(ExportFile(), Bytes);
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
