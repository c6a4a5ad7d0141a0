#include "Clipbrd.h"

#include "Graphics.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace {
QClipboard* Board() {
  QClipboard* C = QGuiApplication::clipboard();
  if (!C) throw EInvalidOperation(QStringLiteral("The clipboard is not available"));
  return C;
}
}  // namespace

TClipboard* Clipboard() {
  static TClipboard C;
  return &C;
}

String TClipboard::AsText() const { return Board()->text(); }

void TClipboard::SetAsText(const String& Value) { Board()->setText(Value); }

bool TClipboard::HasFormat(Word Format) const {
  const QMimeData* M = Board()->mimeData();
  if (!M) return false;
  switch (Format) {
    case CF_TEXT:
    case CF_UNICODETEXT: return M->hasText();
    case CF_BITMAP:
    case CF_DIB:
    case CF_PICTURE: return M->hasImage();
    default: return false;
  }
}

void TClipboard::Clear() { Board()->clear(); }

QImage TClipboard::Image() const { return Board()->image(); }

void TClipboard::SetImage(const QImage& Value) { Board()->setImage(Value); }
