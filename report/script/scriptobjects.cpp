#include "report/script/scriptobjects.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <unordered_set>

#include "platform/rtl/exceptions.h"
#include "platform/rtl/objecthandle.h"

namespace sc {

namespace {

// Handles, not addresses: an object freed by someone else leaves a handle
// that names nothing, so a new object in the same memory is never taken for
// one a script made.
struct MadeObjects {
  std::mutex Lock;
  std::unordered_set<rtl::TObjectHandle> Handles;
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
  MadeObjects& made = Made();
  std::lock_guard guard(made.Lock);
  made.Handles.insert(handle);
  if (made.Handles.size() < made.PruneAt) return;
  // Objects freed elsewhere (by their owner, say) leave stale handles.
  std::erase_if(made.Handles, [](rtl::TObjectHandle h) { return !rtl::ObjectOfHandle(h); });
  made.PruneAt = std::max<size_t>(1024, made.Handles.size() * 2);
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
