// The Find Text dialog typed into and confirmed as a user does: the
// confirmed text comes back fully selected the next time, a cancelled one
// does not, and the options are read after OK.
#include "report/widgets/searchdialog.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include "platform/ui/checklst.h"
#include "platform/ui/edits.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/groupbox.h"
#include "platform/ui/stdctrls.h"
#include "tests/fixtures/testapp.h"

using namespace rpt;

namespace {

[[maybe_unused]] const bool kApplicationMade = (testsupport::App(), true);

using TSearchForm = std::unique_ptr<TrptSearchDialog, ui::TFormDeleter>;

// Runs the dialog; `answer` acts on it once it is up.
int RunDialog(TrptSearchDialog* d, std::function<void(QLineEdit*)> answer) {
  QTimer::singleShot(0, [d, answer] { answer(qobject_cast<QLineEdit*>(d->TextE->Widget())); });
  return d->ShowModal();
}

TEST(SearchDialog, ConfirmedTextReturnsSelectedNextTime) {
  TSearchForm first(new TrptSearchDialog(nullptr));
  EXPECT_FALSE(first->ReplacePanel->Visible());
  const int result = RunDialog(first.get(), [&](QLineEdit* line) {
    EXPECT_EQ(first->Caption(), QStringLiteral("Find Text"));  // captions at show
    EXPECT_EQ(line->window()->focusWidget(), line);
    EXPECT_EQ(first->SearchL->Caption(), QStringLiteral("Search options"));
    QTest::keyClicks(line, QStringLiteral("Moisture"));
    QTest::mouseClick(qobject_cast<QCheckBox*>(first->CaseCB->Widget()), Qt::LeftButton);
    QDir().mkpath(QStringLiteral("pictures"));
    EXPECT_TRUE(first->Widget()->grab().save(QStringLiteral("pictures/report_search.png")));
    QTest::keyClick(line, Qt::Key_Return);
  });
  EXPECT_EQ(result, ui::mrOk);
  EXPECT_TRUE(first->CaseCB->Checked());
  EXPECT_FALSE(first->TopCB->Checked());
  EXPECT_EQ(first->TextE->Text(), QStringLiteral("Moisture"));
  EXPECT_EQ(rptLastSearchText(), QStringLiteral("Moisture"));

  TSearchForm second(new TrptSearchDialog(nullptr));
  EXPECT_EQ(RunDialog(second.get(),
                      [&](QLineEdit* line) {
                        EXPECT_EQ(line->text(), QStringLiteral("Moisture"));
                        EXPECT_EQ(line->selectedText(), QStringLiteral("Moisture"));
                        QTest::keyClicks(line, QStringLiteral("Wheat"));  // replaces it
                        QTest::keyClick(line, Qt::Key_Escape);
                      }),
            ui::mrCancel);
  // Cancelled: the kept text stays.
  EXPECT_EQ(rptLastSearchText(), QStringLiteral("Moisture"));
  EXPECT_EQ(second->TextE->Text(), QStringLiteral("Wheat"));
}

}  // namespace
