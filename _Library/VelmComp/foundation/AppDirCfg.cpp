/*
 * Reads a name=value file of folder settings, expands folder macros in it and answers lookups of
 * settings and folders. Loaded fills in the file name and loads the file, and SetCfgFileName
 * reloads at once. LoadCfgFile stores the expanded lines in FDirs and, with CreateAllDir, makes
 * the folders those lines name. GetDir and GetDirDef return a folder with a trailing backslash and
 * can create it first, raising EInOutError when that fails.
 */
#include "AppDirCfg.h"

#include "SysUtils.h"
#include "VelmCompGlobalCfg.h"
#include "vdlg.h"
#include "vtool.h"

#include <QCoreApplication>
#include <QDir>

TAppDirCfg::TAppDirCfg(TComponent* AOwner) : TComponent(AOwner), FDirs(new TStringList()) {
  VelmCompConfig().DoVelmCompGeneralEventSimple(this, 1101);
}

// FDirs is created in the constructor and owned here.
TAppDirCfg::~TAppDirCfg() { delete FDirs; }

void TAppDirCfg::Loaded() {
  TComponent::Loaded();
  // At design time the file is neither named nor read.
  if (IsDesigning()) return;
  // An empty name is the program's own name with ".dir"; a relative one lies in
  // the folder of the program's settings (GetAppConfigDir).
  if (FCfgFileName.isEmpty())
    FCfgFileName = GetAppConfigDir() +
                   ExtractFileName(ChangeFileExt(QCoreApplication::applicationFilePath(), QStringLiteral(".dir")));
  else if (QDir::isRelativePath(String(FCfgFileName).replace(u'\\', u'/')))
    FCfgFileName = GetAppConfigDir() + FCfgFileName;
  LoadCfgFile();
  VelmCompConfig().DoVelmCompGeneralEventSimple(this, 1102);
}

// The name is used as given, without the settings-folder rule that Loaded applies, and the file is
// read at once.
void TAppDirCfg::SetCfgFileName(const String& Value) {
  FCfgFileName = Value;
  LoadCfgFile();
}

void TAppDirCfg::LoadCfgFile() {
  // A missing file or empty name leaves FDirs holding its previous lines rather than clearing
  // them.
  if (FCfgFileName.isEmpty() || !FileExists(FCfgFileName)) return;
  TStringList Loaded;
  try {
    Loaded.LoadFromFile(FCfgFileName);
  } catch (const Exception& E) {
    // A file that cannot be read shows the error and also leaves FDirs unchanged.
    ShowExceptionMsg(QStringLiteral("Cannot open file \"%1\".").arg(HTMLLabelEscape(FCfgFileName)), E);
    return;
  }
  struct TMacro { const char* Name; String (*Folder)(); };
  static const TMacro Macros[] = {
      {"%APPDIR%", &GetAppDir},          {"%SYSTEMDIR%", &TAppDirCfg::SystemDir},
      {"%WINDIR%", &TAppDirCfg::WinDir}, {"%MYDOC%", &TAppDirCfg::MyDocumentDir},
      {"%LOCALAPP%", &TAppDirCfg::LocalApplDir}, {"%TEMPDIR%", &TAppDirCfg::TemporaryDir},
  };
  String Text = Loaded.Text();
  for (const TMacro& M : Macros) {
    const String Macro = String::fromLatin1(M.Name);
    // The text is searched without regard to case, and a folder function runs only when its macro
    // appears.
    if (!Text.contains(Macro, Qt::CaseInsensitive)) continue;
    const String Folder = M.Folder();
    // The form followed by a delimiter first, so no delimiter is doubled.
    Text = StrReplace(Macro + u'\\', Folder, Text, true, false);
    Text = StrReplace(Macro + u'/', Folder, Text, true, false);
    Text = StrReplace(Macro, Folder, Text, true, false);
  }
  FDirs->SetText(Text);
  if (FCreateAllDir) {
    for (int I = 0; I < FDirs->Count(); ++I) {
      const String Name = FDirs->Names(I);
      const String Value = FDirs->ValueFromIndex(I);
      // Only names ending in "DIR" in any case with a non-empty value are created; a failure here
      // is ignored, unlike in GetDir.
      if (Name.endsWith(QLatin1String("DIR"), Qt::CaseInsensitive) && !Value.isEmpty()) ForceDirectories(Value);
    }
  }
}

// A name with an empty value still counts as existing, while GetCfg returns empty for it.
bool TAppDirCfg::CfgExists(const String& Name) const { return FDirs->IndexOfName(Name) >= 0; }

String TAppDirCfg::GetCfg(const String& Name) const { return FDirs->Values(Name); }

String TAppDirCfg::GetCfgDef(const String& Name, const String& DefaultCfg) const {
  const String V = GetCfg(Name);
  return V.isEmpty() ? DefaultCfg : V;
}

String TAppDirCfg::GetDir(const String& DirName, bool CreateDir) const {
  const String V = GetCfg(DirName);
  // A missing or empty entry gives an empty string and creates nothing; "Data=C:\App\Data" gives
  // "C:\App\Data\".
  if (V.isEmpty()) return String();
  if (CreateDir && !ForceDirectories(V))
    throw EInOutError(QStringLiteral("Cannot create the folder \"%1\"").arg(V));
  return AddBackslash(V);
}

String TAppDirCfg::GetDirDef(const String& DirName, const String& DefaultDir, bool CreateDir) const {
  const String Dir = GetDir(DirName, CreateDir);
  // DefaultDir is used only when the entry is missing or empty, and it gets the same creation and
  // trailing backslash.
  if (!Dir.isEmpty()) return Dir;
  if (CreateDir && !ForceDirectories(DefaultDir))
    throw EInOutError(QStringLiteral("Cannot create the folder \"%1\"").arg(DefaultDir));
  return AddBackslash(DefaultDir);
}

String TAppDirCfg::SystemDir() { return GetSpecialFolderPath(CSIDL_SYSTEM); }
String TAppDirCfg::WinDir() { return GetSpecialFolderPath(CSIDL_WINDOWS); }
String TAppDirCfg::MyDocumentDir() { return GetSpecialFolderPath(CSIDL_PERSONAL); }
String TAppDirCfg::LocalApplDir() { return GetSpecialFolderPath(CSIDL_APPDATA); }
// Only this folder gets a backslash added here; the others are returned as GetSpecialFolderPath
// gives them.
String TAppDirCfg::TemporaryDir() { return AddBackslash(GetTempFolder()); }
String TAppDirCfg::GetSpecialDir(int FolderType) { return GetSpecialFolderPath(FolderType); }
