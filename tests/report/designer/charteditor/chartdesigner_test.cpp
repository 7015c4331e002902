// A user's way through the designer window: a double click on a chart opens
// the chart editor, where a line series fed from the dataset's DANE2 is
// added; the series is picked, its content copied and pasted into the
// second chart; the template is saved. The saved template holds both
// series, and the report run from it draws the first
// (pictures/chart_designer.png and pictures/chart_designer_preview.png to
// look at).
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QMouseEvent>
#include <QTest>
#include <QWidget>
#include <memory>

#include "platform/chart/plotpanel.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/graphics.h"
#include "platform/ui/actnlist.h"
#include "platform/ui/application.h"
#include "platform/ui/combobox.h"
#include "platform/ui/listbox.h"
#include "platform/ui/stdctrls.h"
#include "platform/ui/toolbar.h"
#include "report/designer/charteditor/charteditorform.h"
#include "report/designer/charteditor/seriesgallery.h"
#include "report/designer/surface/pagesurface.h"
#include "report/designer/window/designerform.h"
#include "report/designer/window/pagepopup.h"
#include "report/engine/previewpages.h"
#include "report/engine/report.h"
#include "report/model/databand.h"
#include "report/model/dbdataset.h"
#include "report/model/options.h"
#include "report/model/registries.h"
#include "report/model/reportdatasets.h"
#include "report/objects/chartview.h"
#include "tests/fixtures/modals.h"
#include "tests/report/designer/charteditor/charteditorfixture.h"

namespace rpt {
namespace {

using chartedtest::ChartFixture;

String S(const char* text) { return QString::fromUtf8(text); }

template <class F>
F* OpenForm() {
  for (int i = ui::Screen->FormCount() - 1; i >= 0; --i)
    if (auto* form = dynamic_cast<F*>(ui::Screen->Forms(i)); form && form->Visible()) return form;
  return nullptr;
}

void Settle() {
  for (int i = 0; i < 3; ++i) ui::Application->ProcessMessages();
}

// How many pixels of `image` inside `area` have the colour (within a few
// steps).
int PixelsOf(const QImage& image, const QRect& area, gfx::TColor color) {
  const QColor want(int(color & 0xFF), int((color >> 8) & 0xFF), int((color >> 16) & 0xFF));
  int n = 0;
  for (int y = area.top(); y <= area.bottom() && y < image.height(); ++y)
    for (int x = area.left(); x <= area.right() && x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      if (std::abs(c.red() - want.red()) + std::abs(c.green() - want.green()) +
              std::abs(c.blue() - want.blue()) <
          40)
        ++n;
    }
  return n;
}

class ChartInTheDesigner : public ChartFixture {
 protected:
  static void SetUpTestSuite() {
    ChartFixture::SetUpTestSuite();
    static const bool installed = (rptInstallDesignerWindow(), true);
    (void)installed;
  }
  void Select(TrptDesignerForm* d, TrptComponent* object, rtl::TObject* picked = nullptr) {
    TrptSelectedObjectsList& selection = d->SelectedObjects();
    selection.Clear();
    selection.Add(object);
    if (picked) {
      selection.ClearInspectorList();
      selection.Add(picked);
    }
    Settle();
  }
};

TEST_F(ChartInTheDesigner, ALineSeriesFromDane2IsAddedCopiedIntoTheSecondChartAndSaved) {
  const QString file = dir.filePath(S("designed.re3"));
  report->SetFileName(file);
  report->DesignReport(false);
  Settle();
  TrptDesignerForm* d = OpenForm<TrptDesignerForm>();
  ASSERT_NE(d, nullptr);

  // Edit: the chart editor; a line series from the chooser, fed from
  // Wyniki's DANE2; OK.
  testsupport::AnswerModals({
      [](QWidget*) {
        TrptChartEditorForm* form = OpenForm<TrptChartEditorForm>();
        ASSERT_NE(form, nullptr);
        form->AddB->Click();
        form->DatasetsCB->Select(form->DatasetsCB->IndexOf(S("Wyniki")));
        form->Values1CB->SetText(S("Wyniki.\"NAZWA_LONG\""));
        form->Values2CB->SetText(S("Wyniki.\"DANE2\""));
        form->OkB->Click();
      },
      [](QWidget*) {
        TPlotGalleryForm* gallery = OpenForm<TPlotGalleryForm>();
        ASSERT_NE(gallery, nullptr);
        gallery->SeriesLB->SetItemIndex(0);  // Line
        gallery->OkB->Click();
      },
  });
  Select(d, chart1);
  // What a double click on the chart runs.
  EXPECT_TRUE(d->Popup().EditSelectedObject());
  Settle();
  ASSERT_EQ(chart1->SeriesCount(), 1);
  EXPECT_TRUE(dynamic_cast<charts::TLineSeries*>(chart1->Series(0)));
  EXPECT_TRUE(d->Modified());
  chart1->Series(0)->SetSeriesColor(gfx::clBlue);
  d->Widget()->grab().save(S("pictures/chart_designer.png"));

  // The series picked on the chart, its content copied, pasted into the
  // second chart.
  Select(d, chart1, chart1->Series(0));
  d->Popup().CopyContent();
  Select(d, chart2);
  d->PasteCmd->GetOnExecute()(nullptr);
  Settle();
  ASSERT_EQ(chart2->SeriesCount(), 1);

  d->SaveCmd->GetOnExecute()(nullptr);
  d->Close();
  Settle();

  TrptReport saved(nullptr);
  saved.EngineOptions()->NewSilentMode = simSilent;
  saved.DataSets()->Add(Wyniki());
  ASSERT_TRUE(saved.LoadFromFile(file, true));
  for (const char* name : {"Chart1", "Chart2"}) {
    SCOPED_TRACE(name);
    auto* chart = dynamic_cast<TrptChartView*>(saved.FindObject(S(name)));
    ASSERT_NE(chart, nullptr);
    ASSERT_EQ(chart->SeriesCount(), 1);
    EXPECT_TRUE(dynamic_cast<charts::TLineSeries*>(chart->Series(0)));
    ASSERT_EQ(chart->SeriesData()->Count(), 1);
    EXPECT_EQ(chart->SeriesData()->GetSeries(0)->DataSet(), Wyniki());
    EXPECT_EQ(chart->SeriesData()->GetSeries(0)->Source(2), S("Wyniki.\"DANE2\""));
  }

  // The report run from the saved template draws the line in both charts.
  ASSERT_TRUE(saved.PrepareReport()) << saved.Errors().Text().toStdString();
  gfx::TBitmap bitmap;
  bitmap.SetSize(760, 300);
  bitmap.Canvas()->Brush()->SetColor(gfx::clWhite);
  bitmap.Canvas()->FillRect(gfx::TRect{0, 0, 760, 300});
  saved.PreviewPages()->DrawPage(0, bitmap.Canvas(), 1, 1, 0, 0);
  const QImage image = bitmap.Image().convertToFormat(QImage::Format_RGB32);
  image.save(S("pictures/chart_designer_preview.png"));
  EXPECT_GT(PixelsOf(image, QRect(0, 0, 360, 300), gfx::clBlue), 100);
  EXPECT_GT(PixelsOf(image, QRect(370, 0, 380, 300), gfx::clBlue), 100);
}

// The palette's chart button: picture 25 of the object pictures, the class's
// description as its hint, shown on a report page. A click on it and one on
// the data band insert a chart there; the saved template holds it and its
// double-click editor is the chart editor window.
TEST_F(ChartInTheDesigner, ThePaletteInsertsAChartThatIsSavedAndEdited) {
  const QString file = dir.filePath(S("inserted.re3"));
  report->SetFileName(file);
  report->DesignReport(false);
  Settle();
  TrptDesignerForm* d = OpenForm<TrptDesignerForm>();
  ASSERT_NE(d, nullptr);
  ui::TToolButton* chartButton = nullptr;
  const TrptObjectCollection& reg = GetObjectRegistry();
  for (int i = 0; i < d->ObjectsTB1->ButtonCount(); ++i) {
    ui::TToolButton* b = d->ObjectsTB1->Buttons(i);
    if (b->Tag() >= 0 && b->Tag() < reg.Count() &&
        reg.GetObjectItem(int(b->Tag()))->ClassRef == TrptChartView::StaticClass())
      chartButton = b;
  }
  ASSERT_NE(chartButton, nullptr) << "no chart on the palette";
  EXPECT_TRUE(chartButton->Visible());
  EXPECT_EQ(chartButton->ImageIndex(), 25);
  EXPECT_EQ(chartButton->Hint(), S("Chart object"));
  d->Widget()->grab().save(S("pictures/chart_palette.png"));

  QTest::mouseClick(chartButton->Widget(), Qt::LeftButton);
  ASSERT_EQ(d->Workspace->Insertion().ComponentClass, TrptChartView::StaticClass());
  // A click on the data band, left of where the page ends.
  QWidget* surface = d->Workspace->Widget();
  const QPoint at(int(band->AbsLeft() + 40), int(band->AbsTop() + 4));
  QMouseEvent move(QEvent::MouseMove, at, surface->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                   Qt::NoModifier);
  QApplication::sendEvent(surface, &move);
  QTest::mouseClick(surface, Qt::LeftButton, {}, at);
  Settle();
  ASSERT_EQ(d->SelectedObjects().Count(), 1);
  auto* inserted = dynamic_cast<TrptChartView*>(d->SelectedObjects().Items(0));
  ASSERT_NE(inserted, nullptr);
  EXPECT_EQ(inserted->Parent(), band);
  EXPECT_GT(inserted->Width(), 0);
  EXPECT_GT(inserted->Height(), 0);
  EXPECT_TRUE(d->Modified());
  const String name = inserted->Name();
  EXPECT_FALSE(name.isEmpty());

  // Its double-click editor: the chart editor window, left by Cancel.
  bool opened = false;
  testsupport::AnswerModals({[&opened](QWidget*) {
    TrptChartEditorForm* form = OpenForm<TrptChartEditorForm>();
    ASSERT_NE(form, nullptr);
    opened = true;
    form->CancelB->Click();
  }});
  EXPECT_FALSE(d->Popup().EditSelectedObject());
  EXPECT_TRUE(opened);

  d->SaveCmd->GetOnExecute()(nullptr);
  d->Close();
  Settle();
  TrptReport saved(nullptr);
  saved.EngineOptions()->NewSilentMode = simSilent;
  saved.DataSets()->Add(Wyniki());
  ASSERT_TRUE(saved.LoadFromFile(file, true));
  auto* read = dynamic_cast<TrptChartView*>(saved.FindObject(name));
  ASSERT_NE(read, nullptr) << name.toStdString();
  EXPECT_EQ(read->Parent()->Name(), band->Name());
}

}  // namespace
}  // namespace rpt
