// dfmconvert -i -t FILE...: binary form files to their text form, in place.
#include "ConvertCmd.h"
#include "SysUtils.h"

#include <cstdio>

int main(int argc, char** argv) {
  IgnoreFileSizeSignal();
  QStringList Args;
  for (int I = 1; I < argc; ++I) Args << QString::fromLocal8Bit(argv[I]);
  String Out, Err;
  const int Code = RunConvert(Args, Out, Err);
  std::fputs(Out.toLocal8Bit().constData(), stdout);
  std::fputs(Err.toLocal8Bit().constData(), stderr);
  return Code;
}
