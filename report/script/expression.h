// Expressions: a binary tree of operand and operator nodes, built in one pass
// from a left-to-right stream of operands and operator names by priority,
// typed once by `Finalize` and evaluated by `GetValue`. Every language maps
// its spellings onto the same operator names.
#pragma once

#include "report/script/items.h"
#include "report/script/typetools.h"

namespace sc {

class TscDesignator;

// Arithmetic by the Variant rules, with fast paths for integers and doubles.
Variant ScriptPlus(const Variant& a, const Variant& b);
Variant ScriptMinus(const Variant& a, const Variant& b);
Variant ScriptMul(const Variant& a, const Variant& b);
Variant ScriptDivide(const Variant& a, const Variant& b);
// The text-joining operator: a text joined with any value's text; anything
// else added as by ScriptPlus.
Variant ScriptJoin(const Variant& a, const Variant& b);
// The plus of a language whose "+" also joins texts: when either operand is
// a text, both operands' texts joined; anything else added as by ScriptPlus.
Variant ScriptPlusOrJoin(const Variant& a, const Variant& b);
class TscSetExpression;

enum TscOperatorType {
  opNone,
  opGreat,
  opLess,
  opLessEq,
  opGreatEq,
  opNonEq,
  opEq,
  opPlus,
  opMinus,
  opOr,
  opXor,
  opMul,
  opDivFloat,
  opDivInt,
  opMod,
  opAnd,
  opShl,
  opShr,
  opLeftBracket,
  opRightBracket,
  opNot,
  opUnMinus,
  opIn,
  opIs
};

class TscExpressionNode : public TscCustomVariable {
 public:
  TscExpressionNode() : TscCustomVariable(String(), fvtVariant, String()) {}
  // Frees the whole subtree (without recursion, so any depth is safe).
  ~TscExpressionNode() override;
  virtual int Priority() const = 0;
  // The value as a condition: GetValue().AsBoolean(), which a comparison of
  // two integers read in place gives without making the value.
  virtual bool IsTrue() { return GetValue().AsBoolean(); }
  void Attach(TscExpressionNode* child);
  void Detach(TscExpressionNode* child);

  TscExpressionNode* FLeft = nullptr;
  TscExpressionNode* FRight = nullptr;
  TscExpressionNode* FParent = nullptr;
};

// A constant.
class TscOperandNode : public TscExpressionNode {
 public:
  explicit TscOperandNode(const Variant& value);
  int Priority() const override { return 0; }
};

class TscDesignatorNode : public TscOperandNode {
 public:
  explicit TscDesignatorNode(TscDesignator* designator);
  ~TscDesignatorNode() override;
  Variant GetValue() override;
  TscDesignator* Designator() const { return FDesignator; }
  // The item read: the variable behind a plain variable designator, else the
  // designator.
  TscCustomVariable* Var() const { return FVar; }

 private:
  TscDesignator* FDesignator;
  TscCustomVariable* FVar;
  // The designator when it is read as a plain TscDesignator (a name chain or
  // a call), so that a call reaches the procedure without a second dispatch.
  TscDesignator* FChain = nullptr;
  // The storage of a parameter named alone, whose value is read as it is.
  const Variant* FParamValue = nullptr;
};

class TscSetNode : public TscOperandNode {
 public:
  explicit TscSetNode(TscSetExpression* set);
  ~TscSetNode() override;
  Variant GetValue() override;
  TscSetExpression* SetExpression() const { return FSetExpression; }

 private:
  TscSetExpression* FSetExpression;
};

class TscOperatorNode : public TscExpressionNode {
 public:
  explicit TscOperatorNode(TscOperatorType op, int priority) : FOp(op), FPriority(priority) {}
  int Priority() const override { return FPriority; }
  TscOperatorType Op() const { return FOp; }

  TscOperatorType FOp;
  bool FOptimizeBool = false;
  bool FStrCat = false;
  // "PLUSJOIN": a text on either side joins, numbers add.
  bool FPlusJoin = false;
  // The operands whose values are read straight from their storage (a
  // constant, a parameter, a variable), found when the tree is typed.
  TscCustomVariable* FLeftDirect = nullptr;
  TscCustomVariable* FRightDirect = nullptr;

 private:
  int FPriority;
};

class TscExpression final : public TscCustomExpression {
 public:
  explicit TscExpression(TscScript* script);
  ~TscExpression() override;

  // Operands attach under the current node and become current; the builder
  // sets SourcePos before each call.
  void AddConst(const Variant& value);
  void AddConstWithType(const Variant& value, TscVarType typ);
  void AddDesignator(TscDesignator* designator);
  void AddSet(TscSetExpression* set);
  // One of " ", ">", "<", "<=", ">=", "<>", "=", "+", "STRCAT", "PLUSJOIN", "-", "OR",
  // "XOR", "*", "/", "DIV", "MOD", "AND", "SHL", "SHR", "(", ")", "NOT",
  // "UNMINUS", "IN", "IS" (any case); false for any other text.
  bool AddOperator(const String& op);
  // Types the tree; the position of the first operator whose operands do not
  // fit, or empty text.
  String Finalize();
  Variant GetValue() override { return FNode->GetValue(); }
  bool IsTrue() { return FNode->IsTrue(); }
  void SetValue(const Variant& value) override;
  // Turns x := x + e into the modifier "+" with e left (see expression.cpp),
  // x := x joined with e into "&", x := x PLUSJOIN e into "PLUSJOIN"; " "
  // when nothing changed.
  String Optimize(TscDesignator* designator);
  // The item a one-operand expression stands for, else null.
  TscCustomVariable* SingleItem() const;

  const String& Source() const { return FSource; }
  void SetSource(const String& source) { FSource = source; }
  TscExpressionNode* Root() const { return FNode; }

 private:
  void AddOperand(TscExpressionNode* node);

  TscExpressionNode* FNode;
  TscExpressionNode* FCurNode;
  TscScript* FScript;
  String FSource;
};

}  // namespace sc
