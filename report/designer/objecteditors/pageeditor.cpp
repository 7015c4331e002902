/*
 * Runs the page options window: it shows a report page's paper, margins, trays, columns and other
 * options, and writes them back on OK. rptEditPage sets the designer and page, DoShow fills the
 * fields from them, and DoClose has ReadValues check the fields into a Values record before Apply
 * writes it to the page and the pages of its sub-reports. Lengths are held in millimetres and
 * shown in the designer's units, with MMText and TypedMM converting between the two. FUpdating is
 * raised while code writes the fields, so that the change handlers react to the user and not to
 * the form itself.
 */
#include "report/designer/objecteditors/pageeditor.h"

#include <cmath>
#include <memory>

#include "platform/graphics/canvas.h"
#include "platform/rtl/published.h"
#include "platform/rtl/stringlist.h"
#include "platform/ui/checklst.h"
#include "platform/ui/combobox.h"
#include "platform/ui/comctrls.h"
#include "platform/ui/edits.h"
#include "platform/ui/forms.h"
#include "platform/ui/groupbox.h"
#include "platform/ui/keys.h"
#include "platform/ui/memo.h"
#include "platform/ui/paintbox.h"
#include "platform/ui/radiobutton.h"
#include "platform/ui/stdctrls.h"
#include "report/designer/customdesigner.h"
#include "report/designer/objecteditors/editorfields.h"
#include "report/designer/objecteditors/objecteditorstrings.h"
#include "report/engine/report.h"
#include "report/model/messageboxes.h"
#include "report/model/printers.h"
#include "report/model/reportpage.h"
#include "report/model/resources.h"
#include "report/model/subreport.h"
#include "report/model/utils.h"
#include "report/widgets/libraryforms.h"
#include "report/widgets/orientationpicture.h"

namespace rpt {

namespace {
// The paper number assumed when there is no printer or no choice in the list, and the one whose
// list entry stands in for a paper the printer does not know.
constexpr int kCustomPaper = 256;
// The tray kept when the printer offers none, and the first substitute when a page's tray is not
// in its list.
constexpr int kDefaultBin = 7;
// The upper limit for a typed length, applied in the designer's units before the conversion to
// millimetres.
constexpr rtl::Extended kLargest = 1e6;
}  // namespace

// What OK writes, read from the fields first.
struct TrptPageEditorForm::Values {
  TPrinterOrientation Orientation = poPortrait;
  int Paper = kCustomPaper;
  rtl::Extended Width = 0, Height = 0;
  rtl::Extended Left = 0, Top = 0, Right = 0, Bottom = 0;
  int Bin = kDefaultBin, BinOtherPages = kDefaultBin;
  int Columns = 0;
  rtl::Extended ColumnWidth = 0;
  QStringList Positions;  // in mm, as stored
  bool PrintOnPrevious = false, Mirror = false, EndlessWidth = false, EndlessHeight = false,
       LargeHeight = false;
  // The position in the duplex list, which Apply casts to TrptDuplexMode.
  int Duplex = 0;
};

RTL_CLASS_INFO(TrptPageEditorForm, TrptBaseForm)
void TrptPageEditorForm::DescribeClass(rtl::TClassBuilder<TrptPageEditorForm>& c) {
  using F = TrptPageEditorForm;
  c.Property("PageControl", &F::PageControl);
  c.Property("PaperTab", &F::PaperTab);
  c.Property("OtherTab", &F::OtherTab);
  c.Property("SizeGB", &F::SizeGB);
  c.Property("SizeCB", &F::SizeCB);
  c.Property("WidthL", &F::WidthL);
  c.Property("WidthE", &F::WidthE);
  c.Property("WidthUL", &F::WidthUL);
  c.Property("HeightL", &F::HeightL);
  c.Property("HeightE", &F::HeightE);
  c.Property("HeightUL", &F::HeightUL);
  c.Property("OrientationGB", &F::OrientationGB);
  c.Property("PortraitRB", &F::PortraitRB);
  c.Property("LandscapeRB", &F::LandscapeRB);
  c.Property("PortraitImg", &F::PortraitImg);
  c.Property("LandscapeImg", &F::LandscapeImg);
  c.Property("MarginsGB", &F::MarginsGB);
  c.Property("MarginLeftL", &F::MarginLeftL);
  c.Property("MarginLeftE", &F::MarginLeftE);
  c.Property("MarginLeftUL", &F::MarginLeftUL);
  c.Property("MarginTopL", &F::MarginTopL);
  c.Property("MarginTopE", &F::MarginTopE);
  c.Property("MarginTopUL", &F::MarginTopUL);
  c.Property("MarginRightL", &F::MarginRightL);
  c.Property("MarginRightE", &F::MarginRightE);
  c.Property("MarginRightUL", &F::MarginRightUL);
  c.Property("MarginBottomL", &F::MarginBottomL);
  c.Property("MarginBottomE", &F::MarginBottomE);
  c.Property("MarginBottomUL", &F::MarginBottomUL);
  c.Property("SourceGB", &F::SourceGB);
  c.Property("Tray1L", &F::Tray1L);
  c.Property("Tray1CB", &F::Tray1CB);
  c.Property("Tray2L", &F::Tray2L);
  c.Property("Tray2CB", &F::Tray2CB);
  c.Property("ColumnsGB", &F::ColumnsGB);
  c.Property("ColumnsNumberL", &F::ColumnsNumberL);
  c.Property("ColumnsNumberE", &F::ColumnsNumberE);
  c.Property("UpDown1", &F::UpDown1);
  c.Property("ColumnWidthL", &F::ColumnWidthL);
  c.Property("ColumnWidthE", &F::ColumnWidthE);
  c.Property("ColumnWidthUL", &F::ColumnWidthUL);
  c.Property("ColumnPositionsL", &F::ColumnPositionsL);
  c.Property("ColumnPositionsM", &F::ColumnPositionsM);
  c.Property("OtherGB", &F::OtherGB);
  c.Property("DuplexL", &F::DuplexL);
  c.Property("DuplexCB", &F::DuplexCB);
  c.Property("PrintOnPrevCB", &F::PrintOnPrevCB);
  c.Property("MirrorMarginsCB", &F::MirrorMarginsCB);
  c.Property("LargeHeightCB", &F::LargeHeightCB);
  c.Property("EndlessWidthCB", &F::EndlessWidthCB);
  c.Property("EndlessHeightCB", &F::EndlessHeightCB);
  c.Property("OKB", &F::OKB);
  c.Property("CancelB", &F::CancelB);
  c.Method("SizeCBClick", &F::SizeCBClick);
  c.Method("OrientationClick", &F::OrientationClick);
  c.Method("WidthEChange", &F::WidthEChange);
  c.Method("UpDown1Click", &F::UpDown1Click);
  c.Method("OrientationImgPaint", &F::OrientationImgPaint);
}

TrptPageEditorForm::TrptPageEditorForm(rtl::TComponent* owner) : TrptBaseForm(owner) {
  rptAddObjectEditorStrings();
  // The controls must exist before UpdateResouces, which uses them without a null test.
  InitLibraryForm(this, QStringLiteral("TrptPageEditorForm"));
  UpdateResouces();
}

TrptPageEditorForm::~TrptPageEditorForm() = default;

// Runs from the constructor and again from DoShow. The second run matters for the unit labels,
// because rptEditPage sets FDesigner only after construction.
void TrptPageEditorForm::UpdateResouces() {
  auto s = [](const char* name) { return rptObjectEditorStr(name); };
  SetCaption(s("2700"));
  PaperTab->SetCaption(s("2701"));
  WidthL->SetCaption(s("2702"));
  HeightL->SetCaption(s("2703"));
  SizeGB->SetCaption(s("2704"));
  OrientationGB->SetCaption(s("2705"));
  MarginLeftL->SetCaption(s("2706"));
  MarginTopL->SetCaption(s("2707"));
  MarginRightL->SetCaption(s("2708"));
  MarginBottomL->SetCaption(s("2709"));
  MarginsGB->SetCaption(s("2710"));
  SourceGB->SetCaption(s("2711"));
  Tray1L->SetCaption(s("2712"));
  Tray2L->SetCaption(s("2713"));
  PortraitRB->SetCaption(s("2714"));
  LandscapeRB->SetCaption(s("2715"));
  OtherTab->SetCaption(s("2716"));
  ColumnsGB->SetCaption(s("2717"));
  ColumnsNumberL->SetCaption(s("2718"));
  ColumnWidthL->SetCaption(s("2719"));
  ColumnPositionsL->SetCaption(s("2720"));
  OtherGB->SetCaption(s("2721"));
  DuplexL->SetCaption(s("2722"));
  PrintOnPrevCB->SetCaption(s("2723"));
  MirrorMarginsCB->SetCaption(s("2724"));
  LargeHeightCB->SetCaption(s("2725"));
  EndlessWidthCB->SetCaption(s("2726"));
  EndlessHeightCB->SetCaption(s("2727"));
  OKB->SetCaption(s("1"));
  CancelB->SetCaption(s("2"));
  // Replacing the items can lose the selection, so the chosen position is saved and put back.
  const int keep = DuplexCB->ItemIndex();
  // The order must match the values of TrptDuplexMode, since positions are converted to and from
  // that type by a plain cast.
  DuplexCB->SetItems({s("dupDefault"), s("dupVert"), s("dupHorz"), s("dupSimpl")});
  DuplexCB->SetItemIndex(keep);
  const String unit = rptUnitCaption(rptUnitsOf(FDesigner));
  for (ui::TLabel* l :
       {WidthUL, HeightUL, MarginLeftUL, MarginTopUL, MarginRightUL, MarginBottomUL, ColumnWidthUL})
    l->SetCaption(unit);
}

String TrptPageEditorForm::MMText(rtl::Extended mm, bool horizontal) const {
  return rptFormatFloat2(rptMMToUnits(mm, rptUnitsOf(FDesigner), horizontal));
}

// Gives 0 for text that is no number, without a message. That suits the recalculation while the
// user is still typing; the check that reports bad input is in ReadValues.
rtl::Extended TrptPageEditorForm::TypedMM(ui::TEdit* edit, bool horizontal) const {
  const String text = edit->Text().trimmed();
  if (!rptIsFloat(text)) return 0;
  try {
    return rptUnitsToMM(rptParseFloat(text), rptUnitsOf(FDesigner), horizontal);
  } catch (const rtl::Exception&) {
    return 0;
  }
}

void TrptPageEditorForm::DoShow() {
  TrptBaseForm::DoShow();
  // A page set by the caller wins; otherwise the designer's current page is used, and if that is
  // no report page the fields stay unfilled.
  if (!FPage && FDesigner) FPage = dynamic_cast<TrptReportPage*>(FDesigner->Page());
  UpdateResouces();
  if (!FPage) return;
  // Held until all fields are filled. Otherwise setting the width text could run WidthEChange and
  // throw away the paper selected just before.
  FUpdating = true;
  // This comes before the printer is fetched, because the paper and tray lists below are built
  // from the selected printer.
  if (FDesigner && FDesigner->Report()) FDesigner->Report()->SelectPrinter();
  TrptCustomPrinter* printer = GetPrinterList()->Printer();
  SizeCB->Clear();
  Tray1CB->Clear();
  Tray2CB->Clear();
  if (printer) {
    QStringList papers;
    for (int i = 0; i < printer->Papers()->Count(); ++i) papers << printer->PaperTitle(i);
    SizeCB->SetItems(papers);
    int paper = printer->PaperIndex(FPage->PaperSize());
    // A paper this printer lacks is shown as the custom one; if that is missing too, the index
    // stays negative and nothing is selected.
    if (paper < 0) paper = printer->PaperIndex(kCustomPaper);
    SizeCB->SetItemIndex(paper);
    QStringList bins;
    for (int i = 0; i < printer->Bins()->Count(); ++i) bins << printer->BinTitle(i);
    Tray1CB->SetItems(bins);
    Tray2CB->SetItems(bins);
    // Finds a tray's place in the list: first the page's own tray, then kDefaultBin, then entry 0,
    // so the index is never negative.
    auto binAt = [printer](int bin) {
      const int i = printer->BinIndex(bin);
      return i >= 0 ? i : std::max(0, printer->BinIndex(kDefaultBin));
    };
    Tray1CB->SetItemIndex(binAt(FPage->Bin));
    Tray2CB->SetItemIndex(binAt(FPage->BinOtherPages));
  }
  WidthE->SetText(MMText(FPage->PaperWidth(), true));
  HeightE->SetText(MMText(FPage->PaperHeight(), false));
  MarginLeftE->SetText(MMText(FPage->LeftMargin(), true));
  MarginTopE->SetText(MMText(FPage->TopMargin(), false));
  MarginRightE->SetText(MMText(FPage->RightMargin(), true));
  MarginBottomE->SetText(MMText(FPage->BottomMargin(), false));
  UpDown1->SetPosition(FPage->Columns());
  ColumnsNumberE->SetText(QString::number(FPage->Columns()));
  ColumnWidthE->SetText(MMText(FPage->ColumnWidth(), true));
  QStringList positions;
  for (int i = 0; i < FPage->ColumnPositions()->Count(); ++i) {
    const String line = FPage->ColumnPositions()->Get(i);
    // Stored positions are millimetre texts and are converted for display. A line that is no
    // number is shown unchanged, so the user can correct it before OK accepts the list.
    positions << (rptIsFloat(line) ? MMText(rptParseFloat(line), true) : line);
  }
  ColumnPositionsM->SetText(positions.join(QLatin1Char('\n')));
  PrintOnPrevCB->SetChecked(FPage->PrintOnPreviousPage);
  MirrorMarginsCB->SetChecked(FPage->MirrorMargins);
  LargeHeightCB->SetChecked(FPage->LargeDesignHeight);
  EndlessWidthCB->SetChecked(FPage->EndlessWidth);
  EndlessHeightCB->SetChecked(FPage->EndlessHeight);
  DuplexCB->SetItemIndex(int(FPage->Duplex));
  const bool landscape = FPage->Orientation() == poLandscape;
  LandscapeRB->SetChecked(landscape);
  PortraitRB->SetChecked(!landscape);
  PortraitImg->SetVisible(!landscape);
  LandscapeImg->SetVisible(landscape);
  FUpdating = false;
}

// The list shows the papers in the printer's order, by the names the user
// reads (PaperTitle); the position chosen gives the paper's number.
int TrptPageEditorForm::SelectedPaper(const TrptCustomPrinter* printer) const {
  const int index = SizeCB->ItemIndex();
  return printer && index >= 0 ? printer->PaperNumberAt(index) : kCustomPaper;
}

// The printer sizes the chosen paper in the chosen orientation; its sheet
// is shown.
void TrptPageEditorForm::ShowPrinterSize() {
  TrptCustomPrinter* printer = GetPrinterList()->Printer();
  if (!printer) return;
  const int paper = SelectedPaper(printer);
  const TPrinterOrientation orientation = LandscapeRB->Checked() ? poLandscape : poPortrait;
  // Both sides are read before the fields are overwritten below; unreadable text counts as 0 here.
  const rtl::Extended w = TypedMM(WidthE, true), h = TypedMM(HeightE, false);
  FUpdating = true;
  // For the custom paper the typed sides are passed exchanged: 100 wide and 200 high go in as
  // width 200 and height 100. Other papers pass them in the order typed.
  if (paper == kCustomPaper)
    printer->SetViewParams(paper, h, w, orientation);
  else
    printer->SetViewParams(paper, w, h, orientation);
  // The printer's answer replaces the typed size, still under FUpdating, so that WidthEChange does
  // not move the paper list.
  WidthE->SetText(MMText(printer->PaperWidth(), true));
  HeightE->SetText(MMText(printer->PaperHeight(), false));
  FUpdating = false;
}

void TrptPageEditorForm::SizeCBClick(rtl::TObject*) {
  if (FUpdating) return;
  ShowPrinterSize();
}

void TrptPageEditorForm::OrientationClick(rtl::TObject*) {
  if (FUpdating) return;
  PortraitImg->SetVisible(PortraitRB->Checked());
  LandscapeImg->SetVisible(LandscapeRB->Checked());
  ShowPrinterSize();
}

// A size changed by the user moves the paper list to its first entry, and OK then reads that
// entry's paper number. With an empty list, as when there is no printer, there is nothing to
// select.
void TrptPageEditorForm::WidthEChange(rtl::TObject*) {
  if (FUpdating || SizeCB->ItemCount() == 0) return;
  SizeCB->SetItemIndex(0);
}

void TrptPageEditorForm::UpDown1Click(rtl::TObject*, ui::TUDBtnType) {
  if (FUpdating) return;
  // At least one column is assumed, which also keeps the division below from dividing by zero.
  const int n = std::max(1, UpDown1->Position());
  // Shares the width between the margins equally. A 210 mm page with margins of 10 mm and 2
  // columns gives (210 - 10 - 10) / 2 = 95 mm, and the loop below lists the positions 0 and 95,
  // counted from the left margin.
  const rtl::Extended w =
      (TypedMM(WidthE, true) - TypedMM(MarginLeftE, true) - TypedMM(MarginRightE, true)) / n;
  ColumnWidthE->SetText(MMText(w, true));
  QStringList positions;
  for (int i = 0; i < n; ++i) positions << MMText(i * w, true);
  ColumnPositionsM->SetText(positions.join(QLatin1Char('\n')));
}

void TrptPageEditorForm::OrientationImgPaint(rtl::TObject* sender) {
  // Both pictures use this handler, and the sender tells which of the two orientations to draw.
  auto* box = dynamic_cast<ui::TPaintBox*>(sender);
  rptDrawOrientationPicture(box, box && box == LandscapeImg);
}

// Checks the fields one after another and stops with false at the first bad one. It writes to v
// alone, so a refused entry leaves the page as it was.
bool TrptPageEditorForm::ReadValues(Values& v) {
  const TrptDesignerUnits units = rptUnitsOf(FDesigner);
  struct Length {
    ui::TEdit* Edit;
    ui::TLabel* Label;
    bool Horizontal;
    rtl::Extended Min;
    rtl::Extended* Out;
  };
  // Makes the lower limit of the paper's sides just above zero, so 0 is refused for them, while
  // margins and the column width may be 0.
  const rtl::Extended tiny = 1e-9L;
  const Length lengths[] = {
      {WidthE, WidthL, true, tiny, &v.Width},
      {HeightE, HeightL, false, tiny, &v.Height},
      {MarginLeftE, MarginLeftL, true, 0, &v.Left},
      {MarginTopE, MarginTopL, false, 0, &v.Top},
      {MarginRightE, MarginRightL, true, 0, &v.Right},
      {MarginBottomE, MarginBottomL, false, 0, &v.Bottom},
      {ColumnWidthE, ColumnWidthL, true, 0, &v.ColumnWidth},
  };
  for (const Length& l : lengths) {
    // The tab that holds the field is brought to the front before the check, so the user can see
    // the field a message refers to.
    PageControl->SetActivePage(l.Edit == ColumnWidthE ? OtherTab : PaperTab);
    rtl::Extended typed = 0;
    if (!rptReadNumber(l.Edit, l.Label->Caption(), l.Min, kLargest, typed)) return false;
    *l.Out = rptUnitsToMM(typed, units, l.Horizontal);
  }
  PageControl->SetActivePage(OtherTab);
  rtl::Extended columns = 0;
  // 0 columns is accepted; the upper limit is the one set on the up-down control.
  if (!rptReadNumber(ColumnsNumberE, ColumnsNumberL->Caption(), 0, UpDown1->Max(), columns, true))
    return false;
  v.Columns = int(columns);
  const QStringList lines = ColumnPositionsM->Text().split(QLatin1Char('\n'));
  for (const QString& raw : lines) {
    const String line = raw.trimmed();
    // Blank lines, such as one left by a final line break, are skipped and do not count as
    // position 0.
    if (line.isEmpty()) continue;
    rtl::Extended position = 0;
    // The text has to pass three tests: it looks like a number, it parses without an exception,
    // and it stays finite as a double, which turns away values too large for that type.
    bool ok = rptIsFloat(line);
    if (ok) {
      try {
        position = rptParseFloat(line);
      } catch (const rtl::Exception&) {
        ok = false;
      }
    }
    if (!ok || !std::isfinite(double(position))) {
      // The ampersand that marks a caption's shortcut key is taken out, so that it does not show
      // up in the message.
      rptShowError(rptObjectEditorStr("oeBadNumber")
                       .arg(line, String(ColumnPositionsL->Caption()).remove(QLatin1Char('&'))));
      ColumnPositionsM->SetFocus();
      return false;
    }
    // Converted back to millimetres and kept as text, the form in which DoShow reads the
    // positions.
    v.Positions << rptFormatFloat2(rptUnitsToMM(position, units, true));
  }
  PageControl->SetActivePage(PaperTab);
  v.Orientation = LandscapeRB->Checked() ? poLandscape : poPortrait;
  TrptCustomPrinter* printer = GetPrinterList()->Printer();
  v.Paper = SelectedPaper(printer);
  // Without a printer or its trays, both values keep the default set in Values. Trays are looked
  // up by their shown title, unlike papers, which go by position.
  if (printer && printer->Bins()->Count() > 0) {
    v.Bin = printer->BinNameToNumber(Tray1CB->SelectedText());
    v.BinOtherPages = printer->BinNameToNumber(Tray2CB->SelectedText());
  }
  v.PrintOnPrevious = PrintOnPrevCB->Checked();
  v.Mirror = MirrorMarginsCB->Checked();
  v.EndlessWidth = EndlessWidthCB->Checked();
  v.EndlessHeight = EndlessHeightCB->Checked();
  v.LargeHeight = LargeHeightCB->Checked();
  // No selection is -1 and is stored as 0, the first entry of the list.
  v.Duplex = std::max(0, DuplexCB->ItemIndex());
  return true;
}

// Writes a complete set of checked values to one page. It reads no fields, so DoClose can call it
// for several pages with the same result.
void TrptPageEditorForm::Apply(TrptReportPage* page, const Values& v) const {
  page->SetOrientation(v.Orientation);
  // Set after the orientation, so the typed width and height have the last word on the page's
  // dimensions.
  page->SetSizeAndDimensions(v.Paper, v.Width, v.Height);
  page->SetLeftMargin(v.Left);
  page->SetTopMargin(v.Top);
  page->SetRightMargin(v.Right);
  page->SetBottomMargin(v.Bottom);
  page->Bin = v.Bin;
  page->BinOtherPages = v.BinOtherPages;
  page->SetColumns(v.Columns);
  page->SetColumnWidth(v.ColumnWidth);
  rtl::TStringList positions;
  for (const QString& p : v.Positions) positions.Add(p);
  page->SetColumnPositions(&positions);
  page->PrintOnPreviousPage = v.PrintOnPrevious;
  page->MirrorMargins = v.Mirror;
  page->EndlessWidth = v.EndlessWidth;
  page->EndlessHeight = v.EndlessHeight;
  page->LargeDesignHeight = v.LargeHeight;
  page->Duplex = TrptDuplexMode(v.Duplex);
}

void TrptPageEditorForm::DoClose(ui::TCloseAction& action) {
  TrptBaseForm::DoClose(action);
  // Cancel, or closing the window in another way, ends here with the page unchanged.
  if (ModalResult() != ui::mrOk || !FPage) return;
  Values v;
  if (!ReadValues(v)) {
    // Calls off the closing, so the user can correct the field that was refused.
    action = ui::caNone;
    return;
  }
  // The sub-reports' pages first gathered: writing the page may realign
  // its objects.
  std::vector<TrptReportPage*> pages{FPage};
  for (TrptComponent* c : FPage->AllObjects())
    if (auto* sub = dynamic_cast<TrptSubreport*>(c))
      if (auto* subPage = dynamic_cast<TrptReportPage*>(sub->SubPage()))
        if (subPage != FPage) pages.push_back(subPage);
  // The page and its sub-report pages all get the same options, the page itself first.
  for (TrptReportPage* page : pages) Apply(page, v);
}

// A page counts as a sub-report's when it says so itself, or when a sub-report object on one of
// the report's pages points to it. The search covers pages that do not report it themselves; a
// page without a report, or a null page, gives false.
bool rptIsSubreportPage(const TrptReportPage* page) {
  if (!page) return false;
  if (page->IsSubReport()) return true;
  // Report() is called on a non-const page, hence the cast; the page is not modified here.
  auto* report = dynamic_cast<TrptReport*>(const_cast<TrptReportPage*>(page)->Report());
  if (!report) return false;
  for (int i = 0; i < report->PagesCount(); ++i)
    for (TrptComponent* c : report->Pages(i)->AllObjects())
      if (auto* sub = dynamic_cast<TrptSubreport*>(c); sub && sub->SubPage() == page) return true;
  return false;
}

// Returns false without opening a window when there is no designer, when the current page is no
// report page, or when it belongs to a sub-report, whose options are set through the page that
// holds it.
bool rptEditPage(TrptCustomDesigner* designer) {
  auto* page = designer ? dynamic_cast<TrptReportPage*>(designer->Page()) : nullptr;
  if (!page || rptIsSubreportPage(page)) return false;
  std::unique_ptr<TrptPageEditorForm, ui::TFormDeleter> form(
      new TrptPageEditorForm(rptEditorOwner(designer)));
  // Both must be set before ShowModal, because DoShow fills the fields from them.
  form->FDesigner = designer;
  form->FPage = page;
  // By the time mrOk comes back, DoClose has already written the page, so the caller has nothing
  // left to apply.
  return form->ShowModal() == ui::mrOk;
}

}  // namespace rpt
