// The directory file: name=value settings beside the program, with folder
// macros expanded, that name the databases and folders the program uses.
#pragma once

#include "Classes.h"

class TAppDirCfg : public TComponent {
public:
  explicit TAppDirCfg(TComponent* AOwner);
  ~TAppDirCfg() override;
  void Loaded() override;

  // The file's lines after macro expansion.
  TStringList* Dirs() const { return FDirs; }

  const String& CfgFileName() const { return FCfgFileName; }
  void SetCfgFileName(const String& Value);
  bool CreateAllDir() const { return FCreateAllDir; }
  void SetCreateAllDir(bool Value) { FCreateAllDir = Value; }

  virtual void LoadCfgFile();

  bool CfgExists(const String& Name) const;
  String GetCfg(const String& Name) const;
  String GetCfgDef(const String& Name, const String& DefaultCfg) const;
  String GetDir(const String& DirName, bool CreateDir) const;
  String GetDirDef(const String& DirName, const String& DefaultDir, bool CreateDir) const;

  static String SystemDir();
  static String WinDir();
  static String MyDocumentDir();
  static String LocalApplDir();
  static String TemporaryDir();
  static String GetSpecialDir(int FolderType);

private:
  TStringList* FDirs;
  String FCfgFileName;
  bool FCreateAllDir = false;
};
