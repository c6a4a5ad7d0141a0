// The shell service: the one way the program opens addresses and documents,
// prints documents and starts other programs. It opens only http, https and
// mailto addresses and local files that exist, starts programs with an
// argument list and never hands text to a shell command line. Everything else
// is refused with EShellError naming what was refused.
#pragma once

#include "Classes.h"

#include <QStringList>
#include <QUrl>
#include <functional>

POLY_DECLARE_EXCEPTION(EShellError, Exception)

// What a request resolved to, before anything is started.
struct TShellTarget {
  QUrl Url;           // the address, or a file: URL of the local file
  String LocalFile;   // the absolute path of a local file, empty for addresses
};

// Checks Target ("https://...", "mailto:...", "file:///...", or a path) and
// resolves it; raises EShellError for anything the service refuses.
TShellTarget ShellResolveTarget(const String& Target);

// Opens an address or an existing local file with the desktop's handler.
void ShellOpen(const String& Target);
// Prints an existing local file on the default printer (the print spooler's
// "lp", started with an argument list).
void ShellPrint(const String& FileName);
// Prints an existing local file on the printer named PrinterName (empty: the
// default printer), which is handed to the spooler as an argument; the desktop's
// default printer stays as it is. An RTF document is read by the platform's RTF
// reader and printed on the program's printer, as the spooler cannot render RTF.
void ShellPrint(const String& FileName, const String& PrinterName);

struct TShellRunResult {
  int ExitCode = -1;
  bool TimedOut = false;
  QByteArray Output;  // standard output and error, merged
};

// Starts Program (a path or a name found on PATH) with Args, in WorkDir when
// given, and waits at most TimeoutMs (negative: no limit); a program still
// running at the limit is killed and TimedOut is set. Raises EShellError when
// the program cannot be found or started.
TShellRunResult ShellRun(const String& Program, const QStringList& Args, int TimeoutMs,
                         const String& WorkDir = String());
// Starts Program with Args without waiting; raises EShellError when it cannot be started.
void ShellStart(const String& Program, const QStringList& Args, const String& WorkDir = String());

// Replaces the desktop handler (tests record what would be opened; the
// default one is QDesktopServices). Returns the previous handler.
using TShellOpenHandler = std::function<bool(const QUrl& Url)>;
TShellOpenHandler SetShellOpenHandler(TShellOpenHandler Handler);
// Replaces the program starter used by ShellPrint and ShellStart (tests);
// receives the program and its arguments, returns whether it started.
using TShellStartHandler = std::function<bool(const String& Program, const QStringList& Args)>;
TShellStartHandler SetShellStartHandler(TShellStartHandler Handler);
