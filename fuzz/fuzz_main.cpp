// One libFuzzer program per robustness target (the target is chosen at compile time).
#include "reports_fuzz_targets.h"

#include <QGuiApplication>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  // Fonts and painting need an application object.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static QGuiApplication App(*argc, *argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
#if defined(POLY_FUZZ_RTF_TOKENIZER)
  FuzzRtfTokenizer(Data, Size);
#elif defined(POLY_FUZZ_BARCODE)
  FuzzBarcode(Data, Size);
#elif defined(POLY_FUZZ_AMOUNT_IN_WORDS)
  FuzzAmountInWords(Data, Size);
#elif defined(POLY_FUZZ_TEMPLATE)
  FuzzTemplate(Data, Size);
#elif defined(POLY_FUZZ_RTF_REPORT)
  FuzzRtfReport(Data, Size);
#elif defined(POLY_FUZZ_XML_PART)
  FuzzXmlPart(Data, Size);
#endif
  return 0;
}
