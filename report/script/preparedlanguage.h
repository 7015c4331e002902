// A script language made ready for translating, once per grammar: the
// grammar's XML read, the lexer configured from its "parser" element, and
// its rules turned into a tree of elements whose attributes, kinds, error
// texts and rule references are read once. Every compile of a language (and
// every expression a script evaluates) starts from the same prepared
// language instead of reading the grammar's settings and attributes again.
//
// A prepared language is complete before it is shared and never changed
// afterwards, so compiles on several threads read it together.
#pragma once

#include <deque>
#include <memory>
#include <vector>

#include "platform/rtl/ustring.h"
#include "report/script/lexer.h"

namespace sc {

using rtl::String;

class TscXMLDocument;
class TscXMLItem;

// What a grammar element is, from its name (compared without regard to case).
enum class TscGrammarKind {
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

// One element of the grammar with its attributes as the translator reads
// them.
struct TscGrammarElement {
  TscGrammarKind Kind = TscGrammarKind::RuleReference;
  bool IsRule = false;  // a child of the grammar root: a sequence
  String Name;          // as written (a missing rule is named by it)
  String Text;          // lower-cased
  String Node;
  String Add;
  String AddText;
  bool HasAddText = false;
  // The err attribute and the text the grammar's errors give it (empty
  // when the grammar words no such error).
  String Err;
  String ErrText;
  bool Term = false;
  bool SkipBlanks = true;  // char: skip="0" reads at the position itself
  bool LoopSkip = false;   // loop: skip="1"
  std::vector<const TscGrammarElement*> Children;
  // A reference's rule; null when the grammar has no rule of that name.
  const TscGrammarElement* Rule = nullptr;
};

class TscPreparedLanguage {
 public:
  // The prepared form of a grammar's text, made on first use and kept for
  // the life of the process (a few grammars are ever registered).
  static std::shared_ptr<const TscPreparedLanguage> Of(const String& grammarText);

  explicit TscPreparedLanguage(const String& grammarText);
  ~TscPreparedLanguage();
  TscPreparedLanguage(const TscPreparedLanguage&) = delete;
  TscPreparedLanguage& operator=(const TscPreparedLanguage&) = delete;

  // The grammar's root element ("program" among its children: the start
  // rule, added empty when the grammar has none).
  const TscXMLItem* Root() const;
  // The start rule.
  const TscGrammarElement* Program() const { return FProgram; }
  // A lexer with the grammar's settings and no text.
  const TscParser& Lexer() const { return FLexer; }
  // False when the grammar's parser says declarevars="0".
  bool NeedDeclareVars() const { return FNeedDeclareVars; }

 private:
  void ReadSettings();
  void BuildElements();

  std::unique_ptr<TscXMLDocument> FGrammar;
  TscParser FLexer;
  bool FNeedDeclareVars = true;
  // Stable addresses: elements point at each other.
  std::deque<TscGrammarElement> FElements;
  const TscGrammarElement* FProgram = nullptr;
};

}  // namespace sc
