// Shows one of the library's dialogs, to look at them (tools/screenshot):
//   dlgdemo question | error | input | wait
#include "Forms.h"
#include "vdlg.h"

#include <QApplication>
#include <QThread>

int main(int argc, char** argv) {
  QApplication App(argc, argv);
  Application->Initialize();
  Application->SetTitle(QStringLiteral("dlgdemo"));
  const QString What = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("question");
  if (What == QLatin1String("wait")) {
    bool Aborted = false;
    for (int I = 0; I <= 100 && !Aborted; ++I) {
      ShowWaitWindow(QStringLiteral("Translating form files...<BR><B>%1</B> of 100").arg(I), nullptr, I,
                     [&](TObject*) { Aborted = true; });
      for (int T = 0; T < 10; ++T) {
        QThread::msleep(20);
        Application->ProcessMessages();
      }
    }
    ShowWaitWindow(String(), nullptr, -1, nullptr);
  } else if (What == QLatin1String("error")) {
    DlgErrorTitle(QStringLiteral("Cannot open the project."),
                  QStringLiteral("Error description:<BR>The file <B>demo.dpr</B> holds no <I>uses</I> clause."));
  } else if (What == QLatin1String("input")) {
    String Value = QStringLiteral("German");
    DlgInputQuery(QStringLiteral("New language"), QStringLiteral("Name of the <B>destination</B> language:"), Value);
  } else {
    DlgMessage(dkQuestion, dbYesNoCancel,
               {QStringLiteral("^BSave the translations?"),
                QStringLiteral("The project <B>demo.dpr</B> has 12 changed texts. Save them to the project database "
                               "before closing? <A NAME=Help>What is kept</A>")});
  }
  Application->DestroyComponents();
  return 0;
}
