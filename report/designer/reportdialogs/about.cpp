/*
 * Fills the about box with texts in the current language and opens its web and mail labels through
 * the desktop. The constructor loads the form, keeps the version number found in it, then sets the
 * captions; a click is told apart by the label's tag, and Escape closes the box.
 */
#include "report/designer/reportdialogs/about.h"

#include "platform/rtl/published.h"
#include "platform/shell/shell.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/keys.h"
#include "platform/ui/stdctrls.h"
#include "report/designer/reportdialogs/dialogstrings.h"
#include "report/widgets/libraryforms.h"

namespace rpt {

RTL_CLASS_INFO(TrptAboutForm, TrptBaseForm)
void TrptAboutForm::DescribeClass(rtl::TClassBuilder<TrptAboutForm>& c) {
  using F = TrptAboutForm;
  // Publishes the controls and handlers by name; the constructor uses them as soon as
  // InitLibraryForm returns.
  c.Property("Bevel", &F::Bevel);
  c.Property("NameL", &F::NameL);
  c.Property("VersionL", &F::VersionL);
  c.Property("MarkL", &F::MarkL);
  c.Property("CreditsL", &F::CreditsL);
  c.Property("VisitL", &F::VisitL);
  c.Property("WebL", &F::WebL);
  c.Property("SalesL", &F::SalesL);
  c.Property("SalesMailL", &F::SalesMailL);
  c.Property("SupportL", &F::SupportL);
  c.Property("SupportMailL", &F::SupportMailL);
  c.Property("OkB", &F::OkB);
  c.Method("LabelClick", &F::LabelClick);
  c.Method("FormKeyDown", &F::FormKeyDown);
}

TrptAboutForm::TrptAboutForm(rtl::TComponent* owner) : TrptBaseForm(owner) {
  rptAddReportDialogStrings();
  InitLibraryForm(this, QStringLiteral("TrptAboutForm"));
  // The bare number must be saved after the form is loaded and before UpdateResouces overwrites
  // that caption. Later updates build on the saved number, so the word before it is never
  // repeated.
  FVersionNumber = VersionL->Caption();
  UpdateResouces();
}

TrptAboutForm::~TrptAboutForm() = default;

void TrptAboutForm::UpdateResouces() {
  SetCaption(rptGetStr(QStringLiteral("2600")));
  VersionL->SetCaption(rptGetStr(QStringLiteral("2605")) + QLatin1Char(' ') + FVersionNumber);
  CreditsL->SetCaption(rptGetStr(QStringLiteral("2604")));
  VisitL->SetCaption(rptGetStr(QStringLiteral("2601")));
  SalesL->SetCaption(rptGetStr(QStringLiteral("2602")));
  SupportL->SetCaption(rptGetStr(QStringLiteral("2603")));
  OkB->SetCaption(rptGetStr(QStringLiteral("1")));
}

void TrptAboutForm::LabelClick(rtl::TObject* sender) {
  auto* label = dynamic_cast<ui::TLabel*>(sender);
  if (!label) return;
  // The caption itself is the target, which is why UpdateResouces leaves the web and mail labels
  // alone. Other tags do nothing.
  if (label->Tag() == 1) shell::ShellOpen(label->Caption());
  if (label->Tag() == 2) shell::ShellOpen(QStringLiteral("mailto:") + label->Caption());
}

void TrptAboutForm::FormKeyDown(rtl::TObject*, rtl::Word& key, ui::TShiftState) {
  if (key != ui::VK_ESCAPE) return;
  SetModalResult(ui::mrCancel);
  // Clearing the key marks it as handled, so it is not processed further.
  key = 0;
}

}  // namespace rpt
