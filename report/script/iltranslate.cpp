// The front half of `TscILParser`: selects a language grammar and walks its
// rules over the source text with the lexer, writing the intermediate
// program (IL) as lines of XML that are loaded into `FILScript` at the end.
//
// A rule body is made of built-in elements (tokens, sequences, switches,
// optional parts and loops) and references to other rules. An element with
// a node attribute wraps what it produced into an IL element; one with an
// add attribute appends an IL item holding the token it read. The first
// error recorded by an element with an err attribute is the syntax error,
// unless a loop ending at a terminating element erases it.

#include <QFileInfo>
#include <QHash>
#include <map>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"
#include "platform/rtl/streams.h"
#include "platform/rtl/strutils.h"
#include "report/script/ilparser.h"
#include "report/script/languageregistry.h"
#include "report/script/lexer.h"
#include "report/script/runguard.h"
#include "report/script/script.h"
#include "report/script/scriptmessages.h"
#include "report/script/scriptxml.h"

namespace sc {

namespace {

// Texts of the two syntax errors the grammars do not name: text the start
// rule cannot read at all, and text after its end.
const char kUnreadableText[] = "Syntax error";
const char kTextAfterEnd[] = "Unexpected text after the end of the program";

// What a grammar element is, from its name (compared without regard to case).
enum class Kind {
  Char,
  Keyword,
  Ident,
  Number,
  String,
  RpString,
  Eol,
  Sequence,
  Switch,
  OptionalSwitch,
  Optional,
  Loop,
  OptionalLoop,
  RuleReference,
};

Kind KindOfName(const String& name) {
  static const std::pair<const char*, Kind> kinds[] = {
      {"char", Kind::Char},
      {"keyword", Kind::Keyword},
      {"ident", Kind::Ident},
      {"number", Kind::Number},
      {"string", Kind::String},
      {"rpstring", Kind::RpString},
      {"eol", Kind::Eol},
      {"sequence", Kind::Sequence},
      {"switch", Kind::Switch},
      {"optionalswitch", Kind::OptionalSwitch},
      {"optional", Kind::Optional},
      {"loop", Kind::Loop},
      {"optionalloop", Kind::OptionalLoop},
  };
  for (const auto& [text, kind] : kinds)
    if (SameTextFolded(name, QString::fromLatin1(text))) return kind;
  return Kind::RuleReference;
}

// The attributes of one grammar element, read once per translation.
struct Element {
  Kind kind = Kind::RuleReference;
  bool isRule = false;  // a child of the grammar root
  String text;          // lower-cased
  String node;
  String add;
  String addText;
  bool hasAddText = false;
  String err;
  bool term = false;
  bool skipBlanks = true;      // char: skip="0" reads at the position itself
  bool loopSkip = false;       // loop: skip="1"
  TscXMLItem* rule = nullptr;  // a reference's rule, found on first use
};

}  // namespace

// The state of one MakeILScript run.
struct TscILParser::Translate {
  TscILParser& P;
  TscParser& Lexer;
  QStringList Lines;
  String ErrorMsg;
  String ErrorPos;
  bool TermError = false;
  std::unordered_map<const TscXMLItem*, Element> Elements;

  // The grammar root's children by folded name, the first of a name winning.
  QHash<String, TscXMLItem*> Rules;

  explicit Translate(TscILParser& parser) : P(parser), Lexer(*parser.FParser) {}

  // Indexes the selected grammar's rules; the start rule is added empty when
  // the grammar has none.
  TscXMLItem* IndexRules() {
    Elements.clear();
    Rules.clear();
    TscXMLItem* program = P.FRoot->FindItem(QStringLiteral("program"));
    for (int i = 0; i < P.FRoot->Count(); ++i) {
      const String name = rtl::AnsiFoldCase(P.FRoot->Items(i)->Name());
      if (!Rules.contains(name)) Rules.insert(name, P.FRoot->Items(i));
    }
    return program;
  }

  Element& Info(const TscXMLItem* e) {
    const auto known = Elements.find(e);
    if (known != Elements.end()) return known->second;
    Element* info = &Elements[e];
    info->isRule = e->Parent() == P.FRoot;
    info->kind = info->isRule ? Kind::Sequence : KindOfName(e->Name());
    info->text = e->Prop(QStringLiteral("text")).toLower();
    info->node = e->Prop(QStringLiteral("node"));
    info->add = e->Prop(QStringLiteral("add"));
    info->hasAddText = e->PropExists(QStringLiteral("addtext"));
    info->addText = e->Prop(QStringLiteral("addtext"));
    info->err = e->Prop(QStringLiteral("err"));
    info->term = e->Prop(QStringLiteral("term")) == QLatin1String("1");
    const String skip = e->Prop(QStringLiteral("skip"));
    info->skipBlanks = skip != QLatin1String("0");
    info->loopSkip = skip == QLatin1String("1");
    return *info;
  }

  // The position text of the first token at `position`.
  String TokenPosition(int position) {
    const int here = Lexer.Position();
    Lexer.SetPosition(position);
    Lexer.SkipSpaces();
    const String xy = Lexer.GetXYPosition();
    Lexer.SetPosition(here);
    return xy;
  }

  void Record(const String& message, int position, bool term) {
    if (!ErrorMsg.isEmpty()) return;
    ErrorMsg = message;
    ErrorPos = TokenPosition(position);
    TermError = term;
  }

  void RecordError(const Element& info, int start) {
    if (info.err.isEmpty() || !ErrorMsg.isEmpty()) return;
    String message;
    if (const TscXMLItem* parser = Child(P.FRoot, QStringLiteral("parser")))
      if (const TscXMLItem* errors = Child(parser, QStringLiteral("errors")))
        if (const TscXMLItem* error = Child(errors, info.err))
          message = error->Prop(QStringLiteral("text"));
    // An error the grammar forgot to word is still an error.
    if (message.isEmpty()) message = QString::fromUtf8(kUnreadableText);
    Record(message, start, info.term);
  }

  void EraseError() {
    ErrorMsg.clear();
    ErrorPos.clear();
    TermError = false;
  }

  static const TscXMLItem* Child(const TscXMLItem* item, const String& name) {
    const int i = item->Find(name);
    return i < 0 ? nullptr : item->Items(i);
  }

  bool TokenMatches(const String& token, const Element& info) const {
    if (token.isEmpty()) return false;
    if (info.text.isEmpty()) return true;
    return Lexer.CaseSensitive ? token == info.text : SameTextFolded(token, info.text);
  }

  void AddItem(const String& name, const String& text) {
    Lines << QLatin1Char('<') + name + QStringLiteral(" text=\"") + EncodeXMLValue(text) +
                 QStringLiteral("\" pos=\"") + Lexer.GetXYPosition() + QStringLiteral("\"/>");
  }

  // A report expression becomes a call of Get with its text.
  void AddReportExpression(const String& expression) {
    const String pos = QStringLiteral(" pos=\"") + Lexer.GetXYPosition() + QLatin1Char('"');
    Lines << QStringLiteral("<dsgn") + pos + QLatin1Char('>');
    Lines << QStringLiteral("<node text=\"Get\"") + pos + QStringLiteral("/>");
    Lines << QStringLiteral("<expr") + pos + QLatin1Char('>');
    Lines << QStringLiteral("<string text=\"") +
                 EncodeXMLValue(QLatin1Char('\'') + expression + QLatin1Char('\'')) +
                 QLatin1Char('"') + pos + QStringLiteral("/>");
    Lines << QStringLiteral("</expr>");
    Lines << QStringLiteral("</dsgn>");
  }

  void TruncateLines(int count) {
    while (Lines.size() > count) Lines.removeLast();
  }

  // Wraps the lines added since `first` into an element named `node`;
  // "uses" includes the units named by those lines instead.
  void CloseNode(const String& node, int start, int first) {
    if (node.isEmpty()) return;
    if (rtl::AnsiSameText(node, QLatin1String("uses"))) {
      IncludeUnits(first);
      return;
    }
    String open = QLatin1Char('<') + node + QStringLiteral(" pos=\"") + TokenPosition(start) +
                  QLatin1Char('"');
    if (rtl::AnsiSameText(node, QLatin1String("expr")))
      open += QStringLiteral(" pos1=\"") + Lexer.GetXYPosition() + QLatin1Char('"');
    Lines.insert(first, open + QLatin1Char('>'));
    Lines << QStringLiteral("</") + node + QLatin1Char('>');
  }

  // The file items since `first` name units; each is replaced by the unit's
  // program, the last named first.
  void IncludeUnits(int first) {
    QStringList files = Lines.mid(first);
    TruncateLines(first);
    int at = first;
    for (qsizetype i = files.size() - 1; i >= 0; --i) {
      TscXMLItem item;
      const qsizetype blank = files[i].indexOf(QLatin1Char(' '));
      item.SetText(blank < 0 ? String() : files[i].mid(blank + 1));
      String name = item.Prop(QStringLiteral("text"));
      name = name.mid(1, name.size() - 2);  // without the apostrophes
      const QStringList unit = IncludeUnit(name);
      for (const String& line : unit) Lines.insert(at++, line);
    }
  }

  String UnitSource(const String& name) {
    TscScript* script = P.FProgram;
    String text;
    if (script->OnGetUnit) {
      script->OnGetUnit(script, name, text);
    } else {
      String path = name;
      const rtl::TStringList& dirs = script->IncludePath();
      for (int i = 0; i < dirs.Count(); ++i) {
        String dir = dirs[i];
        if (!dir.isEmpty() && !dir.endsWith(QLatin1Char('/'))) dir += QLatin1Char('/');
        path = dir + name;
        if (QFileInfo::exists(path)) break;
      }
      // Only a plain file is read: a device or a pipe named by a template
      // would never end.
      const QFileInfo file(path);
      if (file.exists() && !file.isFile())
        throw rtl::EFOpenError(
            QStringLiteral("Cannot open file \"%1\". It is not a plain file.").arg(path));
      rtl::TStringList lines;
      lines.LoadFromFile(path);
      return lines.Text();
    }
    rtl::TStringList lines;
    lines.SetText(text);
    return lines.Text();
  }

  QStringList IncludeUnit(const String& name) {
    for (int i = 0; i < P.FUsesList.Count(); ++i)
      if (rtl::AnsiSameText(P.FUsesList[i], name)) return {};
    P.FUsesList.Add(name);
    const String source = UnitSource(name);
    String il;
    if (!source.isEmpty()) {
      TscILParser unit(P.FProgram);
      unit.FUnitName = name;
      unit.SelectLanguage(P.FLangName);
      unit.FUsesList.Assign(P.FUsesList);
      if (unit.MakeILScript(source)) {
        P.FUsesList.Assign(unit.FUsesList);
        rtl::TMemoryStream stream;
        {
          TscXMLWriter writer(stream);
          writer.WriteRootItem(*unit.FILScript->Root());
        }
        il = String::fromUtf8(stream.Data());
      } else {
        TscScript* script = P.FProgram;
        ErrorMsg = script->ErrorMsg();
        ErrorPos = script->ErrorPos();
        TermError = false;
        if (script->ErrorUnit().isEmpty()) script->SetErrorUnit(name);
      }
    }
    return {QStringLiteral("<uses unit=\"") + EncodeXMLValue(name) + QStringLiteral("\">"), il,
            QStringLiteral("</uses>")};
  }

  String ReadToken(const Element& info) {
    switch (info.kind) {
      case Kind::Char:
        if (info.skipBlanks) Lexer.SkipSpaces();
        return Lexer.GetChar();
      case Kind::Keyword:
        return Lexer.GetWord();
      case Kind::Ident:
        return Lexer.GetIdent();
      case Kind::Number:
        return Lexer.GetNumber();
      case Kind::String:
        return Lexer.GetString();
      case Kind::RpString: {
        const String expression = Lexer.GetFRString();
        AddReportExpression(expression);
        return expression;
      }
      default:
        return String();
    }
  }

  bool MatchLoop(TscXMLItem* e, const Element& info, int start) {
    const bool optional = info.kind == Kind::OptionalLoop;
    for (int iteration = 1;; ++iteration) {
      const int iterationStart = Lexer.Position();
      bool matched = true;
      for (int i = 0; i < e->Count() && matched; ++i) matched = Match(e->Items(i));
      if (!matched) {
        if (iteration == 1) {
          if (!optional) return false;
          Lexer.SetPosition(start);
          return true;
        }
        return EndLoop(info, iteration);
      }
      if (!info.text.isEmpty()) {
        const int beforeSeparator = Lexer.Position();
        Lexer.SkipSpaces();
        if (Lexer.GetChar().toLower() != info.text) {
          Lexer.SetPosition(beforeSeparator);
          return EndLoop(info, iteration);
        }
      }
      if (Lexer.Position() == iterationStart) return EndLoop(info, iteration);
    }
  }

  bool EndLoop(const Element& info, int iteration) {
    if (iteration >= 2 && (info.loopSkip || TermError)) EraseError();
    return true;
  }

  bool Match(TscXMLItem* e) {
    CheckScriptStack();
    Element& info = Info(e);
    const int start = Lexer.Position();
    const int first = int(Lines.size());
    bool matched = true;
    String token;
    switch (info.kind) {
      case Kind::Char:
      case Kind::Keyword:
      case Kind::Ident:
      case Kind::Number:
      case Kind::String:
      case Kind::RpString:
        token = ReadToken(info);
        matched = TokenMatches(token, info);
        break;
      case Kind::Eol:
        matched = Lexer.GetEOL();
        break;
      case Kind::Sequence:
        break;
      case Kind::Switch:
      case Kind::OptionalSwitch:
        for (int i = 0; i < e->Count(); ++i)
          if (Match(e->Items(i))) return true;
        if (info.kind == Kind::OptionalSwitch) return true;
        RecordError(info, start);
        return false;
      case Kind::Loop:
      case Kind::OptionalLoop:
        return MatchLoop(e, info, start);
      case Kind::Optional:
        for (int i = 0; i < e->Count(); ++i) {
          if (!Match(e->Items(i))) {
            Lexer.SetPosition(start);
            TruncateLines(first);
            break;
          }
        }
        return true;
      case Kind::RuleReference:
        if (!info.rule) {
          info.rule = Rules.value(rtl::AnsiFoldCase(e->Name()));
          if (!info.rule)
            throw rtl::Exception(rtl::Format(
                rpt::rptScriptMessage(QStringLiteral("SInvalidLanguage")), {e->Name()}));
        }
        matched = Match(info.rule);
        break;
    }

    // Whatever fails takes back what it read and what it wrote, so a failed
    // alternative leaves nothing behind for the next one.
    if (!matched) {
      RecordError(info, start);
      Lexer.SetPosition(start);
      TruncateLines(first);
      return false;
    }
    if (!info.isRule) CloseNode(info.node, start, first);
    if (!info.add.isEmpty()) AddItem(info.add, info.hasAddText ? info.addText : token);
    for (int i = 0; i < e->Count(); ++i) {
      if (!Match(e->Items(i))) {
        Lexer.SetPosition(start);
        TruncateLines(first);
        return false;
      }
    }
    if (info.isRule) CloseNode(info.node, start, first);
    return true;
  }

  // Blanks, comments and line ends only from the position on.
  bool AtEnd() {
    for (;;) {
      Lexer.SkipSpaces();
      if (!Lexer.GetEOL()) break;
    }
    return Lexer.Position() > Lexer.Size();
  }

  bool Run(const String& text) {
    Lexer.SetText(text);
    SelectLanguageLine(text);
    TscXMLItem* program = IndexRules();
    const int start = Lexer.Position();
    bool matched = false;
    try {
      matched = Match(program);
    } catch (const EScriptStackOverflow& e) {
      Record(e.Message(), Lexer.Position(), false);
    }
    // Text the start rule leaves unread is an error too; only a source of
    // nothing but blanks and comments reads as an empty program.
    if (ErrorMsg.isEmpty()) {
      if (!matched) Lexer.SetPosition(start);
      const int unread = Lexer.Position();
      if (!AtEnd())
        Record(QString::fromUtf8(matched ? kTextAfterEnd : kUnreadableText), unread, false);
    }
    if (!ErrorMsg.isEmpty()) return false;
    if (!matched) Lines.clear();
    LoadIL();
    return true;
  }

  // "#language NAME" as the first line selects the language and is skipped.
  void SelectLanguageLine(const String& text) {
    if (!text.startsWith(QLatin1Char('#'))) return;
    Lexer.SetPosition(2);
    if (!rtl::AnsiSameText(Lexer.GetWord(), QLatin1String("language"))) {
      Lexer.SetPosition(1);
      return;
    }
    qsizetype end = Lexer.Position() - 1;
    while (end < text.size() && text.at(end) != QLatin1Char('\r') &&
           text.at(end) != QLatin1Char('\n'))
      ++end;
    const String name = rtl::Trim(text.mid(Lexer.Position() - 1, end - (Lexer.Position() - 1)));
    P.SelectLanguage(name);
    if (end < text.size() && text.at(end) == QLatin1Char('\r')) ++end;
    if (end < text.size() && text.at(end) == QLatin1Char('\n')) ++end;
    Lexer.SetText(text);
    Lexer.SetPosition(int(end) + 1);
  }

  void LoadIL() {
    QByteArray xml = "<?xml version=\"1.0\"?><program>";
    for (const String& line : Lines) xml += line.toUtf8();
    xml += "</program>";
    rtl::TBytesStream stream(xml);
    P.FILScript->LoadFromStream(stream);
    TscXMLItem* types = P.FILScript->Root()->Add();
    const int i = P.FRoot->Find(QStringLiteral("types"));
    if (i >= 0)
      types->Assign(P.FRoot->Items(i));
    else
      types->SetName(QStringLiteral("types"));
  }
};

namespace {

// The grammar of `text`, read once: every compile (and every expression a
// script evaluates) selects its language again, and reading the grammar's
// XML each time cost more than translating a short script. A grammar read
// here is complete before it is shared (the start rule the translation
// looks up exists) and is never changed afterwards.
std::shared_ptr<TscXMLDocument> ReadGrammar(const String& text) {
  static std::mutex lock;
  static std::map<String, std::shared_ptr<TscXMLDocument>> grammars;
  const std::lock_guard guard(lock);
  std::shared_ptr<TscXMLDocument>& grammar = grammars[text];
  if (!grammar) {
    auto read = std::make_shared<TscXMLDocument>();
    rtl::TBytesStream stream(text.toUtf8());
    read->LoadFromStream(stream);
    read->Root()->FindItem(QStringLiteral("program"));
    grammar = std::move(read);
  }
  return grammar;
}

}  // namespace

TscILParser::TscILParser(TscScript* program)
    : FProgram(program),
      FGrammar(std::make_shared<TscXMLDocument>()),
      FParser(std::make_unique<TscParser>()),
      FILScript(std::make_unique<TscXMLDocument>()) {
  FRoot = FGrammar->Root();
}

TscILParser::~TscILParser() = default;

void TscILParser::SelectLanguage(const String& langName) {
  FParser->Clear();
  FLangName = langName;
  FGrammar = ReadGrammar(GetLanguageGrammar(langName));
  FRoot = FGrammar->Root();

  FNeedDeclareVars = true;
  const int p = FRoot->Find(QStringLiteral("parser"));
  if (p >= 0) {
    TscXMLItem* parser = FRoot->Items(p);
    auto setting = [parser](const char* name, String* value) {
      const int i = parser->Find(QLatin1String(name));
      if (i < 0) return false;
      *value = parser->Items(i)->Prop(QStringLiteral("text"));
      return true;
    };
    auto flag = [&setting](const char* name, const char* on) {
      String value;
      return setting(name, &value) && value == QLatin1String(on);
    };
    ApplyLexerSettings(*FParser, *parser);
    String value;
    if (setting("skipchar", &value)) FParser->SkipChar = value;
    if (flag("specstrchar", "1")) FParser->SpecStrChar = true;
    if (flag("declarevars", "0")) FNeedDeclareVars = false;
    if (flag("skipeol", "0")) FParser->SkipEOL = false;
    if (flag("casesensitive", "1")) FParser->CaseSensitive = true;
  }
  if (FProgram->ExtendedCharset())
    for (int c = 128; c < 256; ++c) FParser->IdentifierCharset().set(size_t(c));
}

bool TscILParser::MakeILScript(const String& text) {
  // A new translation of the main source forgets the unit of an old error.
  if (FUnitName.isEmpty()) FProgram->SetErrorUnit(String());
  FILScript->Clear();
  Translate translate(*this);
  const bool ok = translate.Run(text);
  FProgram->SetErrorPos(translate.ErrorPos);
  FProgram->SetErrorMsg(translate.ErrorMsg);
  return ok;
}

}  // namespace sc
