/*
 * Implements the library's small windows and the password hook. The windows load built-in
 * descriptions, except a thread-safe dialog form, which is set up in code. A dialog form stays
 * tied to its page: it watches for the page's end, passes resolution changes on to it and reports
 * the user's moves through OnModify. The pop-up closes itself when it loses activation and stores
 * the time in a shared variable, which rptPopupMayOpen later compares with the clock.
 */
#include "report/widgets/reportdialogs.h"

#include <QApplication>
#include <QEvent>
#include <QIcon>
#include <QStyle>
#include <QWidget>
#include <QWindow>
#include <chrono>

#include "platform/graphics/imglist.h"
#include "platform/rtl/published.h"
#include "platform/ui/edits.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/paintbox.h"
#include "platform/ui/radiobutton.h"
#include "platform/ui/stdctrls.h"
#include "report/model/options.h"
#include "report/widgets/captionroom.h"
#include "report/widgets/libraryforms.h"

namespace rpt {

namespace {
// A picture of the desktop's style, `size` pixels square.
std::unique_ptr<gfx::TBitmap> StylePicture(QStyle::StandardPixmap which, int size) {
  auto picture = std::make_unique<gfx::TBitmap>();
  QImage image(size, size, QImage::Format_ARGB32);
  // A new QImage has undefined contents, so this also gives a clean, empty picture when there is
  // no style.
  image.fill(Qt::transparent);
  if (QApplication::style()) {
    const QPixmap pixmap = QApplication::style()->standardIcon(which).pixmap(size, size);
    // QIcon::pixmap may return a smaller picture than asked for, so it is scaled to the exact
    // size.
    image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32).scaled(size, size);
  }
  picture->FromImage(image);
  return picture;
}
}  // namespace

// -------------------------------------------------------- TrptPasswordForm --

RTL_CLASS_INFO(TrptPasswordForm, TrptBaseForm)
void TrptPasswordForm::DescribeClass(rtl::TClassBuilder<TrptPasswordForm>& c) {
  c.Property("Image1", &TrptPasswordForm::Image1);
  c.Property("PasswordL", &TrptPasswordForm::PasswordL);
  c.Property("PasswordE", &TrptPasswordForm::PasswordE);
  c.Property("OkB", &TrptPasswordForm::OkB);
  c.Property("CancelB", &TrptPasswordForm::CancelB);
}

TrptPasswordForm::TrptPasswordForm(rtl::TComponent* owner) : TrptBaseForm(owner) {
  InitLibraryForm(this, QStringLiteral("TrptPasswordForm"));
  Image1->Picture()->SetGraphic(StylePicture(QStyle::SP_MessageBoxQuestion, 48).get());
  SetActiveControl(PasswordE);
}

TrptPasswordForm::~TrptPasswordForm() = default;

void TrptPasswordForm::UpdateResouces() {
  SetCaption(rptGetStr(QStringLiteral("5000")));
  PasswordL->SetCaption(rptGetStr(QStringLiteral("5001")));
  OkB->SetCaption(rptGetStr(QStringLiteral("1")));
  CancelB->SetCaption(rptGetStr(QStringLiteral("2")));
}

void rptInstallPasswordWindow() {
  rptSetPasswordQuery([](String& password) {
    TrptPasswordForm form(nullptr);
    // On any result but OK the caller's password stays untouched.
    if (form.ShowModal() != ui::mrOk) return false;
    password = form.PasswordE->Text();
    return true;
  });
}

// ---------------------------------------------------------- TrptDialogForm --

RTL_CLASS_INFO(TrptDialogForm, TrptBaseForm)
void TrptDialogForm::DescribeClass(rtl::TClassBuilder<TrptDialogForm>& c) {
  c.Property("OnModify", &TrptDialogForm::OnModify);
  c.Method("FormCloseQuery", &TrptDialogForm::FormCloseQuery);
}

// The base gets no owner because the page frees the form itself. The owner passed in is only read
// for its tag and, if it is a dialog page, watched for its end.
TrptDialogForm::TrptDialogForm(rtl::TComponent* owner) : TrptBaseForm(nullptr) {
  if (owner) {
    FThreadSafe = owner->Tag() == rptThreadSafeDialogTag;
    if (dynamic_cast<TrptDialogPageLink*>(owner)) {
      FDialogPageControl = owner;
      owner->FreeNotification(this);
    }
  }
  if (!FThreadSafe) {
    InitLibraryForm(this, QStringLiteral("TrptDialogForm"));
  } else {
    SetBounds(Left(), Top(), 116, 59);
    SetCaption(QStringLiteral(" "));
    SetKeyPreview(true);
    EnsureCreated();
  }
  // Bound after both kinds of set-up, so the form refuses to close in either mode.
  OnCloseQuery.Bind(this, &TrptDialogForm::FormCloseQuery);
}

TrptDialogForm::~TrptDialogForm() {
  // The page may outlive the form and must not notify a destroyed one.
  if (FDialogPageControl) FDialogPageControl->RemoveFreeNotification(this);
}

void TrptDialogForm::Notification(rtl::TComponent* component, rtl::TOperation operation) {
  TrptBaseForm::Notification(component, operation);
  // Without this, the destructor and UpdateFormPPI would use a freed page.
  if (operation == rtl::opRemove && component == FDialogPageControl) FDialogPageControl = nullptr;
}

void TrptDialogForm::FormCloseQuery(rtl::TObject*, bool& canClose) { canClose = false; }

void TrptDialogForm::UpdateFormPPI(int newPPI) {
  TrptBaseForm::UpdateFormPPI(newPPI);
  // The cast gives null when there is no page, and then only the form itself is rescaled.
  if (auto* page = dynamic_cast<TrptDialogPageLink*>(FDialogPageControl))
    page->UpdateDialogPPI(newPPI);
}

void TrptDialogForm::WndProc(ui::TMessage& message) {
  // Answered without the base: the form wants arrow keys and Tab as input, not as dialog
  // navigation.
  if (message.Msg == ui::WM_GETDLGCODE) {
    message.Result = ui::DLGC_WANTARROWS | ui::DLGC_WANTTAB;
    return;
  }
  TrptBaseForm::WndProc(message);
  if (message.Msg == WM_EXITSIZEMOVE) OnModify(this);
}

// Turns Qt's move and resize events into WM_EXITSIZEMOVE, which WndProc passes on as OnModify. One
// message goes out per event, so a single drag can raise OnModify many times. The spontaneous()
// test picks events from the window system over those the program sent itself.
bool TrptDialogForm::HandleEvent(QEvent* event) {
  const bool handled = TrptBaseForm::HandleEvent(event);
  // The desktop moved or sized the window for the user.
  if ((event->type() == QEvent::Move || event->type() == QEvent::Resize) && event->spontaneous() &&
      Visible())
    Perform(WM_EXITSIZEMOVE);
  return handled;
}

// ---------------------------------------------------- TrptInheritErrorForm --

RTL_CLASS_INFO(TrptInheritErrorForm, TrptBaseForm)
void TrptInheritErrorForm::DescribeClass(rtl::TClassBuilder<TrptInheritErrorForm>& c) {
  c.Property("PaintBox1", &TrptInheritErrorForm::PaintBox1);
  c.Property("MessageL", &TrptInheritErrorForm::MessageL);
  c.Property("DeleteRB", &TrptInheritErrorForm::DeleteRB);
  c.Property("RenameRB", &TrptInheritErrorForm::RenameRB);
  c.Property("OkB", &TrptInheritErrorForm::OkB);
  c.Property("CancelB", &TrptInheritErrorForm::CancelB);
  c.Method("PaintBox1Paint", &TrptInheritErrorForm::PaintBox1Paint);
}

TrptInheritErrorForm::TrptInheritErrorForm(rtl::TComponent* owner) : TrptBaseForm(owner) {
  // Made before the description is loaded, so the paint handler never runs without its picture.
  ImageList1 = new gfx::TImageList(this);  // owned by the form
  ImageList1->SetName(QStringLiteral("ImageList1"));
  ImageList1->SetWidth(32);
  ImageList1->SetHeight(32);
  ImageList1->Add(*StylePicture(QStyle::SP_MessageBoxWarning, 32));
  InitLibraryForm(this, QStringLiteral("TrptInheritErrorForm"));
}

TrptInheritErrorForm::~TrptInheritErrorForm() = default;

void TrptInheritErrorForm::UpdateResouces() {
  SetCaption(rptGetStr(QStringLiteral("6000")));
  OkB->SetCaption(rptGetStr(QStringLiteral("1")));
  CancelB->SetCaption(rptGetStr(QStringLiteral("2")));
  MessageL->SetCaption(rptGetStr(QStringLiteral("6001")));
  DeleteRB->SetCaption(rptGetStr(QStringLiteral("6002")));
  RenameRB->SetCaption(rptGetStr(QStringLiteral("6003")));
  // Comes last because the room needed depends on the captions just set.
  rptMakeRoomForCaptions(this);
}

void TrptInheritErrorForm::PaintBox1Paint(rtl::TObject*) {
  gfx::TCanvas* canvas = PaintBox1->Canvas();
  canvas->Brush()->SetColor(PaintBox1->Color());
  canvas->FillRect(PaintBox1->ClientRect());
  // Centers the picture: in a box 48 wide, the 32 wide image starts at x 8.
  ImageList1->Draw(canvas, (PaintBox1->Width() - ImageList1->Width()) / 2,
                   (PaintBox1->Height() - ImageList1->Height()) / 2, 0);
}

// ----------------------------------------------------------- TrptPopupForm --

std::int64_t PopupFormCloseTime = 0;

std::int64_t rptTickCount() {
  using namespace std::chrono;
  // A steady clock does not jump when the system time is changed, but only differences between two
  // readings mean anything.
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

bool rptPopupMayOpen(int delayMs) {
  // With a delay of 200 and a pop-up closed at 5000, 5150 gives false and 5200 gives true.
  return PopupFormCloseTime == 0 || rptTickCount() - PopupFormCloseTime >= delayMs;
}

RTL_CLASS_INFO(TrptPopupForm, TrptBaseForm)
void TrptPopupForm::DescribeClass(rtl::TClassBuilder<TrptPopupForm>&) {}

TrptPopupForm::TrptPopupForm(rtl::TComponent* owner) : TrptBaseForm(owner) {
  InitLibraryForm(this, QStringLiteral("TrptPopupForm"));
}

TrptPopupForm::~TrptPopupForm() = default;

// The show event is prepared before the base handles it, and a deactivation is dealt with
// afterwards, when Visible tells whether the pop-up was still open or had already closed.
bool TrptPopupForm::HandleEvent(QEvent* event) {
  // Shown over a modal window (the designer opened from the preview, an
  // editor's dialog), the pop-up belongs to that window; else the window
  // blocks it and the pop-up takes no click.
  if (event->type() == QEvent::Show && Widget() && Widget()->windowHandle()) {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal && modal != Widget() && modal->windowHandle())
      Widget()->windowHandle()->setTransientParent(modal->windowHandle());
    QWidget* active = QApplication::activeWindow();
    // Prefers the active window and falls back to the modal one, which may be null. The QPointer
    // clears itself if that window is destroyed meanwhile.
    FOpenedOver = active && active != Widget() ? active : modal;
  }
  const bool handled = TrptBaseForm::HandleEvent(event);
  if (event->type() == QEvent::WindowDeactivate) {
    if (Visible()) {
      // The user went elsewhere.
      PopupFormCloseTime = rptTickCount();
      // The time is noted before this call, so code run by the closing already finds it.
      Close();
    } else if (FOpenedOver && FOpenedOver->isVisible() && FOpenedOver != Widget()) {
      // Closed while it held the keys (a value picked, Escape): no window
      // manager is bound to give them back to the window it came from.
      FOpenedOver->activateWindow();
    }
  }
  return handled;
}

void TrptPopupForm::DoClose(ui::TCloseAction& action) {
  TrptBaseForm::DoClose(action);
  // Decided after the base so that it has the last word. With a modal result set, the base's
  // action stands and the form is not freed here, so the result can still be read.
  if (ModalResult() == ui::mrNone) action = ui::caFree;
}

}  // namespace rpt
