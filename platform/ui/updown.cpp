/*
 * Builds a number stepper from two tool buttons and keeps an integer position matched with the
 * text of an optional associated control. Button clicks and arrow keys caught on the associated
 * control both end in Step, which reads the text, asks OnChanging, moves the position, rewrites
 * the text and fires OnClick. Changes to the limits and the end of loading go through SetPosition,
 * which clamps the position and shows it. The link to the associated control is a plain pointer
 * guarded by free notification, and the key filter belongs to that control's widget.
 */
#include "platform/ui/updown.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/rtl/convert.h"
#include "platform/rtl/formatsettings.h"
#include "platform/rtl/published.h"
#include "platform/ui/accessible.h"
#include "platform/ui/application.h"

namespace ui {

RTL_DEFINE_ENUM(TUDBtnType, "btNext", "btPrev")
RTL_DEFINE_ENUM(TUDOrientation, "udHorizontal", "udVertical")

namespace {

// Arrow keys typed into the associated control step the up-down.
class TAssociateKeys : public QObject {
 public:
  TAssociateKeys(QObject* parent, std::function<bool(QEvent*)> handler)
      : QObject(parent), FHandler(std::move(handler)) {}
  bool eventFilter(QObject*, QEvent* event) override {
    // True keeps the event from the associated control. The result stays false until the handler
    // has returned, so an event it did not finish with is passed on.
    bool handled = false;
    SafeCall([&] { handled = FHandler(event); });
    return handled;
  }

 private:
  std::function<bool(QEvent*)> FHandler;
};

}  // namespace

RTL_CLASS_INFO(TUpDown, TWinControl)
void TUpDown::DescribeClass(rtl::TClassBuilder<TUpDown>& c) {
  c.Property("ArrowKeys", &TUpDown::ArrowKeys, &TUpDown::SetArrowKeys).Default(true);
  c.Property("Associate", &TUpDown::Associate, &TUpDown::SetAssociate);
  c.Property("Increment", &TUpDown::Increment, &TUpDown::SetIncrement).Default(1);
  c.Property("Max", &TUpDown::Max, &TUpDown::SetMax).Default(100);
  c.Property("Min", &TUpDown::Min, &TUpDown::SetMin).Default(0);
  c.Property("Orientation", &TUpDown::Orientation, &TUpDown::SetOrientation).Default(udVertical);
  c.Property("Position", &TUpDown::Position, &TUpDown::SetPosition).Default(0);
  c.Property("Thousands", &TUpDown::Thousands, &TUpDown::SetThousands).Default(true);
  c.Property("Wrap", &TUpDown::Wrap, &TUpDown::SetWrap).Default(false);
  c.Property("OnChanging", &TUpDown::OnChanging);
  c.Property("OnClick", &TUpDown::OnClick);
}

TUpDown::TUpDown(rtl::TComponent* owner) : TWinControl(owner) {
  SetBounds(0, 0, 17, 25);
  auto* w = new QWidget();
  SetAccessibleRole(w, QAccessible::SpinBox);
  auto* next = new QToolButton(w);
  auto* prev = new QToolButton(w);
  next->setObjectName(QStringLiteral("next"));
  prev->setObjectName(QStringLiteral("prev"));
  for (QToolButton* b : {next, prev}) {
    // A click must not take the focus from the control the user is typing in.
    b->setFocusPolicy(Qt::NoFocus);
    b->setAutoRepeat(true);
  }
  QObject::connect(next, &QToolButton::clicked, w, [this] { SafeCall([this] { Step(btNext); }); });
  QObject::connect(prev, &QToolButton::clicked, w, [this] { SafeCall([this] { Step(btPrev); }); });
  SetWidget(w);
  Layout();
}

TUpDown::~TUpDown() { SetAssociate(nullptr); }

void TUpDown::Layout() {
  QWidget* w = Widget();
  if (!w) return;
  auto* next = w->findChild<QToolButton*>(QStringLiteral("next"));
  auto* prev = w->findChild<QToolButton*>(QStringLiteral("prev"));
  const bool vertical = FOrientation == udVertical;
  next->setArrowType(vertical ? Qt::UpArrow : Qt::RightArrow);
  prev->setArrowType(vertical ? Qt::DownArrow : Qt::LeftArrow);
  next->setAccessibleName(vertical ? QStringLiteral("Up") : QStringLiteral("Right"));
  prev->setAccessibleName(vertical ? QStringLiteral("Down") : QStringLiteral("Left"));
  if (vertical) {
    const int half = Height() / 2;
    next->setGeometry(0, 0, Width(), half);
    // The second button takes the remainder, so an odd size leaves no gap: a height of 25 gives 12
    // and 13.
    prev->setGeometry(0, half, Width(), Height() - half);
  } else {
    const int half = Width() / 2;
    prev->setGeometry(0, 0, half, Height());
    next->setGeometry(half, 0, Width() - half, Height());
  }
}

void TUpDown::Resize() {
  Layout();
  TWinControl::Resize();
}

void TUpDown::SetOrientation(TUDOrientation value) {
  FOrientation = value;
  Layout();
}

void TUpDown::SetMin(int value) {
  FMin = value;
  SetPosition(FPosition);
}

void TUpDown::SetMax(int value) {
  FMax = value;
  SetPosition(FPosition);
}

void TUpDown::SetPosition(int value) {
  // std::clamp needs its bounds in order, and Min may be above Max, for instance while one of them
  // is set before the other: 10 and 5 give the range 5..10.
  FPosition = std::clamp(value, std::min(FMin, FMax), std::max(FMin, FMax));
  ShowPosition();
}

void TUpDown::SetThousands(bool value) {
  FThousands = value;
  ShowPosition();
}

void TUpDown::ShowPosition() {
  if (!FAssociate || IsLoading()) return;
  String text = QString::number(FPosition);
  if (FThousands) {
    const QChar sep = rtl::FormatSettings().ThousandSeparator;
    const int digitsStart = FPosition < 0 ? 1 : 0;
    // Separators go in from the right, so an insertion does not shift the places still to come.
    // For -1234567 they land at 5 and 2, which groups it as -1 234 567; for -123 the loop starts
    // at 1, which is not past the sign, and adds none.
    for (int i = int(text.size()) - 3; i > digitsStart; i -= 3) text.insert(i, sep);
  }
  FAssociate->SetText(text);
}

void TUpDown::Step(TUDBtnType button) {
  if (!Enabled()) return;
  // The associated control's text is the position the user sees.
  if (FAssociate) {
    String text = FAssociate->Text();
    text.remove(rtl::FormatSettings().ThousandSeparator);
    bool ok = false;
    const int typed = text.trimmed().toInt(&ok);
    if (ok) FPosition = std::clamp(typed, std::min(FMin, FMax), std::max(FMin, FMax));
  }
  bool allow = true;
  OnChanging(this, allow);
  if (!allow) return;
  const int lo = std::min(FMin, FMax), hi = std::max(FMin, FMax);
  // Computed as long long, so that a step near the int limits cannot overflow before it is
  // compared with the range.
  const long long next =
      (long long)FPosition + (button == btNext ? FIncrement : -(long long)FIncrement);
  // With 0..100, position 98 and Increment 5, btNext gives 103: Wrap goes to 0, otherwise the
  // position stops at 100.
  if (next > hi)
    FPosition = FWrap ? lo : hi;
  else if (next < lo)
    FPosition = FWrap ? hi : lo;
  else
    FPosition = int(next);
  ShowPosition();
  OnClick(this, button);
}

void TUpDown::Loaded() {
  TWinControl::Loaded();
  // ShowPosition writes nothing while loading, so the text is brought up to date here.
  SetPosition(FPosition);
}

void TUpDown::SetAssociate(TWinControl* value) {
  if (value == FAssociate) return;
  if (FAssociate) {
    FAssociate->RemoveFreeNotification(this);
    // Deleting a filter also takes it off the widget it watches. Its handler captures this object,
    // so it must not outlive the link; the destructor relies on that too.
    delete FKeyFilter;
    FKeyFilter = nullptr;
  }
  FAssociate = value;
  if (!FAssociate) return;
  FAssociate->FreeNotification(this);
  if (QWidget* w = FAssociate->Widget()) {
    FKeyFilter = new TAssociateKeys(w, [this](QEvent* e) { return AssociateKey(e); });
    w->installEventFilter(FKeyFilter);
  }
  // The arrows sit at the right edge of the associated control.
  if (FAssociate->Parent() && FAssociate->Parent() == Parent())
    SetBounds(FAssociate->Left() + FAssociate->Width(), FAssociate->Top(), Width(),
              FAssociate->Height());
  ShowPosition();
}

bool TUpDown::AssociateKey(QEvent* event) {
  // Keys of the other axis are passed on as well, so with a vertical pair Left and Right still
  // reach the control.
  if (!FArrowKeys || event->type() != QEvent::KeyPress) return false;
  const int key = static_cast<QKeyEvent*>(event)->key();
  const bool vertical = FOrientation == udVertical;
  if (key == (vertical ? Qt::Key_Up : Qt::Key_Right)) {
    Step(btNext);
    return true;
  }
  if (key == (vertical ? Qt::Key_Down : Qt::Key_Left)) {
    Step(btPrev);
    return true;
  }
  return false;
}

void TUpDown::Notification(rtl::TComponent* component, rtl::TOperation operation) {
  TWinControl::Notification(component, operation);
  if (operation == rtl::opRemove && component == FAssociate) {
    FAssociate = nullptr;
    FKeyFilter = nullptr;  // went with the associated control's widget
  }
}

}  // namespace ui
