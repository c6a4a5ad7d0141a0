// The RTF and text template report engine: the component, its run from template to
// output file, the tag cleaning and the dialect of the template language.
#include "RTFReport2.h"

#include "Encoding.h"
#include "Forms.h"
#include "Printers.h"
#include "ShellSvc.h"
#include "SysUtils.h"
#include "vdlg.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <memory>

namespace RTFReport2 {

namespace {

// The characters of the legacy code page's bytes 128..255; a byte without one
// keeps its place holder, so decoding never loses a byte.
const QChar* LegacyTable() {
  // The table is built once for the current legacy code page and rebuilt only when
  // LegacyCodePage() reports another one; both statics are shared by every caller.
  static QChar Table[128];
  static String ForPage;
  if (ForPage != LegacyCodePage()) {
    ForPage = LegacyCodePage();
    TEncoding* Ansi = TEncoding::ANSI();
    for (int B = 0x80; B <= 0xFF; ++B) {
      const QByteArray Byte(1, char(B));
      String S;
      try {
        // A byte the code page cannot decode throws here; S then stays empty and the byte falls to
        // its place holder below.
        S = Ansi->GetString(Byte);
      } catch (const Exception&) {
      }
      // A byte keeps its character only when it decodes to exactly one character that encodes back
      // to the same single byte; otherwise it is held as RawByteBase + B, e.g. byte 0x81 becomes
      // U+DC81.
      Table[B - 0x80] = S.size() == 1 && Ansi->GetBytes(S) == Byte ? S[0] : QChar(ushort(RawByteBase + B));
    }
  }
  return Table;
}

// Bytes below 0x80 are ASCII in every case and skip the table.
QChar LegacyChar(uchar B) { return B < 0x80 ? QChar(B) : LegacyTable()[B - 0x80]; }

// UTF-8 with every byte that is not part of a valid sequence kept as its place holder.
String DecodeUtf8Lossless(const QByteArray& B) {
  String Out;
  Out.reserve(B.size());
  const int N = int(B.size());
  for (int I = 0; I < N;) {
    const uchar C = uchar(B[I]);
    // The sequence length comes from the lead byte: 0xxxxxxx gives 1, 110xxxxx gives 2, 1110xxxx
    // gives 3, 11110xxx gives 4; a continuation byte or any other lead gives 0, which fails.
    int Len = C < 0x80 ? 1 : (C & 0xE0) == 0xC0 ? 2 : (C & 0xF0) == 0xE0 ? 3 : (C & 0xF8) == 0xF0 ? 4 : 0;
    bool Ok = Len > 0 && I + Len <= N;
    // Every following byte of the sequence must have the form 10xxxxxx.
    for (int K = 1; Ok && K < Len; ++K) Ok = (uchar(B[I + K]) & 0xC0) == 0x80;
    if (Ok && Len > 1) {
      const String S = String::fromUtf8(B.constData() + I, Len);
      // A sequence that Qt decodes with a replacement character, or that does not encode back to
      // the same bytes, is refused and falls to per-byte place holders.
      Ok = !S.isEmpty() && !S.contains(QChar(0xFFFD)) && S.toUtf8() == B.mid(I, Len);
      if (Ok) Out += S;
    } else if (Ok) {
      Out += QChar(C);
    }
    // On failure only the lead byte is consumed as a place holder. The next byte is examined
    // afresh, so each continuation byte of a broken sequence gets its own place holder.
    if (!Ok) {
      Out += QChar(ushort(RawByteBase + C));
      Len = 1;
    }
    I += Len;
  }
  return Out;
}

String DecodeLegacyLossless(const QByteArray& B) {
  String Out;
  Out.reserve(B.size());
  for (char C : B) Out += LegacyChar(uchar(C));
  return Out;
}

// Encodes Text, place holders as their bytes.
QByteArray EncodeLossless(const String& Text, TEncoding* Encoding) {
  QByteArray Out;
  String Run;
  // Ordinary characters are collected and encoded as one run, so the encoding sees whole text
  // rather than single characters.
  auto Flush = [&] {
    if (!Run.isEmpty()) Out += Encoding->GetBytes(Run);
    Run.clear();
  };
  for (QChar C : Text) {
    if (IsRawByte(C)) {
      Flush();
      // A place holder goes out as its own byte, e.g. U+DC9A becomes 0x9A.
      Out += char(C.unicode() - RawByteBase);
    } else {
      Run += C;
    }
  }
  Flush();
  return Out;
}

// Only ASCII letters and digits can belong to an RTF control word.
bool IsCtrlWordChar(QChar C) { return C.isLetterOrNumber() && C.unicode() < 128; }

}  // namespace

// The method walks back over optional ASCII digits and an optional '-', then requires at least one
// ASCII letter and a backslash. For example, "x\fs24" gives true, while "x\\b" (an escaped
// backslash, then text) gives false.
bool EndsWithControlWord(const String& S) {
  int K = int(S.size()) - 1;
  while (K >= 0 && S[K].isDigit() && S[K].unicode() < 128) --K;
  if (K >= 0 && S[K] == '-') --K;
  const int LettersEnd = K;
  while (K >= 0 && S[K].isLetter() && S[K].unicode() < 128) --K;
  // A case with no letters, such as "\-5", or one with no backslash before the letters, is not a
  // control word.
  if (K == LettersEnd || K < 0 || S[K] != '\\') return false;
  // An odd run of backslashes: the last one starts the control word.
  int Run = 0;
  while (K >= 0 && S[K] == '\\') ++Run, --K;
  return Run % 2 == 1;
}

String RemoveRtfLineBreaks(const String& S) {
  String Out;
  Out.reserve(S.size());
  for (int I = 0; I < S.size(); ++I) {
    const QChar C = S[I];
    if (C != '\r' && C != '\n') {
      Out += C;
      continue;
    }
    // J moves to the last character of a run of CR and LF, so a CR LF pair or several blank lines
    // count as one break.
    int J = I;
    while (J + 1 < S.size() && (S[J + 1] == '\r' || S[J + 1] == '\n')) ++J;
    // A line break that ended a control word: a blank keeps the end, so the word
    // neither takes the next letters nor the next blank.
    const QChar Next = J + 1 < S.size() ? S[J + 1] : QChar();
    // For example, "\b\r\nold" becomes "\b old", while "\b\r\n\i" becomes "\b\i" because a
    // backslash ends the word by itself.
    if ((IsCtrlWordChar(Next) || Next == '-' || Next == ' ') && EndsWithControlWord(Out)) Out += ' ';
    I = J;
  }
  return Out;
}

// ---- the component -------------------------------------------------------------------

TRTFReport2::TRTFReport2(TComponent* AOwner) : TvReportLang(AOwner) {
  VelmCompConfig().DoVelmCompGeneralEventSimple(this, VCGE_Created);
}

TRTFReport2::~TRTFReport2() { ClearCalcFields(); }

void TRTFReport2::Loaded() {
  TvReportLang::Loaded();
  VelmCompConfig().DoVelmCompGeneralEventSimple(this, VCGE_Loaded);
}

// In auto-detect mode, only a ReportFile ending in ".txt" (any letter case) is treated as text;
// any other extension is read as RTF.
void TRTFReport2::DecideKind() {
  if (TemplateFormat == tfRTF)
    FTxtTemplate = false;
  else if (TemplateFormat == tfText)
    FTxtTemplate = true;
  else
    FTxtTemplate = SameText(ExtractFileExt(ReportFile), ".txt");
}

String TRTFReport2::ReadTemplate(bool FromEvent) {
  // The template comes from the event only when asked for and a handler is set; otherwise it is
  // read from ReportFile.
  if (FromEvent && OnGetTemplateStr) {
    String S;
    OnGetTemplateStr(this, S);
    if (FTxtTemplate) {
      TEncoding* Enc = nullptr;
      // Any encoding chosen other than the legacy one is treated as UTF-8 when the text template
      // is written.
      ChooseSaveEncoding(S, TTextFormat(), Enc, FTextWithBOM);
      FTextUtf8 = Enc != TEncoding::ANSI();
      return S;
    }
    // The text as the bytes of the legacy code page.
    return String::fromLatin1(EncodeLossless(S, TEncoding::ANSI()));
  }
  QByteArray Bytes;
  try {
    Bytes = ReadFileBytes(ReportFile);
  } catch (const Exception&) {
    // Every read failure is reported as this one message naming the file.
    throw Exception(QStringLiteral("Cannot open file \"%1\".").arg(ReportFile) + "\r\n" + "File not exist (probably).");
  }
  // An RTF file maps each byte to the character of the same value (Latin-1), so OutputBytes writes
  // the same bytes back.
  if (!FTxtTemplate) return String::fromLatin1(Bytes);
  TEncoding* Enc = nullptr;
  // Detect returns the length of the mark it found; 0 means no mark.
  const int Mark = TEncoding::Detect(Bytes, Enc);
  // Only a UTF-8 mark is counted, so only then are the 3 leading bytes skipped and a mark written
  // again on output.
  FTextWithBOM = Mark > 0 && Enc == TEncoding::UTF8();
  FTextUtf8 = Enc == TEncoding::UTF8();
  // A mark of UTF-16 is taken as bytes of the legacy code page: the engine writes bytes.
  return FTextUtf8 ? DecodeUtf8Lossless(Bytes.mid(FTextWithBOM ? 3 : 0)) : DecodeLegacyLossless(Bytes);
}

void TRTFReport2::Execute(const std::vector<TDataSet*>& DataSets) {
  // Execute cannot be entered again while a run is in progress. RunEnd clears FRunning on every
  // exit, including each throw below.
  if (FRunning) throw Exception("The report is already being created.");
  FRunning = true;
  struct TRunEnd {
    bool& Flag;
    ~TRunEnd() { Flag = false; }
  } RunEnd{FRunning};
  FTagList = nullptr;
  // Datasets are named by the letters A to Z (GetFieldTagValue takes the index from the tag's
  // first letter), so there can be at most 26.
  if (DataSets.size() > 26) throw TReportException("Too many datasets.", 5);
  SetDataSets(DataSets);
  FPicCount = 0;
  DecideKind();
  // The cursor is saved before the wait indication and restored on both the normal and the failing
  // path.
  const TCursor OldCursor = Screen ? Screen->Cursor() : crDefault;
  if (ShowProgressBar)
    ShowWaitWindow("Creating of report...", nullptr, -1, nullptr);
  else if (Screen)
    Screen->SetCursor(crHourGlass);
  try {
    Run();
  } catch (...) {
    // The partial output is dropped on failure too, so RepStr() never shows a half-made report
    // after a run.
    FRepStr.clear();
    if (ShowProgressBar) ShowWaitWindow(String(), nullptr, -1, nullptr);
    else if (Screen) Screen->SetCursor(OldCursor);
    throw;
  }
  FRepStr.clear();
  if (ShowProgressBar) ShowWaitWindow(String(), nullptr, -1, nullptr);
  else if (Screen) Screen->SetCursor(OldCursor);
}

void TRTFReport2::Run() {
  ExtendedInfo()->Clear();
  PrinterName.clear();
  bool Abort = false;
  // The start callback passes 0; an Abort set by the handler is only checked after the whole pass.
  if (OnReportProcess) OnReportProcess(this, 0, Abort);
  if (Application) Application->ProcessMessages();

  String T = ReadTemplate(true);
  // FTemplate keeps the text before tag cleaning and the charset change, so RaiseAtTag reports
  // positions in the template as read.
  FTemplate = T;
  FLastTag.clear();
  // An RTF output that nobody looks at whole before it is saved is written while it
  // is made: a long report is never held whole. A retry on a failed save needs the
  // whole text, and so does OnModifyBeforeSave.
  std::unique_ptr<TReplacingFile> Stream;
  // Streaming needs an RTF template, no OnModifyBeforeSave handler, no save retry dialog and a
  // named output file.
  if (!FTxtTemplate && !OnModifyBeforeSave && !ShowSaveErrorDialog && !OutputFile.isEmpty()) {
    try {
      Stream = std::make_unique<TReplacingFile>(OutputFile);
    } catch (const EFCreateError&) {
      // Written whole at the end instead, which reports the failure.
    }
  }
  // FStream is a plain pointer to the unique_ptr's object. StreamEnd is declared later, so it is
  // destroyed first and resets FStream before the file object goes away.
  FStream = Stream.get();
  FStreamFailed = false;
  struct TStreamEnd {
    TReplacingFile*& S;
    ~TStreamEnd() { S = nullptr; }
  } StreamEnd{FStream};
  try {
    // Picture groups are left out, so their hex data is never scanned for tags or line breaks.
    if (!FTxtTemplate) ProcessOutsidePict(T, [this](const String& S) { return CleanTags(RemoveRtfLineBreaks(S), true); });
    // The character set of the font table.
    const String Charset = "fcharset" + IntToStr(DefaultCharset);
    // Every "fcharset0" becomes "fcharset" plus DefaultCharset, e.g. 238 gives "fcharset238". The
    // search resumes after the inserted text, so with DefaultCharset 0 the same place is not
    // matched again.
    for (int At = int(T.indexOf("fcharset0", 0, Qt::CaseInsensitive)); At >= 0;
         At = int(T.indexOf("fcharset0", At + Charset.size(), Qt::CaseInsensitive)))
      T.replace(At, 9, Charset);
    FRepStr = ProcessPart(T);
  } catch (const TReportException& E) {
    // RaiseAtTag never returns; it rethrows the error with the tag's line and column.
    RaiseAtTag(E);
  }

  if (Application) Application->ProcessMessages();
  if (Abort || Aborted()) throw Exception("Action aborted.");
  if (OnModifyBeforeSave) {
    OnModifyBeforeSave(this, FRepStr);
    // If the handler empties the text, nothing is saved and the after-actions are skipped.
    if (FRepStr.isEmpty()) return;
  }
  if (Stream) {
    // This writes whatever the in-pass flushes left behind.
    FlushStream(FRepStr);
    // A write failure in any part surfaces here, before Commit is called.
    if (FStreamFailed) throw Exception(SaveErrorText());
    try {
      Stream->Commit();
    } catch (const EFCreateError&) {
      throw Exception(SaveErrorText());
    }
  } else {
    WriteOutput();
  }
  FRepStr.clear();
  if (OnReportProcess) OnReportProcess(this, -1, Abort);

  if (ActionAfter == aaShow) {
    try {
      ShellOpen(OutputFile);
    } catch (const Exception&) {
      DlgError(QStringLiteral("Cannot open file \"%1\".").arg(OutputFile));
    }
  } else if (ActionAfter == aaPrint) {
    if (!PrinterName.isEmpty() && !Printer()->Printers().contains(PrinterName, Qt::CaseInsensitive))
      ReportErrorRaise(6, PrinterName);
    // A PrintCopies value below 1 still prints once. The callback and Abort are checked before
    // each copy.
    for (int Copy = 0; Copy < qMax(1, PrintCopies); ++Copy) {
      if (OnReportProcess) OnReportProcess(this, -1, Abort);
      if (Application) Application->ProcessMessages();
      if (Abort) throw Exception("Action aborted.");
      ShellPrint(OutputFile, PrinterName);
    }
  }
}

QByteArray TRTFReport2::OutputBytes(const String& Text, bool Appending) const {
  if (!FTxtTemplate) {
    // One byte a character: the text's own (Latin-1), a place holder's byte, or "?".
    QByteArray Out = Text.toLatin1();
    const char16_t* P = reinterpret_cast<const char16_t*>(Text.constData());
    for (qsizetype I = 0; I < Text.size(); ++I)
      if (P[I] > 0xFF && IsRawByte(QChar(P[I]))) Out[I] = char(P[I] - RawByteBase);
    return Out;
  }
  QByteArray Out = EncodeLossless(Text, FTextUtf8 ? TEncoding::UTF8() : TEncoding::ANSI());
  // The UTF-8 mark is written only at the start of a new file, never when appending.
  if (FTextWithBOM && !Appending) Out.prepend("\xEF\xBB\xBF");
  return Out;
}

void TRTFReport2::WriteOutput() {
  const String Name = OutputFile;
  for (;;) {
    try {
      // Appending applies only to text templates with an existing non-empty file; a missing or
      // empty file is written whole, with its mark.
      const bool Append = FTxtTemplate && AppendToFile && QFileInfo::exists(Name) && QFileInfo(Name).size() > 0;
      const QByteArray Bytes = OutputBytes(FRepStr, Append);
      if (Append) {
        QFile F(Name);
        if (!F.open(QIODevice::WriteOnly | QIODevice::Append) || F.write(Bytes) != Bytes.size() || !F.flush())
          throw Exception(F.errorString());
      } else {
        WriteFileAtomic(Name, Bytes);
      }
      return;
    } catch (const Exception&) {
      const String Msg = SaveErrorText();
      if (!ShowSaveErrorDialog) throw Exception(Msg);
      // A "yes" answer goes round the loop and retries the whole write.
      if (DlgYesNo(Msg + "\r\n\r\nTry again?") != mrYes) Abort();
    }
  }
}

String TRTFReport2::SaveErrorText() const {
  return QStringLiteral("Error during saving file \"%1\".").arg(OutputFile) + "\r\n" +
         "You do not have access rights, target directory does not exist or target file is already opened in "
         "other application.";
}

String TRTFReport2::MainPass(const String& Text) {
  // The flag is set only during the base MainPass, so ScanRecordDone flushes only there. TEnd
  // clears it even when the pass throws.
  FInMainPass = true;
  struct TEnd {
    bool& Flag;
    ~TEnd() { Flag = false; }
  } End{FInMainPass};
  return TvReportLang::MainPass(Text);
}

void TRTFReport2::ScanRecordDone(String& Output) {
  // Only the main pass's own text (a scan of the document itself) goes out early.
  constexpr qsizetype Chunk = 1 << 20;
  // Once the collected output reaches 1 << 20 characters, it is written out and emptied.
  if (FStream && FInMainPass && Depth() == 2 && Output.size() >= Chunk) FlushStream(Output);
}

void TRTFReport2::FlushStream(String& Text) {
  // In parts, so a long text is never held twice.
  constexpr qsizetype Part = 1 << 20;
  // The text is written in parts of 1 << 20 characters. After a failed write the remaining parts
  // are skipped, but the text is still emptied.
  for (qsizetype At = 0; At < Text.size() && !FStreamFailed; At += Part) {
    const QByteArray Bytes = OutputBytes(Text.mid(At, Part), false);
    try {
      FStream->Write(Bytes);
    } catch (const EFCreateError&) {
      FStreamFailed = true;
    }
  }
  Text.truncate(0);
}

// The place of the tag that failed, as line and column of the template.
void TRTFReport2::RaiseAtTag(const TReportException& E) {
  int At = -1;
  String Message = E.Message();
  // A block without its end: named by the template from its first block of that kind.
  const bool Iif = Message.contains("\"endiif\"");
  // Error 3 naming "endif" or "endiif" points to the first "if(" or "iif(" tag in the template
  // (any case). The message is then rebuilt from the 100 characters found there.
  if (E.Code() == 3 && (Iif || Message.contains("\"endif\""))) {
    At = int(FTemplate.indexOf(TagOpen() + (Iif ? "iif(" : "if("), 0, Qt::CaseInsensitive));
    if (At >= 0) {
      String Header, Detail;
      ErrorText(3, FTemplate.mid(At, 100) + "-" + (Iif ? "endiif" : "endif"), Header, Detail);
      Message = Header + "\r\n" + Detail;
    }
  }
  // Otherwise the last tag read is searched for, first with its delimiters and then bare. The
  // first occurrence wins, so a tag repeated earlier points to the earlier place.
  if (At < 0 && !FLastTag.isEmpty()) At = int(FTemplate.indexOf(TagOpen() + FLastTag + TagClose()));
  if (At < 0 && !FLastTag.isEmpty()) At = int(FTemplate.indexOf(FLastTag));
  // When no place is found, the original exception is rethrown unchanged.
  if (At < 0) throw E;
  const String Before = FTemplate.left(At);
  // Example: for Before = "ab\ncd\nef" (At 8), there are two newlines, so the line is 3; LineStart
  // is 6, so the column is 3.
  const int Line = int(Before.count('\n')) + 1;
  const int LineStart = int(Before.lastIndexOf('\n')) + 1;
  throw TReportException(Message + "\r\n" + QStringLiteral("Line %1, column %2.").arg(Line).arg(At - LineStart + 1),
                         E.Code(), At + 1);
}

void TRTFReport2::ExtractCheckTags(TStrings* AllTags, TStrings* SuspiciousTags, bool UseExtractInnerTags) {
  DecideKind();
  // Tags are always checked from ReportFile, never from the template event.
  String T = ReadTemplate(false);
  // With FTagList set, CleanTags adds every tag it finds to AllTags. Execute resets FTagList to
  // null before a run.
  FTagList = AllTags;
  if (AllTags) AllTags->Clear();
  ProcessOutsidePict(T, [&](const String& S) {
    return CleanTags(FTxtTemplate ? S : RemoveRtfLineBreaks(S), UseExtractInnerTags);
  });
  if (AllTags && SuspiciousTags) {
    SuspiciousTags->Clear();
    for (int I = 0; I < AllTags->Count(); ++I) {
      const String Tag = AllTags->Strings(I);
      // A tag that still holds a backslash or a brace after cleaning carries RTF markup inside it.
      if (Tag.contains('\\') || Tag.contains('{') || Tag.contains('}')) SuspiciousTags->Add(Tag);
    }
  }
}

String TRTFReport2::GetFieldTagValue(const String& FieldTag) {
  const String Tag = FieldTag.trimmed();
  if (!ReportLangText::IsFieldRef(Tag)) return String();
  // A reference such as 'B.Price' gives index 1 and the field name "Price"; mid(2) skips the
  // letter and the dot.
  return TvReportLang::FieldTagValue(Tag[0].unicode() - 'A', Tag.mid(2), String());
}

// ---- tags ------------------------------------------------------------------------------

bool TRTFReport2::IsTagText(const String& Raw) const {
  // Texts longer than 250 characters, or starting with '#', '*' or '@', are not treated as tags.
  if (Raw.size() > 250) return false;
  return !(Raw.startsWith('#') || Raw.startsWith('*') || Raw.startsWith('@'));
}

String TRTFReport2::ExtractRTFControlWords(String& Tag) const {
  if (FTxtTemplate) return String();
  String Pieces;
  for (;;) {
    int At = -1;
    // The search finds the first backslash not followed by an apostrophe, so "\'hh" escapes stay
    // in the tag for DecodeRTFHexEscapes. A backslash in the last position is never taken.
    for (int I = 0; I + 1 < Tag.size(); ++I)
      if (Tag[I] == '\\' && Tag[I + 1] != '\'') {
        At = I;
        break;
      }
    if (At < 0) break;
    const int Blank = int(Tag.indexOf(' ', At));
    // Each piece runs to and including the next blank, or to the end of the tag. For example, "\b
    // A.Name" leaves the tag "A.Name" and returns "\b ".
    const int End = Blank < 0 ? int(Tag.size()) : Blank + 1;
    Pieces += Tag.mid(At, End - At);
    Tag.remove(At, End - At);
  }
  // Only a lone brace is moved out, e.g. "{A.Name" gives the piece "{"; balanced pairs stay in the
  // tag.
  if (Tag.count('{') + Tag.count('}') == 1) {
    const int Brace = int(Tag.indexOf(QRegularExpression(QStringLiteral("[{}]"))));
    Pieces += Tag[Brace];
    Tag.remove(Brace, 1);
  }
  return Pieces;
}

String TRTFReport2::TakeTagMarkup(String& Raw) const { return ExtractRTFControlWords(Raw); }

String TRTFReport2::UnescapeTag(const String& Raw) const {
  FLastTag = Raw;
  if (FTxtTemplate) return Raw.trimmed();
  String T = Raw;
  // The control words are dropped here, since only the tag's own text has meaning. FLastTag keeps
  // the raw form for error positions.
  ExtractRTFControlWords(T);
  return DecodeRTFHexEscapes(T).trimmed();
}

String TRTFReport2::CleanTags(const String& Text, bool StripControls) {
  const String Open = TagOpen();
  String Out;
  int Pos = 0;
  for (;;) {
    const int Start = int(Text.indexOf(Open, Pos));
    if (Start < 0) break;
    // Tags open and close with the same two-character delimiter, so the next occurrence after the
    // opening closes the tag.
    const int End = int(Text.indexOf(Open, Start + 2));
    if (End < 0) break;
    String Tag = Text.mid(Start + 2, End - Start - 2);
    Out += Text.mid(Pos, Start - Pos);
    // A text that is not a tag keeps only its opening delimiter, and scanning resumes right after
    // it, so the closing delimiter can open the next tag.
    if (!IsTagText(Tag)) {
      Out += Open;
      Pos = Start + 2;
      continue;
    }
    const String Pieces = StripControls ? ExtractRTFControlWords(Tag) : String();
    if (FTagList) FTagList->Add(Tag);
    // The control words go in front of the tag, so the formatting they set still applies to the
    // value.
    Out += Pieces;
    // The value will stand where the tag is: a control word before it keeps its end.
    if (!FTxtTemplate && EndsWithControlWord(Out)) Out += ' ';
    Out += Open + Tag + Open;
    Pos = End + 2;
  }
  return Out + Text.mid(Pos);
}

void TRTFReport2::RemoveLeadingParMark(String& Text, bool AllowBlanks) const {
  int I = 0;
  if (AllowBlanks)
    while (I < Text.size() && Text[I] == ' ') ++I;
  if (FTxtTemplate) {
    // In a text template only a CR LF right after the blanks is removed, together with those
    // blanks; a lone LF stays.
    if (Text.mid(I, 2) == "\r\n") Text.remove(0, I + 2);
    return;
  }
  // "\par" ends at a blank (which goes with it) or at the next control word or group.
  if (!Text.mid(I).startsWith("\\par")) return;
  const QChar Next = I + 4 < Text.size() ? Text[I + 4] : QChar(' ');
  // For example, "\par x" becomes "x" and "\par\b" becomes "\b"; "\pard" is left alone because 'd'
  // is none of the accepted followers.
  if (Next == ' ') Text.remove(0, I + 5);
  else if (Next == '\\' || Next == '{' || Next == '}') Text.remove(0, I + 4);
}

String TRTFReport2::ChosenBranch(const String& Branch) {
  // The option is on through the property or through a variable IF_ExtractLine whose trimmed value
  // is "1".
  bool On = ExtractEOLAfterIf;
  if (!On) {
    bool Found = false;
    const String V = LookupName("IF_ExtractLine", Found);
    On = Found && V.trimmed() == "1";
  }
  String B = Branch;
  if (On) RemoveLeadingParMark(B, false);
  return B;
}

String TRTFReport2::BreakMarkup(int Kind) const {
  switch (Kind) {
    // Kind 0 is a page break, 1 a column break, 2 a line break, and any other value a paragraph;
    // text templates use form feed plus CR, a tab, and CR LF.
    case 0: return FTxtTemplate ? String("\f\r") : String("\\page ");
    case 1: return FTxtTemplate ? String("\t") : String("\\column ");
    case 2: return FTxtTemplate ? String("\r\n") : String("\\line ");
    default: return ParMark();
  }
}

bool TRTFReport2::ExtraCompare(const String& Op, const String& Left, const String& Right) const {
  // Both operators ignore letter case; any other operator compares false.
  if (Op == "%%") return Left.contains(Right, Qt::CaseInsensitive);
  if (Op == "%") return Left.startsWith(Right, Qt::CaseInsensitive);
  return false;
}

void TRTFReport2::ErrorText(int Code, const String& Text, String& Header, String& Detail) const {
  // All backslashes are dropped from the quoted template text before the base builds the message.
  TvReportLang::ErrorText(Code, String(Text).remove('\\'), Header, Detail);
}

}  // namespace RTFReport2
