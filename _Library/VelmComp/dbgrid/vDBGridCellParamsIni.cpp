// interim until the owner's version lands: the rule list's ini form while the
// list keeps each rule as its ini lines ("Field=...", "Operator=...").
#include "IniFiles.h"
#include "vDBGrid.h"

namespace {

// A non-empty GridKey is used exactly as given. With no key and no grid, the empty key is
// returned. Otherwise the key is the owner's name, "." and the grid's name, so a grid without an
// owner gives ".Name".
String RulesKey(TCellParamsCondList* L, const String& GridKey) {
  if (!GridKey.isEmpty() || !L->Grid()) return GridKey;
  TvDBGrid* G = L->Grid();
  return (G->Owner() ? G->Owner()->Name() : String()) + QLatin1Char('.') + G->Name();
}

String RuleSection(const String& Key, int I) { return Key + QStringLiteral(".CellParamsCond%1").arg(I); }

}  // namespace

// The count is written even when it is 0. Each rule's lines that have a name become keys of its
// own section; lines without a name are not stored.
void TCellParamsCondList::StoreToIniContent(TStrings* IniContent, const String& GridKey) {
  const String K = RulesKey(this, GridKey);
  TMemIniFile Ini{String()};
  Ini.WriteString(K, QStringLiteral("CellParamsCondCount"), String::number(Count()));
  for (int I = 0; I < Count(); ++I) {
    TStringList Lines;
    Lines.SetText(Items()->Strings(I));
    for (int J = 0; J < Lines.Count(); ++J)
      if (!Lines.Names(J).isEmpty()) Ini.WriteString(RuleSection(K, I), Lines.Names(J), Lines.ValueFromIndex(J));
  }
  // IniContent is emptied first, so afterwards it holds only the rule sections.
  IniContent->Clear();
  Ini.GetStrings(IniContent);
  if (FGrid) FGrid->Invalidate();
}

void TCellParamsCondList::LoadFromIniContent(TStrings* IniContent, const String& GridKey) {
  const String K = RulesKey(this, GridKey);
  TMemIniFile Ini{String()};
  Ini.SetStrings(IniContent);
  // A missing or zero count keeps the current rules. Reading stops at the first missing section,
  // so a gap in the numbering drops every later rule.
  const int N = Ini.ReadInteger(K, QStringLiteral("CellParamsCondCount"), 0);
  if (N > 0) {
    Clear();
    for (int I = 0; I < N && Ini.SectionExists(RuleSection(K, I)); ++I) {
      TStringList Values;
      Ini.ReadSectionValues(RuleSection(K, I), &Values);
      Add(Values.Text().trimmed());
    }
  }
  if (FGrid) FGrid->Invalidate();
}
