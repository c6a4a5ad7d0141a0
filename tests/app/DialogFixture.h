// The translation dialog, the online translator settings and the dictionary
// editor over a data module on real database files, with the dialogs created
// as the program creates them.
#pragma once

#include "../dmdata/DMDataFixture.h"

#include "f_dicedit.h"
#include "f_onlinesetting.h"
#include "f_trans.h"

#include <functional>

class DialogFixture : public DMDataFixture {
protected:
  void SetUp() override {
    DMDataFixture::SetUp();
    if (HasFatalFailure()) return;
    DMData = DM;
    AddPrjForm(0, QStringLiteral("Form1"));
    DM->FindDicProject(Host.Project);
    OnlineSetting = new TOnlineSetting(nullptr);
    DicEdit = new TDicEdit(nullptr);
    Translation = new TTranslation(nullptr);
  }
  void TearDown() override {
    if (Translation) Translation->Free();
    if (DicEdit) DicEdit->Free();
    if (OnlineSetting) OnlineSetting->Free();
    DMDataFixture::TearDown();
  }

  int Exec(TADOConnection* Con, const String& Sql, const std::vector<Variant>& Params = {}) {
    return Con->Execute(Sql, Params);
  }
  int AddDicForm(const String& Project, const String& Name) {
    Exec(DM->ConDic, QStringLiteral("INSERT INTO Projects (ProjectName) VALUES (?)"), {Variant(Project)});
    const Variant ProjectID = Value(DM->ConDic, QStringLiteral("SELECT MAX(ProjectID) FROM Projects"));
    Exec(DM->ConDic, QStringLiteral("INSERT INTO Forms (ProjectID, FormName) VALUES (?, ?)"),
         {ProjectID, Variant(Name)});
    return Value(DM->ConDic, QStringLiteral("SELECT MAX(FormID) FROM Forms")).AsInteger();
  }
  void AddDicText(int TextID, const String& Lang, const String& Text, const String& Component = String(),
                  int FormID = 0) {
    Exec(DM->ConDic,
         QStringLiteral("INSERT INTO Texts (FormID, TextID, Lang, TextValue, ComponentName, PropertyName, AlwaysUse, "
                        "NotUse) VALUES (?, ?, ?, ?, ?, 'Caption', 0, 0)"),
         {FormID ? Variant(FormID) : Variant::Null(), Variant(TextID), Variant(Lang), Variant(Text),
          Variant(Component)});
  }
  // A pair of dictionary texts sharing one TextID.
  void AddPair(int TextID, const String& Orig, const String& Trans, const String& Component = String()) {
    AddDicText(TextID, QStringLiteral("en"), Orig, Component);
    AddDicText(TextID, QStringLiteral("cs"), Trans, Component);
  }
  void AddPrjForm(int FormID, const String& Name) {
    Exec(DM->ConPrj, QStringLiteral("INSERT INTO Forms (FormID, FormName) VALUES (?, ?)"),
         {Variant(FormID), Variant(Name)});
    DM->eqPrjForms->RequeryEx(false);
  }
  // A project row; its ID.
  int AddRow(const String& Text, const String& Translated = String(), const String& Component = QStringLiteral("Button1")) {
    Exec(DM->ConPrj,
         QStringLiteral("INSERT INTO Data (FormID, ComponentName, ComponentType, PropertyName, ValueOriginal, "
                        "ValueTranslated, AsMemo, Translated, Exception, Ignore) "
                        "VALUES (0, ?, 'TButton', 'Caption', ?, ?, 0, ?, 0, 0)"),
         {Variant(Component), Variant(Text), Variant(Translated), Variant(!Translated.isEmpty())});
    DM->eqPrjData->RequeryEx(false);
    return Value(DM->ConPrj, QStringLiteral("SELECT MAX(ID) FROM Data")).AsInteger();
  }
  Variant RowValue(int ID, const char* Column) {
    return Value(DM->ConPrj, QStringLiteral("SELECT %1 FROM Data WHERE ID = ?").arg(QLatin1String(Column)),
                 {Variant(ID)});
  }
  // The dictionary's texts of one language, in TextID order, as "TextID:Text".
  QStringList DicTexts(const String& Lang) {
    TADOQuery Q(nullptr);
    Q.SetConnection(DM->ConDic);
    Q.SQL()->SetText(QStringLiteral("SELECT TextID, TextValue FROM Texts WHERE Lang = ? ORDER BY TextID, ID"));
    Q.Parameters()->Items(0)->SetValue(Variant(Lang));
    Q.Open();
    QStringList L;
    for (; !Q.Eof(); Q.Next())
      L << QStringLiteral("%1:%2").arg(Q.Fields()->Fields(0)->AsInteger()).arg(Q.Fields()->Fields(1)->AsString());
    return L;
  }
  // The translation list with every row, on its first row (or on the row ID).
  void OpenList(int ID = 0) {
    DM->qList->SetSQLWhere(QStringLiteral("1=1"));
    DM->qList->RequeryEx(false);
    DM->qList->First();
    if (ID) {
      ASSERT_TRUE(DM->qList->Locate(QStringLiteral("ID"), Variant(ID), {}));
    }
  }
  // Shows the translation dialog; Script runs while it is shown.
  void ShowTranslation(const std::function<void()>& Script) {
    DialogRunner().Answer([Script](TComponent*) {
      Script();
      return int(mrCancel);
    });
    Translation->ShowModal();
  }
};
