// The chart editor window: the series of a chart in a tree (added through
// the series chooser, deleted, moved up and down, renamed in place), the
// chart or the current series in an embedded object inspector, where the
// current series takes its values from (a dataset, a data band or fixed
// lists, with the value slots, sort order, TopN and X axis kind), and the
// chart drawn below as it stands.
//
// Everything is done on a working copy of the chart; the edited object
// changes only through rptEditChart, on OK, all at once.
#pragma once

#include <memory>

#include "platform/graphics/graphicsfwd.h"
#include "platform/rtl/rtlfwd.h"
#include "platform/ui/buttons.h"
#include "platform/ui/uifwd.h"
#include "platform/ui/updown.h"
#include "report/model/modelfwd.h"
#include "report/widgets/baseform.h"

namespace rtl {}

namespace rpt {

class TrptChartView;
class TrptCustomDesigner;
class TrptObjectInspector;
class TrptReport;
class TrptSeriesItem;

class TrptChartEditorForm : public TrptBaseForm {
  RTL_CLASS(TrptChartEditorForm)
 public:
  explicit TrptChartEditorForm(TrptCustomDesigner* designer);
  ~TrptChartEditorForm() override;

  // The working chart: the edited chart is copied here before the window
  // is shown and copied back from here on OK.
  TrptChartView* Chart() const { return FChart; }
  // The series whose binding the panel shows; nullptr while the chart is.
  TrptSeriesItem* CurSeries() const { return FCurSeries; }
  bool PanelModified() const { return FModified; }
  TrptObjectInspector* Inspector() const { return FInspector; }

  void UpdateResouces() override;
  // The value group's full height and the tree's picture follow the new
  // resolution.
  void UpdateFormPPI(int newPPI) override;

  // Adds a series of the class (one of the chooser's) to the working
  // chart, lists it and makes it the current series.
  void AddGallerySeries(const rtl::TClassInfo* seriesClass);

  // Event handlers (the window description names them).
  void FormShow(rtl::TObject* sender);
  void ChartTreeChange(rtl::TObject* sender, ui::TTreeNode* node);
  void ChartTreeEditing(rtl::TObject* sender, ui::TTreeNode* node, bool& allowEdit);
  void ChartTreeEdited(rtl::TObject* sender, ui::TTreeNode* node, String& text);
  void AddBClick(rtl::TObject* sender);
  void DeleteBClick(rtl::TObject* sender);
  void UPBClick(rtl::TObject* sender);
  void DownBClick(rtl::TObject* sender);
  void OkBClick(rtl::TObject* sender);
  void DatasetsCBClick(rtl::TObject* sender);
  void DatabandsCBClick(rtl::TObject* sender);
  void DBSourceRBClick(rtl::TObject* sender);
  void DoClick(rtl::TObject* sender);
  void UpDown1Click(rtl::TObject* sender, ui::TUDBtnType button);
  void PreviewPBPaint(rtl::TObject* sender);

  ui::TPanel* ButtonsPanel = nullptr;
  ui::TButton* OkB = nullptr;
  ui::TButton* CancelB = nullptr;
  ui::TPanel* LeftPanel = nullptr;
  ui::TPanel* ToolPanel = nullptr;
  ui::TBitBtn* AddB = nullptr;
  ui::TBitBtn* DeleteB = nullptr;
  ui::TButton* EditB = nullptr;
  ui::TBitBtn* UPB = nullptr;
  ui::TBitBtn* DownB = nullptr;
  ui::TTreeView* ChartTree = nullptr;
  ui::TPanel* InspSite = nullptr;
  ui::TPanel* RightPanel = nullptr;
  ui::TLabel* HintL = nullptr;
  ui::TPanel* SourcePanel = nullptr;
  ui::TGroupBox* DataSourceGB = nullptr;
  ui::TRadioButton* DBSourceRB = nullptr;
  ui::TComboBox* DatasetsCB = nullptr;
  ui::TRadioButton* BandSourceRB = nullptr;
  ui::TComboBox* DatabandsCB = nullptr;
  ui::TRadioButton* FixedDataRB = nullptr;
  ui::TGroupBox* ValuesGB = nullptr;
  ui::TLabel* Values1L = nullptr;
  ui::TComboBox* Values1CB = nullptr;
  ui::TLabel* Values2L = nullptr;
  ui::TComboBox* Values2CB = nullptr;
  ui::TLabel* Values3L = nullptr;
  ui::TComboBox* Values3CB = nullptr;
  ui::TLabel* Values4L = nullptr;
  ui::TComboBox* Values4CB = nullptr;
  ui::TLabel* Values5L = nullptr;
  ui::TComboBox* Values5CB = nullptr;
  ui::TLabel* Values6L = nullptr;
  ui::TComboBox* Values6CB = nullptr;
  ui::TGroupBox* OptionsGB = nullptr;
  ui::TLabel* SortL = nullptr;
  ui::TComboBox* SortCB = nullptr;
  ui::TLabel* XTypeL = nullptr;
  ui::TComboBox* XTypeCB = nullptr;
  ui::TLabel* TopNL = nullptr;
  ui::TEdit* TopNE = nullptr;
  ui::TUpDown* UpDown1 = nullptr;
  ui::TLabel* TopNCaptionL = nullptr;
  ui::TEdit* TopNCaptionE = nullptr;
  ui::TPaintBox* PreviewPB = nullptr;

 private:
  // The panel shows `item` (nullptr: the chart); unsaved panel edits of
  // the series left are saved first.
  void SetCurrentSeries(TrptSeriesItem* item);
  void LoadSeriesSettings();
  // Writes the panel into the current series; a TopN text that is no
  // number is refused before anything is written.
  void SaveSeriesSettings();
  void SetModified(bool value);
  void FillValueLists(TrptDataSet* dataSet);
  void FillSeriesTree();
  void FillDataBandList();
  // The tree text of series `index`: its kind's name and its own.
  String SeriesNodeText(int index) const;
  // The tree node of series `index` (the root's child).
  ui::TTreeNode* SeriesNode(int index) const;
  // Selects a node without the tree's change handler acting on it.
  void SelectNodeQuietly(ui::TTreeNode* node);
  void ChartChanged();
  // The tree's one picture, the chart object's palette picture, at `ppi`.
  void SetTreePicture(int ppi);
  // The tool buttons' pictures of the shared designer list (signs where
  // the list has none).
  void SetButtonPictures();

  // The six value rows (label k-1 and combo k-1 for slot k).
  ui::TLabel* ValuesL(int k) const;
  ui::TComboBox* ValuesCB(int k) const;

  TrptCustomDesigner* FDesigner;
  TrptReport* FReport;
  TrptChartView* FChart = nullptr;
  TrptSeriesItem* FCurSeries = nullptr;
  TrptObjectInspector* FInspector = nullptr;
  bool FModified = false;
  bool FUpdating = false;
  bool FTreeUpdating = false;
  int FValuesGBHeight = 171;
  int FOptionsGBTop = 0;
  std::unique_ptr<gfx::TImageList> FTreeImages;
};

// The chart editor over `view`: the window on a copy of the chart; on OK
// the copy goes back into the view. True when OK was chosen.
bool rptEditChart(TrptChartView* view, TrptCustomDesigner* designer);

}  // namespace rpt
