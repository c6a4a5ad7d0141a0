// Readable QString values in failure messages of the tests (one definition for all,
// as test files may be compiled together).
#pragma once

#include <QString>
#include <ostream>

inline void PrintTo(const QString& S, std::ostream* Os) { *Os << '"' << S.toStdString() << '"'; }
