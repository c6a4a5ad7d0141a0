// The main window's dictionary import: the Import button opens the import
// wizard on the dictionary texts; a source file made here is imported with
// type "update found records and add others" on TextID and Lang, the
// dictionary grid shows the new rows, and a second import changes nothing; a
// workbook of the dictionary's own export comes back mapped by name.

#include "ADODB.h"
#include "MainFixture.h"
#include "ShellSvc.h"
#include "vDBImport.h"

#include <QUrl>
#include <xlsxwriter.h>

namespace {

// Runs the wizard as a user would: the source file, the compare fields, the
// check and the run; the log callback is not there, so the result is read
// from the counts.
void ImportThroughWizard(const String& SourceFile, int& Added, int& Edited, int& Same, int& Errors) {
  DialogRunner().Answer([&](TComponent* D) {
    auto* F = dynamic_cast<TvDBImportForm*>(D);
    EXPECT_NE(F, nullptr);
    if (!F) return int(mrCancel);
    F->SelectSourceFile(SourceFile);
    EXPECT_TRUE(F->ImpDS->Active()) << F->mConInfo->Lines()->Text().toStdString();
    F->btNextClick(nullptr);
    EXPECT_EQ(F->pc->ActivePageIndex(), 1);
    F->rgTyp->SetItemIndex(2);
    F->rgTypClick(nullptr);
    for (int R = 0; R < F->FldCount; ++R) {
      TComboBox* C = F->MappingCombo(2, R);
      if (C->Hint() == u"TextID" || C->Hint() == u"Lang") C->SetText(C->Hint());
    }
    F->btNextClick(nullptr);
    EXPECT_EQ(F->pc->ActivePageIndex(), 2) << F->mErr->Lines()->Text().toStdString();
    F->btRunClick(nullptr);
    Added = F->add2;
    Edited = F->edit2;
    Same = F->same2;
    Errors = F->err2;
    return int(mrCancel);
  });
}

// The dictionary's texts, "TextID|Lang|TextValue" in TextID and Lang order.
QStringList DictionaryRows() {
  return QueryRows(DMData->ConDic, QStringLiteral("SELECT TextID, Lang, TextValue FROM Texts ORDER BY TextID, Lang"));
}

// The source: the same three texts as a database table, a text file and a workbook.
class MainImport : public MainFixture, public ::testing::WithParamInterface<const char*> {
protected:
  String MakeSource() {
    const String Kind = QString::fromLatin1(GetParam());
    const String File = Path(QStringLiteral("source/texts.") + Kind);
    QDir().mkpath(Path(QStringLiteral("source")));
    if (Kind == u"mdb") {
      TADOConnection C(nullptr);
      C.SetConnectionString(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=%1").arg(File));
      C.SetCreateIfMissing(true);
      C.Open();
      C.Execute(QString::fromUtf8("CREATE TABLE Texts(TextID LONG, Lang TEXT(10), TextValue TEXT(200));"
                                  "INSERT INTO Texts VALUES (1, 'EN', 'Open'), (1, 'cs', 'Otevřít'), (2, 'en', 'Save');"));
    } else if (Kind == u"csv") {
      Write(QStringLiteral("source/texts.csv"), "TextID,Lang,TextValue\r\n1,EN,Open\r\n1,cs,\"Otev\xc5\x99\xc3\xadt\"\r\n2,en,Save\r\n");
    } else {
      lxw_workbook* B = workbook_new(File.toUtf8().constData());
      lxw_worksheet* S = workbook_add_worksheet(B, "Texts");
      const char* Rows[4][3] = {{"TextID", "Lang", "TextValue"}, {"1", "EN", "Open"}, {"1", "cs", "Otev\xc5\x99\xc3\xadt"}, {"2", "en", "Save"}};
      for (int R = 0; R < 4; ++R)
        for (int C = 0; C < 3; ++C) {
          if (R > 0 && C == 0) worksheet_write_number(S, lxw_row_t(R), lxw_col_t(C), atoi(Rows[R][C]), nullptr);
          else worksheet_write_string(S, lxw_row_t(R), lxw_col_t(C), Rows[R][C], nullptr);
        }
      EXPECT_EQ(workbook_close(B), LXW_NO_ERROR);
    }
    return File;
  }
};

TEST_P(MainImport, ImportButtonImportsTextsIntoTheDictionary) {
  StartWindow();
  W->pc->SetActivePage(W->tsDictionary);
  DMData->ConDic->Execute(QStringLiteral("INSERT INTO Texts (TextID, Lang, TextValue, AlwaysUse, NotUse) "
                                         "VALUES (1, 'en', 'Open', 0, 0)"));
  W->RefreshDictionary(true);
  const String Src = MakeSource();
  EXPECT_TRUE(W->btImport->Enabled());
  int Added = -1, Edited = -1, Same = -1, Errors = -1;
  ImportThroughWizard(Src, Added, Edited, Same, Errors);
  W->btImport->Click();
  EXPECT_EQ(Added, 2);
  EXPECT_EQ(Edited, 1);  // "Open" found under "EN": its language text takes the source's letter case
  EXPECT_EQ(Errors, 0);
  EXPECT_TRUE(QFile::exists(Path(QStringLiteral("udl_import/Access_mdb.udl"))));
  EXPECT_EQ(DictionaryRows(), (QStringList{QStringLiteral("1|cs|Otevřít"), QStringLiteral("1|EN|Open"), QStringLiteral("2|en|Save")}));
  EXPECT_EQ(DMData->qDicTbl->RecordCount(), 2);  // the grid shows both texts
  // The new language columns fit their data and are in sight, not pushed aside by
  // the width of the empty project name.
  ASSERT_GT(W->grDictionary->ClientWidth(), 300);
  int Right = 0;
  for (int C = 0; C < W->grDictionary->Columns()->Count(); ++C) {
    TColumn* Col = W->grDictionary->Columns()->Items(C);
    Right += Col->Width();
    if (Col->FieldName() == u"cs" || Col->FieldName() == u"en") EXPECT_LE(Right, W->grDictionary->ClientWidth()) << Col->FieldName().toStdString();
  }

  ImportThroughWizard(Src, Added, Edited, Same, Errors);
  W->btImport->Click();
  EXPECT_EQ(Added, 0);
  EXPECT_EQ(Edited, 0);
  EXPECT_EQ(Same, 3);
}

INSTANTIATE_TEST_SUITE_P(Sources, MainImport, ::testing::Values("mdb", "csv", "xlsx"));

TEST_F(MainFixture, TheDictionarysOwnExportImportsBackWithItsColumnsMappedByName) {
  StartWindow();
  const char* Texts[][3] = {{"1", "en", "Open"}, {"1", "cs", "Otevřít"}, {"2", "en", "Save"}, {"2", "cs", "Uložit"}};
  for (const auto& T : Texts)
    DMData->ConDic->Execute("INSERT INTO Texts (TextID, Lang, TextValue, AlwaysUse, NotUse) VALUES (?, ?, ?, 0, 0)",
                            {Variant(atoi(T[0])), Variant(QString::fromUtf8(T[1])), Variant(QString::fromUtf8(T[2]))});
  W->RefreshDictionary(true);
  const TShellOpenHandler Old = SetShellOpenHandler([](const QUrl&) { return true; });
  const String File = Path("dictionary.xlsx");
  AnswerFileDialog(File);
  W->btExport->Click();
  SetShellOpenHandler(Old);
  ASSERT_TRUE(QFile::exists(File));

  // Changed after the export: one text lost, one edited.
  DMData->ConDic->Execute("DELETE FROM Texts WHERE TextID = 2 AND Lang = 'cs'");
  DMData->ConDic->Execute("UPDATE Texts SET TextValue = 'Opened' WHERE TextID = 1 AND Lang = 'en'");
  auto Import = [&](int& Edited, int& Same, QStringList* Mapped) {
    DialogRunner().Answer([&, Mapped](TComponent* D) {
      auto* F = dynamic_cast<TvDBImportForm*>(D);
      EXPECT_NE(F, nullptr);
      if (!F) return int(mrCancel);
      F->SelectSourceFile(File);
      F->btNextClick(nullptr);
      for (int R = 0; Mapped && R < F->FldCount; ++R) {
        TComboBox* C = F->MappingCombo(1, R);
        if (!C->Text().isEmpty()) *Mapped << C->Hint() + u'=' + C->Text();
      }
      F->rgTyp->SetItemIndex(1);  // update found records
      F->rgTypClick(nullptr);
      for (int R = 0; R < F->FldCount; ++R)
        if (F->MappingCombo(2, R)->Hint() == u"TextID") F->MappingCombo(2, R)->SetText("TextID");
      F->btNextClick(nullptr);
      F->btRunClick(nullptr);
      EXPECT_EQ(F->err2, 0) << F->mErr->Lines()->Text().toStdString();
      Edited = F->edit2;
      Same = F->same2;
      return int(mrCancel);
    });
    W->btImport->Click();
  };
  int Edited = -1, Same = -1;
  QStringList Mapped;
  Import(Edited, Same, &Mapped);
  EXPECT_EQ(Mapped, (QStringList{"FormID=FormID", "TextID=TextID", "cs=cs", "en=en"}));
  EXPECT_EQ(Edited, 2);
  EXPECT_EQ(DictionaryRows(), (QStringList{QString::fromUtf8("1|cs|Otevřít"), "1|en|Open", QString::fromUtf8("2|cs|Uložit"), "2|en|Save"}));

  Import(Edited, Same, nullptr);
  EXPECT_EQ(Edited, 0);
  EXPECT_EQ(Same, 2);
}

}  // namespace
