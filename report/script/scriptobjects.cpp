#include "report/script/scriptobjects.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "platform/rtl/exceptions.h"
#include "platform/rtl/objecthandle.h"
#include "report/script/script.h"
#include "report/script/scriptaccess.h"
#include "report/script/scriptmemory.h"

namespace sc {

namespace {

// Handles, not addresses: an object freed by someone else leaves a handle
// that names nothing, so a new object in the same memory is never taken for
// one a script made. Each is kept with the main script that made it.
struct MadeObjects {
  std::mutex Lock;
  std::unordered_map<rtl::TObjectHandle, const TscScript*> Handles;
  size_t PruneAt = 1024;
};

MadeObjects& Made() {
  static MadeObjects made;
  return made;
}

std::atomic<TscInUseQuestion> inUseQuestion{nullptr};

rtl::String NameOf(const rtl::TObject* object) {
  if (auto* c = dynamic_cast<const rtl::TComponent*>(object); c && !c->Name().isEmpty())
    return c->Name();
  return object->ClassName();
}

// True for an object that something else frees: a component (its owner, or
// the report it was given to) or a collection's item.
bool Owned(rtl::TObject* object) {
  if (dynamic_cast<rtl::TComponent*>(object)) return true;
  auto* persistent = dynamic_cast<rtl::TPersistent*>(object);
  return persistent && persistent->GetOwner();
}

[[noreturn]] void RaiseInUse(const rtl::TObject* object, const char* action) {
  throw rtl::EInvalidOperation(QStringLiteral("Cannot %1 %2: it is in use by the report")
                                   .arg(QString::fromLatin1(action), NameOf(object)));
}

bool InUse(const rtl::TObject* object) {
  const TscInUseQuestion question = inUseQuestion.load();
  return question && question(object);
}

}  // namespace

TscInUseQuestion SetInUseQuestion(TscInUseQuestion question) {
  return inUseQuestion.exchange(question);
}

void RememberScriptObject(rtl::TObject* object) {
  if (!object) return;
  const rtl::TObjectHandle handle = rtl::HandleOfObject(object);
  TscScript* running = tRunningScript;
  TscScript* main = running ? running->FindMainProg() : nullptr;
  {
    MadeObjects& made = Made();
    std::lock_guard guard(made.Lock);
    made.Handles[handle] = main ? main : running;
    if (made.Handles.size() >= made.PruneAt) {
      // Objects freed elsewhere (by their owner, say) leave stale handles.
      std::erase_if(made.Handles, [](const auto& h) { return !rtl::ObjectOfHandle(h.first); });
      made.PruneAt = std::max<size_t>(1024, made.Handles.size() * 2);
    }
  }
  ChargeScriptMemory(kScriptObjectBytes);
}

void ForEachObjectMadeBy(const TscScript* script, const std::function<void(rtl::TObject*)>& visit) {
  MadeObjects& made = Made();
  std::lock_guard guard(made.Lock);
  for (const auto& [handle, owner] : made.Handles)
    if (owner == script)
      if (rtl::TObject* object = rtl::ObjectOfHandle(handle)) visit(object);
}

void FreeObjectsMadeBy(const TscScript* script) {
  std::vector<rtl::TObjectHandle> left;
  {
    MadeObjects& made = Made();
    std::lock_guard guard(made.Lock);
    std::erase_if(made.Handles, [&](const auto& h) {
      if (h.second != script) return false;
      if (rtl::TObject* object = rtl::ObjectOfHandle(h.first); object && !Owned(object))
        left.push_back(h.first);
      return true;
    });
  }
  // One may free another (a list of XML items its items): each is looked
  // up again.
  for (const rtl::TObjectHandle handle : left) delete rtl::ObjectOfHandle(handle);
}

void FreeScriptObject(rtl::TObject* object) {
  if (!object) return;
  const rtl::TObjectHandle handle = rtl::HandleOfObject(object);
  {
    MadeObjects& made = Made();
    std::lock_guard guard(made.Lock);
    if (!made.Handles.contains(handle)) RaiseInUse(object, "free");
  }
  // Asked outside the lock: the question walks the report's objects.
  if (InUse(object)) RaiseInUse(object, "free");
  {
    MadeObjects& made = Made();
    std::lock_guard guard(made.Lock);
    made.Handles.erase(handle);
  }
  delete object;
}

void CheckNotInUse(const rtl::TObject* object, const char* action) {
  if (object && InUse(object)) RaiseInUse(object, action);
}

}  // namespace sc
