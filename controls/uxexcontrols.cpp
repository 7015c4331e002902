/*
 * Takes the messages a control receives and turns them into virtual calls that library classes can
 * override. WndProc hands a message to Dispatch, which picks the method. The base version of that
 * method passes the message to the platform through BaseWndProc, so an override that leaves out
 * the inherited call also keeps the platform from seeing it. Windowed classes then ask for a
 * repaint when the highlight frame is switched on and the message affects it. The forms look at a
 * few messages first, before this path begins, and the DescribeClass functions publish the
 * properties.
 */
#include "controls/uxexcontrols.h"

#include "platform/rtl/published.h"

namespace controls {

RTL_CLASS_INFO(TUXCLAboutInfo, rtl::TPersistent)
void TUXCLAboutInfo::DescribeClass(rtl::TClassBuilder<TUXCLAboutInfo>&) {}

// Packs the shift keys into the bits that the CM_DIALOGCHAR case of Dispatch unpacks, so the two
// must change together. Alt with Shift gives 0x28000000.
std::intptr_t KeyDataFromShift(TShiftState shift) {
  std::intptr_t r = 0;
  if (shift.Contains(ui::ssAlt)) r |= 0x20000000;
  if (shift.Contains(ui::ssCtrl)) r |= 0x10000000;
  if (shift.Contains(ui::ssShift)) r |= 0x08000000;
  return r;
}

namespace {
// One row links a set member to its bit, and both conversions below walk the same table. cdNative
// has no row because it is a marker for Dispatch and not an answer to the platform.
struct CodeBit {
  TControlDialogCode Code;
  std::intptr_t Bit;
};
constexpr CodeBit kCodeBits[] = {{cdWantAllKeys, DLGC_WANTALLKEYS}, {cdWantArrows, DLGC_WANTARROWS},
                                 {cdWantChars, DLGC_WANTCHARS},     {cdButton, DLGC_BUTTON},
                                 {cdHasSetSel, DLGC_HASSETSEL},     {cdWantTab, DLGC_WANTTAB}};

}  // namespace

// Bits without a row are dropped, so a trip through the set and back can lose information. 0x0081
// becomes cdWantArrows and cdWantChars.
TControlDialogCodes DlgcToCodeSet(std::intptr_t dlgc) {
  TControlDialogCodes codes;
  for (const CodeBit& cb : kCodeBits)
    if (dlgc & cb.Bit) codes.Include(cb.Code);
  return codes;
}

std::intptr_t CodeSetToDlgc(TControlDialogCodes codes) {
  std::intptr_t r = 0;
  for (const CodeBit& cb : kCodeBits)
    if (codes.Contains(cb.Code)) r |= cb.Bit;
  return r;
}

bool IsDesignerMessage(ui::TControl*, const TMessage&) { return false; }

// clNone selects the application's colour, clDefault asks the parent, and any other value is used
// as it is. With clDefault and no parent, the colour already in hintInfo stays.
void ResolveHintColor(THintInfo& hintInfo, ui::TControl* control, TColor hintColor) {
  if (hintColor == gfx::clNone) {
    hintInfo.HintColor = ApplicationHintColor;
  } else if (hintColor == gfx::clDefault) {
    if (control && control->Parent()) {
      // The parent works on a copy, so whatever it does to the text, position or window class is
      // discarded and only its colour is taken over.
      THintInfo copy = hintInfo;
      control->Parent()->Perform(CM_HINTSHOW, 0, reinterpret_cast<std::intptr_t>(&copy));
      hintInfo.HintColor = copy.HintColor;
    }
  } else {
    hintInfo.HintColor = hintColor;
  }
}

// The rectangle is passed by value, so shrinking it for the inner ring does not reach the caller.
// For (0, 0, 10, 10) the inner ring is (1, 1, 9, 9). When hot, both rings are dark and `color`
// plays no part.
void DrawHighlightFrame(gfx::TCanvas& canvas, gfx::TRect r, TColor color, bool hot) {
  const TColor dark = 0x733800;
  canvas.Brush()->SetStyle(gfx::bsSolid);
  canvas.Brush()->SetColor(hot ? dark : gfx::clGray);
  canvas.FrameRect(r);
  r = gfx::Rect(r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1);
  canvas.Brush()->SetColor(hot ? dark : color);
  canvas.FrameRect(r);
}

void PaintHighlightFrame(ui::TWinControl* control, TColor color, bool mouseOver) {
  // The frame is drawn over the control's own picture at its next paint;
  // here the control only asks for that paint.
  control->Invalidate();
}

void UpdateHighlightFrame(ui::TWinControl* control, const TMessage& message, bool mouseOver,
                          TColor color) {
  if (control->IsDesigning()) return;
  // WndProc filters on the same five messages before calling, so a message added here takes effect
  // for the controls only when it is added there too.
  switch (message.Msg) {
    case ui::WM_SETFOCUS:
    case ui::WM_KILLFOCUS:
    case ui::WM_NCPAINT:
    case CM_MOUSEENTER:
    case CM_MOUSELEAVE:
      PaintHighlightFrame(control, color, mouseOver);
      break;
    default:
      break;
  }
}

// ----------------------------------------------------------- TUxExControlT

template <class Base, bool Windowed>
TUxExControlT<Base, Windowed>::TUxExControlT(rtl::TComponent* owner) : Base(owner) {
  FHintColor = gfx::clDefault;
}

template <class Base, bool Windowed>
void TUxExControlT<Base, Windowed>::SetDotNetHighlighting(bool value) {
  if (value == FDotNetHighlighting) return;
  FDotNetHighlighting = value;
  // The repaint is needed because the frame appears or disappears with the flag; the equality test
  // above spares it when nothing changes.
  this->Invalidate();
}

template <class Base, bool Windowed>
std::intptr_t TUxExControlT<Base, Windowed>::BaseWndProc(unsigned msg, std::intptr_t wparam,
                                                         std::intptr_t lparam) {
  TMessage m{msg, wparam, lparam, 0};
  // The qualified call goes straight to the platform class. A plain WndProc call would be virtual
  // and come back through Dispatch to the method that is calling, without end.
  Base::WndProc(m);
  return m.Result;
}

template <class Base, bool Windowed>
void TUxExControlT<Base, Windowed>::ParentColorChangedEx() {
  // The platform reacts first, so the handler runs after the control has dealt with the parent's
  // new colour.
  BaseWndProc(CM_PARENTCOLORCHANGED);
  if (OnParentColorChange) OnParentColorChange(this);
}

template <class Base, bool Windowed>
bool TUxExControlT<Base, Windowed>::HintShow(THintInfo& hintInfo) {
  // Colour and window class are filled in before the platform sees the hint. It receives the
  // address of the same record, so it works with these values and can still change them.
  ResolveHintColor(hintInfo, this, FHintColor);
  if (FHintWindowClass) hintInfo.HintWindowClass = FHintWindowClass;
  return BaseWndProc(CM_HINTSHOW, 0, reinterpret_cast<std::intptr_t>(&hintInfo)) != 0;
}

template <class Base, bool Windowed>
void TUxExControlT<Base, Windowed>::MouseEnter(ui::TControl* control) {
  // The flag is set before the event, so a handler that reads MouseOver already gets true. The
  // event comes before the platform's handling here and after it in MouseLeave.
  FMouseOver = true;
  if (OnMouseEnter) OnMouseEnter(this);
  BaseWndProc(CM_MOUSEENTER, 0, reinterpret_cast<std::intptr_t>(control));
}

template <class Base, bool Windowed>
void TUxExControlT<Base, Windowed>::MouseLeave(ui::TControl* control) {
  FMouseOver = false;
  BaseWndProc(CM_MOUSELEAVE, 0, reinterpret_cast<std::intptr_t>(control));
  if (OnMouseLeave) OnMouseLeave(this);
}

template <class Base, bool Windowed>
void TUxExControlT<Base, Windowed>::WndProc(TMessage& m) {
  if (IsDesignerMessage(this, m)) return;
  // Dispatch has to run before the frame update, because MouseEnter and MouseLeave set the
  // FMouseOver that is passed on below.
  Dispatch(m);
  // UpdateHighlightFrame needs a windowed control, so for the graphic control this block must
  // vanish at compile time; an ordinary if would not compile there.
  if constexpr (Windowed) {
    if (FDotNetHighlighting) {
      switch (m.Msg) {
        case ui::WM_SETFOCUS:
        case ui::WM_KILLFOCUS:
        case ui::WM_NCPAINT:
        case CM_MOUSEENTER:
        case CM_MOUSELEAVE:
          UpdateHighlightFrame(this, m, FMouseOver, this->Color());
          break;
        default:
          break;
      }
    }
  }
}

template <class Base, bool Windowed>
void TUxExControlT<Base, Windowed>::Dispatch(TMessage& m) {
  auto controlOf = [](std::intptr_t p) { return reinterpret_cast<ui::TControl*>(p); };
  // Messages that concern only windowed controls are tried first. What is not matched here falls
  // through to the common switch, and from its default to the platform.
  if constexpr (Windowed) {
    switch (m.Msg) {
      case ui::WM_MOVE:
      case ui::WM_SIZE:
        // The platform handles the move or resize first, so BoundsChanged sees the new bounds. Its
        // base version is empty, so nothing else would pass the message on.
        Base::WndProc(m);
        BoundsChanged();
        return;
      case ui::WM_SETFOCUS:
        FocusSet(m.WParam);
        return;
      case ui::WM_KILLFOCUS:
        FocusKilled(m.WParam);
        return;
      case ui::WM_ERASEBKGND:
        // WParam carries a canvas pointer here. The platform gets the original message unless a
        // class opts in through HasEraseBackground, since the base DoEraseBackground would hand on
        // 0 in place of the canvas.
        if (m.WParam == 0 || !HasEraseBackground()) {
          Base::WndProc(m);
        } else {
          auto* canvas = reinterpret_cast<gfx::TCanvas*>(m.WParam);
          m.Result = DoEraseBackground(canvas, m.LParam) ? 1 : 0;
        }
        return;
      case ui::WM_GETDLGCODE: {
        Base::WndProc(m);
        TControlDialogCodes codes = DlgcToCodeSet(m.Result);
        // cdNative means that the platform's answer stands, including bits the table does not
        // know. An override of GetDlgCode must remove it for its own set to count: with a platform
        // answer of 0x0001, adding cdWantTab and removing cdNative returns 0x0003.
        codes.Include(cdNative);
        GetDlgCode(codes);
        if (!codes.Contains(cdNative)) m.Result = CodeSetToDlgc(codes);
        return;
      }
      case CM_CURSORCHANGED:
        CursorChanged();
        return;
      case CM_SHOWINGCHANGED:
        ShowingChanged();
        return;
      case CM_SHOWHINTCHANGED:
        ShowHintChanged();
        return;
      case CM_CONTROLLISTCHANGE:
        // A nonzero LParam means inserting, and it decides which method this message reaches. The
        // base ControlsListChanging and ControlsListChanged apply the reverse mapping, so the
        // platform gets back the message that arrived. Keep both sides in step.
        if (m.LParam)
          ControlsListChanging(controlOf(m.WParam), true);
        else
          ControlsListChanged(controlOf(m.WParam), false);
        return;
      case CM_CONTROLLISTCHANGING:
        if (m.LParam)
          ControlsListChanged(controlOf(m.WParam), true);
        else
          ControlsListChanging(controlOf(m.WParam), false);
        return;
      default:
        break;
    }
  }
  switch (m.Msg) {
    case CM_DIALOGCHAR: {
      TShiftState shift;
      if (m.LParam & 0x20000000) shift.Include(ui::ssAlt);
      if (m.LParam & 0x10000000) shift.Include(ui::ssCtrl);
      if (m.LParam & 0x08000000) shift.Include(ui::ssShift);
      // The key is cut to 16 bits, as the base WantKey does when it packs the message again.
      m.Result = WantKey(int(std::uint16_t(m.WParam)), shift) ? 1 : 0;
      return;
    }
    case CM_FOCUSCHANGED:
      FocusChanged(reinterpret_cast<ui::TWinControl*>(m.LParam));
      return;
    case CM_MOUSEENTER:
      MouseEnter(controlOf(m.LParam));
      return;
    case CM_MOUSELEAVE:
      MouseLeave(controlOf(m.LParam));
      return;
    case CM_PARENTFONTCHANGED:
      ParentFontChangedEx();
      return;
    case CM_PARENTCOLORCHANGED:
      ParentColorChangedEx();
      return;
    case CM_VISIBLECHANGED:
      VisibleChanged();
      return;
    case CM_ENABLEDCHANGED:
      EnabledChanged();
      return;
    case CM_COLORCHANGED:
      ColorChangedEx();
      return;
    case CM_FONTCHANGED:
      FontChangedEx();
      return;
    case CM_TEXTCHANGED:
      TextChangedEx();
      return;
    case CM_PARENTSHOWHINTCHANGED:
      ParentShowHintChanged();
      return;
    case CM_HITTEST:
      m.Result = HitTest(ui::XOfLParam(m.LParam), ui::YOfLParam(m.LParam)) ? 1 : 0;
      return;
    case CM_HINTSHOW:
      // LParam is the address of the sender's record, so changes made by HintShow reach the sender
      // directly.
      m.Result = HintShow(*reinterpret_cast<THintInfo*>(m.LParam)) ? 1 : 0;
      return;
    case CM_ISUXEXCONTROL:
      // Answered without asking the platform, so a sender can recognise a control built on this
      // layer.
      m.Result = 1;
      return;
    default:
      Base::WndProc(m);
  }
}

// The member bodies live in this file, so a new base class needs a line here and a matching extern
// line in the header, or it will not link.
template class TUxExControlT<ui::TCustomControl, true>;
template class TUxExControlT<ui::TDBGrid, true>;
template class TUxExControlT<ui::TBitBtn, true>;
template class TUxExControlT<ui::TGraphicControl, false>;
template class TUxExControlT<ui::TForm, true>;

// ------------------------------------------------------------- the classes

namespace {
template <class C>
void DescribeEx(rtl::TClassBuilder<C>& c) {
  c.Property("AboutUXCL", &C::AboutUXCL, &C::SetAboutUXCL).Stored(false);
}
template <class C>
void DescribeExEvents(rtl::TClassBuilder<C>& c) {
  // The default must equal the initial value of FHintColor, since a property at its default need
  // not be stored.
  c.Property("HintColor", &C::HintColor, &C::SetHintColor)
      .Type(gfx::TypeInfoColor())
      .Default(gfx::clDefault);
  c.Property("OnMouseEnter", &C::OnMouseEnter);
  c.Property("OnMouseLeave", &C::OnMouseLeave);
  c.Property("OnParentColorChange", &C::OnParentColorChange);
}
}  // namespace

RTL_CLASS_INFO(TUxExCustomControl, ui::TCustomControl)
void TUxExCustomControl::DescribeClass(rtl::TClassBuilder<TUxExCustomControl>& c) {
  DescribeEx(c);
  c.Property("DotNetHighlighting", &TUxExCustomControl::DotNetHighlighting,
             &TUxExCustomControl::SetDotNetHighlighting)
      .Default(false);
}

RTL_CLASS_INFO(TUxExDBGrid, ui::TDBGrid)
void TUxExDBGrid::DescribeClass(rtl::TClassBuilder<TUxExDBGrid>& c) {
  DescribeEx(c);
  c.Property("DotNetHighlighting", &TUxExDBGrid::DotNetHighlighting,
             &TUxExDBGrid::SetDotNetHighlighting)
      .Default(false);
}

RTL_CLASS_INFO(TUxExBitBtn, ui::TBitBtn)
void TUxExBitBtn::DescribeClass(rtl::TClassBuilder<TUxExBitBtn>& c) {
  DescribeEx(c);
  c.Property("DotNetHighlighting", &TUxExBitBtn::DotNetHighlighting,
             &TUxExBitBtn::SetDotNetHighlighting)
      .Default(false);
}

RTL_CLASS_INFO(TUxExGraphicControl, ui::TGraphicControl)
void TUxExGraphicControl::DescribeClass(rtl::TClassBuilder<TUxExGraphicControl>& c) {
  DescribeEx(c);
}

RTL_CLASS_INFO(TUxExForm, ui::TForm)
void TUxExForm::DescribeClass(rtl::TClassBuilder<TUxExForm>& c) {
  DescribeEx(c);
  DescribeExEvents(c);
}

void TUxExForm::ShowingChanged() {
  // Sent only when the form becomes visible, and before the inherited handling.
  if (Showing()) Perform(WM_CHANGEUISTATE, 3, 0);
  TUxExControlT::ShowingChanged();
}

void TUxExForm::WndProc(TMessage& m) {
  if (m.Msg == CM_DIALOGKEY) {
    // The key is only observed and still goes on to the inherited WndProc. Codes 9 and 37 to 40
    // send 0x10002, code 18 sends 0x30002. The nested Perform carries another message, so it does
    // not enter this branch again.
    const int key = int(m.WParam);
    if (key == 9 || (key >= 37 && key <= 40))
      Perform(WM_CHANGEUISTATE, ui::MakeLParam(2, 1), 0);
    else if (key == 18)
      Perform(WM_CHANGEUISTATE, ui::MakeLParam(2, 3), 0);
  }
  TUxExControlT::WndProc(m);
}

RTL_CLASS_INFO(TUxForm, TUxExForm)
void TUxForm::DescribeClass(rtl::TClassBuilder<TUxForm>& c) {
  c.Property("IsFocusable", &TUxForm::IsFocusable, &TUxForm::SetIsFocusable).Default(true);
}

void TUxForm::WndProc(TMessage& m) {
  // Returning here keeps the platform from replacing the answer. While IsFocusable is true, the
  // platform decides.
  if (m.Msg == WM_MOUSEACTIVATE && !FIsFocusable) {
    m.Result = 3;  // the click is processed, the form is not activated
    return;
  }
  TUxExForm::WndProc(m);
}

RTL_CLASS_INFO(TUxComponent, rtl::TComponent)
void TUxComponent::DescribeClass(rtl::TClassBuilder<TUxComponent>& c) {
  c.Property("AboutUXCL", &TUxComponent::AboutUXCL, &TUxComponent::SetAboutUXCL).Stored(false);
}

}  // namespace controls
