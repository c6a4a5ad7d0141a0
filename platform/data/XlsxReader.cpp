/*
 * Reads Office Open XML workbooks (.xlsx), zip packages opened with libzip whose parts are XML
 * parsed with pugixml. The TXlsxWorkbook constructor finds the workbook part through the package
 * relationships and lists the sheets that have a cells part. It also reads the shared texts and
 * the cell formats once, keeping for each cellXfs index whether it shows a date and what it looks
 * like. The zip handle stays open in TData, so a sheet is parsed only when asked for: ReadSheet
 * builds a grid of values, and ReadSheetLook gathers formulas, styles, sizes, page settings,
 * pictures and conditional formats. Both walk the cells through ForEachCell, and whatever a
 * workbook holds beyond what is read is named once per kind, with its first place, in an Other
 * list.
 */
#include "XlsxReader.h"

#include "CNumberLocale.h"
#include "DateUtils.h"
#include "Encoding.h"

#include <QFile>
#include <QHash>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <map>
#include <pugixml.hpp>
#include <zip.h>

bool XlsxEscapeCodeAt(QStringView Text, qsizetype I, char16_t& Code) {
  if (I < 0 || I + 6 > Text.size() || Text[I] != u'_' || Text[I + 1] != u'x') return false;
  Code = 0;
  for (qsizetype K = I + 2; K < I + 6; ++K) {
    const char16_t C = Text[K].unicode();
    const int Digit = C >= u'0' && C <= u'9' ? C - u'0'
                      : C >= u'A' && C <= u'F' ? C - u'A' + 10
                      : C >= u'a' && C <= u'f' ? C - u'a' + 10
                                               : -1;
    if (Digit < 0) return false;
    // Four hex digits make 16 bits, so Code fits a char16_t.
    Code = char16_t(Code * 16 + Digit);
  }
  return true;
}

namespace {

// The largest part of a package read (a compressed bomb stops here).
constexpr zip_uint64_t MaxPartBytes = zip_uint64_t(1) << 30;
constexpr int MaxRow = 1048576;
constexpr int MaxColumn = 16384;

// The element's name without its namespace prefix.
const char* LocalName(const pugi::xml_node& N) {
  const char* Name = N.name();
  const char* Colon = std::strrchr(Name, ':');
  return Colon ? Colon + 1 : Name;
}

bool Is(const pugi::xml_node& N, const char* Local) { return std::strcmp(LocalName(N), Local) == 0; }

// Gives pugixml's empty node when there is no such child. Calls on an empty node return empty
// results, so chains such as Child(Child(Root, "sheets"), "sheet") need no checks between the
// steps.
pugi::xml_node Child(const pugi::xml_node& N, const char* Local) {
  for (pugi::xml_node C = N.first_child(); C; C = C.next_sibling())
    if (C.type() == pugi::node_element && Is(C, Local)) return C;
  return {};
}

// An attribute by its name without prefix ("r:id" is found as "id" only when
// asked with the prefix-free name and no unprefixed one exists).
pugi::xml_attribute Attr(const pugi::xml_node& N, const char* Local) {
  // An unprefixed attribute of exactly that name wins over a prefixed one.
  if (pugi::xml_attribute A = N.attribute(Local)) return A;
  for (pugi::xml_attribute A = N.first_attribute(); A; A = A.next_attribute()) {
    const char* Colon = std::strrchr(A.name(), ':');
    if (Colon && std::strcmp(Colon + 1, Local) == 0) return A;
  }
  return {};
}

// All the text of the <t> elements under N, leaving out phonetic runs.
void CollectText(const pugi::xml_node& N, std::string& Out) {
  // Rich texts split their text into runs (<r><t>…</t></r>), so <t> elements are gathered at any
  // depth, in file order; an rPh element is skipped with all of its text.
  for (pugi::xml_node C = N.first_child(); C; C = C.next_sibling()) {
    if (C.type() != pugi::node_element) continue;
    if (Is(C, "t"))
      Out += C.child_value();
    else if (!Is(C, "rPh"))
      CollectText(C, Out);
  }
}

// The text of _xHHHH_ escapes turned back into their characters.
String Unescape(const std::string& Utf8) {
  String S = TextOfUtf8(Utf8.data(), qsizetype(Utf8.size()));
  // A text without "_x" is returned without the copy.
  if (!S.contains(QLatin1String("_x"))) return S;
  String R;
  R.reserve(S.size());
  for (qsizetype I = 0; I < S.size(); ++I) {
    char16_t Code;
    // Only an escape closed by '_' is turned into its character: "_x0041_" gives "A", and the loop
    // skips all 7 characters (6 here, one by ++I). "_x0041" without the underscore stays as
    // written.
    if (XlsxEscapeCodeAt(S, I, Code) && I + 6 < S.size() && S[I + 6] == QLatin1Char('_')) {
      R += QChar(Code);
      I += 6;
      continue;
    }
    R += S[I];
  }
  return R;
}

// Whether a number format code shows a date or time: d, m, y, h or s outside
// quotes, brackets ([Red], [$-409]) and escaped characters.
bool FormatCodeIsDate(const String& Code) {
  // Text between double quotes is literal and never makes a format a date.
  bool InQuote = false;
  for (qsizetype I = 0; I < Code.size(); ++I) {
    const QChar C = Code[I];
    if (InQuote) {
      if (C == QLatin1Char('"')) InQuote = false;
      continue;
    }
    if (C == QLatin1Char('"')) InQuote = true;
    else if (C == QLatin1Char('\\') || C == QLatin1Char('_') || C == QLatin1Char('*')) ++I;
    else if (C == QLatin1Char('[')) {
      // [h], [mm], [ss]: elapsed time
      const qsizetype End = Code.indexOf(QLatin1Char(']'), I);
      // The bracket's text in lower case, up to its ']' or to the end of the code.
      const String Inner = Code.mid(I + 1, End < 0 ? -1 : End - I - 1).toLower();
      // A bracket of one letter, h, m or s, repeated throughout is elapsed time ("[hh]", "[mm]").
      // "[Red]" or "[Magenta]" (its 'm' not repeated throughout) is skipped whole.
      if (!Inner.isEmpty() && (Inner[0] == QLatin1Char('h') || Inner[0] == QLatin1Char('m') ||
                               Inner[0] == QLatin1Char('s')) &&
          Inner.count(Inner[0]) == Inner.size())
        return true;
      // An unclosed bracket ends the scan, and the format is not a date.
      if (End < 0) return false;
      I = End;
    } else {
      const QChar L = C.toLower();
      // Any of these letters outside quotes and brackets makes a date or time: "yyyy-mm-dd" counts
      // at its 'y', while "General", "0.00" and "#,##0" hold none of them.
      if (L == QLatin1Char('d') || L == QLatin1Char('m') || L == QLatin1Char('y') || L == QLatin1Char('h') ||
          L == QLatin1Char('s'))
        return true;
      if (C == QLatin1Char(';')) return false;  // the first section decides
    }
  }
  return false;
}

bool BuiltInFormatIsDate(int Id) {
  // The built-in ids taken as dates or times. The cellXfs loop asks here only about an id that has
  // no numFmt of its own.
  return (Id >= 14 && Id <= 22) || (Id >= 27 && Id <= 36) || (Id >= 45 && Id <= 47) || (Id >= 50 && Id <= 58);
}

// "BC12" -> row 11, column 54 (0-based). False when malformed.
bool ParseCellRef(const char* Ref, int& Row, int& Col) {
  int C = 0;
  const char* P = Ref;
  while ((*P >= 'A' && *P <= 'Z') || (*P >= 'a' && *P <= 'z')) {
    C = C * 26 + ((*P | 0x20) - 'a' + 1);
    // Stopping as soon as MaxColumn (16384) is passed keeps C from overflowing on a long run of
    // letters.
    if (C > MaxColumn) return false;
    ++P;
  }
  // A reference must start with a letter, so "12" or "$A$1" is malformed.
  if (P == Ref || C == 0) return false;
  long R = 0;
  const char* Digits = P;
  while (*P >= '0' && *P <= '9') {
    R = R * 10 + (*P - '0');
    if (R > MaxRow) return false;
    ++P;
  }
  // Refuses a reference with no digits, with anything after them ("A1$"), or with row 0. A row
  // above 1048576 was already stopped in the loop.
  if (P == Digits || *P || R == 0) return false;
  Row = int(R - 1);
  Col = C - 1;
  return true;
}

// The reference of a cell ("B3"), its row and column counted from 0.
String CellRefOf(int Row, int Col) {
  String Ref;
  // The inverse of ParseCellRef: column 54 gives N = 55, (55−1)%26 = 2 → 'C', then N = 54/26 = 2,
  // (2−1)%26 = 1 → 'B', then N = 1/26 = 0. That gives "BC", and row 11 adds "12".
  for (int N = Col + 1; N > 0; N = (N - 1) / 26) Ref.prepend(QChar(u'A' + (N - 1) % 26));
  return Ref + QString::number(Row + 1);
}

// Resolves a relationship target against the folder of the part that names it.
String ResolveTarget(const String& BaseFolder, const String& Target) {
  // A target starting with '/' is taken from the package root, with its slash dropped.
  if (Target.startsWith(QLatin1Char('/'))) return Target.mid(1);
  // Relative targets are walked part by part: base "xl/worksheets" with "../drawings/drawing1.xml"
  // gives "xl/drawings/drawing1.xml". A ".." at the root is dropped and "." is ignored.
  QStringList Parts = BaseFolder.split(QLatin1Char('/'), Qt::SkipEmptyParts);
  for (const String& P : Target.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
    if (P == QLatin1String("..")) {
      if (!Parts.isEmpty()) Parts.removeLast();
    } else if (P != QLatin1String(".")) {
      Parts << P;
    }
  }
  return Parts.join(QLatin1Char('/'));
}

String FolderOf(const String& Part) {
  // "xl/workbook.xml" gives "xl"; a part at the package root gives an empty folder.
  const qsizetype Slash = Part.lastIndexOf(QLatin1Char('/'));
  return Slash < 0 ? String() : Part.left(Slash);
}

// The relationships part of a part: "xl/workbook.xml" gives "xl/_rels/workbook.xml.rels", and
// "book.xml" at the root gives "_rels/book.xml.rels".
String RelsOf(const String& Part) {
  const String Folder = FolderOf(Part);
  const String Name = Part.mid(Folder.isEmpty() ? 0 : Folder.size() + 1);
  return (Folder.isEmpty() ? String() : Folder + QLatin1Char('/')) + QStringLiteral("_rels/") + Name +
         QStringLiteral(".rels");
}

// The built-in number formats (the ones every reader knows) and their codes.
const std::map<int, const char*>& BuiltInFormats() {
  // Built once, on first use, and shared by BuiltInFormatCode and XlsxBuiltInNumberFormatId. "?\?"
  // is two question marks, written this way so that no trigraph is formed. An id missing from the
  // map has no code.
  static const std::map<int, const char*> Codes = {
      {1, "0"}, {2, "0.00"}, {3, "#,##0"}, {4, "#,##0.00"}, {9, "0%"}, {10, "0.00%"}, {11, "0.00E+00"},
      {12, "# ?/?"}, {13, "# ?\?/?\?"}, {14, "m/d/yy"}, {15, "d-mmm-yy"}, {16, "d-mmm"}, {17, "mmm-yy"},
      {18, "h:mm AM/PM"}, {19, "h:mm:ss AM/PM"}, {20, "h:mm"}, {21, "h:mm:ss"}, {22, "m/d/yy h:mm"},
      {37, "#,##0 ;(#,##0)"}, {38, "#,##0 ;[Red](#,##0)"}, {39, "#,##0.00;(#,##0.00)"},
      {40, "#,##0.00;[Red](#,##0.00)"}, {45, "mm:ss"}, {46, "[h]:mm:ss"}, {47, "mmss.0"}, {48, "##0.0E+0"},
      {49, "@"}};
  return Codes;
}

String BuiltInFormatCode(int Id) {
  const auto It = BuiltInFormats().find(Id);
  return It == BuiltInFormats().end() ? String() : String::fromLatin1(It->second);
}

// 0xRRGGBB of a colour element, XlsxAutoColor, XlsxThemeTextColor or XlsxOtherColor.
qint64 ReadColor(const pugi::xml_node& C) {
  // A missing colour element counts as automatic.
  if (!C) return XlsxAutoColor;
  if (pugi::xml_attribute Rgb = C.attribute("rgb")) {
    bool Ok = false;
    // rgb is hex ARGB, and the mask drops the alpha byte: "FF1F4E79" gives 0x1F4E79. Text that is
    // not hex gives XlsxOtherColor.
    const qint64 V = String::fromUtf8(Rgb.value()).toLongLong(&Ok, 16);
    return Ok ? (V & 0xFFFFFF) : XlsxOtherColor;
  }
  // The attributes are tried in this order; an element holding none of them is automatic too.
  if (C.attribute("auto").as_bool()) return XlsxAutoColor;
  // Indexed colour 64 is taken as automatic, and every other palette entry as XlsxOtherColor.
  if (pugi::xml_attribute I = C.attribute("indexed")) return I.as_int() == 64 ? XlsxAutoColor : XlsxOtherColor;
  // Theme colour 1 without a tint is the text colour, which default fonts name.
  if (pugi::xml_attribute T = C.attribute("theme"))
    return T.as_int() == 1 && C.attribute("tint").as_double() == 0 ? XlsxThemeTextColor : XlsxOtherColor;
  return XlsxAutoColor;
}

// A colour of a cell format: the theme's text colour is taken for the automatic one.
qint64 ReadCellColor(const pugi::xml_node& C) {
  const qint64 V = ReadColor(C);
  return V == XlsxThemeTextColor ? XlsxAutoColor : V;
}

// The default font: the workbook's first font (the one its plain style names).
TXlsxFont ReadDefaultFont(const std::vector<pugi::xml_node>& Fonts) {
  // With no fonts the result is a default-built TXlsxFont; its Color is not set here.
  TXlsxFont F;
  if (Fonts.empty()) return F;
  F.Color = XlsxAutoColor;  // a font without a colour element shows the automatic one
  for (pugi::xml_node E = Fonts[0].first_child(); E; E = E.next_sibling()) {
    // A sz without val keeps the size F already has. When an element repeats, the last name, sz or
    // color wins.
    if (Is(E, "name")) F.Name = String::fromUtf8(E.attribute("val").value());
    else if (Is(E, "sz")) F.Size = E.attribute("val").as_double(F.Size);
    else if (Is(E, "color")) F.Color = ReadColor(E);
  }
  return F;
}

// The number of a border line style in the file's numbering; -1 for a name
// that is none of them.
int BorderStyleOf(const char* Name) {
  static const char* const Names[] = {"none",   "thin",         "medium",  "dashed",        "dotted",
                                      "thick",  "double",       "hair",    "mediumDashed",  "dashDot",
                                      "mediumDashDot", "dashDotDot", "mediumDashDotDot", "slantDashDot"};
  // A border side without a style attribute has an empty name, which counts as "none" (0).
  // "dashed" gives 3 and an unknown name -1.
  if (!*Name) return 0;
  for (int I = 0; I < int(std::size(Names)); ++I)
    if (std::strcmp(Name, Names[I]) == 0) return I;
  return -1;
}

// Turns one cellXfs entry into a cell look, reading its font, fill and border by index into the
// workbook's lists. Each feature the look cannot hold goes once into S.Other, as a phrase to show
// the user.
TXlsxCellStyle ReadCellStyle(const pugi::xml_node& X, const String& Code, const std::vector<pugi::xml_node>& Fonts,
                             const std::vector<pugi::xml_node>& Fills, const std::vector<pugi::xml_node>& Borders,
                             const TXlsxFont& Default) {
  TXlsxCellStyle S;
  auto Other = [&S](const String& What) {
    if (!S.Other.contains(What)) S.Other << What;
  };
  // numFmtId 0, or a missing one, leaves NumberFormat empty. A non-zero id with no known code is
  // named in Other, for example built-in 5, which BuiltInFormats does not hold, when it has no
  // numFmt of its own.
  if (X.attribute("numFmtId").as_int() != 0) {
    S.NumberFormat = Code;
    if (Code.isEmpty())
      Other(QStringLiteral("built-in number format %1").arg(X.attribute("numFmtId").as_int()));
  }
  // A missing fontId reads as 0, and an index past the list skips the font.
  const size_t FontId = X.attribute("fontId").as_uint();
  if (FontId < Fonts.size()) {
    for (pugi::xml_node E = Fonts[FontId].first_child(); E; E = E.next_sibling()) {
      if (E.type() != pugi::node_element) continue;
      const pugi::xml_attribute Val = E.attribute("val");
      // An element with no val is on (<b/>), and so is a val that pugixml reads as true or "1".
      // val="0" turns it off.
      const bool On = !Val || Val.as_bool() || std::strcmp(Val.value(), "1") == 0;
      if (Is(E, "b")) S.Bold = On;
      else if (Is(E, "i")) S.Italic = On;
      else if (Is(E, "strike")) S.Strike = On;
      else if (Is(E, "u")) {
        if (!Val || std::strcmp(Val.value(), "single") == 0) S.Underline = true;
        else if (std::strcmp(Val.value(), "none") != 0)
          Other(QStringLiteral("a %1 underline").arg(String::fromUtf8(Val.value())));
      } else if (Is(E, "sz")) {
        const double Sz = Val.as_double();
        // Size and name are kept only where they differ from the workbook's default font, so a
        // cell in that font carries neither.
        if (Sz != Default.Size) S.FontSize = Sz;
      } else if (Is(E, "name")) {
        const String Name = String::fromUtf8(Val.value());
        if (Name != Default.Name) S.FontName = Name;
      } else if (Is(E, "color")) {
        S.FontColor = ReadCellColor(E);
        if (S.FontColor == XlsxOtherColor) Other(QStringLiteral("a font colour of the theme or palette"));
      } else if (Is(E, "family") || Is(E, "scheme") || Is(E, "charset")) {
        // the font's kind, which its name gives
      } else if (Is(E, "vertAlign")) {
        if (std::strcmp(Val.value(), "superscript") == 0) S.Script = 1;
        else if (std::strcmp(Val.value(), "subscript") == 0) S.Script = 2;
        else if (std::strcmp(Val.value(), "baseline") != 0)
          Other(QStringLiteral("the font position \"%1\"").arg(String::fromUtf8(Val.value())));
      } else if (On) {
        Other(QStringLiteral("the font effect \"%1\"").arg(String::fromUtf8(E.name())));  // strike, outline, shadow...
      }
    }
  }
  const size_t FillId = X.attribute("fillId").as_uint();
  if (FillId < Fills.size()) {
    // "none" and "gray125" mean no fill and "solid" takes its fgColor; any other pattern, and any
    // gradient, is named in Other.
    const pugi::xml_node P = Child(Fills[FillId], "patternFill");
    const String Type = String::fromUtf8(P.attribute("patternType").value());
    if (Child(Fills[FillId], "gradientFill")) Other(QStringLiteral("a gradient fill"));
    else if (Type == QLatin1String("solid")) {
      S.FillColor = ReadCellColor(Child(P, "fgColor"));
      // ReadColor's mask keeps every RGB value at 0 or above, so a negative FillColor is one of
      // the sentinel colours.
      if (S.FillColor < 0) Other(QStringLiteral("a fill colour of the theme or palette"));
    } else if (!Type.isEmpty() && Type != QLatin1String("none") && Type != QLatin1String("gray125")) {
      Other(QStringLiteral("a patterned fill"));
    }
  }
  const size_t BorderId = X.attribute("borderId").as_uint();
  if (BorderId < Borders.size()) {
    static const char* const Sides[] = {"left", "right", "top", "bottom"};
    for (pugi::xml_node E = Borders[BorderId].first_child(); E; E = E.next_sibling()) {
      if (E.type() != pugi::node_element) continue;
      const int Style = BorderStyleOf(E.attribute("style").value());
      // A side without a style is absent, so an empty <left/> is neither read nor named.
      if (Style == 0) continue;
      const auto Side = std::find_if(std::begin(Sides), std::end(Sides), [&E](const char* N) { return Is(E, N); });
      // "start" and "end" are the left and right sides of a left-to-right sheet
      const int K = Side != std::end(Sides) ? int(Side - std::begin(Sides)) : Is(E, "start") ? 0 : Is(E, "end") ? 1 : -1;
      if (K < 0) {
        Other(Is(E, "diagonal") ? QStringLiteral("a diagonal border") : QStringLiteral("an inner border"));
        continue;
      }
      if (Style < 0) {
        Other(QStringLiteral("a border of the style \"%1\"").arg(String::fromUtf8(E.attribute("style").value())));
        continue;
      }
      S.Borders[size_t(K)].Style = Style;
      S.Borders[size_t(K)].Color = ReadCellColor(Child(E, "color"));
      if (S.Borders[size_t(K)].Color == XlsxOtherColor) Other(QStringLiteral("a border colour of the theme or palette"));
    }
  }
  // HAlign is the index into this list, with general as 0.
  static const char* const HNames[] = {"general", "left",   "center",           "right",
                                       "fill",    "justify", "centerContinuous", "distributed"};
  const pugi::xml_node A = Child(X, "alignment");
  for (pugi::xml_attribute At = A.first_attribute(); At; At = At.next_attribute()) {
    const char* N = At.name();
    const String V = String::fromUtf8(At.value());
    if (std::strcmp(N, "wrapText") == 0) S.Wrap = At.as_bool();
    else if (std::strcmp(N, "shrinkToFit") == 0) S.Shrink = At.as_bool();
    else if (std::strcmp(N, "vertical") == 0) {
      static const char* const Names[] = {"top", "center", "bottom", "justify", "distributed"};
      const auto It = std::find(std::begin(Names), std::end(Names), V.toStdString());
      // VAlign counts from 1: top is 1 and distributed is 5.
      if (It != std::end(Names)) S.VAlign = int(It - std::begin(Names)) + 1;
      else Other(QStringLiteral("the vertical alignment \"%1\"").arg(V));
    } else if (std::strcmp(N, "horizontal") == 0) {
      const auto It = std::find(std::begin(HNames), std::end(HNames), V.toStdString());
      if (It != std::end(HNames)) S.HAlign = int(It - std::begin(HNames));
      else Other(QStringLiteral("the horizontal alignment \"%1\"").arg(V));
    } else if (std::strcmp(N, "indent") == 0) {
      S.Indent = At.as_int();
      // An indent outside 0 to 250 is named and set back to 0; the comma operator runs both steps
      // in the one branch.
      if (S.Indent < 0 || S.Indent > 250) Other(QStringLiteral("an indent of %1").arg(V)), S.Indent = 0;
    } else if (std::strcmp(N, "textRotation") == 0) {
      S.Rotation = At.as_int();
      // A rotation outside 0 to 180 is named and set back to 0, except the value 255, which is
      // kept.
      if (S.Rotation < 0 || (S.Rotation > 180 && S.Rotation != 255))
        Other(QStringLiteral("a text rotation of %1").arg(V)), S.Rotation = 0;
    } else if (std::strcmp(N, "readingOrder") == 0) {
      S.ReadingOrder = At.as_int();
      if (S.ReadingOrder < 0 || S.ReadingOrder > 2) Other(QStringLiteral("the reading order %1").arg(V)), S.ReadingOrder = 0;
    } else if (At.as_bool() || At.as_int() != 0) {
      Other(QStringLiteral("the alignment setting \"%1\"").arg(String::fromUtf8(N)));  // justifyLastLine...
    }
  }
  // Settings the workbook writer keeps only in some ways together: an indent
  // with a text aligned left, right or distributed (it aligns any other left),
  // shrinking with a text neither wrapped, filled, justified nor distributed
  // (it drops the shrinking of those).
  if (S.Indent > 0 && S.HAlign != 1 && S.HAlign != 3 && S.HAlign != 7)
    Other(QStringLiteral("an indent with the horizontal alignment \"%1\"").arg(QLatin1String(HNames[S.HAlign])));
  if (S.Shrink && S.Wrap) Other(QStringLiteral("a shrunk text that is also wrapped"));
  else if (S.Shrink && (S.HAlign == 4 || S.HAlign == 5 || S.HAlign == 7))
    Other(QStringLiteral("a shrunk text with the horizontal alignment \"%1\"").arg(QLatin1String(HNames[S.HAlign])));
  // Cells are locked and not hidden unless stated, so only locked off (locked="0" or "false") or
  // hidden on is named.
  if (const pugi::xml_node P = Child(X, "protection"))
    if ((P.attribute("locked") && !P.attribute("locked").as_bool()) || P.attribute("hidden").as_bool())
      Other(QStringLiteral("cell protection"));
  return S;
}

}  // namespace

// Everything the constructor reads, kept for the workbook's life. The zip handle stays open so
// that sheets and media can be read from it later.
struct TXlsxWorkbook::TData {
  zip_t* Zip = nullptr;
  struct TSheet {
    String Name;
    String Part;
  };
  std::vector<TSheet> Sheets;
  std::vector<String> Shared;
  // DateStyles and Styles get one entry per xf, side by side, so a cell's s attribute indexes
  // both.
  std::vector<bool> DateStyles;  // by cellXfs index
  // This value is only compared with 0: a non-zero offset selects the 1904 base in the date
  // conversions.
  double DateOffset = 0;         // 1462 for the 1904 base
  std::vector<TXlsxCellStyle> Styles;  // by cellXfs index
  TXlsxFont DefaultFont;
  // The activeTab as the file writes it; ActiveSheet brings it into range.
  int Active = 0;
  TXlsxOther WorkbookOther;
  String CodeName;
  String MacroPart;
  ~TData() {
    // zip_discard closes the read-only archive without writing anything back.
    if (Zip) zip_discard(Zip);
  }
};

namespace {

[[noreturn]] void Fail(const String& File, const String& What) {
  // Every package error takes this form, naming the file and then what went wrong.
  throw EXlsxError(QStringLiteral("\"%1\" is not a readable workbook: %2").arg(File, What));
}

// Reads one part of the package; Found tells whether it exists (else raises).
bool ReadPart(zip_t* Zip, const String& File, const String& Part, std::string& Out, bool Required) {
  // Part names are looked up ignoring case. Out is cleared and refilled, so a caller that reuses
  // one buffer loses the part it held.
  const QByteArray Name = Part.toUtf8();
  zip_int64_t Index = zip_name_locate(Zip, Name.constData(), ZIP_FL_NOCASE);
  if (Index < 0) {
    if (Required) Fail(File, QStringLiteral("the part \"%1\" is missing").arg(Part));
    return false;
  }
  zip_file_t* F = zip_fopen_index(Zip, zip_uint64_t(Index), 0);
  if (!F) Fail(File, QStringLiteral("the part \"%1\" cannot be read: %2").arg(Part, String::fromUtf8(zip_strerror(Zip))));
  Out.clear();
  // The part is read in 64 KiB chunks, and the size is checked after each one, so at most one
  // chunk past MaxPartBytes is ever held.
  char Buf[65536];
  zip_int64_t N;
  while ((N = zip_fread(F, Buf, sizeof Buf)) > 0) {
    Out.append(Buf, size_t(N));
    if (Out.size() > MaxPartBytes) {
      // The file is closed first, because Fail throws.
      zip_fclose(F);
      Fail(File, QStringLiteral("the part \"%1\" is larger than %2 bytes").arg(Part).arg(qulonglong(MaxPartBytes)));
    }
  }
  // A negative read count means a read or decompression error; its text is taken while F is still
  // open.
  const bool Bad = N < 0;
  const String Err = Bad ? String::fromUtf8(zip_file_strerror(F)) : String();
  zip_fclose(F);
  if (Bad) Fail(File, QStringLiteral("the part \"%1\" is damaged: %2").arg(Part, Err));
  return true;
}

// KeepBlankText keeps a text of blanks only (a cell's "<t>   </t>"), which the
// parser leaves out by default.
void ParseXml(pugi::xml_document& Doc, std::string& Text, const String& File, const String& Part,
              bool KeepBlankText = false) {
  // Without parse_wconv_attribute, tabs and line breaks in attribute values stay as written
  // instead of becoming spaces.
  const unsigned Options = (pugi::parse_default & ~pugi::parse_wconv_attribute) |
                           (KeepBlankText ? pugi::parse_ws_pcdata_single : 0u);
  // The parse is in place: Doc points into Text, so Text must outlive Doc and must not be refilled
  // while Doc is in use.
  const pugi::xml_parse_result R = Doc.load_buffer_inplace(Text.data(), Text.size(), Options);
  if (!R)
    Fail(File, QStringLiteral("the part \"%1\" is not valid XML at byte %2: %3")
                   .arg(Part)
                   .arg(qlonglong(R.offset))
                   .arg(String::fromUtf8(R.description())));
}

// Relationship id -> target part, for the part Part; Kinds, when given, gets
// each target's kind of relationship (the end of its type: "comments", "pivotTable"...).
QHash<String, String> ReadRels(zip_t* Zip, const String& File, const String& Part, std::string& Buf,
                               std::map<String, String>* Kinds = nullptr) {
  QHash<String, String> Map;
  // A part without a relationships part gets an empty map.
  if (!ReadPart(Zip, File, RelsOf(Part), Buf, false)) return Map;
  pugi::xml_document Doc;
  ParseXml(Doc, Buf, File, RelsOf(Part));
  const pugi::xml_node Root = Doc.document_element();
  for (pugi::xml_node R = Root.first_child(); R; R = R.next_sibling())
    if (Is(R, "Relationship")) {
      // Targets are resolved against the folder of Part, not of its rels part:
      // "../media/image1.png" named by "xl/drawings/drawing1.xml" is "xl/media/image1.png".
      const String Target = ResolveTarget(FolderOf(Part), String::fromUtf8(R.attribute("Target").value()));
      Map.insert(String::fromUtf8(R.attribute("Id").value()), Target);
      // The kind is the last path segment of the type, so a type ending in "/comments" gives
      // "comments". A later relationship to the same target replaces the kind.
      if (Kinds) (*Kinds)[Target] = String::fromUtf8(R.attribute("Type").value()).section(QLatin1Char('/'), -1);
    }
  return Map;
}

}  // namespace

TXlsxWorkbook::TXlsxWorkbook(const String& FileName) : D(std::make_unique<TData>()), FFileName(FileName) {
  const TCNumberLocale CNumbers;  // strtod and pugixml's as_double read the file's decimal points
  int Err = 0;
  // The file name goes through QFile::encodeName for the local file system.
  D->Zip = zip_open(QFile::encodeName(FileName).constData(), ZIP_RDONLY, &Err);
  if (!D->Zip) {
    zip_error_t E;
    zip_error_init_with_code(&E, Err);
    const String Msg = String::fromUtf8(zip_error_strerror(&E));
    zip_error_fini(&E);
    // libzip's message is taken first; a file that does not exist gets a message of its own
    // instead.
    if (!QFile::exists(FileName)) throw EXlsxError(QStringLiteral("Workbook \"%1\" does not exist.").arg(FileName));
    Fail(FileName, Msg);
  }
  auto Note = [this](const String& What, const String& Where = String()) {
    // Only the first note of each kind is kept, with its place.
    if (std::none_of(D->WorkbookOther.begin(), D->WorkbookOther.end(), [&What](const auto& O) { return O.first == What; }))
      D->WorkbookOther.emplace_back(What, Where);
  };
  // Parts the sheets do not name, known by their folders.
  static const struct {
    const char* Prefix;
    const char* What;
  } Parts[] = {{"xl/charts/", "charts"},           {"xl/chartsheets/", "charts"},
               {"xl/comments", "comments"},        {"xl/threadedComments/", "comments"},
               {"xl/pivotTables/", "pivot tables"}, {"xl/pivotCache/", "pivot tables"},
               {"xl/vbaProjectSignature", "macro signatures"}, {"xl/tables/", "tables"},
               {"xl/externalLinks/", "links to other workbooks"}};
  // Every entry name is matched against each prefix, so a part such as "xl/comments1.xml" counts
  // under "xl/comments".
  const zip_int64_t Entries = zip_get_num_entries(D->Zip, 0);
  for (zip_int64_t I = 0; I < Entries; ++I)
    if (const char* Name = zip_get_name(D->Zip, zip_uint64_t(I), 0))
      for (const auto& P : Parts)
        if (std::strncmp(Name, P.Prefix, std::strlen(P.Prefix)) == 0) Note(String::fromLatin1(P.What));
  std::string Buf;

  // The workbook part: from the package relationships, else the usual place.
  String WorkbookPart = QStringLiteral("xl/workbook.xml");
  // The officeDocument relationship names the workbook part, and the last one found wins. Without
  // the rels part, the usual place stays.
  if (ReadPart(D->Zip, FileName, QStringLiteral("_rels/.rels"), Buf, false)) {
    pugi::xml_document Doc;
    ParseXml(Doc, Buf, FileName, QStringLiteral("_rels/.rels"));
    // Targets are resolved from the root, so "/xl/workbook.xml" and "xl/workbook.xml" name the
    // same part.
    for (pugi::xml_node R = Doc.document_element().first_child(); R; R = R.next_sibling())
      if (Is(R, "Relationship") && String::fromUtf8(R.attribute("Type").value()).endsWith(QLatin1String("/officeDocument")))
        WorkbookPart = ResolveTarget(String(), String::fromUtf8(R.attribute("Target").value()));
  }
  // The rels are read and turned into a map before the workbook part refills the shared Buf.
  const QHash<String, String> Rels = ReadRels(D->Zip, FileName, WorkbookPart, Buf);

  ReadPart(D->Zip, FileName, WorkbookPart, Buf, true);
  {
    pugi::xml_document Doc;
    ParseXml(Doc, Buf, FileName, WorkbookPart);
    const pugi::xml_node Root = Doc.document_element();
    if (!Is(Root, "workbook")) Fail(FileName, QStringLiteral("\"%1\" holds no workbook").arg(WorkbookPart));
    const pugi::xml_node Pr = Child(Root, "workbookPr");
    D->CodeName = String::fromUtf8(Pr.attribute("codeName").value());
    const String Base1904 = String::fromUtf8(Pr.attribute("date1904").value());
    // date1904 given as "1", or as "true" in any case, selects the 1904 base; any other value, or
    // none, keeps the 1900 one.
    if (Base1904 == QLatin1String("1") || Base1904.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
      D->DateOffset = 1462;
    // Without bookViews the active tab is 0.
    D->Active = Child(Child(Root, "bookViews"), "workbookView").attribute("activeTab").as_int(0);
    QStringList SheetNames;  // of every sheet, for the names that belong to one
    for (pugi::xml_node S = Child(Child(Root, "sheets"), "sheet"); S; S = S.next_sibling())
      if (Is(S, "sheet")) SheetNames << String::fromUtf8(S.attribute("name").value());
    for (pugi::xml_node N = Child(Child(Root, "definedNames"), "definedName"); N; N = N.next_sibling()) {
      // The auto filter's own name is written again with the filter.
      const String Name = String::fromUtf8(N.attribute("name").value());
      if (Is(N, "definedName") && Name != QLatin1String("_xlnm._FilterDatabase")) {
        const pugi::xml_attribute Local = N.attribute("localSheetId");
        // A localSheetId is looked up among all <sheet> elements, including those without cells.
        // An index out of range gives no sheet name, and so no place.
        const String Sheet = Local ? SheetNames.value(Local.as_int(-1)) : String();
        // Built-in names such as print areas and titles start with "_xlnm."; the auto filter's
        // name was left out above.
        if (Name.startsWith(QLatin1String("_xlnm.")))
          Note(QStringLiteral("print areas and titles"), Sheet.isEmpty() ? String() : QStringLiteral("sheet \"%1\"").arg(Sheet));
        else
          Note(QStringLiteral("named ranges"), QStringLiteral("\"%1\"").arg(Name));
      }
    }
    for (pugi::xml_node S = Child(Child(Root, "sheets"), "sheet"); S; S = S.next_sibling()) {
      if (!Is(S, "sheet")) continue;
      const String State = String::fromUtf8(S.attribute("state").value());
      // Any state other than "visible", such as "hidden", is noted.
      if (!State.isEmpty() && State != QLatin1String("visible"))
        Note(QStringLiteral("hidden sheets"), QStringLiteral("sheet \"%1\"").arg(String::fromUtf8(S.attribute("name").value())));
      // The relationship id attribute is prefixed ("r:id"), so Attr finds it by its local name.
      const String Id = String::fromUtf8(Attr(S, "id").value());
      const String Part = Rels.value(Id);
      if (Part.isEmpty()) continue;  // a chart sheet or a broken link: no cells
      // D->Sheets holds only the sheets with a cells part, in workbook order, and the sheet
      // indexes of this class count these alone.
      D->Sheets.push_back({String::fromUtf8(S.attribute("name").value()), Part});
    }
  }

  // Shared texts and the styles that show dates.
  String SharedPart, StylesPart;
  // The shared texts, the styles and the macro project are found among the workbook's
  // relationships by how their names end, ignoring case.
  for (auto It = Rels.cbegin(); It != Rels.cend(); ++It) {
    if (It.value().endsWith(QLatin1String("sharedStrings.xml"), Qt::CaseInsensitive)) SharedPart = It.value();
    if (It.value().endsWith(QLatin1String("styles.xml"), Qt::CaseInsensitive)) StylesPart = It.value();
    if (It.value().endsWith(QLatin1String("vbaProject.bin"), Qt::CaseInsensitive)) D->MacroPart = It.value();
  }
  // Without such a relationship, these parts are looked for beside the workbook part.
  if (SharedPart.isEmpty()) SharedPart = FolderOf(WorkbookPart) + QStringLiteral("/sharedStrings.xml");
  if (StylesPart.isEmpty()) StylesPart = FolderOf(WorkbookPart) + QStringLiteral("/styles.xml");
  if (ReadPart(D->Zip, FileName, SharedPart, Buf, false)) {
    pugi::xml_document Doc;
    // KeepBlankText keeps a text made only of blanks. An <si>'s position among the si elements is
    // the number cells use to name it.
    ParseXml(Doc, Buf, FileName, SharedPart, true);
    for (pugi::xml_node Si = Doc.document_element().first_child(); Si; Si = Si.next_sibling()) {
      if (!Is(Si, "si")) continue;
      std::string T;
      CollectText(Si, T);
      D->Shared.push_back(Unescape(T));
    }
  }
  if (ReadPart(D->Zip, FileName, StylesPart, Buf, false)) {
    pugi::xml_document Doc;
    ParseXml(Doc, Buf, FileName, StylesPart);
    const pugi::xml_node Root = Doc.document_element();
    QHash<int, String> Codes;
    // Custom format codes by id; a custom code also decides over a built-in id of the same number.
    for (pugi::xml_node F = Child(Child(Root, "numFmts"), "numFmt"); F; F = F.next_sibling())
      Codes.insert(F.attribute("numFmtId").as_int(), String::fromUtf8(F.attribute("formatCode").value()));
    std::vector<pugi::xml_node> Fonts, Fills, Borders;
    for (pugi::xml_node F = Child(Child(Root, "fonts"), "font"); F; F = F.next_sibling()) Fonts.push_back(F);
    for (pugi::xml_node F = Child(Child(Root, "fills"), "fill"); F; F = F.next_sibling()) Fills.push_back(F);
    for (pugi::xml_node F = Child(Child(Root, "borders"), "border"); F; F = F.next_sibling()) Borders.push_back(F);
    D->DefaultFont = ReadDefaultFont(Fonts);
    // Each xf is appended in file order, so the vectors' indexes are the cells' style numbers.
    for (pugi::xml_node X = Child(Child(Root, "cellXfs"), "xf"); X; X = X.next_sibling()) {
      if (!Is(X, "xf")) continue;
      const int Id = X.attribute("numFmtId").as_int();
      const bool Custom = Codes.contains(Id);
      // numFmtId 164 with "dd/mm/yyyy" is a date by its code, and 14 without a numFmt is one by
      // its id; 2 ("0.00") is neither.
      D->DateStyles.push_back(Custom ? FormatCodeIsDate(Codes.value(Id)) : BuiltInFormatIsDate(Id));
      D->Styles.push_back(ReadCellStyle(X, Custom ? Codes.value(Id) : BuiltInFormatCode(Id), Fonts, Fills, Borders,
                                        D->DefaultFont));
    }
  }
}

TXlsxWorkbook::~TXlsxWorkbook() = default;

QStringList TXlsxWorkbook::SheetNames() const {
  QStringList L;
  for (const auto& S : D->Sheets) L << S.Name;
  return L;
}

int TXlsxWorkbook::SheetCount() const { return int(D->Sheets.size()); }

int TXlsxWorkbook::IndexOfSheet(const String& Name) const {
  // Case is ignored and the first match wins; -1 when there is none.
  for (size_t I = 0; I < D->Sheets.size(); ++I)
    if (D->Sheets[I].Name.compare(Name, Qt::CaseInsensitive) == 0) return int(I);
  return -1;
}

namespace {

using TSheetFail = std::function<void(const String&)>;

// Only spaces, tabs and line breaks count as blank, and an empty text is blank.
bool IsBlank(const char* Text) {
  while (*Text == ' ' || *Text == '\t' || *Text == '\r' || *Text == '\n') ++Text;
  return *Text == '\0';
}

// Walks the cells of a sheet's data in file order, giving each cell's place
// (from 0), its value (Empty for a cell without one) and its element.
void ForEachCell(const pugi::xml_node& Data, const std::vector<String>& Shared, const std::vector<bool>& DateStyles,
                 double DateOffset, const TSheetFail& SheetFail,
                 const std::function<void(int, int, Variant&&, const pugi::xml_node&)>& Each,
                 const std::function<void(int, const pugi::xml_node&)>& EachRow = nullptr) {
  // Rows and cells without r follow on from the last one, so the first row without r is row 0.
  int RowNo = -1;
  for (pugi::xml_node R = Data.first_child(); R; R = R.next_sibling()) {
    if (!Is(R, "row")) continue;
    const pugi::xml_attribute RAttr = R.attribute("r");
    if (RAttr) {
      const long long N = RAttr.as_llong();
      // An explicit row number must be in range and above the last one: r="3" after r="3" fails.
      // The SheetFail that LoadSheet gives throws, so nothing after it runs on a failure.
      if (N < 1 || N > MaxRow || N <= RowNo)
        SheetFail(QStringLiteral("row number \"%1\" is out of order or range").arg(String::fromUtf8(RAttr.value())));
      RowNo = int(N - 1);
    } else {
      ++RowNo;
    }
    if (EachRow) EachRow(RowNo, R);
    int ColNo = -1;
    for (pugi::xml_node C = R.first_child(); C; C = C.next_sibling()) {
      if (!Is(C, "c")) continue;
      const pugi::xml_attribute Ref = C.attribute("r");
      // A cell without r takes the column after the previous cell and the row's number; a cell
      // with r takes both from its reference.
      int Row = RowNo, Col = ColNo + 1;
      if (Ref && !ParseCellRef(Ref.value(), Row, Col))
        SheetFail(QStringLiteral("cell reference \"%1\" is not valid").arg(String::fromUtf8(Ref.value())));
      // ParseCellRef already refuses columns past 16384, so only cells without r can reach
      // MaxColumn here.
      if (Col >= MaxColumn) SheetFail(QStringLiteral("row %1 has more than %2 columns").arg(RowNo + 1).arg(MaxColumn));
      ColNo = Col;
      const char* Type = C.attribute("t").value();
      const pugi::xml_node V = Child(C, "v");
      Variant Value;
      // An inline string is read from <is>, whether or not a <v> is present.
      if (std::strcmp(Type, "inlineStr") == 0) {
        std::string T;
        CollectText(Child(C, "is"), T);
        Value = Variant(Unescape(T));
      } else if (!V || (IsBlank(V.child_value()) && std::strcmp(Type, "str") != 0)) {
        // formatting only, or a formula whose result was never stored
      } else if (std::strcmp(Type, "s") == 0) {
        // The index must name an existing <si>; otherwise the sheet fails before Shared is
        // indexed.
        const long long I = V.text().as_llong(-1);
        if (I < 0 || size_t(I) >= Shared.size())
          SheetFail(QStringLiteral("cell %1 names shared text %2, which does not exist")
                        .arg(String::fromUtf8(Ref.value()))
                        .arg(I));
        Value = Variant(Shared[size_t(I)]);
      } else if (std::strcmp(Type, "str") == 0) {
        Value = Variant(Unescape(V.child_value()));
      } else if (std::strcmp(Type, "b") == 0) {
        Value = Variant(V.text().as_int() != 0);
      } else if (std::strcmp(Type, "e") == 0) {
        // An error value becomes Null; ReadSheet can report its text separately.
        Value = Variant::Null();
      } else if (std::strcmp(Type, "d") == 0) {
        Value = Variant(String::fromUtf8(V.child_value()));  // ISO text; rare
      } else {
        // The whole text is the number ("1,5" is not 1); read in the C locale (TCNumberLocale).
        const char* T = V.child_value();
        char* End = nullptr;
        const double X = std::strtod(T, &End);
        // Trailing blanks are allowed, but the number must be the whole text, so "1,5" stops at
        // the comma and fails.
        if (End == T || !IsBlank(End))
          SheetFail(QStringLiteral("cell %1 holds \"%2\", which is not a number")
                        .arg(String::fromUtf8(Ref.value()), String::fromUtf8(T).left(40)));
        // A missing s means style 0. A style index past DateStyles counts as no date, and the
        // number stays a number.
        const int Style = C.attribute("s").as_int(0);
        if (Style >= 0 && size_t(Style) < DateStyles.size() && DateStyles[size_t(Style)]) {
          // A number in a date format becomes a date-time, and a non-zero DateOffset selects the
          // 1904 base.
          Value = Variant::FromDateTime(SheetSerialToDateTime(X, DateOffset != 0));
        } else {
          Value = Variant(X);
        }
      }
      Each(Row, Col, std::move(Value), C);
    }
  }
}

// "B2:D5" or "B2" -> first row and column (from 1), row and column counts.
bool ParseRange(const String& Ref, std::array<int, 4>& Out) {
  // The ends may come in either order: "D5:B2" and "B2:D5" both give {2, 2, 4, 3}, and a single
  // "B2" gives {2, 2, 1, 1}. More than one colon, or an end that ParseCellRef refuses, fails.
  const QStringList Ends = Ref.split(QLatin1Char(':'));
  int R1, C1, R2, C2;
  const QByteArray A = Ends.value(0).toLatin1(), B = Ends.value(Ends.size() - 1).toLatin1();
  if (Ends.size() > 2 || !ParseCellRef(A.constData(), R1, C1) || !ParseCellRef(B.constData(), R2, C2)) return false;
  Out = {std::min(R1, R2) + 1, std::min(C1, C2) + 1, std::abs(R2 - R1) + 1, std::abs(C2 - C1) + 1};
  return true;
}

// Names what the sheet holds beyond what is read, once, with the first place holding it.
void AddOther(TXlsxSheetLook& L, const char* What, const String& Where = String()) {
  // Kinds are compared by name, so the place given first is the one kept.
  if (std::none_of(L.Other.begin(), L.Other.end(), [What](const auto& O) { return O.first == QLatin1String(What); }))
    L.Other.emplace_back(QString::fromLatin1(What), Where);
}

// The place a reference or list of them names first: "cell B3", "cells A1:B2".
String PlaceOf(const char* Refs) {
  // Only the first of the space-separated references counts: "A1:B2 C3" gives "cells A1:B2", and
  // an empty list gives no place.
  const String First = String::fromUtf8(Refs).section(QLatin1Char(' '), 0, 0, QString::SectionSkipEmpty);
  return First.isEmpty() ? String() : (First.contains(QLatin1Char(':')) ? QStringLiteral("cells ") : QStringLiteral("cell ")) + First;
}

// Whether the attribute A holds the value the file format gives it when it is
// left out (Default "true", "false", a number or a word): such a value is no
// setting of the sheet's.
bool AtDefault(const pugi::xml_attribute& A, const char* Default) {
  if (std::strcmp(Default, "true") == 0 || std::strcmp(Default, "false") == 0)
    return A.as_bool() == (*Default == 't');
  // A numeric default compares as an integer: colorId "64" is at its default and "10" is not.
  if (*Default >= '0' && *Default <= '9') return A.as_int(-1) == std::atoi(Default);
  return std::strcmp(A.value(), Default) == 0;
}

// Whether every attribute of E is named in Defaults ({name, default}...) and
// holds its default, besides those Skip names.
bool AllAtDefault(const pugi::xml_node& E, std::initializer_list<std::pair<const char*, const char*>> Defaults,
                  std::initializer_list<const char*> Skip = {}) {
  // An attribute missing from E is at its default. One present but not named in Defaults makes E a
  // setting of its own.
  for (pugi::xml_attribute At = E.first_attribute(); At; At = At.next_attribute()) {
    const char* N = At.name();
    if (std::any_of(Skip.begin(), Skip.end(), [N](const char* S) { return std::strcmp(S, N) == 0; })) continue;
    const auto It = std::find_if(Defaults.begin(), Defaults.end(),
                                 [N](const std::pair<const char*, const char*>& D) { return std::strcmp(D.first, N) == 0; });
    if (It == Defaults.end() || !AtDefault(At, It->second)) return false;
  }
  return true;
}

// The page margins (inches); a margin that is no number a sheet holds is a
// setting not read.
void ReadPageMargins(const pugi::xml_node& E, TXlsxSheetLook& L) {
  static const char* const Names[6] = {"left", "right", "top", "bottom", "header", "footer"};
  // Each of the six margins must be present and a finite number of at least 0. Otherwise that
  // margin stays unset and "page settings" is noted, once.
  for (int I = 0; I < 6; ++I) {
    const pugi::xml_attribute A = E.attribute(Names[I]);
    const double V = A.as_double(-1);
    if (A && std::isfinite(V) && V >= 0) L.Margins[size_t(I)] = V;
    else AddOther(L, "page settings");
  }
}

// The header and footer of every page (the codes of the file, "&C&A"); other
// headers and footers (of the first page, of even pages, with pictures, longer
// than a file's 255 characters) are not read.
void ReadHeaderFooter(const pugi::xml_node& E, TXlsxSheetLook& L) {
  // Any of these flags away from its default, such as different first or even pages, is noted.
  if (!AllAtDefault(E, {{"differentOddEven", "false"}, {"differentFirst", "false"}, {"scaleWithDoc", "true"},
                        {"alignWithMargins", "true"}}))
    AddOther(L, "headers and footers");
  for (pugi::xml_node C = E.first_child(); C; C = C.next_sibling()) {
    // Blank elements count as no header or footer.
    if (C.type() != pugi::node_element || IsBlank(C.child_value())) continue;
    const String Text = String::fromUtf8(C.child_value());
    // Only the odd-page header and footer are kept, and a later one of the same kind replaces an
    // earlier one.
    String* Kept = Is(C, "oddHeader") ? &L.Header : Is(C, "oddFooter") ? &L.Footer : nullptr;
    if (Kept && Text.size() <= 255 && !Text.contains(QLatin1String("&G"))) *Kept = Text;
    else AddOther(L, "headers and footers");
  }
}

// The pictures of a drawing part; anything else on it (charts, shapes,
// links, turned pictures) is named in Other with the cell it is placed at.
void ReadDrawing(zip_t* Zip, const String& File, const String& Part, TXlsxSheetLook& L) {
  std::string Buf;
  // A drawing that cannot be found is noted without a place.
  if (Part.isEmpty() || !ReadPart(Zip, File, Part, Buf, false)) {
    AddOther(L, "pictures and drawings");
    return;
  }
  pugi::xml_document Doc;
  ParseXml(Doc, Buf, File, Part);
  std::string RelsBuf;
  const QHash<String, String> Rels = ReadRels(Zip, File, Part, RelsBuf);
  // Int reads a child's text as a number, giving 0 when the text is not one.
  auto Int = [](const pugi::xml_node& N, const char* Name) { return String::fromUtf8(Child(N, Name).child_value()).toLongLong(); };
  // Each child of the root is one anchored object, and its <from> gives its top-left cell, counted
  // from 0.
  for (pugi::xml_node A = Doc.document_element().first_child(); A; A = A.next_sibling()) {
    if (A.type() != pugi::node_element) continue;
    const pugi::xml_node Pic = Child(A, "pic"), From = Child(A, "from");
    const String Where = From ? QStringLiteral("cell ") + CellRefOf(int(Int(From, "row")), int(Int(From, "col"))) : String();
    const pugi::xml_node Frame = Child(Child(Child(A, "graphicFrame"), "graphic"), "graphicData");
    const char* Kind = String::fromUtf8(Frame.attribute("uri").value()).endsWith(QLatin1String("/chart"))
                           ? "charts"
                           : "pictures and drawings";
    // Counts the children that are the anchored content itself; for a picture to be read, exactly
    // one may be there.
    int Shapes = 0;
    for (pugi::xml_node C = A.first_child(); C; C = C.next_sibling())
      if (C.type() == pugi::node_element && !Is(C, "from") && !Is(C, "to") && !Is(C, "ext") && !Is(C, "clientData"))
        ++Shapes;
    const pugi::xml_node Xfrm = Child(Child(Pic, "spPr"), "xfrm");
    const pugi::xml_node NvPr = Child(Child(Pic, "nvPicPr"), "cNvPr");
    const String Embed = String::fromUtf8(Attr(Child(Child(Pic, "blipFill"), "blip"), "embed").value());
    std::string Media;
    // Only a plain picture is read: placed at a cell, not turned or flipped, without a link, and
    // with an embedded image part that can be read. Anything else is noted as a chart or drawing
    // at its cell.
    if (!Pic || !From || Shapes != 1 || Xfrm.attribute("rot").as_int() != 0 || Xfrm.attribute("flipH").as_bool() ||
        Xfrm.attribute("flipV").as_bool() || Child(NvPr, "hlinkClick") || Embed.isEmpty() ||
        !ReadPart(Zip, File, Rels.value(Embed), Media, false)) {
      AddOther(L, Kind, Where);
      continue;
    }
    TXlsxSheetLook::TPicture P;
    // The place is counted from 1; offsets and size stay in the drawing's own units.
    P.Col = int(Int(From, "col")) + 1, P.Row = int(Int(From, "row")) + 1;
    P.ColOff = Int(From, "colOff"), P.RowOff = Int(From, "rowOff");
    const pugi::xml_node Ext = Child(Xfrm, "ext");
    P.Cx = Ext.attribute("cx").as_llong(), P.Cy = Ext.attribute("cy").as_llong();
    // A picture placed outside the sheet, or of no size, is noted instead of read.
    if (P.Col < 1 || P.Col > MaxColumn || P.Row < 1 || P.Row > MaxRow || P.Cx <= 0 || P.Cy <= 0) {
      AddOther(L, "pictures and drawings", Where);
      continue;
    }
    // The image bytes are taken as they are.
    P.Data = QByteArray(Media.data(), qsizetype(Media.size()));
    L.Pictures.push_back(std::move(P));
  }
}

// The data bars, colour scales and icon sets of one conditionalFormatting
// element, once per range it names; Ids gets the data bars' extension ids.
void ReadCondFormats(const pugi::xml_node& E, TXlsxSheetLook& L, std::map<std::string, std::vector<size_t>>& Ids,
                     const TSheetFail& SheetFail) {
  // Every range of sqref is parsed first, and an invalid one fails the sheet.
  std::vector<std::array<int, 4>> Ranges;
  const String Where = PlaceOf(Attr(E, "sqref").value());
  for (const String& Ref : String::fromUtf8(Attr(E, "sqref").value()).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
    std::array<int, 4> Range;
    if (!ParseRange(Ref, Range)) SheetFail(QStringLiteral("the conditional format's range \"%1\" is not valid").arg(Ref));
    Ranges.push_back(Range);
  }
  for (pugi::xml_node R = Child(E, "cfRule"); R; R = R.next_sibling()) {
    if (!Is(R, "cfRule")) continue;
    TXlsxSheetLook::TCondFormat F;
    const String Type = String::fromUtf8(R.attribute("type").value());
    pugi::xml_node Body;
    // Other rule types, such as cellIs or expression, get no Body and are noted.
    if (Type == QLatin1String("dataBar")) F.Kind = 1, Body = Child(R, "dataBar");
    else if (Type == QLatin1String("colorScale")) F.Kind = 2, Body = Child(R, "colorScale");
    else if (Type == QLatin1String("iconSet")) F.Kind = 3, Body = Child(R, "iconSet");
    if (!Body || R.attribute("stopIfTrue").as_bool()) {
      AddOther(L, "conditional formats", Where);
      continue;
    }
    // showValue is on unless it is stated off.
    F.ShowValue = !Body.attribute("showValue") || Body.attribute("showValue").as_bool();
    F.IconSet = String::fromUtf8(Body.attribute("iconSet").value());
    F.Reverse = Body.attribute("reverse").as_bool();
    for (pugi::xml_node C = Body.first_child(); C; C = C.next_sibling()) {
      if (Is(C, "cfvo")) {
        F.Points.push_back({String::fromUtf8(C.attribute("type").value()), C.attribute("val").as_double()});
      } else if (Is(C, "color")) {
        const qint64 Rgb = ReadColor(C);
        // A colour that is no RGB is noted but still pushed, so Colors keeps one entry per color
        // element.
        if (Rgb < 0) AddOther(L, "conditional formats", Where);
        F.Colors.push_back(Rgb);
      }
    }
    std::string Id;
    // When there are several extension ids, the last one wins.
    for (pugi::xml_node X = Child(Child(R, "extLst"), "ext"); X; X = X.next_sibling())
      if (pugi::xml_node N = Child(X, "id")) Id = N.child_value();
    // One copy of the rule is made per range, each with that range's place and size.
    for (const auto& Rg : Ranges) {
      F.Row = Rg[0], F.Col = Rg[1], F.RowCount = Rg[2], F.ColCount = Rg[3];
      // The index is taken before push_back, so it is the copy's own position in CondFormats.
      if (!Id.empty()) Ids[Id].push_back(L.CondFormats.size());
      L.CondFormats.push_back(F);
    }
  }
}

// The sheet's extensions: the newer data bar settings (their border colour)
// are read; anything else is named in Other.
void ReadSheetExtensions(const pugi::xml_node& E, TXlsxSheetLook& L,
                         const std::map<std::string, std::vector<size_t>>& Ids) {
  for (pugi::xml_node X = Child(E, "ext"); X; X = X.next_sibling()) {
    if (!Is(X, "ext")) continue;
    // Only the extension with this uri is read; its rules carry, by id, settings for the data bars
    // that ReadCondFormats stored.
    if (String::fromUtf8(X.attribute("uri").value()).compare(QLatin1String("{78C0D931-6437-407d-A8EE-F0AAD7539E65}"),
                                                             Qt::CaseInsensitive) != 0) {
      AddOther(L, "extensions");
      continue;
    }
    for (pugi::xml_node CF = Child(Child(X, "conditionalFormattings"), "conditionalFormatting"); CF;
         CF = CF.next_sibling()) {
      for (pugi::xml_node R = Child(CF, "cfRule"); R; R = R.next_sibling()) {
        if (!Is(R, "cfRule")) continue;
        // A rule is matched to the stored formats by its id; an unknown id, or a rule that is no
        // data bar, is noted.
        const auto It = Ids.find(R.attribute("id").value());
        if (It == Ids.end() || std::strcmp(R.attribute("type").value(), "dataBar") != 0) {
          AddOther(L, "conditional formats", PlaceOf(Child(CF, "sqref").child_value()));
          continue;
        }
        const pugi::xml_node Bar = Child(R, "dataBar");
        // Without the border flag the border colour is -1; with it, the colour is ReadColor of
        // borderColor, which is automatic when missing.
        const qint64 Border = Bar.attribute("border").as_bool() ? ReadColor(Child(Bar, "borderColor")) : -1;
        // Every copy of the rule, one per range, gets the colour.
        for (size_t I : It->second) L.CondFormats[I].BorderColor = Border;
      }
    }
  }
}

}  // namespace

std::function<void(const String&)> TXlsxWorkbook::LoadSheet(int Index, std::string& Buf, pugi::xml_document& Doc) const {
  // Checks the index, then reads and parses the sheet part into the caller's Buf and Doc, which
  // must stay alive together. The thrower it returns captures the file and sheet names by value,
  // so it outlives this call.
  if (Index < 0 || Index >= SheetCount())
    throw EXlsxError(QStringLiteral("Workbook \"%1\" has no sheet %2.").arg(FFileName).arg(Index + 1));
  const auto& Sheet = D->Sheets[size_t(Index)];
  ReadPart(D->Zip, FFileName, Sheet.Part, Buf, true);
  ParseXml(Doc, Buf, FFileName, Sheet.Part, true);
  return [File = FFileName, Name = Sheet.Name](const String& What) {
    throw EXlsxError(QStringLiteral("Workbook \"%1\", sheet \"%2\": %3").arg(File, Name, What));
  };
}

std::vector<std::vector<Variant>> TXlsxWorkbook::ReadSheet(int Index, qint64 MaxCells,
                                                           std::vector<TErrorCell>* Errors) const {
  const TCNumberLocale CNumbers;  // strtod and pugixml's as_double read the file's decimal points
  std::string Buf;
  pugi::xml_document Doc;
  const TSheetFail SheetFail = LoadSheet(Index, Buf, Doc);
  const pugi::xml_node Data = Child(Doc.document_element(), "sheetData");

  struct TCell {
    int Row, Col;
    Variant Value;
  };
  // Cells are gathered first, because the grid's size is known only after the last cell.
  std::vector<TCell> Cells;
  int LastRow = -1, LastCol = -1;
  ForEachCell(Data, D->Shared, D->DateStyles, D->DateOffset, SheetFail,
              [&](int Row, int Col, Variant&& Value, const pugi::xml_node& C) {
                // Empty cells and empty texts neither enter the grid nor widen it.
                if (Value.IsEmpty() || (Value.Type() == varUString && Value.StringView().isEmpty())) return;
                // When the caller asks, error cells are reported with their reference, or with one
                // built from their place.
                if (Errors && Value.IsNull() && std::strcmp(C.attribute("t").value(), "e") == 0) {
                  String Ref = String::fromUtf8(C.attribute("r").value());
                  if (Ref.isEmpty()) Ref = CellRefOf(Row, Col);
                  Errors->push_back({Row, Col, Ref, String::fromUtf8(Child(C, "v").child_value()).trimmed()});
                }
                LastRow = std::max(LastRow, Row);
                LastCol = std::max(LastCol, Col);
                // The grid that would be built is checked at every cell: cells at A1 and Z1000
                // make 1000 × 26 = 26000. A far-off cell therefore fails before any allocation.
                if (qint64(LastRow + 1) * qint64(LastCol + 1) > MaxCells)
                  SheetFail(QStringLiteral("the sheet has more than %1 cells").arg(MaxCells));
                Cells.push_back({Row, Col, std::move(Value)});
              });
  // Places without a cell are Null, and a sheet without cells gives no rows. A later cell at the
  // same place replaces an earlier one.
  std::vector<std::vector<Variant>> Rows(size_t(LastRow + 1), std::vector<Variant>(size_t(LastCol + 1), Variant::Null()));
  for (TCell& C : Cells) Rows[size_t(C.Row)][size_t(C.Col)] = std::move(C.Value);
  return Rows;
}

const std::vector<TXlsxCellStyle>& TXlsxWorkbook::CellStyles() const { return D->Styles; }

const TXlsxFont& TXlsxWorkbook::DefaultFont() const { return D->DefaultFont; }

// An active tab outside the sheets read gives sheet 0.
int TXlsxWorkbook::ActiveSheet() const { return D->Active >= 0 && D->Active < SheetCount() ? D->Active : 0; }

const TXlsxOther& TXlsxWorkbook::WorkbookOther() const { return D->WorkbookOther; }

// Walks the sheet's top-level elements in file order, reading what a sheet's look can hold and
// noting the rest, with its first place, in L's Other lists.
TXlsxSheetLook TXlsxWorkbook::ReadSheetLook(int Index, qint64 MaxCells) const {
  const TCNumberLocale CNumbers;  // strtod and pugixml's as_double read the file's decimal points
  std::string Buf;
  pugi::xml_document Doc;
  const TSheetFail SheetFail = LoadSheet(Index, Buf, Doc);
  TXlsxSheetLook L;
  auto Add = [&L](const char* What, const String& Where = String()) { AddOther(L, What, Where); };
  std::string RelsBuf;  // Buf holds the sheet's parsed text
  std::map<String, String> Linked;  // the parts the sheet links to (by name) and their kinds
  const QHash<String, String> Rels = ReadRels(D->Zip, FFileName, D->Sheets[size_t(Index)].Part, RelsBuf, &Linked);
  // The root element of a part the sheet links to, read to name the place of
  // what it holds (empty when it is missing or cannot be read).
  std::string PartBuf;
  // One document serves every linked part: each LinkedRoot call replaces the last, so a returned
  // root is valid only until the next call.
  pugi::xml_document PartDoc;
  auto LinkedRoot = [&](const String& Part) {
    try {
      if (Part.isEmpty() || !ReadPart(D->Zip, FFileName, Part, PartBuf, false)) return pugi::xml_node();
      ParseXml(PartDoc, PartBuf, FFileName, Part);
    } catch (const EXlsxError&) {
      return pugi::xml_node();
    }
    return PartDoc.document_element();
  };
  // Gives the cell's style index, 0 when missing or out of range, and copies that style's notes
  // into FormatsOther, each with the first place using it. Place runs only for a new note.
  auto StyleOf = [&](const pugi::xml_attribute& A, const std::function<String()>& Place) {
    const int S = A.as_int(0);
    if (S < 0 || size_t(S) >= D->Styles.size()) return 0;
    for (const String& W : D->Styles[size_t(S)].Other)
      if (std::none_of(L.FormatsOther.begin(), L.FormatsOther.end(), [&W](const auto& O) { return O.first == W; }))
        L.FormatsOther.emplace_back(W, Place());
    return S;
  };
  int LastRow = -1, LastCol = -1;
  int WidthColumns = 0;  // columns given a width
  std::map<std::string, std::vector<size_t>> Ids;  // data bar extension id -> its formats
  for (pugi::xml_node E = Doc.document_element().first_child(); E; E = E.next_sibling()) {
    if (E.type() != pugi::node_element) continue;
    if (Is(E, "sheetData")) {
      ForEachCell(
          E, D->Shared, D->DateStyles, D->DateOffset, SheetFail,
          [&](int Row, int Col, Variant&& Value, const pugi::xml_node& C) {
            String Formula;
            // A plain formula is kept with '=' in front: "SUM(A1:A3)" becomes "=SUM(A1:A3)".
            // Shared and array formulas are only noted.
            if (const pugi::xml_node F = Child(C, "f")) {
              const String Kind = String::fromUtf8(F.attribute("t").value());
              if (!Kind.isEmpty() && Kind != QLatin1String("normal"))
                Add("shared or array formulas", QStringLiteral("cell ") + CellRefOf(Row, Col));
              else if (*F.child_value()) Formula = QLatin1Char('=') + String::fromUtf8(F.child_value());
            }
            const int Style = StyleOf(C.attribute("s"), [&] { return QStringLiteral("cell ") + CellRefOf(Row, Col); });
            // A cell is kept if it has a value, a formula or a style.
            if (Value.IsEmpty() && Formula.isEmpty() && Style == 0) return;
            LastRow = std::max(LastRow, Row);
            LastCol = std::max(LastCol, Col);
            if (qint64(LastRow + 1) * qint64(LastCol + 1) > MaxCells)
              SheetFail(QStringLiteral("the sheet has more than %1 cells").arg(MaxCells));
            // Rows and columns are counted from 1, as everywhere in the look.
            L.Cells.push_back({Row + 1, Col + 1, std::move(Value), Formula, Style});
          },
          [&](int Row, const pugi::xml_node& R) {
            // A row height counts as set when customHeight is on, and otherwise as a fitted
            // height.
            if (R.attribute("ht"))
              (R.attribute("customHeight").as_bool() ? L.RowHeights : L.FittedRowHeights)[Row + 1] =
                  R.attribute("ht").as_double();
            // A row's style counts only when customFormat is on.
            if (R.attribute("customFormat").as_bool()) L.RowStyles[Row + 1] = StyleOf(R.attribute("s"), [&] { return QStringLiteral("row %1").arg(Row + 1); });
            if (R.attribute("hidden").as_bool() || R.attribute("outlineLevel").as_int() > 0)
              Add("hidden or grouped rows", QStringLiteral("row %1").arg(Row + 1));
          });
    } else if (Is(E, "cols")) {
      for (pugi::xml_node C = Child(E, "col"); C; C = C.next_sibling()) {
        if (!Is(C, "col")) continue;
        const int Min = C.attribute("min").as_int(), Max = C.attribute("max").as_int();
        // Columns must lie within 1 to 16384, with Min at most Max.
        if (Min < 1 || Max < Min || Max > MaxColumn)
          SheetFail(QStringLiteral("column range %1 to %2 is not valid").arg(Min).arg(Max));
        if (C.attribute("hidden").as_bool() || C.attribute("outlineLevel").as_int() > 0)
          Add("column formats", QStringLiteral("column ") + CellRefOf(0, Min - 1).chopped(1));
        if (C.attribute("style").as_int() > 0) {
          const int Style = StyleOf(C.attribute("style"),
                                    [&] { return QStringLiteral("column ") + CellRefOf(0, Min - 1).chopped(1); });
          for (int K = Min; K <= Max; ++K) L.ColumnStyles[K] = Style;
        }
        // A width counts if it is marked custom or its range spans at most 256 columns.
        if (C.attribute("width") && (C.attribute("customWidth").as_bool() || Max - Min < 256)) {
          // Ranges of a sheet do not overlap: together they name each column once at most.
          WidthColumns += Max - Min + 1;
          // For example, custom-width ranges 1–10 and 5–16384 add up to 16390 columns, and the
          // sheet fails.
          if (WidthColumns > MaxColumn) SheetFail(QStringLiteral("its column ranges overlap"));
          for (int K = Min; K <= Max; ++K) L.ColumnWidths[K] = C.attribute("width").as_double();
        }
      }
    } else if (Is(E, "sheetViews")) {
      for (pugi::xml_node V = Child(E, "sheetView"); V; V = V.next_sibling()) {
        if (!Is(V, "sheetView")) continue;
        // Each sheetView sets Zoom, so the last one's value counts; 0 when it has none.
        L.Zoom = V.attribute("zoomScale").as_int(0);
        // what the sheet shows at the values a sheet has without them (the
        // selected sheet, the place scrolled to and the zooms are no part of its look)
        if (!AllAtDefault(V, {{"showGridLines", "true"}, {"showZeros", "true"}, {"showFormulas", "false"},
                              {"showRowColHeaders", "true"}, {"showOutlineSymbols", "true"}, {"rightToLeft", "false"},
                              {"defaultGridColor", "true"}, {"colorId", "64"}, {"view", "normal"},
                              {"windowProtection", "false"}, {"showRuler", "true"}, {"showWhiteSpace", "true"}},
                          {"tabSelected", "topLeftCell", "zoomScale", "zoomScaleNormal", "zoomScalePageLayoutView",
                           "zoomScaleSheetLayoutView", "workbookViewId"}))
          Add("sheet view settings");
        if (const pugi::xml_node P = Child(V, "pane")) {
          const String State = String::fromUtf8(P.attribute("state").value());
          // Both "frozen" and "frozenSplit" freeze, and the split sizes give the frozen row and
          // column counts, truncated to whole numbers.
          if (State.startsWith(QLatin1String("frozen"))) {
            L.FreezeRow = int(P.attribute("ySplit").as_double());
            L.FreezeCol = int(P.attribute("xSplit").as_double());
          } else {
            Add("split panes");
          }
        }
      }
    } else if (Is(E, "autoFilter")) {
      const String Ref = String::fromUtf8(E.attribute("ref").value());
      std::array<int, 4> Range;
      if (!ParseRange(Ref, Range)) SheetFail(QStringLiteral("the auto filter's range \"%1\" is not valid").arg(Ref));
      L.FilterRow = Range[0], L.FilterCol = Range[1], L.FilterRows = Range[2], L.FilterCols = Range[3];
      // Children of autoFilter are its filter conditions, which are not read.
      if (E.first_child()) Add("filter settings", PlaceOf(E.attribute("ref").value()));
    } else if (Is(E, "sheetPr")) {
      L.CodeName = String::fromUtf8(E.attribute("codeName").value());
      for (pugi::xml_node C = E.first_child(); C; C = C.next_sibling()) {
        if (Is(C, "pageSetUpPr")) L.FitToPage = C.attribute("fitToPage").as_bool();
        else if (Is(C, "tabColor")) Add("tab colours");
      }
    } else if (Is(E, "pageSetup")) {
      // Missing attributes read as 0. Orientation is 1 for portrait, 2 for landscape and 0 for
      // anything else.
      L.PageScale = E.attribute("scale").as_int();
      L.FitWide = E.attribute("fitToWidth").as_int();
      L.FitTall = E.attribute("fitToHeight").as_int();
      L.PaperSize = E.attribute("paperSize").as_int();
      const char* Orientation = E.attribute("orientation").value();
      L.Orientation = std::strcmp(Orientation, "landscape") == 0 ? 2 : std::strcmp(Orientation, "portrait") == 0 ? 1 : 0;
      if (E.attribute("useFirstPageNumber").as_bool()) {
        // A missing firstPageNumber reads as 1; a number outside 1 to 65535 is noted.
        L.FirstPageNumber = E.attribute("firstPageNumber").as_int(1);
        if (L.FirstPageNumber < 1 || L.FirstPageNumber > 65535) Add("page settings");
      }
      // the rest at the values a sheet has without them (a printer's dots per
      // inch and its settings are not kept)
      if (!AllAtDefault(E, {{"pageOrder", "downThenOver"}, {"usePrinterDefaults", "true"}, {"blackAndWhite", "false"},
                            {"draft", "false"}, {"cellComments", "none"}, {"errors", "displayed"}, {"copies", "1"}},
                        {"scale", "fitToWidth", "fitToHeight", "paperSize", "orientation", "useFirstPageNumber",
                         "firstPageNumber", "horizontalDpi", "verticalDpi", Attr(E, "id").name()}))
        Add("page settings");
    } else if (Is(E, "mergeCells")) {
      // Only the first merge gives the place.
      Add("merged cells", PlaceOf(Child(E, "mergeCell").attribute("ref").value()));
    } else if (Is(E, "conditionalFormatting")) {
      ReadCondFormats(E, L, Ids, SheetFail);
    } else if (Is(E, "dataValidations")) {
      Add("data validation", PlaceOf(Child(E, "dataValidation").attribute("sqref").value()));
    } else if (Is(E, "hyperlinks")) {
      Add("hyperlinks", PlaceOf(Child(E, "hyperlink").attribute("ref").value()));
    } else if (Is(E, "headerFooter")) {
      ReadHeaderFooter(E, L);
    } else if (Is(E, "printOptions")) {
      if (!AllAtDefault(E, {{"horizontalCentered", "false"}, {"verticalCentered", "false"}, {"headings", "false"},
                            {"gridLines", "false"}, {"gridLinesSet", "true"}}))
        Add("page settings");
    } else if (Is(E, "pageMargins")) {
      ReadPageMargins(E, L);
    } else if (Is(E, "legacyDrawing")) {
      // the shapes of notes (or of controls): the notes' first cell
      const auto Notes = std::find_if(Linked.begin(), Linked.end(),
                                      [](const auto& P) { return P.second == QLatin1String("comments"); });
      Add("comments", Notes == Linked.end() ? String()
                                            : PlaceOf(Child(Child(LinkedRoot(Notes->first), "commentList"), "comment")
                                                          .attribute("ref")
                                                          .value()));
    } else if (Is(E, "drawing")) {
      // The drawing's relationship id gives its part. An unknown id gives an empty part, which
      // ReadDrawing notes.
      ReadDrawing(D->Zip, FFileName, Rels.value(String::fromUtf8(Attr(E, "id").value())), L);
    } else if (Is(E, "picture")) {
      Add("pictures and drawings");
    } else if (Is(E, "tableParts")) {
      // The first table part gives the place, from its root's ref.
      if (const pugi::xml_node T = Child(E, "tablePart"))
        Add("tables", PlaceOf(LinkedRoot(Rels.value(String::fromUtf8(Attr(T, "id").value()))).attribute("ref").value()));
    } else if (Is(E, "sheetFormatPr")) {
      // Missing sizes read as 0.
      L.BaseColWidth = E.attribute("baseColWidth").as_double(0);
      L.DefaultColWidth = E.attribute("defaultColWidth").as_double(0);
      L.DefaultRowHeight = E.attribute("defaultRowHeight").as_double(0);
      L.CustomRowHeight = E.attribute("customHeight").as_bool();
      // rows hidden, or of thick borders, unless they have a height or format of their own
      if (E.attribute("zeroHeight").as_bool()) Add("hidden or grouped rows");
      if (E.attribute("thickTop").as_bool() || E.attribute("thickBottom").as_bool()) Add("row formats");
    } else if (Is(E, "dimension") || Is(E, "phoneticPr") ||
               Is(E, "ignoredErrors") || Is(E, "sheetCalcPr")) {
      // rebuilt on writing, or no part of the look
    } else if (Is(E, "extLst")) {
      // Ids fills while conditionalFormatting elements are walked, so it holds the ids of those
      // that come before extLst in the file.
      ReadSheetExtensions(E, L, Ids);
    } else {
      // Any element not handled above is noted once, as other sheet settings.
      Add("other sheet settings");
    }
  }
  // Pivot tables are linked to the sheet without an element of its own.
  for (const auto& [Part, Kind] : Linked)
    if (Kind == QLatin1String("pivotTable"))
      Add("pivot tables", PlaceOf(Child(LinkedRoot(Part), "location").attribute("ref").value()));
  return L;
}

const String& TXlsxWorkbook::CodeName() const { return D->CodeName; }

QByteArray TXlsxWorkbook::MacroProject() const {
  std::string Buf;
  // Empty when the workbook links no macro part or the part cannot be found; otherwise the part's
  // bytes as they are.
  if (D->MacroPart.isEmpty() || !ReadPart(D->Zip, FFileName, D->MacroPart, Buf, false)) return QByteArray();
  return QByteArray(Buf.data(), qsizetype(Buf.size()));
}

int XlsxBuiltInNumberFormatId(const String& Code) {
  // The reverse of BuiltInFormatCode, by exact text: "0.00%" gives 10, and a code of no built-in
  // format gives -1.
  for (const auto& [Id, Text] : BuiltInFormats())
    if (Code == QLatin1String(Text)) return Id;
  return -1;
}
