// The lines, picture, data band and group windows over a report with two
// datasets: what OK writes, that Cancel writes nothing, that input the
// window cannot use is refused with a message and leaves the object as it
// was, and a picture of each window.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include "platform/graphics/graphics.h"
#include "platform/rtl/stringlist.h"
#include "platform/ui/application.h"
#include "platform/ui/checklst.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/combobox.h"
#include "platform/ui/edits.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/filedialogs.h"
#include "platform/ui/forms.h"
#include "platform/ui/listbox.h"
#include "platform/ui/memo.h"
#include "platform/ui/radiobutton.h"
#include "platform/ui/statusbar.h"
#include "platform/ui/stdctrls.h"
#include "platform/ui/toolbar.h"
#include "report/designer/objecteditors/databandeditor.h"
#include "report/designer/objecteditors/groupeditor.h"
#include "report/designer/objecteditors/pictureeditor.h"
#include "report/designer/objecteditors/stringseditor.h"
#include "report/engine/report.h"
#include "report/model/bandkinds.h"
#include "report/model/databand.h"
#include "report/model/dataset.h"
#include "tests/fixtures/testapp.h"
#include "tests/report/designer/objecteditors/objecteditorfixture.h"

using namespace rpt;
using namespace objecteditorstest;

namespace {

// Copies the strings into a QStringList so that a memo, a list box and the caller's own list can
// each be compared as a whole, with order and count checked in one EXPECT_EQ.
QStringList Lines(const rtl::TStrings& s) {
  QStringList r;
  for (int i = 0; i < s.Count(); ++i) r << s.Get(i);
  return r;
}

class ObjectDialogs : public EditorTest {};

// ------------------------------------------------------------------ lines ---

TEST_F(ObjectDialogs, LinesAreKeptOnOkAndDroppedOnCancel) {
  // `kept` serves twice: it is the result expected from rptEditStrings, and it decides whether the
  // caller's list ends as the three typed lines or as the two it started with.
  struct Case {
    const char* name;
    std::function<void(TrptStringsEditorForm*)> close;
    bool kept;
  };
  const Case cases[] = {
      {"OK button", [](TrptStringsEditorForm* f) { f->OkB->Click(); }, true},
      {"Ctrl+Enter",
       [](TrptStringsEditorForm* f) {
         // The key goes to the memo's own widget, where the user is typing, so the shortcut has to
         // close the window from inside the text and not add a line to it.
         QTest::keyClick(f->Memo->Widget(), Qt::Key_Return, Qt::ControlModifier);
       },
       true},
      {"Cancel button", [](TrptStringsEditorForm* f) { f->CancelB->Click(); }, false},
      {"Esc", [](TrptStringsEditorForm* f) { QTest::keyClick(f->Memo->Widget(), Qt::Key_Escape); },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new list for each case: the lines kept by the OK case would otherwise be the starting text
    // of the next one and fail its opening check.
    rtl::TStringList lines;
    lines.Add(QStringLiteral("first"));
    lines.Add(QStringLiteral("second"));
    bool shot = false;
    On<TrptStringsEditorForm>([&](TrptStringsEditorForm* f) {
      EXPECT_EQ(f->Caption(), QStringLiteral("Lines"));
      EXPECT_EQ(Lines(*f->Memo->Lines()), QStringList({"first", "second"}));
      EXPECT_FALSE(f->Memo->WordWrap());
      // The text is replaced in the cancelled cases too. They prove something because the window's
      // text differs from the caller's list at the moment it closes.
      f->Memo->SetText(QStringLiteral("one\ntwo\nthree"));
      if (!shot) Shot(f, "lines");
      shot = true;
      c.close(f);
    });
    EXPECT_EQ(rptEditStrings(Designer.get(), lines), c.kept);
    EXPECT_EQ(Lines(lines),
              c.kept ? QStringList({"one", "two", "three"}) : QStringList({"first", "second"}));
  }
}

// ---------------------------------------------------------------- picture ---

class PictureDialog : public ObjectDialogs {
 protected:
  void SetUp() override {
    ObjectDialogs::SetUp();
    ASSERT_TRUE(Dir.isValid());
    // The three pictures of these tests differ in size, so a width or a status text tells which
    // one is present: 12 x 8 is the original, 30 x 20 this file, 44 x 33 the pasted bitmap.
    QImage png(30, 20, QImage::Format_ARGB32);
    png.fill(qRgb(0, 128, 0));
    PngFile = Dir.filePath(QStringLiteral("green.png"));
    ASSERT_TRUE(png.save(PngFile));
    // The name ends in .png and the file exists, so it is the content that makes the load fail.
    BadFile = Dir.filePath(QStringLiteral("broken.png"));
    QFile bad(BadFile);
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("not a picture at all");
    bad.close();
    // Stands in for the file dialog. It notes the filter the window asked for, then answers with
    // `Chosen`; an empty `Chosen` returns false, as a user who cancels. The hook that was set
    // before is kept for TearDown.
    OldHook = ui::SetFileDialogHook([this](ui::TFileDialog& d) {
      Filters << d.Filter();
      if (Chosen.isEmpty()) return false;
      d.SetFileName(Chosen);
      return true;
    });
    Original.SetGraphic(Red().get());
  }
  void TearDown() override {
    // The hook holds `this`, so the earlier one has to be back before the fixture is destroyed; a
    // later file dialog would otherwise call into a dead object.
    ui::SetFileDialogHook(std::move(OldHook));
    ObjectDialogs::TearDown();
  }
  static std::unique_ptr<gfx::TBitmap> Red() {
    auto b = std::make_unique<gfx::TBitmap>();
    b->SetSize(12, 8);
    b->Image().fill(qRgb(255, 0, 0));
    return b;
  }

 public:
  // Public because the case lambdas reach these through a plain PictureDialog pointer. The test
  // body is a class derived from PictureDialog, and C++ does not let it use protected members
  // through a pointer to the base.
  QTemporaryDir Dir;
  QString PngFile, BadFile, Chosen;
  QStringList Filters;
  ui::TFileDialogHook OldHook;
  gfx::TPicture Original;
};

TEST_F(PictureDialog, EachCommandChangesThePictureOnlyWhenItCan) {
  struct Case {
    const char* name;
    std::function<void(PictureDialog*, TrptPictureEditorForm*)> act;
    const char* status;  // after the command
    int width;           // of the picture the caller gets back on OK; 0: empty
    // Empty: nothing may be reported. "*": exactly one report, whatever its text. Anything else:
    // exactly this one text.
    const char* message;
  };
  const Case cases[] = {
      {"load a PNG",
       [](PictureDialog* t, TrptPictureEditorForm* f) {
         t->Chosen = t->PngFile;
         f->LoadB->Click();
       },
       "30 x 20", 30, ""},
      {"load a broken file",
       [](PictureDialog* t, TrptPictureEditorForm* f) {
         // The failed load has to leave the picture in the window as it was, so the status still
         // reads 12 x 8 and OK hands back the original width.
         t->Chosen = t->BadFile;
         // As a press of the button: the error goes to the error box.
         ui::SafeCall([f] { f->LoadB->Click(); });
       },
       "12 x 8", 12, "*"},
      {"load cancelled",
       [](PictureDialog* t, TrptPictureEditorForm* f) {
         // `Chosen` belongs to the fixture and still names the broken file from the case before,
         // so it is emptied to make the hook answer as cancelled.
         t->Chosen.clear();
         f->LoadB->Click();
       },
       "12 x 8", 12, ""},
      {"clear", [](PictureDialog*, TrptPictureEditorForm* f) { f->ClearB->Click(); }, "Empty", 0,
       ""},
      {"paste a bitmap",
       [](PictureDialog*, TrptPictureEditorForm* f) {
         gfx::TBitmap b;
         b.SetSize(44, 33);
         b.Image().fill(qRgb(0, 0, 255));
         ui::Clipboard()->Assign(b);
         f->PasteB->Click();
       },
       "44 x 33", 44, ""},
      {"paste text",
       [](PictureDialog*, TrptPictureEditorForm* f) {
         ui::Clipboard()->SetAsText(QStringLiteral("no picture"));
         f->PasteB->Click();
       },
       "12 x 8", 12, "Invalid image format"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both lists outlive a case, so they are emptied here; a report left from the broken file
    // would fail the cases after it.
    Messages.clear();
    testsupport::Errors().clear();
    gfx::TPicture picture;
    // Each case edits its own picture filled from the 12 x 8 original, so the cases do not depend
    // on their order.
    picture.Assign(&Original);
    QString status;
    On<TrptPictureEditorForm>([&](TrptPictureEditorForm* f) {
      EXPECT_EQ(f->StatusBar->Panels()->Items(0)->Text(), QStringLiteral("12 x 8"));
      c.act(this, f);
      // Read after the command but before OK, while the window is still open, and compared once
      // the edit call has returned.
      status = f->StatusBar->Panels()->Items(0)->Text();
      f->OkB->Click();
    });
    // OK counts as accepted even when the command changed nothing, as after a cancelled or failed
    // load, so the result is true in all cases.
    EXPECT_TRUE(rptEditPicture(Designer.get(), picture));
    EXPECT_EQ(status, QString::fromLatin1(c.status));
    EXPECT_EQ(picture.Width(), c.width);
    // A report can arrive by the message list or by the error box. The two are joined so that a
    // case need not say which, and an unexpected one in either is noticed.
    const QStringList said = Messages + testsupport::Errors();
    if (QByteArray(c.message) == "*")
      EXPECT_EQ(said.size(), 1) << said.join('\n').toStdString();
    else if (*c.message)
      EXPECT_EQ(said, QStringList{QString::fromLatin1(c.message)});
    else
      EXPECT_TRUE(said.isEmpty()) << said.join('\n').toStdString();
  }
  // The load cases ran the hook, so a filter must have been noted. The assertion stops the test
  // here, since first() may not be called on an empty list.
  ASSERT_FALSE(Filters.isEmpty());
  EXPECT_EQ(Filters.first(), QStringLiteral("Pictures (*.bmp *.jpg *.png *.ico *.wmf *.emf)|"
                                            "*.bmp;*.jpg;*.png;*.ico;*.wmf;*.emf|All Files|*.*"));
}

TEST_F(PictureDialog, CancelKeepsThePictureAndCopyPutsItOnTheClipboard) {
  gfx::TPicture picture;
  picture.Assign(&Original);
  On<TrptPictureEditorForm>([&](TrptPictureEditorForm* f) {
    EXPECT_EQ(f->Caption(), QStringLiteral("Picture"));
    // Copy comes before the load, so the clipboard must hold the 12 x 8 original and not the 30 x
    // 20 file that the window shows when it is cancelled.
    f->CopyB->Click();
    Chosen = PngFile;
    f->LoadB->Click();
    Shot(f, "picture");
    f->CancelB->Click();
  });
  EXPECT_FALSE(rptEditPicture(Designer.get(), picture));
  EXPECT_EQ(picture.Width(), 12);
  auto copied = ui::Clipboard()->GetGraphic();
  ASSERT_NE(copied, nullptr);
  EXPECT_EQ(copied->Width(), 12);
  EXPECT_EQ(copied->Height(), 8);
}

// -------------------------------------------------------------- data band ---

// Starting from a band on "Wyniki" with the filter "[DANE1] > 0".
TEST_F(ObjectDialogs, DataBandTakesTheChosenDatasetCountAndFilter) {
  struct Case {
    const char* name;
    std::function<void(TrptDataBandEditorForm*)> act;
    const char* dataSet;  // after the run; empty: none
    int rows;
    const char* filter;
    // Null means that no message is expected. A text also means that the edit call returns false,
    // because these cases end with the Cancel button.
    const char* message;  // a refused OK: the window stays open
  };
  // Selects the row by its text and then calls the click handler itself, so the form reacts as to
  // a user's click. An unknown name fails the assertion, which leaves this lambda but not the case
  // that called it.
  auto pick = [](TrptDataBandEditorForm* f, const char* name) {
    const int i = f->DatasetsLB->Items()->IndexOf(QString::fromUtf8(name));
    ASSERT_GE(i, 0) << name;
    f->DatasetsLB->SetItemIndex(i);
    f->DatasetsLBClick(f->DatasetsLB);
  };
  const Case cases[] = {
      {"another dataset by double click",
       [&](TrptDataBandEditorForm* f) {
         pick(f, "Obiekty");
         // OK is not pressed in this case: the double click alone has to take the chosen row and
         // close the window as accepted.
         f->DatasetsLBDblClick(f->DatasetsLB);
       },
       "Obiekty", 0, "[DANE1] > 0", nullptr},
      {"no dataset keeps the typed count",
       [&](TrptDataBandEditorForm* f) {
         pick(f, "[not assigned]");
         // Typed after the pick. With no dataset chosen the typed 12 reaches the band as its row
         // count.
         Type(f->RecordsE, QStringLiteral("12"));
         Type(f->FilterE, QString());
         f->OKB->Click();
       },
       "", 12, "", nullptr},
      {"choosing a dataset resets the count",
       [&](TrptDataBandEditorForm* f) {
         // Typed before the pick, the other way round from the case above: choosing a dataset
         // turns the 5 into 0 in the window already, before OK.
         Type(f->RecordsE, QStringLiteral("5"));
         pick(f, "Obiekty");
         EXPECT_EQ(f->RecordsE->Text(), QStringLiteral("0"));
         f->OKB->Click();
       },
       "Obiekty", 0, "[DANE1] > 0", nullptr},
      {"a filter from the expression editor",
       [&](TrptDataBandEditorForm* f) {
         // The button gets its text from `Designer->Answer`, set before each run to "[DANE2] < 5",
         // which replaces the filter the band had.
         f->FilterB->Click();
         f->OKB->Click();
       },
       "Wyniki", 0, "[DANE2] < 5", nullptr},
      {"a count that is no number",
       [&](TrptDataBandEditorForm* f) {
         pick(f, "[not assigned]");
         Type(f->RecordsE, QStringLiteral("many"));
         f->OKB->Click();
         // The refused OK leaves the window open.
         On<TrptDataBandEditorForm>([](TrptDataBandEditorForm* g) { g->CancelB->Click(); });
       },
       "Wyniki", 0, "[DANE1] > 0", "'many' is not a valid number for Number of records:."},
      {"a count past the largest",
       [&](TrptDataBandEditorForm* f) {
         pick(f, "[not assigned]");
         // The filter is valid input changed along with the bad count. The band must still have
         // "[DANE1] > 0" afterwards, so a refused count has to stop the other fields from being
         // written too.
         Type(f->FilterE, QStringLiteral("changed"));
         Type(f->RecordsE, QStringLiteral("40000"));
         f->OKB->Click();
         // The refused OK leaves the window open.
         On<TrptDataBandEditorForm>([](TrptDataBandEditorForm* g) { g->CancelB->Click(); });
       },
       "Wyniki", 0, "[DANE1] > 0", "'40000' is not a valid number for Number of records:."},
      {"cancel",
       [&](TrptDataBandEditorForm* f) {
         pick(f, "Obiekty");
         f->CancelB->Click();
       },
       "Wyniki", 0, "[DANE1] > 0", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one band and some of them write to it, so its dataset, count and filter are
    // put back before each run.
    Band->SetDataSet(Results);
    Band->SetRowCount(0);
    Band->Filter = QStringLiteral("[DANE1] > 0");
    Designer->Answer = QStringLiteral("[DANE2] < 5");
    Messages.clear();
    QStringList listed;
    On<TrptDataBandEditorForm>([&](TrptDataBandEditorForm* f) {
      listed = Lines(*f->DatasetsLB->Items());
      // The window has to open on the band's own dataset: "Wyniki" is the third entry of the list
      // checked below, so the index is 2.
      EXPECT_EQ(f->DatasetsLB->ItemIndex(), listed.indexOf(QStringLiteral("Wyniki")));
      c.act(f);
    });
    // The result is worked out from the case: false for one with a message and for the one named
    // "cancel". That name is compared as text, so renaming the case changes what is expected.
    const bool expectOk = !c.message && QByteArray(c.name) != "cancel";
    EXPECT_EQ(rptEditDataBand(Designer.get(), Band), expectOk);
    EXPECT_EQ(listed, QStringList({"[not assigned]", "Obiekty", "Wyniki"}));
    EXPECT_EQ(Band->DataSet() ? Band->DataSet()->UserName() : QString(),
              QString::fromLatin1(c.dataSet));
    // The dataset's user name and the name the band reports are checked separately, so the two
    // cannot drift apart. Without a dataset both count as empty.
    EXPECT_EQ(Band->DataSet() ? Band->DataSetName() : QString(), QString::fromLatin1(c.dataSet));
    EXPECT_EQ(Band->RowCount(), c.rows);
    EXPECT_EQ(Band->Filter, QString::fromLatin1(c.filter));
    EXPECT_EQ(Messages, c.message ? QStringList{QString::fromLatin1(c.message)} : QStringList());
  }
}

TEST_F(ObjectDialogs, DataBandWindowPicture) {
  Band->SetDataSet(Objects);
  On<TrptDataBandEditorForm>([&](TrptDataBandEditorForm* f) {
    EXPECT_EQ(f->Caption(), QStringLiteral("Select DataSet"));
    EXPECT_EQ(f->DatasetsLB->Style(), ui::lbOwnerDrawFixed);
    Shot(f, "databand");
    f->CancelB->Click();
  });
  EXPECT_FALSE(rptEditDataBand(Designer.get(), Band));
}

// ------------------------------------------------------------------ group ---

TEST_F(ObjectDialogs, GroupConditionOpensOnItsChoiceAndOkWritesTheChoice) {
  struct Case {
    const char* name;
    const char* condition;  // before
    bool opensOnField;
    // This and the field shown are compared only when the window opens on the field choice; for an
    // expression the whole condition is compared with the expression box.
    const char* shownDataSet;
    const char* shownField;
    std::function<void(TrptGroupEditorForm*)> act;
    const char* after;  // condition after the run
    const char* outline;
    const char* message;
  };
  const Case cases[] = {
      {"field condition, another field", "Wyniki.\"DANE1\"", true, "Wyniki", "DANE1",
       [](TrptGroupEditorForm* f) {
         // Only the field is changed. The dataset stays as the window opened, so the condition
         // becomes Wyniki."DANE2".
         Pick(f->DataFieldCB, QStringLiteral("DANE2"));
         f->OKB->Click();
       },
       "Wyniki.\"DANE2\"", "", nullptr},
      {"expression condition opens on the expression", "Copy(<Wyniki.\"OPIS\">, 1, 3)", false, "",
       "",
       [](TrptGroupEditorForm* f) {
         // The condition mentions a field inside a function call, so it is not a plain dataset and
         // field pair. The expression side is enabled and the dataset box is not.
         EXPECT_TRUE(f->ExpressionE->Enabled());
         EXPECT_FALSE(f->DataSetCB->Enabled());
         // Ticking the outline box makes OK write the condition's own text as the outline text, so
         // both expected values are the same here.
         Click(f->OutlineCB);
         f->OKB->Click();
       },
       "Copy(<Wyniki.\"OPIS\">, 1, 3)", "Copy(<Wyniki.\"OPIS\">, 1, 3)", nullptr},
      {"empty condition preselects the first dataset", "", true, "Obiekty", "",
       [](TrptGroupEditorForm* f) {
         // The window already shows "Obiekty" for the empty condition, so picking a field is
         // enough to get Obiekty."OPIS".
         Pick(f->DataFieldCB, QStringLiteral("OPIS"));
         Click(f->OutlineCB);
         f->OKB->Click();
       },
       "Obiekty.\"OPIS\"", "Obiekty.\"OPIS\"", nullptr},
      {"switching to the expression editor's answer", "Wyniki.\"DANE1\"", true, "Wyniki", "DANE1",
       [](TrptGroupEditorForm* f) {
         // The choice is moved to the expression first, so that OK writes the editor's answer and
         // not the field pair that the window opened with.
         Click(f->ExpressionRB);
         f->ExprB->Click();
         f->OKB->Click();
       },
       "[Wyniki.\"DANE3\"] div 10", "", nullptr},
      {"a field choice without a field is refused", "", true, "Obiekty", "",
       [](TrptGroupEditorForm* f) {
         // Ticked so that a refused OK has something to lose: KeepTogether is checked to be still
         // false after the run.
         Click(f->KeepGroupCB);
         f->OKB->Click();
         // The refused OK leaves the window open.
         On<TrptGroupEditorForm>([](TrptGroupEditorForm* g) { g->CancelB->Click(); });
       },
       "", "", "Choose a dataset and one of its fields to break on."},
      {"cancel", "Wyniki.\"DANE1\"", true, "Wyniki", "DANE1",
       [](TrptGroupEditorForm* f) {
         Pick(f->DataFieldCB, QStringLiteral("DANE2"));
         Click(f->KeepGroupCB);
         f->CancelB->Click();
       },
       "Wyniki.\"DANE1\"", "", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Group->Condition = QString::fromUtf8(c.condition);
    // The outline text and the keep option are cleared along with the condition, since the group
    // is shared and an outline written by one case would show up in the next.
    Group->OutlineText.clear();
    Group->KeepTogether = false;
    Designer->Answer = QStringLiteral("[Wyniki.\"DANE3\"] div 10");
    Messages.clear();
    On<TrptGroupEditorForm>([&](TrptGroupEditorForm* f) {
      // Both radio buttons are checked, so a window that opens with neither or both of them set
      // fails.
      EXPECT_EQ(f->DataFieldRB->Checked(), c.opensOnField);
      EXPECT_EQ(f->ExpressionRB->Checked(), !c.opensOnField);
      if (c.opensOnField) {
        EXPECT_EQ(f->DataSetCB->SelectedText(), QString::fromLatin1(c.shownDataSet));
        EXPECT_EQ(f->DataFieldCB->SelectedText(), QString::fromLatin1(c.shownField));
      } else {
        EXPECT_EQ(f->ExpressionE->Text(), QString::fromUtf8(c.condition));
      }
      c.act(f);
    });
    const bool expectOk = !c.message && QByteArray(c.name) != "cancel";
    EXPECT_EQ(rptEditGroup(Designer.get(), Group), expectOk);
    EXPECT_EQ(Group->Condition, QString::fromUtf8(c.after));
    EXPECT_EQ(Group->OutlineText, QString::fromUtf8(c.outline));
    // Holds for all cases: the two that tick the keep box end with Cancel, and the others leave it
    // alone.
    EXPECT_FALSE(Group->KeepTogether);
    EXPECT_EQ(Messages, c.message ? QStringList{QString::fromLatin1(c.message)} : QStringList());
  }
}

TEST_F(ObjectDialogs, GroupOptionsAreWrittenOnOk) {
  Group->Condition = QStringLiteral("Wyniki.\"DANE1\"");
  // One option starts set and is clicked off while the other three are clicked on, so the test
  // sees OK write both true and false.
  Group->ResetPageNumbers = true;
  On<TrptGroupEditorForm>([&](TrptGroupEditorForm* f) {
    EXPECT_EQ(f->Caption(), QStringLiteral("Group"));
    EXPECT_TRUE(f->ResetCB->Checked());
    // Each click flips a box, so what is written depends on the state the window loaded from the
    // group; the reset box, loaded as checked, ends unchecked.
    for (ui::TCheckBox* box : {f->KeepGroupCB, f->StartNewPageCB, f->DrillCB, f->ResetCB})
      Click(box);
    Shot(f, "group");
    f->OKB->Click();
  });
  EXPECT_TRUE(rptEditGroup(Designer.get(), Group));
  EXPECT_TRUE(Group->KeepTogether);
  EXPECT_TRUE(Group->StartNewPage);
  EXPECT_TRUE(Group->DrillDown);
  EXPECT_FALSE(Group->ResetPageNumbers);
}

}  // namespace
