#include "platform/ui/combobox.h"

#include <QComboBox>
#include <QSignalBlocker>

#include "platform/rtl/published.h"
#include "platform/ui/application.h"

namespace ui {

namespace {
QComboBox* Box(const TControl* c) { return qobject_cast<QComboBox*>(c->Widget()); }
}  // namespace

RTL_DEFINE_ENUM(TComboBoxStyle, "csDropDown", "csSimple", "csDropDownList", "csOwnerDrawFixed",
                "csOwnerDrawVariable")

RTL_CLASS_INFO(TComboBox, TWinControl)
void TComboBox::DescribeClass(rtl::TClassBuilder<TComboBox>& c) {
  c.Property("OnChange", &TComboBox::OnChange);
}

TComboBox::TComboBox(rtl::TComponent* owner) : TWinControl(owner) {
  SetBounds(0, 0, 145, 24);
  auto* w = new QComboBox();
  w->setEditable(false);
  QObject::connect(w, &QComboBox::activated, w,
                   [this](int index) { SafeCall([this, index] { Select(index); }); });
  SetWidget(w);
  SetTabStop(true);
}

TComboBox::~TComboBox() = default;

QStringList TComboBox::Items() const {
  QStringList r;
  if (QComboBox* w = Box(this))
    for (int i = 0; i < w->count(); ++i) r.append(w->itemText(i));
  return r;
}

void TComboBox::SetItems(const QStringList& items) {
  if (QComboBox* w = Box(this)) {
    const QSignalBlocker block(w);
    w->clear();
    w->addItems(items);
    w->setCurrentIndex(-1);
  }
}

void TComboBox::AddItem(const String& text) {
  if (QComboBox* w = Box(this)) {
    const QSignalBlocker block(w);
    const int keep = w->currentIndex();
    w->addItem(text);
    w->setCurrentIndex(keep);
  }
}

void TComboBox::Clear() { SetItems({}); }

int TComboBox::ItemCount() const {
  QComboBox* w = Box(this);
  return w ? w->count() : 0;
}

int TComboBox::ItemIndex() const {
  QComboBox* w = Box(this);
  return w ? w->currentIndex() : -1;
}

void TComboBox::SetItemIndex(int index) {
  if (QComboBox* w = Box(this)) {
    const QSignalBlocker block(w);
    w->setCurrentIndex(index >= 0 && index < w->count() ? index : -1);
  }
}

String TComboBox::SelectedText() const {
  QComboBox* w = Box(this);
  return w && w->currentIndex() >= 0 ? w->currentText() : String();
}

int TComboBox::IndexOf(const String& text) const {
  QComboBox* w = Box(this);
  return w ? w->findText(text, Qt::MatchFixedString | Qt::MatchCaseSensitive) : -1;
}

void TComboBox::Select(int index) {
  if (!Enabled() || index < 0 || index >= ItemCount()) return;
  SetItemIndex(index);
  OnChange(this);
}

}  // namespace ui
