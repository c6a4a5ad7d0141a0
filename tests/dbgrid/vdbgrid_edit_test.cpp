// Editing in the grid through synthesized keys: which cells get an editor, the
// completion of partly typed dates and times, and memos shown as text.
#include "GridFixture.h"

#include "DateUtils.h"
#include "../PrintQString.h"
#include "../ShownErrors.h"
#include "../UserLocale.h"
#include "Dialogs.h"
#include "vDBGridOptions.h"
#include "vHTMLLabel.h"
#include "vdlg.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>

#include <cmath>

namespace {

class GridEdit : public GridTest {
protected:
  void SetUp() override {
    GridTest::SetUp();
    FormatSettings.DateSeparator = u'.';
    FormatSettings.ShortDateFormat = QStringLiteral("d.M.yyyy");
    FormatSettings.TimeSeparator = u':';
    FormatSettings.ShortTimeFormat = QStringLiteral("h:mm");
    Grid->SetAlign(alClient);
    Open();
    Form->Show();
    QApplication::setActiveWindow(Form->Widget());
    Grid->SetFocus();
  }
  // Puts the cell of Field on record RecNo in editor mode (F2); the editor when shown.
  QLineEdit* EditCell(int RecNo, const char* Field) {
    Q->SetRecNo(RecNo);
    Grid->SetSelectedField(Q->FieldByName(QString::fromLatin1(Field)));
    QTest::keyClick(Grid->Widget(), Qt::Key_F2);
    TInplaceEdit* E = Grid->InplaceEditor();
    if (!E || !E->Visible()) return nullptr;
    return qobject_cast<QLineEdit*>(E->Widget());
  }
  // Types Text over the cell's text and leaves the row, which posts it.
  void TypeAndLeave(QLineEdit* LE, const char* Text) {
    LE->selectAll();
    QTest::keyClicks(LE, QString::fromUtf8(Text));
    QTest::keyClick(LE, Qt::Key_Down);
  }
  // The grid over a table of a date field D, a time field T and a date-time
  // field DT, whose first row holds 17.5.2024, 10:00 and 17.5.2024 10:00.
  void OpenDateKinds() {
    Q->Close();
    Grid->SetDataSource(nullptr);
    Con->Execute(QStringLiteral("CREATE TABLE Kinds(ID INTEGER PRIMARY KEY, D DATETIME, T DATETIME, DT DATETIME);"));
    ResetDateKinds();
    Q->SQL()->SetText(QStringLiteral("SELECT * FROM Kinds ORDER BY ID"));
    Q->FieldDefs()->Update();
    for (int I = 0; I < Q->FieldDefs()->Count(); ++I) {
      TFieldDef* Def = Q->FieldDefs()->Items(I);
      TField* F = nullptr;
      if (Def->Name() == QStringLiteral("D")) F = new TDateField(DM);
      else if (Def->Name() == QStringLiteral("T")) F = new TTimeField(DM);
      if (!F) {
        Def->CreateField(DM, Q);
        continue;
      }
      F->SetFieldName(Def->Name());
      F->SetDataSet(Q);
    }
    Open();
  }
  void ResetDateKinds() {
    Con->Execute(QStringLiteral("DELETE FROM Kinds; INSERT INTO Kinds VALUES "
                                "(1, '2024-05-17 00:00:00', '1899-12-30 10:00:00', '2024-05-17 10:00:00'), "
                                "(2, '2024-05-18 00:00:00', '1899-12-30 11:00:00', '2024-05-18 11:00:00');"));
    if (Q->Active()) {
      Q->Close();
      Q->Open();
    }
  }
  // What the file holds in Field of the first row, "2024-05-17 10:00:00".
  String StoredKind(const char* Field) {
    auto* Raw = NewQuery("qRaw", {QStringLiteral("SELECT CAST(%1 AS TEXT) AS V FROM Kinds WHERE ID=1").arg(QString::fromLatin1(Field))});
    Raw->Open();
    const String V = Raw->FieldByName(QStringLiteral("V"))->AsVariant().AsString();
    Raw->Free();
    return V;
  }
};

}  // namespace

TEST_F(GridEdit, PartlyTypedDatesAndTimesAreCompleted) {
  Grid->FieldsAsTime()->SetText(QStringLiteral("Form Name"));
  Word Y = 0, M = 0, D = 0;
  DecodeDate(Date(), Y, M, D);
  struct Case {
    const char* Field;
    const char* Typed;
    Variant Stored;
  };
  const Case Cases[] = {
      {"Created", "5", Variant::FromDateTime(EncodeDate(Y, M, 5))},
      {"Created", "5 14", Variant::FromDateTime(EncodeDate(Y, M, 5) + EncodeTime(14, 0, 0, 0))},
      {"Created", "7-3-2025 9_30", Variant::FromDateTime(EncodeDate(2025, 3, 7) + EncodeTime(9, 30, 0, 0))},
      {"Form Name", "7", Variant(String(QStringLiteral("7:00")))},
      {"Form Name", "7.45", Variant(String(QStringLiteral("7:45")))},
      {"Form Name", "123", Variant(String(QStringLiteral("123")))},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(std::string(C.Field) + " " + C.Typed);
    QLineEdit* LE = EditCell(2, C.Field);
    ASSERT_NE(LE, nullptr);
    TypeAndLeave(LE, C.Typed);
    EXPECT_EQ(Q->State(), dsBrowse);
    Q->SetRecNo(2);
    TField* F = Q->FieldByName(QString::fromLatin1(C.Field));
    if (C.Stored.Type() == varDate) { EXPECT_DOUBLE_EQ(F->AsDateTime(), C.Stored.AsDateTime()); }
    else EXPECT_EQ(F->AsString(), C.Stored.AsString());
  }
}

TEST(CompleteDateTimeText, DaysOfTodaysMonthAndHours) {
  FormatSettings = TFormatSettings();
  FormatSettings.DateSeparator = u'.';
  FormatSettings.ShortDateFormat = QStringLiteral("d.M.yyyy");
  const TDateTime November = EncodeDate(2026, 11, 20), December = EncodeDate(2026, 12, 20);
  struct Case {
    const char* Value;
    bool AsDate;
    TDateTime Today;
    const char* Expected;
  };
  const Case Cases[] = {
      {"5", true, November, "5.11.2026"},      {"31", true, November, "31"},  // November has 30 days
      {"31", true, December, "31.12.2026"},    {"31 7", true, November, "31 7:00"},
      {"1/2/2026", true, November, "1.2.2026"}, {"0", true, November, "0"},
      {"", true, November, ""},                {"5  14 ", true, November, "5.11.2026 14:00"},
      {"7", false, November, "7:00"},          {"7,5", false, November, "7:5"},
      {"123", false, November, "123"},         {"x", false, November, "x"},
  };
  for (const Case& C : Cases)
    EXPECT_EQ(CompleteDateTimeText(QString::fromLatin1(C.Value), C.AsDate, C.Today), QString::fromLatin1(C.Expected))
        << C.Value;
  FormatSettings = TFormatSettings();
}

// Every time of day written into a time cell is that time, whatever its
// numbers could also be as a date: each hour and minute, with and without
// seconds (with AM or PM where the locale writes them), with each character
// the completion takes for the separator, blanks around it or not; a date
// with its time gives its time. A date alone says no time of day and is
// refused, each day of a year.
TEST(DateTimeCellText, ATimeCellTakesEveryTimeOfDayAndRefusesADateAlone) {
  TTimeField Field(nullptr);
  const TDateTimeCellWays Typed = TDateTimeCellWays().Set(dcwComplete, true);
  auto MSecOfDay = [](TDateTime T) { return std::llround((T - std::floor(T)) * MSecsPerDay); };
  // The time of day the cell stores for Text, -1 when it refuses it.
  auto Stored = [&](const String& Text) -> qint64 {
    String Result;
    if (!DateTimeCellText(&Field, TDateTimeCellKind::Time, Text, Typed, Result)) return -1;
    return MSecOfDay(Field.TextValue(Result, TTextNotation::Any).AsDateTime());
  };
  for (const char* Locale : {"de_DE", "cs_CZ", "en_US", "en_GB", "fr_FR", "sv_SE"}) {
    SCOPED_TRACE(Locale);
    const TUserLocale User(Locale);
    ASSERT_TRUE(User.Set());
    int Wrong = 0;
    auto Check = [&](const String& Text, qint64 Expected) {
      const qint64 Got = Stored(Text);
      if (Got == Expected || ++Wrong > 5) return;
      ADD_FAILURE() << "'" << Text.toStdString() << "': " << Got << " ms of the day, not " << Expected;
    };
    for (QChar Sep : QStringLiteral(".,;+-*/:_"))
      for (int H = 0; H < 24; ++H)
        for (int M = 0; M < 60; ++M) {
          const int S = (H * 7 + M) % 60;
          const String HM = QStringLiteral("%1%2%3").arg(H).arg(Sep).arg(M, 2, 10, QLatin1Char('0'));
          const String HMS = HM + Sep + QStringLiteral("%1").arg(S, 2, 10, QLatin1Char('0'));
          const String Blanks = M % 10 == 0 ? QStringLiteral(" %1 ") : QStringLiteral("%1");
          Check(Blanks.arg(HM), MSecOfDay(EncodeTime(H, M, 0, 0)));
          Check(Blanks.arg(HMS), MSecOfDay(EncodeTime(H, M, S, 0)));
          if (QLatin1String(Locale) == QLatin1String("en_US") && H >= 1 && H <= 12 && (Sep == u'.' || Sep == u':'))
            Check(HMS + QStringLiteral(" PM"), MSecOfDay(EncodeTime(H % 12 + 12, M, S, 0)));
        }
    const TDateTime Jan1 = EncodeDate(2025, 1, 1);
    for (int Day = 0; Day < 365; ++Day) {
      const TDateTime Time = EncodeTime(Day % 24, Day % 60, (Day * 7) % 60, 0);
      Check(FormatDateTime(FormatSettings.ShortDateFormat, Jan1 + Day), -1);
      Check(FormatDateTime(FormatSettings.ShortDateFormat + QStringLiteral(" ") + FormatSettings.LongTimeFormat,
                           Jan1 + Day + Time),
            MSecOfDay(Time));
    }
  }
}

TEST_F(GridEdit, WhichCellsGetAnEditor) {
  TOptionsEditors* E = Grid->OptionsEx2()->Editors();
  // Boolean fields toggle, memos shown as a glyph open their dialog.
  EXPECT_NE(EditCell(1, "Name"), nullptr);
  QTest::keyClick(Grid->Widget(), Qt::Key_Escape);
  EXPECT_EQ(EditCell(1, "Active"), nullptr);
  EXPECT_EQ(EditCell(1, "Note"), nullptr);
  E->SetMemo(obtContent);
  EXPECT_NE(EditCell(1, "Note"), nullptr);
  QTest::keyClick(Grid->Widget(), Qt::Key_Escape);

  // The application may refuse.
  int Asked = 0;
  Grid->OnCanEdit = [&](TObject*, TField* F, TColumn* C, bool& CanEdit) {
    ++Asked;
    EXPECT_EQ(C->Field(), F);
    CanEdit = F->FieldName() != QStringLiteral("Name");
  };
  EXPECT_EQ(EditCell(1, "Name"), nullptr);
  Q->SetRecNo(1);
  EXPECT_FALSE(Grid->CanEditCurrentCell());
  EXPECT_EQ(Q->State(), dsBrowse);
  EXPECT_GT(Asked, 0);
  Grid->SetSelectedField(Q->FieldByName(QStringLiteral("Amount")));
  EXPECT_TRUE(Grid->CanEditCurrentCell());
  EXPECT_EQ(Q->State(), dsEdit);
  Q->Cancel();
  Grid->OnCanEdit = nullptr;

  // A read-only column keeps an ellipsis button usable with AllowReadOnlyButton,
  // but its text cannot be changed.
  TColumn* Name = Grid->Columns()->Items(1);
  Name->SetReadOnly(true);
  EXPECT_EQ(EditCell(1, "Name"), nullptr);
  EXPECT_FALSE(Grid->CanEditCurrentCell());
  Name->SetButtonStyle(cbsEllipsis);
  EXPECT_EQ(EditCell(1, "Name"), nullptr);
  E->SetAllowReadOnlyButton(true);
  QLineEdit* LE = EditCell(2, "Name");
  ASSERT_NE(LE, nullptr);
  int Clicked = 0;
  Grid->OnEditButtonClick = [&](TObject*) { ++Clicked; };
  static_cast<TInplaceEditList*>(Grid->InplaceEditor())->ButtonClick();
  EXPECT_EQ(Clicked, 1);
  LE->selectAll();
  QTest::keyClicks(LE, "changed");
  EXPECT_EQ(LE->text(), QStringLiteral("beta"));
  EXPECT_EQ(Q->State(), dsBrowse);
}

TEST_F(GridEdit, DateCellsGetTheCalendarButton) {
  QLineEdit* LE = EditCell(1, "Created");
  ASSERT_NE(LE, nullptr);
  EXPECT_EQ(static_cast<TInplaceEditList*>(Grid->InplaceEditor())->EditStyle(), esEllipsis);
  QTest::keyClick(LE, Qt::Key_Escape);
  Grid->OptionsEx2()->Editors()->SetDateTimePicker(false);
  ASSERT_NE(EditCell(1, "Created"), nullptr);
  EXPECT_EQ(static_cast<TInplaceEditList*>(Grid->InplaceEditor())->EditStyle(), esSimple);
}

TEST_F(GridEdit, AMemoShownAsTextEditsItsWholeText) {
  Con->Execute(QStringLiteral("UPDATE Texts SET Note = 'first line' || char(10) || 'second line' WHERE TextID = 1"));
  Q->Close();
  Q->Open();
  Grid->OptionsEx2()->Editors()->SetMemo(obtContent);
  QLineEdit* LE = EditCell(1, "Note");
  ASSERT_NE(LE, nullptr);
  EXPECT_EQ(Grid->InplaceEditor()->Text(), QStringLiteral("first line\nsecond line"));
  LE->end(false);
  QTest::keyClicks(LE, "!");
  QTest::keyClick(LE, Qt::Key_Down);
  EXPECT_EQ(Q->State(), dsBrowse);
  Q->SetRecNo(1);
  EXPECT_EQ(Q->FieldByName(QStringLiteral("Note"))->AsString(), QStringLiteral("first line\nsecond line!"));
}

// Text pasted into the open cell editor (F2, Ctrl+V or the edit's own menu,
// Enter) is stored as typing the same text stores it, in every locale: a text, a grouped number, a
// number in the field's display format with its unit, its decimals as the
// format writes them or changed, a date with its time;
// a text the field does not read is refused naming it, the field keeping its
// value, typed or pasted alike.
TEST_F(GridEdit, PastedIntoTheOpenEditorIsStoredAsTyped) {
  QStringList Errors;
  ShowExceptionHook = [&Errors](const String&, const String& Msg) { Errors << Msg; };
  const TDateTime Stamp = EncodeDate(2023, 2, 1) + EncodeTime(8, 5, 0, 0);
  String TypedError;
  for (const char* Locale : {"en_US", "de_DE", "fr_FR"}) {
    const TUserLocale User(Locale);
    struct Case {
      const char* Field;
      const char* Format;  // the field's display format
      String Text;
      String Stored;  // the field's text after; empty: refused
    };
    const Case Cases[] = {
        {"Name", "", QStringLiteral("pasted"), QStringLiteral("pasted")},
        {"Amount", "", FormatFloat(QStringLiteral("#,##0.00"), 1234.5), FloatToStr(1234.5)},
        {"Amount", "0.00 'kg'", FormatFloat(QStringLiteral("0.00"), 12.5) + QStringLiteral(" kg"), FloatToStr(12.5)},
        // the number changed in the text the editor shows: other decimals
        {"Amount", "0.00 'kg'", FloatToStr(12.555) + QStringLiteral(" kg"), FloatToStr(12.555)},
        {"Amount", "0.00 'kg'", QStringLiteral("13 kg"), FloatToStr(13)},
        {"Created", "", DateTimeToStr(Stamp), DateTimeToStr(Stamp)},
        {"Amount", "", QStringLiteral("abc"), String()},
        {"Amount", "", CurrToStrF(-0.5, ffCurrency, 2), FloatToStr(-0.5)},
        {"Amount", "", QStringLiteral("$.50"), String()},  // no fifty dollars
        // blanks that group nothing: no 1250
        {"Amount", "", QStringLiteral("12 50"), String()},
        {"Amount", "", QStringLiteral("12\u00a050"), String()},
        {"Created", "", QStringLiteral("31.31.2023 25:00"), String()},
    };
    for (const Case& C : Cases)
      for (const char* Way : {"typed", "pasted", "pasted by the edit's menu"}) {
        const bool Pasted = Way[0] == 'p';
        SCOPED_TRACE(std::string(Locale) + " " + C.Field + " " + C.Text.toStdString() + " " + Way);
        Con->Execute(QStringLiteral("UPDATE Texts SET Name = 'beta', Amount = 2, Created = NULL WHERE TextID = 2"));
        Q->Close();
        Q->Open();
        TField* F = Q->FieldByName(QString::fromLatin1(C.Field));
        if (auto* N = dynamic_cast<TNumericField*>(F)) N->SetDisplayFormat(QString::fromUtf8(C.Format));
        QLineEdit* LE = EditCell(2, C.Field);
        ASSERT_NE(LE, nullptr);
        const String Before = F->Text();
        Errors.clear();
        LE->selectAll();
        if (Pasted) {
          QApplication::clipboard()->setText(C.Text);
          if (std::strcmp(Way, "pasted") == 0) QTest::keyClick(LE, Qt::Key_V, Qt::ControlModifier);
          else LE->paste();  // as the edit's own menu pastes
        } else {
          for (QChar Ch : C.Text)  // the no-break blanks of French numbers too
            QTest::sendKeyEvent(QTest::Click, LE,
                                Ch.unicode() < 128 ? QTest::asciiToKey(char(Ch.unicode())) : Qt::Key_unknown,
                                QString(Ch), Qt::NoModifier);
        }
        EXPECT_EQ(LE->text(), C.Text);  // the blank between a date and its time stays
        QTest::keyClick(LE, Qt::Key_Return);
        if (C.Stored.isEmpty()) {
          // the message typing the text gives
          ASSERT_EQ(Errors.size(), 1);
          EXPECT_TRUE(Errors[0].contains(QLatin1String("' is not a valid"))) << Errors[0].toStdString();
          if (Pasted) EXPECT_EQ(Errors[0], TypedError);
          else TypedError = Errors[0];
          Q->Cancel();
          EXPECT_EQ(F->Text(), Before);
          continue;
        }
        EXPECT_EQ(Errors, QStringList());
        if (Q->State() != dsBrowse) Q->Post();
        Q->Close();
        Q->Open();
        Q->SetRecNo(2);
        EXPECT_EQ(Q->FieldByName(QString::fromLatin1(C.Field))->AsString(), C.Stored);
      }
  }
  ShowExceptionHook = nullptr;
}

// The cell editor lets a text be as long as its column declares, and no
// longer; a column that declares no size (TEXT, no kind at all) takes a text
// of any length whole.
TEST_F(GridEdit, TheCellEditorTakesAsManyCharactersAsTheColumnDeclares) {
  Con->Execute(QStringLiteral("CREATE TABLE Sized(ID INTEGER PRIMARY KEY, Free, Plain TEXT, Var VARCHAR(10), Fix CHAR(4));"
                              "INSERT INTO Sized VALUES (1, 'a', 'b', 'c', 'd'), (2, 12, 'e', 'f', 'g');"));
  Q->Close();
  Q->SQL()->SetText(QStringLiteral("SELECT * FROM Sized ORDER BY ID"));
  Q->Open();
  const String Long = String(299, u'x') + u'y';
  const struct {
    const char* Field;
    int Limit;  // 0: none
  } Cases[] = {{"Free", 0}, {"Plain", 0}, {"Var", 10}, {"Fix", 4}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Field);
    QLineEdit* LE = EditCell(1, C.Field);
    ASSERT_NE(LE, nullptr);
    EXPECT_EQ(Grid->InplaceEditor()->MaxLength(), C.Limit);
    TypeAndLeave(LE, Long.toUtf8().constData());
    ASSERT_EQ(Q->State(), dsBrowse);
    Q->SetRecNo(1);
    EXPECT_EQ(Q->FieldByName(QString::fromLatin1(C.Field))->AsString(), C.Limit ? Long.left(C.Limit) : Long);
  }
}

// Under a German locale a date-time typed into a cell as the locale writes it
// is stored; one typed in the ISO form is completed as the locale writes dates.
TEST_F(GridEdit, ADateTimeTypedInTheUsersLocaleIsStored) {
  const TUserLocale User("de_DE");
  ASSERT_TRUE(User.Set());
  const struct {
    const char* Typed;
    TDateTime Stored;
  } Cases[] = {
      {"15.03.2022 10:00", EncodeDate(2022, 3, 15) + EncodeTime(10, 0, 0, 0)},
      {"7-3-2025 9_30", EncodeDate(2025, 3, 7) + EncodeTime(9, 30, 0, 0)},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Typed);
    QLineEdit* LE = EditCell(2, "Created");
    ASSERT_NE(LE, nullptr);
    TypeAndLeave(LE, C.Typed);
    EXPECT_EQ(Q->State(), dsBrowse);
    Q->SetRecNo(2);
    EXPECT_DOUBLE_EQ(Q->FieldByName(QStringLiteral("Created"))->AsDateTime(), C.Stored);
  }
}

// A date-time the field cannot read is refused quoting the text typed, not the
// text completed with the locale's separators ("2022-13-45 10:00", not
// "2022.13.45 10:00"); the row keeps what it held.
TEST_F(GridEdit, ARefusedDateTimeIsNamedAsTyped) {
  const TUserLocale User("de_DE");
  ASSERT_TRUE(User.Set());
  TShownErrors Errors;
  Q->SetRecNo(2);
  const TDateTime Before = Q->FieldByName(QStringLiteral("Created"))->AsDateTime();
  QLineEdit* LE = EditCell(2, "Created");
  ASSERT_NE(LE, nullptr);
  TypeAndLeave(LE, "2022-13-45 10:00");
  ASSERT_EQ(Errors.Messages.size(), 1);
  EXPECT_TRUE(Errors.Messages[0].startsWith(QStringLiteral("'2022-13-45 10:00' is not a valid date and time")))
      << Errors.Messages[0].toStdString();
  QTest::keyClick(Grid->Widget(), Qt::Key_Escape);
  QTest::keyClick(Grid->Widget(), Qt::Key_Escape);
  Q->Cancel();
  Q->SetRecNo(2);
  EXPECT_DOUBLE_EQ(Q->FieldByName(QStringLiteral("Created"))->AsDateTime(), Before);
}

// In the user's locale a date, a time or a date-time typed as the locale, the
// ISO form or a partly written date gives them is stored in a date, a time and
// a date-time cell as typed, and a time cell takes a time alone.
TEST_F(GridEdit, DatesAndTimesTypedInTheUsersLocaleAreStoredAsTyped) {
  OpenDateKinds();
  const struct {
    const char* Locale;
    const char* Field;
    const char* Typed;
    const char* Stored;
  } Cases[] = {
      {"de_DE", "DT", "15.03.2025 10:30", "2025-03-15 10:30:00"},
      {"de_DE", "DT", "15.03.2025", "2025-03-15 00:00:00"},
      {"de_DE", "D", "15.03.2025 10:30", "2025-03-15 00:00:00"},
      {"de_DE", "T", "12:30", "1899-12-30 12:30:00"},
      {"de_DE", "T", "9:05", "1899-12-30 09:05:00"},
      {"cs_CZ", "DT", "15. 3. 2025 10:30", "2025-03-15 10:30:00"},
      {"cs_CZ", "D", "15. 3. 2025", "2025-03-15 00:00:00"},
      {"en_GB", "DT", "15/03/2025 10:30", "2025-03-15 10:30:00"},
      {"en_US", "DT", "3/15/2025 10:30 PM", "2025-03-15 22:30:00"},
      {"en_US", "DT", "2025-03-15 10:30:15", "2025-03-15 10:30:15"},
      {"en_US", "T", "14:00", "1899-12-30 14:00:00"},
      {"fr_FR", "D", "29/02/2024", "2024-02-29 00:00:00"},
      {"ja_JP", "DT", "2025/03/15 10:30", "2025-03-15 10:30:00"},
      {"ja_JP", "T", "23:59", "1899-12-30 23:59:00"},
      {"hu_HU", "DT", "2025. 03. 15. 10:30", "2025-03-15 10:30:00"},
      {"sv_SE", "DT", "2025-03-15 10:30", "2025-03-15 10:30:00"},
      {"de_DE", "T", "15.03.2025 10:30", "1899-12-30 10:30:00"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(std::string(C.Locale) + " " + C.Field + " '" + C.Typed + "'");
    const TUserLocale User(C.Locale);
    ASSERT_TRUE(User.Set());
    ResetDateKinds();
    TShownErrors Errors;
    QLineEdit* LE = EditCell(1, C.Field);
    ASSERT_NE(LE, nullptr);
    TypeAndLeave(LE, C.Typed);
    EXPECT_TRUE(Errors.Messages.isEmpty()) << Errors.Messages.join(u'\n').toStdString();
    EXPECT_EQ(Q->State(), dsBrowse);
    EXPECT_EQ(StoredKind(C.Field), QString::fromLatin1(C.Stored));
  }
}

// A time typed alone into a date or a date-time cell holds no date: it is
// refused as typed, in every locale, and the row keeps its date (the field
// would read day zero, the completion a day and month of the time's digits:
// "12:30" as 30 December, "9:05" as 9 May or 5 September). A date alone typed
// into a time cell is refused as typed too, where it would make the time
// midnight.
TEST_F(GridEdit, ATimeAloneInADateCellAndADateInATimeCellAreRefusedAsTyped) {
  OpenDateKinds();
  const struct {
    const char* Locale;
    const char* Field;
    const char* Typed;
  } Cases[] = {
      {"de_DE", "DT", "12:30"},    {"de_DE", "DT", "9:05"},     {"de_DE", "D", "10:00"},
      {"cs_CZ", "DT", "12:30:15"}, {"cs_CZ", "D", "0:00"},      {"en_GB", "DT", "9:05"},
      {"fr_FR", "DT", "14:00"},    {"en_US", "DT", "12:30"},    {"en_US", "DT", "9:05"},
      {"en_US", "D", "12:30:15"},  {"en_US", "DT", "10:30 PM"}, {"ja_JP", "DT", "10:00"},
      {"ja_JP", "D", "12:30"},     {"sv_SE", "DT", "23:59"},    {"de_DE", "T", "15.03.2025"},
      {"en_US", "T", "3/15/2025"}, {"sv_SE", "T", "2025-03-15"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(std::string(C.Locale) + " " + C.Field + " '" + C.Typed + "'");
    const TUserLocale User(C.Locale);
    ASSERT_TRUE(User.Set());
    ResetDateKinds();
    const String Before = StoredKind(C.Field);
    TShownErrors Errors;
    QLineEdit* LE = EditCell(1, C.Field);
    ASSERT_NE(LE, nullptr);
    TypeAndLeave(LE, C.Typed);
    ASSERT_EQ(Errors.Messages.size(), 1);
    EXPECT_EQ(Errors.Messages[0], QStringLiteral("'%1' is not a valid date and time for field '%2'.")
                                      .arg(QString::fromUtf8(C.Typed), QString::fromLatin1(C.Field)));
    QTest::keyClick(Grid->Widget(), Qt::Key_Escape);
    QTest::keyClick(Grid->Widget(), Qt::Key_Escape);
    EXPECT_EQ(Q->State(), dsBrowse);
    EXPECT_EQ(StoredKind(C.Field), Before);
  }
}

// A date or a time cell whose text is replaced by blanks is cleared, as by an
// empty text.
TEST_F(GridEdit, BlanksClearADateCell) {
  OpenDateKinds();
  for (const char* Field : {"D", "T", "DT"}) {
    SCOPED_TRACE(Field);
    ResetDateKinds();
    TShownErrors Errors;
    QLineEdit* LE = EditCell(1, Field);
    ASSERT_NE(LE, nullptr);
    TypeAndLeave(LE, " ");
    EXPECT_TRUE(Errors.Messages.isEmpty()) << Errors.Messages.join(u'\n').toStdString();
    EXPECT_EQ(Q->State(), dsBrowse);
    EXPECT_TRUE(Q->Locate(QStringLiteral("ID"), Variant(1), TLocateOptions()));
    EXPECT_TRUE(Q->FieldByName(QString::fromLatin1(Field))->IsNull());
  }
}

// A date, time or date-time text means one thing in a cell, whichever way it
// comes: typed (with the date picker option and without it), pasted with
// Ctrl+V onto the cell, or pasted over several cells. Blanks around it change
// nothing; a time alone in a date or date-time cell is refused naming the text
// as typed or pasted (the paste of several cells lists the cell), and the cell
// keeps its value: never day zero. A time cell takes what the text says of the
// time of day: its numbers once the completion has put in the time separators,
// whatever its minutes could be as a month ("9.05.07", "10-05-07"), or the
// time of a date with its time; a date alone, or numbers that make no time,
// are refused: never midnight unless the text says so.
TEST_F(GridEdit, ADateOrTimeTextMeansOneThingTypedOrPasted) {
  OpenDateKinds();
  const struct {
    const char* Locale;
    const char* Field;
    const char* Text;
    const char* Stored;  // nullptr: refused
    bool PastedOnly = false;  // "T" typed into a time cell steps its time (an editor key)
  } Cases[] = {
      {"en_US", "D", " 3/15/25", "2025-03-15 00:00:00"},
      {"de_DE", "D", " 15.3.25", "2025-03-15 00:00:00"},
      {"cs_CZ", "DT", " 1.2.25", "2025-02-01 00:00:00"},
      {"fr_FR", "DT", " 18/5/26 ", "2026-05-18 00:00:00"},
      {"en_GB", "DT", " 15/03/2025 10:30", "2025-03-15 10:30:00"},
      {"en_US", "T", " 10:30 PM", "1899-12-30 22:30:00"},
      {"de_DE", "T", "9:05 ", "1899-12-30 09:05:00"},
      {"de_DE", "DT", "12:30", nullptr},
      {"en_US", "DT", "10:30 PM", nullptr},
      {"cs_CZ", "D", " 9:05", nullptr},
      {"en_GB", "D", "12:30 ", nullptr},
      {"fr_FR", "DT", "14:00", nullptr},
      {"de_DE", "T", "15.03.2025", nullptr},
      {"en_US", "T", "3/15/2025 ", nullptr},
      {"fr_FR", "T", "18/05/2026", nullptr},
      {"sv_SE", "T", "2025-03-15", nullptr},
      {"cs_CZ", "T", "25.10", nullptr},
      {"en_GB", "T", "10.75.00", nullptr},
      // times with seconds as the keypad writes them
      {"de_DE", "T", "9.05.07", "1899-12-30 09:05:07"},
      {"de_DE", "T", " 12.10.05", "1899-12-30 12:10:05"},
      {"cs_CZ", "T", "8.10.00", "1899-12-30 08:10:00"},
      {"cs_CZ", "T", "11.05.00 ", "1899-12-30 11:05:00"},
      {"en_US", "T", "9.05.07", "1899-12-30 09:05:07"},
      {"en_US", "T", "10-05-07", "1899-12-30 10:05:07"},
      {"en_GB", "T", "10/05/07", "1899-12-30 10:05:07"},
      {"fr_FR", "T", "9.05.07", "1899-12-30 09:05:07"},
      {"sv_SE", "T", "10-05-07", "1899-12-30 10:05:07"},
      {"sv_SE", "T", "7.45.30", "1899-12-30 07:45:30"},
      {"en_US", "T", "3/15/25", "1899-12-30 03:15:25"},
      // a date with its time gives its time
      {"de_DE", "T", "15.03.2025 10:30:15", "1899-12-30 10:30:15"},
      {"cs_CZ", "T", " 15.3.2025 10:30", "1899-12-30 10:30:00"},
      {"en_US", "T", "3/15/2025 2:30 PM", "1899-12-30 14:30:00"},
      {"en_GB", "T", "15/03/2025 23:59:59", "1899-12-30 23:59:59"},
      {"sv_SE", "T", "2025-03-15 10:30:15 ", "1899-12-30 10:30:15"},
      {"fr_FR", "T", "2025-03-15T10:30:00", "1899-12-30 10:30:00", true},
  };
  const char* const Ways[] = {"typed", "typed without the date picker", "pasted with Ctrl+V", "pasted over cells"};
  for (const auto& C : Cases)
    for (const char* Way : Ways) {
      if (C.PastedOnly && (Way == Ways[0] || Way == Ways[1])) continue;
      SCOPED_TRACE(std::string(C.Locale) + " " + C.Field + " '" + C.Text + "' " + Way);
      const TUserLocale User(C.Locale);
      ASSERT_TRUE(User.Set());
      ResetDateKinds();
      const String Before = StoredKind(C.Field);
      const String Text = QString::fromUtf8(C.Text);
      Grid->OptionsEx2()->Editors()->SetDateTimePicker(Way != Ways[1]);
      Grid->OptionsEx2()->Editors()->SetAllowPasteMultipleCells(Way == Ways[3]);
      TShownErrors Errors;
      QStringList Dialogs;
      DialogRunner().BeginScript();
      if (!C.Stored && Way == Ways[3])
        DialogRunner().Answer([&Dialogs](TComponent* D) -> int {
          if (auto* F = dynamic_cast<TvDlgForm*>(D))
            for (TvHTMLLabel* L : F->DlgLabels) Dialogs << L->Caption();
          return mrOk;
        });
      if (Way == Ways[0] || Way == Ways[1]) {
        QLineEdit* LE = EditCell(1, C.Field);
        ASSERT_NE(LE, nullptr);
        TypeAndLeave(LE, C.Text);
      } else {
        Q->SetRecNo(1);
        Grid->SetSelectedField(Q->FieldByName(QString::fromLatin1(C.Field)));
        // Over several cells: the text in the cells of two records.
        QApplication::clipboard()->setText(Way == Ways[2] ? Text : Text + QStringLiteral("\r\n") + Text);
        QTest::keyClick(Grid->Widget(), Qt::Key_V, Qt::ControlModifier);
        if (Q->State() != dsBrowse && Errors.Messages.isEmpty()) Q->Post();
      }
      EXPECT_EQ(DialogRunner().EndScript(), 0);
      if (C.Stored) {
        EXPECT_TRUE(Errors.Messages.isEmpty()) << Errors.Messages.join(u'\n').toStdString();
        EXPECT_EQ(StoredKind(C.Field), QString::fromLatin1(C.Stored));
        continue;
      }
      if (Way == Ways[3]) {
        EXPECT_TRUE(Errors.Messages.isEmpty()) << Errors.Messages.join(u'\n').toStdString();
        EXPECT_TRUE(Dialogs.join(u' ').contains(QStringLiteral("column \"%1\": value refused").arg(QLatin1String(C.Field))))
            << Dialogs.join(u' ').toStdString();
      } else {
        ASSERT_EQ(Errors.Messages.size(), 1);
        EXPECT_EQ(Errors.Messages[0],
                  QStringLiteral("'%1' is not a valid date and time for field '%2'.").arg(Text, QLatin1String(C.Field)));
      }
      QTest::keyClick(Grid->Widget(), Qt::Key_Escape);
      QTest::keyClick(Grid->Widget(), Qt::Key_Escape);
      if (Q->State() != dsBrowse) Q->Cancel();
      EXPECT_EQ(StoredKind(C.Field), Before);
    }
  Grid->OptionsEx2()->Editors()->SetDateTimePicker(true);
}

// A date-time field with a text handler of its own reads what the grid hands
// it through its Text, typed or pasted with Ctrl+V: the text trimmed and
// completed where the cell completes it, and the handler decides ("heute" as
// a day, a time alone on the row's own date). A paste over several cells
// writes the field's value (AsString), which the grid's own rule decides.
TEST_F(GridEdit, AFieldsOwnTextHandlerReadsTheTextsItTakes) {
  OpenDateKinds();
  TField* DT = Q->FieldByName(QStringLiteral("DT"));
  QStringList Handed;
  DT->OnSetText = [&Handed](TField* F, const String& Text) {
    Handed << Text;
    const TDateTime Row = F->AsDateTime();
    const TDateTime TimeOfDay = Row - std::floor(Row);
    TDateTime T = 0;
    if (Text == QStringLiteral("heute")) {
      F->SetAsDateTime(EncodeDate(2025, 3, 15) + TimeOfDay);
    } else if (Text == QStringLiteral("primo")) {
      Word Y = 0, M = 0, D = 0;
      DecodeDate(Row, Y, M, D);
      F->SetAsDateTime(EncodeDate(Y, M, 1) + TimeOfDay);
    } else if (TryStrToTime(Text, T)) {
      F->SetAsDateTime(std::floor(Row) + T);
    } else {
      F->SetAsString(Text);
    }
  };
  const struct {
    const char* Locale;  // nullptr: each of the six
    const char* Text;
    bool Picker;
    const char* Way;
    const char* Handed;  // nullptr: not handed to the handler, refused by the grid
    const char* Stored;
  } Cases[] = {
      {nullptr, "primo", true, "typed", "primo", "2024-05-01 10:00:00"},
      {nullptr, "heute", false, "typed", "heute", "2025-03-15 10:00:00"},
      {nullptr, " 9:30 ", false, "typed", "9:30", "2024-05-17 09:30:00"},
      {nullptr, "heute", true, "pasted", "heute", "2025-03-15 10:00:00"},
      {nullptr, "9:30", false, "pasted", "9:30", "2024-05-17 09:30:00"},
      {nullptr, "heute", true, "pasted over cells", nullptr, "2024-05-17 10:00:00"},
      // completed as the cell completes it: the date's separators, the time's
      {"de_DE", "15.3.2025 9.30", true, "pasted", "15.3.2025 9:30", "2025-03-15 09:30:00"},
      {"cs_CZ", "15-3-2025 9-30", true, "typed", "15.3.2025 9:30", "2025-03-15 09:30:00"},
      {"en_US", "3.15.2025 9.30", true, "pasted", "3/15/2025 9:30", "2025-03-15 09:30:00"},
      {"sv_SE", "2025.3.15 9.30", true, "pasted", "2025-3-15 9:30", "2025-03-15 09:30:00"},
  };
  const char* const Locales[] = {"de_DE", "cs_CZ", "en_US", "en_GB", "fr_FR", "sv_SE"};
  for (const auto& C : Cases) {
    for (const char* Locale : Locales) {
      if (C.Locale && QLatin1String(C.Locale) != QLatin1String(Locale)) continue;
      SCOPED_TRACE(std::string(Locale) + " '" + C.Text + (C.Picker ? "' with the picker, " : "' without the picker, ") +
                   C.Way);
      const TUserLocale User(Locale);
      ASSERT_TRUE(User.Set());
      ResetDateKinds();
      Handed.clear();
      Grid->OptionsEx2()->Editors()->SetDateTimePicker(C.Picker);
      const bool OverCells = QLatin1String(C.Way) == QLatin1String("pasted over cells");
      Grid->OptionsEx2()->Editors()->SetAllowPasteMultipleCells(OverCells);
      TShownErrors Errors;
      QStringList Dialogs;
      DialogRunner().BeginScript();
      if (!C.Handed)
        DialogRunner().Answer([&Dialogs](TComponent* D) -> int {
          if (auto* F = dynamic_cast<TvDlgForm*>(D))
            for (TvHTMLLabel* L : F->DlgLabels) Dialogs << L->Caption();
          return mrOk;
        });
      const String Text = QString::fromUtf8(C.Text);
      if (QLatin1String(C.Way) == QLatin1String("typed")) {
        QLineEdit* LE = EditCell(1, "DT");
        ASSERT_NE(LE, nullptr);
        TypeAndLeave(LE, C.Text);
      } else {
        Q->SetRecNo(1);
        Grid->SetSelectedField(DT);
        QApplication::clipboard()->setText(OverCells ? Text + QStringLiteral("\r\n") + Text : Text);
        QTest::keyClick(Grid->Widget(), Qt::Key_V, Qt::ControlModifier);
        if (Q->State() != dsBrowse) Q->Post();
      }
      EXPECT_EQ(DialogRunner().EndScript(), 0);
      EXPECT_TRUE(Errors.Messages.isEmpty()) << Errors.Messages.join(u'\n').toStdString();
      if (C.Handed) {
        EXPECT_EQ(Handed, QStringList{QString::fromUtf8(C.Handed)});
      } else {
        EXPECT_TRUE(Handed.isEmpty()) << Handed.join(u'|').toStdString();
        const String Said = Dialogs.join(u' ');
        EXPECT_TRUE(Said.contains(QStringLiteral("column \"DT\": value refused"))) << Said.toStdString();
      }
      EXPECT_EQ(StoredKind("DT"), QString::fromLatin1(C.Stored));
    }
  }
  DT->OnSetText = nullptr;
  Grid->OptionsEx2()->Editors()->SetDateTimePicker(true);
}

// A paste over several cells counts as written only the records where it
// stored a value: a line whose every cell is refused leaves its record as it
// was (not left in edit, nothing appended), and the warning says so.
TEST_F(GridEdit, APasteOverCellsCountsOnlyTheRecordsItWrote) {
  OpenDateKinds();
  Grid->OptionsEx2()->Editors()->SetAllowPasteMultipleCells(true);
  const String Kept = QStringLiteral("2024-05-17 00:00:00|1899-12-30 10:00:00|2024-05-17 10:00:00");
  for (const char* Locale : {"de_DE", "cs_CZ", "en_US", "en_GB", "fr_FR", "sv_SE"}) {
    const TUserLocale User(Locale);
    ASSERT_TRUE(User.Set());
    // A date, a time with its seconds and a date-time as the locale writes them.
    const String Day = FormatDateTime(FormatSettings.ShortDateFormat, EncodeDate(2025, 3, 16));
    const String Line = Day + QStringLiteral("\t9.05.07\t") + Day + QStringLiteral(" 10:30");
    const String Refused = QStringLiteral("abc\tabc\tabc");
    const struct {
      String Text;
      bool AsNewRecords;
      const char* Count;      // what the warning says
      QStringList RefusedAt;  // "line 1, column \"D\"", ...
      String Row1;            // D, T and DT of the first row after the paste
      int Records;
    } Cases[] = {
        {QStringLiteral("10:30\t15.3.2025\t10:30"), false, "0 of 1 records written",
         {"line 1, column \"D\"", "line 1, column \"T\"", "line 1, column \"DT\""}, Kept, 2},
        {Refused, false, "0 of 1 records written", {"line 1, column \"D\""}, Kept, 2},
        {Refused + QStringLiteral("\r\n") + Line, false, "1 of 2 records written", {"line 1, column \"T\""}, Kept, 2},
        {Day + QStringLiteral("\tabc\tabc\r\n") + Refused, false, "1 of 2 records written",
         {"line 1, column \"T\"", "line 2, column \"DT\""},
         QStringLiteral("2025-03-16 00:00:00|1899-12-30 10:00:00|2024-05-17 10:00:00"), 2},
        {Refused, true, "0 of 1 records written", {"line 1, column \"DT\""}, Kept, 2},
    };
    for (const auto& C : Cases) {
      SCOPED_TRACE(std::string(Locale) + " " + C.Text.toStdString() + (C.AsNewRecords ? " as new records" : ""));
      ResetDateKinds();
      Q->SetRecNo(1);
      Grid->SetSelectedField(Q->FieldByName(QStringLiteral("D")));
      QApplication::clipboard()->setText(C.Text);
      QStringList Dialogs;
      DialogRunner().BeginScript();
      DialogRunner().Answer([&Dialogs](TComponent* D) -> int {
        if (auto* F = dynamic_cast<TvDlgForm*>(D))
          for (TvHTMLLabel* L : F->DlgLabels) Dialogs << L->Caption();
        return mrOk;
      });
      if (C.AsNewRecords) Grid->PasteData(true);
      else QTest::keyClick(Grid->Widget(), Qt::Key_V, Qt::ControlModifier);
      EXPECT_EQ(DialogRunner().EndScript(), 0);
      const String Said = Dialogs.join(u' ');
      EXPECT_TRUE(Said.contains(QLatin1String(C.Count))) << Said.toStdString();
      for (const QString& At : C.RefusedAt)
        EXPECT_TRUE(Said.contains(At + QStringLiteral(": value refused"))) << Said.toStdString();
      EXPECT_EQ(Q->State(), dsBrowse);
      EXPECT_EQ(StoredKind("D") + u'|' + StoredKind("T") + u'|' + StoredKind("DT"), C.Row1);
      auto* Count = NewQuery("qCount", {QStringLiteral("SELECT COUNT(*) AS N FROM Kinds")});
      Count->Open();
      EXPECT_EQ(Count->FieldByName(QStringLiteral("N"))->AsInteger(), C.Records);
      Count->Free();
    }
  }
}
