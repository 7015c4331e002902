// The highlight editor over a memo: the empty condition counted as none,
// adding with the designer's expression, editing, deleting, reordering,
// the style check boxes and the frame and fill editors opened for one
// highlight; OK writes the memo's highlights in the list's order, Cancel
// leaves them.
#include "report/designer/editors/highlighteditor.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QStringList>
#include <QTest>
#include <QWidget>
#include <functional>

#include "platform/ui/checklst.h"
#include "platform/ui/comctrls.h"
#include "platform/ui/dragdrop.h"
#include "platform/ui/listbox.h"
#include "platform/ui/paintbox.h"
#include "platform/ui/stdctrls.h"
#include "platform/ui/toolbar.h"
#include "report/designer/customdesigner.h"
#include "report/designer/editors/filleditor.h"
#include "report/designer/editors/frameeditor.h"
#include "report/engine/report.h"
#include "report/library/librarystart.h"
#include "report/model/memoview.h"
#include "tests/fixtures/modals.h"
#include "tests/fixtures/testapp.h"

namespace {

using namespace rpt;

// A designer whose expression editor answers the texts queued (an empty
// one stands for Cancel).
class AnsweringDesigner : public TrptCustomDesigner {
 public:
  explicit AnsweringDesigner(TrptReport* report) : TrptCustomDesigner(nullptr, report, false) {}
  // Hands out the queued answers first in, first out. Once the queue is empty, every further call
  // answers like Cancel instead of failing, so a test has to queue one text for each click on Add
  // or Edit that it expects to succeed.
  String InsertExpression(const String& start) override {
    Starts << start;
    return Answers.isEmpty() ? String() : Answers.takeFirst();
  }
  QStringList Answers;
  // Gets one entry per call, cancelled ones included, so a test can check which text the
  // expression editor was opened with.
  QStringList Starts;
};

// Gives null when the modal widget belongs to some other form, which is why callers assert on the
// result before using it.
TrptHighlightEditorForm* DialogOf(QWidget* w) {
  return dynamic_cast<TrptHighlightEditorForm*>(ui::TDragManager::ControlOfWidget(w));
}

// Reads by index, so comparing the result with a list checks the order of the highlights as well
// as their texts.
QStringList Conditions(TrptHighlightCollection* list) {
  QStringList out;
  for (int i = 0; i < list->Count(); ++i) out << list->Items(i)->Condition();
  return out;
}

class HighlightEditorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::App();
    rptStartLibrary();
    // The report comes first because the designer is given its raw pointer. Members are destroyed
    // in reverse order of declaration, so the memo and the designer go before the report does.
    Report = std::make_unique<TrptReport>(nullptr);
    Designer = std::make_unique<AnsweringDesigner>(Report.get());
    Memo = std::make_unique<TrptMemoView>(nullptr);
    // A memo as the designer inserts it: one highlight without condition.
    Memo->Highlights()->Add();
  }
  std::unique_ptr<TrptReport> Report;
  std::unique_ptr<AnsweringDesigner> Designer;
  std::unique_ptr<TrptMemoView> Memo;
};

TEST_F(HighlightEditorTest, AnEmptyConditionIsNoHighlightAndOneStaysAfterOk) {
  ASSERT_EQ(Memo->Highlights()->Count(), 1);
  // The answer has to be queued before the editor is called: rptEditHighlights runs the dialog
  // modally and returns only after the dialog has closed, so the checks inside run during that
  // call.
  testsupport::AnswerModals({[](QWidget* w) {
    TrptHighlightEditorForm* d = DialogOf(w);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->HighlightsLB->Count(), 0);
    EXPECT_EQ(d->CurHighlight(), nullptr);
    // The element type is written out because these are pointers to different control classes. A
    // bare braced list could not settle on one type for the loop.
    for (ui::TControl* c : std::initializer_list<ui::TControl*>{
             d->DeleteB, d->EditB, d->UpB, d->DownB, d->FrameCB, d->FrameB, d->FillB, d->FontB})
      EXPECT_FALSE(c->Enabled()) << c->Name().toStdString();
    testsupport::PressButton(w, QStringLiteral("OK"));
  }});
  EXPECT_TRUE(rptEditHighlights(Memo.get(), Designer.get()));
  // The list was empty at OK, yet the memo again holds one highlight without condition, the same
  // state it started in.
  ASSERT_EQ(Memo->Highlights()->Count(), 1);
  EXPECT_TRUE(Memo->Highlights()->Items(0)->Condition().isEmpty());
}

TEST_F(HighlightEditorTest, TheListIsTheOrderTheRulesAreTried) {
  // The answers are used up in click order: the first four go to the four clicks on Add, the empty
  // second one being the cancelled click, and the fifth goes to the click on Edit.
  Designer->Answers = {QStringLiteral("[A] > 1"), QString(), QStringLiteral("[B] < 0"),
                       QStringLiteral("[C] = 2"), QStringLiteral("[B] <= 0")};
  testsupport::AnswerModals({[this](QWidget* w) {
    TrptHighlightEditorForm* d = DialogOf(w);
    ASSERT_NE(d, nullptr);
    d->AddB->Click();
    d->AddB->Click();  // cancelled: nothing added
    d->AddB->Click();
    d->AddB->Click();
    EXPECT_EQ(Designer->Starts.value(0), QStringLiteral("Value = 0"));
    EXPECT_EQ(Conditions(d->Highlights()), (QStringList{"[A] > 1", "[B] < 0", "[C] = 2"}));
    // Each added highlight goes to the end and becomes the selected one, so after three additions
    // the index is 2.
    EXPECT_EQ(d->HighlightsLB->ItemIndex(), 2);
    // Deleting the last selects the new last.
    d->DeleteB->Click();
    EXPECT_EQ(d->HighlightsLB->ItemIndex(), 1);
    EXPECT_EQ(d->CurHighlight()->Condition(), QStringLiteral("[B] < 0"));
    EXPECT_FALSE(d->DownB->Enabled());
    // Edited from its own condition.
    d->EditB->Click();
    EXPECT_EQ(Designer->Starts.last(), QStringLiteral("[B] < 0"));
    EXPECT_EQ(d->HighlightsLB->Items()->Strings(1), QStringLiteral("[B] <= 0"));
    // The first moved down is the second rule tried.
    d->SelectEntry(0);
    EXPECT_FALSE(d->UpB->Enabled());
    d->DownB->Click();
    EXPECT_EQ(Conditions(d->Highlights()), (QStringList{"[B] <= 0", "[A] > 1"}));
    EXPECT_EQ(d->HighlightsLB->Items()->Strings(0), QStringLiteral("[B] <= 0"));
    EXPECT_EQ(d->HighlightsLB->ItemIndex(), 1);
    testsupport::PressButton(w, QStringLiteral("OK"));
  }});
  EXPECT_TRUE(rptEditHighlights(Memo.get(), Designer.get()));
  EXPECT_EQ(Conditions(Memo->Highlights()), (QStringList{"[B] <= 0", "[A] > 1"}));

  // Cancel after deleting both leaves them.
  testsupport::AnswerModals({[](QWidget* w) {
    TrptHighlightEditorForm* d = DialogOf(w);
    ASSERT_NE(d, nullptr);
    // No entry is selected by hand: the dialog opens with one selected, and the first deletion
    // leaves the other selected for the second click.
    d->DeleteB->Click();
    d->DeleteB->Click();
    EXPECT_EQ(d->HighlightsLB->Count(), 0);
    testsupport::PressButton(w, QStringLiteral("Cancel"));
  }});
  EXPECT_FALSE(rptEditHighlights(Memo.get(), Designer.get()));
  EXPECT_EQ(Conditions(Memo->Highlights()), (QStringList{"[B] <= 0", "[A] > 1"}));
}

TEST_F(HighlightEditorTest, StyleBoxesAndTheFrameAndFillEditorsOfOneHighlight) {
  // Without a condition the highlight would not be listed, and the frame, fill and style controls
  // would have nothing to work on.
  Memo->Highlights()->Items(0)->SetCondition(QStringLiteral("Value > 10"));
  // The answers stand in the order the dialogs open: highlight editor, frame editor, fill editor.
  // The last two run nested inside the first, while its clicks on FrameB and FillB are still
  // waiting.
  testsupport::AnswerModals({
      [](QWidget* w) {
        TrptHighlightEditorForm* d = DialogOf(w);
        ASSERT_NE(d, nullptr);
        EXPECT_FALSE(d->FrameB->Enabled());
        d->FrameCB->SetChecked(true);
        EXPECT_TRUE(d->CurHighlight()->ApplyFrame());
        EXPECT_TRUE(d->FrameB->Enabled());
        // Switched off and on again, so the box ends checked and the highlight must come out
        // visible after OK.
        d->VisibleCB->SetChecked(false);
        d->VisibleCB->SetChecked(true);
        d->FrameB->Click();  // the frame editor, answered next
        d->FillB->Click();   // the fill editor, answered after it
        // Each click returns only when its nested dialog has closed, so both results can be read
        // here, before the highlight editor itself is confirmed.
        EXPECT_EQ(d->CurHighlight()->Frame()->Typ(),
                  (TrptFrameTypes{ftLeft, ftRight, ftTop, ftBottom}));
        EXPECT_EQ(d->CurHighlight()->FillType(), ftGlass);
        const QString file =
            QDir::current().absoluteFilePath(QStringLiteral("highlight_editor.png"));
        EXPECT_TRUE(d->Widget()->grab().save(file)) << file.toStdString();
        testsupport::PressButton(w, QStringLiteral("OK"));
      },
      [](QWidget* w) {
        auto* f = dynamic_cast<TrptFrameEditorForm*>(ui::TDragManager::ControlOfWidget(w));
        ASSERT_NE(f, nullptr);
        f->FrameAllB->Click();
        testsupport::PressButton(w, QStringLiteral("OK"));
      },
      [](QWidget* w) {
        auto* f = dynamic_cast<TrptFillEditorForm*>(ui::TDragManager::ControlOfWidget(w));
        ASSERT_NE(f, nullptr);
        // Only the page is changed and no colour is chosen: the active page alone decides which
        // kind of fill OK gives back.
        f->PageControl->SetActivePage(f->GlassTS);
        testsupport::PressButton(w, QStringLiteral("OK"));
      },
  });
  EXPECT_TRUE(rptEditHighlights(Memo.get(), Designer.get()));
  // Fetched from the memo after OK, so these checks see what was written back and not the dialog's
  // working state.
  TrptHighlight* h = Memo->Highlights()->Items(0);
  EXPECT_TRUE(h->ApplyFrame());
  EXPECT_TRUE(h->Visible());
  EXPECT_EQ(h->Frame()->Typ(), (TrptFrameTypes{ftLeft, ftRight, ftTop, ftBottom}));
  EXPECT_EQ(h->FillType(), ftGlass);
}

}  // namespace
