/*
 * Holds the bodies of the fuzz targets. Each one turns raw bytes into input for one report helper,
 * runs it, and traps through Require when the result or the exception it raises falls outside
 * fixed bounds. Each dataset is built once in a function-local static and shared by every later
 * call. The RTF target also keeps one temporary directory for the process's lifetime and rewinds
 * its dataset before each run.
 */
#include "reports_fuzz_targets.h"

#include "KoBarcode.h"
#include "NumToText.h"
#include "SysExcept.h"
#include "MemDataSet.h"
#include "u_rtfparser.h"
#include "vReportLang.h"
#include "RTFReport2.h"
#include "vXMLReport.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cmath>
#include <cstring>

namespace {

// Calls __builtin_trap, which a fuzzer reports as a crash; unlike assert, it does not depend on
// NDEBUG.
void Require(bool Condition) {
  if (!Condition) __builtin_trap();
}

}  // namespace

void FuzzRtfTokenizer(const uint8_t* Data, size_t Size) {
  // The "{\rtf1" prefix is always present, so even empty input yields six characters of content.
  const String Content = "{\\rtf1" + String::fromUtf8(reinterpret_cast<const char*>(Data), qsizetype(Size));
  TvRTFParser P(nullptr);
  P.SetRtfContent(Content);
  TStringList Tags;
  // Odd sizes parse with the tag filter and even sizes without it, so both paths are covered.
  if (Size % 2) {
    Tags.Add("\\par");
    Tags.Add("\\f#");
    Tags.Add("{\\b*");
    Tags.Add("\\u*");
  }
  P.ParseRtfContent(Size % 2 ? &Tags : nullptr);
  // Elements come from the content: they never hold more than it, bar the blank
  // before an escaped literal.
  qsizetype Total = 0;
  for (int I = 0; I < P.RtfElements()->Count(); ++I) Total += P.RtfElements()->Strings(I).size();
  Require(Total <= Content.size() + P.RtfElements()->Count());
  Require(P.FontTable()->Count() <= Content.size());
}

void FuzzBarcode(const uint8_t* Data, size_t Size) {
  if (Size < 3) return;
  TKoBarcode B(nullptr);
  // The modulo can also select bcTypeUndefined itself.
  B.SetBarCodeType(TBarcodeType(Data[0] % (bcTypeUndefined + 1)));
  B.SetUseCheckSum(Data[1] & 1);
  B.SetShowText(Data[1] & 2);
  // The high nibble gives ratios from 1.5 (0) up to 5.25 (15).
  B.SetRatio(1.5 + (Data[1] >> 4) * 0.25);
  B.SetBarCode(String::fromUtf8(reinterpret_cast<const char*>(Data + 3), qsizetype(Size - 3)));
  try {
    // Width runs from 0 to 1020 in steps of 4.
    B.SetWidth(Data[2] * 4);
    Require(B.Modul() >= 1 && B.Modul() <= 49);
    const String M = B.MakeModules();
    // Accepted module characters are 0–3, 5–8 and A–D; 4 and 9 are rejected.
    for (QChar C : M) Require((C >= '0' && C <= '3') || (C >= '5' && C <= '8') || (C >= 'A' && C <= 'D'));
    Require(B.Width() > 0);
    if (Data[1] & 4) {
      TBitmap Bmp;
      Bmp.SetSize(200, 60);
      // Height is 0 to 59, so it never exceeds the 60-pixel bitmap.
      B.SetHeight(Data[2] % 60);
      B.SetAutoFontSize(Data[1] & 8);
      B.DrawBarcode(Bmp.Canvas());
      Require(B.ShowTextFont()->Size() >= 1);
    }
  } catch (const Exception& E) {
    const String& Msg = E.Message();
    // Only these four messages are accepted; an exception of another type escapes the target.
    Require(Msg == "Barcode must be numeric" || Msg.contains(" bad Data <") ||
            Msg.startsWith("Invalid length for barcode") || Msg.endsWith("wrong BarcodeType"));
  }
}

void FuzzAmountInWords(const uint8_t* Data, size_t Size) {
  if (Size < 9) return;
  double V;
  // memcpy gives any bit pattern, including NaN and infinities, without aliasing problems.
  std::memcpy(&V, Data, sizeof V);
  static const char* const Currencies[4] = {"", "short", "long", "EUR"};
  try {
    // Bit 0 selects the language and bits 1–2 index Currencies (0 to 3).
    const String Words = NumToWords(Data[8] & 1 ? "CZ" : "EN", " ", Currencies[(Data[8] >> 1) & 3], V, "");
    Require(!Words.isEmpty() && std::isfinite(V) && std::fabs(V) < 1e15);
  } catch (const Exception& E) {
    Require(E.Message() == "Number out of range");
    // Values from 999999999999999 up to 1e15 may either succeed or throw.
    Require(!std::isfinite(V) || std::fabs(V) >= 999999999999999.0);
  }
}

void FuzzTemplate(const uint8_t* Data, size_t Size) {
  // Built on the first call and never freed, so all later calls reuse the same two records.
  static TMemDataSet* A = [] {
    auto* DS = new TMemDataSet(nullptr);
    DS->FieldDefs()->Add("Name", ftWideString, 20);
    DS->FieldDefs()->Add("Qty", ftInteger);
    DS->FieldDefs()->Add("Paid", ftBoolean);
    DS->CreateDataSet();
    DS->AppendRecord({"Anna", 2, true});
    DS->AppendRecord({"Bob", 3, false});
    return DS;
  }();
  TvReportLang L(nullptr);
  L.SetDataSets({A});
  L.Variables()->Add("v=<<A.Name>>");
  // This variable refers to itself.
  L.Variables()->Add("self=<<self>>");
  const String Template = String::fromUtf8(reinterpret_cast<const char*>(Data), qsizetype(Size));
  try {
    const String Out = L.ProcessPart(Template);
    // Bounded output: rows and widths are bounded, so is what a part can grow to.
    Require(Out.size() <= qsizetype(ReportMaxRows) * (Template.size() + ReportMaxWidth + 64));
  } catch (const TReportException& E) {
    // Codes 0 to 7 are accepted.
    Require(E.Code() >= 0 && E.Code() <= 7);
  }
}

void FuzzRtfReport(const uint8_t* Data, size_t Size) {
  static TMemDataSet* A = [] {
    auto* DS = new TMemDataSet(nullptr);
    DS->FieldDefs()->Add("Name", ftWideString, 40);
    DS->FieldDefs()->Add("Qty", ftInteger);
    DS->FieldDefs()->Add("Note", ftMemo);
    DS->CreateDataSet();
    DS->AppendRecord({"{J\\o}hn", 2, "{\\rtf1 a\\par b\\par }"});
    DS->AppendRecord({QString::fromUtf8("\xC5\xBDlu\xC5\xA5"), 3, "x\\\\A.Qty\\\\"});
    return DS;
  }();
  // The directory persists across calls; each call overwrites the template and "out".
  static QTemporaryDir Dir;
  if (Size < 1 || !Dir.isValid()) return;
  // Bit 0 selects the template kind; for example, 0x01 gives "t.txt".
  const bool Text = (Data[0] & 1) != 0;
  const String Template = Dir.filePath(Text ? "t.txt" : "t.rtf");
  QFile F(Template);
  if (!F.open(QIODevice::WriteOnly)) return;
  F.write(reinterpret_cast<const char*>(Data + 1), qint64(Size - 1));
  F.close();
  TRTFReport2 R(nullptr);
  R.ActionAfter = aaNone;
  R.ReportFile = Template;
  R.OutputFile = Dir.filePath("out");
  R.Variables()->Add("v=\\\\A.Name\\\\");
  // Rewinding means every run starts at the first record, whatever an earlier run left.
  A->First();
  try {
    R.Execute({A});
    Require(QFileInfo(R.OutputFile).size() <= qint64(ReportMaxRows) * qint64(Size + ReportMaxWidth + 64) * 8);
  } catch (const TReportException& E) {
    Require(E.Code() >= 0 && E.Code() <= 6);
  } catch (const Exception&) {
  }
}

void FuzzXmlPart(const uint8_t* Data, size_t Size) {
  using namespace vXMLReport;
  if (Size < 1) return;
  static TMemDataSet* A = [] {
    auto* DS = new TMemDataSet(nullptr);
    DS->FieldDefs()->Add("Name", ftWideString, 20);
    DS->FieldDefs()->Add("Qty", ftInteger);
    DS->CreateDataSet();
    DS->AppendRecord({"A&<b>", 2});
    DS->AppendRecord({"\xC5\x99", 3});
    return DS;
  }();
  static const TTemplateFormat Formats[] = {tfDOCX, tfODT, tfXML, tfAutoDetect};
  const TTemplateFormat Format = Formats[Data[0] % 4];
  // Latin-1 maps each byte to one character of at most 0xFF, which Bytes later checks still holds.
  const String Text = QString::fromLatin1(reinterpret_cast<const char*>(Data + 1), qsizetype(Size - 1));
  auto Bytes = [](const String& S) {
    for (QChar C : S) Require(C.unicode() <= 0xFF);
  };
  // The repair and tidy steps on their own: linear, never growing without bound.
  String T = Text;
  RepairSplitTags(T);
  // For example, 10 input characters allow at most 36 after repair.
  Require(T.size() <= 2 * Text.size() + 16);
  RemoveBookmarks(T);
  RemoveEmptyParagraphs(T, Format);
  JoinTouchingTables(T, Format);
  Bytes(T);
  // The whole pipeline as a flat file; nothing is written.
  TvXMLReport R(nullptr);
  R.ActionAfter = aaNone;
  R.TemplateFormat = tfXML;
  R.ReportFile = "/nonexistent-folder/fuzz.xml";
  R.OutputFile = "/nonexistent-folder/out.xml";
  R.Variables()->Add("v=<<A.Name>>");
  String Out;
  // The template text comes from this handler, so the missing folder is never read.
  R.OnGetTemplateStr = [&](TObject*, const String&, String& Content) { Content = Text; };
  R.OnModifyBeforeSave = [&](TObject*, const String&, String& Content) {
    Out = Content;
    // The output is captured here and cleared before saving.
    Content.clear();
  };
  try {
    R.Execute({A});
    Bytes(Out);
  } catch (const TReportException& E) {
    // This engine may also report negative codes, down to -3.
    Require(E.Code() >= -3 && E.Code() <= 7);
  }
}
