/*
 * Gives a dialog page a real window by wrapping the library's dialog form. The page's calls go
 * straight to the form, and the form's events come back through lambdas that call the adapter's
 * own handlers where one is set. A small link component owns the form and leads resolution changes
 * back to the page, so it has to exist before the form and outlive it. Pages get this window once
 * the factory function has been registered.
 */
#include "report/widgets/dialogform.h"

#include "platform/graphics/graphics.h"
#include "platform/rtl/published.h"
#include "report/model/dialogpage.h"
#include "report/widgets/windowppi.h"

namespace rpt {

namespace {

std::unique_ptr<IrptDialogForm> MakeDialogForm(TrptDialogPage* page, bool threadSafe) {
  return std::make_unique<TrptDialogFormAdapter>(page, threadSafe);
}

}  // namespace

// The component the dialog form belongs to: it carries the thread-safe
// mark while the form is made and passes new resolutions to the page.
class TrptDialogFormAdapter::TPageLink : public rtl::TComponent, public TrptDialogPageLink {
 public:
  TPageLink(TrptDialogPage* page, bool threadSafe) : rtl::TComponent(nullptr), FPage(page) {
    // Set in the constructor because the form is created with this link as its owner: the mark is
    // already in place when the form's constructor runs.
    SetTag(threadSafe ? rptThreadSafeDialogTag : 0);
  }
  void UpdateDialogPPI(int newPPI) override {
    if (FPage) FPage->UpdateDialogPPI(newPPI);
  }

 private:
  TrptDialogPage* FPage;
};

// FLink is declared before FForm in the class, so it is built first and FLink.get() is valid here.
// Each lambda tests its handler when the event fires, not now, so handlers can be set, replaced or
// cleared after construction.
TrptDialogFormAdapter::TrptDialogFormAdapter(TrptDialogPage* page, bool threadSafe)
    : FLink(std::make_unique<TPageLink>(page, threadSafe)),
      FForm(std::make_unique<TrptDialogForm>(FLink.get())) {
  ui::TForm& f = *FForm;
  f.OnActivate = [this](rtl::TObject*) {
    if (OnActivate) OnActivate();
  };
  f.OnDeactivate = [this](rtl::TObject*) {
    if (OnDeactivate) OnDeactivate();
  };
  f.OnShow = [this](rtl::TObject*) {
    if (OnShow) OnShow();
  };
  f.OnHide = [this](rtl::TObject*) {
    if (OnHide) OnHide();
  };
  f.OnClick = [this](rtl::TObject*) {
    if (OnClick) OnClick();
  };
  f.OnResize = [this](rtl::TObject*) {
    if (OnResize) OnResize();
  };
  // With no handler, canClose keeps the value the form passed in.
  f.OnCloseQuery = [this](rtl::TObject*, bool& canClose) {
    if (OnCloseQuery) OnCloseQuery(canClose);
  };
  // The shift set is passed on as an integer of its bits, here and in OnKeyUp.
  f.OnKeyDown = [this](rtl::TObject*, rtl::Word& key, ui::TShiftState shift) {
    if (OnKeyDown) OnKeyDown(key, int(shift.Bits()));
  };
  f.OnKeyUp = [this](rtl::TObject*, rtl::Word& key, ui::TShiftState shift) {
    if (OnKeyUp) OnKeyUp(key, int(shift.Bits()));
  };
  f.OnKeyPress = [this](rtl::TObject*, QChar& key) {
    if (OnKeyPress) OnKeyPress(key);
  };
  f.OnMouseMove = [this](rtl::TObject*, ui::TShiftState, int, int) {
    if (OnMouseMove) OnMouseMove();
  };
  FForm->OnModify = [this](rtl::TObject*) {
    if (OnMoveResize) OnMoveResize();
  };
}

// The form goes first, while the link that owns it still exists.
TrptDialogFormAdapter::~TrptDialogFormAdapter() {
  FForm.reset();
  FLink.reset();
}

int TrptDialogFormAdapter::Left() const { return FForm->Left(); }
int TrptDialogFormAdapter::Top() const { return FForm->Top(); }
int TrptDialogFormAdapter::Width() const { return FForm->Width(); }
int TrptDialogFormAdapter::Height() const { return FForm->Height(); }
void TrptDialogFormAdapter::SetBounds(int left, int top, int width, int height) {
  FForm->SetBounds(left, top, width, height);
}
int TrptDialogFormAdapter::ClientWidth() const { return FForm->ClientWidth(); }
int TrptDialogFormAdapter::ClientHeight() const { return FForm->ClientHeight(); }
void TrptDialogFormAdapter::SetClientWidth(int value) { FForm->SetClientWidth(value); }
void TrptDialogFormAdapter::SetClientHeight(int value) { FForm->SetClientHeight(value); }
// Passes no window, so the question is not about this form's own resolution.
int TrptDialogFormAdapter::ScreenPPI() const { return rptGetWindowPPI(nullptr); }
String TrptDialogFormAdapter::Caption() const { return FForm->Caption(); }
void TrptDialogFormAdapter::SetCaption(const String& value) { FForm->SetCaption(value); }
gfx::TColor TrptDialogFormAdapter::Color() const { return FForm->Color(); }
void TrptDialogFormAdapter::SetColor(gfx::TColor value) { FForm->SetColor(value); }
void TrptDialogFormAdapter::SetFont(gfx::TFont* font) {
  if (font) FForm->SetFont(font);
}
// The cast keeps the number, so the enumerators of both types must have equal values; the same
// holds for SetPosition and SetWindowState.
void TrptDialogFormAdapter::SetBorderStyle(TrptFormBorderStyle value) {
  FForm->SetBorderStyle(ui::TFormBorderStyle(value));
}
void TrptDialogFormAdapter::SetPosition(TrptFormPosition value) {
  FForm->SetPosition(ui::TPosition(value));
}
void TrptDialogFormAdapter::SetWindowState(TrptWindowState value) {
  FForm->SetWindowState(ui::TWindowState(value));
}
void TrptDialogFormAdapter::SetStayOnTop(bool value) {
  FForm->SetFormStyle(value ? ui::fsStayOnTop : ui::fsNormal);
}
bool TrptDialogFormAdapter::Visible() const { return FForm->Visible(); }
void TrptDialogFormAdapter::Hide() { FForm->Hide(); }
int TrptDialogFormAdapter::ShowModal() { return int(FForm->ShowModal()); }
int TrptDialogFormAdapter::ModalResult() const { return int(FForm->ModalResult()); }
void TrptDialogFormAdapter::SetModalResult(int value) {
  FForm->SetModalResult(ui::TModalResult(value));
}
void TrptDialogFormAdapter::FocusActiveControl() {
  if (ui::TWinControl* active = FForm->ActiveControl()) active->SetFocus();
}

void rptUseDialogForms() { rptSetDialogFormFactory(&MakeDialogForm); }

// The cast gives null for a page without a form as well as for a form of another class, so callers
// must be ready for nullptr.
ui::TWinControl* rptDialogPageWindow(const TrptDialogPage* page) {
  auto* adapter = page ? dynamic_cast<TrptDialogFormAdapter*>(page->DialogForm()) : nullptr;
  return adapter ? adapter->Form() : nullptr;
}

}  // namespace rpt
