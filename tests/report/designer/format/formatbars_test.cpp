// The Text, Frame and Alignment bars in the designer window over the
// program's moisture template: each button pressed with the mouse over one
// memo, several in one band and several across bands, each change one undo
// step, the template saved and read back; the colour picker's choice, the
// sample format a new memo takes, and a bad width that changes nothing.
#include "report/designer/format/formatbars.h"

#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QWidget>

#include "platform/graphics/graphics.h"
#include "platform/graphics/imglist.h"
#include "platform/rtl/exceptions.h"
#include "platform/ui/actnlist.h"
#include "platform/ui/checklst.h"
#include "platform/ui/combobox.h"
#include "platform/ui/comctrls.h"
#include "platform/ui/commondialogs.h"
#include "platform/ui/controlbar.h"
#include "platform/ui/dragdrop.h"
#include "platform/ui/toolbar.h"
#include "report/designer/controls/selectors.h"
#include "report/designer/controls/stylecontrols.h"
#include "report/designer/document/undobuffer.h"
#include "report/designer/editors/filleditor.h"
#include "report/designer/editors/frameeditor.h"
#include "report/designer/surface/pagesurface.h"
#include "report/designer/window/designerform.h"
#include "report/engine/report.h"
#include "report/model/fills.h"
#include "report/model/frames.h"
#include "report/model/memoview.h"
#include "report/model/resources.h"
#include "report/widgets/reportdialogs.h"
#include "tests/fixtures/modals.h"
#include "tests/report/designer/window/fixture.h"

namespace designertest {
namespace {

using namespace rpt;

class FormatBarsTest : public DesignerTest {
 public:
  void SetUp() override {
    DesignerTest::SetUp();
    const QString templ =
        QString::fromLocal8Bit(qgetenv("KORVI_BIN_DIR")) + QStringLiteral("/KorvQMrep_enH.re3");
    ASSERT_TRUE(QFileInfo::exists(templ));
    ASSERT_TRUE(Report->LoadFromFile(templ, true));
    Form = DesignModeless();
    ASSERT_NE(Form, nullptr);
    Bars = Form->FormatBars;
    ASSERT_NE(Bars, nullptr);
  }
  TrptCustomMemoView* Memo(const QString& name) const {
    return dynamic_cast<TrptCustomMemoView*>(Report->FindObject(name));
  }
  void Select(const QStringList& names) {
    Form->SelectedObjects().Clear();
    for (const QString& n : names) Form->SelectedObjects().Add(Report->FindObject(n));
    Form->Workspace->SelectionChanged();
  }
  static void Press(ui::TControl* button) {
    QTest::mouseClick(button->Widget(), Qt::LeftButton, Qt::NoModifier, QPoint(4, 4));
  }
  // The report saved and loaded into another report.
  std::unique_ptr<TrptReport> SavedAndReadBack() {
    const QString file = Dir.filePath(QStringLiteral("saved.re3"));
    Report->SaveToFile(file);
    auto back = std::make_unique<TrptReport>(nullptr);
    EXPECT_TRUE(back->LoadFromFile(file, true));
    return back;
  }

  QTemporaryDir Dir;
  TrptDesignerForm* Form = nullptr;
  TrptFormatBars* Bars = nullptr;
};

const QStringList kSelections[] = {
    {QStringLiteral("Memo10")},
    {QStringLiteral("Memo13"), QStringLiteral("Memo14"), QStringLiteral("Memo15")},
    {QStringLiteral("Memo2"), QStringLiteral("Memo8"), QStringLiteral("Memo25")},
};
const char* const kSelectionNames[] = {"one memo", "three in one band", "three across bands"};

TEST_F(FormatBarsTest, EachButtonFormatsTheWholeSelectionInOneUndoStep) {
  struct Case {
    const char* Name;
    std::function<ui::TControl*(FormatBarsTest&)> Act;
    std::function<bool(TrptCustomMemoView*)> Holds;
  };
  const Case cases[] = {
      {"bold", [](FormatBarsTest& t) { return t.Bars->BoldB; },
       [](TrptCustomMemoView* m) { return m->Font()->Style().Contains(gfx::fsBold); }},
      {"underline", [](FormatBarsTest& t) { return t.Bars->UnderlineB; },
       [](TrptCustomMemoView* m) { return m->Font()->Style().Contains(gfx::fsUnderline); }},
      {"centred text", [](FormatBarsTest& t) { return t.Bars->TextAlignCenterB; },
       [](TrptCustomMemoView* m) { return m->HAlign() == haCenter; }},
      {"text at the bottom", [](FormatBarsTest& t) { return t.Bars->TextAlignBottomB; },
       [](TrptCustomMemoView* m) { return m->VAlign() == vaBottom; }},
      {"all frame lines", [](FormatBarsTest& t) { return t.Bars->FrameAllB; },
       [](TrptCustomMemoView* m) {
         return m->Frame()->Typ() == TrptFrameTypes{ftLeft, ftRight, ftTop, ftBottom};
       }},
      {"the top line", [](FormatBarsTest& t) { return t.Bars->FrameTopB; },
       [](TrptCustomMemoView* m) { return m->Frame()->Typ().Contains(ftTop); }},
      {"remembered fill colour (black at the start)",
       [](FormatBarsTest& t) { return t.Bars->FillColorB; },
       [](TrptCustomMemoView* m) {
         auto* b = dynamic_cast<TrptBrushFill*>(m->Fill());
         return b && b->BackColor() == gfx::clBlack;
       }},
      {"remembered font colour (black at the start)",
       [](FormatBarsTest& t) {
         t.Bars->FFontColor = gfx::clRed;
         return t.Bars->FontColorB;
       },
       [](TrptCustomMemoView* m) { return m->Font()->Color() == gfx::clRed; }},
  };
  for (size_t s = 0; s < std::size(kSelections); ++s) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(kSelectionNames[s]) + ": " + c.Name);
      Form->Lock();
      ASSERT_TRUE(Report->LoadFromFile(
          QString::fromLocal8Bit(qgetenv("KORVI_BIN_DIR")) + QStringLiteral("/KorvQMrep_enH.re3"),
          true));
      Form->ReloadReport();
      Select(kSelections[s]);
      std::vector<bool> before;
      for (const QString& name : kSelections[s]) before.push_back(c.Holds(Memo(name)));
      const bool otherBefore = c.Holds(Memo(QStringLiteral("Memo24")));
      const int undo = Form->Document().UndoBuffer().UndoCount();
      Press(c.Act(*this));
      EXPECT_EQ(Form->Document().UndoBuffer().UndoCount(), undo + 1);
      std::unique_ptr<TrptReport> back = SavedAndReadBack();
      for (const QString& name : kSelections[s]) {
        auto* m = dynamic_cast<TrptCustomMemoView*>(back->FindObject(name));
        ASSERT_NE(m, nullptr);
        EXPECT_TRUE(c.Holds(m)) << name.toStdString();
        EXPECT_TRUE(m->Style().isEmpty());
      }
      // Objects outside the selection keep their look.
      auto* other = dynamic_cast<TrptCustomMemoView*>(back->FindObject(QStringLiteral("Memo24")));
      EXPECT_EQ(c.Holds(other), otherBefore);
      // Undo takes the whole change back at once.
      Form->UndoCmd->GetOnExecute()(nullptr);
      for (size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ(c.Holds(Memo(kSelections[s][qsizetype(i)])), before[i]);
    }
  }
}

TEST_F(FormatBarsTest, AlignButtonsLineUpTheSelectionWithItsFirstObject) {
  Select({QStringLiteral("Memo13"), QStringLiteral("Memo17"), QStringLiteral("Memo21")});
  const int undo = Form->Document().UndoBuffer().UndoCount();
  Press(Bars->AlignLeftsB);
  EXPECT_EQ(Form->Document().UndoBuffer().UndoCount(), undo + 1);
  std::unique_ptr<TrptReport> back = SavedAndReadBack();
  for (const char* name : {"Memo13", "Memo17", "Memo21"})
    EXPECT_EQ(back->FindObject(QString::fromLatin1(name))->Left(), 20) << name;
  Press(Bars->SameWidthB);
  back = SavedAndReadBack();
  EXPECT_EQ(back->FindObject(QStringLiteral("Memo21"))->Width(), 220);
}

TEST_F(FormatBarsTest, AWidthThatIsNoNumberChangesNoObject) {
  Select({QStringLiteral("Memo13"), QStringLiteral("Memo14")});
  const int undo = Form->Document().UndoBuffer().UndoCount();
  Bars->FrameWidthCB->SetText(QStringLiteral("2x"));
  EXPECT_THROW(Bars->Apply(Bars->FrameWidthCB), rtl::Exception);
  EXPECT_EQ(Memo(QStringLiteral("Memo13"))->Frame()->Width(), 1);
  EXPECT_EQ(Memo(QStringLiteral("Memo14"))->Frame()->Width(), 1);
  EXPECT_EQ(Form->Document().UndoBuffer().UndoCount(), undo);
  // Comma and point both read as the decimal separator.
  for (const char* text : {"2,5", "2.5"}) {
    Bars->FrameWidthCB->SetText(QString::fromLatin1(text));
    Bars->Apply(Bars->FrameWidthCB);
    EXPECT_EQ(Memo(QStringLiteral("Memo14"))->Frame()->Width(), 2.5L) << text;
  }
}

TEST_F(FormatBarsTest, AColourFromThePickerIsAppliedAndRemembered) {
  Select({QStringLiteral("Memo13"), QStringLiteral("Memo14")});
  PopupFormCloseTime = 0;
  Bars->ColorPopup(Bars->FillColorB);
  TrptColorSelector* picker = nullptr;
  for (int i = 0; i < Bars->FillColorB->ComponentCount(); ++i)
    if (auto* popup = dynamic_cast<TrptPopupForm*>(Bars->FillColorB->Components(i)))
      for (int j = 0; j < popup->ComponentCount(); ++j)
        if (auto* s = dynamic_cast<TrptColorSelector*>(popup->Components(j))) picker = s;
  ASSERT_NE(picker, nullptr);
  // Row 2, column 5: 0x00FF00 (green).
  QTest::mouseClick(picker->Widget(), Qt::LeftButton, Qt::NoModifier,
                    QPoint(4 + 18 * 4 + 7, 4 + 18 + 7));
  std::unique_ptr<TrptReport> back = SavedAndReadBack();
  for (const char* name : {"Memo13", "Memo14"}) {
    auto* b = dynamic_cast<TrptBrushFill*>(
        dynamic_cast<TrptView*>(back->FindObject(QString::fromLatin1(name)))->Fill());
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->BackColor(), gfx::TColor(0x00FF00)) << name;
  }
  EXPECT_EQ(Bars->FFillColor, gfx::TColor(0x00FF00));
}

TEST_F(FormatBarsTest, ANewMemoTakesTheLastFormatAndTheBarsShowTheSelection) {
  Select({QStringLiteral("Memo10")});
  Bars->FontSizeCB->SetText(QStringLiteral("14"));
  Bars->Apply(Bars->FontSizeCB);
  Press(Bars->BoldB);
  EXPECT_EQ(Bars->SampleFormat().Memo()->Font()->Size(), 14);
  TrptMemoView fresh(nullptr);
  Bars->SampleFormat().ApplySample(&fresh);
  EXPECT_EQ(fresh.Font()->Size(), 14);
  EXPECT_TRUE(fresh.Font()->Style().Contains(gfx::fsBold));
  // Another memo selected: the bars show its state.
  Select({QStringLiteral("Memo14")});
  EXPECT_EQ(Bars->FontSizeCB->Text(),
            QString::number(Memo(QStringLiteral("Memo14"))->Font()->Size()));
  EXPECT_FALSE(Bars->BoldB->Down());
  EXPECT_TRUE(Bars->FrameWidthCB->Enabled());
  // A size that is no number keeps the old size.
  Bars->FontSizeCB->SetText(QStringLiteral("big"));
  const int before = Memo(QStringLiteral("Memo14"))->Font()->Size();
  Bars->Apply(Bars->FontSizeCB);
  EXPECT_EQ(Memo(QStringLiteral("Memo14"))->Font()->Size(), before);
}

// The Frame bar's editor button: the dialog opens on the first selected
// object's frame, and OK gives its frame to every selected object in one
// undo step; Cancel, and a shadow width that is no number, change none.
TEST_F(FormatBarsTest, TheFrameEditorButtonFramesTheSelectionThroughTheDialog) {
  const TrptFrameTypes all{ftLeft, ftRight, ftTop, ftBottom};
  for (size_t s = 0; s < std::size(kSelections); ++s) {
    SCOPED_TRACE(kSelectionNames[s]);
    Form->Lock();
    ASSERT_TRUE(Report->LoadFromFile(
        QString::fromLocal8Bit(qgetenv("KORVI_BIN_DIR")) + QStringLiteral("/KorvQMrep_enH.re3"),
        true));
    Form->ReloadReport();
    Select(kSelections[s]);
    const TrptFrameTypes firstTyp = Memo(kSelections[s][0])->Frame()->Typ();
    const int undo = Form->Document().UndoBuffer().UndoCount();
    // Cancel, then a refused OK followed by Cancel: nothing changes.
    testsupport::AnswerModals(
        {[](QWidget* w) {
           auto* d = dynamic_cast<TrptFrameEditorForm*>(ui::TDragManager::ControlOfWidget(w));
           ASSERT_NE(d, nullptr);
           d->FrameAllB->Click();
           testsupport::PressButton(w, QStringLiteral("Cancel"));
         },
         [this](QWidget* w) {
           auto* d = dynamic_cast<TrptFrameEditorForm*>(ui::TDragManager::ControlOfWidget(w));
           ASSERT_NE(d, nullptr);
           d->FrameAllB->Click();
           d->ShadowCB->SetChecked(true);
           d->ShadowWidthCB->SetText(QStringLiteral("deep"));
           testsupport::PressButton(w, QStringLiteral("OK"));
           EXPECT_EQ(Messages.size(), 1);
           testsupport::PressButton(w, QStringLiteral("Cancel"));
         }});
    Press(Bars->FrameEditB);
    Press(Bars->FrameEditB);
    EXPECT_EQ(Form->Document().UndoBuffer().UndoCount(), undo);
    EXPECT_EQ(Memo(kSelections[s][0])->Frame()->Typ(), firstTyp);
    for (const QString& name : kSelections[s]) EXPECT_FALSE(Memo(name)->Frame()->DropShadow());
    Messages.clear();

    // OK: all sides dashed at width 2 with a shadow of 3.
    testsupport::AnswerModals({[](QWidget* w) {
      auto* d = dynamic_cast<TrptFrameEditorForm*>(ui::TDragManager::ControlOfWidget(w));
      ASSERT_NE(d, nullptr);
      d->LineStyleC->SetStyle(int(fsDash));
      d->LineWidthCB->SetText(QStringLiteral("2"));
      d->FrameAllB->Click();
      d->ShadowCB->SetChecked(true);
      d->ShadowWidthCB->SetText(QStringLiteral("3"));
      testsupport::PressButton(w, QStringLiteral("OK"));
    }});
    Press(Bars->FrameEditB);
    EXPECT_EQ(Form->Document().UndoBuffer().UndoCount(), undo + 1);
    std::unique_ptr<TrptReport> back = SavedAndReadBack();
    for (const QString& name : kSelections[s]) {
      auto* m = dynamic_cast<TrptCustomMemoView*>(back->FindObject(name));
      ASSERT_NE(m, nullptr);
      EXPECT_EQ(m->Frame()->Typ(), all) << name.toStdString();
      EXPECT_EQ(m->Frame()->TopLine()->Width(), 2) << name.toStdString();
      EXPECT_EQ(m->Frame()->LeftLine()->Style(), fsDash) << name.toStdString();
      EXPECT_TRUE(m->Frame()->DropShadow()) << name.toStdString();
      EXPECT_EQ(m->Frame()->ShadowWidth(), 3) << name.toStdString();
    }
    EXPECT_FALSE(dynamic_cast<TrptCustomMemoView*>(back->FindObject(QStringLiteral("Memo24")))
                     ->Frame()
                     ->DropShadow());
  }
}

// The Frame bar's fill editor button: OK gives the chosen fill, of another
// kind too, to every selected object in one undo step; Cancel none.
TEST_F(FormatBarsTest, TheFillEditorButtonFillsTheSelectionThroughTheDialog) {
  Select(kSelections[2]);
  const int undo = Form->Document().UndoBuffer().UndoCount();
  testsupport::AnswerModals({[](QWidget* w) {
    auto* d = dynamic_cast<TrptFillEditorForm*>(ui::TDragManager::ControlOfWidget(w));
    ASSERT_NE(d, nullptr);
    d->PageControl->SetActivePage(d->GlassTS);
    testsupport::PressButton(w, QStringLiteral("Cancel"));
  }});
  Press(Bars->FillEditB);
  EXPECT_EQ(Form->Document().UndoBuffer().UndoCount(), undo);
  for (const QString& name : kSelections[2]) EXPECT_EQ(Memo(name)->FillType(), ftBrush);

  testsupport::AnswerModals({[](QWidget* w) {
    auto* d = dynamic_cast<TrptFillEditorForm*>(ui::TDragManager::ControlOfWidget(w));
    ASSERT_NE(d, nullptr);
    d->PageControl->SetActivePage(d->GlassTS);
    d->GlassColorCB->SetColor(gfx::clTeal);
    d->GlassColorCB->OnColorChanged(d->GlassColorCB);
    testsupport::PressButton(w, QStringLiteral("OK"));
  }});
  Press(Bars->FillEditB);
  EXPECT_EQ(Form->Document().UndoBuffer().UndoCount(), undo + 1);
  std::unique_ptr<TrptReport> back = SavedAndReadBack();
  for (const QString& name : kSelections[2]) {
    auto* g = dynamic_cast<TrptGlassFill*>(dynamic_cast<TrptView*>(back->FindObject(name))->Fill());
    ASSERT_NE(g, nullptr) << name.toStdString();
    EXPECT_EQ(g->Color(), gfx::clTeal) << name.toStdString();
  }
}

// How far two pixels are apart: the largest difference of a channel, the
// colours weighed by their opacity (the icon keeps them premultiplied).
int Distance(QRgb a, QRgb b) {
  const auto channel = [](QRgb p, int shift) { return int((p >> shift) & 0xFF) * qAlpha(p) / 255; };
  int most = std::abs(qAlpha(a) - qAlpha(b));
  for (int shift : {0, 8, 16})
    most = std::max(most, std::abs(channel(a, shift) - channel(b, shift)));
  return most;
}

// The picture a tool button shows.
QImage Face(ui::TToolButton* button) {
  auto* tool = qobject_cast<QToolButton*>(button->Widget());
  if (!tool || tool->icon().isNull()) return QImage();
  return tool->icon().pixmap(tool->iconSize()).toImage().convertToFormat(QImage::Format_ARGB32);
}

// The pixels of two pictures that differ, in the rows from `top` to
// `bottom` (exclusive).
int Differing(const QImage& a, const QImage& b, int top, int bottom) {
  int n = 0;
  for (int y = top; y < bottom; ++y)
    for (int x = 0; x < a.width(); ++x) n += Distance(a.pixel(x, y), b.pixel(x, y)) > 12;
  return n;
}

class FormatBarPictures : public FormatBarsTest {
 protected:
  void SetUp() override {
    FormatBarsTest::SetUp();
    if (HasFatalFailure()) return;
    // The pictures beside the program, read again for the window's
    // resolution.
    Resources = rptGetResources();
    OldFolder = Resources->PicturesFolder();
    PPI = Resources->ImagesPPI();
    Pictures = qEnvironmentVariable("KORVI_BIN_DIR") + QStringLiteral("/pictures/");
    UsePictures(Pictures, PPI);
  }
  void TearDown() override {
    if (Resources) {
      UsePictures(Pictures, PPI);
      Resources->SetPicturesFolder(OldFolder);
    }
    FormatBarsTest::TearDown();
  }
  // The bars with the pictures of `folder` at `ppi` (a resolution whose
  // pictures were not read yet reads them from there).
  void UsePictures(const String& folder, int ppi) {
    Resources->SetPicturesFolder(folder);
    Resources->SetImagesPPI(ppi + 1);
    Resources->SetImagesPPI(ppi);
    Bars->ShowPictures();
    Form->FitToolBars();
    Settle();
  }
  // A colour picked from the picker under a colour button's arrow: the
  // cell of the palette's `row` (0 or 1) and `column`.
  void Pick(ui::TToolButton* button, int row, int column) {
    PopupFormCloseTime = 0;
    Bars->ColorPopup(button);
    TrptColorSelector* picker = nullptr;
    for (int i = 0; i < button->ComponentCount(); ++i)
      if (auto* popup = dynamic_cast<TrptPopupForm*>(button->Components(i)))
        for (int j = 0; j < popup->ComponentCount(); ++j)
          if (auto* s = dynamic_cast<TrptColorSelector*>(popup->Components(j))) picker = s;
    ASSERT_NE(picker, nullptr);
    QTest::mouseClick(picker->Widget(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(4 + 18 * column + 7, 4 + 18 * row + 7));
    Settle();
  }

  TrptResources* Resources = nullptr;
  String OldFolder, Pictures;
  int PPI = 96;
};

// The buttons of the Text, Frame and Alignment bars show their pictures of
// the designer's button pictures (the bars are saved in
// pictures/format_bars.png to look at); without the picture files every
// button shows its words.
TEST_F(FormatBarPictures, TheButtonsShowTheirPicturesOrTheirWords) {
  struct Case {
    ui::TToolButton* Button;
    int Picture;
  };
  const Case cases[] = {
      {Bars->BoldB, 7},
      {Bars->ItalicB, 8},
      {Bars->UnderlineB, 9},
      {Bars->FontB, 59},
      {Bars->FontColorB, 23},
      {Bars->HighlightB, 41},
      {Bars->RotateB, 42},
      {Bars->TextAlignLeftB, 10},
      {Bars->TextAlignCenterB, 11},
      {Bars->TextAlignRightB, 12},
      {Bars->TextAlignBlockB, 43},
      {Bars->TextAlignTopB, 44},
      {Bars->TextAlignMiddleB, 45},
      {Bars->TextAlignBottomB, 46},
      {Bars->FrameTopB, 32},
      {Bars->FrameBottomB, 33},
      {Bars->FrameLeftB, 34},
      {Bars->FrameRightB, 35},
      {Bars->FrameAllB, 36},
      {Bars->FrameNoB, 37},
      {Bars->FrameEditB, 47},
      {Bars->FillColorB, 38},
      {Bars->FillEditB, 48},
      {Bars->FrameColorB, 39},
      {Bars->FrameStyleB, 49},
      {Bars->SetToGridB, 50},
      {Bars->AlignLeftsB, 81},
      {Bars->AlignHorzCentersB, 82},
      {Bars->AlignRightsB, 83},
      {Bars->AlignTopsB, 84},
      {Bars->AlignVertCentersB, 85},
      {Bars->AlignBottomsB, 86},
      {Bars->SpaceHorzB, 87},
      {Bars->SpaceVertB, 88},
      {Bars->CenterHorzB, 89},
      {Bars->CenterVertB, 90},
      {Bars->SameWidthB, 91},
      {Bars->SameHeightB, 92},
  };
  Form->DockTop->Widget()->grab().save(QStringLiteral("pictures/format_bars.png"));
  gfx::TImageList* images = Resources->MainButtonImages();
  ASSERT_NE(images, nullptr);
  ASSERT_GT(images->Count(), 92) << "the designer's button pictures are missing";
  QSet<QString> seen;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Button->Name().toStdString());
    auto* tool = qobject_cast<QToolButton*>(c.Button->Widget());
    ASSERT_NE(tool, nullptr);
    EXPECT_EQ(tool->toolButtonStyle(), Qt::ToolButtonIconOnly);
    gfx::TBitmap expected;
    ASSERT_TRUE(images->GetBitmap(c.Picture, expected));
    const QImage shown = Face(c.Button);
    const QImage want = expected.Image().convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(shown.size(), want.size());
    // The colour buttons' bottom rows are their colour's bar.
    const bool colour = c.Button == Bars->FontColorB || c.Button == Bars->FillColorB ||
                        c.Button == Bars->FrameColorB;
    EXPECT_EQ(Differing(shown, want, 0, want.height() - (colour ? 3 : 0)), 0)
        << "the button shows another picture";
    // Each button its own picture.
    QString key;
    for (int y = 0; y < shown.height(); ++y)
      for (int x = 0; x < shown.width(); ++x) key += QString::number(shown.pixel(x, y), 16);
    EXPECT_FALSE(seen.contains(key)) << "two buttons show one picture";
    seen.insert(key);
  }

  // No picture files (a resolution whose pictures were never read): words.
  QTemporaryDir empty;
  UsePictures(empty.path() + QStringLiteral("/"), PPI + 17);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Button->Name().toStdString());
    auto* tool = qobject_cast<QToolButton*>(c.Button->Widget());
    EXPECT_TRUE(tool->icon().isNull());
    EXPECT_EQ(tool->toolButtonStyle(), Qt::ToolButtonTextOnly);
    EXPECT_FALSE(tool->text().isEmpty());
    EXPECT_EQ(tool->text(), c.Button->Hint()) << "the words are the button's text";
  }
  UsePictures(Pictures, PPI);
  EXPECT_FALSE(qobject_cast<QToolButton*>(Bars->FrameTopB->Widget())->icon().isNull());
}

// Without the picture files the bars show their words and go on in further
// rows, so none runs past the window, at its usual width or narrower; with
// the pictures each is one row again.
TEST_F(FormatBarPictures, WithoutPicturesTheBarsWrapInsideTheWindow) {
  const auto insideTheBars = [this](const char* what) {
    SCOPED_TRACE(what);
    int total = 0;
    for (ui::TToolBar* bar : {Bars->TextTB, Bars->FrameTB, Bars->AlignTB}) {
      SCOPED_TRACE(bar->Name().toStdString());
      EXPECT_LE(bar->Width(), Form->ClientWidth());
      for (int i = 0; i < bar->ControlCount(); ++i) {
        ui::TControl* c = bar->Controls(i);
        if (!c->Visible()) continue;
        EXPECT_LE(c->Left() + c->Width(), bar->Width()) << c->Name().toStdString();
        EXPECT_LE(c->Top() + c->Height(), bar->Height()) << c->Name().toStdString();
      }
      total += bar->Height();
    }
    EXPECT_GE(Form->DockTop->Height(), total);
  };
  QTemporaryDir empty;
  UsePictures(empty.path() + QStringLiteral("/"), PPI + 17);
  for (int width : {1000, 640}) {
    Form->SetBounds(0, 0, width, 700);
    Settle();
    insideTheBars(width == 1000 ? "the usual width, words" : "narrow, words");
  }
  EXPECT_GT(Bars->TextTB->Height(), 28) << "the words take more than one row";
  Form->DockTop->Widget()->grab().save(QStringLiteral("pictures/format_bars_words.png"));

  Form->SetBounds(0, 0, 1000, 700);
  UsePictures(Pictures, PPI);
  insideTheBars("the usual width, pictures");
  for (ui::TToolBar* bar : {Bars->TextTB, Bars->FrameTB, Bars->AlignTB})
    EXPECT_EQ(bar->Height(), 28) << bar->Name().toStdString();
}

// The colour buttons show the remembered colour in a bar along the bottom
// of their pictures: black at the start, then the colour picked last (also
// after the pictures were read again); the designer's shared pictures keep
// their own.
TEST_F(FormatBarPictures, TheColourButtonsShowTheRememberedColour) {
  const auto bar = [](ui::TToolButton* button) {
    const QImage face = Face(button);
    if (face.isNull()) return QColor();
    // Every pixel of the bar's bottom 3 rows, from 2 pixels in (the bar
    // starts 1 pixel in at 96 pixels per inch) to the right edge.
    const QColor colour = face.pixelColor(2, face.height() - 1);
    for (int y = face.height() - 3; y < face.height(); ++y)
      for (int x = 2; x < face.width(); ++x)
        if (face.pixelColor(x, y) != colour) return QColor();
    return colour;
  };
  for (ui::TToolButton* b : {Bars->FontColorB, Bars->FillColorB, Bars->FrameColorB})
    EXPECT_EQ(bar(b), QColor(Qt::black)) << b->Name().toStdString();

  Select({QStringLiteral("Memo13")});
  Pick(Bars->FontColorB, 1, 3);   // 0x0000FF: red
  Pick(Bars->FillColorB, 1, 4);   // 0x00FF00: green
  Pick(Bars->FrameColorB, 1, 6);  // 0xFF0000: blue
  EXPECT_EQ(Bars->FFontColor, gfx::TColor(0x0000FF));
  EXPECT_EQ(bar(Bars->FontColorB), QColor(255, 0, 0));
  EXPECT_EQ(bar(Bars->FillColorB), QColor(0, 255, 0));
  EXPECT_EQ(bar(Bars->FrameColorB), QColor(0, 0, 255));
  Form->DockTop->Widget()->grab().save(QStringLiteral("pictures/format_bars_colours.png"));

  // The pictures read again (another resolution, then this one): the faces
  // keep the colours.
  UsePictures(Pictures, PPI + 48);
  EXPECT_TRUE(bar(Bars->FillColorB).isValid()) << "the bar scales with the picture";
  UsePictures(Pictures, PPI);
  EXPECT_EQ(bar(Bars->FillColorB), QColor(0, 255, 0));

  // The shared picture is not the button's.
  gfx::TBitmap shared;
  ASSERT_TRUE(Resources->MainButtonImages()->GetBitmap(38, shared));
  const QImage image = shared.Image().convertToFormat(QImage::Format_ARGB32);
  EXPECT_NE(image.pixelColor(8, image.height() - 1), QColor(0, 255, 0));
}

}  // namespace
}  // namespace designertest
