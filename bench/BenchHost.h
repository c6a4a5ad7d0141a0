// What the data module asks of the main window, for the benchmarks that run
// the localizer's commands: English into Czech in the project Bench.dpr, the
// last summary line kept; and the data module opened on a dictionary and a
// project database as the main window opens them.
#pragma once

#include "AppDirCfg.h"
#include "Graphics.h"
#include "SysUtils.h"
#include "dm_data.h"
#include "dm_schema.h"

#include <QFile>

class TBenchHost : public TDMDataHost {
public:
  TAppDirCfg* Dir = nullptr;
  TCanvas* Canvas = nullptr;
  bool Usage = false;
  TAppDirCfg* DirCfg() const override { return Dir; }
  String LangOrig() const override { return QStringLiteral("en"); }
  String LangDest() const override { return QStringLiteral("cs"); }
  String ProjectName() const override { return QStringLiteral("Bench.dpr"); }
  bool UsageProc() const override { return Usage; }
  bool ResetUsage() const override { return false; }
  TCanvas* TextCanvas() const override { return Canvas; }
  void Info(const String&) override {}
  void AddRes(const String& Text, bool) override { Last = Text; }
  void ReloadDataList() override {}
  String Last;
};

// The data module on the dictionary Dic and the project database Prj, made
// anew from the project template when New.
struct TBenchModule {
  TBenchModule(const String& Dic, const String& Prj, bool New) {
    Bitmap.SetSize(16, 16);
    Host.Canvas = Bitmap.Canvas();
    Dir = new TAppDirCfg(nullptr);
    Dir->Dirs()->Add(QStringLiteral("DictionaryFile=") + Dic);
    Host.Dir = Dir;
    DM = new TDMData(nullptr);
    DM->SetHost(&Host);
    if (!DM->OpenDic()) throw Exception(QStringLiteral("dictionary not opened"));
    if (New) {
      QFile::remove(Prj);
      CreateDatabaseFromScript(Prj, ProjectTemplateScript());
    }
    if (!DM->OpenPrj(Prj)) throw Exception(QStringLiteral("project not opened"));
    DM->FindDicProject(Host.ProjectName());
  }
  ~TBenchModule() {
    DM->Free();
    Dir->Free();
  }
  TBenchModule(const TBenchModule&) = delete;
  TBenchModule& operator=(const TBenchModule&) = delete;
  TBitmap Bitmap;
  TBenchHost Host;
  TAppDirCfg* Dir = nullptr;
  TDMData* DM = nullptr;
};
