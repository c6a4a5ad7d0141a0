// The data module: opening the databases, a parsed form file turned into
// project rows, the dictionary's projects, forms and texts, cleaning, the
// dictionary list with one column per language, and row errors.
#include "DMDataFixture.h"

#include "Controls.h"
#include "Forms.h"
#include "MemDataSet.h"
#include "TreeNodes.h"
#include "u_procdfm.h"
#include "vdlg.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QRegularExpression>
#include "../FullDisk.h"
#include "../PrintQString.h"
#include "../StoredRows.h"

namespace {

struct TRow {
  String Component, Type, Property, Value;
  bool AsMemo = false;
  bool operator==(const TRow& O) const {
    return Component == O.Component && Type == O.Type && Property == O.Property && Value == O.Value &&
           AsMemo == O.AsMemo;
  }
};

void PrintTo(const TRow& R, std::ostream* Os) {
  String V = R.Value;
  V.replace(QStringLiteral("\r\n"), QStringLiteral("<CRLF>"));
  *Os << "{" << R.Component.toStdString() << ", " << R.Type.toStdString() << ", " << R.Property.toStdString()
      << ", " << V.toStdString() << (R.AsMemo ? ", memo}" : "}");
}

class DMDataTest : public DMDataFixture {
protected:
  // Parses Lines as form file FormID and stores its rows.
  void Load(const QStringList& Lines, int FormID = 0, const String& FormName = QStringLiteral("Form1")) {
    TTreeNodes Tree;
    ProcessDFM(FormName, &Tree, Lines, nullptr);
    DM->AddToData(FormName, FormID, &Tree);
  }
  std::vector<TRow> Rows(int FormID = 0) {
    std::vector<TRow> Result;
    TADOQuery Q(nullptr);
    Q.SetConnection(DM->ConPrj);
    Q.SQL()->SetText(QStringLiteral("SELECT * FROM Data WHERE FormID = :FormID ORDER BY ID"));
    Q.Parameters()->ParamByName(QStringLiteral("FormID"))->SetValue(FormID);
    Q.Open();
    for (; !Q.Eof(); Q.Next()) {
      EXPECT_FALSE(Q.FieldByName(QStringLiteral("Translated"))->AsBoolean());
      EXPECT_FALSE(Q.FieldByName(QStringLiteral("Exception"))->AsBoolean());
      EXPECT_FALSE(Q.FieldByName(QStringLiteral("Ignore"))->AsBoolean());
      EXPECT_TRUE(Q.FieldByName(QStringLiteral("ValueTranslated"))->IsNull());
      Result.push_back({Q.FieldByName(QStringLiteral("ComponentName"))->AsString(),
                        Q.FieldByName(QStringLiteral("ComponentType"))->AsString(),
                        Q.FieldByName(QStringLiteral("PropertyName"))->AsString(),
                        Q.FieldByName(QStringLiteral("ValueOriginal"))->AsString(),
                        Q.FieldByName(QStringLiteral("AsMemo"))->AsBoolean()});
    }
    return Result;
  }
  // The TextValue of every dictionary text, by ID.
  QStringList DicTexts() {
    QStringList Result;
    TADOQuery Q(nullptr);
    Q.SetConnection(DM->ConDic);
    Q.SQL()->SetText(QStringLiteral("SELECT TextValue FROM Texts ORDER BY ID"));
    Q.Open();
    for (; !Q.Eof(); Q.Next()) Result << Q.Fields()->Fields(0)->AsString();
    return Result;
  }
};

}  // namespace

TEST_F(DMDataTest, FreshInstallMakesTheDictionary) {
  EXPECT_TRUE(QFileInfo::exists(DicPath));
  EXPECT_TRUE(Host.ResLines.contains(QStringLiteral("New dictionary created: ") + DicPath));
  EXPECT_TRUE(DM->ConDic->Connected());
  EXPECT_TRUE(DM->qDicTbl->Active());
  EXPECT_TRUE(DM->eqExc->Active());
  EXPECT_EQ(Host.Reloads, 1);  // by OpenPrj
  EXPECT_TRUE(QFileInfo::exists(TDMData::ProjectTemplateFileName()));
}

// A dictionary of an older version (no index of text keys, qTexts without
// TextKey) is upgraded when opened: its texts are kept and translation finds
// them by their keys.
TEST_F(DMDataTest, AnOlderDictionaryIsUpgradedWhenOpened) {
  DM->ConDic->Execute(QStringLiteral("INSERT INTO Texts (TextID, Lang, TextValue) VALUES (1, 'en', ?), (1, 'cs', ?)"),
                      {Variant(QStringLiteral("Person\nCompany")), Variant(QStringLiteral("Osoba\nFirma"))});
  DM->ConDic->Execute(QStringLiteral("DROP INDEX Texts_TextKey"));
  DM->ConDic->Execute(QStringLiteral("DROP VIEW qTexts"));
  DM->ConDic->Execute(QStringLiteral("CREATE VIEW qTexts AS SELECT NULL AS ProjectID, NULL AS ProjectName, FormID, "
                                     "NULL AS FormName, TextID, Lang, TextValue, ComponentName, PropertyName, AlwaysUse, "
                                     "NotUse, ID FROM Texts"));
  DM->ConDic->Execute(QStringLiteral("DELETE FROM _ColumnTypes WHERE ObjectName = 'qTexts'"));
  Host.ResLines.clear();
  ASSERT_TRUE(DM->OpenDic());
  EXPECT_TRUE(Host.ResLines.contains(QStringLiteral("Dictionary upgraded: its texts are looked up through an index from now on.")))
      << Host.ResLines.join(u'\n').toStdString();
  EXPECT_EQ(DicTexts(), (QStringList{QStringLiteral("Person\nCompany"), QStringLiteral("Osoba\nFirma")}));
  DM->PrepareTrans();
  String Prefix, Core, Suffix;
  DM->FilterOrigText(QStringLiteral("Person\r\nCompany"), Prefix, Core, Suffix);
  ASSERT_EQ(DM->qDicOrig->RecordCount(), 1);
  EXPECT_EQ(DM->qDicOrigTextID->AsInteger(), 1);
  Host.ResLines.clear();
  ASSERT_TRUE(DM->OpenDic());
  EXPECT_FALSE(Host.ResLines.join(u'\n').contains(QStringLiteral("upgraded")));
}

TEST_F(DMDataTest, EveryQueryOpensWithItsStoredFields) {
  struct Case {
    TQueryUDB* Query;
    TADOConnection* Con;
    bool ReadOnly;
    int Fields;  // stored fields; 0: made from the columns
  };
  const Case Cases[] = {
      {DM->qDicTbl, DM->ConDic, true, 0},         {DM->eqDicTexts, DM->ConDic, false, 9},
      {DM->eqExc, DM->ConDic, false, 4},          {DM->qLangList, DM->ConDic, true, 1},
      {DM->qMaxId, DM->ConDic, true, 1},          {DM->eqPrjForms, DM->ConPrj, false, 3},
      {DM->eqPrjData, DM->ConPrj, false, 12},     {DM->qDicOrig, DM->ConDic, true, 13},
      {DM->qDicTrans, DM->ConDic, true, 12},      {DM->qList, DM->ConPrj, true, 13},
      {DM->eqDicForms, DM->ConDic, false, 5},     {DM->eqDicProjects, DM->ConDic, false, 4},
      {DM->qUsage, DM->ConDic, true, 9},
  };
  for (const Case& C : Cases) {
    const String Name = C.Query->Name();
    EXPECT_EQ(C.Query->Connection(), C.Con) << Name.toStdString();
    EXPECT_NO_THROW(C.Query->RequeryEx(false)) << Name.toStdString();
    EXPECT_EQ(C.Query->CanModify(), !C.ReadOnly) << Name.toStdString();
    if (C.Fields) {
      EXPECT_FALSE(C.Query->DefaultFields()) << Name.toStdString();
      EXPECT_EQ(C.Query->FieldCount(), C.Fields) << Name.toStdString();
    }
  }
  EXPECT_EQ(DM->dsDicTbl->DataSet(), DM->qDicTbl);
  EXPECT_EQ(DM->dsExc->DataSet(), DM->eqExc);
  EXPECT_EQ(DM->dsTrans->DataSet(), DM->qDicTrans);
  EXPECT_EQ(DM->dsList->DataSet(), DM->qList);
  EXPECT_EQ(DM->dsUsage->DataSet(), DM->qUsage);
  EXPECT_EQ(DM->eqExcFieldName->DisplayLabel(), QStringLiteral("ValueType"));
  for (TField* F : {static_cast<TField*>(DM->eqExcFieldName), static_cast<TField*>(DM->eqExcValue),
                    static_cast<TField*>(DM->eqExcAnywhere)})
    EXPECT_EQ(F->Tag(), 1) << F->FieldName().toStdString();
}

TEST_F(DMDataTest, TreeToRows) {
  struct Case {
    const char* Name;
    QStringList Lines;
    std::vector<TRow> Rows;
  };
  const Case Cases[] = {
      {"one property",
       {"object Form1: TForm1", "  Caption = 'Hello'", "  Left = 8", "end"},
       {{"Form1", "TForm1", "Caption", "Hello"}}},
      {"an empty property makes no row",
       {"object Form1: TForm1", "  Caption = ''", "  Hint = 'Tip'", "end"},
       {{"Form1", "TForm1", "Hint", "Tip"}}},
      {"a string list is one row, each line followed by CR LF",
       {"object Form1: TForm1", "  object Memo1: TMemo", "    Lines.Strings = (", "      'a'", "      'b')",
        "  end", "end"},
       {{"Memo1", "TMemo", "Lines.Strings", "a" + CRLF + "b" + CRLF, true}}},
      {"two string lists in a row make two rows",
       {"object Form1: TForm1", "  object Box1: TComboBox", "    Items.Strings = (", "      'x')",
        "    Lines.Strings = (", "      'y'", "      'z')", "    Text = 'x'", "  end", "end"},
       {{"Box1", "TComboBox", "Items.Strings", "x" + CRLF, true},
        {"Box1", "TComboBox", "Lines.Strings", "y" + CRLF + "z" + CRLF, true},
        {"Box1", "TComboBox", "Text", "x"}}},
      {"a list line with an empty text still counts",
       {"object Form1: TForm1", "  object L: TListBox", "    Items.Strings = (", "      ''", "      'b')",
        "  end", "end"},
       {{"L", "TListBox", "Items.Strings", CRLF + "b" + CRLF, true}}},
      {"a collection item takes its owner's type",
       {"object Form1: TForm1", "  object Grid1: TDBGrid", "    Columns = <", "      item",
        "        Title.Caption = 'Name'", "      end", "      item", "        Title.Caption = 'Size'", "      end>",
        "    Hint = 'Grid'", "  end", "end"},
       {{"item (Column)", "TDBGrid", "Title.Caption", "Name"},
        {"item (Column)", "TDBGrid", "Title.Caption", "Size"},
        {"Grid1", "TDBGrid", "Hint", "Grid"}}},
      {"nested objects, inline frames, texts with codes and apostrophes",
       {"object Form1: TForm1", "  object Panel1: TPanel", "    object Button1: TButton",
        "      Caption = 'Don'#39't'", "    end", "    Caption = 'a'#13#10'b'", "  end",
        "  inline Frame1: TFrame1", "    Hint = 'F'", "  end", "end"},
       {{"Button1", "TButton", "Caption", "Don't"},
        {"Panel1", "TPanel", "Caption", "a" + CRLF + "b"},
        {"Frame1", "TFrame1 {inline}", "Hint", "F"}}},
      {"objects without texts make no rows", {"object Form1: TForm1", "  object T: TTimer", "  end", "end"}, {}},
  };
  int FormID = 0;
  for (const Case& C : Cases) {
    Load(C.Lines, FormID, QStringLiteral("Form%1").arg(FormID));
    EXPECT_EQ(Rows(FormID), C.Rows) << C.Name;
    EXPECT_EQ(Value(DM->ConPrj, QStringLiteral("SELECT FormName FROM Forms WHERE FormID = ?"), {FormID}).AsString(),
              QStringLiteral("Form%1").arg(FormID))
        << C.Name;
    ++FormID;
  }
}

TEST_F(DMDataTest, DeletingAFormDeletesItsRows) {
  Load({"object Form1: TForm1", "  Caption = 'One'", "  Hint = 'Two'", "end"}, 0, QStringLiteral("Form1"));
  Load({"object Form2: TForm2", "  Caption = 'Three'", "end"}, 1, QStringLiteral("Form2"));
  ASSERT_EQ(Count(DM->ConPrj, QStringLiteral("Data")), 3);
  DM->ConPrj->Execute(QStringLiteral("DELETE FROM Forms WHERE FormID = ?"), {Variant(0)});
  EXPECT_EQ(Count(DM->ConPrj, QStringLiteral("Data")), 1);
  EXPECT_EQ(Rows(1).size(), 1u);
}

TEST_F(DMDataTest, AFormThatCannotBeStoredStoresNoRows) {
  Load({"object Form1: TForm1", "  Caption = 'One'", "end"}, 0);
  // The same FormID again: the key refuses the form, the error is shown, no rows follow.
  DialogRunner().Answer(mrOk);
  Load({"object Form1: TForm1", "  Caption = 'Again'", "end"}, 0);
  EXPECT_EQ(DialogRunner().Log().size(), 1u);
  EXPECT_EQ(Count(DM->ConPrj, QStringLiteral("Data")), 1);
  EXPECT_EQ(DM->eqPrjForms->State(), dsBrowse);
}

// Forms stored before forms were known by their files get the file of the
// listed form they were loaded from only where that is certain; so do forms
// whose files moved to another folder. A form file loaded alone replaces the
// stored forms the matching gives it, the same before and after the matching
// is written, and no other.
TEST_F(DMDataTest, StoredFormsGetTheirFormFilesWhereCertain) {
  struct Case {
    const char* Name;
    QStringList Stored;  // FormID|FormName|FormFile (empty: none)
    QStringList Files, Names;  // the listed forms
    QStringList After;   // FormID|FormFile
    QStringList OnDisk = {};  // form files on the disk besides the listed ones
    // "File|FormIDs" a load of File alone replaces, where that is more than
    // the form the matching gives it (empty: that form).
    QStringList Replaced = {};
    // Older forms at their places whose files were loaded again since: kept, not named.
    int LoadedAgain = 0;
  };
  const Case Cases[] = {
      {"one form of its name, moved", {"0|FormA|", "1|FormB|"}, {"N.dfm", "A.dfm", "B.dfm"}, {"FormN", "FormA", "FormB"},
       {"0|A.dfm", "1|B.dfm"}},
      {"the name in another letter case", {"0|forma|"}, {"A.dfm"}, {"FormA"}, {"0|A.dfm"}},
      {"two of one name at their places", {"0|Main|", "1|Other|", "2|Main|"}, {"M.dfm", "O.dfm", "s/M.dfm"},
       {"Main", "Other", "Main"}, {"0|M.dfm", "1|O.dfm", "2|s/M.dfm"}},
      {"two of one name moved", {"0|Main|", "1|Main|"}, {"N.dfm", "M.dfm", "s/M.dfm"}, {"New", "Main", "Main"},
       {"0|", "1|"}},
      {"one stored, two listed of its name", {"0|Main|"}, {"M.dfm", "s/M.dfm"}, {"Main", "Main"}, {"0|"}},
      {"its file taken by a form stored with it", {"0|Main|M.dfm", "1|Main|"}, {"M.dfm"}, {"Main"},
       {"0|M.dfm", "1|"}},
      {"two of one name at their places, one file loaded again since", {"0|Main|", "1|Main|", "2|Main|M.dfm"},
       {"M.dfm", "s/M.dfm"}, {"Main", "Main"}, {"0|", "1|s/M.dfm", "2|M.dfm"}, {}, {"M.dfm|0,2", "s/M.dfm|1"}, 1},
      {"the other form of its name stored with its file", {"0|Main|", "5|Main|M.dfm"}, {"M.dfm", "s/M.dfm"},
       {"Main", "Main"}, {"0|", "5|M.dfm"}},
      {"no longer listed", {"0|Gone|"}, {"A.dfm"}, {"FormA"}, {"0|"}},
      {"a file moved, its former file gone", {"0|Main|M.dfm", "1|Other|O.dfm"}, {"ui/M.dfm", "O.dfm"},
       {"Main", "Other"}, {"0|ui/M.dfm", "1|O.dfm"}},
      {"a file moved, its former file still there", {"0|Main|M.dfm"}, {"ui/M.dfm"}, {"Main"}, {"0|M.dfm"},
       {"M.dfm"}},
      {"a listed file named as the former one but for letter case, the former one still there", {"0|Main|U.dfm"},
       {"u.dfm"}, {"Main"}, {"0|U.dfm"}, {"U.dfm"}},
      {"a listed file named as the gone one but for letter case", {"0|Main|U.dfm"}, {"ui/u.dfm"}, {"Main"},
       {"0|U.dfm"}},
      {"the former file renamed only in letter case", {"0|Main|U.dfm"}, {"u.dfm"}, {"Main"}, {"0|U.dfm"}},
      {"a folder renamed only in letter case", {"0|Main|s/M.dfm"}, {"S/M.dfm"}, {"Main"}, {"0|S/M.dfm"}},
      {"two forms of one name moved, files of two names", {"0|Main|M.dfm", "1|Main|admin/M2.dfm"},
       {"ui/M.dfm", "ui2/M2.dfm"}, {"Main", "Main"}, {"0|ui/M.dfm", "1|ui2/M2.dfm"}},
      {"two forms of one name moved, files of one name", {"0|Main|M.dfm", "1|Main|s/M.dfm"},
       {"ui/M.dfm", "ui2/M.dfm"}, {"Main", "Main"}, {"0|M.dfm", "1|s/M.dfm"}},
      {"two gone files of one name, one listed", {"0|Main|a/M.dfm", "1|Main|b/M.dfm"}, {"c/M.dfm"}, {"Main"},
       {"0|a/M.dfm", "1|b/M.dfm"}},
      {"a gone file of one name, two listed", {"0|Main|M.dfm"}, {"a/M.dfm", "b/M.dfm"}, {"Main", "Main"},
       {"0|M.dfm"}},
      {"the listed file of the name holds texts", {"0|Main|M.dfm", "1|Main|ui/M.dfm"}, {"ui/M.dfm"}, {"Main"},
       {"0|M.dfm", "1|ui/M.dfm"}},
  };
  const String Folder = Dir.filePath(QStringLiteral("p/"));
  for (const Case& C : Cases) {
    QDir(Folder).removeRecursively();
    for (const String& File : C.Files + C.OnDisk) {
      QDir().mkpath(QFileInfo(Folder + File).path());
      QFile F(Folder + File);
      ASSERT_TRUE(F.open(QIODevice::WriteOnly)) << C.Name;
    }
    DM->ConPrj->Execute(QStringLiteral("DELETE FROM Forms"));
    for (const String& Row : C.Stored) {
      const QStringList V = Row.split(u'|');
      DM->ConPrj->Execute(QStringLiteral("INSERT INTO Forms (FormID, FormName, FormFile) VALUES (?, ?, ?)"),
                          {Variant(V[0].toInt()), Variant(V[1]), V[2].isEmpty() ? Variant::Null() : Variant(V[2])});
    }
    Host.ResLines.clear();
    // What a load of each listed file alone replaces, decided before the
    // matching is written and after.
    auto Replaced = [&] {
      QStringList R;
      for (int I = 0; I < C.Files.size(); ++I) {
        std::vector<int> Own = DM->StoredFormsOf(C.Files, C.Names, Folder, I).Own;
        std::sort(Own.begin(), Own.end());
        QStringList IDs;
        for (const int ID : Own) IDs << QString::number(ID);
        if (!IDs.isEmpty()) R << C.Files[I] + u'|' + IDs.join(u',');
      }
      return R;
    };
    const QStringList ReplacedBefore = Replaced();
    DM->MatchStoredForms(C.Files, C.Names, Folder);
    QStringList After;
    TADOQuery Q(nullptr);
    Q.SetConnection(DM->ConPrj);
    Q.SQL()->SetText(QStringLiteral("SELECT FormID, FormFile FROM Forms ORDER BY FormID"));
    Q.Open();
    for (; !Q.Eof(); Q.Next()) After << Q.Fields()->Fields(0)->AsString() + u'|' + Q.Fields()->Fields(1)->AsString();
    EXPECT_EQ(After, C.After) << C.Name;
    // One line for each form moved, and each form no listed file takes.
    int Lines = 0;
    for (int I = 0; I < After.size(); ++I) {
      const String File = After[I].section(u'|', 1);
      const String Before = C.Stored.value(I).section(u'|', 2);
      Lines += int(File.isEmpty() || !C.Files.contains(File)) + int(!Before.isEmpty() && Before != File);
    }
    EXPECT_EQ(Host.ResLines.size(), Lines - C.LoadedAgain) << C.Name << "\n" << Host.ResLines.join(u'\n').toStdString();
    // Each form file's stored form, as every path finds it.
    std::vector<int> Want;
    for (const String& File : C.Files) {
      const QStringList Hit = After.filter(QRegularExpression(QStringLiteral("\\|") + QRegularExpression::escape(File) + u'$'));
      Want.push_back(Hit.isEmpty() ? -1 : Hit[0].section(u'|', 0, 0).toInt());
    }
    EXPECT_EQ(DM->StoredFormIDs(C.Files), Want) << C.Name;
    // A load alone replaces what the matching gives its file, and no more.
    QStringList WantReplaced = C.Replaced;
    if (WantReplaced.isEmpty())
      for (size_t I = 0; I < Want.size(); ++I)
        if (Want[I] >= 0) WantReplaced << C.Files[int(I)] + u'|' + QString::number(Want[I]);
    EXPECT_EQ(ReplacedBefore, WantReplaced) << C.Name;
    EXPECT_EQ(Replaced(), WantReplaced) << C.Name;
  }
}

TEST_F(DMDataTest, AddDicRecordIds) {
  DM->FindDicProject(QStringLiteral("Demo.dpr"));
  DM->FindDicForm(QStringLiteral("Form1"));
  EXPECT_EQ(DM->AddDicRecord(true, 0, QStringLiteral("Open"), QStringLiteral("btOpen"), QStringLiteral("Caption")), 1);
  EXPECT_EQ(DM->AddDicRecord(true, 0, QStringLiteral("Close"), QStringLiteral("btClose"), QStringLiteral("Caption")), 2);
  EXPECT_EQ(DM->AddDicRecord(false, 1, QStringLiteral("Otevřít"), QStringLiteral("btOpen"), QStringLiteral("Caption")), 1);
  EXPECT_EQ(DM->AddDicRecord(true, 0, QStringLiteral("Save"), QString(), QString()), 3);

  TADOQuery Q(nullptr);
  Q.SetConnection(DM->ConDic);
  Q.SQL()->SetText(QStringLiteral("SELECT * FROM qTexts ORDER BY ID"));
  Q.Open();
  struct Expected {
    int TextID;
    const char* Lang;
    const char16_t* Text;
  };
  const Expected Rows[] = {{1, "en", u"Open"}, {2, "en", u"Close"}, {1, "cs", u"Otevřít"}, {3, "en", u"Save"}};
  ASSERT_EQ(Q.RecordCount(), 4);
  for (const Expected& E : Rows) {
    EXPECT_EQ(Q.FieldByName(QStringLiteral("TextID"))->AsInteger(), E.TextID);
    EXPECT_EQ(Q.FieldByName(QStringLiteral("Lang"))->AsString(), QString::fromLatin1(E.Lang));
    EXPECT_EQ(Q.FieldByName(QStringLiteral("TextValue"))->AsString(), QString::fromUtf16(E.Text));
    EXPECT_EQ(Q.FieldByName(QStringLiteral("FormName"))->AsString(), QStringLiteral("Form1"));
    EXPECT_EQ(Q.FieldByName(QStringLiteral("ProjectName"))->AsString(), QStringLiteral("Demo.dpr"));
    EXPECT_FALSE(Q.FieldByName(QStringLiteral("AlwaysUse"))->AsBoolean());
    Q.Next();
  }
}

// A text is filed under the form last given, of the project last given, as
// the dictionary file holds them: a form that a failed write took back is
// filed again with the next text, never a form read before in its place; a
// text with no form given since another project was opened is refused,
// naming why, and nothing is stored.
TEST_F(DMDataTest, ATextIsFiledUnderTheFormGivenAsTheDictionaryHoldsIt) {
  // Each text with its project and form, read by a connection of its own.
  const auto Filed = [this] {
    TADOConnection C(nullptr);
    C.SetConnectionString(ConnectionStringFor(DefaultConnectionTemplate(), DicPath));
    C.SetMode(cmRead);
    C.Open();
    TADOQuery Q(nullptr);
    Q.SetConnection(&C);
    Q.SQL()->SetText(QStringLiteral("SELECT COALESCE(P.ProjectName, '-'), COALESCE(F.FormName, '-'), T.TextValue FROM "
                                    "Texts T LEFT JOIN Forms F ON F.FormID = T.FormID LEFT JOIN Projects P ON "
                                    "P.ProjectID = F.ProjectID ORDER BY T.ID"));
    Q.Open();
    QStringList Rows;
    for (; !Q.Eof(); Q.Next())
      Rows << Q.Fields()->Fields(0)->AsString() + u'|' + Q.Fields()->Fields(1)->AsString() + u'|' +
                  Q.Fields()->Fields(2)->AsString();
    return Rows;
  };
  // Whether the text was stored; stored at once: the full disk below refuses
  // only what follows.
  const auto Add = [this](const char* Text) {
    const bool Added = DM->AddDicRecord(true, 0, QString::fromLatin1(Text), QString(), QString()) != 0;
    DM->ConDic->CommitPostGroup();
    return Added;
  };
  // The next message shown goes to Shown, its lines parted by "|".
  String Shown;
  const auto Answer = [&Shown] {
    Shown.clear();
    DialogRunner().Answer([&Shown](TComponent* D) {
      if (auto* F = dynamic_cast<TvDlgForm*>(D))
        for (TvHTMLLabel* L : F->DlgLabels) Shown += L->Caption() + u'|';
      return int(mrOk);
    });
  };
  Answer();
  EXPECT_FALSE(Add("Open"));
  EXPECT_EQ(Shown, "Error: Cannot save record.|Error description:<BR>No project is open: the dictionary " + DicPath +
                       " files each text under its project.|");
  DM->FindDicProject(QStringLiteral("Demo.dpr"));
  DM->FindDicForm(QStringLiteral("Form1"));
  EXPECT_TRUE(Add("Open"));
  {
    TFullDisk Full(DicPath);
    Answer();
    EXPECT_FALSE(DM->WriteDic(QStringLiteral("Not stored."), [&] {
      DM->FindDicForm(QStringLiteral("Form2"));
      Add("Close");
    }));
  }
  EXPECT_TRUE(Shown.startsWith("Not stored.|")) << Shown.toStdString();
  EXPECT_TRUE(Add("Save"));
  EXPECT_EQ(Filed(), (QStringList{"Demo.dpr|Form1|Open", "Demo.dpr|Form2|Save"}));

  DM->FindDicProject(QStringLiteral("Other.dpr"));
  Answer();
  EXPECT_FALSE(Add("Exit"));
  EXPECT_EQ(Shown, "Error: Cannot save record.|Error description:<BR>No form of the project Other.dpr was given: the "
                   "dictionary " + DicPath + " files each text under its form.|");
  EXPECT_EQ(Filed().size(), 2);
  DM->FindDicForm(QStringLiteral("Form1"));
  EXPECT_TRUE(Add("Exit"));
  EXPECT_EQ(Filed(), (QStringList{"Demo.dpr|Form1|Open", "Demo.dpr|Form2|Save", "Other.dpr|Form1|Exit"}));
}

// A text added to the dictionary is saved at the next turn of the event loop.
// On a full disk that fails: the application's exception handler shows it,
// naming the cause and the dictionary, and nothing of the text is saved. Once
// there is space, a text added is saved.
TEST_F(DMDataTest, ATextAddedOnAFullDiskIsNotSavedAndTheUserIsTold) {
  DM->FindDicProject(QStringLiteral("Demo.dpr"));
  DM->FindDicForm(QStringLiteral("Form1"));
  TShownErrors Shown;
  {
    TFullDisk Full(DicPath);
    EXPECT_EQ(DM->AddDicRecord(true, 0, QStringLiteral("Open"), QStringLiteral("btOpen"), QStringLiteral("Caption")), 1);
    QCoreApplication::processEvents();
    EXPECT_GT(TFullDisk::Refused(), 0);
  }
  EXPECT_EQ(Shown.Messages, QStringList{NotSavedOnAFullDisk(DicPath)});
  EXPECT_EQ(DicTexts(), QStringList{});
  // Nor does the data module's query of the texts hold it any longer.
  EXPECT_TRUE(DM->eqDicTexts->IsEmpty());
  EXPECT_EQ(DM->AddDicRecord(true, 0, QStringLiteral("Close"), QStringLiteral("btClose"), QStringLiteral("Caption")), 1);
  QCoreApplication::processEvents();
  EXPECT_EQ(DicTexts(), QStringList{"Close"});
  EXPECT_EQ(Shown.Messages.size(), 1);
}

TEST_F(DMDataTest, LanguageCodesThatAreNotPlainAreRefused) {
  DM->FindDicProject(QStringLiteral("Demo.dpr"));
  DM->FindDicForm(QStringLiteral("Form1"));
  for (const char* Code : {"", "en'; DROP TABLE Texts; --", "english-language"}) {
    Host.Orig = QString::fromLatin1(Code);
    EXPECT_THROW(DM->AddDicRecord(true, 0, QStringLiteral("Open"), QString(), QString()), ELangCodeError) << Code;
  }
  EXPECT_EQ(Count(DM->ConDic, QStringLiteral("Texts")), 0);
}

TEST_F(DMDataTest, FindDicProjectIgnoresLetterCase) {
  DM->FindDicProject(QStringLiteral("Demo.dpr"));
  DM->FindDicForm(QStringLiteral("Form1"));
  DM->FindDicForm(QStringLiteral("FORM1"));  // the same form
  DM->FindDicProject(QStringLiteral("Other.dpr"));
  DM->FindDicForm(QStringLiteral("Form1"));  // another project's form of the same name
  DM->FindDicProject(QStringLiteral("DEMO.DPR"));
  EXPECT_EQ(DM->eqDicProjectsProjectName->AsString(), QStringLiteral("Demo.dpr"));
  EXPECT_EQ(Count(DM->ConDic, QStringLiteral("Projects")), 2);
  EXPECT_EQ(Count(DM->ConDic, QStringLiteral("Forms")), 2);
  // The forms are narrowed to the current project.
  EXPECT_EQ(DM->eqDicForms->RecordCount(), 1);
  EXPECT_EQ(DM->eqDicFormsProjectID->AsInteger(), DM->eqDicProjectsProjectID->AsInteger());
  DM->FindDicForm(QStringLiteral("form1"));
  EXPECT_EQ(Count(DM->ConDic, QStringLiteral("Forms")), 2);
  EXPECT_EQ(DM->AddDicRecord(true, 0, QStringLiteral("Open"), QString(), QString()), 1);
  EXPECT_EQ(Value(DM->ConDic, QStringLiteral("SELECT ProjectName FROM qTexts")).AsString(), QStringLiteral("Demo.dpr"));
}

TEST_F(DMDataTest, ClearDicCleansTexts) {
  struct Case {
    const char16_t* Stored;
    const char16_t* Cleaned;
  };
  const Case Cases[] = {
      {u" Open... ", u"Open"},
      {u"Save\u2026", u"Save..."},      // replaced only after the final checks
      {u"Name:", u"Name"},
      {u"Done.", u"Done"},
      {u"Really?...:", u"Really?"},     // ":" then "..."
      {u"Wait\u2026.", u"Wait..."},
      {u"a..", u"a."},                  // one final "." only
      {u"Stop :", u"Stop"},
      {u"\r\nLine\r\n", u"Line"},
      {u"Unchanged", u"Unchanged"},
      {u"...", u""},
  };
  DM->FindDicProject(QStringLiteral("Demo.dpr"));
  DM->FindDicForm(QStringLiteral("Form1"));
  for (const Case& C : Cases) DM->AddDicRecord(true, 0, QString::fromUtf16(C.Stored), QString(), QString());
  DM->ClearDic();
  const QStringList Texts = DicTexts();
  ASSERT_EQ(Texts.size(), int(std::size(Cases)));
  for (int I = 0; I < Texts.size(); ++I) EXPECT_EQ(Texts[I], QString::fromUtf16(Cases[I].Cleaned)) << I;
}

// Cleaning is stored whole or not at all: a text the dictionary refuses (a
// trigger here) stops it with one message, naming the dictionary and the
// cause, and no text is cleaned; the rows are shown as stored, on the text
// it stopped at. Once the
// dictionary takes them, every text is cleaned.
TEST_F(DMDataTest, ACleaningThatFailsStopsWithOneMessageAndCleansNothing) {
  DM->FindDicProject(QStringLiteral("Demo.dpr"));
  DM->FindDicForm(QStringLiteral("Form1"));
  for (const char* T : {"One.", "Two.", "Three."}) DM->AddDicRecord(true, 0, QString::fromLatin1(T), QString(), QString());
  DM->ConDic->Execute(QStringLiteral(
      "CREATE TRIGGER NoTwo BEFORE UPDATE ON Texts WHEN NEW.TextValue = 'Two' BEGIN SELECT RAISE(ABORT, 'refused'); END"));
  String Shown;
  DialogRunner().Answer([&Shown](TComponent* D) {
    if (auto* F = dynamic_cast<TvDlgForm*>(D))
      for (TvHTMLLabel* L : F->DlgLabels) Shown += L->Caption() + u'|';
    return int(mrOk);
  });
  DM->ClearDic();
  EXPECT_EQ(DialogRunner().Log().size(), 1u);
  EXPECT_EQ(Shown, "No text of the dictionary " + DicPath + " was cleaned.|refused|");
  EXPECT_EQ(DicTexts(), (QStringList{"One.", "Two.", "Three."}));
  EXPECT_FALSE(DM->eqDicTexts->ControlsDisabled());
  EXPECT_EQ(DM->eqDicTexts->State(), dsBrowse);
  EXPECT_EQ(DM->eqDicTextsTextValue->AsString(), QStringLiteral("Two."));
  DM->ConDic->Execute(QStringLiteral("DROP TRIGGER NoTwo"));
  DM->ClearDic();
  EXPECT_EQ(DicTexts(), (QStringList{"One", "Two", "Three"}));
}

// A write of the dictionary that fails, whatever stops it (an error of its
// own, a row its error handler abandoned, a commit on a full disk), stores
// nothing, and the module's dictionary datasets show what the file holds: the
// project and the form it filed, the text it added and the exception rule it
// posted are gone from them, and the rule it left half-made is dropped.
TEST_F(DMDataTest, AWriteThatFailsLeavesTheDictionaryDatasetsShowingTheFile) {
  DM->FindDicProject(QStringLiteral("Demo.dpr"));
  DM->FindDicForm(QStringLiteral("Form1"));
  DM->AddDicRecord(true, 0, QStringLiteral("Save"), QString(), QString());
  QCoreApplication::processEvents();
  auto Stored = [this] {
    QStringList Rows;
    for (const char* Table : {"Projects", "Forms", "Texts", "Exceptions"}) {
      TADOQuery Q(nullptr);
      Q.SetConnection(DM->ConDic);
      Q.SQL()->SetText(QStringLiteral("SELECT * FROM %1").arg(QLatin1String(Table)));
      Q.Open();
      QStringList Fields;
      for (int I = 0; I < Q.FieldCount(); ++I) Fields << Q.Fields()->Fields(I)->FieldName();
      Rows << RowsOf(&Q, Fields);
    }
    return Rows;
  };
  enum TStop { OwnError, Abandoned, FullDisk };
  const struct {
    const char* Name;
    TStop Stop;
  } Cases[] = {{"an error of the write", OwnError}, {"a row abandoned", Abandoned}, {"a full disk", FullDisk}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    const QStringList Before = Stored();
    if (C.Stop != Abandoned) DialogRunner().Answer(mrOk);  // the message
    bool Written = true, Aborted = false;
    {
      std::unique_ptr<TFullDisk> Full;
      if (C.Stop == FullDisk) Full = std::make_unique<TFullDisk>(DicPath);
      try {
        Written = DM->WriteDic(QStringLiteral("Not stored."), [&] {
          DM->FindDicProject(QStringLiteral("Other.dpr"));
          DM->FindDicForm(QStringLiteral("Form2"));
          DM->AddDicRecord(true, 0, QStringLiteral("Open"), QStringLiteral("btOpen"), QStringLiteral("Caption"));
          for (const char* Value : {"TLabel", "half"}) {
            DM->eqExc->Append();
            DM->eqExcFieldName->SetAsString(QStringLiteral("ComponentType"));
            DM->eqExcValue->SetAsString(QString::fromLatin1(Value));
          }
          if (C.Stop == OwnError) throw Exception(QStringLiteral("stopped"));
          if (C.Stop == Abandoned) Abort();
          DM->eqExc->Cancel();
        });
      } catch (const EAbort&) {
        Aborted = true;
      }
    }
    EXPECT_EQ(Aborted, C.Stop == Abandoned);
    if (!Aborted) {
      EXPECT_FALSE(Written);
    }
    EXPECT_EQ(Stored(), Before);
    for (TQueryUDB* Q : {DM->eqDicTexts, DM->eqExc, DM->eqDicForms, DM->eqDicProjects})
      ExpectShowsWhatIsStored(Q, C.Name);
  }
}

TEST_F(DMDataTest, DeleteAsksFirst) {
  const int Rules = Count(DM->ConDic, QStringLiteral("Exceptions"));  // a new dictionary's own
  DM->eqExc->Append();
  DM->eqExcFieldName->SetAsString(QStringLiteral("PropertyName"));
  DM->eqExcValue->SetAsString(QStringLiteral("Font.Name"));
  DM->eqExc->Post();
  DialogRunner().Answer(mrNo);
  EXPECT_THROW(DM->eqExc->Delete(), EAbort);  // silent: the platform shows nothing for it
  EXPECT_EQ(Count(DM->ConDic, QStringLiteral("Exceptions")), Rules + 1);
  DialogRunner().Answer(mrYes);
  DM->eqExc->Delete();
  EXPECT_EQ(Count(DM->ConDic, QStringLiteral("Exceptions")), Rules);
}

TEST_F(DMDataTest, DictionaryListHasAColumnPerLanguage) {
  DM->FindDicProject(QStringLiteral("Demo.dpr"));
  DM->FindDicForm(QStringLiteral("Form1"));
  const int Id = DM->AddDicRecord(true, 0, "Line 1" + CRLF + "Line 2", QString(), QString());
  DM->AddDicRecord(false, Id, QStringLiteral("Řádek"), QString(), QString());
  Host.Dest = QStringLiteral("de-AT");
  DM->AddDicRecord(false, Id, QStringLiteral("Zeile"), QString(), QString());
  // The languages changed: reopening the list gives their columns.
  DM->qDicTbl->Close();
  DM->qDicTbl->Open();
  EXPECT_EQ(DM->qDicTbl->GetFieldNames(),
            (QStringList{"TextID", "ProjectID", "ProjectName", "FormID", "FormName", "cs", "de-AT", "en"}));
  EXPECT_EQ(DM->qDicTbl->RecordCount(), 1);
  EXPECT_EQ(DM->qDicTbl->FieldByName(QStringLiteral("en"))->DisplayText(), QStringLiteral("Line 1 | Line 2"));
  EXPECT_EQ(DM->qDicTbl->FieldByName(QStringLiteral("en"))->AsString(), "Line 1" + CRLF + "Line 2");
  EXPECT_EQ(DM->qDicTbl->FieldByName(QStringLiteral("de-AT"))->DisplayText(), QStringLiteral("Zeile"));
  EXPECT_EQ(DM->qDicTbl->FieldByName(QStringLiteral("FormName"))->DisplayText(), QStringLiteral("Form1"));
}

TEST_F(DMDataTest, LanguagesWithoutAColumnAreReportedOnce) {
  DM->ConDic->Execute(QStringLiteral("INSERT INTO Texts (TextID, Lang, TextValue) VALUES (1, 'en', 'Open'), "
                                     "(1, 'x y', 'Bad')"));
  Host.ResLines.clear();
  for (int I = 0; I < 2; ++I) {
    DM->qDicTbl->Close();
    DM->qDicTbl->Open();
  }
  EXPECT_EQ(Host.ResLines,
            QStringList{"Language codes left out of the dictionary list (not plain codes): x y"});
  EXPECT_EQ(DM->qDicTbl->GetFieldNames().mid(5), QStringList{"en"});
}

TEST_F(DMDataTest, TranslationListShowsLinesJoined) {
  Load({"object Form1: TForm1", "  object Memo1: TMemo", "    Lines.Strings = (", "      'a'", "      'b')",
        "  end", "end"});
  DM->qList->SetSQLWhere(QStringLiteral("1=1"));
  DM->qList->RequeryEx(false);
  ASSERT_EQ(DM->qList->RecordCount(), 1);
  EXPECT_EQ(DM->qListValueOriginal->DisplayText(), QStringLiteral("a | b | "));
  EXPECT_EQ(DM->qListFormName->AsString(), QStringLiteral("Form1"));
}

TEST_F(DMDataTest, ProjectThatCannotBeOpenedIsReported) {
  DialogRunner().Answer(mrOk);
  EXPECT_FALSE(DM->OpenPrj(Dir.filePath(QStringLiteral("missing.mdb"))));
  ASSERT_EQ(DialogRunner().Log().size(), 1u);
  EXPECT_FALSE(DM->ConPrj->Connected());
}

TEST_F(DMDataTest, UsageCounterResetWhenAsked) {
  DM->ConDic->Execute(QStringLiteral("INSERT INTO Texts_UsageCount (TextID, Lang) VALUES (1, 'en')"));
  Host.Usage = true;
  ASSERT_TRUE(DM->OpenDic());  // counter on, no reset
  EXPECT_EQ(Count(DM->ConDic, QStringLiteral("Texts_UsageCount")), 1);
  Host.Reset = true;
  ASSERT_TRUE(DM->OpenDic());
  EXPECT_EQ(Count(DM->ConDic, QStringLiteral("Texts_UsageCount")), 0);
}

TEST(RowLoopGuard, PutsTheDataSetBackOnEveryExit) {
  TMemDataSet DS(nullptr);
  DS.FieldDefs()->Add(QStringLiteral("N"), ftInteger);
  DS.Open();
  for (int I = 1; I <= 3; ++I) DS.AppendRecord({Variant(I)});
  DS.SetFilter(QStringLiteral("N>1"));
  DS.SetFiltered(true);
  try {
    TRowLoopGuard Guard(&DS);
    DS.SetFiltered(false);
    DS.SetFilter(QStringLiteral("N=3"));
    DS.SetFiltered(true);
    DS.Edit();
    throw EDatabaseError(QStringLiteral("row error"));
  } catch (const EDatabaseError&) {
  }
  EXPECT_EQ(DS.Filter(), QStringLiteral("N>1"));
  EXPECT_TRUE(DS.Filtered());
  EXPECT_EQ(DS.RecordCount(), 2);
  EXPECT_EQ(DS.State(), dsBrowse);
  EXPECT_FALSE(DS.ControlsDisabled());
}
