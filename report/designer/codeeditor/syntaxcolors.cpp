/*
 * Turns script or SQL text into strings of colour codes by running the script lexer over it.
 * SetSyntax loads the lexical rules and drops the cache, Update extends the cache to a wanted
 * line, and CodeAt reads single codes from it. The cache covers a prefix of the lines, so after an
 * edit DropFrom has to cut it back before Update will colour those lines again. Update resumes at
 * plain text coloured earlier and not at the start of the text.
 */
#include "report/designer/codeeditor/syntaxcolors.h"

#include "platform/rtl/streams.h"
#include "report/script/languageregistry.h"
#include "report/script/lexer.h"
#include "report/script/scriptxml.h"

namespace rpt {

namespace {

// SetSyntax splits this at the commas, so a blank after a comma would become part of the word.
const char* const kSqlKeywords =
    "active,after,all,alter,and,any,as,asc,ascending,at,auto,base_name,before,begin,between,by,"
    "cache,call,cast,check,column,commit,committed,computed,conditional,constraint,containing,"
    "count,create,current,cursor,database,debug,declare,default,delete,desc,descending,distinct,"
    "do,domain,drop,else,end,entry_point,escape,exception,execute,exists,exit,external,extract,"
    "filter,for,foreign,from,full,function,generator,grant,group,having,if,in,inactive,index,"
    "inner,insert,into,is,isolation,join,key,left,level,like,merge,names,no,not,null,of,on,only,"
    "or,order,outer,parameter,password,plan,position,primary,privileges,procedure,protected,read,"
    "retain,returns,revoke,right,rollback,schema,select,set,shadow,shared,snapshot,some,suspend,"
    "table,then,to,transaction,trigger,uncommitted,union,unique,update,user,using,values,view,"
    "wait,when,where,while,with,work";

bool IsRegisteredLanguage(const String& name) {
  rtl::TStringList names;
  sc::GetLanguageNames(names);
  for (int i = 0; i < names.Count(); ++i)
    if (names[i].compare(name, Qt::CaseInsensitive) == 0) return true;
  return false;
}

// Gives the characters from `from` to `to` (0-based, `to` excluded) of the
// working string the code `code`, except control characters.
void Paint(String& work, int from, int to, int code) {
  // Both ends are clamped, since a token may run on past the last line being coloured.
  to = std::min(to, int(work.size()));
  for (int i = std::max(from, 0); i < to; ++i)
    if (work.at(i).unicode() > 31) work[i] = QChar(char16_t(code));
}

}  // namespace

TrptSyntaxColors::TrptSyntaxColors() : FLexer(std::make_unique<sc::TscParser>()) {
  FLexer->UseY = false;
}

TrptSyntaxColors::~TrptSyntaxColors() = default;

void TrptSyntaxColors::SetSyntax(const String& name) {
  FSyntax = name;
  FLexer->SetKeywords({});
  if (name.compare(QLatin1String("SQL"), Qt::CaseInsensitive) == 0) {
    FLexer->SetKeywords(String::fromLatin1(kSqlKeywords).split(u','));
    FLexer->CommentLine1 = QStringLiteral("--");
    FLexer->CommentLine2 = String();
    FLexer->SetCommentBlock1(QStringLiteral("/*,*/"));
    FLexer->SetCommentBlock2(String());
    FLexer->StringQuotes = QStringLiteral("\"");
    FLexer->HexSequence = QStringLiteral("0x");
  } else if (IsRegisteredLanguage(name)) {
    sc::TscXMLDocument grammar;
    rtl::TBytesStream stream(sc::GetLanguageGrammar(name).toUtf8());
    grammar.LoadFromStream(stream);
    if (const sc::TscXMLItem* parser = grammar.Root()->FindItem(QStringLiteral("parser")))
      sc::ApplyLexerSettings(*FLexer, *parser);
  }
  FCache.Clear();
}

void TrptSyntaxColors::Update(const rtl::TStrings& lines, int last) {
  last = std::min(last, lines.Count() - 1);
  if (last < FCache.Count()) return;
  // New lines enter as their own text and are overwritten with codes below. Until then they supply
  // the right length and the control characters.
  for (int i = FCache.Count(); i <= last; ++i) FCache.Add(lines.Get(i));

  const QStringList all = lines.ToStringList();
  // The lexer gets the whole text, as a token may run beyond `last`.
  FLexer->SetText(all.join(QStringLiteral("\r\n")));
  String work = FCache.ToStringList().join(QStringLiteral("\r\n"));

  // Restart at the last run of plain text coloured before.
  int start = 0;
  // Plain text lies outside comments and strings, so the lexer can resume there without knowing
  // what came before. It goes back to the start of the run, because the end may fall inside a
  // word.
  int end = int(work.size()) - 1;
  while (end >= 0 && work.at(end).unicode() != rptPlainColor) --end;
  if (end >= 0) {
    start = end;
    while (start > 0 && work.at(start - 1).unicode() == rptPlainColor) --start;
  }
  // Lexer positions are 1-based, indexes into `work` 0-based.
  FLexer->SetPosition(start + 1);

  const int size = int(work.size());
  while (FLexer->Position() <= size) {
    const int blanks = FLexer->Position();
    FLexer->SkipSpaces();
    const int token = FLexer->Position();
    // What SkipSpaces passed gets the comment colour, blanks included. Skipping from position 3 to
    // 6 paints the indexes 2 to 4.
    Paint(work, blanks - 1, token - 1, rptCommentColor);
    if (token > size) break;
    int code = rptPlainColor;
    const String word = FLexer->GetWord();
    if (!word.isEmpty())
      code = FLexer->IsKeyWord(word) ? rptKeywordColor : rptPlainColor;
    else if (!FLexer->GetNumber().isEmpty())
      code = rptNumberColor;
    else if (!FLexer->GetString().isEmpty())
      code = rptStringColor;
    else
      FLexer->SetPosition(token + 1);
    // A reader that found nothing leaves the position; always move on.
    if (FLexer->Position() <= token) FLexer->SetPosition(token + 1);
    Paint(work, token - 1, FLexer->Position() - 1, code);
  }

  // Paint leaves CR and LF alone, so the split gives back the same lines.
  const QStringList coloured = work.split(QStringLiteral("\r\n"));
  for (int i = 0; i < FCache.Count() && i < coloured.size(); ++i) FCache.Put(i, coloured.at(i));
}

void TrptSyntaxColors::DropFrom(int line) {
  const int keep = std::max(line - 2, 0);
  while (FCache.Count() > keep) FCache.Delete(FCache.Count() - 1);
}

int TrptSyntaxColors::CodeAt(int x, int line) const {
  if (line < 0 || line >= FCache.Count()) return rptPlainColor;
  const String codes = FCache[line];
  if (x < 1 || x > codes.size()) return rptPlainColor;
  return codes.at(x - 1).unicode();
}

}  // namespace rpt
