#include "XlsxReader.h"

#include <QFile>
#include <QHash>
#include <cstring>
#include <pugixml.hpp>
#include <zip.h>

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

pugi::xml_node Child(const pugi::xml_node& N, const char* Local) {
  for (pugi::xml_node C = N.first_child(); C; C = C.next_sibling())
    if (C.type() == pugi::node_element && Is(C, Local)) return C;
  return {};
}

// An attribute by its name without prefix ("r:id" is found as "id" only when
// asked with the prefix-free name and no unprefixed one exists).
pugi::xml_attribute Attr(const pugi::xml_node& N, const char* Local) {
  if (pugi::xml_attribute A = N.attribute(Local)) return A;
  for (pugi::xml_attribute A = N.first_attribute(); A; A = A.next_attribute()) {
    const char* Colon = std::strrchr(A.name(), ':');
    if (Colon && std::strcmp(Colon + 1, Local) == 0) return A;
  }
  return {};
}

// All the text of the <t> elements under N, leaving out phonetic runs.
void CollectText(const pugi::xml_node& N, std::string& Out) {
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
  String S = String::fromUtf8(Utf8.data(), qsizetype(Utf8.size()));
  if (!S.contains(QLatin1String("_x"))) return S;
  String R;
  R.reserve(S.size());
  for (qsizetype I = 0; I < S.size(); ++I) {
    if (S[I] == QLatin1Char('_') && I + 6 < S.size() && S[I + 1] == QLatin1Char('x') && S[I + 6] == QLatin1Char('_')) {
      bool Ok = false;
      const ushort Code = S.mid(I + 2, 4).toUShort(&Ok, 16);
      if (Ok) {
        R += QChar(Code);
        I += 6;
        continue;
      }
    }
    R += S[I];
  }
  return R;
}

// Whether a number format code shows a date or time: d, m, y, h or s outside
// quotes, brackets ([Red], [$-409]) and escaped characters.
bool FormatCodeIsDate(const String& Code) {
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
      const String Inner = Code.mid(I + 1, End < 0 ? -1 : End - I - 1).toLower();
      if (!Inner.isEmpty() && (Inner[0] == QLatin1Char('h') || Inner[0] == QLatin1Char('m') ||
                               Inner[0] == QLatin1Char('s')) &&
          Inner.count(Inner[0]) == Inner.size())
        return true;
      if (End < 0) return false;
      I = End;
    } else {
      const QChar L = C.toLower();
      if (L == QLatin1Char('d') || L == QLatin1Char('m') || L == QLatin1Char('y') || L == QLatin1Char('h') ||
          L == QLatin1Char('s'))
        return true;
      if (C == QLatin1Char(';')) return false;  // the first section decides
    }
  }
  return false;
}

bool BuiltInFormatIsDate(int Id) {
  return (Id >= 14 && Id <= 22) || (Id >= 27 && Id <= 36) || (Id >= 45 && Id <= 47) || (Id >= 50 && Id <= 58);
}

// "BC12" -> row 11, column 54 (0-based). False when malformed.
bool ParseCellRef(const char* Ref, int& Row, int& Col) {
  int C = 0;
  const char* P = Ref;
  while ((*P >= 'A' && *P <= 'Z') || (*P >= 'a' && *P <= 'z')) {
    C = C * 26 + ((*P | 0x20) - 'a' + 1);
    if (C > MaxColumn) return false;
    ++P;
  }
  if (P == Ref || C == 0) return false;
  long R = 0;
  const char* Digits = P;
  while (*P >= '0' && *P <= '9') {
    R = R * 10 + (*P - '0');
    if (R > MaxRow) return false;
    ++P;
  }
  if (P == Digits || *P || R == 0) return false;
  Row = int(R - 1);
  Col = C - 1;
  return true;
}

// Resolves a relationship target against the folder of the part that names it.
String ResolveTarget(const String& BaseFolder, const String& Target) {
  if (Target.startsWith(QLatin1Char('/'))) return Target.mid(1);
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
  const qsizetype Slash = Part.lastIndexOf(QLatin1Char('/'));
  return Slash < 0 ? String() : Part.left(Slash);
}

String RelsOf(const String& Part) {
  const String Folder = FolderOf(Part);
  const String Name = Part.mid(Folder.isEmpty() ? 0 : Folder.size() + 1);
  return (Folder.isEmpty() ? String() : Folder + QLatin1Char('/')) + QStringLiteral("_rels/") + Name +
         QStringLiteral(".rels");
}

}  // namespace

struct TXlsxWorkbook::TData {
  zip_t* Zip = nullptr;
  struct TSheet {
    String Name;
    String Part;
  };
  std::vector<TSheet> Sheets;
  std::vector<String> Shared;
  std::vector<bool> DateStyles;  // by cellXfs index
  double DateOffset = 0;         // 1462 for the 1904 base
  ~TData() {
    if (Zip) zip_discard(Zip);
  }
};

namespace {

[[noreturn]] void Fail(const String& File, const String& What) {
  throw EXlsxError(QStringLiteral("\"%1\" is not a readable workbook: %2").arg(File, What));
}

// Reads one part of the package; Found tells whether it exists (else raises).
bool ReadPart(zip_t* Zip, const String& File, const String& Part, std::string& Out, bool Required) {
  const QByteArray Name = Part.toUtf8();
  zip_int64_t Index = zip_name_locate(Zip, Name.constData(), ZIP_FL_NOCASE);
  if (Index < 0) {
    if (Required) Fail(File, QStringLiteral("the part \"%1\" is missing").arg(Part));
    return false;
  }
  zip_file_t* F = zip_fopen_index(Zip, zip_uint64_t(Index), 0);
  if (!F) Fail(File, QStringLiteral("the part \"%1\" cannot be read: %2").arg(Part, String::fromUtf8(zip_strerror(Zip))));
  Out.clear();
  char Buf[65536];
  zip_int64_t N;
  while ((N = zip_fread(F, Buf, sizeof Buf)) > 0) {
    Out.append(Buf, size_t(N));
    if (Out.size() > MaxPartBytes) {
      zip_fclose(F);
      Fail(File, QStringLiteral("the part \"%1\" is larger than %2 bytes").arg(Part).arg(qulonglong(MaxPartBytes)));
    }
  }
  const bool Bad = N < 0;
  const String Err = Bad ? String::fromUtf8(zip_file_strerror(F)) : String();
  zip_fclose(F);
  if (Bad) Fail(File, QStringLiteral("the part \"%1\" is damaged: %2").arg(Part, Err));
  return true;
}

void ParseXml(pugi::xml_document& Doc, std::string& Text, const String& File, const String& Part) {
  const pugi::xml_parse_result R =
      Doc.load_buffer_inplace(Text.data(), Text.size(), pugi::parse_default & ~pugi::parse_wconv_attribute);
  if (!R)
    Fail(File, QStringLiteral("the part \"%1\" is not valid XML at byte %2: %3")
                   .arg(Part)
                   .arg(qlonglong(R.offset))
                   .arg(String::fromUtf8(R.description())));
}

// Relationship id -> target part, for the part Part.
QHash<String, String> ReadRels(zip_t* Zip, const String& File, const String& Part, std::string& Buf) {
  QHash<String, String> Map;
  if (!ReadPart(Zip, File, RelsOf(Part), Buf, false)) return Map;
  pugi::xml_document Doc;
  ParseXml(Doc, Buf, File, RelsOf(Part));
  const pugi::xml_node Root = Doc.document_element();
  for (pugi::xml_node R = Root.first_child(); R; R = R.next_sibling())
    if (Is(R, "Relationship"))
      Map.insert(String::fromUtf8(R.attribute("Id").value()),
                 ResolveTarget(FolderOf(Part), String::fromUtf8(R.attribute("Target").value())));
  return Map;
}

}  // namespace

TXlsxWorkbook::TXlsxWorkbook(const String& FileName) : D(std::make_unique<TData>()), FFileName(FileName) {
  int Err = 0;
  D->Zip = zip_open(QFile::encodeName(FileName).constData(), ZIP_RDONLY, &Err);
  if (!D->Zip) {
    zip_error_t E;
    zip_error_init_with_code(&E, Err);
    const String Msg = String::fromUtf8(zip_error_strerror(&E));
    zip_error_fini(&E);
    if (!QFile::exists(FileName)) throw EXlsxError(QStringLiteral("Workbook \"%1\" does not exist.").arg(FileName));
    Fail(FileName, Msg);
  }
  std::string Buf;

  // The workbook part: from the package relationships, else the usual place.
  String WorkbookPart = QStringLiteral("xl/workbook.xml");
  if (ReadPart(D->Zip, FileName, QStringLiteral("_rels/.rels"), Buf, false)) {
    pugi::xml_document Doc;
    ParseXml(Doc, Buf, FileName, QStringLiteral("_rels/.rels"));
    for (pugi::xml_node R = Doc.document_element().first_child(); R; R = R.next_sibling())
      if (Is(R, "Relationship") && String::fromUtf8(R.attribute("Type").value()).endsWith(QLatin1String("/officeDocument")))
        WorkbookPart = ResolveTarget(String(), String::fromUtf8(R.attribute("Target").value()));
  }
  const QHash<String, String> Rels = ReadRels(D->Zip, FileName, WorkbookPart, Buf);

  ReadPart(D->Zip, FileName, WorkbookPart, Buf, true);
  {
    pugi::xml_document Doc;
    ParseXml(Doc, Buf, FileName, WorkbookPart);
    const pugi::xml_node Root = Doc.document_element();
    if (!Is(Root, "workbook")) Fail(FileName, QStringLiteral("\"%1\" holds no workbook").arg(WorkbookPart));
    const pugi::xml_node Pr = Child(Root, "workbookPr");
    const String Base1904 = String::fromUtf8(Pr.attribute("date1904").value());
    if (Base1904 == QLatin1String("1") || Base1904.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
      D->DateOffset = 1462;
    for (pugi::xml_node S = Child(Child(Root, "sheets"), "sheet"); S; S = S.next_sibling()) {
      if (!Is(S, "sheet")) continue;
      const String Id = String::fromUtf8(Attr(S, "id").value());
      const String Part = Rels.value(Id);
      if (Part.isEmpty()) continue;  // a chart sheet or a broken link: no cells
      D->Sheets.push_back({String::fromUtf8(S.attribute("name").value()), Part});
    }
  }

  // Shared texts and the styles that show dates.
  String SharedPart, StylesPart;
  for (auto It = Rels.cbegin(); It != Rels.cend(); ++It) {
    if (It.value().endsWith(QLatin1String("sharedStrings.xml"), Qt::CaseInsensitive)) SharedPart = It.value();
    if (It.value().endsWith(QLatin1String("styles.xml"), Qt::CaseInsensitive)) StylesPart = It.value();
  }
  if (SharedPart.isEmpty()) SharedPart = FolderOf(WorkbookPart) + QStringLiteral("/sharedStrings.xml");
  if (StylesPart.isEmpty()) StylesPart = FolderOf(WorkbookPart) + QStringLiteral("/styles.xml");
  if (ReadPart(D->Zip, FileName, SharedPart, Buf, false)) {
    pugi::xml_document Doc;
    ParseXml(Doc, Buf, FileName, SharedPart);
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
    QHash<int, bool> CustomDate;
    for (pugi::xml_node F = Child(Child(Root, "numFmts"), "numFmt"); F; F = F.next_sibling())
      CustomDate.insert(F.attribute("numFmtId").as_int(), FormatCodeIsDate(String::fromUtf8(F.attribute("formatCode").value())));
    for (pugi::xml_node X = Child(Child(Root, "cellXfs"), "xf"); X; X = X.next_sibling()) {
      if (!Is(X, "xf")) continue;
      const int Id = X.attribute("numFmtId").as_int();
      D->DateStyles.push_back(CustomDate.contains(Id) ? CustomDate.value(Id) : BuiltInFormatIsDate(Id));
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
  for (size_t I = 0; I < D->Sheets.size(); ++I)
    if (D->Sheets[I].Name.compare(Name, Qt::CaseInsensitive) == 0) return int(I);
  return -1;
}

std::vector<std::vector<Variant>> TXlsxWorkbook::ReadSheet(int Index, qint64 MaxCells) const {
  if (Index < 0 || Index >= SheetCount())
    throw EXlsxError(QStringLiteral("Workbook \"%1\" has no sheet %2.").arg(FFileName).arg(Index + 1));
  const auto& Sheet = D->Sheets[size_t(Index)];
  auto SheetFail = [&](const String& What) -> void {
    throw EXlsxError(QStringLiteral("Workbook \"%1\", sheet \"%2\": %3").arg(FFileName, Sheet.Name, What));
  };
  std::string Buf;
  ReadPart(D->Zip, FFileName, Sheet.Part, Buf, true);
  pugi::xml_document Doc;
  ParseXml(Doc, Buf, FFileName, Sheet.Part);
  const pugi::xml_node Data = Child(Doc.document_element(), "sheetData");

  struct TCell {
    int Row, Col;
    Variant Value;
  };
  std::vector<TCell> Cells;
  int LastRow = -1, LastCol = -1;
  int RowNo = -1;
  for (pugi::xml_node R = Data.first_child(); R; R = R.next_sibling()) {
    if (!Is(R, "row")) continue;
    const pugi::xml_attribute RAttr = R.attribute("r");
    if (RAttr) {
      const long long N = RAttr.as_llong();
      if (N < 1 || N > MaxRow || N <= RowNo)
        SheetFail(QStringLiteral("row number \"%1\" is out of order or range").arg(String::fromUtf8(RAttr.value())));
      RowNo = int(N - 1);
    } else {
      ++RowNo;
    }
    int ColNo = -1;
    for (pugi::xml_node C = R.first_child(); C; C = C.next_sibling()) {
      if (!Is(C, "c")) continue;
      const pugi::xml_attribute Ref = C.attribute("r");
      int Row = RowNo, Col = ColNo + 1;
      if (Ref && !ParseCellRef(Ref.value(), Row, Col))
        SheetFail(QStringLiteral("cell reference \"%1\" is not valid").arg(String::fromUtf8(Ref.value())));
      if (Col >= MaxColumn) SheetFail(QStringLiteral("row %1 has more than %2 columns").arg(RowNo + 1).arg(MaxColumn));
      ColNo = Col;
      const char* Type = C.attribute("t").value();
      const pugi::xml_node V = Child(C, "v");
      Variant Value;
      if (std::strcmp(Type, "inlineStr") == 0) {
        std::string T;
        CollectText(Child(C, "is"), T);
        Value = Variant(Unescape(T));
      } else if (!V) {
        continue;  // formatting only
      } else if (std::strcmp(Type, "s") == 0) {
        const long long I = V.text().as_llong(-1);
        if (I < 0 || size_t(I) >= D->Shared.size())
          SheetFail(QStringLiteral("cell %1 names shared text %2, which does not exist")
                        .arg(String::fromUtf8(Ref.value()))
                        .arg(I));
        Value = Variant(D->Shared[size_t(I)]);
      } else if (std::strcmp(Type, "str") == 0) {
        Value = Variant(Unescape(V.child_value()));
      } else if (std::strcmp(Type, "b") == 0) {
        Value = Variant(V.text().as_int() != 0);
      } else if (std::strcmp(Type, "e") == 0) {
        Value = Variant::Null();
      } else if (std::strcmp(Type, "d") == 0) {
        Value = Variant(String::fromUtf8(V.child_value()));  // ISO text; rare
      } else {
        const char* T = V.child_value();
        char* End = nullptr;
        const double X = std::strtod(T, &End);
        if (End == T)
          SheetFail(QStringLiteral("cell %1 holds \"%2\", which is not a number")
                        .arg(String::fromUtf8(Ref.value()), String::fromUtf8(T).left(40)));
        const int Style = C.attribute("s").as_int(0);
        if (Style >= 0 && size_t(Style) < D->DateStyles.size() && D->DateStyles[size_t(Style)]) {
          double Days = X + D->DateOffset;
          if (D->DateOffset == 0 && X >= 1 && X < 60) Days += 1;  // the 1900 base counts a 29 February
          Value = Variant::FromDateTime(Days);
        } else {
          Value = Variant(X);
        }
      }
      if (Value.Type() == varUString && Value.StringView().isEmpty()) continue;
      LastRow = std::max(LastRow, Row);
      LastCol = std::max(LastCol, Col);
      if (qint64(LastRow + 1) * qint64(LastCol + 1) > MaxCells)
        SheetFail(QStringLiteral("the sheet has more than %1 cells").arg(MaxCells));
      Cells.push_back({Row, Col, std::move(Value)});
    }
  }
  std::vector<std::vector<Variant>> Rows(size_t(LastRow + 1), std::vector<Variant>(size_t(LastCol + 1), Variant::Null()));
  for (TCell& C : Cells) Rows[size_t(C.Row)][size_t(C.Col)] = std::move(C.Value);
  return Rows;
}
