#include "report/script/items.h"

#include <algorithm>
#include <typeinfo>

#include "platform/rtl/strutils.h"
#include "report/script/expression.h"
#include "report/script/runguard.h"
#include "report/script/script.h"
#include "report/script/statements.h"

namespace sc {

// ---------------------------------------------------------------- lists ---

TscItemList::~TscItemList() { TscItemList::Clear(); }

void TscItemList::Clear() {
  // Take the list first: an item's destructor may look at its owner.
  std::vector<rtl::TObject*> items;
  items.swap(FItems);
  for (rtl::TObject* item : items) delete item;
}

void TscItemList::Remove(rtl::TObject* item) {
  auto it = std::find(FItems.begin(), FItems.end(), item);
  if (it != FItems.end()) FItems.erase(it);
}

// ---------------------------------------------------------------- items ---

TscCustomVariable::TscCustomVariable(const String& name, TscVarType typ, const String& typeName)
    : FName(name),
      FTyp(typ),
      FTypeName(typeName),
      FUppercaseName(rtl::AnsiUpperCase(name)),
      FValue(rtl::Null()) {}

void TscCustomVariable::SetValue(const Variant& value) {
  if (!FIsReadOnly) FValue = value;
}

Variant TscCustomVariable::GetValue() { return FValue; }

String TscCustomVariable::GetFullTypeName() const {
  switch (FTyp) {
    case fvtInt:
      return QStringLiteral("Integer");
    case fvtBool:
      return QStringLiteral("Boolean");
    case fvtFloat:
      return QStringLiteral("Extended");
    case fvtChar:
      return QStringLiteral("Char");
    case fvtString:
      return QStringLiteral("String");
    case fvtClass:
    case fvtEnum:
      return FTypeName;
    case fvtArray:
      return QStringLiteral("Array");
    case fvtInt64:
      return QStringLiteral("Int64");
    default:
      return QStringLiteral("Variant");
  }
}

int TscCustomVariable::GetNumberOfRequiredParams() const {
  int n = 0;
  for (int i = 0; i < ParamCount(); ++i)
    if (!Param(i)->IsOptional()) ++n;
  return n;
}

TscVariable::TscVariable(const String& name, TscVarType typ, const String& typeName)
    : TscCustomVariable(name, typ, typeName) {}

Variant TscVariable::Convert(TscVarType typ, const Variant& value) {
  const rtl::TVarType vt = value.VType();
  switch (typ) {
    case fvtInt:
      if (vt == rtl::varInteger) return value;
      return Variant(value.AsInteger());
    case fvtBool:
      if (vt == rtl::varBoolean) return value;
      return Variant(value.AsBoolean());
    case fvtFloat:
      if (vt == rtl::varDouble || vt == rtl::varDate) return value;
      return Variant(value.AsDouble());
    case fvtString:
      if (vt == rtl::varUString) return value;
      return Variant(value.AsString());
    case fvtInt64:
      if (vt == rtl::varInt64) return value;
      return Variant(static_cast<long long>(value.AsInt64()));
    default:
      return value;
  }
}

void TscVariable::SetValue(const Variant& value) {
  if (FIsReadOnly) return;
  if (Fits(FTyp, value))
    FValue = value;
  else
    FValue = Convert(FTyp, value);
}

Variant TscVariable::GetValue() {
  if (FOnGetVarValue) {
    Variant v = FOnGetVarValue(FName, FTyp, FValue);
    if (!v.IsNull()) return v;
  }
  return FValue;
}

TscTypeVariable::TscTypeVariable(const String& name, TscVarType typ)
    : TscCustomVariable(name, typ, String()) {}

TscStringVariable::TscStringVariable(const String& name, TscVarType typ, const String& typeName)
    : TscVariable(name, typ, typeName) {}

void TscStringVariable::SetValue(const Variant& value) { FStr = value.AsString(); }

Variant TscStringVariable::GetValue() {
  if (FOnGetVarValue) {
    Variant v = FOnGetVarValue(FName, FTyp, Variant(FStr));
    if (!v.IsNull()) return v;
  }
  return Variant(FStr);
}

TscParamItem::TscParamItem(const String& name, TscVarType typ, const String& typeName,
                           bool isOptional, bool isVarParam)
    : TscCustomVariable(name, typ, typeName), FIsOptional(isOptional), FIsVarParam(isVarParam) {}

// ----------------------------------------------------------- procedures ---

TscProcVariable::TscProcVariable(const String& name, TscVarType typ, const String& typeName,
                                 TscScript* parent, bool isFunc)
    : TscCustomVariable(name, typ, typeName), FIsFunc(isFunc), FProgram(new TscScript(nullptr)) {
  FIsReadOnly = true;
  FProgram->SetParent(parent);
  if (parent) FProgram->SetUseClassLateBinding(parent->UseClassLateBinding());
  if (isFunc) {
    TscCustomVariable* result;
    if (typ == fvtString || typ == fvtChar)
      result = FResultText = new TscStringVariable(QStringLiteral("Result"), typ, typeName);
    else
      result = new TscVariable(QStringLiteral("Result"), typ, typeName);
    FProgram->Add(result->Name(), result);
    FRefItem = result;
  }
}

TscProcVariable::~TscProcVariable() {
  for (int i = 0; i < ParamCount(); ++i) FProgram->Remove(Param(i));
  delete FProgram;
}

void TscProcVariable::AddParam(TscParamItem* param) {
  Add(param);
  FProgram->Add(param->Name(), param);
}

namespace {

void ResetLocal(TscVariable* v) {
  switch (v->Typ()) {
    case fvtInt:
    case fvtFloat:
      v->SetValue(Variant(0));
      break;
    case fvtChar:
    case fvtString:
      v->SetValue(Variant(String()));
      break;
    case fvtVariant:
      v->SetValue(rtl::Null());
      break;
    default:
      break;
  }
}

}  // namespace

Variant TscProcVariable::GetValue() {
  CheckScriptStack();
  return RunBody();
}

__attribute__((always_inline)) inline Variant TscProcVariable::RunBody() {
  // A call is a step of running code as a statement is: calls that spread
  // without a statement line of their own still let the host in.
  if (ScriptYieldDue()) FProgram->DoYield();
  const TscScript::TCallLevel level;
  const bool wasExecuting = FExecuting;
  FExecuting = true;
  if (FIsFunc) {
    if (FResultText) {
      FResultText->Str().clear();
    } else {
      if (FResultStart.IsEmpty() && FRefItem->Typ() != fvtVariant)
        FResultStart = TscVariable::Convert(FRefItem->Typ(), Variant());
      *FRefItem->PValue() = FResultStart;
    }
  }
  TscScript* main = FProgram->FindMainProg();
  TscScript* savedRunning = main ? main->ProgRunning() : nullptr;
  if (main) main->SetProgRunning(FProgram);

  FProgram->SetExitCalled(false);
  FProgram->SetTerminated(false);
  FProgram->SetIsRunning(true);
  FProgram->SetRunningProcName(&FName);
  // The running state ends as it was, also when the body raised.
  const TEndBody end{this, wasExecuting, main, savedRunning};
  const TscRunningScript running(FProgram);
  FProgram->Statement()->RunBody();  // the body is a plain statement list
  if (!FIsFunc) return rtl::Null();
  if (!FResultText && !FRefItem->OnGetVarValue())
    return *FRefItem->PValue();  // what TscVariable::GetValue gives without a hook
  return FRefItem->GetValue();
}

inline TscProcVariable::TEndBody::~TEndBody() {
  TscScript* program = Proc->FProgram;
  program->SetExitCalled(false);
  program->SetTerminated(false);
  // A call made while the procedure ran (it called itself) hands the
  // running state and the name back to the call still running.
  program->SetIsRunning(WasExecuting);
  program->SetRunningProcName(WasExecuting ? &Proc->FName : nullptr);
  if (Main) Main->SetProgRunning(SavedRunning);
  Proc->FExecuting = WasExecuting;
  if (Main && Main->ClearLocalVars()) [[unlikely]]
    Proc->ClearLocals();
}

__attribute__((noinline)) void TscProcVariable::ClearLocals() {
  for (int i = 0; i < FProgram->Count(); ++i) {
    auto* v = dynamic_cast<TscVariable*>(FProgram->Items(i));
    if (!v || v == FRefItem || rtl::SameText(v->Name(), QStringLiteral("Result"))) continue;
    if (!v->GetValue().IsEmpty()) ResetLocal(v);
  }
}

inline const std::vector<TscProcVariable::Local>& TscProcVariable::Locals() {
  if (FLocalsOf != FProgram->Count()) [[unlikely]]
    FindLocals();
  return FLocals;
}

__attribute__((noinline)) void TscProcVariable::FindLocals() {
  std::vector<Local> found;
  for (int i = 0; i < FProgram->Count(); ++i) {
    rtl::TObject* item = FProgram->Items(i);
    auto* param = dynamic_cast<TscParamItem*>(item);
    if (!param && !dynamic_cast<TscVariable*>(item)) continue;
    auto* v = static_cast<TscCustomVariable*>(item);
    const Local::Store how = typeid(*item) == typeid(TscParamItem)  ? Local::stParam
                             : typeid(*item) == typeid(TscVariable) ? Local::stVariable
                                                                    : Local::stSetValue;
    auto* text = dynamic_cast<TscStringVariable*>(item);
    found.push_back({v, text, param && param->IsVarParam(), how,
                     !text && how != Local::stSetValue && !v->IsReadOnly()});
  }
  // The locals found before keep their places and the new ones come after
  // them: the values a running call saved go back, by place, to the items
  // they were taken from also when the local script gained an item while
  // the call ran.
  std::vector<Local> locals;
  locals.reserve(found.size());
  const auto in = [](const std::vector<Local>& list, const TscCustomVariable* item) {
    return std::find_if(list.begin(), list.end(),
                        [item](const Local& l) { return l.Item == item; });
  };
  for (const Local& old : FLocals)
    if (auto it = in(found, old.Item); it != found.end()) locals.push_back(*it);
  for (const Local& l : found)
    if (in(FLocals, l.Item) == FLocals.end()) locals.push_back(l);
  FLocals = std::move(locals);
  FLocalsOf = FProgram->Count();
  FPlainLocals = std::all_of(FLocals.begin(), FLocals.end(),
                             [](const Local& l) { return l.Direct && !l.Text; });
  FHasVarParams = false;
  for (int i = 0; i < ParamCount(); ++i)
    if (Param(i)->IsVarParam()) FHasVarParams = true;
}

int TscProcVariable::SaveLocalVariables() {
  const std::vector<Local>& locals = Locals();
  FFrames.push_back(FSavedValues.size());
  FSavedValues.reserve(FSavedValues.size() + locals.size());
  for (const Local& l : locals)
    FSavedValues.push_back(l.Text ? Variant(l.Text->Str()) : *l.Item->PValue());
  return int(FFrames.size()) - 1;
}

// Straight into the storage where that gives the same.
void TscProcVariable::RestoreLocal(const Local& l, Variant&& value) {
  TscCustomVariable* item = l.Item;
  if (l.Text) {
    if (String* saved = value.MutableText())
      l.Text->Str() = std::move(*saved);
    else
      l.Text->SetValue(value);
  } else if (l.How == Local::stSetValue || item->IsReadOnly()) {
    item->SetValue(value);
  } else if (l.How == Local::stVariable && !TscVariable::Fits(item->Typ(), value)) {
    *item->PValue() = TscVariable::Convert(item->Typ(), value);
  } else {
    *item->PValue() = std::move(value);
  }
}

bool TscProcVariable::PlainCalls() const {
  if (FIsMacro) return false;
  for (int i = 0; i < ParamCount(); ++i)
    if (Param(i)->IsVarParam()) return false;
  return true;
}

namespace {

// As the parameter's SetValue (TscCustomVariable's), moving the value in.
void PassTo(TscParamItem* param, Variant&& value) {
  if (!param->IsReadOnly()) *param->PValue() = std::move(value);
}

}  // namespace

inline void TscProcVariable::PassArguments(const TscDesignatorItem* call, int count) {
  if (count == 1) {
    PassTo(Param(0), call->Arg(0)->GetValue());
  } else if (count == 2) {
    // Both arguments first: an argument may call this procedure again.
    Variant first = call->Arg(0)->GetValue();
    Variant second = call->Arg(1)->GetValue();
    PassTo(Param(0), std::move(first));
    PassTo(Param(1), std::move(second));
  } else {
    PassArgumentList(call, count);
  }
}

__attribute__((noinline)) void TscProcVariable::PassArgumentList(const TscDesignatorItem* call,
                                                                 int count) {
  // Every argument first: an argument may call this procedure again.
  auto pass = [&](Variant* values) {
    for (int j = 0; j < count; ++j) values[j] = call->Arg(j)->GetValue();
    for (int j = 0; j < count; ++j) PassTo(Param(j), std::move(values[j]));
  };
  if (count <= 4) {
    Variant values[4];
    pass(values);
  } else {
    std::vector<Variant> values(static_cast<size_t>(count));
    pass(values.data());
  }
}

bool TscProcVariable::RestoresQuietly(const Local& l, const Variant& value) {
  if (l.Text) return true;  // a text is moved back
  if (l.How == Local::stSetValue) return false;
  return l.How == Local::stParam || l.Item->IsReadOnly() || TscVariable::Fits(l.Item->Typ(), value);
}

inline void TscProcVariable::RestoreSaved(Variant* saved, size_t count) {
  const std::vector<Local>& locals = Locals();
  const size_t n = std::min(count, locals.size());
  for (size_t i = 0; i < n; ++i) {
    const Local& l = locals[i];
    // Straight back into the storage of a parameter, or of a typed variable
    // when the value has its type still; the rest as RestoreLocal writes it.
    if (l.Direct && (l.How == Local::stParam || TscVariable::Fits(l.Item->Typ(), saved[i])))
      *l.Item->PValue() = std::move(saved[i]);
    else
      RestoreLocal(l, std::move(saved[i]));
  }
}

inline TscProcVariable::TRestoreSaved::~TRestoreSaved() { Proc->RestoreSaved(Saved, Count); }

inline bool TscProcVariable::RestorePlain(Variant* saved, size_t count) {
  const std::vector<Local>& locals = Locals();
  // The call may have given the local script new items: the values then go
  // back as RestoreSaved writes them.
  if (!FPlainLocals || count > locals.size()) [[unlikely]] {
    RestoreSaved(saved, count);
    return false;
  }
  for (size_t i = 0; i < count; ++i) *locals[i].Item->PValue() = std::move(saved[i]);
  return true;
}

// Values made in place on the machine stack when few, on the heap
// otherwise; each one starts Empty.
class TscProcVariable::TLocalValues {
 public:
  explicit TLocalValues(size_t count) : FCount(0) {
    FValues = count <= kInline ? reinterpret_cast<Variant*>(FInline)
                               : static_cast<Variant*>(::operator new(count * sizeof(Variant)));
  }
  // Adds a copy of `value` after the values added before.
  void Add(const Variant& value) { new (FValues + FCount++) Variant(value); }
  void Add(Variant&& value) { new (FValues + FCount++) Variant(std::move(value)); }
  ~TLocalValues() {
    for (size_t i = 0; i < FCount; ++i) FValues[i].~Variant();
    if (FValues != reinterpret_cast<Variant*>(FInline)) ::operator delete(FValues);
  }
  TLocalValues(const TLocalValues&) = delete;
  TLocalValues& operator=(const TLocalValues&) = delete;
  Variant* Values() { return FValues; }
  size_t Count() const { return FCount; }
  // The values were all moved out: each is Empty, with nothing to drop.
  void Moved() { FCount = 0; }

 private:
  static constexpr size_t kInline = 6;
  alignas(Variant) unsigned char FInline[kInline * sizeof(Variant)];
  size_t FCount;
  Variant* FValues;
};

inline TscProcVariable::TRestorePlain::~TRestorePlain() {
  if (Proc->RestorePlain(Kept->Values(), Kept->Count())) Kept->Moved();
}

Variant TscProcVariable::Call(const TscDesignatorItem* call, bool needResult) {
  CheckScriptStack();
  const int args = std::min(call->ArgCount(), ParamCount());
  if (!FExecuting) {
    if (args > 0) PassArguments(call, args);
    SetNeedResult(needResult);
    return RunBody();
  }
  // Called again while it runs: the running call's locals are kept here.
  const std::vector<Local>& locals = Locals();
  const size_t count = locals.size();
  TLocalValues kept(count);
  if (FPlainLocals) [[likely]] {
    // Values of parameters go back as they are; those of typed variables
    // when they have the variable's type.
    bool typed = true;
    for (const Local& l : locals) {
      const Variant& value = *l.Item->PValue();
      if (l.How == Local::stVariable) typed = typed && TscVariable::Fits(l.Item->Typ(), value);
      kept.Add(value);
    }
    if (typed) [[likely]] {
      const TRestorePlain restore{this, &kept};
      if (args > 0) PassArguments(call, args);
      SetNeedResult(needResult);
      return RunBody();
    }
    return CallKeeping(call, args, needResult, kept.Values(), count);
  }
  bool quiet = true;
  for (const Local& l : locals) {
    if (l.Text) {
      kept.Add(Variant(l.Text->Str()));
    } else {
      const Variant& value = *l.Item->PValue();
      quiet = quiet && RestoresQuietly(l, value);
      kept.Add(value);
    }
  }
  Variant* saved = kept.Values();
  if (quiet) [[likely]] {
    // Written back when the call ends, also when it raised.
    const TRestoreSaved restore{this, saved, count};
    if (args > 0) PassArguments(call, args);
    SetNeedResult(needResult);
    return RunBody();
  }
  return CallKeeping(call, args, needResult, saved, count);
}

// A value that may not convert back (a loop left a typed variable holding a
// value of another type) is written back in a handler: when converting
// raises, that error replaces the call's.
__attribute__((noinline)) Variant TscProcVariable::CallKeeping(const TscDesignatorItem* call,
                                                               int args, bool needResult,
                                                               Variant* saved, size_t count) {
  bool restored = false;
  try {
    if (args > 0) PassArguments(call, args);
    SetNeedResult(needResult);
    Variant result = RunBody();
    restored = true;
    RestoreSaved(saved, count);
    return result;
  } catch (...) {
    if (!restored) RestoreSaved(saved, count);
    throw;
  }
}

void TscProcVariable::RestoreLocalVariables(int stackIndex, bool skipVarParams,
                                            TscDesignatorItem* call) {
  if (stackIndex < 0 || stackIndex >= int(FFrames.size())) return;
  const size_t start = FFrames[size_t(stackIndex)];
  struct Drop {
    TscProcVariable* P;
    int Index;
    size_t Start;
    ~Drop() {
      P->FFrames.resize(size_t(Index));
      P->FSavedValues.resize(Start);
    }
  } drop{this, stackIndex, start};

  const std::vector<Local>& locals = Locals();
  std::vector<std::pair<int, Variant>> kept;
  if (call && FHasVarParams) {
    for (int i = 0; i < ParamCount(); ++i)
      if (Param(i)->IsVarParam()) kept.emplace_back(i, Param(i)->GetValue());
  }
  for (size_t i = 0; i < locals.size() && start + i < FSavedValues.size(); ++i) {
    const Local& l = locals[i];
    if (skipVarParams && l.IsVarParam) continue;
    RestoreLocal(l, std::move(FSavedValues[start + i]));
  }
  if (call) {
    for (auto& [i, value] : kept)
      if (i < call->ArgCount()) call->Arg(i)->SetValue(value);
  }
}

}  // namespace sc
