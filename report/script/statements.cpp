/*
 * Runs script code held as trees of statement objects and evaluates the name chains those
 * statements read and write. A statement list starts its children in order and stops when the
 * script is terminated or one of its break, continue and exit flags is set; loops clear break and
 * continue, while exit stays set and unwinds further. Most statements first tell the script their
 * line and leave if it was stopped, then do their work through expressions and designators. A
 * designator walks its items from left to right, giving each item's value to the next as its
 * parent. Errors travel as C++ exceptions, and the script object keeps the position of the
 * statement that raised.
 */
#include "report/script/statements.h"

#include <cxxabi.h>

#include <cstdlib>
#include <limits>
#include <new>
#include <typeinfo>

#include "platform/rtl/runlimits.h"
#include "report/script/expression.h"
#include "report/script/helpers.h"
#include "report/script/runguard.h"
#include "report/script/script.h"

namespace sc {

// ------------------------------------------------------------ statements ---

TscStatement::TscStatement(TscScript* program, const String& unitName, const String& sourcePos)
    : FProgram(program), FSourcePos(sourcePos), FUnitName(unitName) {}

namespace {

// Names, when an error leaves a statement list, the statement that was
// running in the list's script, unless a list nested deeper in the same
// script named one already: so the innermost running statement is named.
// Done while the error passes, instead of catching it at every level and
// raising it again.
class TErrorPosition {
 public:
  explicit TErrorPosition(TscScript* script) : FScript(script) {}
  ~TErrorPosition() {
    // LastSourcePos still belongs to the failing statement here, because no further statement has
    // been started while the error passes.
    if (!FPassed && FScript->ErrorPos().isEmpty()) FScript->SetErrorPos(FScript->LastSourcePos());
  }
  TErrorPosition(const TErrorPosition&) = delete;
  TErrorPosition& operator=(const TErrorPosition&) = delete;
  // The list ended without an error.
  void Passed() { FPassed = true; }

 private:
  TscScript* FScript;
  bool FPassed = false;
};

}  // namespace

// The position left by an earlier error, such as one a try statement handled, is cleared first.
// Otherwise TErrorPosition would find a position already set and would not record the new one.
__attribute__((always_inline)) inline void TscStatement::RunStatements() {
  TscScript* s = FProgram;
  if (!s->ErrorPos().isEmpty()) s->SetErrorPos(String());
  TErrorPosition errorPosition(s);
  for (rtl::TObject* item : FItems) {
    if (s->Terminated()) break;
    auto* st = static_cast<TscStatement*>(item);
    // Set before Execute, so that an error raised anywhere inside the statement finds its
    // position.
    s->SetLastSourcePos(&st->FSourcePos);
    try {
      // Running out of C++ memory becomes the script's own error at the innermost list, so that
      // outer code meets one kind of error for it.
      st->Execute();
    } catch (const std::bad_alloc&) {
      if (s->ErrorPos().isEmpty()) s->SetErrorPos(s->LastSourcePos());
      RaiseScriptOutOfMemory();
    }
    // The flags are only read here, not cleared. A break inside two nested ifs therefore ends both
    // lists and then the loop's body, and the loop clears it.
    if (s->BreakCalled() || s->ContinueCalled() || s->ExitCalled()) break;
  }
  errorPosition.Passed();
}

void TscStatement::Execute() { RunStatements(); }

void TscStatement::RunBody() { RunStatements(); }

// The statement's own list always runs inside a list of the same script
// (the one running the statement), and that list names the statement that
// raised and turns running out of memory into the script's error just as
// this one's would: both take the position of the statement last started,
// and nothing between them starts another. So one statement is run here
// without them.
__attribute__((always_inline)) inline void TscStatement::RunList() {
  // An empty list also takes this way and runs nothing. For a single statement no flags need
  // testing afterwards: there is no next statement to skip, and the enclosing list or loop tests
  // them.
  if (FItems.size() != 1) {
    RunStatements();
    return;
  }
  TscScript* s = FProgram;
  if (!s->ErrorPos().isEmpty()) s->SetErrorPos(String());
  if (s->Terminated()) return;
  auto* st = static_cast<TscStatement*>(FItems.front());
  s->SetLastSourcePos(&st->FSourcePos);
  st->Execute();
}

// Tells the script which line is about to run and gives it a chance to yield. Statements test
// Stopped() straight after it, so that a script terminated during these calls does not carry on
// with the statement's work.
void TscStatement::RunLine() {
  FProgram->DoRunLine(FUnitName, FSourcePos);
  if (ScriptYieldDue()) FProgram->DoYield();
}

bool TscStatement::Stopped() const { return FProgram->Terminated(); }

namespace {

// After one loop iteration: true to leave the loop.
bool LeaveLoop(TscScript* s) {
  if (ScriptYieldDue()) s->DoYield();
  // The break flag stays set for the loop to clear after its last round. The exit flag is not
  // cleared by loops, since the lists around the loop must stop on it too.
  if (s->BreakCalled() || s->ExitCalled()) return true;
  // Without this, the body's list in the next round would stop after its first statement.
  s->SetContinueCalled(false);
  return false;
}

bool IsTrue(TscExpression* e) { return e->IsTrue(); }

// Gives the class name of the exception's actual type without its namespace: rtl::ERangeError has
// its last "::" at index 3, so the text from index 5 on, ERangeError, is returned. If demangling
// fails, the raw type name is used.
String ExceptionClassName(const std::exception& e) {
  int status = 0;
  char* demangled = abi::__cxa_demangle(typeid(e).name(), nullptr, nullptr, &status);
  String name = QString::fromLatin1(demangled ? demangled : typeid(e).name());
  // __cxa_demangle allocates its result with malloc, so it is released with free, which accepts
  // the null of a failed call.
  std::free(demangled);
  const qsizetype colon = name.lastIndexOf(QLatin1String("::"));
  return colon >= 0 ? name.mid(colon + 2) : name;
}

}  // namespace

// Only the designator and the expression are owned. The other pointers, set by Optimize, refer to
// these two, to parts of them or to variables that live elsewhere.
TscAssignmentStmt::~TscAssignmentStmt() {
  delete FDesignator;
  delete FExpression;
}

// Must run after both the designator and the expression are set and before the first Execute,
// which works on FVar and FExpr alone; they are null until then.
void TscAssignmentStmt::Optimize() {
  FVar = dynamic_cast<TscVariableDesignator*>(FDesignator) ? FDesignator->RefItem() : FDesignator;
  TscCustomVariable* single = FExpression->SingleItem();
  FExpr = single ? single : FExpression->Root();
  FVarText = dynamic_cast<TscStringVariable*>(FVar);
  // The exact type is compared, since a derived class may store values in its own way and must be
  // written through its SetValue.
  if (!FVarText && typeid(*FVar) == typeid(TscVariable)) {
    FVarStore = FVar;
    if (FVar->Typ() == fvtVariant) FVarValue = FVar;
  }
}

// The returned pointer holds only until other script code runs, so callers ask again after
// evaluating an expression. A variable with a value hook gives null, because its text has to come
// from the hook.
String* TscAssignmentStmt::TextInPlace() {
  if (FVarText) return FVarText->OnGetVarValue() ? nullptr : &FVarText->Str();
  if (FVarValue && !FVarValue->OnGetVarValue() && !FVarValue->IsReadOnly())
    return FVarValue->PValue()->MutableText();
  return nullptr;
}

void TscAssignmentStmt::Execute() {
  RunLine();
  if (Stopped()) return;
  if (FVarStore) {
    // As the variable's SetValue stores it, without copying the value again.
    Variant value = FExpr->GetValue();
    // The expression has already run, so its side effects take place even though a read-only
    // target drops the value.
    if (FVarStore->IsReadOnly()) return;
    const TscVarType typ = FVarStore->Typ();
    if (TscVariable::Fits(typ, value))
      *FVarStore->PValue() = std::move(value);
    else
      *FVarStore->PValue() = TscVariable::Convert(typ, value);
    return;
  }
  FVar->SetValue(FExpr->GetValue());
}

namespace {

void AppendInPlace(String& text, const String& tail) {
  // The length after the append and the length added are checked before the text is touched: 10
  // characters plus 5 are checked as 15 and 5. If the check raises, the text is unchanged.
  CheckScriptTextGrowth(qint64(text.size()) + tail.size(), tail.size());
  text.append(tail);
}

}  // namespace

void TscAssignPlusStmt::Execute() {
  RunLine();
  if (Stopped()) return;
  // Appending to a variable that holds a text grows it in place.
  if (TextInPlace()) {
    const Variant e = FExpr->GetValue();
    String* text = TextInPlace();  // again: e may have changed the variable
    // Only a text tail is appended here. Any other value goes through ScriptPlus, which decides
    // what adding it to a text means.
    if (text && rtl::VarIsStr(e)) {
      AppendInPlace(*text, e.AsString());
      return;
    }
    // The expression must not run a second time, so its value is used here instead of going on to
    // Apply.
    FVar->SetValue(ScriptPlus(FVar->GetValue(), e));
    return;
  }
  Apply(&ScriptPlus);
}

void TscAssignmentStmt::JoinOrApply(Variant (*op)(const Variant&, const Variant&)) {
  RunLine();
  if (Stopped()) return;
  if (TextInPlace()) {
    const Variant e = FExpr->GetValue();
    if (String* text = TextInPlace()) {  // again: e may have changed the variable
      // Unlike the plus assignment, any value is turned into text first, so "ab" joined with the
      // number 5 becomes "ab5".
      AppendInPlace(*text, rtl::VarToStr(e));
      return;
    }
    FVar->SetValue(op(FVar->GetValue(), e));
    return;
  }
  Apply(op);
}

void TscAssignJoinStmt::Execute() { JoinOrApply(&ScriptJoin); }

void TscAssignPlusJoinStmt::Execute() { JoinOrApply(&ScriptPlusOrJoin); }

void TscAssignmentStmt::Combine(Variant (*op)(const Variant&, const Variant&)) {
  RunLine();
  if (Stopped()) return;
  Apply(op);
}

void TscAssignmentStmt::Apply(Variant (*op)(const Variant&, const Variant&)) {
  // The target is read before the expression runs, so an expression that changes the target does
  // not alter the left operand.
  const Variant v = FVar->GetValue();
  FVar->SetValue(op(v, FExpr->GetValue()));
}

void TscAssignMinusStmt::Execute() { Combine(&ScriptMinus); }

void TscAssignMulStmt::Execute() { Combine(&ScriptMul); }

void TscAssignDivStmt::Execute() { Combine(&ScriptDivide); }

TscCallStmt::~TscCallStmt() { delete FDesignator; }

// FCounterFound is kept apart from the pointer so that a failed search is remembered too. The
// exact types are required because derived classes may read or write differently from a plain
// variable.
TscCustomVariable* TscCallStmt::Counter() {
  if (!FCounterFound) {
    FCounterFound = true;
    if (typeid(*FDesignator) == typeid(TscVariableDesignator) && FDesignator->RefItem() &&
        typeid(*FDesignator->RefItem()) == typeid(TscVariable))
      FCounter = FDesignator->RefItem();
  }
  return FCounter;
}

void TscCallStmt::Execute() {
  RunLine();
  if (Stopped()) return;
  if (FStep != 0) {
    // A step of an integer variable (i++, i--) in its storage: what reading
    // it, adding one and writing it back give while the sum stays an
    // integer that the variable keeps as it is.
    if (TscCustomVariable* v = Counter(); v && !v->OnGetVarValue() && !v->IsReadOnly() &&
                                          (v->Typ() == fvtInt || v->Typ() == fvtVariant)) {
      Variant* value = v->PValue();
      if (value->VType() == rtl::varInteger) {
        const rtl::Integer x = value->AsInteger();
        // At the end of the integer range the step is not done in place: i++ on the largest
        // Integer falls through to ScriptPlus below, which picks the result.
        if (FStep > 0 ? x < std::numeric_limits<rtl::Integer>::max()
                      : x > std::numeric_limits<rtl::Integer>::min()) {
          *value = Variant(x + FStep);
          return;
        }
      }
    }
  }
  if (FModificator.isEmpty()) {
    // A call standing as a statement drops its result, and the callee is told so.
    FDesignator->SetNeedResult(false);
    FDesignator->GetValue();
  } else if (FModificator == QLatin1String("+")) {
    FDesignator->SetValue(ScriptPlus(FDesignator->GetValue(), Variant(1)));
  } else if (FModificator == QLatin1String("-")) {
    FDesignator->SetValue(ScriptMinus(FDesignator->GetValue(), Variant(1)));
  }
}

// The else list is created even when the script has no else part, so Execute needs no null test;
// an empty list does nothing.
TscIfStmt::TscIfStmt(TscScript* program, const String& unitName, const String& sourcePos)
    : TscStatement(program, unitName, sourcePos),
      FElseStmt(new TscStatement(program, unitName, sourcePos)) {}

TscIfStmt::~TscIfStmt() {
  delete FCondition;
  delete FElseStmt;
}

void TscIfStmt::Execute() {
  RunLine();
  if (Stopped()) return;
  if (IsTrue(FCondition))
    RunList();
  else
    FElseStmt->RunList();
}

TscCaseSelector::~TscCaseSelector() { delete FSetExpression; }

TscCaseStmt::TscCaseStmt(TscScript* program, const String& unitName, const String& sourcePos)
    : TscStatement(program, unitName, sourcePos),
      FElseStmt(new TscStatement(program, unitName, sourcePos)) {}

TscCaseStmt::~TscCaseStmt() {
  delete FCondition;
  delete FElseStmt;
}

void TscCaseStmt::Execute() {
  // Evaluated once, before the line is told, and then compared with each selector in turn.
  const Variant value = FCondition->GetValue();
  RunLine();
  if (Stopped()) return;
  for (rtl::TObject* item : FItems) {
    auto* selector = static_cast<TscCaseSelector*>(item);
    // The first matching selector wins and the later ones are not tested. AddSelector puts
    // selectors into this list, which the cast above relies on.
    if (selector->Check(value)) {
      selector->Execute();
      return;
    }
  }
  FElseStmt->Execute();
}

TscRepeatStmt::~TscRepeatStmt() { delete FCondition; }

void TscRepeatStmt::Execute() {
  RunLine();
  if (Stopped()) return;
  TscScript* s = FProgram;
  for (;;) {
    RunList();
    if (LeaveLoop(s)) break;
    // With FInverseCondition false the loop ends once the condition is true, as in repeat..until.
    // With it true the loop ends once the condition is false, as in do..while.
    if (IsTrue(FCondition) == !FInverseCondition) break;
  }
  // The break was meant for this loop alone. Left set, it would also end the list that holds the
  // loop.
  s->SetBreakCalled(false);
}

TscWhileStmt::~TscWhileStmt() { delete FCondition; }

void TscWhileStmt::Execute() {
  RunLine();
  if (Stopped()) return;
  TscScript* s = FProgram;
  while (IsTrue(FCondition)) {
    RunList();
    if (LeaveLoop(s)) break;
  }
  s->SetBreakCalled(false);
}

TscForStmt::~TscForStmt() {
  delete FBeginValue;
  delete FEndValue;
}

void TscForStmt::Execute() {
  rtl::Integer first = 0, last = 0;
  try {
    first = FBeginValue->GetValue().AsInteger();
    last = FEndValue->GetValue().AsInteger();
  } catch (...) {
    // The bounds are evaluated before the line is told, so when one of them raises, the line is
    // still told before the error goes on.
    RunLine();
    throw;
  }
  RunLine();
  if (Stopped()) return;
  TscScript* s = FProgram;
  // The variable is only written in each round and the loop counts in its own i, so a body that
  // changes the variable does not change the number of rounds.
  Variant* counter = FVariable->PValue();
  if (!FDown) {
    // Counted in 64 bits so that i can pass the largest Integer: with last at that value a 32-bit
    // counter could never exceed it. From 1 to 3 the rounds are 1, 2, 3; from 3 to 1 there are
    // none.
    for (rtl::Int64 i = first; i <= last; ++i) {
      *counter = Variant(int(i));
      RunList();
      if (LeaveLoop(s)) break;
    }
  } else {
    for (rtl::Int64 i = first; i >= last; --i) {
      *counter = Variant(int(i));
      RunList();
      if (LeaveLoop(s)) break;
    }
  }
  s->SetBreakCalled(false);
}

TscVbForStmt::~TscVbForStmt() {
  delete FBeginValue;
  delete FEndValue;
  delete FStep;
}

void TscVbForStmt::Execute() {
  const Variant first = FBeginValue->GetValue();
  const Variant last = FEndValue->GetValue();
  const Variant step = FStep ? FStep->GetValue() : Variant(1);
  // The sign of the step picks the comparison. From 10 to 1 by -4 the rounds are 10, 6 and 2; the
  // next value, -2, is below 1 and ends the loop.
  const bool negative = step < Variant(0);
  RunLine();
  if (Stopped()) return;
  TscScript* s = FProgram;
  // Kept as a Variant, so the bounds and the step may be fractional: 1 to 2 by 0.5 gives 1, 1.5
  // and 2. The count is held here, apart from the script's variable, which the body may change.
  Variant counter = first;
  while (negative ? counter >= last : counter <= last) {
    *FVariable->PValue() = counter;
    RunList();
    if (LeaveLoop(s)) break;
    counter = ScriptPlus(counter, step);
  }
  s->SetBreakCalled(false);
}

TscCppForStmt::TscCppForStmt(TscScript* program, const String& unitName, const String& sourcePos)
    : TscStatement(program, unitName, sourcePos),
      FFirstStmt(new TscStatement(program, unitName, sourcePos)),
      FSecondStmt(new TscStatement(program, unitName, sourcePos)) {}

TscCppForStmt::~TscCppForStmt() {
  delete FFirstStmt;
  delete FExpression;
  delete FSecondStmt;
}

void TscCppForStmt::Execute() {
  RunLine();
  if (Stopped()) return;
  FFirstStmt->Execute();
  if (Stopped()) return;
  TscScript* s = FProgram;
  // Without an expression the condition counts as true, as in for(;;).
  while (!FExpression || IsTrue(FExpression)) {
    RunList();
    if (LeaveLoop(s)) break;
    // Reached after a continue as well, since LeaveLoop has cleared that flag by now, but skipped
    // after break and exit.
    FSecondStmt->Execute();
  }
  s->SetBreakCalled(false);
}

TscTryStmt::TscTryStmt(TscScript* program, const String& unitName, const String& sourcePos)
    : TscStatement(program, unitName, sourcePos),
      FExceptStmt(new TscStatement(program, unitName, sourcePos)) {}

TscTryStmt::~TscTryStmt() { delete FExceptStmt; }

void TscTryStmt::Execute() {
  RunLine();
  if (Stopped()) return;
  TscScript* s = FProgram;
  if (FIsExcept) {
    try {
      // RunStatements rather than RunList: an error may be handled in this very method and never
      // reach the enclosing list, so the own list has to name the position and convert a lack of
      // memory itself.
      RunStatements();
    } catch (const EScriptStopped&) {
      throw;
    } catch (const rtl::ERunOutOfMemory&) {
      throw;  // the run is over: its budget is no script's to catch
    } catch (rtl::Exception& e) {
      // Set before the except part runs, so that its statements can read the name and the message.
      s->SetVariables(QStringLiteral("ExceptionClassName"), Variant(ExceptionClassName(e)));
      s->SetVariables(QStringLiteral("ExceptionMessage"), Variant(e.Message()));
      s->SetErrorPos(s->LastSourcePos());
      FExceptStmt->Execute();
    }
    return;
  }
  auto runFinally = [&] {
    // An exit in the try part would make the finally list stop after its first statement. The flag
    // is therefore put aside and set again afterwards; an exit called in the finally part itself
    // stays set.
    const bool exitCalled = s->ExitCalled();
    s->SetExitCalled(false);
    FExceptStmt->Execute();
    if (exitCalled) s->SetExitCalled(true);
  };
  try {
    RunStatements();
  } catch (...) {
    // The finally part runs first and then the same error goes on. An error raised by the finally
    // part itself leaves from here instead and replaces it.
    runFinally();
    throw;
  }
  runFinally();
}

// Only sets the flag; the list running this statement sees it right afterwards and stops.
void TscBreakStmt::Execute() { FProgram->SetBreakCalled(true); }

void TscContinueStmt::Execute() { FProgram->SetContinueCalled(true); }

void TscExitStmt::Execute() {
  RunLine();
  FProgram->SetExitCalled(true);
}

void TscReturnStmt::Execute() {
  RunList();
  // Set after the list, so the assignment of the result is complete before the function is left;
  // if the assignment raises, the flag is not set.
  FProgram->SetExitCalled(true);
}

TscWithStmt::~TscWithStmt() { delete FDesignator; }

void TscWithStmt::Execute() {
  RunList();
  FVariable->SetValue(FDesignator->GetValue());
}

// ------------------------------------------------------------------ sets ---

TscSetExpression::TscSetExpression() : TscCustomVariable(String(), fvtVariant, String()) {}

void TscSetExpression::AddEntry(TscExpression* expr) { Add(expr); }

// Compares the value with each entry from left to right. The set [1, 5..9] is held as 1, 5, null,
// 9. For 7, entry 1 differs, then 5 is followed by a null and 7 lies within 5 and 9, so the result
// is true.
bool TscSetExpression::Check(const Variant& value) {
  const int n = Count();
  for (int i = 0; i < n; ++i) {
    auto* entry = static_cast<TscExpression*>(Item(i));
    if (!entry) continue;
    if (i + 2 < n && Item(i + 1) == nullptr) {
      const Variant low = entry->GetValue();
      if (value >= low && value <= static_cast<TscExpression*>(Item(i + 2))->GetValue())
        return true;
      // Together with the loop's own increment this passes the marker and the upper bound, so the
      // bound is not compared again as a single value.
      i += 2;
      continue;
    }
    if (value == entry->GetValue()) return true;
  }
  return false;
}

// Gives the entries as an array in which Null stands for a range marker: [1, 5..9] becomes 1, 5,
// Null, 9.
Variant TscSetExpression::GetValue() {
  std::vector<Variant> values;
  for (int i = 0; i < Count(); ++i) {
    auto* entry = static_cast<TscExpression*>(Item(i));
    values.push_back(entry ? entry->GetValue() : rtl::Null());
  }
  return rtl::VarArrayOf(values);
}

// ----------------------------------------------------------- designators ---

void TscDesignatorItem::AddArg(TscExpression* expr) { Add(expr); }

TscDesignator::TscDesignator(TscScript* program)
    : TscCustomVariable(String(), fvtInt, String()), FProgram(program) {
  // A program without a main program counts as its own main program. The late binding switch is
  // taken over from the main one.
  TscScript* main = program->FindMainProg();
  FMainProg = main ? main : program;
  program->SetUseClassLateBinding(FMainProg->UseClassLateBinding());
}

TscDesignatorItem* TscDesignator::AddItem() {
  // The remembered answer of PlainCall depends on the number of items and on the first one, so
  // each change to the chain discards it.
  FCallKind = ckUnknown;
  auto* item = new TscDesignatorItem();
  Add(item);
  return item;
}

TscDesignatorItem* TscDesignator::InsertItem(int index) {
  FCallKind = ckUnknown;
  auto* item = new TscDesignatorItem();
  FItems.insert(FItems.begin() + index, item);
  return item;
}

void TscDesignator::DeleteItem(int index) {
  FCallKind = ckUnknown;
  rtl::TObject* item = Item(index);
  Remove(item);
  delete item;
}

// The items are swapped, not copied, so each still has a single holder. FRef1 and FRef2 may point
// into those items and are therefore taken along with them.
void TscDesignator::Borrow(TscDesignator* other) {
  FItems.swap(other->FItems);
  FCallKind = ckUnknown;
  FKind = other->FKind;
  FRef1 = other->FRef1;
  FRef2 = other->FRef2;
  FTyp = other->FTyp;
  FTypeName = other->FTypeName;
  FIsReadOnly = other->FIsReadOnly;
  FRefItem = other->FRefItem;
}

void TscDesignator::Finalize() {
  const int n = Count();
  // An empty chain keeps its initial type and kind.
  if (n == 0) return;
  TscCustomVariable* last = DItem(n - 1)->Ref();
  if (last) {
    FTyp = last->Typ();
    FTypeName = last->TypeName();
    FIsReadOnly = last->IsReadOnly();
    // A constructor call gives an object, so the designator becomes a class value whose type name
    // comes from the item before it, as with the class in TForm.Create.
    if (FTyp == fvtConstructor) {
      FTyp = fvtClass;
      if (n >= 2 && DItem(n - 2)->Ref()) FTypeName = DItem(n - 2)->Ref()->TypeName();
    }
  }
  TscCustomVariable* first = DItem(0)->Ref();
  FKind = dkOther;
  // A parameter read or written without arguments is a plain variable too.
  if (n == 1 && (dynamic_cast<TscVariable*>(first) ||
                 (dynamic_cast<TscParamItem*>(first) && DItem(0)->ArgCount() == 0))) {
    FKind = dkVariable;
    FRefItem = first;
  } else if (n == 2 && dynamic_cast<TscStringVariable*>(first) && DItem(1)->ArgCount() > 0) {
    FKind = dkStringArray;
    FRefItem = first;
    // For s[i], FRefItem is the string variable and FRef1 the index expression, which is how
    // TscStringDesignator reads them.
    FRef1 = DItem(1)->Arg(0);
  } else if (n == 2 && dynamic_cast<TscVariable*>(first) && first->Typ() == fvtArray &&
             first->RefItem()) {
    FKind = dkArray;
    FRefItem = first;
    // For a[i, j], FRef1 is the helper attached to the array variable and FRef2 the item holding
    // the index expressions, which is what PrepareHelper expects.
    FRef1 = first->RefItem();
    FRef2 = DItem(1);
  }
}

// The type test runs once per shape of the chain; a negative answer is remembered as ckOther, so
// later calls go straight to the chain walk.
TscProcVariable* TscDesignator::PlainCall() {
  if (FCallKind == ckUnknown) {
    auto* proc = Count() == 1 ? dynamic_cast<TscProcVariable*>(DItem(0)->Ref()) : nullptr;
    FCallKind = proc && proc->PlainCalls() ? ckPlain : ckOther;
  }
  return FCallKind == ckPlain ? static_cast<TscProcVariable*>(DItem(0)->Ref()) : nullptr;
}

Variant TscDesignator::ChainValue() {
  // Resolution comes first because it may change the chain. GetValue also sends plain calls here
  // while a late binding source is set, hence the repeated test for ckPlain below.
  if (FLateBindingXmlSource) ResolveLate();
  if (FCallKind == ckPlain) [[likely]]
    return static_cast<TscProcVariable*>(DItem(0)->Ref())->Call(DItem(0), FNeedResult);
  if (FCallKind != ckOther)
    if (TscProcVariable* proc = PlainCall()) return proc->Call(DItem(0), FNeedResult);
  return DoCalc(rtl::Null(), false);
}

void TscDesignator::SetValue(const Variant& value) {
  if (FLateBindingXmlSource) ResolveLate();
  DoCalc(value, true);
}

namespace {

// As the parameter item's SetValue, moving the argument's value in.
inline void PassArgument(TscParamItem* param, Variant&& value) {
  if (!param->IsReadOnly()) *param->PValue() = std::move(value);
}

}  // namespace

// Walks the chain, each item working on the value of the one before it. When assigning, all items
// but the last are read and only the last is written: for Form1.Caption, Form1 is read and Caption
// set.
Variant TscDesignator::DoCalc(const Variant& value, bool assign) {
  // Walks nest, since arguments and called procedures start walks of their own, so the stack is
  // checked at every entry.
  CheckScriptStack();
  // A call of the host's methods is a step of running code too.
  if (ScriptYieldDue()) FProgram->DoYield();
  Variant current = rtl::Null();
  TscCustomVariable* previous = nullptr;
  const int n = Count();
  for (int i = 0; i < n; ++i) {
    TscDesignatorItem* item = DItem(i);
    TscCustomVariable* r = item->Ref();
    // Worked out once per item. SetRef does not reset the kind, so the reference must be settled
    // before the first run.
    if (item->FRefKind == TscDesignatorItem::rkUnknown) {
      item->FRefKind = dynamic_cast<TscDesignator*>(r)     ? TscDesignatorItem::rkDesignator
                       : dynamic_cast<TscProcVariable*>(r) ? TscDesignatorItem::rkProc
                       : dynamic_cast<TscCustomHelper*>(r) ? TscDesignatorItem::rkHelper
                                                           : TscDesignatorItem::rkPlain;
    }
    if (item->FRefKind == TscDesignatorItem::rkDesignator) {
      // A nested designator is evaluated as a whole, arguments included, and its result is the
      // parent value for the next item.
      current = r->GetValue();
      continue;
    }
    auto* proc =
        item->FRefKind == TscDesignatorItem::rkProc ? static_cast<TscProcVariable*>(r) : nullptr;
    const int params = r->ParamCount();
    // Surplus arguments are ignored, and parameters without an argument are left as they stand.
    const int args = std::min(item->ArgCount(), params);
    auto step = [&] {
      if (args == 1) {
        TscExpression* arg = item->Arg(0);
        // A macro receives the source text of its argument instead of the value.
        PassArgument(r->Param(0), r->IsMacro() ? Variant(arg->Source()) : arg->GetValue());
      } else if (args > 1) {
        // Every argument first: an argument may call this procedure again.
        auto evaluate = [&](Variant* values) {
          for (int j = 0; j < args; ++j) {
            TscExpression* arg = item->Arg(j);
            values[j] = r->IsMacro() ? Variant(arg->Source()) : arg->GetValue();
          }
          for (int j = 0; j < args; ++j) PassArgument(r->Param(j), std::move(values[j]));
        };
        // Up to four values fit in a local array, which spares the common call a heap allocation
        // for the list.
        if (args <= 4) {
          Variant values[4];
          evaluate(values);
        } else {
          std::vector<Variant> values(static_cast<size_t>(args));
          evaluate(values.data());
        }
      }
      if (item->FRefKind == TscDesignatorItem::rkHelper) {
        auto* helper = static_cast<TscCustomHelper*>(r);
        helper->SetParentRef(previous);
        // Handed over rather than copied: an array written in place must
        // be held by its variable alone, or each element written copies it.
        helper->SetParentValue(std::move(current));
        helper->SetProg(FProgram);
      }
      if (assign && i == n - 1) {
        r->SetValue(value);
      } else {
        // Every item but the last must give a result, because the next one works on it; the last
        // follows the caller's wish.
        r->SetNeedResult(i < n - 1 || FNeedResult);
        current = r->GetValue();
      }
      // After the call, the final value of each var parameter is written back to the argument it
      // came from.
      for (int j = 0; j < args; ++j)
        if (r->Param(j)->IsVarParam()) item->Arg(j)->SetValue(r->Param(j)->GetValue());
    };
    if (proc && proc->Executing()) {
      // A recursive call: the caller's locals are written back, also when
      // the call raised. Writing them back may raise itself (a var
      // parameter's argument refuses the value), and that error then
      // replaces the call's.
      const int snapshot = proc->SaveLocalVariables();
      try {
        step();
      } catch (...) {
        proc->RestoreLocalVariables(snapshot, false, item);
        throw;
      }
      proc->RestoreLocalVariables(snapshot, false, item);
    } else {
      step();
    }
    previous = r;
  }
  return current;
}

namespace {

// Turns a 1-based script index into a 0-based one: for "abc", 1 gives 0 and 3 gives 2, while 0 and
// 4 raise. In an empty string every index raises.
qsizetype CheckedIndex(const String& s, rtl::Integer i) {
  if (i < 1 || i > s.size())
    throw rtl::ERangeError(
        QStringLiteral("String index %1 is out of range 1..%2").arg(i).arg(s.size()));
  return i - 1;
}

}  // namespace

Variant TscStringDesignator::GetValue() {
  const String& s = static_cast<TscStringVariable*>(FRefItem)->Str();
  return Variant(s[CheckedIndex(s, FRef1->GetValue().AsInteger())]);
}

void TscStringDesignator::SetValue(const Variant& value) {
  String& s = static_cast<TscStringVariable*>(FRefItem)->Str();
  const qsizetype i = CheckedIndex(s, FRef1->GetValue().AsInteger());
  const String v = value.AsString();
  // Only the first character is stored, so writing "xy" to position 2 of "abc" gives "axc". An
  // empty value changes nothing, though its index has been checked all the same.
  if (!v.isEmpty()) s[i] = v[0];
}

// The helper belongs to the array variable and is shared by the accesses to it, so the parent and
// the indexes are set anew before each read or write. Indexes beyond the helper's parameters are
// not evaluated.
TscCustomHelper* TscArrayDesignator::PrepareHelper() {
  auto* helper = static_cast<TscCustomHelper*>(FRef1);
  helper->SetParentRef(FRefItem);
  for (int j = 0; j < FRef2->ArgCount() && j < helper->ParamCount(); ++j)
    helper->Param(j)->SetValue(FRef2->Arg(j)->GetValue());
  return helper;
}

Variant TscArrayDesignator::GetValue() { return PrepareHelper()->GetValue(); }

void TscArrayDesignator::SetValue(const Variant& value) { PrepareHelper()->SetValue(value); }

}  // namespace sc
