#include "f_trans.h"

#include "Clipbrd.h"
#include "ShellSvc.h"
#include "SysUtils.h"
#include "dm_data.h"
#include "dm_schema.h"
#include "f_dicedit.h"
#include "f_onlinesetting.h"
#include "u_dlgforms.h"
#include "vdbtool.h"
#include "vdlg.h"
#include "vtool.h"

#include <QUrl>

#include "TTRANSLATION_dfm.inc"

TTranslation* Translation = nullptr;

TTranslation::TTranslation(TComponent* AOwner) : TForm(AOwner) { InitComponents(); }

TTranslation::~TTranslation() {
  if (Translation == this) Translation = nullptr;
}

void TTranslation::Loaded() {
  TForm::Loaded();
  UseMainIniStore(PropSaveMain1);
  FFitDic.Init(grDic, vDBGridsPropSave1);
}

void TTranslation::FormShow(TObject* Sender) {
  lblOrig->SetCaption(lblOrig->Hint() + QStringLiteral("  (%1)").arg(DMData->Host()->LangOrig()));
  lblTrans->SetCaption(lblTrans->Hint() + QStringLiteral("  (%1)").arg(DMData->Host()->LangDest()));
  LoadRecord();
}

void TTranslation::FormClose(TObject* Sender, TCloseAction& Action) {}

void TTranslation::FormCloseQuery(TObject* Sender, bool& CanClose) { CanClose = LeaveRecord(); }

bool TTranslation::TranslationKept() const { return mTrans->Text() == FLoadedTrans; }

bool TTranslation::LeaveRecord() {
  if (TranslationKept() || !eqData->Active() || eqData->IsEmpty()) return true;
  // A project that cannot be written takes no translation: nothing to ask,
  // but the typed change is not dropped without a word (Save, refused, said
  // so already for this very text).
  if (!DMData->PrjWritable()) {
    if (FRefusedTrans != mTrans->Text())
      DlgWarning(HTMLLabelEscape(DMData->PrjReadOnlyText(QStringLiteral("the translation typed is not stored."))));
    return true;
  }
  return AskToSaveChange(QStringLiteral("Save the translation?"), [this] { return SaveTranslation(); }, [] {});
}

void TTranslation::ReplaceTranslation(const String& Text) {
  mTrans->SelectAll();
  mTrans->SetSelText(Text);
}

void TTranslation::RefreshListRow() {
  TQueryUDB* List = DMData->qList;
  if (List->Active() && !List->IsEmpty()) List->RefreshRecord(QStringLiteral("ID"));
}

void TTranslation::btCloseClick(TObject* Sender) { Close(); }

void TTranslation::LoadRecord() {
  // The candidates as the dictionary holds them now: read again only when it
  // was written since (a Save to dictionary, the dictionary editor, another
  // program), so a Next costs what a row costs, whatever the dictionary's size.
  DMData->PrepareTrans();
  // The row is read in full from the Data table: the list shows its texts cut
  // to 255 characters.
  TQueryUDB* List = DMData->qList;
  if (List->Active() && !List->IsEmpty())
    eqData->SetSQLWhere(DMData->qListID);
  else
    eqData->SetSQLWhere(QStringLiteral("1=0"));
  eqData->RequeryEx(true);

  // The original as the dictionary holds it, or as stripped: what the look-up
  // took off is carried over by saving, as by translating the project.
  String Core;
  DMData->FilterOrigText(eqDataValueOriginal->AsString(), sp1, Core, sp2);
  mOrig->SetText(Core);
  String Trans = eqDataValueTranslated->AsString();
  TransExist = false;

  // The candidates: every destination-language row of the text the row's
  // original was found as, the original-language row chosen for this row.
  // A candidate is the stored translation also when its lines break
  // otherwise (the dictionary text and the form's text are the same text); it
  // is shown with the form's line breaks, as translating the form writes it.
  TQueryUDB* OrigRows = DMData->qDicOrig;
  TQueryUDB* Cands = DMData->qDicTrans;
  DMData->FilterDetail(OrigRows, eqDataFormID->AsInteger(), eqDataComponentName->AsString(),
                       eqDataPropertyName->AsString());
  Cands->SetFilter(QStringLiteral("%1=%2").arg(QStringLiteral("TextID")).arg(OrigRows->IsEmpty() ? 0 : DMData->qDicOrigTextID->AsInteger()));
  // Every candidate is listed; the dialog starts on the one translating the
  // project writes into the row (the dictionary's translation filed for its
  // project, form, component and property, as FilterDetail picks it).
  int Picked = 0;
  if (Cands->RecordCount() > 1) {
    const String All = Cands->Filter();
    DMData->FilterDetail(Cands, eqDataFormID->AsInteger(), eqDataComponentName->AsString(),
                         eqDataPropertyName->AsString());
    Picked = DMData->qDicTransID->AsInteger();
    Cands->SetFilter(All);
  }
  const auto StartOnPicked = [&] {
    if (!Picked || !Cands->Locate(QStringLiteral("ID"), Variant(Picked), TLocateOptions())) Cands->First();
  };
  StartOnPicked();
  if (!Cands->IsEmpty()) {
    if (!Trans.isEmpty()) {
      for (Cands->First(); !Cands->Eof(); Cands->Next()) {
        if (SameText(DictionaryTextKey(CandidateTranslation()), DictionaryTextKey(Trans))) {
          TransExist = true;
          Trans = CandidateTranslation();
          break;
        }
      }
      if (!TransExist) StartOnPicked();
    } else {
      Trans = CandidateTranslation();
    }
  }
  // The box holds the part between the prefix and suffix the original
  // carries, which saving puts back.
  Trans = TDMData::TakeOffCarried(sp1, Trans, sp2);

  FFitDic.Fit();
  mTrans->SetText(Trans);
  FLoadedTrans = mTrans->Text();
  FRefusedTrans.reset();
  if (mTrans->CanFocus())
    mTrans->SetFocus();
  else if (!Visible())
    SetActiveControl(mTrans);  // while the form is being shown: focused once it is
  mTrans->SelectAll();
}

bool TTranslation::SaveTranslation() {
  if (mTrans->Text().isEmpty()) {
    DlgWarning(QStringLiteral("Translation is missing."));
    return false;
  }
  if (!eqData->Active() || eqData->IsEmpty()) return false;
  if (!DMData->CheckPrjWritable()) {
    FRefusedTrans = mTrans->Text();
    return false;
  }
  const String Value = SavedTranslation();
  eqData->Edit();
  eqDataValueTranslated->SetAsString(Value);
  eqDataTranslated->SetAsBoolean(true);
  eqDataIgnore->SetAsBoolean(false);
  eqDataLengthRatioProc->SetAsInteger(DMData->GetLenRatio(eqDataValueOriginal->AsString(), Value));
  eqData->Post();
  // Committed here, so that a failure (a full disk) is heard before the
  // translation counts as saved: the row then holds what the file holds and
  // the box keeps the translation, still to be saved.
  eqData->Connection()->CommitPostGroup();
  FLoadedTrans = mTrans->Text();
  RefreshListRow();
  return true;
}

bool TTranslation::SaveToDictionary() {
  // Asked before anything is saved (a missing translation is refused first,
  // as by Save): the translation stays in the box.
  if (!mTrans->Text().isEmpty() &&
      !DMData->CheckDicWritable(QStringLiteral("the translation is not saved. Save stores it in the project alone.")))
    return false;
  if (!SaveTranslation()) return false;
  // The dictionary's translation goes with its original as the look-up found
  // it: without the parts the look-up took off. The dictionary changes only
  // where the user changed the translation: a candidate that gives the row
  // the saved translation is that translation.
  const String Saved = SavedTranslation();
  const String Text = TDMData::TakeOffCarried(sp1, Saved, sp2);
  const bool Written = DMData->WriteDic(
      QStringLiteral("The translation is saved in the project, but not in the dictionary %1.").arg(DMData->DicFile()),
      [&] {
        DMData->FindDicForm(DMData->qListFormName->AsString());
        int TextID;
        if (!DMData->qDicOrig->IsEmpty())
          TextID = DMData->qDicOrigTextID->AsInteger();
        else
          TextID = DMData->AddDicRecord(true, 0, mOrig->Text(), eqDataComponentName->AsString(),
                                        eqDataPropertyName->AsString());
        if (TextID == 0) return;
        TQueryUDB* Cands = DMData->qDicTrans;
        // The dictionary's texts keep their own line breaks: a candidate that
        // is the text but for them is the text, not one to add beside it.
        if (TransExist && !Cands->IsEmpty()) {
          if (CandidateTranslation() == Saved) return;
          const String Stored = DMData->qDicTransTextValue->AsString();
          TQueryUDB* Texts = DMData->eqDicTexts;
          Texts->SetSQLWhere(QStringLiteral("ID=%d"), Variant(DMData->qDicTransID->AsInteger()));
          Texts->RequeryEx(true);
          if (!Texts->IsEmpty()) {
            Texts->Edit();
            DMData->eqDicTextsTextValue->SetAsString(WithLineBreaksOf(Text, Stored));
            Texts->Post();
          }
        } else {
          bool Held = false;
          for (Cands->First(); !Cands->Eof() && !Held; Cands->Next())
            Held = AnsiSameText(DictionaryTextKey(DMData->qDicTransTextValue->AsString()), DictionaryTextKey(Text)) ||
                   AnsiSameText(DictionaryTextKey(CandidateTranslation()), DictionaryTextKey(Saved));
          if (!Held)
            DMData->AddDicRecord(false, TextID, Text, eqDataComponentName->AsString(), eqDataPropertyName->AsString());
        }
      });
  LoadRecord();
  return Written;
}

void TTranslation::actSaveExecute(TObject* Sender) { SaveTranslation(); }

void TTranslation::actSaveAllExecute(TObject* Sender) { SaveToDictionary(); }

void TTranslation::actSaveAllNextExecute(TObject* Sender) {
  if (SaveToDictionary()) actNextExecute(Sender);
}

void TTranslation::actNextExecute(TObject* Sender) {
  if (!LeaveRecord()) return;
  DMData->qList->Next();
  LoadRecord();
}

void TTranslation::avtPrevExecute(TObject* Sender) {
  if (!LeaveRecord()) return;
  DMData->qList->Prior();
  LoadRecord();
}

void TTranslation::actIgnoreExecute(TObject* Sender) {
  if (!eqData->Active() || eqData->IsEmpty() || !DMData->CheckPrjWritable()) return;
  eqData->Edit();
  eqDataIgnore->SetAsBoolean(!eqDataIgnore->AsBoolean());
  eqData->Post();
  RefreshListRow();
}

// The three fillers replace the box's text as one edit: Ctrl+Z in the box
// brings back what was typed.
void TTranslation::btUseOrigClick(TObject* Sender) { ReplaceTranslation(mOrig->Text()); }

void TTranslation::btUseSelectedClick(TObject* Sender) {
  if (DMData->qDicTrans->Active() && !DMData->qDicTrans->IsEmpty())
    ReplaceTranslation(TDMData::TakeOffCarried(sp1, CandidateTranslation(), sp2));
}

String TTranslation::CandidateTranslation() const {
  return TDMData::JoinCarried(sp1,
                              WithLineBreaksOf(DMData->qDicTransTextValue->AsString(), eqDataValueOriginal->AsString()),
                              sp2);
}

String TTranslation::SavedTranslation() const {
  // The box gives its lines back broken with CR LF: they break as the
  // original's do, as translating the project and the candidates write them.
  return TDMData::JoinCarried(sp1, WithLineBreaksOf(mTrans->Text(), eqDataValueOriginal->AsString()), sp2);
}

void TTranslation::actPasteExecute(TObject* Sender) { ReplaceTranslation(Clipboard()->AsText()); }

void TTranslation::btShowDicClick(TObject* Sender) {
  if (!DicEdit) return;
  // A translation typed before stays in the box (and is still asked about),
  // and so does a refused Save of it: it is not told of again.
  const bool Typed = !TranslationKept();
  const String Text = mTrans->Text();
  const std::optional<String> Refused = FRefusedTrans;
  DicEdit->ShowDicEdit(DMData->qDicTransTextID);
  LoadRecord();
  if (Typed) {
    ReplaceTranslation(Text);
    FRefusedTrans = Refused;
  }
}

void TTranslation::lblSetupClick(TObject* Sender) {
  if (OnlineSetting) OnlineSetting->ShowModal();
}

namespace {

// The page's code for a language code: its non-empty mapping, else the code; lower case.
String MappedCode(TStrings* Mapping, const String& Code) {
  String Result = Code;
  if (Mapping) {
    const String Value = Mapping->Values(Code);
    if (!Value.isEmpty()) Result = Value;
  }
  return Result.toLower();
}

String UrlValue(const String& Value) { return QString::fromLatin1(QUrl::toPercentEncoding(Value)); }

}  // namespace

String OnlineTransURL(const String& Template, TStrings* Mapping, const String& Orig, const String& Dest,
                      const String& Text) {
  const QUrl Checked(Template.trimmed());
  const String Scheme = Checked.scheme().toLower();
  if (!Checked.isValid() || (Scheme != QLatin1String("http") && Scheme != QLatin1String("https")) ||
      Checked.host().isEmpty())
    throw EShellError(QStringLiteral("The address of the online translator must be a web address (http:// or "
                                     "https://): \"%1\".")
                          .arg(Template));
  String URL = Template.trimmed();
  URL = StrReplace(QStringLiteral("%orig%"), UrlValue(MappedCode(Mapping, Orig)), URL);
  URL = StrReplace(QStringLiteral("%dest%"), UrlValue(MappedCode(Mapping, Dest)), URL);
  URL = StrReplace(QStringLiteral("%text%"), UrlValue(Text), URL);
  return URL;
}

void TTranslation::actOnlineTransExecute(TObject* Sender) {
  if (!OnlineSetting) return;
  try {
    const String URL = OnlineTransURL(OnlineSetting->eOnlineTransCfg->Text(),
                                      OnlineSetting->mOnlineTransCodeMapping->Lines(), DMData->Host()->LangOrig(),
                                      DMData->Host()->LangDest(), mOrig->Text());
    ShellOpen(URL);
  } catch (const EShellError& E) {
    DlgWarning(HTMLLabelEscape(E.Message()));
  }
}

