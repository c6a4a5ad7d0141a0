/*
 * Opens an import connection onto a data file using a connection string whose Data Source item is
 * set to that file. The string is either the connection's own or the first non-comment line of a
 * matching data link file. ParseItems splits a string into name/value items and JoinItems rebuilds
 * it, requoting values where needed; TryOpen uses them to rewrite Data Source, and
 * MaskConnectionPasswords uses them to hide password values. ConnectToFile tries the candidates in
 * order and stops at the first that opens. Every progress or error line goes through Info, so
 * passwords are masked before OnInfo sees them.
 */
#include "vDBImportCon.h"

#include "SysUtils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>

namespace {

// The items of a connection string: "Name=Value" parts separated by ";",
// a value may be quoted with " or ' (a doubled quote stands for itself).
struct TConItem {
  String Name, Value;
};

// Scans left to right: leading ';' and blanks are skipped, a name runs up to '=', and a value runs
// up to the next ';' unless it starts with a quote. Example: Provider=P; Data Source="a;b";X gives
// Provider/P, Data Source/a;b, and X with a null value.
std::vector<TConItem> ParseItems(const String& S) {
  std::vector<TConItem> R;
  qsizetype I = 0;
  const qsizetype N = S.size();
  while (I < N) {
    while (I < N && (S[I] == u';' || S[I].isSpace())) ++I;
    if (I >= N) break;
    const qsizetype Eq = S.indexOf(u'=', I);
    const qsizetype Semi = S.indexOf(u';', I);
    // A ';' before any '=' means the part has no value; its Value stays null, which JoinItems
    // writes back as the name alone.
    if (Eq < 0 || (Semi >= 0 && Semi < Eq)) {  // an item without "="
      const qsizetype End = Semi < 0 ? N : Semi;
      R.push_back({S.mid(I, End - I).trimmed(), String()});
      I = End;
      continue;
    }
    TConItem It;
    It.Name = S.mid(I, Eq - I).trimmed();
    I = Eq + 1;
    while (I < N && S[I] == u' ') ++I;
    // Inside quotes a ';' is data, and a doubled quote adds one quote, so 'it''s' reads as it's.
    // Text after the closing quote, up to the next ';', is dropped.
    if (I < N && (S[I] == u'"' || S[I] == u'\'')) {
      const QChar Q = S[I++];
      while (I < N) {
        if (S[I] == Q) {
          if (I + 1 < N && S[I + 1] == Q) { It.Value += Q; I += 2; continue; }
          ++I;
          break;
        }
        It.Value += S[I++];
      }
      while (I < N && S[I] != u';') ++I;
    } else {
      const qsizetype End = S.indexOf(u';', I) < 0 ? N : S.indexOf(u';', I);
      It.Value = S.mid(I, End - I).trimmed();
      I = End;
    }
    R.push_back(It);
  }
  return R;
}

// A value holding ';', a quote, or blanks at either end is wrapped in double quotes, with only
// double quotes doubled: a;b becomes "a;b". A plain value comes back unchanged.
String QuoteValue(const String& V) {
  if (!V.contains(u';') && !V.contains(u'"') && !V.contains(u'\'') && V.trimmed() == V) return V;
  String Q = V;
  Q.replace(u'"', QStringLiteral("\"\""));
  return u'"' + Q + u'"';
}

String JoinItems(const std::vector<TConItem>& Items) {
  QStringList L;
  for (const TConItem& It : Items) L << (It.Value.isNull() && It.Name.size() ? It.Name : It.Name + u'=' + QuoteValue(It.Value));
  return L.join(u';');
}

bool IsPasswordName(const String& Name) {
  const String N = Name.trimmed();
  return N.compare(QLatin1String("Password"), Qt::CaseInsensitive) == 0 ||
         N.compare(QLatin1String("PWD"), Qt::CaseInsensitive) == 0 ||
         N.compare(QLatin1String("Jet OLEDB:Database Password"), Qt::CaseInsensitive) == 0;
}

// A data link file: UTF-16 with its byte-order mark (as written by the
// system), else UTF-8; the connection string is the first line that is not a
// section or comment.
String ReadUDLFile(const String& FileName) {
  // An unreadable file gives an empty string, which ConnectToFile treats as no candidate.
  QFile F(FileName);
  if (!F.open(QIODevice::ReadOnly)) return String();
  const QByteArray B = F.readAll();
  String Text;
  // The two-byte mark picks UTF-16 little or big endian and is cut off before decoding; without a
  // mark the bytes are read as UTF-8.
  if (B.startsWith("\xFF\xFE") || B.startsWith("\xFE\xFF")) {
    QStringDecoder D(B.startsWith("\xFF\xFE") ? QStringConverter::Utf16LE : QStringConverter::Utf16BE);
    Text = D.decode(B.mid(2));
  } else {
    Text = String::fromUtf8(B);
  }
  for (const String& L : Text.split(QRegularExpression(QStringLiteral("[\r\n]+")))) {
    const String T = L.trimmed();
    if (T.isEmpty() || T.startsWith(u'[') || T.startsWith(u';')) continue;
    return T;
  }
  return String();
}

}  // namespace

// Password items with an empty value are left alone. When nothing is masked, the input comes back
// untouched; otherwise the string is rebuilt from the parsed items by JoinItems.
String MaskConnectionPasswords(const String& ConStr) {
  // Masks within the text as written, so nothing else of the line changes.
  std::vector<TConItem> Items = ParseItems(ConStr);
  bool Any = false;
  for (TConItem& It : Items)
    if (IsPasswordName(It.Name) && !It.Value.isEmpty()) { It.Value = QStringLiteral("***"); Any = true; }
  if (!Any) return ConStr;
  return JoinItems(Items);
}

void TImportConLink::Info(const String& Text) {
  // Each message, including the full connection string that TryOpen logs, passes through the mask
  // before it reaches OnInfo.
  if (OnInfo) OnInfo(this, MaskConnectionPasswords(Text));
}

void TImportConLink::Disconnect() {
  if (FConnection && FConnection->Connected()) FConnection->Close();
  FConnectedFile.clear();
  Info(QStringLiteral("DISCONNECTED. "));
}

// Every Data Source item (in any letter case) gets FileName as its value; if there is none, the
// item is appended. The connection is closed before the new string is set and opened in cmRead
// mode. FConnectedFile changes only when Open succeeds, and an Exception becomes an Error line and
// false.
bool TImportConLink::TryOpen(const String& ConStr, const String& FileName) {
  std::vector<TConItem> Items = ParseItems(ConStr);
  bool HasSource = false;
  for (TConItem& It : Items)
    if (It.Name.compare(QLatin1String("Data Source"), Qt::CaseInsensitive) == 0) { It.Value = FileName; HasSource = true; }
  if (!HasSource) Items.push_back({QStringLiteral("Data Source"), FileName});
  const String Str = JoinItems(Items);
  try {
    if (FConnection->Connected()) FConnection->Close();
    FConnection->SetMode(cmRead);
    FConnection->SetConnectionString(Str);
    if (FLogDetails) Info(QStringLiteral("Connecting: ") + Str);
    FConnection->Open();
    FConnectedFile = FileName;
    Info(QStringLiteral("CONNECTED. ") + FileName);
    return true;
  } catch (const Exception& E) {
    Info(QStringLiteral("Error: ") + E.Message());
    return false;
  }
}

bool TImportConLink::ConnectToFile(const String& DBFileName, bool UseUDLFiles) {
  if (!FConnection) return false;
  // The connection's current string is tried first. Since TryOpen stores each string it sets, this
  // is the string from the previous attempt, if there was one.
  if (!FConnection->ConnectionString().isEmpty() && TryOpen(FConnection->ConnectionString(), DBFileName)) return true;
  if (!UseUDLFiles) return false;
  // Backslashes in the folder become '/' for QDir, and an empty folder means the working
  // directory. Files matching FUDLFileMask are tried in case-insensitive name order, and the first
  // that opens wins.
  QDir Dir(FUDLFilePath.isEmpty() ? QDir::currentPath() : QString(FUDLFilePath).replace(u'\\', u'/'));
  const QStringList Files = Dir.entryList({FUDLFileMask}, QDir::Files, QDir::Name | QDir::IgnoreCase);
  for (const String& Name : Files) {
    if (FLogDetails) Info(QStringLiteral("Open UDL File: ") + Name);
    const String ConStr = ReadUDLFile(Dir.filePath(Name));
    if (!ConStr.isEmpty() && TryOpen(ConStr, DBFileName)) return true;
  }
  return false;
}
