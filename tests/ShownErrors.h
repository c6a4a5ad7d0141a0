// The errors the application shows (its exception handler's box), kept for
// the tests instead of shown.
#pragma once

#include "Forms.h"

#include <QStringList>

// Keeps the messages of the errors shown while it lives.
struct TShownErrors {
  QStringList Messages;
  TShownErrors() { ShowExceptionHook = [this](const String&, const String& Message) { Messages << Message; }; }
  ~TShownErrors() { ShowExceptionHook = nullptr; }
};

// What the application says of changes to the database at Path that a full
// disk kept from being saved.
inline String NotSavedOnAFullDisk(const String& Path) {
  return QStringLiteral("The posted changes could not be saved in \"%1\": database or disk is full. Nothing of them "
                        "was saved.")
      .arg(Path);
}
