/*
 * Keeps one hidden form for the process and answers two messages that make or destroy a control's
 * native window. The form can be freed from two sides: the library's finalizer calls the free
 * function, and a component owned by the application calls it from its destructor. Each side
 * clears the static pointer to an object before deleting it, so the side that comes second finds
 * nothing left to do.
 */
#include "report/widgets/parentform.h"

#include <QWidget>
#include <QWindow>

#include "platform/rtl/published.h"
#include "platform/ui/application.h"
#include "report/model/registration.h"

namespace rpt {

namespace {

TParentForm*& HiddenForm() {
  static TParentForm* form = nullptr;
  return form;
}

// Owned by the application object: frees the hidden form when the
// application goes, while Qt is still there.
class TParentFormFinalizer : public rtl::TComponent {
 public:
  explicit TParentFormFinalizer(rtl::TComponent* owner) : rtl::TComponent(owner) {}
  ~TParentFormFinalizer() override {
    // Cleared first, or rptFreeHiddenParentForm would delete this object again while it is being
    // destroyed.
    if (Finalizer() == this) Finalizer() = nullptr;
    rptFreeHiddenParentForm();
  }
  static TParentFormFinalizer*& Finalizer() {
    static TParentFormFinalizer* finalizer = nullptr;
    return finalizer;
  }
};

}  // namespace

RTL_CLASS_INFO(TParentForm, ui::TForm)
void TParentForm::DescribeClass(rtl::TClassBuilder<TParentForm>&) {}

TParentForm::TParentForm(rtl::TComponent* owner) : ui::TForm(owner) {}

void TParentForm::WndProc(ui::TMessage& message) {
  if (message.Msg == WM_RPT_CREATEHANDLE || message.Msg == WM_RPT_DESTROYHANDLE) {
    auto* control = reinterpret_cast<ui::TWinControl*>(message.WParam);
    QWidget* widget = control ? control->Widget() : nullptr;
    if (widget && message.Msg == WM_RPT_CREATEHANDLE) {
      // Asking for the id makes Qt create the native window; the value is not needed.
      widget->winId();
    } else if (widget) {
      if (QWindow* window = widget->windowHandle()) window->destroy();
    }
    return;
  }
  ui::TForm::WndProc(message);
}

TParentForm* rptHiddenParentForm() {
  TParentForm*& form = HiddenForm();
  if (!form) {
    form = new TParentForm(nullptr);  // freed by rptFreeHiddenParentForm
    form->Widget()->winId();
    rptAddFinalizer(rptFreeHiddenParentForm);
    if (ui::Application && !TParentFormFinalizer::Finalizer())
      TParentFormFinalizer::Finalizer() = new TParentFormFinalizer(ui::Application);
  }
  return form;
}

void rptFreeHiddenParentForm() {
  TParentForm* form = HiddenForm();
  if (!form) return;
  HiddenForm() = nullptr;
  // Counts down so that the remaining indexes stay valid as each detach shortens the list.
  for (int i = form->ControlCount() - 1; i >= 0; --i) form->Controls(i)->SetParent(nullptr);
  form->Free();
  if (TParentFormFinalizer* finalizer = TParentFormFinalizer::Finalizer()) {
    TParentFormFinalizer::Finalizer() = nullptr;
    delete finalizer;
  }
}

}  // namespace rpt
