// Reading and writing the text form of form files (.dfm).
//
// ProcessDFM rebuilds a tree of the file's objects and texts (parse mode) and,
// given an output list, writes the file again with every string property and
// string list replaced by its translation from the project rows of the form
// (writer mode). Lines it does not need (numbers, identifiers, sets, brackets of
// collections, binary data) pass through unchanged, and so do the lines of a
// text that keeps its value (not translated, its row not of its property, or
// its row loaded from another text than the file now holds).
// A string list's row holds its items each followed by CR LF; a translated list
// is written one item per line of its text, but an item that holds line breaks
// stays one item while the translation has as many lines as the source list.
// Blanks and tabs at the end of a line are read as if they were not there. A
// translated list keeps the source's lines of the items that stay, and ends the
// others' lines as the source does (with a blank or without).
#pragma once

#include "Classes.h"
#include "TreeNodes.h"

#include <QStringList>
#include <functional>

// A form file that cannot be read: the message names the file and the line.
POLY_DECLARE_EXCEPTION(EDFMError, Exception)

// The project rows of one form, in stored order, as the writer consumes them:
// positioned on the first row by the caller, moved on by one row per written
// property, then over the rows no text took. The application binds its project-data query; tests use a list.
class TDFMRowCursor {
public:
  virtual ~TDFMRowCursor() = default;
  // True when the cursor has moved past the last row (or there is none).
  virtual bool Eof() const = 0;
  virtual String ComponentName() const = 0;
  virtual String PropertyName() const = 0;
  // The text the row was loaded with: its translation is written only where
  // the file still holds that text.
  virtual String ValueOriginal() const = 0;
  virtual String ValueTranslated() const = 0;
  // The text is marked as ignored by the user.
  virtual bool Ignore() const = 0;
  // Moves to the next row; after the last row Eof() becomes true.
  virtual void Next() = 0;
};

// What ProcessDFM reports to and reads from besides the lines.
struct TDFMContext {
  // The rows of the form (writer mode). Without rows the source texts are written.
  TDFMRowCursor* Rows = nullptr;
  // Receives one message-log line per mismatch (writer mode): a row of another
  // component or property ("Property mismatch"; when the row holds a
  // translation, not marked as ignored, it is named with its text and that
  // translation, which the written file then holds nowhere: a component
  // removed from the middle of a form shifts the rows after its own), or of
  // the property but loaded from another text than the file holds ("Text
  // mismatch", naming both texts as literals). The file's own text is written
  // in all cases.
  // Then one line per translated row left over ("Translation left over",
  // naming its component, property, text and translation): the file holds
  // fewer texts than the form has rows, so the last rows meet no text and
  // their translations are written nowhere. Rows without a translation and
  // rows marked as ignored are not named.
  std::function<void(const String& Line)> AddRes;
  // Increased by one per mismatch of either kind (writer mode).
  int* MismatchNum = nullptr;
  // The form file, named in error messages (the form name when empty).
  String FileName;
  // The code page of the written file when it is one (the file was read in the
  // legacy code page): a translated text that it holds in full is written with
  // its characters in the literals, like the file's own texts. Otherwise, and
  // with none, every character above 127 is written as a #code. A kept byte
  // goes into a file with a code page as its byte, into one without as '?'.
  // A file in a code page is kept from reading as UTF-8 where that can be: when
  // its bytes would be valid UTF-8, its translated texts are written with
  // #codes and kept bytes that would read as UTF-8 are parted by a line break
  // (a quote after the first byte); when that is not enough, every text above
  // 7 bits is written so, untranslated ones too.
  TEncoding* TextEncoding = nullptr;
  // Increased by one per translated row left over (writer mode).
  int* LeftOverNum = nullptr;
};

// The node Data of a line of a string list.
inline void* const DFMListLineMark = reinterpret_cast<void*>(1);

// Clears Tree and processes every line of Source. Output nil: parse mode, nothing
// is written and no row consumed. Output given: the result's lines are appended
// to it, all at once when the whole file has been processed; a file that cannot
// be read raises EDFMError and leaves Output as it was. FormName is used in the
// mismatch message. Tree nil: the tree is built internally and dropped.
void ProcessDFM(const String& FormName, TTreeNodes* Tree, TStrings* Source, TStrings* Output,
                const TDFMContext& Context = {});
// The same on plain string lists.
void ProcessDFM(const String& FormName, TTreeNodes* Tree, const QStringList& Source, QStringList* Output,
                const TDFMContext& Context = {});
// The localized text of a whole form file (writer mode on its lines): every
// line ends as it ended in Source, with CR LF, LF or a lone CR, the last one
// without a line break when Source's had none, so that a form saved without
// translations is its source again. The lines written for a translated text
// end as the source line that closes the text did (the file's first line
// break where that is the last line, without one, and more lines follow).
String LocalizedFormText(const String& FormName, TTreeNodes* Tree, const String& Source,
                         const TDFMContext& Context = {});

// The text before (After false) or after (After true) the first Sep in S; when
// Sep does not occur, S itself (before) or empty (after).
String SplitAt(const String& Sep, const String& S, bool After);
inline void SplitAt(const String& Sep, const String& S, bool After, String& Part) { Part = SplitAt(Sep, S, After); }

// Decodes one line of a string expression: the characters of its literals and
// #codes go to Value, everything outside them (trimmed) to Rest: "+" when the
// expression goes on on the next line, ")" after the last item of a string list.
// A doubled apostrophe inside a literal is one apostrophe. Raises EConvertError
// for a character code above 65535 (a code is one UTF-16 code unit).
void ParseStringExpr(const String& S, String& Rest, String& Value);

// How QuoteString writes the characters above 127 and the kept bytes (the bytes
// a double-byte code page read as no character, Encoding.h).
enum class TLiteralForm {
  // Characters above 127 as #codes; a kept byte, which no #code stands for, as
  // '?' (a form file in UTF-8, UTF-16 or plain ASCII).
  Codes,
  // Characters above 127 as #codes, a kept byte as its byte inside the quotes
  // (a form file in a code page that lacks a character of the text).
  CodesKeepingBytes,
  // Characters above 127 and kept bytes inside the quotes (a form file in a code
  // page that holds every character of the text).
  Raw,
};

// Encodes S as a form-file literal: printable 7-bit characters in quotes, the
// apostrophe, control characters and everything above 127 as #codes (as Form
// says); '' when empty. The last kept byte of a run written as its byte ends
// its literal (EndsKeptRun), so that the file's code page never reads it
// together with the next character; what follows is a #code (a literal opened
// right after one reads as an apostrophe). S is one piece of a text as
// TextPieceEnd cuts it, so that its kept bytes read back as they are.
String QuoteString(const String& S, TLiteralForm Form = TLiteralForm::Codes);
inline void QuoteString(const String& S, String& Literal) { Literal = QuoteString(S); }

// True when a parsed tree holds a text the loader makes a row of: a property or
// a string-list line inside the first top-level object.
bool HasFormTexts(TTreeNodes* Tree);

// The form converter beside the application ("dfmconvert" in the executable's folder).
String FormConverterPath();
// Runs the form converter on a binary form file ("--codepage=" the legacy code
// page, "-i -t FileName"; an argument list, no shell) and waits for it, at most TimeoutMs. True when it succeeded;
// otherwise ErrorText says why (could not start, timed out, or the converter's own
// message). Program: the converter to run (FormConverterPath() when empty).
bool RunFormConverter(const String& FileName, String& ErrorText, int TimeoutMs = 30000,
                      const String& Program = String());
