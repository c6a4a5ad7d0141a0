// Outside data sources that a connection shows as tables, read-only:
// spreadsheets (.xlsx/.xlsm, .xls), folders of delimited text files and of
// dBase files, and databases reached through ODBC. Each reader lists its
// tables and reads one table whole; the connection copies what a query names
// into its private in-memory database.
#pragma once

#include "ADOSupport.h"
#include "Variants.h"

#include <QStringList>
#include <memory>
#include <vector>

struct TFormatSettings;

struct TSourceColumn {
  String Name;
  TAccessColumnKind Kind = TAccessColumnKind::WideString;
  int Size = 255;  // characters of a text column
  // A text column holding values the source held as numbers or dates (a
  // sheet's column of numbers and texts): those are written in the C notation
  // ("1.125", "2020-01-05"), and are to be read so.
  bool CNotation = false;
  // A text file's column whose every value is a number written as its own
  // text ("10", "2.5"; not "007", "1.10"): it holds those numbers, and each
  // value's text as the file holds it is OwnNumberText of it.
  bool WrittenNumbers = false;
};

struct TSourceTable {
  std::vector<TSourceColumn> Columns;
  std::vector<std::vector<Variant>> Rows;  // each as long as Columns; Null for no value
  std::vector<TSourceNote> Notes;
};

class TDataSourceReader {
public:
  virtual ~TDataSourceReader() = default;
  // The file or folder read, for messages.
  virtual String SourceName() const = 0;
  virtual QStringList TableNames() = 0;
  // Reads one table (a name TableNames gave) whole; raises EDatabaseError
  // naming the file (and sheet or row where it applies) on bad data.
  virtual TSourceTable ReadTable(const String& Name) = 0;
  // Whether Name, not one of TableNames, still names a table ReadTable reads
  // (a dBase table by its file's name).
  virtual bool NamesTable(const String& Name) { return false; }
};

// The reader for a connection string's items, or nullptr when the string
// names a database of our own engine (Jet/ACE without spreadsheet, text or
// dBase extended properties). Raises EDatabaseError for what cannot be read
// (a server provider, an unsafe ODBC driver key, a missing file or folder).
std::unique_ptr<TDataSourceReader> CreateDataSourceReader(const std::vector<TConnectionStringItem>& Items,
                                                          const String& Provider);

// ---- pieces the readers share ------------------------------------------------

// The most cells a table read from outside may hold; larger ones are refused.
constexpr qint64 MaxSourceCells = 20'000'000;
// The largest source file (or part of a package) read.
constexpr qint64 MaxSourceBytes = qint64(1) << 30;

// Names the columns from a header row (HDR=Yes) or as F1, F2... Empty or
// repeated header names take the F<n> name of their column.
std::vector<TSourceColumn> SourceColumnsFromHeader(const std::vector<Variant>* Header, int ColumnCount);

// Decides each column's kind from its values: all yes/no values a Boolean, all
// dates a DateTime, all whole numbers within 32 bits an Integer, whole numbers
// of 64 bits a Largeint, all numbers a Float; otherwise text (a long text beyond 255 characters), with every value
// turned into its text so nothing is lost (numbers and dates in the C notation,
// which marks the column CNotation). Text values keep as they are.
void DecideSourceColumnKinds(TSourceTable& Table);

// The text a number of a WrittenNumbers column was written as: a whole
// number's digits, a double's shortest digits that read back to it, in the
// C notation and without an exponent ("10", "2.5", "0.0001").
String OwnNumberText(const Variant& V);
// Whether S is the own text of the number it writes (OwnNumberText): "10",
// "-2.5", "0.1", not "007", "1.10", "+5", "1E3", "-0" or digits beyond what a
// 64-bit whole number or a double holds exactly. Whole tells a whole number.
bool IsOwnNumberText(const String& S, bool* Whole = nullptr);

// A cell that holds a value: row and column from 0.
struct TSheetCell {
  int Row = 0, Col = 0;
  Variant Value;
};

// A table from a sheet's rows of cells: leading empty rows and columns cut
// away, the first row naming the columns when Header, kinds decided. Errors are
// the cells holding an error value (Null in Rows), each Value the text naming
// it; each below the header becomes a note of its column.
TSourceTable TableFromSheetCells(std::vector<std::vector<Variant>> Rows, bool Header,
                                 const std::vector<TSheetCell>& Errors = {});

// Refuses a table beyond Max cells (naming Where).
void CheckSourceCells(qint64 Rows, qint64 Columns, const String& Where, qint64 Max = MaxSourceCells);

// A workbook's sheets shown as tables named "Sheet$", as the spreadsheet
// drivers do.
QStringList SheetTableNames(const QStringList& Sheets);
// The index of the sheet a table name ("Sheet$" or "Sheet", letter case
// ignored) stands for; raises EDatabaseError naming the workbook when none.
int SheetOfTableName(const QStringList& Sheets, const String& Table, const String& FileName);

// Readers of the single formats.
std::unique_ptr<TDataSourceReader> CreateXlsxSourceReader(const String& FileName, bool Header);
std::unique_ptr<TDataSourceReader> CreateXlsSourceReader(const String& FileName, bool Header);
// The rows of a sheet's cells from A1 to the last row and column that hold a
// value: Rows[r][c] is row r+1, column c+1, Null for no value. Raises
// EDatabaseError naming Where when that is more than MaxSourceCells.
std::vector<std::vector<Variant>> SheetRowsOfCells(std::vector<TSheetCell> Cells, const String& Where);
// The sheets of a binary workbook (.xls) with the cells that hold a value.
// The workbook is read by the reader program beside the application (a
// damaged file may crash the library it reads with): raises EDatabaseError
// naming the file (and sheet) when it cannot be read, is damaged, or a sheet
// exceeds MaxSourceCells.
struct TXlsSheetCells {
  String Name;
  std::vector<TSheetCell> Cells;
};
std::vector<TXlsSheetCells> ReadXlsWorkbookCells(const String& FileName);
// The reader program to run; empty (as it starts): "xlsread" beside the
// program (the build puts it beside the application's programs in build/bin).
extern String Global_XlsReaderProgram;
// Text: Delimiter is the field separator; a null QChar takes each file's own
// (DetectTextDelimiter). Each value as the file holds it: the field a value
// goes to reads it. A column of numbers each written as its own text holds
// those numbers (WrittenNumbers), every other column is text.
std::unique_ptr<TDataSourceReader> CreateTextSourceReader(const String& Folder, bool Header, QChar Delimiter);
// The separator a delimited text uses, of tab, ";" and ",": read as the parser
// reads it (ParseDelimitedText), the one that gives each of the first records
// the same number of fields, at least two, with its quotes well formed (a
// quoted field ends before a separator or the line end), tab before ";"
// before ","; failing that, the one found most often that splits every record
// (records of different lengths); else one that keeps every record one field
// (a file of one column), unless a quote opened after a separator is never
// closed; else the one found most often, one with well-formed quotes first;
// else ",". Where Numbers (the user's settings) write decimal commas, a comma
// between two digits in a record that reads as one number there
// (IsOneNumberText: "4136,5268"; also beside a unit, a word, a sign, brackets
// or a currency sign: "2,00 €", "12,5 kg", "12,5kg", "2,5-", "(2,5)") counts
// for nothing, and "," is not taken when each of its commas stands between
// digits while another separator splits every record ("1,5;2,5;3,5" /
// "4,5;5,5" is read at ";").
QChar DetectTextDelimiter(const String& Text, const TFormatSettings& Numbers);
std::unique_ptr<TDataSourceReader> CreateDBaseSourceReader(const String& Folder);
std::unique_ptr<TDataSourceReader> CreateOdbcSourceReader(const std::vector<TConnectionStringItem>& Items);

// Parses delimited text into rows of texts: fields split at Delimiter outside
// quotes; a field that starts with a quote runs to its closing quote (quotes
// doubled inside) and may hold separators and line breaks; a quote elsewhere is
// text; lines without content are no rows. An unclosed quote raises
// EDatabaseError naming FileName and its line; so does a text of more than
// MaxCells fields (CheckSourceCells), as soon as the parse passes them.
std::vector<std::vector<String>> ParseDelimitedText(const String& Text, QChar Delimiter, const String& FileName,
                                                    qint64 MaxCells = MaxSourceCells);

// Reads a dBase table file (with its .dbt/.fpt memo file when it has memo
// fields); deleted rows are left out.
TSourceTable ReadDBaseFile(const String& FileName);
