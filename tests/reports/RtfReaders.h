// Two independent readers of RTF output for the report tests: unrtf and the
// platform's own RTF reader.
#pragma once

#include "RichText.h"
#include "System.h"

#include <QProcess>
#include <QTextDocument>
#include <gtest/gtest.h>

// The text of an RTF document as unrtf reads it.
inline String UnrtfText(const String& File) {
  QProcess P;
  P.start("unrtf", {"--text", "--nopict", File});
  P.waitForFinished(20000);
  String Out = String::fromUtf8(P.readAllStandardOutput());
  // unrtf starts with a comment block of its own.
  const int Body = int(Out.indexOf("-----------------\n"));
  return Body >= 0 ? Out.mid(Body + 18) : Out;
}

// The text of an RTF document as the platform's reader reads it.
inline String PlatformText(const QByteArray& Rtf) {
  QTextDocument Doc;
  const TRtfReadResult R = RtfToDocument(Rtf, &Doc);
  EXPECT_TRUE(R.Ok) << R.Error.toStdString();
  return Doc.toPlainText();
}
