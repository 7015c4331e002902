/*
 * Keeps a dialog page and its form in step and turns the form's events into report script calls.
 * The constructor gets the form from the installed factory or falls back to a windowless one, so
 * the setters can use FForm without a test. Outer sizes are pushed to the form in scaled pixels;
 * client sizes are pushed too, and the outer size that results is read back into the page.
 * ShowModal runs Initialize to hang the event handlers, then waits for the form's result.
 */
#include "report/model/dialogpage.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>

#include "platform/graphics/graphics.h"
#include "platform/rtl/published.h"
#include "platform/rtl/rtlmath.h"
#include "platform/rtl/variant.h"
#include "report/model/dialogcontrolbase.h"
#include "report/model/registration.h"
#include "report/model/valueranges.h"

namespace rpt {

// The names stand in the order of the enumerators in the header; a new enumerator needs its name
// at the same place.
RTL_DEFINE_ENUM(TrptFormBorderStyle, "bsNone", "bsSingle", "bsSizeable", "bsDialog", "bsToolWindow",
                "bsSizeToolWin");
RTL_DEFINE_ENUM(TrptFormPosition, "poDesigned", "poDefault", "poDefaultPosOnly",
                "poDefaultSizeOnly", "poScreenCenter", "poDesktopCenter", "poMainFormCenter",
                "poOwnerFormCenter");
RTL_DEFINE_ENUM(TrptWindowState, "wsNormal", "wsMinimized", "wsMaximized");

namespace {

// The form of a dialog page where there is no window: it keeps the values
// it is given; its client area is its whole size.
class TrptWindowlessDialogForm final : public IrptDialogForm {
 public:
  int Left() const override { return FLeft; }
  int Top() const override { return FTop; }
  int Width() const override { return FWidth; }
  int Height() const override { return FHeight; }
  void SetBounds(int left, int top, int width, int height) override {
    FLeft = left;
    FTop = top;
    FWidth = width;
    FHeight = height;
  }
  int ClientWidth() const override { return FWidth; }
  int ClientHeight() const override { return FHeight; }
  // With no frame, client and outer width are one value: a client width of 300 makes Width() 300
  // as well.
  void SetClientWidth(int value) override { FWidth = value; }
  void SetClientHeight(int value) override { FHeight = value; }
  // Makes the page's scale 1, so page units and form pixels are equal.
  int ScreenPPI() const override { return 96; }
  String Caption() const override { return FCaption; }
  void SetCaption(const String& value) override { FCaption = value; }
  gfx::TColor Color() const override { return FColor; }
  void SetColor(gfx::TColor value) override { FColor = value; }
  void SetFont(gfx::TFont*) override {}
  bool DoubleBuffered() const override { return FDoubleBuffered; }
  void SetDoubleBuffered(bool value) override { FDoubleBuffered = value; }
  bool Scaled() const override { return FScaled; }
  void SetScaled(bool value) override { FScaled = value; }
  void SetBorderStyle(TrptFormBorderStyle) override {}
  void SetPosition(TrptFormPosition) override {}
  void SetWindowState(TrptWindowState) override {}
  void SetStayOnTop(bool) override {}
  bool Visible() const override { return false; }
  void Hide() override {}
  // Returns at once and raises none of the events, so no OnShow or OnCloseQuery script runs with
  // this form.
  int ShowModal() override {
    FModalResult = rptMrOk;
    return FModalResult;
  }
  int ModalResult() const override { return FModalResult; }
  void SetModalResult(int value) override { FModalResult = value; }
  void FocusActiveControl() override {}

 private:
  int FLeft = 0, FTop = 0, FWidth = 0, FHeight = 0;
  String FCaption;
  gfx::TColor FColor = gfx::clBtnFace;
  bool FDoubleBuffered = false;
  bool FScaled = true;
  int FModalResult = rptMrNone;
};

std::atomic<TrptDialogFormFactory> gFactory{nullptr};

// The dialog page's thread-safe mark read by the form while it is made.
constexpr rtl::Integer kThreadSafeTag = 318;

// A place or size of the page held to what a template may give it: the
// window's frame around a client size at the end of its range, or a window
// moved far out, would be saved as a value the template then refuses.
Extended HeldLength(Extended value) { return std::clamp(value, -rptMaxLengthPx, rptMaxLengthPx); }

}  // namespace

TrptDialogFormFactory rptSetDialogFormFactory(TrptDialogFormFactory factory) {
  // Swaps in one atomic step; the caller can keep the returned factory and install it again later.
  return gFactory.exchange(factory);
}

std::unique_ptr<IrptDialogForm> rptCreateDialogForm(TrptDialogPage* page, bool threadSafe) {
  // A factory that returns null also leads to the windowless form, so the result is never null.
  if (TrptDialogFormFactory factory = gFactory.load())
    if (auto form = factory(page, threadSafe)) return form;
  return std::make_unique<TrptWindowlessDialogForm>();
}

RTL_CLASS_INFO(TrptDialogPage, TrptPage)
void TrptDialogPage::DescribeClass(rtl::TClassBuilder<TrptDialogPage>& c) {
  using B = TrptComponent;
  using P = TrptDialogPage;
  // The defaults given here match the starting values set by the fields and the constructor;
  // change both together.
  c.Property("BorderStyle", &P::BorderStyle, &P::SetBorderStyle).Default(bsSizeable);
  c.Property("Caption", &P::Caption, &P::SetCaption);
  c.Property("Color", &P::Color, &P::SetColor).Type(gfx::TypeInfoColor()).Default(gfx::clBtnFace);
  c.Property("DoubleBuffered", &P::DoubleBuffered, &P::SetDoubleBuffered).Default(false);
  c.Property("Scaled", &P::Scaled, &P::SetScaled).Default(true);
  c.Property("Height", &B::Height, &P::SetHeight).Range(-rptMaxLengthPx, rptMaxLengthPx);
  // The client size is stored whatever its value, because it decides the outer size on loading.
  // Either reading order works: a ClientHeight read later replaces Height, and one read earlier
  // makes SetHeight ignore its value.
  c.Property("ClientHeight", &P::ClientHeight, &P::SetClientHeight)
      .Stored(true)
      .NoDefault()
      .Range(-rptMaxLengthPx, rptMaxLengthPx);
  c.Property("Left", &B::Left, &P::SetLeft).Range(-rptMaxLengthPx, rptMaxLengthPx);
  c.Property("Position", &P::Position, &P::SetPosition).Default(poScreenCenter);
  c.Property("Top", &B::Top, &P::SetTop).Range(-rptMaxLengthPx, rptMaxLengthPx);
  c.Property("Width", &B::Width, &P::SetWidth).Range(-rptMaxLengthPx, rptMaxLengthPx);
  c.Property("ClientWidth", &P::ClientWidth, &P::SetClientWidth)
      .Stored(true)
      .NoDefault()
      .Range(-rptMaxLengthPx, rptMaxLengthPx);
  c.Property("WindowState", &P::WindowState, &P::SetWindowState).Default(wsNormal);
  c.Property("OnActivate", &P::OnActivate).Type(rptEventTypeInfo("TrptNotifyEvent"));
  c.Property("OnClick", &P::OnClick).Type(rptEventTypeInfo("TrptNotifyEvent"));
  c.Property("OnCloseQuery", &P::OnCloseQuery).Type(rptEventTypeInfo("TrptCloseQueryEvent"));
  c.Property("OnDeactivate", &P::OnDeactivate).Type(rptEventTypeInfo("TrptNotifyEvent"));
  c.Property("OnHide", &P::OnHide).Type(rptEventTypeInfo("TrptNotifyEvent"));
  c.Property("OnKeyDown", &P::OnKeyDown).Type(rptEventTypeInfo("TrptKeyEvent"));
  c.Property("OnKeyPress", &P::OnKeyPress).Type(rptEventTypeInfo("TrptKeyPressEvent"));
  c.Property("OnKeyUp", &P::OnKeyUp).Type(rptEventTypeInfo("TrptKeyEvent"));
  c.Property("OnShow", &P::OnShow).Type(rptEventTypeInfo("TrptNotifyEvent"));
  c.Property("OnResize", &P::OnResize).Type(rptEventTypeInfo("TrptNotifyEvent"));
}

TrptDialogPage::TrptDialogPage(rtl::TComponent* owner) : TrptPage(owner) {
  TrptReportBase* report = Report();
  const bool threadSafe = report && report->EnableThreadSafe;
  // The tag carries the thread-safe mark only while the form is being made, so the page's own tag
  // is saved here and put back afterwards.
  const rtl::Integer tag = Tag();
  SetTag(threadSafe ? kThreadSafeTag : 0);
  FForm = rptCreateDialogForm(this, threadSafe);
  SetTag(tag);
  // ToForm and the client sizes depend on this, so it is taken before any geometry is set.
  FCurrentPPI = FForm->ScreenPPI();
  Font()->SetName(QStringLiteral("Tahoma"));
  Font()->SetSize(8);
  FForm->SetColor(gfx::clBtnFace);
  FForm->SetScaled(true);
  FForm->SetFont(Font());
}

TrptDialogPage::~TrptDialogPage() {
  // The mutex is recursive, so a thread that already holds the loading lock can destroy a page.
  // Children go before the form because controls may still refer to its window.
  std::lock_guard<std::recursive_mutex> lock(rptLoadingLock());
  Clear();
  FForm.reset();
}

String TrptDialogPage::GetDescription() const { return rptResourceText("obDlgPage"); }

// A resolution of 120 gives 1.25, and 144 gives 1.5.
float TrptDialogPage::Scale() const { return float(FCurrentPPI) / 96.0f; }

int TrptDialogPage::ToForm(Extended value) const {
  // Rounds to whole pixels: 333 at 120 pixels per inch is 416.25 and becomes 416.
  return int(rtl::Round(value * Extended(Scale())));
}

bool TrptDialogPage::IsContain(Extended x, Extended y) const {
  return TrptPage::IsContain(x + AbsLeft(), y + AbsTop());
}

void TrptDialogPage::FontChanged() {
  TrptPage::FontChanged();
  // The font can change while there is no form yet.
  if (FForm) FForm->SetFont(Font());
}

void TrptDialogPage::SetLeft(Extended value) {
  // The page keeps the exact value while the form gets whole pixels. The other three bounds are
  // read from the form itself, so rounding does not shift them.
  TrptPage::SetLeft(value);
  FForm->SetBounds(ToForm(value), FForm->Top(), FForm->Width(), FForm->Height());
}

void TrptDialogPage::SetTop(Extended value) {
  TrptPage::SetTop(value);
  FForm->SetBounds(FForm->Left(), ToForm(value), FForm->Width(), FForm->Height());
}

// While a template loads, a client size read before the outer size wins:
// the page then keeps the form's size, so what is saved agrees with itself.
void TrptDialogPage::SetWidth(Extended value) {
  // Zero means no client width has been set. With a frame 16 pixels wide at scale 1, a client
  // width of 300 makes the form 316 wide; a stored Width of 320 is then dropped and the page keeps
  // 316.
  if (IsLoading() && FClientWidth != 0) {
    TakeFormWidth();
    return;
  }
  TrptPage::SetWidth(value);
  FForm->SetBounds(FForm->Left(), FForm->Top(), ToForm(value), FForm->Height());
}

void TrptDialogPage::SetHeight(Extended value) {
  if (IsLoading() && FClientHeight != 0) {
    TakeFormHeight();
    return;
  }
  TrptPage::SetHeight(value);
  FForm->SetBounds(FForm->Left(), FForm->Top(), FForm->Width(), ToForm(value));
}

rtl::Integer TrptDialogPage::ClientWidth() const {
  // Asks the form, not FClientWidth, so a resize by the user shows. Rounding undoes that of
  // ToForm: 416 pixels at scale 1.25 is 332.8 and gives 333 again.
  return rtl::Integer(rtl::Round(Extended(FForm->ClientWidth()) / Extended(Scale())));
}

rtl::Integer TrptDialogPage::ClientHeight() const {
  return rtl::Integer(rtl::Round(Extended(FForm->ClientHeight()) / Extended(Scale())));
}

void TrptDialogPage::SetClientWidth(rtl::Integer value) {
  // The form must have its client width before TakeFormWidth reads the outer one. FClientWidth
  // only tells SetWidth, during loading, that a client width came first.
  FForm->SetClientWidth(ToForm(value));
  FClientWidth = value;
  TakeFormWidth();
}

void TrptDialogPage::SetClientHeight(rtl::Integer value) {
  FForm->SetClientHeight(ToForm(value));
  FClientHeight = value;
  TakeFormHeight();
}

void TrptDialogPage::TakeFormWidth() {
  const Extended width = Extended(FForm->Width()) / Extended(Scale());
  // Calls the base setter on purpose: the page's own SetWidth would come back here while loading
  // and never end.
  TrptPage::SetWidth(HeldLength(width));
  // True only when the width was out of range; the form is then cut to the limit the page has just
  // stored.
  if (HeldLength(width) != width)
    FForm->SetBounds(FForm->Left(), FForm->Top(), ToForm(Width()), FForm->Height());
}

void TrptDialogPage::TakeFormHeight() {
  const Extended height = Extended(FForm->Height()) / Extended(Scale());
  TrptPage::SetHeight(HeldLength(height));
  if (HeldLength(height) != height)
    FForm->SetBounds(FForm->Left(), FForm->Top(), FForm->Width(), ToForm(Height()));
}

// Uses the base setters, so the values do not go back to the form and disturb the bounds just
// read. Unlike TakeFormWidth, it leaves the form alone even when a value is held to the range.
void TrptDialogPage::UpdateBounds() {
  const Extended scale = Scale();
  TrptPage::SetLeft(HeldLength(FForm->Left() / scale));
  TrptPage::SetTop(HeldLength(FForm->Top() / scale));
  TrptPage::SetWidth(HeldLength(FForm->Width() / scale));
  TrptPage::SetHeight(HeldLength(FForm->Height() / scale));
}

void TrptDialogPage::UpdateDialogPPI(int newPPI) {
  // Only the conversion factor changes here; neither the page's stored geometry nor the form's
  // bounds are recalculated.
  FCurrentPPI = newPPI;
  for (TrptComponent* child : std::vector<TrptComponent*>(Objects().List()))
    if (auto* control = dynamic_cast<TrptDialogControlBase*>(child)) control->ApplyPPI(newPPI);
}

// The page has no copy of the settings below: they live in the form, which is why the windowless
// form has to remember them.
String TrptDialogPage::Caption() const { return FForm->Caption(); }
void TrptDialogPage::SetCaption(const String& value) { FForm->SetCaption(value); }
gfx::TColor TrptDialogPage::Color() const { return FForm->Color(); }
void TrptDialogPage::SetColor(gfx::TColor value) { FForm->SetColor(value); }
bool TrptDialogPage::DoubleBuffered() const { return FForm->DoubleBuffered(); }
void TrptDialogPage::SetDoubleBuffered(bool value) { FForm->SetDoubleBuffered(value); }
bool TrptDialogPage::Scaled() const { return FForm->Scaled(); }
void TrptDialogPage::SetScaled(bool value) { FForm->SetScaled(value); }
int TrptDialogPage::ModalResult() const { return FForm->ModalResult(); }
void TrptDialogPage::SetModalResult(int value) { FForm->SetModalResult(value); }

void TrptDialogPage::DoNotify(const TrptNotifyEvent& procedure) {
  // Without a report there is nothing to run the script, and the event is dropped.
  if (TrptReportBase* report = Report()) report->DoNotifyEvent(this, procedure, true);
}

void TrptDialogPage::Initialize() {
  // The handlers below are assigned, not added, so calling this again replaces them. They capture
  // the page, which owns the form.
  if (FForm->Visible()) FForm->Hide();
  FForm->SetPosition(FPosition);
  FForm->SetWindowState(FWindowState);
  IrptDialogForm& form = *FForm;
  form.OnActivate = [this] {
    // Comes first so that the script finds the window's real place and size in the page.
    UpdateBounds();
    DoNotify(OnActivate);
    for (TrptComponent* child : std::vector<TrptComponent*>(Objects().List()))
      if (auto* control = dynamic_cast<TrptDialogControlBase*>(child)) control->Activate(this);
  };
  form.OnClick = [this] { DoNotify(OnClick); };
  form.OnDeactivate = [this] { DoNotify(OnDeactivate); };
  form.OnHide = [this] { DoNotify(OnHide); };
  form.OnResize = [this] { DoNotify(OnResize); };
  form.OnShow = [this] {
    // Done before the script, so a focus the script sets is not overridden.
    FForm->FocusActiveControl();
    DoNotify(OnShow);
  };
  form.OnCloseQuery = [this](bool& canClose) {
    TrptReportBase* report = Report();
    if (!report) return;
    // The script gets the sender and the flag, and its change to the second parameter is read back
    // as the answer. Without a report canClose keeps the value the form gave it.
    std::vector<rtl::Variant> params{rtl::Variant(static_cast<rtl::TObject*>(this)),
                                     rtl::Variant(canClose)};
    report->DoParamEvent(OnCloseQuery, params, true);
    canClose = params[1].AsBoolean();
  };
  // Shared by key down and key up. Only the low byte of the shift state reaches the script, so
  // 0x104 arrives as 4; the key is read back because the script may replace it. The handlers copy
  // this lambda, as it ends with Initialize.
  auto key = [this](const TrptNotifyEvent& procedure, rtl::Word& k, int shift) {
    TrptReportBase* report = Report();
    if (!report) return;
    std::vector<rtl::Variant> params{rtl::Variant(static_cast<rtl::TObject*>(this)),
                                     rtl::Variant(rtl::Integer(k)),
                                     rtl::Variant(rtl::Integer(shift & 0xFF))};
    report->DoParamEvent(procedure, params, true);
    k = rtl::Word(params[1].AsInteger());
  };
  form.OnKeyDown = [this, key](rtl::Word& k, int shift) { key(OnKeyDown, k, shift); };
  form.OnKeyUp = [this, key](rtl::Word& k, int shift) { key(OnKeyUp, k, shift); };
  form.OnKeyPress = [this](QChar& k) {
    TrptReportBase* report = Report();
    if (!report) return;
    std::vector<rtl::Variant> params{rtl::Variant(static_cast<rtl::TObject*>(this)),
                                     rtl::Variant(String(k))};
    report->DoParamEvent(OnKeyPress, params, true);
    const String s = params[1].AsString();
    // An empty string from the script becomes character 0; of a longer one only the first
    // character counts.
    k = s.isEmpty() ? QChar(0) : s.at(0);
  };
  form.OnMouseMove = [this] {
    if (TrptReportBase* report = Report()) report->SetProgressMessage(String(), true);
  };
}

int TrptDialogPage::ShowModal() {
  Initialize();
  FForm->SetBorderStyle(FBorderStyle);
  FForm->SetStayOnTop(false);
  FForm->OnMoveResize = [this] { UpdateBounds(); };
  // The destructor puts stay-on-top back even when ShowModal throws. It holds a reference to the
  // form, so the page must not be destroyed while its window is open.
  struct StayOnTop {
    IrptDialogForm& form;
    ~StayOnTop() { form.SetStayOnTop(true); }
  } restore{*FForm};
  return FForm->ShowModal();
}

}  // namespace rpt
