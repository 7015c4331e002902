// The Extra Tools bar: the tool-bar wizards of the registry, one button
// each, shown only when there is one at least.
#include "report/designer/window/extratools.h"

#include <memory>

#include "platform/graphics/imglist.h"
#include "platform/ui/controlbar.h"
#include "platform/ui/menus.h"
#include "platform/ui/toolbar.h"
#include "report/designer/customwizard.h"
#include "report/designer/document/designerstrings.h"
#include "report/designer/window/designerform.h"
#include "report/designer/window/designerview.h"
#include "report/model/registries.h"
#include "report/model/resources.h"

namespace rpt {

namespace {

// The side of the bar's buttons, pixels.
constexpr int kExtraToolSide = 27;

// The wizard of a button's tag, when the registry still holds it.
const TrptWizardItem* ExtraToolWizard(const rtl::TComponent* button) {
  const TrptWizardCollection& registry = GetWizardRegistry();
  const int index = button ? int(button->Tag()) : -1;
  if (index < 0 || index >= registry.Count()) return nullptr;
  const TrptWizardItem* item = registry.GetWizardItem(index);
  return item->IsToolbarWizard && item->ClassRef ? item : nullptr;
}

// The description a wizard gives of itself, asked of one made for the
// window; the class name when it cannot be made.
String ExtraToolDescription(TrptDesignerForm& form, const rtl::TClassInfo* cls) {
  try {
    std::unique_ptr<rtl::TObject> made(cls->CreateInstance(&form));
    if (auto* wizard = dynamic_cast<TrptCustomWizard*>(made.get())) {
      const String text = wizard->GetDescription();
      if (!text.isEmpty()) return text;
    }
  } catch (...) {
    // A wizard that cannot be made is named by its class.
  }
  return cls->ClassName();
}

}  // namespace

void TrptExtraTools::BuildExtraToolsBar() {
  if (!ExtraToolsTB) {
    ExtraToolsTB = new ui::TToolBar(&F);
    ExtraToolsTB->SetName(QStringLiteral("ExtraToolsTB"));
    ExtraToolsTB->SetCaption(rptDesignerStr("2371"));
    ExtraToolsTB->SetShowHint(true);
    // Shown by the window when it has buttons.
    ExtraToolsTB->SetVisible(false);
    ExtraToolsTB->SetParent(F.DockTop);
    // At the end of the Standard bar's row: hidden, it takes no row of
    // its own.
    F.DockTop->MoveBand(ExtraToolsTB, 0, F.DockTop->Width());
  }
  while (ExtraToolsTB->ButtonCount() > 0) delete ExtraToolsTB->Buttons(0);
  gfx::TImageList* images = rptGetResources()->MainButtonImages();
  ExtraToolsTB->SetImages(images);
  ExtraToolsTB->SetButtonWidth(kExtraToolSide);
  ExtraToolsTB->SetButtonHeight(kExtraToolSide);
  TrptWizardCollection& registry = GetWizardRegistry();
  for (int i = 0; i < registry.Count(); ++i) {
    // The registry hands its items out read-only; the picture's place in
    // the shared button pictures is the item's to keep.
    auto* item = const_cast<TrptWizardItem*>(registry.GetWizardItem(i));
    if (!item->IsToolbarWizard || !item->ClassRef) continue;
    if (item->ButtonBmp && item->ToolBarButtonImageIndex < 0 && images)
      item->ToolBarButtonImageIndex = images->Add(*item->ButtonBmp);
    auto* b = new ui::TToolButton(&F);
    b->SetTag(i);
    b->SetShowHint(true);
    b->SetImageIndex(images && item->ToolBarButtonImageIndex < images->Count()
                         ? item->ToolBarButtonImageIndex
                         : -1);
    b->OnClick = [this](rtl::TObject* s) { WizardButtonClick(s); };
    b->SetParent(ExtraToolsTB);
  }
  CaptionButtons();
}

void TrptExtraTools::CaptionButtons() {
  if (!ExtraToolsTB) return;
  ExtraToolsTB->SetCaption(rptDesignerStr("2371"));
  for (int i = 0; i < ExtraToolsTB->ButtonCount(); ++i) {
    ui::TToolButton* b = ExtraToolsTB->Buttons(i);
    if (const TrptWizardItem* item = ExtraToolWizard(b)) {
      b->SetHint(ExtraToolDescription(F, item->ClassRef));
      // The words show where the picture is missing.
      b->SetCaption(b->Hint());
    }
  }
}

bool TrptExtraTools::HasButtons() const { return ExtraToolsTB && ExtraToolsTB->ButtonCount() > 0; }

void TrptExtraTools::ShowIfUsed() {
  if (!ExtraToolsTB) return;
  const bool used = HasButtons();
  // Empty, it is one button's size (fitted to no buttons it would be
  // none), so the place kept for it is one the window can take back.
  if (!used)
    ExtraToolsTB->SetBounds(ExtraToolsTB->Left(), ExtraToolsTB->Top(), kExtraToolSide,
                            kExtraToolSide);
  if (ui::TControlBar* dock = ui::TControlBar::BarOf(ExtraToolsTB))
    dock->SetBandVisible(ExtraToolsTB, used);
  else
    ExtraToolsTB->SetVisible(used);
  if (F.View && F.View->ExtraToolsTBMI) F.View->ExtraToolsTBMI->SetVisible(used);
  F.FitToolBars();
}

void TrptExtraTools::WizardButtonClick(rtl::TObject* sender) {
  const TrptWizardItem* item = ExtraToolWizard(dynamic_cast<rtl::TComponent*>(sender));
  if (!item) return;
  std::unique_ptr<rtl::TObject> made(item->ClassRef->CreateInstance(&F));
  auto* wizard = dynamic_cast<TrptCustomWizard*>(made.get());
  if (wizard && wizard->Execute()) F.SetModified(true);
}

}  // namespace rpt
