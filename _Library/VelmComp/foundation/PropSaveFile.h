// The library's store of component state: an in-memory ini file, loaded once
// when its form has been read and written once when it is freed.
#pragma once

#include "Classes.h"
#include "Encoding.h"
#include "IniFiles.h"
#include "Variants.h"

#include <functional>

// TPropSaveFile is the store a TPropSaveMain points at. Drivers and savers treat it as unusable
// while IniFile() is null. A driver's non-forced pass does nothing while DisableAll is on, but
// ReadProperties, SaveProperties and DeleteProperties still run.
class TFont;

// An in-memory ini file whose file may hold the whole ini text compressed.
class TMemIniFileEx : public TMemIniFile {
public:
  // A null AEncoding is handed to TMemIniFile unchanged.
  explicit TMemIniFileEx(const String& AFileName, TEncoding* AEncoding = nullptr)
      : TMemIniFile(AFileName, AEncoding) {}

  // Off by default, so a new object treats its file as plain ini text until SetCompress turns it
  // on.
  bool UseCompress = false;

  // Sets UseCompress; when on and the file exists, its inflated text replaces the
  // content. An unreadable file shows "Cannot open file ..." when ShowErr.
  void SetCompress(bool Compress, bool ShowErr);
  void UpdateFile() override;
  String GetContentAsString() const;
  void SetContentAsString(const String& S);
};

using TGetEncodingEvent = std::function<void(TEncoding*& Encoding)>;
using TReadValueEvent = std::function<void(const String& Section, const String& Ident, Variant& Value)>;
using TWriteValueEvent = TReadValueEvent;

class TPropSaveFile : public TComponent {
public:
  explicit TPropSaveFile(TComponent* AOwner);
  ~TPropSaveFile() override;
  void Loaded() override;

  // The in-memory ini; null until the first load.
  TMemIniFileEx* IniFile() const { return FIniFile.get(); }

  const String& FileName() const { return FFileName; }
  void SetFileName(const String& Value);
  bool CompressFile() const { return FCompressFile; }
  void SetCompressFile(bool Value);
  bool UseAsGlobalFile() const { return FUseAsGlobalFile; }
  void SetUseAsGlobalFile(bool Value);
  bool DisableAll() const { return FDisableAll; }
  // A plain flag with no side effect here. Besides stopping non-forced passes, it makes
  // TPropSaveMain::FormIsSaved report false.
  void SetDisableAll(bool Value) { FDisableAll = Value; }

  TNotifyEvent OnLoadContent;
  TNotifyEvent OnSaveContent;
  TReadValueEvent OnReadValue;
  TWriteValueEvent OnWriteValue;
  TGetEncodingEvent OnGetIniFileEncoding;

  void LoadFile(const String& AFileName = String());
  void LoadFromStream(TStream* Source);
  bool SaveFile(const String& AFileName = String());
  bool SaveFileSilent(const String& AFileName = String());
  void SaveToStream(TStream* Dest);
  void DoCompressFile(const String& OrigFileName, const String& DestFileName, bool DeleteOrigFile);
  String GetFileName() const;

  // TPropSaveMain::FormIsSaved asks this for FormKey + "_XY", and TCustomPropSave::PropsIsStored
  // asks it for a component's key section.
  bool SectionExists(const String& Section) const;
  bool ValueExists(const String& Section, const String& Ident) const;
  void ReadSection(const String& Section, TStrings* Strings) const;
  void WriteSection(const String& Section, TStrings* Strings);
  // Savers whose UsesKeySection is true erase the whole key section through this before each save
  // or delete, so idents left from an earlier state of the control do not survive.
  void EraseSection(const String& Section);
  void EraseSectionWithMasks(const QStringList& SectionMasks);
  void EraseSectionExceptMasks(const QStringList& SectionMasks);
  // Delete passes remove single idents through this and leave the rest of the section in place,
  // which is how bounds, window state and per-item idents are cleared one by one.
  void DeleteKey(const String& Section, const String& Ident);
  void Clear();
  void GetStrings(TStrings* List) const;
  void SetStrings(TStrings* List);
  String GetSectionFromLine(const String& Line) const;

  Variant ReadVariant(const String& Section, const String& Ident, const Variant& Default);
  void WriteVariant(const String& Section, const String& Ident, const Variant& Value);
  String ReadString(const String& Section, const String& Ident, const String& Default);
  void WriteString(const String& Section, const String& Ident, const String& Value);
  int ReadInteger(const String& Section, const String& Ident, int Default);
  void WriteInteger(const String& Section, const String& Ident, int Value);
  Word ReadWord(const String& Section, const String& Ident, Word Default);
  void WriteWord(const String& Section, const String& Ident, Word Value);
  bool ReadBool(const String& Section, const String& Ident, bool Default);
  void WriteBool(const String& Section, const String& Ident, bool Value);
  TDateTime ReadDateTime(const String& Section, const String& Ident, TDateTime Default);
  void WriteDateTime(const String& Section, const String& Ident, TDateTime Value);
  double ReadFloat(const String& Section, const String& Ident, double Default);
  void WriteFloat(const String& Section, const String& Ident, double Value);

  // The savers pass a section name as Key. Memo lines and list or combo items are kept in the
  // control's own section, beside its ItemIndex, Text, Selected or Checked idents. ProcListBox
  // reads an ItemsCount ident from that same section when deleting.
  void WriteStrings(const String& Key, TStrings* L);
  void ReadStrings(const String& Key, TStrings* L);
  void DeleteStrings(const String& Key);
  void WriteFont(const String& Key, TFont* Font, double ScaleRatio = 1.0);
  void ReadFont(const String& Key, TFont* Font, double ScaleRatio = 1.0);
  void DeleteFont(const String& Key);

  // Text values as stored: tabs and line breaks escaped, and back.
  static String EscapeValue(const String& S);
  static String UnescapeValue(const String& S);

private:
  TMemIniFileEx* Ini() const;
  TEncoding* AskEncoding();
  void CreateIni(const String& Name);
  String ResolvedFileName() const;
  bool DoSave(const String& AFileName, bool ShowError);
  void EraseByMasks(const QStringList& Masks, bool Matching);

  // Owned here. IniFile() hands out the raw pointer, which stays valid only while this object
  // holds the ini.
  std::unique_ptr<TMemIniFileEx> FIniFile;
  String FFileName;
  bool FDisableAll = false;
  bool FCompressFile = false;
  bool FUseAsGlobalFile = false;
};

// The store registered for the whole library, or null.
TPropSaveFile* GetGlobalPropSaveFile();
