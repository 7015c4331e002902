/*
 * Keeps a script's named items in a vector sorted by folded key, compiles source text into a
 * runnable statement and runs it. A lookup is a binary search of the script's own registry and
 * then of its parents' in turn, so the nearest script wins. Binding modules are only recorded by
 * AddRTTI and get made by the first lookup or insertion that needs them. Changes to the vector
 * happen under FItemsLock because Terminate may walk it from another thread, and items are deleted
 * after that lock is released. Evaluate reuses the whole path by compiling an expression as a
 * small child script.
 */
#include "report/script/script.h"

#include <algorithm>
#include <iterator>
#include <mutex>
#include <vector>

#include "platform/rtl/published.h"
#include "platform/rtl/strutils.h"
#include "report/script/helpers.h"
#include "report/script/ilparser.h"
#include "report/script/modules.h"
#include "report/script/scriptobjects.h"
#include "report/script/scriptxml.h"
#include "report/script/statements.h"
#include "report/script/typetools.h"

namespace sc {

namespace {

// Must fold as ScriptLookupName does: a key folded another way would sort elsewhere and the binary
// searches would miss it.
String KeyOf(const String& name) { return rtl::AnsiFoldCase(name); }

// A name looked up among a registry's keys, compared as its folded form.
class ScriptLookupName {
 public:
  explicit ScriptLookupName(const String& name) : FFolded(name, rtl::TNameFold::Ansi) {}

  // Below, at or above zero as `key` sorts before, equal to or after the
  // folded name, code unit by code unit like the keys' own order.
  int CompareKey(const String& key) const {
    const QStringView name = FFolded.View();
    // Only the shared length is compared here. For a key "x1" against the name "x10" both units
    // match, and the lengths 2 < 3 then give -1.
    const qsizetype n = std::min(key.size(), name.size());
    for (qsizetype i = 0; i < n; ++i) {
      const char16_t a = key[i].unicode();
      const char16_t b = name[i].unicode();
      if (a != b) return a < b ? -1 : 1;
    }
    return key.size() < name.size() ? -1 : key.size() > name.size() ? 1 : 0;
  }

 private:
  rtl::TFoldedName FFolded;
};

// The entry holding `name`, or null.
template <typename Entries>
const auto* ScriptEntryNamed(const Entries& items, const ScriptLookupName& name) {
  // Needs the entries sorted by key. Of several equal keys it lands on the first, which is the one
  // added last, since Add inserts in front of its equals. The pointer returned goes stale as soon
  // as the registry changes.
  const auto it = std::partition_point(items.begin(), items.end(),
                                       [&](const auto& e) { return name.CompareKey(e.Key) < 0; });
  return it != items.end() && name.CompareKey(it->Key) == 0 ? &*it : nullptr;
}

// Takes every entry `drop` picks out of a script's registry in one pass
// (erasing them one by one moved the entries behind each) and frees their
// items afterwards, the last one first.
template <typename Entries, typename Drop>
void FreeScriptEntriesWhere(Entries& entries, std::mutex& lock, Drop drop) {
  // The items are gathered under the lock and deleted outside it: a destructor that came back to
  // change this registry would otherwise wait for a lock its own thread holds.
  std::vector<rtl::TObject*> dropped;
  {
    std::lock_guard guard(lock);
    const auto kept = std::remove_if(entries.begin(), entries.end(), [&](const auto& e) {
      if (!drop(e)) return false;
      dropped.push_back(e.Item);
      return true;
    });
    entries.erase(kept, entries.end());
  }
  // Last in the registry's order, which is that of the keys, not of the adding.
  for (auto it = dropped.rbegin(); it != dropped.rend(); ++it) delete *it;
}

}  // namespace

RTL_CLASS_INFO(TscScript, rtl::TComponent)

void TscScript::DescribeClass(rtl::TClassBuilder<TscScript>& c) {
  c.Property("SyntaxType", &TscScript::SyntaxType, &TscScript::SetSyntaxType);
}

TscScript::TscScript(rtl::TComponent* owner)
    : rtl::TComponent(owner),
      FStatement(std::make_unique<TscStatement>(this, String(), String())),
      FSyntaxType(QStringLiteral("PascalScript")) {
  FIncludePath.Add(String());
}

// The objects the script made are freed here even if Clear passed over them because the script
// counted as running. Clear leaves the binding entries and ClearRTTI takes those; the closing loop
// frees what both left, such as a module added without AddRTTI, from the back so that nothing has
// to move.
TscScript::~TscScript() {
  Clear();
  FreeObjectsMadeBy(this);
  ClearRTTI();
  FStatement.reset();
  while (!FItems.empty()) FreeEntry(FItems.size() - 1);
}

// ------------------------------------------------------------- registry ---

size_t TscScript::LowerBound(const String& key) const {
  // Comes before any iterator is taken, because making the modules inserts into FItems.
  MakePendingRTTI();
  auto it = std::lower_bound(FItems.begin(), FItems.end(), key,
                             [](const Entry& e, const String& k) { return e.Key < k; });
  return size_t(it - FItems.begin());
}

// The registry owns the item from here on and deletes it when its entry is freed. Equal keys are
// allowed: the new entry goes in front and hides the older one from lookups.
void TscScript::Add(const String& name, rtl::TObject* item) {
  String key = KeyOf(name);
  // Found before the lock is taken, since this may make the pending modules, whose own calls of
  // Add take the same lock.
  const size_t at = LowerBound(key);
  auto* variable = dynamic_cast<TscCustomVariable*>(item);
  if (variable) variable->SetAddedBy(FAddedBy);
  // Marks what Clear keeps and ClearRTTI frees. A variable counts as a binding through the stamp
  // in force while modules are made, any other item only by being a module itself.
  const bool binding =
      variable ? FAddedBy == kBindingSentinel : dynamic_cast<TscRTTIModule*>(item) != nullptr;
  // Copies the key, so it has to come before the key is moved into the entry.
  if (FAddedItems) FAddedItems->emplace_back(key, item);
  std::lock_guard guard(FItemsLock);
  FItems.insert(FItems.begin() + qsizetype(at), Entry{std::move(key), item, variable, binding});
}

// Starts an empty log; one still open is dropped.
void TscScript::NoteAddedItems() { FAddedItems.emplace(); }

// Gives the items added since NoteAddedItems that the registry still holds, in the order of
// adding, and ends the log. A logged item may have been deleted meanwhile, so its pointer is only
// compared with the entries under its key and not followed.
std::vector<rtl::TObject*> TscScript::AddedItems() {
  std::vector<rtl::TObject*> held;
  if (!FAddedItems) return held;
  for (const auto& [key, item] : *FAddedItems) {
    for (size_t at = LowerBound(key); at < FItems.size() && FItems[at].Key == key; ++at) {
      if (FItems[at].Item != item) continue;
      held.push_back(item);
      break;
    }
  }
  FAddedItems.reset();
  return held;
}

// Takes the entry out without deleting the item, unlike FreeEntry, so freeing it falls to the
// caller. The search is by pointer and therefore linear; an item that isn't held changes nothing.
void TscScript::Remove(rtl::TObject* item) {
  MakePendingRTTI();
  auto it =
      std::find_if(FItems.begin(), FItems.end(), [item](const Entry& e) { return e.Item == item; });
  std::lock_guard guard(FItemsLock);
  if (it != FItems.end()) FItems.erase(it);
}

void TscScript::FreeEntry(size_t index) {
  rtl::TObject* item = FItems[index].Item;
  {
    std::lock_guard guard(FItemsLock);
    FItems.erase(FItems.begin() + qsizetype(index));
  }
  delete item;
}

void TscScript::ClearLines() { FUnitLines.clear(); }

void TscScript::Clear() {
  // The values naming the objects the script made go now.
  if (!FIsRunning) FreeObjectsMadeBy(this);
  FStatement->Clear();
  // Bindings stay, so the next compile finds them without making the modules again.
  FreeScriptEntriesWhere(FItems, FItemsLock, [](const Entry& e) { return !e.Binding; });
  ClearLines();
  FErrorPos.clear();
  FErrorMsg.clear();
  FErrorUnit.clear();
}

// Entries that aren't variables carry no owner and stay, whoever is named.
void TscScript::RemoveItems(const void* owner) {
  FreeScriptEntriesWhere(FItems, FItemsLock, [owner](const Entry& e) {
    return e.Variable && e.Variable->AddedBy() == owner;
  });
}

// Narrower than Clear: variables of other owners and the last error's text and position survive.
void TscScript::ClearItems(const void* owner) {
  if (!FIsRunning) FreeObjectsMadeBy(this);
  RemoveItems(owner);
  FStatement->Clear();
  ClearLines();
}

void TscScript::AddRTTI() {
  if (FRTTIAdded) return;
  std::lock_guard guard(FRTTILock);
  if (const auto* modules = GetRTTIModuleClasses()) FRTTIRecorded = *modules;
  FRTTIAdded = true;
  FAddedBy = nullptr;
  // Set last and with release order, so a thread reading it with acquire order also sees the
  // filled list.
  FRTTIPending.store(!FRTTIRecorded.empty(), std::memory_order_release);
}

void TscScript::MakeRecordedRTTI() {
  // The same thread enters again while a module adds its entries, so this must be a lock that one
  // thread can take twice.
  std::lock_guard guard(FRTTILock);
  // A module adding its entries comes back here through Add: it goes on.
  if (FRTTIMaking || !FRTTIPending.load(std::memory_order_relaxed)) return;
  FRTTIMaking = true;
  const void* addedBy = FAddedBy;
  // Runs on a raise too. The pending flag stays set until the end, so another thread that sees it
  // waits at the lock instead of searching a half-filled registry.
  struct TEndMaking {
    TscScript& Script;
    const void* AddedBy;
    ~TEndMaking() {
      Script.FAddedBy = AddedBy;
      Script.FRTTIMaking = false;
      Script.FRTTIPending.store(false, std::memory_order_release);
    }
  } endMaking{*this, addedBy};
  const std::vector<TscRTTIModuleClass> modules = std::move(FRTTIRecorded);
  FRTTIRecorded.clear();
  // Stamps the variables the modules add as bindings, which is how they outlive Clear.
  FAddedBy = kBindingSentinel;
  for (TscRTTIModuleClass make : modules) Add(String(), make(this));
}

// Modules recorded but not yet made are forgotten without being made. Afterwards AddRTTI can
// record them afresh.
void TscScript::ClearRTTI() {
  if (!FRTTIAdded) return;
  {
    std::lock_guard guard(FRTTILock);
    FRTTIRecorded.clear();
    FRTTIPending.store(false, std::memory_order_release);
  }
  FreeScriptEntriesWhere(FItems, FItemsLock, [](const Entry& e) { return e.Binding; });
  FRTTIAdded = false;
}

// Null also when the name belongs to an entry that isn't a variable.
TscCustomVariable* TscScript::FindLocal(const String& name) const {
  MakePendingRTTI();
  const auto* entry = ScriptEntryNamed(FItems, ScriptLookupName(name));
  return entry ? entry->Variable : nullptr;
}

TscCustomVariable* TscScript::Find(const String& name) const {
  // Folded once for the whole walk up the parents. An entry that isn't a variable doesn't end the
  // walk.
  const ScriptLookupName folded(name);
  for (const TscScript* s = this; s; s = s->FParent) {
    s->MakePendingRTTI();
    if (const auto* entry = ScriptEntryNamed(s->FItems, folded))
      if (TscCustomVariable* v = entry->Variable) return v;
  }
  return nullptr;
}

TscClassVariable* TscScript::FindClass(const String& name) const {
  return dynamic_cast<TscClassVariable*>(Find(name));
}

// ------------------------------------------------------------ compiling ---

bool TscScript::Translate(const std::function<void(TscILParser&)>& steps) {
  // An empty message after the steps is what counts as success, so an old one must go first. The
  // error position is reset only on success and remains after a failure to show the place.
  FErrorMsg.clear();
  {
    TscILParser parser(this);  // freed before the result is read, also on a raise
    steps(parser);
  }
  if (!FErrorMsg.isEmpty()) return false;
  FErrorPos.clear();
  return true;
}

// Works in two stages, source to intermediate script and then the parsing of that; the second is
// skipped when the first fails. GetILCode saves the result of the first stage, and SetILCode
// starts from such a saved result, needing neither language nor source.
bool TscScript::Compile() {
  return Translate([this](TscILParser& p) {
    p.SelectLanguage(FSyntaxType);
    if (p.MakeILScript(FLines.Text())) p.ParseILScript();
  });
}

bool TscScript::GetILCode(rtl::TStream& stream) {
  return Translate([this, &stream](TscILParser& p) {
    p.SelectLanguage(FSyntaxType);
    if (p.MakeILScript(FLines.Text())) p.ILScript()->SaveToStream(stream);
  });
}

bool TscScript::SetILCode(rtl::TStream& stream) {
  return Translate([&stream](TscILParser& p) {
    p.ILScript()->LoadFromStream(stream);
    p.ParseILScript();
  });
}

// -------------------------------------------------------------- running ---

void TscScript::Execute() {
  SetExitCalled(false);
  SetTerminated(false);
  FIsRunning = true;
  FMainProg = true;
  FStopped = false;
  // Needed on both ways out: while FIsRunning is set, Clear and ClearItems leave the script's
  // objects alone.
  auto reset = [this] {
    SetExitCalled(false);
    SetTerminated(false);
    FIsRunning = false;
  };
  try {
    const TscRunningScript running(this);
    FStatement->Execute();
  } catch (...) {
    // Read before the reset, which clears the very flag it comes from.
    FStopped = Terminated();
    reset();
    throw;
  }
  FStopped = Terminated();
  reset();
}

// False means the compile failed; an error while running leaves as an exception.
bool TscScript::Run() {
  const bool ok = Compile();
  if (ok) Execute();
  return ok;
}

// Arguments are matched by position whatever the array's lower bound. With an array of 1..3 and
// two parameters, params[1] and params[2] are set and the third is ignored; with too few arguments
// the remaining parameters keep the values they had. They must be in place before GetValue, which
// makes the call.
Variant TscScript::CallFunction2(TscProcVariable* func, const Variant& params) {
  if (!func) return rtl::Null();
  if (params.IsArray()) {
    const rtl::Integer low = params.LowBound(1);
    const rtl::Integer count = params.HighBound(1) - low + 1;
    for (rtl::Integer i = 0; i < count && i < func->ParamCount(); ++i)
      func->Param(i)->SetValue(params[low + i]);
  }
  return func->GetValue();
}

// A name that is unknown or isn't a procedure gives Null, just as a function returning Null does.
Variant TscScript::CallFunction(const String& name, const Variant& params, bool sGlobal) {
  auto* func = dynamic_cast<TscProcVariable*>(sGlobal ? Find(name) : FindLocal(name));
  return CallFunction2(func, params);
}

Variant TscScript::CallFunction1(const String& name, Variant& params, bool sGlobal) {
  auto* func = dynamic_cast<TscProcVariable*>(sGlobal ? Find(name) : FindLocal(name));
  const Variant result = CallFunction2(func, params);
  // After the call each matched parameter is written back into the caller's array, whether or not
  // the script changed it.
  if (func && params.IsArray()) {
    const rtl::Integer low = params.LowBound(1);
    const rtl::Integer count = params.HighBound(1) - low + 1;
    for (rtl::Integer i = 0; i < count && i < func->ParamCount(); ++i)
      params.Put(low + i, func->Param(i)->GetValue());
  }
  return result;
}

namespace {

// For "1+2" in PascalScript this gives "function scEvaluateFUNC: Variant; begin Result := 1+2 end;
// begin end." A further language needs its own wrapper here, with the same function name, because
// Evaluate looks that name up.
String EvaluationSource(const String& language, const String& e) {
  if (language.compare(QLatin1String("PascalScript"), Qt::CaseInsensitive) == 0)
    return QStringLiteral("function scEvaluateFUNC: Variant; begin Result := ") + e +
           QStringLiteral(" end; begin end.");
  if (language.compare(QLatin1String("R++Everaz"), Qt::CaseInsensitive) == 0)
    return QStringLiteral("Variant scEvaluateFUNC() { return ") + e + QStringLiteral("; } {}");
  if (language.compare(QLatin1String("ZudivIdurev"), Qt::CaseInsensitive) == 0)
    return QStringLiteral("function scEvaluateFUNC\r\nreturn ") + e +
           QStringLiteral("\r\nend function");
  if (language.compare(QLatin1String("JScript"), Qt::CaseInsensitive) == 0)
    return QStringLiteral("function scEvaluateFUNC() { return (") + e + QStringLiteral("); }");
  return String();
}

bool HasModules(const TscScript* s) {
  for (; s; s = s->Parent())
    if (s->RTTIAdded()) return true;
  return false;
}

}  // namespace

Variant TscScript::Evaluate(const String& expression) {
  FEvaluteRiseError = false;
  Variant result = rtl::Null();
  // The child's parent is the program running at the moment, if there is one, so the expression
  // sees that program's names.
  TscScript* scope = FProgRunning ? FProgRunning : this;
  TscScript child(nullptr);
  // Modules anywhere up the chain are found through the parent, so the child records its own only
  // when there are none.
  if (!HasModules(scope)) child.AddRTTI();
  child.SetParent(scope);
  child.OnGetVarValue = scope->OnGetVarValue;
  // Keeps the expression's lines from reaching the line handler. Restore puts the handler back on
  // a raise too, and is declared after the saved one because it refers to it.
  TscRunLineEvent savedRunLine = std::move(OnRunLine);
  OnRunLine = nullptr;
  struct Restore {
    TscScript* Self;
    TscRunLineEvent& Saved;
    ~Restore() { Self->OnRunLine = std::move(Saved); }
  } restore{this, savedRunLine};
  child.SetSyntaxType(FSyntaxType);
  child.Lines().SetText(EvaluationSource(FSyntaxType, expression));
  if (child.Compile()) {
    if (auto* f = dynamic_cast<TscProcVariable*>(child.FindLocal(QStringLiteral("scEvaluateFUNC"))))
      result = f->GetValue();
  } else {
    // The result is then the error text; the flag tells it from an expression that yields such a
    // text.
    result = Variant(child.ErrorMsg());
    FEvaluteRiseError = true;
  }
  return result;
}

void TscScript::Terminate() {
  SetExitCalled(true);
  SetTerminated(true);
  // Another thread may ask while the script runs and adds items.
  std::lock_guard guard(FItemsLock);
  // Entries leave the registry under this lock before their items are deleted, so an item met here
  // stays alive for the loop. The loop reads FItems directly, as a lookup could make modules and
  // wait for the same lock.
  for (const Entry& e : FItems)
    if (auto* proc = dynamic_cast<TscProcVariable*>(e.Item)) proc->Prog()->Terminate();
}

bool TscScript::IsExecutableLine(int lineN, const String& unitName) const {
  for (const auto& [unit, lines] : FUnitLines)
    if (unit.compare(unitName, Qt::CaseInsensitive) == 0)
      return std::binary_search(lines.begin(), lines.end(), lineN);
  return false;
}

void TscScript::AddCodeLine(const String& unitName, const String& pos) {
  const qsizetype colon = pos.indexOf(QLatin1Char(':'));
  // "12:5" gives 12, and a position without a colon is read whole. Text that isn't a number gives
  // 0.
  const int line = (colon < 0 ? pos : pos.left(colon)).toInt();
  auto it = std::find_if(FUnitLines.begin(), FUnitLines.end(), [&](const auto& u) {
    return u.first.compare(unitName, Qt::CaseInsensitive) == 0;
  });
  if (it == FUnitLines.end()) {
    FUnitLines.emplace_back(unitName, std::vector<int>());
    it = FUnitLines.end() - 1;
  }
  // Keeps the lines sorted and each of them once, however many statements share a line.
  auto at = std::lower_bound(it->second.begin(), it->second.end(), line);
  if (at == it->second.end() || *at != line) it->second.insert(at, line);
}

// The owner's handler is called untested, so the owner must have one; it is told of this script as
// the one running.
void TscScript::RunLineHook(TscScript* owner, const String& unitName, const String& sourcePos) {
  owner->OnRunLine(this, unitName, sourcePos);
}

void TscScript::DoYield() {
  // The nearest script with a handler answers and the walk ends there. It is handed the script
  // that yields, not the one holding the handler.
  for (TscScript* s = this; s; s = s->FParent) {
    if (s->OnYield) {
      s->OnYield(this);
      return;
    }
  }
}

// --------------------------------------------------------- registration ---

TscClassVariable* TscScript::AddClass(const rtl::TClassInfo* cls, const String& ancestor) {
  // A class name already known here or in a parent is refused with null, so a caller must test the
  // result.
  if (!cls || Find(cls->ClassName())) return nullptr;
  auto* item = new TscClassVariable(cls, ancestor);
  item->SetProgram(this);
  Add(cls->ClassName(), item);
  // The default property is taken over now, so the ancestor has to be registered first. The new
  // class is already in the registry, hence the test for a class named as its own ancestor.
  if (TscClassVariable* up = FindClass(ancestor); up && up != item)
    item->SetDefProperty(up->DefProperty());
  return item;
}

void TscScript::AddConst(const String& name, const String& typ, const Variant& value) {
  if (Find(name)) return;
  auto* item = new TscVariable(name, ScriptTypeOfName(typ, this), typ);
  item->SetValue(value);
  item->SetIsReadOnly(true);
  Add(name, item);
}

namespace {

// The names "a, b, c" get 0, 1, 2, or with bits 1, 2, 4. With bits the list must not pass 32
// names, as a 32-bit int cannot be shifted further. Names aren't checked against known ones: a
// repeated name hides the earlier entry.
void AddEnumValues(TscScript* script, const String& typ, const String& names, bool bits) {
  auto* type = new TscVariable(typ, fvtEnum, typ);
  type->SetValue(Variant(0));
  type->SetIsReadOnly(true);
  script->Add(typ, type);
  int i = 0;
  for (const String& raw : names.split(QLatin1Char(','))) {
    const String name = raw.trimmed();
    auto* item = new TscVariable(name, fvtEnum, typ);
    item->SetValue(Variant(bits ? (1 << i) : i));
    item->SetIsReadOnly(true);
    script->Add(name, item);
    ++i;
  }
}

}  // namespace

void TscScript::AddEnum(const String& typ, const String& names) {
  AddEnumValues(this, typ, names, false);
}

void TscScript::AddEnumSet(const String& typ, const String& names) {
  AddEnumValues(this, typ, names, true);
}

void TscScript::AddComponent(rtl::TComponent* form) {
  TscClassVariable* cls = FindClass(form->ClassName());
  if (!cls) {
    String ancestor;
    // Starts at the parent class and stops at the nearest of the three bases. Without one, neither
    // the class nor the form is registered.
    for (const rtl::TClassInfo* c = form->ClassType()->ClassParent(); c && ancestor.isEmpty();
         c = c->ClassParent()) {
      for (const char* base : {"TForm", "TDataModule", "TFrame"})
        if (c->ClassName() == QLatin1String(base)) ancestor = c->ClassName();
    }
    if (ancestor.isEmpty()) return;
    cls = AddClass(form->ClassType(), ancestor);
    if (!cls) return;
  }
  for (int i = 0; i < form->ComponentCount(); ++i) cls->AddComponent(form->Components(i));
  AddObject(form->Name(), form);
}

void TscScript::AddForm(rtl::TComponent* form) { AddComponent(form); }

// The helper returned belongs to the registry; callers only attach their handler to it. The name
// it is registered under comes from the syntax text.
TscMethodHelper* TscScript::AddFunction(const String& syntax, const String& category,
                                        const String& description) {
  auto* m = new TscMethodHelper(syntax, nullptr, this);
  m->SetCategory(category);
  m->SetDescription(description.isEmpty() ? m->Name() : description);
  Add(m->Name(), m);
  return m;
}

TscMethodHelper* TscScript::AddMethod(const String& syntax, TscCallMethodNewEvent callEvent,
                                      const String& category, const String& description) {
  TscMethodHelper* m = AddFunction(syntax, category, description);
  m->OnCallNew = std::move(callEvent);
  return m;
}

TscMethodHelper* TscScript::AddMethod(const String& syntax, TscCallMethodEvent callEvent,
                                      const String& category, const String& description) {
  TscMethodHelper* m = AddFunction(syntax, category, description);
  m->OnCall = std::move(callEvent);
  return m;
}

void TscScript::AddObject(const String& name, rtl::TObject* obj) {
  AddVariable(name, obj ? obj->ClassName() : QStringLiteral("TObject"), Variant(obj));
}

// Does what AddObject does for each pair, but merges them all in at once instead of shifting the
// entries behind every insertion.
void TscScript::AddObjects(const std::vector<std::pair<String, rtl::TObject*>>& objects) {
  MakePendingRTTI();
  // The names not taken yet, the first of equal ones, in the order of keys.
  std::vector<std::pair<String, size_t>> fresh;
  for (size_t i = 0; i < objects.size(); ++i)
    if (!Find(objects[i].first)) fresh.emplace_back(KeyOf(objects[i].first), i);
  // Stability lets the first of equal names win: names A, B, a sort as A, a, B, and the removal of
  // repeats then drops a.
  std::stable_sort(fresh.begin(), fresh.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  fresh.erase(std::unique(fresh.begin(), fresh.end(),
                          [](const auto& a, const auto& b) { return a.first == b.first; }),
              fresh.end());
  std::vector<Entry> added;
  added.reserve(fresh.size());
  for (auto& [key, index] : fresh) {
    const auto& [name, obj] = objects[index];
    const String typ = obj ? obj->ClassName() : QStringLiteral("TObject");
    auto* item = new TscVariable(name, ScriptTypeOfName(typ, this), typ);
    item->SetValue(Variant(obj));
    item->SetOnGetVarValue(OnGetVarValue);
    item->SetAddedBy(FAddedBy);
    added.push_back(Entry{std::move(key), item, item, FAddedBy == kBindingSentinel});
  }
  // Each goes before the entries of an equal key, as Add places it.
  std::vector<Entry> merged;
  merged.reserve(FItems.size() + added.size());
  // On equal keys std::merge takes from the first range, so the added entries must be passed
  // first.
  std::merge(std::make_move_iterator(added.begin()), std::make_move_iterator(added.end()),
             std::make_move_iterator(FItems.begin()), std::make_move_iterator(FItems.end()),
             std::back_inserter(merged),
             [](const Entry& a, const Entry& b) { return a.Key < b.Key; });
  std::lock_guard guard(FItemsLock);
  FItems = std::move(merged);
}

// A name known here or in a parent keeps its variable and value; use SetVariables to change it.
void TscScript::AddVariable(const String& name, const String& typ, const Variant& value) {
  if (Find(name)) return;
  auto* item = new TscVariable(name, ScriptTypeOfName(typ, this), typ);
  item->SetValue(value);
  item->SetOnGetVarValue(OnGetVarValue);
  Add(name, item);
}

void TscScript::AddType(const String& typeName, TscVarType parentType) {
  if (Find(typeName)) return;
  Add(typeName, new TscTypeVariable(typeName, parentType));
}

// ----------------------------------------------------------- properties ---

String TscScript::ProgName() const {
  // The running program's name comes first, then that of the running procedure, then the script's
  // own.
  if (FProgRunning) return FProgRunning->ProgName();
  return FRunningProcName ? *FRunningProcName : FProgName;
}

void TscScript::SetProgName(const String& name) {
  if (FProgRunning) {
    FProgRunning->SetProgName(name);
  } else {
    FProgName = name;
    // Otherwise the procedure's name would go on hiding the one just set.
    FRunningProcName = nullptr;
  }
}

Variant TscScript::Variables(const String& name) const {
  TscCustomVariable* item = Find(name);
  return item ? item->GetValue() : rtl::Null();
}

// A variable found in a parent is changed there; an unknown name becomes a new Variant in this
// script.
void TscScript::SetVariables(const String& name, const Variant& value) {
  if (TscCustomVariable* item = Find(name))
    item->SetValue(value);
  else
    AddVariable(name, QStringLiteral("Variant"), value);
}

}  // namespace sc
