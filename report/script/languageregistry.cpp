#include "report/script/languageregistry.h"

#include <mutex>
#include <utility>
#include <vector>

#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"
#include "platform/rtl/strutils.h"
#include "report/model/scriptmessages.h"
#include "report/script/languages/builtinlanguages.h"

namespace sc {

namespace {

struct Registry {
  std::mutex Lock;
  std::vector<std::pair<String, String>> Languages;  // name, grammar

  Registry() : Languages(BuiltInLanguages()) {}

  std::pair<String, String>* Find(const String& name) {
    for (auto& language : Languages)
      if (rtl::AnsiSameText(language.first, name)) return &language;
    return nullptr;
  }
};

Registry& TheRegistry() {
  static Registry registry;
  return registry;
}

}  // namespace

void RegisterScriptLanguage(const String& name, const String& grammar) {
  Registry& r = TheRegistry();
  std::lock_guard<std::mutex> guard(r.Lock);
  if (auto* language = r.Find(name))
    *language = {name, grammar};
  else
    r.Languages.emplace_back(name, grammar);
}

String GetLanguageGrammar(const String& name) {
  Registry& r = TheRegistry();
  {
    std::lock_guard<std::mutex> guard(r.Lock);
    if (const auto* language = r.Find(name)) return language->second;
  }
  throw rtl::Exception(rtl::Format(rpt::rptScriptMessage(QStringLiteral("SLangNotFound")), {name}));
}

void GetLanguageNames(rtl::TStrings& list) {
  Registry& r = TheRegistry();
  std::lock_guard<std::mutex> guard(r.Lock);
  list.Clear();
  for (const auto& language : r.Languages)
    if (!language.first.startsWith(QLatin1Char('@'))) list.Add(language.first);
}

}  // namespace sc
