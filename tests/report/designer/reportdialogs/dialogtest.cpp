/*
 * Drives a modal dialog from inside its own event loop: the work is queued first, then the modal
 * call blocks until a result is set.
 */
#include "tests/report/designer/reportdialogs/dialogtest.h"

#include <QDir>
#include <QTimer>
#include <QWidget>

#include "platform/ui/forms.h"
#include "report/library/librarystart.h"
#include "tests/fixtures/testapp.h"

namespace dialogtest {

void DialogTest::SetUpTestSuite() {
  testsupport::App();
  rpt::rptStartLibrary();
}

void DialogTest::SetUp() { Record(); }

int DialogTest::RunModal(ui::TCustomForm* form, const std::function<void()>& act) {
  QTimer::singleShot(0, [form, act] {
    if (form->Visible()) {
      act();
    } else {
      ADD_FAILURE() << "the dialog did not show";
    }
    // A form still without a result is cancelled here, so an act that forgets to close it fails
    // the test instead of hanging it.
    if (form->ModalResult() == ui::mrNone) {
      ADD_FAILURE() << "the dialog stayed open";
      form->SetModalResult(ui::mrCancel);
    }
  });
  return form->ShowModal();
}

bool DialogTest::SavePicture(ui::TCustomForm* form, const QString& name) {
  QDir().mkpath(QStringLiteral("pictures"));
  return form->Widget()->grab().save(QStringLiteral("pictures/") + name + QStringLiteral(".png"));
}

}  // namespace dialogtest
