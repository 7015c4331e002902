// The subreport placeholder: a frame on a band that makes the engine print
// another report page in its place. The placeholder itself is never printed.
#pragma once

#include "report/model/modelfwd.h"
#include "report/model/view.h"

namespace rpt {

// What a report page that a subreport prints offers it: the link back.
class IrptSubreportPage {
 public:
  virtual ~IrptSubreportPage() = default;
  virtual void SetSubReport(TrptSubreport* value) = 0;
  virtual TrptSubreport* SubReport() const = 0;
};

class TrptSubreport : public TrptView {
  RTL_CLASS(TrptSubreport)
 public:
  explicit TrptSubreport(rtl::TComponent* owner);
  ~TrptSubreport() override;

  // The view's drawing, then the object's name in its font.
  void Draw(gfx::TCanvas* canvas, Extended scaleX, Extended scaleY, Extended offsetX,
            Extended offsetY) override;
  String GetDescription() const override;

  // The report page printed in this object's place (published as "Page";
  // Page() stays the page this object sits on).
  TrptComponent* SubPage() const { return FPage; }
  // Stores the page and links the page back to this object.
  void SetSubPage(TrptComponent* value);
  bool PrintOnParent() const { return FPrintOnParent; }
  void SetPrintOnParent(bool value) { FPrintOnParent = value; }

 protected:
  void Notification(rtl::TComponent* component, rtl::TOperation operation) override;

 private:
  TrptComponent* FPage = nullptr;
  bool FPrintOnParent = false;
};

}  // namespace rpt
