// DFM Polyglade: localizes the forms of Pascal-style projects.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
  QApplication App(argc, argv);
  QApplication::setApplicationName(QStringLiteral("DFM Polyglade"));
  QWidget Main;
  Main.setWindowTitle(QStringLiteral("DFM Polyglade"));
  Main.resize(800, 600);
  Main.show();
  return App.exec();
}
