// Shows one dialog of the localizer over a small dictionary and project in a
// temporary folder, to look at it (tools/screenshot):
//   appdemo translation [ROW] | dicedit | online
// (ROW: the translation list's row the dialog opens on, from 1; by default the
// second, whose text has translations in the dictionary)
#include "AppDirCfg.h"
#include "Forms.h"
#include "dm_data.h"
#include "dm_schema.h"
#include "f_dicedit.h"
#include "f_onlinesetting.h"
#include "f_trans.h"

#include <QApplication>
#include <QTemporaryDir>

#include <algorithm>

namespace {

// Host the data module asks for its settings: the languages are fixed from en to cs, and
// ProjectName matches the dictionary project Fill looks up. Usage tracking is off, there is no
// text canvas, and the info, resource and reload callbacks do nothing.
class TDemoHost : public TDMDataHost {
public:
  // Created by main before SetHost and released by main with Free after the components are
  // destroyed; DirCfg hands out this same object.
  TAppDirCfg* Dir = nullptr;
  TAppDirCfg* DirCfg() const override { return Dir; }
  String LangOrig() const override { return QStringLiteral("en"); }
  String LangDest() const override { return QStringLiteral("cs"); }
  String ProjectName() const override { return QStringLiteral("Demo.dpr"); }
  bool UsageProc() const override { return false; }
  bool ResetUsage() const override { return false; }
  TCanvas* TextCanvas() const override { return nullptr; }
  void Info(const String&) override {}
  void AddRes(const String&, bool) override {}
  void ReloadDataList() override {}
};

// Fills the project database with one form and three of its captions, then requeries the forms and
// data queries so they hold the new rows. It adds two dictionary originals, each with its
// translations, and finally requeries qList without a filter.
void Fill(TDMData* DM) {
  const auto Row = [DM](const String& Component, const String& Type, const String& Property, const String& Text) {
    DM->ConPrj->Execute(QStringLiteral("INSERT INTO Data (FormID, ComponentName, ComponentType, PropertyName, "
                                       "ValueOriginal, AsMemo, Translated, Exception, Ignore) "
                                       "VALUES (0, ?, ?, ?, ?, 0, 0, 0, 0)"),
                        {Variant(Component), Variant(Type), Variant(Property), Variant(Text)});
  };
  // FormID 0 is also the FormID that every Row call inserts, so all three rows belong to
  // frmOptions.
  DM->ConPrj->Execute(QStringLiteral("INSERT INTO Forms (FormID, FormName) VALUES (0, 'frmOptions')"));
  Row(QStringLiteral("frmOptions"), QStringLiteral("TfrmOptions"), QStringLiteral("Caption"), QStringLiteral("Options"));
  Row(QStringLiteral("btOpen"), QStringLiteral("TButton"), QStringLiteral("Caption"), QStringLiteral("  Open..."));
  Row(QStringLiteral("lblName"), QStringLiteral("TLabel"), QStringLiteral("Caption"), QStringLiteral("Name:"));
  DM->eqPrjForms->RequeryEx(false);
  DM->eqPrjData->RequeryEx(false);
  DM->FindDicProject(QStringLiteral("Demo.dpr"));
  DM->FindDicForm(QStringLiteral("frmOptions"));
  // AddDicRecord with true adds an original and returns its id. The next two calls pass false and
  // that id, which adds two translations for the same text under different component names.
  const int Open = DM->AddDicRecord(true, 0, QStringLiteral("Open"), QStringLiteral("btOpen"), QStringLiteral("Caption"));
  DM->AddDicRecord(false, Open, QStringLiteral("Otevřít"), QStringLiteral("btOpen"), QStringLiteral("Caption"));
  DM->AddDicRecord(false, Open, QStringLiteral("Otevři"), QStringLiteral("btOpenFile"), QStringLiteral("Caption"));
  const int Name = DM->AddDicRecord(true, 0, QStringLiteral("Name"), QStringLiteral("lblName"), QStringLiteral("Caption"));
  DM->AddDicRecord(false, Name, QStringLiteral("Jméno"), QStringLiteral("lblName"), QStringLiteral("Caption"));
  // "1=1" matches every row, so qList lists all three texts.
  DM->qList->SetSQLWhere(QStringLiteral("1=1"));
  DM->qList->RequeryEx(false);
}

}  // namespace

int main(int argc, char** argv) {
  QApplication App(argc, argv);
  Application->Initialize();
  Application->SetTitle(QStringLiteral("appdemo"));
  // With no argument the translation dialog is shown.
  const QString What = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("translation");
  QTemporaryDir Dir;
  TDemoHost Host;
  Host.Dir = new TAppDirCfg(nullptr);
  Host.Dir->Dirs()->Add(QStringLiteral("DictionaryFile=") + Dir.filePath(QStringLiteral("dictionary.mdb")));
  // The host is set right after the data module is created, before OpenDic and OpenPrj run; DirCfg
  // gives it the DictionaryFile path in the temporary folder.
  Application->CreateForm(DMData);
  DMData->SetHost(&Host);
  if (!DMData->OpenDic()) return 1;
  const String Prj = Dir.filePath(QStringLiteral("Demo.mdb"));
  // The project database is created from the template script, then opened; if either OpenDic or
  // OpenPrj returns false, main exits with 1.
  CreateDatabaseFromScript(Prj, ProjectTemplateScript());
  if (!DMData->OpenPrj(Prj)) return 1;
  Fill(DMData);
  Application->CreateForm(DicEdit);
  Application->CreateForm(Translation);
  Application->CreateForm(OnlineSetting);
  TStringList Langs;
  Langs.Add(QStringLiteral("cs"));
  Langs.Add(QStringLiteral("en"));
  DicEdit->SetLangItems(&Langs);
  if (What == QLatin1String("dicedit")) {
    // Closing and reopening reruns qDicTbl so it holds the records Fill added.
    DMData->qDicTbl->Close();
    DMData->qDicTbl->Open();
    DicEdit->ShowDicEdit(DMData->qDicTbl->FieldByName(QStringLiteral("TextID")));
  } else if (What == QLatin1String("online")) {
    OnlineSetting->ShowModal();
  } else {
    // ROW counts from 1, and MoveBy steps from the row qList is on after Fill's requery. ROW "3"
    // gives MoveBy(2); no ROW gives the default 2, so MoveBy(1). Text that is not a number gives
    // toInt 0, which max turns into 1, so MoveBy(0).
    DMData->qList->MoveBy(std::max(1, argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 2) - 1);
    Translation->ShowModal();
  }
  // The forms and data module are destroyed first because the data module still points at Host,
  // whose Dir is freed next.
  Application->DestroyComponents();
  Host.Dir->Free();
  return 0;
}
