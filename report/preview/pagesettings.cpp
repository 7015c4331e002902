/*
 * Lets the user edit the paper size, orientation and margins of one report page and writes them
 * back when the dialog closes with OK. DoShow fills the controls from the page, SizeCBClick asks
 * the current printer for the sides of the chosen paper, and DoClose checks the typed numbers
 * before it touches the page. The page holds millimetres while the edits hold text in the unit of
 * FUnits, so values pass through ToUnits on the way out and ReadMM on the way back. FUpdating
 * marks changes made by the code itself, which the edit and list handlers must ignore.
 */
#include "report/preview/pagesettings.h"

#include <algorithm>

#include "platform/graphics/canvas.h"
#include "platform/rtl/custominifile.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/published.h"
#include "platform/ui/combobox.h"
#include "platform/ui/edits.h"
#include "platform/ui/groupbox.h"
#include "platform/ui/keys.h"
#include "platform/ui/paintbox.h"
#include "platform/ui/radiobutton.h"
#include "platform/ui/stdctrls.h"
#include "report/engine/report.h"
#include "report/model/messageboxes.h"
#include "report/model/printers.h"
#include "report/model/reportpage.h"
#include "report/model/resources.h"
#include "report/model/utils.h"
#include "report/widgets/libraryforms.h"
#include "report/widgets/orientationpicture.h"

namespace rpt {

namespace {
// Paper number of a page described by its sides instead of by a named paper. DoShow uses it both
// to look for a matching paper and as the fallback entry.
constexpr int kCustomPaper = 256;
const char* const kDesignerSection = "Form5.TrptDesignerForm";
}  // namespace

RTL_CLASS_INFO(TrptPageSettingsForm, TrptBaseForm)
void TrptPageSettingsForm::DescribeClass(rtl::TClassBuilder<TrptPageSettingsForm>& c) {
  using F = TrptPageSettingsForm;
  c.Property("SizeL", &F::SizeL);
  c.Property("SizeCB", &F::SizeCB);
  c.Property("WidthL", &F::WidthL);
  c.Property("WidthE", &F::WidthE);
  c.Property("WidthUL", &F::WidthUL);
  c.Property("HeightL", &F::HeightL);
  c.Property("HeightE", &F::HeightE);
  c.Property("HeightUL", &F::HeightUL);
  c.Property("OrientationL", &F::OrientationL);
  c.Property("PortraitRB", &F::PortraitRB);
  c.Property("LandscapeRB", &F::LandscapeRB);
  c.Property("PortraitImg", &F::PortraitImg);
  c.Property("LandscapeImg", &F::LandscapeImg);
  c.Property("MarginsL", &F::MarginsL);
  c.Property("LeftL", &F::LeftL);
  c.Property("MarginLeftE", &F::MarginLeftE);
  c.Property("LeftUL", &F::LeftUL);
  c.Property("TopL", &F::TopL);
  c.Property("MarginTopE", &F::MarginTopE);
  c.Property("TopUL", &F::TopUL);
  c.Property("RightL", &F::RightL);
  c.Property("MarginRightE", &F::MarginRightE);
  c.Property("RightUL", &F::RightUL);
  c.Property("BottomL", &F::BottomL);
  c.Property("MarginBottomE", &F::MarginBottomE);
  c.Property("BottomUL", &F::BottomUL);
  c.Property("OtherL", &F::OtherL);
  c.Property("ApplyToCurRB", &F::ApplyToCurRB);
  c.Property("ApplyToAllRB", &F::ApplyToAllRB);
  c.Property("OKB", &F::OKB);
  c.Property("CancelB", &F::CancelB);
  c.Method("SizeCBClick", &F::SizeCBClick);
  c.Method("WidthEChange", &F::WidthEChange);
  c.Method("OrientationImgPaint", &F::OrientationImgPaint);
}

TrptPageSettingsForm::TrptPageSettingsForm(rtl::TComponent* owner) : TrptBaseForm(owner) {
  // The control fields start as null and the other methods use them directly, so the form is set
  // up here, before one of them can run.
  InitLibraryForm(this, QStringLiteral("TrptPageSettingsForm"));
}

TrptPageSettingsForm::~TrptPageSettingsForm() = default;

TrptPreferencesTypes TrptPageSettingsForm::DefaultPreferences() const {
  return TrptPreferencesTypes{rpPtFormCustom};
}

void TrptPageSettingsForm::LoadFormPreferences(rtl::TCustomIniFile& storage) {
  // A missing entry reads as 0. The rest of the form compares the unit with duInches only, so a
  // different value is shown as centimetres.
  FUnits = TrptDesignerUnits(
      storage.ReadInteger(QString::fromLatin1(kDesignerSection), QStringLiteral("Units"), 0));
}

std::unique_ptr<rtl::TCustomIniFile> TrptPageSettingsForm::GetPreferencesStorage() {
  // Takes effect only if SetReport was called before the preferences are read; with no report the
  // base form's storage is used.
  if (FReport && !FReport->IniFile().isEmpty())
    return std::make_unique<rtl::TIniFile>(FReport->IniFile());
  return TrptBaseForm::GetPreferencesStorage();
}

bool TrptPageSettingsForm::NeedRebuild() const { return ApplyToAllRB->Checked(); }

void TrptPageSettingsForm::UpdateResouces() {
  auto s = [](const char* name) { return rptGetStr(QString::fromLatin1(name)); };
  SetCaption(s("400"));
  WidthL->SetCaption(s("401"));
  HeightL->SetCaption(s("402"));
  SizeL->SetCaption(s("403"));
  OrientationL->SetCaption(s("404"));
  LeftL->SetCaption(s("405"));
  TopL->SetCaption(s("406"));
  RightL->SetCaption(s("407"));
  BottomL->SetCaption(s("408"));
  MarginsL->SetCaption(s("409"));
  PortraitRB->SetCaption(s("410"));
  LandscapeRB->SetCaption(s("411"));
  OtherL->SetCaption(s("412"));
  ApplyToCurRB->SetCaption(s("413"));
  ApplyToAllRB->SetCaption(s("414"));
  OKB->SetCaption(s("1"));
  CancelB->SetCaption(s("2"));
  // The unit labels depend on FUnits, so this method has to run again once the preferences are
  // loaded, as DoShow does.
  const String unit = s(FUnits == duInches ? "uInch" : "uCm");
  for (ui::TLabel* l : {WidthUL, HeightUL, LeftUL, TopUL, RightUL, BottomUL}) l->SetCaption(unit);
}

// Factor from millimetres to the shown unit: 210 mm become 210 / 10 = 21 in centimetres and 210 /
// 25.4, about 8.27, in inches. ReadMM divides by the same factor to come back.
rtl::Extended TrptPageSettingsForm::UnitsPerMM() const {
  return FUnits == duInches ? 1 / 25.4L : 1 / 10.0L;
}

String TrptPageSettingsForm::ToUnits(rtl::Extended mm) const {
  return rptFormatFloat2(mm * UnitsPerMM());
}

bool TrptPageSettingsForm::ReadMM(ui::TEdit* edit, const String& caption, bool allowZero,
                                  rtl::Extended& mm, String& message) const {
  const String text = edit->Text().trimmed();
  // Starting at -1 lets text that is not a number, and a parse that throws, fail the same range
  // check as a negative entry.
  rtl::Extended value = -1;
  if (rptIsFloat(text)) {
    try {
      value = rptParseFloat(text);
    } catch (const rtl::Exception&) {
      value = -1;
    }
  }
  // The limits apply to the number as typed, before conversion, so the upper bound is a million
  // inches or centimetres. On failure `mm` keeps the caller's value, which SizeCBClick relies on
  // for its zeros.
  if (value < 0 || (!allowZero && value == 0) || value > 1e6) {
    message = rptGetStr(QStringLiteral("psBadValue"))
                  .arg(text, caption.toLower(),
                       rptGetStr(QString::fromLatin1(FUnits == duInches ? "uInch" : "uCm")));
    return false;
  }
  // With centimetres, a typed 21 gives 21 / 0.1 = 210 mm.
  mm = value / UnitsPerMM();
  return true;
}

void TrptPageSettingsForm::DoShow() {
  // The units may come from the settings file, read as the form shows.
  TrptBaseForm::DoShow();
  UpdateResouces();
  // Filling the edits may raise their change event, and WidthEChange would then move the selection
  // to the first paper. The flag holds until the controls agree with the page.
  FUpdating = true;
  SizeCB->Clear();
  TrptCustomPrinter* printer = GetPrinterList()->Printer();
  if (printer) {
    const rtl::TStrings& papers = *printer->Papers();
    // Items are added in the printer's own order, so a list index can be handed to PaperNumberAt
    // later.
    for (int i = 0; i < papers.Count(); ++i) SizeCB->AddItem(printer->PaperTitle(i));
  }
  if (FPage) {
    int paper = FPage->PaperSize();
    // A page given by its sides shows the printer's paper of that size.
    if (printer && (paper == kCustomPaper || printer->PaperIndex(paper) < 0)) {
      // A result of 0 means no paper was matched and leaves the page's own number in place.
      const int sized = printer->PaperOfSize(FPage->PaperWidth(), FPage->PaperHeight());
      if (sized != 0) paper = sized;
    }
    int index = printer ? printer->PaperIndex(paper) : -1;
    // A paper the printer does not list falls back to its custom entry. If that is absent too, or
    // there is no printer, the index stays -1 and nothing is selected.
    if (index < 0 && printer) index = printer->PaperIndex(kCustomPaper);
    SizeCB->SetItemIndex(index);
    WidthE->SetText(ToUnits(FPage->PaperWidth()));
    HeightE->SetText(ToUnits(FPage->PaperHeight()));
    MarginLeftE->SetText(ToUnits(FPage->LeftMargin()));
    MarginTopE->SetText(ToUnits(FPage->TopMargin()));
    MarginRightE->SetText(ToUnits(FPage->RightMargin()));
    MarginBottomE->SetText(ToUnits(FPage->BottomMargin()));
    if (FPage->Orientation() == poLandscape)
      LandscapeRB->SetChecked(true);
    else
      PortraitRB->SetChecked(true);
  }
  ShowOrientationPicture();
  FUpdating = false;
}

void TrptPageSettingsForm::ShowOrientationPicture() {
  PortraitImg->SetVisible(PortraitRB->Checked());
  LandscapeImg->SetVisible(!PortraitRB->Checked());
}

// Uses the printer as a calculator: sets the chosen paper and orientation as view parameters, then
// reads back the resulting sides into the edits. The report page is not touched until OK. Without
// a printer only the orientation picture follows the choice.
void TrptPageSettingsForm::SizeCBClick(rtl::TObject*) {
  if (FUpdating) return;
  ShowOrientationPicture();
  TrptCustomPrinter* printer = GetPrinterList()->Printer();
  if (!printer) return;
  // The list holds the printer's papers in its order.
  const int paper = printer->PaperNumberAt(std::max(0, SizeCB->ItemIndex()));
  const TPrinterOrientation orientation = LandscapeRB->Checked() ? poLandscape : poPortrait;
  // Sides that are not numbers yet count as 0: the printer then keeps a
  // standard paper's own size, and OK tells the user.
  String ignored;
  rtl::Extended w = 0, h = 0;
  ReadMM(WidthE, WidthL->Caption(), true, w, ignored);
  ReadMM(HeightE, HeightL->Caption(), true, h, ignored);
  if (paper == kCustomPaper)
    printer->SetViewParams(paper, h, w, orientation);
  else
    printer->SetViewParams(paper, w, h, orientation);
  // Without the flag, writing the sides would count as typing and WidthEChange would drop the
  // paper just picked.
  FUpdating = true;
  WidthE->SetText(ToUnits(printer->PaperWidth()));
  HeightE->SetText(ToUnits(printer->PaperHeight()));
  FUpdating = false;
}

// A side typed by hand moves the selection to the first list item, whatever paper was chosen
// before. With an empty list, as when there is no printer, there is nothing to select.
void TrptPageSettingsForm::WidthEChange(rtl::TObject*) {
  if (FUpdating || SizeCB->ItemCount() == 0) return;
  SizeCB->SetItemIndex(0);
}

void TrptPageSettingsForm::OrientationImgPaint(rtl::TObject* sender) {
  auto* box = dynamic_cast<ui::TPaintBox*>(sender);
  rptDrawOrientationPicture(box, box && box == LandscapeImg);
}

void TrptPageSettingsForm::DoClose(ui::TCloseAction& action) {
  // The base handler runs first, so that caNone, set below for a bad number, is the last word on
  // the action.
  TrptBaseForm::DoClose(action);
  if (ModalResult() != ui::mrOk || !FPage) return;
  struct Entry {
    ui::TEdit* Edit;
    ui::TLabel* Label;
    bool AllowZero;
    rtl::Extended MM = 0;
  };
  // The order matters: the setters below pick the values by index, 0 and 1 for the sides and 2 to
  // 5 for left, top, right and bottom margin. Margins may be 0, sides may not.
  Entry entries[] = {{WidthE, WidthL, false},      {HeightE, HeightL, false},
                     {MarginLeftE, LeftL, true},   {MarginTopE, TopL, true},
                     {MarginRightE, RightL, true}, {MarginBottomE, BottomL, true}};
  // The whole list is checked before the first setter runs, so a bad margin cannot leave the page
  // with only its new sides. The check stops at the first bad field and puts the cursor there.
  for (Entry& e : entries) {
    String message;
    if (!ReadMM(e.Edit, e.Label->Caption(), e.AllowZero, e.MM, message)) {
      rptShowError(message);
      e.Edit->SetFocus();
      e.Edit->SelectAll();
      action = ui::caNone;
      return;
    }
  }
  TrptCustomPrinter* printer = GetPrinterList()->Printer();
  FPage->SetOrientation(LandscapeRB->Checked() ? poLandscape : poPortrait);
  FPage->SetPaperWidth(entries[0].MM);
  FPage->SetPaperHeight(entries[1].MM);
  // With no selection the index is -1, which is taken as the first paper.
  if (printer) FPage->SetPaperSize(printer->PaperNumberAt(std::max(0, SizeCB->ItemIndex())));
  FPage->SetLeftMargin(entries[2].MM);
  FPage->SetTopMargin(entries[3].MM);
  FPage->SetRightMargin(entries[4].MM);
  FPage->SetBottomMargin(entries[5].MM);
  // Comes last because the children are aligned within the sides and margins set above.
  FPage->AlignChildren(false, TrptMirrorModes{});
}

}  // namespace rpt
