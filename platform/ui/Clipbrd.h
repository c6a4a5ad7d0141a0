// The clipboard: text and pictures.
#pragma once

#include "Classes.h"

#include <QImage>

class TGraphic;

constexpr Word CF_TEXT = 1;
constexpr Word CF_BITMAP = 2;
constexpr Word CF_DIB = 8;
constexpr Word CF_UNICODETEXT = 13;
constexpr Word CF_PICTURE = 0xC100;  // any picture

class TClipboard : public TPersistent {
public:
  // Text on the clipboard (empty when it holds none).
  String AsText() const;
  void SetAsText(const String& Value);
  // Whether the clipboard holds data of a CF_ format (text formats, or picture formats).
  bool HasFormat(Word Format) const;
  void Clear();
  // Holds the clipboard during several reads or writes; kept for callers that bracket them.
  void Open() { ++FOpenCount; }
  void Close() { if (FOpenCount > 0) --FOpenCount; }

  // The picture on the clipboard (a null image when there is none).
  QImage Image() const;
  void SetImage(const QImage& Value);
  // Puts a picture (a TGraphic, or a TPicture's) on the clipboard, drawn at its own size.
  void Assign(TPersistent* Source) override;
  // Copies the clipboard's picture into a bitmap or picture; raises
  // EConvertError when the clipboard holds none.
  void AssignToPicture(TPersistent* Dest) const;

private:
  int FOpenCount = 0;
};

TClipboard* Clipboard();
