/*
 * Tests TStringList: splitting text at CR, LF or CRLF and writing CRLF, name=value access, sorted
 * lists under each duplicates mode, delimited and comma text, editing bounds, change events under
 * BeginUpdate, owned objects and Assign. Most tests run a table of cases through one loop and echo
 * the input on failure, and Lines gives a list's strings for comparison.
 */
#include "Classes.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

QStringList Lines(const TStrings& L) { return L.ToStringList(); }

// ---- text ------------------------------------------------------------------

// A list's lines (SetText, SplitTextLines): a final break adds none. The parts
// between the breaks (SplitAtLineBreaks): a final break is followed by an empty line.
// The lines, each followed by the break that ended it, give the text again.
TEST(StringList, TextSplitsAtEveryBreakAndWritesCrLf) {
  struct Case {
    const char* Text;
    QStringList Expected;
    QStringList Parts;
  };
  // "\r\r\n" is a CR break followed by a CRLF break, hence the empty line between them, while
  // "\n\r" is two breaks, not one. Empty text has no lines but one empty part.
  const std::vector<Case> Cases = {
      {"", {}, {""}},
      {"a", {"a"}, {"a"}},
      {"a\r\n", {"a"}, {"a", ""}},
      {"a\r\nb\nc\rd", {"a", "b", "c", "d"}, {"a", "b", "c", "d"}},
      {"a\n\nb\n", {"a", "", "b"}, {"a", "", "b", ""}},
      {"\r\n", {""}, {"", ""}},
      {"a\r\r\nb", {"a", "", "b"}, {"a", "", "b"}},
      {"a\n\r", {"a", ""}, {"a", "", ""}},
  };
  for (const Case& C : Cases) {
    TStringList L;
    L.SetText(QString::fromLatin1(C.Text));
    EXPECT_EQ(Lines(L), C.Expected) << C.Text;
    EXPECT_EQ(SplitTextLines(QString::fromLatin1(C.Text)), C.Expected) << C.Text;
    EXPECT_EQ(SplitAtLineBreaks(QString::fromLatin1(C.Text)), C.Parts) << C.Text;
    // The stale entry shows that SplitTextLines replaces the breaks list. It must hold one break
    // per line, with an empty break for a last line that had none.
    QStringList Breaks{"stale"};
    const QStringList Split = SplitTextLines(QString::fromLatin1(C.Text), &Breaks);
    ASSERT_EQ(Breaks.size(), Split.size()) << C.Text;
    QString Joined;
    for (int I = 0; I < Split.size(); ++I) Joined += Split[I] + Breaks[I];
    EXPECT_EQ(Joined, QString::fromLatin1(C.Text));
  }
  TStringList L;
  L.SetText(QStringLiteral("x\ny\rz"));
  // Text writes CRLF after every line, including the last, whatever breaks were read.
  EXPECT_EQ(L.Text(), QStringLiteral("x\r\ny\r\nz\r\n"));
}

// ---- names and values -----------------------------------------------------

TEST(StringList, NamesAndValues) {
  TStringList L;
  // Each line splits at its first "=". "novalue" has no "=", so both its name and value are empty,
  // and "=empty" has an empty name.
  L.SetText(QStringLiteral("Alpha=1\nnovalue\nBeta=two=2\n=empty\nGamma="));
  struct Case {
    int Index;
    const char* Name;
    const char* Value;
  };
  const std::vector<Case> Cases = {
      {0, "Alpha", "1"}, {1, "", ""}, {2, "Beta", "two=2"}, {3, "", "empty"}, {4, "Gamma", ""},
  };
  for (const Case& C : Cases) {
    EXPECT_EQ(L.Names(C.Index), QString::fromLatin1(C.Name)) << C.Index;
    EXPECT_EQ(L.ValueFromIndex(C.Index), QString::fromLatin1(C.Value)) << C.Index;
  }
  // Values matches the name ignoring case and returns everything after the first separator.
  EXPECT_EQ(L.Values(QStringLiteral("ALPHA")), QStringLiteral("1"));
  EXPECT_EQ(L.Values(QStringLiteral("beta")), QStringLiteral("two=2"));
  EXPECT_EQ(L.IndexOfName(QStringLiteral("novalue")), -1);  // a line without separator has no name
  EXPECT_EQ(L.IndexOfName(QStringLiteral("gamma")), 4);

  L.SetValues(QStringLiteral("alpha"), QStringLiteral("9"));  // replaces, keeping the given name
  EXPECT_EQ(L[0], QStringLiteral("alpha=9"));
  L.SetValues(QStringLiteral("Delta"), QStringLiteral("4"));  // missing: added at the end
  EXPECT_EQ(L[L.Count() - 1], QStringLiteral("Delta=4"));
  L.SetValues(QStringLiteral("Beta"), QString());  // empty: the line goes
  EXPECT_EQ(L.IndexOfName(QStringLiteral("Beta")), -1);
  // The name "alpha" is kept, and the new value is stored whole even though it contains "=".
  L.SetValueFromIndex(0, QStringLiteral("a=b"));
  EXPECT_EQ(L[0], QStringLiteral("alpha=a=b"));

  L.SetNameValueSeparator(u':');
  // With ':' as the separator, "=" is ordinary text inside the value.
  L.Add(QStringLiteral("Key:Val=ue"));
  EXPECT_EQ(L.Values(QStringLiteral("key")), QStringLiteral("Val=ue"));

  TStringList Cs;
  Cs.SetCaseSensitive(true);
  Cs.Add(QStringLiteral("Name=1"));
  // Case sensitivity governs both name lookup and whole-line IndexOf.
  EXPECT_EQ(Cs.IndexOfName(QStringLiteral("name")), -1);
  EXPECT_EQ(Cs.IndexOf(QStringLiteral("name=1")), -1);
  EXPECT_EQ(Cs.IndexOf(QStringLiteral("Name=1")), 0);
}

// ---- sorted lists ----------------------------------------------------------

TEST(StringList, SortedAddWithEachDuplicatesMode) {
  struct Case {
    TDuplicates Mode;
    QStringList Expected;
    bool Raises;
  };
  // Each mode is tried by adding "BANANA" while "Banana" is present, which is a duplicate because
  // the list ignores case by default. dupIgnore drops it, dupAccept inserts it, and dupError
  // raises and leaves the list unchanged.
  const std::vector<Case> Cases = {
      {dupIgnore, {"apple", "Banana", "cherry"}, false},
      {dupAccept, {"apple", "BANANA", "Banana", "cherry"}, false},
      {dupError, {"apple", "Banana", "cherry"}, true},
  };
  for (const Case& C : Cases) {
    TStringList L;
    L.SetSorted(true);
    L.SetDuplicates(C.Mode);
    for (const char* S : {"cherry", "Banana", "apple"}) L.Add(QString::fromLatin1(S));
    int Index = -1;
    try {
      Index = L.Add(QStringLiteral("BANANA"));
      EXPECT_FALSE(C.Raises) << C.Mode;
    } catch (const EStringListError& E) {
      EXPECT_TRUE(C.Raises) << C.Mode;
      EXPECT_EQ(E.Message(), QStringLiteral("String list does not allow duplicates"));
    }
    EXPECT_EQ(Lines(L), C.Expected) << C.Mode;
    if (!C.Raises) {
      EXPECT_EQ(Index, 1);  // dupIgnore: the line already there; dupAccept: the new one before it
    }
  }
}

TEST(StringList, SortedTextLoadsAsAddingLineByLine) {
  const QStringList Input{"b", "A", "a", "c", "B", "a"};
  for (TDuplicates Mode : {dupIgnore, dupAccept}) {
    TStringList OneByOne, Whole;
    for (TStringList* L : {&OneByOne, &Whole}) {
      L->SetDuplicates(Mode);
      L->SetSorted(true);
    }
    for (const String& S : Input) OneByOne.Add(S);
    // Text set on a sorted list must give the same lines, order and duplicate handling as adding
    // them one by one.
    Whole.SetText(Input.join(u'\n'));
    EXPECT_EQ(Lines(Whole), Lines(OneByOne)) << Mode;
  }
  TStringList L;
  L.SetDuplicates(dupError);
  L.SetSorted(true);
  // "X" duplicates "x" when case is ignored, so dupError raises during SetText.
  EXPECT_THROW(L.SetText(QStringLiteral("x\ny\nX")), EStringListError);
}

TEST(StringList, SortedListRulesAndFind) {
  TStringList L;
  L.SetText(QStringLiteral("delta\nAlpha\ncharlie\nbravo"));
  // Turning Sorted on sorts the lines already present, ignoring case, so "Alpha" comes first.
  L.SetSorted(true);
  EXPECT_EQ(Lines(L), (QStringList{"Alpha", "bravo", "charlie", "delta"}));
  int Index = -1;
  EXPECT_TRUE(L.Find(QStringLiteral("CHARLIE"), Index));
  EXPECT_EQ(Index, 2);
  // A failed Find still sets Index, to the insertion point: "bz" would go at 2, before "charlie".
  EXPECT_FALSE(L.Find(QStringLiteral("bz"), Index));
  EXPECT_EQ(Index, 2);  // where it would go
  EXPECT_EQ(L.IndexOf(QStringLiteral("DELTA")), 3);
  // Each of these would put a line at a chosen index and could break the order, so a sorted list
  // raises instead.
  EXPECT_THROW(L.Insert(0, QStringLiteral("x")), EStringListError);
  EXPECT_THROW(L.SetStrings(0, QStringLiteral("x")), EStringListError);
  EXPECT_THROW(L.Move(0, 1), EStringListError);
  EXPECT_THROW(L.Exchange(0, 1), EStringListError);

  // Case-sensitive sorting keeps the alphabet together, lower case first.
  TStringList C;
  C.SetCaseSensitive(true);
  C.SetDuplicates(dupAccept);
  C.SetSorted(true);
  for (const char* S : {"b", "B", "a", "A", "b"}) C.Add(QString::fromLatin1(S));
  // Letters stay in alphabet order with lower case before upper within each letter, and duplicates
  // sit together. IndexOf("B") finds only the exact match, at 4.
  EXPECT_EQ(Lines(C), (QStringList{"a", "A", "b", "b", "B"}));
  EXPECT_EQ(C.IndexOf(QStringLiteral("B")), 4);
}

TEST(StringList, SortAndCustomSortCarryObjects) {
  TObject A, B, C;
  TStringList L;
  L.AddObject(QStringLiteral("10"), &A);
  L.AddObject(QStringLiteral("9"), &B);
  L.AddObject(QStringLiteral("100"), &C);
  L.Sort();
  // Sort compares the strings as text, so "100" comes before "9".
  EXPECT_EQ(Lines(L), (QStringList{"10", "100", "9"}));
  // The comparer receives the list and two indices and returns a difference-like sign. The object
  // checks below show that objects move with their strings.
  L.CustomSort([](TStringList* List, int I1, int I2) {
    return List->Strings(I1).toInt() - List->Strings(I2).toInt();
  });
  EXPECT_EQ(Lines(L), (QStringList{"9", "10", "100"}));
  EXPECT_EQ(L.Objects(0), &B);
  EXPECT_EQ(L.Objects(2), &C);
}

// ---- delimited text --------------------------------------------------------

TEST(StringList, DelimitedTextReading) {
  struct Case {
    const char* Input;
    QChar Delimiter;
    bool Strict;
    QStringList Expected;
  };
  // Unless strict, blanks also separate items and surrounding blanks are trimmed. Quotes group an
  // item and a doubled quote is literal; an unclosed quote runs to the end. A trailing delimiter
  // adds an empty item, and empty input gives an empty list. The "old" line shows that setting the
  // text replaces the content.
  const std::vector<Case> Cases = {
      {"a,b,c", u',', false, {"a", "b", "c"}},
      {"a b,c", u',', false, {"a", "b", "c"}},  // blanks separate unless strict
      {"a b,c", u',', true, {"a b", "c"}},
      {"  a , b  ", u',', false, {"a", "b"}},
      {"  a , b  ", u',', true, {"  a ", " b  "}},
      {"\"a b\",\"c\"\"d\"", u',', false, {"a b", "c\"d"}},
      {"a,,b", u',', false, {"a", "", "b"}},
      {",a", u',', false, {"", "a"}},
      {"a,", u',', false, {"a", ""}},
      {"\"\"", u',', false, {""}},
      {"\"unclosed, x", u',', false, {"unclosed, x"}},
      {"x;\"y;z\";", u';', true, {"x", "y;z", ""}},
      {"", u',', false, {}},
  };
  for (const Case& C : Cases) {
    TStringList L;
    L.Add(QStringLiteral("old"));
    L.SetDelimiter(C.Delimiter);
    L.SetStrictDelimiter(C.Strict);
    L.SetDelimitedText(QString::fromLatin1(C.Input));
    EXPECT_EQ(Lines(L), C.Expected) << C.Input << " strict=" << C.Strict;
  }
}

TEST(StringList, DelimitedTextWritingRoundTrips) {
  struct Case {
    QStringList Lines;
    bool Strict;
    const char* Expected;
  };
  // An item is quoted when it holds the delimiter, a quote, or (unless strict) a blank, with inner
  // quotes doubled. A single empty line is written as two quotes, so it reads back as one line
  // rather than none.
  const std::vector<Case> Cases = {
      {{"a", "b"}, false, "a,b"},
      {{"a b", "c"}, false, "\"a b\",c"},
      {{"a b", "c"}, true, "a b,c"},
      {{"x,y", "say \"hi\""}, false, "\"x,y\",\"say \"\"hi\"\"\""},
      {{"a", "", "b"}, false, "a,,b"},
      {{""}, false, "\"\""},
      {{}, false, ""},
  };
  for (const Case& C : Cases) {
    TStringList L;
    L.SetStrictDelimiter(C.Strict);
    L.AddStrings(C.Lines);
    EXPECT_EQ(L.DelimitedText(), QString::fromLatin1(C.Expected));
    TStringList Back;
    Back.SetStrictDelimiter(C.Strict);
    Back.SetDelimitedText(L.DelimitedText());
    EXPECT_EQ(Lines(Back), C.Lines) << C.Expected;
  }
  // CommaText ignores the list's own delimiter settings.
  TStringList L;
  L.SetDelimiter(u';');
  L.SetQuoteChar(u'\'');
  L.SetStrictDelimiter(true);
  L.SetCommaText(QStringLiteral("a b;c,'d'"));
  EXPECT_EQ(Lines(L), (QStringList{"a", "b;c", "'d'"}));
  EXPECT_EQ(L.CommaText(), QStringLiteral("a,b;c,'d'"));
  EXPECT_EQ(L.Delimiter(), u';');
  // DelimitedText uses the list's own settings: "b;c" contains the delimiter and "'d'" the quote
  // character, so both are quoted, with the inner quotes doubled.
  EXPECT_EQ(L.DelimitedText(), QStringLiteral("a;'b;c';'''d'''"));
}

// ---- editing, events, ownership --------------------------------------------

TEST(StringList, EditingAndBoundsErrors) {
  TStringList L;
  L.AddStrings(QStringList{"a", "b", "c", "d"});
  // Move(0, 3) takes out "a" and reinserts it at index 3.
  L.Move(0, 3);
  EXPECT_EQ(Lines(L), (QStringList{"b", "c", "d", "a"}));
  L.Exchange(0, 3);
  EXPECT_EQ(Lines(L), (QStringList{"a", "c", "d", "b"}));
  L.Insert(1, QStringLiteral("x"));
  L.Delete(0);
  EXPECT_EQ(Lines(L), (QStringList{"x", "c", "d", "b"}));
  EXPECT_THROW(L.Strings(4), EStringListError);
  EXPECT_THROW(L.Delete(-1), EStringListError);
  // Insert accepts indices up to Count (4), so 6 is out of range.
  EXPECT_THROW(L.Insert(6, QString()), EStringListError);
  try {
    L.Objects(7);
    FAIL();
  } catch (const EStringListError& E) {
    // The message carries the offending index.
    EXPECT_EQ(E.Message(), QStringLiteral("List index out of bounds (7)"));
  }
}

TEST(StringList, ChangeEventsAreBracketedByUpdates) {
  TStringList L;
  QStringList Log;
  // OnChanging fires before each edit and OnChange after it, here with the count at that moment.
  L.OnChanging = [&](TObject*) { Log << QStringLiteral("changing"); };
  L.OnChange = [&](TObject*) { Log << QStringLiteral("change%1").arg(L.Count()); };
  L.Add(QStringLiteral("a"));
  EXPECT_EQ(Log, (QStringList{"changing", "change1"}));
  Log.clear();
  L.BeginUpdate();
  L.Add(QStringLiteral("b"));
  L.BeginUpdate();
  L.Delete(0);
  L.EndUpdate();
  // Inside an update, only the first edit fires OnChanging, and OnChange waits until the outermost
  // EndUpdate. Nested pairs are counted, so the inner EndUpdate fires nothing.
  EXPECT_EQ(Log, (QStringList{"changing"}));
  L.EndUpdate();
  EXPECT_EQ(Log, (QStringList{"changing", "change1"}));
  Log.clear();
  L.SetText(QStringLiteral("1\n2\n3"));  // one change for the whole text
  EXPECT_EQ(Log, (QStringList{"changing", "change3"}));
}

class TCounted : public TObject {
public:
  // The shared counter goes up on construction and down on destruction, so it shows how many
  // instances are alive.
  explicit TCounted(int* Alive) : FAlive(Alive) { ++*FAlive; }
  ~TCounted() override { --*FAlive; }

private:
  int* FAlive;
};

TEST(StringList, OwnedObjectsAreFreedWithTheirLines) {
  int Alive = 0;
  {
    // True makes the list own its objects, freeing each with its line.
    TStringList L(true);
    for (int I = 0; I < 4; ++I) L.AddObject(QString::number(I), new TCounted(&Alive));
    L.Delete(0);
    EXPECT_EQ(Alive, 3);
    L.SetText(QStringLiteral("x"));  // replacing the text deletes the old lines
    EXPECT_EQ(Alive, 0);
    // This object is freed when L is destroyed at the end of the scope.
    L.AddObject(QStringLiteral("y"), new TCounted(&Alive));
  }
  EXPECT_EQ(Alive, 0);
}

TEST(StringList, AssignCopiesLinesObjectsAndRules) {
  TObject O;
  TStringList Src;
  Src.SetCaseSensitive(true);
  Src.SetDuplicates(dupAccept);
  Src.SetSorted(true);
  Src.AddObject(QStringLiteral("b"), &O);
  Src.Add(QStringLiteral("a"));
  Src.Add(QStringLiteral("a"));
  Src.SetDelimiter(u'|');
  TStringList Dst;
  Dst.Add(QStringLiteral("old"));
  // Assign replaces Dst's lines, so "old" disappears. It copies the objects as pointers along with
  // the sort, case and duplicates rules and the delimiter; Src already holds "a", "a", "b" in
  // sorted order.
  Dst.Assign(&Src);
  EXPECT_EQ(Lines(Dst), (QStringList{"a", "a", "b"}));
  EXPECT_EQ(Dst.Objects(2), &O);
  EXPECT_TRUE(Dst.Sorted());
  EXPECT_TRUE(Dst.CaseSensitive());
  EXPECT_EQ(Dst.Delimiter(), u'|');
  TPersistent P;
  // A plain TPersistent is not a string list, so Assign raises EConvertError.
  EXPECT_THROW(Dst.Assign(&P), EConvertError);
}

}  // namespace
