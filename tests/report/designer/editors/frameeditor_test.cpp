// The frame editor: sides chosen with the Line group's settings, all and
// no sides, the shadow's controls, and the dialog shown modally applying
// on OK, leaving the frame on Cancel, and refusing a width that is no
// number without applying anything.
#include "report/designer/editors/frameeditor.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QGuiApplication>
#include <QLineEdit>
#include <QRect>
#include <QScreen>
#include <QStringList>
#include <QTest>
#include <QWidget>

#include "platform/ui/checklst.h"
#include "platform/ui/combobox.h"
#include "platform/ui/dragdrop.h"
#include "platform/ui/forms.h"
#include "platform/ui/toolbar.h"
#include "report/designer/controls/stylecontrols.h"
#include "report/designer/editors/filleditor.h"
#include "report/library/librarystart.h"
#include "report/model/fills.h"
#include "report/model/messageboxes.h"
#include "tests/fixtures/messageboxes.h"
#include "tests/fixtures/modals.h"
#include "tests/fixtures/testapp.h"

namespace {

using namespace rpt;

// Types `text` into a box's edit field as the user does.
void Type(ui::TComboBox* box, const QString& text) {
  QLineEdit* edit = box->Widget()->findChild<QLineEdit*>();
  ASSERT_NE(edit, nullptr);
  edit->selectAll();
  QTest::keyClick(edit, Qt::Key_Delete);
  QTest::keyClicks(edit, text);
}

TrptFrameEditorForm* DialogOf(QWidget* w) {
  return dynamic_cast<TrptFrameEditorForm*>(ui::TDragManager::ControlOfWidget(w));
}

class FrameEditorTest : public ::testing::Test, protected testsupport::MessageBoxRecorder {
 protected:
  void SetUp() override {
    testsupport::App();
    rptStartLibrary();
    Record();
  }
};

TEST_F(FrameEditorTest, ASideTakesTheLineSettingsAndTheSameSettingsTakeItAway) {
  TrptFrameEditorForm form(nullptr);
  TrptFrame none;
  form.SetFrame(&none);
  form.Show();
  TrptFrame* f = form.Frame();
  form.LineStyleC->SetStyle(int(fsDash));
  Type(form.LineWidthCB, QStringLiteral("2"));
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
  EXPECT_FALSE(form.FrameTopB->Down());
  // Drawn again, then another colour chosen: the side stays, recoloured.
  form.FrameTopB->Click();
  form.LineColorCB->SetColor(gfx::clBlue);
  form.FrameTopB->Click();
  EXPECT_TRUE(f->Typ().Contains(ftTop));
  EXPECT_EQ(f->TopLine()->Color(), gfx::clBlue);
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
  const QString file = QDir::current().absoluteFilePath(QStringLiteral("frame_editor.png"));
  form.FrameAllB->Click();
  EXPECT_TRUE(form.Widget()->grab().save(file)) << file.toStdString();
}

// Each row acts on the dialog as the user would, presses OK, and checks
// the frame the caller gets back. The frame given has a blue bottom side
// of width 3 and no shadow.
TEST_F(FrameEditorTest, OkGivesTheEditedFrame) {
  const TrptFrameTypes all{ftLeft, ftRight, ftTop, ftBottom};
  struct Case {
    const char* name;
    std::function<void(TrptFrameEditorForm*)> act;
    std::function<void(const TrptFrame&)> check;
  };
  const Case cases[] = {
      {"left side button with a dashed red line of width 2",
       [](TrptFrameEditorForm* d) {
         d->LineStyleC->SetStyle(int(fsDash));
         Type(d->LineWidthCB, QStringLiteral("2"));
         d->LineColorCB->SetColor(gfx::clRed);
         d->FrameLeftB->Click();
       },
       [](const TrptFrame& f) {
         EXPECT_EQ(f.Typ(), (TrptFrameTypes{ftLeft, ftBottom}));
         EXPECT_EQ(f.LeftLine()->Style(), fsDash);
         EXPECT_EQ(f.LeftLine()->Width(), 2);
         EXPECT_EQ(f.LeftLine()->Color(), gfx::clRed);
         EXPECT_EQ(f.BottomLine()->Color(), gfx::clBlue);
       }},
      {"the right side clicked on the sample",
       [](TrptFrameEditorForm* d) {
         QTest::mouseClick(d->SampleC->Widget(), Qt::LeftButton, Qt::NoModifier,
                           QPoint(d->SampleC->Width() - 10, d->SampleC->Height() / 2));
       },
       [](const TrptFrame& f) {
         EXPECT_EQ(f.Typ(), (TrptFrameTypes{ftRight, ftBottom}));
         // The Line group started from the frame's own settings.
         EXPECT_EQ(f.RightLine()->Width(), 3);
         EXPECT_EQ(f.RightLine()->Color(), gfx::clBlue);
       }},
      {"the bottom side taken away with its own settings",
       [](TrptFrameEditorForm* d) { d->FrameBottomB->Click(); },
       [](const TrptFrame& f) { EXPECT_EQ(f.Typ(), TrptFrameTypes{}); }},
      {"all sides at a typed width of 1.5",
       [](TrptFrameEditorForm* d) {
         Type(d->LineWidthCB, QStringLiteral("1.5"));
         d->LineColorCB->SetColor(gfx::clGreen);
         d->FrameAllB->Click();
       },
       [all](const TrptFrame& f) {
         EXPECT_EQ(f.Typ(), all);
         for (TrptFrameLine* l : {f.LeftLine(), f.RightLine(), f.TopLine(), f.BottomLine()}) {
           EXPECT_EQ(l->Width(), 1.5L);
           EXPECT_EQ(l->Color(), gfx::clGreen);
         }
       }},
      {"no sides after all: the lines keep the settings",
       [](TrptFrameEditorForm* d) {
         d->LineColorCB->SetColor(gfx::clRed);
         d->FrameAllB->Click();
         d->FrameNoB->Click();
       },
       [](const TrptFrame& f) {
         EXPECT_EQ(f.Typ(), TrptFrameTypes{});
         EXPECT_EQ(f.TopLine()->Color(), gfx::clRed);
       }},
      {"a shadow of a typed width 6,5 in maroon",
       [](TrptFrameEditorForm* d) {
         d->ShadowCB->SetChecked(true);
         Type(d->ShadowWidthCB, QStringLiteral("6,5"));
         d->ShadowColorCB->SetColor(gfx::clMaroon);
         d->ShadowColorCB->OnColorChanged(d->ShadowColorCB);
         // A side chosen afterwards does not put back the old width.
         d->FrameTopB->Click();
       },
       [](const TrptFrame& f) {
         EXPECT_TRUE(f.DropShadow());
         EXPECT_EQ(f.ShadowWidth(), 6.5L);
         EXPECT_EQ(f.ShadowColor(), gfx::clMaroon);
         EXPECT_EQ(f.Typ(), (TrptFrameTypes{ftTop, ftBottom}));
       }},
      {"a line width that is no number chooses no side",
       [this](TrptFrameEditorForm* d) {
         Type(d->LineWidthCB, QStringLiteral("thick"));
         d->FrameTopB->Click();
         d->FrameAllB->Click();
         EXPECT_EQ(Messages.size(), 2);
         EXPECT_FALSE(d->FrameTopB->Down());
       },
       [](const TrptFrame& f) {
         EXPECT_EQ(f.Typ(), TrptFrameTypes{ftBottom});
         EXPECT_EQ(f.TopLine()->Width(), 3);
         EXPECT_EQ(f.TopLine()->Color(), gfx::clBlue);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Messages.clear();
    TrptFrame frame;
    frame.SetTyp(TrptFrameTypes{ftBottom});
    frame.SetWidth(3);
    frame.SetColor(gfx::clBlue);
    testsupport::AnswerModals({[&c](QWidget* w) {
      TrptFrameEditorForm* dialog = DialogOf(w);
      ASSERT_NE(dialog, nullptr);
      c.act(dialog);
      testsupport::PressButton(w, QStringLiteral("OK"));
    }});
    EXPECT_TRUE(rptEditFrame(frame));
    c.check(frame);
  }
}

TEST_F(FrameEditorTest, CancelAndARefusedOkLeaveTheFrameAsItWas) {
  // Cancel after changing everything.
  TrptFrame untouched;
  testsupport::AnswerModals({[](QWidget* w) {
    TrptFrameEditorForm* dialog = DialogOf(w);
    ASSERT_NE(dialog, nullptr);
    dialog->FrameAllB->Click();
    dialog->ShadowCB->SetChecked(true);
    testsupport::PressButton(w, QStringLiteral("Cancel"));
  }});
  EXPECT_FALSE(rptEditFrame(untouched));
  EXPECT_EQ(untouched.Typ(), TrptFrameTypes{});
  EXPECT_FALSE(untouched.DropShadow());

  // A shadow width that is no number: OK is refused with a message and
  // the dialog stays, the bad text still shown; Cancel then leaves the
  // frame as it was, sides and shadow alike.
  TrptFrame kept;
  testsupport::AnswerModals({[this](QWidget* w) {
    TrptFrameEditorForm* dialog = DialogOf(w);
    ASSERT_NE(dialog, nullptr);
    dialog->FrameAllB->Click();
    dialog->ShadowCB->SetChecked(true);
    Type(dialog->ShadowWidthCB, QStringLiteral("wide"));
    dialog->FrameLeftB->Click();
    EXPECT_EQ(dialog->ShadowWidthCB->Text(), QStringLiteral("wide"));
    testsupport::PressButton(w, QStringLiteral("OK"));
    EXPECT_TRUE(dialog->Visible());
    EXPECT_EQ(Messages.size(), 1);
    testsupport::PressButton(w, QStringLiteral("Cancel"));
  }});
  EXPECT_FALSE(rptEditFrame(kept));
  EXPECT_EQ(kept.Typ(), TrptFrameTypes{});
  EXPECT_FALSE(kept.DropShadow());

  // Mended, the same OK goes through.
  TrptFrame mended;
  testsupport::AnswerModals({[](QWidget* w) {
    TrptFrameEditorForm* dialog = DialogOf(w);
    ASSERT_NE(dialog, nullptr);
    dialog->ShadowCB->SetChecked(true);
    Type(dialog->ShadowWidthCB, QStringLiteral("wide"));
    testsupport::PressButton(w, QStringLiteral("OK"));
    Type(dialog->ShadowWidthCB, QStringLiteral("2"));
    testsupport::PressButton(w, QStringLiteral("OK"));
  }});
  EXPECT_TRUE(rptEditFrame(mended));
  EXPECT_TRUE(mended.DropShadow());
  EXPECT_EQ(mended.ShadowWidth(), 2);
}

// Both editors open centred over the window they are opened from, not in
// the screen's corner nor in its middle.
TEST_F(FrameEditorTest, TheFrameAndFillEditorsOpenCentredOverTheActiveWindow) {
  const QRect work = QGuiApplication::primaryScreen()->availableGeometry();
  ui::TForm owner(nullptr);
  const QPoint centre = work.center() + QPoint(60, 40);
  owner.SetBounds(centre.x() - 260, centre.y() - 200, 520, 400);
  owner.Show();
  ASSERT_TRUE(QTest::qWaitFor([&owner] { return owner.Active(); }, 10000));
  const QPoint ownerCentre = owner.Widget()->frameGeometry().center();
  const auto centredOver = [&ownerCentre](QWidget* w) {
    const QPoint c = w->frameGeometry().center();
    EXPECT_LE((c - ownerCentre).manhattanLength(), 2)
        << c.x() << "," << c.y() << " / " << ownerCentre.x() << "," << ownerCentre.y();
  };

  TrptFrame frame;
  testsupport::AnswerModals({[&](QWidget* w) {
    centredOver(w);
    testsupport::PressButton(w, QStringLiteral("Cancel"));
  }});
  EXPECT_FALSE(rptEditFrame(frame));
  // The owner has the focus back, as it has when the user opens the next.
  owner.BringToFront();
  ASSERT_TRUE(QTest::qWaitFor([&owner] { return owner.Active(); }, 10000));

  std::unique_ptr<TrptCustomFill> fill = std::make_unique<TrptBrushFill>();
  testsupport::AnswerModals({[&](QWidget* w) {
    centredOver(w);
    testsupport::PressButton(w, QStringLiteral("Cancel"));
  }});
  EXPECT_FALSE(rptEditFill(fill));
  owner.Close();
}

}  // namespace
