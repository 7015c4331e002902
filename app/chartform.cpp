#include "app/chartform.h"

#include "platform/rtl/published.h"

namespace app {

TWykresForm* WykresForm = nullptr;

RTL_CLASS_INFO(TWykresForm, ui::TForm)
void TWykresForm::DescribeClass(rtl::TClassBuilder<TWykresForm>&) {}

TWykresForm::TWykresForm(rtl::TComponent* owner) : ui::TForm(owner) {
  InitForm(QStringLiteral("chartform"));
}

TWykresForm::~TWykresForm() = default;

}  // namespace app
