/*
 * Lets a control take files dropped from outside by installing a named event filter on its widget.
 * The filter accepts drags only when they carry local file URLs, and on a drop it passes the files
 * and the point to the handler. DragAcceptFiles installs the filter, swaps its handler, or removes
 * it.
 */
#include "DropFiles.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

namespace {

// Null mime data, URLs that are not local files and URLs with an empty local path give no entries.
QStringList LocalFiles(const QMimeData* Data) {
  QStringList Files;
  if (!Data || !Data->hasUrls()) return Files;
  for (const QUrl& U : Data->urls())
    if (U.isLocalFile() && !U.toLocalFile().isEmpty()) Files << U.toLocalFile();
  return Files;
}

class TDropFilter : public QObject {
public:
  TDropFilter(QWidget* W, TControl* Control, TDropFilesEvent Handler)
      : QObject(W), FHandler(std::move(Handler)), FControl(Control) {}
  TDropFilesEvent FHandler;

protected:
  bool eventFilter(QObject* Watched, QEvent* E) override {
    switch (E->type()) {
      case QEvent::DragEnter:
      case QEvent::DragMove: {
        auto* D = static_cast<QDropEvent*>(E);
        // Returning false for drags without local files leaves them to the widget's own handling.
        // Moves are accepted as well as entries, each with the copy action.
        if (LocalFiles(D->mimeData()).isEmpty()) return false;
        D->setDropAction(Qt::CopyAction);
        D->accept();
        return true;
      }
      case QEvent::Drop: {
        auto* D = static_cast<QDropEvent*>(E);
        const QStringList Files = LocalFiles(D->mimeData());
        if (Files.isEmpty()) return false;
        D->setDropAction(Qt::CopyAction);
        D->accept();
        const QPoint P = D->position().toPoint();
        // An exception from the handler goes to HandleEventException rather than escaping into
        // Qt's event loop.
        try {
          FHandler(FControl, Files, TPoint(P.x(), P.y()));
        } catch (...) {
          HandleEventException(FControl);
        }
        return true;
      }
      default: return QObject::eventFilter(Watched, E);
    }
  }

private:
  TControl* FControl;
};

// The object name lets DragAcceptFiles find an existing filter among the widget's direct children.
const char* const FilterName = "polyDropFilter";

}  // namespace

void DragAcceptFiles(TControl* Control, TDropFilesEvent Handler) {
  if (!Control || !Control->Widget()) return;
  QWidget* W = Control->Widget();
  auto* Old = W->findChild<TDropFilter*>(QLatin1String(FilterName), Qt::FindDirectChildrenOnly);
  if (!Handler) {
    if (Old) {
      W->removeEventFilter(Old);
      delete Old;
    }
    W->setAcceptDrops(false);
    return;
  }
  // Repeat calls swap only the handler, so filters never stack up.
  if (Old) {
    Old->FHandler = std::move(Handler);
    return;
  }
  // Parented to the widget, so Qt deletes the filter with it.
  auto* F = new TDropFilter(W, Control, std::move(Handler));
  F->setObjectName(QLatin1String(FilterName));
  W->installEventFilter(F);
  W->setAcceptDrops(true);
}
