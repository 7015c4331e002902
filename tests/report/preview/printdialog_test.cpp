// The print dialog over a private print service with two queues: opened
// from a report's print options, driven with clicks and keys, and closed
// with OK or Cancel; typed copies and pages that cannot be used are told
// to the user and keep the dialog open.
#include "report/preview/printdialog.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <functional>

#include "platform/ui/checklst.h"
#include "platform/ui/combobox.h"
#include "platform/ui/edits.h"
#include "platform/ui/filedialogs.h"
#include "platform/ui/groupbox.h"
#include "platform/ui/radiobutton.h"
#include "platform/ui/stdctrls.h"
#include "report/engine/report.h"
#include "report/model/messageboxes.h"
#include "report/model/printers.h"
#include "report/model/resources.h"
#include "report/widgets/captionroom.h"
#include "tests/fixtures/printqueue.h"
#include "tests/fixtures/testapp.h"
#include "tests/report/preview/previewfixture.h"

using namespace rpt;
using previewtest::Click;
using previewtest::Later;
using previewtest::Pick;
using previewtest::Type;

namespace {

// The comma expression calls testsupport::App() for its effect and stores true, so the call runs
// while the file's globals are initialised, ahead of the test bodies. Qt needs an application
// object before the first widget is built, and the dialogs below are widgets.
[[maybe_unused]] const bool kApplicationMade = (testsupport::App(), true);

using TPrintForm = std::unique_ptr<TrptPrintDialog, ui::TFormDeleter>;

class PrintDialogTest : public previewtest::ReportDialogTest {
 protected:
  // Blocks until the dialog closes: `act` is queued on a zero timer and runs inside the modal
  // loop. Each `act` must therefore end in a click that closes the dialog, and it may capture the
  // test's locals by reference, as they outlive the loop.
  int Run(TrptPrintDialog* d, std::function<void()> act) {
    // Set before showing, since the dialog reads the report's options and stores the choices
    // there.
    d->AReport = Report.get();
    return RunModal(d, std::move(act));
  }
};

TEST_F(PrintDialogTest, ShowsTheOptionsAndStoresTheChoices) {
  // A reference into the report, so the checks after the dialog see what OK has written. The
  // values set here differ from the ones expected later, which makes an option that was not stored
  // show up.
  TrptPrintOptions& o = *Report->PrintOptions();
  o.Copies = 3;
  o.Collate = false;
  o.PageNumbers = QStringLiteral("2-3");
  o.PrintPages = ppOdd;
  o.Reverse = true;
  TPrintForm d(new TrptPrintDialog(nullptr));
  // The duplex mode travels in a field of the dialog, not in the report's print options: it is set
  // before the run and read back from the same field afterwards.
  d->ADuplexMode = dmHorizontal;
  const int result = Run(d.get(), [&] {
    EXPECT_EQ(d->Caption(), QStringLiteral("Print"));
    EXPECT_EQ(d->CopiesE->Text(), QStringLiteral("3"));
    EXPECT_FALSE(d->CollateCB->Checked());
    EXPECT_TRUE(d->PageNumbersRB->Checked());
    EXPECT_EQ(d->PrintPagesCB->ItemIndex(), int(ppOdd));
    EXPECT_EQ(d->OrderCB->SelectedText(), QStringLiteral("Reverse (9-1)"));  // "!" dropped
    EXPECT_EQ(d->DuplexCB->SelectedText(), QStringLiteral("Horizontal"));
    EXPECT_EQ(d->PrintersCB->SelectedText(), QStringLiteral("office"));
    EXPECT_FALSE(d->PagPageSizeCB->Enabled());  // print mode Default
    // The user's choices.
    Type(d->CopiesE, QStringLiteral("2"));
    // Collate starts false, so this one click turns it on.
    Click(d->CollateCB);
    // The page size box has to follow the print mode at once, while the dialog is open, so it is
    // checked straight after the pick.
    Pick(d->PrintModeCB, QStringLiteral("Scale"));
    EXPECT_TRUE(d->PagPageSizeCB->Enabled());
    EXPECT_EQ(d->PagPageSizeCB->SelectedText(), QStringLiteral("A4"));
    Pick(d->PrintPagesCB, QStringLiteral("Even pages"));
    Pick(d->OrderCB, QStringLiteral("Direct (1-9)"));
    Pick(d->DuplexCB, QStringLiteral("Vertical"));
    // Choosing all pages must also drop the old list: PageNumbers goes from "2-3" to an empty
    // string.
    Click(d->AllRB);
    // The picture goes below the working directory; mkpath also succeeds when the folder is
    // already there.
    QDir().mkpath(QStringLiteral("pictures"));
    EXPECT_TRUE(d->Widget()->grab().save(QStringLiteral("pictures/report_printdialog.png")));
    Click(d->OkB);
  });
  EXPECT_EQ(result, ui::mrOk);
  EXPECT_EQ(o.Copies, 2);
  EXPECT_TRUE(o.Collate);
  EXPECT_EQ(o.PageNumbers, QString());
  EXPECT_EQ(o.PrintPages, ppEven);
  EXPECT_FALSE(o.Reverse);
  EXPECT_EQ(o.PrintMode, pmScale);
  // In mode Scale the sheet stored is the one picked in the page size box, here A4, number 9.
  EXPECT_EQ(o.PrintOnSheet, 9);
  EXPECT_EQ(d->ADuplexMode, dmVertical);
  EXPECT_TRUE(Messages.isEmpty()) << Messages.join('\n').toStdString();
}

// "Where:" tells where the chosen printer is reached: the queue's device.
TEST_F(PrintDialogTest, WhereShowsTheChosenPrintersDevice) {
  TPrintForm d(new TrptPrintDialog(nullptr));
  // SetUp has already started the service, so the pointer is valid here.
  const QString device = QStringLiteral("pdfdir:") + previewtest::PrintService()->OutputDir();
  const int result = Run(d.get(), [&] {
    EXPECT_EQ(d->WhereL1->Caption(), device);
    Pick(d->PrintersCB, QStringLiteral("Archive"));
    EXPECT_EQ(d->WhereL1->Caption(), device) << "both queues file into the same folder";
    Click(d->CancelB);
  });
  EXPECT_EQ(result, ui::mrCancel);
}

TEST_F(PrintDialogTest, CancelKeepsOptionsAndPrinterEvenAfterChoosingAnother) {
  TrptPrintOptions& o = *Report->PrintOptions();
  TPrintForm d(new TrptPrintDialog(nullptr));
  const int result = Run(d.get(), [&] {
    Pick(d->PrintersCB, QStringLiteral("Archive"));
    // The pick changes the global printer list immediately, before OK. Cancel therefore has
    // something to undo, which the last check of the test looks at.
    EXPECT_EQ(GetPrinterList()->Printer()->Name(), QStringLiteral("Archive"));
    Type(d->CopiesE, QStringLiteral("5"));
    Click(d->CancelB);
  });
  EXPECT_EQ(result, ui::mrCancel);
  // SetUp makes a new report for each test, so 1 is the untouched default and the typed 5 was
  // dropped.
  EXPECT_EQ(o.Copies, 1);
  EXPECT_EQ(GetPrinterList()->Printer()->Name(), QStringLiteral("office"));
}

TEST_F(PrintDialogTest, CurrentPageAndDefaultSheetAreStored) {
  TPrintForm d(new TrptPrintDialog(nullptr));
  const int result = Run(d.get(), [&] {
    Click(d->CurPageRB);
    Click(d->OkB);
  });
  EXPECT_EQ(result, ui::mrOk);
  // Without prepared pages the current page is the first.
  EXPECT_EQ(Report->PrintOptions()->PageNumbers, QStringLiteral("1"));
  // Print mode Default always stores the printer's first paper, 256.
  EXPECT_EQ(Report->PrintOptions()->PrintOnSheet, 256);
}

// Typed values that cannot be used: a message, the dialog stays open, and
// the options change only once the entry is mended.
struct BadEntry {
  // Becomes the last part of the test's name, so it must be unique and hold only letters, digits
  // or underscores.
  const char* name;
  // True types `text` into the page numbers edit, false into the copies edit.
  bool pages;
  const char* text;
  // A part of the expected message, looked for with contains(), so the rest of the wording may
  // change.
  const char* message;
};
// Takes the dialog fixture and adds the parameter, so SetUp and Run work as in the plain tests.
class PrintDialogEntries : public PrintDialogTest,
                           public ::testing::WithParamInterface<BadEntry> {};

TEST_P(PrintDialogEntries, AreToldAndKeepTheDialogOpen) {
  const BadEntry& e = GetParam();
  TPrintForm d(new TrptPrintDialog(nullptr));
  bool stillOpen = false;
  const int result = Run(d.get(), [&] {
    if (e.pages) {
      // The page numbers choice is switched on first, so that the typed list is the one OK has to
      // check.
      Click(d->PageNumbersRB);
      Type(d->PageNumbersE, QString::fromLatin1(e.text));
    } else {
      Type(d->CopiesE, QString::fromLatin1(e.text));
    }
    Click(d->OkB);
    // Queued after the click on OK: the step waits until the dialog is the active modal form
    // again, then mends the entry and closes the dialog with a second OK.
    Later([&] {
      stillOpen = d->Visible();
      if (e.pages)
        Type(d->PageNumbersE, QStringLiteral("1"));
      else
        Type(d->CopiesE, QStringLiteral("4"));
      Click(d->OkB);
    });
  });
  EXPECT_TRUE(stillOpen);
  EXPECT_EQ(result, ui::mrOk);
  // Fatal when the count is wrong, because the next line indexes the first message. Exactly one
  // also shows that the mended entry raised no further message.
  ASSERT_EQ(Messages.size(), 1);
  EXPECT_TRUE(Messages[0].contains(QString::fromLatin1(e.message))) << Messages[0].toStdString();
  // For "0" copies the mended 4 is stored and the page list stays empty; for "1,x" the mended "1"
  // is stored and copies stay at 1.
  EXPECT_EQ(Report->PrintOptions()->Copies, e.pages ? 1 : 4);
  EXPECT_EQ(Report->PrintOptions()->PageNumbers, e.pages ? QStringLiteral("1") : QString());
}

// The first entry is larger than a 32-bit int can hold (2147483647), the second is a number but
// too small, and the third starts with a usable page before the letter.
INSTANTIATE_TEST_SUITE_P(
    Typed, PrintDialogEntries,
    ::testing::Values(BadEntry{"OverlongCopies", false, "99999999999", "number of copies"},
                      BadEntry{"ZeroCopies", false, "0", "number of copies"},
                      BadEntry{"PageListWithLetters", true, "1,x", "not a page range"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PrintDialogTest, PrintToFileKeepsTheNameGivenOrCancelsTheDialog) {
  const QString dir = QDir::tempPath();
  // The name as typed; ".prn" only where no extension was typed.
  const struct {
    const char* typed;
    const char* kept;
  } names[] = {{"/out.ps", "/out.ps"}, {"/report.pdf", "/report.pdf"}, {"/out", "/out.prn"}};
  for (const auto& n : names) {
    SCOPED_TRACE(n.typed);
    // The hook stands in for the file dialog: it sets the name and returns true, as if the user
    // had accepted. The previous hook is kept to be put back.
    ui::TFileDialogHook old = ui::SetFileDialogHook([&](ui::TFileDialog& f) {
      f.SetFileName(dir + QString::fromLatin1(n.typed));
      return true;
    });
    TPrintForm d(new TrptPrintDialog(nullptr));
    EXPECT_EQ(Run(d.get(),
                  [&] {
                    Click(d->FileCB);
                    Click(d->OkB);
                  }),
              ui::mrOk);
    EXPECT_EQ(GetPrinterList()->Printer()->FileName(), dir + QString::fromLatin1(n.kept));
    // Put back before the round ends, because the hook refers to this round's `n`.
    ui::SetFileDialogHook(std::move(old));
  }
  // Returning false is the user cancelling the file dialog. The whole print dialog then ends with
  // mrCancel, and the 7 typed into copies is not stored.
  ui::TFileDialogHook old = ui::SetFileDialogHook([](ui::TFileDialog&) { return false; });
  {
    TPrintForm d(new TrptPrintDialog(nullptr));
    EXPECT_EQ(Run(d.get(),
                  [&] {
                    Type(d->CopiesE, QStringLiteral("7"));
                    Click(d->FileCB);
                    Click(d->OkB);
                  }),
              ui::mrCancel);
    EXPECT_EQ(Report->PrintOptions()->Copies, 1);
  }
  ui::SetFileDialogHook(std::move(old));
  // The printer list is shared by the tests, so the file name must not stay behind for the next
  // one.
  GetPrinterList()->Printer()->SetFileName(QString());
}

}  // namespace

// Every item of every list fits its box, and the boxes stay inside their
// groups and the dialog, in each language the library carries.
TEST_F(PrintDialogTest, EveryListItemFitsItsBoxInEveryLanguage) {
  const QString folder =
      qEnvironmentVariable("KORVI_SOURCE_DIR") + QStringLiteral("/resources/languages/report/");
  // Remembers the language file in use and loads it again in the destructor, so the language is
  // restored even when an ASSERT leaves the test early.
  struct KeepLanguage {
    String file = rptGetResources()->LanguageFile();
    ~KeepLanguage() { rptGetResources()->LoadLanguage(file); }
  } keep;
  for (const char* language : {"english", "polish", "german", "french", "spanish", "russian"}) {
    SCOPED_TRACE(language);
    // Loaded before the dialog is built, so that its captions and lists come up in this language.
    rptGetResources()->LoadLanguage(folder + QString::fromLatin1(language) + ".rrc");
    TPrintForm d(new TrptPrintDialog(nullptr));
    for (ui::TComboBox* box : {d->PrintPagesCB, d->OrderCB, d->DuplexCB, d->PrintModeCB}) {
      const QFontMetrics metrics(box->Widget()->font());
      const int room = rptListRoom(box);
      // An empty list would pass the width loop below without checking anything.
      ASSERT_FALSE(box->Items().isEmpty());
      for (const QString& item : box->Items())
        EXPECT_LE(metrics.horizontalAdvance(item), room) << item.toStdString();
      // The box's place in its parent's coordinates, hence the comparison with a rectangle that
      // starts at 0,0. Touching the edge still counts as inside.
      const QRect inParent(box->Left(), box->Top(), box->Width(), box->Height());
      EXPECT_TRUE(QRect(QPoint(), QSize(box->Parent()->ClientWidth(), box->Parent()->Height()))
                      .contains(inParent));
    }
    for (ui::TControl* group : std::initializer_list<ui::TControl*>{d->OtherGB, d->Label2})
      EXPECT_LE(group->Left() + group->Width(), d->ClientWidth());
    EXPECT_EQ(d->CancelB->Left() + d->CancelB->Width(), d->OtherGB->Left() + d->OtherGB->Width())
        << "the buttons keep their place at the right";
  }
}
