// The chart window: temperature and moisture over time of the results of
// the current page's device type. Its contents join with the chart
// component; until then it is an empty window of its designed size.
#pragma once

#include "platform/ui/forms.h"

namespace app {

class TWykresForm : public ui::TForm {
  RTL_CLASS(TWykresForm)
 public:
  explicit TWykresForm(rtl::TComponent* owner);
  ~TWykresForm() override;
};

extern TWykresForm* WykresForm;

}  // namespace app
