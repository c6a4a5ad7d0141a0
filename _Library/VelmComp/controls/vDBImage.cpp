/*
 * Binds the zoomable picture view to one blob field through a field data link. Each data change
 * reloads the field into Picture() and records its kind in ImgGraphicType. Each change made
 * through the view (paste, load, resize, cut, editor) first puts the record into edit state via
 * MayEdit, lets the base view change the picture, and then writes it back with StorePicture. The
 * popup gains a Convert submenu that rewrites the current record or every record as JPEG or BMP. A
 * caption label and a four-button bar are kept beside the view and released through Notification
 * when they are freed elsewhere.
 */
#include "vDBImage.h"

#include "DB.h"
#include "Forms.h"
#include "Menus.h"
#include "vImageEdit.h"
#include "vdlg.h"
#include "vpictool.h"
#include "vtool.h"

#include <algorithm>
#include <cmath>

namespace {

// Tooltips of the four bar buttons, indexed like FBtnArr; each text matches the caption of the
// popup item that the same button runs.
const char* const ButtonHints[4] = {"Zoom - to window", "Zoom in", "Zoom out",
                                    "Edit in new window (brightness, contrast)"};
// The popup item each bar button runs.
const int ButtonItems[4] = {11, 12, 13, 22};

// True only for a non-null dataset in edit or insert state; a null dataset counts as not editing,
// so callers need no separate null check.
bool IsEditState(TDataSet* D) { return D && (D->State() == dsEdit || D->State() == dsInsert); }

}  // namespace

TvDBImage::TvDBImage(TComponent* AOwner) : TvImageZoom(AOwner) {
  // The JPEG-or-BMP default for newly stored pictures comes from the shared component
  // configuration and is read once here.
  SetSaveInJPG(VelmCompConfig().vDBComponentsCfg.JPGAsDefault);
  // Shown in place of an empty field when it holds a graphic of positive width; this view owns it
  // and deletes it.
  FPictureIfEmpty = new TPicture();
  FDataLink = new TFieldDataLink();
  FDataLink->SetControl(this);
  // One handler serves both data change and update requests, so either event simply reloads the
  // picture from the field.
  const TNotifyEvent Change = [this](TObject* Sender) { DataChange(Sender); };
  FDataLink->OnDataChange = Change;
  FDataLink->OnUpdateData = Change;
  FDataLink->OnActiveChange = [this](TObject* Sender) { ActiveChange(Sender); };
  FDBEditLabel = new TDBBoundLabel(this);
  // Free notifications for the label, bar and buttons let Notification clear the matching pointers
  // if they are destroyed first; every later use of them checks for null.
  FDBEditLabel->FreeNotification(this);
  FBoundButtons = new TBoundButtons(this);
  FBoundButtons->RefreshEvent = [this](TObject* Sender) { RefreshToolBar(Sender); };
  FBoundToolBar = new TToolBar(this);
  FBoundToolBar->SetFlat(true);
  FBoundToolBar->SetAlign(alNone);
  FBoundToolBar->FreeNotification(this);
  for (int I = 0; I < 4; ++I) {
    auto* B = new TToolButton(this);
    // Tags 1 to 4 are what ButtonClick uses to pick the popup item from ButtonItems; the first
    // button is a check button whose down state mirrors ReduceToFit.
    B->SetTag(I + 1);
    if (I == 0) B->SetStyle(tbsCheck);
    B->OnClick = [this](TObject* Sender) { ButtonClick(Sender); };
    B->FreeNotification(this);
    FBtnArr[I] = B;
  }

  TPopupMenu* Menu = ImagePopupMenu();
  const TNotifyEvent Click = [this](TObject* Sender) { PopupMenuClick(Sender); };
  // PopupMenuClick dispatches the Convert submenu's tags 41 to 44 to ConvertRecords; the separator
  // gets tag 0, which the dispatcher ignores.
  FConvertItem = NewMenuItem(Menu, QStringLiteral("Convert..."), 40, Click);
  FConvertItem->Add(NewMenuItem(Menu, QStringLiteral("current record to JPG"), 41, Click));
  FConvertItem->Add(NewMenuItem(Menu, QStringLiteral("all records to JPG"), 42, Click));
  FConvertItem->Add(NewMenuItem(Menu, QStringLiteral("-"), 0, Click));
  FConvertItem->Add(NewMenuItem(Menu, QStringLiteral("current record to BMP"), 43, Click));
  FConvertItem->Add(NewMenuItem(Menu, QStringLiteral("all records to BMP"), 44, Click));
  // Inserted as the fourth top-level item of the popup; its visibility follows ShowConvertMenu
  // each time the menu opens.
  Menu->Items()->Insert(3, FConvertItem);
  Menu->Items()->Add(NewMenuItem(Menu, QStringLiteral("-"), 0, Click));
  VelmCompConfig().DoVelmCompGeneralEventSimple(this, VCGE_Created);
}

TvDBImage::~TvDBImage() {
  // The link must not call back into a view being taken down.
  FDataLink->OnDataChange = nullptr;
  FDataLink->OnUpdateData = nullptr;
  FDataLink->OnActiveChange = nullptr;
  delete FDataLink;
  FDataLink = nullptr;
  delete FPictureIfEmpty;
}

void TvDBImage::Loaded() {
  TvImageZoom::Loaded();
  // Re-applies the streamed data source once loading has ended. During loading a fixed source was
  // kept, and the visibility rule from the field applies only outside design time.
  SetDataSource(DataSource());
  if (FDBEditLabel) FDBEditLabel->StoreVisible();
  VelmCompConfig().DoVelmCompGeneralEventSimple(this, VCGE_Loaded);
}

// ---- properties --------------------------------------------------------------------

String TvDBImage::DataField() const { return FDataLink->FieldName(); }

TDataSource* TvDBImage::DataSource() const { return FDataLink->DataSource(); }

void TvDBImage::SetDataSource(TDataSource* Value) {
  // While a form is still loading, a data link whose source is fixed keeps it; in every other case
  // the link takes the new source and the picture is reloaded at once.
  if (!(FDataLink->DataSourceFixed() && IsLoading())) {
    FDataLink->SetDataSource(Value);
    DataChange(this);
  }
  // Registering for free notification lets Notification detach the source if it is destroyed
  // before this view.
  if (Value) Value->FreeNotification(this);
  if (!IsDesigning()) SetVisibleFromField(this, DataSource(), DataField());
}

void TvDBImage::SetDataField(const String& Value) {
  // Changing the field reloads the picture and renames the component from DefaultPrefix and the
  // new field name.
  FDataLink->SetFieldName(Value);
  DataChange(this);
  SetComponentDefaultName(this, FDefaultPrefix, Value);
}

void TvDBImage::SetDefaultPrefix(const String& Value) {
  FDefaultPrefix = Value;
  SetComponentDefaultName(this, FDefaultPrefix, DataField());
}

void TvDBImage::SetShowConvertMenu(bool Value) {
  if (Value == FShowConvertMenu) return;
  FShowConvertMenu = Value;
  if (FConvertItem) FConvertItem->SetVisible(Value);
}

// ---- the field -----------------------------------------------------------------------

void TvDBImage::ActiveChange(TObject* Sender) {
  // Opening or closing the dataset reloads the picture, then lets the field decide whether the
  // view is visible.
  DataChange(Sender);
  SetVisibleFromField(this, DataSource(), DataField());
}

void TvDBImage::DataChange(TObject*) {
  if (FDBEditLabel) FDBEditLabel->SetField(DataSource(), DataField());
  // The old picture and kind are cleared first. With no field (inactive link or unknown field
  // name), the view therefore stays empty with kind gtNone.
  Picture()->SetGraphic(nullptr);
  ImgGraphicType = TvGraphicType::gtNone;
  if (TField* F = FDataLink->Field()) {
    // LoadPictureFromField fills Picture() and reports what it found: gtNone for an empty field,
    // gtError for an unreadable blob, otherwise a picture kind.
    ImgGraphicType = LoadPictureFromField(F, Picture());
    switch (ImgGraphicType) {
      case TvGraphicType::gtNone:
        if (FPictureIfEmpty->Graphic() && FPictureIfEmpty->Width() > 0) {
          SetBackgroundText(String());
          Picture()->Assign(FPictureIfEmpty);
          SetLockOriginalZoom(true);
        } else {
          SetBackgroundText(QStringLiteral("(empty)"));
        }
        break;
      case TvGraphicType::gtError:
        // The blob stays in the field as it is; the view shows nothing of it.
        Picture()->SetGraphic(nullptr);
        SetBackgroundText(QStringLiteral("(corrupted)"));
        break;
      default:
        SetBackgroundText(String());
        SetLockOriginalZoom(false);
        break;
    }
  }
  // Bar buttons are enabled only while the zoom is not locked, so the bar is refreshed after every
  // reload.
  RefreshToolBar();
}

bool TvDBImage::CanModify() {
  // Editable only when all of these hold: the base view allows it, a field is bound and writable,
  // and the link permits changes. In addition, the dataset must already be editing or the source
  // must be allowed to start editing on demand.
  if (!TvImageZoom::CanModify()) return false;
  TField* F = FDataLink->Field();
  if (!F || F->ReadOnly() || !FDataLink->CanModify()) return false;
  TDataSource* S = DataSource();
  return IsEditState(FDataLink->DataSet()) || (S && S->AutoEdit());
}

bool TvDBImage::MayEdit() {
  if (!CanModify()) return false;
  if (TDataSource* S = DataSource()) S->Edit();
  // A source that would not start editing leaves nothing to write into.
  return IsEditState(FDataLink->DataSet());
}

void TvDBImage::ShrinkToMax() {
  TGraphic* G = Picture()->Graphic();
  if (!G) return;
  const int W = G->Width(), H = G->Height();
  // Example with a limit of 800: 1600 x 1200 becomes 800 x 600. With a limit of 100, 4000 x 1
  // becomes 100 x 1, since 0.025 rounds to 0 and is raised to 1.
  const int Longer = std::max(W, H);
  // The longer side comes out at exactly the limit, the other in proportion and
  // never below one pixel.
  const int NW = W == Longer ? FMaxImageSize : std::max(1, int(std::lround(double(W) * FMaxImageSize / Longer)));
  const int NH = H == Longer ? FMaxImageSize : std::max(1, int(std::lround(double(H) * FMaxImageSize / Longer)));
  // The graphic is flattened to a bitmap, resampled into a bitmap of the new size and put back;
  // the stored kind is decided later by StorePicture, not by this bitmap.
  TBitmap Bmp;
  GraphicToBitmap(&Bmp, Picture());
  TBitmap Resized{NW, NH};
  ResampleBitmap(&Bmp, &Resized);
  Picture()->SetGraphic(&Resized);
}

void TvDBImage::StorePicture(TvGraphicType GraphicType) {
  // Nothing is written unless the record is or can be put into edit state; the picture on screen
  // stays as the caller left it.
  if (!MayEdit()) return;
  if (GraphicType == TvGraphicType::gtNone)
    GraphicType = SaveInJPG() ? TvGraphicType::gtJPG : TvGraphicType::gtBMP;
  // The recorded kind follows what is written, so a later store or conversion starts from it.
  ImgGraphicType = GraphicType;
  TGraphic* G = Picture()->Graphic();
  // Shrinking happens only when a limit is set and either side exceeds it; a picture within the
  // limit is stored unscaled.
  if (FMaxImageSize > 0 && G && (G->Width() > FMaxImageSize || G->Height() > FMaxImageSize)) {
    TScreenCursorKeep Keep(crHourGlass);
    ShrinkToMax();
  }
  SavePictureToField(FDataLink->Field(), Picture(), GraphicType);
}

// ---- changes through the view ----------------------------------------------------------

bool TvDBImage::CutImageToClipboard() {
  // A refused edit returns before the base cut, leaving field and picture untouched; only after
  // the base has copied and emptied the picture is the field cleared.
  if (!MayEdit() || !TvImageZoom::CutImageToClipboard()) return false;
  FDataLink->Field()->Clear();
  return true;
}

bool TvDBImage::PasteImageFromClipboard() {
  if (!MayEdit()) return false;
  // The field's kind is kept: a picture pasted over a stored JPEG stays JPEG.
  const TvGraphicType Kind = ImgGraphicType;
  // Base paste always sets ImgGraphicType to gtBMP, which is why the kind was taken beforehand.
  if (!TvImageZoom::PasteImageFromClipboard()) return false;
  // An empty or unreadable field had no picture kind, so the pasted picture is stored in the
  // default kind.
  StorePicture(IsPictureGraphicType(Kind) ? Kind : TvGraphicType::gtNone);
  return true;
}

bool TvDBImage::LoadFromFile(const String& FileName) {
  if (!MayEdit()) return false;
  // Base load sets ImgGraphicType to the kind of file read, and that kind is what gets stored.
  if (!TvImageZoom::LoadFromFile(FileName)) return false;
  StorePicture(ImgGraphicType);
  return true;
}

bool TvDBImage::ResizePic(double Ratio) {
  if (!MayEdit()) return false;
  const TvGraphicType Kind = ImgGraphicType;
  if (!TvImageZoom::ResizePic(Ratio)) return false;
  // The resized bitmap is stored in the kind the field had before the resize.
  StorePicture(Kind);
  return true;
}

bool TvDBImage::ShowEditorWindow() {
  // ieShowModal and ieEditModal open the editor modally; a non-modal editor makes ShowImageEditor
  // return false, so nothing is stored.
  const bool Modal = ShowEditor() == ieShowModal || ShowEditor() == ieEditModal;
  // The record goes into edit state before the editor opens: starting it
  // afterwards would reload the field's picture over the edited one.
  const bool CanEdit = ShowEditor() == ieEditModal && MayEdit();
  if (!ShowImageEditor(nullptr, Picture(), nullptr, CanEdit, Modal)) return false;
  Picture()->Assign(Picture());  // announces the change
  // A picture only looked at is not written back (nor the record edited).
  if (CanEdit) StorePicture(ImgGraphicType);
  return true;
}

// ---- popup menu and conversion ----------------------------------------------------------

void TvDBImage::UpdatePopupMenu(TObject* Sender) {
  TvImageZoom::UpdatePopupMenu(Sender);
  // The submenu's visibility is reapplied each time the popup opens, after the base has updated
  // its own items.
  if (FConvertItem) FConvertItem->SetVisible(FShowConvertMenu);
}

void TvDBImage::PopupMenuClick(TObject* Sender) {
  // The base handles the shared tags first; for tag 31 it has already taken the item's new check
  // state before the current picture is stored again below.
  TvImageZoom::PopupMenuClick(Sender);
  auto* Item = dynamic_cast<TMenuItem*>(Sender);
  if (!Item) return;
  switch (Item->Tag()) {
    case 31:
      // Only a picture read from the field is stored again: an empty field does
      // not receive the stand-in picture, an unreadable blob stays as it is.
      if (IsPictureGraphicType(ImgGraphicType))
        StorePicture(SaveInJPG() ? TvGraphicType::gtJPG : TvGraphicType::gtBMP);
      break;
    case 41: ConvertRecords(TvGraphicType::gtJPG, false); break;
    case 42: ConvertRecords(TvGraphicType::gtJPG, true); break;
    case 43: ConvertRecords(TvGraphicType::gtBMP, false); break;
    case 44: ConvertRecords(TvGraphicType::gtBMP, true); break;
    default: break;
  }
}

bool TvDBImage::ConvertCurrent(TvGraphicType Target) {
  // Returns false without touching the record when it already holds the target kind or holds no
  // readable picture, so a run over all records skips such records.
  if (ImgGraphicType == Target || !IsPictureGraphicType(ImgGraphicType)) return false;
  TDataSet* D = FDataLink->DataSet();
  // A record that was already in edit state stays there; only an edit started here is posted
  // afterwards.
  const bool WasEditing = IsEditState(D);
  if (!WasEditing) D->Edit();
  StorePicture(Target);
  if (!WasEditing) D->Post();
  return true;
}

void TvDBImage::ConvertRecords(TvGraphicType Target, bool AllRecords) {
  TField* F = FDataLink->Field();
  TDataSet* D = FDataLink->DataSet();
  // A read-only view converts nothing either.
  if (!F || !D || ReadOnly() || F->ReadOnly() || FDataLink->ReadOnly() || !F->CanModify()) {
    DlgError(QStringLiteral("Error: Cannot edit record."));
    return;
  }
  // The hourglass cursor and, through WaitKeep's destructor, the closing of the wait window are
  // restored on every way out, including the early returns and the exception path.
  TScreenCursorKeep Keep(crHourGlass);
  struct TWaitKeep {
    ~TWaitKeep() { ShowWaitWindow(String(), nullptr, -1, nullptr); }
  } WaitKeep;
  if (!AllRecords) {
    // Converting one record needs no confirmation and no progress window.
    ConvertCurrent(Target);
    return;
  }
  if (DlgYesNoTitle(QStringLiteral("This action change format of this field for all records in table."),
                    QStringLiteral("Continue?")) != mrYes)
    return;
  // The loop starts at the first record. It ends past the last record, or, after an abort, on the
  // record following the last one converted.
  D->First();
  Aborted = false;
  // RecordCount may be 0, so the divisor is at least 1, and the percentage is computed in 64 bits;
  // example: record index 3 of 12 shows 25 percent.
  const int N = std::max(1, D->RecordCount());
  for (int I = 0; !D->Eof(); ++I) {
    ShowWaitWindow(QStringLiteral("Converting..."), this, int(qint64(I) * 100 / N),
                   [this](TObject*) { Aborted = true; });
    try {
      // ConvertCurrent decides from ImgGraphicType, which DataChange refreshes whenever the data
      // link reports the move to another record.
      ConvertCurrent(Target);
    } catch (const Exception& E) {
      // The record that could not be written goes back as it was; those before stay converted.
      if (IsEditState(D)) D->Cancel();
      ShowWaitWindow(String(), nullptr, -1, nullptr);
      DlgError(QStringLiteral("Record %1 could not be converted: %2").arg(I + 1).arg(E.Message()));
      return;
    }
    D->Next();
    // Processing messages lets the wait window's abort link run and set Aborted before the next
    // record.
    Application->ProcessMessages();
    if (Aborted) break;
  }
}

// ---- label and button bar ------------------------------------------------------------

void TvDBImage::ButtonClick(TObject* Sender) {
  auto* B = dynamic_cast<TToolButton*>(Sender);
  if (!B || B->Tag() < 1 || B->Tag() > 4) return;
  // Each button runs the popup item whose tag comes from ButtonItems through PopupMenuClick, so
  // the bar and the menu share one path, including this class's additions.
  if (TMenuItem* Item = FindMenuItem(ButtonItems[B->Tag() - 1])) PopupMenuClick(Item);
}

void TvDBImage::DoChangeZoom() {
  // Keeps the first (check) button pressed exactly while ReduceToFit is on, whatever changed the
  // zoom.
  if (FBtnArr[0]) FBtnArr[0]->SetDown(ReduceToFit());
  TvImageZoom::DoChangeZoom();
}

void TvDBImage::RefreshToolBar(TObject*) {
  // Nothing is laid out until the bar has a parent and all four buttons still exist; once
  // Notification has cleared a button, the bar is no longer updated.
  if (!FBoundToolBar || !FBoundToolBar->Parent()) return;
  for (TToolButton* B : FBtnArr)
    if (!B) return;
  // The bar is shown only when BoundButtons asks for it and the view itself is visible.
  const bool ShowBar = FBoundButtons->Visible();
  FBoundToolBar->SetVisible(ShowBar && Visible());
  FBoundToolBar->SetFlat(FBoundButtons->Flat());
  FBoundToolBar->SetDoubleBuffered(false);
  FBoundToolBar->SetShowHint(ShowHint());
  FBoundToolBar->SetImages(FBoundButtons->ShowGlyphs() ? FBoundButtons->Images() : nullptr);
  // Glyphs and captions exclude each other: with glyphs the buttons use image indexes 0 to 3,
  // otherwise the semicolon-separated Captions, with missing entries left empty.
  FBoundToolBar->SetShowCaptions(!FBoundButtons->ShowGlyphs());
  const QStringList Captions = FBoundButtons->Captions().split(QLatin1Char(';'));
  // The bar keeps its buttons in the order they joined it: 1 to 4.
  for (TToolButton* B : FBtnArr)
    if (B->Parent() != FBoundToolBar) B->SetParent(FBoundToolBar);
  for (int I = 3; I >= 0; --I) {
    TToolButton* B = FBtnArr[I];
    if (FBoundButtons->ShowGlyphs())
      B->SetImageIndex(I);
    else
      B->SetCaption(I < Captions.size() ? Captions[I] : String());
    B->SetHint(QString::fromLatin1(ButtonHints[I]));
    B->SetEnabled(!LockOriginalZoom());
  }
  // The editor button is hidden when the view has no editor.
  FBtnArr[3]->SetVisible(ShowEditor() != ieNone);
  int Count = 0;
  for (TToolButton* B : FBtnArr)
    if (B->Visible()) ++Count;
  // All buttons as wide as the widest caption needs, so that the bar's size
  // below holds them all.
  FBoundToolBar->SetButtonWidth(23);
  FBoundToolBar->Realign();
  // The minimum width of 23 is applied and the bar realigned first, so each button takes the width
  // its caption needs before the widest is measured.
  int Widest = 23;
  for (TToolButton* B : FBtnArr)
    if (B->Visible()) Widest = std::max(Widest, B->Width());
  FBoundToolBar->SetButtonWidth(Widest);
  FBoundToolBar->Realign();
  const int BW = FBtnArr[0]->Width(), BH = FBtnArr[0]->Height();
  const TBtnPos P = FBoundButtons->Position();
  // Positions up to bpBottomRight lay the buttons out in a row above or below the view; the rest
  // stack them in a column beside it.
  const bool Horizontal = P <= bpBottomRight;
  int W = Horizontal ? Count * BW + 1 : BW + 1;
  int H = Horizontal ? BH + 1 : Count * BH + 1;
  const int L = Left(), T = Top(), VW = Width(), VH = Height();
  int X = L, Y = T;
  if (ShowBar) {
    switch (P) {
      // Example: a view at 100,50 with width 200, four visible 23 x 22 buttons and bpTopRight
      // gives W 93, H 23, X 207 and Y 27, before the one-pixel shift below.
      case bpTopLeft: X = L; Y = T - H; break;
      case bpTopRight: X = L + VW - W; Y = T - H; break;
      case bpBottomLeft: X = L; Y = T + VH; break;
      case bpBottomRight: X = L + VW - W; Y = T + VH; break;
      case bpLeftTop: X = L - W; Y = T; break;
      case bpLeftBottom: X = L - W; Y = T + VH - H; break;
      case bpRightTop: X = L + VW; Y = T; break;
      case bpRightBottom: X = L + VW; Y = T + VH - H; break;
    }
  } else {
    // A hidden bar is still given a small size at the view's corner.
    W = 10;
    H = 10;
  }
  // AutoSize is off while the bounds are set, so they take effect as computed; it is turned back
  // on only for a shown bar.
  FBoundToolBar->SetAutoSize(false);
  FBoundToolBar->SetBounds(X + 1, Y + 1, W, H);
  if (ShowBar) FBoundToolBar->SetAutoSize(true);
  FBtnArr[0]->SetDown(ReduceToFit());
}

void TvDBImage::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  // The label and bar are repositioned after every move or resize of the view.
  TvImageZoom::SetBounds(ALeft, ATop, AWidth, AHeight);
  if (FDBEditLabel) FDBEditLabel->RecalcBounds(false);
  RefreshToolBar();
}

void TvDBImage::SetParent(TWinControl* AParent) {
  TvImageZoom::SetParent(AParent);
  if (FDBEditLabel) {
    // The label and bar live on the view's parent, not on the view, so they move with it to a new
    // parent.
    FDBEditLabel->SetParent(AParent);
    FDBEditLabel->RecalcBounds(false);
  }
  if (FBoundToolBar) FBoundToolBar->SetParent(AParent);
  RefreshToolBar();
}

void TvDBImage::CMEnabledChanged() {
  TvImageZoom::CMEnabledChanged();
  // The label and bar buttons follow the view's enabled state.
  if (FDBEditLabel) FDBEditLabel->SetEnabled(Enabled());
  for (TToolButton* B : FBtnArr)
    if (B) B->SetEnabled(Enabled());
}

void TvDBImage::CMVisibleChanged() {
  TvImageZoom::CMVisibleChanged();
  if (FDBEditLabel) FDBEditLabel->ChangeVisible(Visible());
  RefreshToolBar();
}

void TvDBImage::Notification(TComponent* AComponent, TOperation Operation) {
  TvImageZoom::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  // A destroyed data source is detached through SetDataSource(nullptr), which also reloads the now
  // unbound view.
  if (FDataLink && AComponent == DataSource()) SetDataSource(nullptr);
  // Pointers to parts freed elsewhere are cleared; every later use of them checks for null.
  if (AComponent == FDBEditLabel) FDBEditLabel = nullptr;
  if (AComponent == FBoundToolBar) FBoundToolBar = nullptr;
  for (TToolButton*& B : FBtnArr)
    if (AComponent == B) B = nullptr;
}
