/*
 * Lets hook methods run before and after a control's own window procedure. A TUxWindowHook
 * registers its two event methods with the shared registry, which finds or makes the control's
 * TUxHookInfos; that record puts its dispatcher in place of the control's WindowProc and runs the
 * before chain, the saved procedure and the after chain. Chains may change while a message is
 * under way, even in nested dispatches, so the running dispatches keep cursors in FStack that Add
 * and Delete correct. A record that loses its control, or its last hook during a dispatch, goes to
 * TUxReleaser instead of being deleted on the spot. No locks are taken, so calls belong on one
 * thread.
 */
#include "support/uxwndprochook.h"

#include <QCoreApplication>
#include <QObject>
#include <algorithm>

#include "platform/rtl/filer.h"
#include "platform/rtl/published.h"
#include "platform/ui/application.h"
#include "platform/ui/forms.h"

namespace support {

// ------------------------------------------------------------ TUxHookInfos --

TUxHookInfos::TUxHookInfos(ui::TControl* AControl) : FControl(AControl) {}

// The order matters: the record leaves the registry so it can't be found, then gives the control
// its procedure back, and only then frees the chains the dispatcher reads.
TUxHookInfos::~TUxHookInfos() {
  SetController(nullptr);
  UnHookControl();
  for (auto& first : FFirst) {
    while (first) {
      PUxHookInfo next = first->Next;
      delete first;
      first = next;
    }
  }
}

// AddInfos and RemoveInfos also start and stop the registry's notification about the control's
// end. The early return for an unchanged value keeps a record from being listed twice.
void TUxHookInfos::SetController(TUxWndProcHook* Value) {
  if (Value == FController) return;
  if (FController) FController->RemoveInfos(this);
  FController = nullptr;
  if (Value) {
    Value->AddInfos(this);
    FController = Value;
  }
}

// Appends at the tail, so hooks of one order run in the order they were added. Duplicates are
// accepted: a hook added twice runs twice and needs two Delete calls.
void TUxHookInfos::Add(TUxHookOrder Order, const TUxControlHook& Hook) {
  auto* info = new TUxHookInfo{Hook, nullptr};  // owned by the chain
  if (FLast[Order])
    FLast[Order]->Next = info;
  else
    FFirst[Order] = info;
  FLast[Order] = info;
  // A dispatch whose pass of this order has run off the end still sees it.
  for (int i = 0; i < FStackCount; ++i)
    if (!FStack[size_t(i)].Next[Order]) FStack[size_t(i)].Next[Order] = info;
  HookControl();
}

bool TUxHookInfos::Delete(TUxHookOrder Order, const TUxControlHook& Hook) {
  PUxHookInfo prev = nullptr;
  PUxHookInfo info = FFirst[Order];
  while (info && !(info->Hook == Hook)) {
    prev = info;
    info = info->Next;
  }
  if (!info) return false;
  if (prev)
    prev->Next = info->Next;
  else
    FFirst[Order] = info->Next;
  if (FLast[Order] == info) FLast[Order] = prev;
  // A cursor waiting on the removed hook moves to its successor. With A, B, C in the chain and A
  // running, the cursor stands on B; if A deletes B, the cursor moves to C and the pass goes on
  // without touching freed memory.
  for (int i = 0; i < FStackCount; ++i)
    if (FStack[size_t(i)].Next[Order] == info) FStack[size_t(i)].Next[Order] = info->Next;
  delete info;
  // Only the control is unhooked here; freeing the empty record is left to the caller or to the
  // end of the dispatch.
  if (Empty()) UnHookControl();
  return true;
}

void TUxHookInfos::HookControl() {
  if (FHooked || FControlDestroyed || !FControl || FControl->IsDestroying()) return;
  // Read before the replacement is installed; the other way round the record would save its own
  // dispatcher and call itself without end.
  FOldWndProc = FControl->WindowProc();
  // The installed procedure holds only this record's address: it may be
  // replaced (unhooking) while it runs.
  FControl->SetWindowProc([self = this](ui::TMessage& m) { self->DispatchHookedMessage(m); });
  FHooked = true;
}

void TUxHookInfos::UnHookControl() {
  if (!FHooked || FControlDestroyed || !FControl) return;
  FHooked = false;
  // A control in its destructor has no window procedure left to restore.
  if (!FControl->IsDestroying()) FControl->SetWindowProc(FOldWndProc);
  // A message being dispatched still reaches the control.
  if (!Dispatching()) FOldWndProc = nullptr;
}

void TUxHookInfos::ControlDestroyed() {
  if (FControlDestroyed) return;
  // Set before SetController, because RemoveInfos checks it and then leaves the dying control
  // alone. Clearing FHooked likewise keeps the later destructor from restoring a procedure.
  FControlDestroyed = true;
  FHooked = false;
  FOldWndProc = nullptr;
  SetController(nullptr);
  TUxReleaser::Instance()->Release(this);
}

void TUxHookInfos::DispatchHookedMessage(ui::TMessage& Msg) {
  Msg.Result = 0;
  if (FStackCount == FStackCapacity) {
    // Grows 0, 2, 6, 14 and so on. A nested message can resize FStack while an outer dispatch is
    // running, which is why the code below indexes by level and holds no reference to an entry.
    FStackCapacity = FStackCapacity * 2 + 2;
    FStack.resize(size_t(FStackCapacity));
  }
  const size_t level = size_t(FStackCount++);
  // Clears cursors left by an earlier dispatch at this depth.
  FStack[level] = TCursors{};
  FStack[level].Next[hoBeforeMsg] = FFirst[hoBeforeMsg];
  // Runs on each way out of the dispatch. When the outermost one ends with no hooks left, the
  // record leaves the registry first, so a new registration for the control makes a fresh record
  // instead of finding one about to be freed. A destroyed control is excluded because
  // ControlDestroyed has already queued the record.
  struct Pop {
    TUxHookInfos* Self;
    ~Pop() {
      if (--Self->FStackCount == 0 && Self->Empty() && !Self->FControlDestroyed &&
          Self->FController) {
        Self->SetController(nullptr);
        TUxReleaser::Instance()->Release(Self);
      }
    }
  } pop{this};

  // Before pass: the cursor moves on before the hook runs, so a hook may
  // remove itself.
  while (PUxHookInfo info = FStack[level].Next[hoBeforeMsg]) {
    FStack[level].Next[hoBeforeMsg] = info->Next;
    // Copied because the hook may delete its own chain entry while it runs.
    const TUxControlHook hook = info->Hook;
    // True from a before hook ends the whole dispatch: neither the control nor the after chain
    // gets the message. The flag is tested after each call because a hook may free the control.
    if (hook(Msg) || FControlDestroyed) return;
  }
  if (FControlDestroyed) return;
  if (FOldWndProc) {
    // A copy is run because ControlDestroyed clears FOldWndProc, which can happen while the
    // control is handling this very message.
    const ui::TWndMethod proc = FOldWndProc;
    proc(Msg);
  }
  if (FControlDestroyed) return;
  // Fetched only now, so the pass starts from the chain as the before hooks and the control left
  // it.
  FStack[level].Next[hoAfterMsg] = FFirst[hoAfterMsg];
  while (PUxHookInfo info = FStack[level].Next[hoAfterMsg]) {
    FStack[level].Next[hoAfterMsg] = info->Next;
    const TUxControlHook hook = info->Hook;
    if (hook(Msg) || FControlDestroyed) return;
  }
}

// ---------------------------------------------------------- TUxWndProcHook --

RTL_CLASS_INFO(TUxWndProcHook, rtl::TComponent)
void TUxWndProcHook::DescribeClass(rtl::TClassBuilder<TUxWndProcHook>&) {}

TUxWndProcHook::TUxWndProcHook(rtl::TComponent* AOwner) : rtl::TComponent(AOwner) {}

TUxWndProcHook::~TUxWndProcHook() {
  if (!FHookInfos) return;
  while (!FHookInfos->empty()) delete FHookInfos->back();  // each leaves the list
}

void TUxWndProcHook::AddInfos(TUxHookInfos* Infos) {
  if (!FHookInfos) FHookInfos = std::make_unique<std::vector<TUxHookInfos*>>();
  FHookInfos->push_back(Infos);
  if (ui::TControl* c = Infos->Control(); c && !Infos->IsControlDestroyed())
    c->FreeNotification(this);
}

void TUxWndProcHook::RemoveInfos(TUxHookInfos* Infos) {
  if (!FHookInfos) return;
  auto& list = *FHookInfos;
  list.erase(std::remove(list.begin(), list.end(), Infos), list.end());
  if (ui::TControl* c = Infos->Control(); c && !Infos->IsControlDestroyed())
    c->RemoveFreeNotification(this);
}

// A record leaves the list as soon as its control is destroyed, so a new control at the same
// address isn't matched to the old record.
TUxHookInfos* TUxWndProcHook::FindHookInfos(const ui::TControl* AControl) const {
  if (!FHookInfos || !AControl) return nullptr;
  for (TUxHookInfos* infos : *FHookInfos)
    if (infos->Control() == AControl) return infos;
  return nullptr;
}

bool TUxWndProcHook::RegisterWndProc(ui::TControl* AControl, const TUxControlHook& Hook,
                                     TUxHookOrder Order) {
  if (!AControl || AControl->IsDestroying() || !Hook.Assigned()) return false;
  TUxHookInfos* infos = FindHookInfos(AControl);
  if (!infos) {
    auto made = std::make_unique<TUxHookInfos>(AControl);
    made->SetController(this);  // the registry owns it from here
    infos = made.release();
  }
  infos->Add(Order, Hook);
  return true;
}

bool TUxWndProcHook::UnRegisterWndProc(ui::TControl* AControl, const TUxControlHook& Hook,
                                       TUxHookOrder Order) {
  if (!AControl || !Hook.Assigned()) return false;
  TUxHookInfos* infos = FindHookInfos(AControl);
  if (!infos || !infos->Delete(Order, Hook)) return false;
  // The record goes with its last hook; during its own dispatch it stays
  // (hooks added meanwhile still join the running pass) and goes afterwards.
  if (infos->Empty() && !infos->Dispatching()) delete infos;
  return true;
}

void TUxWndProcHook::Notification(rtl::TComponent* AComponent, rtl::TOperation Operation) {
  rtl::TComponent::Notification(AComponent, Operation);
  if (Operation != rtl::opRemove || !FHookInfos) return;
  // Walks a copy, since ControlDestroyed takes the record out of FHookInfos and would invalidate
  // the iteration.
  for (TUxHookInfos* infos : std::vector<TUxHookInfos*>(*FHookInfos))
    if (infos->Control() == AComponent) infos->ControlDestroyed();
}

namespace {
// Finalised in reverse order: the registry first, then the releaser, which
// frees the records still waiting.
std::unique_ptr<TUxReleaser> GReleaser;
std::unique_ptr<TUxWndProcHook> GHook;
}  // namespace

TUxWndProcHook* GlobalWndProcHook() {
  if (!GHook) GHook = std::make_unique<TUxWndProcHook>(nullptr);
  return GHook.get();
}

// ----------------------------------------------------------- TUxWindowHook --

RTL_CLASS_INFO(TUxWindowHook, rtl::TComponent)
void TUxWindowHook::DescribeClass(rtl::TClassBuilder<TUxWindowHook>& c) {
  // The declared default equals FActive's initial value; change the two together.
  c.Property("Active", &TUxWindowHook::Active, &TUxWindowHook::SetActive).Default(true);
  c.Property("Control", &TUxWindowHook::Control, &TUxWindowHook::SetControl)
      .Stored(&TUxWindowHook::IsControlStored);
  c.Property("AfterMessage", &TUxWindowHook::AfterMessage, &TUxWindowHook::SetAfterMessage);
  c.Property("BeforeMessage", &TUxWindowHook::BeforeMessage, &TUxWindowHook::SetBeforeMessage);
}

class TUxControlWatcher : public rtl::TComponent {
 public:
  explicit TUxControlWatcher(TUxWindowHook* Hook) : rtl::TComponent(nullptr), FHook(Hook) {}

 protected:
  void Notification(rtl::TComponent* AComponent, rtl::TOperation Operation) override {
    rtl::TComponent::Notification(AComponent, Operation);
    if (Operation == rtl::opRemove && AComponent == FHook->Control()) FHook->ControlFreed();
  }

 private:
  TUxWindowHook* FHook;
};

TUxWindowHook::TUxWindowHook(rtl::TComponent* AOwner)
    : rtl::TComponent(AOwner), FWatcher(std::make_unique<TUxControlWatcher>(this)) {}

// Hooks hold this object's address, so they must be gone before it is. SetActive comes first
// because unregistering needs FControl, which SetControl clears.
TUxWindowHook::~TUxWindowHook() {
  SetActive(false);
  SetControl(nullptr);
}

// Builds an equal value on each call, which is how UnRegisterHook finds the entry that
// RegisterHook added.
TUxControlHook TUxWindowHook::HookOf(TUxHookOrder Order) {
  return Order == hoBeforeMsg ? TUxControlHook::Of<&TUxWindowHook::DoBeforeMessage>(this)
                              : TUxControlHook::Of<&TUxWindowHook::DoAfterMessage>(this);
}

void TUxWindowHook::RegisterHook(TUxHookOrder Order) {
  if (FControl) GlobalWndProcHook()->RegisterWndProc(FControl, HookOf(Order), Order);
}

void TUxWindowHook::UnRegisterHook(TUxHookOrder Order) {
  // Uses GHook directly, so unregistering doesn't create a registry just to find nothing in it.
  if (FControl && GHook) GHook->UnRegisterWndProc(FControl, HookOf(Order), Order);
}

// Only assigned events are hooked, which lets DoBeforeMessage and DoAfterMessage fire them
// unchecked. Switching off tries both orders; a hook that isn't registered is simply not found. At
// design time only the flag changes.
void TUxWindowHook::SetActive(bool Value) {
  if (Value == FActive) return;
  FActive = Value;
  if (IsDesigning()) return;
  if (Value) {
    if (FAfterMessage.Assigned()) RegisterHook(hoAfterMsg);
    if (FBeforeMessage.Assigned()) RegisterHook(hoBeforeMsg);
  } else {
    UnRegisterHook(hoAfterMsg);
    UnRegisterHook(hoBeforeMsg);
  }
}

// Unhooks the old control while FControl still names it, then restores the former state on the new
// one. Null or a control being destroyed leaves the component inactive, even if it was active
// before.
void TUxWindowHook::SetControl(ui::TControl* Value) {
  if (Value == FControl) return;
  const bool wasActive = FActive;
  SetActive(false);
  if (FControl) FControl->RemoveFreeNotification(FWatcher.get());
  FControl = nullptr;
  if (!Value || Value->IsDestroying()) return;
  FControl = Value;
  FControl->FreeNotification(FWatcher.get());
  SetActive(wasActive);
}

// The chain changes only when the event goes from empty to assigned or back. Swapping one handler
// for another keeps the hook's place, since DoBeforeMessage reads the event at call time.
void TUxWindowHook::SetBeforeMessage(const TUxHookMessageEvent& Value) {
  const bool was = FBeforeMessage.Assigned();
  FBeforeMessage = Value;
  if (!FActive || IsDesigning() || was == FBeforeMessage.Assigned()) return;
  if (was)
    UnRegisterHook(hoBeforeMsg);
  else
    RegisterHook(hoBeforeMsg);
}

void TUxWindowHook::SetAfterMessage(const TUxHookMessageEvent& Value) {
  const bool was = FAfterMessage.Assigned();
  FAfterMessage = Value;
  if (!FActive || IsDesigning() || was == FAfterMessage.Assigned()) return;
  if (was)
    UnRegisterHook(hoAfterMsg);
  else
    RegisterHook(hoAfterMsg);
}

bool TUxWindowHook::DoAfterMessage(ui::TMessage& Msg) {
  bool handled = false;
  FAfterMessage(this, Msg, handled);
  return handled;
}

bool TUxWindowHook::DoBeforeMessage(ui::TMessage& Msg) {
  bool handled = false;
  FBeforeMessage(this, Msg, handled);
  return handled;
}

void TUxWindowHook::ControlFreed() {
  // The registry forgets the dying control by itself.
  FControl = nullptr;
}

bool TUxWindowHook::IsForm() const {
  return FControl && FControl == Owner() && dynamic_cast<ui::TCustomForm*>(FControl);
}

bool TUxWindowHook::IsControlStored() const { return !IsForm(); }

void TUxWindowHook::DefineProperties(rtl::TFiler* Filer) {
  rtl::TComponent::DefineProperties(Filer);
  bool hasData = IsForm();
  // With an ancestor, the flag is written only where the two differ. If the ancestor is tied to
  // its form and this component isn't, False is written.
  if (auto* ancestor = dynamic_cast<TUxWindowHook*>(Filer->Ancestor()))
    hasData = IsForm() != ancestor->IsForm();
  Filer->DefineProperty(
      QStringLiteral("IsForm"),
      [this](rtl::TReader& reader) {
        if (reader.ReadBoolean())
          if (auto* form = dynamic_cast<ui::TCustomForm*>(Owner())) SetControl(form);
      },
      [this](rtl::TWriter& writer) { writer.WriteBoolean(IsForm()); }, hasData);
}

// ------------------------------------------------------------- TUxReleaser --

TUxReleaser::TUxReleaser() = default;

TUxReleaser::~TUxReleaser() {
  FHandle.reset();  // drops the releases still queued for it
  while (!FReleasing.empty()) {
    // Taken off the list before deletion, so the list holds no freed object while a destructor
    // runs.
    rtl::TObject* obj = FReleasing.back();
    FReleasing.pop_back();
    delete obj;
  }
}

TUxReleaser* TUxReleaser::Instance() {
  if (!GReleaser) GReleaser = std::make_unique<TUxReleaser>();
  return GReleaser.get();
}

// The QObject belongs to the thread that first calls this, and queued releases are delivered by
// that thread's event loop.
QObject* TUxReleaser::Handle() {
  if (!FHandle) FHandle = std::make_unique<QObject>();
  return FHandle.get();
}

void TUxReleaser::Release(rtl::TObject* AObject) {
  if (!AObject || std::find(FReleasing.begin(), FReleasing.end(), AObject) != FReleasing.end())
    return;
  FReleasing.push_back(AObject);
  // Without a message loop the object waits until the releaser goes.
  if (!QCoreApplication::instance()) return;
  // A queued call runs from the event loop, not inside Release, so a dispatch that is still on the
  // stack can finish with its record.
  QMetaObject::invokeMethod(
      Handle(), [this, AObject] { ui::SafeCall([&] { ReleaseNow(AObject); }); },
      Qt::QueuedConnection);
}

// An object no longer listed is skipped. Erasing comes before deletion so that the list doesn't
// name an object whose destructor is running.
void TUxReleaser::ReleaseNow(rtl::TObject* AObject) {
  const auto it = std::find(FReleasing.begin(), FReleasing.end(), AObject);
  if (it == FReleasing.end()) return;
  FReleasing.erase(it);
  delete AObject;
}

}  // namespace support
