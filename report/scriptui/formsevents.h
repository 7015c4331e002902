// Event adapters for control and form events: each packs the event's
// arguments into the script procedure's parameters and takes the var ones
// back (shift states travel as their bits, keys as integers or one-character
// strings).
#pragma once

#include <QChar>

#include "platform/ui/controls.h"
#include "platform/ui/forms.h"
#include "report/script/events.h"

namespace sc {

class TscMouseEvent : public TscCustomEvent {
  RTL_CLASS(TscMouseEvent)
 public:
  using TscCustomEvent::TscCustomEvent;
  rtl::TMethod GetMethod() override;
  void DoEvent(rtl::TObject* sender, ui::TMouseButton button, ui::TShiftState shift, int x, int y);
  static TscCustomEvent* Make(rtl::TObject* instance, TscProcVariable* handler);
};

class TscMouseMoveEvent : public TscCustomEvent {
  RTL_CLASS(TscMouseMoveEvent)
 public:
  using TscCustomEvent::TscCustomEvent;
  rtl::TMethod GetMethod() override;
  void DoEvent(rtl::TObject* sender, ui::TShiftState shift, int x, int y);
  static TscCustomEvent* Make(rtl::TObject* instance, TscProcVariable* handler);
};

class TscKeyEvent : public TscCustomEvent {
  RTL_CLASS(TscKeyEvent)
 public:
  using TscCustomEvent::TscCustomEvent;
  rtl::TMethod GetMethod() override;
  void DoEvent(rtl::TObject* sender, rtl::Word& key, ui::TShiftState shift);
  static TscCustomEvent* Make(rtl::TObject* instance, TscProcVariable* handler);
};

class TscKeyPressEvent : public TscCustomEvent {
  RTL_CLASS(TscKeyPressEvent)
 public:
  using TscCustomEvent::TscCustomEvent;
  rtl::TMethod GetMethod() override;
  void DoEvent(rtl::TObject* sender, QChar& key);
  static TscCustomEvent* Make(rtl::TObject* instance, TscProcVariable* handler);
};

class TscCloseEvent : public TscCustomEvent {
  RTL_CLASS(TscCloseEvent)
 public:
  using TscCustomEvent::TscCustomEvent;
  rtl::TMethod GetMethod() override;
  void DoEvent(rtl::TObject* sender, ui::TCloseAction& action);
  static TscCustomEvent* Make(rtl::TObject* instance, TscProcVariable* handler);
};

// Sender, NewWidth, NewHeight and Resize; the procedure may change the size
// or clear Resize.
class TscCanResizeEvent : public TscCustomEvent {
  RTL_CLASS(TscCanResizeEvent)
 public:
  using TscCustomEvent::TscCustomEvent;
  rtl::TMethod GetMethod() override;
  void DoEvent(rtl::TObject* sender, int& newWidth, int& newHeight, bool& resize);
  static TscCustomEvent* Make(rtl::TObject* instance, TscProcVariable* handler);
};

class TscCloseQueryEvent : public TscCustomEvent {
  RTL_CLASS(TscCloseQueryEvent)
 public:
  using TscCustomEvent::TscCustomEvent;
  rtl::TMethod GetMethod() override;
  void DoEvent(rtl::TObject* sender, bool& canClose);
  static TscCustomEvent* Make(rtl::TObject* instance, TscProcVariable* handler);
};

}  // namespace sc
