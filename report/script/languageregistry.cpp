/*
 * Keeps one process-wide list of script languages behind a mutex and copies a grammar's lexer
 * settings into a TscParser. The list starts from BuiltInLanguages on first use, and the functions
 * that read or change it take the lock first. ApplyLexerSettings shares no state with them and
 * works on the objects it is given.
 */
#include "report/script/languageregistry.h"

#include <mutex>
#include <utility>
#include <vector>

#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"
#include "platform/rtl/strutils.h"
#include "report/script/languages/builtinlanguages.h"
#include "report/script/lexer.h"
#include "report/script/scriptmessages.h"
#include "report/script/scriptxml.h"

namespace sc {

namespace {

struct Registry {
  std::mutex Lock;
  std::vector<std::pair<String, String>> Languages;  // name, grammar

  Registry() : Languages(BuiltInLanguages()) {}

  // The caller must hold Lock and drop the pointer before releasing it, since a later emplace_back
  // can move the entries.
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
  // Replacing writes the name too, so registering "jscript" over "JScript" keeps the place in the
  // list but changes the spelling that GetLanguageNames reports.
  if (auto* language = r.Find(name))
    *language = {name, grammar};
  else
    r.Languages.emplace_back(name, grammar);
}

String GetLanguageGrammar(const String& name) {
  Registry& r = TheRegistry();
  {
    std::lock_guard<std::mutex> guard(r.Lock);
    // The grammar is copied out while the lock is held; the message for an unknown name is built
    // after it is released.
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

void ApplyLexerSettings(TscParser& parser, const TscXMLItem& parserElement) {
  for (int i = 0; i < parserElement.Count(); ++i) {
    const TscXMLItem& item = *parserElement.Items(i);
    const String name = item.Name().toLower();
    if (name == QLatin1String("keywords")) {
      // The child's element name is the keyword itself. Keywords add up, whereas a repeated
      // setting below replaces the earlier value.
      for (int k = 0; k < item.Count(); ++k) parser.AddKeyword(item.Items(k)->Name());
      continue;
    }
    const String value = item.Prop(QStringLiteral("text"));
    if (name == QLatin1String("identchars"))
      parser.ConstructCharset(value);
    else if (name == QLatin1String("commentline1"))
      parser.CommentLine1 = value;
    else if (name == QLatin1String("commentline2"))
      parser.CommentLine2 = value;
    else if (name == QLatin1String("commentblock1"))
      parser.SetCommentBlock1(value);
    else if (name == QLatin1String("commentblock2"))
      parser.SetCommentBlock2(value);
    else if (name == QLatin1String("stringquotes"))
      parser.StringQuotes = value;
    else if (name == QLatin1String("hexsequence"))
      parser.HexSequence = value;
  }
}

}  // namespace sc
