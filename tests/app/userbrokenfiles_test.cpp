// A user meets two files that cannot be read: in the preview, Open picks a
// prepared report that is no prepared report; later the report's template
// beside the program is damaged and "Report" is pressed, the template cut
// at half and then to its first 3,000 bytes. Each error box names the file
// it could not read; the pages shown before stay, and a template that cannot
// be read opens no preview.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QStringList>

#include "tests/app/usersession.h"
#include "tests/fixtures/files.h"

namespace {

using namespace apptest;

using UserOpensBrokenFiles = UserSession;

// The message box on top, or none.
QMessageBox* Box() {
  auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
  return box && box->isVisible() ? box : nullptr;
}

TEST_F(UserOpensBrokenFiles, EachErrorNamesTheFileItCouldNotRead) {
  const QString prepared = dir.filePath(QStringLiteral("last week.rp3"));
  testsupport::WriteAll(prepared, "not a prepared report, only these words\n");
  const QString report = dir.filePath(QStringLiteral("KorvQMrep_enH.re3"));
  QStringList told;
  QByteArray whole;
  int pagesBefore = 0, pagesAfter = 0;

  std::vector<UserStep> session = ToTheReport(2);
  AppendSteps(session,
              {
                  {"the preview", [] { return ReadyPreview() != nullptr; },
                   [&, this] {
                     pagesBefore = ReadyPreview()->Preview()->PageCount();
                     pdf = prepared;  // what the open dialog answers
                     ClickOn(ReadyPreview()->OpenB->Widget());
                   }},
                  {"the prepared report's error", [] { return Box() != nullptr; },
                   [&] {
                     told << Box()->text();
                     ClickOn(Box()->button(QMessageBox::Ok));
                   }},
                  {"the preview again",
                   [] {
                     return ReadyPreview() &&
                            QApplication::activeModalWidget() == ReadyPreview()->Widget();
                   },
                   [&] {
                     pagesAfter = ReadyPreview()->Preview()->PageCount();
                     Keys(ReadyPreview()->Preview()->Widget(), Qt::Key_Escape);
                   }},
                  {"the preview closed", [] { return Idle() && !Main()->rptReport1->Preview(); },
                   [&] {
                     // The template cut short, as a copy broken off half way leaves it.
                     whole = testsupport::ReadAll(report);
                     testsupport::WriteAll(report, whole.left(whole.size() / 2));
                     ClickOn(Main()->btnRaport->Widget());
                   }},
                  {"the template's error", [] { return Box() != nullptr; },
                   [&] {
                     told << Box()->text();
                     ClickOn(Box()->button(QMessageBox::Ok));
                   }},
                  {"the box closed", [] { return Idle(); },
                   [&] {
                     EXPECT_EQ(ReadyPreview(), nullptr);
                     // Its first 3,000 bytes only, as "head -c 3000" leaves it.
                     testsupport::WriteAll(report, whole.left(3000));
                     ClickOn(Main()->btnRaport->Widget());
                   }},
                  {"the shorter template's error", [] { return Box() != nullptr; },
                   [&] {
                     told << Box()->text();
                     ClickOn(Box()->button(QMessageBox::Ok));
                   }},
                  {"the second box closed", [] { return Idle(); },
                   [] {
                     EXPECT_EQ(ReadyPreview(), nullptr);
                     Main()->Widget()->close();
                   }},
              });
  UserSteps steps(std::move(session));
  if (!Run(steps)) return;

  ASSERT_EQ(told.size(), 3);
  EXPECT_TRUE(told[0].contains(prepared)) << told[0].toStdString();
  EXPECT_TRUE(told[1].contains(report)) << told[1].toStdString();
  EXPECT_TRUE(told[2].contains(report)) << told[2].toStdString();
  EXPECT_GT(pagesBefore, 0);
  EXPECT_EQ(pagesAfter, pagesBefore);
}

}  // namespace
