/*
 * Shows a report's print options and the printer list in a form and writes the choices back when
 * it closes with OK. The constructor loads the form and fills the printers and sheets; DoShow
 * later copies the options of AReport into the controls. Choosing a printer changes the shared
 * printer list at once, which is why OldIndex is kept to undo it. On OK, DoClose runs
 * CheckEntries, then the file choice, then StoreOptions. List indices are cast to and from enum
 * values, so the order of the list entries matters.
 */
#include "report/preview/printdialog.h"

#include <QFileInfo>
#include <cmath>

#include "platform/graphics/canvas.h"
#include "platform/rtl/published.h"
#include "platform/ui/checklst.h"
#include "platform/ui/combobox.h"
#include "platform/ui/edits.h"
#include "platform/ui/filedialogs.h"
#include "platform/ui/groupbox.h"
#include "platform/ui/keys.h"
#include "platform/ui/paintbox.h"
#include "platform/ui/radiobutton.h"
#include "platform/ui/stdctrls.h"
#include "platform/ui/updown.h"
#include "report/engine/enginebases.h"
#include "report/engine/report.h"
#include "report/model/messageboxes.h"
#include "report/model/printers.h"
#include "report/model/resources.h"
#include "report/widgets/captionroom.h"
#include "report/widgets/libraryforms.h"

namespace rpt {

namespace {

// The custom paper stands first in a printer's papers and "Default" takes
// its place in the sheet list, so both lists share their indices.
constexpr int kUserPaper = 256;
constexpr int kA4 = 9;

// A paper's number is stored as an integer in the object slot beside its name; the pointer is not
// to be dereferenced.
int PaperNumberAt(const rtl::TStrings& papers, int index) {
  return int(reinterpret_cast<quintptr>(papers.Objects(index)));
}

}  // namespace

RTL_CLASS_INFO(TrptPrintDialog, TrptBaseForm)
void TrptPrintDialog::DescribeClass(rtl::TClassBuilder<TrptPrintDialog>& c) {
  using D = TrptPrintDialog;
  // Registers the controls and handlers under their members' own names; a member added to the
  // class cannot be found by name until it is listed here.
  c.Property("Label12", &D::Label12);
  c.Property("NameL", &D::NameL);
  c.Property("PrintersCB", &D::PrintersCB);
  c.Property("PropButton", &D::PropButton);
  c.Property("WhereL", &D::WhereL);
  c.Property("WhereL1", &D::WhereL1);
  c.Property("FileCB", &D::FileCB);
  c.Property("Label1", &D::Label1);
  c.Property("AllRB", &D::AllRB);
  c.Property("CurPageRB", &D::CurPageRB);
  c.Property("PageNumbersRB", &D::PageNumbersRB);
  c.Property("PageNumbersE", &D::PageNumbersE);
  c.Property("DescrL", &D::DescrL);
  c.Property("Label2", &D::Label2);
  c.Property("CopiesL", &D::CopiesL);
  c.Property("CopiesE", &D::CopiesE);
  c.Property("UpDown1", &D::UpDown1);
  c.Property("CollateCB", &D::CollateCB);
  c.Property("CopiesPB", &D::CopiesPB);
  c.Property("ScaleGB", &D::ScaleGB);
  c.Property("PrintModeCB", &D::PrintModeCB);
  c.Property("PagSizeL", &D::PagSizeL);
  c.Property("PagPageSizeCB", &D::PagPageSizeCB);
  c.Property("OtherGB", &D::OtherGB);
  c.Property("PrintL", &D::PrintL);
  c.Property("PrintPagesCB", &D::PrintPagesCB);
  c.Property("OrderL", &D::OrderL);
  c.Property("OrderCB", &D::OrderCB);
  c.Property("DuplexL", &D::DuplexL);
  c.Property("DuplexCB", &D::DuplexCB);
  c.Property("OkB", &D::OkB);
  c.Property("CancelB", &D::CancelB);
  c.Property("FileDlg", &D::FileDlg);
  // PrintersCBClick and PrintModeCBClick are also called directly, to bring the other controls in
  // line with a value set in code.
  c.Method("PrintersCBClick", &D::PrintersCBClick);
  c.Method("PropButtonClick", &D::PropButtonClick);
  c.Method("PageNumbersEEnter", &D::PageNumbersEEnter);
  c.Method("PageNumbersRBClick", &D::PageNumbersRBClick);
  c.Method("CollateLClick", &D::CollateLClick);
  c.Method("CollateCBClick", &D::CollateCBClick);
  c.Method("CopiesPBPaint", &D::CopiesPBPaint);
  c.Method("PrintModeCBClick", &D::PrintModeCBClick);
}

TrptPrintDialog::TrptPrintDialog(rtl::TComponent* owner) : TrptBaseForm(owner) {
  // The control pointers are null until the form is loaded, so nothing may use them before this.
  InitLibraryForm(this, QStringLiteral("TrptPrintDialog"));
  TrptPrinters* printers = GetPrinterList();
  for (int i = 0; i < printers->Printers()->Count(); ++i)
    PrintersCB->AddItem(printers->Printers()->Strings(i));
  PrintersCB->SetItemIndex(printers->PrinterIndex());
  UpdateResouces();
  // Takes the printer from PrintersCB and writes it to the shared list, so the list's own index
  // has to be selected there first; otherwise this call would change the printer.
  PrintersCBClick(this);
  OldIndex = printers->PrinterIndex();
  // Without a printer the pages can only go into a file: no printer to
  // choose, "Print to file" checked for good.
  if (!printers->HasPhysicalPrinters()) {
    PrintersCB->Clear();
    PrintersCB->SetEnabled(false);
    PropButton->SetEnabled(false);
    WhereL1->SetCaption(String());
    FileCB->SetChecked(true);
    FileCB->SetEnabled(false);
  }
  // The form is drawn for the English texts; other languages need more room
  // for their captions and their lists' items.
  rptMakeRoomForCaptions(this);
  rptMakeRoomForLists(this);
}

TrptPrintDialog::~TrptPrintDialog() = default;

void TrptPrintDialog::UpdateResouces() {
  auto s = [](const char* name) { return rptGetStr(QString::fromLatin1(name)); };
  SetCaption(s("200"));
  Label12->SetCaption(s("201"));
  NameL->SetCaption(s("212"));
  PropButton->SetCaption(s("209"));
  WhereL->SetCaption(s("208"));
  FileCB->SetCaption(s("210"));
  Label1->SetCaption(s("202"));
  AllRB->SetCaption(s("3"));
  CurPageRB->SetCaption(s("4"));
  PageNumbersRB->SetCaption(s("5"));
  DescrL->SetCaption(s("9"));
  Label2->SetCaption(s("205"));
  CopiesL->SetCaption(s("203"));
  CollateCB->SetCaption(s("204"));
  ScaleGB->SetCaption(s("213"));
  PagSizeL->SetCaption(s("214"));
  OtherGB->SetCaption(s("207"));
  PrintL->SetCaption(s("206"));
  OrderL->SetCaption(s("211"));
  DuplexL->SetCaption(s("216"));
  OkB->SetCaption(s("1"));
  CancelB->SetCaption(s("2"));
  FileDlg->SetTitle(s("507"));
  FileDlg->SetFilter(s("510"));

  // The lists keep the chosen entry while their texts change language.
  auto refill = [](ui::TComboBox* box, std::initializer_list<const char*> names, int fallback) {
    // The entry is remembered by index, since its text differs between languages. With nothing
    // selected the index is -1 and the fallback is used.
    const int index = box->ItemIndex();
    box->Clear();
    for (const char* name : names) box->AddItem(rptGetStr(QString::fromLatin1(name)));
    box->SetItemIndex(index >= 0 && index < box->ItemCount() ? index : fallback);
  };
  // The entries of these lists stand in the order of the values that DoShow and StoreOptions cast;
  // a new entry in the middle would shift the stored options.
  refill(OrderCB, {"poDirect", "poReverse"}, 0);
  refill(PrintPagesCB, {"ppAll", "ppOdd", "ppEven"}, 0);
  refill(DuplexCB, {"dupDefault", "dupVert", "dupHorz", "dupSimpl"}, 0);
  refill(PrintModeCB, {"pmDefault", "pmSplit", "pmJoin", "pmScale"}, 0);
  // FillSheets clears the list, so the selected index is read before it. An empty list is left for
  // PrintersCBClick to fill.
  if (PagPageSizeCB->ItemCount() > 0) {
    const int index = PagPageSizeCB->ItemIndex();
    FillSheets();
    PagPageSizeCB->SetItemIndex(index < 0 ? 0 : index);
  }
}

void TrptPrintDialog::UpdateFormPPI(int newPPI) {
  TrptBaseForm::UpdateFormPPI(newPPI);
  // The collation picture is drawn at the form's resolution when painted.
  CopiesPB->Invalidate();
}

void TrptPrintDialog::FillSheets() {
  PagPageSizeCB->Clear();
  PagPageSizeCB->AddItem(rptGetStr(QStringLiteral("pgDefault")));
  TrptCustomPrinter* printer = GetPrinterList()->Printer();
  // "Default" is then the single entry, so index 0 can still be selected.
  if (!printer) return;
  const rtl::TStrings& papers = *printer->Papers();
  for (int i = 0; i < papers.Count(); ++i)
    if (PaperNumberAt(papers, i) != kUserPaper) PagPageSizeCB->AddItem(papers.Strings(i));
}

void TrptPrintDialog::SelectSheet(int paper) {
  TrptCustomPrinter* printer = GetPrinterList()->Printer();
  int index = 0;
  if (printer && paper != kUserPaper) {
    // PaperIndex counts in the printer's papers, which may lack the custom paper. With papers
    // custom, Letter, A4 the sheet list is Default, Letter, A4 and A4 has index 2 in both; with
    // just Letter, A4 it is 1 in the papers but 2 in the list, hence k + 1.
    const int k = printer->PaperIndex(paper);
    if (k >= 0) {
      const bool customFirst =
          printer->Papers()->Count() > 0 && PaperNumberAt(*printer->Papers(), 0) == kUserPaper;
      index = customFirst ? k : k + 1;
    }
  }
  PagPageSizeCB->SetItemIndex(index < PagPageSizeCB->ItemCount() ? index : 0);
}

void TrptPrintDialog::PrintersCBClick(rtl::TObject*) {
  TrptPrinters* printers = GetPrinterList();
  // The chosen sheet is carried over by its paper number, as names and positions may differ
  // between printers. The number must be looked up before the printer index changes, because the
  // name belongs to the old printer; 0 stands for "Default".
  int remembered = 0;
  if (PagPageSizeCB->ItemIndex() > 0 && printers->Printer())
    remembered = printers->Printer()->PaperNameToNumber(PagPageSizeCB->SelectedText());
  printers->SetPrinterIndex(PrintersCB->ItemIndex());
  TrptCustomPrinter* printer = printers->Printer();
  WhereL1->SetCaption(printer ? printer->Port() : String());
  FillSheets();
  if (remembered != 0)
    SelectSheet(remembered);
  else
    PagPageSizeCB->SetItemIndex(0);
}

void TrptPrintDialog::PropButtonClick(rtl::TObject*) {
  TrptCustomPrinter* printer = GetPrinterList()->Printer();
  if (!printer) return;
  const int before = printer->Duplex();
  printer->PropertiesDlg();
  const int duplex = printer->Duplex();
  // When the printer's window leaves the duplex setting alone, the choice already made in DuplexCB
  // stays. A value outside 1 to 3 is ignored as well.
  if (duplex == before) return;
  switch (duplex) {
    case 1:
      ADuplexMode = dmSimplex;
      break;
    case 2:
      ADuplexMode = dmVertical;
      break;
    case 3:
      ADuplexMode = dmHorizontal;
      break;
    default:
      return;
  }
  // The enum value serves as the list index, so both must keep the same order.
  DuplexCB->SetItemIndex(int(ADuplexMode));
}

void TrptPrintDialog::PageNumbersEEnter(rtl::TObject*) { PageNumbersRB->SetChecked(true); }

void TrptPrintDialog::PageNumbersRBClick(rtl::TObject*) {
  // DoShow can check this button from code, and a form that is not visible cannot take the focus.
  if (Visible() && PageNumbersRB->Checked()) PageNumbersE->SetFocus();
}

void TrptPrintDialog::CollateLClick(rtl::TObject*) { CollateCB->SetChecked(!CollateCB->Checked()); }

void TrptPrintDialog::CollateCBClick(rtl::TObject*) { CopiesPB->Invalidate(); }

// Two sets of three sheets, numbered as they leave the printer: "1 2 3"
// twice when collated, "1 1 2 2 3 3" otherwise.
void TrptPrintDialog::CopiesPBPaint(rtl::TObject*) {
  gfx::TCanvas* canvas = CopiesPB->Canvas();
  if (!canvas) return;
  // Sizes below are given for the base resolution; at twice that, k is 2 and a sheet of 22 by 28
  // is drawn 44 by 56.
  const double k = CurrentFormPPI() / double(rptBasePPI);
  auto px = [k](int v) { return int(std::lround(v * k)); };
  canvas->Brush()->SetColor(Color());
  canvas->FillRect(gfx::TRect{0, 0, CopiesPB->Width(), CopiesPB->Height()});
  canvas->Font()->SetName(QStringLiteral("Arial"));
  canvas->Font()->SetSize(7);
  canvas->Font()->SetColor(gfx::clBlack);
  const bool collate = CollateCB->Checked();
  for (int set = 0; set < 2; ++set) {
    // From the last sheet to the first, so that the first lies on top of the stack.
    for (int sheet = 2; sheet >= 0; --sheet) {
      // Uncollated, the six sheets count 0 to 5 across both sets: 0 and 1 give 1, 2 and 3 give 2,
      // 4 and 5 give 3. The first set thus shows 1 1 2 and the second 2 3 3.
      const int number = collate ? sheet + 1 : (set * 3 + sheet) / 2 + 1;
      const int x = px(4 + set * 44 + sheet * 8), y = px(4 + sheet * 8);
      const gfx::TRect r{x, y, x + px(22), y + px(28)};
      canvas->Brush()->SetColor(gfx::clWhite);
      canvas->Pen()->SetColor(gfx::clBlack);
      canvas->Rectangle(r);
      // A clear brush writes the number without a filled box behind it; the solid style has to
      // come back before the next sheet is filled.
      canvas->Brush()->SetStyle(gfx::bsClear);
      canvas->TextOut(r.Right - px(9), r.Bottom - px(12), QString::number(number));
      canvas->Brush()->SetStyle(gfx::bsSolid);
    }
  }
}

void TrptPrintDialog::PrintModeCBClick(rtl::TObject*) {
  // The default mode leaves no sheet to choose, so the list goes back to "Default" and is
  // disabled. No selection (-1) counts as the default mode too.
  if (PrintModeCB->ItemIndex() <= int(pmDefault)) {
    PagPageSizeCB->SetItemIndex(0);
    PagPageSizeCB->SetEnabled(false);
    return;
  }
  PagPageSizeCB->SetEnabled(true);
  // The other modes start with A4 unless a sheet is already chosen; SelectSheet falls back to
  // "Default" when the printer has no A4.
  if (PagPageSizeCB->ItemIndex() <= 0) SelectSheet(kA4);
}

void TrptPrintDialog::DoShow() {
  if (AReport) {
    const TrptPrintOptions& o = *AReport->PrintOptions();
    UpDown1->SetPosition(o.Copies);
    CopiesE->SetText(QString::number(o.Copies));
    CollateCB->SetChecked(o.Collate);
    PageNumbersE->SetText(o.PageNumbers);
    if (!o.PageNumbers.isEmpty()) PageNumbersRB->SetChecked(true);
    PrintPagesCB->SetItemIndex(int(o.PrintPages));
    OrderCB->SetItemIndex(o.Reverse ? 1 : 0);
    PrintModeCB->SetItemIndex(int(o.PrintMode));
    DuplexCB->SetItemIndex(int(ADuplexMode));
    // Has to run after PrintModeCB is set, as it reads the mode, and before SelectSheet, as it may
    // put A4 where the stored sheet belongs.
    PrintModeCBClick(this);
    if (o.PrintMode != pmDefault) SelectSheet(o.PrintOnSheet);
  }
  TrptBaseForm::DoShow();
}

bool TrptPrintDialog::CheckEntries(int& copies) {
  String message;
  const String copiesText = CopiesE->Text().trimmed();
  // An empty field means one copy.
  copies = 1;
  if (!copiesText.isEmpty() && !rptCheckCopies(copiesText, copies, message)) {
    rptShowError(message);
    CopiesE->SetFocus();
    return false;
  }
  // The page list is checked just when its button is selected, so text left in the field does not
  // hold the dialog open when all pages are printed.
  if (PageNumbersRB->Checked()) {
    TrptCustomPreviewPages* pages = AReport ? AReport->PreviewPages() : nullptr;
    const int lastPage = pages ? pages->Count() : 0;
    if (!rptCheckPageRange(PageNumbersE->Text(), lastPage, message)) {
      rptShowError(message);
      PageNumbersE->SetFocus();
      return false;
    }
  }
  return true;
}

// AReport must be set; DoClose checks that before calling.
void TrptPrintDialog::StoreOptions(int copies) {
  TrptPrintOptions& o = *AReport->PrintOptions();
  o.Copies = copies;
  o.Collate = CollateCB->Checked();
  if (AllRB->Checked()) {
    o.PageNumbers.clear();
  } else if (CurPageRB->Checked()) {
    TrptCustomPreviewPages* pages = AReport->PreviewPages();
    // The current page is stored as a one-page list, for example "7"; without a current page it is
    // page 1.
    o.PageNumbers = QString::number(pages && pages->CurPreviewPage > 0 ? pages->CurPreviewPage : 1);
  } else {
    o.PageNumbers = PageNumbersE->Text();
  }
  // A list with nothing selected gives -1, which becomes the first entry instead of an invalid
  // enum value.
  o.PrintPages = TrptPrintPages(std::max(0, PrintPagesCB->ItemIndex()));
  ADuplexMode = TrptDuplexMode(std::max(0, DuplexCB->ItemIndex()));
  o.Reverse = OrderCB->ItemIndex() == 1;
  o.PrintMode = TrptPrintMode(std::max(0, PrintModeCB->ItemIndex()));
  TrptCustomPrinter* printer = GetPrinterList()->Printer();
  o.PrintOnSheet = printer ? printer->PaperNameToNumber(PagPageSizeCB->SelectedText()) : 0;
}

void TrptPrintDialog::DoClose(ui::TCloseAction& action) {
  TrptBaseForm::DoClose(action);
  TrptPrinters* printers = GetPrinterList();
  if (ModalResult() != ui::mrOk) {
    // PrintersCBClick has already changed the shared list, so the earlier printer is put back.
    printers->SetPrinterIndex(OldIndex);
    return;
  }
  int copies = 1;
  if (!CheckEntries(copies)) {
    action = ui::caNone;
    return;
  }
  TrptCustomPrinter* printer = printers->Printer();
  // Clears a file name left from an earlier print, so that unchecking FileCB really prints on
  // paper.
  if (printer) printer->SetFileName(String());
  if (FileCB->Checked()) {
    if (!FileDlg->Execute()) {
      SetModalResult(ui::mrCancel);
      return;
    }
    // The name as the user gave it; ".prn" only when it has no extension.
    if (printer) {
      const String chosen = FileDlg->FileName();
      printer->SetFileName(QFileInfo(chosen).suffix().isEmpty() ? chosen + QStringLiteral(".prn")
                                                                : chosen);
    }
  }
  // Comes last, so a rejected entry or a cancelled file choice leaves the report's print options
  // as they were.
  if (AReport) StoreOptions(copies);
}

}  // namespace rpt
