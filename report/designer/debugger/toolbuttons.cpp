/*
 * Gives the debugger's tool windows a common look: a window is set up once, then buttons are added
 * to the bar it returned.
 */
#include "report/designer/debugger/toolbuttons.h"

#include "platform/ui/forms.h"
#include "platform/ui/toolbar.h"
#include "report/designer/debugger/debuggerstrings.h"
#include "report/model/resources.h"

namespace rpt {

ui::TToolBar* rptSetUpDebuggerWindow(ui::TForm* form) {
  // Loaded first, so the calling form can fetch its caption and hints as soon as this returns.
  rptAddDebuggerStrings();
  form->SetFormStyle(ui::fsStayOnTop);
  form->SetBorderStyle(ui::bsSizeToolWin);
  form->SetBounds(0, 0, 300, 160);
  auto* bar = new ui::TToolBar(form);
  bar->SetName(QStringLiteral("ToolBar1"));
  bar->SetParent(form);
  bar->SetAlign(ui::alTop);
  bar->SetImages(rptGetResources()->MainButtonImages());
  return bar;
}

ui::TToolButton* rptAddDebuggerButton(ui::TToolBar* bar, const char* name, int image,
                                      ui::TNotifyEvent onClick) {
  // The bar's owner is the form, which therefore frees the button. The hint text is left for the
  // caller to set.
  auto* b = new ui::TToolButton(bar->Owner());
  b->SetName(QString::fromLatin1(name));
  b->SetImageIndex(image);
  b->SetShowHint(true);
  b->SetParent(bar);
  b->OnClick = std::move(onClick);
  return b;
}

}  // namespace rpt
