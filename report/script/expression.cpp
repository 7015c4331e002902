/*
 * Builds a script expression as a binary tree and computes its value by walking that tree.
 * Operands and operators arrive left to right; a new binary operator climbs from the current node
 * by priority until it finds its place under a placeholder root. Finalize then drops that root,
 * types the nodes bottom up and notes which operands can be read straight from storage; evaluation
 * relies on those notes. Optimize has an effect only after Finalize, since until then the root is
 * still the placeholder. Arithmetic takes short paths for 32-bit integers and doubles and leaves
 * the rest to the Variant rules.
 */
#include "report/script/expression.h"

#include <cmath>
#include <limits>
#include <typeinfo>

#include "report/script/helpers.h"
#include "report/script/runguard.h"
#include "report/script/statements.h"

namespace sc {

using rtl::TVarType;

// ----------------------------------------------------------------- nodes ---

TscExpressionNode::~TscExpressionNode() {
  // Each node loses its child links before it is deleted, so its own destructor finds nothing to
  // do and the depth of the tree costs heap in this list, not call stack.
  std::vector<TscExpressionNode*> pending;
  if (FLeft) pending.push_back(FLeft);
  if (FRight) pending.push_back(FRight);
  FLeft = FRight = nullptr;
  while (!pending.empty()) {
    TscExpressionNode* n = pending.back();
    pending.pop_back();
    if (n->FLeft) pending.push_back(n->FLeft);
    if (n->FRight) pending.push_back(n->FRight);
    n->FLeft = n->FRight = nullptr;
    delete n;
  }
}

// The left slot fills first, so a prefix operator finds its single operand in FLeft. A node with
// both slots taken needs a Detach before another child is attached, or its right link is
// overwritten.
void TscExpressionNode::Attach(TscExpressionNode* child) {
  if (!FLeft)
    FLeft = child;
  else
    FRight = child;
  child->FParent = this;
}

// Unlinks without freeing: the caller owns the child until it attaches or deletes it. The child's
// FParent keeps the old value until then.
void TscExpressionNode::Detach(TscExpressionNode* child) {
  if (FLeft == child)
    FLeft = nullptr;
  else if (FRight == child)
    FRight = nullptr;
}

namespace {

TscVarType TypeOfValue(const Variant& v) {
  switch (v.VType()) {
    case rtl::varBoolean:
      return fvtBool;
    case rtl::varSingle:
    case rtl::varDouble:
    case rtl::varCurrency:
      return fvtFloat;
    case rtl::varInt64:
      return fvtInt64;
    case rtl::varOleStr:
    case rtl::varString:
    case rtl::varUString:
      return fvtString;
    // Null and every other kind not listed above also count as an integer here.
    default:
      return fvtInt;
  }
}

// True for the 32-bit kind alone; a 64-bit value is no "int" here and goes by the Variant rules.
bool IsInt(const Variant& v) { return v.VType() == rtl::varInteger; }
bool IsDouble(const Variant& v) { return v.VType() == rtl::varDouble; }
bool IsNumber(const Variant& v) { return IsInt(v) || IsDouble(v); }
double NumberOf(const Variant& v) { return IsInt(v) ? double(v.AsInteger()) : v.AsDouble(); }

// Keeps a result in the 32-bit kind when it fits, so later steps stay on the fast path. 2147483647
// + 1 gives 2147483648, which does not fit and becomes a 64-bit value.
Variant FromInt64(rtl::Int64 v) {
  if (v >= std::numeric_limits<rtl::Integer>::min() &&
      v <= std::numeric_limits<rtl::Integer>::max())
    return Variant(int(v));
  return Variant(static_cast<long long>(v));
}

qint64 TextLength(const Variant& v) { return rtl::VarIsStr(v) ? v.AsString().size() : 0; }

// Joining texts: never past what a script may make.
void CheckJoin(const Variant& a, const Variant& b) {
  // A side that is not a text counts as length 0 here, and two values without any text skip the
  // check.
  if (rtl::VarIsStr(a) || rtl::VarIsStr(b)) CheckScriptTextLength(TextLength(a) + TextLength(b));
}

// Arithmetic with fast paths for 32-bit integers and doubles, inline where
// the operators use them; everything else follows the Variant rules, out of
// line.
__attribute__((noinline)) Variant PlusByVariantRules(const Variant& a, const Variant& b) {
  CheckJoin(a, b);
  return a + b;
}
__attribute__((noinline)) Variant MinusByVariantRules(const Variant& a, const Variant& b) {
  return a - b;
}
__attribute__((noinline)) Variant MulByVariantRules(const Variant& a, const Variant& b) {
  return a * b;
}
__attribute__((always_inline)) inline Variant Plus(const Variant& a, const Variant& b) {
  // The sum is formed in 64 bits, where two 32-bit integers cannot overflow; FromInt64 then picks
  // the width of the result.
  if (IsInt(a) && IsInt(b)) return FromInt64(rtl::Int64(a.AsInteger()) + b.AsInteger());
  if (IsNumber(a) && IsNumber(b)) {
    const double r = NumberOf(a) + NumberOf(b);
    // An infinite or NaN result is not returned from here: the operation is repeated by the
    // Variant rules, which decide how it ends. Minus and Mul do the same.
    if (std::isfinite(r)) return Variant(r);
  }
  return PlusByVariantRules(a, b);
}
__attribute__((always_inline)) inline Variant Minus(const Variant& a, const Variant& b) {
  if (IsInt(a) && IsInt(b)) return FromInt64(rtl::Int64(a.AsInteger()) - b.AsInteger());
  if (IsNumber(a) && IsNumber(b)) {
    const double r = NumberOf(a) - NumberOf(b);
    if (std::isfinite(r)) return Variant(r);
  }
  return MinusByVariantRules(a, b);
}
__attribute__((always_inline)) inline Variant Mul(const Variant& a, const Variant& b) {
  // The largest product in size, -2147483648 times itself, is 2 to the power 62 and still fits in
  // 64 bits.
  if (IsInt(a) && IsInt(b)) return FromInt64(rtl::Int64(a.AsInteger()) * b.AsInteger());
  if (IsNumber(a) && IsNumber(b)) {
    const double r = NumberOf(a) * NumberOf(b);
    if (std::isfinite(r)) return Variant(r);
  }
  return MulByVariantRules(a, b);
}

}  // namespace

Variant ScriptPlus(const Variant& a, const Variant& b) { return Plus(a, b); }
Variant ScriptMinus(const Variant& a, const Variant& b) { return Minus(a, b); }
Variant ScriptMul(const Variant& a, const Variant& b) { return Mul(a, b); }
Variant ScriptDivide(const Variant& a, const Variant& b) {
  // Two integers also divide as doubles, so 7 / 2 gives 3.5. A zero divisor is left to the Variant
  // operator.
  if (IsNumber(a) && IsNumber(b) && NumberOf(b) != 0) return Variant(NumberOf(a) / NumberOf(b));
  return a / b;
}

Variant ScriptJoin(const Variant& a, const Variant& b) {
  // The left operand decides: "a" joined with 5 gives "a5", while 5 with "a" on the right goes to
  // Plus and its rules.
  if (!rtl::VarIsStr(a)) return Plus(a, b);
  const String right = rtl::VarToStr(b);
  CheckScriptTextLength(TextLength(a) + right.size());
  return Variant(a.AsString() + right);
}

Variant ScriptPlusOrJoin(const Variant& a, const Variant& b) {
  // Unlike ScriptJoin, a text on either side is enough: 1 and "a" give "1a". Two numbers are
  // added.
  if (!rtl::VarIsStr(a) && !rtl::VarIsStr(b)) return Plus(a, b);
  const String left = rtl::VarToStr(a);
  const String right = rtl::VarToStr(b);
  CheckScriptTextLength(qint64(left.size()) + right.size());
  return Variant(left + right);
}

namespace {

// Compare beyond two integers.
__attribute__((noinline)) int CompareOther(const Variant& a, const Variant& b, bool& unordered) {
  if (IsNumber(a) && IsNumber(b)) {
    const double x = NumberOf(a), y = NumberOf(b);
    return x < y ? -1 : (x > y ? 1 : 0);
  }
  switch (rtl::VarCompareValue(a, b)) {
    case rtl::vrEqual:
      return 0;
    case rtl::vrLessThan:
      return -1;
    case rtl::vrGreaterThan:
      return 1;
    // Values without an order return 1 with the flag set. The number alone would read as
    // "greater", so callers must test the flag as well.
    default:
      unordered = true;
      return 1;
  }
}

inline int Compare(const Variant& a, const Variant& b, bool& unordered) {
  unordered = false;
  if (IsInt(a) && IsInt(b)) [[likely]] {
    const int x = a.AsInteger(), y = b.AsInteger();
    return x < y ? -1 : (x > y ? 1 : 0);
  }
  return CompareOther(a, b, unordered);
}

// An array may hold ranges as three elements: low bound, Empty, high bound. With [1, 3, Empty, 7]
// and the value 5, the 1 does not match, then the Empty after 3 marks a range and 3 <= 5 <= 7
// gives true. A right side that is no array is compared as a single value.
bool InArray(const Variant& value, const Variant& array) {
  if (!array.IsArray()) return value == array;
  const rtl::Integer lo = array.LowBound(1), hi = array.HighBound(1);
  for (rtl::Integer i = lo; i <= hi; ++i) {
    const Variant e = array[i];
    if (i + 2 <= hi && array[i + 1].IsEmpty()) {
      if (value >= e && value <= array[i + 2]) return true;
      // Together with the loop's own step this passes the marker and the high bound, so neither is
      // compared as an element.
      i += 2;
      continue;
    }
    if (value == e) return true;
  }
  return false;
}

// A value read where it is stored: an operand without a hook that may
// replace its value.
bool ReadsInPlace(TscCustomVariable* item) { return item && !item->OnGetVarValue(); }

// One class per operator, so the choice between operators is made at compile time and evaluating a
// node costs a single virtual call instead of a switch.
template <TscOperatorType K>
class OpNode : public TscOperatorNode {
 public:
  OpNode(int priority) : TscOperatorNode(K, priority) {}
  Variant GetValue() override;
  bool IsTrue() override;

 private:
  // The binary operators on their operands' values.
  Variant Binary(const Variant& a, const Variant& b) const;
  // The binary operator on a left value of the node's own: a "+" that
  // joins texts appends to it in place (a chain of joins then grows one
  // text instead of copying it at every step).
  Variant BinaryOnOwn(Variant&& a, const Variant& b) const {
    if constexpr (K == opPlus) {
      if (String* text = a.MutableText()) {
        // What ScriptJoin and ScriptPlusOrJoin do with a text on the left,
        // and Plus with texts on both sides.
        const String* right = b.Text();
        // A text on the right always joins. Any other right value is turned into text only when
        // one of the join flags is set; a plain "+" then falls through to Binary and the Variant
        // rules.
        if (right || FStrCat || FPlusJoin) {
          const String joined = right ? String() : rtl::VarToStr(b);
          const String& tail = right ? *right : joined;
          CheckScriptTextLength(qint64(text->size()) + tail.size());
          text->append(tail);
          return std::move(a);
        }
      }
    }
    return Binary(a, b);
  }
};

template <TscOperatorType K>
Variant OpNode<K>::GetValue() {
  // Evaluation recurses once per tree level, so a deep expression has to be stopped before it
  // exhausts the stack.
  CheckScriptStack();
  if constexpr (K == opNone) {
    return FLeft ? FLeft->GetValue() : rtl::Null();
  } else if constexpr (K == opNot) {
    return rtl::VarNot(FLeft->GetValue());
  } else if constexpr (K == opUnMinus) {
    const Variant a = FLeft->GetValue();
    // The smallest integer has no positive counterpart in 32 bits, so -2147483648 is left to
    // VarNeg.
    if (IsInt(a) && a.AsInteger() != std::numeric_limits<rtl::Integer>::min())
      return Variant(-a.AsInteger());
    if (IsDouble(a)) return Variant(-a.AsDouble());
    return rtl::VarNeg(a);
  } else if constexpr (K == opAnd || K == opOr) {
    Variant a = FLeft->GetValue();
    // Set by TypeNode when both sides are typed boolean. The left value then settles the result if
    // it is false for "and" or true for "or", and the right side is not evaluated at all.
    // Otherwise both sides are evaluated, with any effects they have.
    if (FOptimizeBool) {
      const bool left = a.AsBoolean();
      if (K == opAnd ? !left : left) return a;
      return FRight->GetValue();
    }
    const Variant b = FRight->GetValue();
    return K == opAnd ? rtl::VarAnd(a, b) : rtl::VarOr(a, b);
  } else if constexpr (K == opIn) {
    const Variant a = FLeft->GetValue();
    // A set written in the expression tests the value itself, without being turned into an array
    // value first.
    if (auto* set = dynamic_cast<TscSetNode*>(FRight))
      return Variant(set->SetExpression()->Check(a));
    return Variant(InArray(a, FRight->GetValue()));
  } else if constexpr (K == opIs) {
    const Variant a = FLeft->GetValue();
    // Null and Empty stand for no object, which makes the test false instead of failing in
    // AsObject.
    rtl::TObject* obj = a.IsNull() || a.IsEmpty() ? nullptr : a.AsObject();
    auto* dn = dynamic_cast<TscDesignatorNode*>(FRight);
    TscClassVariable* cls = nullptr;
    // The right side is never evaluated: the class is taken from the first item of its name. If
    // that item is no class, the result is false.
    if (dn && dn->Designator()->Count() > 0)
      cls = dynamic_cast<TscClassVariable*>(dn->Designator()->DItem(0)->Ref());
    return Variant(obj && cls && cls->ClassRef() && obj->InheritsFrom(cls->ClassRef()));
  } else {
    // The left operand is read in place only when reading the right one
    // cannot change it.
    if (ReadsInPlace(FRightDirect)) {
      if (ReadsInPlace(FLeftDirect)) return Binary(*FLeftDirect->PValue(), *FRightDirect->PValue());
      // The right operand is passed by reference and read after the left one has been evaluated.
      // If the left side is a call that changes this variable, the new value is used.
      return BinaryOnOwn(FLeft->GetValue(), *FRightDirect->PValue());
    }
    // The left value is taken before the right side runs. In i + f(), where f changes i, the sum
    // uses the old i.
    Variant a = FLeft->GetValue();
    const Variant b = FRight->GetValue();
    return BinaryOnOwn(std::move(a), b);
  }
}

template <TscOperatorType K>
bool OpNode<K>::IsTrue() {
  if constexpr (K == opEq || K == opNonEq || K == opLess || K == opLessEq || K == opGreat ||
                K == opGreatEq) {
    // Two integers read in place compare as Binary compares them; reading
    // them has no effect, so anything else is evaluated from the start.
    if (ReadsInPlace(FLeftDirect) && ReadsInPlace(FRightDirect)) {
      const Variant& a = *FLeftDirect->PValue();
      const Variant& b = *FRightDirect->PValue();
      if (IsInt(a) && IsInt(b)) [[likely]] {
        const int x = a.AsInteger(), y = b.AsInteger();
        if constexpr (K == opEq) return x == y;
        if constexpr (K == opNonEq) return x != y;
        if constexpr (K == opLess) return x < y;
        if constexpr (K == opLessEq) return x <= y;
        if constexpr (K == opGreat) return x > y;
        if constexpr (K == opGreatEq) return x >= y;
      }
    }
  }
  return GetValue().AsBoolean();
}

template <TscOperatorType K>
__attribute__((always_inline)) inline Variant OpNode<K>::Binary(const Variant& a,
                                                                const Variant& b) const {
  {
    bool unordered = false;
    if constexpr (K == opPlus) {
      // Tested before FStrCat; AddOperator sets at most one of the two, from the operator's name.
      if (FPlusJoin) return ScriptPlusOrJoin(a, b);
      return FStrCat ? ScriptJoin(a, b) : Plus(a, b);
    } else if constexpr (K == opMinus) {
      return Minus(a, b);
    } else if constexpr (K == opMul) {
      return Mul(a, b);
    } else if constexpr (K == opDivFloat) {
      return ScriptDivide(a, b);
    } else if constexpr (K == opDivInt) {
      // Two integers, neither the divisor that raises nor the one that can
      // overflow: as VarIntDiv gives it.
      if (IsInt(a) && IsInt(b) && b.AsInteger() != 0 && b.AsInteger() != -1) [[likely]]
        return Variant(a.AsInteger() / b.AsInteger());
      return rtl::VarIntDiv(a, b);
    } else if constexpr (K == opMod) {
      // The divisor -1 is kept out here too: in C++ the remainder of -2147483648 by -1 is
      // undefined, although the quotient is not asked for.
      if (IsInt(a) && IsInt(b) && b.AsInteger() != 0 && b.AsInteger() != -1) [[likely]]
        return Variant(a.AsInteger() % b.AsInteger());
      return rtl::VarMod(a, b);
    } else if constexpr (K == opXor) {
      return rtl::VarXor(a, b);
    } else if constexpr (K == opShl) {
      return rtl::VarShl(a, b);
    } else if constexpr (K == opShr) {
      return rtl::VarShr(a, b);
    } else if constexpr (K == opEq) {
      // Null equals Null and nothing else, so this is settled before Compare sees the values. Null
      // = Null is true and Null = 5 is false; "<>" gives the opposite.
      if (a.IsNull() || b.IsNull()) return Variant(a.IsNull() && b.IsNull());
      return Variant(Compare(a, b, unordered) == 0 && !unordered);
    } else if constexpr (K == opNonEq) {
      if (a.IsNull() || b.IsNull()) return Variant(!(a.IsNull() && b.IsNull()));
      // Values without an order count as different, so "<>" is true for them while the other five
      // comparisons are false.
      return Variant(Compare(a, b, unordered) != 0 || unordered);
    } else if constexpr (K == opLess) {
      return Variant(Compare(a, b, unordered) < 0 && !unordered);
    } else if constexpr (K == opLessEq) {
      return Variant(Compare(a, b, unordered) <= 0 && !unordered);
    } else if constexpr (K == opGreat) {
      // The flag matters most for ">" and ">=": Compare returns 1 for unordered values, which
      // would pass both tests.
      return Variant(Compare(a, b, unordered) > 0 && !unordered);
    } else if constexpr (K == opGreatEq) {
      return Variant(Compare(a, b, unordered) >= 0 && !unordered);
    } else {
      // Of the kinds GetValue sends here, the brackets alone have no branch above.
      return rtl::Null();
    }
  }
}

// A row ties an operator's name to its kind and priority. A lower number binds tighter: operands
// have 0, prefix operators 1, the placeholder root 7. The ")" with 5 lies above every ordinary
// operator and below "(" with 6, so it climbs past the content of a bracket and stops at its
// opening.
struct OperatorSpec {
  const char* Text;
  TscOperatorType Op;
  int Priority;
};

// The three names that share opPlus differ only in the flags AddOperator sets on the node.
constexpr OperatorSpec kOperators[] = {
    {" ", opNone, 7},         {">", opGreat, 4},    {"<", opLess, 4},
    {"<=", opLessEq, 4},      {">=", opGreatEq, 4}, {"<>", opNonEq, 4},
    {"=", opEq, 4},           {"+", opPlus, 3},     {"STRCAT", opPlus, 3},
    {"PLUSJOIN", opPlus, 3},  {"-", opMinus, 3},    {"OR", opOr, 3},
    {"XOR", opXor, 3},        {"*", opMul, 2},      {"/", opDivFloat, 2},
    {"DIV", opDivInt, 2},     {"MOD", opMod, 2},    {"AND", opAnd, 2},
    {"SHL", opShl, 2},        {"SHR", opShr, 2},    {"(", opLeftBracket, 6},
    {")", opRightBracket, 5}, {"NOT", opNot, 1},    {"UNMINUS", opUnMinus, 1},
    {"IN", opIn, 4},          {"IS", opIs, 4},
};

// Turns the kind known at run time into the matching template class. A new operator needs a case
// here besides its row in kOperators, or AddOperator would use a null node.
TscOperatorNode* MakeNode(TscOperatorType op, int priority) {
  switch (op) {
    case opNone:
      return new OpNode<opNone>(priority);
    case opGreat:
      return new OpNode<opGreat>(priority);
    case opLess:
      return new OpNode<opLess>(priority);
    case opLessEq:
      return new OpNode<opLessEq>(priority);
    case opGreatEq:
      return new OpNode<opGreatEq>(priority);
    case opNonEq:
      return new OpNode<opNonEq>(priority);
    case opEq:
      return new OpNode<opEq>(priority);
    case opPlus:
      return new OpNode<opPlus>(priority);
    case opMinus:
      return new OpNode<opMinus>(priority);
    case opOr:
      return new OpNode<opOr>(priority);
    case opXor:
      return new OpNode<opXor>(priority);
    case opMul:
      return new OpNode<opMul>(priority);
    case opDivFloat:
      return new OpNode<opDivFloat>(priority);
    case opDivInt:
      return new OpNode<opDivInt>(priority);
    case opMod:
      return new OpNode<opMod>(priority);
    case opAnd:
      return new OpNode<opAnd>(priority);
    case opShl:
      return new OpNode<opShl>(priority);
    case opShr:
      return new OpNode<opShr>(priority);
    case opLeftBracket:
      return new OpNode<opLeftBracket>(priority);
    case opRightBracket:
      return new OpNode<opRightBracket>(priority);
    case opNot:
      return new OpNode<opNot>(priority);
    case opUnMinus:
      return new OpNode<opUnMinus>(priority);
    case opIn:
      return new OpNode<opIn>(priority);
    case opIs:
      return new OpNode<opIs>(priority);
  }
  return nullptr;
}

bool IsComparison(TscOperatorType op) {
  return op == opGreat || op == opLess || op == opLessEq || op == opGreatEq || op == opNonEq ||
         op == opEq;
}

// Which operators a left operand of the type allows.
bool OperatorAllowed(TscVarType l, TscOperatorType op) {
  // Looks at the left type alone; whether the right one fits is tested by
  // ScriptOperandsCompatible. A text may be compared, added or looked up with "in", but not
  // subtracted. Numbers and variants pass with every operator.
  switch (l) {
    case fvtBool:
      return op == opNonEq || op == opEq || op == opOr || op == opXor || op == opAnd || op == opNot;
    case fvtChar:
    case fvtString:
      return IsComparison(op) || op == opPlus || op == opIn;
    case fvtClass:
    case fvtArray:
      return op == opEq || op == opNonEq;
    default:
      return true;
  }
}

}  // namespace

TscOperandNode::TscOperandNode(const Variant& value) {
  FValue = value;
  FTyp = TypeOfValue(value);
}

TscDesignatorNode::TscDesignatorNode(TscDesignator* designator)
    : TscOperandNode(rtl::Null()), FDesignator(designator) {
  // Replaces the type that the base constructor derived from the Null placeholder.
  FTyp = designator->Typ();
  FTypeName = designator->TypeName();
  FVar = dynamic_cast<TscVariableDesignator*>(designator) ? designator->RefItem() : designator;
  // The exact type is needed, because GetValue calls TscDesignator::GetValue by its qualified name
  // and would bypass an override in a derived class.
  if (typeid(*designator) == typeid(TscDesignator)) FChain = designator;
  // Also an exact match. The pointer is kept for the life of the node, so the parameter's storage
  // must stay where it is.
  if (FVar && typeid(*FVar) == typeid(TscParamItem)) FParamValue = FVar->PValue();
}

// The node owns its designator; the variable behind it is not freed here.
TscDesignatorNode::~TscDesignatorNode() { delete FDesignator; }

Variant TscDesignatorNode::GetValue() {
  if (FChain) return FChain->TscDesignator::GetValue();
  if (FParamValue) return *FParamValue;  // what the parameter's GetValue gives
  return FVar->GetValue();
}

TscSetNode::TscSetNode(TscSetExpression* set) : TscOperandNode(rtl::Null()), FSetExpression(set) {
  FTyp = fvtVariant;
}

TscSetNode::~TscSetNode() { delete FSetExpression; }

Variant TscSetNode::GetValue() { return FSetExpression->GetValue(); }

// ------------------------------------------------------------ expression ---

TscExpression::TscExpression(TscScript* script)
    : FNode(MakeNode(opNone, 7)), FCurNode(FNode), FScript(script) {}

TscExpression::~TscExpression() { delete FNode; }

// The operand becomes the current node, and the next binary operator starts climbing from it.
void TscExpression::AddOperand(TscExpressionNode* node) {
  node->SetSourcePos(FSourcePos);
  FCurNode->Attach(node);
  FCurNode = node;
}

void TscExpression::AddConst(const Variant& value) { AddOperand(new TscOperandNode(value)); }

void TscExpression::AddConstWithType(const Variant& value, TscVarType typ) {
  auto* node = new TscOperandNode(value);
  // The given type is used only for a class constant, which becomes a variant; otherwise the type
  // follows from the value.
  if (typ == fvtClass) node->SetTyp(fvtVariant);
  AddOperand(node);
}

void TscExpression::AddDesignator(TscDesignator* designator) {
  AddOperand(new TscDesignatorNode(designator));
}

void TscExpression::AddSet(TscSetExpression* set) { AddOperand(new TscSetNode(set)); }

// Places an operator by priority. For a + b * c, "*" (2) does not pass "+" (3), so it takes b and
// becomes the right side of "+". For a - b - c, the second "-" passes the first because equal
// priorities climb, which gives (a - b) - c.
bool TscExpression::AddOperator(const String& op) {
  const OperatorSpec* spec = nullptr;
  for (const OperatorSpec& s : kOperators)
    if (op.compare(QLatin1String(s.Text), Qt::CaseInsensitive) == 0) spec = &s;
  if (!spec) return false;
  TscOperatorNode* node = MakeNode(spec->Op, spec->Priority);
  node->FStrCat = qstrcmp(spec->Text, "STRCAT") == 0;
  node->FPlusJoin = qstrcmp(spec->Text, "PLUSJOIN") == 0;
  node->SetSourcePos(FSourcePos);
  const int p = spec->Priority;

  // A prefix operator has no left operand to take over, so it goes under the current node without
  // climbing and waits for its operand.
  if (spec->Op == opLeftBracket || spec->Op == opNot || spec->Op == opUnMinus) {
    FCurNode->Attach(node);
    FCurNode = node;
    return true;
  }
  if (spec->Op == opRightBracket) {
    // The climb stops at the nearest "(", whose node is then removed and replaced by its content.
    // The ")" node itself never enters the tree.
    TscExpressionNode* n = FCurNode;
    while (n && p >= n->Priority()) n = n->FParent;
    delete node;
    if (!n || n->Priority() != 6 || !n->FParent) return true;  // no matching "("
    TscExpressionNode* parent = n->FParent;
    TscExpressionNode* content = n->FLeft;
    parent->Detach(n);
    // Unlinked first, because deleting the bracket node would free its content as well.
    n->FLeft = nullptr;
    if (content) parent->Attach(content);
    delete n;
    // The content is now complete. In (a + b) * c the climb starts at the parent of "+", so "*"
    // takes the whole sum although "+" has the looser priority. With empty brackets the parent
    // becomes current again.
    FCurNode = content ? content : parent;
    return true;
  }
  // With nothing in the tree yet, the operator goes in without a left operand.
  if (!FNode->FLeft) {
    FNode->Attach(node);
    FCurNode = node;
    return true;
  }
  TscExpressionNode* candidate = FCurNode;
  TscExpressionNode* anchor = FCurNode->FParent;
  // Directly after "(", the operator belongs inside the bracket and there is no operand for it to
  // take.
  if (FCurNode->Priority() == 6) {
    candidate = nullptr;
    anchor = FCurNode;
  }
  while (anchor && p >= anchor->Priority()) {
    candidate = anchor;
    anchor = anchor->FParent;
  }
  if (!anchor) anchor = FNode;
  // Detaching first frees the slot, so the new operator lands in the place its left operand had.
  if (candidate) anchor->Detach(candidate);
  anchor->Attach(node);
  if (candidate) node->Attach(candidate);
  FCurNode = node;
  return true;
}

namespace {

// The item an operand's value is read from in place: a constant, or a
// parameter or variable named alone; null for the rest.
TscCustomVariable* DirectItem(TscExpressionNode* node) {
  if (!node) return nullptr;
  // Designator and set nodes derive from TscOperandNode, so a cast would take them for constants;
  // the exact type keeps them out.
  if (typeid(*node) == typeid(TscOperandNode)) return node;
  auto* dn = dynamic_cast<TscDesignatorNode*>(node);
  if (!dn) return nullptr;
  TscCustomVariable* v = dn->Var();
  // Exact types again: a derived item may compute its value in GetValue, and reading its storage
  // would miss that.
  if (typeid(*v) == typeid(TscParamItem) || typeid(*v) == typeid(TscVariable)) return v;
  return nullptr;
}

bool IsText(TscVarType t) { return t == fvtString || t == fvtChar; }

// The operands a "PLUSJOIN" joins as texts: a text with a number or another
// text (a variant may hold either, so it is typed by the rules of "+").
bool JoinsAsText(TscVarType l, TscVarType r) {
  const auto joinable = [](TscVarType t) {
    return IsText(t) || t == fvtInt || t == fvtInt64 || t == fvtFloat || t == fvtEnum;
  };
  return (IsText(l) || IsText(r)) && joinable(l) && joinable(r);
}

// Types a subtree; returns its type record and keeps the first error position.
TscTypeRec TypeNode(TscExpressionNode* node, const TscScript* script, String& errorPos) {
  CheckScriptStack();
  if (!node) return TscTypeRec{fvtVariant, String()};
  auto* op = dynamic_cast<TscOperatorNode*>(node);
  if (!op) return TscTypeRec{node->Typ(), node->TypeName()};
  const TscTypeRec l = TypeNode(op->FLeft, script, errorPos);
  const TscTypeRec r = TypeNode(op->FRight, script, errorPos);
  // Only two booleans allow the right side to be skipped; with integers, "and" and "or" need both
  // values.
  if (l.Typ == fvtBool && r.Typ == fvtBool) op->FOptimizeBool = true;
  op->FLeftDirect = DirectItem(op->FLeft);
  op->FRightDirect = DirectItem(op->FRight);
  bool ok;
  if (op->FOp == opIs && l.Typ == fvtClass && r.Typ == fvtClass)
    ok = true;
  else if (op->FPlusJoin && JoinsAsText(l.Typ, r.Typ))
    ok = true;
  else
    ok = ScriptOperandsCompatible(l, r, script) && OperatorAllowed(l.Typ, op->FOp);
  // The result has the left type unless a rule below changes it. An integer with a float gives a
  // float, "/" on two integers gives a float (7 / 2 is 3.5), and comparisons give a boolean.
  TscTypeRec t = l;
  if (ok) {
    if ((l.Typ == fvtInt && r.Typ == fvtFloat) || (l.Typ == fvtFloat && r.Typ == fvtInt))
      t.Typ = fvtFloat;
    if ((l.Typ == fvtFloat && r.Typ == fvtInt64) || (l.Typ == fvtInt64 && r.Typ == fvtFloat))
      t.Typ = fvtFloat;
    if (op->FOp == opDivFloat && (l.Typ == fvtInt || l.Typ == fvtInt64) &&
        (r.Typ == fvtInt || r.Typ == fvtInt64))
      t.Typ = fvtFloat;
    if (IsComparison(op->FOp) || op->FOp == opIn || op->FOp == opIs)
      t = TscTypeRec{fvtBool, String()};
    // A text on either side makes the value a text.
    if (op->FPlusJoin && (IsText(l.Typ) || IsText(r.Typ))) t = TscTypeRec{fvtString, String()};
  } else if (errorPos.isEmpty()) {
    errorPos = op->SourcePos();
    // Empty text means success to the caller, so an error without a known position still needs a
    // text.
    if (errorPos.isEmpty()) errorPos = QStringLiteral("0:0");
  }
  // Set after an error too, so the operators above are still typed.
  op->SetTyp(t.Typ);
  op->SetTypeName(t.TypeName);
  return t;
}

}  // namespace

String TscExpression::Finalize() {
  // Drops the placeholder root. Its links are cleared before the delete, or its destructor would
  // free the real tree.
  if (FNode->Priority() == 7 && dynamic_cast<TscOperatorNode*>(FNode) &&
      static_cast<TscOperatorNode*>(FNode)->FOp == opNone) {
    TscExpressionNode* old = FNode;
    FNode = old->FLeft;
    old->FLeft = nullptr;
    old->FRight = nullptr;
    delete old;
    // An empty expression becomes a Null constant, so GetValue needs no test for a missing root.
    if (!FNode) FNode = new TscOperandNode(rtl::Null());
    FNode->FParent = nullptr;
    FCurNode = FNode;
  }
  String errorPos;
  const TscTypeRec t = TypeNode(FNode, FScript, errorPos);
  FTyp = t.Typ;
  FTypeName = t.TypeName;
  auto* dn = dynamic_cast<TscDesignatorNode*>(FNode);
  // Only an expression that consists of one writable designator can be assigned to; constants,
  // sets and operators are read-only.
  FIsReadOnly = !(dn && !dn->Designator()->IsReadOnly());
  return errorPos;
}

void TscExpression::SetValue(const Variant& value) {
  // Writing to a read-only expression does nothing and raises no error.
  if (FIsReadOnly) return;
  if (auto* dn = dynamic_cast<TscDesignatorNode*>(FNode)) dn->Designator()->SetValue(value);
}

// A plain variable gives the variable itself, any other designator gives the designator, and a
// constant or set gives its node. Designators and nodes belong to this expression and die with it.
TscCustomVariable* TscExpression::SingleItem() const {
  if (auto* dn = dynamic_cast<TscDesignatorNode*>(FNode)) {
    TscDesignator* d = dn->Designator();
    if (dynamic_cast<TscVariableDesignator*>(d)) return d->RefItem();
    return d;
  }
  if (dynamic_cast<TscSetNode*>(FNode)) return FNode;
  if (!dynamic_cast<TscOperatorNode*>(FNode)) return FNode;
  return nullptr;
}

namespace {

TscCustomVariable* VariableOf(TscExpressionNode* node) {
  auto* dn = dynamic_cast<TscDesignatorNode*>(node);
  if (!dn || !dynamic_cast<TscVariableDesignator*>(dn->Designator())) return nullptr;
  return dn->Designator()->RefItem();
}

}  // namespace

// Reduces an assignment that reads its own target. For x := x - 1 the tree shrinks to the constant
// 1 and "-" is returned, so the caller must apply that operator to x. The designator has to be a
// plain variable, and only the top operator is looked at.
String TscExpression::Optimize(TscDesignator* designator) {
  const String none = QStringLiteral(" ");
  auto* op = dynamic_cast<TscOperatorNode*>(FNode);
  if (!dynamic_cast<TscVariableDesignator*>(designator) || !op) return none;
  const TscOperatorType o = op->FOp;
  if (o != opPlus && o != opMinus && o != opMul && o != opDivFloat) return none;
  TscCustomVariable* target = designator->RefItem();
  auto replaceBy = [&](TscExpressionNode* keep) {
    if (op->FLeft == keep)
      op->FLeft = nullptr;
    else
      op->FRight = nullptr;
    // The kept operand is unlinked by now, so this frees the operator and its other operand, the
    // reading of the target.
    delete op;
    FNode = keep;
    keep->FParent = nullptr;
    FCurNode = keep;
    FIsReadOnly = true;
  };
  if (op->FRight && VariableOf(op->FLeft) == target) {
    // The flags are copied first because replaceBy deletes the operator node.
    const bool join = op->FStrCat;
    const bool plusJoin = op->FPlusJoin;
    replaceBy(op->FRight);
    if (plusJoin) return QStringLiteral("PLUSJOIN");
    if (join) return QStringLiteral("&");
    return o == opPlus    ? QStringLiteral("+")
           : o == opMinus ? QStringLiteral("-")
           : o == opMul   ? QStringLiteral("*")
                          : QStringLiteral("/");
  }
  // The target on the right works only where order does not matter: x := 5 + x becomes "+" with 5,
  // but 5 - x cannot be turned round. Texts are excluded since "a" + x differs from x + "a", and a
  // variant may hold a text.
  if ((o == opPlus || o == opMul) && !op->FStrCat && !op->FPlusJoin && op->FLeft &&
      VariableOf(op->FRight) == target && target->Typ() != fvtString &&
      target->Typ() != fvtVariant) {
    replaceBy(op->FLeft);
    return o == opPlus ? QStringLiteral("+") : QStringLiteral("*");
  }
  return none;
}

}  // namespace sc
