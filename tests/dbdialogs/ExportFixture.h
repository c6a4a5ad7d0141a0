// Shared ground of the export component tests: small in-memory tables, a
// recording shell, a strict dialog script, and the comparison of a produced
// file with its reference under tests/fixtures/export (POLY_WRITE_EXPORT_REFS=1
// writes the references instead).
#pragma once

#include "ComCtrls.h"
#include "DBGrids.h"
#include "Dialogs.h"
#include "Encoding.h"
#include "MemDataSet.h"
#include "ShellSvc.h"
#include "SysUtils.h"
#include "TreeNodes.h"
#include "vDBGrid.h"
#include "vStringGridEd.h"
#include "vXLSExport.h"
#include "vdlg.h"

#include <QDate>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <memory>

inline TDateTime ExportDay(int Y, int M, int D) { return double(QDate(1899, 12, 30).daysTo(QDate(Y, M, D))); }

struct ExportFieldDef {
  const char* Name;
  TFieldType Type;
  int Size = 0;
};

// A dataset with the given fields and rows, opened, on its first record.
inline std::unique_ptr<TMemDataSet> MakeTable(std::initializer_list<ExportFieldDef> Fields,
                                              std::initializer_list<std::vector<Variant>> Rows) {
  auto DS = std::make_unique<TMemDataSet>(nullptr);
  DS->SetName(QStringLiteral("Items"));
  for (const ExportFieldDef& F : Fields) DS->FieldDefs()->Add(QString::fromLatin1(F.Name), F.Type, F.Size);
  DS->CreateDataSet();
  for (const std::vector<Variant>& R : Rows) DS->AppendRecord(R);
  DS->First();
  return DS;
}

// The table most reference files are made of: a number, a text, a float, a date
// and a memo, with a null, an apostrophe, a separator and line breaks.
inline std::unique_ptr<TMemDataSet> MakeItems() {
  const Variant N = Variant::Null();
  auto DS = MakeTable({{"ID", ftInteger}, {"Name", ftWideString, 12}, {"Amount", ftFloat}, {"Born", ftDate},
                       {"Note", ftWideMemo}},
                      {{1, "alpha", 1.5, Variant::FromDateTime(ExportDay(2020, 1, 31)), "first\r\nsecond"},
                       {2, "a;b c", N, Variant::FromDateTime(ExportDay(1999, 12, 24)), N},
                       {3, "O'Brien", 2.25, N, "lone\nfeed"},
                       {4, "two\r\nlines", -7, Variant::FromDateTime(ExportDay(2001, 2, 3)), ""}});
  DS->FieldByName("Amount")->SetDisplayLabel(QStringLiteral("Sum total"));
  return DS;
}

// A library grid on Form showing the table.
inline TvDBGrid* LibraryGridOver(TForm* Form, TDataSet* D) {
  auto* Src = new TDataSource(Form);
  Src->SetDataSet(D);
  auto* G = new TvDBGrid(Form);
  G->SetParent(Form);
  G->SetDataSource(Src);
  return G;
}

// Queues an answer for the next message dialog; Texts receives its paragraphs.
inline void AnswerErrorDialog(QStringList* Texts) {
  DialogRunner().Answer([Texts](TComponent* C) -> int {
    auto* F = dynamic_cast<TvDlgForm*>(C);
    EXPECT_NE(F, nullptr);
    if (F && Texts)
      for (TvHTMLLabel* L : F->DlgLabels) *Texts << L->Caption();
    return mrOk;
  });
}

class ExportTest : public ::testing::Test {
protected:
  void SetUp() override {
    FormatSettings = TFormatSettings();
    ASSERT_TRUE(Dir.isValid());
    DialogRunner().BeginScript();
    OldOpen = SetShellOpenHandler([this](const QUrl& U) {
      Opened << U.toLocalFile();
      return true;
    });
    OldStart = SetShellStartHandler([this](const String& P, const QStringList& A) {
      Started << (P + u' ' + A.join(u' '));
      return true;
    });
  }
  void TearDown() override {
    EXPECT_EQ(DialogRunner().EndScript(), 0) << "answers left unused";
    SetShellOpenHandler(OldOpen);
    SetShellStartHandler(OldStart);
    ShowWaitWindow(String(), nullptr, -1, nullptr);
    FormatSettings = TFormatSettings();
  }

  String Path(const String& Name) const { return Dir.filePath(Name); }
  static QByteArray Bytes(const String& FileName) {
    QFile F(FileName);
    return F.open(QIODevice::ReadOnly) ? F.readAll() : QByteArray();
  }
  static void WriteBytes(const String& FileName, const QByteArray& B) {
    QFile F(FileName);
    ASSERT_TRUE(F.open(QIODevice::WriteOnly));
    F.write(B);
  }
  static String ReferencePath(const String& Name) {
    return qEnvironmentVariable("POLY_FIXTURES") + QStringLiteral("/export/") + Name;
  }
  // The file equals the reference byte for byte.
  static void ExpectReference(const String& FileName, const String& RefName) {
    const QByteArray Got = Bytes(FileName);
    ASSERT_FALSE(Got.isEmpty()) << FileName.toStdString();
    if (qEnvironmentVariableIntValue("POLY_WRITE_EXPORT_REFS") == 1) {
      WriteBytes(ReferencePath(RefName), Got);
      return;
    }
    const QByteArray Want = Bytes(ReferencePath(RefName));
    ASSERT_FALSE(Want.isEmpty()) << "no reference " << RefName.toStdString();
    EXPECT_EQ(Got, Want) << RefName.toStdString() << "\n--- got:\n" << Got.toStdString();
  }

  // Queues an answer for the export error dialog; Texts receives its paragraphs.
  void ExpectErrorDialog(QStringList* Texts) { AnswerErrorDialog(Texts); }

  // A tree: Root / Child A (Leaf 1) / Child B, then Second root.
  static void FillTree(TTreeView* Tree) {
    TTreeNodes* Items = Tree->Items();
    TTreeNode* Root = Items->Add(nullptr, QStringLiteral("Root"));
    TTreeNode* A = Items->AddChild(Root, QStringLiteral("Child A"));
    Items->AddChild(A, QStringLiteral("Leaf 1"));
    Items->AddChild(Root, QStringLiteral("Child B"));
    Items->Add(Root, QStringLiteral("Second root"));
  }

  // A typed string grid: a title row, then a text, a number, a date and a
  // date-time column; one empty number cell.
  static TvStringGridEd* MakeStringGrid() {
    auto* G = new TvStringGridEd(nullptr);
    G->SetColCount(4);
    G->SetRowCount(4);
    G->SetFixedRows(1);
    const char* Titles[] = {"Name", "Qty", "Day", "Stamp"};
    const TvStringGridEdDataType Types[] = {sgdText, sgdNumber, sgdDate, sgdDateTime};
    for (int C = 0; C < 4; ++C) {
      G->Columns()->GetColumn(C)->SetTitleCaption(QString::fromLatin1(Titles[C]));
      G->Columns()->GetColumn(C)->SetDataType(Types[C]);
    }
    G->Columns()->GetColumn(1)->SetNumFormat(QStringLiteral("0.00"));
    const char* Cells[3][4] = {{"pen", "2.5", "1/31/2020", "1/31/2020 10:30"},
                               {"ink; blue", "", "2/3/2001", ""},
                               {"line\r\nbreak", "-4", "", "x"}};
    for (int R = 0; R < 3; ++R)
      for (int C = 0; C < 4; ++C) G->SetCells(C, R + 1, QString::fromLatin1(Cells[R][C]));
    return G;
  }

  QTemporaryDir Dir;
  QStringList Opened, Started;
  TShellOpenHandler OldOpen;
  TShellStartHandler OldStart;
};

// The spreadsheet component's tests, which read the workbooks with openpyxl:
// a component that leaves the file alone afterwards (no showing, no printing).
class XlsFileTest : public ExportTest {
protected:
  void SetUp() override {
    ExportTest::SetUp();
    if (!QFile::exists(QStringLiteral("/usr/bin/python3"))) GTEST_SKIP() << "no /usr/bin/python3";
    X = new TvXLSExport(nullptr);
    X->SetActionAfter(aaNone);
  }
  void TearDown() override {
    if (X) X->Free();
    ExportTest::TearDown();
  }
  TvXLSExport* X = nullptr;
};
