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
  if (FExportMemoFields && V.contains(u'\r')) {
    V.replace(QStringLiteral("\r\n"), FMemoEOLString);
    V.replace(u'\r', FMemoEOLString);
  }
  return V;
}

String TTXTExport::QuoteValue(const String& Value, bool TypeQuoted) const {
  const bool CanQuote = !FTextApostrophe.isEmpty() && !FixedWidth();
  bool Quoted = TypeQuoted;
  // A reader splits a value at the separator and ends it at a line break or
  // an apostrophe: such a value is quoted, whatever its type.
  if (CanQuote && ((!FFieldSeparator.isEmpty() && Value.contains(FFieldSeparator)) ||
                   Value.contains(FTextApostrophe) || Value.contains(u'\r') || Value.contains(u'\n')))
    Quoted = true;
  String V = Value;
  if (!(Quoted && CanQuote)) V = ReplaceLineBreaks(V, FMemoEOLString);
  if (!Quoted) return V;
  if (!FTextApostrophe.isEmpty()) V.replace(FTextApostrophe, FTextApostrophe + FTextApostrophe);
  return FTextApostrophe + V + FTextApostrophe;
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
  QStringList Parts;
  for (int I = 0; I < FN->Count(); ++I) {
    String V = QuoteValue(PrepareValue(I < Titles.Count() ? Titles.Strings(I) : String()), false);
    int Width;
    TAlignment Alignment;
    if (FixedWidth() && ColumnLayout(I, 0, Width, Alignment)) V = FitValue(V, Width, Alignment);
    Parts << V;
  }
  ExportLine(Parts.join(FFieldSeparator));
}

void TTXTExport::WriteRecord() {
  QStringList Parts;
  for (int I = 0; I < FN->Count(); ++I) {
    TField* F = ColumnField(I);
    if (!F) continue;
    String V = QuoteValue(PrepareValue(FieldText(F, true)), FExportAllAsText || IsQuotedField(F));
    if (FixedWidth()) V = FitValue(V, F->DisplayWidth(), F->Alignment());
    Parts << V;
  }
  ExportLine(Parts.join(FFieldSeparator));
}

void TTXTExport::WriteStringGridRow(int Row) {
  QStringList Parts;
  for (int I = 0; I < FN->Count(); ++I) {
    const int C = ColumnIndex(I);
    if (C < 0) continue;
    String V = QuoteValue(PrepareValue(StringGrid->Cells(C, Row)), false);
    int Width;
    TAlignment Alignment;
    if (FixedWidth() && ColumnLayout(I, Row, Width, Alignment)) V = FitValue(V, Width, Alignment);
    Parts << V;
  }
  ExportLine(Parts.join(FFieldSeparator));
}

// ---- the run ----

void TTXTExport::SaveFile() {
  // The encoding the appended file was read in, else the legacy code page;
  // UTF-8 with its mark when a line needs a character the code page lacks.
  TEncoding* Encoding = FFileFormat.Encoding ? FFileFormat.Encoding : TEncoding::ANSI();
  bool WithBOM = FFileFormat.Encoding ? FFileFormat.WithBOM : false;
  if (Encoding->IsSingleByte() && FirstLineNotEncodable(ExportResult(), Encoding) >= 0) {
    Encoding = TEncoding::UTF8();
    WithBOM = true;
  }
  ExportResult()->SetWriteBOM(WithBOM);
  ExportResult()->SaveToFile(ExportFile(), Encoding);
}

bool TTXTExport::Run(TSourceType AType, TObject* ASource) {
  if (!TakeSource(AType, ASource)) return false;
  return GuardedRun([&] {
    ExportResult()->Clear();
    FFileFormat = TTextFormat();
    if (FAppendToFile && !ExportFile().isEmpty() && FileExists(ExportFile()))
      ExportResult()->SetText(ReadTextFile(ExportFile(), nullptr, &FFileFormat));
    BuildColumnList(FExportMemoFields);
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
