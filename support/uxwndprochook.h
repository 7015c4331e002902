// Window-procedure hooks: several parties see a control's messages before or
// after the control handles them, without replacing each other.
//
// TUxWndProcHook   the process-wide registry (GlobalWndProcHook). For every
//                  hooked control it keeps one TUxHookInfos with two ordered
//                  chains of hook methods (before and after) and puts its
//                  dispatch procedure in the control's WindowProc; the
//                  control's previous WindowProc runs between the chains.
// TUxWindowHook    the component face: a control and two events.
// TUxReleaser      frees objects later, from the message loop (the record
//                  of a control that died while hooked).
//
// Every window of this program is a control, so hooks attach to controls;
// there is no separate form for bare window handles.
#pragma once

#include <memory>
#include <vector>

#include "platform/rtl/classes.h"
#include "platform/rtl/event.h"
#include "platform/rtl/rtlfwd.h"
#include "platform/ui/controls.h"

class QObject;

namespace support {

// A hook method: an object and a method of it taking the message. True means
// the message is handled and no later hook of the same pass runs. Two hooks
// are the same when they name the same method of the same object.
class TUxControlHook {
 public:
  using TInvoke = bool (*)(void* Data, ui::TMessage& Msg);
  TUxControlHook() = default;
  // A plain function with a data pointer handed back to it.
  TUxControlHook(TInvoke Invoke, void* Data) : FInvoke(Invoke), FData(Data) {}
  // The method `Method` (bool (T::*)(ui::TMessage&)) of `Object`.
  template <auto Method, class T>
  static TUxControlHook Of(T* Object) {
    return TUxControlHook(&Call<Method, T>, Object);
  }
  bool Assigned() const { return FInvoke != nullptr; }
  bool operator()(ui::TMessage& Msg) const { return FInvoke(FData, Msg); }
  bool operator==(const TUxControlHook& Other) const = default;

 private:
  template <auto Method, class T>
  static bool Call(void* Data, ui::TMessage& Msg) {
    return (static_cast<T*>(Data)->*Method)(Msg);
  }
  TInvoke FInvoke = nullptr;
  void* FData = nullptr;
};

enum TUxHookOrder { hoBeforeMsg, hoAfterMsg };

struct TUxHookInfo {
  TUxControlHook Hook;
  TUxHookInfo* Next = nullptr;
};
using PUxHookInfo = TUxHookInfo*;

class TUxWndProcHook;
class TUxControlWatcher;

// The hooks of one control.
class TUxHookInfos : public rtl::TObject {
 public:
  explicit TUxHookInfos(ui::TControl* AControl);
  // Leaves the registry, unhooks and frees both chains.
  ~TUxHookInfos() override;

  void Add(TUxHookOrder Order, const TUxControlHook& Hook);
  // Removes the first hook of `Order` equal to `Hook`; false when there is none.
  bool Delete(TUxHookOrder Order, const TUxControlHook& Hook);
  // The control is being freed: forget it and free this record later.
  void ControlDestroyed();

  ui::TControl* Control() const { return FControl; }
  bool IsControlDestroyed() const { return FControlDestroyed; }
  bool Hooked() const { return FHooked; }
  bool Empty() const { return !FFirst[hoBeforeMsg] && !FFirst[hoAfterMsg]; }
  // True while one of the control's messages is being dispatched.
  bool Dispatching() const { return FStackCount > 0; }
  TUxWndProcHook* Controller() const { return FController; }
  void SetController(TUxWndProcHook* Value);

 private:
  struct TCursors {
    PUxHookInfo Next[2] = {nullptr, nullptr};
  };
  void HookControl();
  void UnHookControl();
  void DispatchHookedMessage(ui::TMessage& Msg);

  PUxHookInfo FFirst[2] = {nullptr, nullptr};
  PUxHookInfo FLast[2] = {nullptr, nullptr};
  std::vector<TCursors> FStack;  // one entry per nested dispatch
  int FStackCapacity = 0;
  int FStackCount = 0;
  ui::TControl* FControl = nullptr;
  bool FControlDestroyed = false;
  ui::TWndMethod FOldWndProc;
  bool FHooked = false;
  TUxWndProcHook* FController = nullptr;
};

// The registry of hooked controls.
class TUxWndProcHook : public rtl::TComponent {
  RTL_CLASS(TUxWndProcHook)
 public:
  explicit TUxWndProcHook(rtl::TComponent* AOwner = nullptr);
  // Frees every record (and so unhooks every living control).
  ~TUxWndProcHook() override;

  // False when the control is missing or being destroyed or the hook is empty.
  bool RegisterWndProc(ui::TControl* AControl, const TUxControlHook& Hook, TUxHookOrder Order);
  // False for an empty hook, a missing control, or a hook not registered.
  bool UnRegisterWndProc(ui::TControl* AControl, const TUxControlHook& Hook, TUxHookOrder Order);
  // The record of `AControl` (nullptr when it is not hooked).
  TUxHookInfos* FindHookInfos(const ui::TControl* AControl) const;

 protected:
  void Notification(rtl::TComponent* AComponent, rtl::TOperation Operation) override;

 private:
  friend class TUxHookInfos;
  void AddInfos(TUxHookInfos* Infos);
  void RemoveInfos(TUxHookInfos* Infos);
  std::unique_ptr<std::vector<TUxHookInfos*>> FHookInfos;
};

// The process's registry, made on first use, freed at program end.
TUxWndProcHook* GlobalWndProcHook();

using TUxHookMessageEvent =
    rtl::TEvent<void(rtl::TObject* Sender, ui::TMessage& Msg, bool& Handled)>;

// A control and two events: BeforeMessage sees each message before the
// control, AfterMessage after it; Handled set in BeforeMessage keeps the
// message from the control.
class TUxWindowHook : public rtl::TComponent {
  RTL_CLASS(TUxWindowHook)
 public:
  explicit TUxWindowHook(rtl::TComponent* AOwner);
  ~TUxWindowHook() override;

  void HookControl() { SetActive(true); }
  void UnHookControl() { SetActive(false); }

  bool Active() const { return FActive; }
  void SetActive(bool Value);
  ui::TControl* Control() const { return FControl; }
  void SetControl(ui::TControl* Value);
  const TUxHookMessageEvent& BeforeMessage() const { return FBeforeMessage; }
  void SetBeforeMessage(const TUxHookMessageEvent& Value);
  const TUxHookMessageEvent& AfterMessage() const { return FAfterMessage; }
  void SetAfterMessage(const TUxHookMessageEvent& Value);

  void DefineProperties(rtl::TFiler* Filer) override;

 protected:
  friend class TUxControlWatcher;
  // Fire the events with Handled false and return Handled; they are the
  // hook methods registered for this component.
  virtual bool DoAfterMessage(ui::TMessage& Msg);
  virtual bool DoBeforeMessage(ui::TMessage& Msg);
  // The control is being freed.
  void ControlFreed();

 private:
  void RegisterHook(TUxHookOrder Order);
  void UnRegisterHook(TUxHookOrder Order);
  TUxControlHook HookOf(TUxHookOrder Order);
  bool IsForm() const;
  bool IsControlStored() const;

  bool FActive = true;
  ui::TControl* FControl = nullptr;
  // Watches the control without an owner, so a control of the same owner
  // still tells it when it goes.
  std::unique_ptr<rtl::TComponent> FWatcher;
  TUxHookMessageEvent FBeforeMessage;
  TUxHookMessageEvent FAfterMessage;
};

// Frees objects once the current message has been handled: Release queues
// the object and posts CM_RELEASE to the releaser's own receiver, which
// frees it when the message loop delivers it.
class TUxReleaser : public rtl::TObject {
 public:
  TUxReleaser();
  // Frees every object still waiting.
  ~TUxReleaser() override;
  // The process's releaser, made on first use, freed at program end.
  static TUxReleaser* Instance();
  // Takes ownership of `AObject` (once; a second call for it does nothing).
  void Release(rtl::TObject* AObject);
  // The receiver of the posted releases (made on first use).
  QObject* Handle();
  int WaitingCount() const { return int(FReleasing.size()); }

 private:
  void ReleaseNow(rtl::TObject* AObject);
  std::unique_ptr<QObject> FHandle;
  std::vector<rtl::TObject*> FReleasing;
};

}  // namespace support
