/*
 * Turns script source text into typed items and checks how their types fit together, then lists
 * registered items as text again. Both ScriptAssignCompatible overloads lead to
 * ScriptOperandsCompatible, which consults ScriptClassesCompatible for two class operands.
 * ParseMethodDeclaration moves one DeclReader from left to right and asks ScriptTypeOfName and
 * LiteralToVariant for types and defaults, so types and named constants must be in the script
 * before a declaration that mentions them is parsed. BuildScriptTypeTree walks the script's items
 * in the other direction, into an XML tree. No state is kept between calls.
 */
#include "report/script/typetools.h"

#include "platform/rtl/convert.h"
#include "platform/rtl/formatsettings.h"
#include "platform/rtl/strutils.h"
#include "platform/rtl/typinfo.h"
#include "report/script/helpers.h"
#include "report/script/script.h"
#include "report/script/scriptmessages.h"
#include "report/script/scriptxml.h"

namespace sc {

String ScriptMessage(const char* name) { return rpt::rptScriptMessage(QString::fromLatin1(name)); }

// The shape of the message text decides what happens to the name. The ": " ending is tested first,
// then "%s", which is replaced by the name; a text with neither is thrown as it stands and the
// name is dropped.
void RaiseScriptError(const char* messageName, const String& name) {
  String text = ScriptMessage(messageName);
  if (text.endsWith(QLatin1String(": ")))
    text += QLatin1Char('\'') + name + QLatin1Char('\'');
  else if (text.contains(QLatin1String("%s")))
    text = rtl::Format(text, {name});
  throw rtl::Exception(text);
}

TscVarType ScriptTypeOfName(const String& name, const TscScript* script) {
  // The fallback raises no error, so a caller that must reject unknown types has to look the name
  // up itself. ParseMethodDeclaration depends on it for procedures, whose type name is empty.
  if (name.isEmpty() || !script) return fvtClass;
  TscCustomVariable* item = script->Find(name);
  return item ? item->Typ() : fvtClass;
}

bool ScriptClassesCompatible(const String& class1, const String& class2, const TscScript* script) {
  TscClassVariable* c1 = script->FindClass(class1);
  TscClassVariable* c2 = script->FindClass(class2);
  if (!c1 || !c2) return false;
  // Two names for one registered class match before the class references are needed, so a class
  // without a reference is still compatible with itself.
  if (c1 == c2) return true;
  if (!c1->ClassRef() || !c2->ClassRef()) return false;
  // The direction matters: class1 is the expected base and class2 the class supplied. A descendant
  // fits where its ancestor is expected, not the reverse.
  return c2->ClassRef()->InheritsFrom(c1->ClassRef());
}

bool ScriptOperandsCompatible(const TscTypeRec& l, const TscTypeRec& r, const TscScript* script) {
  const TscVarType rt = r.Typ;
  // Handled before the switch because the cases below do not list a variant on the right. A
  // constructor on the left falls through to the default and is refused.
  if (rt == fvtVariant && l.Typ != fvtConstructor) return true;
  switch (l.Typ) {
    case fvtInt:
    case fvtInt64:
      return rt == fvtInt || rt == fvtFloat || rt == fvtEnum || rt == fvtInt64;
    case fvtBool:
      return rt == fvtBool;
    case fvtFloat:
      return rt == fvtInt || rt == fvtFloat;
    case fvtChar:
    case fvtString:
      return rt == fvtChar || rt == fvtString;
    case fvtClass:
      return rt == fvtClass && ScriptClassesCompatible(l.TypeName, r.TypeName, script);
    // Only the fact that both are arrays counts; element types are not compared.
    case fvtArray:
      return rt == fvtArray;
    case fvtVariant:
      return true;
    // An enumeration mixes with plain integers, but two enumerations must carry the same type
    // name.
    case fvtEnum:
      return rt == fvtInt || rt == fvtInt64 ||
             (rt == fvtEnum && rtl::SameText(l.TypeName, r.TypeName));
    default:
      return false;
  }
}

bool ScriptAssignCompatible(const TscTypeRec& target, const TscTypeRec& value,
                            const TscScript* script) {
  // Operands may mix an integer with a float, as in 1 + 2.5, so the general rule would let this
  // pair through. Storing a float in an fvtInt target has to be refused before that rule is asked.
  if (target.Typ == fvtInt && value.Typ == fvtFloat) return false;
  return ScriptOperandsCompatible(target, value, script);
}

bool ScriptAssignCompatible(const TscCustomVariable* target, const TscCustomVariable* value,
                            const TscScript* script) {
  return ScriptAssignCompatible(TscTypeRec{target->Typ(), target->TypeName()},
                                TscTypeRec{value->Typ(), value->TypeName()}, script);
}

Variant LiteralToVariant(const String& text) {
  if (text.isEmpty()) return Variant();
  // Cuts one character from each end: 'abc' is five characters long, so mid(1, 3) gives abc. The
  // closing apostrophe is assumed to be there.
  if (text.startsWith(QLatin1Char('\''))) return Variant(text.mid(1, text.size() - 2));
  rtl::Int64 i = 0;
  // Integers are tried first, so 5 stays an integer and only text that fails here, such as 1.5,
  // reaches the float conversion.
  if (rtl::TryStrToInt64(text, i)) {
    // 2147483647 still becomes an int, while 2147483648 is kept as a 64-bit value.
    if (i >= -2147483648LL && i <= 2147483647LL) return Variant(int(i));
    return Variant(static_cast<long long>(i));
  }
  // The separator is changed on a local copy, so a literal reads the same under every locale and
  // the application's own settings stay as they are.
  rtl::TFormatSettings settings = rtl::FormatSettings();
  settings.DecimalSeparator = u'.';
  return Variant(double(rtl::StrToFloat(text, settings)));
}

// Characters and strings both become string variants, a pointer becomes its address as a 64-bit
// number, and a kind not listed gives an empty variant.
Variant ArgRecordToVariant(const rtl::TVarRec& arg) {
  switch (arg.kind()) {
    case rtl::TVarRec::vtInteger:
      return Variant(int(arg.asInt64()));
    case rtl::TVarRec::vtInt64:
      return Variant(static_cast<long long>(arg.asInt64()));
    case rtl::TVarRec::vtExtended:
      return Variant(double(arg.asExtended()));
    case rtl::TVarRec::vtString:
    case rtl::TVarRec::vtChar:
      return Variant(arg.asString());
    case rtl::TVarRec::vtBoolean:
      return Variant(arg.asInt64() != 0);
    case rtl::TVarRec::vtPointer:
      return Variant(static_cast<long long>(reinterpret_cast<std::intptr_t>(arg.asPointer())));
  }
  return Variant();
}

namespace {

// Reads a method declaration: words, numbers, quoted texts and single
// punctuation characters, blanks skipped.
class DeclReader {
 public:
  DeclReader(const String& text, bool extended) : FText(text), FExtended(extended) {}

  // Digits are accepted in first position too, which lets Word read numbers as well as names. The
  // extended character set adds codes 128 to 255.
  bool IsIdentChar(QChar c) const {
    const char16_t u = c.unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_' ||
           (FExtended && u >= 128 && u <= 255);
  }
  // Control characters count as blanks, so a declaration may contain tabs and line breaks.
  void SkipBlanks() {
    while (FPos < FText.size() && FText[FPos].unicode() <= ' ') ++FPos;
  }
  // Returns a null character at the end of the text, which equals none of the punctuation the
  // parser tests for.
  QChar Peek() {
    SkipBlanks();
    return FPos < FText.size() ? FText[FPos] : QChar();
  }
  // Gives empty text without moving past the character when punctuation comes next. A loop must
  // therefore also consume with Char, or it would never advance.
  String Word() {
    SkipBlanks();
    const qsizetype start = FPos;
    while (FPos < FText.size() && IsIdentChar(FText[FPos])) ++FPos;
    return FText.mid(start, FPos - start);
  }
  QChar Char() {
    QChar c = Peek();
    if (FPos < FText.size()) ++FPos;
    return c;
  }
  // A default value: number, 'text', -number or a name.
  String Literal() {
    SkipBlanks();
    if (FPos < FText.size() && FText[FPos] == QLatin1Char('\'')) {
      // Both apostrophes stay in the result, because LiteralToVariant recognises a string by the
      // leading one. Text that is never closed runs to the end.
      const qsizetype start = FPos++;
      while (FPos < FText.size() && FText[FPos] != QLatin1Char('\'')) ++FPos;
      if (FPos < FText.size()) ++FPos;
      return FText.mid(start, FPos - start);
    }
    String sign;
    if (FPos < FText.size() && FText[FPos] == QLatin1Char('-')) {
      sign = QStringLiteral("-");
      ++FPos;
    }
    // Blanks between the sign and the number are dropped, so "- 5" is returned as "-5".
    SkipBlanks();
    const qsizetype start = FPos;
    // The point and the dollar sign are no identifier characters, but without them 1.5 and $FF
    // would be cut apart.
    while (FPos < FText.size() && (IsIdentChar(FText[FPos]) || FText[FPos] == QLatin1Char('.') ||
                                   FText[FPos] == QLatin1Char('$')))
      ++FPos;
    return sign + FText.mid(start, FPos - start);
  }
  bool AtEnd() {
    SkipBlanks();
    return FPos >= FText.size();
  }

 private:
  // Held by value, since the reader for the result type is built from a temporary string.
  const String FText;
  qsizetype FPos = 0;
  bool FExtended;
};

}  // namespace

// Reads the kind, name and result type, then one parameter group per turn of the loop. For
// "procedure Delete(var s: String; from, count: Integer)" the first turn adds s as a var parameter
// and the second adds from and count. Malformed text raises nothing here: the loop stops and the
// item keeps the parameters read so far.
TscCustomVariable* ParseMethodDeclaration(const String& syntax, const TscScript* script) {
  DeclReader r(syntax, script && script->ExtendedCharset());
  String kind = r.Word().toLower();
  bool isMacro = false;
  // The prefix is joined to the kind: "macrofunction" sets the flag and leaves "function" for the
  // test below.
  if (kind.startsWith(QLatin1String("macro"))) {
    isMacro = true;
    kind = kind.mid(5);
  }
  const String name = r.Word();
  String typeName;
  if (kind == QLatin1String("function")) {
    // Parameters have colons too, so the last one is taken: "function F(a: Integer): String"
    // yields String. A second reader is used so that the first stays in front of the parenthesis.
    const qsizetype colon = syntax.lastIndexOf(QLatin1Char(':'));
    if (colon >= 0) {
      DeclReader tr(syntax.mid(colon + 1), script && script->ExtendedCharset());
      typeName = tr.Word();
    }
  }
  auto* item = new TscCustomVariable(name, ScriptTypeOfName(typeName, script), typeName);
  item->SetIsMacro(isMacro);
  if (r.Peek() != QLatin1Char('(')) return item;
  r.Char();
  while (!r.AtEnd()) {
    bool isVar = false;
    std::vector<String> names;
    String word = r.Word();
    // The modifier is read once and holds for the whole group, so "var a, b: Integer" makes both
    // var parameters. "out" is treated like "var", and "const" is skipped without being recorded.
    if (word.compare(QLatin1String("var"), Qt::CaseInsensitive) == 0 ||
        word.compare(QLatin1String("out"), Qt::CaseInsensitive) == 0) {
      isVar = true;
      word = r.Word();
    } else if (word.compare(QLatin1String("const"), Qt::CaseInsensitive) == 0) {
      word = r.Word();
    }
    // For an empty list "()" no word is found and the next character is the closing parenthesis,
    // so the loop ends at the colon test with nothing added.
    if (!word.isEmpty()) names.push_back(word);
    QChar c = r.Char();
    while (c == QLatin1Char(',')) {
      names.push_back(r.Word());
      c = r.Char();
    }
    if (c != QLatin1Char(':')) break;  // names without a type are not added
    String paramType = r.Word();
    // Only the first word, "array", remains as the type name; the element type is read merely to
    // reach the separator behind it.
    if (r.Peek().isLetter()) {  // "array of const" and the like
      const String of = r.Word();
      if (of.compare(QLatin1String("of"), Qt::CaseInsensitive) == 0) r.Word();
    }
    bool hasDefault = false;
    Variant defValue;
    c = r.Char();
    if (c == QLatin1Char('=')) {
      hasDefault = true;
      const String literal = r.Literal();
      const QChar first = literal.isEmpty() ? QChar() : literal[0];
      // The first character tells a literal from a name. A name is looked up among the script's
      // items and its present value copied into the default; if it is not found, the parameter
      // still counts as having a default, with an empty value.
      if (first == QLatin1Char('\'') || first == QLatin1Char('-') || first == QLatin1Char('$') ||
          first.isDigit()) {
        defValue = LiteralToVariant(literal);
      } else if (TscCustomVariable* known = script ? script->Find(literal) : nullptr) {
        defValue = known->GetValue();
      }
      // Reads the separator behind the default, so the test at the end of the loop sees the same
      // kind of character with or without one.
      c = r.Char();
    }
    const TscVarType typ = ScriptTypeOfName(paramType, script);
    for (size_t i = 0; i < names.size(); ++i) {
      // A default belongs to the last name of its group: in "a, b: Integer = 5" only b gets 5.
      const bool last = i + 1 == names.size();
      auto* p = new TscParamItem(names[i], typ, paramType, last && hasDefault, isVar);
      if (last && hasDefault) {
        p->SetDefValue(defValue);
        p->SetValue(defValue);
      }
      item->Add(p);
    }
    if (c != QLatin1Char(';')) break;
  }
  return item;
}

QPoint ScriptPosToPoint(const String& pos) {
  if (pos.isEmpty()) return QPoint(0, 0);
  const qsizetype colon = pos.indexOf(QLatin1Char(':'));
  // A lone number is the line: "12" gives (0, 12). Parts that are not numbers become 0 through
  // toInt.
  if (colon < 0) return QPoint(0, pos.toInt());
  return QPoint(pos.mid(colon + 1).toInt(), pos.left(colon).toInt());
}

namespace {

// The item's text holds raw attributes, which is why a caller can append a further one, such as
// the description, to Text().
TscXMLItem* AddItem(TscXMLItem* parent, const String& text) {
  TscXMLItem* item = parent->Add();
  item->SetName(QStringLiteral("item"));
  item->SetText(QStringLiteral("text=\"") + text + QLatin1Char('"'));
  return item;
}

String MemberText(TscCustomHelper* member) {
  if (auto* p = dynamic_cast<TscPropertyHelper*>(member))
    return QStringLiteral("property ") + p->Name() + QStringLiteral(": ") + p->GetFullTypeName();
  if (auto* m = dynamic_cast<TscMethodHelper*>(member)) {
    // The first word of the syntax is replaced and the rest kept from the blank onwards: "function
    // Items(I: Integer): T" becomes "index property Items(I: Integer): T".
    if (!m->IndexMethod()) return m->Syntax();
    const qsizetype blank = m->Syntax().indexOf(QLatin1Char(' '));
    return QStringLiteral("index property") + (blank < 0 ? String() : m->Syntax().mid(blank));
  }
  return QStringLiteral("event ") + member->Name();
}

}  // namespace

void BuildScriptTypeTree(const TscScript* script, TscXMLItem* root, bool functionsOnly) {
  // FindItem's results are used without a null test, here and for the categories below, so it has
  // to yield an element for each name asked.
  TscXMLItem* functions = root->FindItem(QStringLiteral("Functions"));
  TscXMLItem* classes = root->FindItem(QStringLiteral("Classes"));
  TscXMLItem* types = root->FindItem(QStringLiteral("Types"));
  TscXMLItem* variables = root->FindItem(QStringLiteral("Variables"));
  TscXMLItem* constants = root->FindItem(QStringLiteral("Constants"));
  // Enumeration values gathered per type, in the order met.
  std::vector<std::pair<String, QStringList>> enums;
  for (int i = 0; i < script->Count(); ++i) {
    rtl::TObject* item = script->Items(i);
    if (auto* m = dynamic_cast<TscMethodHelper*>(item)) {
      TscXMLItem* category = functions->FindItem(m->Category());
      category->SetText(QStringLiteral("text=\"") + m->Category() + QLatin1Char('"'));
      TscXMLItem* f = AddItem(category, m->Syntax());
      f->SetText(f->Text() + QStringLiteral(" description=\"") + m->Description() +
                 QLatin1Char('"'));
      continue;
    }
    // Placed after the method branch, so functions are listed in both modes.
    if (functionsOnly) continue;
    if (auto* c = dynamic_cast<TscClassVariable*>(item)) {
      TscXMLItem* cls = AddItem(
          classes, c->Name() + QStringLiteral(" = class(") + c->Ancestor() + QLatin1Char(')'));
      for (int k = 0; k < c->MembersCount(); ++k) AddItem(cls, MemberText(c->Members(k)));
    } else if (auto* v = dynamic_cast<TscVariable*>(item)) {
      if (v->Typ() == fvtEnum) {
        auto it = std::find_if(enums.begin(), enums.end(), [&](const auto& e) {
          return e.first.compare(v->TypeName(), Qt::CaseInsensitive) == 0;
        });
        if (it == enums.end()) {
          enums.emplace_back(v->TypeName(), QStringList());
          // Adding to the vector may move its elements and invalidate the iterator, so it is taken
          // afresh.
          it = enums.end() - 1;
        }
        // An item named like its type only opens the entry and is not listed among the values.
        if (v->Name().compare(v->TypeName(), Qt::CaseInsensitive) != 0) it->second << v->Name();
        continue;
      }
      String text = v->Name() + QStringLiteral(": ") + v->GetFullTypeName();
      // A read-only variable is shown as a constant with its value, for example "mrOk: Integer =
      // 1".
      if (v->IsReadOnly()) text += QStringLiteral(" = ") + rtl::VarToStr(v->GetValue());
      AddItem(v->IsReadOnly() ? constants : variables, text);
    }
  }
  // Written after the loop, because the values of one type are separate items and the list is
  // complete only when all have been seen.
  for (const auto& [name, values] : enums)
    AddItem(types,
            name + QStringLiteral(": (") + values.join(QStringLiteral(", ")) + QLatin1Char(')'));
}

}  // namespace sc
