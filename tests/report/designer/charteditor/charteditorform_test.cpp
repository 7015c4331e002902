// The chart editor window, offscreen, on the real report objects: a table
// of editor actions run through the modal window as a user runs them
// (applied on OK, dropped on Cancel, bad input refused with a message and
// nothing half-applied), the window looked at in a picture, and the edited
// chart kept by the template.
#include "report/designer/charteditor/charteditorform.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QWidget>
#include <functional>

#include "platform/chart/plotpanel.h"
#include "platform/graphics/imglist.h"
#include "platform/rtl/exceptions.h"
#include "platform/ui/application.h"
#include "platform/ui/combobox.h"
#include "platform/ui/edits.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/groupbox.h"
#include "platform/ui/listbox.h"
#include "platform/ui/radiobutton.h"
#include "platform/ui/stdctrls.h"
#include "platform/ui/treeview.h"
#include "report/designer/charteditor/seriesgallery.h"
#include "report/designer/editors/buttonpictures.h"
#include "report/designer/inspector/objectinspector.h"
#include "report/engine/report.h"
#include "report/model/databand.h"
#include "report/model/dbdataset.h"
#include "report/model/resources.h"
#include "report/objects/chartview.h"
#include "tests/fixtures/modals.h"
#include "tests/report/designer/charteditor/charteditorfixture.h"

namespace rpt {
namespace {

using chartedtest::ChartFixture;
using charts::TChartSeries;

template <class F>
F* OpenForm() {
  for (int i = ui::Screen->FormCount() - 1; i >= 0; --i)
    if (auto* form = dynamic_cast<F*>(ui::Screen->Forms(i)); form && form->Visible()) return form;
  return nullptr;
}

void Settle() {
  for (int i = 0; i < 3; ++i) ui::Application->ProcessMessages();
}

// A press of the button as the pointer makes it.
void Press(ui::TButton* button) {
  ASSERT_TRUE(button->Visible() && button->Enabled());
  QTest::mouseClick(button->Widget(), Qt::LeftButton);
}

// Node `index` of the tree (0 the chart, 1.. the series) picked.
void Pick(TrptChartEditorForm& form, int index) {
  ui::TTreeNode* root = form.ChartTree->Items()->GetFirstNode();
  form.ChartTree->SetSelected(index == 0 ? root : root->Item(index - 1));
  Settle();
}

class ChartEditor : public ChartFixture {
 protected:
  void SetUp() override {
    ChartFixture::SetUp();
    oldHandler = ui::Application->OnException;
    ui::Application->OnException = [this](rtl::TObject*, rtl::Exception& e) {
      messages << e.Message();
    };
  }
  void TearDown() override {
    ui::Application->OnException = oldHandler;
    ChartFixture::TearDown();
  }

  // chart1 with a bar series of fixed values and a line series of the band.
  void TwoSeries() {
    TChartSeries* bar = chart1->AddSeries(csBar);
    bar->SetName(QStringLiteral("Bars"));
    TrptSeriesItem* fixed = chart1->SeriesData()->GetSeries(0);
    fixed->SetDataType(dtFixedData);
    fixed->SetSource(1, QStringLiteral("a;b;c"));
    fixed->SetSource(2, QStringLiteral("1;2;3"));
    TChartSeries* line = chart1->AddSeries(csLine);
    line->SetName(QStringLiteral("Moisture"));
    TrptSeriesItem* banded = chart1->SeriesData()->GetSeries(1);
    banded->SetDataType(dtBandData);
    banded->SetDataBand(band);
    banded->SetSource(1, QStringLiteral("Wyniki.\"NAZWA_LONG\""));
    banded->SetSource(2, QStringLiteral("Wyniki.\"DANE1\""));
  }

  // Runs the editor over `view` modally: `act` on the open window, then
  // OK (or Cancel); a refused OK is followed by Cancel, as a user would.
  // `galleryPick` answers the series chooser when the action opens it.
  bool Edit(TrptChartView* view, const std::function<void(TrptChartEditorForm&)>& act, bool ok,
            int galleryPick = -1) {
    std::vector<std::function<void(QWidget*)>> steps;
    steps.push_back([=, this](QWidget*) {
      TrptChartEditorForm* form = OpenForm<TrptChartEditorForm>();
      ASSERT_NE(form, nullptr);
      act(*form);
      Settle();
      if (ok) {
        Press(form->OkB);
        Settle();
        if (form->ModalResult() != ui::mrOk) {
          refusedOk = true;
          Press(form->CancelB);
        }
      } else {
        Press(form->CancelB);
      }
    });
    if (galleryPick >= 0)
      steps.push_back([galleryPick](QWidget*) {
        TPlotGalleryForm* gallery = OpenForm<TPlotGalleryForm>();
        ASSERT_NE(gallery, nullptr);
        gallery->SeriesLB->SetItemIndex(galleryPick);
        // The series chooser as the user sees it (to look at).
        gallery->Widget()->grab().save(QStringLiteral("pictures/charteditor_series_chooser.png"));
        Press(gallery->OkB);
      });
    testsupport::AnswerModals(std::move(steps));
    return rptEditChart(view, designer);
  }

  static int Kind(const char* name) {
    for (size_t i = 0; i < rptGallerySeries().size(); ++i)
      if (QLatin1String(rptGallerySeries()[i].Name) == QLatin1String(name)) return int(i);
    return -1;
  }

  ui::TExceptionEvent oldHandler;
  QStringList messages;
  bool refusedOk = false;
};

// The window over a line series fed from the dataset's DANE2: the tree,
// the binding panel with the field lists, the inspector and the chart
// drawn below (pictures/charteditor_window.png to look at).
TEST_F(ChartEditor, ShowsTheSeriesItsBindingAndTheChart) {
  TChartSeries* line = chart1->AddSeries(csLine);
  line->SetName(QStringLiteral("Temperature"));
  TrptSeriesItem* item = chart1->SeriesData()->GetSeries(0);
  item->SetDataSet(Wyniki());
  item->SetSource(1, QStringLiteral("Wyniki.\"NAZWA_LONG\""));
  item->SetSource(2, QStringLiteral("Wyniki.\"DANE2\""));
  chart1->AddSeries(csPie)->SetName(QStringLiteral("Shares"));

  auto form = std::make_unique<TrptChartEditorForm>(designer);
  form->Chart()->Assign(chart1);
  form->Show();
  Settle();
  // The chart first: no binding panel, the hint instead.
  ui::TTreeNode* root = form->ChartTree->Items()->GetFirstNode();
  ASSERT_NE(root, nullptr);
  ASSERT_EQ(root->Count(), 2);
  EXPECT_EQ(root->Item(0)->Text(), QStringLiteral("Line - Temperature"));
  EXPECT_EQ(root->Item(1)->Text(), QStringLiteral("Pie - Shares"));
  EXPECT_FALSE(form->SourcePanel->Visible());
  EXPECT_TRUE(form->HintL->Visible());
  EXPECT_FALSE(form->DeleteB->Visible());
  // The series' nodes carry the chart object's picture.
  ASSERT_NE(form->ChartTree->Images(), nullptr);
  EXPECT_EQ(form->ChartTree->Images()->Count(), 1);
  EXPECT_EQ(root->Item(0)->ImageIndex(), 0);
  // The tool buttons carry pictures of the shared designer list.
  const struct {
    ui::TBitBtn* Button;
    int Picture;
  } buttons[] = {
      {form->AddB, epAdd}, {form->DeleteB, epDelete}, {form->UPB, epUp}, {form->DownB, epDown}};
  for (const auto& b : buttons) {
    SCOPED_TRACE(b.Picture);
    gfx::TBitmap expected;
    ASSERT_TRUE(rptGetResources()->MainButtonImages()->GetBitmap(b.Picture, expected));
    EXPECT_EQ(b.Button->Glyph()->Image().convertToFormat(QImage::Format_ARGB32),
              expected.Image().convertToFormat(QImage::Format_ARGB32));
    EXPECT_TRUE(b.Button->Caption().isEmpty());
  }

  Pick(*form, 1);
  ASSERT_EQ(form->CurSeries(), form->Chart()->SeriesData()->GetSeries(0));
  EXPECT_TRUE(form->SourcePanel->Visible());
  EXPECT_FALSE(form->HintL->Visible());
  EXPECT_TRUE(form->DBSourceRB->Checked());
  EXPECT_EQ(form->DatasetsCB->SelectedText(), QStringLiteral("Wyniki"));
  EXPECT_EQ(form->Values2CB->Text(), QStringLiteral("Wyniki.\"DANE2\""));
  EXPECT_TRUE(form->Values2CB->Items().contains(QStringLiteral("Wyniki.\"DANE2\"")));
  EXPECT_TRUE(form->Values2CB->Items().contains(QStringLiteral("Wyniki.\"IDWYN\"")));
  // Moving the first series up is not offered; down is.
  EXPECT_FALSE(form->UPB->Enabled());
  EXPECT_TRUE(form->DownB->Enabled());
  // The inspector leaves out what means nothing inside a report.
  QStringList rows;
  for (int i = 0; i < form->Inspector()->RowCount(); ++i) rows << form->Inspector()->RowName(i);
  EXPECT_TRUE(rows.contains(QStringLiteral("SeriesColor"))) << rows.join(u',').toStdString();
  for (const char* hidden : {"Name", "ParentChart", "Tag"})
    EXPECT_FALSE(rows.contains(QLatin1String(hidden))) << hidden;
  QWidget* window = form->Widget();
  window->grab().save(QStringLiteral("pictures/charteditor_window.png"));

  // The pie: three value rows, a shorter value group; moving it down is
  // not offered.
  const int fullHeight = form->ValuesGB->Height();
  Pick(*form, 2);
  EXPECT_TRUE(form->Values3CB->Visible());
  EXPECT_FALSE(form->Values4CB->Visible());
  EXPECT_LT(form->ValuesGB->Height(), fullHeight);
  EXPECT_GT(form->OptionsGB->Top(), form->ValuesGB->Top() + form->ValuesGB->Height());
  EXPECT_TRUE(form->UPB->Enabled());
  EXPECT_FALSE(form->DownB->Enabled());
  window->grab().save(QStringLiteral("pictures/charteditor_pie.png"));

  // Another source kind: the field lists empty, neither list selects.
  Pick(*form, 1);
  form->FixedDataRB->SetChecked(true);
  Settle();
  EXPECT_EQ(form->DatasetsCB->ItemIndex(), -1);
  EXPECT_EQ(form->DatabandsCB->ItemIndex(), -1);
  EXPECT_TRUE(form->Values2CB->Items().isEmpty());
  EXPECT_TRUE(form->PanelModified());
  form.reset();
  EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
}

// Each action through the modal window, on a chart with a bar series of
// fixed values and a line series of the band.
TEST_F(ChartEditor, ActionsAreAppliedOnOkDroppedOnCancelAndBadInputIsRefused) {
  using Form = TrptChartEditorForm;
  const struct {
    const char* Name;
    std::function<void(Form&)> Act;
    bool Ok;
    int GalleryPick;
    // The edited chart afterwards (not called when it must be unchanged).
    std::function<void(TrptChartView*)> Check;
    bool RefusedWithMessage;
  } rows[] = {
      {"add_line_fed_from_the_dataset_applied",
       [](Form& f) {
         Press(f.AddB);
         f.DBSourceRB->SetChecked(true);
         f.DatasetsCB->Select(f.DatasetsCB->IndexOf(QStringLiteral("Wyniki")));
         f.Values1CB->SetText(QStringLiteral("Wyniki.\"NAZWA_LONG\""));
         f.Values2CB->SetText(QStringLiteral("Wyniki.\"DANE2\""));
         f.TopNE->SetText(QStringLiteral("3"));
       },
       true, Kind("Line"),
       [](TrptChartView* c) {
         ASSERT_EQ(c->SeriesCount(), 3);
         EXPECT_TRUE(dynamic_cast<charts::TLineSeries*>(c->Series(2)));
         EXPECT_EQ(c->Series(2)->Name(), QStringLiteral("Series1"));
         // A colour of its own, never the page's white.
         const gfx::TColor color = c->Series(2)->SeriesColor();
         EXPECT_NE(color, gfx::clWhite);
         EXPECT_NE(color, c->Series(0)->SeriesColor());
         EXPECT_NE(color, c->Series(1)->SeriesColor());
         TrptSeriesItem* item = c->SeriesData()->GetSeries(2);
         EXPECT_EQ(item->DataType(), dtDBData);
         EXPECT_EQ(item->DataSetName(), QStringLiteral("Wyniki"));
         EXPECT_EQ(item->Source(2), QStringLiteral("Wyniki.\"DANE2\""));
         EXPECT_EQ(item->TopN(), 3);
       },
       false},
      {"add_then_cancel_changes_nothing",
       [](Form& f) {
         Press(f.AddB);
         Pick(f, 1);
         Press(f.DeleteB);
       },
       false, Kind("Area"), nullptr, false},
      {"delete_the_bars_applied",
       [](Form& f) {
         Pick(f, 1);
         Press(f.DeleteB);
       },
       true, -1,
       [](TrptChartView* c) {
         ASSERT_EQ(c->SeriesCount(), 1);
         EXPECT_EQ(c->Series(0)->Name(), QStringLiteral("Moisture"));
         EXPECT_EQ(c->SeriesData()->GetSeries(0)->DataType(), dtBandData);
       },
       false},
      {"move_the_line_up_with_its_binding",
       [](Form& f) {
         Pick(f, 2);
         Press(f.UPB);
       },
       true, -1,
       [](TrptChartView* c) {
         ASSERT_EQ(c->SeriesCount(), 2);
         EXPECT_EQ(c->Series(0)->Name(), QStringLiteral("Moisture"));
         EXPECT_EQ(c->SeriesData()->GetSeries(0)->DataType(), dtBandData);
         EXPECT_EQ(c->SeriesData()->GetSeries(0)->DataBand()->Name(),
                   QStringLiteral("MasterData1"));
         EXPECT_EQ(c->SeriesData()->GetSeries(1)->Source(2), QStringLiteral("1;2;3"));
       },
       false},
      {"fixed_values_sort_and_x_axis_applied",
       [](Form& f) {
         Pick(f, 2);
         f.FixedDataRB->SetChecked(true);
         f.Values1CB->SetText(QStringLiteral("x;y"));
         f.Values2CB->SetText(QStringLiteral("5;6"));
         f.SortCB->Select(2);
         f.XTypeCB->Select(1);
         f.TopNCaptionE->SetText(QStringLiteral("Rest"));
       },
       true, -1,
       [](TrptChartView* c) {
         TrptSeriesItem* item = c->SeriesData()->GetSeries(1);
         EXPECT_EQ(item->DataType(), dtFixedData);
         EXPECT_EQ(item->DataBand(), nullptr);
         EXPECT_EQ(item->Source(1), QStringLiteral("x;y"));
         EXPECT_EQ(item->SortOrder(), soDescending);
         EXPECT_EQ(item->XType(), xtNumber);
         EXPECT_EQ(item->TopNCaption(), QStringLiteral("Rest"));
       },
       false},
      {"topn_not_a_number_refused_on_ok",
       [](Form& f) {
         Pick(f, 1);
         f.Values2CB->SetText(QStringLiteral("7;8;9"));
         f.TopNE->SetText(QStringLiteral("many"));
       },
       true, -1, nullptr, true},
      {"topn_not_a_number_refused_when_leaving_the_series",
       [](Form& f) {
         Pick(f, 1);
         f.Values2CB->SetText(QStringLiteral("7;8;9"));
         f.TopNE->SetText(QStringLiteral("1.5"));
         Pick(f, 2);
         // Still on the bars, which were not half written.
         EXPECT_EQ(f.CurSeries(), f.Chart()->SeriesData()->GetSeries(0));
         EXPECT_EQ(f.CurSeries()->Source(2), QStringLiteral("1;2;3"));
       },
       false, -1, nullptr, true},
      {"pie_turns_axes_and_walls_off", [](Form& f) { Press(f.AddB); }, true, Kind("Pie"),
       [](TrptChartView* c) {
         ASSERT_EQ(c->SeriesCount(), 3);
         EXPECT_FALSE(c->Chart()->AxisVisible());
         EXPECT_FALSE(c->Chart()->View3DWalls());
         EXPECT_FALSE(c->Chart()->View3DOptions()->Orthogonal());
       },
       false},
      {"rename_in_the_tree_applied",
       [](Form& f) {
         Pick(f, 1);
         String text = QStringLiteral("Grains");
         f.ChartTreeEdited(f.ChartTree, f.ChartTree->Items()->GetFirstNode()->Item(0), text);
         EXPECT_EQ(text, QStringLiteral("Bar - Grains"));
       },
       true, -1,
       [](TrptChartView* c) { EXPECT_EQ(c->Series(0)->Name(), QStringLiteral("Grains")); }, false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.Name);
    chart1->ClearSeries();
    TwoSeries();
    messages.clear();
    refusedOk = false;
    const QByteArray before = Stored(chart1);
    const bool confirmed = Edit(chart1, row.Act, row.Ok, row.GalleryPick);
    EXPECT_EQ(confirmed, row.Ok && !row.RefusedWithMessage);
    EXPECT_EQ(!messages.isEmpty(), row.RefusedWithMessage) << messages.join(u'\n').toStdString();
    if (row.Check)
      row.Check(chart1);
    else
      EXPECT_EQ(Stored(chart1), before);
    EXPECT_EQ(chart1->Name(), QStringLiteral("Chart1"));
  }
}

// A duplicate or invalid series name is refused; the name stays.
TEST_F(ChartEditor, ARenameToATakenNameIsRefused) {
  TwoSeries();
  auto form = std::make_unique<TrptChartEditorForm>(designer);
  form->Chart()->Assign(chart1);
  form->Show();
  Settle();
  Pick(*form, 1);
  for (const char* bad : {"Moisture", "no good"}) {
    SCOPED_TRACE(bad);
    String text = QString::fromLatin1(bad);
    EXPECT_THROW(form->ChartTreeEdited(form->ChartTree,
                                       form->ChartTree->Items()->GetFirstNode()->Item(0), text),
                 rtl::Exception);
    EXPECT_EQ(form->Chart()->Series(0)->Name(), QStringLiteral("Bars"));
    EXPECT_EQ(text, QStringLiteral("Bar - Bars"));
  }
}

// The edited chart goes into the template: the line series fed from DANE2
// is there when the file is read back.
TEST_F(ChartEditor, TheEditedChartIsKeptByTheTemplate) {
  ASSERT_TRUE(Edit(
      chart1,
      [](TrptChartEditorForm& f) {
        Press(f.AddB);
        f.DatasetsCB->Select(f.DatasetsCB->IndexOf(QStringLiteral("Wyniki")));
        f.Values1CB->SetText(QStringLiteral("Wyniki.\"NAZWA_LONG\""));
        f.Values2CB->SetText(QStringLiteral("Wyniki.\"DANE2\""));
        f.SortCB->Select(1);
      },
      true, Kind("Line")));
  std::unique_ptr<TrptReport> loaded = SavedAndReadBack(QStringLiteral("edited.re3"));
  auto* chart = dynamic_cast<TrptChartView*>(loaded->FindObject(QStringLiteral("Chart1")));
  ASSERT_NE(chart, nullptr);
  ASSERT_EQ(chart->SeriesCount(), 1);
  EXPECT_TRUE(dynamic_cast<charts::TLineSeries*>(chart->Series(0)));
  ASSERT_EQ(chart->SeriesData()->Count(), 1);
  TrptSeriesItem* item = chart->SeriesData()->GetSeries(0);
  EXPECT_EQ(item->DataType(), dtDBData);
  EXPECT_EQ(item->DataSet(), Wyniki());
  EXPECT_EQ(item->Source(1), QStringLiteral("Wyniki.\"NAZWA_LONG\""));
  EXPECT_EQ(item->Source(2), QStringLiteral("Wyniki.\"DANE2\""));
  EXPECT_EQ(item->SortOrder(), soAscending);
}

}  // namespace
}  // namespace rpt
