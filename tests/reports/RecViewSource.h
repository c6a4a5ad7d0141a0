// A record view as the report tests print and export it.
#pragma once

#include "Classes.h"
#include "DB.h"
#include "Forms.h"
#include "vDBRecView.h"

#include <initializer_list>

// A record view on Src, owned by and shown on Form, showing Fields in order.
inline TvDBRecView* NewRecView(TForm* Form, TDataSource* Src, std::initializer_list<const char*> Fields) {
  auto* View = new TvDBRecView(Form);
  View->SetParent(Form);
  TStringList Shown;
  for (const char* F : Fields) Shown.Add(QString::fromLatin1(F));
  View->SetFields(&Shown);
  View->SetDataSource(Src);
  return View;
}
