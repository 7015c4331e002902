// The design surface: the control on which the designer edits one page of a
// report. It shows the sheet with its margins (a panel of its own behind the
// surface), the grid, every object of the page with the bands' caption
// strips and event markers, the selection handles, the rubber band and the
// outline of an object being inserted; it keeps the selection, the pointer
// operation and the insertion request; it edits by mouse and keyboard and
// keeps the bands of a report page stacked.
//
// Geometry is in page units (pixels at 96 per inch); the surface's client
// area starts at the top-left corner of the printable area, and a client
// point (x, y) is the page point (x / Scale, y / Scale).
//
// The sources: designerworkspace.cpp (data, layout, selection and object
// commands), workspacepaint.cpp (drawing), workspacemouse.cpp (pointer
// editing), bandarrangement.cpp (stacking the bands), workspacekeys.cpp
// (keyboard editing).
#pragma once

#include <QRegion>
#include <memory>
#include <vector>

#include "platform/graphics/graphicsfwd.h"
#include "platform/rtl/rtlfwd.h"
#include "platform/ui/overlay.h"
#include "report/model/component.h"
#include "report/model/editors.h"
#include "report/model/modelfwd.h"
#include "report/model/utils.h"
#include "report/widgets/docking.h"

namespace rpt {

class TrptDragLayer;
class TMarginsPanel;

enum TrptDesignMode { dmSelect, dmInsert, dmDrag };

// The pointer operation in progress. Scoped, as the report's duplex modes
// already name a dmNone; the surface's members see the names unscoped.
enum class TrptDesignMode1 {
  dmNone,
  dmMove,
  dmSize,
  dmSizeBand,
  dmScale,
  dmInplaceEdit,
  dmSelectionRect,
  dmInsertObject,
  dmInsertLine,
  dmMoveGuide,
  dmContainer
};

// The selection handle under the pointer: none, the corners (top-left,
// bottom-right, top-right, bottom-left), the edge middles (right, left,
// top, bottom) and the two ends of a diagonal line.
enum TrptCursorType { ct0, ct1, ct2, ct3, ct4, ct5, ct6, ct7, ct8, ct9, ct10 };

// The object the next press (or drag) inserts, in page units.
struct TrptInsertion {
  const rtl::TClassInfo* ComponentClass = nullptr;
  Extended Left = 0;
  Extended Top = 0;
  Extended Width = 0;
  Extended Height = 0;
  Extended OriginalWidth = 0;
  Extended OriginalHeight = 0;
  // For lines: non-zero inserts a diagonal line.
  std::uint16_t Flags = 0;
};

using TrptNotifyPositionEvent = rtl::TEvent<void(rtl::TObject* Sender, const TrptRect& Rect)>;

// The cursor the surface shows while a line is being inserted.
constexpr int crPencil = 11;

// Rounded to 8 decimals, as all geometry the surface stores.
inline Extended Round8(Extended value) { return rptRound8(value); }

class TrptDesignerWorkspace : public TrptDPIAwarePanel {
  RTL_CLASS(TrptDesignerWorkspace)
 public:
  using enum TrptDesignMode1;

  explicit TrptDesignerWorkspace(rtl::TComponent* owner);
  ~TrptDesignerWorkspace() override;

  // Gives the margins panel the same parent.
  void SetParent(ui::TWinControl* parent) override;
  void Notification(rtl::TComponent* component, rtl::TOperation operation) override;

  // ---- the page and its layout
  TrptPage* Page() const { return FPage; }
  void SetPage(TrptPage* value) { FPage = value; }
  // The objects of the page (bands first) and the selection, both shared
  // with the designer window (not owned).
  rtl::TList* Objects() const { return FObjects; }
  void SetObjects(rtl::TList* value) { FObjects = value; }
  TrptSelectedObjectsList* SelectedObjects() const { return FSelectedObjects; }
  void SetSelectedObjects(TrptSelectedObjectsList* value) { FSelectedObjects = value; }
  // The sheet's size and margins (left, top, right, bottom), page units.
  void SetPageDimensions(int width, int height, const gfx::TRect& margins);
  int PageWidth() const { return FPageWidth; }
  int PageHeight() const { return FPageHeight; }
  const gfx::TRect& Margins() const { return FMargins; }
  Extended Scale() const { return FScale; }
  void SetScale(Extended value);
  // The sheet's top-left corner in the parent.
  gfx::TPoint Origin() const;
  void SetOrigin(gfx::TPoint value);
  TMarginsPanel* MarginsPanel() const { return FMarginsPanel; }

  // ---- settings
  bool ShowGrid() const { return FShowGrid; }
  void SetShowGrid(bool value);
  TrptGridType GridType() const { return FGridType; }
  void SetGridType(TrptGridType value);
  bool GridAlign() const { return FGridAlign; }
  void SetGridAlign(bool value) { FGridAlign = value; }
  bool GridLCD() const { return FGridLCD; }
  void SetGridLCD(bool value) { FGridLCD = value; }
  Extended GridX() const { return FGridX; }
  void SetGridX(Extended value) { FGridX = value; }
  Extended GridY() const { return FGridY; }
  void SetGridY(Extended value) { FGridY = value; }
  bool ShowBandCaptions() const { return FShowBandCaptions; }
  void SetShowBandCaptions(bool value);
  bool ShowEdges() const { return FShowEdges; }
  void SetShowEdges(bool value) { FShowEdges = value; }
  bool FreeBandsPlacement() const { return FFreeBandsPlacement; }
  void SetFreeBandsPlacement(bool value) { FFreeBandsPlacement = value; }
  int GapBetweenBands() const { return FGapBetweenBands; }
  void SetGapBetweenBands(int value) { FGapBetweenBands = value; }
  // The caption strip above every band, page units.
  Extended BandHeader() const { return FBandHeader; }
  Extended OffsetX() const { return FOffsetX; }
  Extended OffsetY() const { return FOffsetY; }

  // ---- state
  TrptDesignMode DesignMode() const { return FMode; }
  TrptDesignMode1 Mode() const { return FMode1; }
  TrptCursorType CursorType() const { return FCT; }
  const TrptInsertion& Insertion() const { return FInsertion; }
  // Starts insertion mode for `cls` (nullptr ends it).
  virtual void SetInsertion(const rtl::TClassInfo* cls, Extended width, Extended height,
                            std::uint16_t flags);
  // Drawing, input and band arrangement stop while the designer reloads.
  void DisableUpdate();
  void EnableUpdate() { FDisableUpdate = false; }
  bool UpdateDisabled() const { return FDisableUpdate; }
  // Repaints and tells the selection's bounds.
  void UpdateView();
  // Tells the selection's bounds (none when nothing but the page is
  // selected).
  void NotifySelectionPosition();
  // The pointer left the surface or went onto the margins while inserting.
  void HidePointerMark() { HideInsertionMark(); }

  // ---- selection
  // The number of selected objects; a selection of only the page or only
  // the report counts 0.
  int SelectedCount() const;
  // One object: its Left, Top, Width and Height; several: the union of
  // their absolute rectangles as Left, Top, Width, Height.
  TrptRect GetSelectionBounds() const;
  // Completes groups, tells OnSelectionChanged and repaints.
  void SelectionChanged();
  // SelectionChanged when an in-place editor changed the selection.
  void CheckSelectionUpdated();
  // OnModify when a change is pending.
  void DoModify();

  // ---- object commands
  virtual void DeleteObjects();
  virtual void RemoveObjectsFromLits(const std::vector<TrptComponent*>& objects);
  virtual void EditObject();
  virtual void InternalCopy();
  virtual void InternalPaste();
  virtual bool InternalIsPasteAvailable();
  // The in-place editors of the first selected object (null when nothing is
  // selected or it has none), with that object and the event's parameters.
  TrptComponentEditorsManager* FirstSelectedEditors(TrptComponent*& first,
                                                    TrptInteractiveEventsParams& params);

  // ---- bands (bandarrangement.cpp)
  // Attaches moved objects to the band under them, orders and stacks the
  // bands and rebuilds the object list.
  void AdjustBands();
  // Grows the band so that its objects fit.
  void FitBandToObjects(TrptBand* band);

  // ---- in-place editors
  void CreateInPlaceEditorsList();
  TrptComponentEditorsList* InPlaceEditorsList() const { return FInPlaceditorsList.get(); }
  void SetClipboardObject(rtl::TObject* clipboard);
  virtual void SetDefaultEventParams(TrptInteractiveEventsParams& params);
  virtual void DoFinishInPlace(rtl::TObject* sender, bool refresh, bool modified);

  // ---- events
  ui::TNotifyEvent OnModify;
  ui::TNotifyEvent OnEdit;
  ui::TNotifyEvent OnInsert;
  ui::TNotifyEvent OnMouseEnter;
  TrptNotifyPositionEvent OnNotifyPosition;
  ui::TNotifyEvent OnSelectionChanged;
  ui::TNotifyEvent OnTopLeftChanged;

  // The exclusive-or figures over the surface (rubber band, line cross).
  const ui::TXorOverlay& Overlay() const { return FOverlay; }

  // ---- pointer and keys, as the window delivers them (client pixels)
  void MouseDown(ui::TMouseButton button, ui::TShiftState shift, int x, int y) override;
  void MouseMove(ui::TShiftState shift, int x, int y) override;
  void MouseUp(ui::TMouseButton button, ui::TShiftState shift, int x, int y) override;
  void KeyDown(rtl::Word& key, ui::TShiftState shift) override;
  void KeyUp(rtl::Word& key, ui::TShiftState shift) override;
  virtual void DblClick();

 protected:
  void Paint() override;
  void WndProc(ui::TMessage& message) override;
  bool HandleEvent(QEvent* event) override;
  void ColorChanged() override;

  // ---- drawing (workspacepaint.cpp)
  // Draws the objects of the page that the current pass takes (all of
  // them, except while a drag paints over its still layer) and, unless the
  // button is held, the selection handles.
  virtual void DrawObjects();
  void DrawBackground();
  void DrawEventMarker(TrptReportComponent* obj);
  // While the pointer drags the selection: the background, the grid, the
  // page and every object the drag leaves in place come from one picture
  // made at the drag's first paint (and made again when anything in it
  // changed); only the dragged objects are drawn anew, over the others
  // until the button is released. False when no drag is under way.
  bool PaintOverDragLayer();
  // Outside a drag the surface is drawn into the drag's picture (the part
  // the paint asks for) and copied onto the screen, so that the first
  // drag draws into memory and caches the page's drawing has already
  // warmed. False where the screen is drawn on directly (a screen of more
  // than one device pixel to a point, whose picture would be coarser).
  bool PaintThroughDragLayer();
  void DrawInsertionRect();
  // The line cross of a line insertion; drawing it twice takes it away.
  void ToggleLineCross(bool endPoint);
  void ToggleSelectionRect();

  // ---- hooks of the page surface
  virtual void AdjustToGuides(Extended& dx, Extended& dy, bool mouseDown, bool& skip) {}
  virtual void HideInsertionMark();
  virtual void ClearLastView() {}
  virtual void SetVirtualGuids(const TrptRect&) {}

  // ---- pointer editing helpers (workspacemouse.cpp)
  // Snaps (dx, dy) to the grid; true when the step is to be skipped.
  bool CheckSnap(Extended& dx, Extended& dy, ui::TShiftState shift);
  bool GridInEffect(ui::TShiftState shift) const;
  void ApplyCursor(TrptCursorType ct);
  void SelectInRect(const gfx::TRect& clientRect);
  void FinishInsertion();
  void NotifyPosition(const TrptRect& rect);
  void MoveSelectionStep(Extended dx, Extended dy);
  void ResizeStep(Extended dx, Extended dy);
  void ScaleStep(Extended dx, Extended dy);
  void AutoScroll(int x, int y);
  // The steps of a pointer move. Over the page with the button free: the
  // selection's handle, a band's lower (or right) edge, with Alt a text
  // object to edit in place, each setting the cursor and what a press
  // would do.
  void ShowHandleUnderPointer(Extended px, Extended py);
  void ShowScaleHandle(Extended px, Extended py);
  void ShowSizeHandle(TrptComponent* only, Extended px, Extended py);
  void ShowBandEdgeUnderPointer(Extended px, Extended py);
  void ShowTextUnderPointer(Extended px, Extended py);
  // What follows the pointer, in page units. Each returns false when the
  // grid holds the step back (the move then ends there) and otherwise sets
  // the rectangle the move reports.
  bool DragBandEdge(ui::TShiftState shift, Extended px, Extended py, TrptRect& notify);
  bool MoveInsertionOutline(ui::TShiftState shift, Extended px, Extended py, bool held,
                            TrptRect& notify);
  bool DragSelection(ui::TShiftState shift, Extended px, Extended py, TrptRect& notify);
  bool DragSizeHandle(ui::TShiftState shift, Extended px, Extended py, TrptRect& notify);
  bool DragScaleHandle(ui::TShiftState shift, Extended px, Extended py, TrptRect& notify);
  void DragSelectionRect(int x, int y);
  bool MoveLineCross(ui::TShiftState shift, Extended px, Extended py, bool held, TrptRect& notify);
  bool DragContainer(ui::TShiftState shift, Extended px, Extended py);
  // One step of a drag from the last point: the pointer's way since then,
  // snapped, goes to `step` (when given), the last point moves on by it and
  // the surface is marked for painting. False, with nothing done, when the
  // grid holds the step back.
  bool FollowPointer(ui::TShiftState shift, Extended px, Extended py,
                     void (TrptDesignerWorkspace::*step)(Extended dx, Extended dy));
  // The sized band's edge moved by the step, the band kept around its
  // objects and the bands below it following.
  void SizeBandStep(Extended dx, Extended dy);
  // The selection as it was, to compare with after a press or release.
  std::vector<rtl::TObject*> SelectionSnapshot() const;
  bool SelectionEquals(const std::vector<rtl::TObject*>& other) const;
  void UpdateBandHeader();
  TrptComponent* Selected(int index) const;
  Extended LineCrossStartX() const;

  // ---- keyboard editing (workspacekeys.cpp)
  void SelectNextObject();
  void SelectNearest(int dx, int dy);
  void MoveToNeighbour(int dx, int dy);
  void SizeSelection(int dx, int dy);
  void MoveSelection(bool byGrid, int dx, int dy);

  bool FSkipPaintWindow = false;
  Extended FBandHeader = 5 * rp01cm;
  gfx::TCanvas* FCanvas = nullptr;
  TrptCursorType FCT = ct0;
  bool FDblClicked = false;
  bool FDisableUpdate = false;
  bool FFreeBandsPlacement = false;
  int FGapBetweenBands = 0;
  bool FGridAlign = true;
  bool FGridLCD = false;
  TrptGridType FGridType = gt1cm;
  Extended FGridX = rp01cm;
  Extended FGridY = rp01cm;
  TrptInsertion FInsertion;
  Extended FLastMousePointX = 0;
  Extended FLastMousePointY = 0;
  gfx::TRect FMargins{};
  // The sheet behind the surface; a sibling under the same owner, which may
  // free it first.
  TMarginsPanel* FMarginsPanel = nullptr;
  TrptDesignMode FMode = dmSelect;
  TrptDesignMode1 FMode1 = dmNone;
  bool FModifyFlag = false;
  bool FMouseDown = false;
  rtl::TList* FObjects = nullptr;
  Extended FOffsetX = 0;
  Extended FOffsetY = 0;
  TrptPage* FPage = nullptr;
  int FPageHeight = 0;
  int FPageWidth = 0;
  Extended FScale = 1;
  TrptRect FScaleRect;
  TrptRect FScaleRect1;
  TrptSelectedObjectsList* FSelectedObjects = nullptr;
  std::vector<TrptAlign> FSavedAlign;
  gfx::TRect FSelectionRect{};
  bool FShowBandCaptions = true;
  bool FShowEdges = true;
  bool FShowGrid = true;
  TrptBand* FSizedBand = nullptr;
  std::unique_ptr<TrptComponentEditorsList> FInPlaceditorsList;
  TrptComponent* FLastObjectOver = nullptr;
  bool FPopUpActive = false;
  ui::TXorOverlay FOverlay{this};
  // The last client point the pointer was seen at.
  gfx::TPoint FLastClientPoint{};
  // The line cross as drawn (client pixels), to take it away again.
  bool FLineCrossOn = false;
  ui::TOverlayFigure FLineCross[3];
  bool FSelectionRectOn = false;
  // What a drag leaves in place, drawn once (workspacepaint.cpp).
  std::unique_ptr<TrptDragLayer> FDragLayer;
  // Which objects DrawObjects draws: all, those a drag leaves in place, or
  // the dragged ones.
  enum TDrawPass { dpAll, dpStill, dpDragged };
  TDrawPass FDrawPass = dpAll;
  // The part of the surface the paint under way asks for, client pixels.
  QRegion FPaintRegion;
};

}  // namespace rpt
