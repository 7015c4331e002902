// The printable page template of a report: it holds the bands and sets the
// paper (size, orientation, margins, columns, bins), the page background
// (colour, frame, picture) and the page's own printing rules. Paper sizes
// and margins are millimetres; the page's pixel size follows the paper at
// 96 pixels per inch.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "platform/graphics/color.h"
#include "platform/graphics/graphicsfwd.h"
#include "platform/rtl/rtlfwd.h"
#include "report/model/datasetlink.h"
#include "report/model/modelfwd.h"
#include "report/model/options.h"
#include "report/model/page.h"
#include "report/model/printers.h"
#include "report/model/reportcomponent.h"

namespace rtl {}  // namespace rtl

namespace rpt {

// Pixels of one millimetre at 96 pixels per inch.
constexpr Extended rptPixelsPerMm = 3.77953L;

const rtl::TTypeInfo* RtlTypeInfo(TPrinterOrientation*);

class TrptReportPage : public TrptPage {
  RTL_CLASS(TrptReportPage)
 public:
  // A4 portrait without margins.
  explicit TrptReportPage(rtl::TComponent* owner);
  // A page the preview builds: not a child of the report, but knows it.
  TrptReportPage(rtl::TComponent* owner, TrptReportBase* report);
  ~TrptReportPage() override;
  String GetDescription() const override;

  // ---- paper
  TPrinterOrientation Orientation() const { return FOrientation; }
  // Another orientation swaps the paper's sides and turns the margins.
  void SetOrientation(TPrinterOrientation value);
  Extended PaperWidth() const { return FPaperWidth; }
  Extended PaperHeight() const { return FPaperHeight; }
  // Rounded to 8 decimal places; the paper becomes a custom size.
  virtual void SetPaperHeight(Extended value);
  virtual void SetPaperWidth(Extended value);
  rtl::Integer PaperSize() const { return FPaperSize; }
  // A code the paper table knows takes its sides (turned for landscape).
  virtual void SetPaperSize(rtl::Integer value);
  // Margins of 10 mm and the current printer's default paper.
  virtual void SetDefaults();
  // Paper width and height (rounded as written), then the code.
  void SetSizeAndDimensions(rtl::Integer size, Extended width, Extended height);
  Extended LeftMargin() const { return FLeftMargin; }
  void SetLeftMargin(Extended value) { FLeftMargin = value; }
  Extended RightMargin() const { return FRightMargin; }
  void SetRightMargin(Extended value) { FRightMargin = value; }
  Extended TopMargin() const { return FTopMargin; }
  void SetTopMargin(Extended value) { FTopMargin = value; }
  Extended BottomMargin() const { return FBottomMargin; }
  void SetBottomMargin(Extended value) { FBottomMargin = value; }

  // ---- columns
  rtl::Integer Columns() const { return FColumns; }
  // Recomputes ColumnWidth and ColumnPositions (not for 0 or fewer).
  void SetColumns(rtl::Integer value);
  Extended ColumnWidth() const { return FColumnWidth; }
  void SetColumnWidth(Extended value) { FColumnWidth = value; }
  rtl::TStrings* ColumnPositions() const;
  void SetColumnPositions(rtl::TStrings* value);

  // ---- background
  gfx::TPicture* BackPicture() const { return FBackPicture.get(); }
  void SetBackPicture(gfx::TPicture* value);
  gfx::TColor Color() const { return FColor; }
  void SetColor(gfx::TColor value) { FColor = value; }
  TrptFrame* Frame() const { return FFrame.get(); }
  void SetFrame(TrptFrame* value);

  // ---- data
  TrptDataSet* DataSet() const { return FDataSet.DataSet(); }
  void SetDataSet(TrptDataSet* value) { FDataSet.Set(value); }
  String DataSetName() const { return FDataSet.Name(); }
  void SetDataSetName(const String& value) { FDataSet.SetName(value); }

  rtl::Integer PageCount() const { return FPageCount; }
  // Values of 0 or less are refused.
  void SetPageCount(rtl::Integer value);
  rtl::TStrings* HGuides() const;
  void SetHGuides(rtl::TStrings* value);
  rtl::TStrings* VGuides() const;
  void SetVGuides(rtl::TStrings* value);
  void ClearGuides();

  // The first direct child that is an instance of `bandClass`.
  TrptBand* FindBand(const rtl::TClassInfo* bandClass) const;
  // The subreport object whose page this is (nullptr for a main page).
  TrptComponent* SubReport() const { return FSubReport; }
  void SetSubReport(TrptComponent* value) { FSubReport = value; }
  bool IsSubReport() const { return FSubReport != nullptr; }
  // The report of a page the preview built.
  TrptReportBase* PreviewReport() const { return FReport; }

  // The printable area, the bands sized to it (or to the column), each band
  // mirrored and aligned; then the pixel size from the paper again.
  void AlignChildren(bool ignoreInvisible, TrptMirrorModes modes) override;
  // One band of the page sized, mirrored and aligned as above.
  void AlignBand(TrptBand* band, bool ignoreInvisible, TrptMirrorModes modes);
  // The background colour, picture and frame inside the margins.
  void Draw(gfx::TCanvas* canvas, Extended scaleX, Extended scaleY, Extended offsetX,
            Extended offsetY) override;
  // The background picture's pixels (as PNG) travel in the template.
  void DefineProperties(rtl::TFiler* filer) override;

  bool MirrorMargins = false;
  rtl::Integer Bin = 7;
  rtl::Integer BinOtherPages = 7;
  bool BackPictureVisible = true;
  bool BackPicturePrintable = true;
  bool BackPictureStretched = true;
  TrptDuplexMode Duplex = dmNone;
  bool EndlessHeight = false;
  bool EndlessWidth = false;
  bool LargeDesignHeight = false;
  TrptMirrorModes MirrorMode;
  String OutlineText;
  bool PrintIfEmpty = true;
  bool PrintOnPreviousPage = false;
  bool ShowTitleOnPreviousPage = true;
  bool ResetPageNumbers = false;
  bool TitleBeforeHeader = true;
  TrptNotifyEvent OnAfterPrint, OnBeforePrint, OnManualBuild;
  // The engine's sub-band lists of horizontal and vertical bands.
  std::vector<TrptBand*> FHSubBands, FVSubBands;

 protected:
  void Notification(rtl::TComponent* component, rtl::TOperation operation) override;

 private:
  void UpdateDimensions();
  // The page's size while its bands are aligned: the printable area.
  void SetPrintableSize();
  void AlignBandToPage(TrptBand* band, bool ignoreInvisible, TrptMirrorModes modes);

  TPrinterOrientation FOrientation = poPortrait;
  Extended FPaperWidth = 0;
  Extended FPaperHeight = 0;
  rtl::Integer FPaperSize = 0;
  Extended FLeftMargin = 0, FRightMargin = 0, FTopMargin = 0, FBottomMargin = 0;
  rtl::Integer FColumns = 0;
  Extended FColumnWidth = 0;
  std::unique_ptr<rtl::TStringList> FColumnPositions;
  std::unique_ptr<gfx::TPicture> FBackPicture;
  gfx::TColor FColor = gfx::clNone;
  std::unique_ptr<TrptFrame> FFrame;
  TrptDataSetLink FDataSet{this};
  rtl::Integer FPageCount = 1;
  std::unique_ptr<rtl::TStringList> FHGuides, FVGuides;
  TrptComponent* FSubReport = nullptr;
  TrptReportBase* FReport = nullptr;
  // The bands FindBand found by class, while the children are as they
  // were then (the engine asks for the footers at every band it places).
  mutable std::vector<std::pair<const rtl::TClassInfo*, TrptBand*>> FFoundBands;
  mutable unsigned FFoundBandsAt = 0;
};

}  // namespace rpt
