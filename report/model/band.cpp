/*
 * Publishes the band's properties and implements what bands share: the link to a child band, the
 * fill and frame, the rounding to character cells on dot-matrix pages, and the designer's hit test
 * and drawing. CreateFillMemo can turn the fill and frame into a memo view that is kept as the
 * band's first object. The child and the memo are tracked with free notifications, and
 * Notification drops the pointer when either is removed. The hit test and the drawing move the
 * band through TrptComponent's own setters, which bypasses the rounding.
 */
#include "report/model/band.h"

#include "platform/graphics/canvas.h"
#include "platform/graphics/graphics.h"
#include "platform/graphics/imglist.h"
#include "platform/rtl/classregistry.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/published.h"
#include "platform/rtl/rtlmath.h"
#include "report/model/bandkinds.h"
#include "report/model/databand.h"
#include "report/model/frames.h"
#include "report/model/registration.h"
#include "report/model/reportpage.h"
#include "report/model/resources.h"
#include "report/model/valueranges.h"
#include "report/model/view.h"

namespace rpt {

RTL_DEFINE_ENUM(TrptShiftEngine, "seLinear", "seTree", "seDontShift");

namespace {

using rtl::RoundInt;

// One character cell of a dot-matrix page, in pixels.
constexpr Extended kCellWidth = 9.6L;
constexpr Extended kCellHeight = 17;

// Rounds to the nearest whole number of cells: 50 pixels at a cell of 9.6 is 5.2 cells, so 5,
// which gives 48.
Extended Snap(Extended value, Extended cell) { return Extended(rtl::Round(value / cell)) * cell; }

}  // namespace

// The position in this list is the band's number. Draw tests for 4 to 16, TrptHeader to
// TrptColumnFooter, so inserting or reordering kinds means adjusting that range.
const std::vector<const rtl::TClassInfo*>& rptBandKinds() {
  static const std::vector<const rtl::TClassInfo*> kinds = {
      TrptReportTitle::StaticClass(),   TrptReportSummary::StaticClass(),
      TrptPageHeader::StaticClass(),    TrptPageFooter::StaticClass(),
      TrptHeader::StaticClass(),        TrptFooter::StaticClass(),
      TrptMasterData::StaticClass(),    TrptDetailData::StaticClass(),
      TrptSubdetailData::StaticClass(), TrptDataBand4::StaticClass(),
      TrptDataBand5::StaticClass(),     TrptDataBand6::StaticClass(),
      TrptGroupHeader::StaticClass(),   TrptGroupFooter::StaticClass(),
      TrptChild::StaticClass(),         TrptColumnHeader::StaticClass(),
      TrptColumnFooter::StaticClass(),  TrptOverlay::StaticClass()};
  return kinds;
}

RTL_CLASS_INFO(TrptBand, TrptReportComponent)
void TrptBand::DescribeClass(rtl::TClassBuilder<TrptBand>& c) {
  using B = TrptComponent;
  using R = TrptReportComponent;
  c.Property("AllowMirrorMode", &B::AllowMirrorMode, &B::SetAllowMirrorMode).Default(false);
  c.Property("FillType", &TrptBand::FillType, &TrptBand::SetFillType).Default(ftBrush);
  c.Property("Fill", &TrptBand::Fill, &TrptBand::SetFill);
  c.Property("FillGap", &TrptBand::FillGap, &TrptBand::SetFillGap);
  c.Property("Frame", &TrptBand::Frame, &TrptBand::SetFrame);
  c.Property("Font", &B::Font, &B::SetFont).Stored(&B::IsFontStored);
  c.Property("Height", &B::Height, &B::SetHeight).Range(-rptMaxLengthPx, rptMaxLengthPx);
  c.Property("Left", &B::Left, &B::SetLeft).Range(-rptMaxLengthPx, rptMaxLengthPx);
  c.Property("ParentFont", &B::ParentFont, &B::SetParentFont).Default(true);
  c.Property("Restrictions", &B::Restrictions, &B::SetRestrictions).Default(TrptRestrictions{});
  c.Property("Top", &B::Top, &B::SetTop).Range(-rptMaxLengthPx, rptMaxLengthPx);
  c.Property("Vertical", &TrptBand::Vertical, &TrptBand::SetVertical).Default(false);
  c.Property("Visible", &B::Visible, &B::SetVisible).Default(true);
  c.Property("Width", &B::Width, &B::SetWidth).Range(-rptMaxLengthPx, rptMaxLengthPx);
  c.Property("OnAfterCalcHeight", &TrptBand::OnAfterCalcHeight, &TrptBand::SetOnAfterCalcHeight)
      .Type(rptEventTypeInfo("TrptNotifyEvent"));
  c.Property("OnAfterPrint", &R::OnAfterPrint, &R::SetOnAfterPrint)
      .Type(rptEventTypeInfo("TrptNotifyEvent"));
  c.Property("OnBeforePrint", &R::OnBeforePrint, &R::SetOnBeforePrint)
      .Type(rptEventTypeInfo("TrptNotifyEvent"));
}

RTL_CLASS_INFO(TrptNullBand, TrptBand)
void TrptNullBand::DescribeClass(rtl::TClassBuilder<TrptNullBand>&) {}

TrptBand::TrptBand(rtl::TComponent* owner)
    : TrptReportComponent(owner), FFill(rptCreateFill(ftBrush)) {
  FComponentStyle.Include(csAcceptsRptComponents);
}

TrptBand::~TrptBand() {
  // The child is only unlinked, not deleted; this withdraws the free notification so that it no
  // longer refers to a destroyed band.
  SetChild(nullptr);
  DisposeFillMemo();
}

String TrptBand::GetDescription() const { return rptResourceText("obBand"); }

int TrptBand::BandNumber() const {
  int number = 0;
  const std::vector<const rtl::TClassInfo*>& kinds = rptBandKinds();
  // The last match wins, so a class derived from two listed kinds gets the later number. A class
  // that matches none gets 0, the same as TrptReportTitle.
  for (size_t i = 0; i < kinds.size(); ++i)
    if (ClassType()->InheritsFrom(kinds[i])) number = int(i);
  return number;
}

// Cuts the first "Trpt" and the first "Band" out of the class name: TrptDataBand4 becomes Data4,
// TrptPageHeader becomes PageHeader. DrawCaption uses the result as a resource key.
String TrptBand::BandName() const {
  String s = ClassName();
  int i = s.indexOf(QLatin1String("Trpt"));
  if (i >= 0) s.remove(i, 4);
  i = s.indexOf(QLatin1String("Band"));
  if (i >= 0) s.remove(i, 4);
  return s;
}

gfx::TColor TrptBand::GetBandTitleColor() const { return gfx::clBtnFace; }

void TrptBand::Notification(rtl::TComponent* component, rtl::TOperation operation) {
  TrptReportComponent::Notification(component, operation);
  if (operation != rtl::opRemove) return;
  if (component == FChild) FChild = nullptr;
  if (component == FFillMemo) FFillMemo = nullptr;
}

void TrptBand::SetChild(TrptChild* value) {
  // Follows the chain of children from the new child; meeting this band there would close a ring
  // and make such walks endless. The check comes before any change, so a refused child leaves the
  // old link intact.
  for (TrptBand* b = value; b; b = b->Child())
    if (b == this) throw rtl::Exception(rptResourceText("clCirRefNotAllow"));
  if (FChild) FChild->RemoveFreeNotification(this);
  FChild = value;
  if (FChild) FChild->FreeNotification(this);
}

TrptFillType TrptBand::FillType() const { return rptGetFillType(FFill.get()); }

void TrptBand::SetFillType(TrptFillType value) { rptChangeFillType(FFill, value); }

void TrptBand::SetFill(TrptCustomFill* value) { rptAssignFill(FFill, value); }

void TrptBand::SetFillGap(TrptFillGaps* value) {
  if (value) FFillGap.Assign(value);
}

void TrptBand::SetFrame(TrptFrame* value) {
  if (value) FFrame.Assign(value);
}

bool TrptBand::IsAcceptAsChild(TrptComponent* parent) const {
  return rptIsKindOf(parent, "TrptReportPage");
}

// ---- dot-matrix snapping

bool TrptBand::OnDotMatrixPage() const { return rptIsKindOf(Parent(), "TrptDMPPage"); }

void TrptBand::SetLeft(Extended value) {
  // The parent is examined at each call, so a value set while the band is not on a dot-matrix page
  // is stored unrounded and is not corrected here when the band moves to one.
  TrptReportComponent::SetLeft(OnDotMatrixPage() ? Snap(value, kCellWidth) : value);
}

void TrptBand::SetTop(Extended value) {
  TrptReportComponent::SetTop(OnDotMatrixPage() ? Snap(value, kCellHeight) : value);
}

void TrptBand::SetHeight(Extended value) {
  TrptReportComponent::SetHeight(OnDotMatrixPage() ? Snap(value, kCellHeight) : value);
}

// ---- fill object

void TrptBand::CreateFillMemo() {
  if (rptIsKindOf(this, "TrptNullBand")) return;
  auto* brush = dynamic_cast<TrptBrushFill*>(FFill.get());
  // A solid brush with no back colour, the plain black fore colour and no frame lines needs no
  // view, so none is created for it.
  if (brush && brush->BackColor() == gfx::clNone && brush->ForeColor() == gfx::clBlack &&
      brush->Style() == gfx::bsSolid && FFrame.Typ() == TrptFrameTypes{})
    return;
  if (!FFillMemo) {
    // Found by name in the class registry, so this code needs no header of the memo class. If the
    // class is not registered or is no view, the band goes without a memo; the check also
    // justifies the static_cast.
    const rtl::TClassInfo* cls = rtl::GetClass(QStringLiteral("TrptMemoView"));
    if (!cls || !cls->InheritsFrom(TrptView::StaticClass())) return;
    FFillMemo = static_cast<TrptView*>(cls->CreateInstance(this));
    FFillMemo->FreeNotification(this);
  }
  FFillMemo->SetAlign(baHidden);
  FFillMemo->SetParent(this);
  FFillMemo->SetFillType(FillType());
  FFillMemo->SetFill(FFill.get());
  FFillMemo->SetFrame(&FFrame);
  FFillMemo->SetHeight(Height() - FFillGap.Bottom);
  FFillMemo->SetWidth(Width() - FFillGap.Right);
  FFillMemo->SetTop(FFillGap.Top);
  FFillMemo->SetLeft(FFillGap.Left);
  // The hit test searches the objects from last to first, so in first place the memo is found only
  // after everything else on the band. An index of 0 needs no move.
  const int index = Objects().IndexOf(FFillMemo);
  if (index > 0) Objects().Move(index, 0);
}

void TrptBand::DisposeFillMemo() {
  // The member is cleared before the delete, so nothing that runs during the destruction can reach
  // the dying view through it.
  TrptView* memo = FFillMemo;
  FFillMemo = nullptr;
  delete memo;
}

// ---- designer hit test

bool TrptBand::IsContain(Extended x, Extended y) const {
  Extended left = 0, right = 2, top = 0, bottom = 0;
  // A band without width or height would be nearly impossible to hit, so it gets a margin of 4
  // pixels.
  if (Width() == 0) {
    left = right = 4;
  } else if (Height() == 0) {
    top = bottom = 4;
  }
  // The caption strip counts as part of the band and replaces the margin on its side. A horizontal
  // band at top 100 with height 50 and a strip of 20 is hit for y from 80 to 151.
  if (FVertical)
    left = FBandDesignHeader;
  else
    top = FBandDesignHeader;
  const Extended l = AbsLeft(), t = AbsTop();
  return l - left <= x && x <= l + Width() + right && t - top <= y &&
         y <= t + Height() + bottom + 1;
}

TrptComponent* TrptBand::GetContainedComponent(Extended x, Extended y,
                                               TrptComponent* isCanContain) {
  if (FVertical && Parent() && IsContain(x, y)) {
    if (isCanContain == this) return nullptr;
    const Extended left = Left();
    // Moves this band out of the way so that the parent's search, which comes back to this method,
    // finds what lies beneath instead of recursing forever. The position is put back on the normal
    // path and when the search throws.
    TrptComponent::SetLeft(-10000);
    TrptComponent* found = nullptr;
    try {
      found = Parent()->GetContainedComponent(x, y, isCanContain);
    } catch (...) {
      TrptComponent::SetLeft(left);
      throw;
    }
    TrptComponent::SetLeft(left);
    // Finding just the page or another band means no object lies at the point, so this vertical
    // band is the answer, unless a container for a given component is sought.
    if (found && (rptIsKindOf(found, "TrptPage") || rptIsKindOf(found, "TrptBand")) &&
        !isCanContain)
      found = this;
    if (found == this && !IsDesigning()) return nullptr;
    return found;
  }
  TrptComponent* result = nullptr;
  const bool hasChildren = Objects().Count() > 0;
  // A band with objects is searched even when the point is outside it, because an object may stick
  // out over its edge.
  if (IsContain(x, y) || hasChildren) {
    for (int i = Objects().Count() - 1; i >= 0 && !result; --i) {
      TrptComponent* found = Objects()[i]->GetContainedComponent(x, y, isCanContain);
      if (found && !rptIsKindOf(found, "TrptNullBand")) result = found;
    }
    if (!result && (!hasChildren || IsContain(x, y))) result = this;
  }
  // The band itself is returned only if it is not the component being placed and accepts it as a
  // control.
  if (result == this && !(this != isCanContain && IsAcceptControl(isCanContain))) return nullptr;
  if (result == this && !IsDesigning()) return nullptr;
  return result;
}

// ---- designer drawing

int TrptBand::DrawCaption(gfx::TCanvas* canvas, Extended scaleX, Extended scaleY) {
  gfx::TFont* font = canvas->Font();
  auto captionFont = [&](bool bold) {
    font->SetName(QStringLiteral("Tahoma"));
    font->SetSize(8);
    // SetSize has just reset the height, so the scale does not build up over calls. Dividing by
    // the screen resolution over 96 cancels the growth on dense screens: at 192 pixels per inch
    // the height is halved.
    font->SetHeight(RoundInt(font->Height() * scaleY / (Extended(gfx::ScreenPixelsPerInch) / 96)));
    font->SetColor(gfx::clBlack);
    font->SetStyle(bold ? gfx::TFontStyles{gfx::fsBold} : gfx::TFontStyles{});
  };
  gfx::TPen* pen = canvas->Pen();
  pen->SetColor(gfx::clGray);
  pen->SetStyle(gfx::psSolid);
  pen->SetWidth(1);
  canvas->Brush()->SetStyle(gfx::bsClear);
  const String caption = rptResourceText(BandName().toUtf8().constData());
  if (FVertical) {
    const int x = RoundInt(scaleX * (Left() - FBandDesignHeader));
    canvas->Rectangle(x, 0, RoundInt(scaleX * (Left() + Width())) + 1, RoundInt(scaleY * Height()));
    if (FBandDesignHeader != 0) {
      canvas->Brush()->SetStyle(gfx::bsSolid);
      canvas->Brush()->SetColor(GetBandTitleColor());
      canvas->FillRect(
          gfx::TRect{x + 1, 1, RoundInt(scaleX * Left()), RoundInt(scaleY * Height())});
    }
    canvas->Brush()->SetStyle(gfx::bsClear);
    captionFont(false);
    font->SetOrientation(900);
    const int nameWidth = canvas->TextWidth(Name());
    // Rotated text runs upwards from its start, so the start lies a text width below the top. The
    // title starts further down, by its own width and 2 pixels, and thus reads before the name.
    canvas->TextOut(x + 2, nameWidth + 4, Name());
    captionFont(true);
    font->SetOrientation(900);
    const String title = caption + QStringLiteral(": ");
    canvas->TextOut(x + 2, nameWidth + 4 + canvas->TextWidth(title) + 2, title);
    font->SetOrientation(0);
    return x;
  }
  const int y = RoundInt(scaleY * (Top() - FBandDesignHeader));
  canvas->Rectangle(0, y, RoundInt(scaleX * Width()) + 1,
                    RoundInt(scaleY * (Top() + Height())) + 1);
  if (FBandDesignHeader != 0) {
    canvas->Brush()->SetStyle(gfx::bsSolid);
    canvas->Brush()->SetColor(GetBandTitleColor());
    canvas->FillRect(gfx::TRect{1, y + 1, RoundInt(scaleX * Width()), RoundInt(scaleY * Top())});
  }
  canvas->Brush()->SetStyle(gfx::bsClear);
  captionFont(true);
  canvas->TextOut(6, y + 2, caption);
  // Measured while the bold font is still selected; after the switch to the normal font the width
  // would no longer match the caption just drawn.
  const int x = 6 + canvas->TextWidth(caption);
  captionFont(false);
  const String rest = QStringLiteral(": ") + Name();
  canvas->TextOut(x, y + 2, rest);
  return y;
}

void TrptBand::Draw(gfx::TCanvas* canvas, Extended scaleX, Extended scaleY, Extended offsetX,
                    Extended offsetY) {
  if (!canvas || !IsDesigning()) return;
  if (FVertical) {
    // Drawing changes the stored geometry: a vertical band is pinned to the top here, a horizontal
    // one to the left edge below. This has to happen before the absolute position is read for the
    // fill.
    TrptComponent::SetTop(0);
  } else {
    // Horizontal bands span the page, or its column on a page of columns.
    TrptComponent::SetLeft(0);
    auto* page = dynamic_cast<TrptReportPage*>(Parent());
    const int number = BandNumber();
    // The report title and summary, the page header and footer (0 to 3) and the overlay (17) keep
    // their own width even on a page of several columns.
    if (page && page->Columns() > 1 && number >= 4 && number <= 16)
      TrptComponent::SetWidth(page->ColumnWidth() * rptPixelsPerMm);
  }
  const Extended l = AbsLeft(), t = AbsTop();
  FFill->Draw(canvas, RoundInt(offsetX + scaleX * l), RoundInt(offsetY + scaleY * t),
              RoundInt(offsetX + scaleX * (l + Width())),
              RoundInt(offsetY + scaleY * (t + Height())), scaleX, scaleY);
  DrawCaption(canvas, scaleX, scaleY);
}

}  // namespace rpt
