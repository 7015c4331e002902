// The designer window's Extra Tools bar: a button for each wizard a
// program registered for the tool bar, in registry order, each running its
// wizard on the report being designed. The bar and its View menu item show
// only while the bar holds buttons.
#pragma once

#include "platform/rtl/rtlfwd.h"
#include "platform/ui/uifwd.h"

namespace rpt {

class TrptDesignerForm;

class TrptExtraTools {
 public:
  explicit TrptExtraTools(TrptDesignerForm& form) : F(form) {}
  TrptExtraTools(const TrptExtraTools&) = delete;
  TrptExtraTools& operator=(const TrptExtraTools&) = delete;

  // Makes the bar in the window's upper tool-bar area with a button per
  // tool-bar wizard of the registry.
  void BuildExtraToolsBar();
  // The buttons' hints: their wizards' descriptions in the language in
  // force.
  void CaptionButtons();
  // The bar and its menu item shown when the bar has buttons, hidden
  // otherwise.
  void ShowIfUsed();
  bool HasButtons() const;

  ui::TToolBar* ExtraToolsTB = nullptr;

 private:
  // Runs the button's wizard with the window as its owner; a wizard that
  // changed the report marks it modified.
  void WizardButtonClick(rtl::TObject* sender);

  TrptDesignerForm& F;
};

}  // namespace rpt
