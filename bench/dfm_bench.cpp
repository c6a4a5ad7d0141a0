// Speed of the form-file parser and the localized writer on a large form.
#include "u_procdfm.h"

#include <benchmark/benchmark.h>
#include <vector>

namespace {

// A large form: panels of labels, edits, memos with string lists, grids with
// collections, pictures with binary data; about 20 MB of text.
const QStringList& LargeForm() {
  // Built once on the first call, through a static lambda. Both benchmarks reuse the same 3000
  // panels, each with six child objects.
  static const QStringList Lines = [] {
    QStringList L;
    L << "object MainForm: TMainForm" << "  Left = 0" << "  Top = 0" << "  Caption = 'Main window'";
    for (int P = 0; P < 3000; ++P) {
      const QString N = QString::number(P);
      L << "  object Panel" + N + ": TPanel" << "    Left = 8" << "    Top = " + N << "    Width = 600"
        << "    Height = 120" << "    Caption = ''" << "    TabOrder = " + N;
      L << "    object Label" + N + ": TLabel" << "      Left = 8" << "      Top = 8" << "      Width = 80"
        << "      Height = 13" << "      Caption = 'Customer name '#8211' number " + N + "'"
        << "      FocusControl = Edit" + N << "    end";
      L << "    object Edit" + N + ": TEdit" << "      Left = 100" << "      Top = 8" << "      Width = 200"
        << "      Height = 21" << "      Hint = 'Type the customer'#39's name here'#13#10'(required)'"
        << "      TabOrder = 0" << "      OnChange = EditChange" << "    end";
      L << "    object Memo" + N + ": TMemo" << "      Left = 8" << "      Top = 40"
        << "      Lines.Strings = (" << "        'First line of the notes'" << "        'Second line'"
        << "        'Third line with a longer text that goes on for a while')"
        << "      ScrollBars = ssVertical" << "    end";
      L << "    object Grid" + N + ": TDBGrid" << "      Align = alBottom"
        << "      Options = [dgTitles, dgIndicator, dgColumnResize, dgColLines, dgRowLines]" << "      Columns = <"
        << "        item" << "          FieldName = 'NAME'" << "          Title.Caption = 'Name'"
        << "          Width = 120" << "        end" << "        item" << "          FieldName = 'CITY'"
        << "          Title.Caption = 'City'" << "        end>" << "    end";
      L << "    object Image" + N + ": TImage" << "      Picture.Data = {";
      for (int I = 0; I < 4; ++I)
        L << "        0A544A504547496D616765F6000000424DF60000000000000076000000280000001000";
      L << "        00000000}" << "    end";
      // A text split into two literals joined by "+", which the parser must rejoin.
      L << "    object Long" + N + ": TLabel" << "      Caption = "
        << "        'This text is long enough that it had to be split into several lit' +"
        << "        'erals joined by plus signs, as the converter writes long texts.'" << "    end";
      L << "  end";
    }
    L << "end";
    return L;
  }();
  return Lines;
}

// Counts characters plus two per line for CR LF; for example, "end" counts 5.
qint64 SizeOf(const QStringList& Lines) {
  qint64 N = 0;
  for (const QString& S : Lines) N += S.size() + 2;  // CR LF
  return N;
}

// Hands the writer its translation rows in order. Pos is the cursor, and Eof holds once it reaches
// the end.
class TBenchRows : public TDFMRowCursor {
public:
  struct TRow {
    String Component, Property, Original, Translated;
  };
  std::vector<TRow> Rows;
  size_t Pos = 0;
  bool Eof() const override { return Pos >= Rows.size(); }
  // Pos is clamped to the last row, so reading at Eof returns the last row rather than indexing
  // past the end.
  String ComponentName() const override { return Rows[std::min(Pos, Rows.size() - 1)].Component; }
  String PropertyName() const override { return Rows[std::min(Pos, Rows.size() - 1)].Property; }
  String ValueOriginal() const override { return Rows[std::min(Pos, Rows.size() - 1)].Original; }
  String ValueTranslated() const override { return Rows[std::min(Pos, Rows.size() - 1)].Translated; }
  bool Ignore() const override { return false; }
  // Stops at the row count, so repeated Next calls leave Eof true.
  void Next() override {
    if (Pos < Rows.size()) ++Pos;
  }
};

// The rows the loader makes of the tree, every one translated.
std::vector<TBenchRows::TRow> RowsOf(const TTreeNodes& Tree) {
  std::vector<TBenchRows::TRow> Rows;
  for (TTreeNode* N = Tree.GetFirstNode(); N; N = N->GetNext()) {
    // Only leaf nodes with a parent hold a property value.
    if (N->HasChildren() || !N->Parent()) continue;
    // The component name comes from the parent's text split at " : ", and the property and value
    // come from the node's text split at " = ".
    const String Comp = SplitAt(" : ", N->Parent()->Text(), false);
    String Prop = SplitAt(" = ", N->Text(), false);
    const String Value = SplitAt(" = ", N->Text(), true);
    // Marked list lines have their "[" index removed from the property name. Consecutive lines of
    // the same component and property are merged into one row, each value followed by CR LF.
    if (N->Data() == DFMListLineMark) {
      Prop = SplitAt("[", Prop, false);
      if (!Rows.empty() && Rows.back().Component == Comp && Rows.back().Property == Prop) {
        Rows.back().Original += Value + "\r\n";
        continue;
      }
      // The first line of a list starts a row whose translation is three fixed lines, so a memo's
      // three Lines.Strings become one row.
      Rows.push_back({Comp, Prop, Value + "\r\n", "Erste Zeile\r\nZweite Zeile\r\nDritte Zeile"});
    } else if (!Value.isEmpty()) {
      // Other properties get a row only when their value is not empty, translated as a prefix plus
      // the value.
      Rows.push_back({Comp, Prop, Value, "\u00dcbersetzt: " + Value});
    }
  }
  return Rows;
}

// Each iteration parses the whole form into the same tree. The node count is read after the loop.
void BM_ParseDFM(benchmark::State& State) {
  const QStringList& Source = LargeForm();
  TTreeNodes Tree;
  for (auto _ : State) {
    ProcessDFM("MainForm", &Tree, Source, nullptr);
    benchmark::DoNotOptimize(Tree.Count());
  }
  // Throughput is based on the character count from SizeOf.
  State.SetBytesProcessed(State.iterations() * SizeOf(Source));
  State.counters["nodes"] = Tree.Count();
}
BENCHMARK(BM_ParseDFM)->Unit(benchmark::kMillisecond);

// The tree and the rows are built once before the loop. Only the writing pass, given an output
// list and the row cursor, is timed.
void BM_WriteDFM(benchmark::State& State) {
  const QStringList& Source = LargeForm();
  TTreeNodes Tree;
  ProcessDFM("MainForm", &Tree, Source, nullptr);
  TBenchRows Rows;
  Rows.Rows = RowsOf(Tree);
  int Mismatches = 0;
  for (auto _ : State) {
    QStringList Out;
    // Rewinds the cursor so each pass consumes the rows from the first one.
    Rows.Pos = 0;
    ProcessDFM("MainForm", &Tree, Source, &Out, {&Rows, {}, &Mismatches, {}});
    benchmark::DoNotOptimize(Out.size());
  }
  State.SetBytesProcessed(State.iterations() * SizeOf(Source));
  // Mismatches is never reset, so it sums the mismatches of all iterations.
  State.counters["mismatches"] = Mismatches;
}
BENCHMARK(BM_WriteDFM)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
