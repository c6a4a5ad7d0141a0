// TPicture: one picture of any registered kind.
#include "Graphics.h"
#include "Jpeg.h"
#include "Metafile.h"
#include "PngImage.h"

#include <QFileInfo>
#include <map>

namespace {

// One registry entry: the description shown for the extension and the factory that makes an empty
// graphic of that kind.
struct TFileFormat {
  String Description;
  TGraphicFactory Factory;
};

// The extension registry, keyed by lower-case extension without a dot. It is a function-local
// static, so it is built with the built-in kinds on the first call, including a registration made
// while other statics are being set up.
std::map<String, TFileFormat>& Formats() {
  static std::map<String, TFileFormat> Map = [] {
    std::map<String, TFileFormat> M;
    auto Bmp = [] { return static_cast<TGraphic*>(new TBitmap()); };
    auto Jpg = [] { return static_cast<TGraphic*>(new TJPEGImage()); };
    auto Png = [] { return static_cast<TGraphic*>(new TPngImage()); };
    auto Ico = [] { return static_cast<TGraphic*>(new TIcon()); };
    M[QStringLiteral("bmp")] = {QStringLiteral("Bitmaps"), Bmp};
    M[QStringLiteral("dib")] = {QStringLiteral("Bitmaps"), Bmp};
    // The four JPEG extensions share one entry, so each of them has the same description and
    // factory.
    for (const char* E : {"jpg", "jpeg", "jpe", "jfif"}) M[QString::fromLatin1(E)] = {QStringLiteral("JPEG Image File"), Jpg};
    M[QStringLiteral("png")] = {QStringLiteral("Portable Network Graphics"), Png};
    M[QStringLiteral("ico")] = {QStringLiteral("Icons"), Ico};
    M[QStringLiteral("emf")] = {QStringLiteral("Enhanced Metafiles"), [] { return static_cast<TGraphic*>(new TMetafile()); }};
    M[QStringLiteral("gif")] = {QStringLiteral("GIF Image"), [] { return static_cast<TGraphic*>(new TGIFImage()); }};
    return M;
  }();
  return Map;
}

}  // namespace

// The key is lower-cased to match the lookup in CreateGraphicForExtension. Registering an
// extension that is already present replaces its entry, and this includes the built-in ones.
void TPicture::RegisterFileFormat(const String& Extension, const String& Description, TGraphicFactory Factory) {
  Formats()[Extension.toLower()] = {Description, std::move(Factory)};
}

void TPicture::UnregisterFileFormat(const String& Extension) { Formats().erase(Extension.toLower()); }

// "PNG", "png" and ".png" all find the same entry: the text is lower-cased and one leading dot is
// dropped. The caller owns the new graphic. The result is nullptr when the extension is unknown.
TGraphic* TPicture::CreateGraphicForExtension(const String& Extension) {
  String Ext = Extension.toLower();
  if (Ext.startsWith(QLatin1Char('.'))) Ext.remove(0, 1);
  const auto It = Formats().find(Ext);
  return It == Formats().end() ? nullptr : It->second.Factory();
}

// Chooses the kind from the leading bytes alone, and the caller owns the result. The icon test
// looks for a zero reserved word followed by a little-endian type of 1 or 2. Data that matches
// none of these gives nullptr.
TGraphic* TPicture::CreateGraphicForData(const QByteArray& Data) {
  if (Data.startsWith("BM")) return new TBitmap();
  if (Data.startsWith("\xFF\xD8\xFF")) return new TJPEGImage();
  if (Data.startsWith("\x89PNG\r\n\x1A\n")) return new TPngImage();
  if (TMetafile::IsMetafileData(Data)) return new TMetafile();
  if (Data.startsWith("GIF87a") || Data.startsWith("GIF89a")) return new TGIFImage();
  if (Data.size() >= 4 && Data[0] == 0 && Data[1] == 0 && (Data[2] == 1 || Data[2] == 2) && Data[3] == 0) return new TIcon();
  return nullptr;
}

TPicture::TPicture() = default;

TPicture::~TPicture() { delete FGraphic; }

void TPicture::Changed() {
  if (OnChange) OnChange(this);
}

// Takes ownership of NewGraphic and deletes the old graphic. It then routes the new graphic's
// change and progress events through this picture, with the picture as sender. Passing the graphic
// it already holds does nothing, and Changed is not fired.
void TPicture::Take(TGraphic* NewGraphic) {
  if (NewGraphic == FGraphic) return;
  delete FGraphic;
  FGraphic = NewGraphic;
  if (FGraphic) {
    FGraphic->OnChange = [this](TObject*) { Changed(); };
    FGraphic->OnProgress = [this](TObject*, TProgressStage Stage, Byte Percent, bool Redraw, const TRect& R, const String& Msg) {
      if (OnProgress) OnProgress(this, Stage, Percent, Redraw, R, Msg);
    };
  }
  Changed();
}

// Stores a copy and never Value itself. NewEmpty gives an empty graphic of the same kind, or a
// bitmap when it gives none, and Assign fills it. If Assign throws, the unique_ptr frees the copy
// and the current graphic stays untouched.
void TPicture::SetGraphic(TGraphic* Value) {
  if (Value == FGraphic) return;
  if (!Value) {
    Take(nullptr);
    return;
  }
  std::unique_ptr<TGraphic> Copy(Value->NewEmpty());
  if (!Copy) Copy = std::make_unique<TBitmap>();
  Copy->Assign(Value);
  Take(Copy.release());
}

// Any other kind of graphic, or none, is replaced by an empty bitmap and the old graphic is lost.
// The pointer returned stays owned by the picture.
TBitmap* TPicture::Bitmap() {
  if (!dynamic_cast<TBitmap*>(FGraphic)) Take(new TBitmap());
  return static_cast<TBitmap*>(FGraphic);
}

TIcon* TPicture::Icon() {
  if (!dynamic_cast<TIcon*>(FGraphic)) Take(new TIcon());
  return static_cast<TIcon*>(FGraphic);
}

// The graphic is loaded before Take. A load that throws therefore leaves the current picture as it
// was.
void TPicture::LoadFromFile(const String& FileName) {
  const String Ext = QFileInfo(FileName).suffix();
  std::unique_ptr<TGraphic> G(CreateGraphicForExtension(Ext));
  if (!G) throw EInvalidGraphic(QStringLiteral("Unknown picture file extension (.%1): %2").arg(Ext, FileName));
  G->LoadFromFile(FileName);
  Take(G.release());
}

void TPicture::SaveToFile(const String& FileName) {
  if (!FGraphic) throw EInvalidGraphicOperation(QStringLiteral("Cannot save an empty picture to \"%1\"").arg(FileName));
  FGraphic->SaveToFile(FileName);
}

// Empty data clears the picture. Otherwise the kind is picked by content, since bytes have no
// extension.
void TPicture::LoadFromBytes(const QByteArray& Data) {
  if (Data.isEmpty()) {
    Take(nullptr);
    return;
  }
  std::unique_ptr<TGraphic> G(CreateGraphicForData(Data));
  if (!G) throw EInvalidGraphic(QStringLiteral("Unknown picture format"));
  G->LoadFromBytes(Data);
  Take(G.release());
}

void TPicture::Assign(TPersistent* Source) {
  if (!Source) {
    SetGraphic(nullptr);
  } else if (auto* P = dynamic_cast<TPicture*>(Source)) {
    if (P == this) Changed();  // assigning a picture to itself announces a change
    else SetGraphic(P->Graphic());
  } else if (auto* G = dynamic_cast<TGraphic*>(Source)) {
    SetGraphic(G);
  } else {
    TPersistent::Assign(Source);
  }
}

// A graphic target receives a copy of this picture's graphic. FGraphic may be null here, and the
// graphic's own Assign handles that case.
void TPicture::AssignTo(TPersistent* Dest) {
  if (auto* G = dynamic_cast<TGraphic*>(Dest)) {
    G->Assign(FGraphic);
    return;
  }
  TPersistent::AssignTo(Dest);
}
