// Statements and designators: the run-time form of a script. A statement
// list runs its statements in order, records the position of the statement
// that raised, and stops on break, continue, exit and terminate, which are
// flags of the script the statement belongs to. A designator is a resolved
// name chain such as Form1.Memo1.Lines[2] or Calc(x, y).Value.
#pragma once

#include "report/script/expression.h"
#include "report/script/items.h"

namespace sc {

class TscScript;
class TscXMLItem;

class TscStatement : public TscItemList {
 public:
  TscStatement(TscScript* program, const String& unitName, const String& sourcePos);
  // Runs the statement; a plain statement runs its list.
  virtual void Execute();
  // Runs the own list: what Execute does for a plain statement, such as the
  // else part of an if statement.
  void RunStatements();
  // RunStatements where a list of the same script runs this statement: a
  // list of one statement runs it without a list's own error handling,
  // which the enclosing list gives alike (see statements.cpp).
  void RunList();
  // What Execute does for a plain statement (a script's or a procedure's
  // body), called without dispatching on the statement's kind.
  void RunBody();
  void Append(TscStatement* statement) { Add(statement); }
  TscScript* Program() const { return FProgram; }
  const String& SourcePos() const { return FSourcePos; }
  const String& UnitName() const { return FUnitName; }

 protected:
  void RunLine();
  bool Stopped() const;

  TscScript* FProgram;
  String FSourcePos;
  String FUnitName;
};

enum TscDesignatorKind { dkOther, dkVariable, dkStringArray, dkArray };

// One step of a name chain; its list holds the argument expressions.
class TscDesignatorItem : public TscItemList {
 public:
  // What Ref is, worked out at the first run.
  enum RefKind : signed char { rkUnknown, rkPlain, rkProc, rkHelper, rkDesignator };
  RefKind FRefKind = rkUnknown;
  bool Flag() const { return FFlag; }
  void SetFlag(bool v) { FFlag = v; }
  TscCustomVariable* Ref() const { return FRef; }
  void SetRef(TscCustomVariable* ref) { FRef = ref; }
  const String& SourcePos() const { return FSourcePos; }
  void SetSourcePos(const String& pos) { FSourcePos = pos; }
  TscExpression* Arg(int index) const { return static_cast<TscExpression*>(Item(index)); }
  void AddArg(TscExpression* expr);
  int ArgCount() const { return Count(); }

 private:
  bool FFlag = false;
  TscCustomVariable* FRef = nullptr;
  String FSourcePos;
};

class TscDesignator : public TscCustomVariable {
 public:
  explicit TscDesignator(TscScript* program);
  ~TscDesignator() override;
  // Takes over another designator's items and links.
  void Borrow(TscDesignator* other);
  // Types the designator from its last item and works out its kind.
  void Finalize();
  // A call of a procedure that takes its arguments by value goes straight
  // to the procedure; the rest walks the chain.
  Variant GetValue() override {
    if (FCallKind == ckPlain && !FLateBindingXmlSource) [[likely]]
      return static_cast<TscProcVariable*>(DItem(0)->Ref())->Call(DItem(0), FNeedResult);
    return ChainValue();
  }
  void SetValue(const Variant& value) override;

  TscDesignatorItem* DItem(int index) const { return static_cast<TscDesignatorItem*>(Item(index)); }
  TscDesignatorItem* AddItem();
  TscDesignatorItem* InsertItem(int index);
  void DeleteItem(int index);
  TscDesignatorKind Kind() const { return FKind; }
  TscScript* Program() const { return FProgram; }
  // The intermediate-program element of a chain resolved at first use.
  TscXMLItem* LateBindingXmlSource() const { return FLateBindingXmlSource; }
  void SetLateBindingXmlSource(TscXMLItem* item);

 protected:
  Variant DoCalc(const Variant& value, bool assign);
  // GetValue past its first case.
  Variant ChainValue();
  void ResolveLate();
  // The procedure when the designator is a call of one that takes its
  // arguments by value, worked out at the first run.
  TscProcVariable* PlainCall();

  enum CallKind : signed char { ckUnknown, ckOther, ckPlain };
  CallKind FCallKind = ckUnknown;

  TscDesignatorKind FKind = dkOther;
  TscScript* FMainProg;
  TscScript* FProgram;
  TscCustomVariable* FRef1 = nullptr;
  TscDesignatorItem* FRef2 = nullptr;
  TscXMLItem* FLateBindingXmlSource = nullptr;
};

// A designator that names a plain variable.
class TscVariableDesignator : public TscDesignator {
 public:
  using TscDesignator::TscDesignator;
  Variant GetValue() override { return FRefItem->GetValue(); }
  void SetValue(const Variant& value) override { FRefItem->SetValue(value); }
};

// s[i] of a string variable.
class TscStringDesignator : public TscDesignator {
 public:
  using TscDesignator::TscDesignator;
  Variant GetValue() override;
  void SetValue(const Variant& value) override;
};

// a[i, j] of an array variable.
class TscArrayDesignator : public TscDesignator {
 public:
  using TscDesignator::TscDesignator;
  Variant GetValue() override;
  void SetValue(const Variant& value) override;

 private:
  // The array helper with this access's indexes.
  class TscCustomHelper* PrepareHelper();
};

// A set of values and ranges; a null entry marks a range between its
// neighbours.
class TscSetExpression : public TscCustomVariable {
 public:
  TscSetExpression();
  void AddEntry(TscExpression* expr);
  void AddRangeMarker() { FItems.push_back(nullptr); }
  bool Check(const Variant& value);
  Variant GetValue() override;
};

class TscAssignmentStmt : public TscStatement {
 public:
  using TscStatement::TscStatement;
  ~TscAssignmentStmt() override;
  void Execute() override;
  // Picks the items actually used: the variable behind a plain variable
  // designator, the single operand of a one-operand expression.
  void Optimize();
  void SetDesignator(TscDesignator* d) { FDesignator = d; }
  void SetExpression(TscExpression* e) { FExpression = e; }
  TscDesignator* Designator() const { return FDesignator; }
  TscExpression* Expression() const { return FExpression; }

 protected:
  // Tells the line, then applies `op`.
  void Combine(Variant (*op)(const Variant&, const Variant&));
  // Reads the target, combines it with the value and writes it back.
  void Apply(Variant (*op)(const Variant&, const Variant&));
  // The target's text when it is a variable holding a text that may be
  // grown in place (no value hook); null otherwise.
  String* TextInPlace();
  // Tells the line, then joins the value's text to a target holding a text
  // in place, or applies `op` (which joins when either side is a text).
  void JoinOrApply(Variant (*op)(const Variant&, const Variant&));

  TscDesignator* FDesignator = nullptr;
  TscExpression* FExpression = nullptr;
  TscCustomVariable* FVar = nullptr;
  TscCustomVariable* FExpr = nullptr;
  TscStringVariable* FVarText = nullptr;   // FVar, when it keeps its own text
  TscCustomVariable* FVarValue = nullptr;  // FVar, when it is an untyped variable
  TscCustomVariable* FVarStore = nullptr;  // FVar, when it is a plain variable of any type
};

class TscAssignPlusStmt : public TscAssignmentStmt {
 public:
  using TscAssignmentStmt::TscAssignmentStmt;
  void Execute() override;
};
// x := x joined with e (the text-joining operator of a language that has
// one).
class TscAssignJoinStmt : public TscAssignmentStmt {
 public:
  using TscAssignmentStmt::TscAssignmentStmt;
  void Execute() override;
};
// x := x PLUSJOIN e: a text held by x or given by e joins, numbers add.
class TscAssignPlusJoinStmt : public TscAssignmentStmt {
 public:
  using TscAssignmentStmt::TscAssignmentStmt;
  void Execute() override;
};
class TscAssignMinusStmt : public TscAssignmentStmt {
 public:
  using TscAssignmentStmt::TscAssignmentStmt;
  void Execute() override;
};
class TscAssignMulStmt : public TscAssignmentStmt {
 public:
  using TscAssignmentStmt::TscAssignmentStmt;
  void Execute() override;
};
class TscAssignDivStmt : public TscAssignmentStmt {
 public:
  using TscAssignmentStmt::TscAssignmentStmt;
  void Execute() override;
};

class TscCallStmt : public TscStatement {
 public:
  using TscStatement::TscStatement;
  ~TscCallStmt() override;
  void Execute() override;
  TscDesignator* Designator() const { return FDesignator; }
  void SetDesignator(TscDesignator* d) { FDesignator = d; }
  const String& Modificator() const { return FModificator; }
  void SetModificator(const String& m) {
    FModificator = m;
    FStep = m == QLatin1String("+") ? 1 : m == QLatin1String("-") ? -1 : 0;
  }

 private:
  // The variable a step changes in its own storage, or null; found at the
  // first run.
  TscCustomVariable* Counter();

  TscDesignator* FDesignator = nullptr;
  String FModificator;
  int FStep = 0;  // 1 for the modificator "+", -1 for "-"
  bool FCounterFound = false;
  TscCustomVariable* FCounter = nullptr;
};

// Statements with a condition own it; those with an else part own its list.
class TscIfStmt : public TscStatement {
 public:
  TscIfStmt(TscScript* program, const String& unitName, const String& sourcePos);
  ~TscIfStmt() override;
  void Execute() override;
  void SetCondition(TscExpression* e) { FCondition = e; }
  TscStatement* ElseStmt() const { return FElseStmt; }

 private:
  TscExpression* FCondition = nullptr;
  TscStatement* FElseStmt;
};

class TscCaseSelector : public TscStatement {
 public:
  using TscStatement::TscStatement;
  ~TscCaseSelector() override;
  bool Check(const Variant& value) { return FSetExpression->Check(value); }
  void SetSetExpression(TscSetExpression* s) { FSetExpression = s; }

 private:
  TscSetExpression* FSetExpression = nullptr;
};

class TscCaseStmt : public TscStatement {
 public:
  TscCaseStmt(TscScript* program, const String& unitName, const String& sourcePos);
  ~TscCaseStmt() override;
  void Execute() override;
  void SetCondition(TscExpression* e) { FCondition = e; }
  TscStatement* ElseStmt() const { return FElseStmt; }
  void AddSelector(TscCaseSelector* s) { Add(s); }

 private:
  TscExpression* FCondition = nullptr;
  TscStatement* FElseStmt;
};

class TscRepeatStmt : public TscStatement {
 public:
  using TscStatement::TscStatement;
  ~TscRepeatStmt() override;
  void Execute() override;
  void SetCondition(TscExpression* e) { FCondition = e; }
  void SetInverseCondition(bool v) { FInverseCondition = v; }

 private:
  TscExpression* FCondition = nullptr;
  bool FInverseCondition = false;
};

class TscWhileStmt : public TscStatement {
 public:
  using TscStatement::TscStatement;
  ~TscWhileStmt() override;
  void Execute() override;
  void SetCondition(TscExpression* e) { FCondition = e; }

 private:
  TscExpression* FCondition = nullptr;
};

class TscForStmt : public TscStatement {
 public:
  using TscStatement::TscStatement;
  ~TscForStmt() override;
  void Execute() override;
  void SetBeginValue(TscExpression* e) { FBeginValue = e; }
  void SetEndValue(TscExpression* e) { FEndValue = e; }
  void SetDown(bool v) { FDown = v; }
  void SetVariable(TscCustomVariable* v) { FVariable = v; }

 private:
  TscExpression* FBeginValue = nullptr;
  bool FDown = false;
  TscExpression* FEndValue = nullptr;
  TscCustomVariable* FVariable = nullptr;
};

class TscVbForStmt : public TscStatement {
 public:
  using TscStatement::TscStatement;
  ~TscVbForStmt() override;
  void Execute() override;
  void SetBeginValue(TscExpression* e) { FBeginValue = e; }
  void SetEndValue(TscExpression* e) { FEndValue = e; }
  void SetStep(TscExpression* e) { FStep = e; }
  void SetVariable(TscCustomVariable* v) { FVariable = v; }

 private:
  TscExpression* FBeginValue = nullptr;
  TscExpression* FEndValue = nullptr;
  TscExpression* FStep = nullptr;
  TscCustomVariable* FVariable = nullptr;
};

class TscCppForStmt : public TscStatement {
 public:
  TscCppForStmt(TscScript* program, const String& unitName, const String& sourcePos);
  ~TscCppForStmt() override;
  void Execute() override;
  TscStatement* FirstStmt() const { return FFirstStmt; }
  TscStatement* SecondStmt() const { return FSecondStmt; }
  void SetExpression(TscExpression* e) { FExpression = e; }

 private:
  TscStatement* FFirstStmt;
  TscExpression* FExpression = nullptr;
  TscStatement* FSecondStmt;
};

class TscTryStmt : public TscStatement {
 public:
  TscTryStmt(TscScript* program, const String& unitName, const String& sourcePos);
  ~TscTryStmt() override;
  void Execute() override;
  void SetIsExcept(bool v) { FIsExcept = v; }
  TscStatement* ExceptStmt() const { return FExceptStmt; }

 private:
  bool FIsExcept = false;
  TscStatement* FExceptStmt;
};

class TscBreakStmt : public TscStatement {
 public:
  using TscStatement::TscStatement;
  void Execute() override;
};
class TscContinueStmt : public TscStatement {
 public:
  using TscStatement::TscStatement;
  void Execute() override;
};
class TscExitStmt : public TscStatement {
 public:
  using TscStatement::TscStatement;
  void Execute() override;
};
// A return with a value: its list holds the assignment of the function's
// result, and the function is left after it. One line of the source, told
// to the line handler once (by the assignment), as a step or a breakpoint
// takes it.
class TscReturnStmt : public TscStatement {
 public:
  using TscStatement::TscStatement;
  void Execute() override;
};

class TscWithStmt : public TscStatement {
 public:
  using TscStatement::TscStatement;
  ~TscWithStmt() override;
  void Execute() override;
  void SetDesignator(TscDesignator* d) { FDesignator = d; }
  void SetVariable(TscCustomVariable* v) { FVariable = v; }

 private:
  TscDesignator* FDesignator = nullptr;
  TscCustomVariable* FVariable = nullptr;
};

}  // namespace sc
