// How the designer window shows a page: the units of the rulers, status bar
// and inspector with their grid steps, the zoom box and the wheel zoom, the
// rulers beside the surface, the position texts of the status bar, the
// View menu that shows and hides the tool bars and tool windows, and the
// tool windows dragged between the dock sites or floated.
#pragma once

#include "platform/rtl/classes.h"
#include "platform/ui/uifwd.h"
#include "report/designer/customdesigner.h"
#include "report/model/utils.h"

namespace gfx {
struct TRect;
}

namespace rpt {

class TrptDesignerForm;
class TrptRuler;
class TrptToolWindowDocking;

class TrptDesignerView : public rtl::TComponent {
  RTL_CLASS(TrptDesignerView)
 public:
  explicit TrptDesignerView(TrptDesignerForm* form);
  ~TrptDesignerView() override;

  // ---- units and grid
  // The units of the rulers, the status bar, the inspector and the grid.
  void SetUnits(TrptDesignerUnits value);
  // Grid steps: 1 centimetres, 2 inches, 3 pixels, 4 pixels on dialog and
  // data pages. A step of zero or less is ignored.
  Extended GridSize(int which) const;
  void SetGridSize(int which, Extended value);
  void SetShowGrid(bool value);
  void SetGridAlign(bool value);
  // The Standard bar's Show Grid and Align to Grid buttons down as the
  // surface shows the grid and snaps to it.
  void UpdateGridButtons();
  // The surface takes the grid of the units (on report pages).
  void ApplyGrid();
  // Millimetres in the units and back (`x`: across, for characters).
  Extended mmToUnits(Extended mm, bool x = true) const;
  Extended UnitsTomm(Extended value, bool x = true) const;
  // The name of the units in the status bar.
  String UnitsName() const;

  // ---- zoom
  // The box shows the window's zoom.
  void ScaleChanged();
  // The box's choice (or its text after Enter) becomes the zoom; a text
  // that is no number raises and leaves the zoom as it was.
  void ScaleCBClick();
  // Ctrl + wheel: 0.05 per message in the wheel's direction, never below
  // 0.3.
  void WheelZoom(int wheelDelta);

  // ---- rulers and guides
  bool ShowRulers() const { return FShowRulers; }
  void SetShowRulers(bool value);
  bool ShowGuides() const { return FShowGuides; }
  void SetShowGuides(bool value);
  // The rulers' zero follows the surface's top-left corner.
  void PlaceRulers();
  // The page's guide lists on the rulers (none off report pages).
  void UpdateRulerGuides();
  void DeleteGuides();

  // ---- status bar
  // The rectangle moved, sized or selected (pixels: left, top, width,
  // height) shown in the units.
  void NotifyPosition(const TrptRect& rect);
  // A double click on the units' panel: centimetres, inches, pixels in
  // turn (not on dialog pages nor with characters).
  void StatusBarDblClick();
  String FCoord1, FCoord2, FCoord3;

  // ---- tool bars and tool windows
  // Shows or hides a tool window, giving a docked one its width back.
  void ShowToolWindow(ui::TWinControl* window, bool show);

  // The object inspector, report tree and data tree move between the left
  // and right dock sites or float.
  TrptToolWindowDocking* ToolWindows = nullptr;
  TrptRuler* TopRuler = nullptr;
  TrptRuler* LeftRuler = nullptr;
  // The Standard bar: the file, page, clipboard, undo and group commands'
  // buttons, the two grid switches and the zoom box (standardbar.cpp).
  ui::TToolBar* StandardTB = nullptr;
  ui::TToolButton* ShowGridB = nullptr;
  ui::TToolButton* AlignToGridB = nullptr;
  ui::TComboBox* ScaleCB = nullptr;
  // The Standard bar's pictures from the designer's button pictures (its
  // buttons show their words without them).
  void ShowStandardPictures();
  ui::TMenuItem* ToolbarsMI = nullptr;
  ui::TMenuItem* StandardTBMI = nullptr;
  ui::TMenuItem* TextTBMI = nullptr;
  ui::TMenuItem* FrameTBMI = nullptr;
  ui::TMenuItem* AlignTBMI = nullptr;
  // Shown only while the Extra Tools bar holds buttons (extratools.cpp).
  ui::TMenuItem* ExtraToolsTBMI = nullptr;
  ui::TMenuItem* InspectorTBMI = nullptr;
  ui::TMenuItem* DataTreeTBMI = nullptr;
  ui::TMenuItem* ReportTreeTBMI = nullptr;
  ui::TMenuItem* ShowRulersMI = nullptr;
  ui::TMenuItem* ShowGuidesMI = nullptr;
  ui::TMenuItem* DeleteGuidesMI = nullptr;

 private:
  void CreateZoomBox();
  void CreateStandardButtons();
  void CreateRulers();
  void CreateStatusPanels();
  void CreateViewMenu();
  void CreateToolWindowDocking();
  void DrawCoordPanel(ui::TStatusBar* bar, ui::TStatusPanel* panel, const gfx::TRect& rect);
  // The check marks follow what is shown.
  void UpdateViewMenu();

  TrptDesignerForm* FForm;
  Extended FGridSize[4] = {0.1L, 0.1L, 4, 4};
  // The rulers start hidden: the View menu shows them.
  bool FShowRulers = false;
  bool FShowGuides = true;
  int FStatusDownX = 0;
};

}  // namespace rpt
