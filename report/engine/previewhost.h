// What the prepared pages ask of the preview that shows them while they
// answer its mouse events (TrptPreviewPages::ObjectOver): the preview
// control implements IrptPreviewHost and is the report's Preview.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/graphics/types.h"
#include "platform/rtl/rtlfwd.h"
#include "platform/rtl/ustring.h"
#include "report/model/editors.h"
#include "report/model/modelfwd.h"

namespace rpt {

using rtl::String;

class TrptCustomPreviewPages;
class TrptReport;

// The events the preview hands on.
enum TrptMouseIntEvents {
  meClick,
  meDbClick,
  meMouseMove,
  meMouseUp,
  meMouseDown,
  meDragOver,
  meDragDrop,
  meMouseWheel
};

// One preview event and what ObjectOver answers for it.
struct TrptPreviewEventParams {
  TrptMouseIntEvents EventType = meMouseMove;
  // The cursor to show (set by ObjectOver; 0 is the default arrow).
  std::int16_t Cursor = 0;
  // Set for mouse-down, drag and wheel events: whether the object took it.
  bool Result = false;
  // Drag events.
  rtl::TObject* DragSource = nullptr;
  TrptDragState DragState = dsDragMove;
  bool Accept = false;
  // Wheel events.
  int WheelDelta = 0;
  gfx::TPoint MousePos;
};

// Cursors the pages set.
constexpr std::int16_t rptCursorDefault = 0;
constexpr std::int16_t rptCursorHandPoint = -21;

class IrptPreviewHost {
 public:
  virtual ~IrptPreviewHost() = default;
  // The interactive parameters the preview hands to objects (its window,
  // editors and selection).
  virtual void SetDefaultEventParams(TrptInteractiveEventsParams& params) = 0;
  // Whether the preview shows its selection button.
  virtual bool SelectionEnabled() const = 0;
  // Whether objects' hints are shown.
  virtual bool UseReportHints() const = 0;
  // Shows `hint` at the device point (empty: hides it).
  virtual void ShowHint(const String& hint, int x, int y) = 0;
  // Shows the 1-based page `pageNo` scrolled to `top` (page pixels).
  virtual void ShowPage(int pageNo, int top) = 0;
  // Switches to the tab named `name`; false when there is none.
  virtual bool SwitchToTab(const String& name) = 0;
  // Shows a prepared detail report in a new tab named `name`.
  virtual void AddTab(std::unique_ptr<TrptReport> report, const String& name,
                      const String& caption) = 0;
  // Shows prepared pages of this preview's report in a new tab.
  virtual void AddTab(std::unique_ptr<TrptCustomPreviewPages> pages, const String& name,
                      const String& caption) = 0;
  // Prepares the report again (after a drill-down group changed).
  virtual void RefreshReport() = 0;
  virtual void Repaint() = 0;
  // The rebuilt page is about to be freed with its objects: whatever the
  // preview keeps of them goes.
  virtual void PageObjectsReleased(TrptComponent* page) {}
};

}  // namespace rpt
