/*
 * Compiles a file mask into a list of elements once, in the constructor, and then Matches walks a
 * file name against that list. Consecutive "*" collapse into one AnyRun element. A "[" set is read
 * up to its "]" as a list of ranges, and a missing "]" throws EMaskException at the set's 1-based
 * position. Letter case is ignored: literals compare by case folding, and set members compare with
 * the character as is, in lower case and in upper case.
 */
#include "Masks.h"

namespace {

bool SameLetter(QChar A, QChar B) { return A == B || A.toCaseFolded() == B.toCaseFolded(); }

bool InRange(QChar C, QChar Lo, QChar Hi) { return C >= Lo && C <= Hi; }

}  // namespace

TMask::TMask(const String& Mask) {
  const int N = int(Mask.size());
  for (int I = 0; I < N; ++I) {
    QChar C = Mask[I];
    TElement E{TElement::Literal, C, false, {}};
    if (C == QLatin1Char('*')) {
      // A repeated "*" adds nothing to what matches; folding it keeps a single point for Matches
      // to backtrack to.
      if (!FElements.empty() && FElements.back().Kind == TElement::AnyRun) continue;
      E.Kind = TElement::AnyRun;
    } else if (C == QLatin1Char('?')) {
      E.Kind = TElement::AnyChar;
    } else if (C == QLatin1Char('[')) {
      E.Kind = TElement::Set;
      int Start = I;
      ++I;
      if (I < N && Mask[I] == QLatin1Char('!')) {
        E.Negated = true;
        ++I;
      }
      bool Closed = false;
      for (; I < N; ++I) {
        if (Mask[I] == QLatin1Char(']')) {
          Closed = true;
          break;
        }
        QChar Lo = Mask[I], Hi = Lo;
        // A "-" just before "]" or at the end is a plain member: "[a-]" gives the ranges a-a and
        // "-"-"-".
        if (I + 2 < N && Mask[I + 1] == QLatin1Char('-') && Mask[I + 2] != QLatin1Char(']')) {
          Hi = Mask[I + 2];
          I += 2;
        }
        E.Ranges.emplace_back(Lo, Hi);
      }
      if (!Closed) throw EMaskException(QStringLiteral("'%1' is an invalid mask at (%2)").arg(Mask).arg(Start + 1));
    }
    FElements.push_back(std::move(E));
  }
}

bool TMask::InSet(const TElement& E, QChar C) {
  bool In = false;
  for (const auto& [Lo, Hi] : E.Ranges)
    if (InRange(C, Lo, Hi) || InRange(C.toLower(), Lo, Hi) || InRange(C.toUpper(), Lo, Hi)) {
      In = true;
      break;
    }
  // Comparing with Negated turns the result around for "[!...]" sets.
  return In != E.Negated;
}

bool TMask::Matches(const String& FileName) const {
  // Greedy walk that returns to the last "*" on a mismatch: each other element
  // takes exactly one character, so this finds a match whenever one exists.
  const int N = int(FileName.size()), M = int(FElements.size());
  // StarP is the last "*" element seen, with -1 for none, and StarS is the name position that "*"
  // currently stops at.
  int S = 0, P = 0, StarP = -1, StarS = 0;
  while (S < N) {
    if (P < M) {
      const TElement& E = FElements[P];
      bool One = false;
      switch (E.Kind) {
        case TElement::AnyRun:
          StarP = P++;
          StarS = S;
          continue;
        case TElement::AnyChar: One = true; break;
        case TElement::Literal: One = SameLetter(E.Ch, FileName[S]); break;
        case TElement::Set: One = InSet(E, FileName[S]); break;
      }
      if (One) {
        ++S;
        ++P;
        continue;
      }
    }
    // On a mismatch, or with elements used up before the name, the last "*" takes one more
    // character and the elements after it are tried again. For example, "*.txt" against "a.txt"
    // fails at "." with S=0, then succeeds with StarS=1.
    if (StarP < 0) return false;
    P = StarP + 1;
    S = ++StarS;
  }
  while (P < M && FElements[P].Kind == TElement::AnyRun) ++P;
  // Trailing "*" elements match the empty rest of the name, so "abc*" matches "abc".
  return P == M;
}

bool MatchesMask(const String& FileName, const String& Mask) { return TMask(Mask).Matches(FileName); }
