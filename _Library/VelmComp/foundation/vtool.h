// The library's string toolkit, number and date cleaning, and the small
// services the controls and dialogs share with the desktop.
#pragma once

#include "System.h"
#include "Sets.h"

#include <QByteArray>
#include <bitset>

// ---- separators of the current locale ---------------------------------------
QChar GetDecimalSeparator();
QChar GetThousandSeparator();
QChar GetDateSeparator();
QChar GetTimeSeparator();

// ---- string toolkit (positions are 1-based) ---------------------------------
int PosCaseOpt(const String& SubStr, const String& S, int Offset = 1, bool CaseSensitive = false);
String GetToken(const String& S, const String& Sep, int N, bool CaseSensitive = false);
String CutToken(String& S, const String& Sep, bool CaseSensitive = false);
String GetBetween(const String& Start, const String& Stop, const String& S, bool CaseSensitive = false,
                  bool ExcludeStart = false);
String RemoveAll(const String& SubStr, const String& S, bool CaseSensitive = false);
String StrReplace(const String& Old, const String& New, const String& S, bool ReplaceAll = true,
                  bool CaseSensitive = false);
String ReplaceBetween(const String& Start, const String& Stop, const String& New, const String& S,
                      bool IncludeStop, bool ReplaceAll, bool CaseSensitive = false);
void AddWithSeparator(String& List, const String& Item, const String& Sep);

// A set of 8-bit characters, as the delimiter sets of the whole-word search.
using TCharSet8 = std::bitset<256>;
TCharSet8 CharSet8(const char* Chars);
// True when Word stands in S as a whole word (letter case ignored); see the .cpp.
bool ContainsWholeWord(const String& Word, const String& S, const TCharSet8& Delims, int Position = 0);

String PadLeftChar(const String& S, QChar Ch, int Len);
String PadRightChar(const String& S, QChar Ch, int Len);
String IntToStrZeroPad(int Value, int Len);
String RemoveChars(const String& S, const String& Chars);
String ReplaceCharsWith(const String& S, const String& Replacement, const String& Chars);
String RemoveTrailingLineBreaks(const String& S);

// ---- cleaning typed numbers and dates ---------------------------------------
String CleanNumberText(const String& S);
String CleanDateText(const String& S);
String RemoveThousandSeparators(const String& S);
String NormalizeFloatStr(const String& S);
String NormalizeDateSeparators(const String& S);
String NormalizeTimeSeparators(const String& S);
String RemoveDiacritics(const String& S);
// S in the 8-bit code page CodePage (Windows code page number), best fit.
QByteArray UnicodeToAnsi(const String& S, Word CodePage);

// ---- dates and times ----------------------------------------------------------
TDateTime TextToDateTime(const String& Text, const String& Format, bool DigitsOnly, TDateTime Default);
String DateTimeToText(TDateTime Value, const String& Format, bool TimeOnly);
bool TryParseDateTime(const String& Text, const String& Format, TDateTime& Value);
bool TryDigitsDate(const String& Text, TDateTime& Value, TDateTime Default = 0, TDateTime MinDate = 0,
                   TDateTime MaxDate = 0);
