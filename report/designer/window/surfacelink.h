// Where the designer window answers its page surface: the surface's
// questions (the document, the zoom, the data tree's drags), and an object
// the surface's insertion asks for made by the document, with what the
// window shows of it.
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

  // The surface's insertion: the tool goes on (lines, the text tool) or
  // back to selecting, the document makes the object in the sample format,
  // the change is reported and the object's editor opens when the user
  // wants it so. A refused insertion ends the tool.
  void Insert();

 private:
  TrptDesignerForm& FForm;
};

}  // namespace rpt
