/*
 * Builds connection strings from key and value items, masks password values in any text that holds
 * a connection string, and reads and writes data link files. The masking walks the text match by
 * match: each match copies the text up to the value, then the value's span is replaced. A quoted
 * or braced value ends only at its unpaired closing mark. Reading a data link keeps the last line
 * beginning "Provider=".
 */
#include "ADOConStr.h"

#include "Classes.h"
#include "Encoding.h"

#include <QRegularExpression>

String QuoteConnectionStringValue(const String& Value) {
  const bool Needs = Value.contains(QLatin1Char(';')) || Value.contains(QLatin1Char('"')) ||
                     Value.contains(QLatin1Char('\'')) ||
                     (!Value.isEmpty() && (Value.front().isSpace() || Value.back().isSpace()));
  if (!Needs) return Value;
  String Q = Value;
  // Example: ab"c becomes "ab""c".
  Q.replace(QLatin1Char('"'), QLatin1String("\"\""));
  return QLatin1Char('"') + Q + QLatin1Char('"');
}

String BuildConnectionString(const std::vector<TConnectionStringItem>& Items) {
  QStringList Parts;
  for (const auto& Item : Items) Parts << Item.Key + QLatin1Char('=') + QuoteConnectionStringValue(Item.Value);
  return Parts.join(QLatin1Char(';'));
}

bool IsPasswordKey(const String& Key) {
  // Trimmed first, so " pwd " counts as a password key.
  const String K = Key.trimmed();
  for (const char* P : {"Password", "PWD", "Jet OLEDB:Database Password", "Jet OLEDB:New Database Password"})
    if (K.compare(QLatin1String(P), Qt::CaseInsensitive) == 0) return true;
  return false;
}

String MaskConnectionStringPasswords(const String& Text) {
  // A password key where an item can start, then "=".
  static const QRegularExpression Key(
      QStringLiteral("(^|[;\\s\"'{])(Jet OLEDB:(?:New )?Database Password|Password|PWD)\\s*=\\s*"),
      QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
  String Out;
  int From = 0;
  const int N = int(Text.size());
  while (true) {
    const QRegularExpressionMatch M = Key.match(Text, From);
    if (!M.hasMatch()) break;
    // The key, its leading separator and the blanks around "=" are copied unchanged; only the text
    // from here is masked.
    const int ValueStart = int(M.capturedEnd(0));
    int I = ValueStart;
    if (I < N && (Text[I] == QLatin1Char('"') || Text[I] == QLatin1Char('\'') || Text[I] == QLatin1Char('{'))) {
      const QChar Close = Text[I] == QLatin1Char('{') ? QLatin1Char('}') : Text[I];
      ++I;
      while (I < N) {
        if (Text[I] == Close) {
          // A doubled closing mark stands for one inside the value: in "a""b" the value runs to
          // the last quote.
          if (I + 1 < N && Text[I + 1] == Close) {
            I += 2;
            continue;
          }
          ++I;
          break;
        }
        ++I;
      }
    }
    // The rest of the item (text after a closing quote, or the plain value).
    while (I < N && Text[I] != QLatin1Char(';') && Text[I] != QLatin1Char('\r') && Text[I] != QLatin1Char('\n'))
      ++I;
    Out += Text.mid(From, ValueStart - From);
    // An empty value gets no mask: "PWD=;" stays as it is.
    if (I > ValueStart) Out += QLatin1String("*****");
    // The next search starts at the ";" or line break that ended the value, which lets the
    // pattern's separator class match the next key.
    From = I;
  }
  Out += Text.mid(From);
  return Out;
}

String ReadDataLinkFile(const String& FileName) {
  const String Text = DecodeText(ReadFileBytes(FileName));
  String Result;
  for (const String& Line : SplitAtLineBreaks(Text)) {
    const String L = Line.trimmed();
    // No break: a later Provider= line replaces an earlier one.
    if (L.startsWith(QLatin1String("Provider="), Qt::CaseInsensitive)) Result = L;
  }
  return Result;
}

void WriteDataLinkFile(const String& FileName, const String& ConnectionString) {
  const String Text = QStringLiteral("[oledb]\r\n; Everything after this line is an OLE DB initstring\r\n") +
                      ConnectionString + QStringLiteral("\r\n");
  WriteTextFile(FileName, Text, TEncoding::Unicode(), true);
}
