// The builder: walks the intermediate program and fills the script with its
// variables, constants, procedures and statements. Every name is resolved
// and every type checked here; the first failure stops the build with a
// message and the position of the element being built.

#include <memory>

#include "platform/rtl/streams.h"
#include "platform/rtl/strutils.h"
#include "report/script/expression.h"
#include "report/script/helpers.h"
#include "report/script/ilparser.h"
#include "report/script/runguard.h"
#include "report/script/script.h"
#include "report/script/scriptxml.h"
#include "report/script/statements.h"
#include "report/script/typetools.h"

namespace sc {

namespace {

// A null element matches no name, so callers can test without checking first. Element names
// compare without regard to case.
bool Is(const TscXMLItem* x, const char* name) {
  return x && x->Name().compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

String Text(const TscXMLItem* x) { return x->Prop(QStringLiteral("text")); }
String Pos(const TscXMLItem* x) { return x->Prop(QStringLiteral("pos")); }

// The target's type is named first in the message and the value's second. Callers set the position
// beforehand, since nothing here does.
[[noreturn]] void RaiseIncompatible(const TscCustomVariable* target,
                                    const TscCustomVariable* value) {
  throw rtl::Exception(ScriptMessage("SIncompatibleTypes") + QStringLiteral(": '") +
                       target->GetFullTypeName() + QStringLiteral("', '") +
                       value->GetFullTypeName() + QStringLiteral("'"));
}

// A value a variable holds without running anything (procedures and host
// members are never called while building).
bool PlainValue(TscCustomVariable* item, Variant& value) {
  // For any other kind of item the output stays untouched and the result is false. Designator then
  // treats the value as unknown and puts off binding until run time.
  if (dynamic_cast<TscVariable*>(item) || dynamic_cast<TscParamItem*>(item)) {
    value = item->GetValue();
    return true;
  }
  return false;
}

}  // namespace

// Holds no state of its own beyond the reference: the current position, unit, block root and open
// with entries all live in the parser. Checks fail by throwing, and the position reported is
// whatever SetPos stored last, so each check needs the right SetPos before it and again after any
// nested call that moved it.
struct TscILParser::Build {
  TscILParser& P;

  TscScript* Prog() const { return P.FProgram; }
  void SetPos(const TscXMLItem* x) { P.FErrorPos = Pos(x); }
  void SetPos(const String& pos) { P.FErrorPos = pos; }

  template <class S>
  S* Append(std::unique_ptr<S> st, TscStatement* list, bool codeLine = true) {
    // The list receives a raw pointer, so ownership leaves the unique_ptr here. Variable
    // initialisers and with entries pass codeLine as false, as they should not register a line of
    // their own.
    S* raw = st.release();
    list->Append(raw);
    if (codeLine) Prog()->AddCodeLine(P.FUnitName, raw->SourcePos());
    return raw;
  }

  // ---- names and types

  TscCustomVariable* LookupVar(const String& name, TscScript* scope) {
    // With declarations optional, an unknown name becomes a Variant in the program itself, even
    // when it was first met inside a procedure's scope. With declarations required, the same name
    // stops the build.
    if (TscCustomVariable* v = scope->Find(name)) return v;
    if (P.FNeedDeclareVars) RaiseScriptError("SIdUndeclared", name);
    auto* v = new TscVariable(name, fvtVariant, String());
    Prog()->Add(name, v);
    return v;
  }

  // Looks only in a "types" element directly under the given root. A missing root, section or
  // entry all give null, so the caller can go on to the next place.
  static const TscXMLItem* AliasIn(const TscXMLItem* root, const String& name) {
    if (!root) return nullptr;
    const int t = root->Find(QStringLiteral("types"));
    if (t < 0) return nullptr;
    const TscXMLItem* types = root->Items(t);
    const int a = types->Find(name);
    return a < 0 ? nullptr : types->Items(a);
  }

  // The block being built is searched first, then the script's root, then the parser's own root,
  // so an inner alias hides an outer one. The name is replaced once only: an alias that points to
  // another alias is not followed further.
  TscTypeRec LookupType(String name) {
    const TscXMLItem* alias = AliasIn(P.FProgRoot, name);
    if (!alias && P.FILScript) alias = AliasIn(P.FILScript->Root(), name);
    if (!alias) alias = AliasIn(P.FRoot, name);
    if (alias) name = alias->Prop(QStringLiteral("type"));
    const TscVarType typ = ScriptTypeOfName(name, Prog());
    // A class type is accepted only if the program knows that class. The error names the type
    // after alias replacement, not the word written in the script.
    if (typ == fvtClass && !Prog()->FindClass(name)) RaiseScriptError("SUnknownType", name);
    return TscTypeRec{typ, name};
  }

  // Only the scope itself is searched, so a procedure may reuse a name that exists outside it.
  void CheckNew(const String& name, TscScript* scope) {
    if (scope->FindLocal(name)) RaiseScriptError("SIdRedeclared", name);
  }

  void CheckAssign(const TscCustomVariable* target, const TscCustomVariable* value) {
    if (!ScriptAssignCompatible(target, value, Prog())) RaiseIncompatible(target, value);
  }

  // ---- blocks

  void Block(TscXMLItem* e, TscScript* scope) {
    // Block, Statement and AddExprItems run this check on entry because they recurse as deeply as
    // the program is nested.
    CheckScriptStack();
    TscXMLItem* saved = P.FProgRoot;
    // LookupType searches this root first, so types declared in the block apply while it is being
    // built. The destructor below puts the old root back even when a statement throws.
    P.FProgRoot = e;
    struct Restore {
      TscILParser& P;
      TscXMLItem* Saved;
      ~Restore() { P.FProgRoot = Saved; }
    } restore{P, saved};
    // All procedure headers of the block are registered before any statement is built, which lets
    // a statement call a procedure that comes later in the text. Bodies are filled in the second
    // pass, when Statement reaches them.
    Declare(e, scope);
    for (int i = 0; i < e->Count(); ++i) Statement(e->Items(i), scope->Statement(), scope);
  }

  // Goes down into compound statements but not into procedures. A procedure nested in another is
  // declared when Body runs Block on the outer one, and so lands in the outer procedure's scope.
  void Declare(TscXMLItem* e, TscScript* scope) {
    for (int i = 0; i < e->Count(); ++i) {
      TscXMLItem* c = e->Items(i);
      if (Is(c, "compoundstmt"))
        Declare(c, scope);
      else if (Is(c, "procedure") || Is(c, "function"))
        DeclareProc(c, scope);
    }
  }

  // A procedure carries its name in the first child, a function in a child called "name".
  // DeclareProc and Body both use this method, so the second pass finds what the first one
  // registered.
  static String ProcName(TscXMLItem* e) {
    if (Is(e, "procedure")) return e->Count() > 0 ? Text(e->Items(0)) : String();
    const int n = e->Find(QStringLiteral("name"));
    return n < 0 ? String() : Text(e->Items(n));
  }

  void DeclareProc(TscXMLItem* e, TscScript* scope) {
    SetPos(e);
    TscTypeRec result{fvtVariant, String()};
    bool isFunc = false;
    if (Is(e, "function")) {
      isFunc = true;
      const int t = e->Find(QStringLiteral("type"));
      if (t >= 0) {
        SetPos(e->Items(t));
        const String typeName = Text(e->Items(t));
        // A function returning void is registered as a procedure without a result. A function with
        // no type element keeps the Variant result set above.
        if (typeName.compare(QLatin1String("void"), Qt::CaseInsensitive) == 0)
          isFunc = false;
        else
          result = LookupType(typeName);
      }
      const int n = e->Find(QStringLiteral("name"));
      // Moved on from the type to the name, so that a redeclaration error points to the name.
      if (n >= 0) SetPos(e->Items(n));
    } else if (e->Count() > 0) {
      SetPos(e->Items(0));
    }
    const String name = ProcName(e);
    CheckNew(name, scope);
    auto* proc = isFunc ? new TscProcVariable(name, result.Typ, result.TypeName, scope, true)
                        : new TscProcVariable(name, fvtClass, String(), scope, false);
    proc->SetSourcePos(Pos(e));
    proc->SetSourceUnit(P.FUnitName);
    // Added before the parameters are read. The parameters go into the procedure's own scope, so
    // their names are checked against each other and not against this scope.
    scope->Add(name, proc);
    const int params = e->Find(QStringLiteral("parameters"));
    if (params >= 0) Params(e->Items(params), proc);
  }

  // A "varparams" marker makes the whole next group by-reference, while "varparam" affects only
  // the next name. For the children varparams, var(a, b), var(c), both a and b are by-reference
  // and c is not, because the flag is cleared after each var group.
  void Params(TscXMLItem* el, TscProcVariable* proc) {
    bool groupIsVar = false;
    for (int i = 0; i < el->Count(); ++i) {
      TscXMLItem* group = el->Items(i);
      if (Is(group, "varparams")) {
        groupIsVar = true;
        continue;
      }
      if (!Is(group, "var")) continue;
      bool nextIsVar = false;
      for (int j = 0; j < group->Count(); ++j) {
        TscXMLItem* c = group->Items(j);
        if (Is(c, "varparam")) {
          nextIsVar = true;
          continue;
        }
        if (!Is(c, "ident")) continue;
        SetPos(c);
        const String name = Text(c);
        CheckNew(name, proc->Prog());
        // The cast holds because CreateVar builds a TscParamItem whenever isParam is true.
        auto* param = static_cast<TscParamItem*>(
            CreateVar(group, name, proc->Prog(), true, groupIsVar || nextIsVar, nullptr));
        // The starting value, either the written default or the type's initial value, doubles as
        // the default. CheckArguments uses it to fill arguments that a call leaves out.
        param->SetDefValue(param->GetValue());
        proc->AddParam(param);
        nextIsVar = false;
      }
      groupIsVar = false;
    }
  }

  // Second pass over a procedure. The whole element goes to Block, header included; the header's
  // children match no branch in Statement and have no effect. If the name is not found as a
  // procedure in this scope, the body is skipped.
  void Body(TscXMLItem* e, TscScript* scope) {
    auto* proc = dynamic_cast<TscProcVariable*>(scope->FindLocal(ProcName(e)));
    if (proc) Block(e, proc->Prog());
  }

  // ---- declarations

  TscCustomVariable* CreateVar(TscXMLItem* group, const String& name, TscScript* scope,
                               bool isParam, bool isVarParam, TscStatement* initList) {
    // Looking up the type and building the initialiser both move the current position, so the
    // name's position is kept here for the variable.
    const String declPos = P.FErrorPos;
    const int typeIndex = group->Find(QStringLiteral("type"));
    String typeName = QStringLiteral("Variant");
    if (typeIndex >= 0) {
      SetPos(group->Items(typeIndex));
      typeName = Text(group->Items(typeIndex));
    }
    // Tells the two layouts apart. With the type first, as in type, a, init, b, each name owns
    // what follows it, and the scan below stops at the next name. With names first, as in a, b,
    // type, init, the scan for a passes over b, and both names share the initialiser. A missing
    // type counts as names first.
    const bool namesFirst = typeIndex != 0;
    TscTypeRec type = LookupType(typeName);
    Variant init;
    // The value held before any initialiser applies. Class variables fall in the default case and
    // start at 0, which Designator later recognises as not yet set.
    switch (type.Typ) {
      case fvtBool:
        init = Variant(false);
        break;
      case fvtChar:
      case fvtString:
        init = Variant(String());
        break;
      case fvtArray:
      case fvtVariant:
      case fvtEnum:
      case fvtConstructor:
        init = Variant();
        break;
      default:
        init = Variant(0);
        break;
    }
    // Finds this name among the group's children, ignoring case. If it is absent, k stays at -1
    // and the scan for array and initialiser elements is skipped.
    int k = -1;
    for (int i = 0; i < group->Count(); ++i)
      if (Is(group->Items(i), "ident") && rtl::SameText(Text(group->Items(i)), name)) k = i;
    TscArrayHelper* arrayHelper = nullptr;
    TscXMLItem* initEl = nullptr;
    bool hasInit = false;
    for (int i = k + 1; k >= 0 && i < group->Count(); ++i) {
      TscXMLItem* c = group->Items(i);
      if (!namesFirst && Is(c, "ident")) break;
      if (Is(c, "array")) {
        // ArrayValue needs the element type, so it must run before Typ is overwritten with the
        // array type. TypeName keeps naming the element's type.
        init = ArrayValue(c, type, scope, arrayHelper);
        type.Typ = fvtArray;
      } else if (Is(c, "init")) {
        hasInit = true;
        initEl = c;
      }
    }
    Variant initValue = init;
    // A parameter's default is computed now, during the build, and stored as a value. The
    // parameter does not exist yet, so a temporary variable of the same type is used for the
    // compatibility check.
    if (isParam && initEl && initEl->Count() > 0) {
      SetPos(initEl);
      std::unique_ptr<TscExpression> e(Expr(initEl->Items(0), scope));
      TscCustomVariable probe(name, type.Typ, type.TypeName);
      if (!ScriptAssignCompatible(&probe, e.get(), Prog())) RaiseIncompatible(&probe, e.get());
      initValue = e->GetValue();
    }
    std::unique_ptr<TscCustomVariable> item;
    if (isParam)
      item = std::make_unique<TscParamItem>(name, type.Typ, type.TypeName, hasInit, isVarParam);
    else if (type.Typ == fvtChar || type.Typ == fvtString)
      item = std::make_unique<TscStringVariable>(name, type.Typ, type.TypeName);
    else
      item = std::make_unique<TscVariable>(name, type.Typ, type.TypeName);
    item->SetValue(initValue);
    // Null unless the variable is an array. Designator follows this link when an array is indexed
    // and reports an error if it is missing.
    item->SetRefItem(arrayHelper);
    item->SetSourcePos(declPos);
    item->SetSourceUnit(P.FUnitName);
    item->SetOnGetVarValue(Prog()->OnGetVarValue);
    // A variable's initialiser becomes an assignment in the statement list, so it runs in its
    // place among the other statements. Until then the variable holds its type's initial value.
    // The variable is not in the scope yet, since Vars adds it only after this method returns, so
    // its own name inside the initialiser does not refer to it.
    if (!isParam && initEl && initList && initEl->Count() > 0) {
      auto d = std::make_unique<TscVariableDesignator>(scope);
      d->AddItem()->SetRef(item.get());
      d->Finalize();
      std::unique_ptr<TscExpression> e(Expr(initEl->Items(0), scope));
      CheckAssign(item.get(), e.get());
      auto st = std::make_unique<TscAssignmentStmt>(scope, P.FUnitName, Pos(group));
      st->SetDesignator(d.release());
      st->SetExpression(e.release());
      st->Optimize();
      Append(std::move(st), initList, false);
    }
    return item.release();
  }

  Variant ArrayValue(TscXMLItem* el, const TscTypeRec& elementType, TscScript* scope,
                     TscArrayHelper*& helper) {
    // Collects low and high bounds in pairs, computed at build time. A dimension with one value n
    // runs from 0 to n - 1, and one with two values uses them as they are. Dimensions 10 and 1, 3
    // give 0, 9, 1, 3, so dims is 2.
    std::vector<rtl::Integer> bounds;
    for (int i = 0; i < el->Count(); ++i) {
      TscXMLItem* dim = el->Items(i);
      if (!Is(dim, "dim")) continue;
      SetPos(dim);
      std::vector<rtl::Integer> values;
      for (int j = 0; j < dim->Count(); ++j) {
        if (!Is(dim->Items(j), "expr")) continue;
        std::unique_ptr<TscExpression> e(Expr(dim->Items(j), scope));
        values.push_back(e->GetValue().AsInteger());
      }
      if (values.size() >= 2) {
        bounds.push_back(values[0]);
        bounds.push_back(values[1]);
      } else if (values.size() == 1) {
        bounds.push_back(0);
        bounds.push_back(values[0] - 1);
      }
    }
    // An array without usable dimensions gets one dimension holding a single element, index 0.
    if (bounds.empty()) bounds = {0, 0};
    const int dims = int(bounds.size() / 2);
    helper = new TscArrayHelper(String(), dims, elementType.Typ, elementType.TypeName);
    // The scope receives the helper without a name. The caller reaches it through the output
    // parameter and ties it to the variable.
    scope->Add(String(), helper);
    return rtl::VarArrayCreate(bounds, rtl::varVariant);
  }

  void Vars(TscXMLItem* v, TscStatement* list, TscScript* scope) {
    // Each name in the group gets its own CreateVar call on the same element, so a shared
    // initialiser yields one assignment per name. Because a name is added before the next is
    // checked, a duplicate within the group is caught.
    for (int i = 0; i < v->Count(); ++i) {
      TscXMLItem* c = v->Items(i);
      if (!Is(c, "ident")) continue;
      SetPos(c);
      const String name = Text(c);
      CheckNew(name, scope);
      scope->Add(name, CreateVar(v, name, scope, false, false, list));
    }
  }

  void Const(TscXMLItem* c, TscScript* scope) {
    if (c->Count() < 2) return;
    SetPos(c->Items(0));
    const String name = Text(c->Items(0));
    CheckNew(name, scope);
    // The value is computed once, during the build, and the constant takes its type from the
    // expression. An element with fewer than two children declares nothing.
    std::unique_ptr<TscExpression> e(Expr(c->Items(1), scope));
    auto* item = new TscVariable(name, e->Typ(), e->TypeName());
    item->SetValue(e->GetValue());
    item->SetIsReadOnly(true);
    item->SetSourcePos(Pos(c));
    item->SetSourceUnit(P.FUnitName);
    scope->Add(name, item);
  }

  void Uses(TscXMLItem* u, TscScript* scope) {
    // While the unit is being built, this name marks its statements and variables and switches off
    // source text lookup in SourceBetween.
    P.FUnitName = u->Prop(QStringLiteral("unit"));
    if (P.FUsesList.IndexOf(P.FUnitName) < 0) {
      // Recorded before the unit is built, so units that use each other in a circle do not recurse
      // without end, and a unit used twice is built once.
      P.FUsesList.Add(P.FUnitName);
      String il;
      // The host may supply the unit's intermediate program as text. If it gives none, the
      // elements nested in the uses element are built instead.
      if (Prog()->OnGetILUnit) Prog()->OnGetILUnit(Prog(), P.FUnitName, il);
      if (!il.isEmpty()) {
        // The document lives only until this branch ends. Anything needed after that must be
        // copied out of it, as MakeLate does.
        TscXMLDocument doc;
        rtl::TStringStream stream(il, 65001);
        doc.LoadFromStream(stream);
        Block(doc.Root(), scope);
      } else {
        for (int i = 0; i < u->Count(); ++i) Block(u->Items(i), scope);
      }
    }
    P.FUnitName.clear();
  }

  // ---- statements

  void Statement(TscXMLItem* s, TscStatement* list, TscScript* scope) {
    // An element whose name matches no branch is passed over without an error. Body depends on
    // this, since a procedure's header elements come through here too.
    CheckScriptStack();
    SetPos(s);
    // Taken now because building the children moves the current position.
    const String pos = Pos(s);
    const String& unit = P.FUnitName;
    const int n = s->Count();
    if (Is(s, "assignstmt")) {
      Assign(s, list, scope);
    } else if (Is(s, "callstmt")) {
      auto st = std::make_unique<TscCallStmt>(scope, unit, pos);
      st->SetDesignator(Designator(s->Items(0), scope, emNone));
      if (n > 1 && Is(s->Items(1), "modificator")) {
        // Building the designator moved the position, so it is put back on the whole statement for
        // the read-only error. A modifier means that the call's target is written to, hence the
        // check.
        SetPos(s);
        st->SetModificator(Text(s->Items(1)));
        if (st->Designator()->IsReadOnly()) RaiseScriptError("SLeftCantAssigned");
      }
      Append(std::move(st), list);
    } else if (Is(s, "ifstmt")) {
      // As with the other nested statements, this one joins the list only after its children are
      // built. If a child throws, the unique_ptr frees the unfinished statement and the list stays
      // without it.
      auto st = std::make_unique<TscIfStmt>(scope, unit, pos);
      st->SetCondition(Expr(s->Items(0), scope));
      for (int i = 1; i < n; ++i) {
        TscXMLItem* c = s->Items(i);
        TscStatement* target = Is(c, "thenstmt")   ? st.get()
                               : Is(c, "elsestmt") ? st->ElseStmt()
                                                   : nullptr;
        if (target)
          for (int j = 0; j < c->Count(); ++j) Statement(c->Items(j), target, scope);
      }
      Append(std::move(st), list);
    } else if (Is(s, "casestmt")) {
      auto st = std::make_unique<TscCaseStmt>(scope, unit, pos);
      st->SetCondition(Expr(s->Items(0), scope));
      for (int i = 1; i < n; ++i) {
        TscXMLItem* c = s->Items(i);
        if (Is(c, "caseselector")) {
          // A selector needs exactly a set of values and one statement; one of any other shape is
          // left out.
          if (c->Count() != 2) continue;
          auto sel = std::make_unique<TscCaseSelector>(scope, unit, Pos(c));
          sel->SetSetExpression(SetExpr(c->Items(0), scope));
          Statement(c->Items(1), sel.get(), scope);
          st->AddSelector(sel.release());
        } else if (i == n - 1) {
          // Only the last child can serve as the else branch. A child that is neither a selector
          // nor last is ignored.
          Statement(c, st->ElseStmt(), scope);
        }
      }
      Append(std::move(st), list);
    } else if (Is(s, "forstmt") || Is(s, "vbforstmt")) {
      ForLoop(s, list, scope);
    } else if (Is(s, "cppforstmt")) {
      auto st = std::make_unique<TscCppForStmt>(scope, unit, pos);
      // Children are read by position: start statement, condition, step statement, body. The
      // condition must be an "expr" element; when something else stands there, no expression is
      // set, but the later positions do not shift.
      if (n > 0) Statement(s->Items(0), st->FirstStmt(), scope);
      if (n > 1 && Is(s->Items(1), "expr")) st->SetExpression(Expr(s->Items(1), scope));
      if (n > 2) Statement(s->Items(2), st->SecondStmt(), scope);
      if (n > 3) Statement(s->Items(3), st.get(), scope);
      Append(std::move(st), list);
    } else if (Is(s, "whilestmt")) {
      auto st = std::make_unique<TscWhileStmt>(scope, unit, pos);
      st->SetCondition(Expr(s->Items(0), scope));
      if (n > 1) Statement(s->Items(1), st.get(), scope);
      Append(std::move(st), list);
    } else if (Is(s, "repeatstmt")) {
      auto st = std::make_unique<TscRepeatStmt>(scope, unit, pos);
      // The condition is the last child, unless an "inverse" marker follows it. For the children
      // statement, condition, inverse, n is 3 and cond becomes 1, so the loop builds child 0 and
      // child 1 is the condition.
      int cond = n - 1;
      if (n > 0 && Is(s->Items(n - 1), "inverse")) {
        st->SetInverseCondition(true);
        cond = n - 2;
      }
      for (int i = 0; i < cond; ++i) Statement(s->Items(i), st.get(), scope);
      if (cond >= 0) st->SetCondition(Expr(s->Items(cond), scope));
      Append(std::move(st), list);
    } else if (Is(s, "trystmt")) {
      auto st = std::make_unique<TscTryStmt>(scope, unit, pos);
      for (int i = 0; i < n; ++i) {
        TscXMLItem* c = s->Items(i);
        if (Is(c, "exceptstmt") || Is(c, "finallystmt")) {
          // Both kinds of handler share one statement list, and this flag tells them apart.
          // Children outside a handler belong to the protected part.
          st->SetIsExcept(Is(c, "exceptstmt"));
          for (int j = 0; j < c->Count(); ++j) Statement(c->Items(j), st->ExceptStmt(), scope);
        } else {
          Statement(c, st.get(), scope);
        }
      }
      Append(std::move(st), list);
    } else if (Is(s, "break")) {
      Append(std::make_unique<TscBreakStmt>(scope, unit, pos), list);
    } else if (Is(s, "continue")) {
      Append(std::make_unique<TscContinueStmt>(scope, unit, pos), list);
    } else if (Is(s, "exit")) {
      Append(std::make_unique<TscExitStmt>(scope, unit, pos), list);
    } else if (Is(s, "return")) {
      if (n != 1) {
        Append(std::make_unique<TscExitStmt>(scope, unit, pos), list);
        return;
      }
      // A return with a value is built as an assignment to Result. The target element is made by
      // hand and inserted before the value, giving the two children Assign expects. It carries the
      // value's position, so errors point there. Without exactly one child, the statement is a
      // plain exit.
      auto* d = new TscXMLItem();
      d->SetName(QStringLiteral("dsgn"));
      d->SetProp(QStringLiteral("pos"), Pos(s->Items(0)));
      TscXMLItem* node = d->Add();
      node->SetName(QStringLiteral("node"));
      node->SetProp(QStringLiteral("text"), QStringLiteral("Result"));
      node->SetProp(QStringLiteral("pos"), Pos(s->Items(0)));
      s->InsertItem(0, d);
      auto st = std::make_unique<TscReturnStmt>(scope, unit, pos);
      Assign(s, st.get(), scope);
      Append(std::move(st), list);
    } else if (Is(s, "with")) {
      With(s, list, scope);
    } else if (Is(s, "delete")) {
      auto st = std::make_unique<TscCallStmt>(scope, unit, pos);
      // With emFree, Designator checks that the target is a class or Variant and adds the call to
      // Free.
      st->SetDesignator(Designator(s->Items(0), scope, emFree));
      Append(std::move(st), list);
    } else if (Is(s, "compoundstmt")) {
      // The children go into the same list and scope, so a compound statement opens no scope for
      // its variables.
      for (int i = 0; i < n; ++i) Statement(s->Items(i), list, scope);
    } else if (Is(s, "uses")) {
      Uses(s, scope);
    } else if (Is(s, "var")) {
      Vars(s, list, scope);
    } else if (Is(s, "const")) {
      Const(s, scope);
    } else if (Is(s, "procedure") || Is(s, "function")) {
      Body(s, scope);
    }
  }

  void Assign(TscXMLItem* s, TscStatement* list, TscScript* scope) {
    std::unique_ptr<TscDesignator> d(Designator(s->Items(0), scope, emNone));
    // A single space stands for plain assignment. When a modifier element is present, the
    // expression moves from child 1 to child 2.
    String modifier = QStringLiteral(" ");
    int exprIndex = 1;
    if (s->Count() > 2 && Is(s->Items(1), "modificator")) {
      modifier = Text(s->Items(1));
      exprIndex = 2;
    }
    SetPos(s);
    if (d->IsReadOnly()) RaiseScriptError("SLeftCantAssigned");
    std::unique_ptr<TscExpression> e(Expr(s->Items(exprIndex), scope));
    // Moved to the expression, so a type mismatch is reported there, while the read-only error
    // above points to the whole statement.
    SetPos(s->Items(exprIndex));
    CheckAssign(d.get(), e.get());
    // Only a plain assignment is offered for optimising. The text returned then selects the
    // statement class just as a written modifier would.
    if (modifier == QLatin1String(" ")) modifier = e->Optimize(d.get());
    std::unique_ptr<TscAssignmentStmt> st;
    const String pos = Pos(s);
    // Apart from PLUSJOIN, only the first character counts. An empty or unrecognised modifier
    // gives a plain assignment.
    const QChar m = modifier.isEmpty() ? QLatin1Char(' ') : modifier[0];
    if (modifier.compare(QLatin1String("PLUSJOIN"), Qt::CaseInsensitive) == 0)
      st = std::make_unique<TscAssignPlusJoinStmt>(scope, P.FUnitName, pos);
    else if (m == QLatin1Char('*'))
      st = std::make_unique<TscAssignMulStmt>(scope, P.FUnitName, pos);
    else if (m == QLatin1Char('+'))
      st = std::make_unique<TscAssignPlusStmt>(scope, P.FUnitName, pos);
    else if (m == QLatin1Char('&'))
      st = std::make_unique<TscAssignJoinStmt>(scope, P.FUnitName, pos);
    else if (m == QLatin1Char('-'))
      st = std::make_unique<TscAssignMinusStmt>(scope, P.FUnitName, pos);
    else if (m == QLatin1Char('/'))
      st = std::make_unique<TscAssignDivStmt>(scope, P.FUnitName, pos);
    else
      st = std::make_unique<TscAssignmentStmt>(scope, P.FUnitName, pos);
    // Both parts stay in unique_ptrs until every check has passed, so an earlier throw leaks
    // neither.
    st->SetDesignator(d.release());
    st->SetExpression(e.release());
    st->Optimize();
    Append(std::move(st), list);
  }

  void ForLoop(TscXMLItem* s, TscStatement* list, TscScript* scope) {
    const int n = s->Count();
    const bool vb = Is(s, "vbforstmt");
    SetPos(s->Items(0));
    // With optional declarations this may create the loop variable. It is then a Variant, which
    // the check below accepts along with integer and float types.
    TscCustomVariable* var = LookupVar(Text(s->Items(0)), scope);
    const TscVarType t = var->Typ();
    if (!dynamic_cast<TscVariable*>(var) ||
        !(t == fvtInt || t == fvtFloat || t == fvtVariant || t == fvtInt64))
      RaiseScriptError("SForError");
    // Builds one bound or step and checks it against the loop variable. On a mismatch, drop takes
    // ownership so the expression is freed, but only after its type has gone into the message.
    auto expr = [&](int i) {
      SetPos(s->Items(i));
      TscExpression* e = Expr(s->Items(i), scope);
      if (!ScriptAssignCompatible(var, e, Prog())) {
        std::unique_ptr<TscExpression> drop(e);
        SetPos(s->Items(i));
        RaiseIncompatible(var, e);
      }
      return e;
    };
    // Index of the loop body, which depends on the optional parts. Normally the end value is child
    // 2 and the body child 3; a "downto" marker at child 2 pushes them to 3 and 4.
    int body;
    if (!vb) {
      auto st = std::make_unique<TscForStmt>(scope, P.FUnitName, Pos(s));
      st->SetVariable(var);
      st->SetBeginValue(expr(1));
      if (n > 2 && Is(s->Items(2), "downto")) {
        st->SetDown(true);
        st->SetEndValue(expr(3));
        body = 4;
      } else {
        st->SetEndValue(expr(2));
        body = 3;
      }
      if (body < n) Statement(s->Items(body), st.get(), scope);
      Append(std::move(st), list);
    } else {
      auto st = std::make_unique<TscVbForStmt>(scope, P.FUnitName, Pos(s));
      st->SetVariable(var);
      st->SetBeginValue(expr(1));
      st->SetEndValue(expr(2));
      body = 3;
      // An "expr" here is the step, and the body follows it. Any other element at this place is
      // the body itself.
      if (n >= 4 && Is(s->Items(3), "expr")) {
        st->SetStep(expr(3));
        body = 4;
      }
      if (body < n) Statement(s->Items(body), st.get(), scope);
      Append(std::move(st), list);
    }
  }

  void With(TscXMLItem* s, TscStatement* list, TscScript* scope) {
    const int n = s->Count();
    // Remembers how many entries enclosing with statements have open, so that only this
    // statement's entries are removed at the end.
    const int firstEntry = P.FWithList.Count();
    // All children but the last are objects. Each is registered before the next is resolved, so in
    // a with over a and b, b may be a member of a.
    for (int i = 0; i + 1 < n; ++i) {
      SetPos(s->Items(i));
      std::unique_ptr<TscDesignator> d(Designator(s->Items(i), scope, emNone));
      if (d->Typ() != fvtClass && d->Typ() != fvtVariant) RaiseScriptError("SClassRequired");
      String name;
      // Takes the first number free in both the scope and the open entries. The variables stay in
      // the scope afterwards, so a second with in the same scope moves from _WithList_0 to
      // _WithList_1.
      for (int k = 0;; ++k) {
        name = QStringLiteral("_WithList_%1").arg(k);
        if (!scope->FindLocal(name) && P.FWithList.IndexOf(name) < 0) break;
      }
      auto* var = new TscVariable(name, d->Typ(), d->TypeName());
      scope->Add(name, var);
      auto st = std::make_unique<TscWithStmt>(scope, P.FUnitName, Pos(s));
      st->SetVariable(var);
      st->SetDesignator(d.release());
      TscWithStmt* raw = Append(std::move(st), list, false);
      P.FWithList.AddObject(name, raw);
    }
    // The body goes into the same list, after the statements that fill the hidden variables. The
    // entries are dropped afterwards so that later names no longer resolve to these objects.
    if (n > 0) Statement(s->Items(n - 1), list, scope);
    while (P.FWithList.Count() > firstEntry) P.FWithList.Delete(P.FWithList.Count() - 1);
    Prog()->AddCodeLine(P.FUnitName, Pos(s));
  }

  // ---- expressions

  String SourceBetween(const String& from, const String& to) {
    // Positions inside a unit do not refer to the main script's lines, so no text is returned for
    // them. A missing or out-of-range position also gives an empty string and not an error.
    if (!P.FUnitName.isEmpty() || from.isEmpty() || to.isEmpty()) return String();
    const QPoint a = ScriptPosToPoint(from), b = ScriptPosToPoint(to);
    const rtl::TStringList& lines = Prog()->Lines();
    if (a.y() < 1 || b.y() < a.y() || b.y() > lines.Count()) return String();
    String text;
    for (int line = a.y(); line <= b.y(); ++line) {
      const String l = lines.Strings(line - 1);
      // Columns count from 1 and the end column is exclusive. In "x := a + b;" a range from column
      // 6 to 11 gives start 5 and end 10, which is "a + b". On lines between the first and the
      // last, the full text is taken.
      const int start = line == a.y() ? a.x() - 1 : 0;
      const int end = line == b.y() ? b.x() - 1 : int(l.size());
      if (line > a.y()) text += QStringLiteral("\r\n");
      if (start >= 0 && end >= start && end <= l.size())
        text += l.mid(start, end - start);
      else
        return String();
    }
    return text.trimmed();
  }

  // The caller owns the result and must take it into a unique_ptr or hand it on.
  TscExpression* Expr(TscXMLItem* x, TscScript* scope) {
    auto e = std::make_unique<TscExpression>(Prog());
    AddExprItems(x, e.get(), scope);
    e->SetSource(SourceBetween(Pos(x), x->Prop(QStringLiteral("pos1"))));
    // An empty result means success. Otherwise it is the position of the part whose types do not
    // fit, which is more exact than the last item visited.
    const String errorPos = e->Finalize();
    if (!errorPos.isEmpty()) {
      SetPos(errorPos);
      throw rtl::Exception(ScriptMessage("SIncompatibleTypes"));
    }
    // Set again because AddExprItems overwrote it with the position of each item in turn.
    e->SetSourcePos(Pos(x));
    return e.release();
  }

  void AddExprItems(TscXMLItem* x, TscExpression* e, TscScript* scope) {
    // A nested "expr" element is spliced into the same expression object and adds no brackets of
    // its own; grouping comes from the bracket operators in the item list.
    CheckScriptStack();
    const int n = x->Count();
    for (int i = 0; i < n; ++i) {
      TscXMLItem* c = x->Items(i);
      SetPos(c);
      e->SetSourcePos(P.FErrorPos);
      if (Is(c, "op")) {
        const String op = Text(c);
        // An operator at the end has no right operand and is dropped, so "a +" builds as a. A
        // closing bracket is the exception, since the group must still be closed.
        if (i == n - 1 && op != QLatin1String(")")) continue;
        if (!e->AddOperator(op))
          throw rtl::Exception(QStringLiteral("Unknown operator '%1'").arg(op));
      } else if (Is(c, "number") || Is(c, "string")) {
        e->AddConst(LiteralToVariant(Text(c)));
      } else if (Is(c, "dsgn")) {
        e->AddDesignator(Designator(c, scope, emNone));
      } else if (Is(c, "set")) {
        e->AddSet(SetExpr(c, scope));
      } else if (Is(c, "new")) {
        if (c->Count() > 0) e->AddDesignator(Designator(c->Items(0), scope, emCreate));
      } else if (Is(c, "expr")) {
        AddExprItems(c, e, scope);
      }
    }
  }

  TscSetExpression* SetExpr(TscXMLItem* el, TscScript* scope) {
    // Entries and range markers keep their order, so [1, 3..5] becomes entry 1, entry 3, marker,
    // entry 5.
    auto set = std::make_unique<TscSetExpression>();
    for (int i = 0; i < el->Count(); ++i) {
      TscXMLItem* c = el->Items(i);
      if (Is(c, "expr"))
        set->AddEntry(Expr(c, scope));
      else if (Is(c, "range"))
        set->AddRangeMarker();
    }
    return set.release();
  }

  // ---- designators

  // Makes the designator late-bound on a copy of its element.
  static void MakeLate(TscDesignator* d, const TscXMLItem* source,
                       const String& firstName = String()) {
    // A copy is needed because the element belongs to a document that may be gone at run time,
    // such as the local one in Uses. The designator owns the copy.
    auto* copy = new TscXMLItem();
    copy->Assign(source);
    // A member found through a with variable gets that variable's name in front. ResolveLate uses
    // a new parser without open with entries, so the chain must name its starting object itself.
    if (!firstName.isEmpty()) {
      auto* node = new TscXMLItem();
      node->SetName(QStringLiteral("node"));
      node->SetProp(QStringLiteral("text"), firstName);
      node->SetProp(QStringLiteral("pos"), Pos(source));
      copy->InsertItem(0, node);
    }
    d->SetLateBindingXmlSource(copy);
  }

  // NotFound leaves the ordinary lookup to the caller, Found means the first two items are in
  // place, and Late means the designator is complete and must be returned at once.
  enum class WithResult { NotFound, Found, Late };

  WithResult WithLookup(const String& x, TscXMLItem* source, TscDesignator* d, TscScript* scope) {
    // Runs backwards so that the innermost with wins. Entries whose variable is not in this scope
    // are skipped.
    for (int k = P.FWithList.Count() - 1; k >= 0; --k) {
      const String name = P.FWithList.Strings(k);
      TscCustomVariable* var = scope->FindLocal(name);
      if (!var) continue;
      if (var->Typ() == fvtVariant) {
        // The members of a Variant cannot be known yet, so a name the scope already knows takes
        // precedence. Any other name is assumed to be a member and is bound late.
        if (scope->Find(x)) return WithResult::NotFound;
        d->DItem(0)->SetRef(var);
        d->Finalize();
        MakeLate(d, source, name);
        return WithResult::Late;
      }
      TscClassVariable* cls = Prog()->FindClass(var->TypeName());
      TscCustomHelper* member = cls ? cls->Find(x) : nullptr;
      if (!member) continue;
      // The caller has already added an empty item for the name, and that item becomes the member.
      // The with variable is inserted in front, so the member stays last and receives the
      // arguments that follow.
      d->DItem(0)->SetRef(member);
      TscDesignatorItem* before = d->InsertItem(0);
      before->SetRef(var);
      before->SetSourcePos(d->DItem(1)->SourcePos());
      return WithResult::Found;
    }
    return WithResult::NotFound;
  }

  // The rest of a name chain after an automation object, from child `from`
  // on: each member name becomes a late-bound helper, each argument one of
  // its untyped parameters; index brackets add nothing.
  void AutomationHelpers(TscXMLItem* source, int from, TscDesignator* d, TscScript* scope) {
    for (int i = from; i < source->Count(); ++i) {
      TscXMLItem* c = source->Items(i);
      SetPos(c);
      if (Is(c, "node")) {
        if (Text(c) == QLatin1String("[")) continue;
        // The member name is passed on without a lookup, so a misspelt one is not caught here.
        auto* helper = new TscOLEHelper(Text(c));
        scope->Add(String(), helper);
        TscDesignatorItem* item = d->AddItem();
        item->SetRef(helper);
        item->SetSourcePos(Pos(c));
      } else if (Is(c, "expr") && d->Count() > 0) {
        TscDesignatorItem* item = d->DItem(d->Count() - 1);
        item->AddArg(Expr(c, scope));
        item->Ref()->Add(new TscParamItem(String(), fvtVariant, String(), false, false));
      }
    }
  }

  TscDesignator* Designator(TscXMLItem* source, TscScript* scope, TscEmitOp emitOp) {
    // Each name is resolved against the type of the item before it, and an "expr" child becomes an
    // argument of the latest item. Chains that need late binding or lead into an automation object
    // return early, without the argument checks at the end. The caller owns the result.
    auto d = std::make_unique<TscDesignator>(scope);
    const int n = source->Count();
    for (int i = 0; i < n; ++i) {
      TscXMLItem* c = source->Items(i);
      SetPos(c);
      const String pos = Pos(c);
      if (Is(c, "expr")) {
        if (d->Count() == 0) continue;
        d->DItem(d->Count() - 1)->AddArg(Expr(c, scope));
        continue;
      }
      if (Is(c, "addr")) {
        // Taking an address needs the marker and exactly one name after it. The result is not a
        // pointer but a string holding that name.
        if (n != 2) RaiseScriptError("SVarRequired");
        auto* name = new TscStringVariable(String(), fvtString, String());
        name->SetValue(Variant(Text(source->Items(i + 1))));
        scope->Add(String(), name);
        TscDesignatorItem* item = d->AddItem();
        item->SetRef(name);
        item->SetSourcePos(pos);
        break;
      }
      if (!Is(c, "node")) continue;
      const String x = Text(c);
      if (d->Count() == 0) {
        TscDesignatorItem* item = d->AddItem();
        item->SetSourcePos(pos);
        const WithResult w = WithLookup(x, source, d.get(), scope);
        if (w == WithResult::Late) return d.release();
        if (w == WithResult::NotFound) item->SetRef(LookupVar(x, scope));
        if (emitOp == emCreate) {
          auto* cls = dynamic_cast<TscClassVariable*>(d->DItem(d->Count() - 1)->Ref());
          if (!cls) RaiseScriptError("SClassRequired");
          TscCustomHelper* ctor = cls->Find(QStringLiteral("Create"));
          if (!ctor) RaiseScriptError("SIdUndeclared", QStringLiteral("Create"));
          // Added at once after the class name, so the arguments that follow attach to the
          // constructor. For new TFoo(1), the items are TFoo and Create, and 1 belongs to Create.
          TscDesignatorItem* created = d->AddItem();
          created->SetRef(ctor);
          created->SetSourcePos(pos);
        }
        continue;
      }
      // Appended before it is known whether this child needs an item, which is why the previous
      // one is at Count() - 2. Branches that do not need it delete it again.
      TscDesignatorItem* item = d->AddItem();
      item->SetSourcePos(pos);
      TscDesignatorItem* previous = d->DItem(d->Count() - 2);
      TscCustomVariable* r = previous->Ref();
      TscVarType t = r->Typ();
      auto* method = dynamic_cast<TscMethodHelper*>(r);
      // True for an indexed member whose "[" has not been seen yet. Flag records that the bracket
      // has been taken, so the next name in the chain is treated as a member of the result.
      const bool indexPending = method && method->IndexMethod() && !previous->Flag();
      if (t == fvtVariant && !indexPending) {
        Variant v;
        // A Variant has no fixed type, so the value it holds at this moment decides how the chain
        // goes on.
        const bool known = PlainValue(r, v);
        rtl::TObject* obj = nullptr;
        if (known && rtl::VarIsStr(v)) {
          t = fvtString;
        } else if (known && v.IsArray()) {
          if (x != QLatin1String("[")) RaiseScriptError("SIndexRequired");
          item->SetRef(Prog()->Find(QStringLiteral("__ArrayHelper")));
          continue;
        } else if (known && v.VType() == rtl::varDispatch) {
          d->DeleteItem(d->Count() - 1);
          // Restarts at the current child, because the empty item made for it has just been
          // removed.
          AutomationHelpers(source, i, d.get(), scope);
          d->Finalize();
          return d.release();
        } else if (known && v.VType() == rtl::varObject && (obj = v.AsObject()) != nullptr) {
          // The class name is written into the variable itself, because the class branch below
          // looks the class up through TypeName(). Its declared type remains Variant; only the
          // local t changes.
          r->SetTypeName(obj->ClassName());
          t = fvtClass;
        } else {
          d->DeleteItem(d->Count() - 1);
          d->Finalize();
          // Nothing is known about the value, so the whole chain is stored and resolved again when
          // it is needed.
          MakeLate(d.get(), source);
          return d.release();
        }
      }
      if (indexPending) {
        // The bracket gets no item of its own. For Items[0], the empty item is removed and 0
        // becomes an argument of Items.
        previous->SetFlag(true);
        d->DeleteItem(d->Count() - 1);
        SetPos(previous->SourcePos());
        if (x != QLatin1String("[")) RaiseScriptError("SIndexRequired");
        continue;
      }
      switch (t) {
        case fvtString:
          if (x != QLatin1String("[")) RaiseScriptError("SStringError");
          item->SetRef(Prog()->Find(QStringLiteral("__StringHelper")));
          break;
        case fvtClass: {
          TscClassVariable* cls = Prog()->FindClass(r->TypeName());
          if (!cls) RaiseScriptError("SUnknownType", r->TypeName());
          if (x == QLatin1String("[")) {
            // Marks the index as already taken. Without it, the default property would look like
            // an indexed member still waiting for its "[".
            item->SetFlag(true);
            if (!cls->DefProperty()) RaiseScriptError("SClassError", r->TypeName());
            item->SetRef(cls->DefProperty());
            break;
          }
          if (TscCustomHelper* member = cls->Find(x)) {
            item->SetRef(member);
            break;
          }
          Variant v;
          const bool known = PlainValue(r, v);
          // Covers null, empty and the 0 that CreateVar gives to class variables.
          const bool unset =
              known && (v.IsNull() || v.IsEmpty() || (rtl::VarIsOrdinal(v) && v.AsInt64() == 0));
          // The class lacks this member, but the object that will be assigned may have it. While
          // building, and if the option is on, the chain is cut back to its first item and bound
          // late. At run time the code goes on to the component search instead.
          if (unset && !Prog()->IsRunning() && Prog()->UseClassLateBinding()) {
            while (d->Count() > 1) d->DeleteItem(d->Count() - 1);
            d->Finalize();
            d->SetTyp(fvtVariant);
            MakeLate(d.get(), source);
            return d.release();
          }
          auto* owner = known && v.VType() == rtl::varObject
                            ? dynamic_cast<rtl::TComponent*>(v.AsObject())
                            : nullptr;
          // The name may be that of a component owned by the object. It is found now and held in a
          // nameless variable, so the chain refers to this very component from here on.
          rtl::TComponent* component = owner ? owner->FindComponent(x) : nullptr;
          if (!component) RaiseScriptError("SIdUndeclared", x);
          auto* value = new TscVariable(String(), fvtClass, component->ClassName());
          value->SetValue(Variant(static_cast<rtl::TObject*>(component)));
          scope->Add(String(), value);
          item->SetRef(value);
          break;
        }
        case fvtArray:
          if (!r->RefItem()) RaiseScriptError("SArrayRequired");
          item->SetRef(r->RefItem());
          break;
        default:
          RaiseScriptError("SArrayRequired");
      }
    }
    if (d->Count() == 0) RaiseScriptError("SVarRequired");
    if (emitOp == emFree) {
      TscCustomVariable* last = d->DItem(d->Count() - 1)->Ref();
      // Free belongs to TObject, so the last item must be an object or a Variant that may hold
      // one.
      if (!last || (last->Typ() != fvtClass && last->Typ() != fvtVariant))
        RaiseScriptError("SClassRequired");
      TscClassVariable* tobject = Prog()->FindClass(QStringLiteral("TObject"));
      TscCustomHelper* free = tobject ? tobject->Find(QStringLiteral("Free")) : nullptr;
      if (!free) RaiseScriptError("SIdUndeclared", QStringLiteral("Free"));
      d->AddItem()->SetRef(free);
    }
    // Kind() is read just after this call, and it selects the class that takes over the items. In
    // the default case d itself becomes the result, leaving nothing to borrow.
    d->Finalize();
    std::unique_ptr<TscDesignator> result;
    switch (d->Kind()) {
      case dkVariable:
        result = std::make_unique<TscVariableDesignator>(scope);
        break;
      case dkStringArray:
        result = std::make_unique<TscStringDesignator>(scope);
        break;
      case dkArray:
        result = std::make_unique<TscArrayDesignator>(scope);
        break;
      default:
        result = std::move(d);
        break;
    }
    if (d) result->Borrow(d.get());
    CheckArguments(result.get());
    return result.release();
  }

  void CheckArguments(TscDesignator* d) {
    for (int i = 0; i < d->Count(); ++i) {
      TscDesignatorItem* item = d->DItem(i);
      TscCustomVariable* r = item->Ref();
      // Items that refer to another designator have no parameter list to check here.
      if (!r || dynamic_cast<TscDesignator*>(r)) continue;
      SetPos(item->SourcePos());
      // With three parameters, one of them optional, and two arguments, n is 2 and m is 3. Both
      // count checks pass and the loop adds the default for index 2. Afterwards there is one
      // argument per parameter, which the type check below relies on.
      const int n = item->ArgCount(), m = r->ParamCount();
      if (n < r->GetNumberOfRequiredParams()) RaiseScriptError("SNotEnoughParams");
      if (n > m) RaiseScriptError("STooManyParams");
      for (int j = n; j < m; ++j) {
        auto e = std::make_unique<TscExpression>(Prog());
        // A filled-in argument takes the position of the name it belongs to, since it has no text
        // of its own.
        e->SetSourcePos(item->SourcePos());
        e->AddConstWithType(r->Param(j)->DefValue(), r->Param(j)->Typ());
        e->Finalize();
        item->AddArg(e.release());
      }
      for (int j = 0; j < m; ++j) {
        TscExpression* arg = item->Arg(j);
        SetPos(arg->SourcePos());
        if (!ScriptAssignCompatible(r->Param(j), arg, Prog())) RaiseIncompatible(r->Param(j), arg);
      }
    }
  }
};

// ------------------------------------------------------------ entry points ---

void TscILParser::ParseILScript() {
  // Also clears entries left by an earlier build that threw in the middle of a with statement.
  FWithList.Clear();
  FProgram->SetErrorUnit(String());
  FUnitName.clear();
  FUsesList.Clear();
  try {
    Build b{*this};
    b.Block(FILScript->Root(), FProgram);
    // An empty error position is how a successful build is marked.
    FProgram->SetErrorPos(String());
  } catch (rtl::Exception& e) {
    FProgram->SetErrorMsg(e.Message().isEmpty() ? QStringLiteral("Error") : e.Message());
    FProgram->SetErrorPos(FErrorPos);
    // Uses does not clear the unit name when a build throws, so it still tells which unit failed.
    // Empty means the main script.
    FProgram->SetErrorUnit(FUnitName);
  }
}

// Unlike ParseILScript, this lets errors reach the caller, which ResolveLate needs in order to
// restore its source.
TscDesignator* TscILParser::DoDesignator(TscXMLItem* item, TscScript* prog, TscEmitOp emitOp) {
  Build b{*this};
  return b.Designator(item, prog, emitOp);
}

// ------------------------------------------------------------ late binding ---

TscDesignator::~TscDesignator() { delete FLateBindingXmlSource; }

void TscDesignator::SetLateBindingXmlSource(TscXMLItem* item) {
  // Without this test, setting the same element again would delete it and keep a dangling pointer.
  if (item == FLateBindingXmlSource) return;
  delete FLateBindingXmlSource;
  FLateBindingXmlSource = item;
}

void TscDesignator::ResolveLate() {
  // The source is taken out while the chain is rebuilt and put back on failure, so the designator
  // can be tried again later. On success it is freed when this method ends.
  std::unique_ptr<TscXMLItem> source(FLateBindingXmlSource);
  FLateBindingXmlSource = nullptr;
  TscILParser parser(FProgram);
  std::unique_ptr<TscDesignator> built;
  try {
    built.reset(parser.DoDesignator(source.get(), FProgram, emNone));
  } catch (...) {
    FLateBindingXmlSource = source.release();
    throw;
  }
  if (built->LateBindingXmlSource()) {
    // The object the chain starts from is still not there.
    FLateBindingXmlSource = source.release();
    throw rtl::EInvalidOperation(QStringLiteral("Cannot reach a member of an empty value"));
  }
  // Takes over the resolved items, so the designator now refers to the real members.
  Borrow(built.get());
}

}  // namespace sc
