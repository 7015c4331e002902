/*
 * Collects the names that completion can offer and works out what the text before the caret refers
 * to. The three fill functions turn script bindings, class members and parsed declarations into
 * items through the Add methods of TrptCompletionList, which all end in AddTo. rptCompletionPrefix
 * reduces the text to a dotted path, rptResolveExpressionType follows the parts of such a path to
 * a type name, and rptFillClassMembers takes a name of that kind. The first item added under a
 * name stays in its list, so the order of filling decides which type and line range are kept.
 */
#include "report/designer/codeeditor/completion.h"

#include "platform/rtl/published.h"
#include "report/designer/codeeditor/memotext.h"
#include "report/script/helpers.h"
#include "report/script/items.h"
#include "report/script/script.h"
#include "report/script/scriptxml.h"

namespace rpt {

RTL_CLASS_INFO(TrptCompletionItem, rtl::TObject)
void TrptCompletionItem::DescribeClass(rtl::TClassBuilder<TrptCompletionItem>& c) {
  c.Property("Name", &TrptCompletionItem::Name, nullptr);
}

RTL_CLASS_INFO(TrptCompletionList, rtl::TObject)
void TrptCompletionList::DescribeClass(rtl::TClassBuilder<TrptCompletionList>&) {}

namespace {

// AddTo and Find rely on these settings: "memo" and "Memo" are one name, and a list holds it once.
void MakeSorted(rtl::TStringList& list) {
  list.SetSorted(true);
  list.SetCaseSensitive(false);
  list.SetDuplicates(rtl::dupIgnore);
}

// Each parameter of a script routine as name, ": " and type, joined by ";".
String ParamText(const sc::TscCustomVariable& v) {
  QStringList params;
  for (int i = 0; i < v.ParamCount(); ++i) {
    const sc::TscParamItem* p = v.Param(i);
    params << p->Name() + QStringLiteral(": ") + p->GetFullTypeName();
  }
  return params.join(u';');
}

}  // namespace

// ------------------------------------------------------------------ list --

TrptCompletionList::TrptCompletionList() {
  for (rtl::TStringList* list : {&FConstants, &FVariables, &FFunctions, &FClasses})
    MakeSorted(*list);
}

TrptCompletionList::~TrptCompletionList() {
  // The lock is lifted first, because DestroyItems returns at once on a locked list and the items
  // would leak.
  FLocked = false;
  DestroyItems();
}

void TrptCompletionList::DestroyItems() {
  if (FLocked) return;
  for (rtl::TStringList* list : {&FConstants, &FVariables, &FFunctions, &FClasses}) {
    // The string lists hold bare pointers, so the items are deleted before Clear drops the last
    // reference to them.
    for (int i = 0; i < list->Count(); ++i) delete list->Objects(i);
    list->Clear();
  }
}

int TrptCompletionList::Count() const {
  return FConstants.Count() + FVariables.Count() + FFunctions.Count() + FClasses.Count();
}

TrptCompletionItem* TrptCompletionList::GetItem(int index) const {
  if (index < 0) return nullptr;
  for (const rtl::TStringList* list : {&FConstants, &FVariables, &FFunctions, &FClasses}) {
    // The index runs through the four lists end to end. With 3 constants and 2 variables, index 4
    // is not below 3, becomes 4 - 3 = 1 and picks the second variable.
    if (index < list->Count()) return static_cast<TrptCompletionItem*>(list->Objects(index));
    index -= list->Count();
  }
  return nullptr;
}

TrptCompletionItem* TrptCompletionList::Find(const String& name) const {
  for (const rtl::TStringList* list : {&FConstants, &FVariables, &FFunctions, &FClasses}) {
    int i = 0;
    // The search order is the one GetItem counts in, so a constant hides a variable or routine of
    // the same name.
    if (list->Find(name, i)) return static_cast<TrptCompletionItem*>(list->Objects(i));
  }
  return nullptr;
}

TrptCompletionItem* TrptCompletionList::AddTo(rtl::TStringList& list, const String& name,
                                              const String& type, int visibleStart, int visibleEnd,
                                              const String& parentFunc) {
  int i = 0;
  // An item already there is returned with its type, lines and parent as they were. Looking first
  // also avoids making an item for a name the list would ignore, which nothing would then own or
  // free.
  if (list.Find(name, i)) return static_cast<TrptCompletionItem*>(list.Objects(i));
  auto* item = new TrptCompletionItem();
  item->FName = name;
  item->FType = type;
  item->FStartVisible = visibleStart;
  item->FEndVisible = visibleEnd;
  // The parent is looked up among the routines only and must have been added before; otherwise
  // FParent stays null. It is a plain reference into FFunctions, valid until DestroyItems frees
  // that routine.
  if (!parentFunc.isEmpty() && FFunctions.Find(parentFunc, i))
    item->FParent = static_cast<TrptCompletionItem*>(FFunctions.Objects(i));
  list.AddObject(name, item);
  return item;
}

TrptCompletionItem* TrptCompletionList::AddConstant(const String& name, const String& type,
                                                    int visibleStart, int visibleEnd,
                                                    const String& parentFunc) {
  TrptCompletionItem* item = AddTo(FConstants, name, type, visibleStart, visibleEnd, parentFunc);
  item->FItemType = itConstant;
  return item;
}

TrptCompletionItem* TrptCompletionList::AddVariable(const String& name, const String& type,
                                                    int visibleStart, int visibleEnd,
                                                    const String& parentFunc) {
  TrptCompletionItem* item = AddTo(FVariables, name, type, visibleStart, visibleEnd, parentFunc);
  // A variable named like its own type, such as "TMemo" of type "tmemo", is listed as a type.
  item->FItemType = name.compare(type, Qt::CaseInsensitive) == 0 ? itType : itVar;
  return item;
}

TrptCompletionItem* TrptCompletionList::AddClass(const String& name, const String& type,
                                                 int visibleStart, int visibleEnd,
                                                 const String& parentFunc) {
  TrptCompletionItem* item = AddTo(FClasses, name, type, visibleStart, visibleEnd, parentFunc);
  item->FItemType = itType;
  return item;
}

TrptCompletionItem* TrptCompletionList::AddFunction(const String& name, const String& type,
                                                    const String& params, int visibleStart,
                                                    int visibleEnd, const String& parentFunc) {
  TrptCompletionItem* item = AddTo(FFunctions, name, type, visibleStart, visibleEnd, parentFunc);
  // Parameters and kind are written even when AddTo found an existing routine, so the latest call
  // decides them while type and lines stay those of the first.
  item->FParams = params;
  if (type.isEmpty())
    item->FItemType = itProcedure;
  else
    item->FItemType = name.compare(QLatin1String("create"), Qt::CaseInsensitive) == 0
                          ? itConstructor
                          : itFunction;
  return item;
}

// ------------------------------------------------------------ the prefix --

String rptCompletionPrefix(const String& textBeforeCaret) {
  // Read backwards, "x := Foo(a, b).Ba" yields "Ba" and ".", skips from ")" to "(", takes "Foo"
  // and a blank, and stops at "=". Trimming leaves "Foo.Ba".
  const String text = textBeforeCaret.trimmed();
  String collected;
  int depth = 0;  // inside brackets
  QChar quote;    // inside quotes
  for (int i = int(text.size()) - 1; i >= 0; --i) {
    const QChar c = text.at(i);
    if (!quote.isNull()) {
      // Inside quotes only the same quote character counts, so brackets in a string do not change
      // the depth.
      if (c == quote) quote = QChar();
      continue;
    }
    if (c == u'\'' || c == u'"') {
      quote = c;
      continue;
    }
    if (c == u')' || c == u']') {
      ++depth;
      continue;
    }
    // An opening bracket whose partner is not to its right encloses the caret. It fails this test,
    // and the word test below then ends the scan: "Max(Rep" gives "Rep".
    if ((c == u'(' || c == u'[') && depth > 0) {
      --depth;
      continue;
    }
    if (depth > 0) continue;
    if (!rptIsWordChar(c) && c != u' ' && c != u'.') break;
    collected.prepend(c);
  }
  return collected.trimmed();
}

String rptCompletionDisplayText(const TrptCompletionItem& item) {
  // A function Max with two parameters reads "Max(a: Integer;b: Integer):Integer"; without
  // parameters it is "Max:Integer".
  String text = item.Name();
  const bool routine = item.ItemType() == itProcedure || item.ItemType() == itFunction ||
                       item.ItemType() == itConstructor;
  if (routine && !item.Params().isEmpty())
    text += u'(' + item.Params() + u')';
  else if (item.ItemType() == itIndex)
    text += u'[' + item.Params() + u']';
  if (!item.Type().isEmpty() && item.ItemType() != itType) text += u':' + item.Type();
  return text;
}

// --------------------------------------------------------------- sources --

void rptFillRttiList(const sc::TscScript& script, TrptCompletionList& list) {
  for (int i = 0; i < script.Count(); ++i) {
    rtl::TObject* o = script.Items(i);
    if (auto* cls = dynamic_cast<sc::TscClassVariable*>(o)) {
      list.AddClass(cls->Name(), cls->TypeName(), 0, -1);
    } else if (auto* method = dynamic_cast<sc::TscMethodHelper*>(o)) {
      list.AddFunction(method->Name(), method->TypeName(), ParamText(*method), 0, -1);
    } else if (auto* v = dynamic_cast<sc::TscVariable*>(o)) {
      if (v->Typ() == sc::fvtEnum) continue;
      if (v->IsReadOnly())
        list.AddConstant(v->Name(), v->TypeName(), 0, -1);
      else
        list.AddVariable(v->Name(), v->TypeName(), 0, -1);
    }
  }
}

void rptFillClassMembers(const sc::TscScript& script, const String& typeName,
                         TrptCompletionList& list) {
  const sc::TscClassVariable* cls = script.FindClass(typeName);
  // The class itself comes before its ancestors, so a member it redeclares keeps its own type and
  // gets no second entry. The limit of 64 levels ends the loop should the ancestor names form a
  // circle.
  for (int depth = 0; cls && depth < 64; ++depth) {
    for (int i = 0; i < cls->MembersCount(); ++i) {
      sc::TscCustomHelper* m = cls->Members(i);
      if (auto* method = dynamic_cast<sc::TscMethodHelper*>(m)) {
        TrptCompletionItem* item =
            list.AddFunction(method->Name(), method->GetFullTypeName(), ParamText(*method), 0, -1);
        // AddFunction has just set a routine kind, so the index kind has to be set after it; it
        // makes the display text use square brackets.
        if (method->IndexMethod()) item->SetItemType(itIndex);
      } else if (dynamic_cast<sc::TscEventHelper*>(m)) {
        list.AddVariable(m->Name(), String(), 0, -1)->SetItemType(itEvent);
      } else {
        list.AddVariable(m->Name(), m->GetFullTypeName(), 0, -1)->SetItemType(itProperty);
      }
    }
    cls = cls->Ancestor().isEmpty() ? nullptr : script.FindClass(cls->Ancestor());
  }
}

String rptResolveExpressionType(const sc::TscScript& script, const QStringList& parts,
                                const std::vector<const TrptCompletionList*>& lists) {
  if (parts.isEmpty()) return String();
  const TrptCompletionItem* first = nullptr;
  // Null entries in `lists` are passed over, and the assignment in the condition keeps the match
  // of the earliest list.
  for (const TrptCompletionList* list : lists)
    if (list && (first = list->Find(parts.first().trimmed()))) break;
  if (!first) return String();
  String type = first->Type();
  // A single part gives its own type without a class lookup. For "Report.Pages" the type of Report
  // must name a class of the script, and its member Pages supplies the result.
  for (int i = 1; i < parts.size(); ++i) {
    const sc::TscClassVariable* cls = script.FindClass(type);
    if (!cls) return String();
    const sc::TscCustomHelper* member = cls->Find(parts.at(i).trimmed());
    if (!member) return String();
    type = member->GetFullTypeName();
  }
  return type;
}

namespace {

int LineOf(const String& pos) {
  const int colon = int(pos.indexOf(u':'));
  // "12:5" gives 12; a text without a colon, or with nothing before it, gives 0.
  return colon > 0 ? pos.left(colon).toInt() : 0;
}

// The line of the last statement of a routine: the "pos" of its last child,
// looked for deeper through a last compound statement.
int LastLine(const sc::TscXMLItem& routine) {
  const sc::TscXMLItem* item = &routine;
  int line = 0;
  while (item->Count() > 0) {
    item = item->Items(item->Count() - 1);
    const String pos = item->Prop(QStringLiteral("pos"));
    // A deeper position replaces the one found above it, while a child without "pos" leaves the
    // line as it was.
    if (!pos.isEmpty()) line = LineOf(pos);
    if (item->Name().compare(QLatin1String("compoundstmt"), Qt::CaseInsensitive) != 0) break;
  }
  return line;
}

// A variable declaration: every "ident" child under the "type" child's type.
QStringList AddVar(const sc::TscXMLItem& var, int start, int end, TrptCompletionList& list) {
  String type;
  // The type gets a pass of its own, so it is known for every identifier wherever the "type" child
  // stands.
  for (int i = 0; i < var.Count(); ++i)
    if (var.Items(i)->Name().compare(QLatin1String("type"), Qt::CaseInsensitive) == 0)
      type = var.Items(i)->Prop(QStringLiteral("text"));
  QStringList declared;
  for (int i = 0; i < var.Count(); ++i) {
    if (var.Items(i)->Name().compare(QLatin1String("ident"), Qt::CaseInsensitive) != 0) continue;
    const String name = var.Items(i)->Prop(QStringLiteral("text"));
    if (name.isEmpty()) continue;
    list.AddVariable(name, type, start, end);
    declared << name + QStringLiteral(": ") + type;
  }
  return declared;
}

// `start` and `end` are the lines given to variables found below `parent`, and a routine passes
// its own line down as the new start. `from` lets the caller skip children it has already handled.
void Walk(const sc::TscXMLItem& parent, int from, int start, int end, TrptCompletionList& list) {
  for (int i = from; i < parent.Count(); ++i) {
    const sc::TscXMLItem& item = *parent.Items(i);
    const String name = item.Name().toLower();
    if (name == QLatin1String("procedure") || name == QLatin1String("function")) {
      const int line = LineOf(item.Prop(QStringLiteral("pos")));
      const String routine =
          item.Count() > 0 ? item.Items(0)->Prop(QStringLiteral("text")) : String();
      const bool hasParams =
          item.Count() > 1 &&
          item.Items(1)->Name().compare(QLatin1String("parameters"), Qt::CaseInsensitive) == 0;
      QStringList params;
      if (hasParams) {
        const int last = LastLine(item) + 1;
        const sc::TscXMLItem& declared = *item.Items(1);
        for (int k = 0; k < declared.Count(); ++k)
          params << AddVar(*declared.Items(k), line, last, list);
        // Children 0 and 1 are the name and the parameters read above; starting at 2 keeps them
        // from being walked again.
        Walk(item, 2, line, last, list);
      } else {
        Walk(item, 0, line, end, list);
      }
      if (!routine.isEmpty()) list.AddFunction(routine, String(), params.join(u';'), line, -1);
    } else if (name == QLatin1String("var")) {
      AddVar(item, start, end, list);
      Walk(item, 0, start, end, list);
    } else {
      Walk(item, 0, start, end, list);
    }
  }
}

}  // namespace

void rptFillScriptList(const sc::TscXMLItem& root, TrptCompletionList& list) {
  // This test must precede both steps: DestroyItems would leave a locked list filled, and Walk
  // would then add to the items on display.
  if (list.Locked()) return;
  list.DestroyItems();
  Walk(root, 0, 0, -1, list);
}

}  // namespace rpt
