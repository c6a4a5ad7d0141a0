// Connection strings written back from their items, passwords masked for logs
// and screens, and data link files (".udl": UTF-16 text whose line beginning
// "Provider=" is the connection string).
#pragma once

#include "ADOSupport.h"

// Value as a connection string writes it: quoted with '"' (a '"' inside
// doubled) when it holds ";", a quote, or blanks at either end; else as it is.
String QuoteConnectionStringValue(const String& Value);
// "Key=Value;Key=Value" of the items in order, each value quoted as needed, so
// that ParseConnectionString gives the same items back.
String BuildConnectionString(const std::vector<TConnectionStringItem>& Items);

// True for the keys that hold a password ("Password", "PWD",
// "Jet OLEDB:Database Password", "Jet OLEDB:New Database Password"), letter case ignored.
bool IsPasswordKey(const String& Key);
// Text (a connection string, or any line that quotes one) with the value of
// every password item replaced by "*****"; quoted and braced values are
// masked whole.
String MaskConnectionStringPasswords(const String& Text);

// The connection string of a data link file: the last line that begins with
// "Provider=" (letter case ignored); empty when there is none. The file is
// decoded by its mark (UTF-16 as the format has it). Raises EFOpenError naming
// the file when it cannot be read.
String ReadDataLinkFile(const String& FileName);
// Writes a data link file: UTF-16 little endian with its mark, the "[oledb]"
// heading and the connection string, through a temporary file and a rename.
// Raises EFCreateError naming the file on failure.
void WriteDataLinkFile(const String& FileName, const String& ConnectionString);
