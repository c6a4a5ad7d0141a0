// zlib-format compression of streams and strings (RFC 1950, 15-bit window,
// zlib's default level).
#pragma once

#include "Classes.h"

POLY_DECLARE_EXCEPTION(EZLibError, Exception)
POLY_DECLARE_EXCEPTION(EZCompressionError, EZLibError)
POLY_DECLARE_EXCEPTION(EZDecompressionError, EZLibError)

// Inflated data larger than this is taken for damaged input, not read on.
constexpr Int64 kMaxInflatedSize = Int64(256) * 1024 * 1024;

// A stream that deflates what is written to it into Dest; freeing it finishes
// the compressed data. Reading is not supported.
TStream* NewCompressionStream(TStream* Dest);
// A stream that inflates what it reads from Source. Writing is not supported.
TStream* NewDecompressionStream(TStream* Source);

// Compresses all of Source (from its start) into Dest at Dest's position;
// returns Dest's size afterwards.
Int64 CompressStream(TStream* Source, TStream* Dest);
// Inflates Source from its current position into Dest; returns Dest's size
// afterwards. Raises EZDecompressionError on damaged input or when the result
// would grow beyond MaxSize bytes.
Int64 DecompressStream(TStream* Source, TStream* Dest, Int64 MaxSize = kMaxInflatedSize);

// Compresses the text S (as UTF-8) and, when FileName is not empty, writes the
// compressed bytes to that file (replaced whole). Data receives the compressed
// bytes, one character per byte.
void CompressStrToFile(const String& S, const String& FileName, String& Data);
// Inflates Data (one character per byte) or, when FileName is not empty, the
// file's bytes. S receives the text: UTF-8 when the bytes are valid UTF-8, else
// the legacy code page (files written by older versions).
void DecompressFileToStr(const String& Data, const String& FileName, String& S);
