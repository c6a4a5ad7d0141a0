// Field groups of the data grid: their ini text (one section per group, the
// header holding the group's settings, the keys its fields, the master marked
// "M"), the queries of painting and mouse code, keeping a group's columns
// together behind the master, collapsing, and the dragging rules.
#include "vDBGrid.h"

#include "vdbtool.h"
#include "vpictool.h"

#include <algorithm>

namespace {

// Separates the parts of a group section's header.
const String Sep = QStringLiteral("::");

// A header part: "::" inside would split it, so it is written ": :".
String HeaderPart(const String& S) {
  String R = S;
  // For example, "a::b" is written as "a: :b".
  R.replace(Sep, QStringLiteral(": :"));
  return R;
}

// No color is written as an empty part and read back as clNone, so the round trip keeps it.
String ColorPart(TColor C) { return C == clNone ? String() : ColorToText(C); }
TColor PartColor(const String& S) { return S.isEmpty() ? clNone : TextToColor(S); }

// The identifier of a header: its text up to the first "::"; -1 when no number.
int HeaderID(const String& Header) {
  bool Ok = false;
  // When there is no "::", section answers the whole header. "12::Totals::..." gives 12, and a
  // non-numeric first part gives -1.
  const int ID = Header.section(Sep, 0, 0).trimmed().toInt(&Ok);
  return Ok ? ID : -1;
}

}  // namespace

int TvDBGrid::Fields_GetGroupList(TStrings* GroupList) const {
  TStringList Sections;
  FFieldsGroupsIni->ReadSections(&Sections);
  // The sort is by text, so "10::..." comes before "2::...". Each entry carries its ID as its
  // object, with IDs below 0 stored as 0.
  Sections.Sort();
  GroupList->BeginUpdate();
  GroupList->Clear();
  for (int I = 0; I < Sections.Count(); ++I) {
    const String S = Sections.Strings(I);
    GroupList->AddObject(S, reinterpret_cast<TObject*>(NativeInt(std::max(HeaderID(S), 0))));
  }
  GroupList->EndUpdate();
  return GroupList->Count();
}

String TvDBGrid::Fields_GetGroupDefinition(int GroupID) const {
  // Rereads and sorts the ini sections on every call; the first header with a matching ID wins,
  // and the answer is empty when none matches.
  TStringList L;
  Fields_GetGroupList(&L);
  for (int I = 0; I < L.Count(); ++I)
    if (HeaderID(L.Strings(I)) == GroupID) return L.Strings(I);
  return String();
}

bool TvDBGrid::Fields_GetGroupSettingsEx(const String& GroupDefinition, int& GroupID, String& MergedCellTitle,
                                         String& GroupCollapsedTitle, String& ContentCollapsed,
                                         TColor& TitleFontColor, TColor& GroupLineColor, bool& GroupLocked,
                                         TStrings* FieldList) const {
  QStringList Parts;
  String Rest = GroupDefinition;
  // Splits on every "::". The parts are: 0 the ID, 1 the collapsed title, 2 the title font color,
  // 3 the line color, 4 the collapsed content, 5 the locked flag ("1"), 6 the merged title.
  // Missing parts read as empty.
  for (;;) {
    const qsizetype P = Rest.indexOf(Sep);
    if (P < 0) break;
    Parts << Rest.left(P);
    Rest = Rest.mid(P + Sep.size());
  }
  Parts << Rest;
  auto Part = [&](int I) { return I < Parts.size() ? Parts[I] : String(); };
  GroupID = HeaderID(GroupDefinition);
  GroupCollapsedTitle = Part(1);
  TitleFontColor = PartColor(Part(2));
  GroupLineColor = PartColor(Part(3));
  ContentCollapsed = Part(4);
  GroupLocked = Part(5) == u"1";
  MergedCellTitle = Part(6);
  if (FieldList) {
    TStringList Lines;
    FFieldsGroupsIni->ReadSectionValues(GroupDefinition, &Lines);
    FieldList->BeginUpdate();
    FieldList->Clear();
    // The field whose value is "M" in any case is moved to the front as master, and the other keys
    // keep ini order. Keys with empty names are skipped; if two fields are marked "M", the later
    // one ends up first.
    for (int I = 0; I < Lines.Count(); ++I) {
      const String Name = Lines.Names(I);
      if (Name.isEmpty()) continue;
      if (Lines.ValueFromIndex(I).compare(QLatin1String("M"), Qt::CaseInsensitive) == 0) FieldList->Insert(0, Name);
      else FieldList->Add(Name);
    }
    FieldList->EndUpdate();
  }
  // Only a positive ID counts as a valid group.
  return GroupID > 0;
}

bool TvDBGrid::Fields_GetGroupSettings(const String& GroupDefinition, int& GroupID, String& GroupCollapsedTitle,
                                       String& ContentCollapsed, TColor& TitleFontColor, TColor& GroupLineColor,
                                       bool& GroupLocked, TStrings* FieldList) const {
  String Merged;
  // The merged title is read and discarded.
  return Fields_GetGroupSettingsEx(GroupDefinition, GroupID, Merged, GroupCollapsedTitle, ContentCollapsed,
                                   TitleFontColor, GroupLineColor, GroupLocked, FieldList);
}

String TvDBGrid::Fields_SetGroupSettingsEx(int GroupID, const String& MergedCellTitle,
                                           const String& GroupCollapsedTitle, const String& ContentCollapsed,
                                           TColor TitleFontColor, TColor GroupLineColor, bool GroupLocked,
                                           TStrings* FieldList) {
  // The header is built in the same part order the reader splits. Text parts are escaped, while
  // the ID and locked flag are written as they are.
  const String Header = QStringList{String::number(GroupID), HeaderPart(GroupCollapsedTitle),
                                    HeaderPart(ColorPart(TitleFontColor)), HeaderPart(ColorPart(GroupLineColor)),
                                    HeaderPart(ContentCollapsed), GroupLocked ? QStringLiteral("1") : QStringLiteral("0"),
                                    HeaderPart(MergedCellTitle)}
                            .join(Sep);
  // Only positive IDs are stored; for others the header is built and returned but nothing is
  // written.
  if (GroupID > 0) {
    const String Old = Fields_GetGroupDefinition(GroupID);
    // The header text changes with the settings, so the old section is erased first to keep one
    // section per group. With no FieldList nothing is rewritten, which removes the group.
    if (!Old.isEmpty()) FFieldsGroupsIni->EraseSection(Old);
    if (FieldList)
      for (int I = 0; I < FieldList->Count(); ++I)
        FFieldsGroupsIni->WriteString(Header, FieldList->Strings(I), I == 0 ? QStringLiteral("M") : QStringLiteral("0"));
    TStringList Text;
    FFieldsGroupsIni->GetStrings(&Text);
    // FFieldsGroups is refreshed from the ini text, so it always mirrors the last write.
    FFieldsGroups->Assign(&Text);
  }
  return Header;
}

String TvDBGrid::Fields_SetGroupSettings(int GroupID, const String& GroupCollapsedTitle, const String& ContentCollapsed,
                                         TColor TitleFontColor, TColor GroupLineColor, bool GroupLocked,
                                         TStrings* FieldList) {
  return Fields_SetGroupSettingsEx(GroupID, String(), GroupCollapsedTitle, ContentCollapsed, TitleFontColor,
                                   GroupLineColor, GroupLocked, FieldList);
}

TGroupInfo TvDBGrid::GetFieldGroupInfo(TField* Fld, bool Regardless) const {
  TGroupInfo G;
  G.Field = Fld;
  G.GroupID = -1;
  // Without active groups (unless Regardless), a field or a linked dataset, the answer carries
  // GroupID -1 and default settings.
  if ((!FOptionsEx2->Groups()->Active() && !Regardless) || !Fld || !IsDatasetLinked()) return G;
  TStringList Groups;
  Fields_GetGroupList(&Groups);
  for (int I = 0; I < Groups.Count(); ++I) {
    const String Header = Groups.Strings(I);
    // The first section in sorted order that has the field name as a key decides the group.
    if (!FFieldsGroupsIni->ValueExists(Header, Fld->FieldName())) continue;
    TStringList Names;
    int ID = -1;
    Fields_GetGroupSettingsEx(Header, ID, G.MergedCellTitle, G.GroupCollapsedTitle, G.ContentCollapsedMask,
                              G.TitleFontColor, G.GroupLineColor, G.GroupLocked, &Names);
    G.GroupID = ID;
    G.IsGrouped = ID > 0;
    if (Names.Count() > 0) {
      G.IsMaster = Names.Strings(0).compare(Fld->FieldName(), Qt::CaseInsensitive) == 0;
      // The master is the first field of the group's list. If the dataset has no field of that
      // name, MasterField stays null.
      G.MasterField = G.IsMaster ? Fld : DataSource()->DataSet()->FindField(Names.Strings(0));
    }
    break;
  }
  return G;
}

TGroupInfo TvDBGrid::GetColumnGroupInfo(int ACol, bool SkipHidden) const {
  // ACol is a raw grid column. With SkipHidden it moves on to the next visible data column; past
  // the end, the field is null and the answer has GroupID -1.
  int I = const_cast<TvDBGrid*>(this)->RawToDataColumn(ACol);
  if (SkipHidden)
    while (I >= 0 && I < Columns()->Count() && !Columns()->Items(I)->Visible()) ++I;
  TField* F = I >= 0 && I < Columns()->Count() ? Columns()->Items(I)->Field() : nullptr;
  return GetFieldGroupInfo(F);
}

bool TvDBGrid::IsSameGroupAsNext(int ACol) const {
  // True only for a master whose next visible column belongs to the same group, which is how an
  // expanded group is recognised. Only that one column is checked.
  const TGroupInfo G = GetColumnGroupInfo(ACol, false);
  if (!G.IsGrouped || !G.IsMaster) return false;
  const int DataCol = const_cast<TvDBGrid*>(this)->RawToDataColumn(ACol);
  for (int I = DataCol + 1; I < Columns()->Count(); ++I) {
    if (!Columns()->Items(I)->Visible()) continue;
    const TGroupInfo N = GetFieldGroupInfo(Columns()->Items(I)->Field());
    return N.IsGrouped && N.GroupID == G.GroupID;
  }
  return false;
}

bool TvDBGrid::IsFieldGroupMasterVisible(TField* Fld) const {
  const TGroupInfo G = GetFieldGroupInfo(Fld);
  if (!G.IsGrouped || !G.MasterField) return false;
  // The first column showing the master field decides; false when none shows it.
  for (int I = 0; I < Columns()->Count(); ++I)
    if (Columns()->Items(I)->Field() == G.MasterField) return Columns()->Items(I)->Visible();
  return false;
}

bool TvDBGrid::IsFieldGroupMasterExpanded(TField* Fld) const {
  if (!Fld) return false;
  int Last = -1;
  // The last column bound to the field is used when several show it.
  for (int I = 0; I < Columns()->Count(); ++I)
    if (Columns()->Items(I)->Field() == Fld) Last = I;
  return Last >= 0 && IsSameGroupAsNext(const_cast<TvDBGrid*>(this)->DataToRawColumn(Last));
}

bool TvDBGrid::GetCollapsedGroupTitle(TField* Fld, String& Text) const {
  const TGroupInfo G = GetFieldGroupInfo(Fld);
  // The title is used only for a collapsed master with a non-empty collapsed title.
  if (!G.IsMaster || G.GroupCollapsedTitle.isEmpty() || IsFieldGroupMasterExpanded(Fld)) return false;
  Text = G.GroupCollapsedTitle;
  return true;
}

bool TvDBGrid::GetCollapsedGroupText(TField* Fld, String& Text) const {
  const TGroupInfo G = GetFieldGroupInfo(Fld);
  if (!G.IsMaster || G.ContentCollapsedMask.isEmpty() || IsFieldGroupMasterExpanded(Fld)) return false;
  TDataSet* DS = DataSource()->DataSet();
  // Answers true even for an inactive or empty dataset, with empty text. Otherwise the field tags
  // between "<<" and ">>" are filled from the current record.
  Text = DS->Active() && !DS->IsEmpty()
             ? ExpandFieldTags(G.ContentCollapsedMask, DS, QStringLiteral("<<"), QStringLiteral(">>"), String(), false)
             : String();
  return true;
}

void TvDBGrid::SetGroupColumnsVisible(int GroupID, bool Visible) {
  // Negative IDs are ignored. Masters and members without a master field are left as they are.
  if (GroupID < 0) return;
  BeginUpdate();
  for (int I = 0; I < Columns()->Count(); ++I) {
    TColumn* C = Columns()->Items(I);
    const TGroupInfo G = GetFieldGroupInfo(C->Field());
    if (G.GroupID != GroupID || !G.MasterField || G.IsMaster) continue;
    C->SetVisible(Visible);
    // A member shown with no width gets its default width, so it does not come back invisible.
    if (Visible && C->Width() <= 0) C->SetWidth(C->DefaultWidth());
  }
  EndUpdate();
  // Same-width and auto-width layouts are recalculated because the visible column set changed.
  if (FColumnWidth == cwSameWidth || FColumnWidth == cwAutoWidth) SetColumnWidth(FColumnWidth, 0);
  Invalidate();
}

void TvDBGrid::CollapseGroup(int GroupID) { SetGroupColumnsVisible(GroupID, false); }
void TvDBGrid::ExpandGroup(int GroupID) { SetGroupColumnsVisible(GroupID, true); }
void TvDBGrid::CollapseGroup(TField* Fld) {
  const TGroupInfo G = GetFieldGroupInfo(Fld);
  if (G.IsGrouped) CollapseGroup(G.GroupID);
}
void TvDBGrid::ExpandGroup(TField* Fld) {
  const TGroupInfo G = GetFieldGroupInfo(Fld);
  if (G.IsGrouped) ExpandGroup(G.GroupID);
}
void TvDBGrid::CollapseAll() {
  TStringList L;
  Fields_GetGroupList(&L);
  for (int I = 0; I < L.Count(); ++I) CollapseGroup(HeaderID(L.Strings(I)));
}
void TvDBGrid::ExpandAll() {
  TStringList L;
  Fields_GetGroupList(&L);
  for (int I = 0; I < L.Count(); ++I) ExpandGroup(HeaderID(L.Strings(I)));
}

void TvDBGrid::FixedGroupedCol(bool SwitchGroupOn, bool RestoreDefaults) {
  // RestoreDefaults replaces the group definitions before any arranging.
  if (RestoreDefaults) FFieldsGroups->Assign(FFieldsGroupsDefault);
  if (SwitchGroupOn && !FOptionsEx2->Groups()->Active()) {
    FOptionsEx2->Groups()->SetActive(true);  // arranges the columns itself
    return;
  }
  if (!FOptionsEx2->Groups()->Active() || !IsDatasetLinked()) return;
  TDBGridColumns* Cols = Columns();
  const int N = Cols->Count();
  auto GroupOf = [&](int I) { return GetFieldGroupInfo(Cols->Items(I)->Field()); };
  // Each pull of a member from before its master moves it behind; the bound
  // only guards against columns that name one field twice.
  int Guard = N * N + N;
  BeginUpdate();
  // A master with a member before it pulls that member to the master's index, which shifts the
  // master left by one. For example, with B (member), A (master), C, B moves to index 1, giving A,
  // B, C, and A is visited again.
  for (int M = 0; M < N && Guard > 0; ++M, --Guard) {
    const TGroupInfo G = GroupOf(M);
    if (!G.IsGrouped || !G.IsMaster) continue;
    const bool Hidden = !Cols->Items(M)->Visible();
    int Before = -1;
    for (int I = 0; I < M && Before < 0; ++I) {
      const TGroupInfo O = GroupOf(I);
      if (O.IsGrouped && O.GroupID == G.GroupID && !O.IsMaster) Before = I;
    }
    if (Before >= 0) {
      TColumn* C = Cols->Items(Before);
      C->SetIndex(M);
      // Members take on a hidden master's hidden state, so a hidden master hides its whole group.
      if (Hidden) C->SetVisible(false);
      M -= 2;  // the master now stands one further left; the loop steps onto it
      continue;
    }
    int Last = M;
    // Members after the master are gathered directly behind it in their present order. Members
    // that are already adjacent stay put, and other columns between them shift right.
    for (int I = M + 1; I < N; ++I) {
      const TGroupInfo O = GroupOf(I);
      if (!O.IsGrouped || O.GroupID != G.GroupID || O.IsMaster) continue;
      TColumn* C = Cols->Items(I);
      if (I != Last + 1) C->SetIndex(Last + 1);
      if (Hidden) C->SetVisible(false);
      ++Last;
    }
  }
  EndUpdate();
  Invalidate();
}

TRect TvDBGrid::GetGroupBandRect(const TRect& CellRect) const {
  TRect R = CellRect;
  // The group band lies below the title line text and the filter text bar, and has the group band
  // height.
  R.Top += FTitleLineText->SumHeight + FOptionsEx2->Filters()->TextBarTopHeight();
  R.Bottom = R.Top + FOptionsEx2->Groups()->GroupBandHeight();
  return R;
}

TRect TvDBGrid::GetCollapseButtonRect(const TRect& CellRect) const {
  return CollapseButtonRectInBand(GetGroupBandRect(CellRect));
}

TRect TvDBGrid::CollapseButtonRectInBand(const TRect& Band) const {
  // The button is one pixel larger than the scaled size. It is centred in the band, or with a
  // merged cell it sits half a band height in from the reading-start edge. With Band from 0 to
  // 100, height 20 and Size 10, the answer is (5, 5, 15, 15).
  const int Size = ScaleValue(FOptionsEx2->Groups()->CollapseBtnSize()) + 1;
  int CX = (Band.Left + Band.Right) / 2;
  if (FOptionsEx2->Groups()->ShowMergedCell())
    CX = (BiDiMode() == bdRightToLeft) ? Band.Right - Band.Height() / 2 : Band.Left + Band.Height() / 2;
  const int CY = (Band.Top + Band.Bottom) / 2;
  return TRect(CX - Size / 2, CY - Size / 2, CX - Size / 2 + Size, CY - Size / 2 + Size);
}

bool TvDBGrid::IsInCollapseButton(const TRect& CellRect, const TPoint& P, int ACol) const {
  // Only a group master shows a collapse button, and only when groups can be expanded.
  if (!FOptionsEx2->Groups()->CanExpand()) return false;
  const TGroupInfo G = GetColumnGroupInfo(ACol, false);
  if (!G.IsGrouped || !G.IsMaster) return false;
  TRect R = GetCollapseButtonRect(CellRect);
  // A 2-pixel margin around the button still counts as a hit.
  R.Left -= 2, R.Top -= 2, R.Right += 2, R.Bottom += 2;
  return P.X >= R.Left && P.X < R.Right && P.Y >= R.Top && P.Y < R.Bottom;
}

bool TvDBGrid::IsInMergedCell(const TRect& CellRect, const TPoint& P, int ACol) const {
  if (!FOptionsEx2->Groups()->ShowMergedCell() || !GetColumnGroupInfo(ACol, false).IsGrouped) return false;
  TRect R = GetGroupBandRect(CellRect);
  // The band's edges, 2 pixels at the sides and 1 at top and bottom, are not counted as hits.
  R.Left += 2, R.Right -= 2, R.Top += 1, R.Bottom -= 1;
  return P.X >= R.Left && P.X < R.Right && P.Y >= R.Top && P.Y < R.Bottom;
}

bool TvDBGrid::CheckColumnDrag(int& Origin, int& Destination, const TPoint& MousePt) {
  if (!TDBGrid::CheckColumnDrag(Origin, Destination, MousePt)) return false;
  // Only drags the base class allows are checked further, and with groups off or no move they are
  // allowed as they are.
  if (!FOptionsEx2->Groups()->Active() || Origin == Destination) return true;
  auto Info = [&](int ACol) {
    return ACol >= IndicatorOffset() && ACol < ColCount() ? GetColumnGroupInfo(ACol, false) : TGroupInfo{};
  };
  int D = Destination;
  // When moving right, D is the slot after the destination. If the column before it is grouped,
  // hidden columns are skipped, so the drop lands after a group's hidden members.
  if (Destination > Origin) {
    ++D;
    if (Info(D - 1).IsGrouped) {
      while (D < ColCount() && !Columns()->Items(RawToDataColumn(D))->Visible()) ++D;
      Destination = D - 1;
    }
  }
  const TGroupInfo O = Info(Origin), DI = Info(D), PI = Info(D - 1);
  const bool DInside = DI.IsGrouped && !DI.IsMaster;
  // An ungrouped column may not be dropped before a group member, which would split the group.
  if (!O.IsGrouped) return !DInside;
  const bool NextToOwn = (PI.IsGrouped && PI.GroupID == O.GroupID) || (DI.IsGrouped && DI.GroupID == O.GroupID);
  // Next to its own group, only a non-master member may move, and not in front of its own master.
  if (NextToOwn) return !O.IsMaster && !(DI.IsGrouped && DI.GroupID == O.GroupID && DI.IsMaster);
  // Away from its own group, only a master, moving the whole group, may go, and never into another
  // group.
  return O.IsMaster && !DInside;
}
