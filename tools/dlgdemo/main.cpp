// Shows one of the library's dialogs, to look at them (tools/screenshot):
//   dlgdemo question | error | input | wait | openpicture [FILE]
// "openpicture FILE" loads the picture without a dialog and prints its kind and
// size, or the error.
#include "Forms.h"
#include "vdlg.h"
#include "vpictool.h"

#include <QApplication>
#include <QThread>

#include <cstdio>

namespace {

const char* KindName(TvGraphicType T) {
  static const char* const Names[] = {"none", "error", "BMP", "JPEG", "PNG", "EMF", "other"};
  return Names[int(T)];
}

// Loads FILE and prints what it is; 1 when it is not a readable picture.
int OpenPicture(const QString& FileName) {
  TPicture Picture;
  if (FileName.isEmpty()) {
    const TvGraphicType T = OpenPictureDlg(&Picture, String(), TvGraphicType::gtBMP);
    std::printf("%s %d x %d\n", KindName(T), Picture.Width(), Picture.Height());
    return T == TvGraphicType::gtError ? 1 : 0;
  }
  if (!FileExists(FileName)) {
    std::fprintf(stderr, "%s: no such file\n", qPrintable(FileName));
    return 1;
  }
  // The error the routine would show, printed instead.
  const TvGraphicType T = LoadPictureFile(&Picture, FileName, false);
  if (T == TvGraphicType::gtError) {
    try {
      Picture.LoadFromFile(FileName);
    } catch (const Exception& E) {
      std::fprintf(stderr, "%s\n", qPrintable(E.Message()));
    }
    return 1;
  }
  std::printf("%s %d x %d\n", KindName(T), Picture.Width(), Picture.Height());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication App(argc, argv);
  Application->Initialize();
  Application->SetTitle(QStringLiteral("dlgdemo"));
  const QString What = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("question");
  if (What == QLatin1String("openpicture")) {
    const int Result = OpenPicture(argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString());
    Application->DestroyComponents();
    return Result;
  }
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
