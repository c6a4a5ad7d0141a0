// The form converter's command: "dfmconvert -i -t FILE..." turns binary form
// files into their text form in place.
#pragma once

#include "System.h"

#include <QStringList>

enum TConvertOutcome {
  coConverted,  // the file was binary and now holds its text form
  coText,       // the file was not binary and was left as it is
  coFailed      // the file could not be read, converted or replaced; it is unchanged
};

// Converts one file in place. Message: what happened, naming the file (and the
// byte offset of a fault in damaged data). The file is replaced through a
// temporary file and a rename, so it is never left half-written.
TConvertOutcome ConvertFormFile(const String& FileName, String& Message);

// Exit codes of the command.
enum { ceOk = 0, ceFailed = 1, ceUsage = 2 };

// Runs the command on its arguments (without the program name); reports go to
// Out, errors and usage to Err ("--help": the usage to Out). "--codepage=NAME"
// sets the legacy code page that strings stored in single bytes are read in.
// Returns the exit code: ceOk when every file is text now (or for --help),
// ceFailed when a file could not be converted, ceUsage for bad arguments.
int RunConvert(const QStringList& Args, String& Out, String& Err);
