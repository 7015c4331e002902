// Bands: the horizontal (or vertical) strips a report page is laid out in,
// each printed once per report, page, column, group or data record with the
// objects it holds. The base keeps the child-band chain, the band's own
// fill and frame (printed through a hidden text object), dot-matrix
// snapping, and the designer's drawing and hit tests.
#pragma once

#include <memory>
#include <vector>

#include "report/model/fills.h"
#include "report/model/frames.h"
#include "report/model/modelfwd.h"
#include "report/model/reportcomponent.h"

namespace rpt {

enum TrptShiftEngine { seLinear, seTree, seDontShift };
const rtl::TTypeInfo* RtlTypeInfo(TrptShiftEngine*);

class TrptBand : public TrptReportComponent {
  RTL_CLASS(TrptBand)
 public:
  // Takes objects; a brush fill, no frame.
  explicit TrptBand(rtl::TComponent* owner);
  ~TrptBand() override;
  String GetDescription() const override;

  // The index of the band's kind in the kind table (the last class of the
  // table the band is an instance of), 0 for none.
  int BandNumber() const;
  // The class name without its first "Trpt" and then its first "Band": the
  // resource name of the band's caption ("MasterData", "Data4").
  String BandName() const;
  // The colour of the designer's caption strip.
  virtual gfx::TColor GetBandTitleColor() const;

  // ---- the hidden fill object
  // Makes (once) and sets up the text object that prints the band's fill
  // and frame under all its objects; nothing for a null band or a band
  // with the default fill and no frame.
  void CreateFillMemo();
  void DisposeFillMemo();
  TrptView* FillMemo() const { return FFillMemo; }

  // ---- designer
  // Only while designing: the fill, the outline, the caption strip and its
  // texts.
  void Draw(gfx::TCanvas* canvas, Extended scaleX, Extended scaleY, Extended offsetX,
            Extended offsetY) override;
  // The band's rectangle with the designer's tolerances and caption strip.
  bool IsContain(Extended x, Extended y) const override;
  TrptComponent* GetContainedComponent(Extended x, Extended y,
                                       TrptComponent* isCanContain = nullptr) override;
  bool IsAcceptAsChild(TrptComponent* parent) const override;

  // ---- geometry: snapped to character cells on a dot-matrix page
  void SetLeft(Extended value) override;
  void SetTop(Extended value) override;
  void SetHeight(Extended value) override;

  // ---- properties
  TrptChild* Child() const { return FChild; }
  // Refuses a chain of children that leads back to this band.
  void SetChild(TrptChild* value);
  TrptCustomFill* Fill() const { return FFill.get(); }
  void SetFill(TrptCustomFill* value);
  TrptFillType FillType() const;
  void SetFillType(TrptFillType value);
  // The fill gaps and the frame are parts of the band, changed through
  // these pointers.
  TrptFillGaps* FillGap() const { return const_cast<TrptFillGaps*>(&FFillGap); }
  void SetFillGap(TrptFillGaps* value);
  TrptFrame* Frame() const { return const_cast<TrptFrame*>(&FFrame); }
  void SetFrame(TrptFrame* value);
  bool Vertical() const { return FVertical; }
  void SetVertical(bool value) { FVertical = value; }
  const String& OnAfterCalcHeight() const { return FOnAfterCalcHeight; }
  void SetOnAfterCalcHeight(const String& value) { FOnAfterCalcHeight = value; }

  bool AllowSplit = false;
  bool KeepChild = false;
  String OutlineText;
  bool Overflow = false;
  bool StartNewPage = false;
  bool Stretched = false;
  bool PrintChildIfInvisible = false;
  TrptShiftEngine ShiftEngine = seTree;
  // The height (width for vertical bands) of the designer's caption strip.
  Extended FBandDesignHeader = 0;

  // Engine working state.
  std::vector<TrptBand*> FSubBands;
  TrptBand* FHeader = nullptr;
  TrptBand* FFooter = nullptr;
  TrptBand* FGroup = nullptr;
  rtl::Integer FLineN = 0;
  rtl::Integer FLineThrough = 0;
  bool FHasVBands = false;
  Extended FStretchedHeight = 0;

 protected:
  void Notification(rtl::TComponent* component, rtl::TOperation operation) override;
  // On a dot-matrix page.
  bool OnDotMatrixPage() const;
  // The designer's caption strip and texts of a horizontal or vertical band;
  // the y (or x) the caption strip starts at.
  int DrawCaption(gfx::TCanvas* canvas, Extended scaleX, Extended scaleY);

 private:
  TrptChild* FChild = nullptr;
  String FOnAfterCalcHeight;
  bool FVertical = false;
  std::unique_ptr<TrptCustomFill> FFill;
  TrptFillGaps FFillGap;
  TrptFrame FFrame;
  TrptView* FFillMemo = nullptr;
};

// A placeholder band of prepared pages: its difference always carries its
// position.
class TrptNullBand : public TrptBand {
  RTL_CLASS(TrptNullBand)
 public:
  using TrptBand::TrptBand;
};

// The 18 band kinds in the order of the kind table.
const std::vector<const rtl::TClassInfo*>& rptBandKinds();

}  // namespace rpt
