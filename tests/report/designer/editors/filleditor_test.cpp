// The fill editor: the tab of the given fill's kind, each control writing
// its working fill, OK giving the active tab's fill (of any kind), the
// simple-fill mode, the preview, a blend that is no number from 0 to 1
// refused with nothing applied, and its texts, lists too, in the language
// in force when it shows.
#include "report/designer/editors/filleditor.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <functional>
#include <string>

#include "platform/ui/checklst.h"
#include "platform/ui/combobox.h"
#include "platform/ui/comctrls.h"
#include "platform/ui/dragdrop.h"
#include "platform/ui/edits.h"
#include "platform/ui/paintbox.h"
#include "report/designer/controls/stylecontrols.h"
#include "report/library/librarystart.h"
#include "report/model/messageboxes.h"
#include "report/model/resources.h"
#include "tests/fixtures/messageboxes.h"
#include "tests/fixtures/modals.h"
#include "tests/fixtures/testapp.h"

namespace {

using namespace rpt;

// Replaces the edit's text through key events. Delete is pressed separately after selecting, so an
// empty text would clear the field too. The ASSERT leaves just this helper, and the calling test
// goes on.
void Type(ui::TEdit* edit, const QString& text) {
  auto* w = qobject_cast<QLineEdit*>(edit->Widget());
  ASSERT_NE(w, nullptr);
  w->selectAll();
  QTest::keyClick(w, Qt::Key_Delete);
  QTest::keyClicks(w, text);
}

// A colour chosen in a colour box, as its picker reports it.
void Choose(TrptColorComboBox* box, gfx::TColor color) {
  // The colour is set before the handler is called, so a handler that reads the box sees the new
  // choice.
  box->SetColor(color);
  box->OnColorChanged(box);
}

// Gives null when the widget's control is not a fill editor, so callers assert the result before
// using it.
TrptFillEditorForm* DialogOf(QWidget* w) {
  return dynamic_cast<TrptFillEditorForm*>(ui::TDragManager::ControlOfWidget(w));
}

// Inheriting the recorder lets the tests read Messages directly. The fixture is built anew for
// each test, so no message carries over from one to the next.
class FillEditorTest : public ::testing::Test, protected testsupport::MessageBoxRecorder {
 protected:
  void SetUp() override {
    testsupport::App();
    rptStartLibrary();
    Record();
  }
};

// Each row gives a fill, acts on the dialog and presses OK; the fill the
// caller holds afterwards is checked.
TEST_F(FillEditorTest, OkGivesTheFillOfTheActiveTab) {
  // One row is one run of the dialog: given makes the caller's fill, act runs while the dialog is
  // open, and check looks at the fill after it has closed.
  struct Case {
    const char* name;
    // A factory rather than a fill, because two rows start from the same brush and an edit may
    // change the fill or replace it with one of another kind.
    std::function<std::unique_ptr<TrptCustomFill>()> given;
    bool simpleOnly;
    std::function<void(TrptFillEditorForm*)> act;
    std::function<void(TrptCustomFill*)> check;
  };
  auto brush = [] {
    auto f = std::make_unique<TrptBrushFill>();
    f->SetBackColor(gfx::clYellow);
    return std::unique_ptr<TrptCustomFill>(std::move(f));
  };
  auto gradient = [] {
    auto f = std::make_unique<TrptGradientFill>();
    f->SetStartColor(gfx::clRed);
    f->SetGradientStyle(gsVertCenter);
    return std::unique_ptr<TrptCustomFill>(std::move(f));
  };
  const Case cases[] = {
      {"a hatched brush", brush, false,
       [](TrptFillEditorForm* d) {
         EXPECT_EQ(d->PageControl->ActivePage(), d->BrushTS);
         EXPECT_EQ(d->BrushBackColorCB->Color(), gfx::clYellow);
         // The list position is the style's number: entry 7 has to come back as bsDiagCross in the
         // check below.
         d->BrushStyleCB->Select(7);
         Choose(d->BrushForeColorCB, gfx::clNavy);
       },
       [](TrptCustomFill* f) {
         auto* b = dynamic_cast<TrptBrushFill*>(f);
         ASSERT_NE(b, nullptr);
         EXPECT_EQ(b->Style(), gfx::bsDiagCross);
         // The back colour was not touched in the dialog, so yellow here shows that the given
         // fill's values reach the result along with the edited ones.
         EXPECT_EQ(b->BackColor(), gfx::clYellow);
         EXPECT_EQ(b->ForeColor(), gfx::clNavy);
       }},
      {"a brush-filled object turned to glass", brush, false,
       [](TrptFillEditorForm* d) {
         // OK follows the active tab, so switching to glass makes the result a TrptGlassFill
         // although a brush was given.
         d->PageControl->SetActivePage(d->GlassTS);
         Choose(d->GlassColorCB, gfx::clTeal);
         // A decimal comma is accepted: "0,25" must be read as 0.25. That number is exact in
         // binary, so the check can compare for equality.
         Type(d->GlassBlendE, QStringLiteral("0,25"));
         d->GlassHatchCB->SetChecked(true);
         d->GlassOrientationCB->Select(2);
       },
       [](TrptCustomFill* f) {
         auto* g = dynamic_cast<TrptGlassFill*>(f);
         ASSERT_NE(g, nullptr);
         EXPECT_EQ(g->Color(), gfx::clTeal);
         EXPECT_EQ(g->Blend(), 0.25L);
         EXPECT_TRUE(g->Hatch());
         EXPECT_EQ(g->Orientation(), foVerticalMirror);
       }},
      {"a gradient opens on its tab", gradient, false,
       [](TrptFillEditorForm* d) {
         EXPECT_EQ(d->PageControl->ActivePage(), d->GradientTS);
         EXPECT_EQ(d->GradientStyleCB->ItemIndex(), int(gsVertCenter));
         d->GradientStyleCB->Select(int(gsElliptic));
         Choose(d->GradientEndColorCB, gfx::clBlue);
       },
       [](TrptCustomFill* f) {
         auto* g = dynamic_cast<TrptGradientFill*>(f);
         ASSERT_NE(g, nullptr);
         EXPECT_EQ(g->GradientStyle(), gsElliptic);
         // Red comes from the given gradient; the dialog changed just the style and the end
         // colour.
         EXPECT_EQ(g->StartColor(), gfx::clRed);
         EXPECT_EQ(g->EndColor(), gfx::clBlue);
       }},
      {"only a brush where only a simple fill may be", gradient, true,
       [](TrptFillEditorForm* d) {
         // With simpleOnly the brush tab is active even though a gradient was given, and OK then
         // replaces that gradient with a brush.
         EXPECT_EQ(d->PageControl->ActivePage(), d->BrushTS);
         EXPECT_FALSE(d->GradientTS->TabVisible());
         EXPECT_FALSE(d->GlassTS->TabVisible());
         // The gradient's values were copied all the same.
         EXPECT_EQ(d->GradientFill()->StartColor(), gfx::clRed);
       },
       [](TrptCustomFill* f) { EXPECT_NE(dynamic_cast<TrptBrushFill*>(f), nullptr); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<TrptCustomFill> fill = c.given();
    // The answer has to be queued before rptEditFill, which does not return until the dialog is
    // closed. Capturing c by reference is enough because the handler runs within this iteration.
    testsupport::AnswerModals({[&c](QWidget* w) {
      TrptFillEditorForm* d = DialogOf(w);
      ASSERT_NE(d, nullptr);
      c.act(d);
      testsupport::PressButton(w, QStringLiteral("OK"));
    }});
    EXPECT_TRUE(rptEditFill(fill, c.simpleOnly));
    // The pointer is read again after the edit, since fill may now own a different object from the
    // one given.
    c.check(fill.get());
    EXPECT_TRUE(Messages.isEmpty());
  }
}

TEST_F(FillEditorTest, ABadBlendIsRefusedAndCancelLeavesTheFill) {
  auto glass = std::make_unique<TrptGlassFill>();
  glass->SetBlend(0.75);
  std::unique_ptr<TrptCustomFill> fill = std::move(glass);
  testsupport::AnswerModals({[this](QWidget* w) {
    TrptFillEditorForm* d = DialogOf(w);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->PageControl->ActivePage(), d->GlassTS);
    // Gives Cancel something to discard: the fill must still be clGray afterwards, not this red.
    Choose(d->GlassColorCB, gfx::clRed);
    // One text that is no number, one above the range (1,5 is read as 1.5) and one below it.
    for (const char* bad : {"lots", "1,5", "-0.1"}) {
      // Cleared for each text, so the count of one below belongs to this press of OK alone.
      Messages.clear();
      Type(d->GlassBlendE, QString::fromLatin1(bad));
      testsupport::PressButton(w, QStringLiteral("OK"));
      EXPECT_TRUE(d->Visible()) << bad;
      EXPECT_EQ(Messages.size(), 1) << bad;
      // The refused text must not reach the working fill either, which still holds the 0.75 it was
      // given.
      EXPECT_EQ(d->GlassFill()->Blend(), 0.75L) << bad;
    }
    testsupport::PressButton(w, QStringLiteral("Cancel"));
  }});
  EXPECT_FALSE(rptEditFill(fill));
  auto* kept = dynamic_cast<TrptGlassFill*>(fill.get());
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(kept->Blend(), 0.75L);
  EXPECT_EQ(kept->Color(), gfx::clGray);

  // Mended, OK goes through.
  testsupport::AnswerModals({[](QWidget* w) {
    TrptFillEditorForm* d = DialogOf(w);
    ASSERT_NE(d, nullptr);
    // The refusal and the mended value happen in one session: the first OK leaves the dialog open,
    // and the second closes it with 0.3.
    Type(d->GlassBlendE, QStringLiteral("x"));
    testsupport::PressButton(w, QStringLiteral("OK"));
    Type(d->GlassBlendE, QStringLiteral("0.3"));
    testsupport::PressButton(w, QStringLiteral("OK"));
  }});
  EXPECT_TRUE(rptEditFill(fill));
  // 0.3 has no exact binary form, so the blend must keep long double precision. Where long double
  // is wider than double, a value that had passed through double would differ from 0.3L.
  EXPECT_EQ(dynamic_cast<TrptGlassFill*>(fill.get())->Blend(), 0.3L);
}

TEST_F(FillEditorTest, ThePreviewShowsTheActiveTabsFill) {
  TrptFillEditorForm form(nullptr);
  TrptBrushFill red;
  red.SetBackColor(gfx::clRed);
  form.SetFill(&red);
  form.Show();
  // Grabs the paint box afresh on each call, so the pixel reflects the fill at that moment.
  auto centre = [&form] {
    const QImage image = form.PaintBox1->Widget()->grab().toImage();
    return image.pixelColor(image.width() / 2, image.height() / 2);
  };
  EXPECT_EQ(centre(), QColor(Qt::red));
  form.PageControl->SetActivePage(form.GradientTS);
  // The change handler is run by hand after the page is set, so the switch is handled as a change
  // of tab before the preview is read.
  form.PageControl->OnChange(form.PageControl);
  // With both ends blue the gradient is blue at its centre whatever its style, so one pixel can be
  // compared exactly.
  Choose(form.GradientStartColorCB, gfx::clBlue);
  Choose(form.GradientEndColorCB, gfx::clBlue);
  EXPECT_EQ(centre(), QColor(Qt::blue));
  const QString file = QDir::current().absoluteFilePath(QStringLiteral("fill_editor.png"));
  form.GradientStyleCB->Select(int(gsElliptic));
  Choose(form.GradientEndColorCB, gfx::clWhite);
  EXPECT_TRUE(form.Widget()->grab().save(file)) << file.toStdString();
}

// A language table of a few of the editor's texts.
constexpr char kLanguageTable[] = R"xml(<?xml version="1.1" encoding="utf-8"?>
<Resources CodePage="1252">
<StrRes Name="6101" Text="Pinsel"/>
<StrRes Name="bsSolid" Text="Vollflaeche"/>
<StrRes Name="bsDiagCross" Text="Diagonalkreuz"/>
<StrRes Name="gsVertCenter" Text="Senkrechte Mitte"/>
<StrRes Name="foHorizontal" Text="Waagerecht"/>
</Resources>
)xml";

class FillEditorLanguage : public FillEditorTest {
 protected:
  // The base set-up runs first, as it starts the library whose resources later load the table. The
  // local QFile closes on return, so the text is on disk before a test loads it.
  void SetUp() override {
    FillEditorTest::SetUp();
    ASSERT_TRUE(dir.isValid());
    QFile file(table);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(kLanguageTable);
  }
  // An empty name brings the built-in texts back.
  void TearDown() override { rptGetResources()->LoadLanguage(QString()); }

  // Reads the text from the Qt widget itself, so what is checked is what the list displays. A
  // widget of another kind gives an empty string, which fails the comparison instead of crashing.
  static std::string Entry(ui::TComboBox* box, int index) {
    auto* w = qobject_cast<QComboBox*>(box->Widget());
    return w ? w->itemText(index).toStdString() : std::string();
  }
  // The lists show the table's texts, each list's choice kept.
  static void ShowsTheLanguage(TrptFillEditorForm* d) {
    EXPECT_EQ(d->BrushTS->Caption().toStdString(), "Pinsel");
    EXPECT_EQ(Entry(d->BrushStyleCB, 0), "Vollflaeche");
    EXPECT_EQ(Entry(d->BrushStyleCB, int(gfx::bsDiagCross)), "Diagonalkreuz");
    EXPECT_EQ(d->BrushStyleCB->ItemIndex(), int(gfx::bsDiagCross));
    EXPECT_EQ(Entry(d->GradientStyleCB, int(gsVertCenter)), "Senkrechte Mitte");
    EXPECT_EQ(d->GradientStyleCB->ItemIndex(), int(gsVertCenter));
    EXPECT_EQ(Entry(d->GlassOrientationCB, int(foHorizontal)), "Waagerecht");
    EXPECT_EQ(d->GlassOrientationCB->ItemIndex(), int(foHorizontal));
    // A text the table leaves out stays English.
    EXPECT_EQ(Entry(d->GradientStyleCB, int(gsElliptic)), "Elliptic");
  }

  QTemporaryDir dir;
  // Built from dir, so it must stay declared after it: members are initialised in the order of
  // declaration.
  const QString table = dir.filePath(QStringLiteral("german.rrc"));
};

TEST_F(FillEditorLanguage, TheListsFollowALanguageChosenBeforeTheEditorShows) {
  // Made in English, the language switched before it shows.
  {
    TrptFillEditorForm form(nullptr);
    TrptGradientFill gradient;
    gradient.SetGradientStyle(gsVertCenter);
    form.SetFill(&gradient);
    TrptBrushFill brush;
    brush.SetStyle(gfx::bsDiagCross);
    // The second fill makes the brush the current one, yet the gradient list must keep the
    // gsVertCenter set by the first. Both choices are checked after the switch.
    form.SetFill(&brush);
    // Pins the English starting point, so the German text found later can come only from the
    // switch.
    EXPECT_EQ(Entry(form.BrushStyleCB, 0), "Solid");
    rptGetResources()->LoadLanguage(table);
    form.Show();
    SCOPED_TRACE("switched with the editor made");
    ShowsTheLanguage(&form);
    form.Close();
  }
  // Opened again, after the switch.
  auto brush = std::make_unique<TrptBrushFill>();
  brush->SetStyle(gfx::bsDiagCross);
  std::unique_ptr<TrptCustomFill> fill = std::move(brush);
  testsupport::AnswerModals({[](QWidget* w) {
    TrptFillEditorForm* d = DialogOf(w);
    ASSERT_NE(d, nullptr);
    SCOPED_TRACE("opened after the switch");
    // Just a brush is given this time, so the gradient and glass choices that ShowsTheLanguage
    // expects are made by hand.
    d->GradientStyleCB->Select(int(gsVertCenter));
    d->GlassOrientationCB->Select(int(foHorizontal));
    ShowsTheLanguage(d);
    testsupport::PressButton(w, QStringLiteral("Cancel"));
  }});
  EXPECT_FALSE(rptEditFill(fill));
  // Back in English, the same lists in English again.
  rptGetResources()->LoadLanguage(QString());
  // A new form is made after the built-in texts are back, which shows that nothing of the German
  // table lingers in lists built later.
  TrptFillEditorForm english(nullptr);
  english.Show();
  EXPECT_EQ(Entry(english.BrushStyleCB, 0), "Solid");
  EXPECT_EQ(english.BrushTS->Caption().toStdString(), "Brush");
}

}  // namespace
