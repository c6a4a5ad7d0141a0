// Cell actions of the data grid: check-box cells, dates and times kept as text
// or numbers, and the hint of the cell under the mouse.
#include "vDBGrid.h"
#include "vDBGridOptions.h"

#include "SysUtils.h"
#include "vdbtool.h"
#include "vpictool.h"

namespace {

// The data link's active record moved for a while and always put back.
struct TActiveRecordKeeper {
  // Captures the active record at construction and restores it in the destructor. Errors during
  // that restore are swallowed, because a destructor must not throw.
  TDataLink* Link;
  int Old;
  explicit TActiveRecordKeeper(TDataLink* L) : Link(L), Old(L->ActiveRecord()) {}
  ~TActiveRecordKeeper() {
    try {
      Link->SetActiveRecord(Old);
    } catch (...) {
    }
  }
};

String OneLine(String S, const String& Separator) {
  // CRLF is replaced first so the pair becomes one separator, not two. Example: "a\r\nb" with ";"
  // gives "a;b".
  S.replace(QStringLiteral("\r\n"), Separator);
  S.replace(QLatin1Char('\n'), Separator);
  S.replace(QLatin1Char('\r'), Separator);
  return S;
}

}  // namespace

// ---- check-box cells --------------------------------------------------------------------

bool TvDBGrid::ToggleBoolCell(bool SetFalse, bool SetNull) {
  TDataLink* Link = DataLink();
  // Editing is read before the field changes. The auto-save below then posts only when the record
  // was not already being edited.
  const bool WasEditing = Link && Link->Editing();
  if (!CanEditCurrentCell()) return false;
  TField* F = SelectedField();
  if (!F) return false;
  bool Result = false;
  try {
    // SetNull takes precedence over SetFalse. Boolean fields flip through AsBoolean. Other fields
    // are mapped through FieldAsBooleanDefValue and written as text.
    if (SetNull) F->Clear();
    else if (dynamic_cast<TBooleanField*>(F)) F->SetAsBoolean(SetFalse ? false : !F->AsBoolean());
    else F->SetAsString(FieldAsBooleanDefValue(F, SetFalse ? false : !FieldAsBooleanValue(F)).AsString());
    Result = true;
    // The handler runs only after the change has succeeded.
    if (OnBoolClick) OnBoolClick(this, F->DataSet(), Columns()->Items(SelectedIndex()), F, F->Value());
  } catch (...) {
    // A failed change returns false. If only the handler throws, the result is true. In both cases
    // nothing is posted.
    return Result;
  }
  // A post that fails is the user's to see; the record stays in edit state.
  if (FOptionsEx2->Editors()->BoolAutoSave() && !WasEditing && F->DataSet()) {
    try {
      F->DataSet()->Post();
    } catch (const Exception& E) {
      if (Application) Application->ShowException(E);
    }
  }
  return Result;
}

// ---- dates and times as text or numbers ---------------------------------------------------

TDateTime TvDBGrid::GetFieldDateValue(TField* Field) {
  if (!Field) return 0;
  // Fields not flagged as dates use their native date-time. Numeric fields hold the date as a
  // float. Text fields are parsed, and blank text gives 0.
  if (!IsFieldAsDate(Field)) return Field->AsDateTime();
  if (dynamic_cast<TNumericField*>(Field)) return Field->AsFloat();
  const String S = Field->AsString().trimmed();
  return S.isEmpty() ? TDateTime(0) : StrToDate(S);
}

void TvDBGrid::SetFieldDateValue(TField* Field, TDateTime Value) {
  if (!Field) return;
  if (!IsFieldAsDate(Field)) Field->SetAsDateTime(Value);
  else if (dynamic_cast<TNumericField*>(Field)) Field->SetAsFloat(Value);
  else Field->SetAsString(DateToStr(Value));
}

TDateTime TvDBGrid::GetFieldTimeValue(TField* Field) {
  if (!Field) return 0;
  if (!IsFieldAsTime(Field)) return Field->AsDateTime();
  if (dynamic_cast<TNumericField*>(Field)) return Field->AsFloat();
  // Only the first 8 characters are parsed, so "12:30:45.123" reads as "12:30:45".
  const String S = Field->AsString().left(8).trimmed();
  return S.isEmpty() ? TDateTime(0) : StrToTime(S);
}

void TvDBGrid::SetFieldTimeValue(TField* Field, TDateTime Value) {
  if (!Field) return;
  if (!IsFieldAsTime(Field)) Field->SetAsDateTime(Value);
  else if (dynamic_cast<TNumericField*>(Field)) Field->SetAsFloat(Value);
  else Field->SetAsString(TimeToStr(Value));
}

// ---- hints ----------------------------------------------------------------------------------

void TvDBGrid::GetGraphicHint(TField* Field, String& Hint) {
  TPicture Pic;
  const TvGraphicType T = LoadPictureFromField(Field, &Pic);
  // A picture that loads with zero width counts as empty, the same as no picture at all.
  if (T == TvGraphicType::gtNone || (T != TvGraphicType::gtError && Pic.Width() == 0)) {
    Hint = QStringLiteral("(empty)");
    return;
  }
  if (T == TvGraphicType::gtError) {
    Hint = QStringLiteral("(corrupted)");
    return;
  }
  String Kind;
  switch (T) {
    case TvGraphicType::gtBMP: Kind = QStringLiteral("Bitmap"); break;
    case TvGraphicType::gtJPG: Kind = QStringLiteral("JPEG"); break;
    case TvGraphicType::gtPNG: Kind = QStringLiteral("PNG"); break;
    case TvGraphicType::gtEMF: Kind = QStringLiteral("Metafile"); break;
    default: Kind = QStringLiteral("Picture"); break;
  }
  Hint = Kind + QStringLiteral(": %1 x %2").arg(Pic.Width()).arg(Pic.Height());
  // When a global hint picture is set, the graphic is copied into it and a marker is appended to
  // the text.
  if (TPicture* HintPic = VelmCompConfig().Global_HTMLHintPicture) {
    HintPic->SetGraphic(Pic.Graphic());
    Hint += QStringLiteral("<<HINTIMG>>");
  }
}

bool TvDBGrid::GetCellHintText(TColumn*& Column, String& Hint, bool& Rich) {
  Column = nullptr;
  Hint.clear();
  Rich = false;
  FHintFieldValues->Clear();
  if (!IsActive()) return false;
  // MMoveCoord is the cell under the mouse. Y of -2 is the footer, row 0 is the title when titles
  // are shown, and rows from TitleOffset on are data.
  const int DataCol = RawToDataColumn(MMoveCoord.X);
  if (DataCol < 0 || DataCol >= Columns()->Count()) return false;
  Column = Columns()->Items(DataCol);
  TField* F = Column->Field();
  const auto Masked = [this](TField* Fld, const String& Text) {
    return IsPassword(Fld) ? String(Text.length(), FPasswordChar) : Text;
  };
  if (MMoveCoord.Y == -2) {
    Hint = FFooterRow->GetFooterText(F);
    // Footer text uses '|' as its line break, so it is turned into newlines here.
    Hint.replace(QLatin1Char('|'), QLatin1Char('\n'));
  } else if (Options().Contains(dgTitles) && MMoveCoord.Y == 0) {
    Hint = GetTitleText(Column);
  } else if (F && MMoveCoord.Y >= TitleOffset()) {
    // The keeper puts the record back when this block ends, even when it ends with an exception.
    TActiveRecordKeeper Keep(DataLink());
    try {
      // The data row under the mouse becomes the active record so the field reads that row's
      // value.
      DataLink()->SetActiveRecord(MMoveCoord.Y - TitleOffset());
      if (IsGraphic(F)) {
        GetGraphicHint(F, Hint);
        Rich = true;
      } else if (IsRichEdit(F)) {
        Hint = F->AsString();
        Rich = true;
      } else if (IsMemo(F, false)) {
        Hint = F->AsString();
        Rich = true;
      } else {
        Hint = Masked(F, F->DisplayText());
      }
      // Name=value pairs for every field are collected only when OnGetHintStringEx is set. Each
      // value is flattened to one line with the configured separator.
      if (OnGetHintStringEx && F->DataSet()) {
        const String Sep = VelmCompConfig().vDBGridCfg.CellSingleLineEOLSeparator;
        TFields* Flds = F->DataSet()->Fields();
        for (int I = 0; I < Flds->Count(); ++I) {
          TField* G = Flds->Fields(I);
          const String V = IsMemoField(G) ? G->AsString() : Masked(G, G->DisplayText());
          FHintFieldValues->Add(G->FieldName() + u'=' + OneLine(V, Sep));
        }
      }
    } catch (...) {
      // On failure the hint is cleared, so the method returns false.
      Hint.clear();
    }
  }
  const int Max = FOptionsEx2->Appearance()->HintMaxLength();
  // Example: with Max 10, a 25-character hint becomes 10 characters plus "...". Rich is also set
  // to true.
  if (Max > 0 && Hint.length() > Max) {
    Hint = Hint.left(Max) + QStringLiteral("...");
    Rich = true;
  }
  return !Hint.isEmpty();
}
