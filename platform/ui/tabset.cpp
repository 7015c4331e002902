/*
 * Shows a string list as a row of tabs in a QTabBar. The list FTabs is the source: a change to it
 * runs Rebuild, which copies its texts to the bar. A switch made in the bar arrives at
 * CurrentChanged, where OnChange may refuse it. FSettingTab is raised while the code itself
 * changes the bar, so that those signals are not taken for the user's.
 */
#include "platform/ui/tabset.h"

#include <QTabBar>

#include "platform/rtl/published.h"
#include "platform/rtl/stringlist.h"
#include "platform/ui/application.h"

namespace ui {

RTL_DEFINE_ENUM(TTabPosition, "tpTop", "tpBottom")

RTL_CLASS_INFO(TTabSet, TWinControl)
void TTabSet::DescribeClass(rtl::TClassBuilder<TTabSet>& c) {
  c.Property("Tabs", &TTabSet::Tabs, &TTabSet::SetTabs);
  c.Property("TabIndex", &TTabSet::TabIndex, &TTabSet::SetTabIndex).Default(-1);
  c.Property("ShrinkToFit", &TTabSet::ShrinkToFit, &TTabSet::SetShrinkToFit).Default(false);
  c.Property("SoftTop", &TTabSet::SoftTop, &TTabSet::SetSoftTop).Default(false);
  c.Property("TabPosition", &TTabSet::TabPosition, &TTabSet::SetTabPosition).Default(tpTop);
  c.Property("OnChange", &TTabSet::OnChange);
}

TTabSet::TTabSet(rtl::TComponent* owner)
    : TWinControl(owner), FTabs(std::make_unique<rtl::TStringList>()) {
  SetBounds(0, 0, 185, 21);
  auto* bar = new QTabBar();
  bar->setDrawBase(false);
  bar->setExpanding(false);
  QObject::connect(bar, &QTabBar::currentChanged, bar,
                   [this](int index) { SafeCall([this, index] { CurrentChanged(index); }); });
  SetWidget(bar);
  FTabs->OnChange = [this](rtl::TObject*) { Rebuild(); };
}

// The list is still alive while the destructor body runs; dropping the handler keeps it from
// calling Rebuild on an object being destroyed.
TTabSet::~TTabSet() { FTabs->OnChange = nullptr; }

rtl::TStrings* TTabSet::Tabs() const { return FTabs.get(); }

void TTabSet::SetTabs(rtl::TStrings* value) { FTabs->Assign(*value); }

void TTabSet::Rebuild() {
  auto* bar = static_cast<QTabBar*>(Widget());
  if (!bar) return;
  // Adding or removing tabs can change the bar's current tab and emit currentChanged, so the flag
  // covers the whole update. Surplus tabs go first, then existing ones are renamed and missing
  // ones added: going from 3 to 5 strings renames three and adds two.
  FSettingTab = true;
  while (bar->count() > FTabs->Count()) bar->removeTab(bar->count() - 1);
  for (int i = 0; i < FTabs->Count(); ++i) {
    if (i < bar->count())
      bar->setTabText(i, FTabs->Get(i));
    else
      bar->addTab(FTabs->Get(i));
  }
  // A selection past the new end is given up, not moved to the last tab.
  if (FTabIndex >= FTabs->Count()) FTabIndex = -1;
  bar->setCurrentIndex(FTabIndex);
  FSettingTab = false;
}

void TTabSet::SetTabIndex(int value) {
  // An index out of range counts as no selection. Setting the index from code calls neither
  // OnChange nor Click.
  if (value < -1 || value >= FTabs->Count()) value = -1;
  FTabIndex = value;
  auto* bar = static_cast<QTabBar*>(Widget());
  FSettingTab = true;
  bar->setCurrentIndex(value);
  FSettingTab = false;
}

void TTabSet::SetShrinkToFit(bool value) {
  FShrinkToFit = value;
  static_cast<QTabBar*>(Widget())->setUsesScrollButtons(value);
}

void TTabSet::SetTabPosition(TTabPosition value) {
  FTabPosition = value;
  static_cast<QTabBar*>(Widget())->setShape(value == tpTop ? QTabBar::RoundedNorth
                                                           : QTabBar::RoundedSouth);
}

int TTabSet::TabsWidth() const {
  // The width the tabs ask for, which may differ from the width the control has.
  auto* bar = static_cast<QTabBar*>(Widget());
  return bar ? bar->sizeHint().width() : 0;
}

int TTabSet::ItemAtPos(int x, int y) const {
  return static_cast<QTabBar*>(Widget())->tabAt(QPoint(x, y));
}

void TTabSet::CurrentChanged(int index) {
  if (FSettingTab) return;
  // Qt has already switched tabs by now, but FTabIndex still holds the old index during OnChange.
  // A refusal therefore only has to set that index again, and SetTabIndex does so without coming
  // back here with a new question.
  bool allow = true;
  OnChange(this, index, allow);
  if (!allow) {
    SetTabIndex(FTabIndex);
    return;
  }
  // Stored before Click, so code run by the click reads the new TabIndex.
  FTabIndex = index;
  Click();
}

}  // namespace ui
