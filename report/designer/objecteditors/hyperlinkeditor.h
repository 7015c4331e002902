// The hyperlink window of a view: what a click on the object in the preview
// does (open an address, go to a page or an anchor, open a detail report or
// one of the report's pages, or a custom action), with the value or the
// expression that gives its target.
#pragma once

#include "platform/ui/uifwd.h"
#include "report/model/modelfwd.h"
#include "report/widgets/baseform.h"

namespace rpt {

class TrptCustomDesigner;

// OK writes the view's hyperlink; a page number that is not a whole number
// from 1 up is named in a message, the window stays open and the view is
// untouched.
class TrptHyperlinkEditorForm : public TrptBaseForm {
  RTL_CLASS(TrptHyperlinkEditorForm)
 public:
  explicit TrptHyperlinkEditorForm(rtl::TComponent* owner);
  ~TrptHyperlinkEditorForm() override;
  void UpdateResouces() override;

  void KindClick(rtl::TObject* sender);
  void ExprBClick(rtl::TObject* sender);
  void ReportNameBClick(rtl::TObject* sender);
  // The variable names of the report file `fileName` (none when it cannot
  // be loaded) into the detail report's variable list.
  void FillReportVariables(const String& fileName);

  TrptView* View = nullptr;
  TrptCustomDesigner* FDesigner = nullptr;

  ui::TGroupBox* KindGB = nullptr;
  ui::TRadioButton* URLRB = nullptr;
  ui::TRadioButton* PageNumberRB = nullptr;
  ui::TRadioButton* AnchorRB = nullptr;
  ui::TRadioButton* ReportRB = nullptr;
  ui::TRadioButton* ReportPageRB = nullptr;
  ui::TRadioButton* CustomRB = nullptr;
  ui::TGroupBox* PropertiesGB = nullptr;
  ui::TPanel* URLP = nullptr;
  ui::TLabel* URLValueL = nullptr;
  ui::TEdit* URLValueE = nullptr;
  ui::TLabel* URLExprL = nullptr;
  ui::TEdit* URLExprE = nullptr;
  ui::TButton* URLExprB = nullptr;
  ui::TPanel* PageNumberP = nullptr;
  ui::TLabel* PageNumberValueL = nullptr;
  ui::TEdit* PageNumberValueE = nullptr;
  ui::TLabel* PageNumberExprL = nullptr;
  ui::TEdit* PageNumberExprE = nullptr;
  ui::TButton* PageNumberExprB = nullptr;
  ui::TPanel* AnchorP = nullptr;
  ui::TLabel* AnchorValueL = nullptr;
  ui::TEdit* AnchorValueE = nullptr;
  ui::TLabel* AnchorExprL = nullptr;
  ui::TEdit* AnchorExprE = nullptr;
  ui::TButton* AnchorExprB = nullptr;
  ui::TPanel* ReportP = nullptr;
  ui::TLabel* ReportNameL = nullptr;
  ui::TEdit* ReportNameE = nullptr;
  ui::TButton* ReportNameB = nullptr;
  ui::TLabel* ReportVarL = nullptr;
  ui::TComboBox* ReportVarCB = nullptr;
  ui::TLabel* ReportValueL = nullptr;
  ui::TEdit* ReportValueE = nullptr;
  ui::TLabel* ReportExprL = nullptr;
  ui::TEdit* ReportExprE = nullptr;
  ui::TButton* ReportExprB = nullptr;
  ui::TPanel* ReportPageP = nullptr;
  ui::TLabel* ReportPageL = nullptr;
  ui::TComboBox* ReportPageCB = nullptr;
  ui::TLabel* ReportPageVarL = nullptr;
  ui::TComboBox* ReportPageParamCB = nullptr;
  ui::TLabel* ReportPageValueL = nullptr;
  ui::TEdit* ReportPageValueE = nullptr;
  ui::TLabel* ReportPageExprL = nullptr;
  ui::TEdit* ReportPageExprE = nullptr;
  ui::TButton* ReportPageExprB = nullptr;
  ui::TPanel* CustomP = nullptr;
  ui::TLabel* CustomValueL = nullptr;
  ui::TEdit* CustomValueE = nullptr;
  ui::TLabel* CustomExprL = nullptr;
  ui::TEdit* CustomExprE = nullptr;
  ui::TButton* CustomExprB = nullptr;
  ui::TLabel* WhatL = nullptr;
  ui::TLabel* ExplanationL = nullptr;
  ui::TCheckBox* ModifyAppearanceCB = nullptr;
  ui::TButton* OKB = nullptr;
  ui::TButton* CancelB = nullptr;

 protected:
  void DoShow() override;
  void DoClose(ui::TCloseAction& action) override;

 private:
  void ShowKind();
};

// Edits the view's hyperlink; true on OK.
bool rptEditHyperlink(TrptCustomDesigner* designer, TrptView* view);

}  // namespace rpt
