/*
 * Carries control and form events into script procedures. GetMethod refers to DoEvent by its
 * published name, which DescribeClass registers, so the two strings must stay equal. When the
 * event fires, DoEvent packs its arguments into a vector in the order of the procedure's
 * parameters and calls CallHandler; events with var parameters then read the same vector back into
 * their references.
 */
#include "report/scriptui/formsevents.h"

#include "platform/rtl/published.h"

namespace sc {

namespace {

Variant Shift(ui::TShiftState shift) { return Variant(int(shift.Bits())); }

}  // namespace

// Each adapter publishes DoEvent, which its event properties bind to by name.
#define SC_EVENT_ADAPTER(Name)                                                                   \
  RTL_CLASS_INFO(Name, rtl::TObject)                                                             \
  void Name::DescribeClass(rtl::TClassBuilder<Name>& c) { c.Method("DoEvent", &Name::DoEvent); } \
  rtl::TMethod Name::GetMethod() { return rtl::TMethod{this, QStringLiteral("DoEvent")}; }       \
  TscCustomEvent* Name::Make(rtl::TObject* instance, TscProcVariable* handler) {                 \
    return new Name(instance, handler);                                                          \
  }

// A new adapter needs a line here as well as its own DoEvent, whose signature may differ from the
// others. Make returns an object created with new.
SC_EVENT_ADAPTER(TscMouseEvent)
SC_EVENT_ADAPTER(TscMouseMoveEvent)
SC_EVENT_ADAPTER(TscKeyEvent)
SC_EVENT_ADAPTER(TscKeyPressEvent)
SC_EVENT_ADAPTER(TscCloseEvent)
SC_EVENT_ADAPTER(TscCloseQueryEvent)
SC_EVENT_ADAPTER(TscCanResizeEvent)

#undef SC_EVENT_ADAPTER

void TscMouseEvent::DoEvent(rtl::TObject* sender, ui::TMouseButton button, ui::TShiftState shift,
                            int x, int y) {
  std::vector<Variant> args{Variant(sender), Variant(int(button)), Shift(shift), Variant(x),
                            Variant(y)};
  CallHandler(args);
}

void TscMouseMoveEvent::DoEvent(rtl::TObject* sender, ui::TShiftState shift, int x, int y) {
  std::vector<Variant> args{Variant(sender), Shift(shift), Variant(x), Variant(y)};
  CallHandler(args);
}

void TscKeyEvent::DoEvent(rtl::TObject* sender, rtl::Word& key, ui::TShiftState shift) {
  std::vector<Variant> args{Variant(sender), Variant(int(key)), Shift(shift)};
  CallHandler(args);
  // Sender takes position 0, so the key is at 1. It is read back after the call, which is how a
  // handler's change to the key reaches the control.
  key = rtl::Word(args[1].AsInteger());
}

void TscKeyPressEvent::DoEvent(rtl::TObject* sender, QChar& key) {
  std::vector<Variant> args{Variant(sender), Variant(String(key))};
  CallHandler(args);
  // An emptied key becomes #0, which the control ignores.
  const String text = args[1].AsString();
  // Only the first character counts: a handler that sets "ab" passes on a.
  key = text.isEmpty() ? QChar() : text.at(0);
}

void TscCloseEvent::DoEvent(rtl::TObject* sender, ui::TCloseAction& action) {
  std::vector<Variant> args{Variant(sender), Variant(int(action))};
  CallHandler(args);
  // The action travels both ways as its ordinal, so the script's TCloseAction list must follow the
  // order of ui::TCloseAction.
  action = ui::TCloseAction(args[1].AsInteger());
}

void TscCanResizeEvent::DoEvent(rtl::TObject* sender, int& newWidth, int& newHeight, bool& resize) {
  std::vector<Variant> args{Variant(sender), Variant(newWidth), Variant(newHeight),
                            Variant(resize)};
  CallHandler(args);
  // The indexes follow the packing order above; a parameter inserted there would shift all three.
  newWidth = args[1].AsInteger();
  newHeight = args[2].AsInteger();
  resize = args[3].AsBoolean();
}

void TscCloseQueryEvent::DoEvent(rtl::TObject* sender, bool& canClose) {
  std::vector<Variant> args{Variant(sender), Variant(canClose)};
  CallHandler(args);
  canClose = args[1].AsBoolean();
}

}  // namespace sc
