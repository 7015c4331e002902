// The page options window of the designer's current page: paper size from
// the current printer's papers, orientation, margins, the printer's paper
// sources, columns and the other page options. OK writes the page and the
// pages of the sub-reports placed on it.
#pragma once

#include "platform/ui/uifwd.h"
#include "platform/ui/updown.h"
#include "report/model/modelfwd.h"
#include "report/widgets/baseform.h"

namespace rpt {

class TrptCustomDesigner;

// Every typed number is read when OK is pressed, before anything is
// written: one that is no number or no size (a paper side of 0, a negative
// margin, a column count that is not whole) is named in a message, the
// window stays open and no page is changed.
class TrptPageEditorForm : public TrptBaseForm {
  RTL_CLASS(TrptPageEditorForm)
 public:
  explicit TrptPageEditorForm(rtl::TComponent* owner);
  ~TrptPageEditorForm() override;
  void UpdateResouces() override;

  void SizeCBClick(rtl::TObject* sender);
  void OrientationClick(rtl::TObject* sender);
  void WidthEChange(rtl::TObject* sender);
  void UpDown1Click(rtl::TObject* sender, ui::TUDBtnType button);
  void OrientationImgPaint(rtl::TObject* sender);

  TrptCustomDesigner* FDesigner = nullptr;
  // The page edited; the designer's current page unless set.
  TrptReportPage* FPage = nullptr;

  ui::TPageControl* PageControl = nullptr;
  ui::TTabSheet* PaperTab = nullptr;
  ui::TTabSheet* OtherTab = nullptr;
  ui::TGroupBox* SizeGB = nullptr;
  ui::TComboBox* SizeCB = nullptr;
  ui::TLabel* WidthL = nullptr;
  ui::TEdit* WidthE = nullptr;
  ui::TLabel* WidthUL = nullptr;
  ui::TLabel* HeightL = nullptr;
  ui::TEdit* HeightE = nullptr;
  ui::TLabel* HeightUL = nullptr;
  ui::TGroupBox* OrientationGB = nullptr;
  ui::TRadioButton* PortraitRB = nullptr;
  ui::TRadioButton* LandscapeRB = nullptr;
  ui::TPaintBox* PortraitImg = nullptr;
  ui::TPaintBox* LandscapeImg = nullptr;
  ui::TGroupBox* MarginsGB = nullptr;
  ui::TLabel* MarginLeftL = nullptr;
  ui::TEdit* MarginLeftE = nullptr;
  ui::TLabel* MarginLeftUL = nullptr;
  ui::TLabel* MarginTopL = nullptr;
  ui::TEdit* MarginTopE = nullptr;
  ui::TLabel* MarginTopUL = nullptr;
  ui::TLabel* MarginRightL = nullptr;
  ui::TEdit* MarginRightE = nullptr;
  ui::TLabel* MarginRightUL = nullptr;
  ui::TLabel* MarginBottomL = nullptr;
  ui::TEdit* MarginBottomE = nullptr;
  ui::TLabel* MarginBottomUL = nullptr;
  ui::TGroupBox* SourceGB = nullptr;
  ui::TLabel* Tray1L = nullptr;
  ui::TComboBox* Tray1CB = nullptr;
  ui::TLabel* Tray2L = nullptr;
  ui::TComboBox* Tray2CB = nullptr;
  ui::TGroupBox* ColumnsGB = nullptr;
  ui::TLabel* ColumnsNumberL = nullptr;
  ui::TEdit* ColumnsNumberE = nullptr;
  ui::TUpDown* UpDown1 = nullptr;
  ui::TLabel* ColumnWidthL = nullptr;
  ui::TEdit* ColumnWidthE = nullptr;
  ui::TLabel* ColumnWidthUL = nullptr;
  ui::TLabel* ColumnPositionsL = nullptr;
  ui::TMemo* ColumnPositionsM = nullptr;
  ui::TGroupBox* OtherGB = nullptr;
  ui::TLabel* DuplexL = nullptr;
  ui::TComboBox* DuplexCB = nullptr;
  ui::TCheckBox* PrintOnPrevCB = nullptr;
  ui::TCheckBox* MirrorMarginsCB = nullptr;
  ui::TCheckBox* LargeHeightCB = nullptr;
  ui::TCheckBox* EndlessWidthCB = nullptr;
  ui::TCheckBox* EndlessHeightCB = nullptr;
  ui::TButton* OKB = nullptr;
  ui::TButton* CancelB = nullptr;

 protected:
  void DoShow() override;
  void DoClose(ui::TCloseAction& action) override;

 private:
  struct Values;
  // Reads every field; false (after telling the user) when one cannot be used.
  bool ReadValues(Values& v);
  void Apply(TrptReportPage* page, const Values& v) const;
  String MMText(rtl::Extended mm, bool horizontal) const;
  // The millimetres typed into an edit; 0 when it is no number.
  rtl::Extended TypedMM(ui::TEdit* edit, bool horizontal) const;
  void ShowPrinterSize();
  // The number of the paper chosen in the size list; custom without one.
  int SelectedPaper(const TrptCustomPrinter* printer) const;
  bool FUpdating = false;
};

// Whether the page is printed by a sub-report object of its report.
bool rptIsSubreportPage(const TrptReportPage* page);

// Shows the page options of the designer's current report page; true on
// OK. Nothing happens (false) when that page is the page of a sub-report
// or no report page is current.
bool rptEditPage(TrptCustomDesigner* designer);

}  // namespace rpt
