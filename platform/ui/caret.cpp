/*
 * Keeps one record of the caret's widget, owner, hide count and position, which the calls below
 * read or change. CreateCaret fills it; moving, showing and hiding alter it and then run Apply,
 * which brings the widget into line. Without an owner those three do nothing and return false.
 */
#include "platform/ui/caret.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPointer>
#include <QStyleHints>
#include <QTimer>
#include <QWidget>

#include "platform/graphics/color.h"
#include "platform/ui/controls.h"

namespace ui {

namespace {

// The bar itself: a child widget over the control's painting that lets the
// mouse through.
class TCaretWidget : public QWidget {
 public:
  explicit TCaretWidget(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    const int flash = QGuiApplication::styleHints()->cursorFlashTime();
    if (flash > 0) {
      // The flash time covers one on and one off phase, so 1000 ms gives a timer of 500.
      Blink.setInterval(flash / 2);
      QObject::connect(&Blink, &QTimer::timeout, this, [this] {
        On = !On;
        update();
      });
    }
  }
  void Restart() {
    On = true;
    // An interval still at 0 means a steady caret; start() on a running timer begins the phase
    // anew.
    if (Blink.interval() > 0) Blink.start();
    update();
  }
  void Stop() { Blink.stop(); }

 protected:
  void paintEvent(QPaintEvent*) override {
    if (!On) return;
    QPainter p(this);
    const gfx::TColor c = gfx::ColorToRGB(gfx::clWindowText);
    p.fillRect(rect(), QColor(gfx::GetRValue(c), gfx::GetGValue(c), gfx::GetBValue(c)));
  }

 private:
  QTimer Blink;
  bool On = true;
};

struct TCaret {
  // Turns null by itself when the owner's widget deletes its children, the caret among them.
  QPointer<TCaretWidget> Widget;
  TWinControl* Owner = nullptr;
  int HideCount = 0;
  gfx::TPoint Pos;
};

TCaret& Caret() {
  static TCaret caret;
  return caret;
}

void Apply() {
  TCaret& c = Caret();
  if (!c.Widget) return;
  c.Widget->move(c.Pos.X, c.Pos.Y);
  const bool shown = c.HideCount == 0;
  if (shown) {
    c.Widget->raise();
    c.Widget->show();
    // A move comes through here too, so the bar is solid right after it and not caught in its off
    // phase.
    c.Widget->Restart();
  } else {
    c.Widget->Stop();
    c.Widget->hide();
  }
}

}  // namespace

bool CreateCaret(TWinControl* control, int width, int height) {
  DestroyCaret();
  if (!control || !control->Widget()) return false;
  TCaret& c = Caret();
  c.Widget = new TCaretWidget(control->Widget());
  c.Widget->resize(std::max(width, 1), std::max(height, 1));
  c.Owner = control;
  // One ShowCaret brings this to 0 and shows the bar; after two more HideCaret calls it takes
  // three.
  c.HideCount = 1;
  c.Pos = gfx::TPoint{};
  Apply();
  return true;
}

bool DestroyCaret() {
  TCaret& c = Caret();
  const bool had = c.Owner != nullptr;
  delete c.Widget.data();
  c = TCaret{};
  return had;
}

bool ShowCaret(TWinControl* control) {
  TCaret& c = Caret();
  if (!c.Owner || (control && control != c.Owner)) return false;
  // Stops at 0, so surplus shows are not saved up against a later HideCaret.
  if (c.HideCount > 0) --c.HideCount;
  Apply();
  return true;
}

bool HideCaret(TWinControl* control) {
  TCaret& c = Caret();
  if (!c.Owner || (control && control != c.Owner)) return false;
  ++c.HideCount;
  Apply();
  return true;
}

bool SetCaretPos(int x, int y) {
  TCaret& c = Caret();
  if (!c.Owner) return false;
  c.Pos = gfx::TPoint{x, y};
  Apply();
  return true;
}

bool GetCaretPos(gfx::TPoint& point) {
  const TCaret& c = Caret();
  if (!c.Owner) return false;
  point = c.Pos;
  return true;
}

TWinControl* CaretOwner() {
  TCaret& c = Caret();
  // The control's widget went away with it.
  if (c.Owner && !c.Widget) c = TCaret{};
  return c.Owner;
}

bool CaretShown() { return CaretOwner() && Caret().HideCount == 0; }

}  // namespace ui
