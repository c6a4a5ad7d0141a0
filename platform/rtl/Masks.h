// File masks: "*" any run of characters, "?" one character, "[abc]", "[a-z]" and
// "[!a-z]" sets; letter case is ignored.
#pragma once

#include "SysExcept.h"
#include "System.h"

#include <vector>

POLY_DECLARE_EXCEPTION(EMaskException, Exception)

class TMask {
public:
  // EMaskException for a set without its closing bracket.
  explicit TMask(const String& Mask);
  bool Matches(const String& FileName) const;

private:
  struct TElement {
    enum TKind { Literal, AnyChar, AnyRun, Set } Kind;
    QChar Ch;                                  // Literal
    bool Negated = false;                      // Set
    std::vector<std::pair<QChar, QChar>> Ranges;  // Set
  };
  static bool InSet(const TElement& E, QChar C);
  std::vector<TElement> FElements;
};

bool MatchesMask(const String& FileName, const String& Mask);
