// The goods grid of the dataset dialog tests with a printer of its own (A4,
// printing into PDF when given a file) and the report dialogs registered; the
// direct print's configuration comes back after each test.
#pragma once

#include "../dbdialogs/DBDlgFixture.h"

#include "Printers.h"
#include "vDBExport.h"
#include "vDBPrintDirect.h"
#include "vHTMLLabel.h"
#include "vdlg.h"

#include <QImage>
#include <QPageSize>

class PrintDirectFixture : public DBDlgTest {
protected:
  explicit PrintDirectFixture(int Dpi) : FDpi(Dpi) {}
  void SetUp() override {
    DBDlgTest::SetUp();
    OldCfg = VelmCompConfig().vDBPrintDirectCfg;
    auto* P = new TPrinter();
    P->SetResolution(FDpi);
    P->SetPageSize(QPageSize(QPageSize::A4));
    SetPrinter(P);
    RegisterReportDialogs();
  }
  void TearDown() override {
    SetPrinter(nullptr);
    VelmCompConfig().vDBPrintDirectCfg = OldCfg;
    DBDlgTest::TearDown();
  }
  // Preview page I of F.
  static QImage Page(TvDBPrintDirectForm* F, int I) {
    return F->PreviewBmpList[size_t(I)]->ToImage().convertToFormat(QImage::Format_RGB32);
  }
  // Queues an answer for the next message dialog; its paragraphs go to Texts.
  static void AnswerMessage(QStringList* Texts) {
    DialogRunner().Answer([Texts](TComponent* C) -> int {
      if (auto* D = dynamic_cast<TvDlgForm*>(C))
        for (TvHTMLLabel* L : D->DlgLabels) *Texts << L->Caption();
      return mrOk;
    });
  }
  TvDBPrintDirectCfg OldCfg;

private:
  int FDpi;
};
