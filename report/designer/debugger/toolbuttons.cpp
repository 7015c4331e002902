#include "report/designer/debugger/toolbuttons.h"

#include "platform/ui/toolbar.h"

namespace rpt {

ui::TToolButton* rptAddDebuggerButton(ui::TToolBar* bar, const char* name, int image,
                                      ui::TNotifyEvent onClick) {
  auto* b = new ui::TToolButton(bar->Owner());
  b->SetName(QString::fromLatin1(name));
  b->SetImageIndex(image);
  b->SetShowHint(true);
  b->SetParent(bar);
  b->OnClick = std::move(onClick);
  return b;
}

}  // namespace rpt
