// A pair of arrow buttons that step a number up and down, usually shown in
// the edit box beside them (Associate).
#pragma once

#include "platform/ui/controls.h"

namespace ui {

enum TUDBtnType { btNext, btPrev };
enum TUDOrientation { udHorizontal, udVertical };
const rtl::TTypeInfo* RtlTypeInfo(TUDBtnType*);
const rtl::TTypeInfo* RtlTypeInfo(TUDOrientation*);

using TUDClickEvent = rtl::TEvent<void(rtl::TObject* Sender, TUDBtnType Button)>;
using TUDChangingEvent = rtl::TEvent<void(rtl::TObject* Sender, bool& AllowChange)>;

// Position stays within Min..Max; a step goes by Increment, and past an end
// it stops there or, with Wrap, goes on from the other end. With an
// associated control the position is read from its text before a step (a
// text that is no number leaves the position as it was) and written into
// it after (with thousands separators when Thousands). OnChanging may
// refuse a step; OnClick follows every step the user makes.
class TUpDown : public TWinControl {
  RTL_CLASS(TUpDown)
 public:
  explicit TUpDown(rtl::TComponent* owner);
  ~TUpDown() override;

  int Min() const { return FMin; }
  void SetMin(int value);
  int Max() const { return FMax; }
  void SetMax(int value);
  int Position() const { return FPosition; }
  void SetPosition(int value);
  int Increment() const { return FIncrement; }
  void SetIncrement(int value) { FIncrement = value; }
  bool Wrap() const { return FWrap; }
  void SetWrap(bool value) { FWrap = value; }
  bool Thousands() const { return FThousands; }
  void SetThousands(bool value);
  bool ArrowKeys() const { return FArrowKeys; }
  void SetArrowKeys(bool value) { FArrowKeys = value; }
  TUDOrientation Orientation() const { return FOrientation; }
  void SetOrientation(TUDOrientation value);
  TWinControl* Associate() const { return FAssociate; }
  void SetAssociate(TWinControl* value);
  // One step as the arrow `button` makes it.
  void Step(TUDBtnType button);
  void Loaded() override;

  TUDClickEvent OnClick;
  TUDChangingEvent OnChanging;

 protected:
  void Notification(rtl::TComponent* component, rtl::TOperation operation) override;
  void Resize() override;

 private:
  bool AssociateKey(QEvent* event);
  void ShowPosition();
  void Layout();
  int FMin = 0;
  int FMax = 100;
  int FPosition = 0;
  int FIncrement = 1;
  bool FWrap = false;
  bool FThousands = true;
  bool FArrowKeys = true;
  TUDOrientation FOrientation = udVertical;
  TWinControl* FAssociate = nullptr;
  QObject* FKeyFilter = nullptr;
};

}  // namespace ui
