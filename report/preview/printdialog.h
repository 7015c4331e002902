// The print dialog: printer, pages, copies and collation, print mode and
// sheet, page parity, order and duplex, and printing to a file. It edits
// the report's print options and the global printer list directly; the
// caller sets AReport and ADuplexMode before ShowModal and reads
// ADuplexMode back after OK.
#pragma once

#include "platform/ui/uifwd.h"
#include "report/model/options.h"
#include "report/widgets/baseform.h"

namespace rpt {

class TrptReport;

// Typed values are checked when the dialog closes with OK: a number of
// copies or a page list that cannot be used is shown as a message and the
// dialog stays open. Cancelling (or cancelling the file choice) restores
// the printer selected when the dialog was made. On a system without
// printers the dialog prints into a file only.
class TrptPrintDialog : public TrptBaseForm {
  RTL_CLASS(TrptPrintDialog)
 public:
  explicit TrptPrintDialog(rtl::TComponent* owner);
  ~TrptPrintDialog() override;

  void UpdateResouces() override;
  void UpdateFormPPI(int newPPI) override;

  void PrintersCBClick(rtl::TObject* sender);
  void PropButtonClick(rtl::TObject* sender);
  void PageNumbersEEnter(rtl::TObject* sender);
  void PageNumbersRBClick(rtl::TObject* sender);
  void CollateLClick(rtl::TObject* sender);
  void CollateCBClick(rtl::TObject* sender);
  void CopiesPBPaint(rtl::TObject* sender);
  void PrintModeCBClick(rtl::TObject* sender);

  ui::TGroupBox* Label12 = nullptr;
  ui::TLabel* NameL = nullptr;
  ui::TComboBox* PrintersCB = nullptr;
  ui::TButton* PropButton = nullptr;
  ui::TLabel* WhereL = nullptr;
  ui::TLabel* WhereL1 = nullptr;
  ui::TCheckBox* FileCB = nullptr;
  ui::TGroupBox* Label1 = nullptr;
  ui::TRadioButton* AllRB = nullptr;
  ui::TRadioButton* CurPageRB = nullptr;
  ui::TRadioButton* PageNumbersRB = nullptr;
  ui::TEdit* PageNumbersE = nullptr;
  ui::TLabel* DescrL = nullptr;
  ui::TGroupBox* Label2 = nullptr;
  ui::TLabel* CopiesL = nullptr;
  ui::TEdit* CopiesE = nullptr;
  ui::TUpDown* UpDown1 = nullptr;
  ui::TCheckBox* CollateCB = nullptr;
  ui::TPaintBox* CopiesPB = nullptr;
  ui::TGroupBox* ScaleGB = nullptr;
  ui::TComboBox* PrintModeCB = nullptr;
  ui::TLabel* PagSizeL = nullptr;
  ui::TComboBox* PagPageSizeCB = nullptr;
  ui::TGroupBox* OtherGB = nullptr;
  ui::TLabel* PrintL = nullptr;
  ui::TComboBox* PrintPagesCB = nullptr;
  ui::TLabel* OrderL = nullptr;
  ui::TComboBox* OrderCB = nullptr;
  ui::TLabel* DuplexL = nullptr;
  ui::TComboBox* DuplexCB = nullptr;
  ui::TButton* OkB = nullptr;
  ui::TButton* CancelB = nullptr;
  ui::TSaveDialog* FileDlg = nullptr;

  int OldIndex = -1;
  TrptReport* AReport = nullptr;
  TrptDuplexMode ADuplexMode = dmNone;

 protected:
  void DoShow() override;
  void DoClose(ui::TCloseAction& action) override;

 private:
  // The sheet list from the selected printer's papers, "Default" first in
  // place of the custom paper.
  void FillSheets();
  // Selects the sheet numbered `paper`; "Default" when the printer lacks it.
  void SelectSheet(int paper);
  // Checks the typed copies and pages; false (after telling the user)
  // when one cannot be used.
  bool CheckEntries(int& copies);
  void StoreOptions(int copies);
};

}  // namespace rpt
