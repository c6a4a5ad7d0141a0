// The form compiler: forms built from form files (properties, events, string
// lists, collections, references, frames, inherited forms, the order of Loaded
// and the create event), and formc's own diagnostics on bad form files.
#include "Forms.h"
#include "Menus.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <vector>

namespace {

// Shared by every test in this file: the Loaded overrides and the create handlers append to it.
// Tests that compare it clear it first, because it is never reset between tests.
std::vector<String> Log;

// A control that records when it is loaded and what it could see then.
class TProbeControl : public TCustomControl {
public:
  using TCustomControl::TCustomControl;
  void Loaded() override {
    // The " (not loading!)" suffix only appears if the loading state was cleared before Loaded
    // ran, so any such entry breaks the expected log in FormBuiltFromItsFormFile.
    Log.push_back(QStringLiteral("loaded %1%2").arg(Name(), IsLoading() ? QString() : QStringLiteral(" (not loading!)")));
    TCustomControl::Loaded();
  }
};

// Collection item whose Title and Width are set through setters by the form file. Width starts at
// -1 so the test can tell an item whose width the form file never set.
class TProbeItem : public TCollectionItem {
public:
  using TCollectionItem::TCollectionItem;
  String Title;
  int Width = -1;
  void SetTitle(const String& V) { Title = V; }
  void SetWidth(int V) { Width = V; }
};

class TProbeColumns : public TOwnedCollection {
public:
  // Passing ItemClassOf<TProbeItem> makes TCollection::Add create TProbeItem objects, which is
  // what lets Add and Items cast with static_cast.
  explicit TProbeColumns(TPersistent* Owner) : TOwnedCollection(Owner, ItemClassOf<TProbeItem>()) {}
  TProbeItem* Add() { return static_cast<TProbeItem*>(TCollection::Add()); }
  TProbeItem* Items(int I) const { return static_cast<TProbeItem*>(TCollection::Items(I)); }
};

// A non-visual component with the kinds of property a form file sets.
class TProbeComponent : public TComponent {
public:
  // FColumns is given this component as owner, so the collection is owned by the component it
  // lives in.
  explicit TProbeComponent(TComponent* AOwner) : TComponent(AOwner), FColumns(this) {}
  // FItems is allocated by its member initializer and owned here; the columns are a plain member
  // and need no delete.
  ~TProbeComponent() override { delete FItems; }
  TStringList* Items() { return FItems; }
  TProbeColumns* Columns() { return &FColumns; }
  void SetTarget(TControl* V) { Target = V; }
  void SetKind(TAlign V) { Kind = V; }
  void SetWidths(const std::vector<int>& V) { Widths = V; }
  void SetData(const QByteArray& V) { Data = V; }
  void Loaded() override {
    // Logs the target's name at Loaded time. Holder's entry "target=Child" shows that references
    // between components are already resolved before any Loaded runs.
    Log.push_back(QStringLiteral("loaded %1 target=%2").arg(Name(), Target ? Target->Name() : QStringLiteral("none")));
    TComponent::Loaded();
  }
  TControl* Target = nullptr;
  TAlign Kind = alNone;
  std::vector<int> Widths;
  QByteArray Data;

private:
  TStringList* FItems = new TStringList;
  TProbeColumns FColumns;
};

class TProbeFrame : public TFrame {
  POLY_FORM_COMPONENTS()

public:
  // InitComponents runs inside the constructor, so the frame reads its own form file, and Inner
  // gets its first Loaded, before the enclosing form applies its changes.
  explicit TProbeFrame(TComponent* AOwner) : TFrame(AOwner) { InitComponents(); }
  TProbeControl* Inner = nullptr;
};

class TProbeForm : public TForm {
  POLY_FORM_COMPONENTS()

public:
  // Init is false only when a descendant constructs this base. The descendant then calls its own
  // InitComponents once, so the components are not built twice.
  explicit TProbeForm(TComponent* AOwner, bool Init = true) : TForm(AOwner) {
    if (Init) InitComponents();
  }
  TProbeControl* Panel1 = nullptr;
  TProbeControl* Child = nullptr;
  TProbeComponent* Holder = nullptr;
  TProbeFrame* Frame1 = nullptr;
  TPopupMenu* PopupMenu1 = nullptr;

  void Loaded() override {
    Log.push_back(QStringLiteral("loaded form %1").arg(Name()));
    TForm::Loaded();
  }
  // The log records whether Sender is the form itself and whether Child is still loading. A false
  // value prints as 0, so "loading=0" means the create event fired after loading finished.
  void FormCreate(TObject* Sender) {
    Log.push_back(QStringLiteral("create, %1 loading=%2").arg(Sender == this ? QStringLiteral("self") : QStringLiteral("other"))
                      .arg(Child->IsLoading()));
  }
  void PanelClick(TObject* Sender) { Clicks.push_back(static_cast<TComponent*>(Sender)->Name()); }
  // Only the coordinates are recorded; the button and shift state are ignored.
  void ChildMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y) {
    Clicks.push_back(QStringLiteral("down %1,%2").arg(X).arg(Y));
  }
  std::vector<String> Clicks;
};

class TProbeChildForm : public TProbeForm {
  typedef TProbeForm inherited;
  POLY_FORM_COMPONENTS()

public:
  // Passes false so only this class's InitComponents runs; the test expects it to read the
  // ancestor's form file before its own.
  explicit TProbeChildForm(TComponent* AOwner) : TProbeForm(AOwner, false) { InitComponents(); }
  TProbeControl* Extra = nullptr;
  // Bound as the create handler by the descendant's form file, replacing FormCreate; the inherited
  // test expects it to be the last log entry.
  void ChildCreate(TObject*) { Log.push_back(QStringLiteral("child create")); }
};

}  // namespace

#include "TPROBECHILDFORM_dfm.inc"
#include "TPROBEFORM_dfm.inc"
#include "TPROBEFRAME_dfm.inc"

TEST(Ui1Formc, FormBuiltFromItsFormFile) {
  Log.clear();
  TProbeForm* F = new TProbeForm(nullptr);
  EXPECT_EQ(F->Name(), QStringLiteral("ProbeForm"));
  EXPECT_EQ(F->Caption(), QString::fromUtf16(u"Probe \u2013 'one'"));
  EXPECT_EQ(F->ClientWidth(), 300);
  EXPECT_EQ(F->Left(), 10);
  EXPECT_EQ(F->Font()->Height(), -12);
  EXPECT_TRUE(F->Font()->Style().Contains(fsBold));
  EXPECT_TRUE(F->KeyPreview());

  // Components: fields set, owned by the form, placed on their parents.
  ASSERT_NE(F->Panel1, nullptr);
  ASSERT_NE(F->Child, nullptr);
  EXPECT_EQ(F->Panel1->Owner(), F);
  EXPECT_EQ(F->Panel1->Parent(), F);
  EXPECT_EQ(F->Child->Parent(), F->Panel1);
  EXPECT_EQ(F->Panel1->Align(), alTop);
  // Aligned to the top, the panel takes the form's full client width of 300; its height, 41, comes
  // from the form file.
  EXPECT_EQ(F->Panel1->BoundsRect(), Bounds(0, 0, 300, 41));
  EXPECT_EQ(F->Panel1->Hint(), QString::fromUtf16(u"Line one\r\nLine two, \u00e9t\u00e9, \u6587\u5b57"));
  EXPECT_EQ(F->Panel1->PopupMenu(), F->PopupMenu1);
  EXPECT_EQ(F->Child->Caption(), QStringLiteral("A long caption continued over two lines and a 'quote'"));
  EXPECT_EQ(F->Child->Anchors(), (TAnchors{akLeft, akTop, akRight}));
  // The children follow their parents: the anchored child stretches with the panel.
  F->SetClientWidth(400);
  // Child is anchored left and right, so it keeps both margins. Widening the form by 100 (300 to
  // 400) widens Child by the same 100, which with an original width of 100 gives 200.
  EXPECT_EQ(F->Child->Width(), 200);

  // A non-visual component: references, enumerators, lists, collections, binary data.
  TProbeComponent* H = F->Holder;
  ASSERT_NE(H, nullptr);
  EXPECT_EQ(H->Target, F->Child);
  EXPECT_EQ(H->Kind, alRight);
  ASSERT_EQ(H->Items()->Count(), 3);
  EXPECT_EQ(H->Items()->Strings(1), QStringLiteral("sec'ond"));
  // The third string is empty, which checks that an empty entry in the form file is kept rather
  // than dropped.
  EXPECT_EQ(H->Items()->Strings(2), QString());
  // The -3 checks that negative numbers in an integer list are read with their sign.
  EXPECT_EQ(H->Widths, (std::vector<int>{10, 20, -3}));
  ASSERT_EQ(H->Columns()->Count(), 2);
  EXPECT_EQ(H->Columns()->Items(0)->Title, QStringLiteral("Name"));
  EXPECT_EQ(H->Columns()->Items(0)->Width, 120);
  // The second column sets no width in the form file, so it keeps its default of -1.
  EXPECT_EQ(H->Columns()->Items(1)->Width, -1);
  // Binary property data is compared byte for byte against its hex digits.
  EXPECT_EQ(H->Data, QByteArray::fromHex("0A0B0CFF"));

  // The inline frame: its own form file first, then the form's changes.
  ASSERT_NE(F->Frame1, nullptr);
  EXPECT_EQ(F->Frame1->Name(), QStringLiteral("Frame1"));
  EXPECT_EQ(F->Frame1->Parent(), F);
  EXPECT_EQ(F->Frame1->Inner->Caption(), QStringLiteral("changed in the form"));
  EXPECT_EQ(F->Frame1->Inner->Tag(), 5);
  EXPECT_EQ(F->Frame1->Inner->Parent(), F->Frame1);
  EXPECT_EQ(F->Frame1->Top(), 41);

  // Order: Loaded on each component in creation order (the form first, all
  // references already set), then the create event once nothing is loading.
  const std::vector<String> Expected = {
      QStringLiteral("loaded Inner"),  // the frame's own reading, inside its constructor
      QStringLiteral("loaded form ProbeForm"),
      QStringLiteral("loaded Panel1"),
      QStringLiteral("loaded Child"),
      QStringLiteral("loaded Holder target=Child"),
      QStringLiteral("loaded Inner"),
      QStringLiteral("create, self loading=0"),
  };
  // "loaded Inner" appears twice: once from the frame's own constructor, and again when the form's
  // reading calls Loaded on every component it created or changed, the frame's inner control
  // included.
  EXPECT_EQ(Log, Expected);

  // Events are bound to the form's member functions.
  F->Show();
  F->Panel1->Click();
  F->Child->MouseDown(mbLeft, TShiftState(), 3, 4);
  EXPECT_EQ(F->Clicks, (std::vector<String>{QStringLiteral("Panel1"), QStringLiteral("down 3,4")}));
  F->Free();
}

TEST(Ui1Formc, SecondInstanceGetsAUniqueName) {
  // Both forms are owned by this stack object and freed when it goes out of scope, so the test
  // does not call Free.
  TComponent Owner(nullptr);
  auto* A = new TProbeForm(&Owner);
  auto* B = new TProbeForm(&Owner);
  EXPECT_EQ(A->Name(), QStringLiteral("ProbeForm"));
  // The second form in the same owner would clash with the first name, so it gets the suffix _1.
  EXPECT_EQ(B->Name(), QStringLiteral("ProbeForm_1"));
}

TEST(Ui1Formc, InheritedFormReadsItsAncestorFirst) {
  Log.clear();
  auto* F = new TProbeChildForm(nullptr);
  EXPECT_EQ(F->Name(), QStringLiteral("ProbeChildForm"));
  EXPECT_EQ(F->Caption(), QStringLiteral("Derived"));
  EXPECT_EQ(F->Panel1->Height(), 50);
  EXPECT_EQ(F->Child->Caption(), QStringLiteral("overridden"));
  EXPECT_EQ(F->Holder->Items()->Count(), 3);  // from the ancestor
  ASSERT_NE(F->Extra, nullptr);
  EXPECT_EQ(F->Extra->Parent(), F);
  // The descendant's create handler replaced the ancestor's; it runs once, last.
  EXPECT_EQ(Log.back(), QStringLiteral("child create"));
  // Panel1 is declared in the ancestor's form file and changed in the descendant's. Exactly one
  // Loaded for it shows the ancestor's components are created once, then modified.
  EXPECT_EQ(std::count(Log.begin(), Log.end(), QStringLiteral("loaded Panel1")), 1);
  F->Free();
}

TEST(Ui1Formc, FormsAreScaledToTheScreen) {
  // At 144 pixels per inch the form file's values scale by 1.5: ClientWidth 300 becomes 450, and
  // the font height -12 becomes -18.
  Screen->SetPixelsPerInch(144);
  auto* F = new TProbeForm(nullptr);
  // Reset immediately after construction so later tests get unscaled forms; the form keeps the 144
  // it was built with.
  Screen->SetPixelsPerInch(0);
  EXPECT_EQ(F->PixelsPerInch(), 144);
  EXPECT_EQ(F->ClientWidth(), 450);
  EXPECT_EQ(F->Panel1->Height(), 62);  // 41 * 1.5 = 61.5, halves away from zero
  EXPECT_EQ(F->Panel1->Width(), 450);
  EXPECT_EQ(F->Font()->Height(), -18);
  // Each value is the unscaled (8, 4, 100, 30) times 1.5.
  EXPECT_EQ(F->Child->BoundsRect(), Bounds(12, 6, 150, 45));
  F->Free();
}

// ---- formc's diagnostics -------------------------------------------------------

namespace {

struct TRun {
  int Exit;
  QString Err;
};

// Runs the form compiler built at the path in POLY_FORMC_EXE with the input and output paths,
// waiting up to 30 seconds. Its exit code and standard error are returned for the checks.
TRun RunFormc(const QString& In, const QString& Out) {
  QProcess P;
  P.start(QStringLiteral(POLY_FORMC_EXE), {In, Out});
  P.waitForFinished(30000);
  return {P.exitCode(), QString::fromUtf8(P.readAllStandardError())};
}

}  // namespace

// Each case is a small, broken form file paired with the line the error must point at and the
// expected message. formc must exit with 1, print "file:line: error: " and write no output file.
TEST(Ui1Formc, BadFormFilesAreRefusedWithTheirLine) {
  struct TCase {
    const char* Text;
    int Line;
    const char* Message;
  } Cases[] = {
      {"object A: TA\n  Caption = 'open\nend\n", 2, "string not closed"},
      {"object A: TA\n  object B: TB\n    Left = 1\n  end\n", 1, "'end' of 'A' missing"},
      {"object A: TA\n  Left 1\nend\n", 2, "'=' expected"},
      {"object A: TA\n  Caption = #99999\nend\n", 2, "bad character code"},
      {"object A: TA\n  Items.Strings = (\n    'a'\n    1)\nend\n", 4, "a string list holds strings only"},
      {"object A: TA\n  OnClick = 'x'\nend\n", 2, "the event OnClick needs the name of a handler"},
      {"object A: TA\n  Tag = [a]\n  Left = (\n  1\nend\n", 3, "list not closed"},
      {"object A: TA\n  object B: TB\n  end\n  object B: TB\n  end\nend\n", 4, "'B' exists already"},
      {"object A: TA\n  Data = { 0A0 }\nend\n", 2, "odd number of digits"},
      {"object A: TA\n  Anchors = [akLeft akTop]\nend\n", 2, "',' or ']' expected"},
      {"object A: TA\n  Left = 1\nend\nend\n", 4, "text after the end"},
      {"A: TA\nend\n", 1, "'object', 'inherited' or 'inline' expected"},
      {"object A: TA\n  Caption = 'x' +\nend\n", 3, "string expected after '+'"},
  };
  QTemporaryDir Dir;
  ASSERT_TRUE(Dir.isValid());
  const QString In = Dir.filePath(QStringLiteral("TBAD.dfm"));
  const QString Out = Dir.filePath(QStringLiteral("TBAD_dfm.inc"));
  for (const TCase& C : Cases) {
    // Removed before every run so the final existence check reflects this case alone, not an
    // earlier run.
    QFile::remove(Out);
    QFile F(In);
    ASSERT_TRUE(F.open(QIODevice::WriteOnly | QIODevice::Truncate));
    F.write(C.Text);
    F.close();
    const TRun R = RunFormc(In, Out);
    EXPECT_EQ(R.Exit, 1) << C.Text;
    EXPECT_TRUE(R.Err.contains(QStringLiteral("TBAD.dfm:%1: error: ").arg(C.Line))) << C.Text << "\n" << R.Err.toStdString();
    EXPECT_TRUE(R.Err.contains(QLatin1String(C.Message))) << C.Text << "\n" << R.Err.toStdString();
    // Nothing half-written.
    EXPECT_FALSE(QFile::exists(Out)) << C.Text;
  }

  // A good file after a bad one: the output appears whole.
  QFile F(In);
  ASSERT_TRUE(F.open(QIODevice::WriteOnly | QIODevice::Truncate));
  // A valid file after the failures checks that formc still writes a complete output. The class
  // name TA in the generated code comes from the object's type.
  F.write("object A: TA\n  OnClick = FormClick\nend\n");
  F.close();
  const TRun R = RunFormc(In, Out);
  EXPECT_EQ(R.Exit, 0) << R.Err.toStdString();
  QFile G(Out);
  ASSERT_TRUE(G.open(QIODevice::ReadOnly));
  const QString Code = QString::fromUtf8(G.readAll());
  // The event binding and the generated InitComponents definition must both be in the output.
  EXPECT_TRUE(Code.contains(QLatin1String("dfmBind(OnClick, this, &TA::FormClick);")));
  EXPECT_TRUE(Code.contains(QLatin1String("void TA::InitComponents()")));
}
