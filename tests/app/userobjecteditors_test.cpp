// A user edits the template's objects through their editors in the whole
// program: a double click on the result rows' band opens its dataset
// window, where the results' dataset is picked; a picture taken from the
// object palette is double-clicked and a PNG loaded into it; the footer
// band is made taller in the inspector; a chart drawn from the palette is double-clicked, a line
// series added through the series chooser and fed from the results' dataset with DANE2 for its
// values, its preview pictured; the series, picked with a click on the
// chart, is copied (Ctrl+Alt+C) and pasted (Ctrl+V) into a second chart
// drawn from the palette. Ctrl+S and Alt+X bring back the report's
// preview, which draws the charts; the saved template holds both series,
// the exported PDF the picture (pdfimages lists it) and both charts' lines
// (its page pictured).
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QRegularExpression>
#include <QTest>
#include <QToolButton>
#include <QWidget>
#include <algorithm>
#include <vector>

#include "platform/chart/plotpanel.h"
#include "platform/graphics/graphics.h"
#include "platform/ui/combobox.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/listbox.h"
#include "platform/ui/paintbox.h"
#include "platform/ui/radiobutton.h"
#include "platform/ui/stdctrls.h"
#include "platform/ui/toolbar.h"
#include "report/designer/charteditor/charteditorform.h"
#include "report/designer/charteditor/chartinplace.h"
#include "report/designer/charteditor/seriesgallery.h"
#include "report/designer/format/formatbars.h"
#include "report/designer/objecteditors/databandeditor.h"
#include "report/designer/objecteditors/pictureeditor.h"
#include "report/designer/window/designerform.h"
#include "report/designer/window/designerview.h"
#include "report/engine/report.h"
#include "report/model/band.h"
#include "report/model/databand.h"
#include "report/model/dataset.h"
#include "report/model/page.h"
#include "report/model/pictureview.h"
#include "report/model/registries.h"
#include "report/model/reportpage.h"
#include "report/objects/chartview.h"
#include "report/objects/seriesdata.h"
#include "tests/app/userdesignersteps.h"
#include "tests/app/userinspect.h"
#include "tests/app/usersession.h"
#include "tests/fixtures/process.h"

namespace {

using namespace apptest;
using rpt::TrptComponent;
using rpt::TrptDesignerForm;

TrptDesignerForm* Designer() { return OpenDesigner(); }
QWidget* SurfaceOf(TrptDesignerForm* d) { return d->Workspace->Widget(); }
QPoint PixelOf(TrptDesignerForm* d, double x, double y) {
  const double scale = double(d->Workspace->Scale());
  return QPoint(int(std::lround(x * scale)), int(std::lround(y * scale)));
}

// A pixel of the design surface showing a point of `band` at height `dy`
// from its top that none of its objects covers and that the surface shows
// on the screen (the pointer reaches only what is shown), looked for from
// `fromLeft` units after the band's left end rightwards; (-1, -1) when
// there is none.
QPoint FreePlace(TrptDesignerForm* d, rpt::TrptBand* band, double dy, double fromLeft) {
  const double top = double(band->AbsTop()) + dy;
  const QRegion shown = SurfaceOf(d)->visibleRegion();
  for (double x = double(band->AbsLeft()) + fromLeft; x < double(band->AbsLeft() + band->Width());
       x += 8) {
    bool covered = false;
    for (TrptComponent* c : band->Objects().List())
      covered =
          covered || (x >= double(c->AbsLeft()) - 4 && x <= double(c->AbsLeft() + c->Width()) + 4 &&
                      top >= double(c->AbsTop()) && top <= double(c->AbsTop() + c->Height()));
    const QPoint at = PixelOf(d, x, top);
    if (!covered && shown.contains(at)) return at;
  }
  return QPoint(-1, -1);
}

// The results' footer band of the designer's page.
rpt::TrptBand* FooterOf(TrptDesignerForm* d) {
  return dynamic_cast<rpt::TrptBand*>(d->Page()->FindObject(QStringLiteral("Footer1")));
}

// A new object of `cls` put into `band` from the object palette: its
// button, then a click on the band.
void Insert(TrptDesignerForm* d, const rtl::TClassInfo* cls, rpt::TrptBand* band, double dy,
            double fromLeft) {
  ui::TToolButton* button = PaletteButton(d, cls);
  ASSERT_NE(button, nullptr) << cls->ClassName().toStdString();
  ClickOn(button->Widget());
  const QPoint at = FreePlace(d, band, dy, fromLeft);
  ASSERT_GE(at.x(), 0) << "no free place shown in " << band->Name().toStdString();
  MoveTo(SurfaceOf(d), at);
  ClickOn(SurfaceOf(d), at);
}

// A new object of `cls` drawn from the object palette: its button, then a
// drag on the surface from one corner (page units) to the other.
void DrawFromPalette(TrptDesignerForm* d, const rtl::TClassInfo* cls, double left, double top,
                     double right, double bottom) {
  ui::TToolButton* button = PaletteButton(d, cls);
  ASSERT_NE(button, nullptr) << cls->ClassName().toStdString();
  ClickOn(button->Widget());
  const QPoint from = PixelOf(d, left, top), to = PixelOf(d, right, bottom);
  const QRegion shown = SurfaceOf(d)->visibleRegion();
  ASSERT_TRUE(shown.contains(from) && shown.contains(to)) << "the place is not on the screen";
  DragOn(SurfaceOf(d), from, to);
}

// The series picked on its selected chart as the user does: a click on a
// place that shows the series' colour (its points first: where most of
// its colour is around). False when no click picked it.
bool PickSeries(TrptDesignerForm* d, rpt::TrptChartView* chart, rtl::TObject* series) {
  auto* plotted = dynamic_cast<charts::TChartSeries*>(series);
  if (!plotted) return false;
  const gfx::TColor c = plotted->SeriesColor();
  const QColor colour(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
  QWidget* surface = SurfaceOf(d);
  const QImage image = surface->grab().toImage().convertToFormat(QImage::Format_RGB32);
  // Inside the chart, below its caption strip.
  const QPoint topLeft = PixelOf(d, double(chart->AbsLeft()), double(chart->AbsTop()) + 20);
  const QPoint bottomRight = PixelOf(d, double(chart->AbsLeft() + chart->Width()),
                                     double(chart->AbsTop() + chart->Height()));
  const QRect area = QRect(topLeft, bottomRight).adjusted(5, 0, -5, -5) & image.rect();
  const auto near = [&](int x, int y) {
    const QColor p = image.pixelColor(x, y);
    return std::abs(p.red() - colour.red()) + std::abs(p.green() - colour.green()) +
               std::abs(p.blue() - colour.blue()) <
           60;
  };
  std::vector<std::pair<int, QPoint>> places;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x) {
      if (!near(x, y)) continue;
      int around = 0;
      for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx)
          around += image.rect().contains(x + dx, y + dy) && near(x + dx, y + dy);
      places.emplace_back(-around, QPoint(x, y));
    }
  std::stable_sort(places.begin(), places.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  const std::vector<rtl::TObject*>& picked = d->SelectedObjects().InspSelectedObjects;
  for (size_t i = 0; i < places.size() && i < 80; ++i) {
    MoveTo(surface, places[i].second);
    ClickOn(surface, places[i].second);
    if (std::find(picked.begin(), picked.end(), series) != picked.end()) return true;
  }
  return false;
}

// The single selected object of class T, or none.
template <class T>
T* SelectedOne() {
  TrptDesignerForm* d = Designer();
  if (!d || !DesignerOnTop() || d->SelectedObjects().Count() != 1) return nullptr;
  return dynamic_cast<T*>(d->SelectedObjects().Items(0));
}

// A double click on the middle of an object on the design surface.
void DoubleClickObject(TrptDesignerForm* d, TrptComponent* c) {
  DoubleClickOn(SurfaceOf(d), PixelOf(d, double(c->AbsLeft()) + double(c->Width()) / 2,
                                      double(c->AbsTop()) + double(c->Height()) / 2));
}

// A list's row clicked as the display delivers it.
void ClickRow(QListWidget* list, int row) {
  list->scrollToItem(list->item(row));
  const QPoint at = list->visualItemRect(list->item(row)).center();
  QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
}

// The row of a list whose text is `text`; -1 when none.
int RowOf(QListWidget* list, const QString& text) {
  for (int i = 0; i < list->count(); ++i)
    if (list->item(i)->text() == text) return i;
  return -1;
}

// An entry picked from a drop-down box: the box clicked open, then the
// entry whose text ends with `text` taken in the list it shows.
void OpenList(ui::TComboBox* box) {
  auto* combo = qobject_cast<QComboBox*>(box->Widget());
  ASSERT_NE(combo, nullptr);
  ClickOn(combo, QPoint(combo->width() - 6, combo->height() / 2));
}
bool ListOpen(ui::TComboBox* box) {
  auto* combo = box ? qobject_cast<QComboBox*>(box->Widget()) : nullptr;
  return combo && combo->view()->isVisible();
}
void PickFromList(ui::TComboBox* box, const QString& text) {
  auto* combo = qobject_cast<QComboBox*>(box->Widget());
  int row = -1;
  for (int i = 0; i < combo->count() && row < 0; ++i)
    if (combo->itemText(i).endsWith(text)) row = i;
  ASSERT_GE(row, 0) << text.toStdString();
  // The list taken with the keys (a click right after the list opened is
  // the opening click's own release to the list): to the top, down to the
  // entry, Enter.
  QAbstractItemView* view = combo->view();
  QTest::keyClick(view, Qt::Key_Home);
  for (int i = 0; i < row; ++i) QTest::keyClick(view, Qt::Key_Down);
  QTest::keyClick(view, Qt::Key_Return);
}

// A small picture with a blue and a yellow half, written as PNG.
QString WritePng(const QString& file) {
  QImage image(48, 32, QImage::Format_RGB32);
  image.fill(QColor(0, 0, 200));
  for (int y = 0; y < 32; ++y)
    for (int x = 24; x < 48; ++x) image.setPixelColor(x, y, QColor(240, 220, 0));
  image.save(file, "PNG");
  return file;
}

using UserEditsObjects = UserSession;

TEST_F(UserEditsObjects, PicksTheDatasetLoadsAPictureAndFeedsALineSeries) {
  const QString templ = dir.filePath(QStringLiteral("KorvQMrep_enH.re3"));
  const QString png = WritePng(dir.filePath(QStringLiteral("sample.png")));
  QString shownDataset, pictureName, chartName, secondChartName, seriesKind;
  bool savedClean = false, pictureLoaded = false, seriesPicked = false;
  // The designer's bars and palette show the program's pictures, not words.
  QStringList wordsForPictures;
  int fieldsListed = -1;
  std::vector<UserStep> session = ToTheDesigner(2);
  session.insert(
      session.end(),
      {
          {"the designer", [] { return Designer() && Designer()->Workspace && DesignerOnTop(); },
           // The whole of the used page on the screen.
           [] { TypeInto(Designer()->View->ScaleCB, QStringLiteral("50%")); }},
          {"the zoom at 50 %",
           [] { return Designer() && std::abs(double(Designer()->Scale) - 0.5) < 1e-9; },
           [] {
             TrptDesignerForm* d = Designer();
             auto* band =
                 dynamic_cast<rpt::TrptBand*>(d->Page()->FindObject(QStringLiteral("DetailData1")));
             ASSERT_NE(band, nullptr);
             const QPoint at = FreePlace(d, band, double(band->Height()) / 2, 2);
             ASSERT_GE(at.x(), 0);
             DoubleClickOn(Surface(d), at);
           }},
          {"the band's dataset window", [] { return Shown<rpt::TrptDataBandEditorForm>(); },
           [&] {
             auto* e = Shown<rpt::TrptDataBandEditorForm>();
             auto* list = qobject_cast<QListWidget*>(e->DatasetsLB->Widget());
             ASSERT_NE(list, nullptr);
             if (list->currentRow() >= 0) shownDataset = list->item(list->currentRow())->text();
             const int row = RowOf(list, QStringLiteral("rptDBWyniki"));
             ASSERT_GT(row, 0);
             ClickRow(list, row);
             e->Widget()->grab().save(QStringLiteral("pictures/app_databand_editor.png"));
             ClickOn(e->OKB->Widget());
           }},
          {"the dataset picked",
           [] { return !Shown<rpt::TrptDataBandEditorForm>() && Designer() && DesignerOnTop(); },
           [] {
             TrptDesignerForm* d = Designer();
             Insert(d, rpt::TrptPictureView::StaticClass(), FooterOf(d), 4, 530);
           }},
          {"the new picture", [] { return SelectedOne<rpt::TrptPictureView>() != nullptr; },
           [&] {
             auto* picture = SelectedOne<rpt::TrptPictureView>();
             pictureName = picture->Name();
             DoubleClickObject(Designer(), picture);
           }},
          {"the picture window", [] { return Shown<rpt::TrptPictureEditorForm>(); },
           [this, png] {
             auto* e = Shown<rpt::TrptPictureEditorForm>();
             pdf = png;  // the open dialog's answer
             ClickOn(e->LoadB->Widget());
           }},
          {"the picture loaded",
           [] {
             auto* e = Shown<rpt::TrptPictureEditorForm>();
             return e && e->Image->Picture()->Graphic() &&
                    e->Image->Picture()->Graphic()->Width() == 48;
           },
           [&] {
             auto* e = Shown<rpt::TrptPictureEditorForm>();
             pictureLoaded = true;
             e->Widget()->grab().save(QStringLiteral("pictures/app_picture_editor.png"));
             ClickOn(e->OkB->Widget());
           }},
          {"the picture window closed",
           [] { return !Shown<rpt::TrptPictureEditorForm>() && Designer() && DesignerOnTop(); },
           [this] {
             pdf.clear();
             // The footer band selected with a click under its texts.
             TrptDesignerForm* d = Designer();
             const QPoint at = FreePlace(d, FooterOf(d), 79, 2);
             ASSERT_GE(at.x(), 0);
             MoveTo(SurfaceOf(d), at);
             ClickOn(SurfaceOf(d), at);
           }},
          {"the footer selected",
           [] {
             auto* band = SelectedOne<rpt::TrptBand>();
             return band && band->Name() == QLatin1String("Footer1");
           },
           [] {
             // Made taller in the inspector, for the charts under its
             // texts.
             TrptDesignerForm* d = Designer();
             const char* height = d->Units == rpt::duCM       ? "7"
                                  : d->Units == rpt::duInches ? "3"
                                                              : "270";
             TypeRow(Inspector(d), "Height", QString::fromLatin1(height));
           }},
          {"the taller footer",
           [] {
             TrptDesignerForm* d = Designer();
             return d && DesignerOnTop() && FooterOf(d) && FooterOf(d)->Height() > 250;
           },
           [] {
             // The first chart from the palette, drawn under the texts.
             TrptDesignerForm* d = Designer();
             rpt::TrptBand* footer = FooterOf(d);
             const double left = double(footer->AbsLeft()), top = double(footer->AbsTop());
             DrawFromPalette(d, rpt::TrptChartView::StaticClass(), left + 20, top + 84, left + 350,
                             top + double(footer->Height()) - 6);
           }},
          {"the new chart", [] { return SelectedOne<rpt::TrptChartView>() != nullptr; },
           [&] {
             auto* chart = SelectedOne<rpt::TrptChartView>();
             chartName = chart->Name();
             DoubleClickObject(Designer(), chart);
           }},
          {"the chart editor", [] { return Shown<rpt::TrptChartEditorForm>(); },
           [] { ClickOn(Shown<rpt::TrptChartEditorForm>()->AddB->Widget()); }},
          {"the series chooser", [] { return Shown<rpt::TPlotGalleryForm>(); },
           [] {
             auto* g = Shown<rpt::TPlotGalleryForm>();
             auto* list = qobject_cast<QListWidget*>(g->SeriesLB->Widget());
             ASSERT_NE(list, nullptr);
             const int row = RowOf(list, QStringLiteral("Line"));
             ASSERT_GE(row, 0);
             ClickRow(list, row);
             ClickOn(g->OkB->Widget());
           }},
          {"the line series",
           [] {
             auto* e = Shown<rpt::TrptChartEditorForm>();
             return e && !Shown<rpt::TPlotGalleryForm>() && e->CurSeries();
           },
           [] {
             auto* e = Shown<rpt::TrptChartEditorForm>();
             ClickOn(e->DBSourceRB->Widget(), QPoint(8, e->DBSourceRB->Height() / 2));
             OpenList(e->DatasetsCB);
           }},
          {"the datasets' list",
           [] {
             auto* e = Shown<rpt::TrptChartEditorForm>();
             return e && ListOpen(e->DatasetsCB);
           },
           [] { PickFromList(Shown<rpt::TrptChartEditorForm>()->DatasetsCB, "rptDBWyniki"); }},
          {"the dataset chosen",
           [] {
             auto* e = Shown<rpt::TrptChartEditorForm>();
             return e && !ListOpen(e->DatasetsCB) &&
                    e->DatasetsCB->SelectedText() == QLatin1String("rptDBWyniki");
           },
           [&] {
             auto* e = Shown<rpt::TrptChartEditorForm>();
             fieldsListed = e->Values2CB->ItemCount();
             // Typed without Enter: Enter is the window's OK.
             QLineEdit* edit = qobject_cast<QComboBox*>(e->Values2CB->Widget())->lineEdit();
             ASSERT_NE(edit, nullptr);
             ClickOn(edit);
             QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
             QTest::keyClicks(edit, QStringLiteral("rptDBWyniki.\"DANE2\""));
           }},
          {"the Y values",
           [] {
             auto* e = Shown<rpt::TrptChartEditorForm>();
             return e && !ListOpen(e->Values2CB) && e->Values2CB->Text().endsWith("\"DANE2\"");
           },
           [] {
             auto* e = Shown<rpt::TrptChartEditorForm>();
             e->PreviewPB->Invalidate();
             QApplication::processEvents();
             e->Widget()->grab().save(QStringLiteral("pictures/app_chart_editor_line.png"));
             ClickOn(e->OkB->Widget());
           }},
          {"the chart editor closed",
           [] { return !Shown<rpt::TrptChartEditorForm>() && Designer() && DesignerOnTop(); },
           [&] {
             // The series picked with a click on one of its points, its
             // content copied (Ctrl+Alt+C).
             TrptDesignerForm* d = Designer();
             auto* chart = dynamic_cast<rpt::TrptChartView*>(d->Report()->FindObject(chartName));
             ASSERT_NE(chart, nullptr);
             ASSERT_EQ(chart->SeriesCount(), 1);
             seriesPicked = PickSeries(d, chart, chart->Series(0));
             ASSERT_TRUE(seriesPicked) << "no click on the chart picked its series";
             Keys(SurfaceOf(d), Qt::Key_C, Qt::ControlModifier | Qt::AltModifier);
           }},
          {"the series on the clipboard",
           [] {
             return Designer() && DesignerOnTop() &&
                    QApplication::clipboard()->text().startsWith(
                        QLatin1String(rpt::kChartSeriesClipboardPrefix));
           },
           [] {
             // The second chart from the palette, right of the first.
             TrptDesignerForm* d = Designer();
             rpt::TrptBand* footer = FooterOf(d);
             const double left = double(footer->AbsLeft()), top = double(footer->AbsTop());
             DrawFromPalette(d, rpt::TrptChartView::StaticClass(), left + 370, top + 84,
                             std::min(left + 700, left + double(footer->Width()) - 4),
                             top + double(footer->Height()) - 6);
           }},
          {"the second chart",
           [&] {
             auto* chart = SelectedOne<rpt::TrptChartView>();
             return chart && chart->Name() != chartName;
           },
           [&] {
             TrptDesignerForm* d = Designer();
             secondChartName = SelectedOne<rpt::TrptChartView>()->Name();
             // Pasted into the selected chart.
             Keys(SurfaceOf(d), Qt::Key_V, Qt::ControlModifier);
           }},
          {"the series pasted",
           [&] {
             TrptDesignerForm* d = Designer();
             auto* chart =
                 d && DesignerOnTop()
                     ? dynamic_cast<rpt::TrptChartView*>(d->Report()->FindObject(secondChartName))
                     : nullptr;
             return chart && chart->SeriesCount() == 1;
           },
           [&] {
             TrptDesignerForm* d = Designer();
             d->Widget()->grab().save(QStringLiteral("pictures/app_designer_objects.png"));
             for (ui::TToolButton* b : {d->FormatBars->BoldB, d->FormatBars->AlignLeftsB,
                                        d->ObjectSelectB, d->ObjectBandB})
               if (auto* tool = qobject_cast<QToolButton*>(b->Widget());
                   !tool || tool->icon().isNull())
                 wordsForPictures << b->Hint();
             Keys(Surface(d), Qt::Key_S, Qt::ControlModifier);
             savedClean = !d->Modified();
             Keys(Surface(d), Qt::Key_X, Qt::AltModifier);
           }},
      });
  AppendSteps(session, FromTheDesigner("objects.pdf", [](rpt::TrptPreviewForm* p) {
                p->Widget()->grab().save(QStringLiteral("pictures/app_preview_chart.png"));
              }));
  UserSteps steps(std::move(session));
  if (!Run(steps)) return;
  EXPECT_EQ(shownDataset, QStringLiteral("rptDBWyniki"));
  EXPECT_TRUE(pictureLoaded);
  EXPECT_GT(fieldsListed, 0) << "the Y values' list offers the dataset's fields";
  EXPECT_TRUE(savedClean);
  EXPECT_TRUE(wordsForPictures.isEmpty()) << wordsForPictures.join(u',').toStdString();

  // The saved template, read back.
  rpt::TrptReport saved(nullptr);
  ASSERT_TRUE(saved.LoadFromFile(templ, true));
  auto* band = dynamic_cast<rpt::TrptDataBand*>(saved.FindObject(QStringLiteral("DetailData1")));
  ASSERT_NE(band, nullptr);
  // Read back alone, the template names the program's datasets.
  EXPECT_EQ(band->DataSetName(), QStringLiteral("rptDBWyniki"));
  auto* picture = dynamic_cast<rpt::TrptPictureView*>(saved.FindObject(pictureName));
  ASSERT_NE(picture, nullptr) << pictureName.toStdString();
  ASSERT_NE(picture->Picture()->Graphic(), nullptr);
  EXPECT_EQ(picture->Picture()->Graphic()->Width(), 48);
  EXPECT_TRUE(seriesPicked);
  // Both charts hold the line series fed from DANE2: the one added in the
  // chart editor and the one pasted.
  std::vector<rpt::TrptChartView*> charts;
  for (const QString& name : {chartName, secondChartName}) {
    SCOPED_TRACE(name.toStdString());
    auto* chart = dynamic_cast<rpt::TrptChartView*>(saved.FindObject(name));
    ASSERT_NE(chart, nullptr);
    charts.push_back(chart);
    ASSERT_EQ(chart->SeriesCount(), 1);
    EXPECT_EQ(rpt::rptGalleryName(chart->Series(0)->ClassType()), QStringLiteral("Line"));
    ASSERT_EQ(chart->SeriesData()->Count(), 1);
    rpt::TrptSeriesItem* item = chart->SeriesData()->GetSeries(0);
    EXPECT_EQ(item->DataType(), rpt::dtDBData);
    EXPECT_EQ(item->DataSetName(), QStringLiteral("rptDBWyniki"));
    EXPECT_EQ(item->Source(2), QStringLiteral("rptDBWyniki.\"DANE2\""));
  }
  const gfx::TColor lineColor = charts[0]->Series(0)->SeriesColor();
  EXPECT_EQ(charts[1]->Series(0)->SeriesColor(), lineColor);

  // The exported PDF: the picture at its own size, and the page pictured.
  const QString file = dir.filePath(QStringLiteral("objects.pdf"));
  const auto images =
      testsupport::RunTool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), file});
  EXPECT_EQ(images.exitCode, 0) << images.out.toStdString();
  // The picture goes into the PDF drawn at its object's size.
  static const QRegularExpression row(QStringLiteral(R"(\n\s*1\s+\d+\s+image\s+\d+\s+\d+\s)"));
  EXPECT_TRUE(row.match(images.out).hasMatch()) << images.out.toStdString();
  const QString page = dir.filePath(QStringLiteral("objects"));
  const auto r =
      testsupport::RunTool(QStringLiteral("pdftoppm"),
                           {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("100"),
                            QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                            QStringLiteral("1"), QStringLiteral("-singlefile"), file, page});
  ASSERT_EQ(r.exitCode, 0) << r.out.toStdString();
  const QImage image(page + QStringLiteral(".png"));
  ASSERT_FALSE(image.isNull());
  image.save(QStringLiteral("pictures/app_objects_pdf.png"));
  // Each chart's columns of the page (rendered at 100 pixels per inch)
  // show the line's colour.
  auto* reportPage = dynamic_cast<rpt::TrptReportPage*>(charts[0]->Page());
  ASSERT_NE(reportPage, nullptr);
  const QColor line(int(lineColor & 0xFF), int((lineColor >> 8) & 0xFF),
                    int((lineColor >> 16) & 0xFF));
  const double margin = double(reportPage->LeftMargin()) * 96 / 25.4;
  for (rpt::TrptChartView* chart : charts) {
    SCOPED_TRACE(chart->Name().toStdString());
    const int from = int((margin + double(chart->AbsLeft())) * 100 / 96) + 2;
    const int to = int((margin + double(chart->AbsLeft() + chart->Width())) * 100 / 96) - 2;
    int drawn = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = std::max(from, 0); x <= to && x < image.width(); ++x) {
        const QColor c = image.pixelColor(x, y);
        drawn += std::abs(c.red() - line.red()) + std::abs(c.green() - line.green()) +
                     std::abs(c.blue() - line.blue()) <
                 60;
      }
    EXPECT_GT(drawn, 10) << "the chart's line is not on the page";
  }
  EXPECT_TRUE(apptest::Errors().isEmpty()) << apptest::Errors().join(u'\n').toStdString();
}

}  // namespace
