// Pictures read from and written to streams.
#include "Graphics.h"

void TGraphic::LoadFromStream(TStream* Stream) { LoadFromBytes(Stream->ReadAll()); }

void TGraphic::SaveToStream(TStream* Stream) {
  const QByteArray Data = SaveToBytes();
  Stream->WriteBuffer(Data.constData(), Data.size());
}

void TPicture::LoadFromStream(TStream* Stream) { LoadFromBytes(Stream->ReadAll()); }

void TPicture::SaveToStream(TStream* Stream) {
  if (FGraphic) FGraphic->SaveToStream(Stream);
}
