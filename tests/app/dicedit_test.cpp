// The dictionary record editor: the rows of one TextID, new and duplicated
// rows, stepping through the caller's list and closing with a pending edit.
#include "DialogFixture.h"
#include "../FullDisk.h"
#include "../ShownErrors.h"

#include "vdlg.h"

#include <QCoreApplication>
#include <QTest>

namespace {

class DicEditTest : public DialogFixture {
protected:
  void SetUp() override {
    DialogFixture::SetUp();
    if (HasFatalFailure()) return;
    AddPair(1, QStringLiteral("Open"), QStringLiteral("Otevřít"));
    AddPair(2, QStringLiteral("Save"), QStringLiteral("Uložit"));
    Langs.Add(QStringLiteral("cs"));
    Langs.Add(QStringLiteral("de"));
    Langs.Add(QStringLiteral("en"));
    DicEdit->SetLangItems(&Langs);
    DM->qDicTbl->Close();
    DM->qDicTbl->Open();
    TextID = DM->qDicTbl->FieldByName(QStringLiteral("TextID"));
  }

  // Shows the editor for the dictionary list's current row; Script runs while it is shown.
  void ShowEditor(const std::function<void()>& Script) {
    DialogRunner().Answer([Script](TComponent*) {
      Script();
      return int(mrCancel);
    });
    DicEdit->ShowDicEdit(TextID);
  }
  // The current row, "TextID Lang Text".
  static String Row() {
    return QStringLiteral("%1 %2 %3").arg(DicEdit->qDicTextID->AsInteger()).arg(DicEdit->qDicLang->AsString(),
                                                                             DicEdit->qDicTextValue->AsString());
  }
  QStringList Rows() {
    QStringList L;
    TQueryUDB* Q = DicEdit->qDic;
    const TBookmark B = Q->GetBookmark();
    for (Q->First(); !Q->Eof(); Q->Next())
      L << QStringLiteral("%1 %2 %3").arg(DicEdit->qDicTextID->AsInteger()).arg(DicEdit->qDicLang->AsString(),
                                                                               DicEdit->qDicTextValue->AsString());
    Q->GotoBookmark(B);
    return L;
  }

  TStringList Langs;
  TField* TextID = nullptr;
};

}  // namespace

TEST_F(DicEditTest, ShowsEveryLanguageRowOfTheTextOrderedByLang) {
  ShowEditor([&] {
    EXPECT_EQ(Rows(), (QStringList{QStringLiteral("1 cs Otevřít"), QStringLiteral("1 en Open")}));
    TColumn* Lang = nullptr;
    for (int I = 0; I < DicEdit->grDic->Columns()->Count(); ++I)
      if (DicEdit->grDic->Columns()->Items(I)->FieldName() == QStringLiteral("Lang")) Lang = DicEdit->grDic->Columns()->Items(I);
    ASSERT_TRUE(Lang);
    EXPECT_EQ(Lang->PickList()->Text(), Langs.Text());
    EXPECT_EQ(DicEdit->mTextValue->Text(), QStringLiteral("Otevřít"));
    // The title and both rows.
    EXPECT_EQ(DicEdit->grDic->RowCount(), 3);
  });
  EXPECT_EQ(DicEdit->Caption(), QStringLiteral("Dictionary"));
}

TEST_F(DicEditTest, ARowAddedInTheEditorGetsTheEditedTextID) {
  ShowEditor([&] {
    DicEdit->qDic->Append();
    EXPECT_EQ(DicEdit->qDicTextID->AsInteger(), 1);
    DicEdit->qDicLang->SetAsString(QStringLiteral("de"));
    DicEdit->qDicTextValue->SetAsString(QStringLiteral("Öffnen"));
    DicEdit->btPost->Click();
  });
  EXPECT_EQ(DicTexts(QStringLiteral("de")), QStringList{QStringLiteral("1:Öffnen")});
}

TEST_F(DicEditTest, DuplicatingARowGivesAThirdLanguageOfTheSameText) {
  ShowEditor([&] {
    ASSERT_TRUE(DicEdit->qDic->Locate(QStringLiteral("Lang"), Variant(QStringLiteral("cs"))));
    DicEdit->btDuplicClick(nullptr);
    EXPECT_TRUE(DicEdit->qDic->IsNewRec());
    EXPECT_EQ(DicEdit->qDicTextValue->AsString(), QStringLiteral("Otevřít"));
    DicEdit->qDicLang->SetAsString(QStringLiteral("sk"));
    DicEdit->qDicTextValue->SetAsString(QStringLiteral("Otvoriť"));
    DicEdit->qDic->Post();
    DicEdit->RequeryDic();
    EXPECT_EQ(Rows(), (QStringList{QStringLiteral("1 cs Otevřít"), QStringLiteral("1 en Open"),
                                   QStringLiteral("1 sk Otvoriť")}));
  });
  EXPECT_EQ(DicTexts(QStringLiteral("cs")), (QStringList{QStringLiteral("1:Otevřít"), QStringLiteral("2:Uložit")}));
}

TEST_F(DicEditTest, PreviousAndNextStepThroughTheCallersListAndStopAtItsEnds) {
  ShowEditor([&] {
    EXPECT_FALSE(DicEdit->btPrev->Enabled());
    EXPECT_TRUE(DicEdit->btNext->Enabled());
    DicEdit->btNextClick(nullptr);
    EXPECT_EQ(TextID->AsInteger(), 2);
    EXPECT_EQ(Rows(), (QStringList{QStringLiteral("2 cs Uložit"), QStringLiteral("2 en Save")}));
    EXPECT_TRUE(DicEdit->btPrev->Enabled());
    EXPECT_TRUE(DicEdit->btNext->Enabled()) << "not at the end until a move finds none";
    DicEdit->btNextClick(nullptr);
    EXPECT_EQ(TextID->AsInteger(), 2);
    EXPECT_FALSE(DicEdit->btNext->Enabled());
    DicEdit->btPrevClick(nullptr);
    EXPECT_EQ(TextID->AsInteger(), 1);
    EXPECT_TRUE(DicEdit->btNext->Enabled());
  });
}

TEST_F(DicEditTest, DeletingAsksFirst) {
  ShowEditor([&] {
    ASSERT_TRUE(DicEdit->qDic->Locate(QStringLiteral("Lang"), Variant(QStringLiteral("cs"))));
    DialogRunner().Answer(mrNo);
    DicEdit->btDelete->Click();
    EXPECT_EQ(DicEdit->qDic->RecordCount(), 2);
    DialogRunner().Answer(mrYes);
    DicEdit->btDelete->Click();
    EXPECT_EQ(DicEdit->qDic->RecordCount(), 1);
  });
  EXPECT_EQ(DicTexts(QStringLiteral("cs")), QStringList{QStringLiteral("2:Uložit")});
}

TEST_F(DicEditTest, ClosingWithAPendingEditAsksToSaveChanges) {
  const struct {
    std::vector<int> Answers;  // to "Save changes?", one per attempt to close
    const char* Stored;
  } Cases[] = {
      {{mrYes}, "Otevři"},
      {{mrNo}, "Otevřít"},
      {{mrCancel, mrNo}, "Otevřít"},
      {{mrCancel, mrYes}, "Otevři"},
  };
  for (const auto& C : Cases) {
    int Rounds = 0;
    for (size_t I = 0; I < C.Answers.size(); ++I) {
      DialogRunner().Answer([&, I](TComponent*) {
        ++Rounds;
        if (I == 0) {
          EXPECT_TRUE(DicEdit->qDic->Locate(QStringLiteral("Lang"), Variant(QStringLiteral("cs"))));
          DicEdit->mTextValue->SetText(QStringLiteral("Otevři"));
          EXPECT_TRUE(DicEdit->qDic->IsEditing());
        } else {
          EXPECT_TRUE(DicEdit->qDic->IsEditing()) << "Cancel kept the edit";
        }
        return int(mrCancel);
      });
      DialogRunner().Answer([&, I](TComponent* D) {
        auto* Form = dynamic_cast<TvDlgForm*>(D);
        EXPECT_TRUE(Form && !Form->DlgLabels.empty() && Form->DlgLabels[0]->Caption().contains(QStringLiteral("Save changes?")));
        return C.Answers[I];
      });
    }
    DicEdit->ShowDicEdit(TextID);
    EXPECT_EQ(Rounds, int(C.Answers.size()));
    EXPECT_FALSE(DicEdit->qDic->IsEditing());
    EXPECT_EQ(DicTexts(QStringLiteral("cs"))[0], QStringLiteral("1:") + QString::fromUtf8(C.Stored));
    // The next case starts from the stored text.
    Exec(DM->ConDic, QStringLiteral("UPDATE Texts SET TextValue = 'Otevřít' WHERE TextID = 1 AND Lang = 'cs'"));
  }
}

TEST_F(DicEditTest, AFailedSaveShowsTheErrorAndKeepsTheEditorOpen) {
  int Rounds = 0;
  DialogRunner().Answer([&](TComponent*) {
    ++Rounds;
    EXPECT_TRUE(DicEdit->qDic->Locate(QStringLiteral("Lang"), Variant(QStringLiteral("cs"))));
    DicEdit->qDic->Edit();
    // AlwaysUse may not be empty.
    DicEdit->qDicAlwaysUse->Clear();
    return int(mrCancel);
  });
  DialogRunner().Answer(mrYes);  // Save changes?
  DialogRunner().Answer([&](TComponent* D) {
    auto* Form = dynamic_cast<TvDlgForm*>(D);
    String All;
    if (Form)
      for (TvHTMLLabel* L : Form->DlgLabels) All += L->Caption();
    EXPECT_TRUE(All.contains(QStringLiteral("Error: Cannot save record."))) << All.toStdString();
    return int(mrOk);
  });
  DialogRunner().Answer([&](TComponent*) {
    ++Rounds;
    EXPECT_TRUE(DicEdit->qDic->IsEditing());
    return int(mrCancel);
  });
  DialogRunner().Answer(mrNo);  // Save changes?
  DicEdit->ShowDicEdit(TextID);
  EXPECT_EQ(Rounds, 2);
  EXPECT_EQ(DicTexts(QStringLiteral("cs"))[0], QStringLiteral("1:Otevřít"));
}

// Esc answers as the Close button does, also with the focus in the grid; while a
// row is being edited (Close is off then) it cancels the edit first.
TEST_F(DicEditTest, EscapeClosesTheEditorOrFirstCancelsTheEdit) {
  std::vector<int> Results;
  DialogRunner().Answer([&](TComponent*) {
    DicEdit->grDic->SetFocus();
    QTest::keyClick(DicEdit->grDic->Widget(), Qt::Key_Escape);
    Results.push_back(DicEdit->ModalResult());
    return int(mrNone);
  });
  DicEdit->ShowDicEdit(TextID);
  EXPECT_EQ(Results, std::vector<int>{mrCancel});

  Results.clear();
  bool EditingAfterFirstEsc = true;
  DialogRunner().Answer([&](TComponent*) {
    DicEdit->grDic->SetFocus();
    DicEdit->qDic->Edit();
    DicEdit->qDicTextValue->SetAsString(QStringLiteral("Otevři"));
    QTest::keyClick(DicEdit->grDic->Widget(), Qt::Key_Escape);
    EditingAfterFirstEsc = DicEdit->qDic->IsEditing();
    Results.push_back(DicEdit->ModalResult());
    QTest::keyClick(DicEdit->grDic->Widget(), Qt::Key_Escape);
    Results.push_back(DicEdit->ModalResult());
    return int(mrNone);
  });
  DicEdit->ShowDicEdit(TextID);
  EXPECT_FALSE(EditingAfterFirstEsc);
  EXPECT_EQ(Results, (std::vector<int>{mrNone, mrCancel}));
  EXPECT_EQ(DicTexts(QStringLiteral("cs"))[0], QStringLiteral("1:Otevřít"));
}

// Esc in the text box cancels the pending edit of the row (the box shows the
// stored text again); a second Esc closes the editor. Without an edit the
// first Esc closes it.
TEST_F(DicEditTest, EscapeInTheTextBoxCancelsTheEditThenCloses) {
  std::vector<int> Results;
  String Shown;
  bool EditingAfterFirstEsc = true;
  DialogRunner().Answer([&](TComponent*) {
    EXPECT_TRUE(DicEdit->qDic->Locate(QStringLiteral("Lang"), Variant(QStringLiteral("cs"))));
    QWidget* Box = DicEdit->mTextValue->Widget();
    DicEdit->mTextValue->SetFocus();
    DicEdit->mTextValue->SelectAll();
    QTest::keyClicks(Box, QStringLiteral("Otevri"));
    EXPECT_TRUE(DicEdit->qDic->IsEditing());
    QTest::keyClick(Box, Qt::Key_Escape);
    EditingAfterFirstEsc = DicEdit->qDic->IsEditing();
    Shown = DicEdit->mTextValue->Text();
    Results.push_back(DicEdit->ModalResult());
    QTest::keyClick(Box, Qt::Key_Escape);
    Results.push_back(DicEdit->ModalResult());
    return int(mrNone);
  });
  DicEdit->ShowDicEdit(TextID);
  EXPECT_FALSE(EditingAfterFirstEsc);
  EXPECT_EQ(Shown, QStringLiteral("Otevřít"));
  EXPECT_EQ(Results, (std::vector<int>{mrNone, mrCancel}));
  EXPECT_EQ(DicTexts(QStringLiteral("cs"))[0], QStringLiteral("1:Otevřít"));

  Results.clear();
  DialogRunner().Answer([&](TComponent*) {
    DicEdit->mTextValue->SetFocus();
    QTest::keyClick(DicEdit->mTextValue->Widget(), Qt::Key_Escape);
    Results.push_back(DicEdit->ModalResult());
    return int(mrNone);
  });
  DicEdit->ShowDicEdit(TextID);
  EXPECT_EQ(Results, std::vector<int>{mrCancel});
}


// A row saved, added or deleted on a full disk is not: the save says so at
// once, naming the dictionary, and the editor keeps the change as it was made
// (the row in edit with the typed text, the deleted row still there), so that
// Save (Delete) again stores it. Closing then asks about the change: Yes
// stores it, No drops it, Cancel keeps the editor open; only No loses it.
TEST_F(DicEditTest, AChangeSavedOnAFullDiskIsKeptUntilSavedAgainOrDropped) {
  const QStringList Stored = {QStringLiteral("1 cs Otevřít"), QStringLiteral("1 en Open")};
  enum TThen { SaveAgain, CloseYes, CloseNo, CloseCancelThenYes, CloseYesOnAFullDiskThenYes };
  const struct {
    const char* Name;
    // Makes the change and saves it; Answers queues the answers to what the
    // save may show (an error), after those to the change's own questions.
    std::function<void(const std::function<void()>& Answers)> Change;
    const char* Typed;  // the row being edited after the failed save; null: none, the rows as stored
    QStringList Saved;
  } Changes[] = {
      {"a changed text",
       [](const std::function<void()>& Answers) {
         if (!DicEdit->qDic->IsEditing()) {
           ASSERT_TRUE(DicEdit->qDic->Locate(QStringLiteral("Lang"), Variant(QStringLiteral("cs"))));
           DicEdit->mTextValue->SetText(QStringLiteral("Otevři"));
         }
         Answers();
         DicEdit->btPost->Click();
       },
       "1 cs Otevři",
       {QStringLiteral("1 cs Otevři"), QStringLiteral("1 en Open")}},
      {"a row added",
       [](const std::function<void()>& Answers) {
         if (!DicEdit->qDic->IsEditing()) {
           DicEdit->qDic->Append();
           DicEdit->qDicLang->SetAsString(QStringLiteral("de"));
           DicEdit->qDicTextValue->SetAsString(QStringLiteral("Öffnen"));
         }
         Answers();
         DicEdit->btPost->Click();
       },
       "1 de Öffnen",
       {QStringLiteral("1 cs Otevřít"), QStringLiteral("1 de Öffnen"), QStringLiteral("1 en Open")}},
      {"a row deleted",
       [](const std::function<void()>& Answers) {
         ASSERT_TRUE(DicEdit->qDic->Locate(QStringLiteral("Lang"), Variant(QStringLiteral("en"))));
         DialogRunner().Answer(mrYes);  // Delete selected record?
         Answers();
         DicEdit->btDelete->Click();
       },
       nullptr,
       {QStringLiteral("1 cs Otevřít")}},
  };
  const struct {
    const char* Name;
    TThen Then;
  } Thens[] = {
      {"saved again", SaveAgain},
      {"closed, saved", CloseYes},
      {"closed, dropped", CloseNo},
      {"close cancelled, then saved", CloseCancelThenYes},
      {"saved on closing on a full disk, then saved", CloseYesOnAFullDiskThenYes},
  };
  const String NotSaved = QStringLiteral("could not be saved in \"%1\": database or disk is full").arg(DicPath);
  // Answers the error box of a save that failed, keeping what it says.
  QStringList Errors;
  auto AnswerError = [&Errors] {
    DialogRunner().Answer([&Errors](TComponent* D) {
      auto* Form = dynamic_cast<TvDlgForm*>(D);
      String All;
      for (TvHTMLLabel* L : Form ? Form->DlgLabels : std::vector<TvHTMLLabel*>{}) All += L->Caption();
      Errors << All;
      return int(mrOk);
    });
  };
  for (const auto& C : Changes) {
    for (const auto& T : Thens) {
      SCOPED_TRACE(std::string(C.Name) + ", " + T.Name);
      const bool Deleting = !C.Typed;
      // What the editor shows: the row being edited (reading all rows would post it), else the rows.
      auto Shows = [&] {
        return DicEdit->qDic->IsEditing() ? QStringList{Row()} : Rows();
      };
      const QStringList Typed = Deleting ? Stored : QStringList{QString::fromUtf8(C.Typed)};
      // A delete is no edit: closing asks nothing and drops nothing.
      if (Deleting && T.Then != SaveAgain) continue;
      Errors.clear();
      TShownErrors Shown;
      int Rounds = 0;
      std::unique_ptr<TFullDisk> FullOnClosing;
      DialogRunner().Answer([&](TComponent*) {
        ++Rounds;
        {
          TFullDisk Full(DicPath);
          C.Change(AnswerError);
          QCoreApplication::processEvents();
        }
        EXPECT_EQ(Errors.size(), 1);
        EXPECT_TRUE(Errors.value(0).contains(NotSaved)) << Errors.value(0).toStdString();
        EXPECT_EQ(DicEdit->qDic->IsEditing(), !Deleting);
        EXPECT_EQ(Shows(), Typed);
        EXPECT_EQ(DicEdit->mTextValue->Text(), DicEdit->qDicTextValue->AsString());
        EXPECT_EQ(DicEdit->btPost->Enabled(), !Deleting);
        switch (T.Then) {
          case SaveAgain:
            C.Change([] {});
            QCoreApplication::processEvents();
            break;
          case CloseYes: DialogRunner().Answer(mrYes); break;
          case CloseNo: DialogRunner().Answer(mrNo); break;
          case CloseCancelThenYes:
            DialogRunner().Answer(mrCancel);
            DialogRunner().Answer([&](TComponent*) {
              ++Rounds;
              EXPECT_EQ(Shows(), Typed) << "Cancel kept the change";
              EXPECT_TRUE(DicEdit->qDic->IsEditing());
              return int(mrCancel);
            });
            DialogRunner().Answer(mrYes);
            break;
          case CloseYesOnAFullDiskThenYes:
            FullOnClosing = std::make_unique<TFullDisk>(DicPath);
            DialogRunner().Answer(mrYes);
            AnswerError();
            DialogRunner().Answer([&](TComponent*) {
              FullOnClosing.reset();
              ++Rounds;
              EXPECT_EQ(Errors.size(), 2) << "the save on closing failed too";
              EXPECT_EQ(Shows(), Typed) << "and kept the change";
              return int(mrCancel);
            });
            DialogRunner().Answer(mrYes);
            break;
        }
        return int(mrCancel);
      });
      DicEdit->ShowDicEdit(TextID);
      EXPECT_EQ(Rounds, T.Then == CloseCancelThenYes || T.Then == CloseYesOnAFullDiskThenYes ? 2 : 1);
      EXPECT_FALSE(DicEdit->qDic->IsEditing());
      DicEdit->RequeryDic();
      EXPECT_EQ(Rows(), T.Then == CloseNo ? Stored : C.Saved) << "as the file holds them";
      EXPECT_TRUE(Shown.Messages.isEmpty()) << Shown.Messages.join(u'\n').toStdString();
      // The next case starts from the stored rows.
      Exec(DM->ConDic, QStringLiteral("DELETE FROM Texts WHERE TextID = 1"));
      AddPair(1, QStringLiteral("Open"), QStringLiteral("Otevřít"));
    }
  }
}
