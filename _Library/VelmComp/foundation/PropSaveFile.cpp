/*
 * Keeps program settings in an in-memory ini file, optionally compressed on disk, with typed
 * values, string lists, fonts and section masks. TMemIniFileEx adds compression: SetCompress
 * rereads the file decompressed, and UpdateFile writes the content compressed. TPropSaveFile owns
 * one such ini, made by CreateIni; Loaded fills it and the destructor saves it, or both hand the
 * work to OnLoadContent and OnSaveContent. Each typed read and write passes through ReadVariant
 * and WriteVariant, so OnReadValue and OnWriteValue see every value. Ini() raises until an ini
 * exists, so values need Loaded, LoadFile, LoadFromStream or SetStrings first.
 */
#include "PropSaveFile.h"

#include "Dialogs.h"
#include "Graphics.h"
#include "Masks.h"
#include "SysUtils.h"
#include "VelmCompGlobalCfg.h"
#include "vtool.h"
#include "zlib_interface.h"

#include <QCoreApplication>

namespace {

String CannotOpen(const String& Name) { return QStringLiteral("Cannot open file \"%1\".").arg(Name); }

// Integer kinds are written as 64-bit text, and ReadVariant reads them back keeping the default's
// kind.
bool IsIntegerKind(TVarType T) {
  switch (T) {
    case varSmallint: case varInteger: case varShortInt: case varByte:
    case varWord: case varLongWord: case varInt64: case varUInt64:
      return true;
    default:
      return false;
  }
}

// Currency is counted as a float, so it goes through ReadFloat and WriteFloat.
bool IsFloatKind(TVarType T) { return T == varSingle || T == varDouble || T == varCurrency; }

// With the program "C:\App\Prog.exe" and ".ini" this gives "C:\App\Prog.ini"; callers keep only
// the file name.
String ExePathWithExt(const String& Ext) { return ChangeFileExt(QCoreApplication::applicationFilePath(), Ext); }

}  // namespace

// ---- TMemIniFileEx ------------------------------------------------------------

void TMemIniFileEx::SetCompress(bool Compress, bool ShowErr) {
  // The flag is set even when nothing is read, so a later UpdateFile writes compressed.
  UseCompress = Compress;
  if (!Compress || FileName().isEmpty() || !FileExists(FileName())) return;
  try {
    String Text;
    // The whole file is decompressed into text that replaces the ini's content; on failure the
    // content stays as it was.
    DecompressFileToStr(String(), FileName(), Text);
    SetContentAsString(Text);
  } catch (const Exception&) {
    if (ShowErr) ShowMessage(CannotOpen(FileName()));
  }
}

void TMemIniFileEx::UpdateFile() {
  if (!UseCompress) {
    TMemIniFile::UpdateFile();
    return;
  }
  String Data;
  // The compressed text goes to the ini's current file name.
  CompressStrToFile(GetContentAsString(), FileName(), Data);
}

String TMemIniFileEx::GetContentAsString() const {
  TStringList L;
  GetStrings(&L);
  return L.Text();
}

void TMemIniFileEx::SetContentAsString(const String& S) {
  TStringList L;
  L.SetText(S);
  SetStrings(&L);
}

// ---- TPropSaveFile ---------------------------------------------------------------

TPropSaveFile::TPropSaveFile(TComponent* AOwner) : TComponent(AOwner) {
  VelmCompConfig().DoVelmCompGeneralEventSimple(this, 1101);
}

TPropSaveFile::~TPropSaveFile() {
  // A save happens only when an ini exists, saving is not disabled and the program is not
  // designing; OnSaveContent replaces SaveFile entirely.
  if (FIniFile && !FDisableAll && !IsDesigning()) {
    try {
      if (OnSaveContent)
        OnSaveContent(this);
      else
        SaveFile();
    } catch (const Exception&) {
      // Nothing may escape a destructor; SaveFile has already told the user.
    }
  }
  // A registered store that goes away must not be reached through the configuration.
  if (VelmCompConfig().Global_PropSaveFile == this) VelmCompConfig().Global_PropSaveFile = nullptr;
}

void TPropSaveFile::Loaded() {
  TComponent::Loaded();
  if (IsDesigning()) return;
  // The handler gets an ini without a file name, for example to fill it through LoadFromStream;
  // SetCompress with no name only sets the flag.
  if (OnLoadContent) {
    CreateIni(String());
    FIniFile->SetCompress(FCompressFile, false);
    OnLoadContent(this);
  } else {
    LoadFile();
  }
  VelmCompConfig().DoVelmCompGeneralEventSimple(this, 1102);
}

TMemIniFileEx* TPropSaveFile::Ini() const {
  // Every section and value call goes through here, so any such call before loading raises
  // EInvalidOperation.
  if (!FIniFile) throw EInvalidOperation(QStringLiteral("The ini store %1 has not been loaded").arg(Name()));
  return FIniFile.get();
}

TEncoding* TPropSaveFile::AskEncoding() {
  TEncoding* Encoding = nullptr;
  if (OnGetIniFileEncoding) OnGetIniFileEncoding(Encoding);
  return Encoding;
}

void TPropSaveFile::CreateIni(const String& Name) {
  TEncoding* Encoding = AskEncoding();
  // The previous ini is destroyed here, so pointers obtained from Ini() before this no longer
  // hold.
  FIniFile = std::make_unique<TMemIniFileEx>(Name, Encoding);
  // Whatever the file was read in, it is written back in UTF-8.
  if (!Encoding) FIniFile->SetEncoding(TEncoding::UTF8());
  FIniFile->UseCompress = FCompressFile;
}

String TPropSaveFile::ResolvedFileName() const {
  // "my.ini" lies in the settings folder, while "D:\x\my.ini" is kept as written.
  if (!FFileName.isEmpty())
    return ExtractFilePath(FFileName).isEmpty() ? GetAppConfigDir() + FFileName : FFileName;
  // With no name and CompressFile set, "Prog.exe" gives the settings folder plus
  // "Prog.ini.compress".
  return GetAppConfigDir() +
         ExtractFileName(ExePathWithExt(FCompressFile ? QStringLiteral(".ini.compress") : QStringLiteral(".ini")));
}

void TPropSaveFile::SetFileName(const String& Value) {
  FFileName = Value;
  // An empty value clears FFileName but leaves the live ini under its current name.
  if (!Value.isEmpty() && FIniFile) FIniFile->Rename(Value, false);
}

void TPropSaveFile::SetCompressFile(bool Value) {
  FCompressFile = Value;
  if (FIniFile) FIniFile->UseCompress = Value;
}

void TPropSaveFile::SetUseAsGlobalFile(bool Value) {
  // Turning this off leaves the registration in place; only the destructor clears it.
  if (Value && !FUseAsGlobalFile) VelmCompConfig().Global_PropSaveFile = this;
  FUseAsGlobalFile = Value;
}

void TPropSaveFile::LoadFile(const String& AFileName) {
  String Name = AFileName;
  // Name order: the argument, then the loaded ini's own name, then the name ResolvedFileName
  // builds.
  if (Name.isEmpty() && FIniFile) Name = FIniFile->FileName();
  if (Name.isEmpty()) Name = ResolvedFileName();
  FIniFile.reset();
  CreateIni(Name);
  // A compressed file is decompressed into the new ini here, with a message when it cannot be
  // read.
  FIniFile->SetCompress(FCompressFile, true);
}

void TPropSaveFile::LoadFromStream(TStream* Source) {
  // Only what lies from the current position to the end is read; a negative remainder gives empty
  // data.
  const Int64 Count = Source->Size() - Source->Position();
  QByteArray Bytes(qsizetype(std::max<Int64>(Count, 0)), '\0');
  if (Count > 0) Source->ReadBuffer(Bytes.data(), Count);
  String Text;
  if (FCompressFile)
    DecompressFileToStr(String::fromLatin1(Bytes), String(), Text);
  else
    Text = DecodeText(Bytes);
  // Loading from a stream also creates the ini when none exists, so accessors work afterwards.
  if (!FIniFile) CreateIni(String());
  FIniFile->SetContentAsString(Text);
}

void TPropSaveFile::SaveToStream(TStream* Dest) {
  // Nothing is written while saving is disabled or nothing has been loaded.
  if (FDisableAll || !FIniFile) return;
  const String Text = FIniFile->GetContentAsString();
  QByteArray Bytes;
  if (FCompressFile) {
    String Data;
    CompressStrToFile(Text, String(), Data);
    Bytes = Data.toLatin1();
  } else {
    Bytes = Text.toUtf8();
  }
  Dest->WriteBuffer(Bytes.constData(), Bytes.size());
}

bool TPropSaveFile::DoSave(const String& AFileName, bool ShowError) {
  // Without an ini there is nothing to save, and that counts as success; a given name is stored
  // before the disable check.
  if (!FIniFile) return true;
  if (!AFileName.isEmpty()) SetFileName(AFileName);
  if (FDisableAll) return true;
  try {
    // A bare file name is placed in the settings folder, as ResolvedFileName does.
    if (!FFileName.isEmpty() && ExtractFilePath(FFileName).isEmpty())
      FIniFile->Rename(GetAppConfigDir() + FFileName, false);
    FIniFile->UpdateFile();
    return true;
  } catch (const Exception&) {
    // Any Exception turns into false, with a message only when ShowError is set.
    if (ShowError) ShowMessage(QStringLiteral("Error during saving file \"%1\".").arg(FIniFile->FileName()));
    return false;
  }
}

bool TPropSaveFile::SaveFile(const String& AFileName) { return DoSave(AFileName, true); }
bool TPropSaveFile::SaveFileSilent(const String& AFileName) { return DoSave(AFileName, false); }

// Converts a plain file: it is read uncompressed and saved compressed to DestFileName. The store
// stays loaded from that content, and the caller's compression flag is restored.
void TPropSaveFile::DoCompressFile(const String& OrigFileName, const String& DestFileName, bool DeleteOrigFile) {
  // A missing original changes nothing, not even the loaded store.
  if (!FileExists(OrigFileName)) return;
  const bool Was = FCompressFile;
  SetCompressFile(false);
  LoadFile(OrigFileName);
  SetCompressFile(true);
  const bool Saved = SaveFile(DestFileName);
  // The original goes only once its compressed copy is safely written.
  if (DeleteOrigFile && Saved) DeleteFile(OrigFileName);
  SetCompressFile(Was);
}

// The live ini's name, which can differ from FFileName after ResolvedFileName or the
// settings-folder rule; empty before loading.
String TPropSaveFile::GetFileName() const { return FIniFile ? FIniFile->FileName() : String(); }

bool TPropSaveFile::SectionExists(const String& Section) const { return Ini()->SectionExists(Section); }
bool TPropSaveFile::ValueExists(const String& Section, const String& Ident) const {
  return Ini()->ValueExists(Section, Ident);
}
void TPropSaveFile::ReadSection(const String& Section, TStrings* Strings) const {
  Ini()->ReadSectionValues(Section, Strings);
}

void TPropSaveFile::WriteSection(const String& Section, TStrings* Strings) {
  TMemIniFileEx* I = Ini();
  for (int K = 0; K < Strings->Count(); ++K) {
    const String Line = Strings->Strings(K);
    // The line is split at the first "=", so "a=b=c" gives key "a" and value "b=c"; a line without
    // "=" gives an empty value.
    const int Eq = int(Line.indexOf(u'='));
    if (Eq < 0)
      I->WriteString(Section, Line, String());
    else
      I->WriteString(Section, Line.left(Eq), Line.mid(Eq + 1));
  }
}

void TPropSaveFile::EraseSection(const String& Section) { Ini()->EraseSection(Section); }
void TPropSaveFile::DeleteKey(const String& Section, const String& Ident) { Ini()->DeleteKey(Section, Ident); }
void TPropSaveFile::Clear() { Ini()->Clear(); }
void TPropSaveFile::GetStrings(TStrings* List) const { Ini()->GetStrings(List); }

void TPropSaveFile::SetStrings(TStrings* List) {
  if (!FIniFile) CreateIni(String());
  FIniFile->SetStrings(List);
}

void TPropSaveFile::EraseByMasks(const QStringList& Masks, bool Matching) {
  TMemIniFileEx* I = Ini();
  TStringList Sections;
  I->ReadSections(&Sections);
  // Going backwards keeps the remaining indexes valid while sections are erased.
  for (int K = Sections.Count() - 1; K >= 0; --K) {
    const String Name = Sections.Strings(K);
    bool Match = false;
    for (const String& M : Masks)
      if (MatchesMask(Name, M)) {
        Match = true;
        break;
      }
    // A section is erased when "matches any mask" equals Matching: true erases the matches, false
    // erases the rest.
    if (Match == Matching) I->EraseSection(Name);
  }
}

void TPropSaveFile::EraseSectionWithMasks(const QStringList& SectionMasks) { EraseByMasks(SectionMasks, true); }
void TPropSaveFile::EraseSectionExceptMasks(const QStringList& SectionMasks) { EraseByMasks(SectionMasks, false); }

String TPropSaveFile::GetSectionFromLine(const String& Line) const {
  TMemIniFileEx* I = Ini();
  TStringList Sections, Lines;
  I->ReadSections(&Sections);
  for (int K = 0; K < Sections.Count(); ++K) {
    I->ReadSectionValues(Sections.Strings(K), &Lines);
    for (int J = 0; J < Lines.Count(); ++J)
      if (MatchesMask(Lines.Strings(J), Line)) return Sections.Strings(K);
  }
  return String();
}

// ---- typed values ----------------------------------------------------------------------

// Escapes are "_#<code>_" for a tab, CR, LF and the blanks at either end. A "_" that
// starts "_#" in the text itself is written "_#95_", so every text reads back as it
// went in, also one holding such sequences (the grid's own escaped lists do).
String TPropSaveFile::EscapeValue(const String& S) {
  String R = S;
  // This comes first so the escapes added below are not rewritten: "a_#b" becomes "a_#95_#b",
  // which reads back as "a_#b".
  R.replace(QLatin1String("_#"), QLatin1String("_#95_#"));
  R.replace(u'\t', QLatin1String("_#9_"));
  R.replace(u'\r', QLatin1String("_#13_"));
  R.replace(u'\n', QLatin1String("_#10_"));
  // Blanks at either end would be trimmed by the ini file: escaped as well.
  int Lead = 0, Trail = 0;
  while (Lead < R.size() && R.at(Lead) == u' ') ++Lead;
  while (Trail < R.size() - Lead && R.at(R.size() - 1 - Trail) == u' ') ++Trail;
  // An all-blank text counts entirely as leading, so "  x " becomes "_#32__#32_x_#32_".
  if (Lead == 0 && Trail == 0) return R;
  String Blank = QStringLiteral("_#32_");
  return Blank.repeated(Lead) + R.mid(Lead, R.size() - Lead - Trail) + Blank.repeated(Trail);
}

String TPropSaveFile::UnescapeValue(const String& S) {
  // Text without "_#" cannot hold an escape and is returned as it is.
  if (!S.contains(QLatin1String("_#"))) return S;
  // One pass from the left: what an escape gives back is never read again.
  static const std::pair<QLatin1String, QChar> Escapes[] = {
      {QLatin1String("_#9_"), u'\t'}, {QLatin1String("_#10_"), u'\n'}, {QLatin1String("_#13_"), u'\r'},
      {QLatin1String("_#32_"), u' '}, {QLatin1String("_#95_"), u'_'}};
  String R;
  R.reserve(S.size());
  // "_#95_#9_" reads as "_" followed by the literal "#9_", giving "_#9_", which is how EscapeValue
  // wrote that text.
  for (qsizetype I = 0; I < S.size();) {
    bool Done = false;
    if (S[I] == u'_')
      for (const auto& [Code, Char] : Escapes)
        if (QStringView(S).mid(I).startsWith(Code)) {
          R += Char;
          I += Code.size();
          Done = true;
          break;
        }
    if (!Done) R += S[I++];
  }
  return R;
}

Variant TPropSaveFile::ReadVariant(const String& Section, const String& Ident, const Variant& Default) {
  TMemIniFileEx* I = Ini();
  const TVarType Kind = Default.Type();
  Variant Result;
  // The default's type alone chooses the reader, so a string default always reads text and
  // unescapes it.
  if (IsIntegerKind(Kind))
    Result = Variant::FromInt(I->ReadInteger(Section, Ident, Default.AsInteger()), Kind);
  else if (IsFloatKind(Kind))
    Result = Variant(I->ReadFloat(Section, Ident, Default.AsDouble()));
  else if (Kind == varDate)
    Result = Variant::FromDateTime(I->ReadDateTime(Section, Ident, Default.AsDateTime()));
  else if (Kind == varBoolean)
    Result = Variant(I->ReadBool(Section, Ident, Default.AsBoolean()));
  else
    Result = Variant(UnescapeValue(I->ReadString(Section, Ident, VarToStr(Default))));
  // The handler may change the value read before the caller sees it.
  if (OnReadValue) OnReadValue(Section, Ident, Result);
  return Result;
}

void TPropSaveFile::WriteVariant(const String& Section, const String& Ident, const Variant& Value) {
  TMemIniFileEx* I = Ini();
  Variant V = Value;
  // The handler runs before the type is checked, so it can change both value and type.
  if (OnWriteValue) OnWriteValue(Section, Ident, V);
  const TVarType Kind = V.Type();
  // A Null value deletes the key instead of writing it.
  if (Kind == varNull)
    I->DeleteKey(Section, Ident);
  else if (IsIntegerKind(Kind))
    I->WriteString(Section, Ident, String::number(V.AsInt64()));
  else if (IsFloatKind(Kind))
    I->WriteFloat(Section, Ident, V.AsDouble());
  else if (Kind == varDate)
    I->WriteDateTime(Section, Ident, V.AsDateTime());
  else if (Kind == varBoolean)
    I->WriteBool(Section, Ident, V.AsBoolean());
  else
    I->WriteString(Section, Ident, EscapeValue(VarToStr(V)));
}

// Each typed reader and writer below wraps ReadVariant or WriteVariant, so the value handlers see
// every one.
String TPropSaveFile::ReadString(const String& Section, const String& Ident, const String& Default) {
  return VarToStr(ReadVariant(Section, Ident, Variant(Default)));
}
void TPropSaveFile::WriteString(const String& Section, const String& Ident, const String& Value) {
  WriteVariant(Section, Ident, Variant(Value));
}
int TPropSaveFile::ReadInteger(const String& Section, const String& Ident, int Default) {
  return ReadVariant(Section, Ident, Variant(Default)).AsInteger();
}
void TPropSaveFile::WriteInteger(const String& Section, const String& Ident, int Value) {
  WriteVariant(Section, Ident, Variant(Value));
}
Word TPropSaveFile::ReadWord(const String& Section, const String& Ident, Word Default) {
  // The stored integer is cut to a Word.
  return Word(ReadVariant(Section, Ident, Variant::FromInt(Default, varWord)).AsInteger());
}
void TPropSaveFile::WriteWord(const String& Section, const String& Ident, Word Value) {
  WriteVariant(Section, Ident, Variant::FromInt(Value, varWord));
}
bool TPropSaveFile::ReadBool(const String& Section, const String& Ident, bool Default) {
  return ReadVariant(Section, Ident, Variant(Default)).AsBoolean();
}
void TPropSaveFile::WriteBool(const String& Section, const String& Ident, bool Value) {
  WriteVariant(Section, Ident, Variant(Value));
}
TDateTime TPropSaveFile::ReadDateTime(const String& Section, const String& Ident, TDateTime Default) {
  return ReadVariant(Section, Ident, Variant::FromDateTime(Default)).AsDateTime();
}
void TPropSaveFile::WriteDateTime(const String& Section, const String& Ident, TDateTime Value) {
  WriteVariant(Section, Ident, Variant::FromDateTime(Value));
}
double TPropSaveFile::ReadFloat(const String& Section, const String& Ident, double Default) {
  return ReadVariant(Section, Ident, Variant(Default)).AsDouble();
}
void TPropSaveFile::WriteFloat(const String& Section, const String& Ident, double Value) {
  WriteVariant(Section, Ident, Variant(Value));
}

// ---- string lists and fonts -------------------------------------------------------------

void TPropSaveFile::WriteStrings(const String& Key, TStrings* L) {
  // The layout is ItemsCount plus Item0, Item1 and so on, each written escaped; a list of two
  // gives ItemsCount=2, Item0 and Item1.
  WriteInteger(Key, QStringLiteral("ItemsCount"), L->Count());
  for (int I = 0; I < L->Count(); ++I) WriteString(Key, QStringLiteral("Item%1").arg(I), L->Strings(I));
}

void TPropSaveFile::ReadStrings(const String& Key, TStrings* L) {
  const int Count = ReadInteger(Key, QStringLiteral("ItemsCount"), -1);
  // Without an ItemsCount key the list is left untouched.
  if (Count == -1) return;
  L->BeginUpdate();
  try {
    L->Clear();
    // A damaged count is taken only as far as its entries exist.
    for (int I = 0; I < Count; ++I) {
      const String Ident = QStringLiteral("Item%1").arg(I);
      if (!ValueExists(Key, Ident)) break;
      L->Add(ReadString(Key, Ident, String()));
    }
  } catch (...) {
    L->EndUpdate();
    throw;
  }
  L->EndUpdate();
}

void TPropSaveFile::DeleteStrings(const String& Key) {
  const int Count = ReadInteger(Key, QStringLiteral("ItemsCount"), -1);
  // Only items below the stored count are deleted; with no count, only the ItemsCount key is
  // deleted.
  for (int I = Count - 1; I >= 0; --I) DeleteKey(Key, QStringLiteral("Item%1").arg(I));
  DeleteKey(Key, QStringLiteral("ItemsCount"));
}

void TPropSaveFile::WriteFont(const String& Key, TFont* Font, double ScaleRatio) {
  // A zero ratio counts as 1; otherwise height -16 at ratio 1.25 is stored as Round(-12.8) = -13.
  if (ScaleRatio == 0) ScaleRatio = 1.0;
  int Style = 0;
  if (Font->Style().Contains(fsBold)) Style |= 1;
  if (Font->Style().Contains(fsItalic)) Style |= 2;
  if (Font->Style().Contains(fsUnderline)) Style |= 4;
  if (Font->Style().Contains(fsStrikeOut)) Style |= 8;
  WriteInteger(Key, QStringLiteral("FontCharset"), int(Font->Charset()));
  WriteInteger(Key, QStringLiteral("FontColor"), int(Font->Color()));
  WriteString(Key, QStringLiteral("FontName"), Font->Name());
  WriteInteger(Key, QStringLiteral("FontHeight"), int(Round(Font->Height() / ScaleRatio)));
  WriteInteger(Key, QStringLiteral("FontSize"), int(Round(Font->Size() / ScaleRatio)));
  // Style bits: bold 1, italic 2, underline 4, strikeout 8, so bold with underline is stored as 5.
  WriteInteger(Key, QStringLiteral("FontStyle"), Style);
}

void TPropSaveFile::ReadFont(const String& Key, TFont* Font, double ScaleRatio) {
  Font->SetCharset(TFontCharset(ReadInteger(Key, QStringLiteral("FontCharset"), int(Font->Charset()))));
  Font->SetColor(TColor(ReadInteger(Key, QStringLiteral("FontColor"), int(Font->Color()))));
  Font->SetName(ReadString(Key, QStringLiteral("FontName"), Font->Name()));
  // A height or size no font can take keeps the current one.
  constexpr double MaxFontPixels = 1000;
  auto Scaled = [&](const char* Ident, int Current, int& Result) {
    // Stored values are multiplied back: -13 at ratio 1.25 gives -16.25, rounded to -16.
    const double V = ReadInteger(Key, String::fromLatin1(Ident), Current) * ScaleRatio;
    if (V < -MaxFontPixels || V > MaxFontPixels) return false;
    Result = int(Round(V));
    return true;
  };
  int V = 0;
  // A stored height wins over a stored size, and a size is applied only when positive.
  if (ValueExists(Key, QStringLiteral("FontHeight"))) {
    if (Scaled("FontHeight", Font->Height(), V)) Font->SetHeight(V);
  } else if (ValueExists(Key, QStringLiteral("FontSize"))) {
    if (Scaled("FontSize", Font->Size(), V) && V > 0) Font->SetSize(V);
  }
  const int Style = ReadInteger(Key, QStringLiteral("FontStyle"), -1);
  // A stored style of -1, or none, keeps the current style; any other value replaces the whole
  // set.
  if (Style != -1) {
    TFontStyles S;
    if (Style & 1) S.Include(fsBold);
    if (Style & 2) S.Include(fsItalic);
    if (Style & 4) S.Include(fsUnderline);
    if (Style & 8) S.Include(fsStrikeOut);
    Font->SetStyle(S);
  }
}

void TPropSaveFile::DeleteFont(const String& Key) {
  for (const char* K : {"FontCharset", "FontColor", "FontName", "FontHeight", "FontSize", "FontStyle"})
    DeleteKey(Key, String::fromLatin1(K));
}

TPropSaveFile* GetGlobalPropSaveFile() {
  TObject* Obj = VelmCompConfig().Global_PropSaveFile;
  // Gives null when nothing is registered or the registered object is not a TPropSaveFile.
  return Obj ? dynamic_cast<TPropSaveFile*>(Obj) : nullptr;
}
