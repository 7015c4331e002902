// A user clicks the template's title on the design surface and reads its
// name and text in the status bar; then saves with "Save As" through the
// desktop's file dialog over the template itself: the dialog asks first,
// "No" leaves the template as it was, and the designer closes without
// saving.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

#include "platform/ui/actnlist.h"
#include "platform/ui/statusbar.h"
#include "report/designer/window/designerform.h"
#include "report/model/reportpage.h"
#include "tests/app/usersession.h"

namespace {

using namespace apptest;
using rpt::TrptDesignerForm;

using UserSavesOverTheTemplate = UserSession;

// The active modal window is the topmost one, so this gives null while a message box stands over
// the dialog. That lets a later step wait for the dialog to come back after the question.
QFileDialog* SaveDialog() {
  auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
  return dialog && dialog->isVisible() ? dialog : nullptr;
}
// Matches any visible message box, the overwrite question and the designer's save question alike;
// the order of the steps tells them apart.
QMessageBox* Question() {
  auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
  return box && box->isVisible() ? box : nullptr;
}

// The steps are only gathered here and run inside Run, so their lambdas may hold the test's locals
// by reference.
TEST_F(UserSavesOverTheTemplate, IsAskedFirstAndSeesTheTitleInTheStatusBar) {
  const QString templ = dir.filePath(QStringLiteral("KorvQMrep_enH.re3"));
  // A file that can't be opened reads as empty, the same as an empty file.
  const auto read = [&templ] {
    QFile f(templ);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  };
  const QByteArray original = read();
  QString status, question;
  std::vector<UserStep> session = ToTheDesigner(1);
  session.insert(
      session.end(),
      {
          {"the designer", [] { return OpenDesigner() && OpenDesigner()->Workspace; },
           [&] {
             TrptDesignerForm* d = OpenDesigner();
             rpt::TrptMemoView* title =
                 FindMemo(d->Page(), QStringLiteral("Grain moisture measurements"));
             // A failed ASSERT leaves only this lambda; the session itself goes on to wait for its
             // next step.
             ASSERT_NE(title, nullptr);
             // A point 20 right of and 5 below the title's top left corner, so the click doesn't
             // fall on its edge.
             const QPoint at = At(d, double(title->AbsLeft()) + 20, double(title->AbsTop()) + 5);
             MoveTo(Surface(d), at);
             ClickOn(Surface(d), at);
           }},
          {"the title selected",
           [] {
             TrptDesignerForm* d = OpenDesigner();
             return d && d->SelectedObjects().Count() == 1;
           },
           [&] {
             TrptDesignerForm* d = OpenDesigner();
             status = d->StatusBar->Panels()->Items(2)->Text();
             // The desktop's own file dialog, not the session's answer.
             ui::SetFileDialogHook({});
             // The hook from SetUp has to be gone before this: it returns false while `pdf` is
             // empty, as it is here. TearDown puts the earlier hook back.
             d->SaveAsCmd->Execute();
           }},
          {"the save dialog", [] { return SaveDialog() != nullptr; },
           [&] {
             QFileDialog* dialog = SaveDialog();
             // The object name Qt gives the name field of its own file dialog.
             auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
             ASSERT_NE(edit, nullptr);
             // The template's name typed without its extension.
             edit->setText(dir.filePath(QStringLiteral("KorvQMrep_enH")));
             ClickOn(dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Save));
           }},
          {"the question", [] { return Question() != nullptr; },
           [&] {
             // Read before the click, which closes the box.
             question = Question()->text();
             ClickOn(Question()->button(QMessageBox::No));
           }},
          {"the save dialog again", [] { return SaveDialog() != nullptr; },
           [] {
             ClickOn(
                 SaveDialog()->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel));
           }},
          {"the designer again", [] { return DesignerOnTop(); },
           [] { Keys(Surface(OpenDesigner()), Qt::Key_X, Qt::AltModifier); }},
          {"the save question or the preview",
           [] { return Question() || (!OpenDesigner() && ReadyPreview()); },
           [] {
             // The step also comes when the designer closed without asking, and then there is no
             // box to answer.
             if (QMessageBox* box = Question())
               if (QAbstractButton* no = box->button(QMessageBox::No)) ClickOn(no);
           }},
      });
  AppendSteps(session, FromTheDesigner());
  UserSteps steps(std::move(session));
  // Run has already recorded the failure, and the strings may not have been filled.
  if (!Run(steps)) return;
  EXPECT_TRUE(status.startsWith(QStringLiteral("Memo"))) << status.toStdString();
  EXPECT_TRUE(status.contains(QStringLiteral(": Grain moisture measurements")))
      << status.toStdString();
  // The name was typed without .re3, so the question names the completed file.
  EXPECT_TRUE(question.contains(QStringLiteral("KorvQMrep_enH.re3"))) << question.toStdString();
  // Two failed reads would compare equal below.
  ASSERT_FALSE(original.isEmpty());
  EXPECT_EQ(read(), original);
  EXPECT_TRUE(apptest::Errors().isEmpty()) << apptest::Errors().join(u'\n').toStdString();
}

}  // namespace
