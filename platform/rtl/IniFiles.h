// Ini files: sections of "key=value" lines.
#pragma once

#include "Classes.h"

#include <QHash>
#include <memory>

// A string list whose IndexOf and IndexOfName look lines up through hash
// tables (built on first use after a change) instead of walking the list.
class THashedStringList : public TStringList {
public:
  using TStringList::TStringList;
  int IndexOf(const String& S) const override;
  int IndexOfName(const String& Name) const override;

protected:
  void Changed() override;
  void SetUpdateState(bool Updating) override;

private:
  String Key(const String& S) const { return CaseSensitive() ? S : S.toCaseFolded(); }
  void Invalidate() { FValuesValid = FNamesValid = false; }
  mutable QHash<String, int> FValues, FNames;
  mutable bool FValuesValid = false, FNamesValid = false;
  mutable bool FHashCase = false;
  mutable QChar FHashSeparator;
};

// The typed reads and writes shared by every ini file. Numbers, dates and
// times are written in an invariant form ("1.5", "2024-03-01 13:45:00"); reading
// takes that form and also the user's locale form (FormatSettings).
class TCustomIniFile : public TObject {
public:
  explicit TCustomIniFile(const String& AFileName) : FFileName(AFileName) {}

  const String& FileName() const { return FFileName; }

  virtual String ReadString(const String& Section, const String& Ident, const String& Default) const = 0;
  virtual void WriteString(const String& Section, const String& Ident, const String& Value) = 0;
  // Decimal, "$" or "0x" hexadecimal; anything else gives Default.
  virtual int ReadInteger(const String& Section, const String& Ident, int Default) const;
  virtual void WriteInteger(const String& Section, const String& Ident, int Value);
  // Written "1" or "0"; any integer other than 0 reads True, other text Default.
  virtual bool ReadBool(const String& Section, const String& Ident, bool Default) const;
  virtual void WriteBool(const String& Section, const String& Ident, bool Value);
  virtual double ReadFloat(const String& Section, const String& Ident, double Default) const;
  virtual void WriteFloat(const String& Section, const String& Ident, double Value);
  virtual TDateTime ReadDate(const String& Section, const String& Ident, TDateTime Default) const;
  virtual void WriteDate(const String& Section, const String& Ident, TDateTime Value);
  virtual TDateTime ReadDateTime(const String& Section, const String& Ident, TDateTime Default) const;
  virtual void WriteDateTime(const String& Section, const String& Ident, TDateTime Value);
  virtual TDateTime ReadTime(const String& Section, const String& Ident, TDateTime Default) const;
  virtual void WriteTime(const String& Section, const String& Ident, TDateTime Value);

  // The key names of Section.
  virtual void ReadSection(const String& Section, TStrings* Strings) const = 0;
  // The section names.
  virtual void ReadSections(TStrings* Strings) const = 0;
  // The "key=value" lines of Section.
  virtual void ReadSectionValues(const String& Section, TStrings* Strings) const = 0;
  virtual bool SectionExists(const String& Section) const;
  virtual bool ValueExists(const String& Section, const String& Ident) const;
  virtual void EraseSection(const String& Section) = 0;
  virtual void DeleteKey(const String& Section, const String& Ident) = 0;
  // Writes the content to the file.
  virtual void UpdateFile() = 0;

  // Text forms of values, as written and read by the typed methods.
  static String FloatToIniStr(double Value);
  static bool IniStrToFloat(const String& S, double& Value);
  static String DateToIniStr(TDateTime Value);
  static String TimeToIniStr(TDateTime Value);
  static String DateTimeToIniStr(TDateTime Value);
  static bool IniStrToDateTime(const String& S, TDateTime& Value);

protected:
  String FFileName;
};

// An ini file held in memory: read once when created, written by UpdateFile.
// Sections and keys compare without regard to letter case and keep the order of
// their creation. Comment lines (";") are kept with the section they are in.
class TMemIniFile : public TCustomIniFile {
public:
  // Reads the file when it exists. Without an encoding it is detected (byte-order
  // mark, UTF-8, the legacy code page) and kept for writing back.
  explicit TMemIniFile(const String& AFileName, TEncoding* AEncoding = nullptr);
  ~TMemIniFile() override;

  String ReadString(const String& Section, const String& Ident, const String& Default) const override;
  void WriteString(const String& Section, const String& Ident, const String& Value) override;
  void ReadSection(const String& Section, TStrings* Strings) const override;
  void ReadSections(TStrings* Strings) const override;
  void ReadSectionValues(const String& Section, TStrings* Strings) const override;
  bool SectionExists(const String& Section) const override;
  bool ValueExists(const String& Section, const String& Ident) const override;
  void EraseSection(const String& Section) override;
  void DeleteKey(const String& Section, const String& Ident) override;
  // Writes the whole content through a temporary file and a rename.
  void UpdateFile() override;

  void Clear();
  // The whole content as ini lines, and back.
  void GetStrings(TStrings* List) const;
  void SetStrings(TStrings* List);
  // Uses another file name; with Reload the content is read from it (emptied
  // when it doesn't exist).
  void Rename(const String& AFileName, bool Reload);
  TEncoding* Encoding() const { return FFormat.Encoding; }
  // The encoding to write with (written with its byte-order mark, except the
  // legacy code pages).
  void SetEncoding(TEncoding* Value);

protected:
  void LoadValues();
  // Called after every change; TIniFile writes the file there.
  virtual void Modified() {}

private:
  struct TEntry {
    String Key;
    String Value;
    bool Comment = false;  // Key holds the whole comment line
  };
  struct TSection {
    String Name;
    std::vector<TEntry> Entries;
    QHash<String, int> Index;  // folded key -> first entry with it
    int Find(const String& Ident) const;
    void Reindex();
  };
  TSection* FindSection(const String& Name) const;
  void ParseLines(TStrings* List);
  TSection* AddSection(const String& Name);

  std::vector<std::unique_ptr<TSection>> FSections;
  QHash<String, int> FSectionIndex;
  QStringList FLeading;  // comment lines before the first section
  TTextFormat FFormat;
  bool FExplicitEncoding = false;
};

// An ini file whose every change is written to the file at once.
class TIniFile : public TMemIniFile {
public:
  explicit TIniFile(const String& AFileName, TEncoding* AEncoding = nullptr) : TMemIniFile(AFileName, AEncoding) {}

protected:
  void Modified() override { UpdateFile(); }
};
