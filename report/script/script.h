// `TscScript`: a compiled, runnable script with the registry of every named
// thing it can see. Scripts chain through `Parent`; every lookup walks the
// chain. A procedure runs on its own local script whose parent is the script
// that declares it.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/rtl/classes.h"
#include "platform/rtl/streams.h"
#include "platform/rtl/stringlist.h"
#include "report/script/items.h"
#include "report/script/modules.h"
#include "report/script/scriptaccess.h"
#include "report/script/scriptmemory.h"

namespace sc {

class TscStatement;
class TscILParser;
class TscClassVariable;
class TscMethodHelper;
class TscPropertyHelper;

using TscGetUnitEvent =
    std::function<void(TscScript* sender, const String& unitName, String& unitText)>;
// A line handler (the debugger's), told of every statement run. The process
// counts the handlers set, so that running code looks for one up the chain of
// scripts only while some script has one.
class TscRunLineEvent : public std::function<void(TscScript* sender, const String& unitName,
                                                  const String& sourcePos)> {
  using Base = std::function<void(TscScript*, const String&, const String&)>;

 public:
  TscRunLineEvent() noexcept = default;
  TscRunLineEvent(const TscRunLineEvent& other) : Base(static_cast<const Base&>(other)) {
    Note(false, bool(*this));
  }
  TscRunLineEvent(TscRunLineEvent&& other) noexcept : Base(std::move(static_cast<Base&>(other))) {
    Note(false, bool(*this));
    Note(bool(*this), bool(other));
  }
  ~TscRunLineEvent() { Note(bool(*this), false); }
  TscRunLineEvent& operator=(const TscRunLineEvent& other) {
    const bool was = bool(*this);
    Base::operator=(static_cast<const Base&>(other));
    Note(was, bool(*this));
    return *this;
  }
  TscRunLineEvent& operator=(TscRunLineEvent&& other) noexcept {
    if (this == &other) return *this;
    const bool was = bool(*this), otherWas = bool(other);
    Base::operator=(std::move(static_cast<Base&>(other)));
    Note(was, bool(*this));
    Note(otherWas, bool(other));
    return *this;
  }
  // A function of the handler's signature, or nullptr to clear.
  template <class F, class = std::enable_if_t<!std::is_same_v<std::decay_t<F>, TscRunLineEvent>>>
  TscRunLineEvent& operator=(F&& handler) {
    const bool was = bool(*this);
    Base::operator=(std::forward<F>(handler));
    Note(was, bool(*this));
    return *this;
  }
  // True while any script of the process has a line handler.
  static bool AnySet() noexcept { return sSet.load(std::memory_order_relaxed) != 0; }

 private:
  static void Note(bool was, bool now) noexcept {
    if (was != now) sSet.fetch_add(now ? 1 : -1, std::memory_order_relaxed);
  }
  static inline std::atomic<int> sSet{0};
};
using TscYieldEvent = std::function<void(TscScript* sender)>;
// Host handlers receive the member name upper-cased.
using TscCallMethodEvent =
    std::function<Variant(rtl::TObject* instance, const rtl::TClassInfo* classType,
                          const String& methodName, Variant& params)>;
using TscCallMethodNewEvent =
    std::function<Variant(rtl::TObject* instance, const rtl::TClassInfo* classType,
                          const String& methodName, TscMethodHelper* caller)>;
using TscGetValueEvent = std::function<Variant(
    rtl::TObject* instance, const rtl::TClassInfo* classType, const String& propName)>;
using TscSetValueEvent =
    std::function<void(rtl::TObject* instance, const rtl::TClassInfo* classType,
                       const String& propName, const Variant& value)>;
using TscGetValueNewEvent =
    std::function<Variant(rtl::TObject* instance, const rtl::TClassInfo* classType,
                          const String& propName, TscPropertyHelper* caller)>;
using TscSetValueNewEvent =
    std::function<void(rtl::TObject* instance, const rtl::TClassInfo* classType,
                       const String& propName, const Variant& value, TscPropertyHelper* caller)>;

class TscScript : public rtl::TComponent {
  RTL_CLASS(TscScript)
 public:
  explicit TscScript(rtl::TComponent* owner);
  ~TscScript() override;

  // ---- registry
  // Inserts under the name (entries of one name: the one added last wins); a
  // variable item gets AddedBy := the script's AddedBy.
  void Add(const String& name, rtl::TObject* item);
  int Count() const {
    MakePendingRTTI();
    return int(FItems.size());
  }
  rtl::TObject* Items(int index) const {
    MakePendingRTTI();
    return FItems[size_t(index)].Item;
  }
  // Takes the item out of the list without freeing it.
  void Remove(rtl::TObject* item);
  // Notes the items added from now on: what one compile added, found
  // without a look at every item the script holds.
  void NoteAddedItems();
  // The items added since NoteAddedItems that the script still holds; ends
  // the noting.
  std::vector<rtl::TObject*> AddedItems();
  // Frees every entry except binding modules and their items, the main
  // statements and the executable-line lists; clears the error.
  void Clear();
  void ClearItems(const void* owner);
  void RemoveItems(const void* owner);
  // Gives the script the binding modules registered now. They are made when
  // the script's entries are first read or changed, in the order they were
  // registered, so a script nothing looks into (a report that never runs or
  // compiles) makes none.
  void AddRTTI();
  void ClearRTTI();
  TscCustomVariable* Find(const String& name) const;
  TscCustomVariable* FindLocal(const String& name) const;
  TscClassVariable* FindClass(const String& name) const;

  // ---- compiling and running
  bool Compile();
  void Execute();
  bool Run();
  bool GetILCode(rtl::TStream& stream);
  bool SetILCode(rtl::TStream& stream);
  Variant CallFunction(const String& name, const Variant& params, bool sGlobal = false);
  Variant CallFunction1(const String& name, Variant& params, bool sGlobal = false);
  Variant CallFunction2(TscProcVariable* func, const Variant& params);
  Variant Evaluate(const String& expression);
  // Stops the running code at its next check; safe to call from another
  // thread while the script runs.
  void Terminate();
  bool IsExecutableLine(int lineN, const String& unitName) const;
  void AddCodeLine(const String& unitName, const String& pos);
  // Tells the first script up the parent chain that has a line handler.
  void DoRunLine(const String& unitName, const String& sourcePos) {
    if (!TscRunLineEvent::AnySet()) [[likely]]
      return;
    for (TscScript* s = this; s; s = s->FParent)
      if (s->OnRunLine) [[unlikely]] {
        RunLineHook(s, unitName, sourcePos);
        return;
      }
  }
  // Asks the first script up the parent chain that has a yield handler in
  // (runguard.h says when).
  void DoYield();
  // How deeply script procedures and functions are nested on this thread
  // now: 0 in a main block, 1 in a procedure called from there or by the
  // host (an event handler), 2 in one that procedure calls, and so on. A
  // line handler steps over a call by waiting for a line no deeper than
  // the one it left.
  static int CallDepth() noexcept { return sCallDepth; }
  // Counts one level for its lifetime: a procedure's body runs inside one.
  class TCallLevel {
   public:
    TCallLevel() noexcept { ++sCallDepth; }
    ~TCallLevel() { --sCallDepth; }
    TCallLevel(const TCallLevel&) = delete;
    TCallLevel& operator=(const TCallLevel&) = delete;
  };

  // ---- registration (overridable)
  virtual TscClassVariable* AddClass(const rtl::TClassInfo* cls, const String& ancestor);
  virtual void AddConst(const String& name, const String& typ, const Variant& value);
  virtual void AddEnum(const String& typ, const String& names);
  virtual void AddEnumSet(const String& typ, const String& names);
  virtual void AddComponent(rtl::TComponent* form);
  virtual void AddForm(rtl::TComponent* form);
  virtual TscMethodHelper* AddMethod(const String& syntax, TscCallMethodNewEvent callEvent,
                                     const String& category = String(),
                                     const String& description = String());
  virtual TscMethodHelper* AddMethod(const String& syntax, TscCallMethodEvent callEvent,
                                     const String& category = String(),
                                     const String& description = String());
  virtual void AddObject(const String& name, rtl::TObject* obj);
  // AddObject for each (name, object) in turn, with the registry sorted
  // once for all of them rather than once for each.
  void AddObjects(const std::vector<std::pair<String, rtl::TObject*>>& objects);
  virtual void AddVariable(const String& name, const String& typ, const Variant& value);
  virtual void AddType(const String& typeName, TscVarType parentType);

  // ---- properties
  rtl::TStringList& Lines() { return FLines; }
  void SetLines(const rtl::TStrings& lines) { FLines.Assign(lines); }
  rtl::TStringList& Macros() { return FMacros; }
  rtl::TStringList& IncludePath() { return FIncludePath; }
  const String& SyntaxType() const { return FSyntaxType; }
  void SetSyntaxType(const String& name) { FSyntaxType = name; }
  const String& ErrorMsg() const { return FErrorMsg; }
  void SetErrorMsg(const String& msg) { FErrorMsg = msg; }
  const String& ErrorPos() const { return FErrorPos; }
  void SetErrorPos(const String& pos) { FErrorPos = pos; }
  const String& ErrorUnit() const { return FErrorUnit; }
  void SetErrorUnit(const String& unit) { FErrorUnit = unit; }
  bool ExtendedCharset() const { return FExtendedCharset; }
  void SetExtendedCharset(bool value) { FExtendedCharset = value; }
  const void* AddedBy() const { return FAddedBy; }
  void SetAddedBy(const void* tag) { FAddedBy = tag; }
  bool ClearLocalVars() const { return FClearLocalVars; }
  void SetClearLocalVars(bool value) { FClearLocalVars = value; }
  bool UseClassLateBinding() const { return FUseClassLateBinding; }
  void SetUseClassLateBinding(bool value) { FUseClassLateBinding = value; }
  bool EvaluteRiseError() const { return FEvaluteRiseError; }
  bool IsRunning() const { return FIsRunning; }
  bool MainProg() const { return FMainProg; }
  void SetMainProg(bool value) { FMainProg = value; }
  TscScript* Parent() const { return FParent; }
  void SetParent(TscScript* parent) { FParent = parent; }
  TscScript* ProgRunning() const { return FProgRunning; }
  String ProgName() const;
  void SetProgName(const String& name);
  // Names the running procedure by its own name's text, which outlives the
  // run (no copy per call); null: no name.
  void SetRunningProcName(const String* name) {
    TscScript* s = this;
    while (s->FProgRunning) s = s->FProgRunning;
    if (!s->FProgName.isNull()) s->FProgName.clear();
    s->FRunningProcName = name;
  }
  TscStatement* Statement() const { return FStatement.get(); }
  bool RTTIAdded() const { return FRTTIAdded; }
  // The position of the statement last started; the statement keeps the
  // text, so setting it costs nothing while the script runs.
  const String& LastSourcePos() const { return FLastSourcePos ? *FLastSourcePos : FNoPos; }
  void SetLastSourcePos(const String* pos) { FLastSourcePos = pos; }
  // True when the last Execute ended because Terminate was called.
  bool Stopped() const { return FStopped; }
  // True when the script held more memory than scripts may (scriptmemory.h).
  bool OutOfMemory() const { return FOutOfMemory; }
  void SetOutOfMemory(bool value) { FOutOfMemory = value; }
  // The stores (string lists, variables) the code of this script, as the
  // main script, grew (scriptmemory.h).
  TscStoreMeter& StoreMeter() { return FStoreMeter; }
  const TscStoreMeter& StoreMeter() const { return FStoreMeter; }
  // Where the code comes from: what it may do outside (scriptaccess.h).
  TscTemplateOrigin& TemplateOrigin() { return FTemplateOrigin; }
  void SetTemplateOrigin(const TscTemplateOrigin& origin) { FTemplateOrigin = origin; }

  Variant Variables(const String& name) const;
  void SetVariables(const String& name, const Variant& value);

  // Flow flags of the running code.
  bool BreakCalled() const { return FBreakCalled; }
  void SetBreakCalled(bool v) { FBreakCalled = v; }
  bool ContinueCalled() const { return FContinueCalled; }
  void SetContinueCalled(bool v) { FContinueCalled = v; }
  bool ExitCalled() const { return FExitCalled.load(std::memory_order_relaxed); }
  void SetExitCalled(bool v) { FExitCalled.store(v, std::memory_order_relaxed); }
  bool Terminated() const { return FTerminated.load(std::memory_order_relaxed); }
  void SetTerminated(bool v) { FTerminated.store(v, std::memory_order_relaxed); }
  void SetIsRunning(bool v) { FIsRunning = v; }
  void SetProgRunning(TscScript* s) { FProgRunning = s; }
  // The first script up the parent chain (itself included) that is a main
  // program; null when there is none.
  TscScript* FindMainProg() {
    for (TscScript* s = this; s; s = s->FParent)
      if (s->FMainProg) return s;
    return nullptr;
  }

  // Events.
  TscGetUnitEvent OnGetILUnit;
  TscGetUnitEvent OnGetUnit;
  TscRunLineEvent OnRunLine;
  // Called about every 50 ms while code of this script (or of a script
  // below it) runs: the host lets its windows answer, and raises
  // EScriptStopped to end the script when it was asked to stop.
  TscYieldEvent OnYield;
  TscGetVariableValueEvent OnGetVarValue;

 private:
  struct Entry {
    String Key;  // folded name
    rtl::TObject* Item;
    // The item as a variable (null when it is none), and whether it belongs
    // to the bindings (a binding module or an item added while binding):
    // both fixed when it is added, so lookups and clearing need no casts.
    TscCustomVariable* Variable;
    bool Binding;
  };
  size_t LowerBound(const String& key) const;
  // Makes the modules AddRTTI recorded, once, before anything reads or
  // changes the entries; another thread asking meanwhile waits for them.
  void MakePendingRTTI() const {
    if (FRTTIPending.load(std::memory_order_acquire)) [[unlikely]]
      const_cast<TscScript*>(this)->MakeRecordedRTTI();
  }
  void MakeRecordedRTTI();
  void FreeEntry(size_t index);
  void ClearLines();
  // Runs translation steps on a compiler made for this script; true when
  // they left no error message.
  bool Translate(const std::function<void(TscILParser&)>& steps);
  TscMethodHelper* AddFunction(const String& syntax, const String& category,
                               const String& description);
  // Calls `owner`'s line handler for this script.
  void RunLineHook(TscScript* owner, const String& unitName, const String& sourcePos);

  static inline thread_local constinit int sCallDepth = 0;
  const void* FAddedBy = nullptr;
  bool FBreakCalled = false;
  bool FContinueCalled = false;
  std::atomic<bool> FExitCalled{false};
  String FErrorMsg;
  String FErrorPos;
  String FErrorUnit;
  bool FExtendedCharset = false;
  std::vector<Entry> FItems;
  // The entries added while NoteAddedItems is in force, by key and item.
  std::optional<std::vector<std::pair<String, rtl::TObject*>>> FAddedItems;
  // Guards changes of FItems against Terminate from another thread; the
  // running thread reads without it.
  std::mutex FItemsLock;
  bool FIsRunning = false;
  rtl::TStringList FLines;
  rtl::TStringList FMacros;
  bool FMainProg = false;
  TscScript* FParent = nullptr;
  TscScript* FProgRunning = nullptr;
  bool FRTTIAdded = false;
  // The modules AddRTTI recorded and not made yet (FRTTIPending), and the
  // lock the first reader makes them under (the modules add entries through
  // Add on the same thread, so the lock is recursive).
  std::vector<TscRTTIModuleClass> FRTTIRecorded;
  std::atomic<bool> FRTTIPending{false};
  bool FRTTIMaking = false;
  std::recursive_mutex FRTTILock;
  std::unique_ptr<TscStatement> FStatement;
  String FSyntaxType;
  std::atomic<bool> FTerminated{false};
  bool FStopped = false;
  bool FOutOfMemory = false;
  TscStoreMeter FStoreMeter;
  // Per unit name, the line numbers that hold executable code.
  std::vector<std::pair<String, std::vector<int>>> FUnitLines;
  rtl::TStringList FIncludePath;
  bool FUseClassLateBinding = false;
  bool FEvaluteRiseError = false;
  bool FClearLocalVars = false;
  const String* FLastSourcePos = nullptr;
  String FNoPos;
  String FProgName;
  const String* FRunningProcName = nullptr;  // when set, the name instead of FProgName
  TscTemplateOrigin FTemplateOrigin;
};

}  // namespace sc
