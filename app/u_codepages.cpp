#include "u_codepages.h"

#include <QHash>

const std::vector<TCodePageInfo>& WindowsCodePages() {
  static const std::vector<TCodePageInfo> Pages = {
      {"windows-1250", "Windows-1250 (Central European)"},
      {"windows-1251", "Windows-1251 (Cyrillic)"},
      {"windows-1252", "Windows-1252 (Western European)"},
      {"windows-1253", "Windows-1253 (Greek)"},
      {"windows-1254", "Windows-1254 (Turkish)"},
      {"windows-1255", "Windows-1255 (Hebrew)"},
      {"windows-1256", "Windows-1256 (Arabic)"},
      {"windows-1257", "Windows-1257 (Baltic)"},
      {"windows-1258", "Windows-1258 (Vietnamese)"},
      {"windows-874", "Windows-874 (Thai)"},
      {"CP932", "Windows-932 (Japanese)"},
      {"CP936", "Windows-936 (Simplified Chinese)"},
      {"CP949", "Windows-949 (Korean)"},
      {"CP950", "Windows-950 (Traditional Chinese)"},
  };
  return Pages;
}

int CodePageIndex(const String& Name) {
  const std::vector<TCodePageInfo>& Pages = WindowsCodePages();
  for (size_t I = 0; I < Pages.size(); ++I)
    if (Name.trimmed().compare(QLatin1String(Pages[I].Name), Qt::CaseInsensitive) == 0) return int(I);
  return -1;
}

String LanguageCodePage(const String& Lang) {
  // ISO 639-1 codes, and the country codes projects often use for a language.
  static const QHash<QString, const char*> ByLanguage = [] {
    QHash<QString, const char*> H;
    auto Add = [&H](std::initializer_list<const char*> Codes, const char* Page) {
      for (const char* C : Codes) H.insert(QString::fromLatin1(C), Page);
    };
    Add({"cs", "cz", "sk", "pl", "hu", "sl", "hr", "bs", "ro", "sq"}, "windows-1250");
    Add({"ru", "uk", "ua", "be", "bg", "mk", "sr", "kk", "ky", "tg", "mn"}, "windows-1251");
    Add({"en", "de", "fr", "es", "it", "pt", "nl", "da", "dk", "sv", "se", "no", "nb", "nn", "fi", "is", "ga",
         "ca", "eu", "gl", "af", "id", "ms", "sw"},
        "windows-1252");
    Add({"el", "gr"}, "windows-1253");
    Add({"tr", "az"}, "windows-1254");
    Add({"he", "iw", "yi"}, "windows-1255");
    Add({"ar", "fa", "ur"}, "windows-1256");
    Add({"et", "lv", "lt"}, "windows-1257");
    Add({"vi"}, "windows-1258");
    Add({"th"}, "windows-874");
    Add({"ja", "jp"}, "CP932");
    Add({"zh", "cn"}, "CP936");
    Add({"ko", "kr"}, "CP949");
    Add({"tw"}, "CP950");
    return H;
  }();
  const String Full = Lang.trimmed().toLower().replace(u'_', u'-');
  const String Primary = Full.section(u'-', 0, 0);
  // Chinese in the traditional script.
  if (Primary == QLatin1String("zh") && (Full.endsWith(QLatin1String("-tw")) || Full.endsWith(QLatin1String("-hk")) ||
                                         Full.contains(QLatin1String("-hant"))))
    return QStringLiteral("CP950");
  const char* Page = ByLanguage.value(Primary, nullptr);
  return Page ? QString::fromLatin1(Page) : String();
}
