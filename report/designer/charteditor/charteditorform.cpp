/*
 * Runs the modal editor for a chart object on a private copy, which rptEditChart fills from the
 * object and copies back on OK. The tree picks the current series; SetCurrentSeries saves the
 * panel of the old one, points the inspector at the new one and loads its panel. FModified marks
 * panel edits not yet saved, while FUpdating and FTreeUpdating keep events raised by the code
 * itself from counting as the user's. A chart series and its data item share one index, so adding,
 * moving and deleting must keep both lists parallel. Changes end in ChartChanged, which repaints
 * the preview.
 */
#include "report/designer/charteditor/charteditorform.h"

#include <QImage>
#include <algorithm>
#include <memory>

#include "platform/chart/plotpanel.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/imglist.h"
#include "platform/rtl/classregistry.h"
#include "platform/rtl/convert.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/published.h"
#include "platform/rtl/rtlmath.h"
#include "platform/rtl/streams.h"
#include "platform/rtl/stringlist.h"
#include "platform/ui/combobox.h"
#include "platform/ui/edits.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/groupbox.h"
#include "platform/ui/keys.h"
#include "platform/ui/paintbox.h"
#include "platform/ui/radiobutton.h"
#include "platform/ui/stdctrls.h"
#include "platform/ui/treeview.h"
#include "report/designer/charteditor/chartregistration.h"
#include "report/designer/charteditor/seriesgallery.h"
#include "report/designer/customdesigner.h"
#include "report/designer/editors/buttonpictures.h"
#include "report/designer/inspector/objectinspector.h"
#include "report/engine/report.h"
#include "report/model/databand.h"
#include "report/model/dataset.h"
#include "report/model/resources.h"
#include "report/objects/chartview.h"
#include "report/widgets/libraryforms.h"

namespace rpt {

RTL_CLASS_INFO(TrptChartEditorForm, TrptBaseForm)
void TrptChartEditorForm::DescribeClass(rtl::TClassBuilder<TrptChartEditorForm>& c) {
  using C = TrptChartEditorForm;
  c.Property("ButtonsPanel", &C::ButtonsPanel);
  c.Property("OkB", &C::OkB);
  c.Property("CancelB", &C::CancelB);
  c.Property("LeftPanel", &C::LeftPanel);
  c.Property("ToolPanel", &C::ToolPanel);
  c.Property("AddB", &C::AddB);
  c.Property("DeleteB", &C::DeleteB);
  c.Property("EditB", &C::EditB);
  c.Property("UPB", &C::UPB);
  c.Property("DownB", &C::DownB);
  c.Property("ChartTree", &C::ChartTree);
  c.Property("InspSite", &C::InspSite);
  c.Property("RightPanel", &C::RightPanel);
  c.Property("HintL", &C::HintL);
  c.Property("SourcePanel", &C::SourcePanel);
  c.Property("DataSourceGB", &C::DataSourceGB);
  c.Property("DBSourceRB", &C::DBSourceRB);
  c.Property("DatasetsCB", &C::DatasetsCB);
  c.Property("BandSourceRB", &C::BandSourceRB);
  c.Property("DatabandsCB", &C::DatabandsCB);
  c.Property("FixedDataRB", &C::FixedDataRB);
  c.Property("ValuesGB", &C::ValuesGB);
  c.Property("Values1L", &C::Values1L);
  c.Property("Values1CB", &C::Values1CB);
  c.Property("Values2L", &C::Values2L);
  c.Property("Values2CB", &C::Values2CB);
  c.Property("Values3L", &C::Values3L);
  c.Property("Values3CB", &C::Values3CB);
  c.Property("Values4L", &C::Values4L);
  c.Property("Values4CB", &C::Values4CB);
  c.Property("Values5L", &C::Values5L);
  c.Property("Values5CB", &C::Values5CB);
  c.Property("Values6L", &C::Values6L);
  c.Property("Values6CB", &C::Values6CB);
  c.Property("OptionsGB", &C::OptionsGB);
  c.Property("SortL", &C::SortL);
  c.Property("SortCB", &C::SortCB);
  c.Property("XTypeL", &C::XTypeL);
  c.Property("XTypeCB", &C::XTypeCB);
  c.Property("TopNL", &C::TopNL);
  c.Property("TopNE", &C::TopNE);
  c.Property("UpDown1", &C::UpDown1);
  c.Property("TopNCaptionL", &C::TopNCaptionL);
  c.Property("TopNCaptionE", &C::TopNCaptionE);
  c.Property("PreviewPB", &C::PreviewPB);
  c.Method("FormShow", &C::FormShow);
  c.Method("ChartTreeChange", &C::ChartTreeChange);
  c.Method("ChartTreeEditing", &C::ChartTreeEditing);
  c.Method("ChartTreeEdited", &C::ChartTreeEdited);
  c.Method("AddBClick", &C::AddBClick);
  c.Method("DeleteBClick", &C::DeleteBClick);
  c.Method("UPBClick", &C::UPBClick);
  c.Method("DownBClick", &C::DownBClick);
  c.Method("OkBClick", &C::OkBClick);
  c.Method("DatasetsCBClick", &C::DatasetsCBClick);
  c.Method("DatabandsCBClick", &C::DatabandsCBClick);
  c.Method("DBSourceRBClick", &C::DBSourceRBClick);
  c.Method("DoClick", &C::DoClick);
  c.Method("UpDown1Click", &C::UpDown1Click);
  c.Method("PreviewPBPaint", &C::PreviewPBPaint);
}

namespace {

// Holds a flag up for a scope.
class TFlagUp {
 public:
  // The old value is kept rather than assumed false, so that a nested scope does not lower a flag
  // the outer scope still needs. The destructor also runs when an exception leaves the scope.
  explicit TFlagUp(bool& flag) : FFlag(flag), FOld(flag) { FFlag = true; }
  ~TFlagUp() { FFlag = FOld; }
  TFlagUp(const TFlagUp&) = delete;
  TFlagUp& operator=(const TFlagUp&) = delete;

 private:
  bool& FFlag;
  bool FOld;
};

}  // namespace

TrptChartEditorForm::TrptChartEditorForm(TrptCustomDesigner* designer)
    : TrptBaseForm(designer), FDesigner(designer), FReport(designer->Report()) {
  rptRegisterChartEditors();
  FChart = new TrptChartView(FReport);
  // Puts the controls in place. InspSite, ValuesGB and the buttons are used right below, so
  // nothing that touches them may come earlier.
  InitLibraryForm(this, QStringLiteral("TrptChartEditorForm"));
  FInspector = new TrptObjectInspector(designer);
  FInspector->SetParent(InspSite);
  FInspector->SetAlign(ui::alClient);
  FInspector->SetSplitterPos(InspSite->Width() / 2);
  // Inspector edits change the inspected chart or series directly, so they need a repaint but do
  // not mark the panel as modified.
  FInspector->OnModify = [this](rtl::TObject*) { ChartChanged(); };
  // The height with all six rows. It must be taken before LoadSeriesSettings hides any, because
  // that method subtracts the hidden rows from this value on each load.
  FValuesGBHeight = ValuesGB->Height();
  FOptionsGBTop = OptionsGB->Top();
  SetTreePicture(CurrentFormPPI());
  EditB->SetCaption(QStringLiteral("\u2026"));
  SetButtonPictures();
}

TrptChartEditorForm::~TrptChartEditorForm() {
  // The tree's picture list goes before the tree.
  if (ChartTree) ChartTree->SetImages(nullptr);
  // The inspector belongs to the designer but lives on this window.
  delete FInspector;
  FInspector = nullptr;
  // Deleted after the inspector, which may have been showing this chart or one of its series until
  // then.
  delete FChart;
  FChart = nullptr;
}

ui::TLabel* TrptChartEditorForm::ValuesL(int k) const {
  // k counts from 1 to 6, like the item's Source(k), hence the shift by one below; callers must
  // stay in that range.
  ui::TLabel* const labels[] = {Values1L, Values2L, Values3L, Values4L, Values5L, Values6L};
  return labels[k - 1];
}

ui::TComboBox* TrptChartEditorForm::ValuesCB(int k) const {
  ui::TComboBox* const boxes[] = {Values1CB, Values2CB, Values3CB, Values4CB, Values5CB, Values6CB};
  return boxes[k - 1];
}

void TrptChartEditorForm::UpdateResouces() {
  const auto str = [](const char* name) { return rptGetStr(QString::fromLatin1(name)); };
  SetCaption(str("4100"));
  AddB->SetHint(str("4101"));
  DeleteB->SetHint(str("4102"));
  EditB->SetHint(str("4103"));
  UPB->SetHint(str("4110"));
  DownB->SetHint(str("4111"));
  HintL->SetCaption(str("4109"));
  DataSourceGB->SetCaption(str("4107"));
  DBSourceRB->SetCaption(str("4106"));
  BandSourceRB->SetCaption(str("4104"));
  FixedDataRB->SetCaption(str("4105"));
  ValuesGB->SetCaption(str("4108"));
  OptionsGB->SetCaption(str("4114"));
  SortL->SetCaption(str("4117"));
  TopNL->SetCaption(str("4115"));
  TopNCaptionL->SetCaption(str("4116"));
  XTypeL->SetCaption(str("4126"));
  OkB->SetCaption(str("1"));
  CancelB->SetCaption(str("2"));
  // The boxes' entries stand in the order of the series' values.
  SortCB->SetItems({str("4118"), str("4119"), str("4120")});
  XTypeCB->SetItems({str("4121"), str("4122"), str("4123")});
}

void TrptChartEditorForm::UpdateFormPPI(int newPPI) {
  // Read before the base class takes the new value, because the stored height is scaled by the
  // ratio: 200 at 96 becomes 300 at 144.
  const int oldPPI = CurrentFormPPI();
  TrptBaseForm::UpdateFormPPI(newPPI);
  if (oldPPI > 0 && oldPPI != newPPI)
    FValuesGBHeight = int(rtl::Round(double(newPPI) * FValuesGBHeight / oldPPI));
  if (ChartTree) SetTreePicture(newPPI);
  if (AddB) SetButtonPictures();
}

void TrptChartEditorForm::SetButtonPictures() {
  const struct {
    ui::TBitBtn* Button;
    int Picture;
    const char16_t* Sign;
  } buttons[] = {{AddB, epAdd, u"+"},
                 {DeleteB, epDelete, u"\u2212"},
                 {UPB, epUp, u"\u25B2"},
                 {DownB, epDown, u"\u25BC"}};
  for (const auto& b : buttons) {
    rptSetButtonPicture(b.Button, b.Picture);
    // A button without a picture shows its sign instead. The caption is emptied otherwise, so that
    // a sign set earlier does not stay beside a picture.
    b.Button->SetCaption(b.Button->Glyph()->Empty() ? QString::fromUtf16(b.Sign) : String());
  }
}

void TrptChartEditorForm::SetTreePicture(int ppi) {
  if (ppi <= 0) ppi = rptBasePPI;
  // 16 pixels at the base PPI, so 32 at twice that; zero or less was turned into the base above.
  const int size = int(rtl::Round(ppi / double(rptBasePPI) * 16));
  if (!FTreeImages) FTreeImages = std::make_unique<gfx::TImageList>(nullptr);
  FTreeImages->Clear();
  FTreeImages->SetWidth(size);
  FTreeImages->SetHeight(size);
  // The chart's picture among the report objects' ones.
  constexpr int kChartPicture = 25;
  gfx::TBitmap picture;
  gfx::TImageList* objects = rptGetResources()->ObjectImages();
  if (objects && objects->GetBitmap(kChartPicture, picture)) {
    if (picture.Width() != size || picture.Height() != size)
      picture.FromImage(
          picture.Image().scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    FTreeImages->Add(picture);
  }
  // The list holds at most this one picture, at the index 0 that the series nodes use. Without it
  // the tree gets no list at all.
  ChartTree->SetImages(FTreeImages->Count() > 0 ? FTreeImages.get() : nullptr);
}

// ------------------------------------------------------------ showing ---

void TrptChartEditorForm::FormShow(rtl::TObject*) {
  rtl::TStringList datasets;
  FReport->GetDataSetList(datasets);
  QStringList names;
  for (int i = 0; i < datasets.Count(); ++i) names << datasets.Get(i);
  DatasetsCB->SetItems(names);
  FillDataBandList();
  FillSeriesTree();
  ChartTree->FullExpand();
  // The window starts on the chart itself. The node is selected quietly because SetCurrentSeries
  // follows, and the tree's change event would do the same work again.
  SelectNodeQuietly(ChartTree->Items()->GetFirstNode());
  SetCurrentSeries(nullptr);
}

void TrptChartEditorForm::FillDataBandList() {
  QStringList names;
  rtl::TList& objects = FDesigner->Objects();
  for (int i = 0; i < objects.Count(); ++i)
    if (auto* band = dynamic_cast<TrptDataBand*>(objects.Items(i))) names << band->Name();
  DatabandsCB->SetItems(names);
}

String TrptChartEditorForm::SeriesNodeText(int index) const {
  charts::TChartSeries* series = FChart->Series(index);
  return rptGalleryName(series->ClassType()) + QStringLiteral(" - ") + series->Name();
}

void TrptChartEditorForm::FillSeriesTree() {
  // Clearing and refilling may raise change events, which would switch the current series while
  // the nodes are half built. The callers select a node themselves afterwards.
  TFlagUp quiet(FTreeUpdating);
  ui::TTreeNodes* nodes = ChartTree->Items();
  nodes->BeginUpdate();
  nodes->Clear();
  ui::TTreeNode* root = nodes->Add(nullptr, rptGetStr(QStringLiteral("4112")));
  for (int i = 0; i < FChart->SeriesCount(); ++i) {
    // Nodes are added in series order, one level under the root, so a node's Index is its series'
    // index.
    ui::TTreeNode* node = nodes->AddChild(root, SeriesNodeText(i));
    node->SetImageIndex(0);
    node->SetSelectedIndex(0);
  }
  nodes->EndUpdate();
  root->Expand(true);
}

ui::TTreeNode* TrptChartEditorForm::SeriesNode(int index) const {
  ui::TTreeNode* root = ChartTree->Items()->GetFirstNode();
  return root && index >= 0 && index < root->Count() ? root->Item(index) : nullptr;
}

void TrptChartEditorForm::SelectNodeQuietly(ui::TTreeNode* node) {
  TFlagUp quiet(FTreeUpdating);
  ChartTree->SetSelected(node);
}

// ------------------------------------------------------ current series ---

void TrptChartEditorForm::ChartTreeChange(rtl::TObject*, ui::TTreeNode* node) {
  if (FTreeUpdating) return;
  // AbsoluteIndex counts nodes from the top of the tree, with the root at 0. As series nodes have
  // no children, the third series stands at 3 and is item 2. The root, or no node, means the chart
  // itself.
  const int i = node ? node->AbsoluteIndex() : 0;
  TrptSeriesItem* item = i <= 0 ? nullptr : FChart->SeriesData()->GetSeries(i - 1);
  try {
    SetCurrentSeries(item);
  } catch (...) {
    // The panel could not be saved: the series stays the current one.
    SelectNodeQuietly(FCurSeries ? SeriesNode(FCurSeries->Index())
                                 : ChartTree->Items()->GetFirstNode());
    throw;
  }
}

void TrptChartEditorForm::SetCurrentSeries(TrptSeriesItem* item) {
  // Saving comes before FCurSeries changes, since the panel still belongs to the old series. A Top
  // N text that is no number throws here and leaves that series current, which ChartTreeChange
  // relies on to put the selection back.
  if (FModified) SaveSeriesSettings();
  FCurSeries = item;
  if (item) {
    const int index = item->Index();
    FInspector->Inspect({FChart->Series(index)});
    UPB->SetEnabled(index > 0);
    DownB->SetEnabled(index + 1 < FChart->SeriesCount());
  } else {
    FInspector->Inspect({FChart->Chart()});
  }
  SourcePanel->SetVisible(item != nullptr);
  DeleteB->SetVisible(item != nullptr);
  UPB->SetVisible(item != nullptr);
  DownB->SetVisible(item != nullptr);
  HintL->SetVisible(!SourcePanel->Visible());
  LoadSeriesSettings();
}

void TrptChartEditorForm::LoadSeriesSettings() {
  // Filling the controls can run their click handlers, and two of them are called directly below.
  // With the flag up, DoClick and SetModified ignore them, so loading does not count as an edit.
  TFlagUp loading(FUpdating);
  if (!FCurSeries) return;
  TrptSeriesItem* item = FCurSeries;
  switch (item->DataType()) {
    case dtDBData:
      DBSourceRB->SetChecked(true);
      break;
    case dtBandData:
      BandSourceRB->SetChecked(true);
      break;
    case dtFixedData:
      FixedDataRB->SetChecked(true);
      break;
  }
  for (int k = 1; k <= 6; ++k) ValuesCB(k)->SetText(item->Source(k));

  // The rows the series kind has values for, the value group as tall as
  // they need and the options below it.
  const QStringList captions =
      GetSeriesHelper(FChart->Series(item->Index()))->GetParamNames().split(QLatin1Char(';'));
  int height = FValuesGBHeight;
  for (int k = 1; k <= 6; ++k) {
    // The first row is shown even without a name for it. Three names separated by semicolons give
    // rows 1 to 3; rows 4 to 6 are hidden, and each takes its box height plus 4 off the group, so
    // OptionsGB moves up by the same amount.
    const bool shown = k == 1 || captions.size() >= k;
    ValuesL(k)->SetVisible(shown);
    ValuesCB(k)->SetVisible(shown);
    if (!shown) height -= ValuesCB(k)->Height() + 4;
    if (k <= captions.size()) ValuesL(k)->SetCaption(captions[k - 1]);
  }
  ValuesGB->SetHeight(height);
  OptionsGB->SetTop(ValuesGB->Top() + height + 8);

  if (item->DataSet()) {
    DatasetsCB->SetItemIndex(DatasetsCB->IndexOf(FReport->GetAlias(item->DataSet())));
    // Called for its side effect of filling the value lists; FillValueLists keeps the sources set
    // above. The band's part comes later, so when both are set the lists show the fields of the
    // band's dataset.
    DatasetsCBClick(DatasetsCB);
  } else {
    DatasetsCB->SetItemIndex(-1);
  }
  if (item->DataBand()) {
    DatabandsCB->SetItemIndex(DatabandsCB->IndexOf(item->DataBand()->Name()));
    DatabandsCBClick(DatabandsCB);
  } else {
    DatabandsCB->SetItemIndex(-1);
  }
  TopNE->SetText(rtl::IntToStr(item->TopN()));
  TopNCaptionE->SetText(item->TopNCaption());
  SortCB->SetItemIndex(int(item->SortOrder()));
  XTypeCB->SetItemIndex(int(item->XType()));
}

void TrptChartEditorForm::SaveSeriesSettings() {
  if (!FCurSeries) return;
  // Checked before anything is written, so that a refused panel leaves
  // the series as it was.
  const rtl::Integer topN = rtl::StrToInt(TopNE->Text());
  TrptSeriesItem* item = FCurSeries;
  if (DBSourceRB->Checked())
    item->SetDataType(dtDBData);
  else if (BandSourceRB->Checked())
    item->SetDataType(dtBandData);
  else if (FixedDataRB->Checked())
    item->SetDataType(dtFixedData);
  // The box holds names, so the band is looked up again in the report. No selection, or a name
  // that belongs to no data band, stores null.
  item->SetDataBand(DatabandsCB->ItemIndex() >= 0 ? dynamic_cast<TrptDataBand*>(FReport->FindObject(
                                                        DatabandsCB->SelectedText()))
                                                  : nullptr);
  item->SetDataSet(DatasetsCB->ItemIndex() >= 0 ? FReport->GetDataset(DatasetsCB->SelectedText())
                                                : nullptr);
  for (int k = 1; k <= 6; ++k) item->SetSource(k, ValuesCB(k)->Text());
  // ItemIndex is -1 with nothing selected, which no entry stands for, so it is stored as the first
  // entry, 0. The X type below is treated alike.
  item->SetSortOrder(TrptSeriesSortOrder(std::max(0, SortCB->ItemIndex())));
  item->SetTopN(topN);
  item->SetTopNCaption(TopNCaptionE->Text());
  item->SetXType(TrptSeriesXType(std::max(0, XTypeCB->ItemIndex())));
  // Cleared after all values are written, so an exception on the way leaves the edits marked as
  // unsaved.
  SetModified(false);
  ChartChanged();
}

void TrptChartEditorForm::SetModified(bool value) {
  if (!FUpdating) FModified = value;
}

void TrptChartEditorForm::DoClick(rtl::TObject*) {
  if (FUpdating) return;
  SetModified(true);
}

void TrptChartEditorForm::UpDown1Click(rtl::TObject* sender, ui::TUDBtnType) { DoClick(sender); }

void TrptChartEditorForm::FillValueLists(TrptDataSet* dataSet) {
  QStringList items;
  if (dataSet) {
    rtl::TStringList fields;
    dataSet->GetFieldList(fields);
    // With the alias Sales and the field Amount the entry reads Sales."Amount". Without a dataset
    // the lists become empty.
    const String alias = FReport->GetAlias(dataSet);
    for (int i = 0; i < fields.Count(); ++i)
      items << alias + QStringLiteral(".\"") + fields.Get(i) + QLatin1Char('"');
  }
  for (int k = 1; k <= 6; ++k) {
    // The typed source stays; only the list under it changes.
    const String text = ValuesCB(k)->Text();
    ValuesCB(k)->SetItems(items);
    ValuesCB(k)->SetText(text);
  }
}

void TrptChartEditorForm::DatasetsCBClick(rtl::TObject* sender) {
  FillValueLists(DatasetsCB->ItemIndex() >= 0 ? FReport->GetDataset(DatasetsCB->SelectedText())
                                              : nullptr);
  DoClick(sender);
}

void TrptChartEditorForm::DatabandsCBClick(rtl::TObject* sender) {
  TrptDataSet* dataSet = nullptr;
  if (DatabandsCB->ItemIndex() >= 0)
    if (auto* band = dynamic_cast<TrptDataBand*>(FReport->FindObject(DatabandsCB->SelectedText())))
      dataSet = band->DataSet();
  // Still null, which empties the lists, when no band is chosen or the band has no dataset.
  FillValueLists(dataSet);
  DoClick(sender);
}

void TrptChartEditorForm::DBSourceRBClick(rtl::TObject* sender) {
  // Both earlier choices are dropped, so the next save stores neither a dataset nor a band unless
  // one is picked again. The texts of the value boxes stay, as FillValueLists puts them back.
  DatasetsCB->SetItemIndex(-1);
  DatabandsCB->SetItemIndex(-1);
  FillValueLists(nullptr);
  DoClick(sender);
}

// -------------------------------------------------------------- series ---

void TrptChartEditorForm::AddBClick(rtl::TObject*) {
  auto gallery = std::make_unique<TPlotGalleryForm>(nullptr);
  gallery->SetPosition(ui::poScreenCenter);
  if (gallery->ShowModal() != ui::mrOk) return;
  if (const rtl::TClassInfo* cls = gallery->SeriesClass()) AddGallerySeries(cls);
}

void TrptChartEditorForm::AddGallerySeries(const rtl::TClassInfo* seriesClass) {
  const TrptGallerySeries* entry = rptFindGallerySeries(seriesClass);
  if (!entry)
    throw rtl::EInvalidOperation(
        QStringLiteral("%1 is no series kind of a report chart")
            .arg(seriesClass ? seriesClass->ClassName() : QStringLiteral("(none)")));
  // The series left behind keeps its panel edits (or refuses them) first.
  if (FModified) SaveSeriesSettings();
  charts::TChartSeries* series = FChart->AddSeries(entry->Kind);
  series->SetName(rptUniqueSeriesName(series->Owner()));
  // The new series stands last, and its data item is read at the same index below.
  const int index = FChart->SeriesCount() - 1;
  ui::TTreeNode* node;
  {
    TFlagUp quiet(FTreeUpdating);
    node = ChartTree->Items()->AddChild(ChartTree->Items()->GetFirstNode(), SeriesNodeText(index));
    node->SetImageIndex(0);
    node->SetSelectedIndex(0);
  }
  SelectNodeQuietly(node);
  SetCurrentSeries(FChart->SeriesData()->GetSeries(index));
  ChartChanged();
}

void TrptChartEditorForm::DeleteBClick(rtl::TObject*) {
  if (!FCurSeries) return;
  TrptSeriesItem* item = FCurSeries;
  const int index = item->Index();
  // The unsaved panel edits go with the series.
  FModified = false;
  // Cleared before the item is deleted, so that the SetCurrentSeries call below has no old series
  // to save. The inspector is moved to the chart for the same reason: it must not keep showing a
  // deleted series.
  FCurSeries = nullptr;
  FInspector->Inspect({FChart->Chart()});
  // The series and its data item are two objects at one index. Both must go, or later items would
  // pair with the wrong series.
  delete FChart->Series(index);
  delete item;
  FillSeriesTree();
  ChartTree->SetFocus();
  SelectNodeQuietly(ChartTree->Items()->GetFirstNode());
  SetCurrentSeries(nullptr);
  ChartChanged();
}

void TrptChartEditorForm::UPBClick(rtl::TObject*) {
  if (!FCurSeries || FCurSeries->Index() <= 0) return;
  const int i = FCurSeries->Index();
  // The series and its data item move together to stay paired. FCurSeries points at the item
  // itself and not at a place, so it still names the same series after the move.
  FChart->Chart()->MoveSeries(i, i - 1);
  FCurSeries->SetIndex(i - 1);
  FillSeriesTree();
  SelectNodeQuietly(SeriesNode(i - 1));
  ChartTree->SetFocus();
  // The same series is set again to enable or disable the arrows for its new place; panel edits
  // still pending are saved on the way.
  SetCurrentSeries(FCurSeries);
  ChartChanged();
}

void TrptChartEditorForm::DownBClick(rtl::TObject*) {
  // With three series the last has index 2, and 2 + 1 reaches the count, so it cannot move down.
  if (!FCurSeries || FCurSeries->Index() + 1 >= FChart->SeriesCount()) return;
  const int i = FCurSeries->Index();
  FChart->Chart()->MoveSeries(i, i + 1);
  FCurSeries->SetIndex(i + 1);
  FillSeriesTree();
  SelectNodeQuietly(SeriesNode(i + 1));
  ChartTree->SetFocus();
  SetCurrentSeries(FCurSeries);
  ChartChanged();
}

void TrptChartEditorForm::ChartTreeEditing(rtl::TObject*, ui::TTreeNode* node, bool& allowEdit) {
  allowEdit = node && node->Level() > 0;
  // The node normally shows the series kind before the name. The user edits the bare name, and
  // ChartTreeEdited builds the full text again.
  if (allowEdit) node->SetText(FChart->Series(node->Index())->Name());
}

void TrptChartEditorForm::ChartTreeEdited(rtl::TObject*, ui::TTreeNode* node, String& text) {
  if (!node || node->Level() == 0) return;
  const int index = node->Index();
  charts::TChartSeries* series = FChart->Series(index);
  try {
    series->SetName(text);
  } catch (...) {
    // The node was cut down to the bare name for editing, so a refused name must still put the
    // full text back before the error goes on.
    text = SeriesNodeText(index);
    throw;
  }
  text = SeriesNodeText(index);
  FInspector->UpdateProperties();
  ChartChanged();
}

void TrptChartEditorForm::OkBClick(rtl::TObject*) {
  // A value still being typed in the inspector is taken over first. The next call saves the panel;
  // if either throws, the modal result is not set and the window stays open.
  FInspector->CommitEdit();
  SetCurrentSeries(nullptr);
  SetModalResult(ui::mrOk);
}

// ------------------------------------------------------------- preview ---

void TrptChartEditorForm::ChartChanged() {
  if (PreviewPB) PreviewPB->Invalidate();
}

void TrptChartEditorForm::PreviewPBPaint(rtl::TObject*) {
  gfx::TCanvas* canvas = PreviewPB->Canvas();
  const gfx::TRect r = PreviewPB->ClientRect();
  canvas->Brush()->SetColor(gfx::clWhite);
  canvas->FillRect(r);
  // Fixed lists show their own values; the other sources show samples
  // until the report runs.
  const int n = std::min(FChart->SeriesCount(), FChart->SeriesData()->Count());
  for (int i = 0; i < n; ++i) {
    TrptSeriesItem* item = FChart->SeriesData()->GetSeries(i);
    charts::TChartSeries* series = FChart->Series(i);
    bool filled = false;
    if (item->DataType() == dtFixedData && !item->Source(2).isEmpty()) {
      // Lists still being typed may not read as the X axis kind wants;
      // the preview then shows samples rather than an error.
      try {
        for (int k = 1; k <= 6; ++k) item->SetValues(k, item->Source(k));
        item->FillSeries(series);
        filled = true;
      } catch (const rtl::Exception&) {
        // Drops points FillSeries may have added before it failed, so that they do not mix with
        // the samples.
        series->Clear();
      }
    }
    // Fixed data that gave no values gets samples on each paint, replacing lists that have since
    // become unreadable or empty. Other sources get them just while the series is empty, so
    // repaints keep the points already there.
    if (!filled && (series->Count() == 0 || item->DataType() == dtFixedData))
      series->FillSampleValues(5);
  }
  FChart->Chart()->Draw(canvas, gfx::TRect{r.Left + 4, r.Top + 4, r.Right - 4, r.Bottom - 4});
}

// -------------------------------------------------------------- editing ---

bool rptEditChart(TrptChartView* view, TrptCustomDesigner* designer) {
  auto form = std::make_unique<TrptChartEditorForm>(designer);
  form->Chart()->Assign(view);
  // Leaving without OK needs no undo, since the edits went into the form's own chart.
  if (form->ShowModal() != ui::mrOk) return false;
  // The object as it was, should copying the edited chart back fail.
  rtl::TMemoryStream before;
  view->SaveToStream(before, false, true, false);
  try {
    view->Assign(form->Chart());
  } catch (...) {
    // Writing left the position at the end of the stream, so it goes back to the start for
    // reading.
    before.SetPosition(0);
    view->LoadFromStream(before);
    throw;
  }
  return true;
}

}  // namespace rpt
