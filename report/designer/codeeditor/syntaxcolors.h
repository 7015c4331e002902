// The code editor's colouring: the lexical rules of a script language (or
// of SQL) and a per-line cache of colour codes for a prefix of the text,
// grown on demand and cut back after edits. Each character of a cached
// line's attribute string is the colour code of the character at the same
// place in the line; characters of code 31 or less keep their own code.
#pragma once

#include <memory>

#include "platform/rtl/stringlist.h"

namespace sc {
class TscParser;
}

namespace rpt {

using rtl::String;

// Colour codes.
constexpr int rptPlainColor = 1, rptCommentColor = 3, rptKeywordColor = 4, rptStringColor = 5,
              rptNumberColor = 6;

class TrptSyntaxColors {
 public:
  TrptSyntaxColors();
  ~TrptSyntaxColors();

  // Selects the rules of a language by name: "SQL" (any case), or a
  // registered script language, whose grammar gives keywords, identifier
  // characters, comments, quotes and the hexadecimal prefix. Any other name
  // leaves no keywords and the other rules as they were. Drops the cache.
  void SetSyntax(const String& name);
  const String& Syntax() const { return FSyntax; }

  // Colours the lines up to the 0-based line `last` (capped at the last
  // line) unless they are coloured already.
  void Update(const rtl::TStrings& lines, int last);
  // Keeps the colours of the lines before the 1-based line `line` - 1, so
  // that the line before an edited one is coloured again.
  void DropFrom(int line);
  void Clear() { FCache.Clear(); }
  // How many lines are coloured.
  int Count() const { return FCache.Count(); }
  // The code at 1-based column `x` of 0-based line `line`; plain text
  // beyond the cache.
  int CodeAt(int x, int line) const;
  // The attribute string of a coloured 0-based line.
  String Codes(int line) const { return FCache[line]; }

  sc::TscParser& Lexer() { return *FLexer; }

 private:
  String FSyntax;
  std::unique_ptr<sc::TscParser> FLexer;
  rtl::TStringList FCache;
};

}  // namespace rpt
