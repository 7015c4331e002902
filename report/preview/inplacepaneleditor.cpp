// A panel of switches over an object, one per item of it.
#include "platform/rtl/rtlmath.h"
#include "report/model/component.h"
#include "report/preview/inplaceeditors.h"
#include "report/widgets/switchbuttons.h"

namespace rpt {

TrptInPlaceBasePanelEditor::TrptInPlaceBasePanelEditor(const rtl::TClassInfo* classRef,
                                                       rtl::TComponent* owner)
    : TrptInPlaceEditor(classRef, owner) {}

TrptInPlaceBasePanelEditor::~TrptInPlaceBasePanelEditor() = default;

void TrptInPlaceBasePanelEditor::InitializeUI(TrptInteractiveEventsParams& eventParams) {
  TrptInPlaceEditor::InitializeUI(eventParams);
  FButtonsPanel = std::make_unique<TrptSwitchButtonsPanel>();
  FButtonsPanel->SetShowColors(true);
  FButtonsPanel->SetShowCaption(true);
  FSwitchMode = false;
  // In the preview, states off, on, off turn FSwitchMode on at the second item, and a further item
  // that is on turns it off for good. With no item on it stays off, and switches work
  // independently.
  bool switchedOn = false;
  const int count = GetItemsCount();
  for (int i = 0; i < count; ++i) {
    TrptSwithcButton* button = FButtonsPanel->AddButton(GetItemName(i));
    const bool on = GetItem(i);
    button->SetSwitch(on);
    // The tag carries the item's index, which DoMouseUp hands back to SetItem.
    button->SetTag(i);
    button->SetColorTag(GetItemColor(i));
    if (!on) continue;
    // One item on at a time in the preview, unless several are on already.
    if (!switchedOn)
      FSwitchMode = eventParams.EventSender == esPreview;
    else
      FSwitchMode = false;
    switchedOn = true;
  }
  // A lone item must stay free to go off, but switch mode always leaves the clicked button on.
  if (count <= 1) FSwitchMode = false;
  eventParams.Refresh = true;
}

void TrptInPlaceBasePanelEditor::FinalizeUI(TrptInteractiveEventsParams& eventParams) {
  // Read before the reset: a redraw is needed only if there was a panel to remove.
  eventParams.Refresh = FButtonsPanel != nullptr;
  FButtonsPanel.reset();
  FMouseDown = false;
}

void TrptInPlaceBasePanelEditor::DrawCustomEditor(gfx::TCanvas* canvas, const TrptRect& rect) {
  TrptInPlaceEditor::DrawCustomEditor(canvas, rect);
  if (!canvas || !FButtonsPanel) return;
  // The panel hangs from the right edge. With the edge at 300, a panel width of 80 and FPosition.X
  // of 1, it starts at 219.
  FButtonsPanel->Draw(canvas,
                      int(rtl::Round(rect.Right)) - FButtonsPanel->CalcWidth() - FPosition.X,
                      int(rtl::Round(rect.Top)) + FPosition.Y);
}

namespace {

using rtl::RoundInt;

}  // namespace

bool TrptInPlaceBasePanelEditor::DoMouseDown(int x, int y, TrptMouseButton, TrptShiftState,
                                             TrptInteractiveEventsParams&) {
  // Set even when the press misses the switches. DoMouseUp ignores a release without it, such as
  // one whose press came before FinalizeUI.
  FMouseDown = true;
  if (!FButtonsPanel || !FComponent) return false;
  // A press on a switch is the panel's: the page does not move under it.
  const int px = x - RoundInt((FComponent->AbsLeft() + FComponent->Width()) * FScale) +
                 FButtonsPanel->CalcWidth() + FPosition.X;
  const int py = y - RoundInt(FComponent->AbsTop() * FScale) - FPosition.Y;
  return FButtonsPanel->IsButtonClicked(px, py) != nullptr;
}

bool TrptInPlaceBasePanelEditor::DoMouseUp(int x, int y, TrptMouseButton, TrptShiftState,
                                           TrptInteractiveEventsParams& eventParams) {
  if (!FMouseDown || !FButtonsPanel || !FComponent) return false;
  FMouseDown = false;
  const int px = x - RoundInt((FComponent->AbsLeft() + FComponent->Width()) * FScale) +
                 FButtonsPanel->CalcWidth() + FPosition.X;
  const int py = y - RoundInt(FComponent->AbsTop() * FScale) - FPosition.Y;
  TrptSwithcButton* hit = FButtonsPanel->DoClick(px, py);
  for (int i = 0; i < FButtonsPanel->Count(); ++i) {
    TrptSwithcButton* button = FButtonsPanel->GetButton(i);
    // In switch mode the clicked button ends up on, even if it was on before, and the others go
    // off.
    if (FSwitchMode && hit) button->SetSwitch(button == hit);
    // Each item is written back, changed or not, so SetItem must cope with receiving the value an
    // item already has.
    SetItem(button->Tag(), button->Switch());
  }
  eventParams.Refresh = true;
  return hit != nullptr;
}

}  // namespace rpt
