// The main window with its data module on files in a temporary folder: the
// program's files (ini store, directory file, dictionary, project template) and
// the projects. Every dialog is scripted.
#pragma once

#include "ADODB.h"
#include "Dialogs.h"
#include "ShellSvc.h"
#include "SysUtils.h"
#include "dm_data.h"
#include "f_dicedit.h"
#include "f_main.h"
#include "f_onlinesetting.h"
#include "f_trans.h"
#include "vDBImport.h"
#include "vTip.h"
#include "vdlg.h"
#include "vtool.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>
#include <functional>
#include <gtest/gtest.h>
#include "../PrintQString.h"

// The rows a query on Con returns, each row's values joined by "|".
inline QStringList QueryRows(TADOConnection* Con, const String& SQL) {
  TADOQuery Q(nullptr);
  Q.SetConnection(Con);
  Q.SQL()->SetText(SQL);
  Q.Open();
  QStringList Rows;
  for (; !Q.Eof(); Q.Next()) {
    QStringList Values;
    for (int I = 0; I < Q.Fields()->Count(); ++I) Values << Q.Fields()->Fields(I)->AsString();
    Rows << Values.join(u'|');
  }
  return Rows;
}

class MainFixture : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(Root.isValid());
    SetAppFilesDir(Root.path());
    DialogRunner().BeginScript();
    DialogRunner().ClearLog();
  }
  void TearDown() override {
    CloseWindow();
    SetAppFilesDir(String());
    SetLegacyCodePage(QStringLiteral("windows-1252"));  // the window sets it
    EXPECT_EQ(DialogRunner().EndScript(), 0) << "answers left unused";
  }

  // Builds the data module and the window as the program block does, and runs
  // the first activation.
  void StartWindow(bool Activate = true) {
    vDBAction = new TvDBAction(nullptr);
    DMData = new TDMData(nullptr);
    Main = new TMain(nullptr);
    W = Main;
    W->ConverterProgram = ConverterPath();
    DicEdit = new TDicEdit(nullptr);
    Translation = new TTranslation(nullptr);
    OnlineSetting = new TOnlineSetting(nullptr);
    if (Activate) W->FormActivate(W);
  }
  // Frees the window and the module, as at the end of the run (the ini store is written).
  void CloseWindow() {
    for (TComponent** Dialog : {reinterpret_cast<TComponent**>(&OnlineSetting), reinterpret_cast<TComponent**>(&Translation),
                                reinterpret_cast<TComponent**>(&DicEdit)}) {
      if (*Dialog) (*Dialog)->Free();
      *Dialog = nullptr;
    }
    if (W) W->Free();
    W = nullptr;
    if (DMData) DMData->Free();
    DMData = nullptr;
    if (vDBAction) vDBAction->Free();
    vDBAction = nullptr;
  }

  // The form converter the build puts beside the program.
  static String ConverterPath() { return QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/dfmconvert"); }
  String Path(const String& Rel) const { return Root.filePath(Rel); }
  void Write(const String& Rel, const QByteArray& Bytes) {
    const String P = Path(Rel);
    QDir().mkpath(QFileInfo(P).path());
    QFile F(P);
    ASSERT_TRUE(F.open(QIODevice::WriteOnly));
    F.write(Bytes);
  }
  QByteArray Read(const String& Rel) const {
    QFile F(Path(Rel));
    return F.open(QIODevice::ReadOnly) ? F.readAll() : QByteArray();
  }
  // A text form file of a form with one caption.
  void WriteTextForm(const String& Rel, const String& Form, const char* Kind = "object") {
    Write(Rel, QStringLiteral("%1 %2: T%2\r\n  Caption = 'Caption of %2'\r\nend\r\n").arg(QLatin1String(Kind), Form).toUtf8());
  }
  // A binary form file (the stored form of the form designer) of a form with one caption.
  static QByteArray BinaryForm(const QByteArray& Form) {
    auto Short = [](const QByteArray& S) { return char(S.size()) + S; };
    QByteArray B = "TPF0" + Short("T" + Form) + Short(Form);
    B += Short("Caption") + char(6) + Short("Caption of " + Form);
    B += '\0';  // end of properties
    B += '\0';  // end of children
    return B;
  }

  QStringList Items(TStrings* S) const { return S->ToStringList(); }
  QStringList Log() const { return W->mRes->Lines()->ToStringList(); }
  bool Logged(const String& Line) const { return Log().contains(Line); }
  // The dialogs shown so far, one line each.
  QStringList Dialogs() const {
    QStringList R;
    for (const String& S : DialogRunner().Log()) R << S;
    return R;
  }

  // Answers the next message dialog with Result, keeping its text in Text.
  static void AnswerReading(String& Text, int Result) {
    DialogRunner().Answer([&Text, Result](TComponent* D) {
      auto* F = dynamic_cast<TvDlgForm*>(D);
      for (TvHTMLLabel* L : F ? F->DlgLabels : std::vector<TvHTMLLabel*>{}) Text += L->Caption();
      return Result;
    });
  }

  // Answers the next confirmation ("No confirmation next time" below its
  // text) with Result, the box checked as Suppress; its text goes to Text
  // when given.
  static void AnswerConfirmation(int Result, bool Suppress, String* Text = nullptr) {
    DialogRunner().Answer([Result, Suppress, Text](TComponent* D) {
      auto* Box = dynamic_cast<TCheckBox*>(D->FindComponent("cbSuppresNextTime2"));
      EXPECT_TRUE(Box);
      if (Box) Box->SetChecked(Suppress);
      if (auto* Tip = dynamic_cast<TvTipForm*>(D); Tip && Text) *Text = Tip->lTip->Caption();
      return Result;
    });
  }

  // Answers the next file dialog with File (mrOk), or cancels it when File is empty.
  static void AnswerFileDialog(const String& File) {
    DialogRunner().Answer([File](TComponent* D) {
      auto* Dlg = dynamic_cast<TOpenDialog*>(D);
      EXPECT_NE(Dlg, nullptr);
      if (!Dlg || File.isEmpty()) return int(mrCancel);
      Dlg->SetFileName(File);
      return int(mrOk);
    });
  }

  // Exports the dictionary grid with the Export button into File; no program opens it.
  void ExportDictionary(const String& File) {
    const TShellOpenHandler Old = SetShellOpenHandler([](const QUrl&) { return true; });
    AnswerFileDialog(File);
    W->btExport->Click();
    SetShellOpenHandler(Old);
    ASSERT_TRUE(QFile::exists(File));
  }

  // Imports File with the wizard the Import button opens, as a user would: the
  // source file, the mapping page (Map may change it), the type of import with
  // the compare fields named, the check and the run. Look sees the wizard
  // before it closes. Open opens the wizard in place of the Import button.
  using TWizardStep = std::function<void(TvDBImportForm*)>;
  void ImportWithWizard(const String& File, int Type, const QStringList& CompareFields, const TWizardStep& Map,
                        const TWizardStep& Look, const std::function<void()>& Open = nullptr) {
    DialogRunner().Answer([=](TComponent* D) {
      auto* F = dynamic_cast<TvDBImportForm*>(D);
      EXPECT_NE(F, nullptr);
      if (!F) return int(mrCancel);
      F->SelectSourceFile(File);
      EXPECT_TRUE(F->ImpDS->Active()) << F->mConInfo->Lines()->Text().toStdString();
      F->btNextClick(nullptr);
      EXPECT_EQ(F->pc->ActivePageIndex(), 1);
      if (Map) Map(F);
      F->rgTyp->SetItemIndex(Type);
      F->rgTypClick(nullptr);
      for (int R = 0; R < F->FldCount; ++R)
        if (CompareFields.contains(F->MappingCombo(2, R)->Hint())) F->MappingCombo(2, R)->SetText(F->MappingCombo(2, R)->Hint());
      F->btNextClick(nullptr);
      EXPECT_EQ(F->pc->ActivePageIndex(), 2) << F->mErr->Lines()->Text().toStdString();
      F->btRunClick(nullptr);
      if (Look) Look(F);
      return int(mrCancel);
    });
    if (Open) Open();
    else W->btImport->Click();
  }
  // The import wizard F, shown by the Import button, on page 1 with the source
  // File and the type of import Type chosen.
  static void ChooseSourceAndType(TvDBImportForm* F, const String& File, int Type) {
    F->SelectSourceFile(File);
    F->btNextClick(nullptr);
    EXPECT_EQ(F->pc->ActivePageIndex(), 1) << F->mConInfo->Lines()->Text().toStdString();
    F->rgTyp->SetItemIndex(Type);
    F->rgTypClick(nullptr);
  }
  // The value the wizard's final result shows for Param ("add", "same", "err"...).
  static int ShownResult(TvDBImportForm* F, const char* Param) {
    String P = QString::fromLatin1(Param);
    F->lInfoPostGetParameter(F->lInfoPost, P);
    return P.toInt();
  }

  // The value the wizard's expected result (of the check) shows for Param.
  static int ShownCheck(TvDBImportForm* F, const char* Param) {
    String P = QString::fromLatin1(Param);
    F->lInfoBeforeGetParameter(F->lInfoBefore, P);
    return P.toInt();
  }

  QTemporaryDir Root;
  TMain* W = nullptr;
};
