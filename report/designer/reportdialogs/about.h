// The about box: the report library's name, version and where to reach
// its makers; the web page and mail labels open through the desktop.
#pragma once

#include "platform/ui/uifwd.h"
#include "report/widgets/baseform.h"

namespace rpt {

class TrptAboutForm : public TrptBaseForm {
  RTL_CLASS(TrptAboutForm)
 public:
  explicit TrptAboutForm(rtl::TComponent* owner);
  ~TrptAboutForm() override;

  // A label with tag 1 opens its text as a web page, one with tag 2 as a
  // mail address.
  void LabelClick(rtl::TObject* sender);
  void FormKeyDown(rtl::TObject* sender, rtl::Word& key, ui::TShiftState shift);

  ui::TPanel* Bevel = nullptr;
  ui::TLabel* NameL = nullptr;
  ui::TLabel* VersionL = nullptr;
  ui::TLabel* MarkL = nullptr;
  ui::TLabel* CreditsL = nullptr;
  ui::TLabel* VisitL = nullptr;
  ui::TLabel* WebL = nullptr;
  ui::TLabel* SalesL = nullptr;
  ui::TLabel* SalesMailL = nullptr;
  ui::TLabel* SupportL = nullptr;
  ui::TLabel* SupportMailL = nullptr;
  ui::TButton* OkB = nullptr;

 protected:
  void UpdateResouces() override;

 private:
  // The library's version as the form gives it ("2.0.0"), shown after the
  // word "Version" of the language in force.
  String FVersionNumber;
};

}  // namespace rpt
