/*
 * Turns a grammar text into lexer settings and a linked set of grammar elements, and caches the
 * result under the whole text. Of parses a text on its first request and hands out the same shared
 * object afterwards. The constructor loads the XML, then ReadSettings fills FLexer from the
 * "parser" element, and BuildElements makes one record per element below the root and links
 * references to rules. The XML tree stays alive in FGrammar, which Root reads from.
 */
#include "report/script/preparedlanguage.h"

#include <QHash>
#include <map>
#include <mutex>
#include <utility>

#include "platform/rtl/streams.h"
#include "platform/rtl/strutils.h"
#include "report/script/languageregistry.h"
#include "report/script/scriptxml.h"

namespace sc {

namespace {

// A name outside the table is taken as a reference to a rule, so a rule named like a kind, such as
// "loop", cannot be referred to.
TscGrammarKind GrammarKindOfName(const String& name) {
  static const std::pair<const char*, TscGrammarKind> kinds[] = {
      {"char", TscGrammarKind::Char},
      {"keyword", TscGrammarKind::Keyword},
      {"ident", TscGrammarKind::Ident},
      {"number", TscGrammarKind::Number},
      {"string", TscGrammarKind::String},
      {"rpstring", TscGrammarKind::RpString},
      {"eol", TscGrammarKind::Eol},
      {"sequence", TscGrammarKind::Sequence},
      {"switch", TscGrammarKind::Switch},
      {"optionalswitch", TscGrammarKind::OptionalSwitch},
      {"optional", TscGrammarKind::Optional},
      {"loop", TscGrammarKind::Loop},
      {"optionalloop", TscGrammarKind::OptionalLoop},
  };
  for (const auto& [text, kind] : kinds)
    if (SameTextFolded(name, QString::fromLatin1(text))) return kind;
  return TscGrammarKind::RuleReference;
}

const TscXMLItem* GrammarChild(const TscXMLItem* item, const String& name) {
  const int i = item->Find(name);
  return i < 0 ? nullptr : item->Items(i);
}

}  // namespace

std::shared_ptr<const TscPreparedLanguage> TscPreparedLanguage::Of(const String& grammarText) {
  static std::mutex lock;
  static std::map<String, std::shared_ptr<const TscPreparedLanguage>> prepared;
  // The lock is held while parsing, so two threads asking for one new grammar get one object. The
  // map entry is made first; if parsing throws, it stays empty and the next call tries again.
  const std::lock_guard guard(lock);
  std::shared_ptr<const TscPreparedLanguage>& language = prepared[grammarText];
  if (!language) language = std::make_shared<const TscPreparedLanguage>(grammarText);
  return language;
}

TscPreparedLanguage::TscPreparedLanguage(const String& grammarText)
    : FGrammar(std::make_unique<TscXMLDocument>()) {
  rtl::TBytesStream stream(grammarText.toUtf8());
  FGrammar->LoadFromStream(stream);
  FGrammar->Root()->FindItem(QStringLiteral("program"));
  ReadSettings();
  BuildElements();
}

TscPreparedLanguage::~TscPreparedLanguage() = default;

const TscXMLItem* TscPreparedLanguage::Root() const { return FGrammar->Root(); }

void TscPreparedLanguage::ReadSettings() {
  const TscXMLItem* parser = GrammarChild(Root(), QStringLiteral("parser"));
  if (!parser) return;
  auto setting = [parser](const char* name, String* value) {
    const TscXMLItem* item = GrammarChild(parser, QLatin1String(name));
    if (!item) return false;
    *value = item->Prop(QStringLiteral("text"));
    return true;
  };
  // Only the exact value changes a default: "skipeol" with "0" turns SkipEOL off, and another
  // value or a missing element leaves it as it was.
  auto flag = [&setting](const char* name, const char* on) {
    String value;
    return setting(name, &value) && value == QLatin1String(on);
  };
  ApplyLexerSettings(FLexer, *parser);
  String value;
  if (setting("skipchar", &value)) FLexer.SkipChar = value;
  if (flag("specstrchar", "1")) FLexer.SpecStrChar = true;
  if (flag("declarevars", "0")) FNeedDeclareVars = false;
  if (flag("skipeol", "0")) FLexer.SkipEOL = false;
  if (flag("casesensitive", "1")) FLexer.CaseSensitive = true;
}

// Walks the grammar without recursion (a grammar kept from a user's list
// may nest deeply): one element per XML element, then each reference
// resolved to the first root child of its name.
void TscPreparedLanguage::BuildElements() {
  const TscXMLItem* root = Root();
  const TscXMLItem* errors = nullptr;
  if (const TscXMLItem* parser = GrammarChild(root, QStringLiteral("parser")))
    errors = GrammarChild(parser, QStringLiteral("errors"));

  auto make = [&](const TscXMLItem* e, bool isRule) {
    // rules, pending and Children keep pointers to these records, so FElements must be a container
    // that does not move its elements as it grows.
    TscGrammarElement& info = FElements.emplace_back();
    info.IsRule = isRule;
    // A child of the root is a sequence whatever its name; elsewhere the name picks the kind.
    info.Kind = isRule ? TscGrammarKind::Sequence : GrammarKindOfName(e->Name());
    info.Name = e->Name();
    info.Text = e->Prop(QStringLiteral("text")).toLower();
    info.Node = e->Prop(QStringLiteral("node"));
    info.Add = e->Prop(QStringLiteral("add"));
    info.HasAddText = e->PropExists(QStringLiteral("addtext"));
    info.AddText = e->Prop(QStringLiteral("addtext"));
    info.Err = e->Prop(QStringLiteral("err"));
    if (!info.Err.isEmpty() && errors)
      if (const TscXMLItem* error = GrammarChild(errors, info.Err))
        info.ErrText = error->Prop(QStringLiteral("text"));
    info.Term = e->Prop(QStringLiteral("term")) == QLatin1String("1");
    // The value "0" clears SkipBlanks and "1" sets LoopSkip; with any other value blanks are
    // skipped and LoopSkip is off.
    const String skip = e->Prop(QStringLiteral("skip"));
    info.SkipBlanks = skip != QLatin1String("0");
    info.LoopSkip = skip == QLatin1String("1");
    return &info;
  };

  // The root's children are the rules, found by folded name, the first of a
  // name winning.
  QHash<String, const TscGrammarElement*> rules;
  std::vector<std::pair<const TscXMLItem*, TscGrammarElement*>> pending;
  const TscXMLItem* program = GrammarChild(root, QStringLiteral("program"));
  for (int i = 0; i < root->Count(); ++i) {
    const TscXMLItem* e = root->Items(i);
    TscGrammarElement* rule = make(e, true);
    const String key = rtl::AnsiFoldCase(e->Name());
    if (!rules.contains(key)) rules.insert(key, rule);
    if (e == program) FProgram = rule;
    pending.emplace_back(e, rule);
  }
  std::vector<TscGrammarElement*> references;
  // Taking from the back visits the elements out of document order, but each Children list is
  // still filled in order.
  while (!pending.empty()) {
    const auto [e, info] = pending.back();
    pending.pop_back();
    if (info->Kind == TscGrammarKind::RuleReference) references.push_back(info);
    info->Children.reserve(size_t(e->Count()));
    for (int i = 0; i < e->Count(); ++i) {
      TscGrammarElement* child = make(e->Items(i), false);
      info->Children.push_back(child);
      pending.emplace_back(e->Items(i), child);
    }
  }
  // Rules are linked, not copied in, so a rule may refer to itself. A name with no rule gets a
  // null Rule, which is what QHash::value returns for a missing key.
  for (TscGrammarElement* reference : references)
    reference->Rule = rules.value(rtl::AnsiFoldCase(reference->Name));
}

}  // namespace sc
