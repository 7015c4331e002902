#include "platform/ui/radiobutton.h"

#include <QRadioButton>
#include <QSignalBlocker>

#include "platform/rtl/published.h"
#include "platform/ui/application.h"

namespace ui {

RTL_CLASS_INFO(TRadioButton, TWinControl)
void TRadioButton::DescribeClass(rtl::TClassBuilder<TRadioButton>& c) {
  c.Property("Caption", &TControl::Caption, &TControl::SetCaption).Type(TypeInfoCaption());
  c.Property("Checked", &TRadioButton::Checked, &TRadioButton::SetChecked).Default(false);
}

TRadioButton::TRadioButton(rtl::TComponent* owner) : TWinControl(owner) {
  SetBounds(0, 0, 113, 17);
  auto* w = new QRadioButton();
  // The control keeps the group: Qt's own grouping would follow widget
  // parents, which are the same, but would also refuse unchecking in code.
  w->setAutoExclusive(false);
  QObject::connect(w, &QRadioButton::clicked, w, [this] {
    // A click on a checked button leaves it checked.
    SafeCall([this] {
      if (FChecked)
        ShowChecked();
      else
        SetChecked(true);
    });
  });
  SetWidget(w);
  SetTabStop(true);
}

TRadioButton::~TRadioButton() = default;

void TRadioButton::ShowChecked() {
  if (auto* w = qobject_cast<QRadioButton*>(Widget()); w && w->isChecked() != FChecked) {
    const QSignalBlocker block(w);
    w->setChecked(FChecked);
  }
}

void TRadioButton::SetChecked(bool value) {
  if (value == FChecked) {
    ShowChecked();
    return;
  }
  FChecked = value;
  ShowChecked();
  if (!value) return;
  if (TWinControl* parent = Parent())
    for (int i = 0; i < parent->ControlCount(); ++i)
      if (auto* other = dynamic_cast<TRadioButton*>(parent->Controls(i)); other && other != this)
        other->SetChecked(false);
  if (!IsLoading()) Click();
}

void TRadioButton::TextChanged() {
  if (auto* w = qobject_cast<QRadioButton*>(Widget())) w->setText(Caption());
  TWinControl::TextChanged();
}

}  // namespace ui
