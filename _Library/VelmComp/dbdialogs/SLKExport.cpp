#include "SLKExport.h"

#include "ComCtrls.h"
#include "DBGrids.h"
#include "Encoding.h"
#include "SysUtils.h"
#include "SysUtilsDecimal.h"
#include "TreeNodes.h"
#include "vStringGridEd.h"
#include "vdbtool.h"

#include <cmath>
#include <cstdio>

namespace {

const QChar Esc(27);

// Float, currency and BCD values and date-times are written as numbers;
// integers are written as their text.
bool IsNumericType(TFieldType T) {
  switch (T) {
    case ftFloat: case ftCurrency: case ftBCD: case ftFMTBcd: case ftExtended: case ftSingle:
    case ftDate: case ftTime: case ftDateTime: case ftTimeStamp:
      return true;
    default: return false;
  }
}

bool IsQuotedType(TField* F) { return F && (IsQuotedField(F) || F->DataType() == ftBoolean); }

// The first day a spreadsheet counts (1 January 1900).
constexpr double kFirstSheetDay = 2.0;

}  // namespace

TSLKExport::TSLKExport(TComponent* AOwner) : TvSheetExportComponent(AOwner) {
  FSetFontName = QStringLiteral("Arial");
  VelmCompConfig().DoVelmCompGeneralEventSimple(this, VCGE_Created);
}


void TSLKExport::ExportLine(const String& Text) {
  if (!Text.isEmpty()) ExportResult()->Add(Text);
}

// ---- values ----

String TSLKExport::FieldPart(const String& Text) {
  if (!Text.contains(u';')) return Text;
  String R = Text;
  R.replace(u';', QStringLiteral(";;"));
  return R;
}

String TSLKExport::NumberValue(Extended Value) const {
  if (!std::isfinite(Value)) return PrepareValue(FloatToStr(Value), false, true);
  return FloatToShortestStr(double(Value));
}

String TSLKExport::PrepareValue(const String& Text, bool Numeric, bool Quoted) const {
  String V = TrimData() ? Trim(Text) : Text;
  if (Numeric) {
    V.replace(FormatSettings.DecimalSeparator, u'.');
  } else {
    V = ReplaceLineBreaks(V, String(Esc) + QStringLiteral(" :"));
    if (Quoted) {
      if (V.size() > 250) {
        V.truncate(247);
        if (V.endsWith(String(Esc) + u' ')) V.chop(2);
        if (V.endsWith(Esc)) V.chop(1);
        V += QStringLiteral("...");
      }
      V = u'"' + V + u'"';
    }
  }
  return FieldPart(V);
}

void TSLKExport::CheckCodePage(const String& Text, int Col, int Row) const {
  if (CanEncodeText(Text, TEncoding::ANSI())) return;
  throw Exception(QStringLiteral("The value \"%1\" in row %2, column %3 holds characters that the code page %4 cannot "
                                 "store: %5.")
                      .arg(Text.left(100), QString::number(Row), QString::number(Col), LegacyCodePage(),
                           CharactersNotEncodable(Text, TEncoding::ANSI())));
}

// ---- records ----

namespace {

// "Prefix" + A, or "Prefix" + A + Mid + B: the records of the row loop,
// without the cost of formatting.
String Rec(const char* Prefix, int A, const char* Mid = nullptr, int B = 0) {
  char Buf[64];
  const int N = Mid ? std::snprintf(Buf, sizeof Buf, "%s%d%s%d", Prefix, A, Mid, B)
                    : std::snprintf(Buf, sizeof Buf, "%s%d", Prefix, A);
  return QString::fromLatin1(Buf, N);
}

}  // namespace

void TSLKExport::Position(int ACol, int ARow) { ExportLine(Rec("C;X", ACol, ";Y", ARow)); }

String TSLKExport::ColumnFormat(int I) const {
  String Fmt;
  if (StringGrid) {
    const int C = ColumnIndex(I);
    if (const TvStringGridEdColumn* Col = StringGrid->ColumnOf(C))
      if (Col->DataType() != sgdText) Fmt = Col->NumFormat();
  } else if (IsDatasetSource()) {
    if (auto* F = dynamic_cast<TNumericField*>(ColumnField(I))) Fmt = F->DisplayFormat();
  }
  if (Fmt.isEmpty()) Fmt = FDefaultNumFormat;
  return Fmt.isEmpty() ? QStringLiteral("General") : Fmt;
}

void TSLKExport::WriteFormats() {
  ExportLine(QStringLiteral("P;PGeneral"));
  ExportLine(QStringLiteral("P;P") +
             FieldPart(FDefaultDateFormat.isEmpty() ? QStringLiteral("d/m/yyyy") : FDefaultDateFormat));
  ExportLine(QStringLiteral("P;P") + FieldPart(FDefaultTimeFormat.isEmpty() ? QStringLiteral("h:mm") : FDefaultTimeFormat));
  for (int I = 0; I < FN->Count(); ++I) ExportLine(QStringLiteral("P;P") + FieldPart(ColumnFormat(I)));
}

void TSLKExport::WriteColumnWidths() {
  ExportLine(QStringLiteral(";"));
  ExportLine(QStringLiteral("; Column Width"));
  for (int I = 0; I < FN->Count(); ++I) {
    int W = 0;
    if (StringGrid) W = StringGrid->GetColumnDataWidth(ColumnIndex(I), 10000);
    else if (TreeView) W = 50;
    else if (TField* F = ColumnField(I)) W = F->DisplayWidth();
    W = std::min(W, 50);
    if (W < 6) W = 5;
    const int Col = X + I;
    ExportLine(QStringLiteral("F;W%1 %2 %3").arg(Col).arg(Col).arg(W + 2));
  }
}

void TSLKExport::WriteTitles() {
  TStringList Titles;
  BuildTitleList(&Titles, true);
  ExportLine(QStringLiteral(";"));
  ExportLine(QStringLiteral("; Title"));
  Position(X, Y);
  for (int I = 0; I < FN->Count(); ++I) {
    const String T = I < Titles.Count() ? Titles.Strings(I) : String();
    CheckCodePage(T, X + I, Y);
    ExportLine(QStringLiteral("C;X%1;K").arg(X + I) + PrepareValue(T, false, true));
  }
  ++Y;
}

void TSLKExport::WriteRecord() {
  ExportLine(QStringLiteral(";"));
  ExportLine(QStringLiteral("; Row"));
  Position(X, Y);
  if (FKinds.size() != size_t(FN->Count())) {
    // Once per run: how each column's field is written.
    FKinds.clear();
    for (int I = 0; I < FN->Count(); ++I) {
      TField* F = ColumnField(I);
      TColumnKind K;
      if (F) {
        K.DateTime = IsDateTimeField(F);
        K.NumericField = dynamic_cast<TNumericField*>(F) != nullptr;
        K.Numeric = IsNumericType(F->DataType());
        K.DayCounted = F->DataType() == ftDate || F->DataType() == ftDateTime || F->DataType() == ftTimeStamp;
        K.Quoted = IsQuotedType(F);
      }
      FKinds.push_back(K);
    }
  }
  for (int I = 0; I < FN->Count(); ++I) {
    const int Col = X + I;
    TField* F = ColumnField(I);
    if (!F || F->IsNull()) continue;
    const TColumnKind& K = FKinds[size_t(I)];
    // A text or bytes the column holds where a number or a date was due is
    // written as the quoted text the field shows: unquoted, a reader takes it
    // for a number.
    const Variant V = F->Value();
    const bool OtherKind = HoldsOtherKind(F, V);
    if (K.DateTime && !OtherKind)
      ExportLine(Rec("F;P", std::trunc(V.AsDateTime()) != 0 ? 1 : 2, ";X", Col));
    else if (K.NumericField)
      ExportLine(Rec("F;P", I + 3, ";X", Col));
    else
      ExportLine(Rec("C;X", Col));
    // The sheet counts days from 1900: earlier dates are written as text.
    // A whole-number field's real (a fraction its column holds) is a number too.
    const bool Numeric = (K.Numeric || (K.NumericField && V.IsFloat())) && !OtherKind &&
                         !(K.DayCounted && V.AsDateTime() < kFirstSheetDay);
    String Value;
    if (Numeric) {
      // a currency amount with every digit it holds, beyond a double's fifteen
      // a whole number (one beyond a double's digits in a real field) as its digits
      Value = V.Type() == varCurrency ? PrepareValue(UnitsDecimalText(V.AsCurrencyUnits(), CurrencyScale), true, false)
              : V.IsOrdinal()         ? QString::number(V.AsInt64())
                                      : NumberValue(V.AsDouble());
    } else {
      String Text = FieldText(F, false);
      // A date before 1900 in the locale's words the file's code page lacks
      // ("1753/01/01 13時45分00秒") goes in its ISO form, which every code page stores.
      if (K.DayCounted && !OtherKind && !CanEncodeText(Text, TEncoding::ANSI())) Text = VarDateTimeToStr(V.AsDateTime());
      CheckCodePage(Text, Col, Y);
      Value = PrepareValue(Text, false, K.Quoted || OtherKind);
    }
    ExportLine(QStringLiteral("C;K") + Value);
  }
  ++Y;
  MaxX = X + std::max(0, FN->Count() - 1);
}

void TSLKExport::WriteTreeNode(TTreeNode* Node, int Level) {
  ExportLine(QStringLiteral(";"));
  ExportLine(QStringLiteral("; Row"));
  Position(X, Y);
  ExportLine(QStringLiteral("C;X%1").arg(X + Level));
  CheckCodePage(Node->Text(), X + Level, Y);
  ExportLine(QStringLiteral("C;K") + PrepareValue(Node->Text(), false, true));
  ++Y;
}

void TSLKExport::WriteStringGridRow(int Row) {
  ExportLine(QStringLiteral(";"));
  ExportLine(QStringLiteral("; Row"));
  Position(X, Y);
  for (int I = 0; I < FN->Count(); ++I) {
    const int C = ColumnIndex(I);
    const int Col = X + I;
    if (C < 0) continue;
    const String Cell = StringGrid->Cells(C, Row);
    if (Cell.isEmpty()) continue;
    String Value;
    switch (StringGrid->GetDataType(C, Row)) {
      case sgdNumber:
      case sgdInteger:
        ExportLine(QStringLiteral("F;P%1;X%2").arg(I + 3).arg(Col));
        Value = NumberValue(StringGrid->GetNumCells(C, Row));
        break;
      case sgdDate:
      case sgdTime:
        ExportLine(QStringLiteral("F;P%1;X%2").arg(StringGrid->GetDataType(C, Row) == sgdDate ? 1 : 2).arg(Col));
        Value = NumberValue(StringGrid->GetDateTimeCells(C, Row));
        break;
      default:
        ExportLine(QStringLiteral("C;X%1").arg(Col));
        CheckCodePage(Cell, Col, Y);
        Value = PrepareValue(Cell, false, StringGrid->GetDataType(C, Row) == sgdText);
        break;
    }
    ExportLine(QStringLiteral("C;K") + Value);
  }
  ++Y;
}

void TSLKExport::WriteSumRow() {
  const int First = FStartRow + (ExportFieldName() ? 1 : 0);
  const int Last = Y - 1;
  if (First > Last) return;
  ExportLine(QStringLiteral(";"));
  ExportLine(QStringLiteral("; Sum"));
  Position(X, Y);
  bool Labelled = false;
  for (int I = 0; I < FN->Count(); ++I) {
    const int Col = X + I;
    bool IsText = TreeView != nullptr;
    if (StringGrid) {
      const TvStringGridEdColumn* C = StringGrid->ColumnOf(ColumnIndex(I));
      IsText = C && C->DataType() == sgdText;
    } else if (IsDatasetSource()) {
      IsText = IsQuotedField(ColumnField(I));
    }
    if (IsText) {
      if (!Labelled) ExportLine(QStringLiteral("C;X%1;K").arg(Col) + PrepareValue(QStringLiteral("Sum:"), false, true));
      Labelled = true;
    } else {
      ExportLine(QStringLiteral("C;X%1;ESUM(R%2C:R%3C)").arg(Col).arg(First).arg(Last));
    }
  }
}

void TSLKExport::CustomHeader() {
  ExportLine(QStringLiteral(";"));
  ExportLine(QStringLiteral("; CustomExport"));
}

void TSLKExport::ExportText(const String& Text, int AX, int AY) {
  CheckCodePage(Text, AX, AY);
  CustomHeader();
  ExportLine(QStringLiteral("C;X%1;Y%2;K").arg(AX).arg(AY) + PrepareValue(Text, false, true));
}

void TSLKExport::ExportNum(Extended Num, int AX, int AY) {
  CustomHeader();
  ExportLine(QStringLiteral("C;X%1;Y%2;K").arg(AX).arg(AY) + NumberValue(Num));
}

void TSLKExport::SetCellFormat(slkCellFormat CellFormat, int AX, int AY) {
  CustomHeader();
  const int Font = CellFormat == cfBold ? 1 : CellFormat == cfItalic ? 2 : 3;
  ExportLine(QStringLiteral("F;X%1;Y%2;SM%3").arg(AX).arg(AY).arg(Font));
}

// ---- the run ----

bool TSLKExport::Run(TSourceType AType, TObject* ASource) {
  if (ExportFile().isEmpty() || !ASource) return false;
  if (!TakeSource(AType, ASource)) return false;
  return GuardedRun([&] {
    ExportResult()->Clear();
    BuildColumnList(true);
    FKinds.clear();
    ExportLine(FSLKIdHeaderLine.isEmpty() ? QStringLiteral("ID;SLKExport") : FSLKIdHeaderLine);
    Y = FStartRow;
    X = FStartCol;
    MaxX = X;
    WriteFormats();
    if (WithFonts()) {
      const String Font = QStringLiteral("P;F") + FieldPart(FSetFontName);
      ExportLine(Font);
      ExportLine(Font + QStringLiteral(";SB"));
      ExportLine(Font + QStringLiteral(";SI"));
      ExportLine(Font + QStringLiteral(";SU"));
    }
    if (OnBeforeExport) OnBeforeExport(this, X, Y);
    if (Dataset || TreeView || StringGrid) {
      if (FSetColWidth) WriteColumnWidths();
      if (ExportFieldName() || ExportStructureOnly()) WriteTitles();
      if (!ExportStructureOnly()) {
        if (!WalkSource([this] { WriteRecord(); },
                        [this](TTreeNode* Node, int Level) { WriteTreeNode(Node, Level); },
                        [this](int Row) { WriteStringGridRow(Row); }, 1))
          return false;
      }
      if (FMakeSumRow) WriteSumRow();
    }
    if (WithFonts()) {
      ExportLine(QStringLiteral(";"));
      ExportLine(QStringLiteral("; Global Formating"));
      if (ExportFieldName()) ExportLine(QStringLiteral("F;R%1;SM1").arg(FStartRow));
      if (FMakeSumRow) ExportLine(QStringLiteral("F;R%1;SM1").arg(Y));
    }
    if (OnAfterExport) OnAfterExport(this, MaxX, Y);
    ExportLine(QStringLiteral("E"));
    const int Bad = WriteExportLines(ExportFile(), *ExportLines(), TEncoding::ANSI(), false);
    if (Bad >= 0) {
      const String Line = ExportResult()->Strings(Bad);
      throw Exception(QStringLiteral("Line %1 of the file, \"%2\", holds characters that the code page %3 cannot "
                                     "store: %4.")
                          .arg(QString::number(Bad + 1), Line.left(100), LegacyCodePage(),
                               CharactersNotEncodable(Line, TEncoding::ANSI())));
    }
    DoActionAfter();
    return true;
  });
}
