// The frame editor: sides chosen with the Line group's settings, all and
// no sides, the shadow's controls, and the dialog shown modally applying
// on OK, leaving the frame on Cancel, and refusing a width that is no
// number without applying anything.
#include <gtest/gtest.h>

#include <QStringList>
#include <QTest>
#include <QWidget>

#include "platform/ui/checklst.h"
#include "platform/ui/combobox.h"
#include "platform/ui/dragdrop.h"
#include "platform/ui/toolbar.h"
#include "report/designer/controls/stylecontrols.h"
#include "report/designer/editors/frameeditor.h"
#include "report/library/librarystart.h"
#include "report/model/messageboxes.h"
#include "tests/fixtures/modals.h"
#include "tests/fixtures/testapp.h"

namespace {

using namespace rpt;

class FrameEditorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::App();
    rptStartLibrary();
    FOld = rptSetMessageBoxHandler([this](const QString& text, const QString&, int) {
      Errors << text;
      return rptIdOK;
    });
  }
  void TearDown() override { rptSetMessageBoxHandler(std::move(FOld)); }
  QStringList Errors;
  TrptMessageBoxHandler FOld;
};

TEST_F(FrameEditorTest, ASideTakesTheLineSettingsAndTheSameSettingsTakeItAway) {
  TrptFrameEditorForm form(nullptr);
  TrptFrame none;
  form.SetFrame(&none);
  form.Show();
  TrptFrame* f = form.Frame();
  form.LineStyleC->SetStyle(int(fsDash));
  form.LineWidthCB->SetText(QStringLiteral("2"));
  form.LineColorCB->SetColor(gfx::clRed);
  // A click on the sample's top side.
  QTest::mouseClick(form.SampleC->Widget(), Qt::LeftButton, Qt::NoModifier,
                    QPoint(form.SampleC->Width() / 2, 10));
  EXPECT_TRUE(f->Typ().Contains(ftTop));
  EXPECT_EQ(f->TopLine()->Style(), fsDash);
  EXPECT_EQ(f->TopLine()->Width(), 2);
  EXPECT_EQ(f->TopLine()->Color(), gfx::clRed);
  EXPECT_TRUE(form.FrameTopB->Down());
  // Again with the same settings: the side goes.
  QTest::mouseClick(form.SampleC->Widget(), Qt::LeftButton, Qt::NoModifier,
                    QPoint(form.SampleC->Width() / 2, 10));
  EXPECT_FALSE(f->Typ().Contains(ftTop));
  // Drawn again, then another colour chosen: the side stays, recoloured.
  form.FrameTopB->Click();
  form.LineColorCB->SetColor(gfx::clBlue);
  form.FrameTopB->Click();
  EXPECT_TRUE(f->Typ().Contains(ftTop));
  EXPECT_EQ(f->TopLine()->Color(), gfx::clBlue);
}

TEST_F(FrameEditorTest, AllSidesTakeTheLineSettingsAndNoSidesKeepsThem) {
  TrptFrameEditorForm form(nullptr);
  TrptFrame none;
  form.SetFrame(&none);
  form.Show();
  form.LineStyleC->SetStyle(int(fsDash));
  form.LineWidthCB->SetText(QStringLiteral("2"));
  form.LineColorCB->SetColor(gfx::clRed);
  form.FrameAllB->Click();
  TrptFrame* f = form.Frame();
  EXPECT_EQ(f->Typ(), (TrptFrameTypes{ftLeft, ftRight, ftTop, ftBottom}));
  for (TrptFrameLine* l : {f->LeftLine(), f->RightLine(), f->TopLine(), f->BottomLine()}) {
    EXPECT_EQ(l->Style(), fsDash);
    EXPECT_EQ(l->Width(), 2);
    EXPECT_EQ(l->Color(), gfx::clRed);
  }
  form.FrameNoB->Click();
  EXPECT_EQ(f->Typ(), TrptFrameTypes{});
  EXPECT_EQ(f->LeftLine()->Color(), gfx::clRed);
}

TEST_F(FrameEditorTest, TheShadowControlsWaitForTheShadow) {
  TrptFrameEditorForm form(nullptr);
  TrptFrame none;
  form.SetFrame(&none);
  form.Show();
  EXPECT_FALSE(form.ShadowWidthCB->Enabled());
  EXPECT_FALSE(form.ShadowColorCB->Enabled());
  form.ShadowCB->SetChecked(true);
  EXPECT_TRUE(form.Frame()->DropShadow());
  EXPECT_TRUE(form.ShadowWidthCB->Enabled());
  EXPECT_TRUE(form.ShadowColorCB->Enabled());
}

TEST_F(FrameEditorTest, TheDialogAppliesOnOkLeavesTheFrameOnCancelAndRefusesABadWidth) {
  // OK applies the edited copy.
  TrptFrame frame;
  testsupport::AnswerModals({[](QWidget* w) {
    auto* dialog = dynamic_cast<TrptFrameEditorForm*>(ui::TDragManager::ControlOfWidget(w));
    ASSERT_NE(dialog, nullptr);
    dialog->ShadowCB->SetChecked(true);
    dialog->ShadowWidthCB->SetText(QStringLiteral("6,5"));
    dialog->FrameAllB->Click();
    testsupport::PressButton(w, QStringLiteral("OK"));
  }});
  EXPECT_TRUE(rptEditFrame(frame));
  EXPECT_TRUE(frame.DropShadow());
  EXPECT_EQ(frame.ShadowWidth(), 6.5L);
  EXPECT_EQ(frame.Typ(), (TrptFrameTypes{ftLeft, ftRight, ftTop, ftBottom}));

  // Cancel leaves it.
  TrptFrame untouched;
  testsupport::AnswerModals({[](QWidget* w) {
    auto* dialog = dynamic_cast<TrptFrameEditorForm*>(ui::TDragManager::ControlOfWidget(w));
    ASSERT_NE(dialog, nullptr);
    dialog->FrameAllB->Click();
    testsupport::PressButton(w, QStringLiteral("Cancel"));
  }});
  EXPECT_FALSE(rptEditFrame(untouched));
  EXPECT_EQ(untouched.Typ(), TrptFrameTypes{});

  // A shadow width that is no number: OK is refused with a message, the
  // dialog stays, and Cancel then leaves the frame as it was.
  TrptFrame kept;
  testsupport::AnswerModals({[this](QWidget* w) {
    auto* dialog = dynamic_cast<TrptFrameEditorForm*>(ui::TDragManager::ControlOfWidget(w));
    ASSERT_NE(dialog, nullptr);
    dialog->FrameAllB->Click();
    dialog->ShadowCB->SetChecked(true);
    dialog->ShadowWidthCB->SetText(QStringLiteral("wide"));
    testsupport::PressButton(w, QStringLiteral("OK"));
    EXPECT_TRUE(dialog->Visible());
    EXPECT_EQ(Errors.size(), 1);
    testsupport::PressButton(w, QStringLiteral("Cancel"));
  }});
  EXPECT_FALSE(rptEditFrame(kept));
  EXPECT_EQ(kept.Typ(), TrptFrameTypes{});
  EXPECT_FALSE(kept.DropShadow());
}

}  // namespace
