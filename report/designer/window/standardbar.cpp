// The designer's Standard tool bar: a button for each of the file, page,
// clipboard, undo and group commands, bound to the command's action so it
// is enabled as the action is and runs it as its menu item does; the Show
// Grid and Align to Grid switches, down while the surface shows the grid
// and snaps to it; then the zoom box (designerview.cpp).
#include <algorithm>

#include "platform/graphics/imglist.h"
#include "platform/ui/actnlist.h"
#include "platform/ui/toolbar.h"
#include "report/designer/surface/pagesurface.h"
#include "report/designer/window/designerform.h"
#include "report/designer/window/designerview.h"
#include "report/model/resources.h"

namespace rpt {

namespace {

// A button of the Standard bar: its name, the action it runs (none for the
// grid switches and the gaps between groups) and its picture among the
// designer's button pictures.
struct StandardButton {
  const char* Name;
  ui::TAction* TrptDesignerForm::*Action;
  int Picture;
};

constexpr StandardButton kStandardButtons[] = {
    {"NewB", &TrptDesignerForm::NewReportCmd, 0},
    {"OpenB", &TrptDesignerForm::OpenCmd, 1},
    {"SaveB", &TrptDesignerForm::SaveCmd, 2},
    {"PreviewB", &TrptDesignerForm::PreviewCmd, 27},
    {"StandardSep1", nullptr, -1},
    {"NewPageB", &TrptDesignerForm::NewPageCmd, 31},
    {"NewDialogB", &TrptDesignerForm::NewDialogCmd, 40},
    {"DeletePageB", &TrptDesignerForm::DeletePageCmd, 51},
    {"PageSettingsB", &TrptDesignerForm::PageSettingsCmd, 56},
    {"StandardSep2", nullptr, -1},
    {"CutB", &TrptDesignerForm::CutCmd, 28},
    {"CopyB", &TrptDesignerForm::CopyCmd, 5},
    {"PasteB", &TrptDesignerForm::PasteCmd, 6},
    {"StandardSep3", nullptr, -1},
    {"UndoB", &TrptDesignerForm::UndoCmd, 29},
    {"RedoB", &TrptDesignerForm::RedoCmd, 30},
    {"StandardSep4", nullptr, -1},
    {"GroupB", &TrptDesignerForm::GroupCmd, 57},
    {"UngroupB", &TrptDesignerForm::UngroupCmd, 58},
    {"StandardSep5", nullptr, -1},
    {"ShowGridB", nullptr, 60},
    {"AlignToGridB", nullptr, 61},
    {"StandardSep6", nullptr, -1},
};

constexpr int kStandardGap = 8;

}  // namespace

void TrptDesignerView::CreateStandardButtons() {
  StandardTB->SetShowHint(true);
  for (const StandardButton& row : kStandardButtons) {
    auto* b = new ui::TToolButton(FForm);
    b->SetName(QString::fromLatin1(row.Name));
    b->SetShowHint(true);
    if (row.Picture < 0) {
      b->SetStyle(ui::tbsSeparator);
      b->SetWidth(kStandardGap);
    } else if (row.Action) {
      // Enabled, named and run as the command is, wherever it changes.
      b->SetAction(FForm->*row.Action);
    }
    b->SetParent(StandardTB);
  }
  ShowGridB = dynamic_cast<ui::TToolButton*>(FForm->FindComponent(QStringLiteral("ShowGridB")));
  AlignToGridB =
      dynamic_cast<ui::TToolButton*>(FForm->FindComponent(QStringLiteral("AlignToGridB")));
  for (ui::TToolButton* b : {ShowGridB, AlignToGridB}) {
    b->SetStyle(ui::tbsCheck);
    b->SetCaption(QString::fromLatin1(b == ShowGridB ? "Show Grid" : "Align to Grid"));
  }
  ShowGridB->OnClick = [this](rtl::TObject*) { SetShowGrid(ShowGridB->Down()); };
  AlignToGridB->OnClick = [this](rtl::TObject*) { SetGridAlign(AlignToGridB->Down()); };
  UpdateGridButtons();
  ShowStandardPictures();
}

void TrptDesignerView::UpdateGridButtons() {
  if (!ShowGridB || !FForm->Workspace) return;
  ShowGridB->SetDown(FForm->Workspace->ShowGrid());
  AlignToGridB->SetDown(FForm->Workspace->GridAlign());
}

void TrptDesignerView::ShowStandardPictures() {
  if (!StandardTB) return;
  gfx::TImageList* images = rptGetResources()->MainButtonImages();
  int last = 0;
  for (const StandardButton& row : kStandardButtons) last = std::max(last, row.Picture);
  const bool pictured = images && images->Count() > last;
  StandardTB->SetShowCaptions(false);
  StandardTB->SetImages(pictured ? images : nullptr);
  if (pictured) {
    // A picture's button is the picture and a margin.
    StandardTB->SetButtonWidth(images->Width() + 7);
    StandardTB->SetButtonHeight(images->Height() + 7);
  }
  for (const StandardButton& row : kStandardButtons)
    if (auto* b =
            dynamic_cast<ui::TToolButton*>(FForm->FindComponent(QString::fromLatin1(row.Name)));
        b && row.Picture >= 0)
      b->SetImageIndex(pictured ? row.Picture : -1);
}

}  // namespace rpt
