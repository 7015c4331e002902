// The band kinds other than data bands: report title and summary, page and
// column headers and footers, headers and footers of data, group headers
// and footers, child bands and the overlay.
#pragma once

#include "platform/rtl/variant.h"
#include "report/model/band.h"

namespace rpt {

class TrptReportTitle : public TrptBand {
  RTL_CLASS(TrptReportTitle)
 public:
  using TrptBand::TrptBand;
};

class TrptReportSummary : public TrptBand {
  RTL_CLASS(TrptReportSummary)
 public:
  using TrptBand::TrptBand;
};

class TrptPageHeader : public TrptBand {
  RTL_CLASS(TrptPageHeader)
 public:
  using TrptBand::TrptBand;
  bool PrintOnFirstPage = true;
};

class TrptPageFooter : public TrptBand {
  RTL_CLASS(TrptPageFooter)
 public:
  using TrptBand::TrptBand;
  bool PrintOnFirstPage = true;
  bool PrintOnLastPage = true;
};

class TrptHeader : public TrptBand {
  RTL_CLASS(TrptHeader)
 public:
  using TrptBand::TrptBand;
  bool ReprintOnNewPage = false;
};

class TrptFooter : public TrptBand {
  RTL_CLASS(TrptFooter)
 public:
  using TrptBand::TrptBand;
};

class TrptGroupHeader : public TrptBand {
  RTL_CLASS(TrptGroupHeader)
 public:
  using TrptBand::TrptBand;
  // The base difference, then the drill-down name when DrillDown is on.
  String Diff(TrptComponent* component) override;
  void Draw(gfx::TCanvas* canvas, Extended scaleX, Extended scaleY, Extended offsetX,
            Extended offsetY) override;

  String Condition;
  String DrillName;
  bool DrillDown = false;
  bool ExpandDrillDown = false;
  bool ShowFooterIfDrillDown = false;
  bool ShowChildIfDrillDown = false;
  bool KeepTogether = false;
  bool ReprintOnNewPage = false;
  bool ResetPageNumbers = false;
  // The engine's last group value.
  rtl::Variant FLastValue;
};

class TrptGroupFooter : public TrptBand {
  RTL_CLASS(TrptGroupFooter)
 public:
  using TrptBand::TrptBand;
  bool HideIfSingleDataRecord = false;
};

enum TrptToNRowsMode { rmCount, rmAddToCount, rmTillPageEnds };
const rtl::TTypeInfo* RtlTypeInfo(TrptToNRowsMode*);

class TrptChild : public TrptBand {
  RTL_CLASS(TrptChild)
 public:
  using TrptBand::TrptBand;
  rtl::Integer ToNRows = 0;
  TrptToNRowsMode ToNRowsMode = rmCount;
};

class TrptColumnHeader : public TrptBand {
  RTL_CLASS(TrptColumnHeader)
 public:
  using TrptBand::TrptBand;
};

class TrptColumnFooter : public TrptBand {
  RTL_CLASS(TrptColumnFooter)
 public:
  using TrptBand::TrptBand;
};

class TrptOverlay : public TrptBand {
  RTL_CLASS(TrptOverlay)
 public:
  using TrptBand::TrptBand;
  bool PrintOnTop = false;
};

// The band classes by number, as the designer offers them: report title,
// report summary, page header, page footer, header, footer, master data,
// detail data, subdetail data, data levels 4 to 6, group header, group
// footer, child, column header, column footer, overlay (nullptr outside).
constexpr int rptBandClassCount = 18;
const rtl::TClassInfo* rptBandClass(int index);

}  // namespace rpt
