/*
 * Paints a ruler strip with division marks, guide pointers and the mouse position, and turns mouse
 * actions on it into guide changes. A position p lies at pixel p * FScale + FOffset - FStart along
 * the ruler; MouseMove inverts this to get FPosition, and Paint applies it to guides and the
 * pointer line. MouseDown works at the last FPosition, not at its own x and y, so a move has to
 * come before a click. Guides are kept as text in the list given to SetGuides, and the On...
 * events report guide changes and drags.
 */
#include "report/designer/controls/ruler.h"

#include <QEvent>
#include <QMouseEvent>
#include <QWidget>

#include "platform/graphics/canvas.h"
#include "platform/rtl/convert.h"
#include "platform/rtl/published.h"
#include "platform/rtl/rtlmath.h"
#include "platform/rtl/stringlist.h"
#include "report/designer/controls/guidetext.h"
#include "report/model/resources.h"
#include "report/model/utils.h"

namespace rpt {

namespace {

constexpr Extended kCharWidth = 9.6L;
constexpr Extended kCharHeight = 17;
constexpr gfx::TColor kLabelBack = gfx::TColor(0xF0FBFF);

using rtl::RoundInt;

}  // namespace

// Step is the distance between the finest marks at scale 1, and Half and Major count steps. In
// inches, 10 steps of 9.6 make one labelled division of 96; in pixels, a label comes every 100
// steps with a middle mark at 50 and no finer ones.
TrptRulerDivisions rptRulerDivisions(TrptRulerUnits units, bool vertical) {
  switch (units) {
    case ruCM:
      return {rp01cm, 5, 10, true, true};
    case ruInches:
      return {9.6L, 5, 10, true, true};
    case ruChars:
      return {(vertical ? kCharHeight : kCharWidth) / 10, 5, 10, true, true};
    case ruPixels:
      return {1, 50, 100, false, false};
  }
  return {};
}

RTL_CLASS_INFO(TrptRuler, TrptDPIAwarePanel)
void TrptRuler::DescribeClass(rtl::TClassBuilder<TrptRuler>&) {}

TrptRuler::TrptRuler(rtl::TComponent* owner) : TrptDPIAwarePanel(owner) {
  SetBevelOuter(ui::bvNone);
  SetBevelInner(ui::bvNone);
  SetCaption(String());
  SetParentFont(false);
  Font()->SetName(QStringLiteral("Arial"));
  Font()->SetSize(7);
  // The pointer line follows the mouse with no button held.
  if (Widget()) Widget()->setMouseTracking(true);
}

TrptRuler::~TrptRuler() = default;

// Every alignment other than left counts as horizontal.
bool TrptRuler::Vertical() const { return Align() == ui::alLeft; }

void TrptRuler::Changed() { Invalidate(); }

void TrptRuler::SetUnits(TrptRulerUnits value) {
  FUnits = value;
  Changed();
}
void TrptRuler::SetScale(Extended value) {
  // A zoom of zero or less would put every mark at the origin.
  if (value <= 0) return;
  // MouseMove divides by this value, another reason to keep out zero.
  FScale = value;
  Changed();
}
void TrptRuler::SetOffset(int value) {
  FOffset = value;
  Changed();
}
void TrptRuler::SetStart(int value) {
  FStart = value;
  Changed();
}
void TrptRuler::SetSize(int value) {
  FSize = value;
  Changed();
}
void TrptRuler::SetPosition(Extended value) {
  FPosition = value;
  Changed();
}
// Keeps the list itself, not a copy: MouseDown adds to and deletes from the caller's list. With
// null, no guides are drawn or changed.
void TrptRuler::SetGuides(rtl::TStrings* value) {
  FGuides = value;
  Changed();
}

// Converts a position to the ruler's unit with two decimals and a space at both ends; 144 in
// inches gives 1.50 followed by the unit's text.
String TrptRuler::VirtualGuideText(Extended v) const {
  Extended value = v;
  // The unit in the language in force.
  const char* unit = "uCm";
  switch (FUnits) {
    case ruCM:
      value = v / rp1cm;
      break;
    case ruInches:
      value = v / 96;
      unit = "uInch";
      break;
    case ruPixels:
      unit = "uPix";
      break;
    case ruChars:
      value = v / (Vertical() ? kCharHeight : kCharWidth);
      unit = "uChar";
      break;
  }
  return QLatin1Char(' ') + rtl::FloatToStrF(value, rtl::ffFixed, 15, 2) + QLatin1Char(' ') +
         rptGetResources()->Get(QLatin1String(unit)) + QLatin1Char(' ');
}

void TrptRuler::WndProc(ui::TMessage& message) {
  // Double-buffered: every pixel is painted here.
  if (message.Msg == ui::WM_ERASEBKGND) {
    message.Result = 1;
    return;
  }
  if (message.Msg == ui::CM_MOUSELEAVE) {
    TrptDPIAwarePanel::WndProc(message);
    // Zero hides the pointer line, as Paint draws it only above zero; the handler is told the same
    // zero.
    FVirtualGuide = 0;
    OnUpdateVirtualLines(this, 0);
    Repaint();
    return;
  }
  TrptDPIAwarePanel::WndProc(message);
}

bool TrptRuler::HandleEvent(QEvent* event) {
  // A double click is a press that knows it is the second.
  if (event->type() == QEvent::MouseButtonDblClick) {
    auto* me = static_cast<QMouseEvent*>(event);
    ui::TShiftState shift;
    if (me->modifiers() & Qt::ShiftModifier) shift.Include(ui::ssShift);
    if (me->modifiers() & Qt::ControlModifier) shift.Include(ui::ssCtrl);
    shift.Include(ui::ssDouble);
    const QPoint p = me->position().toPoint();
    // Any button other than the right one is passed on as left.
    MouseDown(me->button() == Qt::RightButton ? ui::mbRight : ui::mbLeft, shift, p.x(), p.y());
    return true;
  }
  return TrptDPIAwarePanel::HandleEvent(event);
}

void TrptRuler::MouseDown(ui::TMouseButton button, ui::TShiftState shift, int x, int y) {
  TrptDPIAwarePanel::MouseDown(button, shift, x, y);
  FMouseDown = true;
  FDragging = false;
  if (!FGuides) return;
  if (button == ui::mbLeft && shift.Contains(ui::ssDouble)) {
    // With two decimals, 37.5 is stored as "37.50" and a whole 37 as "37".
    FGuides->Add(rptGuideText(FPosition, 2));
  } else if (button == ui::mbRight) {
    for (int i = FGuides->Count() - 1; i >= 0; --i) {
      // The guide's fraction is cut before the comparison: "103.70" counts as 103 and is hit from
      // 98 to 108. The search runs from the end and deletes one guide at most.
      const Extended g = rtl::Trunc(rptParseFloat(FGuides->Strings(i)));
      if (g >= FPosition - 5 && g <= FPosition + 5) {
        FGuides->Delete(i);
        break;
      }
    }
  } else {
    return;
  }
  // Reached after an added guide and after any right click, even one that hit no guide.
  Repaint();
  OnPointerAdded(this);
}

void TrptRuler::MouseMove(ui::TShiftState shift, int x, int y) {
  TrptDPIAwarePanel::MouseMove(shift, x, y);
  if (FMouseDown && shift.Contains(ui::ssLeft)) {
    // A drag begins with the first move while the left button, pressed on this ruler, is still
    // down.
    FDragging = true;
    OnDragMove(this, ClientToScreen(gfx::TPoint{x, y}));
  }
  const int along = Vertical() ? y : x;
  // With FOffset 10, FStart 0 and FScale 2, pixel 110 gives position 50.
  SetPosition((along + FStart - FOffset) / FScale);
  if (OnUpdateVirtualLines) {
    OnUpdateVirtualLines(this, FPosition);
    FVirtualGuide = FPosition;
    Repaint();
  }
}

void TrptRuler::MouseUp(ui::TMouseButton button, ui::TShiftState shift, int x, int y) {
  TrptDPIAwarePanel::MouseUp(button, shift, x, y);
  // The flag is saved and both are cleared before the drop handler runs, so the ruler is already
  // out of the drag by then.
  const bool dragged = FDragging;
  FMouseDown = false;
  FDragging = false;
  if (dragged && button == ui::mbLeft) OnDragDrop(this, ClientToScreen(gfx::TPoint{x, y}));
}

// Draws a five-sided arrow centred on p, its tip 2 scaled pixels from the right edge of a vertical
// ruler or the bottom edge of a horizontal one.
void TrptRuler::DrawPointer(int p, gfx::TColor color) {
  gfx::TCanvas* c = Canvas();
  const Extended s = GetScale();
  c->Brush()->SetStyle(gfx::bsSolid);
  c->Brush()->SetColor(color);
  c->Pen()->SetColor(gfx::clBlack);
  c->Pen()->SetStyle(gfx::psSolid);
  c->Pen()->SetWidth(1);
  auto r = [s](Extended v) { return RoundInt(v * s); };
  if (Vertical()) {
    const int w = Width();
    c->Polygon({{w - r(12), p - r(5)},
                {w - r(7), p - r(5)},
                {w - r(2), p},
                {w - r(7), p + r(5)},
                {w - r(12), p + r(5)}});
  } else {
    const int h = Height();
    c->Polygon({{p - r(5), h - r(12)},
                {p - r(5), h - r(7)},
                {p, h - r(2)},
                {p + r(5), h - r(7)},
                {p + r(5), h - r(12)}});
  }
}

// Later parts cover earlier ones, so guides lie over the marks and the pointer line over the
// guides.
void TrptRuler::Paint() {
  gfx::TCanvas* c = Canvas();
  const bool vertical = Vertical();
  const int w = Width(), h = Height();
  const Extended s = GetScale();

  // 1. Background and working strip.
  c->Brush()->SetStyle(gfx::bsSolid);
  c->Brush()->SetColor(gfx::clBtnFace);
  c->FillRect(gfx::Rect(0, 0, w, h));
  c->Brush()->SetColor(gfx::clWindow);
  if (vertical)
    c->FillRect(gfx::Rect(3, FOffset, w - 5, FOffset + (FSize ? FSize : h)));
  else
    c->FillRect(gfx::Rect(FOffset, 3, FOffset + (FSize ? FSize : w), h - 5));
  c->SetFont(Font());
  c->Font()->SetHeight(RoundInt(Font()->Height() * Extended(GetReleativeScale())));
  // Orientation is in tenths of a degree, so 900 turns the text a quarter to read upwards.
  c->Font()->SetOrientation(vertical ? 900 : 0);
  c->Font()->SetColor(gfx::clBlack);
  c->Brush()->SetStyle(gfx::bsClear);

  // 2. Length, origin and the widest label.
  const TrptRulerDivisions div = rptRulerDivisions(FUnits, vertical);
  const Extended step = div.Step * FScale;
  // Lengths count from the ruler's origin, so without a set size the scrolled-away FStart is added
  // to what the panel shows.
  const int length = FSize ? FSize : (vertical ? h : w) + FStart;
  int q = FOffset - FStart;
  // Character marks move by half a cell, at scale 1 on a horizontal ruler by 4.8, rounded to 5.
  if (FUnits == ruChars) q += RoundInt((vertical ? kCharHeight : kCharWidth) * FScale / 2);
  auto labelOf = [&div](Extended i) {
    // With tenths, step 30 is labelled 3; in pixels, step 300 is labelled 300.
    return String::number(div.Tenths ? qint64(rtl::Trunc(i)) / 10 : qint64(rtl::Trunc(i)));
  };
  const int widest = c->TextWidth(labelOf(Extended(rtl::Round(length / step) + FStart)));

  // 3. The marks and labels.
  const Extended majorInterval = div.Major * step;
  // Marks are thinned out as they get crowded. In inches, scale 1 gives 96 pixels per division and
  // shows all marks, 0.4 gives 38.4 and drops the finest, and 0.2 gives 19.2 and drops the middle
  // ones too.
  const bool minorMarks = div.Minor && majorInterval >= 41;
  const bool halfMarks = majorInterval >= 21;
  // Wide labels are spread out: at 19.2 pixels per division, a label 20 wide appears at every
  // second division and one 30 wide at every fourth.
  int labelEvery = div.Major;
  if (widest > 1.5L * majorInterval)
    labelEvery *= 4;
  else if (widest > 0.7L * majorInterval)
    labelEvery *= 2;
  const int textHeight = c->TextHeight(QStringLiteral("0"));
  const int stripMid = vertical ? (3 + w - 5) / 2 : (3 + h - 5) / 2;
  c->Pen()->SetColor(gfx::clBlack);
  c->Pen()->SetStyle(gfx::psSolid);
  c->Pen()->SetWidth(1);
  for (int i = 0;; ++i) {
    // Computed from i each time, so rounding errors do not add up along the ruler.
    const Extended r = i * step;
    if (r >= length) break;
    if (r < FStart) continue;
    int markLength = 0;
    const bool major = i != 0 && i % div.Major == 0;
    if (i == 0) {
      markLength = 0;
    } else if (major) {
      markLength = RoundInt(s * 6);
    } else if (i % div.Half == 0) {
      markLength = halfMarks ? RoundInt(s * 4) : 0;
    } else {
      markLength = minorMarks ? RoundInt(s * 2) : 0;
    }
    const int at = RoundInt(r) + q;
    // A label takes the place of its mark; major divisions without a label get the longest mark
    // instead.
    if (major && i % labelEvery == 0) {
      const String text = labelOf(i);
      const int tw = c->TextWidth(text);
      // Rotated text runs upwards from its origin.
      if (vertical)
        c->TextOut(stripMid - textHeight / 2, at + tw / 2, text);
      else
        c->TextOut(at - tw / 2, stripMid - textHeight / 2, text);
    } else if (markLength > 0) {
      const int from = stripMid - markLength / 2;
      if (vertical) {
        c->MoveTo(from, at);
        c->LineTo(from + markLength, at);
      } else {
        c->MoveTo(at, from);
        c->LineTo(at, from + markLength);
      }
    }
  }

  // 4. The guides.
  if (FGuides) {
    for (int i = 0; i < FGuides->Count(); ++i) {
      Extended g = 0;
      if (!rptTryParseFloat(FGuides->Strings(i), g)) continue;
      // Guide 50 with FScale 2, FOffset 10 and FStart 0 is drawn at pixel 109.
      DrawPointer(int(rtl::Trunc(g * FScale + FOffset - FStart)) - 1, gfx::clBtnFace);
    }
  }

  // 5. The pointer line with its value.
  if (FVirtualGuide > 0) {
    const int p = int(rtl::Trunc(FVirtualGuide * FScale + FOffset - FStart)) - 1;
    DrawPointer(p, gfx::clWhite);
    c->Font()->SetOrientation(vertical ? 900 : 0);
    const String text = VirtualGuideText(FVirtualGuide);
    const int tw = c->TextWidth(text), th = c->TextHeight(text);
    c->Pen()->SetColor(gfx::clBlack);
    c->Brush()->SetStyle(gfx::bsSolid);
    c->Brush()->SetColor(kLabelBack);
    if (vertical) {
      const int x = stripMid - th / 2;
      // The text runs upwards from p - 8, so the box reaches up by the text's width.
      c->Rectangle(x - 1, p - 8 - tw - 1, x + th + 1, p - 8 + 1);
      c->TextOut(x, p - 8, text);
    } else {
      const int y = stripMid - th / 2;
      c->Rectangle(p + 8, y - 1, p + 8 + tw + 2, y + th + 1);
      c->TextOut(p + 9, y, text);
    }
    c->Brush()->SetStyle(gfx::bsClear);
  }

  // 6. The position marker.
  const int marker =
      FUnits == ruPixels ? RoundInt(FPosition * step) + q : RoundInt(FPosition * step * 10) + q;
  // Leaves out a marker scrolled away before FStart; marker - q is its distance from the origin.
  if (marker - q >= FStart || FStart == 0) {
    const int len = RoundInt(s * 13);
    c->Pen()->SetColor(gfx::clBlack);
    if (vertical) {
      c->MoveTo(3, marker);
      c->LineTo(3 + len, marker);
    } else {
      c->MoveTo(marker, 3);
      c->LineTo(marker, 3 + len);
    }
  }
}

}  // namespace rpt
