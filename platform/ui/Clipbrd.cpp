/*
 * Wraps the Qt application clipboard for text and images behind one process-wide TClipboard. Every
 * access fetches the clipboard through Board, which raises EInvalidOperation when Qt has none.
 * Pictures go on the clipboard as a rendered QImage and come back as a TBitmap.
 */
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
  // Only the text and picture format codes are recognised; any other code reports false.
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

void TClipboard::Assign(TPersistent* Source) {
  TGraphic* G = dynamic_cast<TGraphic*>(Source);
  // A picture is unwrapped to its graphic; a source that is neither falls back to the inherited
  // Assign.
  if (auto* P = dynamic_cast<TPicture*>(Source)) G = P->Graphic();
  if (!G) {
    TPersistent::Assign(Source);
    return;
  }
  if (G->Empty()) throw EConvertError(QStringLiteral("Cannot copy an empty picture to the clipboard"));
  QImage Img(G->Width(), G->Height(), QImage::Format_ARGB32_Premultiplied);
  // Filled white first, so any area the graphic leaves unpainted comes out white.
  Img.fill(Qt::white);
  {
    // The canvas lives only in this block, so it is finished before the image is handed to the
    // clipboard.
    TCanvas C(&Img);
    G->Draw(&C, TRect(0, 0, G->Width(), G->Height()));
  }
  SetImage(Img);
}

void TClipboard::AssignToPicture(TPersistent* Dest) const {
  const QImage Img = Image();
  if (Img.isNull()) throw EConvertError(QStringLiteral("The clipboard holds no picture"));
  TBitmap B;
  B.SetImage(Img);
  if (auto* P = dynamic_cast<TPicture*>(Dest)) {
    P->SetGraphic(&B);
    return;
  }
  // A null destination that is not a picture is ignored, but only after the clipboard check, so an
  // empty clipboard still raises.
  if (!Dest) return;
  Dest->Assign(&B);
}
