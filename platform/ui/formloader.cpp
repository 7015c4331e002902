/*
 * Reads a text description of a component tree and either builds it onto a root component or
 * checks it against class information. TParser turns the text into a tree of TFormObject without
 * touching any component; TLoader then walks that tree, creating children and setting properties,
 * and TChecker walks the same tree but creates nothing. References between components are
 * collected during the walk and resolved after it, since they may point forward. Faults in the
 * description are raised through Fail as EFilerError with the source and line, and the first one
 * ends the work.
 */
#include "platform/ui/formloader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

#include "platform/graphics/color.h"
#include "platform/graphics/graphics.h"
#include "platform/rtl/classregistry.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/stringlist.h"
#include "platform/rtl/typinfo.h"
#include "platform/rtl/variant.h"
#include "platform/ui/actnlist.h"
#include "platform/ui/controls.h"
#include "platform/ui/forms.h"
#include "platform/ui/menus.h"

namespace ui {

namespace {

// Builds messages such as "main.form(12): 'end' expected". CreateChild relies on the "(" to tell a
// message that already has its position from one that still needs it.
[[noreturn]] void Fail(const String& source, int line, const String& what) {
  throw rtl::EFilerError(QStringLiteral("%1(%2): %3")
                             .arg(source.isEmpty() ? QStringLiteral("window description") : source)
                             .arg(line)
                             .arg(what));
}

// ------------------------------------------------------------------ parser --

enum TTokenKind { tkEnd, tkIdent, tkString, tkNumber, tkSymbol };

struct TToken {
  TTokenKind Kind = tkEnd;
  String Text;
  bool IsFloat = false;
  int Line = 1;
};

// A recursive descent parser with one token of lookahead. FTok is the token not yet consumed: each
// Parse method starts with it on the first token of its construct and leaves it just past the last
// one.
class TParser {
 public:
  TParser(const String& text, const String& source) : FText(text), FSource(source) { Next(); }

  // Properties and children may be mixed in the text, but they go into separate lists, so their
  // order relative to each other is lost. "object" and "inherited" are treated alike.
  TFormObject ParseObject() {
    if (!IsIdent("object") && !IsIdent("inherited")) Error(QStringLiteral("'object' expected"));
    const TNesting nesting(this);
    TFormObject obj;
    // Taken before Next, so that later errors about this object point at its first word even when
    // the name is on another line.
    obj.Line = FTok.Line;
    Next();
    if (FTok.Kind != tkIdent) Error(QStringLiteral("Component name expected"));
    obj.Name = FTok.Text;
    Next();
    if (IsSymbol(':')) {
      Next();
      if (FTok.Kind != tkIdent) Error(QStringLiteral("Class name expected"));
      obj.ClassName = FTok.Text;
      Next();
    } else {
      // "object TClass" without a name
      obj.ClassName = obj.Name;
      obj.Name.clear();
    }
    for (;;) {
      if (FTok.Kind == tkEnd) Error(QStringLiteral("'end' expected"));
      // "end", "object" and "inherited" are tested before ParseProperty, so a property cannot have
      // one of these names.
      if (IsIdent("end")) {
        Next();
        break;
      }
      if (IsIdent("object") || IsIdent("inherited")) {
        obj.Children.push_back(ParseObject());
        continue;
      }
      obj.Properties.push_back(ParseProperty());
    }
    return obj;
  }

  void ExpectEnd() {
    if (FTok.Kind != tkEnd) Error(QStringLiteral("Text after the last 'end'"));
  }

 private:
  TFormProperty ParseProperty() {
    TFormProperty p;
    p.Line = FTok.Line;
    if (FTok.Kind != tkIdent) Error(QStringLiteral("Property name expected"));
    // A dotted name such as "Font.Size" arrives as one token, because Next takes dots into
    // identifiers; TLoader::SetProperty splits it.
    p.Name = FTok.Text;
    Next();
    if (!IsSymbol('=')) Error(QStringLiteral("'=' expected after %1").arg(p.Name));
    Next();
    p.Value = ParseValue();
    return p;
  }

  TFormValue ParseValue() {
    const TNesting nesting(this);
    TFormValue v;
    switch (FTok.Kind) {
      case tkString:
        v.Kind = fvString;
        v.Text = FTok.Text;
        Next();
        // Long strings may be split over lines: 'ab' + 'cd' gives one value "abcd".
        while (IsSymbol('+')) {
          Next();
          if (FTok.Kind != tkString) Error(QStringLiteral("String expected after '+'"));
          v.Text += FTok.Text;
          Next();
        }
        return v;
      case tkNumber:
        v.Kind = FTok.IsFloat ? fvFloat : fvInteger;
        v.Text = FTok.Text;
        Next();
        return v;
      case tkIdent:
        v.Kind = fvIdent;
        v.Text = FTok.Text;
        Next();
        return v;
      // An opening bracket is handled below the switch; the other token kinds have returned or
      // raised by then.
      case tkSymbol:
        break;
      case tkEnd:
        Error(QStringLiteral("Value expected"));
    }
    if (IsSymbol('[')) {
      v.Kind = fvSet;
      Next();
      // Elements are plain names or numbers, not nested values. After a comma the loop tests for
      // "]" again, so "[a, b,]" is accepted, and "[]" gives an empty set. The end of the text is
      // neither a name nor a number and so raises here instead of looping.
      while (!IsSymbol(']')) {
        if (FTok.Kind != tkIdent && FTok.Kind != tkNumber)
          Error(QStringLiteral("Set element expected"));
        TFormValue item;
        item.Kind = FTok.Kind == tkIdent ? fvIdent : fvInteger;
        item.Text = FTok.Text;
        v.Items.push_back(item);
        Next();
        if (IsSymbol(','))
          Next();
        else if (!IsSymbol(']'))
          Error(QStringLiteral("',' or ']' expected"));
      }
      Next();
      return v;
    }
    if (IsSymbol('(')) {
      v.Kind = fvList;
      Next();
      // List items are separated by white space alone, as in ('one' 'two'). A comma would reach
      // the "Unexpected" error at the end of this method.
      while (!IsSymbol(')')) {
        if (FTok.Kind == tkEnd) Error(QStringLiteral("')' expected"));
        v.Items.push_back(ParseValue());
      }
      Next();
      return v;
    }
    if (IsSymbol('<')) {
      v.Kind = fvCollection;
      Next();
      // Reads "item ... end" groups up to ">". Values inside an item go through ParseProperty and
      // ParseValue again, so a collection may hold further collections.
      while (!IsSymbol('>')) {
        if (!IsIdent("item")) Error(QStringLiteral("'item' expected"));
        Next();
        std::vector<TFormProperty> props;
        while (!IsIdent("end")) {
          if (FTok.Kind == tkEnd) Error(QStringLiteral("'end' expected"));
          props.push_back(ParseProperty());
        }
        Next();
        v.CollectionItems.push_back(std::move(props));
      }
      Next();
      return v;
    }
    // Reached for a symbol that opens no value. Error does not return, which is why no return
    // statement follows.
    Error(QStringLiteral("Unexpected '%1'").arg(FTok.Text));
  }

  // Objects, lists and collections inside each other, counted so a
  // deeply nested file is refused instead of exhausting the stack.
  static constexpr int MaxNesting = 100;
  // Counts one level for as long as it is in scope, so neighbours do not add up, only what
  // encloses them. Plain values count too: inside 100 nested objects a property's value would be
  // level 101 and is refused.
  struct TNesting {
    TParser* Parser;
    explicit TNesting(TParser* parser) : Parser(parser) {
      if (++Parser->FNesting > MaxNesting)
        Parser->Error(QStringLiteral("Nested more than %1 levels deep").arg(MaxNesting));
    }
    ~TNesting() { --Parser->FNesting; }
  };

  // The kind is compared as well as the text, so the string 'end' is not taken for the keyword.
  // Keywords match in any letter case.
  bool IsIdent(const char* word) const {
    return FTok.Kind == tkIdent && FTok.Text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
  }
  bool IsSymbol(char c) const {
    return FTok.Kind == tkSymbol && FTok.Text.size() == 1 && FTok.Text.at(0) == QLatin1Char(c);
  }
  [[noreturn]] void Error(const String& what) const { Fail(FSource, FTok.Line, what); }

  // Past the end this gives a null character, which equals none of the characters the callers test
  // for, so they need no bounds check of their own.
  QChar Peek(qsizetype ahead = 0) const {
    return FPos + ahead < FText.size() ? FText.at(FPos + ahead) : QChar();
  }

  void Next() {
    // white space and // comments
    for (;;) {
      while (FPos < FText.size() && FText.at(FPos).isSpace()) {
        if (FText.at(FPos) == QLatin1Char('\n')) ++FLine;
        ++FPos;
      }
      // The newline that ends a comment is left in place for the white space loop, which counts
      // it; skipping it here would put later line numbers one too low.
      if (Peek() == QLatin1Char('/') && Peek(1) == QLatin1Char('/')) {
        while (FPos < FText.size() && FText.at(FPos) != QLatin1Char('\n')) ++FPos;
        continue;
      }
      break;
    }
    // The fresh token has kind tkEnd and IsFloat false. At the end of the text it is left like
    // that, so further calls keep giving tkEnd.
    FTok = TToken();
    FTok.Line = FLine;
    if (FPos >= FText.size()) return;
    const QChar c = FText.at(FPos);
    if (c.isLetter() || c == QLatin1Char('_')) {
      const qsizetype start = FPos;
      while (FPos < FText.size() &&
             (FText.at(FPos).isLetterOrNumber() || FText.at(FPos) == QLatin1Char('_') ||
              FText.at(FPos) == QLatin1Char('.')))
        ++FPos;
      FTok.Kind = tkIdent;
      FTok.Text = FText.mid(start, FPos - start);
      return;
    }
    if (c == QLatin1Char('\'') || c == QLatin1Char('#')) {
      FTok.Kind = tkString;
      ReadString();
      return;
    }
    // A sign starts a number only when a digit or "$" follows. Otherwise "+" becomes a symbol,
    // which ParseValue needs for joining strings.
    if (c.isDigit() || c == QLatin1Char('$') ||
        ((c == QLatin1Char('-') || c == QLatin1Char('+')) &&
         (Peek(1).isDigit() || Peek(1) == QLatin1Char('$')))) {
      ReadNumber();
      return;
    }
    // Control characters and undecodable bytes: not a text description.
    if ((c.unicode() < 0x20 && c != QLatin1Char('\t')) || c == QChar::ReplacementCharacter ||
        c.category() == QChar::Other_Control)
      Fail(FSource, FLine,
           QStringLiteral("Unreadable character (code %1): not a text description")
               .arg(c.unicode()));
    // Any other character becomes a symbol of one character; whether it fits at this place is for
    // the Parse methods to decide.
    FTok.Kind = tkSymbol;
    FTok.Text = QString(c);
    ++FPos;
  }

  // Quoted runs and character codes that touch each other form one string: 'It''s'#13#10'ok' is
  // "It's", a line break and "ok". White space ends the string, and the next piece then needs a
  // "+".
  void ReadString() {
    String s;
    for (;;) {
      if (Peek() == QLatin1Char('\'')) {
        ++FPos;
        for (;;) {
          // A string may not run over the end of its line, so a forgotten quote is reported on the
          // line where it is missing.
          if (FPos >= FText.size() || FText.at(FPos) == QLatin1Char('\n'))
            Fail(FSource, FLine, QStringLiteral("Unterminated string"));
          if (FText.at(FPos) == QLatin1Char('\'')) {
            // Two quotes in a row stand for one quote inside the string; a single one closes the
            // run.
            if (Peek(1) == QLatin1Char('\'')) {
              s += QLatin1Char('\'');
              FPos += 2;
              continue;
            }
            ++FPos;
            break;
          }
          s += FText.at(FPos++);
        }
      } else if (Peek() == QLatin1Char('#')) {
        ++FPos;
        const qsizetype start = FPos;
        while (FPos < FText.size() && FText.at(FPos).isDigit()) ++FPos;
        bool ok = false;
        const uint code = FText.mid(start, FPos - start).toUInt(&ok);
        // A "#" without digits fails the conversion and is refused too. Each code is one UTF-16
        // unit, so a character above 65535 takes two of them: #55357#56832 is U+1F600.
        if (!ok || code > 0xFFFF) Fail(FSource, FLine, QStringLiteral("Invalid character code"));
        s += QChar(char16_t(code));
      } else {
        break;
      }
    }
    FTok.Text = s;
  }

  // Finds where the number ends and whether it is a float, but does not convert it. "$" starts a
  // hexadecimal number, which has no fraction or exponent.
  void ReadNumber() {
    const qsizetype start = FPos;
    if (Peek() == QLatin1Char('-') || Peek() == QLatin1Char('+')) ++FPos;
    if (Peek() == QLatin1Char('$')) {
      ++FPos;
      while (FPos < FText.size() && isxdigit(FText.at(FPos).toLatin1())) ++FPos;
    } else {
      while (FPos < FText.size() && FText.at(FPos).isDigit()) ++FPos;
      // The dot belongs to the number only when a digit follows. In "1." it is left over and makes
      // the check below refuse the number.
      if (Peek() == QLatin1Char('.') && Peek(1).isDigit()) {
        FTok.IsFloat = true;
        ++FPos;
        while (FPos < FText.size() && FText.at(FPos).isDigit()) ++FPos;
      }
      if (Peek() == QLatin1Char('e') || Peek() == QLatin1Char('E')) {
        FTok.IsFloat = true;
        ++FPos;
        if (Peek() == QLatin1Char('-') || Peek() == QLatin1Char('+')) ++FPos;
        while (FPos < FText.size() && FText.at(FPos).isDigit()) ++FPos;
      }
    }
    FTok.Kind = tkNumber;
    FTok.Text = FText.mid(start, FPos - start);
    // A number runs into letters, digits or dots: "12px", "1.2.3", "$".
    const QChar after = Peek();
    // A "$" can be the last character only when no hexadecimal digit followed it.
    const bool noDigits = FTok.Text.endsWith(QLatin1Char('$'));
    if (noDigits || after.isLetterOrNumber() || after == QLatin1Char('_') ||
        after == QLatin1Char('.')) {
      // Runs on to the end of the word so that the message quotes "12px" and not just "12".
      qsizetype end = FPos;
      while (end < FText.size() &&
             (FText.at(end).isLetterOrNumber() || FText.at(end) == QLatin1Char('_') ||
              FText.at(end) == QLatin1Char('.')))
        ++end;
      Fail(FSource, FLine,
           QStringLiteral("Invalid number '%1'").arg(FText.mid(start, end - start)));
    }
  }

  // A reference, not a copy: the text has to outlive the parser, as it does in ParseFormText.
  const String& FText;
  String FSource;
  qsizetype FPos = 0;
  int FLine = 1;
  int FNesting = 0;
  TToken FTok;
};

// ------------------------------------------------------------------ loader --

bool ParseInteger(const String& text, rtl::Int64& value) {
  bool ok = false;
  String t = text;
  bool negative = false;
  if (t.startsWith(QLatin1Char('-')) || t.startsWith(QLatin1Char('+'))) {
    negative = t.startsWith(QLatin1Char('-'));
    t = t.mid(1);
  }
  if (t.startsWith(QLatin1Char('$')))
    value = qint64(t.mid(1).toULongLong(&ok, 16));
  else
    value = t.toLongLong(&ok, 10);
  if (negative) value = -value;
  return ok;
}

// What a load and a check of a description say about the same faults.
String UnknownPropertyText(const String& name) {
  return QStringLiteral("Unknown property: '%1'").arg(name);
}

String MethodNotFoundText(const String& method, const rtl::TClassInfo* rootClass) {
  return QStringLiteral("Method '%1' not found in %2").arg(method, rootClass->ClassName());
}

// Climbs from `cls` through its ancestors, so a description of a TFileDialog fits a TSaveDialog
// but not the other way round. A null class matches nothing.
bool ClassMatches(const rtl::TClassInfo* cls, const String& name) {
  for (; cls; cls = cls->ClassParent())
    if (cls->ClassName().compare(name, Qt::CaseInsensitive) == 0) return true;
  return false;
}

// Raises when the description's top object is not of `rootClass`.
void CheckRootClass(const rtl::TClassInfo* rootClass, const TFormObject& top,
                    const String& source) {
  if (!ClassMatches(rootClass, top.ClassName))
    Fail(source, top.Line,
         QStringLiteral("The description is of a %1, not of a %2")
             .arg(top.ClassName, rootClass->ClassName()));
}

// Serves one load: the lists of references and of loaded components are filled during Load and not
// cleared afterwards.
class TLoader {
 public:
  TLoader(rtl::TComponent* root, const String& source, const String& baseDir)
      : FRoot(root), FSource(source), FBaseDir(baseDir) {}

  // Sets properties and creates children first, then resolves references, then calls Loaded on the
  // children in the order they were met, and on the root last. A failure still calls Loaded on
  // everything begun, so that no component stays in the loading state, and then passes the error
  // on. What was set or created up to then is not undone.
  void Load(const TFormObject& top) {
    CheckRootClass(FRoot->ClassType(), top, FSource);
    FRoot->BeginLoading();
    try {
      if (!top.Name.isEmpty()) FRoot->SetName(top.Name);
      Apply(FRoot, top);
      for (const Fixup& f : FFixups) Resolve(f);
    } catch (...) {
      for (rtl::TComponent* c : FLoaded) c->Loaded();
      FRoot->Loaded();
      throw;
    }
    for (rtl::TComponent* c : FLoaded) c->Loaded();
    FRoot->Loaded();
  }

 private:
  // A reference to a component by name, kept until the whole tree exists. Prop points at the
  // record GetPropInfo returned, not at a local, so it can still be used after SetObjectValue
  // returns.
  struct Fixup {
    rtl::TObject* Object;
    const rtl::TPropInfo* Prop;
    String Name;
    int Line;
  };

  // An object's own properties are set before its children are created, wherever they stood in the
  // text.
  void Apply(rtl::TComponent* comp, const TFormObject& obj) {
    for (const TFormProperty& p : obj.Properties) SetProperty(comp, p);
    for (const TFormObject& child : obj.Children) CreateChild(comp, child);
  }

  // Takes the component the root already has under this name, or else creates one by class name.
  // The root is the owner at every depth, since names are looked up there; `parent` only decides
  // where the component is attached.
  void CreateChild(rtl::TComponent* parent, const TFormObject& obj) {
    rtl::TComponent* comp = nullptr;
    try {
      if (!obj.Name.isEmpty()) comp = FRoot->FindComponent(obj.Name);
      // A component made before the load may be described once. If it is already in FLoaded, this
      // description has used the name before, so a second "object Panel1" is refused.
      if (comp && std::find(FLoaded.begin(), FLoaded.end(), comp) != FLoaded.end())
        Fail(FSource, obj.Line, QStringLiteral("Duplicate component name '%1'").arg(obj.Name));
      if (comp && !ClassMatches(comp->ClassType(), obj.ClassName))
        Fail(FSource, obj.Line, QStringLiteral("%1 is no %2").arg(obj.Name, obj.ClassName));
      if (!comp) {
        comp = rtl::CreateComponent(obj.ClassName, FRoot);
        comp->SetName(obj.Name);
      }
    } catch (const rtl::EFilerError& e) {
      // Raised by Fail above, so the position is already in the message. An error from creating or
      // naming the component lacks it and gets it below.
      if (e.Message().contains(QLatin1Char('('))) throw;
      Fail(FSource, obj.Line, e.Message());
    } catch (const rtl::Exception& e) {
      Fail(FSource, obj.Line, e.Message());
    }
    comp->BeginLoading();
    // Recorded right after BeginLoading, so that the matching Loaded call in Load happens even if
    // a later step for this component fails.
    FLoaded.push_back(comp);
    try {
      auto* control = dynamic_cast<TControl*>(comp);
      auto* container = dynamic_cast<TWinControl*>(parent);
      // Done before the component's own properties are applied. A component that is no control,
      // such as a timer inside a panel, is created but gets no parent.
      if (control && container) control->SetParent(container);
      // Menu items join the menu or item they are described in, actions
      // the list they are described in.
      if (auto* item = dynamic_cast<TMenuItem*>(comp)) {
        if (auto* menu = dynamic_cast<TMenu*>(parent)) menu->Items()->Add(item);
        if (auto* owner = dynamic_cast<TMenuItem*>(parent)) owner->Add(item);
      }
      if (auto* action = dynamic_cast<TAction*>(comp))
        if (auto* list = dynamic_cast<TActionList*>(parent)) action->SetActionList(list);
      // The form's field of the same name, when it publishes one.
      if (!obj.Name.isEmpty()) {
        // A root without such a property is no error: the component is then reachable by name
        // alone.
        const rtl::TPropInfo* field = rtl::GetPropInfo(FRoot, obj.Name);
        if (field && field->PropType->Kind == rtl::tkClass && field->Writable())
          rtl::SetObjectProp(FRoot, *field, comp);
      }
    } catch (const rtl::Exception& e) {
      Fail(FSource, obj.Line, e.Message());
    }
    // Outside the try block: errors from properties and children already name their own line and
    // must not be given this object's.
    Apply(comp, obj);
  }

  // Follows a dotted name object by object: for "Font.Size" the loop fetches the Font object, and
  // Size is then set on that. A name without a dot skips the loop. It takes any TObject because
  // collection items are set through it as well.
  void SetProperty(rtl::TObject* obj, const TFormProperty& p) {
    const QStringList path = p.Name.split(QLatin1Char('.'));
    rtl::TObject* target = obj;
    try {
      for (qsizetype i = 0; i + 1 < path.size(); ++i) {
        const rtl::TPropInfo* sub = rtl::GetPropInfo(target, path[i]);
        if (!sub || sub->PropType->Kind != rtl::tkClass)
          Fail(FSource, p.Line, UnknownPropertyText(p.Name));
        target = rtl::GetObjectProp(target, *sub);
        if (!target)
          Fail(FSource, p.Line, QStringLiteral("Property '%1' has no object").arg(path[i]));
      }
      const rtl::TPropInfo* prop = rtl::GetPropInfo(target, path.last());
      if (!prop) Fail(FSource, p.Line, UnknownPropertyText(p.Name));
      SetValue(target, *prop, p.Value, p.Line);
    } catch (const rtl::EFilerError&) {
      throw;
    } catch (const rtl::Exception& e) {
      Fail(FSource, p.Line, QStringLiteral("%1: %2").arg(p.Name, e.Message()));
    }
  }

  // The property's type picks the case, and the value must then be of a kind that case accepts.
  // The setters themselves are left to the rtl functions.
  void SetValue(rtl::TObject* obj, const rtl::TPropInfo& prop, const TFormValue& v, int line) {
    const rtl::TTypeInfo* type = prop.PropType;
    // Fail throws, so nothing after a call of this runs; the cases below depend on that and have
    // no return after it.
    auto invalid = [&] {
      Fail(FSource, line, QStringLiteral("Invalid value for property '%1'").arg(prop.Name));
    };
    switch (type->Kind) {
      case rtl::tkInteger:
      case rtl::tkInt64:
      case rtl::tkChar:
      case rtl::tkWChar: {
        rtl::Int64 n = 0;
        // Numbers fit every type in this group. Names are accepted for a type called TColor, and a
        // string of exactly one character for a character type: 'A' gives 65.
        if (v.Kind == fvInteger) {
          if (!ParseInteger(v.Text, n)) invalid();
        } else if (v.Kind == fvIdent && type->Name == QLatin1String("TColor")) {
          gfx::TColor c = 0;
          if (!gfx::IdentToColor(v.Text, c)) invalid();
          n = c;
        } else if (v.Kind == fvString &&
                   (type->Kind == rtl::tkChar || type->Kind == rtl::tkWChar) &&
                   v.Text.size() == 1) {
          n = v.Text.at(0).unicode();
        } else {
          invalid();
        }
        rtl::SetOrdProp(obj, prop, n);
        return;
      }
      case rtl::tkEnumeration:
        if (v.Kind != fvIdent) invalid();
        rtl::SetEnumProp(obj, prop, v.Text);
        return;
      case rtl::tkSet: {
        if (v.Kind != fvSet) invalid();
        QStringList names;
        // The elements are put back into text form, so [a, b] is handed over as "[a,b]".
        for (const TFormValue& item : v.Items) names << item.Text;
        rtl::SetSetProp(obj, prop,
                        QStringLiteral("[") + names.join(QLatin1Char(',')) + QStringLiteral("]"));
        return;
      }
      case rtl::tkFloat: {
        if (v.Kind != fvFloat && v.Kind != fvInteger) invalid();
        bool ok = false;
        const double d = v.Text.toDouble(&ok);
        if (!ok) invalid();
        rtl::SetFloatProp(obj, prop, d);
        return;
      }
      case rtl::tkString:
      case rtl::tkLString:
      case rtl::tkWString:
      case rtl::tkUString:
        if (v.Kind != fvString) invalid();
        rtl::SetStrProp(obj, prop, v.Text);
        return;
      case rtl::tkMethod:
        if (v.Kind != fvIdent) invalid();
        // Handlers belong to the root, however deep the object that fires them. An unknown name is
        // found here, at load time, and not when the event first fires.
        if (!FRoot->ClassType()->FindMethod(v.Text))
          Fail(FSource, line, MethodNotFoundText(v.Text, FRoot->ClassType()));
        rtl::SetMethodProp(obj, prop, rtl::TMethod{FRoot, v.Text});
        return;
      case rtl::tkClass:
        SetObjectValue(obj, prop, v, line);
        return;
      case rtl::tkVariant:
        // A variant has no type of its own to go by, so the way the value is written decides:
        // quoted, whole or with a fraction. Names, sets and lists are refused.
        if (v.Kind == fvString)
          rtl::SetVariantProp(obj, prop, rtl::Variant(v.Text));
        else if (v.Kind == fvInteger)
          rtl::SetVariantProp(obj, prop, rtl::Variant(v.Text.toLongLong()));
        else if (v.Kind == fvFloat)
          rtl::SetVariantProp(obj, prop, rtl::Variant(v.Text.toDouble()));
        else
          invalid();
        return;
      default:
        invalid();
    }
  }

  // The kind of value decides: a string names a picture file, a name refers to a component, and a
  // list or collection refills the object the property already holds. Other kinds raise at the
  // end.
  void SetObjectValue(rtl::TObject* obj, const rtl::TPropInfo& prop, const TFormValue& v,
                      int line) {
    if (v.Kind == fvString) {
      // A picture named by its file, relative to the description's folder.
      rtl::TObject* target = rtl::GetObjectProp(obj, prop);
      auto* picture = dynamic_cast<gfx::TPicture*>(target);
      auto* graphic = dynamic_cast<gfx::TGraphic*>(target);  // a glyph bitmap
      // Also catches a property that holds no object, since both casts then give null.
      if (!picture && !graphic)
        Fail(FSource, line, QStringLiteral("Invalid value for property '%1'").arg(prop.Name));
      try {
        // An absolute file name is used as it stands; FBaseDir matters for relative ones.
        const QString file = QDir(FBaseDir).filePath(v.Text);
        if (picture) {
          picture->LoadFromFile(file);
        } else {
          gfx::TPicture loaded;  // any picture format, kept as a bitmap
          loaded.LoadFromFile(file);
          graphic->Assign(loaded.Bitmap());
          rtl::SetObjectProp(obj, prop, graphic);
        }
      } catch (const rtl::Exception& e) {
        Fail(FSource, line, QStringLiteral("%1: %2").arg(prop.Name, e.Message()));
      }
      return;
    }
    if (v.Kind == fvIdent) {
      // The named component may be described further down, so the assignment waits for Resolve.
      // The word nil comes this way too.
      FFixups.push_back(Fixup{obj, &prop, v.Text, line});
      return;
    }
    rtl::TObject* value = rtl::GetObjectProp(obj, prop);
    if (v.Kind == fvList) {
      auto* strings = dynamic_cast<rtl::TStrings*>(value);
      if (!strings)
        Fail(FSource, line, QStringLiteral("Property '%1' holds no string list").arg(prop.Name));
      // The described strings replace those the list had, rather than adding to them. Bare names
      // and whole numbers count as text, so (one 2 'three') gives three strings.
      strings->Clear();
      for (const TFormValue& item : v.Items) {
        if (item.Kind != fvString && item.Kind != fvIdent && item.Kind != fvInteger)
          Fail(FSource, line, QStringLiteral("Strings expected in '%1'").arg(prop.Name));
        strings->Add(item.Text);
      }
      return;
    }
    if (v.Kind == fvCollection) {
      auto* collection = dynamic_cast<rtl::TCollection*>(value);
      if (!collection)
        Fail(FSource, line, QStringLiteral("Property '%1' holds no collection").arg(prop.Name));
      collection->Clear();
      for (const auto& props : v.CollectionItems) {
        rtl::TCollectionItem* item = collection->Add();
        // Going through SetProperty gives items dotted names, references and nested collections as
        // well.
        for (const TFormProperty& p : props) SetProperty(item, p);
      }
      return;
    }
    Fail(FSource, line, QStringLiteral("Invalid value for property '%1'").arg(prop.Name));
  }

  // For nil the target stays null, which clears the property. The root's own name is compared
  // apart from the lookup, so that a component can refer to the root it belongs to.
  void Resolve(const Fixup& f) {
    rtl::TComponent* target = nullptr;
    if (f.Name.compare(QLatin1String("nil"), Qt::CaseInsensitive) != 0) {
      target = f.Name.compare(FRoot->Name(), Qt::CaseInsensitive) == 0
                   ? FRoot
                   : FRoot->FindComponent(f.Name);
      if (!target) Fail(FSource, f.Line, QStringLiteral("No component named '%1'").arg(f.Name));
    }
    try {
      rtl::SetObjectProp(f.Object, *f.Prop, target);
    } catch (const rtl::Exception& e) {
      Fail(FSource, f.Line, QStringLiteral("%1: %2").arg(f.Prop->Name, e.Message()));
    }
  }

  rtl::TComponent* FRoot;
  String FSource;
  String FBaseDir;
  std::vector<Fixup> FFixups;
  // Each child met so far, a parent before its children. It serves both for the closing Loaded
  // calls and for spotting a name used twice.
  std::vector<rtl::TComponent*> FLoaded;
};

}  // namespace

// Accepts exactly one top object; anything but white space and comments after its "end" is an
// error.
TFormObject ParseFormText(const String& text, const String& sourceName) {
  TParser parser(text, sourceName);
  TFormObject obj = parser.ParseObject();
  parser.ExpectEnd();
  return obj;
}

namespace {
void LoadParsed(rtl::TComponent* root, const String& text, const String& sourceName,
                const String& baseDir) {
  // Parsing finishes before the root is touched, so a syntax error leaves it as it was.
  const TFormObject top = ParseFormText(text, sourceName);
  TLoader(root, sourceName, baseDir).Load(top);
}
}  // namespace

// Plain text has no folder of its own, so relative picture names are looked up in the forms
// folder.
void LoadFormText(rtl::TComponent* root, const String& text, const String& sourceName) {
  LoadParsed(root, text, sourceName, FormsFolder());
}

namespace {

String ReadFormFile(const String& fileName) {
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly))
    throw rtl::EFOpenError(
        QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, file.errorString()));
  // Bytes that are not valid UTF-8 become the replacement character, which the parser refuses
  // where a token should start; a binary file is thus reported rather than misread.
  return QString::fromUtf8(file.readAll());
}

// Walks a parsed description over the class information alone.
class TChecker {
 public:
  TChecker(const rtl::TClassInfo* rootClass, const String& source)
      : FRootClass(rootClass), FSource(source) {}

  // Finds wrong classes, unknown properties and missing handlers without creating anything.
  // Whether values fit their types, references resolve and picture files exist shows only in a
  // real load.
  void Check(const TFormObject& top) {
    CheckRootClass(FRootClass, top, FSource);
    CheckObject(FRootClass, top);
  }

 private:
  void CheckObject(const rtl::TClassInfo* cls, const TFormObject& obj) {
    for (const TFormProperty& p : obj.Properties) CheckProperty(cls, p);
    for (const TFormObject& child : obj.Children) {
      // A child is judged by the class the description gives it, which has to be registered.
      const rtl::TClassInfo* childClass = rtl::GetClass(child.ClassName);
      if (!childClass) Fail(FSource, child.Line, rtl::ClassNotFoundMessage(child.ClassName));
      CheckObject(childClass, child);
    }
  }

  // Looks up just the part before the first dot: for "Font.Size" it checks that Font exists and
  // holds an object, but not that the object has a Size.
  void CheckProperty(const rtl::TClassInfo* cls, const TFormProperty& p) {
    const qsizetype dot = p.Name.indexOf(QLatin1Char('.'));
    const rtl::TPropInfo* prop = rtl::GetPropInfo(cls, dot < 0 ? p.Name : p.Name.left(dot));
    if (!prop || (dot >= 0 && prop->PropType->Kind != rtl::tkClass))
      Fail(FSource, p.Line, UnknownPropertyText(p.Name));
    // `cls` changes with every child, but handlers are looked up in the root's class, as in a
    // load.
    if (dot < 0 && prop->PropType->Kind == rtl::tkMethod && p.Value.Kind == fvIdent &&
        !FRootClass->FindMethod(p.Value.Text))
      Fail(FSource, p.Line, MethodNotFoundText(p.Value.Text, FRootClass));
  }

  const rtl::TClassInfo* FRootClass;
  String FSource;
};

}  // namespace

void LoadFormFile(rtl::TComponent* root, const String& fileName) {
  const String text = ReadFormFile(fileName);
  const QFileInfo info(fileName);
  // Absolute paths make messages name the file in full and let pictures be found beside it,
  // whatever folder it was given relative to.
  LoadParsed(root, text, info.absoluteFilePath(), info.absolutePath());
}

// An existing path is used as given. Otherwise "main" and "main.form" both lead to main.form in
// the forms folder; that file is not tested for, so a wrong name shows up when it is opened.
String FormFile(const String& name) {
  if (QFileInfo::exists(name)) return name;
  return QDir(FormsFolder())
      .filePath(name.endsWith(QLatin1String(".form")) ? name : name + QStringLiteral(".form"));
}

// Needs a class but no instance. It returns normally when no fault is found and raises at the
// first one otherwise.
void CheckFormFile(const rtl::TClassInfo* rootClass, const String& fileName) {
  const String text = ReadFormFile(fileName);
  const String source = QFileInfo(fileName).absoluteFilePath();
  TChecker(rootClass, source).Check(ParseFormText(text, source));
}

}  // namespace ui
