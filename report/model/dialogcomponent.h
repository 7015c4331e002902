// A non-visual object of a dialog page or of the data page (datasets and
// database connections derive from it): never printed, shown as a 28 x 28
// pixel icon with its name under it.
#pragma once

#include <memory>

#include "platform/rtl/rtlfwd.h"
#include "report/model/reportcomponent.h"

namespace rpt {

// The object-image index the report-object registry lists for exactly this
// class, -1 when it lists none; the registry installs the lookup when it is
// made. Without a lookup every class has none.
using TrptButtonImageLookup = int (*)(const rtl::TClassInfo* cls);
void rptSetButtonImageLookup(TrptButtonImageLookup lookup);
int rptButtonImageIndex(const rtl::TClassInfo* cls);

class TrptDialogComponent : public TrptReportComponent {
  RTL_CLASS(TrptDialogComponent)
 public:
  // Not printed; 28 x 28.
  explicit TrptDialogComponent(rtl::TComponent* owner);
  // Frees the wrapped component first.
  ~TrptDialogComponent() override;

  // Square with a raised edge, the class's icon and the name centred under it.
  void Draw(gfx::TCanvas* canvas, Extended scaleX, Extended scaleY, Extended offsetX,
            Extended offsetY) override;
  // The icon's place ("pLeft", "pTop", rounded) while the object belongs to
  // a report.
  void DefineProperties(rtl::TFiler* filer) override;

  // The wrapped non-visual component, owned.
  rtl::TComponent* Component() const { return FComponent.get(); }
  void SetComponent(std::unique_ptr<rtl::TComponent> component);
  rtl::Integer ImageIndex() const { return FImageIndex; }
  void SetImageIndex(rtl::Integer value) { FImageIndex = value; }

 protected:
  std::unique_ptr<rtl::TComponent> FComponent;
  rtl::Integer FImageIndex = -1;
};

}  // namespace rpt
