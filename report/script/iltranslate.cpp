// The front half of `TscILParser`: selects a language grammar and walks its
// rules over the source text with the lexer, writing the intermediate
// program (IL) as lines of XML (illines.h) that become `FILScript` at the end.
//
// A rule body is made of built-in elements (tokens, sequences, switches,
// optional parts and loops) and references to other rules. An element with
// a node attribute wraps what it produced into an IL element; one with an
// add attribute appends an IL item holding the token it read. The first
// error recorded by an element with an err attribute is the syntax error,
// unless a loop ending at a terminating element erases it.

#include <QFileInfo>
#include <memory>

#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"
#include "platform/rtl/streams.h"
#include "platform/rtl/strutils.h"
#include "report/script/illines.h"
#include "report/script/ilparser.h"
#include "report/script/languageregistry.h"
#include "report/script/lexer.h"
#include "report/script/preparedlanguage.h"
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

using Kind = TscGrammarKind;
using Element = TscGrammarElement;

}  // namespace

// The state of one MakeILScript run.
struct TscILParser::Translate {
  TscILParser& P;
  TscParser& Lexer;
  TscILLines Lines;
  String ErrorMsg;
  String ErrorPos;
  bool TermError = false;

  explicit Translate(TscILParser& parser) : P(parser), Lexer(*parser.FParser) {}

  // Line and column of the first token at `position`.
  QPoint TokenXY(int position) {
    const int here = Lexer.Position();
    Lexer.SetPosition(position);
    Lexer.SkipSpaces();
    const QPoint xy = Lexer.GetXY();
    Lexer.SetPosition(here);
    return xy;
  }

  // The position text of the first token at `position`.
  String TokenPosition(int position) { return TscParser::XYText(TokenXY(position)); }

  void Record(const String& message, int position, bool term) {
    if (!ErrorMsg.isEmpty()) return;
    ErrorMsg = message;
    ErrorPos = TokenPosition(position);
    TermError = term;
  }

  void RecordError(const Element& info, int start) {
    if (info.Err.isEmpty() || !ErrorMsg.isEmpty()) return;
    // An error the grammar forgot to word is still an error.
    Record(info.ErrText.isEmpty() ? QString::fromUtf8(kUnreadableText) : info.ErrText, start,
           info.Term);
  }

  void EraseError() {
    ErrorMsg.clear();
    ErrorPos.clear();
    TermError = false;
  }

  bool TokenMatches(QStringView token, const Element& info) const {
    if (token.isEmpty()) return false;
    if (info.Text.isEmpty()) return true;
    return Lexer.CaseSensitive ? token == info.Text : SameTextFolded(token, info.Text);
  }

  // A report expression becomes a call of Get with its text.
  void AddReportExpression(const String& expression) {
    static const String kDesignator = QStringLiteral("dsgn");
    static const String kNode = QStringLiteral("node");
    static const String kGet = QStringLiteral("Get");
    static const String kExpression = QStringLiteral("expr");
    static const String kString = QStringLiteral("string");
    const QPoint pos = Lexer.GetXY();
    const int first = Lines.Count();
    Lines.AddItemView(kNode, kGet, pos);
    const int argument = Lines.Count();
    Lines.AddItem(kString, QLatin1Char('\'') + expression + QLatin1Char('\''), pos);
    Lines.CloseNode(kExpression, argument, pos);
    Lines.CloseNode(kDesignator, first, pos);
  }

  // Wraps the lines added since `first` into an element named `node`;
  // "uses" includes the units named by those lines instead.
  void CloseNode(const String& node, int start, int first) {
    if (node.isEmpty()) return;
    if (rtl::AnsiSameText(node, QStringLiteral("uses"))) {
      IncludeUnits(first);
      return;
    }
    const QPoint pos = TokenXY(start);
    if (rtl::AnsiSameText(node, QStringLiteral("expr"))) {
      const QPoint end = Lexer.GetXY();
      Lines.CloseNode(node, first, pos, &end);
    } else {
      Lines.CloseNode(node, first, pos);
    }
  }

  // The file items since `first` name units; each is replaced by the unit's
  // program, the last named first.
  void IncludeUnits(int first) {
    const QStringList files = Lines.Text(first);
    Lines.Truncate(first);
    for (qsizetype i = files.size() - 1; i >= 0; --i) {
      TscXMLItem item;
      const qsizetype blank = files[i].indexOf(QLatin1Char(' '));
      item.SetText(blank < 0 ? String() : files[i].mid(blank + 1));
      String name = item.Prop(QStringLiteral("text"));
      name = name.mid(1, name.size() - 2);  // without the apostrophes
      for (const String& line : IncludeUnit(name)) Lines.AddText(line);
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

  // The token the element reads, viewed in the source text or in `made`
  // when the lexer made it.
  QStringView ReadToken(const Element& info, String& made) {
    switch (info.Kind) {
      case Kind::Char:
        if (info.SkipBlanks) Lexer.SkipSpaces();
        return Lexer.ReadChar();
      case Kind::Keyword:
        return Lexer.ReadWord();
      case Kind::Ident:
        return Lexer.ReadIdent();
      case Kind::Number:
        made = Lexer.GetNumber();
        return made;
      case Kind::String:
        made = Lexer.GetString();
        return made;
      case Kind::RpString:
        made = Lexer.GetFRString();
        AddReportExpression(made);
        return made;
      default:
        return {};
    }
  }

  bool MatchLoop(const Element& e, int start) {
    const bool optional = e.Kind == Kind::OptionalLoop;
    for (int iteration = 1;; ++iteration) {
      const int iterationStart = Lexer.Position();
      bool matched = true;
      for (size_t i = 0; i < e.Children.size() && matched; ++i) matched = Match(*e.Children[i]);
      if (!matched) {
        if (iteration == 1) {
          if (!optional) return false;
          Lexer.SetPosition(start);
          return true;
        }
        return EndLoop(e, iteration);
      }
      if (!e.Text.isEmpty()) {
        const int beforeSeparator = Lexer.Position();
        Lexer.SkipSpaces();
        if (Lexer.GetChar().toLower() != e.Text) {
          Lexer.SetPosition(beforeSeparator);
          return EndLoop(e, iteration);
        }
      }
      if (Lexer.Position() == iterationStart) return EndLoop(e, iteration);
    }
  }

  bool EndLoop(const Element& e, int iteration) {
    if (iteration >= 2 && (e.LoopSkip || TermError)) EraseError();
    return true;
  }

  bool Match(const Element& e) {
    CheckScriptStack();
    const int start = Lexer.Position();
    const int first = Lines.Count();
    bool matched = true;
    QStringView token;
    String made;
    switch (e.Kind) {
      case Kind::Char:
      case Kind::Keyword:
      case Kind::Ident:
      case Kind::Number:
      case Kind::String:
      case Kind::RpString:
        token = ReadToken(e, made);
        matched = TokenMatches(token, e);
        break;
      case Kind::Eol:
        matched = Lexer.GetEOL();
        break;
      case Kind::Sequence:
        break;
      case Kind::Switch:
      case Kind::OptionalSwitch:
        for (const Element* choice : e.Children)
          if (Match(*choice)) return true;
        if (e.Kind == Kind::OptionalSwitch) return true;
        RecordError(e, start);
        return false;
      case Kind::Loop:
      case Kind::OptionalLoop:
        return MatchLoop(e, start);
      case Kind::Optional:
        for (const Element* part : e.Children) {
          if (!Match(*part)) {
            Lexer.SetPosition(start);
            Lines.Truncate(first);
            break;
          }
        }
        return true;
      case Kind::RuleReference:
        if (!e.Rule)
          throw rtl::Exception(
              rtl::Format(rpt::rptScriptMessage(QStringLiteral("SInvalidLanguage")), {e.Name}));
        matched = Match(*e.Rule);
        break;
    }

    // Whatever fails takes back what it read and what it wrote, so a failed
    // alternative leaves nothing behind for the next one.
    if (!matched) {
      RecordError(e, start);
      Lexer.SetPosition(start);
      Lines.Truncate(first);
      return false;
    }
    if (!e.IsRule) CloseNode(e.Node, start, first);
    if (!e.Add.isEmpty()) {
      if (e.HasAddText)
        Lines.AddItemView(e.Add, e.AddText, Lexer.GetXY());
      else if (!made.isNull())
        Lines.AddItem(e.Add, made, Lexer.GetXY());
      else
        Lines.AddItemView(e.Add, token, Lexer.GetXY());
    }
    for (const Element* part : e.Children) {
      if (!Match(*part)) {
        Lexer.SetPosition(start);
        Lines.Truncate(first);
        return false;
      }
    }
    if (e.IsRule) CloseNode(e.Node, start, first);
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
    const Element& program = *P.FLanguage->Program();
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
    if (!matched) Lines.Clear();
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
    Lines.LoadInto(*P.FILScript);
    TscXMLItem* types = P.FILScript->Root()->Add();
    const int i = P.FRoot->Find(QStringLiteral("types"));
    if (i >= 0)
      types->Assign(P.FRoot->Items(i));
    else
      types->SetName(QStringLiteral("types"));
  }
};

TscILParser::TscILParser(TscScript* program)
    : FProgram(program),
      FParser(std::make_unique<TscParser>()),
      FILScript(std::make_unique<TscXMLDocument>()) {}

TscILParser::~TscILParser() = default;

void TscILParser::SelectLanguage(const String& langName) {
  FLangName = langName;
  FLanguage = TscPreparedLanguage::Of(GetLanguageGrammar(langName));
  FRoot = FLanguage->Root();
  *FParser = FLanguage->Lexer();
  FNeedDeclareVars = FLanguage->NeedDeclareVars();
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
