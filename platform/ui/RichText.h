// Rich Text Format to and from Qt's text document.
//
// The reader takes what the rich edit keeps: the font and colour tables,
// character formats (font, size, bold, italic, underline, strike-out, colour,
// background, raised and lowered text), paragraphs (alignment, indents, spacing,
// tab stops, numbering in the rich edit's \pn form and in word processors' list
// tables), line breaks and tabs, \uN with \ucN, \'hh in the declared code page
// and the fonts' charsets, PNG and JPEG pictures, and hyperlink fields (their
// shown text, linked). Other destinations are skipped; table cells are kept as
// text, one tab between cells and one paragraph per row.
//
// RTF is outside input: group nesting, control word length, \bin lengths and
// picture sizes are bounded. Bad or truncated input keeps what was read before
// the fault and reports it in the result.
//
// Indents in a block format are document pixels at 96 dots per inch
// (1 pt = 4/3 px); the RTF's twips are converted on the way in and out.
#pragma once

#include "System.h"

#include <QByteArray>
#include <QRectF>
#include <QTextFormat>

class QTextDocument;
class QTextCursor;

// Block format properties the rich edit keeps beside Qt's own.
class QPainter;

namespace RtfProperty {
constexpr int NumberingStart = QTextFormat::UserProperty + 0x4A0;  // int, first number of a numbered list
constexpr int NumberingTab = QTextFormat::UserProperty + 0x4A1;    // int, twips between number and text
// Rules over and under a paragraph (\brdrt, \brdrb): width and space from the
// text in pixels (double), colour (QColor). The block's margins hold the room.
constexpr int RuleTopWidth = QTextFormat::UserProperty + 0x4A2;
constexpr int RuleTopSpace = QTextFormat::UserProperty + 0x4A3;
constexpr int RuleTopColor = QTextFormat::UserProperty + 0x4A4;
constexpr int RuleBottomWidth = QTextFormat::UserProperty + 0x4A5;
constexpr int RuleBottomSpace = QTextFormat::UserProperty + 0x4A6;
constexpr int RuleBottomColor = QTextFormat::UserProperty + 0x4A7;
}  // namespace RtfProperty

struct TRtfReadResult {
  bool Ok = true;
  // What went wrong and at which byte of the input ("RTF: ... at byte N").
  String Error;
};

// Limits of the reader.
constexpr int RtfMaxGroupDepth = 512;
constexpr int RtfMaxPictureBytes = 16 * 1024 * 1024;
constexpr qint64 RtfMaxPicturePixels = 40LL * 1000 * 1000;

// True when Data starts as an RTF document ("{\rtf", after white space).
bool IsRtfText(const QByteArray& Data);

// Inserts the RTF document Rtf at Cursor (its formats replace the cursor's).
TRtfReadResult RtfInsert(const QByteArray& Rtf, QTextCursor& Cursor);
// Replaces the content of Doc with the RTF document Rtf.
TRtfReadResult RtfToDocument(const QByteArray& Rtf, QTextDocument* Doc);

// The content of Doc as an RTF document in code page 1252 (characters outside
// it as \uN), with pictures as PNG.
QByteArray DocumentToRtf(const QTextDocument* Doc);

// Draws Doc as QTextDocument::drawContents does (within Clip when it is valid),
// then the rules over and under its paragraphs.
void DrawRtfDocument(QPainter* Painter, const QTextDocument* Doc, const QRectF& Clip = QRectF());

// Points to document pixels (96 DPI) and back.
inline double RtfPointsToPixels(double Points) { return Points * 4.0 / 3.0; }
inline double RtfPixelsToPoints(double Pixels) { return Pixels * 3.0 / 4.0; }

// The page header ("header") or footer ("footer") of an RTF document as an RTF
// document of its own: the document's opening (font and colour tables, page
// settings) followed by the destination's content. Empty when the document
// has no such destination or it is not closed.
QByteArray RtfDestinationDocument(const QByteArray& Rtf, const QByteArray& Name);
