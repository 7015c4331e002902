// The designer options and report settings dialogs, driven as the user
// would: values typed and applied by OK, nothing by Cancel, a typed value
// the designer cannot use refused with nothing written, and pictures of
// both dialogs saved for a look.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <functional>

#include "platform/graphics/graphics.h"
#include "platform/rtl/stringlist.h"
#include "platform/ui/checklst.h"
#include "platform/ui/combobox.h"
#include "platform/ui/comctrls.h"
#include "platform/ui/edits.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/folderdialog.h"
#include "platform/ui/listbox.h"
#include "platform/ui/memo.h"
#include "platform/ui/radiobutton.h"
#include "platform/ui/stdctrls.h"
#include "report/designer/codeeditor/syntaxmemo.h"
#include "report/designer/options/optionseditor.h"
#include "report/designer/options/reporteditor.h"
#include "report/designer/surface/pagesurface.h"
#include "report/designer/window/designerform.h"
#include "report/engine/report.h"
#include "report/model/options.h"
#include "tests/fixtures/modals.h"
#include "tests/report/designer/window/fixture.h"

namespace {

using namespace rpt;
using designertest::DesignerTest;
using Prefs = TrptDesignerPreferences;

// The directory is relative to the working directory of the test run, and mkpath also succeeds
// when it is already there. The result of save is not looked at, so a picture that cannot be
// written does not fail a test.
void SavePicture(QWidget* window, const QString& name) {
  QDir().mkpath(QStringLiteral("pictures"));
  window->grab().save(QStringLiteral("pictures/") + name + QStringLiteral(".png"));
}

// Looks the two dialogs up by component name among the designer's components, because the designer
// makes them itself inside its own modal call and hands no pointer back. Each lookup gives null
// for a component of another class.
class OptionsDialogs : public DesignerTest {
 protected:
  TrptOptionsEditor* OptionsDialog() const {
    return dynamic_cast<TrptOptionsEditor*>(
        Designer()->FindComponent(QStringLiteral("rptOptionsEditor")));
  }
  TrptReportEditorForm* ReportDialog() const {
    return dynamic_cast<TrptReportEditorForm*>(
        Designer()->FindComponent(QStringLiteral("rptReportEditorForm")));
  }
};

// One row of the OK test. Type runs inside the modal loop, before OK is pressed; Check runs after
// the click has returned, with the preferences from before and after and the designer that should
// now follow them.
struct OptionsCase {
  const char* Name;
  std::function<void(TrptOptionsEditor*)> Type;
  std::function<void(const Prefs& before, const Prefs& after, TrptDesignerForm*)> Check;
};

const OptionsCase kOptions[] = {
    {"InchesWithTheirStep",
     [](TrptOptionsEditor* d) {
       // The unit is switched and its step typed in one go, so both must arrive together. The step
       // is typed with a decimal comma and still has to be read as a quarter.
       d->InchesRB->SetChecked(true);
       d->InchesE->SetText(QStringLiteral("0,25"));
     },
     [](const Prefs&, const Prefs& after, TrptDesignerForm* designer) {
       EXPECT_EQ(after.Units, duInches);
       // 0.25 has an exact binary form, so a plain equality holds for the long double.
       EXPECT_EQ(after.Grid2, 0.25L);
       EXPECT_EQ(designer->Units, duInches);
       // The surface keeps its grid in pixels: 0.25 inch at 96 pixels to the inch gives 24.
       EXPECT_NEAR(double(designer->Workspace->GridX()), 24.0, 1e-9);
     }},
    {"AFiveMillimetreGrid", [](TrptOptionsEditor* d) { d->CME->SetText(QStringLiteral("0.5")); },
     [](const Prefs&, const Prefs& after, TrptDesignerForm* designer) {
       EXPECT_EQ(after.Grid1, 0.5L);
       // Half a centimetre at 37.7953 pixels to the centimetre is about 18.9 pixels. The product
       // is rounded in floating point, hence the tolerance.
       EXPECT_NEAR(double(designer->Workspace->GridX()), 0.5 * 37.7953, 1e-6);
     }},
    {"ALargerCodeFont",
     [](TrptOptionsEditor* d) { d->CodeWindowSizeCB->SetText(QStringLiteral("14")); },
     [](const Prefs&, const Prefs& after, TrptDesignerForm* designer) {
       EXPECT_EQ(after.ScriptFontSize, 14);
       EXPECT_EQ(designer->CodeWindow->Font()->Size(), 14);
     }},
    // The lists show the sizes in force; a size picked from the list with
    // the keys is the one applied.
    {"ALargerCodeFontPickedFromItsList",
     [](TrptOptionsEditor* d) {
       // With no stored preferences the code font is 10, so the list has to open with that entry
       // selected before the keys move it to 14.
       EXPECT_EQ(d->CodeWindowSizeCB->SelectedText(), QStringLiteral("10"));
       EXPECT_FALSE(d->MemoEditorSizeCB->SelectedText().isEmpty());
       // The keys go to the widget itself, so its own key handling does the picking, unlike the
       // row above, which sets the text from code.
       QTest::keyClicks(d->CodeWindowSizeCB->Widget(), QStringLiteral("14"));
     },
     [](const Prefs&, const Prefs& after, TrptDesignerForm* designer) {
       EXPECT_EQ(after.ScriptFontSize, 14);
       EXPECT_EQ(designer->CodeWindow->Font()->Size(), 14);
     }},
    {"GridAndBandsSwitched",
     [](TrptOptionsEditor* d) {
       d->ShowGridCB->SetChecked(false);
       d->FreeBandsCB->SetChecked(true);
       d->GapE->SetText(QStringLiteral("10"));
       d->BandsCaptionsCB->SetChecked(false);
     },
     [](const Prefs&, const Prefs& after, TrptDesignerForm* designer) {
       EXPECT_FALSE(after.ShowGrid);
       EXPECT_FALSE(designer->Workspace->ShowGrid());
       EXPECT_TRUE(designer->Workspace->FreeBandsPlacement());
       EXPECT_EQ(designer->Workspace->GapBetweenBands(), 10);
       EXPECT_FALSE(designer->Workspace->ShowBandCaptions());
     }},
    {"CompletionAndTabs",
     [](TrptOptionsEditor* d) {
       d->ShowRttiVARCB->SetChecked(false);
       d->TBE->SetText(QStringLiteral("4"));
     },
     [](const Prefs&, const Prefs& after, TrptDesignerForm* designer) {
       // The completion kinds are kept as a bit mask. Clearing the first box takes out bit 0 and
       // leaves bits 1 and 2, which makes 6; the code window holds the same choice as a set,
       // looked at below.
       EXPECT_EQ(after.ShowInCodeComplition, 0b110);
       EXPECT_EQ(designer->CodeWindow->TabStops(), 4);
       EXPECT_FALSE(designer->CodeWindow->ShowInCodeComplition().Contains(cltRtti));
     }},
    {"GuidesAndMemoEditor",
     [](TrptOptionsEditor* d) {
       d->GuidesStickCB->SetChecked(false);
       d->ObjectFontCB->SetChecked(false);
       d->MemoEditorSizeCB->SetText(QStringLiteral("12"));
       d->EditAfterInsCB->SetChecked(true);
       d->LCDCB->SetChecked(true);
     },
     [](const Prefs&, const Prefs& after, TrptDesignerForm* designer) {
       EXPECT_FALSE(designer->Workspace->StickToGuides());
       EXPECT_FALSE(designer->UseObjectFont);
       EXPECT_EQ(designer->MemoFontSize, 12);
       EXPECT_TRUE(after.EditAfterInsert);
       EXPECT_TRUE(designer->Workspace->GridLCD());
     }},
};

// Runs the whole path for each row: open a designer, open the dialog through the designer's own
// command, type, press OK, then compare the stored record and the live designer.
TEST_F(OptionsDialogs, OKAppliesWhatWasTypedToTheDesigner) {
  for (const OptionsCase& row : kOptions) {
    SCOPED_TRACE(row.Name);
    // Removed before the designer opens, so that nothing an earlier row left there reaches this
    // one and the rows stay independent of their order.
    QFile::remove(RegistryFile());
    TrptDesignerForm* designer = DesignModeless();
    ASSERT_NE(designer, nullptr);
    const Prefs before = designer->CurrentPreferences();
    // The answer has to be registered before the command below, since that call does not return
    // until the dialog is closed from inside this handler.
    testsupport::AnswerModals({[&](QWidget* window) {
      Settle();  // the dialog's modal loop is running
      TrptOptionsEditor* dialog = OptionsDialog();
      ASSERT_NE(dialog, nullptr);
      row.Type(dialog);
      // One row is enough for a picture. It is taken after the typing and before OK, while the
      // window is still open. Name is a plain char pointer, so it is wrapped in a string to
      // compare the letters and not the addresses.
      if (std::string(row.Name) == "AFiveMillimetreGrid") SavePicture(window, "options_dialog");
      testsupport::PressButton(window, QStringLiteral("OK"));
    }});
    // True stands for a dialog closed by OK; the Cancel test below expects false from the same
    // call.
    EXPECT_TRUE(designer->DesignerOptionsClick(nullptr));
    row.Check(before, designer->CurrentPreferences(), designer);
    EXPECT_TRUE(Messages.isEmpty()) << Messages.join(u'\n').toStdString();
    // The designer is closed and its events run before the next row opens another one.
    designer->Close();
    Settle();
  }
}

TEST_F(OptionsDialogs, CancelChangesNothing) {
  TrptDesignerForm* designer = DesignModeless();
  ASSERT_NE(designer, nullptr);
  const Prefs before = designer->CurrentPreferences();
  testsupport::AnswerModals({[&](QWidget* window) {
    Settle();  // the dialog's modal loop is running
    OptionsDialog()->InchesRB->SetChecked(true);
    OptionsDialog()->ShowGridCB->SetChecked(false);
    testsupport::PressButton(window, QStringLiteral("Cancel"));
  }});
  EXPECT_FALSE(designer->DesignerOptionsClick(nullptr));
  // The whole record is compared, so a change to a field this test never touched would show as
  // well.
  EXPECT_TRUE(designer->CurrentPreferences() == before);
  designer->Close();
  Settle();
}

struct BadCase {
  const char* Name;
  std::function<void(TrptOptionsEditor*)> Type;
  // Text the message must contain. A zero is looked for with its quotes, because a bare 0 would
  // also be found inside a number such as 10.
  const char* Named;
};

// A value the designer cannot use is named; the dialog stays open with
// nothing written, even the values before it.
const BadCase kBad[] = {
    {"GridStepZero", [](TrptOptionsEditor* d) { d->PixelsE->SetText(QStringLiteral("0")); }, "'0'"},
    {"DialogStepNegative",
     [](TrptOptionsEditor* d) { d->DialogFormE->SetText(QStringLiteral("-4")); }, "-4"},
    {"GapNoWholeNumber", [](TrptOptionsEditor* d) { d->GapE->SetText(QStringLiteral("2.5")); },
     "2.5"},
    {"FontSizeText",
     [](TrptOptionsEditor* d) { d->CodeWindowSizeCB->SetText(QStringLiteral("big")); }, "big"},
    {"GridStepNoNumber", [](TrptOptionsEditor* d) { d->CME->SetText(QStringLiteral("abc")); },
     "abc"},
    {"TabStopsZero", [](TrptOptionsEditor* d) { d->TBE->SetText(QStringLiteral("0")); }, "'0'"},
};

// Works without a modal loop: the dialog is shown over a local record, given OK as its result and
// closed by hand, which leaves the test free to look at a dialog that refused to close.
TEST_F(OptionsDialogs, ABadValueIsNamedAndNothingIsWritten) {
  for (const BadCase& row : kBad) {
    SCOPED_TRACE(row.Name);
    Messages.clear();
    Prefs prefs;
    auto* dialog = new TrptOptionsEditor(nullptr);
    // Set before Show, so that the dialog has its record when it fills its controls. The record is
    // a local of this row and has to outlive the dialog, which is freed at the end of the row.
    dialog->Prefs = &prefs;
    dialog->Show();
    // A change typed before the bad value.
    dialog->ShowGridCB->SetChecked(false);
    row.Type(dialog);
    dialog->SetModalResult(ui::mrOk);
    dialog->Close();
    // Close was refused: the dialog is still there for the user to correct the value.
    EXPECT_TRUE(dialog->Visible());
    // Stops here when there is no message, as first() below needs a list that is not empty.
    ASSERT_EQ(Messages.size(), 1);
    EXPECT_TRUE(Messages.first().contains(QString::fromLatin1(row.Named)))
        << Messages.first().toStdString();
    // ShowGrid is true by default and was switched off in the dialog, so equality with a fresh
    // record shows that the values are checked before the first of them is written.
    EXPECT_TRUE(prefs == Prefs());
    dialog->Free();
  }
}

// With a dialog page's grid, units and their steps can neither be changed
// nor written.
TEST_F(OptionsDialogs, UnitsStayOnADialogPage) {
  Prefs prefs;
  // The dialog over a record alone, owned by no designer.
  auto* dialog = new TrptOptionsEditor(nullptr);
  dialog->Prefs = &prefs;
  // Has to be set before Show, after which the unit controls are expected to be disabled.
  dialog->UnitsEnabled = false;
  dialog->Show();
  EXPECT_FALSE(dialog->CMRB->Enabled());
  EXPECT_FALSE(dialog->InchesE->Enabled());
  // Setting a control from code works even when it is disabled. The values do change in the
  // dialog, and closing it with OK still must not write them.
  dialog->InchesRB->SetChecked(true);
  dialog->InchesE->SetText(QStringLiteral("0.5"));
  dialog->SetModalResult(ui::mrOk);
  dialog->Close();
  EXPECT_EQ(prefs.Units, duCM);
  // The L suffix matters: 0.1 has no exact binary form, so where long double is wider than double
  // a plain 0.1 would be another value and the equality would fail.
  EXPECT_EQ(prefs.Grid2, 0.1L);
  dialog->Free();
}

// Moves three settings away from their defaults, then presses only the restore button. No OK
// follows, so that button has to close the dialog by itself and count as an accepted change.
TEST_F(OptionsDialogs, RestoreDefaultsLeavesTheDefaults) {
  TrptDesignerForm* designer = DesignModeless();
  ASSERT_NE(designer, nullptr);
  Prefs changed = designer->CurrentPreferences();
  changed.Units = duInches;
  changed.ShowGrid = false;
  changed.ScriptFontSize = 16;
  designer->ApplyPreferences(changed);
  testsupport::AnswerModals({[&](QWidget* window) {
    Settle();  // the dialog's modal loop is running
    testsupport::PressButton(window, QStringLiteral("Restore defaults"));
  }});
  EXPECT_TRUE(designer->DesignerOptionsClick(nullptr));
  const Prefs after = designer->CurrentPreferences();
  EXPECT_EQ(after.Units, duCM);
  EXPECT_TRUE(after.ShowGrid);
  EXPECT_EQ(after.ScriptFontSize, 10);
  EXPECT_TRUE(after.EditAfterInsert);
  designer->Close();
  Settle();
}

// ------------------------------------------------------ report settings --

TEST_F(OptionsDialogs, ReportSettingsAreWrittenInOrderOnOK) {
  // The values typed here end in three places: the print options, the engine options and the
  // report options, and are checked in that order after OK.
  TrptDesignerForm* designer = DesignModeless();
  ASSERT_NE(designer, nullptr);
  testsupport::AnswerModals({[&](QWidget* window) {
    Settle();  // the dialog's modal loop is running
    TrptReportEditorForm* d = ReportDialog();
    ASSERT_NE(d, nullptr);
    // The first entry of the printer list is the one called Default; the choice is made by index
    // but stored by name.
    d->PrintersLB->SetItemIndex(0);
    d->CopiesE->SetText(QStringLiteral("3"));
    d->CollateCB->SetChecked(false);
    d->DoublePassCB->SetChecked(true);
    d->PrintIfEmptyCB->SetChecked(false);
    d->PasswordE->SetText(QStringLiteral("s3cret"));
    // Brought to the front so that the first picture shows it. The values typed on the general
    // page stay in their controls meanwhile.
    d->PageControl->SetActivePage(d->DescriptionTS);
    d->NameE->SetText(QStringLiteral("Moisture"));
    d->AuthorE->SetText(QStringLiteral("Lab"));
    // The line break splits the text into two entries, which is what the count of 2 below checks.
    d->DescriptionE->Lines()->SetText(QStringLiteral("one\ntwo"));
    d->MajorE->SetText(QStringLiteral("2"));
    d->BuildE->SetText(QStringLiteral("17"));
    SavePicture(window, "report_settings_description");
    d->PageControl->SetActivePage(d->GeneralTS);
    SavePicture(window, "report_settings_general");
    testsupport::PressButton(window, QStringLiteral("OK"));
  }});
  EXPECT_TRUE(designer->ReportOptionsCmdExecute(nullptr));
  EXPECT_EQ(Report->PrintOptions()->Printer, QStringLiteral("Default"));
  EXPECT_EQ(Report->PrintOptions()->Copies, 3);
  EXPECT_FALSE(Report->PrintOptions()->Collate);
  EXPECT_TRUE(Report->EngineOptions()->DoublePass);
  EXPECT_FALSE(Report->EngineOptions()->PrintIfEmpty);
  TrptReportOptions* options = Report->ReportOptions();
  EXPECT_EQ(options->Password, QStringLiteral("s3cret"));
  EXPECT_EQ(options->Name, QStringLiteral("Moisture"));
  EXPECT_EQ(options->Author, QStringLiteral("Lab"));
  EXPECT_EQ(options->Description()->Count(), 2);
  EXPECT_EQ(options->VersionMajor, QStringLiteral("2"));
  EXPECT_EQ(options->VersionBuild, QStringLiteral("17"));
  EXPECT_TRUE(designer->Modified());
  designer->Close();
  Settle();
}

// One row of the edge cases. Prepare changes the report before the designer opens, Type fills the
// open dialog, and Check looks at the report after the dialog is gone, whether OK was accepted or
// not.
struct ReportCase {
  const char* Name;
  std::function<void(TrptReport*)> Prepare;
  std::function<void(TrptReportEditorForm*)> Type;
  std::function<void(TrptReport*)> Check;
};

// The rows share the fixture's report, which is not reset between them. A row therefore checks
// only what the rows before it leave alone: the hidden password set by the second row is still
// there in the third.
const ReportCase kReport[] = {
    {"CopiesNoNumberWritesNothing", [](TrptReport*) {},
     [](TrptReportEditorForm* d) {
       // A good value typed beside the bad one. Collate has to stay true, so one unreadable number
       // holds back the other settings too.
       d->CollateCB->SetChecked(false);
       d->CopiesE->SetText(QStringLiteral("two"));
     },
     [](TrptReport* r) {
       EXPECT_EQ(r->PrintOptions()->Copies, 1);
       EXPECT_TRUE(r->PrintOptions()->Collate);
     }},
    {"AHiddenPasswordIsKept",
     [](TrptReport* r) {
       // A hidden password shuts the password box: it comes up disabled and empty, and even a text
       // put into it from code must not replace the stored password.
       r->ReportOptions()->HiddenPassword = QStringLiteral("h");
       r->ReportOptions()->Password = QStringLiteral("kept");
     },
     [](TrptReportEditorForm* d) {
       EXPECT_FALSE(d->PasswordE->Enabled());
       EXPECT_TRUE(d->PasswordE->Text().isEmpty());
       d->PasswordE->SetText(QStringLiteral("other"));
     },
     [](TrptReport* r) { EXPECT_EQ(r->ReportOptions()->Password, QStringLiteral("kept")); }},
    {"InheritWithoutATemplateChangesNothing", [](TrptReport*) {},
     [](TrptReportEditorForm* d) {
       // A report with no parent has nothing to detach from.
       EXPECT_FALSE(d->DetachRB->Enabled());
       d->InheritRB->SetChecked(true);
       // Index -1 leaves no template selected, so the choice to inherit has nothing to act on and
       // the parent stays empty.
       d->InheritLV->SetItemIndex(-1);
     },
     [](TrptReport* r) { EXPECT_TRUE(r->ParentReport().isEmpty()); }},
};

TEST_F(OptionsDialogs, ReportSettingsEdgeCases) {
  for (const ReportCase& row : kReport) {
    SCOPED_TRACE(row.Name);
    Messages.clear();
    row.Prepare(Report.get());
    TrptDesignerForm* designer = DesignModeless();
    ASSERT_NE(designer, nullptr);
    testsupport::AnswerModals({[&](QWidget* window) {
      Settle();  // the dialog's modal loop is running
      row.Type(ReportDialog());
      testsupport::PressButton(window, QStringLiteral("OK"));
      // A refused OK, as with the copies typed as "two", leaves the dialog open. Cancel then ends
      // the modal loop; without it the command below would not return.
      if (window->isVisible()) testsupport::PressButton(window, QStringLiteral("Cancel"));
    }});
    // The result is not checked, because it depends on the row: an accepted OK in one, a refused
    // OK followed by Cancel in another.
    designer->ReportOptionsCmdExecute(nullptr);
    row.Check(Report.get());
    designer->Close();
    Settle();
  }
}

// The template folder chosen through the desktop's folder chooser lists
// its templates; a picture smaller than the box stays unstretched, a
// larger one is stretched.
TEST_F(OptionsDialogs, TemplateFolderAndPicture) {
  QTemporaryDir folder;
  // The files are made out of order and one has another ending, so a list of two entries that
  // starts with a.re3 shows both the filter and the sorting. They stay empty, as only their names
  // are listed.
  for (const char* name : {"b.re3", "a.re3", "notes.txt"}) {
    QFile f(folder.filePath(QString::fromLatin1(name)));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  QString asked;
  // Stands in for the desktop's folder chooser: it notes the caption, hands back the temporary
  // folder and answers true, as if the user had accepted. The former hook is kept for the end of
  // the test.
  ui::TSelectDirectoryHook old =
      ui::SetSelectDirectoryHook([&](const QString& caption, const QString&, QString& chosen) {
        asked = caption;
        chosen = folder.path();
        return true;
      });
  TrptDesignerForm* designer = DesignModeless();
  ASSERT_NE(designer, nullptr);
  gfx::TBitmap small;
  small.SetSize(16, 16);
  Report->ReportOptions()->Picture()->Assign(&small);
  testsupport::AnswerModals({[&](QWidget* window) {
    Settle();  // the dialog's modal loop is running
    TrptReportEditorForm* d = ReportDialog();
    EXPECT_FALSE(d->PictureImg->Stretch());
    d->PageControl->SetActivePage(d->InheritTS);
    // The handler is called directly, so that what it does on a page change is in place whatever
    // the switch from code sets off by itself.
    d->PageControlChange(nullptr);
    // On the inheritance page OK is no longer the default button.
    EXPECT_FALSE(d->OKB->Default());
    d->BrowseBClick(nullptr);
    ASSERT_EQ(d->InheritLV->Items()->Count(), 2);
    EXPECT_EQ(d->InheritLV->Items()->Get(0), QStringLiteral("a.re3"));
    SavePicture(window, "report_settings_inheritance");
    testsupport::PressButton(window, QStringLiteral("Cancel"));
  }});
  designer->ReportOptionsCmdExecute(nullptr);
  EXPECT_EQ(asked, QStringLiteral("Select folder"));
  // The folder stays with the designer's document although the dialog was left by Cancel.
  EXPECT_EQ(designer->Document().TemplatePath, folder.path());
  gfx::TBitmap large;
  large.SetSize(640, 480);
  Report->ReportOptions()->Picture()->Assign(&large);
  // The dialog is opened a second time, so it needs an answer of its own.
  testsupport::AnswerModals({[&](QWidget* window) {
    Settle();  // the dialog's modal loop is running
    EXPECT_TRUE(ReportDialog()->PictureImg->Stretch());
    testsupport::PressButton(window, QStringLiteral("Cancel"));
  }});
  designer->ReportOptionsCmdExecute(nullptr);
  // The hook holds references to locals of this test and has to be gone before they are.
  ui::SetSelectDirectoryHook(std::move(old));
  designer->Close();
  Settle();
}

}  // namespace
