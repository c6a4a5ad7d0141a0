// Basic types of the runtime: String, integer kinds, TObject and events.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>
#include <typeinfo>

using String = QString;
using Integer = int;
using Cardinal = unsigned int;
using Int64 = long long;
using UInt64 = unsigned long long;
using Word = unsigned short;
using Byte = unsigned char;
using Shortint = signed char;
using NativeInt = std::intptr_t;
using Extended = double;
using Currency = double;
using TDateTime = double;  // days since 1899-12-30, time as the fraction
using TBytes = QByteArray;
using Pointer = void*;

class TObject;
using TNotifyEvent = std::function<void(TObject* Sender)>;

// Root of every class of the runtime and the library.
class TObject {
public:
  TObject() = default;
  TObject(const TObject&) = delete;
  TObject& operator=(const TObject&) = delete;
  virtual ~TObject() = default;

  // The class's own name as written in its declaration ("TStringList").
  virtual String ClassName() const;
  // True when this object is a T or derives from it.
  template <class T> bool Is() const { return dynamic_cast<const T*>(this) != nullptr; }
  template <class T> T* As() { return dynamic_cast<T*>(this); }
  template <class T> const T* As() const { return dynamic_cast<const T*>(this); }
  // Hook run before the destructors, while the object is still whole.
  virtual void BeforeDestruction() {}
  // Destroys the object (nothing when called on null through FreeAndNil).
  void Free();
};

// Name of a C++ type as the class name (without namespaces).
String DemangledClassName(const std::type_info& Info);

template <class T> inline void FreeAndNil(T*& Obj) {
  T* Tmp = Obj;
  Obj = nullptr;
  if (Tmp) Tmp->Free();
}

inline bool Assigned(const void* P) { return P != nullptr; }
template <class F> inline bool Assigned(const std::function<F>& E) { return static_cast<bool>(E); }
