// Readable QString values in failure messages of the runtime tests.
#pragma once

#include <QString>
#include <ostream>

inline void PrintTo(const QString& S, std::ostream* Os) { *Os << '"' << S.toStdString() << '"'; }
