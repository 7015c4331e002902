// What the page surface asks of the window it sits in: the document it
// edits, the pages shown again, the zoom, what a drag from the window's
// data tree carries, and the size of an object made by a drop.
#pragma once

#include "platform/rtl/rtlfwd.h"
#include "report/designer/document/objectrequests.h"
#include "report/model/modelfwd.h"
#include "report/model/utils.h"

namespace rpt {

class TrptDesignerDocument;

class TrptSurfaceHost {
 public:
  virtual ~TrptSurfaceHost() = default;

  // The report being designed, with its page, objects and selection.
  virtual TrptDesignerDocument& Document() const = 0;
  // The page tabs again, showing the page of `index`.
  virtual void ReloadPages(int index) = 0;
  // The zoom of the surface: set (1 is 100 %), or stepped by a turn of the
  // wheel.
  virtual void SetScale(Extended value) = 0;
  virtual void WheelZoom(int wheelDelta) = 0;
  // The items a drag from `source` carries and the tree's choices for
  // them, into `drop` (its outline left as it is); false when `source` is
  // not the data tree.
  virtual bool DataDropOf(rtl::TObject* source, TrptDataDrop& drop) const = 0;
  // Width and height of an object made by a plain click or a drop, page
  // units.
  virtual TrptPoint DefaultObjectSize() const = 0;
};

}  // namespace rpt
