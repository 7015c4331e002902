// The registry of script languages: each language is a grammar, an XML text
// that configures the lexer and lists the rules the translator walks over
// the source. The built-in languages are registered when the registry is
// first used; names are compared without regard to case.
#pragma once

#include "platform/rtl/stringlist.h"
#include "platform/rtl/ustring.h"

namespace sc {

using rtl::String;

class TscParser;
class TscXMLItem;

// Adds a language, or replaces the grammar of a registered one in its place
// in the list.
void RegisterScriptLanguage(const String& name, const String& grammar);
// The grammar of a registered language; raises rtl::Exception
// "Language '<name>' not found" for any other name.
String GetLanguageGrammar(const String& name);
// Clears `list` and adds the registered names in registration order, except
// names that begin with "@" (grammars kept from users' language lists).
void GetLanguageNames(rtl::TStrings& list);

// Configures `parser` from the "parser" element of a grammar: every child of
// "keywords" is a keyword; "identchars", "commentline1", "commentline2",
// "commentblock1", "commentblock2", "stringquotes" and "hexsequence" set the
// lexer's setting of that name from their "text" attribute. Other elements
// are left to the caller.
void ApplyLexerSettings(TscParser& parser, const TscXMLItem& parserElement);

}  // namespace sc
