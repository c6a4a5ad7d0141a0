// The main window's working half: loading form files into the project,
// translating, the translation list, saving localized form files, the
// exception, dictionary and usage pages; on the fixture project Shop.
#include "MainFixture.h"

#include "TreeNodes.h"
#include "u_procdfm.h"
#include "vdbtool.h"
#include "../FileSizeLimit.h"

#include <QDirIterator>
#include <QFontMetrics>
#include <QRegularExpression>
#include <cerrno>
#include <cstring>

namespace {

class MainTranslate : public MainFixture {
protected:
  void SetUp() override {
    MainFixture::SetUp();
    CopyTree(qEnvironmentVariable("POLY_FIXTURES") + "/app/Shop", Path("Shop"));
    StartWindow();
    W->cbLangOrig_nostore->SetText("en");
    W->cbLangDest_nostore->SetText("cs");
    W->OpenProject(Path("Shop/Shop.dpr"));
    ASSERT_EQ(Items(W->lbDFMFiles->Items()), (QStringList{"BaseFrame", "MainForm", "OrderForm"}));
  }

  static void CopyTree(const String& From, const String& To) {
    QDirIterator It(From, QDir::Files, QDirIterator::Subdirectories);
    ASSERT_TRUE(It.hasNext()) << "no fixture at " << From.toStdString();
    while (It.hasNext()) {
      const String F = It.next();
      const String Target = To + F.mid(From.size());
      QDir().mkpath(QFileInfo(Target).path());
      ASSERT_TRUE(QFile::copy(F, Target));
    }
  }

  // A dictionary text in two languages.
  void AddDic(int TextID, const String& En, const String& Cs) {
    DMData->ConDic->Execute("INSERT INTO Texts (TextID, Lang, TextValue) VALUES (?, 'en', ?)", {TextID, En});
    DMData->ConDic->Execute("INSERT INTO Texts (TextID, Lang, TextValue) VALUES (?, 'cs', ?)", {TextID, Cs});
  }
  int Count(const String& Sql, const std::vector<Variant>& Params = {}) {
    TADOQuery Q(nullptr);
    Q.SetConnection(DMData->ConPrj);
    Q.SQL()->SetText(Sql);
    for (int I = 0; I < int(Params.size()); ++I) Q.Parameters()->Items(I)->SetValue(Params[size_t(I)]);
    Q.Open();
    return Q.Fields()->Fields(0)->AsInteger();
  }
  String Translated(const String& Component, const String& Property, int FormID) {
    return Stored("ValueTranslated", Component, Property, FormID);
  }
  // A column of the project row of one property of a form.
  String Stored(const String& Column, const String& Component, const String& Property, int FormID) {
    TADOQuery Q(nullptr);
    Q.SetConnection(DMData->ConPrj);
    Q.SQL()->SetText("SELECT " + Column + " FROM Data WHERE FormID=? AND ComponentName=? AND PropertyName=?");
    Q.Parameters()->Items(0)->SetValue(FormID);
    Q.Parameters()->Items(1)->SetValue(Component);
    Q.Parameters()->Items(2)->SetValue(Property);
    Q.Open();
    return Q.Eof() ? String("<no row>") : Q.Fields()->Fields(0)->AsString();
  }
  // The texts of the form file Rel as the loader reads it ("Caption = Zrušit").
  QStringList FormTexts(const String& Rel, const String& Form) {
    TStringList Lines;
    Lines.LoadFromFile(Path(Rel));
    TTreeNodes Tree;
    ProcessDFM(Form, &Tree, &Lines, nullptr);
    QStringList Texts;
    for (TTreeNode* N = Tree.GetFirstNode(); N; N = N->GetNext()) Texts << N->Text();
    return Texts;
  }
  // Loads and translates every checked form; a confirmation is answered with Result.
  void LoadAll() { W->btLoadTransClick(W->btLoadTrans); }
};

TEST_F(MainTranslate, LoadAndTranslateAllLoadsTheCheckedFormsAndTranslates) {
  AddDic(1, "Cancel", "Zrušit");
  W->lbDFMFiles->SetChecked(0, false);
  LoadAll();
  EXPECT_EQ(Count("SELECT COUNT(*) FROM Forms"), 2);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM Data WHERE FormID=0"), 0);
  const int Rows = Count("SELECT COUNT(*) FROM Data");
  EXPECT_TRUE(Logged(QStringLiteral("Resources loaded. Forms: 2; Resources: %1 ").arg(Rows))) << Log().join('\n').toStdString();
  EXPECT_EQ(Translated("btCancel", "Caption", 1), "Zrušit");
  EXPECT_EQ(Translated("btCancel", "Caption", 2), "Zrušit");
  EXPECT_EQ(Translated("cbKind", "Items.Strings", 1), "");  // a string list is one row
  EXPECT_EQ(Translated("lblPrice", "Caption", 1), "");
  EXPECT_EQ(Count("SELECT COUNT(*) FROM Data WHERE ValueOriginal=?", {String("Crème brûlée")}), 1);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM Data WHERE ComponentName='lblCount' AND Exception=true"), 1);
  EXPECT_EQ(W->pc->ActivePage(), W->tsTranslation);
  EXPECT_EQ(W->gbStatus->Caption(), "Done.");
  EXPECT_FALSE(W->Busy());
  EXPECT_FALSE(DMData->eqPrjData->ControlsDisabled());

  // The list tabs and the form filter.
  W->tcList->SetTabIndex(1);
  W->cbFormList->SetItemIndex(3);  // OrderForm
  W->tcListChange(W->tcList);
  EXPECT_EQ(DMData->qList->RecordCount(), 1);
  EXPECT_EQ(W->lblRecCount->Caption(), "1 records");
  EXPECT_FALSE(W->lblAddToDic->Visible());
  W->cbFormList->SetItemIndex(0);
  W->tcListChange(W->tcList);
  EXPECT_EQ(DMData->qList->RecordCount(), 2);
  W->tcList->SetTabIndex(4);
  W->tcListChange(W->tcList);
  EXPECT_EQ(DMData->qList->RecordCount(), Rows);
  W->tcList->SetTabIndex(0);
  W->tcListChange(W->tcList);
  EXPECT_TRUE(W->lblAddToDic->Visible());
}

TEST_F(MainTranslate, LanguagesAreNeededAndAReloadIsConfirmedUntilAnOkIsRemembered) {
  W->cbLangDest_nostore->SetText("");
  String Warning;
  AnswerReading(Warning, mrOk);
  LoadAll();
  EXPECT_EQ(Warning, "Select or enter original and destination language.");
  EXPECT_EQ(Count("SELECT COUNT(*) FROM Forms"), 0);

  W->cbLangDest_nostore->SetText("cs");
  LoadAll();  // no rows yet: no question
  const int Rows = Count("SELECT COUNT(*) FROM Data");
  ASSERT_GT(Rows, 0);
  DMData->ConPrj->Execute("UPDATE Data SET ValueTranslated='hand' WHERE ComponentName='lblTitle'");

  // Cancel with the box checked changes nothing and is not remembered.
  AnswerConfirmation(mrCancel, true);
  LoadAll();
  EXPECT_EQ(Translated("lblTitle", "Caption", 1), "hand");
  AnswerConfirmation(mrOk, true);
  LoadAll();
  EXPECT_EQ(Translated("lblTitle", "Caption", 1), "");
  EXPECT_EQ(Count("SELECT COUNT(*) FROM Data"), Rows);
  LoadAll();  // confirmed without asking
  EXPECT_EQ(DialogRunner().PendingAnswers(), 0);
  EXPECT_EQ(DialogRunner().Log().size(), 3u);
}

// Loading the selected form again over translations of its texts asks as
// "Load and Translate all" does: Cancel keeps them; a form without
// translations loads without a question; once "No confirmation next time" is
// checked (in either question) neither asks again.
TEST_F(MainTranslate, LoadingOneFormAsksBeforeItsTranslationsGo) {
  LoadAll();
  const String Hint = "Loading fOrder.dfm again deletes the texts stored for the form OrderForm, 3 of them translated: "
                      "translations that the dictionary does not hold are lost.<BR><BR>Continue?";
  auto LoadOrder = [this] {
    W->lbDFMFiles->SetItemIndex(2);
    W->lblShowDFMAnchorClick(W->lblShowDFM, "Load");
  };
  // Nothing translated: no question.
  LoadOrder();
  EXPECT_EQ(DialogRunner().Log().size(), 0u);
  struct Case {
    const char* Name;
    int Answer;     // 0: no question expected
    bool Suppress;  // "No confirmation next time"
    const char* After;
  };
  const Case Cases[] = {
      {"cancelled, the box checked", mrCancel, true, "hand"},
      {"confirmed", mrOk, false, ""},
      {"confirmed, the box checked", mrOk, true, ""},
      {"not asked again", 0, false, ""},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    DMData->ConPrj->Execute("UPDATE Data SET ValueTranslated='hand', Translated=true WHERE FormID=2");
    DMData->ConPrj->Execute("UPDATE Data SET ValueTranslated='other', Translated=true WHERE FormID<>2");
    const int Others = Count("SELECT COUNT(*) FROM Data WHERE FormID<>2 AND ValueTranslated='other'");
    ASSERT_GT(Others, 0);
    DialogRunner().ClearLog();
    String Question;
    if (C.Answer) AnswerConfirmation(C.Answer, C.Suppress, &Question);
    LoadOrder();
    EXPECT_EQ(DialogRunner().Log().size(), C.Answer ? 1u : 0u);
    EXPECT_EQ(Question, C.Answer ? Hint : String());
    EXPECT_EQ(Translated("OrderForm", "Caption", 2), C.After);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Data WHERE FormID<>2 AND ValueTranslated='other'"), Others);
  }
  // The setting is the one of "Load and Translate all": it no longer asks either.
  DialogRunner().ClearLog();
  LoadAll();
  EXPECT_EQ(DialogRunner().Log().size(), 0u);
}

// Texts marked as ignored are hand work too: loading their form again counts
// the marks in its question; Cancel keeps them, Ok loads the form unmarked.
TEST_F(MainTranslate, LoadingOneFormAsksBeforeItsIgnoreMarksGo) {
  LoadAll();
  struct Case {
    const char* Name;
    const char* Set;  // the hand work on the form's rows
    const char* Question;
  };
  const Case Cases[] = {
      {"marked", "Ignore = (ComponentName = 'btOK')",
       "Loading fOrder.dfm again deletes the texts stored for the form OrderForm, 1 of them marked as ignored: the "
       "marks are lost.<BR><BR>Continue?"},
      {"translated and marked", "ValueTranslated = 'hand', Translated = true, Ignore = (ComponentName <> 'btOK')",
       "Loading fOrder.dfm again deletes the texts stored for the form OrderForm, 3 of them translated and 2 marked "
       "as ignored: translations that the dictionary does not hold and the marks are lost.<BR><BR>Continue?"},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    for (const int Answer : {int(mrCancel), int(mrOk)}) {
      DMData->ConPrj->Execute("UPDATE Data SET " + String(C.Set) + " WHERE FormID=2");
      const QStringList Marked = QueryRows(DMData->ConPrj, "SELECT ComponentName FROM Data WHERE Ignore=true ORDER BY ID");
      String Question;
      AnswerConfirmation(Answer, false, &Question);
      W->lbDFMFiles->SetItemIndex(2);
      W->lblShowDFMAnchorClick(W->lblShowDFM, "Load");
      EXPECT_EQ(Question, String(C.Question));
      EXPECT_EQ(QueryRows(DMData->ConPrj, "SELECT ComponentName FROM Data WHERE Ignore=true ORDER BY ID"),
                Answer == mrOk ? QStringList() : Marked);
    }
  }
}

TEST_F(MainTranslate, AFormFileThatCannotBeParsedLeavesTheProjectAsItWas) {
  LoadAll();
  const int Rows = Count("SELECT COUNT(*) FROM Data");
  Write("Shop/fOrder.dfm", "inherited OrderForm: TOrderForm\r\n  Caption = 'a' +\r\n");
  AnswerConfirmation(mrOk, false);
  try {
    LoadAll();
    ADD_FAILURE() << "no error";
  } catch (const Exception& E) {
    EXPECT_TRUE(E.Message().contains(Path("Shop/fOrder.dfm"))) << E.Message().toStdString();
    EXPECT_TRUE(E.Message().contains("line 2:")) << E.Message().toStdString();
  }
  EXPECT_EQ(Count("SELECT COUNT(*) FROM Data"), Rows);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM Forms"), 3);
  EXPECT_FALSE(W->Busy());

  // The selected form alone: the same.
  const int OrderRows = Count("SELECT COUNT(*) FROM Data WHERE FormID=2");
  W->lbDFMFiles->SetItemIndex(2);
  EXPECT_THROW(W->lblShowDFMAnchorClick(W->lblShowDFM, "Load"), Exception);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM Data WHERE FormID=2"), OrderRows);
  EXPECT_GT(OrderRows, 0);
}

TEST_F(MainTranslate, LoadingTheSelectedFormReplacesOnlyItsRows) {
  LoadAll();
  DMData->ConPrj->Execute("UPDATE Data SET ValueTranslated='kept', Translated=true WHERE FormID=1");
  Write("Shop/fOrder.dfm", "inherited OrderForm: TOrderForm\r\n  Caption = 'Order now'\r\nend\r\n");
  W->lbDFMFiles->SetItemIndex(2);
  W->lblShowDFMAnchorClick(W->lblShowDFM, "load");
  EXPECT_EQ(Count("SELECT COUNT(*) FROM Data WHERE FormID=2"), 1);
  EXPECT_EQ(Translated("OrderForm", "Caption", 2), "");
  EXPECT_EQ(Count("SELECT COUNT(*) FROM Data WHERE FormID=1 AND ValueTranslated='kept'"),
            Count("SELECT COUNT(*) FROM Data WHERE FormID=1"));
}

TEST_F(MainTranslate, AFormNameReachesTheDeleteAndTheFilterAsAValue) {
  const String Odd = "x' OR '1'='1";
  Write("Shop/fOrder.dfm", ("object " + Odd + ": TX\r\n  Caption = 'Odd'\r\nend\r\n").toUtf8());
  W->OpenProject(Path("Shop/Shop.dpr"));
  ASSERT_EQ(W->lbDFMFiles->Items()->Strings(2), Odd);
  LoadAll();
  const int Others = Count("SELECT COUNT(*) FROM Data WHERE FormID<>2");
  W->lbDFMFiles->SetItemIndex(2);
  W->lblShowDFMAnchorClick(W->lblShowDFM, "Load");
  EXPECT_EQ(Count("SELECT COUNT(*) FROM Data WHERE FormID<>2"), Others);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM Forms"), 3);

  W->lblShowDFMAnchorClick(W->lblShowDFM, "Trans");
  EXPECT_EQ(W->pc->ActivePage(), W->tsTranslation);
  W->tcList->SetTabIndex(4);
  W->tcListChange(W->tcList);
  EXPECT_EQ(DMData->qList->RecordCount(), 1);
}

TEST_F(MainTranslate, SaveWritesLocalizedFilesAndTheSourceCopyOnce) {
  AddDic(1, "Cancel", "Zrušit");
  AddDic(2, "Welcome to the shop", "Vítejte v obchodě");
  LoadAll();
  W->eDFMSubDir->SetText("loc");
  W->btSaveDFMClick(W->btSaveDFM);
  const QByteArray Localized = Read("Shop/loc/DFM_cs/fMain.dfm");
  ASSERT_FALSE(Localized.isEmpty());
  EXPECT_TRUE(Localized.startsWith("\xEF\xBB\xBF" "object MainForm")) << Localized.left(40).constData();
  EXPECT_TRUE(Localized.contains("\r\n"));
  EXPECT_EQ(Read("Shop/loc/DFM_en/fMain.dfm"), Read("Shop/fMain.dfm"));
  EXPECT_TRUE(QFile::exists(Path("Shop/frames/loc/DFM_cs/fBase.dfm")));
  EXPECT_EQ(Items(W->mSaveInfo->Lines()),
            (QStringList{"Localized DFM files is saved to: ", Path("Shop/frames/loc/DFM_cs/"), Path("Shop/loc/DFM_cs/")}));

  // The localized file reads again with the translations in place.
  const QStringList Texts = FormTexts("Shop/loc/DFM_cs/fMain.dfm", "MainForm");
  EXPECT_TRUE(Texts.contains("Caption = Zrušit")) << Texts.join('\n').toStdString();
  EXPECT_TRUE(Texts.contains("Caption = Vítejte v obchodě")) << Texts.join('\n').toStdString();

  // The source copy is not refreshed; a form changed since loading logs its
  // mismatches, and the translation its fewer texts leave over.
  Write("Shop/fMain.dfm", "object MainForm: TMainForm\r\n  Hint = 'New'\r\n  Caption = 'Shop'\r\nend\r\n");
  String Warning;
  AnswerReading(Warning, mrOk);
  W->btSaveDFMClick(W->btSaveDFM);
  EXPECT_EQ(Warning, "There were some mismatch in properties, see result.<BR>Some translations were not saved because "
                     "their DFM files hold fewer texts than were loaded, see result.");
  EXPECT_GT(W->MismatchNum, 0);
  EXPECT_EQ(W->LeftOverNum, 1);
  EXPECT_EQ(W->pc->ActivePage(), W->TabSheet4);
  EXPECT_TRUE(Log().join('\n').contains("MainForm - Property mismatch")) << Log().join('\n').toStdString();
  EXPECT_TRUE(Logged(Path("Shop/fMain.dfm") + ": MainForm - Translation left over: btCancel.Caption = 'Cancel' -> 'Zrušit'"))
      << Log().join('\n').toStdString();
  EXPECT_TRUE(Read("Shop/loc/DFM_en/fMain.dfm").startsWith("\xEF\xBB\xBF"));
  EXPECT_FALSE(DMData->eqPrjData->Filtered());

  // A form file that fails while saving: the rows' filter and controls come back.
  Write("Shop/fOrder.dfm", "inherited OrderForm: TOrderForm\r\n  Caption = 'a' +\r\n");
  EXPECT_THROW(W->btSaveDFMClick(W->btSaveDFM), Exception);
  EXPECT_FALSE(DMData->eqPrjData->Filtered());
  EXPECT_FALSE(DMData->eqPrjData->ControlsDisabled());
  EXPECT_FALSE(W->Busy());
}

// Texts holding U+FEFF or U+FFFE, at their start or in the middle, are loaded
// into the project as they are, translated from the dictionary's same texts,
// and saved without a mismatch: the localized file reads back as translated.
TEST_F(MainTranslate, TextsWithByteOrderMarksAreLoadedTranslatedAndSavedAsTheyAre) {
  const struct {
    const char* Component;
    const char* Property;
    const char* Literal;  // as the form file writes it
    String Original, Translation;
  } Texts[] = {
      {"OrderForm", "Caption", "#65279'Order'", QStringLiteral("\uFEFFOrder"), QStringLiteral("\uFEFFObjedn\u00E1vka")},
      {"OrderForm", "Hint", "'Or'#65279'der'", QStringLiteral("Or\uFEFFder"), QStringLiteral("Obj\uFEFFedn\u00E1vka")},
      {"lblNote", "Caption", "#65534'bc'", QStringLiteral("\uFFFEbc"), QStringLiteral("\uFFFE\u010Dd")},
      {"lblNote", "Hint", "'a'#65534'b'", QStringLiteral("a\uFFFEb"), QStringLiteral("\u00E1\uFFFEb")},
  };
  QByteArray Form = "inherited OrderForm: TOrderForm\r\n";
  for (const auto& T : Texts) {
    if (T.Component == QLatin1String("lblNote") && T.Property == QLatin1String("Caption")) Form += "  object lblNote: TLabel\r\n";
    Form += QByteArray("  ") + T.Property + " = " + T.Literal + "\r\n";
  }
  Form += "  end\r\nend\r\n";
  Write("Shop/fOrder.dfm", Form);
  int Id = 0;
  for (const auto& T : Texts) AddDic(++Id, T.Original, T.Translation);
  LoadAll();
  for (const auto& T : Texts) {
    SCOPED_TRACE(T.Literal);
    EXPECT_EQ(Stored("ValueOriginal", T.Component, T.Property, 2), T.Original);
    EXPECT_EQ(Translated(T.Component, T.Property, 2), T.Translation);
  }
  W->btSaveDFMClick(W->btSaveDFM);
  EXPECT_EQ(W->MismatchNum, 0) << Log().join('\n').toStdString();
  const QStringList Shown = FormTexts("Shop/DFM_cs/fOrder.dfm", "OrderForm");
  for (const auto& T : Texts)
    EXPECT_TRUE(Shown.contains(String(T.Property) + " = " + T.Translation)) << T.Literal;
}

// A save under a limit of the file size (ulimit -f) stops at the first file
// that would pass it, naming it and the cause, and leaves no temporary file.
TEST_F(MainTranslate, ASaveUnderAFileSizeLimitNamesTheFileAndLeavesNoTemporary) {
  AddDic(1, "Cancel", "Zrušit");
  LoadAll();
  String Message;
  {
    TFileSizeLimit Limit(300);  // fMain.dfm has 715 bytes
    ASSERT_TRUE(Limit.Set());
    try {
      W->btSaveDFMClick(W->btSaveDFM);
      ADD_FAILURE() << "saved";
    } catch (const Exception& E) {
      Message = E.Message();
    }
  }
  EXPECT_TRUE(Message.contains(Path("Shop/DFM_en/fMain.dfm")) &&
              Message.contains(QString::fromLocal8Bit(std::strerror(EFBIG))))
      << Message.toStdString();
  EXPECT_FALSE(QFile::exists(Path("Shop/DFM_en/fMain.dfm")));
  QDirIterator It(Path("Shop"), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (It.hasNext()) EXPECT_FALSE(QFileInfo(It.next()).fileName().startsWith(u'.')) << It.filePath().toStdString();
  EXPECT_FALSE(W->Busy());
  // Without the limit the save completes.
  W->btSaveDFMClick(W->btSaveDFM);
  EXPECT_EQ(Read("Shop/DFM_en/fMain.dfm"), Read("Shop/fMain.dfm"));
}

TEST_F(MainTranslate, ATextTranslatedByHandReachesTheLocalizedFile) {
  AddDic(1, "Cancel", "Zrušit");
  LoadAll();
  ASSERT_TRUE(LocateFieldValue(DMData->qListValueOriginal, Variant(String("Welcome to the shop")), false));
  DialogRunner().Answer([](TComponent* D) {
    EXPECT_EQ(D, Translation);
    EXPECT_EQ(Translation->mOrig->Text(), "Welcome to the shop");
    Translation->mTrans->SetText("Vítejte v obchodě");
    Translation->actSaveExecute(nullptr);
    return int(mrOk);
  });
  W->btTranslateItemClick(W->btTranslateItem);
  EXPECT_EQ(Translated("lblTitle", "Caption", 1), "Vítejte v obchodě");
  W->btSaveDFMClick(W->btSaveDFM);
  TStringList Lines;
  Lines.LoadFromFile(Path("Shop/DFM_cs/fMain.dfm"));
  EXPECT_TRUE(Lines.Text().contains("'V'#237'tejte v obchod'#283")) << Lines.Text().toStdString();

  // The dictionary editor opens on the dictionary's current text.
  W->RefreshDictionary(false);
  ASSERT_FALSE(DMData->qDicTbl->IsEmpty());
  DialogRunner().Answer([](TComponent* D) {
    EXPECT_EQ(D, DicEdit);
    return int(mrCancel);
  });
  W->btEditDicClick(W->btEditDic);
}

TEST_F(MainTranslate, NamesThatWouldLeaveTheFormFoldersAreRefused) {
  LoadAll();
  struct Case {
    const char* Orig;
    const char* Dest;
    const char* Sub;
  };
  for (const Case& C : {Case{"en", "../cs", ""}, Case{"en/x", "cs", ""}, Case{"en", "cs", "../out"},
                        Case{"en", "cs", "/tmp/out"}, Case{"en", "cs", "a\\..\\..\\b"}, Case{"", "cs", ""}}) {
    W->cbLangOrig_nostore->SetText(C.Orig);
    W->cbLangDest_nostore->SetText(C.Dest);
    W->eDFMSubDir->SetText(C.Sub);
    String Warning;
    AnswerReading(Warning, mrOk);
    W->btSaveDFMClick(W->btSaveDFM);
    EXPECT_FALSE(Warning.isEmpty()) << C.Orig << " " << C.Dest << " " << C.Sub;
  }
  QDirIterator It(Root.path(), {"DFM_*"}, QDir::Dirs, QDirIterator::Subdirectories);
  EXPECT_FALSE(It.hasNext()) << It.next().toStdString();
}

TEST_F(MainTranslate, ExceptionsDictionaryAndUsagePages) {
  LoadAll();
  // Add the selected column's value to the exceptions.
  W->tcList->SetTabIndex(4);
  W->tcListChange(W->tcList);
  ASSERT_TRUE(LocateFieldValue(DMData->qListComponentName, Variant(String("btOK")), false));
  W->grTranslation->SetSelectedField(DMData->qListComponentType);
  W->btAddToExceptionsClick(W->btAddToExceptions);
  ASSERT_TRUE(LocateFieldValue(DMData->eqExcValue, Variant(String("TButton")), false));
  EXPECT_EQ(DMData->eqExcFieldName->AsString(), "ComponentType");
  W->btResetExcClick(W->btResetExc);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM Data WHERE ComponentType='TButton' AND Exception=false"), 0);
  EXPECT_GT(Count("SELECT COUNT(*) FROM Data WHERE ComponentType='TButton'"), 1);

  // Add the untranslated texts to the dictionary, then delete the dictionary as filtered.
  W->lblAddToDicAnchorClick(W->lblAddToDic, "Add");
  EXPECT_GT(DMData->qDicTbl->RecordCount(), 0);
  DialogRunner().Answer(mrNo);
  W->btDelDicFilteredClick(W->btDelDicFiltered);
  EXPECT_GT(DMData->qDicTbl->RecordCount(), 0);
  DialogRunner().Answer(mrYes);
  EXPECT_TRUE(W->btDelDicFiltered->Enabled());
  W->btDelDicFilteredClick(W->btDelDicFiltered);
  EXPECT_EQ(DMData->qDicTbl->RecordCount(), 0);
  EXPECT_FALSE(W->btDelDicFiltered->Enabled());
  EXPECT_FALSE(W->btEditDic->Enabled());
  EXPECT_EQ(W->gbStatus->Caption(), "Done.");

  W->btUsageFilterClick(W->btUsageFilter);
  EXPECT_TRUE(DMData->qUsage->Filtered());
  EXPECT_EQ(DMData->qUsage->Filter(), "UsageCount=0");
}

TEST_F(MainTranslate, CountsAndListsFollowEveryChange) {
  LoadAll();
  auto Shown = [] { return DMData->qList->RecordCount(); };
  auto Counter = [this] { return W->lblRecCount->Caption(); };
  const int Open = Shown();
  ASSERT_GT(Open, 3);
  EXPECT_EQ(Counter(), QStringLiteral("%1 records").arg(Open));

  // A text translated by hand leaves the texts to translate; the counter and
  // the message log follow.
  ASSERT_TRUE(LocateFieldValue(DMData->qListValueOriginal, Variant(String("Welcome to the shop")), false));
  DialogRunner().Answer([](TComponent*) {
    Translation->mTrans->SetText("Vítejte v obchodě");
    Translation->actSaveExecute(nullptr);
    return int(mrOk);
  });
  W->btTranslateItemClick(W->btTranslateItem);
  EXPECT_EQ(Shown(), Open - 1);
  EXPECT_EQ(Counter(), QStringLiteral("%1 records").arg(Open - 1));
  const int All = Count("SELECT COUNT(*) FROM Data");
  const int Done = Count("SELECT COUNT(*) FROM Data WHERE Translated=true");
  EXPECT_EQ(Done, 1);
  EXPECT_EQ(Log().last(), QStringLiteral("Translation state (translated / all): %1 / %2;  records to translate: %3")
                              .arg(Done)
                              .arg(All)
                              .arg(Shown()));

  // A rule added from the selection takes its texts off the list at once and says so.
  const int Buttons = Count("SELECT COUNT(*) FROM Data WHERE ComponentType='TButton' AND Translated=false AND "
                            "Exception=false AND Ignore=false");
  ASSERT_GT(Buttons, 1);
  ASSERT_TRUE(LocateFieldValue(DMData->qListComponentType, Variant(String("TButton")), false));
  W->grTranslation->SetSelectedField(DMData->qListComponentType);
  W->btAddToExceptionsClick(W->btAddToExceptions);
  EXPECT_TRUE(Logged("Exception rule added: ComponentType = TButton"));
  EXPECT_TRUE(Logged(QStringLiteral("Exception set, count of records: %1").arg(Count("SELECT COUNT(*) FROM Data WHERE Exception=true"))));
  EXPECT_FALSE(LocateFieldValue(DMData->qListComponentType, Variant(String("TButton")), false));
  EXPECT_EQ(Shown(), Open - 1 - Buttons);
  EXPECT_EQ(Counter(), QStringLiteral("%1 records").arg(Shown()));
  W->tcList->SetTabIndex(3);  // "Excepted texts"
  W->tcListChange(W->tcList);
  EXPECT_TRUE(LocateFieldValue(DMData->qListComponentType, Variant(String("TButton")), false));

  // The grid's own filter changes the counter too.
  DMData->qList->SetFilter("ComponentType='TButton'");
  DMData->qList->SetFiltered(true);
  EXPECT_EQ(Counter(), QStringLiteral("%1 records").arg(Buttons));
}

// Each count a command reports is the count of the list it speaks of, as that
// list shows it right after the command: the excepted texts after "Reset all
// exceptions"; the translated, all and still open texts after a translation
// (also those translated before, by hand or not found again); the texts an
// import of the dictionary's own export adds to the same dictionary (none: its
// rows are identical).
TEST_F(MainTranslate, EveryReportedCountIsTheCountOfItsList) {
  AddDic(1, "Cancel", "Zrušit");
  AddDic(2, "Order", "Objednávka");
  AddDic(3, "Ready", "Připraveno");
  LoadAll();
  // Translated by hand: a text the dictionary does not hold.
  DMData->ConPrj->Execute("UPDATE Data SET ValueTranslated = 'Vítejte', Translated = 1 "
                          "WHERE ValueOriginal = 'Welcome to the shop'");
  W->RefreshDictionary(true);
  const String Export = Path("dictionary.xlsx");
  ExportDictionary(Export);

  auto List = [this](int Tab) {
    W->cbFormList->SetItemIndex(0);
    W->tcList->SetTabIndex(Tab);
    W->tcListChange(W->tcList);
    return DMData->qList->RecordCount();
  };
  // The number Pattern captures in the last message that matches it.
  auto Message = [this](const char* Pattern) {
    const QRegularExpression Re(QString::fromLatin1(Pattern));
    const QStringList Lines = Log();
    for (auto It = Lines.rbegin(); It != Lines.rend(); ++It)
      if (const QRegularExpressionMatch M = Re.match(*It); M.hasMatch()) return M.captured(1).toInt();
    return -1;
  };
  int Added = -1, Identical = -1, GridBefore = -1;
  const auto Import = [&] {
    GridBefore = DMData->qDicTbl->RecordCount();
    ImportWithWizard(Export, 0, {}, nullptr, [&](TvDBImportForm* F) {
      Added = ShownResult(F, "add");
      Identical = ShownResult(F, "same");
      EXPECT_EQ(ShownResult(F, "err"), 0) << F->mErr->Lines()->Text().toStdString();
    });
  };
  const auto Click = [](TButton* B) { return [B] { B->Click(); }; };
  const char* const TranslatedOfAll = R"(^Translated records count \(translated / all\): (\d+) / \d+;)";
  const char* const AllOfAll = R"(^Translated records count \(translated / all\): \d+ / (\d+);)";
  const char* const ToTranslate = R"(^Translated records count .*records to translate: (\d+)$)";

  const struct {
    const char* Command;
    std::function<void()> Run;  // nothing: the command of the case before
    std::function<int()> Reported;
    std::function<int()> Listed;
    int Expected;
  } Cases[] = {
      {"Reset all exceptions", Click(W->btResetExc), [&] { return Message(R"(^Exception set, count of records: (\d+)$)"); },
       [&] { return List(3); }, 1},
      {"Retranslate all", Click(W->btRetranslateAll), [&] { return Message(ToTranslate); }, [&] { return List(0); }, 6},
      {"Retranslate all", nullptr, [&] { return Message(TranslatedOfAll); }, [&] { return List(1); }, 5},
      {"Retranslate all", nullptr, [&] { return Message(AllOfAll); }, [&] { return List(4); }, 12},
      {"Translate missing", Click(W->btRetranslate), [&] { return Message(TranslatedOfAll); }, [&] { return List(1); }, 5},
      {"Translate missing", nullptr, [&] { return Message(ToTranslate); }, [&] { return List(0); }, 6},
      {"Import of the export: added", Import, [&] { return Added; },
       [&] { return DMData->qDicTbl->RecordCount() - GridBefore; }, 0},
      {"Import of the export: identical", nullptr, [&] { return Identical; }, [&] { return DMData->qDicTbl->RecordCount(); }, 3},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Command);
    if (C.Run) C.Run();
    const int Reported = C.Reported();
    EXPECT_EQ(Reported, C.Listed());
    EXPECT_EQ(Reported, C.Expected);
  }
}

TEST_F(MainTranslate, ColumnsHaveReadableTitlesThatFit) {
  AddDic(1, "Cancel", "Zrušit");
  LoadAll();
  W->RefreshDictionary(true);
  DMData->ConDic->Execute("INSERT INTO Exceptions (FieldName, Value, Anywhere) VALUES ('ValueOriginal', 'x', 0)");
  DMData->eqExc->RequeryEx(true);
  for (TTabSheet* Page : {W->tsUsage, W->tsExceptions, W->tsDictionary, W->tsTranslation}) {
    W->pc->SetActivePage(Page);
    W->pcChange(W->pc);
  }
  const struct {
    TvDBGrid* Grid;
    const char* Field;
    const char* Title;
  } Titles[] = {
      {W->grTranslation, "FormName", "Form"},
      {W->grTranslation, "ComponentType", "Component type"},
      {W->grTranslation, "ValueOriginal", "Original text"},
      {W->grTranslation, "LengthRatioProc", "Length %"},
      {W->grExceptions, "FieldName", "ValueType"},
      {W->grUsage, "UsageCount", "Usage count"},
      {W->grDictionary, "TextID", "Text ID"},
      {W->grDictionary, "ProjectName", "Project"},
      {W->grDictionary, "cs", "cs"},
  };
  for (const auto& T : Titles) {
    TColumn* Found = nullptr;
    for (int I = 0; I < T.Grid->Columns()->Count(); ++I)
      if (T.Grid->Columns()->Items(I)->FieldName() == QLatin1String(T.Field)) Found = T.Grid->Columns()->Items(I);
    ASSERT_NE(Found, nullptr) << T.Field;
    EXPECT_EQ(Found->Title()->Caption(), QString::fromUtf8(T.Title));
  }
  // Every shown column is wide enough for its title, and narrower than its grid.
  for (TvDBGrid* G : {W->grTranslation, W->grExceptions, W->grUsage, W->grDictionary}) {
    ASSERT_GT(G->Width(), 0) << G->Name().toStdString();
    for (int I = 0; I < G->Columns()->Count(); ++I) {
      TColumn* C = G->Columns()->Items(I);
      if (!C->Visible()) continue;
      const int Title = QFontMetrics(C->Title()->Font()->ToQFont()).horizontalAdvance(C->Title()->Caption());
      EXPECT_GE(C->Width(), Title + 4) << G->Name().toStdString() << " " << C->FieldName().toStdString();
      EXPECT_LE(C->Width(), G->Width()) << G->Name().toStdString() << " " << C->FieldName().toStdString();
    }
  }
}

TEST_F(MainTranslate, ASecondOperationDoesNotStartWhileOneRuns) {
  LoadAll();
  String Saved;
  DialogRunner().Answer([this, &Saved](TComponent*) {
    EXPECT_TRUE(W->Busy());
    W->btSaveDFMClick(W->btSaveDFM);  // does nothing meanwhile
    Saved = W->mSaveInfo->Lines()->Text();
    return int(mrCancel);
  });
  LoadAll();
  EXPECT_EQ(Saved, "");
  EXPECT_FALSE(W->Busy());
}

// "Add selection to Exceptions" adds a rule the dictionary does not hold yet,
// once: used again, also as the retry of a marking that failed, it says the
// rule is there and marks the texts it matches.
TEST_F(MainTranslate, AnExceptionRuleIsAddedOnceAndTheMarkingRetried) {
  LoadAll();
  const auto Rules = [] {
    return QueryRows(DMData->ConDic, "SELECT FieldName, Value FROM Exceptions WHERE Value = 'TButton'");
  };
  const auto AddSelection = [this] {
    W->tcList->SetTabIndex(4);
    W->tcListChange(W->tcList);
    ASSERT_TRUE(LocateFieldValue(DMData->qListComponentName, Variant(String("btOK")), false));
    W->grTranslation->SetSelectedField(DMData->qListComponentType);
    W->btAddToExceptionsClick(W->btAddToExceptions);
  };
  const auto DataGone = [this](bool Gone) {
    DMData->ConPrj->Execute(Gone ? "ALTER TABLE Data RENAME TO DataGone" : "ALTER TABLE DataGone RENAME TO Data");
  };
  const String Added = "Exception rule added: ComponentType = TButton";
  const String Held = "Exception rule already in the dictionary: ComponentType = TButton";
  // The marking fails: the rule is stored, no TButton text is marked.
  const auto AddSelectionMarkingFails = [&] {
    W->tcList->SetTabIndex(4);
    W->tcListChange(W->tcList);
    ASSERT_TRUE(LocateFieldValue(DMData->qListComponentName, Variant(String("btOK")), false));
    W->grTranslation->SetSelectedField(DMData->qListComponentType);
    DataGone(true);
    EXPECT_THROW(W->btAddToExceptionsClick(W->btAddToExceptions), Exception);
    DataGone(false);
  };
  AddSelectionMarkingFails();
  EXPECT_EQ(Rules(), QStringList{"ComponentType|TButton"});
  EXPECT_TRUE(Logged(Added));
  EXPECT_GT(Count("SELECT COUNT(*) FROM Data WHERE ComponentType='TButton' AND Exception=false"), 1);

  for (int Again = 0; Again < 2; ++Again) {
    SCOPED_TRACE(Again);
    W->mRes->Lines()->Clear();
    AddSelection();
    EXPECT_EQ(Rules(), QStringList{"ComponentType|TButton"});
    EXPECT_TRUE(Logged(Held)) << Log().join('\n').toStdString();
    EXPECT_FALSE(Logged(Added));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Data WHERE ComponentType='TButton' AND Exception=false"), 0);
    EXPECT_EQ(W->gbStatus->Caption(), "Done.");
  }
}

// A command that writes its steps to the status line and fails part-way ends
// with the status line saying it failed, not with the step it stopped at; run
// again once the cause is gone, it ends with "Done.".
TEST_F(MainTranslate, ACommandThatFailsSaysSoInTheStatusLine) {
  LoadAll();
  const auto DataGone = [this](bool Gone) {
    DMData->ConPrj->Execute(Gone ? "ALTER TABLE Data RENAME TO DataGone" : "ALTER TABLE DataGone RENAME TO Data");
  };
  const auto DestLang = [this](bool Bad) { W->cbLangDest_nostore->SetText(Bad ? "c/s" : "cs"); };
  const auto AddSelection = [this] {
    W->tcList->SetTabIndex(4);
    W->tcListChange(W->tcList);
    W->grTranslation->SetSelectedField(DMData->qListComponentName);
    W->btAddToExceptionsClick(W->btAddToExceptions);
  };
  const struct {
    const char* Name;
    std::function<void(bool)> Break;  // true: the cause of the failure, false: gone again
    std::function<void()> Run;
    const char* Failed;  // the status line after the failure
  } Cases[] = {
      {"Translate missing, translating", DestLang, [this] { W->btRetranslateClick(W->btRetranslate); },
       "Translate missing failed."},
      {"Retranslate all, translating", DestLang, [this] { W->btRetranslateClick(W->btRetranslateAll); },
       "Retranslate all failed."},
      {"Translate missing, marking exceptions", DataGone, [this] { W->btRetranslateClick(W->btRetranslate); },
       "Translate missing failed."},
      {"Retranslate all, marking exceptions", DataGone, [this] { W->btRetranslateClick(W->btRetranslateAll); },
       "Retranslate all failed."},
      {"Reset all exceptions", DataGone, [this] { W->btResetExcClick(W->btResetExc); }, "Reset all exceptions failed."},
      {"Add selection to Exceptions, marking", DataGone, AddSelection, "Marking exceptions failed."},
      {"Add all untranslated items to dictionary", DestLang,
       [this] { W->lblAddToDicAnchorClick(W->lblAddToDic, "Add"); }, "Add to dictionary failed."},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    W->Info("Before");
    C.Break(true);
    String Error;
    try {
      C.Run();
    } catch (const Exception& E) {
      Error = E.Message();
    }
    EXPECT_FALSE(Error.isEmpty());
    EXPECT_EQ(W->gbStatus->Caption(), C.Failed);
    EXPECT_FALSE(W->Busy());
    C.Break(false);
    C.Run();
    EXPECT_EQ(W->gbStatus->Caption(), "Done.");
  }
}

}  // namespace

TEST_F(MainTranslate, TheGridsSortOnTheClientAndRefreshKeepingTheirRows) {
  LoadAll();
  for (TvDBGrid* G : {static_cast<TvDBGrid*>(W->grTranslation), static_cast<TvDBGrid*>(W->grDictionary),
                      static_cast<TvDBGrid*>(W->grExceptions), static_cast<TvDBGrid*>(W->grUsage)}) {
    EXPECT_TRUE(G->OnChangeSortEx) << G->Name().toStdString();
    EXPECT_TRUE(G->OnRefreshData) << G->Name().toStdString();
  }
  EXPECT_TRUE(W->grUsage->OnGetCellParams);

  TDataSet* DS = W->grTranslation->DataSource()->DataSet();
  const int Rows = DS->RecordCount();
  ASSERT_GT(Rows, 2);
  bool Accept = false;
  W->grTranslation->OnChangeSortEx(W->grTranslation, DS, {"ValueOriginal"}, {true}, Accept);
  EXPECT_TRUE(Accept);
  DS->First();
  String Prev = DS->FieldByName("ValueOriginal")->AsString();
  for (DS->Next(); !DS->Eof(); DS->Next()) {
    const String V = DS->FieldByName("ValueOriginal")->AsString();
    EXPECT_GE(QString::compare(Prev, V, Qt::CaseInsensitive), 0) << Prev.toStdString() << " / " << V.toStdString();
    Prev = V;
  }
  W->grTranslation->OnRefreshData(W->grTranslation);
  EXPECT_EQ(DS->RecordCount(), Rows);
}

// Each page's toolbar and the grid popup act on that page's grid.
TEST_F(MainTranslate, EachPagesToolbarAndPopupActOnItsGrid) {
  LoadAll();
  struct TCase {
    TTabSheet* Page;
    TvDBGrid* Grid;
    TvDBToolBar* Bar;
    int Tag;
  } Cases[] = {{W->tsTranslation, W->grTranslation, W->vDBToolBar3, 129},
               {W->tsDictionary, W->grDictionary, W->vDBToolBar1, 129},
               {W->tsExceptions, W->grExceptions, W->vDBToolBar2, 128},
               {W->tsUsage, W->grUsage, W->vDBToolBar4, 128}};
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Grid->Name().toStdString());
    W->pc->SetActivePage(C.Page);
    W->pcChange(W->pc);
    ASSERT_EQ(vDBAction->GetActiveGrid(), C.Grid);
    EXPECT_EQ(C.Grid->PopupMenu(), vDBAction->pmDBAction);
    EXPECT_EQ(C.Grid->Tag(), C.Tag);
    EXPECT_EQ(C.Bar->tbSort1->Action(), vDBAction->acsSort1);
    EXPECT_EQ(vDBAction->mnEdit1->Visible(), C.Tag == 128 && !C.Grid->ReadOnly());
    EXPECT_FALSE(vDBAction->acoClose->Visible());
    TDataSet* DS = C.Grid->DataSource()->DataSet();
    ASSERT_TRUE(DS && DS->Active());
    // The toolbar sorts the grid by its selected column and refreshes it.
    C.Grid->SetSelectedIndex(C.Grid->Columns()->Count() - 1);
    TField* F = C.Grid->SelectedField();
    ASSERT_NE(F, nullptr);
    EXPECT_TRUE(C.Bar->tbSort1->Enabled());
    C.Bar->tbSort1->Click();
    EXPECT_EQ(C.Grid->SortFieldName(), F->FieldName());
    const int Rows = DS->RecordCount();
    EXPECT_TRUE(vDBAction->acoRefresh->Enabled());
    C.Bar->tbRefresh->Click();
    EXPECT_EQ(C.Grid->DataSource()->DataSet()->RecordCount(), Rows);
    // The popup opened on another grid makes that grid active.
    TvDBGrid* Other = C.Grid == W->grUsage ? W->grDictionary : W->grUsage;
    vDBAction->pmDBAction->SetPopupComponent(Other);
    vDBAction->pmDBActionPopup(vDBAction->pmDBAction);
    EXPECT_EQ(vDBAction->GetActiveGrid(), Other);
  }
}
