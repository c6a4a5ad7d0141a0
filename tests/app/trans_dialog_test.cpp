// The translation dialog: loading a row with its candidates, saving with and
// without the dictionary, moving through the list, ignoring, and the address
// of the online translator.
#include "DialogFixture.h"
#include "../FailingFileCalls.h"
#include "../FullDisk.h"
#include "../ShownErrors.h"

#include "Clipbrd.h"
#include "PropSaveFile.h"
#include "ShellSvc.h"
#include "VelmCompGlobalCfg.h"
#include "vdlg.h"

#include <QTest>
#include <QUrl>
#include <sqlite3.h>

namespace {

class TransDialogTest : public DialogFixture {
protected:
  // The ways a translator gets a row translated from the dictionary.
  enum TWay {
    Translate,     // Translate missing
    UseSelected,   // the dialog: "Use selected", then "Save to dictionary"
    Typed,         // the dialog: a text typed, then "Save to dictionary"
    NothingTyped,  // the dialog: "Save to dictionary" on what it shows
  };
  // Translates the row ID one way. FromTranslated opens the dialog on the row
  // as "Translated texts" lists it, once the project was translated.
  void TranslateRow(int ID, TWay Way, bool FromTranslated = false, const String& Text = String()) {
    if (Way == Translate || FromTranslated) DM->Translate(false);
    if (Way == Translate) return;
    OpenList(ID);
    ShowTranslation([&] {
      if (Way == UseSelected) Translation->btUseSelectedClick(nullptr);
      if (Way == Typed) Translation->mTrans->SetText(Text);
      Translation->actSaveAllExecute(nullptr);
    });
  }
};

// Answers the next message dialog with Result after checking it says Text.
void ExpectMessage(const String& Text, int Result = mrOk) {
  DialogRunner().Answer([Text, Result](TComponent* D) {
    auto* Form = dynamic_cast<TvDlgForm*>(D);
    EXPECT_TRUE(Form);
    String All;
    if (Form)
      for (TvHTMLLabel* L : Form->DlgLabels) All += L->Caption();
    EXPECT_TRUE(All.contains(Text)) << All.toStdString();
    return Result;
  });
}

}  // namespace

TEST_F(TransDialogTest, StripsTheOriginalAndCarriesPrefixAndSuffixIntoTheSavedRow) {
  AddPair(1, QStringLiteral("Open"), QStringLiteral("Otevřít"));
  const int ID = AddRow(QStringLiteral("  Open..."));
  OpenList(ID);
  ShowTranslation([&] {
    EXPECT_EQ(Translation->mOrig->Text(), QStringLiteral("Open"));
    EXPECT_EQ(Translation->mTrans->Text(), QStringLiteral("Otevřít"));
    EXPECT_EQ(Translation->sp1, QStringLiteral("  "));
    EXPECT_EQ(Translation->sp2, QStringLiteral("..."));
    EXPECT_FALSE(Translation->TransExist);
    EXPECT_EQ(Translation->lblOrig->Caption(), QStringLiteral("Value to translate:  (en)"));
    EXPECT_EQ(Translation->lblTrans->Caption(), QStringLiteral("Translation:  (cs)"));
    EXPECT_EQ(Translation->ActiveControl(), Translation->mTrans) << "the translation takes the focus on showing";
    Translation->actSaveExecute(nullptr);
  });
  EXPECT_EQ(RowValue(ID, "ValueTranslated").AsString(), QStringLiteral("  Otevřít..."));
  EXPECT_TRUE(RowValue(ID, "Translated").AsBoolean());
  EXPECT_FALSE(RowValue(ID, "Ignore").AsBoolean());
  // Save without dictionary update leaves the dictionary alone.
  EXPECT_EQ(DicTexts(QStringLiteral("cs")), QStringList{QStringLiteral("1:Otevřít")});
}

TEST_F(TransDialogTest, AStoredTranslationFoundAmongTheCandidatesIsReplacedNotDuplicated) {
  AddPair(1, QStringLiteral("Name"), QStringLiteral("Jméno"));
  const int ID = AddRow(QStringLiteral(" Name:"), QStringLiteral(" jméno:"));
  OpenList(ID);
  ShowTranslation([&] {
    EXPECT_TRUE(Translation->TransExist);
    EXPECT_EQ(Translation->mTrans->Text(), QStringLiteral("Jméno"));
    Translation->mTrans->SetText(QStringLiteral("Název"));
    Translation->actSaveAllExecute(nullptr);
    // Reloaded: the candidate now holds the new text and matches the row.
    EXPECT_TRUE(Translation->TransExist);
    EXPECT_EQ(Translation->mTrans->Text(), QStringLiteral("Název"));
  });
  EXPECT_EQ(DicTexts(QStringLiteral("cs")), QStringList{QStringLiteral("1:Název")});
  EXPECT_EQ(DicTexts(QStringLiteral("en")), QStringList{QStringLiteral("1:Name")});
  EXPECT_EQ(RowValue(ID, "ValueTranslated").AsString(), QStringLiteral(" Název:"));
}

// The original "Name:" is shown as "Name" when the dictionary holds nothing
// of it or its core, and the colon is carried over once, also when the
// translator types it as the list shows the original; it is shown whole when
// the dictionary holds it whole, and its translation is then the typed text
// as it is. From the texts to translate and from the translated texts alike;
// the dictionary's translation goes with its original as the dictionary holds
// it, so that translating the project writes the same.
TEST_F(TransDialogTest, TheColonIsCarriedAsTheDictionaryHoldsTheOriginalAndSavedOnce) {
  const String ToTranslate = QStringLiteral("Translated=false AND [Exception]=false AND Ignore=false");
  const String Translated = QStringLiteral("Translated=true");
  const auto OpenWhere = [&](const String& Cond, int ID) {
    DM->qList->SetSQLWhere(Cond);
    DM->qList->RequeryEx(false);
    ASSERT_TRUE(DM->qList->Locate(QStringLiteral("ID"), Variant(ID), {}));
  };
  const struct {
    const char* Name;
    const char* DicOrig;  // the dictionary's original (nullptr: none)
    const char* Typed;
    const char* Shown;     // the original box
    const char* Stored;    // the row's translation
    const char* Reloaded;  // the translation box from the translated texts
    QStringList DicTrans;  // the dictionary's translations afterwards
  } Cases[] = {
      {"not in the dictionary, typed without the colon", nullptr, "Firmenname", "Name", "Firmenname:", "Firmenname",
       {"1:Firmenname"}},
      {"not in the dictionary, typed with it", nullptr, "Firmenname:", "Name", "Firmenname:", "Firmenname",
       {"1:Firmenname"}},
      {"its core in the dictionary, typed with the colon", "Name", "Firmenname:", "Name", "Firmenname:", "Firmenname",
       {"1:Firmenname"}},
      {"the whole text in the dictionary, typed without", "Name:", "Firmenname", "Name:", "Firmenname", "Firmenname",
       {"1:Firmenname"}},
      {"the whole text in the dictionary, typed with", "Name:", "Firmenname:", "Name:", "Firmenname:", "Firmenname:",
       {"1:Firmenname:"}},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    Exec(DM->ConDic, QStringLiteral("DELETE FROM Texts"));
    Exec(DM->ConPrj, QStringLiteral("DELETE FROM Data"));
    if (C.DicOrig) AddDicText(1, QStringLiteral("en"), QString::fromUtf8(C.DicOrig));
    const int ID = AddRow(QStringLiteral("Name:"));
    OpenWhere(ToTranslate, ID);
    ShowTranslation([&] {
      EXPECT_EQ(Translation->mOrig->Text(), QString::fromUtf8(C.Shown));
      Translation->mTrans->SetText(QString::fromUtf8(C.Typed));
      Translation->actSaveAllExecute(nullptr);
    });
    EXPECT_EQ(RowValue(ID, "ValueTranslated").AsString(), QString::fromUtf8(C.Stored));
    EXPECT_EQ(DicTexts(QStringLiteral("cs")), C.DicTrans);
    OpenWhere(Translated, ID);
    ShowTranslation([&] {
      EXPECT_EQ(Translation->mOrig->Text(), QString::fromUtf8(C.Shown));
      EXPECT_TRUE(Translation->TransExist);
      EXPECT_EQ(Translation->mTrans->Text(), QString::fromUtf8(C.Reloaded));
      Translation->actSaveAllExecute(nullptr);
    });
    EXPECT_EQ(RowValue(ID, "ValueTranslated").AsString(), QString::fromUtf8(C.Stored));
    EXPECT_EQ(DicTexts(QStringLiteral("cs")), C.DicTrans);
    // Translating the project from the dictionary writes the same.
    const int Other = AddRow(QStringLiteral("Name:"), QString(), QStringLiteral("Label1"));
    DM->Translate(false);
    EXPECT_EQ(RowValue(Other, "ValueTranslated").AsString(), QString::fromUtf8(C.Stored));
  }
}

// The original "Name:" with only its core in the dictionary ("Name" ->
// "Jméno") is translated "Jméno:" whichever way, and a text typed with or
// without the colon is stored with it once. Only a typed text changes the
// dictionary: beside the candidate from "Texts to translate", in its place
// for the row whose stored translation it is.
TEST_F(TransDialogTest, TheCoreInTheDictionaryCarriesTheColonOnEveryPath) {
  const struct {
    TWay Way;
    bool FromTranslated;
    const char* Typed;
    const char* Stored;
    QStringList Dictionary;  // the cs texts afterwards
  } Cases[] = {
      {Translate, false, nullptr, "Jméno:", {"1:Jméno"}},
      {UseSelected, false, nullptr, "Jméno:", {"1:Jméno"}},
      {NothingTyped, false, nullptr, "Jméno:", {"1:Jméno"}},
      {Typed, false, "Firmenname", "Firmenname:", {"1:Jméno", "1:Firmenname"}},
      {Typed, false, "Firmenname:", "Firmenname:", {"1:Jméno", "1:Firmenname"}},
      {UseSelected, true, nullptr, "Jméno:", {"1:Jméno"}},
      {NothingTyped, true, nullptr, "Jméno:", {"1:Jméno"}},
      {Typed, true, "Firmenname", "Firmenname:", {"1:Firmenname"}},
      {Typed, true, "Firmenname:", "Firmenname:", {"1:Firmenname"}},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(QStringLiteral("way %1, from translated %2, typed %3")
                     .arg(int(C.Way))
                     .arg(C.FromTranslated)
                     .arg(QString::fromUtf8(C.Typed ? C.Typed : ""))
                     .toStdString());
    Exec(DM->ConDic, QStringLiteral("DELETE FROM Texts"));
    Exec(DM->ConPrj, QStringLiteral("DELETE FROM Data"));
    AddPair(1, QStringLiteral("Name"), QStringLiteral("Jméno"));
    const int ID = AddRow(QStringLiteral("Name:"));
    TranslateRow(ID, C.Way, C.FromTranslated, QString::fromUtf8(C.Typed ? C.Typed : ""));
    EXPECT_EQ(RowValue(ID, "ValueTranslated").AsString(), QString::fromUtf8(C.Stored));
    EXPECT_EQ(DicTexts(QStringLiteral("cs")), C.Dictionary);
    EXPECT_EQ(DicTexts(QStringLiteral("en")), QStringList{QStringLiteral("1:Name")});
  }
}

// For one original and one dictionary entry, translating the project and
// the dialog, from either list, with "Use selected", with the dictionary's
// text typed or with nothing typed, store one translation: what the look-up
// took off the original put back once, where it was, also where the
// dictionary's translation carries the mark itself. None of them changes the
// dictionary.
TEST_F(TransDialogTest, OneOriginalAndOneDictionaryEntryGiveOneTranslationOnEveryPath) {
  const struct {
    const char* Orig;
    const char* DicOrig;
    const char* DicTrans;
    const char* Stored;
  } Cases[] = {
      {"Name:", "Name:", "Jméno", "Jméno"},  // held whole: its translation as it is
      {"Name: ", "Name:", "Jméno", "Jméno "},
      {"Name:", "Name", "Jméno", "Jméno:"},
      {"Name: ", "Name", "Jméno:", "Jméno: "},
      {"Name.", "Name", "Jméno...", "Jméno..."},  // a longer mark of its own stays whole
      {"Start :", "Start", "Začít:", "Začít :"},
      {"Start :", "Start :", "Začít :", "Začít :"},
      {"  Open...", "Open", "Otevřít", "  Otevřít..."},
      {"&Save:", "&Save:", "&Uložit:", "&Uložit:"},
      {"Loading\u2026", "Loading\u2026", "Načítání\u2026", "Načítání\u2026"},
      // The lines break as the original breaks them.
      {"Name.\n", "Name", "Jméno...", "Jméno...\n"},
      {"Line one\nLine two", "Line one\nLine two", "Řádek jedna\nŘádek dva", "Řádek jedna\nŘádek dva"},
      {"Line one\r\nLine two", "Line one\r\nLine two", "Řádek jedna\r\nŘádek dva", "Řádek jedna\r\nŘádek dva"},
  };
  const struct {
    TWay Way;
    bool FromTranslated;
  } Ways[] = {{Translate, false},    {UseSelected, false}, {Typed, false}, {NothingTyped, false},
              {UseSelected, true}, {Typed, true},        {NothingTyped, true}};
  for (const auto& C : Cases) {
    for (const auto& W : Ways) {
      SCOPED_TRACE(QStringLiteral("'%1', dictionary '%2' -> '%3', way %4, from translated %5")
                       .arg(QString::fromUtf8(C.Orig), QString::fromUtf8(C.DicOrig), QString::fromUtf8(C.DicTrans))
                       .arg(int(W.Way))
                       .arg(W.FromTranslated)
                       .toStdString());
      Exec(DM->ConDic, QStringLiteral("DELETE FROM Texts"));
      Exec(DM->ConPrj, QStringLiteral("DELETE FROM Data"));
      AddPair(1, QString::fromUtf8(C.DicOrig), QString::fromUtf8(C.DicTrans));
      const int ID = AddRow(QString::fromUtf8(C.Orig));
      TranslateRow(ID, W.Way, W.FromTranslated, QString::fromUtf8(C.DicTrans));
      EXPECT_EQ(RowValue(ID, "ValueTranslated").AsString(), QString::fromUtf8(C.Stored));
      EXPECT_EQ(DicTexts(QStringLiteral("cs")), QStringList{QStringLiteral("1:") + QString::fromUtf8(C.DicTrans)});
      EXPECT_EQ(DicTexts(QStringLiteral("en")), QStringList{QStringLiteral("1:") + QString::fromUtf8(C.DicOrig)});
    }
  }
}

// A text the dictionary translates one way for one component and another way
// for another (two "Save to dictionary" on rows of two components leave it
// so): the dialog lists both candidates and starts on the one translating the
// project writes for the row, which an untouched Save stores; the dictionary
// stays as it was.
TEST_F(TransDialogTest, TheDialogStartsOnTheCandidateTranslateWritesForTheRow) {
  const struct {
    const char* Component;
    const char* Written;
  } Rows[] = {{"Button1", "Jméno"}, {"Button2", "Název"}, {"Label1", "Jméno"}};
  const TWay Ways[] = {Translate, UseSelected, NothingTyped};
  for (const auto& R : Rows) {
    for (const TWay W : Ways) {
      for (const bool FromTranslated : {false, true}) {
        if (W == Translate && FromTranslated) continue;
        SCOPED_TRACE(QStringLiteral("%1, way %2, from translated %3").arg(QLatin1String(R.Component)).arg(int(W)).arg(FromTranslated)
                         .toStdString());
        Exec(DM->ConDic, QStringLiteral("DELETE FROM Texts"));
        Exec(DM->ConPrj, QStringLiteral("DELETE FROM Data"));
        AddDicText(1, QStringLiteral("en"), QStringLiteral("Name"), QStringLiteral("Button1"));
        AddDicText(1, QStringLiteral("cs"), QStringLiteral("Jméno"), QStringLiteral("Button1"));
        AddDicText(1, QStringLiteral("cs"), QStringLiteral("Název"), QStringLiteral("Button2"));
        const QStringList Dictionary = DicTexts(QStringLiteral("cs"));
        const int ID = AddRow(QStringLiteral("Name"), String(), QString::fromLatin1(R.Component));
        if (W != Translate) {
          if (FromTranslated) DM->Translate(false);
          OpenList(ID);
          ShowTranslation([&] {
            EXPECT_EQ(DM->qDicTrans->RecordCount(), 2);
            EXPECT_EQ(DM->qDicTransTextValue->AsString(), QString::fromUtf8(R.Written));
            EXPECT_EQ(Translation->mTrans->Text(), QString::fromUtf8(R.Written));
            if (W == UseSelected) Translation->btUseSelectedClick(nullptr);
            Translation->actSaveAllExecute(nullptr);
          });
        } else {
          DM->Translate(false);
        }
        EXPECT_EQ(RowValue(ID, "ValueTranslated").AsString(), QString::fromUtf8(R.Written));
        EXPECT_EQ(DicTexts(QStringLiteral("cs")), Dictionary);
      }
    }
  }
}

TEST_F(TransDialogTest, ANewTextAddsTheStrippedOriginalAndTheTranslationUnderTheRowsForm) {
  const int ID = AddRow(QStringLiteral("Hello world:"));
  OpenList(ID);
  ShowTranslation([&] {
    EXPECT_EQ(Translation->mOrig->Text(), QStringLiteral("Hello world"));
    EXPECT_TRUE(Translation->mTrans->Text().isEmpty());
    EXPECT_TRUE(DM->qDicTrans->IsEmpty());
    Translation->mTrans->SetText(QStringLiteral("Ahoj světe"));
    Translation->actSaveAllExecute(nullptr);
    // Reloaded: the new row is the candidate.
    EXPECT_TRUE(Translation->TransExist);
  });
  EXPECT_EQ(DicTexts(QStringLiteral("en")), QStringList{QStringLiteral("1:Hello world")});
  EXPECT_EQ(DicTexts(QStringLiteral("cs")), QStringList{QStringLiteral("1:Ahoj světe")});
  EXPECT_EQ(RowValue(ID, "ValueTranslated").AsString(), QStringLiteral("Ahoj světe:"));
  // Both rows are filed under the row's form of the current project.
  EXPECT_EQ(Value(DM->ConDic, QStringLiteral("SELECT COUNT(*) FROM qTexts WHERE ProjectName = ? AND FormName = ? "
                                             "AND ComponentName = 'Button1' AND PropertyName = 'Caption'"),
                  {Variant(Host.Project), Variant(QStringLiteral("Form1"))})
                .AsInteger(),
            2);
}

TEST_F(TransDialogTest, ATranslationAmongTheCandidatesInAnyLetterCaseIsNotAddedAgain) {
  AddPair(1, QStringLiteral("Open"), QStringLiteral("Otevřít"));
  const struct {
    const char* Typed;
    QStringList Expected;
  } Cases[] = {
      {"OTEVŘÍT", {QStringLiteral("1:Otevřít")}},
      {"otevřít", {QStringLiteral("1:Otevřít")}},
      {"Otevři", {QStringLiteral("1:Otevřít"), QStringLiteral("1:Otevři")}},
  };
  for (const auto& C : Cases) {
    const int ID = AddRow(QStringLiteral("Open"));
    OpenList(ID);
    ShowTranslation([&] {
      Translation->mTrans->SetText(QString::fromUtf8(C.Typed));
      Translation->actSaveAllExecute(nullptr);
    });
    EXPECT_EQ(DicTexts(QStringLiteral("cs")), C.Expected) << C.Typed;
    EXPECT_EQ(RowValue(ID, "ValueTranslated").AsString(), QString::fromUtf8(C.Typed));
  }
}

// A dictionary text from a spreadsheet breaks its lines with LF, the form's
// text with CR LF (as translating the form writes its translation): they are
// the same text. The candidate is found as the stored translation, shown and
// saved with the form's line breaks, and never added to the dictionary again;
// letter case is ignored as before.
TEST_F(TransDialogTest, ACandidateThatDiffersOnlyInLineBreaksIsTheTranslation) {
  AddPair(1, QStringLiteral("Line one\nLine two"), QStringLiteral("Radek jedna\nRadek dva"));
  const struct {
    const char* Stored;  // the row's translation
    const char* Typed;   // typed over the shown one, or nullptr
    bool Exists;
    const char* Shown;
    QStringList Dictionary;  // the cs texts after saving to the dictionary
  } Cases[] = {
      {"Radek jedna\r\nRadek dva", nullptr, true, "Radek jedna\r\nRadek dva", {"1:Radek jedna\nRadek dva"}},
      {"RADEK JEDNA\r\nRADEK DVA", nullptr, true, "Radek jedna\r\nRadek dva", {"1:Radek jedna\nRadek dva"}},
      {"", nullptr, false, "Radek jedna\r\nRadek dva", {"1:Radek jedna\nRadek dva"}},
      {"", "Radek jedna\r\nRadek dva", false, "Radek jedna\r\nRadek dva", {"1:Radek jedna\nRadek dva"}},
      {"Radek jedna\r\nRadek dva", "Radek jedna\r\nRadek tri", true, "Radek jedna\r\nRadek dva",
       {"1:Radek jedna\nRadek tri"}},
      {"", "Radek jedna\r\nRadek tri", false, "Radek jedna\r\nRadek dva",
       {"1:Radek jedna\nRadek dva", "1:Radek jedna\r\nRadek tri"}},
  };
  for (const auto& C : Cases) {
    Exec(DM->ConDic, QStringLiteral("DELETE FROM Texts WHERE ID > 2"));
    Exec(DM->ConDic, QStringLiteral("UPDATE Texts SET TextValue = ? WHERE Lang = 'cs'"),
         {Variant(QStringLiteral("Radek jedna\nRadek dva"))});
    const int ID = AddRow(QStringLiteral("Line one\r\nLine two"), QString::fromUtf8(C.Stored));
    OpenList(ID);
    ShowTranslation([&] {
      EXPECT_EQ(Translation->TransExist, C.Exists) << C.Stored;
      EXPECT_EQ(Translation->mTrans->Text(), QString::fromUtf8(C.Shown)) << C.Stored;
      if (C.Typed) Translation->mTrans->SetText(QString::fromUtf8(C.Typed));
      Translation->actSaveAllExecute(nullptr);
    });
    EXPECT_EQ(DicTexts(QStringLiteral("cs")), C.Dictionary) << C.Stored << " / " << (C.Typed ? C.Typed : "");
    EXPECT_EQ(RowValue(ID, "ValueTranslated").AsString(), QString::fromUtf8(C.Typed ? C.Typed : C.Shown)) << C.Stored;
  }
}

TEST_F(TransDialogTest, AMissingTranslationStopsEverySaveWithAWarning) {
  AddPair(1, QStringLiteral("Open"), QStringLiteral("Otevřít"));
  const int First = AddRow(QStringLiteral("Unknown"));
  AddRow(QStringLiteral("Open"));
  OpenList(First);
  ShowTranslation([&] {
    for (TAction* A : {Translation->actSave, Translation->actSaveAll, Translation->actSaveAllNext}) {
      ExpectMessage(QStringLiteral("Translation is missing."));
      A->Execute();
    }
    // Save and show next did not move on.
    EXPECT_EQ(DM->qListID->AsInteger(), First);
  });
  EXPECT_FALSE(RowValue(First, "Translated").AsBoolean());
  EXPECT_EQ(DicTexts(QStringLiteral("en")), QStringList{QStringLiteral("1:Open")});
}

TEST_F(TransDialogTest, PreviousAndNextStopAtTheEndsOfTheListAndReload) {
  const int A = AddRow(QStringLiteral("Alpha"));
  const int B = AddRow(QStringLiteral("Beta"));
  OpenList(A);
  ShowTranslation([&] {
    Translation->mTrans->SetText(QStringLiteral("typed"));
    ExpectMessage(QStringLiteral("Save the translation?"), mrNo);
    Translation->avtPrevExecute(nullptr);
    EXPECT_EQ(DM->qListID->AsInteger(), A);
    EXPECT_EQ(Translation->mOrig->Text(), QStringLiteral("Alpha"));
    EXPECT_TRUE(Translation->mTrans->Text().isEmpty()) << "reloaded";
    Translation->actNextExecute(nullptr);
    EXPECT_EQ(DM->qListID->AsInteger(), B);
    EXPECT_EQ(Translation->mOrig->Text(), QStringLiteral("Beta"));
    Translation->actNextExecute(nullptr);
    EXPECT_EQ(DM->qListID->AsInteger(), B);
    EXPECT_EQ(Translation->mOrig->Text(), QStringLiteral("Beta"));
    Translation->avtPrevExecute(nullptr);
    EXPECT_EQ(Translation->mOrig->Text(), QStringLiteral("Alpha"));
  });
}

TEST_F(TransDialogTest, SaveAndShowNextSavesToTheDictionaryAndMovesOn) {
  const int A = AddRow(QStringLiteral("Alpha"));
  const int B = AddRow(QStringLiteral("Beta"));
  OpenList(A);
  ShowTranslation([&] {
    Translation->mTrans->SetText(QStringLiteral("Alfa"));
    Translation->actSaveAllNextExecute(nullptr);
    EXPECT_EQ(DM->qListID->AsInteger(), B);
    EXPECT_EQ(Translation->mOrig->Text(), QStringLiteral("Beta"));
  });
  EXPECT_EQ(RowValue(A, "ValueTranslated").AsString(), QStringLiteral("Alfa"));
  EXPECT_EQ(DicTexts(QStringLiteral("cs")), QStringList{QStringLiteral("1:Alfa")});
}

TEST_F(TransDialogTest, IgnoreTwiceRestoresTheRowsState) {
  const int ID = AddRow(QStringLiteral("Alpha"));
  OpenList(ID);
  ShowTranslation([&] {
    EXPECT_FALSE(Translation->chIgnore->Checked());
    Translation->actIgnoreExecute(nullptr);
    EXPECT_TRUE(RowValue(ID, "Ignore").AsBoolean());
    EXPECT_TRUE(Translation->chIgnore->Checked());
    Translation->actIgnoreExecute(nullptr);
    EXPECT_FALSE(RowValue(ID, "Ignore").AsBoolean());
    EXPECT_FALSE(Translation->chIgnore->Checked());
  });
  EXPECT_FALSE(RowValue(ID, "Translated").AsBoolean());
}

TEST_F(TransDialogTest, LongTextsAreShownSavedAndAddedInFull) {
  // The list shows at most 255 characters of a text; the dialog works on the row.
  const String Orig = String(300, QLatin1Char('o')) + CRLF + QStringLiteral("end");
  const String Trans = String(400, QLatin1Char('t')) + CRLF + QStringLiteral("konec");
  const int ID = AddRow(Orig);
  OpenList(ID);
  ASSERT_LE(DM->qListValueOriginal->AsString().size(), 255);
  ShowTranslation([&] {
    EXPECT_EQ(Translation->mOrig->Text(), Orig);
    Translation->mTrans->SetText(Trans);
    Translation->actSaveAllExecute(nullptr);
    EXPECT_EQ(Translation->mTrans->Text(), Trans);
  });
  EXPECT_EQ(RowValue(ID, "ValueTranslated").AsString(), Trans);
  EXPECT_EQ(DicTexts(QStringLiteral("en")), QStringList{QStringLiteral("1:") + Orig});
  EXPECT_EQ(DicTexts(QStringLiteral("cs")), QStringList{QStringLiteral("1:") + Trans});
}

TEST_F(TransDialogTest, CandidatesAreRankedAgainstTheRowBeingTranslated) {
  // "Open" twice in the dictionary, for two components with their own translations.
  AddPair(1, QStringLiteral("Open"), QStringLiteral("Otevřít soubor"), QStringLiteral("btFile"));
  AddPair(2, QStringLiteral("Open"), QStringLiteral("Otevřít projekt"), QStringLiteral("btProject"));
  AddRow(QStringLiteral("Open"), String(), QStringLiteral("btFile"));
  const int ID = AddRow(QStringLiteral("Open"), String(), QStringLiteral("btProject"));
  // The data module's own rows stand elsewhere.
  DM->eqPrjData->First();
  OpenList(ID);
  ShowTranslation([&] {
    EXPECT_EQ(DM->qDicOrigTextID->AsInteger(), 2);
    EXPECT_EQ(Translation->mTrans->Text(), QStringLiteral("Otevřít projekt"));
  });
}

TEST_F(TransDialogTest, UseOriginalUseSelectedAndPasteFillTheTranslation) {
  AddPair(1, QStringLiteral("Open"), QStringLiteral("Otevřít"));
  AddDicText(1, QStringLiteral("cs"), QStringLiteral("Otevři"));
  OpenList(AddRow(QStringLiteral("Open")));
  ShowTranslation([&] {
    Translation->btUseOrigClick(nullptr);
    EXPECT_EQ(Translation->mTrans->Text(), QStringLiteral("Open"));
    DM->qDicTrans->Last();
    Translation->btUseSelectedClick(nullptr);
    EXPECT_EQ(Translation->mTrans->Text(), QStringLiteral("Otevři"));
    Clipboard()->SetAsText(QStringLiteral("from the clipboard"));
    Translation->actPasteExecute(nullptr);
    EXPECT_EQ(Translation->mTrans->Text(), QStringLiteral("from the clipboard"));
    // The box differs from the loaded translation: closing asks.
    ExpectMessage(QStringLiteral("Save the translation?"), mrNo);
  });
}

// Each filler replaces the box's text as one edit: Ctrl+Z in the box brings
// back what was typed before.
TEST_F(TransDialogTest, AFillerReplacingATypedTranslationCanBeUndone) {
  AddPair(1, QStringLiteral("Open"), QStringLiteral("Otevřít"));
  OpenList(AddRow(QStringLiteral("Open")));
  const struct {
    const char* Name;
    std::function<void()> Fill;
    const char* Filled;
  } Cases[] = {
      {"Use original text", [] { Translation->btUseOrig->Click(); }, "Open"},
      {"Use selected", [] { Translation->btUseSelected->Click(); }, "Otevřít"},
      {"Paste", [] { Translation->actPaste->Execute(); }, "pasted"},
  };
  Clipboard()->SetAsText(QStringLiteral("pasted"));
  ShowTranslation([&] {
    QWidget* Box = Translation->mTrans->Widget();
    for (const auto& C : Cases) {
      Translation->mTrans->SetFocus();
      Translation->mTrans->SelectAll();
      QTest::keyClicks(Box, QStringLiteral("Otevri"));
      ASSERT_EQ(Translation->mTrans->Text(), QStringLiteral("Otevri")) << C.Name;
      C.Fill();
      EXPECT_EQ(Translation->mTrans->Text(), QString::fromUtf8(C.Filled)) << C.Name;
      Translation->mTrans->SetFocus();
      QTest::keyClick(Box, Qt::Key_Z, Qt::ControlModifier);
      EXPECT_EQ(Translation->mTrans->Text(), QStringLiteral("Otevri")) << C.Name;
    }
    ExpectMessage(QStringLiteral("Save the translation?"), mrNo);
  });
}

// A translation typed into the box is asked about before Next, Previous,
// Close or Esc leave the row: Yes saves it into the row only, No drops it,
// Cancel stays on the row with the typed text.
TEST_F(TransDialogTest, LeavingATypedTranslationAsksToSaveIt) {
  enum TLeave { Next, Prev, CloseButton, Escape };
  const struct {
    TLeave Leave;
    int Answer;
  } Cases[] = {
      {Next, mrYes}, {Next, mrNo}, {Next, mrCancel},
      {Prev, mrYes}, {Prev, mrNo}, {Prev, mrCancel},
      {CloseButton, mrYes}, {CloseButton, mrNo}, {CloseButton, mrCancel},
      {Escape, mrYes}, {Escape, mrNo}, {Escape, mrCancel},
  };
  for (const auto& C : Cases) {
    const std::string Name = QStringLiteral("leave %1, answer %2").arg(int(C.Leave)).arg(C.Answer).toStdString();
    const int A = AddRow(QStringLiteral("Alpha"));
    const int B = AddRow(QStringLiteral("Beta"));
    // Previous leaves the second row; the others the first.
    const int Typed = C.Leave == Prev ? B : A;
    OpenList(Typed);
    const bool Moves = C.Leave == Next || C.Leave == Prev;
    int Rounds = 0;
    DialogRunner().Answer([&](TComponent*) {
      ++Rounds;
      QWidget* Box = Translation->mTrans->Widget();
      Translation->mTrans->SetFocus();
      QTest::keyClicks(Box, QStringLiteral("Alfa"));
      // Next and Previous ask at once; closing asks once the dialog closes.
      if (Moves) ExpectMessage(QStringLiteral("Save the translation?"), C.Answer);
      switch (C.Leave) {
        case Next: Translation->actNext->Execute(); break;
        case Prev: Translation->avtPrev->Execute(); break;
        case CloseButton: Translation->btClose->Click(); break;
        case Escape: QTest::keyClick(Box, Qt::Key_Escape); break;
      }
      if (Moves) {
        EXPECT_EQ(DM->qListID->AsInteger(), C.Answer == mrCancel ? Typed : (Typed == A ? B : A)) << Name;
        EXPECT_EQ(Translation->mTrans->Text(), C.Answer == mrCancel ? QStringLiteral("Alfa") : String()) << Name;
        // Still typed after Cancel: closing asks again.
        if (C.Answer == mrCancel) ExpectMessage(QStringLiteral("Save the translation?"), mrNo);
      } else {
        EXPECT_EQ(Translation->ModalResult(), mrCancel) << Name;
      }
      return int(mrCancel);
    });
    if (!Moves) ExpectMessage(QStringLiteral("Save the translation?"), C.Answer);
    if (!Moves && C.Answer == mrCancel) {
      // Cancel kept the dialog open on the typed row; the next close drops it.
      DialogRunner().Answer([&](TComponent*) {
        ++Rounds;
        EXPECT_EQ(DM->qListID->AsInteger(), Typed) << Name;
        EXPECT_EQ(Translation->mTrans->Text(), QStringLiteral("Alfa")) << Name;
        return int(mrCancel);
      });
      ExpectMessage(QStringLiteral("Save the translation?"), mrNo);
    }
    Translation->ShowModal();
    EXPECT_EQ(Rounds, !Moves && C.Answer == mrCancel ? 2 : 1) << Name;
    EXPECT_EQ(RowValue(Typed, "ValueTranslated").AsString(), C.Answer == mrYes ? QStringLiteral("Alfa") : String()) << Name;
    EXPECT_EQ(RowValue(Typed, "Translated").AsBoolean(), C.Answer == mrYes) << Name;
    EXPECT_TRUE(DicTexts(QStringLiteral("cs")).isEmpty()) << Name << ": the row only";
  }
}

// What the list shows of the row (the grid behind the dialog and the
// dialog's own record view) follows each save and each Ignore at once, as
// the list's statement gives it.
TEST_F(TransDialogTest, TheListRowShowsEachSaveAtOnce) {
  const int A = AddRow(QStringLiteral("Alpha"));
  AddRow(QStringLiteral("Beta"));
  DM->qList->SetSQLWhere(QStringLiteral("Translated=false"));
  DM->qList->RequeryEx(false);
  ASSERT_TRUE(DM->qList->Locate(QStringLiteral("ID"), Variant(A), {}));
  ShowTranslation([&] {
    Translation->mTrans->SetText(QStringLiteral("Alfa"));
    Translation->actSave->Execute();
    EXPECT_EQ(DM->qListID->AsInteger(), A);
    EXPECT_EQ(DM->qListValueTranslated->AsString(), QStringLiteral("Alfa"));
    EXPECT_TRUE(DM->qListTranslated->AsBoolean());
    // The row stays in the list until the dialog closes, so Next goes on from it.
    EXPECT_EQ(DM->qList->RecordCount(), 2);
    Translation->actIgnore->Execute();
    EXPECT_TRUE(DM->qListIgnore->AsBoolean());
    Translation->actIgnore->Execute();
    Translation->mTrans->SetText(QStringLiteral("Alfa 2"));
    Translation->actSaveAll->Execute();
    EXPECT_EQ(DM->qListValueTranslated->AsString(), QStringLiteral("Alfa 2"));
    // The list's own column: a long text cut as the list reads it.
    Translation->mTrans->SetText(String(300, u'x'));
    Translation->actSave->Execute();
    EXPECT_EQ(DM->qListValueTranslated->AsString(), String(255, u'x'));
    Translation->actNext->Execute();
    EXPECT_EQ(Translation->mOrig->Text(), QStringLiteral("Beta"));
  });
}

TEST_F(TransDialogTest, ActionsCarryTheirCaptionsHintsAndShortcuts) {
  const struct {
    TAction* Action;
    const char* Caption;
    const char* Hint;
    const char* ShortCut;
  } Cases[] = {
      {Translation->actSaveAllNext, "Save and show next", "Save translation, update dictionary and show next record",
       "Ctrl+W"},
      {Translation->actSaveAll, "Save", "Save translation and update dictionary", "Ctrl+S"},
      {Translation->actSave, "Save", "Save translation", ""},
      {Translation->actIgnore, "Ignore", "Mark text as Ignored", "Ctrl+I"},
      {Translation->avtPrev, "Previous", "Move to previous item", "Ctrl+B"},
      {Translation->actNext, "Next", "Move to next item", "Ctrl+N"},
      {Translation->actOnlineTrans, "Online translator", "Open online translation of original text", "Ctrl+O"},
      {Translation->actPaste, "Paste", "Paste text from clipboard", "Ctrl+V"},
  };
  for (const auto& C : Cases) {
    EXPECT_EQ(C.Action->Caption(), QString::fromUtf8(C.Caption));
    EXPECT_EQ(C.Action->Hint(), QString::fromUtf8(C.Hint));
    EXPECT_EQ(ShortCutToText(C.Action->ShortCut()), QString::fromUtf8(C.ShortCut)) << C.Caption;
  }
  EXPECT_EQ(Translation->btPostAll->Caption(), QStringLiteral("Save to dictionary"));
  EXPECT_EQ(Translation->btPostAllNext->Caption(), QStringLiteral("Save and show next"));
  EXPECT_TRUE(Translation->btClose->Cancel());
  EXPECT_EQ(Translation->btClose->ModalResult(), mrCancel);
  EXPECT_EQ(Translation->Caption(), QStringLiteral("Text Translation"));
}

TEST(OnlineTransURL, FillsTheTemplateWithMappedCodesAndEncodedValues) {
  TStringList Mapping;
  Mapping.Add(QStringLiteral("CSY=CS"));
  Mapping.Add(QStringLiteral("DEU="));
  const String Default = QStringLiteral("https://translate.example/#view=home&op=translate&sl=%orig%&tl=%dest%&text=%text%");
  const struct {
    const char* Orig;
    const char* Dest;
    const char* Text;
    const char* Expected;
  } Cases[] = {
      {"CSY", "EN", "Save", "sl=cs&tl=en&text=Save"},
      // A code mapped to nothing is sent as it is; the name is found in any case.
      {"deu", "csy", "a", "sl=deu&tl=cs&text=a"},
      {"EN", "CSY", "Save & exit?\r\n50% #1", "sl=en&tl=cs&text=Save%20%26%20exit%3F%0D%0A50%25%20%231"},
      {"EN", "CSY", "Jméno %text%", "sl=en&tl=cs&text=Jm%C3%A9no%20%25text%25"},
  };
  for (const auto& C : Cases) {
    const String URL = OnlineTransURL(Default, &Mapping, QString::fromUtf8(C.Orig), QString::fromUtf8(C.Dest),
                                      QString::fromUtf8(C.Text));
    EXPECT_EQ(URL, QStringLiteral("https://translate.example/#view=home&op=translate&") + QString::fromUtf8(C.Expected));
  }
  // Placeholders are found in any letter case.
  EXPECT_EQ(OnlineTransURL(QStringLiteral("http://t.example/?s=%ORIG%&t=%Dest%&q=%TEXT%"), &Mapping,
                           QStringLiteral("CSY"), QStringLiteral("EN"), QStringLiteral("x y")),
            QStringLiteral("http://t.example/?s=cs&t=en&q=x%20y"));
}

TEST(OnlineTransURL, RefusesATemplateThatIsNoWebAddress) {
  for (const char* Template : {"file:///bin/sh?%text%", "/usr/bin/xterm", "xterm -e %text%", "mailto:a@b.example?body=%text%",
                               "javascript:alert(1)", "https:///no-host", ""}) {
    EXPECT_THROW(OnlineTransURL(QString::fromUtf8(Template), nullptr, QStringLiteral("en"), QStringLiteral("cs"),
                                QStringLiteral("x")),
                 EShellError)
        << Template;
  }
}

TEST_F(TransDialogTest, OnlineTranslatorOpensTheFilledAddressOrRefusesWithAMessage) {
  QList<QUrl> Opened;
  const TShellOpenHandler Old = SetShellOpenHandler([&](const QUrl& U) {
    Opened << U;
    return true;
  });
  Host.Orig = QStringLiteral("CSY");
  Host.Dest = QStringLiteral("EN");
  OpenList(AddRow(QStringLiteral("Uložit & konec")));
  ShowTranslation([&] {
    Translation->actOnlineTransExecute(nullptr);
    OnlineSetting->eOnlineTransCfg->SetText(QStringLiteral("/usr/bin/xterm %text%"));
    ExpectMessage(QStringLiteral("web address"));
    Translation->actOnlineTransExecute(nullptr);
  });
  SetShellOpenHandler(Old);
  ASSERT_EQ(Opened.size(), 1);
  EXPECT_EQ(Opened[0].scheme(), QStringLiteral("https"));
  EXPECT_TRUE(Opened[0].toString(QUrl::FullyEncoded).endsWith(QStringLiteral("sl=cs&tl=en&text=Ulo%C5%BEit%20%26%20konec")))
      << Opened[0].toString(QUrl::FullyEncoded).toStdString();
}

// The candidates at every row are what the dictionary holds then, whoever
// wrote it since the row before: the dialog's Save to dictionary, the
// dictionary editor, this program's other writers, or another program
// inserting, changing or deleting. Moving on with Next or Previous, or closing
// the dialog and opening it again on the other row.
TEST_F(TransDialogTest, EachRowShowsTheCandidatesTheDictionaryHoldsThen) {
  const int A = AddRow(QStringLiteral("Open"), String(), QStringLiteral("Button1"));
  const int B = AddRow(QStringLiteral("Open"), String(), QStringLiteral("Button2"));
  // Another program's statement on the dictionary file.
  const auto Other = [this](const char* Sql) {
    return [this, Sql] {
      sqlite3* Db = nullptr;
      ASSERT_EQ(sqlite3_open(QFile::encodeName(DicPath).constData(), &Db), SQLITE_OK);
      EXPECT_EQ(sqlite3_exec(Db, Sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(Db);
      sqlite3_close(Db);
    };
  };
  const auto EditInDictionaryEditor = [](const char* Lang, const char* Text) {
    return [Lang, Text] {
      DialogRunner().Answer([Lang, Text](TComponent*) {
        EXPECT_TRUE(DicEdit->qDic->Locate(QStringLiteral("Lang"), Variant(QString::fromLatin1(Lang))));
        DicEdit->qDic->Edit();
        DicEdit->qDicTextValue->SetAsString(QString::fromUtf8(Text));
        DicEdit->qDic->Post();
        return int(mrCancel);
      });
      Translation->btShowDicClick(nullptr);
    };
  };
  const struct {
    const char* Name;
    std::function<void()> Write;  // on the first row, the dialog shown
    QStringList Candidates;       // at the other row
  } Cases[] = {
      {"nothing written", [] {}, {"Otevřít"}},
      {"Save to dictionary",
       [] {
         Translation->mTrans->SetText(QStringLiteral("Otevři"));
         Translation->actSaveAllExecute(nullptr);
       },
       {"Otevři", "Otevřít"}},
      {"the dictionary editor, the translation", EditInDictionaryEditor("cs", "Otevírat"), {"Otevírat"}},
      {"the dictionary editor, the original", EditInDictionaryEditor("en", "Opened"), {}},
      {"this program's dictionary page",
       [this] { DM->ConDic->Execute(QStringLiteral("UPDATE Texts SET TextValue = 'Otevírat' WHERE Lang = 'cs'")); },
       {"Otevírat"}},
      {"another program inserts a translation",
       Other("INSERT INTO Texts (TextID, Lang, TextValue, AlwaysUse, NotUse) VALUES (1, 'cs', 'Otevírat', 0, 0)"),
       {"Otevírat", "Otevřít"}},
      {"another program changes the translation", Other("UPDATE Texts SET TextValue = 'Otevírat' WHERE Lang = 'cs'"),
       {"Otevírat"}},
      {"another program deletes the translation", Other("DELETE FROM Texts WHERE Lang = 'cs'"), {}},
      {"another program changes the original", Other("UPDATE Texts SET TextValue = 'Opened' WHERE Lang = 'en'"), {}},
      {"another program inserts an original",
       Other("DELETE FROM Texts WHERE Lang = 'en'; INSERT INTO Texts (TextID, Lang, TextValue, AlwaysUse, NotUse) "
             "VALUES (1, 'en', 'Open', 0, 0)"),
       {"Otevřít"}},
  };
  enum TPath { Next, Previous, OpenedAgain };
  for (const TPath Path : {Next, Previous, OpenedAgain}) {
    for (const auto& C : Cases) {
      SCOPED_TRACE(QStringLiteral("%1, %2")
                       .arg(C.Name, Path == Next ? "Next" : Path == Previous ? "Previous" : "opened again")
                       .toStdString());
      DM->ConDic->Execute(QStringLiteral("DELETE FROM Texts"));
      AddPair(1, QStringLiteral("Open"), QStringLiteral("Otevřít"));
      DM->ConPrj->Execute(QStringLiteral("UPDATE Data SET Translated = 0, ValueTranslated = ''"));
      const int From = Path == Previous ? B : A, To = Path == Previous ? A : B;
      QStringList Shown;
      const auto ShownThere = [&] {
        EXPECT_EQ(DM->qListID->AsInteger(), To);
        Shown.clear();
        for (DM->qDicTrans->First(); !DM->qDicTrans->Eof(); DM->qDicTrans->Next())
          Shown << DM->qDicTransTextValue->AsString();
        Shown.sort();
      };
      OpenList(From);
      ShowTranslation([&] {
        C.Write();
        if (Path == Next) Translation->actNextExecute(nullptr);
        if (Path == Previous) Translation->avtPrevExecute(nullptr);
        if (Path != OpenedAgain) ShownThere();
      });
      if (Path == OpenedAgain) {
        OpenList(To);
        ShowTranslation(ShownThere);
      }
      EXPECT_EQ(Shown, C.Candidates);
    }
  }
}

// The dialog opened again after the destination language changed shows the
// candidates of the new language, nothing having been written in between.
TEST_F(TransDialogTest, TheCandidatesFollowTheDestinationLanguage) {
  AddPair(1, QStringLiteral("Open"), QStringLiteral("Otevřít"));
  AddDicText(1, QStringLiteral("de"), QStringLiteral("Öffnen"));
  OpenList(AddRow(QStringLiteral("Open")));
  for (const char* Lang : {"cs", "de", "cs"}) {
    Host.Dest = QString::fromLatin1(Lang);
    ShowTranslation([&] {
      EXPECT_EQ(Translation->mTrans->Text(), Host.Dest == "cs" ? QStringLiteral("Otevřít") : QStringLiteral("Öffnen"));
    });
  }
}

TEST_F(TransDialogTest, ShowDictionaryEditsTheCandidatesTextAndReloads) {
  AddPair(1, QStringLiteral("Open"), QStringLiteral("Otevřít"));
  OpenList(AddRow(QStringLiteral("Open")));
  ShowTranslation([&] {
    DialogRunner().Answer([&](TComponent*) {
      EXPECT_EQ(DicEdit->qDic->RecordCount(), 2);
      EXPECT_TRUE(DicEdit->qDic->Locate(QStringLiteral("Lang"), Variant(QStringLiteral("cs"))));
      DicEdit->qDic->Edit();
      DicEdit->qDicTextValue->SetAsString(QStringLiteral("Otevři"));
      DicEdit->qDic->Post();
      return int(mrCancel);
    });
    Translation->btShowDicClick(nullptr);
    EXPECT_EQ(Translation->mTrans->Text(), QStringLiteral("Otevři"));
  });
}

TEST_F(TransDialogTest, ShortcutsTypedInTheTranslationBoxRunTheActions) {
  AddPair(1, QStringLiteral("Alpha"), QStringLiteral("Alfa"));
  const int A = AddRow(QStringLiteral("Alpha"));
  const int B = AddRow(QStringLiteral("Beta"));
  OpenList(A);
  ShowTranslation([&] {
    QWidget* Box = Translation->mTrans->Widget();
    QTest::keyClick(Box, Qt::Key_W, Qt::ControlModifier);  // save and show next
    EXPECT_EQ(DM->qListID->AsInteger(), B);
    QTest::keyClick(Box, Qt::Key_I, Qt::ControlModifier);  // ignore
    QTest::keyClick(Box, Qt::Key_B, Qt::ControlModifier);  // previous
    EXPECT_EQ(DM->qListID->AsInteger(), A);
  });
  EXPECT_EQ(RowValue(A, "ValueTranslated").AsString(), QStringLiteral("Alfa"));
  EXPECT_TRUE(RowValue(B, "Ignore").AsBoolean());
}

TEST(OnlineSetting, KeepsTheTemplateAndTheMappingInTheMainIniStore) {
  QTemporaryDir Dir;
  auto* Store = new TPropSaveFile(nullptr);
  Store->SetFileName(Dir.filePath(QStringLiteral("polyglade.ini")));
  Store->Loaded();  // read, as a store of a form is
  Store->SetUseAsGlobalFile(true);
  auto* First = new TOnlineSetting(nullptr);
  EXPECT_EQ(First->Caption(), QStringLiteral("Online Setting"));
  EXPECT_TRUE(First->eOnlineTransCfg->Text().startsWith(QStringLiteral("https://")));
  EXPECT_TRUE(First->eOnlineTransCfg->Text().endsWith(
      QStringLiteral("/#view=home&op=translate&sl=%orig%&tl=%dest%&text=%text%")));
  EXPECT_EQ(First->mOnlineTransCodeMapping->Lines()->Text(), QStringLiteral("CSY=CS\r\n"));
  EXPECT_EQ(First->btClose->ModalResult(), mrClose);
  First->eOnlineTransCfg->SetText(QStringLiteral("https://t.example/?q=%text%"));
  First->mOnlineTransCodeMapping->Lines()->Add(QStringLiteral("DEU=DE"));
  First->Free();
  auto* Second = new TOnlineSetting(nullptr);
  EXPECT_EQ(Second->eOnlineTransCfg->Text(), QStringLiteral("https://t.example/?q=%text%"));
  EXPECT_EQ(Second->mOnlineTransCodeMapping->Lines()->Text(), QStringLiteral("CSY=CS\r\nDEU=DE\r\n"));
  Second->Free();
  VelmCompConfig().Global_PropSaveFile = nullptr;
  Store->Free();
}

TEST_F(TransDialogTest, AStoredTranslationThatIsNoCandidateIsEditedBetweenThePrefixAndSuffix) {
  const struct {
    const char* Stored;
    const char* Shown;
    const char* Saved;
  } Cases[] = {
      // Saved earlier without the dictionary: the original's blank and colon around it.
      {" Jmeno:", "Jmeno", " Jmeno:"},
      // Typed in by hand without them: saving adds them.
      {"Jmeno", "Jmeno", " Jmeno:"},
      {" :", "", " :"},
  };
  for (const auto& C : Cases) {
    const int ID = AddRow(QStringLiteral(" Name:"), QString::fromUtf8(C.Stored));
    OpenList(ID);
    ShowTranslation([&] {
      EXPECT_FALSE(Translation->TransExist);
      EXPECT_EQ(Translation->mTrans->Text(), QString::fromUtf8(C.Shown)) << C.Stored;
      if (Translation->mTrans->Text().isEmpty()) {
        ExpectMessage(QStringLiteral("Translation is missing."));
      }
      Translation->actSaveExecute(nullptr);
    });
    EXPECT_EQ(RowValue(ID, "ValueTranslated").AsString(), QString::fromUtf8(C.Saved)) << C.Stored;
  }
}

// A project database that cannot be written (a folder the user may only
// read) takes no translation: Save, Save to dictionary, Save and show next and
// Ignore are each refused once with the main window's warning, naming the
// file; the row, the dictionary and the typed text stay as they were, and
// closing asks nothing it could not do.
TEST_F(TransDialogTest, AProjectThatCannotBeWrittenRefusesEachSaveOnceNamingIt) {
  AddPair(1, QStringLiteral("Open"), QStringLiteral("Otevřít"));
  const int ID = AddRow(QStringLiteral("Open"));
  const int Next = AddRow(QStringLiteral("Close"));
  TShownErrors Errors;
  TFailingFileCalls ReadOnly(PrjPath, fcOpenWrite);
  ASSERT_TRUE(DM->OpenPrj(PrjPath));
  ASSERT_FALSE(DM->PrjWritable());
  const QStringList Rows = {RowValue(ID, "Translated").AsString(), RowValue(ID, "Ignore").AsString()};
  const QStringList Dictionary = DicTexts(QStringLiteral("cs"));
  OpenList(ID);
  ShowTranslation([&] {
    for (TAction* A : {Translation->actSave, Translation->actSaveAll, Translation->actSaveAllNext, Translation->actIgnore}) {
      SCOPED_TRACE(A->Name().toStdString());
      Translation->mTrans->SetText(QStringLiteral("Zkouška"));
      ExpectMessage(QStringLiteral("The project database ") + PrjPath +
                    QStringLiteral(" is open for reading only: nothing can be loaded, translated or marked in it."));
      A->Execute();
      EXPECT_EQ(DM->qListID->AsInteger(), ID);
      EXPECT_EQ(Translation->mTrans->Text(), QStringLiteral("Zkouška"));
    }
  });
  EXPECT_EQ(QStringList({RowValue(ID, "Translated").AsString(), RowValue(ID, "Ignore").AsString()}), Rows);
  EXPECT_FALSE(RowValue(Next, "Translated").AsBoolean());
  EXPECT_EQ(DicTexts(QStringLiteral("cs")), Dictionary);
  EXPECT_TRUE(Errors.Messages.isEmpty()) << Errors.Messages.join(u'\n').toStdString();
}

// On a project database that cannot be written, leaving a row with a typed
// translation (Next, Previous, closing) says once, naming the file, that the
// translation is not stored, and goes on: no question it could not act on.
// Once Save was refused for the typed text, leaving says nothing more of it,
// also after Show dictionary put the text back into the box; a text typed
// after that is told of again. An untouched row, nothing at all. The rows stay
// as they were.
TEST_F(TransDialogTest, LeavingATypedTranslationOnAProjectThatCannotBeWrittenSaysItIsNotStored) {
  enum TLeave { Next, Prev, CloseButton };
  const struct {
    const char* Name;
    TLeave Leave;
    const char* Typed;  // nullptr: nothing typed
    bool SavedFirst;
    bool ShowDic = false;           // Show dictionary after the Save
    const char* TypedAfter = nullptr;  // typed after that
  } Cases[] = {
      {"Next", Next, "Alfa", false},
      {"Previous", Prev, "Alfa", false},
      {"closing", CloseButton, "Alfa", false},
      {"the box emptied, Next", Next, "", false},
      {"Save refused, then Next", Next, "Alfa", true},
      {"Save refused, then closing", CloseButton, "Alfa", true},
      {"Save refused, Show dictionary, then Next", Next, "Alfa", true, true},
      {"Save refused, Show dictionary, another text, then Next", Next, "Alfa", true, true, "Alfa 2"},
      {"nothing typed, Next", Next, nullptr, false},
      {"nothing typed, closing", CloseButton, nullptr, false},
  };
  const int A = AddRow(QStringLiteral("Alpha"), QStringLiteral("Alfa 0"));
  const int B = AddRow(QStringLiteral("Beta"));
  TShownErrors Errors;
  TFailingFileCalls ReadOnly(PrjPath, fcOpenWrite);
  ASSERT_TRUE(DM->OpenPrj(PrjPath));
  ASSERT_FALSE(DM->PrjWritable());
  const String NotStored = QStringLiteral("The project database ") + PrjPath +
                           QStringLiteral(" is open for reading only: the translation typed is not stored.");
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    const int Typed = C.Leave == Prev ? B : A;
    OpenList(Typed);
    ShowTranslation([&] {
      if (C.Typed) Translation->mTrans->SetText(QString::fromUtf8(C.Typed));
      if (C.SavedFirst) {
        ExpectMessage(QStringLiteral(" is open for reading only: nothing can be loaded, translated or marked in it."));
        Translation->actSave->Execute();
      }
      if (C.ShowDic) {
        DialogRunner().Answer(int(mrCancel));
        Translation->btShowDicClick(nullptr);
        EXPECT_EQ(Translation->mTrans->Text(), QString::fromUtf8(C.Typed));
      }
      if (C.TypedAfter) Translation->mTrans->SetText(QString::fromUtf8(C.TypedAfter));
      const bool Told = (C.Typed && !C.SavedFirst) || C.TypedAfter;
      if (Told) ExpectMessage(NotStored);
      switch (C.Leave) {
        case Next: Translation->actNext->Execute(); break;
        case Prev: Translation->avtPrev->Execute(); break;
        case CloseButton: Translation->btClose->Click(); break;  // closes, and says it, once this returns
      }
      if (C.Leave != CloseButton) {
        EXPECT_EQ(DM->qListID->AsInteger(), Typed == A ? B : A);
      }
    });
    EXPECT_EQ(DialogRunner().EndScript(), 0) << "a message not shown";
    DialogRunner().BeginScript();
    EXPECT_EQ(RowValue(A, "ValueTranslated").AsString(), QStringLiteral("Alfa 0"));
    EXPECT_FALSE(RowValue(B, "Translated").AsBoolean());
  }
  EXPECT_TRUE(Errors.Messages.isEmpty()) << Errors.Messages.join(u'\n').toStdString();
}

TEST_F(TransDialogTest, AnEmptyListShowsNothingAndSavesNothing) {
  OpenList();
  ShowTranslation([&] {
    EXPECT_TRUE(Translation->mOrig->Text().isEmpty());
    EXPECT_TRUE(Translation->mTrans->Text().isEmpty());
    Translation->mTrans->SetText(QStringLiteral("x"));
    Translation->actSaveAllExecute(nullptr);
    Translation->actIgnoreExecute(nullptr);
    Translation->actNextExecute(nullptr);
  });
  EXPECT_EQ(Count(DM->ConPrj, QStringLiteral("Data")), 0);
  EXPECT_EQ(Count(DM->ConDic, QStringLiteral("Texts")), 0);
}

// A save whose commit fails on a full disk saves nothing and says so, naming
// the file. The row then shows what the file holds, in the dialog and in the
// list, and a typed translation stays in the box as not saved: closing asks
// about it, and saving again once there is space saves it. The same for
// Ignore, and for Save to dictionary on a full dictionary (the row is saved,
// the dictionary's write says what it did not store, and its texts are added
// when it is saved again, once).
TEST_F(TransDialogTest, ASaveThatFailsOnAFullDiskIsSavedWhenRepeated) {
  DM->FindDicForm(QStringLiteral("Form1"));
  enum TAgain { SaveAgain, SaveOnClosing, SaveAllAgain, IgnoreAgain };
  const struct {
    const char* Name;
    TAgain Again;
  } Cases[] = {
      {"Save, saved again", SaveAgain},
      {"Save, saved on closing", SaveOnClosing},
      {"Save to dictionary on a full dictionary", SaveAllAgain},
      {"Ignore", IgnoreAgain},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    const int ID = AddRow(QStringLiteral("Open"));
    OpenList(ID);
    const bool Ignore = C.Again == IgnoreAgain;
    const String FullFile = C.Again == SaveAllAgain ? DicPath : PrjPath;
    TAction* Act = Ignore ? Translation->actIgnore : C.Again == SaveAllAgain ? Translation->actSaveAll : Translation->actSave;
    ShowTranslation([&] {
      const String Loaded = Translation->mTrans->Text();
      if (!Ignore) Translation->mTrans->SetText(QStringLiteral("Otevřít"));
      String Error;
      if (C.Again == SaveAllAgain) {
        // The dictionary's write says itself what it did not store.
        DialogRunner().Answer([&Error](TComponent* D) {
          auto* F = dynamic_cast<TvDlgForm*>(D);
          for (TvHTMLLabel* L : F ? F->DlgLabels : std::vector<TvHTMLLabel*>{}) Error += L->Caption();
          return mrOk;
        });
        TFullDisk Full(FullFile);
        Act->Execute();
        EXPECT_TRUE(Error.startsWith(
            QStringLiteral("The translation is saved in the project, but not in the dictionary %1.").arg(FullFile)))
            << Error.toStdString();
        EXPECT_TRUE(Error.contains(QStringLiteral("disk is full"))) << Error.toStdString();
      } else {
        TFullDisk Full(FullFile);
        try {
          Act->Execute();
          ADD_FAILURE() << "saved";
        } catch (const EDatabaseError& E) {
          Error = E.Message();
        }
        EXPECT_EQ(Error, NotSavedOnAFullDisk(FullFile));
      }
      if (C.Again == SaveAllAgain) {
        // The row was saved before the dictionary's texts.
        EXPECT_TRUE(Translation->TranslationKept());
        EXPECT_EQ(RowValue(ID, "ValueTranslated").AsString(), QStringLiteral("Otevřít"));
        EXPECT_TRUE(DicTexts(QStringLiteral("en")).isEmpty());
        EXPECT_TRUE(DM->eqDicTexts->IsEmpty());
        Act->Execute();
        EXPECT_EQ(DicTexts(QStringLiteral("en")), QStringList{QStringLiteral("1:Open")});
        EXPECT_EQ(DicTexts(QStringLiteral("cs")), QStringList{QStringLiteral("1:Otevřít")});
        return;
      }
      EXPECT_EQ(Translation->TranslationKept(), Ignore);
      EXPECT_EQ(Translation->mTrans->Text(), Ignore ? Loaded : QStringLiteral("Otevřít"));
      for (TDataSet* D : {static_cast<TDataSet*>(Translation->eqData), static_cast<TDataSet*>(DM->qList)}) {
        EXPECT_EQ(D->FieldByName(QStringLiteral("ValueTranslated"))->AsString(), String()) << D->Name().toStdString();
        EXPECT_FALSE(D->FieldByName(QStringLiteral("Translated"))->AsBoolean()) << D->Name().toStdString();
        EXPECT_FALSE(D->FieldByName(QStringLiteral("Ignore"))->AsBoolean()) << D->Name().toStdString();
      }
      EXPECT_FALSE(Translation->chTranslated->Checked());
      EXPECT_FALSE(Translation->chIgnore->Checked());
      switch (C.Again) {
        case SaveAgain: Act->Execute(); break;
        case IgnoreAgain:
          Act->Execute();
          EXPECT_TRUE(Translation->chIgnore->Checked());
          break;
        case SaveOnClosing:
          ExpectMessage(QStringLiteral("Save the translation?"), mrYes);
          Translation->btClose->Click();
          break;
        case SaveAllAgain: break;
      }
    });
    EXPECT_EQ(RowValue(ID, "ValueTranslated").AsString(), Ignore ? String() : QStringLiteral("Otevřít"));
    EXPECT_EQ(RowValue(ID, "Translated").AsBoolean(), !Ignore);
    EXPECT_EQ(RowValue(ID, "Ignore").AsBoolean(), Ignore);
  }
}

// Leaving a typed translation (closing, or Next), "Save the translation?"
// answered Yes, on a full disk: the save fails with its error shown, and the
// dialog stays open on the row with the translation typed, still to be saved.
// Asked again, Yes stores it, No drops it, Cancel keeps it once more: only
// the user's No loses it.
TEST_F(TransDialogTest, ASaveThatFailsOnLeavingTheRowKeepsTheDialogOpenWithTheTranslation) {
  enum TLeave { Closing, Next };
  const struct {
    TLeave Leave;
    int Then;  // the answer when closing asks again
  } Cases[] = {
      {Closing, mrYes}, {Closing, mrNo}, {Closing, mrCancel}, {Next, mrYes}, {Next, mrNo}, {Next, mrCancel},
  };
  for (const auto& C : Cases) {
    const std::string Name = QStringLiteral("leave %1, then %2").arg(int(C.Leave)).arg(C.Then).toStdString();
    SCOPED_TRACE(Name);
    const int ID = AddRow(QStringLiteral("Open"));
    AddRow(QStringLiteral("Close"));
    OpenList(ID);
    TShownErrors Shown;
    std::unique_ptr<TFullDisk> Full;
    int Rounds = 0;
    auto StillTyped = [&] {
      EXPECT_EQ(DM->qListID->AsInteger(), ID);
      EXPECT_EQ(Translation->mTrans->Text(), QStringLiteral("Otevřít"));
      EXPECT_FALSE(Translation->TranslationKept());
      EXPECT_EQ(RowValue(ID, "ValueTranslated").AsString(), String());
    };
    // Closing asks again; Cancel keeps the dialog open once more, then No.
    auto AskAgain = [&] {
      ExpectMessage(QStringLiteral("Save the translation?"), C.Then);
      if (C.Then != mrCancel) return;
      DialogRunner().Answer([&](TComponent*) {
        ++Rounds;
        StillTyped();
        return int(mrCancel);
      });
      ExpectMessage(QStringLiteral("Save the translation?"), mrNo);
    };
    // Each answer is queued when the one before it is given: the queue is in
    // the order the questions come.
    DialogRunner().Answer([&](TComponent*) {
      ++Rounds;
      Translation->mTrans->SetText(QStringLiteral("Otevřít"));
      Full = std::make_unique<TFullDisk>(PrjPath);
      ExpectMessage(QStringLiteral("Save the translation?"), mrYes);
      if (C.Leave == Next) {
        Translation->actNext->Execute();
        Full.reset();
        EXPECT_EQ(Shown.Messages, QStringList{NotSavedOnAFullDisk(PrjPath)});
        StillTyped();
        AskAgain();
      } else {
        // The save on closing fails: the dialog stays open.
        DialogRunner().Answer([&](TComponent*) {
          ++Rounds;
          Full.reset();
          EXPECT_EQ(Shown.Messages, QStringList{NotSavedOnAFullDisk(PrjPath)});
          StillTyped();
          AskAgain();
          return int(mrCancel);
        });
      }
      return int(mrCancel);
    });
    Translation->ShowModal();
    EXPECT_EQ(Rounds, 1 + (C.Leave == Closing) + (C.Then == mrCancel));
    EXPECT_EQ(RowValue(ID, "ValueTranslated").AsString(), C.Then == mrYes ? QStringLiteral("Otevřít") : String());
    EXPECT_EQ(Shown.Messages.size(), 1);
  }
}
