// Amounts in words, in English and in Czech, with an optional currency word after
// the whole part and the cents in words with a sub-currency word after them.
#pragma once

#include "System.h"

// The algorithm; each language supplies the words and the grammar through the
// eight slots. exp names the group of three digits being spoken: 5 trillions,
// 4 billions, 3 millions, 2 thousands, 1 units, 0 the cents.
class TNumToTextUniv : public TObject {
public:
  double Value = 0;
  String Text;
  String Separator;
  // Empty: no currency word; "short" or "long": the language's own words; else that word.
  String Currency;
  // The word after the cents; empty: the language's own.
  String SubCurrency;

  // Appends v (when not empty) to Text, after Separator when Text holds a word.
  void AddText(const String& v);
  // Fills Text from the other fields. Raises Exception "Number out of range" for an
  // absolute value of 1e15 or more (after rounding to cents), NaN or infinity.
  void Convert();

protected:
  virtual void AddCurrency() = 0;
  virtual void AddSubCurrency() = 0;
  virtual void AddNegative() = 0;
  virtual void AddDigit(int num, int exp) = 0;
  virtual void AddTens(int num, int exp) = 0;
  virtual void AddHundreds(int num, int exp) = 0;
  virtual void AddExp(int num, int exp) = 0;
  virtual void AddZero() = 0;

  // The whole part of the amount, rounded to cents, as Convert speaks it.
  Int64 WholePart() const { return FWhole; }
  // The cents of the amount rounded to cents (0..99).
  int CentsPart() const { return FCents; }
  bool CurrencyIsBuiltIn() const;

private:
  Int64 FWhole = 0;
  int FCents = 0;
};

class TNumToTextEN : public TNumToTextUniv {
protected:
  void AddCurrency() override;
  void AddSubCurrency() override;
  void AddNegative() override;
  void AddDigit(int num, int exp) override;
  void AddTens(int num, int exp) override;
  void AddHundreds(int num, int exp) override;
  void AddExp(int num, int exp) override;
  void AddZero() override;
};

class TNumToTextCZ : public TNumToTextUniv {
protected:
  void AddCurrency() override;
  void AddSubCurrency() override;
  void AddNegative() override;
  void AddDigit(int num, int exp) override;
  void AddTens(int num, int exp) override;
  void AddHundreds(int num, int exp) override;
  void AddExp(int num, int exp) override;
  void AddZero() override;
};

// Czech when Lang is "CZ" (any letter case), else English.
String NumToWords(const String& Lang, const String& Separator, const String& Currency, double Value,
                  const String& SubCurrency);
String NumToWordsEN(const String& Separator, const String& Currency, const String& SubCurrency, double Value);
String NumToWordsCZ(const String& Separator, const String& Currency, const String& SubCurrency, double Value);
