// Type tools the compiler, the expression tree and the binding modules share:
// compiler messages, type-name lookup, the two compatibility rules, literal
// conversion, method declarations read from text and source positions.
#pragma once

#include <QPoint>

#include "platform/rtl/format.h"
#include "report/script/items.h"

namespace sc {

class TscXMLItem;

// A compiler message by its resource name ("SIdUndeclared", ...).
String ScriptMessage(const char* name);
// Raises the message; one that ends in ": " is completed with the name
// between apostrophes.
[[noreturn]] void RaiseScriptError(const char* messageName, const String& name = String());

struct TscTypeRec {
  TscVarType Typ = fvtVariant;
  String TypeName;
};

// The type of the item the name finds in the script or its parents;
// fvtClass when there is none.
TscVarType ScriptTypeOfName(const String& name, const TscScript* script);
// Both names are registered classes and the second inherits from the first.
bool ScriptClassesCompatible(const String& class1, const String& class2, const TscScript* script);
// Whether R may stand beside (or be given to) L.
bool ScriptOperandsCompatible(const TscTypeRec& l, const TscTypeRec& r, const TscScript* script);
// As above, but a float never fits an integer target.
bool ScriptAssignCompatible(const TscCustomVariable* target, const TscCustomVariable* value,
                            const TscScript* script);
bool ScriptAssignCompatible(const TscTypeRec& target, const TscTypeRec& value,
                            const TscScript* script);

// The value of a literal as the intermediate program writes it: 'text',
// decimal or $hexadecimal integers (32-bit when they fit), or a float with a
// point as decimal separator. Empty text gives Empty.
Variant LiteralToVariant(const String& text);
Variant ArgRecordToVariant(const rtl::TVarRec& arg);

// A callable item from a declaration such as
// "procedure Delete(var s: String; from, count: Integer)"; one parameter item
// per declared parameter. The caller owns the result.
TscCustomVariable* ParseMethodDeclaration(const String& syntax, const TscScript* script);

// "12:7" gives (7, 12); empty text (0, 0).
QPoint ScriptPosToPoint(const String& pos);

// Fills `root` with what the script knows, for code completion and the
// function list: children "Functions" (by category), "Classes", "Types",
// "Variables" and "Constants" holding "item" elements whose text attribute
// describes one declaration.
void BuildScriptTypeTree(const TscScript* script, TscXMLItem* root, bool functionsOnly);

}  // namespace sc
