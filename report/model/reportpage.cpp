/*
 * Turns the page's millimetre settings into pixel geometry, lays the bands out on it and paints
 * the background. Paper sides and margins are the source: the paper setters store them and then
 * derive the page's pixel size. During alignment that pixel size is replaced by the printable
 * area, which the band code reads through Width() and Height(), and is afterwards derived from the
 * paper again. The column grid is worked out when the column count is set, so paper and margins
 * must be in place before it.
 */
#include "report/model/reportpage.h"

#include <QBuffer>
#include <QImage>
#include <cmath>

#include "platform/graphics/canvas.h"
#include "platform/graphics/graphics.h"
#include "platform/rtl/convert.h"
#include "platform/rtl/filer.h"
#include "platform/rtl/published.h"
#include "platform/rtl/rtlmath.h"
#include "platform/rtl/streams.h"
#include "platform/rtl/stringlist.h"
#include "report/model/band.h"
#include "report/model/dataset.h"
#include "report/model/drawutils.h"
#include "report/model/frames.h"
#include "report/model/registration.h"
#include "report/model/valueranges.h"

namespace rpt {

RTL_DEFINE_ENUM(TPrinterOrientation, "poPortrait", "poLandscape");

namespace {

using rtl::RoundInt;

// Paper sides are kept to 8 decimal places.
Extended RoundTo8(Extended value) { return Extended(rtl::Round(value * 1e8L)) / 1e8L; }

constexpr int kA4 = 9;
// The paper code of a size of the user's own.
constexpr rtl::Integer kCustomPaperSize = 256;

// The lines of `source` (none for nullptr).
void AssignLines(rtl::TStringList& target, rtl::TStrings* source) {
  // A null source empties the list, while SetFrame below ignores null.
  if (source)
    target.Assign(source);
  else
    target.Clear();
}

}  // namespace

RTL_CLASS_INFO(TrptReportPage, TrptPage)
void TrptReportPage::DescribeClass(rtl::TClassBuilder<TrptReportPage>& c) {
  using P = TrptReportPage;
  // The order matters to a reader that sets the properties as listed. SetOrientation swaps sides
  // and turns margins, so it comes before both; setting a side makes the paper code 256, so
  // PaperSize follows to put the real code back; SetColumns overwrites the column width and
  // positions, so these two come after it.
  c.Property("Orientation", &P::Orientation, &P::SetOrientation).Default(poPortrait);
  c.Property("PaperWidth", &P::PaperWidth, &P::SetPaperWidth).Range(0, rptMaxLengthMm);
  c.Property("PaperHeight", &P::PaperHeight, &P::SetPaperHeight).Range(0, rptMaxLengthMm);
  c.Property("PaperSize", &P::PaperSize, &P::SetPaperSize).NoDefault();
  c.Property("LeftMargin", &P::LeftMargin, &P::SetLeftMargin)
      .Range(-rptMaxLengthMm, rptMaxLengthMm);
  c.Property("RightMargin", &P::RightMargin, &P::SetRightMargin)
      .Range(-rptMaxLengthMm, rptMaxLengthMm);
  c.Property("TopMargin", &P::TopMargin, &P::SetTopMargin).Range(-rptMaxLengthMm, rptMaxLengthMm);
  c.Property("BottomMargin", &P::BottomMargin, &P::SetBottomMargin)
      .Range(-rptMaxLengthMm, rptMaxLengthMm);
  // The defaults declared in this list match the initial values the header gives the fields.
  // Change both together, or a fresh page no longer holds its declared default.
  c.Property("MirrorMargins", &P::MirrorMargins).Default(false);
  c.Property("Columns", &P::Columns, &P::SetColumns).Default(0).Range(0, rptMaxColumns);
  c.Property("ColumnWidth", &P::ColumnWidth, &P::SetColumnWidth)
      .Range(-rptMaxLengthMm, rptMaxLengthMm);
  c.Property("ColumnPositions", &P::ColumnPositions, &P::SetColumnPositions);
  c.Property("Bin", &P::Bin).Default(7);
  c.Property("BinOtherPages", &P::BinOtherPages).Default(7);
  c.Property("BackPicture", &P::BackPicture, &P::SetBackPicture);
  c.Property("BackPictureVisible", &P::BackPictureVisible).Default(true);
  c.Property("BackPicturePrintable", &P::BackPicturePrintable).Default(true);
  c.Property("BackPictureStretched", &P::BackPictureStretched).Default(true);
  c.Property("PageCount", &P::PageCount, &P::SetPageCount).Default(1).Range(0, rptMaxPageRepeats);
  c.Property("Color", &P::Color, &P::SetColor).Type(gfx::TypeInfoColor()).Default(gfx::clNone);
  // DataSet and DataSetName work on the same link, FDataSet, so setting one affects what the other
  // reads.
  c.Property("DataSet", &P::DataSet, &P::SetDataSet);
  c.Property("DataSetName", &P::DataSetName, &P::SetDataSetName);
  c.Property("Duplex", &P::Duplex).Default(dmNone);
  c.Property("Frame", &P::Frame, &P::SetFrame);
  c.Property("EndlessHeight", &P::EndlessHeight).Default(false);
  c.Property("EndlessWidth", &P::EndlessWidth).Default(false);
  c.Property("LargeDesignHeight", &P::LargeDesignHeight).Default(false);
  c.Property("MirrorMode", &P::MirrorMode).Default(TrptMirrorModes{});
  c.Property("OutlineText", &P::OutlineText);
  c.Property("PrintIfEmpty", &P::PrintIfEmpty).Default(true);
  c.Property("PrintOnPreviousPage", &P::PrintOnPreviousPage).Default(false);
  c.Property("ShowTitleOnPreviousPage", &P::ShowTitleOnPreviousPage).Default(true);
  c.Property("ResetPageNumbers", &P::ResetPageNumbers).Default(false);
  c.Property("TitleBeforeHeader", &P::TitleBeforeHeader).Default(true);
  c.Property("HGuides", &P::HGuides, &P::SetHGuides);
  c.Property("VGuides", &P::VGuides, &P::SetVGuides);
  c.Property("OnAfterPrint", &P::OnAfterPrint).Type(rptEventTypeInfo("TrptNotifyEvent"));
  c.Property("OnBeforePrint", &P::OnBeforePrint).Type(rptEventTypeInfo("TrptNotifyEvent"));
  c.Property("OnManualBuild", &P::OnManualBuild).Type(rptEventTypeInfo("TrptNotifyEvent"));
}

TrptReportPage::TrptReportPage(rtl::TComponent* owner)
    : TrptPage(owner),
      FColumnPositions(std::make_unique<rtl::TStringList>()),
      FBackPicture(std::make_unique<gfx::TPicture>()),
      FFrame(std::make_unique<TrptFrame>()),
      FHGuides(std::make_unique<rtl::TStringList>()),
      FVGuides(std::make_unique<rtl::TStringList>()) {
  FBaseName = QStringLiteral("Page");
  // The field initialisers have already run, so the orientation is portrait here. The method is
  // virtual, but a call from a constructor runs this class's version even when a derived page is
  // being built.
  SetPaperSize(kA4);
}

TrptReportPage::TrptReportPage(rtl::TComponent* owner, TrptReportBase* report)
    : TrptReportPage(owner) {
  FReport = report;
}

// The subreport object is not owned by the page: the pointer is dropped and nothing is freed.
TrptReportPage::~TrptReportPage() { FSubReport = nullptr; }

String TrptReportPage::GetDescription() const { return rptResourceText("obRepPage"); }

// Pixel sides are whole numbers: 210 x 297 mm gives 793.70 x 1122.52, rounded to 794 x 1123. The
// margins play no part, so the margin setters need not call this.
void TrptReportPage::UpdateDimensions() {
  TrptPage::SetWidth(Extended(rtl::Round(FPaperWidth * rptPixelsPerMm)));
  TrptPage::SetHeight(Extended(rtl::Round(FPaperHeight * rptPixelsPerMm)));
}

void TrptReportPage::SetPaperWidth(Extended value) {
  // A side of 210.000000004 mm is stored as 210, which drops small conversion remainders.
  FPaperWidth = RoundTo8(value);
  FPaperSize = kCustomPaperSize;
  UpdateDimensions();
}

void TrptReportPage::SetPaperHeight(Extended value) {
  FPaperHeight = RoundTo8(value);
  FPaperSize = kCustomPaperSize;
  UpdateDimensions();
}

void TrptReportPage::SetPaperSize(rtl::Integer value) {
  FPaperSize = value;
  // A code of 256 or more, or one the table does not know, is stored while the sides stay as they
  // were. A known code replaces both sides; if the table gives 210 x 297, a landscape page gets
  // 297 x 210.
  if (value < kCustomPaperSize) {
    Extended w = 0, h = 0;
    if (PaperSizeLookup(value, w, h)) {
      if (FOrientation == poLandscape) std::swap(w, h);
      FPaperWidth = w;
      FPaperHeight = h;
    }
  }
  UpdateDimensions();
}

void TrptReportPage::SetOrientation(TPrinterOrientation value) {
  // Without this return, setting the same orientation twice would swap the sides back and turn the
  // margins again.
  if (value == FOrientation) return;
  FOrientation = value;
  std::swap(FPaperWidth, FPaperHeight);
  // Copies are needed because each margin below is overwritten while another still needs its old
  // value. Left 10, right 20, top 30, bottom 40 become left 30, right 40, top 20, bottom 10 in
  // landscape; the other branch is the exact reverse and restores the first four. The paper code
  // stays the same.
  const Extended l = FLeftMargin, r = FRightMargin, t = FTopMargin, b = FBottomMargin;
  if (value == poLandscape) {
    FLeftMargin = t;
    FRightMargin = b;
    FTopMargin = r;
    FBottomMargin = l;
  } else {
    FLeftMargin = b;
    FRightMargin = t;
    FTopMargin = l;
    FBottomMargin = r;
  }
  UpdateDimensions();
}

void TrptReportPage::SetDefaults() {
  FLeftMargin = FRightMargin = FTopMargin = FBottomMargin = 10;
  TrptCustomPrinter* printer = GetPrinterList()->Printer();
  // Without a printer the page gets the new margins but keeps its paper. The pixel size then needs
  // no update, since it depends on the paper alone.
  if (!printer) return;
  printer->Init();
  // The fields are written directly: SetOrientation would turn sides and margins, and the side
  // setters would replace the printer's paper code with 256.
  FOrientation = printer->DefOrientation();
  FPaperWidth = printer->DefPaperWidth();
  FPaperHeight = printer->DefPaperHeight();
  FPaperSize = printer->DefPaper();
  UpdateDimensions();
}

void TrptReportPage::SetSizeAndDimensions(rtl::Integer size, Extended width, Extended height) {
  FPaperWidth = RoundTo8(width);
  FPaperHeight = RoundTo8(height);
  // The code is taken as given and not looked up, so it can stand beside sides that differ from
  // the paper table. Going through SetPaperWidth would lose it.
  FPaperSize = size;
  UpdateDimensions();
}

void TrptReportPage::SetColumns(rtl::Integer value) {
  FColumns = value;
  FColumnPositions->Clear();
  // Zero or fewer columns leave the positions empty and the old column width untouched.
  if (value <= 0) return;
  // On 210 mm paper with margins of 10, two columns are (210 - 10 - 10) / 2 = 95 mm wide and the
  // positions are "0" and "95", measured from the left margin. A later change of paper or margins
  // does not recompute them.
  FColumnWidth = (FPaperWidth - FLeftMargin - FRightMargin) / value;
  for (int i = 0; i < value; ++i) FColumnPositions->Add(rtl::FloatToStr(i * FColumnWidth));
}

rtl::TStrings* TrptReportPage::ColumnPositions() const { return FColumnPositions.get(); }
void TrptReportPage::SetColumnPositions(rtl::TStrings* value) {
  AssignLines(*FColumnPositions, value);
}
rtl::TStrings* TrptReportPage::HGuides() const { return FHGuides.get(); }
void TrptReportPage::SetHGuides(rtl::TStrings* value) { AssignLines(*FHGuides, value); }
rtl::TStrings* TrptReportPage::VGuides() const { return FVGuides.get(); }
void TrptReportPage::SetVGuides(rtl::TStrings* value) { AssignLines(*FVGuides, value); }
void TrptReportPage::ClearGuides() {
  FHGuides->Clear();
  FVGuides->Clear();
}

void TrptReportPage::SetBackPicture(gfx::TPicture* value) { FBackPicture->Assign(value); }

void TrptReportPage::SetFrame(TrptFrame* value) {
  // Null leaves the present frame as it is.
  if (value) FFrame->Assign(value);
}

void TrptReportPage::SetPageCount(rtl::Integer value) {
  // Zero lies within the published range but leaves the count unchanged, so the count stays at 1
  // or more.
  if (value > 0) FPageCount = value;
}

void TrptReportPage::Notification(rtl::TComponent* component, rtl::TOperation operation) {
  TrptPage::Notification(component, operation);
  // Lets the dataset link drop a component that is going away, so that the page does not hold on
  // to it.
  if (operation == rtl::opRemove) FDataSet.Forget(component);
}

// Answers from a small cache keyed by the exact class asked for, and otherwise searches the direct
// children in list order. A request for a base class finds the first child of any derived class.
TrptBand* TrptReportPage::FindBand(const rtl::TClassInfo* bandClass) const {
  if (!bandClass) return nullptr;
  // The cached pointers hold only while the child list's change counter stands still; once it has
  // moved, they may name bands that were removed.
  if (FFoundBandsAt != Objects().Changes()) {
    FFoundBands.clear();
    FFoundBandsAt = Objects().Changes();
  }
  for (const auto& [cls, band] : FFoundBands)
    if (cls == bandClass) return band;
  TrptBand* found = nullptr;
  for (TrptComponent* child : Objects().List())
    if (child->ClassType()->InheritsFrom(bandClass)) {
      // A matching child that is not a band ends the search with nullptr.
      found = dynamic_cast<TrptBand*>(child);
      break;
    }
  // Misses are stored too, so a page without such a band is not searched again at each call.
  FFoundBands.emplace_back(bandClass, found);
  return found;
}

void TrptReportPage::AlignChildren(bool ignoreInvisible, TrptMirrorModes modes) {
  // Has to come first: the base alignment and the band widths below are measured against the
  // printable area.
  SetPrintableSize();
  TrptPage::AlignChildren(ignoreInvisible, modes);
  // Walks a copy of the list, so the loop stays valid should aligning a band change the page's
  // children.
  for (TrptComponent* child : std::vector<TrptComponent*>(Objects().List()))
    if (auto* band = dynamic_cast<TrptBand*>(child)) AlignBandToPage(band, ignoreInvisible, modes);
  UpdateDimensions();
}

void TrptReportPage::AlignBand(TrptBand* band, bool ignoreInvisible, TrptMirrorModes modes) {
  SetPrintableSize();
  AlignBandToPage(band, ignoreInvisible, modes);
  UpdateDimensions();
}

// Unlike UpdateDimensions this does not round: 190 mm between the margins is 718.1107 pixels wide.
void TrptReportPage::SetPrintableSize() {
  TrptPage::SetWidth((FPaperWidth - FLeftMargin - FRightMargin) * rptPixelsPerMm);
  TrptPage::SetHeight((FPaperHeight - FTopMargin - FBottomMargin) * rptPixelsPerMm);
}

// Expects the page to have its printable size already, which both callers set. The band is sized
// first, because mirroring and the alignment of its children depend on its size.
void TrptReportPage::AlignBandToPage(TrptBand* band, bool ignoreInvisible, TrptMirrorModes modes) {
  // These kinds span the page even when it has several columns.
  static const char* const kFullWidth[] = {"TrptNullBand",   "TrptReportSummary", "TrptPageHeader",
                                           "TrptPageFooter", "TrptReportTitle",   "TrptOverlay"};
  bool fullWidth = false;
  for (const char* name : kFullWidth) fullWidth = fullWidth || rptIsKindOf(band, name);
  // Vertical bands are tested first: they run from their top to the bottom of the printable area,
  // whatever the columns. With two columns of 95 mm, an ordinary band is 359.06 pixels wide;
  // otherwise it reaches from its left edge to the right margin.
  if (band->Vertical())
    band->SetHeight(Height() - band->Top());
  else if (FColumns > 1 && !fullWidth)
    band->SetWidth(FColumnWidth * rptPixelsPerMm);
  else
    band->SetWidth(Width() - band->Left());
  band->DoMirror(modes);
  band->AlignChildren(ignoreInvisible, modes);
}

void TrptReportPage::Draw(gfx::TCanvas* canvas, Extended scaleX, Extended scaleY, Extended offsetX,
                          Extended offsetY) {
  TrptPage::Draw(canvas, scaleX, scaleY, offsetX, offsetY);
  // These switches cover the colour and the frame as well as the picture.
  if (!canvas || !BackPictureVisible || (FIsPrinting && !BackPicturePrintable)) return;
  Extended w = (FPaperWidth - FLeftMargin - FRightMargin) * rptPixelsPerMm;
  Extended h = (FPaperHeight - FTopMargin - FBottomMargin) * rptPixelsPerMm;
  const gfx::TGraphic* graphic = FBackPicture->Graphic();
  const bool picture = graphic && !graphic->Empty();
  // An unstretched picture keeps its own pixel size, and the colour fill and the frame below then
  // shrink or grow with it.
  if (picture && !BackPictureStretched) {
    w = graphic->Width();
    h = graphic->Height();
  }
  const int x = RoundInt(offsetX + scaleX * FLeftMargin * rptPixelsPerMm);
  const int y = RoundInt(offsetY + scaleY * FTopMargin * rptPixelsPerMm);
  // Width and height are rounded apart from the origin, so the area keeps the same size wherever
  // the offset puts it.
  const gfx::TRect r{x, y, x + RoundInt(scaleX * w), y + RoundInt(scaleY * h)};
  if (FColor != gfx::clNone) {
    canvas->Brush()->SetStyle(gfx::bsSolid);
    canvas->Brush()->SetColor(FColor);
    canvas->FillRect(r);
  }
  // Painted between fill and frame: the colour shows through transparent parts and the frame lies
  // on top.
  if (picture) rptDrawGraphic(*canvas, r, *graphic, gfx::clNone, false, true, FIsPrinting);
  FFrame->Draw(canvas, r.Left, r.Top, r.Right, r.Bottom, scaleX, scaleY);
}

void TrptReportPage::DefineProperties(rtl::TFiler* filer) {
  TrptPage::DefineProperties(filer);
  const gfx::TGraphic* graphic = FBackPicture->Graphic();
  filer->DefineBinaryProperty(
      QStringLiteral("BackPictureData"),
      [this](rtl::TStream& s) {
        QImage image;
        // Data that does not load as PNG leaves the present picture in place.
        if (image.loadFromData(s.ReadAll(), "PNG")) {
          gfx::TPngImage png;
          png.FromImage(image);
          FBackPicture->SetGraphic(&png);
        }
      },
      [this](rtl::TStream& s) {
        QImage image;
        // Relies on the condition passed last to DefineBinaryProperty, which asks for writing only
        // when a graphic exists and is not empty. Whatever its format, the graphic is stored as
        // PNG.
        FBackPicture->Graphic()->ToImage(image);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        s.WriteBytes(bytes);
      },
      graphic && !graphic->Empty());
}

}  // namespace rpt
