/*
 * Puts QToolButton widgets behind the program's own button controls and places them, with whatever
 * other controls share the bar, in one or more rows. A button works out what it shows in
 * UpdateLook, from its style, its action and its bar; the bar passes on changes to its pictures,
 * captions or flatness by calling UpdateLook on its buttons and then Realign. The layout in
 * AlignControls takes its sizes from PlacedWidth and PlacedHeight. PlacedWidth reads the text and
 * style that UpdateLook left on the widget, so the look has to be up to date before the layout
 * runs. The drop-down menu and the image list are not owned here: free notifications clear the
 * pointers when they go.
 */
#include "platform/ui/toolbar.h"

#include <QFontMetrics>
#include <QIcon>
#include <QMenu>
#include <QMouseEvent>
#include <QPixmap>
#include <QStyle>
#include <QStyleOptionToolButton>
#include <QToolButton>
#include <QWidget>
#include <algorithm>
#include <functional>

#include "platform/graphics/fonts.h"
#include "platform/graphics/imglist.h"
#include "platform/rtl/published.h"
#include "platform/ui/accessible.h"
#include "platform/ui/actnlist.h"
#include "platform/ui/application.h"
#include "platform/ui/menus.h"

namespace ui {

RTL_DEFINE_ENUM(TToolButtonStyle, "tbsButton", "tbsCheck", "tbsDropDown", "tbsSeparator",
                "tbsDivider")

namespace {
// Null when the control has no widget or one of another class, which is why callers test the
// result.
QToolButton* Tool(const TControl* c) { return qobject_cast<QToolButton*>(c->Widget()); }

// A tool button whose arrow may open a window of the program's own: a
// drop-down menu without items (its OnPopup shows that window) is not
// shown as an empty menu, which would hold the pointer until a click
// closed it, so the first click into the window got lost.
class TToolButtonWidget : public QToolButton {
 public:
  std::function<bool()> OnArrow;  // true: the arrow's press was handled

 protected:
  void mousePressEvent(QMouseEvent* e) override {
    // Only a left press in the split mode can hit an arrow; other presses go on to Qt below.
    if (popupMode() == QToolButton::MenuButtonPopup && e->button() == Qt::LeftButton && OnArrow) {
      QStyleOptionToolButton option;
      initStyleOption(&option);
      const QRect arrow =
          style()->subControlRect(QStyle::CC_ToolButton, &option, QStyle::SC_ToolButtonMenu, this);
      // The position is tested first, so a press on the main part of the button does not run
      // OnArrow. A press that OnArrow handles does not reach the base class, so Qt neither opens
      // its menu nor reports a click for it.
      if (arrow.contains(e->position().toPoint()) && OnArrow()) {
        e->accept();
        return;
      }
    }
    QToolButton::mousePressEvent(e);
  }
};
}  // namespace

// ------------------------------------------------------------- TToolButton --

RTL_CLASS_INFO(TToolButton, TWinControl)
void TToolButton::DescribeClass(rtl::TClassBuilder<TToolButton>& c) {
  // These defaults equal the initial values of the fields in the header; change the two together.
  c.Property("AllowAllUp", &TToolButton::AllowAllUp, &TToolButton::SetAllowAllUp).Default(false);
  c.Property("Caption", &TControl::Caption, &TControl::SetCaption).Type(TypeInfoCaption());
  c.Property("Down", &TToolButton::Down, &TToolButton::SetDown).Default(false);
  c.Property("DropdownMenu", &TToolButton::DropdownMenu, &TToolButton::SetDropdownMenu);
  c.Property("Grouped", &TToolButton::Grouped, &TToolButton::SetGrouped).Default(false);
  c.Property("Wrap", &TToolButton::Wrap, &TToolButton::SetWrap).Default(false);
  c.Property("ImageIndex", &TToolButton::ImageIndex, &TToolButton::SetImageIndex).Default(-1);
  c.Property("Style", &TToolButton::Style, &TToolButton::SetStyle).Default(tbsButton);
}

TToolButton::TToolButton(rtl::TComponent* owner) : TWinControl(owner) {
  SetBounds(0, 0, 23, 22);
  auto* w = new TToolButtonWidget();
  w->OnArrow = [this] {
    // The press is taken over only when a menu is set, has no items and the button is enabled.
    // With two items the answer is false, and Qt opens the QMenu that SetStyle attached.
    if (!FDropdownMenu || FDropdownMenu->Items()->Count() > 0 || !Enabled()) return false;
    SafeCall([this] { CheckMenuDropdown(); });
    return true;
  };
  w->setAutoRaise(true);
  // A click must not take the keyboard focus from the control the user is working in.
  w->setFocusPolicy(Qt::NoFocus);
  QObject::connect(w, &QToolButton::clicked, w, [this] { SafeCall([this] { Click(); }); });
  SetWidget(w);
}

// Passing null withdraws the free notification, so the menu does not keep a pointer to a button
// that is gone.
TToolButton::~TToolButton() { SetDropdownMenu(nullptr); }

// Null while the button has no parent or sits on something other than a tool bar.
TToolBar* TToolButton::ToolBar() const { return dynamic_cast<TToolBar*>(Parent()); }

void TToolButton::SetStyle(TToolButtonStyle value) {
  FStyle = value;
  if (QToolButton* w = Tool(this)) {
    w->setCheckable(value == tbsCheck);
    // Has to follow setCheckable: Qt ignores setChecked on a button that is not checkable, so a
    // Down set before the style would not show.
    w->setChecked(FDown);
    w->setEnabled(!IsSeparator() && Enabled());
    // A separator is no button to the desktop's accessibility interface.
    if (IsSeparator())
      SetAccessibleRole(w, QAccessible::Separator);
    else
      ClearAccessibleRole(w);
    if (value == tbsDropDown) {
      // The arrow opens the drop-down menu; the rest of the button clicks.
      auto* menu = new QMenu(w);
      // The menu is filled afresh whenever it is about to show, so it follows changes of the items
      // and of DropdownMenu itself. Clearing it first keeps the entries from piling up.
      QObject::connect(menu, &QMenu::aboutToShow, menu, [this, menu] {
        SafeCall([this, menu] {
          menu->clear();
          if (FDropdownMenu) FDropdownMenu->BuildMenu(menu);
        });
      });
      w->setMenu(menu);
      w->setPopupMode(QToolButton::MenuButtonPopup);
    } else if (w->menu()) {
      delete w->menu();
      w->setMenu(nullptr);
    }
  }
  UpdateLook();
  if (Parent()) Parent()->Realign();
}

void TToolButton::SetImageIndex(int value) {
  FImageIndex = value;
  UpdateLook();
  // Words in place of a picture, or the other way round, change the width.
  if (Parent()) Parent()->Realign();
}

void TToolButton::SetDropdownMenu(TPopupMenu* value) {
  if (value == FDropdownMenu) return;
  if (FDropdownMenu) FDropdownMenu->RemoveFreeNotification(this);
  FDropdownMenu = value;
  if (FDropdownMenu) FDropdownMenu->FreeNotification(this);
}

void TToolButton::Notification(rtl::TComponent* component, rtl::TOperation operation) {
  TWinControl::Notification(component, operation);
  // A menu freed before the button would otherwise leave a dangling pointer for the next press on
  // the arrow.
  if (operation == rtl::opRemove && component == FDropdownMenu) FDropdownMenu = nullptr;
}

// Empty for a button that is off a bar, not Grouped or not a check button, so such a button goes
// up and down by itself. Neighbours are counted among the tool buttons alone: an edit box between
// two of them does not part the group, but a separator does. With grouped check buttons A and B, a
// separator and then C, the mates of B are just A.
std::vector<TToolButton*> TToolButton::GroupMates() {
  std::vector<TToolButton*> mates;
  TToolBar* bar = ToolBar();
  if (!bar || !FGrouped || FStyle != tbsCheck) return mates;
  int self = -1;
  for (int i = 0; i < bar->ButtonCount(); ++i)
    if (bar->Buttons(i) == this) self = i;
  // The group is the run of grouped check buttons around this one.
  auto inGroup = [](TToolButton* b) { return b->Grouped() && b->Style() == tbsCheck; };
  for (int i = self - 1; i >= 0 && inGroup(bar->Buttons(i)); --i) mates.push_back(bar->Buttons(i));
  for (int i = self + 1; i < bar->ButtonCount() && inGroup(bar->Buttons(i)); ++i)
    mates.push_back(bar->Buttons(i));
  return mates;
}

void TToolButton::SetWrap(bool value) {
  FWrap = value;
  if (Parent()) Parent()->Realign();
}

void TToolButton::SetDown(bool value) {
  if (value == FDown) {
    // The widget is written even when the value stays the same, because Qt toggles a checkable
    // button by itself and may have run ahead of FDown.
    if (QToolButton* w = Tool(this)) w->setChecked(FDown);
    return;
  }
  const std::vector<TToolButton*> mates = GroupMates();
  // The last button of a group comes up only when the group allows it.
  if (!value && !mates.empty() && !FAllowAllUp) {
    // A click has already unchecked the widget by now, so it is checked again while FDown stays
    // true.
    if (QToolButton* w = Tool(this)) w->setChecked(true);
    return;
  }
  FDown = value;
  if (QToolButton* w = Tool(this)) {
    w->setChecked(value);
    // A button that cannot be checked shows its state through Qt's pressed look instead.
    if (FStyle != tbsCheck) w->setDown(value);
  }
  if (value)
    for (TToolButton* b : mates) {
      // The field is written directly. SetDown(false) on a mate would count this button among that
      // mate's own group and, without AllowAllUp, refuse to let it come up.
      b->FDown = false;
      if (QToolButton* w = Tool(b)) w->setChecked(false);
    }
}

void TToolButton::Click() {
  if (!Enabled() || IsSeparator()) return;
  // The state changes before the inherited Click, so whatever that runs already sees the new Down.
  if (FStyle == tbsCheck) SetDown(!FDown);
  TWinControl::Click();
}

void TToolButton::CheckMenuDropdown() {
  QToolButton* w = Tool(this);
  if (!FDropdownMenu || !w) return;
  // Popup gets screen coordinates: on a button 22 high, the local point (0, 22) at its lower left
  // corner is mapped.
  const QPoint p = w->mapToGlobal(QPoint(0, w->height()));
  FDropdownMenu->Popup(p.x(), p.y());
}

void TToolButton::TextChanged() {
  UpdateLook();
  TWinControl::TextChanged();
  // A button that shows its words is as wide as they are: the bar lays its
  // buttons out again.
  if (Parent()) Parent()->Realign();
}

void TToolButton::UpdateLook() {
  QToolButton* w = Tool(this);
  if (!w) return;
  TToolBar* bar = ToolBar();
  // The action's picture from its list, else the bar's picture.
  gfx::TBitmap picture;
  const TAction* action = Action();
  const gfx::TImageList* actionImages =
      action && action->ActionList() ? action->ActionList()->Images() : nullptr;
  // GetBitmap fills `picture` as it answers. Once the action's list has delivered, the || skips
  // the second call, so the bar's picture cannot overwrite the action's.
  const bool hasPicture =
      !IsSeparator() && ((actionImages && actionImages->GetBitmap(action->ImageIndex(), picture)) ||
                         (bar && bar->Images() && bar->Images()->GetBitmap(FImageIndex, picture)));
  w->setIcon(hasPicture ? QIcon(QPixmap::fromImage(picture.Image())) : QIcon());
  if (hasPicture) w->setIconSize(QSize(picture.Width(), picture.Height()));
  const bool captions = bar && bar->ShowCaptions();
  w->setText(IsSeparator() ? String() : StripHotkey(Caption()));
  // Without a picture the button falls back to its words even when the bar shows no captions, so
  // it is not left blank; PlacedWidth then makes room for them.
  w->setToolButtonStyle(captions && hasPicture    ? Qt::ToolButtonTextUnderIcon
                        : captions || !hasPicture ? Qt::ToolButtonTextOnly
                                                  : Qt::ToolButtonIconOnly);
  // Off a bar, the button keeps the raising set in the constructor.
  if (bar) w->setAutoRaise(bar->Flat());
}

// ---------------------------------------------------------------- TToolBar --

RTL_CLASS_INFO(TToolBar, TWinControl)
void TToolBar::DescribeClass(rtl::TClassBuilder<TToolBar>& c) {
  c.Property("ButtonHeight", &TToolBar::ButtonHeight, &TToolBar::SetButtonHeight).Default(22);
  c.Property("ButtonWidth", &TToolBar::ButtonWidth, &TToolBar::SetButtonWidth).Default(23);
  c.Property("Caption", &TControl::Caption, &TControl::SetCaption).Type(TypeInfoCaption());
  c.Property("Flat", &TToolBar::Flat, &TToolBar::SetFlat).Default(true);
  c.Property("Images", &TToolBar::Images, &TToolBar::SetImages);
  c.Property("Indent", &TToolBar::Indent, &TToolBar::SetIndent).Default(0);
  c.Property("ShowCaptions", &TToolBar::ShowCaptions, &TToolBar::SetShowCaptions).Default(false);
  c.Property("Wrapable", &TToolBar::Wrapable, &TToolBar::SetWrapable).Default(false);
}

TToolBar::TToolBar(rtl::TComponent* owner) : TWinControl(owner) {
  FillsBackground = true;
  SetBounds(0, 0, 150, 29);
  auto* w = new QWidget();
  SetAccessibleRole(w, QAccessible::ToolBar);
  SetWidget(w);
  SetAlign(alTop);
}

// SetImages also updates the buttons still on the bar, which the base class has not yet taken
// apart at this point.
TToolBar::~TToolBar() { SetImages(nullptr); }

// Separators and dividers count as buttons; edit boxes and other controls do not.
int TToolBar::ButtonCount() const {
  int n = 0;
  for (int i = 0; i < ControlCount(); ++i)
    if (dynamic_cast<TToolButton*>(Controls(i))) ++n;
  return n;
}

// The index runs over the tool buttons alone: with a button, an edit box and a button, Buttons(1)
// is the last one. It is counted down at each button met, so an index that is negative or too high
// gives null.
TToolButton* TToolBar::Buttons(int index) const {
  for (int i = 0; i < ControlCount(); ++i)
    if (auto* b = dynamic_cast<TToolButton*>(Controls(i)); b && index-- == 0) return b;
  return nullptr;
}

void TToolBar::SetButtonWidth(int value) {
  // Kept at 0 or more, since the layout adds the widths up to find the next position.
  FButtonWidth = std::max(value, 0);
  Realign();
}
void TToolBar::SetButtonHeight(int value) {
  FButtonHeight = std::max(value, 0);
  Realign();
}
void TToolBar::SetShowCaptions(bool value) {
  FShowCaptions = value;
  UpdateButtons();
}
void TToolBar::SetFlat(bool value) {
  FFlat = value;
  UpdateButtons();
}
void TToolBar::SetIndent(int value) {
  FIndent = value;
  Realign();
}

void TToolBar::SetImages(gfx::TImageList* value) {
  if (value == FImages) return;
  if (FImages) FImages->RemoveFreeNotification(this);
  FImages = value;
  if (FImages) FImages->FreeNotification(this);
  UpdateButtons();
}

void TToolBar::Notification(rtl::TComponent* component, rtl::TOperation operation) {
  TWinControl::Notification(component, operation);
  if (operation == rtl::opRemove && component == FImages) {
    // Cleared before the update, or UpdateLook would ask the list that is going for its pictures.
    FImages = nullptr;
    UpdateButtons();
  }
}

void TToolBar::UpdateButtons() {
  for (int i = 0; i < ButtonCount(); ++i) Buttons(i)->UpdateLook();
  Realign();
}

void TToolBar::InsertControl(TControl* control) {
  TWinControl::InsertControl(control);
  // A button made before it was on the bar could not see the bar's pictures or settings, so its
  // look is worked out again.
  if (auto* b = dynamic_cast<TToolButton*>(control)) b->UpdateLook();
}

void TToolBar::FlipChildren(bool allLevels) {
  TWinControl::FlipChildren(allLevels);
  // A toggle: flipping a second time brings the first direction back. The order of the controls
  // stays the same either way.
  FMirrored = !FMirrored;
  Realign();
}

int TToolBar::PlacedWidth(TControl* c) const {
  auto* b = dynamic_cast<TToolButton*>(c);
  if (!b || b->IsSeparator()) return c->Width();
  // A button that shows its text (captions on, or no picture to show
  // instead) is wide enough for all of it.
  auto* tool = qobject_cast<QToolButton*>(b->Widget());
  const bool textOnly =
      tool && tool->toolButtonStyle() == Qt::ToolButtonTextOnly && !tool->text().isEmpty();
  // With ButtonWidth 23, a size hint of 60 gives 60 and a hint of 18 gives 23. A drop-down button
  // is measured even with just a picture, as its arrow needs room beside it.
  if (tool && (FShowCaptions || b->Style() == tbsDropDown || textOnly))
    return std::max(FButtonWidth, tool->sizeHint().width());
  return FButtonWidth;
}

int TToolBar::PlacedHeight(TControl* c) const {
  // A separator keeps its own width but gets the height of the buttons.
  return dynamic_cast<TToolButton*>(c) ? FButtonHeight : c->Height();
}

// Row breaks are ignored and the indent counts once: three plain buttons of 23 with an Indent of 4
// give 73.
int TToolBar::RowWidth() const {
  int width = FIndent;
  for (int i = 0; i < ControlCount(); ++i)
    if (TControl* c = Controls(i); c->Visible()) width += PlacedWidth(c);
  return width;
}

// Works in two passes: the first gives each visible control a row, the second sets the bounds. A
// row's height, needed to centre what stands on it, is not known until its last control has been
// seen.
void TToolBar::AlignControls(gfx::TRect& rect) {
  // The visible controls in their rows: one row, or on a wrapping bar a
  // new row when the control would pass the bar's edge or follows a button
  // marked Wrap.
  struct TPlace {
    TControl* Control;
    bool Button;
    int Width, Height, Row;
  };
  std::vector<TPlace> places;
  std::vector<int> rowHeights{FButtonHeight};
  const int room = rect.Width() - FIndent;
  int used = 0;
  bool rowEmpty = true;
  bool breakAfter = false;
  for (int i = 0; i < ControlCount(); ++i) {
    TControl* c = Controls(i);
    if (!c->Visible()) continue;
    auto* b = dynamic_cast<TToolButton*>(c);
    const int width = PlacedWidth(c);
    const int height = PlacedHeight(c);
    // With room for 60, buttons of 23 use 23, then 46; the third would reach 69 and opens a new
    // row. rowEmpty holds until the first visible control is placed, so a control wider than the
    // bar gets no blank row above it.
    if (FWrapable && !rowEmpty && (breakAfter || used + width > room)) {
      rowHeights.push_back(FButtonHeight);
      used = 0;
    }
    rowEmpty = false;
    // Takes effect at the next visible control, so a marked button at the end leaves no empty row
    // behind.
    breakAfter = FWrapable && b && b->Wrap();
    if (!b) rowHeights.back() = std::max(rowHeights.back(), height);
    places.push_back({c, b != nullptr, width, height, int(rowHeights.size()) - 1});
    used += width;
  }
  const int rowStart = FMirrored ? rect.Right - FIndent : rect.Left + FIndent;
  int x = rowStart;
  int row = 0;
  int rowTop = rect.Top;
  for (const TPlace& p : places) {
    if (p.Row != row) {
      // Each row holds at least one control, so rows are entered one after the other and adding
      // the height of the row just left is enough.
      rowTop += rowHeights[size_t(row)];
      row = p.Row;
      x = rowStart;
    }
    int top;
    if (FWrapable) {
      // The buttons two pixels down, the other controls' middles on
      // theirs.
      const int rowHeight = rowHeights[size_t(row)];
      // In a row 30 high, a button of 22 starts at 2 + (30 - 22) / 2 = 6 and a box of 30 at 2;
      // both have their middle at 17.
      top = rowTop + 2 + (rowHeight - (p.Button ? FButtonHeight : p.Height)) / 2;
    } else {
      // Controls that are not buttons keep their size and are centred.
      top = p.Button ? rect.Top + 2 : rect.Top + std::max((rect.Height() - p.Height) / 2, 0);
    }
    // Mirrored, x is the right edge of the free space, so the width comes off before placing;
    // otherwise x is the left edge and the width is added afterwards.
    if (FMirrored) x -= p.Width;
    p.Control->SetBounds(x, top, p.Width, p.Height);
    if (!FMirrored) x += p.Width;
  }
  // As high as the rows, with the buttons' two pixels above and below.
  if (FAutoSize && !places.empty() && Align() != alLeft && Align() != alRight &&
      Align() != alClient) {
    // The last term adds what the bar has outside `rect`. Two rows of 22 need 22 + 22 + 4 = 48;
    // with a bar 29 high and a rect of 25, the new height is 52.
    const int height = rowTop + rowHeights[size_t(row)] + 4 - rect.Top + (Height() - rect.Height());
    // If the new height lays the bar out again, that pass finds the same value and stops here.
    if (height != Height()) SetHeight(height);
  }
}

void TToolBar::SetWrapable(bool value) {
  FWrapable = value;
  Realign();
}

// Turning it off leaves the bar at the height it has.
void TToolBar::SetAutoSize(bool value) {
  FAutoSize = value;
  Realign();
}

}  // namespace ui
