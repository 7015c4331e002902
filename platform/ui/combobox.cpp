/*
 * Puts a control's interface on a QComboBox: items, selection, edit text and the opening and
 * closing of the list. The items and the selected index live in the Qt box alone, while the typed
 * text is kept equal to the control's caption in both directions. Changes made in code run with
 * the box's signals blocked; a user's pick arrives through Qt's activated signal, passes Select
 * and ends in OnChange. TComboWidget overrides the popup calls, so the list events fire however
 * the list is opened or closed.
 */
#include "platform/ui/combobox.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QSignalBlocker>
#include <algorithm>

#include "platform/rtl/published.h"
#include "platform/ui/application.h"

namespace ui {

namespace {
// Null when the control has no widget or another kind of widget; callers then do nothing or return
// an empty value, 0 or -1.
QComboBox* Box(const TControl* c) { return qobject_cast<QComboBox*>(c->Widget()); }
}  // namespace

RTL_DEFINE_ENUM(TComboBoxStyle, "csDropDown", "csSimple", "csDropDownList", "csOwnerDrawFixed",
                "csOwnerDrawVariable")

// The box tells the control when its list opens and closes and when it
// placed its edit field.
class TComboWidget : public QComboBox {
 public:
  explicit TComboWidget(TCustomComboBox* control) : FControl(control) {}
  void showPopup() override {
    if (FControl->Style() == csSimple) return;
    // OnDropDown runs before Qt lays the list out, so a handler can still fill in the items;
    // ListShown follows once the popup window is on the screen.
    SafeCall([this] { FControl->DropDown(); });
    QComboBox::showPopup();
    SafeCall([this] { FControl->ListShown(view()->window()); });
  }
  void hidePopup() override {
    // Qt may call hidePopup() with the list already closed. The state has to be read before
    // hiding, so that OnCloseUp fires just for a list that was open.
    const bool shown = view()->window()->isVisible();
    QComboBox::hidePopup();
    if (shown) SafeCall([this] { FControl->CloseUp(); });
  }

 protected:
  void resizeEvent(QResizeEvent* e) override {
    QComboBox::resizeEvent(e);
    SafeCall([this] { FControl->EditPlaced(); });
  }
  void showEvent(QShowEvent* e) override {
    QComboBox::showEvent(e);
    SafeCall([this] { FControl->EditPlaced(); });
  }

 private:
  TCustomComboBox* FControl;
};

RTL_CLASS_INFO(TCustomComboBox, TWinControl)
void TCustomComboBox::DescribeClass(rtl::TClassBuilder<TCustomComboBox>& c) {
  c.Property("Style", &TCustomComboBox::Style, &TCustomComboBox::SetStyle).Default(csDropDownList);
  c.Property("DropDownCount", &TCustomComboBox::DropDownCount, &TCustomComboBox::SetDropDownCount)
      .Default(8);
  c.Property("Text", &TControl::Text, &TControl::SetText);
  c.Property("OnChange", &TCustomComboBox::OnChange);
  c.Property("OnCloseUp", &TCustomComboBox::OnCloseUp);
  c.Property("OnDropDown", &TCustomComboBox::OnDropDown);
}

RTL_CLASS_INFO(TComboBox, TCustomComboBox)
void TComboBox::DescribeClass(rtl::TClassBuilder<TComboBox>&) {}

TCustomComboBox::TCustomComboBox(rtl::TComponent* owner) : TWinControl(owner) {
  SetBounds(0, 0, 145, 24);
  auto* w = new TComboWidget(this);
  w->setEditable(false);
  w->setMaxVisibleItems(FDropDownCount);
  // activated is emitted for the user's choice and not for setCurrentIndex(), so selecting in code
  // cannot reach Select.
  QObject::connect(w, &QComboBox::activated, w,
                   [this](int index) { SafeCall([this, index] { Select(index); }); });
  SetWidget(w);
  SetTabStop(true);
}

TCustomComboBox::~TCustomComboBox() = default;

QStringList TCustomComboBox::Items() const {
  QStringList r;
  if (QComboBox* w = Box(this))
    for (int i = 0; i < w->count(); ++i) r.append(w->itemText(i));
  return r;
}

void TCustomComboBox::SetItems(const QStringList& items) {
  if (QComboBox* w = Box(this)) {
    const QSignalBlocker block(w);
    w->clear();
    w->addItems(items);
    // Qt selects the first item added to an empty box; this takes that selection back.
    w->setCurrentIndex(-1);
  }
}

void TCustomComboBox::AddItem(const String& text) {
  if (QComboBox* w = Box(this)) {
    const QSignalBlocker block(w);
    // Adding to an empty box would select the new item. With nothing selected, keep is -1 and is
    // put back after the insertion.
    const int keep = w->currentIndex();
    w->addItem(text);
    w->setCurrentIndex(keep);
  }
}

void TCustomComboBox::Clear() { SetItems({}); }

int TCustomComboBox::ItemCount() const {
  QComboBox* w = Box(this);
  return w ? w->count() : 0;
}

int TCustomComboBox::ItemIndex() const {
  QComboBox* w = Box(this);
  return w ? w->currentIndex() : -1;
}

void TCustomComboBox::SetItemIndex(int index) {
  if (QComboBox* w = Box(this)) {
    const QSignalBlocker block(w);
    // An index outside the list clears the selection: with 3 items, 3 becomes -1.
    w->setCurrentIndex(index >= 0 && index < w->count() ? index : -1);
  }
}

String TCustomComboBox::SelectedText() const {
  QComboBox* w = Box(this);
  return w && w->currentIndex() >= 0 ? w->currentText() : String();
}

int TCustomComboBox::IndexOf(const String& text) const {
  QComboBox* w = Box(this);
  return w ? w->findText(text, Qt::MatchFixedString | Qt::MatchCaseSensitive) : -1;
}

void TCustomComboBox::Select(int index) {
  if (!Enabled() || index < 0 || index >= ItemCount()) return;
  // Signals are blocked in SetItemIndex, so Change runs once per pick. It also runs when the item
  // picked was already the selected one.
  SetItemIndex(index);
  Change();
}

void TCustomComboBox::Change() { OnChange(this); }
void TCustomComboBox::DropDown() { OnDropDown(this); }
void TCustomComboBox::CloseUp() { OnCloseUp(this); }

void TCustomComboBox::SetStyle(TComboBoxStyle value) {
  FStyle = value;
  QComboBox* w = Box(this);
  if (!w) return;
  const bool editable = value == csDropDown || value == csSimple;
  // Going between csDropDown and csSimple keeps the existing edit field; running on would connect
  // textChanged to it a second time.
  if (w->isEditable() == editable) return;
  w->setEditable(editable);
  // A typed text is the box's text; it never joins the list (Enter would
  // add one entry for every text confirmed).
  w->setInsertPolicy(QComboBox::NoInsert);
  if (QLineEdit* edit = w->lineEdit()) {
    // The caption is filled in before the connection is made, so this first text does not come
    // back as typed input. The connection belongs to the edit field and ends when Qt deletes the
    // field on a change to a list style.
    edit->setText(Caption());
    // The typed text is the control's text.
    QObject::connect(edit, &QLineEdit::textChanged, edit, [this](const QString& text) {
      SafeCall([this, text] {
        if (text != Caption()) SetCaption(text);
      });
    });
  }
}

void TCustomComboBox::TextChanged() {
  QComboBox* w = Box(this);
  // The comparison here and the one in the textChanged handler stop the field and the caption from
  // setting each other in circles. It also leaves the cursor alone while the user types, since
  // setText() would move it to the end.
  if (w && w->lineEdit() && w->lineEdit()->text() != Caption()) w->lineEdit()->setText(Caption());
  TWinControl::TextChanged();
}

void TCustomComboBox::SetDropDownCount(int value) {
  // Zero and negative values become 1.
  FDropDownCount = std::max(value, 1);
  if (QComboBox* w = Box(this)) w->setMaxVisibleItems(FDropDownCount);
}

bool TCustomComboBox::DroppedDown() const {
  QComboBox* w = Box(this);
  return w && w->view()->window()->isVisible();
}

void TCustomComboBox::SetDroppedDown(bool value) {
  QComboBox* w = Box(this);
  // Asking for the present state fires no events. With csSimple showPopup() returns at once, so
  // the list stays closed.
  if (!w || value == DroppedDown()) return;
  if (value)
    w->showPopup();
  else
    w->hidePopup();
}

}  // namespace ui
