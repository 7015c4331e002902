// The named things a script can see: variables, constants, types,
// parameters and procedures, all of them items with a name, a script type and
// a value, kept in a script's registry (script.h).
#pragma once

#include <functional>
#include <vector>

#include "platform/rtl/classes.h"
#include "platform/rtl/variant.h"

namespace sc {

using rtl::String;
using rtl::Variant;

class TscScript;
class TscParamItem;
class TscDesignatorItem;
class TscStringVariable;

// The script type of an item, in this order.
enum TscVarType {
  fvtInt,
  fvtBool,
  fvtFloat,
  fvtChar,
  fvtString,
  fvtClass,  // object of a class; TypeName holds the class name
  fvtArray,
  fvtVariant,      // untyped
  fvtEnum,         // enumeration; TypeName holds the enumeration type name
  fvtConstructor,  // result of a constructor (becomes fvtClass of the class)
  fvtInt64
};

// Owner tag of items that binding modules add; such items survive Clear.
inline const void* const kBindingSentinel = reinterpret_cast<const void*>(1);

// Hook that can replace a variable's value when it is read; Null keeps the
// stored value.
using TscGetVariableValueEvent =
    std::function<Variant(const String& varName, TscVarType varTyp, const Variant& oldValue)>;

// A list of owned objects, the base of items and statements.
class TscItemList : public rtl::TObject {
 public:
  TscItemList() = default;
  ~TscItemList() override;
  // Frees the objects from the first to the last and empties the list.
  virtual void Clear();
  void Add(rtl::TObject* item) { FItems.push_back(item); }
  // Takes the item out without freeing it.
  void Remove(rtl::TObject* item);
  int Count() const { return int(FItems.size()); }
  rtl::TObject* Item(int index) const { return FItems[size_t(index)]; }

 protected:
  std::vector<rtl::TObject*> FItems;
};

// Base of every named item: its own list holds its parameter items.
class TscCustomVariable : public TscItemList {
 public:
  TscCustomVariable(const String& name, TscVarType typ, const String& typeName);

  virtual void SetValue(const Variant& value);
  virtual Variant GetValue();
  Variant* PValue() { return &FValue; }

  // The script text of the type: "Integer", "Boolean", "Extended", "Char",
  // "String", the type name for classes and enumerations, "Array", "Int64",
  // "Variant" for the rest.
  String GetFullTypeName() const;
  // Parameters that are not optional.
  int GetNumberOfRequiredParams() const;
  int ParamCount() const { return Count(); }
  TscParamItem* Param(int index) const;

  const String& Name() const { return FName; }
  const String& UppercaseName() const { return FUppercaseName; }
  TscVarType Typ() const { return FTyp; }
  void SetTyp(TscVarType typ) { FTyp = typ; }
  const String& TypeName() const { return FTypeName; }
  void SetTypeName(const String& name) { FTypeName = name; }
  bool IsReadOnly() const { return FIsReadOnly; }
  void SetIsReadOnly(bool value) { FIsReadOnly = value; }
  bool IsMacro() const { return FIsMacro; }
  void SetIsMacro(bool value) { FIsMacro = value; }
  bool NeedResult() const { return FNeedResult; }
  void SetNeedResult(bool value) { FNeedResult = value; }
  TscCustomVariable* RefItem() const { return FRefItem; }
  void SetRefItem(TscCustomVariable* item) { FRefItem = item; }
  const String& SourcePos() const { return FSourcePos; }
  void SetSourcePos(const String& pos) { FSourcePos = pos; }
  const String& SourceUnit() const { return FSourceUnit; }
  void SetSourceUnit(const String& unit) { FSourceUnit = unit; }
  const void* AddedBy() const { return FAddedBy; }
  void SetAddedBy(const void* tag) { FAddedBy = tag; }
  const TscGetVariableValueEvent& OnGetVarValue() const { return FOnGetVarValue; }
  void SetOnGetVarValue(TscGetVariableValueEvent hook) { FOnGetVarValue = std::move(hook); }

 protected:
  const void* FAddedBy = nullptr;
  bool FIsMacro = false;
  bool FIsReadOnly = false;
  String FName;
  bool FNeedResult = true;
  TscCustomVariable* FRefItem = nullptr;
  String FSourcePos;
  String FSourceUnit;
  TscVarType FTyp;
  String FTypeName;
  String FUppercaseName;
  Variant FValue;
  TscGetVariableValueEvent FOnGetVarValue;
};

// A typed variable or constant: converts on write, consults the value hook
// on read.
class TscVariable : public TscCustomVariable {
 public:
  TscVariable(const String& name, TscVarType typ, const String& typeName);
  void SetValue(const Variant& value) override;
  Variant GetValue() override;
  // Converts a value as a variable of this type stores it.
  static Variant Convert(TscVarType typ, const Variant& value);
  // True when Convert would keep the value as it is.
  static bool Fits(TscVarType typ, const Variant& value) {
    const rtl::TVarType vt = value.VType();
    if (typ == fvtInt) return vt == rtl::varInteger;
    switch (typ) {
      case fvtInt:
        return vt == rtl::varInteger;
      case fvtBool:
        return vt == rtl::varBoolean;
      case fvtFloat:
        return vt == rtl::varDouble || vt == rtl::varDate;
      case fvtString:
        return vt == rtl::varUString;
      case fvtInt64:
        return vt == rtl::varInt64;
      default:
        return true;
    }
  }
};

// A named type; Typ is the type it stands for.
class TscTypeVariable : public TscCustomVariable {
 public:
  TscTypeVariable(const String& name, TscVarType typ);
};

// A String or Char variable (or a string literal starting a name chain): its
// text lives in its own field so that s[i] can read and change characters in
// place.
class TscStringVariable : public TscVariable {
 public:
  TscStringVariable(const String& name, TscVarType typ, const String& typeName);
  void SetValue(const Variant& value) override;
  Variant GetValue() override;
  String& Str() { return FStr; }

 private:
  String FStr;
};

class TscParamItem final : public TscCustomVariable {
 public:
  TscParamItem(const String& name, TscVarType typ, const String& typeName, bool isOptional,
               bool isVarParam);
  const Variant& DefValue() const { return FDefValue; }
  void SetDefValue(const Variant& value) { FDefValue = value; }
  bool IsOptional() const { return FIsOptional; }
  void SetIsOptional(bool value) { FIsOptional = value; }
  bool IsVarParam() const { return FIsVarParam; }
  void SetIsVarParam(bool value) { FIsVarParam = value; }

 private:
  Variant FDefValue = rtl::Null();
  bool FIsOptional;
  bool FIsVarParam;
};

// Every call reaches its parameters through this.
inline TscParamItem* TscCustomVariable::Param(int index) const {
  return static_cast<TscParamItem*>(Item(index));
}

// A script procedure or function. It owns its parameter items and its local
// script, whose parent is the script that declares it.
class TscProcVariable : public TscCustomVariable {
 public:
  TscProcVariable(const String& name, TscVarType typ, const String& typeName, TscScript* parent,
                  bool isFunc);
  ~TscProcVariable() override;

  // Runs the body (the parameters hold their values already).
  Variant GetValue() override;
  void SetValue(const Variant&) override {}

  // Pushes the current values of the locals and parameters; the frame index.
  int SaveLocalVariables();
  // Writes a saved frame back and drops it; see the script engine notes in
  // script.cpp.
  void RestoreLocalVariables(int stackIndex, bool skipVarParams, TscDesignatorItem* call);
  // Runs a call whose arguments are `call`'s expressions, for a procedure
  // without var parameters or macro arguments: a recursive call keeps the
  // caller's locals on the machine stack and writes them back after, also
  // when the call raises.
  Variant Call(const TscDesignatorItem* call, bool needResult);
  // True when Call serves every call of the procedure.
  bool PlainCalls() const;

  bool Executing() const { return FExecuting; }
  // The values of the locals that recursive calls saved (SaveLocalVariables).
  const std::vector<Variant>& SavedValues() const { return FSavedValues; }
  bool IsFunc() const { return FIsFunc; }
  TscScript* Prog() const { return FProgram; }
  // Adds a parameter item to the procedure and, by name, to its local script.
  void AddParam(TscParamItem* param);

 private:
  // The locals and parameters a recursive call saves, found once.
  struct Local {
    TscCustomVariable* Item;
    TscStringVariable* Text;  // the same item when it keeps its own text
    bool IsVarParam;
    // How a saved value is written back: straight into the storage of a
    // parameter, converted into that of a typed variable, or by SetValue.
    enum Store : signed char { stSetValue, stParam, stVariable };
    Store How;
    // The value may be moved straight into the storage (a writable parameter
    // or typed variable that keeps no text of its own): always for a
    // parameter, for a variable when the value has its type.
    bool Direct;
  };
  const std::vector<Local>& Locals();
  // Finds them again after the local script changed.
  void FindLocals();
  // Writes a saved value back as the item's SetValue would.
  static void RestoreLocal(const Local& l, Variant&& value);
  // Runs the body; GetValue after its stack check.
  Variant RunBody();
  // What RunBody does after the body, also when it raised: the running
  // state as it was before the call.
  struct TEndBody {
    TscProcVariable* Proc;
    bool WasExecuting;
    TscScript* Main;
    TscScript* SavedRunning;
    ~TEndBody();
  };
  // Resets the locals when the main program asks for locals cleared after
  // each call; it writes constants only and raises nothing.
  void ClearLocals();
  // Evaluates every argument, then hands them to the parameters.
  void PassArguments(const TscDesignatorItem* call, int count);
  // PassArguments for more than two arguments.
  void PassArgumentList(const TscDesignatorItem* call, int count);
  // Writes `count` saved values back into the locals.
  void RestoreSaved(Variant* saved, size_t count);
  // The rest of a recursive call whose saved values may not all go back
  // quietly (RestoresQuietly).
  Variant CallKeeping(const TscDesignatorItem* call, int args, bool needResult, Variant* saved,
                      size_t count);
  // RestoreSaved for plain locals (FPlainLocals) whose saved values have
  // their types; false when it left them to RestoreSaved, which may leave
  // values behind.
  bool RestorePlain(Variant* saved, size_t count);
  // True when writing `value` back into `l` cannot raise: it goes into the
  // storage as it is, or is refused by a read-only item.
  static bool RestoresQuietly(const Local& l, const Variant& value);
  // Writes the saved values back when it goes out of scope; only for
  // values that RestoresQuietly.
  struct TRestoreSaved {
    TscProcVariable* Proc;
    Variant* Saved;
    size_t Count;
    ~TRestoreSaved();
  };
  // Values kept on the machine stack (items.cpp).
  class TLocalValues;
  // Writes plain locals back when it goes out of scope.
  struct TRestorePlain {
    TscProcVariable* Proc;
    TLocalValues* Kept;
    ~TRestorePlain();
  };

  bool FExecuting = false;
  bool FIsFunc;
  TscScript* FProgram;
  Variant FResultStart;                      // what Result holds when a call starts
  TscStringVariable* FResultText = nullptr;  // Result, when it keeps its own text
  std::vector<Local> FLocals;
  int FLocalsOf = -1;  // the local script's item count they were found at
  bool FHasVarParams = false;
  // Every local is Direct and keeps no text of its own: a recursive call
  // keeps and writes back their values in their storage.
  bool FPlainLocals = false;
  // Saved frames: values in one flat list, each frame's start in the other.
  std::vector<Variant> FSavedValues;
  std::vector<size_t> FFrames;
};

// Base of expressions (expression.h).
class TscCustomExpression : public TscCustomVariable {
 public:
  TscCustomExpression() : TscCustomVariable(String(), fvtVariant, String()) {}
};

// A binding module: its constructor registers declarations on the script.
class TscRTTIModule : public rtl::TObject {
 public:
  explicit TscRTTIModule(TscScript* script) : FScript(script) {}
  TscScript* Script() const { return FScript; }

 private:
  TscScript* FScript;
};

}  // namespace sc
