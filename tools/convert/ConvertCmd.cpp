/*
 * Runs the dfmconvert command. RunConvert parses the arguments, sets the legacy code page when
 * asked, and hands each file name to ConvertFormFile. ConvertFormFile reads the file, leaves text
 * forms alone, converts binary ones and writes the text back. Every outcome comes back as a
 * message string: RunConvert sends failures to Err and all other messages to Out. It goes on after
 * a failed file, so every named file is tried.
 */
#include "ConvertCmd.h"

#include "BinToText.h"
#include "Encoding.h"

#include <QFile>

TConvertOutcome ConvertFormFile(const String& FileName, String& Message) {
  QByteArray Data;
  try {
    Data = ReadFileBytes(FileName);
  } catch (const Exception& E) {
    Message = E.Message();
    return coFailed;
  }
  // Text data is not an error. coText lets RunConvert report it on Out and keep the exit code at
  // ceOk.
  if (!IsBinaryForm(Data)) {
    Message = QStringLiteral("%1: not a binary form file; left unchanged").arg(FileName);
    return coText;
  }
  QByteArray Text;
  try {
    Text = FormBinaryToText(Data);
  } catch (const EBinaryFormError& E) {
    Message = QStringLiteral("%1: damaged binary form file: %2; left unchanged").arg(FileName, E.Message());
    return coFailed;
  }
  try {
    // Writing comes only after the whole conversion succeeded in memory, so damaged input never
    // reaches the disk.
    WriteFileAtomic(FileName, Text);
  } catch (const Exception& E) {
    Message = QStringLiteral("%1: %2; left unchanged").arg(FileName, E.Message());
    return coFailed;
  }
  Message = QStringLiteral("%1: converted to text").arg(FileName);
  return coConverted;
}

int RunConvert(const QStringList& Args, String& Out, String& Err) {
  static const QString Usage = QStringLiteral(
      "usage: dfmconvert [--codepage=NAME] -i -t FILE...\n"
      "  turns binary form files into their text form in place\n"
      "  -i                convert in place\n"
      "  -t                to text\n"
      "  --codepage=NAME   the code page of strings stored in single bytes\n"
      "                    (an iconv name such as windows-1251; windows-1252 by default)\n"
      "  --help            shows this text\n");
  bool InPlace = false, ToText = false;
  QStringList Files;
  // Once "--" is met, every later argument is a file name, even one that starts with '-'.
  bool OptionsDone = false;
  const QString CodePageOption = QStringLiteral("--codepage=");
  for (const QString& A : Args) {
    if (!OptionsDone && A == QLatin1String("--")) {
      OptionsDone = true;
    } else if (!OptionsDone && A == QLatin1String("--help")) {
      Out += Usage;
      return ceOk;
    } else if (!OptionsDone && A.startsWith(CodePageOption)) {
      try {
        // The code page is set the moment the option is met, before any file is read. A name the
        // encoding layer rejects ends the command with ceUsage.
        SetLegacyCodePage(A.mid(CodePageOption.size()));
      } catch (const EEncodingError& E) {
        Err += QStringLiteral("dfmconvert: %1\n").arg(E.Message()) + Usage;
        return ceUsage;
      }
    } else if (!OptionsDone && A.startsWith(u'-') && A.size() > 1) {
      for (const QChar C : QStringView(A).mid(1)) {
        if (C == u'i' || C == u'I')
          InPlace = true;
        else if (C == u't' || C == u'T')
          ToText = true;
        else {
          // For --foo the first letter after '-' is '-', so the whole argument is reported. For
          // -ix only "-x" is.
          Err += QStringLiteral("dfmconvert: unknown option %1\n").arg(C == u'-' ? A : QStringLiteral("-") + C) + Usage;
          return ceUsage;
        }
      }
    } else {
      Files << A;
    }
  }
  if (!InPlace || !ToText || Files.isEmpty()) {
    Err += Usage;
    return ceUsage;
  }
  int Result = ceOk;
  for (const QString& F : Files) {
    String Message;
    // Only coFailed goes to Err and sets ceFailed. coConverted and coText both go to Out, so a run
    // over text files alone still ends with ceOk.
    if (ConvertFormFile(F, Message) == coFailed) {
      Err += QStringLiteral("dfmconvert: ") + Message + u'\n';
      Result = ceFailed;
    } else {
      Out += Message + u'\n';
    }
  }
  return Result;
}
