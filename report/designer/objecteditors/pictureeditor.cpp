/*
 * Shows a picture in a modal window and hands the result back on OK. rptEditPicture copies the
 * caller's picture into the window's Image, and the load, paste and clear handlers work on that
 * copy, so cancelling has nothing to undo. After a change they call UpdateImage, which keeps the
 * status text and the stretching in step with the picture.
 */
#include "report/designer/objecteditors/pictureeditor.h"

#include <memory>

#include "platform/graphics/graphics.h"
#include "platform/rtl/published.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/filedialogs.h"
#include "platform/ui/forms.h"
#include "platform/ui/keys.h"
#include "platform/ui/scrollbox.h"
#include "platform/ui/statusbar.h"
#include "platform/ui/toolbar.h"
#include "report/designer/objecteditors/editorfields.h"
#include "report/designer/objecteditors/objecteditorstrings.h"
#include "report/model/messageboxes.h"
#include "report/model/resources.h"
#include "report/widgets/libraryforms.h"

namespace rpt {

RTL_CLASS_INFO(TrptPictureEditorForm, TrptBaseForm)
void TrptPictureEditorForm::DescribeClass(rtl::TClassBuilder<TrptPictureEditorForm>& c) {
  using F = TrptPictureEditorForm;
  c.Property("ToolBar", &F::ToolBar);
  c.Property("LoadB", &F::LoadB);
  c.Property("CopyB", &F::CopyB);
  c.Property("PasteB", &F::PasteB);
  c.Property("ClearB", &F::ClearB);
  c.Property("Sep1", &F::Sep1);
  c.Property("OkB", &F::OkB);
  c.Property("CancelB", &F::CancelB);
  c.Property("StatusBar", &F::StatusBar);
  c.Property("Box", &F::Box);
  c.Property("Image", &F::Image);
  c.Method("LoadBClick", &F::LoadBClick);
  c.Method("CopyBClick", &F::CopyBClick);
  c.Method("PasteBClick", &F::PasteBClick);
  c.Method("ClearBClick", &F::ClearBClick);
  c.Method("OkBClick", &F::OkBClick);
  c.Method("CancelBClick", &F::CancelBClick);
}

TrptPictureEditorForm::TrptPictureEditorForm(rtl::TComponent* owner) : TrptBaseForm(owner) {
  rptAddObjectEditorStrings();
  // The control fields start as null and are filled here, so the lines that use StatusBar and the
  // buttons have to come after this call.
  InitLibraryForm(this, QStringLiteral("TrptPictureEditorForm"));
  // UpdateImage writes to panel 0 without checking that it exists, so the panel is added before
  // the window can be shown.
  StatusBar->Panels()->Add()->SetWidth(200);
  UpdateResouces();
}

TrptPictureEditorForm::~TrptPictureEditorForm() = default;

void TrptPictureEditorForm::UpdateResouces() {
  SetCaption(rptObjectEditorStr("4000"));
  const struct {
    ui::TToolButton* Button;
    const char* Text;
  } buttons[] = {{LoadB, "4001"},  {CopyB, "4002"}, {PasteB, "4003"},
                 {ClearB, "4004"}, {OkB, "1"},      {CancelB, "2"}};
  for (const auto& b : buttons) {
    b.Button->SetCaption(rptObjectEditorStr(b.Text));
    b.Button->SetHint(rptObjectEditorStr(b.Text));
  }
}

void TrptPictureEditorForm::DoShow() {
  TrptBaseForm::DoShow();
  Box->SetBorderStyle(ui::bsNoBorder);
  // The picture is assigned after construction, so its size and stretching can first be worked out
  // when the window is shown.
  UpdateImage();
}

void TrptPictureEditorForm::UpdateImage() {
  gfx::TPicture* picture = Image->Picture();
  const gfx::TGraphic* graphic = picture->Graphic();
  // A picture may have no graphic at all or one without content; both count as empty.
  const bool empty = !graphic || graphic->Empty();
  StatusBar->Panels()->Items(0)->SetText(
      empty ? rptObjectEditorStr("piEmpty")
            : QStringLiteral("%1 x %2").arg(picture->Width()).arg(picture->Height()));
  // One side too large is enough: in an Image of 400 x 300, a picture of 500 x 100 is stretched
  // and one of 300 x 200 keeps its own size.
  Image->SetStretch(!empty &&
                    (picture->Width() > Image->Width() || picture->Height() > Image->Height()));
  Image->Invalidate();
}

void TrptPictureEditorForm::LoadBClick(rtl::TObject*) {
  ui::TOpenPictureDialog dialog(nullptr);
  dialog.SetFilter(rptObjectEditorStr("ftPictures") +
                   QStringLiteral(" (*.bmp *.jpg *.png *.ico *.wmf *.emf)|"
                                  "*.bmp;*.jpg;*.png;*.ico;*.wmf;*.emf|") +
                   rptObjectEditorStr("ftAllFiles") + QStringLiteral("|*.*"));
  if (!dialog.Execute()) return;
  // Read into a picture of its own first: a file that cannot be read
  // leaves the shown picture as it was.
  gfx::TPicture loaded;
  loaded.LoadFromFile(dialog.FileName());
  Image->Picture()->Assign(&loaded);
  UpdateImage();
}

void TrptPictureEditorForm::CopyBClick(rtl::TObject*) {
  ui::Clipboard()->Assign(*Image->Picture());
}

void TrptPictureEditorForm::PasteBClick(rtl::TObject*) {
  ui::TClipboard* clipboard = ui::Clipboard();
  // The format is tested first, so AssignTo runs only when a picture is offered; a failure of
  // either gives the same message and skips the refresh.
  if (!clipboard->HasFormat(ui::CF_PICTURE) || !clipboard->AssignTo(*Image->Picture())) {
    rptShowError(rptObjectEditorStr("erInvalidImg"));
    return;
  }
  UpdateImage();
}

void TrptPictureEditorForm::ClearBClick(rtl::TObject*) {
  // Without a graphic UpdateImage takes its empty branch and turns stretching off.
  Image->Picture()->SetGraphic(nullptr);
  UpdateImage();
}

void TrptPictureEditorForm::OkBClick(rtl::TObject*) { SetModalResult(ui::mrOk); }
void TrptPictureEditorForm::CancelBClick(rtl::TObject*) { SetModalResult(ui::mrCancel); }

bool rptEditPicture(TrptCustomDesigner* designer, gfx::TPicture& picture) {
  std::unique_ptr<TrptPictureEditorForm, ui::TFormDeleter> form(
      new TrptPictureEditorForm(rptEditorOwner(designer)));
  form->Image->Picture()->Assign(&picture);
  // Any result other than OK returns before the copy back.
  if (form->ShowModal() != ui::mrOk) return false;
  picture.Assign(form->Image->Picture());
  return true;
}

}  // namespace rpt
