// The small report windows answered as a user would: the password typed
// and confirmed with Enter, the inheritance question answered by a click,
// the dialog page's form refusing to close and reporting moves, the pop-up
// form going away when it loses the focus.
#include "report/widgets/reportdialogs.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include "platform/graphics/imglist.h"
#include "platform/ui/edits.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/paintbox.h"
#include "platform/ui/radiobutton.h"
#include "platform/ui/stdctrls.h"
#include "tests/fixtures/testapp.h"

using namespace rpt;

namespace {

// Opens the small report windows and answers them with real keys, clicks and window messages, then
// reads the result from their controls. A modal window blocks the test inside ShowModal, so its
// answers are queued on a timer beforehand and run in the modal event loop. The dialog page's form
// and the pop-up are shown without blocking and are driven step by step. The dialog form reports
// back to a stand-alone page object that records what it is told.
[[maybe_unused]] const bool kApplicationMade = (testsupport::App(), true);

// Renders the window into a picture under the working directory. The folder is made first because
// saving a pixmap creates none; a failed save marks the test failed but lets it go on.
void SavePicture(ui::TControl* window, const char* name) {
  QDir().mkpath(QStringLiteral("pictures"));
  EXPECT_TRUE(window->Widget()->grab().save(QStringLiteral("pictures/") + QLatin1String(name)));
}

TEST(ReportDialogs, PasswordTypedAndConfirmedWithEnter) {
  std::unique_ptr<TrptPasswordForm, ui::TFormDeleter> form(new TrptPasswordForm(nullptr));
  // Queued before ShowModal, which returns only once the window is closed. Capturing by reference
  // holds because form lives until after that return.
  QTimer::singleShot(0, [&] {
    auto* line = qobject_cast<QLineEdit*>(form->PasswordE->Widget());
    EXPECT_EQ(line->echoMode(), QLineEdit::Password);
    EXPECT_EQ(form->Caption(), QStringLiteral("Password"));
    EXPECT_EQ(form->PasswordL->Caption(), QStringLiteral("Enter the password:"));
    SavePicture(form.get(), "report_password.png");
    line->setFocus();
    QTest::keyClicks(line, QStringLiteral("s3cret"));
    QTest::keyClick(line, Qt::Key_Return);
  });
  EXPECT_EQ(form->ShowModal(), ui::mrOk);
  EXPECT_EQ(form->PasswordE->Text(), QStringLiteral("s3cret"));
}

TEST(ReportDialogs, InheritQuestionAnsweredRename) {
  std::unique_ptr<TrptInheritErrorForm, ui::TFormDeleter> form(new TrptInheritErrorForm(nullptr));
  QTimer::singleShot(0, [&] {
    EXPECT_EQ(form->Caption(), QStringLiteral("Inherit error"));
    // Delete is the choice at the start, so the click on Rename must also clear it; both are read
    // again after OK.
    EXPECT_TRUE(form->DeleteRB->Checked());
    SavePicture(form.get(), "report_inherit_error.png");
    QTest::mouseClick(qobject_cast<QRadioButton*>(form->RenameRB->Widget()), Qt::LeftButton);
    QTest::mouseClick(form->OkB->Widget(), Qt::LeftButton);
  });
  EXPECT_EQ(form->ShowModal(), ui::mrOk);
  EXPECT_TRUE(form->RenameRB->Checked());
  EXPECT_FALSE(form->DeleteRB->Checked());
  EXPECT_EQ(form->RenameRB->Widget()->accessibleName(), QStringLiteral("Rename duplicates"));
  EXPECT_EQ(form->ImageList1->Count(), 1);
}

// A dialog page as the form sees it.
class TPage : public rtl::TComponent, public TrptDialogPageLink {
 public:
  using rtl::TComponent::TComponent;
  void UpdateDialogPPI(int newPPI) override { PPIs << newPPI; }
  // The resolutions in the order they were reported, so last() is the newest.
  QList<int> PPIs;
};

TEST(ReportDialogs, DialogFormRefusesToCloseAndReportsMoves) {
  TPage page(nullptr);
  // The form gets the page as its link but has no owner, which leaves the smart pointer to free
  // it. The page is declared first and so outlives the form.
  std::unique_ptr<TrptDialogForm, ui::TFormDeleter> form(new TrptDialogForm(&page));
  EXPECT_EQ(form->Owner(), nullptr);
  EXPECT_EQ(form->DialogPageControl(), &page);
  EXPECT_FALSE(form->ThreadSafe());
  EXPECT_TRUE(form->KeyPreview());  // from its description
  int modified = 0;
  form->OnModify = [&](rtl::TObject*) { ++modified; };
  form->Show();
  // With no OnCloseQuery handler set, the form turns the request down and stays visible. Once a
  // handler that allows closing is set below, the same call hides it.
  form->Close();
  EXPECT_TRUE(form->Visible());
  // Windows sends this message once when the user ends a move or resize, so one drag counts as one
  // modification.
  form->Perform(WM_EXITSIZEMOVE);
  EXPECT_EQ(modified, 1);
  EXPECT_EQ(form->Perform(ui::WM_GETDLGCODE), ui::DLGC_WANTARROWS | ui::DLGC_WANTTAB);
  SendPPIMessage(form.get(), 120);
  EXPECT_EQ(page.PPIs.last(), 120);  // after the screen's at creation
  SendPPIMessage(form.get(), 96);
  // The page puts its own close handler in.
  form->OnCloseQuery = [](rtl::TObject*, bool& canClose) { canClose = true; };
  form->Close();
  EXPECT_FALSE(form->Visible());
}

TEST(ReportDialogs, ThreadSafeDialogFormReadsNoDescription) {
  TPage page(nullptr);
  // The tag has to be on the page before the form is built: the form is already ThreadSafe when
  // its constructor returns.
  page.SetTag(rptThreadSafeDialogTag);
  std::unique_ptr<TrptDialogForm, ui::TFormDeleter> form(new TrptDialogForm(&page));
  EXPECT_TRUE(form->ThreadSafe());
  EXPECT_TRUE(form->Created());
  EXPECT_EQ(form->Width(), 116);
}

TEST(ReportDialogs, PopupGoesWhenItLosesTheFocusAndIsNotReopenedAtOnce) {
  auto* popup = new TrptPopupForm(nullptr);  // frees itself
  // The pop-up deletes itself, which leaves the plain pointer dangling. QPointer turns null when
  // the widget dies, so the end can be checked without touching popup.
  QPointer<QWidget> widget = popup->Widget();
  EXPECT_EQ(popup->Width(), 658);
  popup->Show();
  QApplication::setActiveWindow(popup->Widget());
  ASSERT_TRUE(popup->Active());
  std::unique_ptr<ui::TForm, ui::TFormDeleter> other(new ui::TForm(nullptr));
  other->Show();
  // Activating another window takes the focus from the pop-up and starts its closing. The wait
  // below runs the event loop before the widget is expected to be gone.
  QApplication::setActiveWindow(other->Widget());
  EXPECT_FALSE(rptPopupMayOpen(50));  // the click that closed it
  QTest::qWait(10);
  EXPECT_TRUE(widget.isNull());
  QTest::qWait(60);
  EXPECT_TRUE(rptPopupMayOpen(50));
}

}  // namespace
