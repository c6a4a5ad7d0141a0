// The exception classes of the runtime.
#pragma once

#include "System.h"
#include <exception>
#include <QByteArray>

// Exception keeps its message twice: as the String that Message returns and as UTF-8 bytes for
// what(). Both the constructor and SetMessage write both copies, so they always agree.
class Exception : public std::exception {
public:
  // The message is encoded once, here, so what() only returns a pointer and never allocates, as
  // noexcept requires. That pointer stays valid until the next SetMessage or until the exception
  // is destroyed.
  explicit Exception(const String& Msg = String()) : FMessage(Msg), FUtf8(Msg.toUtf8()) {}
  ~Exception() override = default;
  const String& Message() const { return FMessage; }
  void SetMessage(const String& Msg) { FMessage = Msg; FUtf8 = Msg.toUtf8(); }
  int HelpContext() const { return FHelpContext; }
  void SetHelpContext(int Ctx) { FHelpContext = Ctx; }
  // Each class declared by POLY_DECLARE_EXCEPTION overrides this to return its own name.
  virtual String ClassName() const { return QStringLiteral("Exception"); }
  const char* what() const noexcept override { return FUtf8.constData(); }

private:
  String FMessage;
  QByteArray FUtf8;
  int FHelpContext = 0;
};

// The declared class inherits its base's constructors, so it takes a message just as Exception
// does. Its ClassName returns Name as written.
#define POLY_DECLARE_EXCEPTION(Name, Base)                                        \
  class Name : public Base {                                                      \
  public:                                                                         \
    using Base::Base;                                                             \
    String ClassName() const override { return QStringLiteral(#Name); }           \
  };

// A silent exception: it ends an operation and never reaches the user.
POLY_DECLARE_EXCEPTION(EAbort, Exception)
POLY_DECLARE_EXCEPTION(EConvertError, Exception)
POLY_DECLARE_EXCEPTION(EListError, Exception)
POLY_DECLARE_EXCEPTION(EStringListError, EListError)
POLY_DECLARE_EXCEPTION(EComponentError, Exception)
POLY_DECLARE_EXCEPTION(EDatabaseError, Exception)
POLY_DECLARE_EXCEPTION(EInOutError, Exception)
POLY_DECLARE_EXCEPTION(EOSError, Exception)
POLY_DECLARE_EXCEPTION(EStreamError, Exception)
POLY_DECLARE_EXCEPTION(EFCreateError, EStreamError)
POLY_DECLARE_EXCEPTION(EFOpenError, EStreamError)
POLY_DECLARE_EXCEPTION(EReadError, EStreamError)
POLY_DECLARE_EXCEPTION(EWriteError, EStreamError)
POLY_DECLARE_EXCEPTION(EInvalidOperation, Exception)
POLY_DECLARE_EXCEPTION(EInvalidPointer, Exception)
POLY_DECLARE_EXCEPTION(ERangeError, Exception)
POLY_DECLARE_EXCEPTION(EVariantError, Exception)
POLY_DECLARE_EXCEPTION(EIniFileException, Exception)

// Raises the silent EAbort.
[[noreturn]] void Abort();
