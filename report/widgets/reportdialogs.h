// Small windows of the report library: the password prompt of a protected
// template, the form that hosts a report's dialog page, the question asked
// when an inherited template repeats object names, and the borderless
// pop-up form of the designer's drop-down editors.
#pragma once

#include <QPointer>
#include <cstdint>

#include "platform/graphics/graphicsfwd.h"
#include "platform/ui/uifwd.h"
#include "report/widgets/baseform.h"

namespace rpt {

// "Password" / "Enter the password:"; the report compares the text of
// PasswordE (shown as stars) with the template's password after OK.
class TrptPasswordForm : public TrptBaseForm {
  RTL_CLASS(TrptPasswordForm)
 public:
  explicit TrptPasswordForm(rtl::TComponent* owner);
  ~TrptPasswordForm() override;
  void UpdateResouces() override;

  ui::TImage* Image1 = nullptr;
  ui::TLabel* PasswordL = nullptr;
  ui::TEdit* PasswordE = nullptr;
  ui::TButton* OkB = nullptr;
  ui::TButton* CancelB = nullptr;
};

// Makes this form the prompt a protected template asks its password with
// (rptSetPasswordQuery).
void rptInstallPasswordWindow();

// What a report's dialog page offers the form that shows it.
class TrptDialogPageLink {
 public:
  virtual ~TrptDialogPageLink() = default;
  // Rescales the page's dialog controls for the form's new resolution.
  virtual void UpdateDialogPPI(int newPPI) = 0;
};

// The tag a dialog page has while it makes its form for a report that runs
// in thread-safe mode.
constexpr int rptThreadSafeDialogTag = 318;

// The form of a report's dialog page. It belongs to no component (the page
// frees it); in thread-safe mode it reads no window description. It
// refuses to close until the page puts its own close handler in; after the
// user moved or sized it, OnModify tells the page.
class TrptDialogForm : public TrptBaseForm {
  RTL_CLASS(TrptDialogForm)
 public:
  explicit TrptDialogForm(rtl::TComponent* owner);
  ~TrptDialogForm() override;
  bool ThreadSafe() const { return FThreadSafe; }
  rtl::TComponent* DialogPageControl() const { return FDialogPageControl; }
  void UpdateFormPPI(int newPPI) override;
  // The report's own dialog: F1 is the report's key.
  bool OffersLibraryHelp() const override { return false; }
  void FormCloseQuery(rtl::TObject* sender, bool& canClose);

  ui::TNotifyEvent OnModify;

 protected:
  void WndProc(ui::TMessage& message) override;
  bool HandleEvent(QEvent* event) override;
  void Notification(rtl::TComponent* component, rtl::TOperation operation) override;

 private:
  rtl::TComponent* FDialogPageControl = nullptr;
  bool FThreadSafe = false;
};

// The end of a user's move or resize of a window.
constexpr unsigned WM_EXITSIZEMOVE = 0x0232;

// "Inherit error": delete or rename the duplicates, or Cancel.
class TrptInheritErrorForm : public TrptBaseForm {
  RTL_CLASS(TrptInheritErrorForm)
 public:
  explicit TrptInheritErrorForm(rtl::TComponent* owner);
  ~TrptInheritErrorForm() override;
  void UpdateResouces() override;
  void PaintBox1Paint(rtl::TObject* sender);

  ui::TPaintBox* PaintBox1 = nullptr;
  gfx::TImageList* ImageList1 = nullptr;
  ui::TLabel* MessageL = nullptr;
  ui::TRadioButton* DeleteRB = nullptr;
  ui::TRadioButton* RenameRB = nullptr;
  ui::TButton* OkB = nullptr;
  ui::TButton* CancelB = nullptr;
};

// The borderless pop-up of the designer's drop-down editors: it closes when
// it loses the focus (noting when), and a close without a modal result
// frees it.
class TrptPopupForm : public TrptBaseForm {
  RTL_CLASS(TrptPopupForm)
 public:
  explicit TrptPopupForm(rtl::TComponent* owner);
  ~TrptPopupForm() override;

 protected:
  bool HandleEvent(QEvent* event) override;
  void DoClose(ui::TCloseAction& action) override;

 private:
  // The window the pop-up was opened over, which has the keys back when the
  // pop-up closes while it holds them.
  QPointer<QWidget> FOpenedOver;
};

// Milliseconds of a steady clock (the system's tick count).
std::int64_t rptTickCount();
// When a pop-up form last lost the focus (rptTickCount; 0: never).
extern std::int64_t PopupFormCloseTime;
// False within `delayMs` of the last pop-up closing, so the click that
// closed a pop-up does not open it again.
bool rptPopupMayOpen(int delayMs);

}  // namespace rpt
