// Where the designer window meets its page surface: the surface's
// questions answered (the document, the zoom, the data tree's drags, the
// size of new objects), the page shown on it, and an object the surface's
// insertion asks for made by the document, with what the window shows of
// it.
#pragma once

#include "report/designer/surface/surfacehost.h"

namespace rpt {

class TrptDesignerForm;

class TrptSurfaceLink : public TrptSurfaceHost {
 public:
  explicit TrptSurfaceLink(TrptDesignerForm& form) : FForm(form) {}

  TrptDesignerDocument& Document() const override;
  void ReloadPages(int index) override;
  void SetScale(Extended value) override;
  void WheelZoom(int wheelDelta) override;
  bool DataDropOf(rtl::TObject* source, TrptDataDrop& drop) const override;
  TrptPoint DefaultObjectSize() const override;

  // The surface shows `page`: on the sheet in the scroll box (report and
  // data pages, with the grid of their kind) or over a dialog page's own
  // form; the rulers take the units' grid and the page's guides.
  void ShowPage(TrptPage* page);
  // After a change made elsewhere: drawn again, the bands stacked.
  void Changed();
  // The selection deleted without the surface reporting it; the command
  // reports the change.
  void DeleteSelection();

  // The surface's insertion: the tool goes on (lines, the text tool) or
  // back to selecting, the document makes the object in the sample format,
  // the change is reported and the object's editor opens when the user
  // wants it so. A refused insertion ends the tool.
  void Insert();

 private:
  TrptDesignerForm& FForm;
};

}  // namespace rpt
