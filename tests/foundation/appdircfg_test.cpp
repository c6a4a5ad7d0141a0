/*
 * Checks the directory config reader from start to finish. Each test writes a small key=value file
 * into a temporary directory and points a TAppDirCfg at it with SetCfgFileName, which loads the
 * file at once. Values are then read back through GetCfg, GetDir and their default-taking forms.
 * The tests pin macro expansion, key lookup, folder creation and how the file name is completed
 * when the object is loaded with a form.
 */
#include "AppDirCfg.h"

#include "SysUtils.h"
#include "vtool.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Returns the full path so SetCfgFileName loads exactly this file; the fixed name means each call
// overwrites the previous file in the same directory.
String WriteDirFile(const QTemporaryDir& Dir, const QByteArray& Text) {
  const String Name = Dir.filePath("tool.dir");
  QFile F(Name);
  F.open(QIODevice::WriteOnly);
  F.write(Text);
  return Name;
}

TEST(AppDirCfg, MacrosExpandInOrderWithoutDoubledDelimiters) {
  QTemporaryDir Dir;
  TAppDirCfg Cfg(nullptr);
  Cfg.SetCfgFileName(WriteDirFile(Dir,
      "ProjectDir=%APPDIR%\\Projects\r\n"
      "Other=%appdir%Projects\r\n"
      "Slash=%AppDir%/Projects\r\n"
      "Temp=%TEMPDIR%x\r\n"
      "Docs=%MYDOC%\r\n"
      "ConnectionString=Provider=Microsoft.Jet.OLEDB.4.0;Data Source=%DBFILE%\r\n"
      "NoEquals\r\n"
      "Empty=\r\n"
      "projectdir=second wins not\r\n"));
  // GetAppDir already ends in a separator, so a backslash or slash after %APPDIR% must merge into
  // it, while lookup ignores case and the later lowercase projectdir line does not replace the
  // first.
  EXPECT_EQ(Cfg.GetCfg("ProjectDir"), GetAppDir() + "Projects");
  EXPECT_EQ(Cfg.GetCfg("other"), GetAppDir() + "Projects");
  EXPECT_EQ(Cfg.GetCfg("Slash"), GetAppDir() + "Projects");
  EXPECT_EQ(Cfg.GetCfg("Temp"), AddBackslash(GetTempFolder()) + "x");
  EXPECT_EQ(Cfg.GetCfg("Docs"), TAppDirCfg::MyDocumentDir());
  EXPECT_EQ(Cfg.GetCfg("ConnectionString"), "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=%DBFILE%");
  // A line without '=' is dropped, while Empty= is stored but GetCfgDef treats its empty value
  // like a missing key.
  EXPECT_FALSE(Cfg.CfgExists("NoEquals"));
  EXPECT_TRUE(Cfg.CfgExists("Empty"));
  EXPECT_EQ(Cfg.GetCfgDef("Empty", "dflt"), "dflt");
  EXPECT_EQ(Cfg.GetCfgDef("Missing", "dflt"), "dflt");
}

TEST(AppDirCfg, FoldersAndCreateAllDir) {
  QTemporaryDir Dir;
  const String Base = Dir.path();
  TAppDirCfg Cfg(nullptr);
  // Set before loading because folders are made while the file loads; only ProjectDir is created
  // then, DirProject is not.
  Cfg.SetCreateAllDir(true);
  Cfg.SetCfgFileName(WriteDirFile(Dir, ("ProjectDir=" + Base + "/made/here\r\nDirProject=" + Base +
                                        "/not/made\r\nLogDIR=\r\n").toUtf8()));
  EXPECT_TRUE(QDir(Base + "/made/here").exists());
  EXPECT_FALSE(QDir(Base + "/not").exists());
  // GetDir appends a trailing slash and creates the folder only when its second argument is true.
  EXPECT_EQ(Cfg.GetDir("DirProject", false), Base + "/not/made/");
  EXPECT_FALSE(QDir(Base + "/not").exists());
  EXPECT_EQ(Cfg.GetDir("DirProject", true), Base + "/not/made/");
  EXPECT_TRUE(QDir(Base + "/not/made").exists());
  EXPECT_EQ(Cfg.GetDir("Missing", true), "");
  EXPECT_EQ(Cfg.GetDirDef("Missing", Base + "/def", true), Base + "/def/");
  EXPECT_TRUE(QDir(Base + "/def").exists());
  // An empty default with nothing configured throws instead of returning an empty folder.
  EXPECT_THROW(Cfg.GetDirDef("Missing", "", true), Exception);
}

TEST(AppDirCfg, MissingFileKeepsDefaultsAndLoadedCompletesTheName) {
  TAppDirCfg Cfg(nullptr);
  // A missing file is not an error, and defaults passed to GetCfgDef still apply.
  Cfg.SetCfgFileName("/nonexistent/x.dir");
  EXPECT_EQ(Cfg.GetCfgDef("DictionaryFile", "d.mdb"), "d.mdb");
  TAppDirCfg FromForm(nullptr);
  // Between SetLoading and Loaded the name is only recorded; Loaded fills an empty name with one
  // in the application folder and resolves a relative one against it.
  FromForm.SetLoading();
  FromForm.Loaded();
  EXPECT_TRUE(FromForm.CfgFileName().endsWith(".dir"));
  EXPECT_TRUE(FromForm.CfgFileName().startsWith(GetAppDir()));
  TAppDirCfg Relative(nullptr);
  Relative.SetLoading();
  Relative.SetCfgFileName("sub/x.dir");
  Relative.Loaded();
  EXPECT_EQ(Relative.CfgFileName(), GetAppDir() + "sub/x.dir");
}

}  // namespace
