// The test programs that read .xls workbooks run from the build tree, not
// beside the reader program: they name the one the build made.
#include "SourceReaders.h"

#include <gtest/gtest.h>

namespace {

class TBuiltXlsReader : public testing::Environment {
public:
  void SetUp() override { Global_XlsReaderProgram = QStringLiteral(POLY_XLSREAD_EXE); }
};

testing::Environment* const BuiltXlsReader = testing::AddGlobalTestEnvironment(new TBuiltXlsReader);

}  // namespace
