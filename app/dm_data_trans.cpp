// Exception marking and translation from the dictionary (TDMData).
#include "dm_data.h"

#include "Graphics.h"
#include "SysUtils.h"
#include "dm_schema.h"
#include "vdbtool.h"

#include <QHash>

#include <exception>
#include <vector>

namespace {

const String ExcInfo = QStringLiteral("Marking exceptions...");
const String TransInfo = QStringLiteral("Translating resources...");
const String AddInfo = QStringLiteral("Adding texts to dictionary...");

// Walks the rows of a dataset from its first one. Next() is called only while
// the current row is still the one just handled: a posted row that left the
// filter has already moved the cursor on. Reports every 100 rows.
class TRowWalk {
public:
  TRowWalk(TDMDataHost* Host, TDataSet* DataSet, TField* IDField, const String& Text)
      : FHost(Host), FDataSet(DataSet), FID(IDField), FText(Text), FTotal(DataSet->RecordCount()) {
    DataSet->First();
  }
  bool More() const { return !FDataSet->Eof() && !FDataSet->IsEmpty(); }
  int CurID() const { return FID->AsInteger(); }
  void Step(int CurID) {
    if (!FDataSet->Eof() && FID->AsInteger() == CurID) FDataSet->Next();
    if (++FDone % 100 == 0) FHost->Info(FText + QStringLiteral("%1 of %2").arg(FDone).arg(FTotal));
  }

private:
  TDMDataHost* FHost;
  TDataSet* FDataSet;
  TField* FID;
  String FText;
  int FTotal;
  int FDone = 0;
};

}  // namespace

bool TDMData::EditRow(TDataSet* DataSet, const std::function<void()>& SetValues) {
  try {
    DataSet->Edit();
  } catch (const EAbort&) {
    // The error handler showed the error and abandoned the row.
    return false;
  }
  SetValues();
  return PostRow(DataSet);
}

void TDMData::SetOpenRowsFilter(bool Filtered) {
  eqPrjData->SetFiltered(false);
  eqPrjData->SetFilter(QString::fromLatin1(OpenRowsFilter));
  eqPrjData->SetFiltered(Filtered);
}

TDMData::TListCounts TDMData::ListCounts() const {
  TListCounts R;
  if (!ConPrj->Connected()) return R;
  TADOQuery Q(nullptr);
  Q.SetConnection(ConPrj);
  Q.SQL()->SetText(QStringLiteral(
      "SELECT COUNT(*), COALESCE(SUM(CASE WHEN Translated <> 0 THEN 1 ELSE 0 END), 0), "
      "COALESCE(SUM(CASE WHEN [Exception] <> 0 THEN 1 ELSE 0 END), 0), "
      "COALESCE(SUM(CASE WHEN Translated = 0 AND [Exception] = 0 AND [Ignore] = 0 THEN 1 ELSE 0 END), 0) FROM Data"));
  Q.Open();
  R.All = Q.Fields()->Fields(0)->AsInteger();
  R.Translated = Q.Fields()->Fields(1)->AsInteger();
  R.Excepted = Q.Fields()->Fields(2)->AsInteger();
  R.Open = Q.Fields()->Fields(3)->AsInteger();
  return R;
}

void TDMData::ProcExceptions(bool All) {
  Host()->Info(ExcInfo);
  eqExc->RequeryEx(true);
  eqPrjData->RequeryEx(true);
  eqPrjData->SetFiltered(false);
  eqPrjData->SetFilter(String());
  {
    // Unfiltered and controls enabled again however the walk ends.
    TRowLoopGuard DataGuard(eqPrjData);
    TRowLoopGuard ExcGuard(eqExc);
    SetOpenRowsFilter(!All);

    // The rules in their order, each with the project column it names (a name
    // that is no column gives no rule).
    struct TRule {
      TField* Column;
      String Value;
      bool Anywhere;
    };
    std::vector<TRule> Rules;
    for (eqExc->First(); !eqExc->Eof(); eqExc->Next())
      if (TField* F = eqPrjData->FindField(eqExcFieldName->AsString()))
        Rules.push_back({F, eqExcValue->AsString(), eqExcAnywhere->AsBoolean()});

    TRowWalk Walk(Host(), eqPrjData, eqPrjDataID, ExcInfo);
    while (Walk.More()) {
      const int CurID = Walk.CurID();
      bool IsExc = StrToIntDef(eqPrjDataValueOriginal->AsString(), -9999) != -9999;
      for (size_t I = 0; !IsExc && I < Rules.size(); ++I)
        IsExc = ExceptionRuleMatches(Rules[I].Value, Rules[I].Anywhere, Rules[I].Column->AsString());
      if (eqPrjDataException->AsBoolean() != IsExc) EditRow(eqPrjData, [&] { eqPrjDataException->SetAsBoolean(IsExc); });
      Walk.Step(CurID);
    }
  }
  Host()->Info(QStringLiteral("Done."));
  eqPrjData->First();
  // The rows the list of excepted texts shows, also those excepted before.
  Host()->AddRes(QStringLiteral("Exception set, count of records: %1").arg(ListCounts().Excepted));
}

bool TDMData::ExceptionRuleMatches(const String& RuleValue, bool Anywhere, const String& Text) {
  return Anywhere ? !RuleValue.isEmpty() && Text.contains(RuleValue, Qt::CaseSensitive) : SameText(Text, RuleValue);
}

bool TDMData::ExceptionRuleHeld(const String& FieldName, const String& Value) const {
  // Read from the file: the rules as stored, whatever the Exceptions page shows.
  TADOQuery Q(nullptr);
  Q.SetConnection(ConDic);
  Q.SQL()->SetText(QStringLiteral("SELECT FieldName, Value, Anywhere FROM Exceptions"));
  Q.Open();
  for (; !Q.Eof(); Q.Next()) {
    TFields* F = Q.Fields();
    // Column names are found ignoring letter case (TFields::FindField).
    if (F->Fields(2)->AsBoolean() || F->Fields(0)->AsString().compare(FieldName, Qt::CaseInsensitive) != 0) continue;
    if (ExceptionRuleMatches(F->Fields(1)->AsString(), false, Value)) return true;
  }
  return false;
}

void TDMData::PrepareTrans() {
  const auto Load = [](TQueryUDB* Q, const String& Lang) {
    // No language chosen yet finds nothing; a code that is not plain is refused.
    if (!Lang.isEmpty()) CheckLangCode(Lang);
    // Rows of the same language that nothing wrote since they were read are
    // what the file holds: read again only when the file was written since.
    const TParameter* Loaded = Q->Active() ? Q->Parameters()->FindParam(QStringLiteral("Lang")) : nullptr;
    if (!Loaded || Loaded->Value().IsClear() || Loaded->Value().AsString() != Lang || Q->FileChangedSinceRead()) {
      Q->SetSQLWhere(QStringLiteral("Lang = :Lang"));
      Q->Parameters()->ParamByName(QStringLiteral("Lang"))->SetValue(Lang);
      Q->RequeryEx(true);
    }
    Q->SetFiltered(false);
    Q->SetFilter(String());
    Q->SetFiltered(true);
  };
  Load(qDicOrig, Host()->LangOrig());
  Load(qDicTrans, Host()->LangDest());
}

bool TDMData::OrigTextFound(const String& T) const {
  return !qDicOrig->IsEmpty() || (!FAddedTexts.isEmpty() && FAddedTexts.contains(DictionaryTextKey(T).toCaseFolded()));
}

void TDMData::SetTextFilter(const String& T) {
  // By the text's key: a text whose lines break otherwise is the same text.
  qDicOrig->SetFilter(FieldValueFilter(qDicOrigTextKey, DictionaryTextKey(T), false));
}

void TDMData::StripOuterChars(TOrigTextFilter& F) {
  int Lead = 0;
  while (Lead < F.T.size() && F.T[Lead] == QLatin1Char(' ')) ++Lead;
  F.Prefix += F.T.left(Lead);
  F.T.remove(0, Lead);
  for (const QChar C : {QLatin1Char(' '), QLatin1Char('\n'), QLatin1Char('\r')}) {
    while (F.T.endsWith(C)) {
      F.Suffix.prepend(C);
      F.T.chop(1);
    }
  }
  SetTextFilter(F.T);
}

void TDMData::FilterOrigText(const String& Text, String& Prefix, String& Core, String& Suffix) {
  TOrigTextFilter F;
  F.T = Text;
  SetTextFilter(F.T);
  for (int Pass = 0; Pass < 2; ++Pass)
    if (!OrigTextFound(F.T)) StripOuterChars(F);
  for (const char* Tail : {":", "...", "."}) {
    const String End = QString::fromLatin1(Tail);
    if (!OrigTextFound(F.T) && F.T.endsWith(End)) {
      F.Suffix.prepend(End);
      F.T.chop(End.size());
      StripOuterChars(F);
    }
  }
  PreferExactCase(F.T);
  Prefix = F.Prefix;
  Core = F.T;
  Suffix = F.Suffix;
}

String TDMData::JoinCarried(const String& Prefix, const String& Translation, const String& Suffix) {
  String Result = Translation;
  if (!Prefix.isEmpty() && !Result.startsWith(Prefix)) Result.prepend(Prefix);
  if (Suffix.isEmpty() || Result.endsWith(Suffix)) return Result;
  // A translation ending in the suffix's mark, with or without the blanks and
  // line breaks after it (the dictionary's "Začít:" for the "Start" of
  // "Start :", "Firmenname:" typed for "Name: "), carries that mark already:
  // the suffix takes its place, so the mark stands once and the blanks stand
  // where the original has them.
  qsizetype MarkAt = 0;
  while (MarkAt < Suffix.size() && Suffix[MarkAt] != u':' && Suffix[MarkAt] != u'.') ++MarkAt;
  if (MarkAt < Suffix.size()) {
    const String Mark = Suffix.mid(MarkAt);
    const String Bare = TrimRight(Mark);
    if (Result.endsWith(Mark))
      Result.chop(Mark.size());
    else if (Result.endsWith(Bare))
      Result.chop(Bare.size());
  }
  return Result + Suffix;
}

String TDMData::TakeOffCarried(const String& Prefix, const String& Text, const String& Suffix) {
  if (Text.size() < Prefix.size() + Suffix.size() || !Text.startsWith(Prefix) || !Text.endsWith(Suffix)) return Text;
  // Only what JoinCarried puts back: a translation carrying its own mark
  // ("Jméno..." for "Name." looked up as "Name") keeps it.
  const String Between = Text.mid(Prefix.size(), Text.size() - Prefix.size() - Suffix.size());
  return JoinCarried(Prefix, Between, Suffix) == Text ? Between : Text;
}

void TDMData::PreferExactCase(const String& Text) {
  if (qDicOrig->RecordCount() < 2) return;
  // The filter found the text ignoring letter case; rows that hold it in
  // exactly its case win before any other preference.
  QStringList Exact;
  bool Other = false;
  const String Key = DictionaryTextKey(Text);
  for (qDicOrig->First(); !qDicOrig->Eof(); qDicOrig->Next()) {
    if (qDicOrigTextKey->AsString() == Key)
      Exact << QStringLiteral("ID=%1").arg(qDicOrigID->AsInteger());
    else
      Other = true;
  }
  if (!Exact.isEmpty() && Other)
    qDicOrig->SetFilter(qDicOrig->Filter() + QStringLiteral(" AND (") + Exact.join(QStringLiteral(" OR ")) + u')');
  qDicOrig->First();
}

void TDMData::FilterDetail(TQueryUDB* DataSet) {
  FilterDetail(DataSet, eqPrjDataFormID->AsInteger(), eqPrjDataComponentName->AsString(),
               eqPrjDataPropertyName->AsString());
}

void TDMData::FilterDetail(TQueryUDB* DataSet, int FormID, const String& ComponentName, const String& PropertyName) {
  String FormName;
  if (LocateFieldValue(eqPrjFormsFormID, Variant(FormID), false)) FormName = eqPrjFormsFormName->AsString();
  const std::pair<const char*, String> Steps[] = {
      {"ProjectName", Host()->ProjectName()},
      {"FormName", FormName},
      {"ComponentName", ComponentName},
      {"PropertyName", PropertyName},
  };
  for (const auto& [Column, Value] : Steps) {
    if (DataSet->RecordCount() <= 1) break;
    TField* F = DataSet->FindField(QString::fromLatin1(Column));
    if (!F || !LocateFieldValue(F, Variant(Value), false)) continue;
    const String Cond = FieldValueFilter(F, Value, false);
    if (Cond.isEmpty()) continue;
    const String Old = DataSet->Filter();
    DataSet->SetFilter(Old + QStringLiteral(" AND ") + Cond);
    // A value the filter cannot match (an empty text against a missing one)
    // must not empty the candidates.
    if (DataSet->IsEmpty()) DataSet->SetFilter(Old);
  }
  DataSet->First();
  if (DataSet->RecordCount() > 1) {
    if (TField* F = DataSet->FindField(QStringLiteral("AlwaysUse")))
      if (!LocateFieldValue(F, Variant(true), false)) DataSet->First();
  }
}

void TDMData::Translate(bool All) {
  Host()->Info(TransInfo);
  const String LangOrig = Host()->LangOrig();
  const String LangDest = Host()->LangDest();
  // The translations posted, each with the TextID it uses. A use is counted
  // once its translation is stored, each in both languages, all or none:
  // the project's posts are committed first, and only the translations the
  // project file then holds count (a commit that fails, a full disk, stores
  // none, and counts none). Also those of the rows translated before a
  // failure that ends the run.
  struct TUse {
    int RowID;
    int TextID;
    String Translation;
  };
  std::vector<TUse> Used;
  const auto CountUses = [&] {
    std::exception_ptr CommitFailed;
    try {
      ConPrj->CommitPostGroup();
    } catch (...) {
      CommitFailed = std::current_exception();
    }
    std::vector<int> Stored;
    if (!Used.empty() && ConPrj->Connected()) {
      QHash<int, String> Held;
      TADOQuery Q(nullptr);
      Q.SetConnection(ConPrj);
      Q.SQL()->SetText(QStringLiteral("SELECT ID, ValueTranslated FROM Data WHERE Translated <> 0"));
      Q.Open();
      for (; !Q.Eof(); Q.Next()) Held.insert(Q.Fields()->Fields(0)->AsInteger(), Q.Fields()->Fields(1)->AsString());
      for (const TUse& U : Used) {
        const auto It = Held.constFind(U.RowID);
        if (It != Held.constEnd() && *It == U.Translation) Stored.push_back(U.TextID);
      }
    }
    Used.clear();
    // Translating again does not count them: the rows are translated.
    if (!Stored.empty())
      WriteDic(QStringLiteral("The translations are saved in the project, but their uses of the dictionary's texts are "
                              "not counted in the dictionary %1.")
                   .arg(DicFile()),
               [&] {
                 const String Sql =
                     QStringLiteral("INSERT INTO Texts_UsageCount (TextID, Lang) VALUES (:TextID, :Lang)");
                 for (const int TextID : Stored)
                   for (const String& Lang : {LangOrig, LangDest})
                     ConDic->Execute(Sql, {Variant(TextID), Variant(Lang)});
               },
               false);
    if (CommitFailed) std::rethrow_exception(CommitFailed);
  };
  eqPrjData->SetFiltered(false);
  eqPrjData->SetFilter(String());
  try {
    TRowLoopGuard DataGuard(eqPrjData);
    SetOpenRowsFilter(!All);
    TRowWalk Walk(Host(), eqPrjData, eqPrjDataID, TransInfo);
    PrepareTrans();
    eqPrjData->First();
    bool Usage = Host()->UsageProc();
    if (Usage && !DicWritable()) {
      Usage = false;
      Host()->AddRes(DicReadOnlyText(QStringLiteral("the uses of its texts are not counted.")));
    }
    while (Walk.More()) {
      const int CurID = Walk.CurID();
      if (!eqPrjDataException->AsBoolean() && !eqPrjDataIgnore->AsBoolean()) {
        String Prefix, Core, Suffix;
        FilterOrigText(eqPrjDataValueOriginal->AsString(), Prefix, Core, Suffix);
        bool Have = false;
        String New;
        int TextID = 0;
        if (!qDicOrig->IsEmpty()) {
          FilterDetail(qDicOrig);
          TextID = qDicOrigTextID->AsInteger();
          qDicTrans->SetFilter(QStringLiteral("TextID=%1").arg(TextID));
          if (!qDicTrans->IsEmpty()) {
            FilterDetail(qDicTrans);
            // The translation breaks its lines as the form's text does.
            New = JoinCarried(Prefix, WithLineBreaksOf(qDicTransTextValue->AsString(), eqPrjDataValueOriginal->AsString()),
                              Suffix);
            Have = true;
          }
        }
        // Only a translation found is written: a text missing from the
        // dictionary keeps what it has.
        if (Have && !(eqPrjDataTranslated->AsBoolean() && eqPrjDataValueTranslated->AsString() == New)) {
          const bool Posted = EditRow(eqPrjData, [&] {
            eqPrjDataValueTranslated->SetAsString(New);
            eqPrjDataTranslated->SetAsBoolean(true);
            eqPrjDataLengthRatioProc->SetAsInteger(GetLenRatio(eqPrjDataValueOriginal->AsString(), New));
          });
          if (Posted && Usage) Used.push_back({CurID, TextID, New});
        }
      }
      Walk.Step(CurID);
    }
    // The translations are stored before their uses are counted, and before
    // the counts below read the file.
    CountUses();
    Host()->Info(QStringLiteral("Done."));
    eqPrjData->First();
    // What the lists then show: also the rows translated before or by hand,
    // and as open only the rows still without a translation.
    const TListCounts N = ListCounts();
    Host()->AddRes(QStringLiteral("Translated records count (translated / all): %1 / %2;  records to translate: %3")
                       .arg(N.Translated)
                       .arg(N.All)
                       .arg(N.Open));
  } catch (...) {
    CountUses();
    throw;
  }
  eqPrjData->SetFiltered(false);
  eqPrjData->SetFilter(String());
}

const char* const TDMData::AddToDicRefused = "nothing can be added to it.";

bool TDMData::AddToDic() {
  if (!CheckDicWritable(QString::fromLatin1(AddToDicRefused))) return false;
  Host()->Info(AddInfo);
  // The project's rows as the file holds them now: the translation dialog
  // (or another program) may have saved some since they were read.
  if (eqPrjData->FileChangedSinceRead()) eqPrjData->RequeryEx(true);
  eqPrjData->SetFiltered(false);
  eqPrjData->SetFilter(String());
  int Added = 0;
  bool Written = false;
  {
    TRowLoopGuard DataGuard(eqPrjData);
    SetOpenRowsFilter(true);
    PrepareTrans();
    // Texts added in this run count as found, without loading the dictionary
    // again after each one.
    struct TAddedReset {
      QSet<QString>& S;
      ~TAddedReset() { S.clear(); }
    } AddedReset{FAddedTexts};
    // Whether the text of the current row is missing from the dictionary.
    const auto Missing = [&] {
      if (eqPrjDataException->AsBoolean() || eqPrjDataIgnore->AsBoolean()) return false;
      String Prefix, Core, Suffix;
      FilterOrigText(eqPrjDataValueOriginal->AsString(), Prefix, Core, Suffix);
      return !OrigTextFound(Core);
    };
    // Deciding that nothing needs adding only reads: it waits for no other
    // program writing the dictionary, and writes nothing.
    bool Needed = false;
    for (TRowWalk Scan(Host(), eqPrjData, eqPrjDataID, AddInfo); !Needed && Scan.More();) {
      const int CurID = Scan.CurID();
      Needed = Missing();
      Scan.Step(CurID);
    }
    TRowWalk Walk(Host(), eqPrjData, eqPrjDataID, AddInfo);
    Written = !Needed || WriteDic(QStringLiteral("No text was added to the dictionary %1.").arg(DicFile()), [&] {
      // What is missing is decided from what the dictionary holds now that
      // this program writes it: another program may have added, changed or
      // deleted texts while this one waited (read again only if so).
      PrepareTrans();
      while (Walk.More()) {
        const int CurID = Walk.CurID();
        if (Missing()) {
          const String Text = eqPrjDataValueOriginal->AsString();
          String FormName;
          if (LocateFieldValue(eqPrjFormsFormID, Variant(eqPrjDataFormID->AsInteger()), false))
            FormName = eqPrjFormsFormName->AsString();
          FindDicForm(FormName);
          if (AddDicRecord(true, 0, Text, eqPrjDataComponentName->AsString(), eqPrjDataPropertyName->AsString()) != 0) {
            FAddedTexts.insert(DictionaryTextKey(Text).toCaseFolded());
            ++Added;
          }
        }
        Walk.Step(CurID);
      }
    });
    if (!Written) Added = 0;
    if (Added > 0) qDicOrig->RequeryEx(false);
    Host()->Info(QStringLiteral("Done."));
    eqPrjData->First();
    Host()->AddRes(QStringLiteral("Texts added to dictionary: %1 ").arg(Added));
  }
  eqPrjData->SetFiltered(false);
  eqPrjData->SetFilter(String());
  return Written;
}

int TDMData::GetLenRatio(const String& Orig, const String& Trans) {
  TCanvas* Canvas = Host()->TextCanvas();
  if (!Canvas) return 0;
  const int W = Canvas->TextWidth(Orig);
  if (W < 1) return 0;
  return int(Round(double(Canvas->TextWidth(Trans)) * 100.0 / W));
}
