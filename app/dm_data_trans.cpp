// Exception marking and translation from the dictionary (TDMData).
#include "dm_data.h"

void TDMData::ProcExceptions(bool All) {}

void TDMData::Translate(bool All) {}

void TDMData::AddToDic() {}

void TDMData::PrepareTrans() {}

void TDMData::FilterOrigText(const String& Text, String& Prefix, String& Core, String& Suffix) {
  Prefix.clear();
  Suffix.clear();
  Core = Text;
}

void TDMData::SetTextFilter(TOrigTextFilter& F) {}

void TDMData::StripOuterChars(TOrigTextFilter& F) {}

void TDMData::FilterDetail(TQueryUDB* DataSet) {}

int TDMData::GetLenRatio(const String& Orig, const String& Trans) { return 0; }
