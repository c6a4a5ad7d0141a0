/*
 * Lays a value into an edit mask given as "mask;save-literals;blank". The mask text is first split
 * into at most three fields, then the mask field is walked once: each placeholder takes the next
 * value character, or the blank when the value has run out, and literals are copied. "<" and ">"
 * only change how later value characters are written. For example, mask "(000)" with value "12"
 * gives "(12_)".
 */
#include "MaskUtils.h"

#include "SysUtils.h"

namespace {

bool IsPlaceholder(QChar C) {
  switch (C.unicode()) {
    case 'L': case 'l': case 'A': case 'a': case 'C': case 'c': case '0': case '9': case '#':
      return true;
    default:
      return false;
  }
}

}  // namespace

String FormatMaskText(const String& EditMask, const String& Value) {
  // The mask's fields, split at ";" outside escapes.
  QStringList Fields{String()};
  // At most three fields are made; once there are three, any further ";" stays in the blank field.
  // An escaped ";" stays in its field.
  for (int I = 0; I < EditMask.size(); ++I) {
    if (EditMask[I] == '\\' && I + 1 < EditMask.size()) {
      Fields.back() += EditMask.mid(I, 2);
      ++I;
    } else if (EditMask[I] == ';' && Fields.size() < 3) {
      Fields << String();
    } else {
      Fields.back() += EditMask[I];
    }
  }
  const String Mask = Fields[0];
  // Save-literals is on unless the second field is "0". Without a second field it is on; without a
  // third the blank is '_', and an empty third field gives a space.
  const bool SaveLiterals = Fields.size() < 2 || Fields[1].trimmed() != "0";
  const QChar Blank = Fields.size() < 3 ? QChar('_') : Fields[2].isEmpty() ? QChar(' ') : Fields[2][0];

  String Out;
  int V = 0;
  int CaseMode = 0;  // 1 upper, -1 lower
  for (int I = 0; I < Mask.size(); ++I) {
    QChar C = Mask[I];
    if (C == '!') continue;
    if (C == '<' && I + 1 < Mask.size() && Mask[I + 1] == '>') {
      CaseMode = 0;
      ++I;
      continue;
    }
    if (C == '>') {
      CaseMode = 1;
      continue;
    }
    if (C == '<') {
      CaseMode = -1;
      continue;
    }
    if (IsPlaceholder(C)) {
      if (V < Value.size()) {
        QChar D = Value[V++];
        if (CaseMode > 0) D = D.toUpper();
        if (CaseMode < 0) D = D.toLower();
        Out += D;
      } else {
        Out += Blank;
      }
      continue;
    }
    // A literal.
    if (C == '\\' && I + 1 < Mask.size()) C = Mask[++I];
    else if (C == ':') C = FormatSettings.TimeSeparator;
    else if (C == '/') C = FormatSettings.DateSeparator;
    else if (C == '_') C = ' ';
    Out += C;
    // With literals saved, a value character equal to this literal is skipped over, so it is not
    // put into the next placeholder.
    if (SaveLiterals && V < Value.size() && Value[V] == C) ++V;
  }
  return Out;
}
