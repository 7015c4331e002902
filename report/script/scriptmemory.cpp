/*
 * Keeps a script's texts, arrays, lists and streams under a process-wide limit. Charges add up per
 * thread, and when the room runs out MeasureSlow walks everything the main script holds, then
 * either grants new room or flags the script and raises EOutOfMemory. The total joins variables,
 * objects the script made and metered stores; ReleaseScriptMemory empties the same three and
 * clears the flag.
 */
#include "report/script/scriptmemory.h"

#include <algorithm>
#include <atomic>
#include <unordered_set>
#include <vector>

#include "platform/rtl/exceptions.h"
#include "platform/rtl/list.h"
#include "platform/rtl/streams.h"
#include "report/script/items.h"
#include "report/script/script.h"
#include "report/script/scriptaccess.h"
#include "report/script/scriptobjects.h"

namespace sc {

namespace {

std::atomic<qint64> gMemoryLimit{kDefaultScriptMemoryLimit};

// The script's own variables and those of its procedures (each runs on a
// local script of its own), the script itself first.
template <typename Visit>
void ForEachScriptVariable(const TscScript* script, Visit visit) {
  std::vector<const TscScript*> scripts{script};
  while (!scripts.empty()) {
    const TscScript* s = scripts.back();
    scripts.pop_back();
    for (int i = 0; i < s->Count(); ++i) {
      auto* v = dynamic_cast<TscCustomVariable*>(s->Items(i));
      // Variables of the bindings are not the script's own, so they are neither counted nor
      // emptied.
      if (!v || v->AddedBy() == kBindingSentinel) continue;
      visit(v);
      // A procedure whose program is the script being walked is not queued, as that would walk the
      // same script again without end.
      if (auto* proc = dynamic_cast<TscProcVariable*>(v); proc && proc->Prog() != s)
        scripts.push_back(proc->Prog());
    }
  }
}

// A list's lines count among the stores the script grew.
qint64 ObjectBytes(rtl::TObject* object) {
  qint64 bytes = kScriptObjectBytes;
  if (auto* stream = dynamic_cast<rtl::TMemoryStream*>(object)) {
    bytes += stream->Size();
  } else if (auto* pointers = dynamic_cast<rtl::TList*>(object)) {
    bytes += qint64(pointers->Count()) * qint64(sizeof(void*));
  }
  return bytes;
}

[[noreturn]] void RaiseScriptMemoryFull(qint64 limit) {
  throw rtl::EOutOfMemory(
      QStringLiteral("Out of memory: the script holds more than %1 MiB of texts, arrays, lists "
                     "and streams")
          .arg(limit >> 20));
}

}  // namespace

namespace scriptmemory {

// Both start at zero, so a thread has no room until its first measurement.
thread_local constinit qint64 tCharged = 0;
thread_local constinit qint64 tChargeRoom = 0;

void MeasureSlow(qint64 pending) {
  const qint64 limit = gMemoryLimit.load(std::memory_order_relaxed);
  // The smallest room granted, so that a script close to its limit is not walked at every charge.
  // The price is that it can pass the limit by about a 64th before it is noticed.
  const qint64 least = std::max<qint64>(limit / 64, 1);
  tCharged = 0;
  TscScript* running = tRunningScript;
  if (!running) {
    tChargeRoom = least;
    return;
  }
  TscScript* main = running->FindMainProg();
  if (!main) main = running;
  // The pending bytes are added because the walk cannot find them in a variable yet.
  const qint64 held = ScriptHeldBytes(main) + pending;
  if (held > limit) {
    tChargeRoom = 0;  // measured again at the next charge
    main->SetOutOfMemory(true);
    RaiseScriptMemoryFull(limit);
  }
  // With a limit of 640 the least room is 10: a script holding 600 gets 40, one holding 635 gets
  // 10 instead of 5.
  tChargeRoom = std::max(limit - held, least);
}

}  // namespace scriptmemory

// Returns the previous limit. Only the calling thread's counters restart; another thread meets the
// new limit at its next measurement.
qint64 SetScriptMemoryLimit(qint64 bytes) {
  scriptmemory::tCharged = 0;
  scriptmemory::tChargeRoom = 0;
  return gMemoryLimit.exchange(bytes, std::memory_order_relaxed);
}

qint64 ScriptMemoryLimit() { return gMemoryLimit.load(std::memory_order_relaxed); }

void ChargeScriptValueHeld(const Variant& value) {
  if (const qint64 bytes = rtl::StoredValueBytes(value)) ChargeScriptMemory(bytes);
}

qint64 ScriptHeldBytes(const TscScript* script) {
  // One set serves all the sums below, so storage shared between values is counted once.
  std::unordered_set<const void*> seen;
  qint64 bytes = 0;
  ForEachScriptVariable(script, [&](TscCustomVariable* v) {
    bytes += qint64(rtl::VarHeldBytes(*v->PValue(), seen));
    if (auto* text = dynamic_cast<TscStringVariable*>(v))
      bytes += qint64(rtl::VarHeldBytes(Variant(text->Str()), seen));
    if (auto* proc = dynamic_cast<TscProcVariable*>(v))
      for (const Variant& saved : proc->SavedValues())
        bytes += qint64(rtl::VarHeldBytes(saved, seen));
  });
  ForEachObjectMadeBy(script, [&](rtl::TObject* object) { bytes += ObjectBytes(object); });
  return bytes + script->StoreMeter().StoresHeldBytes(seen);
}

bool ScriptOutOfMemory(const TscScript* script) { return script->OutOfMemory(); }

void ReleaseScriptMemory(TscScript* script) {
  ForEachScriptVariable(script, [](TscCustomVariable* v) {
    // This skips only the value: the walk still enters the procedure's local script and empties
    // the variables there.
    if (v->IsReadOnly() || dynamic_cast<TscProcVariable*>(v)) return;
    *v->PValue() = Variant();
    if (auto* text = dynamic_cast<TscStringVariable*>(v)) text->Str() = String();
  });
  // Objects are freed after the variables have let go of their values.
  FreeObjectsMadeBy(script);
  script->StoreMeter().Reset();
  script->SetOutOfMemory(false);
}

}  // namespace sc
