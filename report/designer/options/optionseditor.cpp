/*
 * Edits a record of designer settings in a modal dialog, so that the record is either replaced in
 * one piece or left as it was. DoShow loads the lists and has Fill copy the record into the
 * controls. When the dialog closes with OK, DoClose has Collect read the controls into a copy, and
 * assigns that copy to the record once the last check has passed. The two colours have no control
 * to hold them, so they live in FWColor and FTColor, which the colour buttons change and the paint
 * boxes draw. Prefs and the other public settings must be set before ShowModal, because DoShow
 * reads them.
 */
#include "report/designer/options/optionseditor.h"

#include <QFontDatabase>
#include <cmath>

#include "platform/graphics/canvas.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/published.h"
#include "platform/ui/checklst.h"
#include "platform/ui/combobox.h"
#include "platform/ui/commondialogs.h"
#include "platform/ui/edits.h"
#include "platform/ui/groupbox.h"
#include "platform/ui/keys.h"
#include "platform/ui/paintbox.h"
#include "platform/ui/radiobutton.h"
#include "platform/ui/stdctrls.h"
#include "report/designer/customdesigner.h"
#include "report/designer/options/optionsstrings.h"
#include "report/model/messageboxes.h"
#include "report/model/resources.h"
#include "report/model/utils.h"
#include "report/widgets/libraryforms.h"

namespace rpt {

namespace {

constexpr gfx::TColor kSampleFrame = 8421504;
// The sizes offered in both size lists. They are suggestions, not limits: Fill adds a size that is
// not among them, and Collect accepts whole numbers from 1 to 200.
const int kFontSizes[] = {8, 9, 10, 11, 12, 14};

String Res(const char* name) { return rptGetStr(QString::fromLatin1(name)); }

String Bad(const String& text, const String& field) { return rptBadValueMessage(text, field); }

}  // namespace

// Publishes the control pointers and the four event handlers under their own member names. A
// control added to the header gets its entry here too; ColorDialog has none because the
// constructor creates it in code.
RTL_CLASS_INFO(TrptOptionsEditor, TrptBaseForm)
void TrptOptionsEditor::DescribeClass(rtl::TClassBuilder<TrptOptionsEditor>& c) {
  using F = TrptOptionsEditor;
  c.Property("GridGB", &F::GridGB);
  c.Property("TypeL", &F::TypeL);
  c.Property("SizeL", &F::SizeL);
  c.Property("CMRB", &F::CMRB);
  c.Property("InchesRB", &F::InchesRB);
  c.Property("PixelsRB", &F::PixelsRB);
  c.Property("CME", &F::CME);
  c.Property("InchesE", &F::InchesE);
  c.Property("PixelsE", &F::PixelsE);
  c.Property("CMUnitL", &F::CMUnitL);
  c.Property("InchesUnitL", &F::InchesUnitL);
  c.Property("PixelsUnitL", &F::PixelsUnitL);
  c.Property("DialogFormL", &F::DialogFormL);
  c.Property("DialogFormE", &F::DialogFormE);
  c.Property("DialogUnitL", &F::DialogUnitL);
  c.Property("ShowGridCB", &F::ShowGridCB);
  c.Property("AlignGridCB", &F::AlignGridCB);
  c.Property("ColorsGB", &F::ColorsGB);
  c.Property("WorkspaceB", &F::WorkspaceB);
  c.Property("WorkspacePB", &F::WorkspacePB);
  c.Property("ToolB", &F::ToolB);
  c.Property("ToolPB", &F::ToolPB);
  c.Property("LCDCB", &F::LCDCB);
  c.Property("CodeGB", &F::CodeGB);
  c.Property("ShowScriptVARCB", &F::ShowScriptVARCB);
  c.Property("ShowADDVARCB", &F::ShowADDVARCB);
  c.Property("ShowRttiVARCB", &F::ShowRttiVARCB);
  c.Property("TBL", &F::TBL);
  c.Property("TBE", &F::TBE);
  c.Property("FontsGB", &F::FontsGB);
  c.Property("CodeWindowL", &F::CodeWindowL);
  c.Property("CodeWindowFontCB", &F::CodeWindowFontCB);
  c.Property("CodeWindowSizeL", &F::CodeWindowSizeL);
  c.Property("CodeWindowSizeCB", &F::CodeWindowSizeCB);
  c.Property("MemoEditorL", &F::MemoEditorL);
  c.Property("MemoEditorFontCB", &F::MemoEditorFontCB);
  c.Property("MemoEditorSizeL", &F::MemoEditorSizeL);
  c.Property("MemoEditorSizeCB", &F::MemoEditorSizeCB);
  c.Property("ObjectFontCB", &F::ObjectFontCB);
  c.Property("OtherGB", &F::OtherGB);
  c.Property("EditAfterInsCB", &F::EditAfterInsCB);
  c.Property("FreeBandsCB", &F::FreeBandsCB);
  c.Property("GapL", &F::GapL);
  c.Property("GapE", &F::GapE);
  c.Property("GapUnitL", &F::GapUnitL);
  c.Property("BandsCaptionsCB", &F::BandsCaptionsCB);
  c.Property("StartupCB", &F::StartupCB);
  c.Property("GuidesStickCB", &F::GuidesStickCB);
  c.Property("GuidesAsAnchorCB", &F::GuidesAsAnchorCB);
  c.Property("RestoreB", &F::RestoreB);
  c.Property("OKB", &F::OKB);
  c.Property("CancelB", &F::CancelB);
  c.Method("WorkspaceBClick", &F::WorkspaceBClick);
  c.Method("ToolBClick", &F::ToolBClick);
  c.Method("ColorPBPaint", &F::ColorPBPaint);
  c.Method("RestoreBClick", &F::RestoreBClick);
}

TrptOptionsEditor::TrptOptionsEditor(rtl::TComponent* owner) : TrptBaseForm(owner) {
  // UpdateResouces looks the captions up by key, so the English texts go into the string table
  // before the form is set up.
  rptAddOptionsStrings();
  InitLibraryForm(this, QStringLiteral("TrptOptionsEditor"));
  // Created with the form as its owner, which is why the destructor does not delete it.
  ColorDialog = new ui::TColorDialog(this);
}

TrptOptionsEditor::~TrptOptionsEditor() = default;

// Some captions set here have a second use: Collect passes those of the labels and unit buttons on
// as field names for its messages. Changing "Gap between bands:" therefore also changes the text
// shown when a gap is refused.
void TrptOptionsEditor::UpdateResouces() {
  SetCaption(Res("3000"));
  GridGB->SetCaption(Res("3001"));
  TypeL->SetCaption(Res("3002"));
  SizeL->SetCaption(Res("3003"));
  DialogFormL->SetCaption(Res("3004"));
  OtherGB->SetCaption(Res("3005"));
  FontsGB->SetCaption(Res("3006"));
  CodeWindowL->SetCaption(Res("3007"));
  MemoEditorL->SetCaption(Res("3008"));
  CodeWindowSizeL->SetCaption(Res("3009"));
  MemoEditorSizeL->SetCaption(Res("3010"));
  ColorsGB->SetCaption(Res("3011"));
  GapL->SetCaption(Res("3012"));
  CMUnitL->SetCaption(Res("3013"));
  InchesUnitL->SetCaption(Res("3014"));
  PixelsUnitL->SetCaption(Res("3015"));
  DialogUnitL->SetCaption(Res("3016"));
  GapUnitL->SetCaption(Res("3017"));
  CMRB->SetCaption(Res("3018"));
  InchesRB->SetCaption(Res("3019"));
  PixelsRB->SetCaption(Res("3020"));
  ShowGridCB->SetCaption(Res("3021"));
  AlignGridCB->SetCaption(Res("3022"));
  EditAfterInsCB->SetCaption(Res("3023"));
  ObjectFontCB->SetCaption(Res("3024"));
  WorkspaceB->SetCaption(Res("3025"));
  ToolB->SetCaption(Res("3026"));
  LCDCB->SetCaption(Res("3027"));
  FreeBandsCB->SetCaption(Res("3028"));
  StartupCB->SetCaption(Res("3030"));
  RestoreB->SetCaption(Res("3031"));
  BandsCaptionsCB->SetCaption(Res("3032"));
  CodeGB->SetCaption(Res("6593"));
  ShowScriptVARCB->SetCaption(Res("6594"));
  ShowADDVARCB->SetCaption(Res("6595"));
  ShowRttiVARCB->SetCaption(Res("6596"));
  TBL->SetCaption(Res("6597"));
  GuidesStickCB->SetCaption(Res("6598"));
  GuidesAsAnchorCB->SetCaption(Res("6599"));
  OKB->SetCaption(Res("1"));
  CancelB->SetCaption(Res("2"));
}

void TrptOptionsEditor::DoShow() {
  // The dialog's own colour is the first of the user's colours.
  const gfx::TColor face = gfx::ColorToRGB(gfx::clBtnFace);
  // The colour is written as hex digits with the lowest byte first. A face colour of 0xF0C8A0
  // gives the digits A0C8F0; the padding to two digits keeps a byte such as 5 as "05", so that the
  // later bytes stay in place.
  ColorDialog->SetCustomColors({QStringLiteral("ColorA=%1%2%3")
                                    .arg(face & 0xFF, 2, 16, QLatin1Char('0'))
                                    .arg((face >> 8) & 0xFF, 2, 16, QLatin1Char('0'))
                                    .arg((face >> 16) & 0xFF, 2, 16, QLatin1Char('0'))
                                    .toUpper()});
  const QStringList fonts = QFontDatabase::families();
  QStringList sizes;
  for (int size : kFontSizes) sizes << QString::number(size);
  for (ui::TComboBox* box : {CodeWindowFontCB, MemoEditorFontCB}) box->SetItems(fonts);
  // The handler captures the box pointer by value, since the loop variable is gone by the time the
  // user picks a size.
  for (ui::TComboBox* box : {CodeWindowSizeCB, MemoEditorSizeCB}) {
    box->SetItems(sizes);
    // The size the user picks from the list is the box's text, which OK
    // reads.
    box->OnChange = [box](rtl::TObject*) { box->SetText(box->SelectedText()); };
  }
  // DialogFormE is not in this list: the grid step of dialog pages stays editable, and Collect
  // reads it whether or not the units are enabled.
  for (ui::TWinControl* c :
       std::initializer_list<ui::TWinControl*>{CMRB, InchesRB, PixelsRB, CME, InchesE, PixelsE})
    c->SetEnabled(UnitsEnabled);
  StartupCB->SetVisible(StartupVisible);
  // Fill looks the fonts and sizes up in the lists, so it has to run after they are loaded.
  // Without a record the controls are left as they are, and DoClose then writes nothing.
  if (Prefs) Fill(*Prefs);
  TrptBaseForm::DoShow();
}

void TrptOptionsEditor::Fill(const TrptDesignerPreferences& p) {
  CMRB->SetChecked(p.Units == duCM);
  InchesRB->SetChecked(p.Units == duInches);
  PixelsRB->SetChecked(p.Units == duPixels);
  CME->SetText(rptPreferenceFloat(p.Grid1));
  InchesE->SetText(rptPreferenceFloat(p.Grid2));
  PixelsE->SetText(rptPreferenceFloat(p.Grid3));
  DialogFormE->SetText(rptPreferenceFloat(p.Grid4));
  ShowGridCB->SetChecked(p.ShowGrid);
  AlignGridCB->SetChecked(p.GridAlign);
  GuidesStickCB->SetChecked(p.StickToGuides);
  GuidesAsAnchorCB->SetChecked(p.GuidesAsAnchor);
  // A font the screen does not have is still shown as the one in use.
  auto font = [](ui::TComboBox* box, const String& name) {
    if (box->IndexOf(name) < 0) box->AddItem(name);
    box->SetItemIndex(box->IndexOf(name));
  };
  font(CodeWindowFontCB, p.ScriptFontName);
  font(MemoEditorFontCB, p.MemoFontName);
  // The sizes in force shown picked in their lists (added when a list
  // lacks them).
  auto size = [](ui::TComboBox* box, int value) {
    const String text = QString::number(value);
    if (box->IndexOf(text) < 0) box->AddItem(text);
    box->SetItemIndex(box->IndexOf(text));
    // Collect reads a size from the box's text but a font from its selected item, so a size needs
    // its text set as well as its index.
    box->SetText(text);
  };
  size(CodeWindowSizeCB, p.ScriptFontSize);
  size(MemoEditorSizeCB, p.MemoFontSize);
  ObjectFontCB->SetChecked(p.UseObjectFont);
  FWColor = p.WorkspaceColor;
  FTColor = p.ToolsColor;
  LCDCB->SetChecked(p.GridLCD);
  EditAfterInsCB->SetChecked(p.EditAfterInsert);
  FreeBandsCB->SetChecked(p.FreeBands);
  GapE->SetText(QString::number(p.BandsGap));
  BandsCaptionsCB->SetChecked(p.ShowBandCaptions);
  StartupCB->SetChecked(p.ShowStartup);
  // One bit per completion source. A negative value, which stands for the code editor's own
  // choice, is shown as 7, with the three boxes ticked. A value of 5 (4 + 1) ticks ShowRttiVARCB
  // and ShowADDVARCB and leaves ShowScriptVARCB clear.
  const auto sources = p.ShowInCodeComplition < 0 ? 7u : unsigned(p.ShowInCodeComplition);
  ShowRttiVARCB->SetChecked(sources & 1u);
  ShowScriptVARCB->SetChecked(sources & 2u);
  ShowADDVARCB->SetChecked(sources & 4u);
  TBE->SetText(QString::number(p.TabStops));
  // The colours are plain members, so setting them redraws nothing; the samples have to be told to
  // repaint.
  WorkspacePB->Invalidate();
  ToolPB->Invalidate();
}

// Fills `p` field by field and stops at the first refused value, so after false `p` is partly
// changed and must be a scratch copy. It must also start as a copy of the current settings,
// because fields that are skipped below keep what it holds. `bad` is the edit to return to, or
// null when the value came from a combo box.
bool TrptOptionsEditor::Collect(TrptDesignerPreferences& p, String& message,
                                ui::TEdit*& bad) const {
  auto step = [&](ui::TEdit* edit, const String& field, rtl::Extended low, rtl::Extended high,
                  rtl::Extended& value) {
    const String text = edit->Text().trimmed();
    // -1 lies below the lower bounds used here, so text that does not parse fails the same range
    // check as a number that is too small.
    rtl::Extended v = -1;
    if (rptIsFloat(text)) {
      try {
        v = rptParseFloat(text);
      } catch (const rtl::Exception&) {
        v = -1;
      }
    }
    // The bounds themselves are accepted: for centimetres 10 passes, while 10.5 and 0.005 are
    // refused. The finite test is needed for NaN, which would slip through because both
    // comparisons with it are false.
    if (!std::isfinite(double(v)) || v < low || v > high) {
      message = Bad(text, field);
      bad = edit;
      return false;
    }
    value = v;
    return true;
  };
  // Takes the text apart from the edit because the size boxes are combo boxes and pass null for
  // `edit`. An empty text or "4.5" is no whole number to toInt and is refused like one out of
  // range.
  auto whole = [&](const String& text0, ui::TEdit* edit, const String& field, int low, int high,
                   int& value) {
    const String text = text0.trimmed();
    bool ok = false;
    const int v = text.toInt(&ok);
    if (!ok || v < low || v > high) {
      message = Bad(text, field);
      bad = edit;
      return false;
    }
    value = v;
    return true;
  };
  if (!step(DialogFormE, DialogFormL->Caption(), 1, 400, p.Grid4)) return false;
  // With the units locked, `p` keeps its unit and its first three grid steps, and their edits are
  // not checked.
  if (UnitsEnabled) {
    // The steps of the three units are checked whichever unit is chosen, since they are stored
    // side by side: a centimetre step of 0 is refused even when inches are selected.
    if (!step(CME, CMRB->Caption(), 0.01L, 10, p.Grid1) ||
        !step(InchesE, InchesRB->Caption(), 0.01L, 4, p.Grid2) ||
        !step(PixelsE, PixelsRB->Caption(), 1, 400, p.Grid3))
      return false;
    p.Units = InchesRB->Checked() ? duInches : PixelsRB->Checked() ? duPixels : duCM;
  }
  p.ShowGrid = ShowGridCB->Checked();
  p.GridAlign = AlignGridCB->Checked();
  p.EditAfterInsert = EditAfterInsCB->Checked();
  p.ShowBandCaptions = BandsCaptionsCB->Checked();
  // A hidden box was not offered to the user, so its state must not replace the stored setting.
  if (StartupCB->Visible()) p.ShowStartup = StartupCB->Checked();
  p.FreeBands = FreeBandsCB->Checked();
  // Unlike a grid step, a gap may be 0, which leaves no space between bands.
  if (!whole(GapE->Text(), GapE, GapL->Caption(), 0, 200, p.BandsGap)) return false;
  p.ScriptFontName = CodeWindowFontCB->SelectedText();
  if (!whole(CodeWindowSizeCB->Text(), nullptr, CodeWindowL->Caption(), 1, 200, p.ScriptFontSize))
    return false;
  p.MemoFontName = MemoEditorFontCB->SelectedText();
  if (!whole(MemoEditorSizeCB->Text(), nullptr, MemoEditorL->Caption(), 1, 200, p.MemoFontSize))
    return false;
  p.UseObjectFont = ObjectFontCB->Checked();
  p.StickToGuides = GuidesStickCB->Checked();
  p.GuidesAsAnchor = GuidesAsAnchorCB->Checked();
  // The reverse of the bits in Fill. The result is between 0 and 7, so a stored -1 does not
  // survive OK: with the boxes untouched it becomes 7.
  p.ShowInCodeComplition = (ShowRttiVARCB->Checked() ? 1 : 0) |
                           (ShowScriptVARCB->Checked() ? 2 : 0) | (ShowADDVARCB->Checked() ? 4 : 0);
  if (!whole(TBE->Text(), TBE, TBL->Caption(), 1, 32, p.TabStops)) return false;
  p.WorkspaceColor = FWColor;
  p.ToolsColor = FTColor;
  p.GridLCD = LCDCB->Checked();
  return true;
}

void TrptOptionsEditor::DoClose(ui::TCloseAction& action) {
  TrptBaseForm::DoClose(action);
  if (ModalResult() != ui::mrOk || !Prefs) return;
  TrptDesignerPreferences p = *Prefs;
  String message;
  ui::TEdit* bad = nullptr;
  if (!Collect(p, message, bad)) {
    rptShowError(message);
    // `bad` is null when a font size was refused; then the message alone names the field.
    if (bad && bad->CanFocus()) {
      bad->SetFocus();
      bad->SelectAll();
    }
    // Both steps belong together: caNone keeps the window open, and clearing the modal result
    // takes back the OK that was just refused.
    action = ui::caNone;
    SetModalResult(ui::mrNone);
    return;
  }
  *Prefs = p;
}

// `color` is FWColor or FTColor, passed by reference, so a pick changes the dialog's working
// colour and reaches the record on OK. Cancelling the colour dialog leaves it unchanged.
void TrptOptionsEditor::PickColor(gfx::TColor& color, ui::TPaintBox* sample) {
  ColorDialog->SetColor(color);
  if (ColorDialog->Execute()) color = ColorDialog->Color();
  sample->Invalidate();
}

void TrptOptionsEditor::WorkspaceBClick(rtl::TObject*) { PickColor(FWColor, WorkspacePB); }
void TrptOptionsEditor::ToolBClick(rtl::TObject*) { PickColor(FTColor, ToolPB); }

// Serves both samples; the sender tells which colour to draw, and a box other than WorkspacePB
// gets the tool windows' colour.
void TrptOptionsEditor::ColorPBPaint(rtl::TObject* sender) {
  auto* box = dynamic_cast<ui::TPaintBox*>(sender);
  if (!box || !box->Canvas()) return;
  gfx::TCanvas& c = *box->Canvas();
  c.Pen()->SetColor(kSampleFrame);
  c.Brush()->SetColor(box == WorkspacePB ? FWColor : FTColor);
  c.Rectangle(gfx::TRect{0, 0, 161, 21});
}

void TrptOptionsEditor::RestoreBClick(rtl::TObject*) {
  if (!OnRestoreDefaults || !Prefs) return;
  // The defaults are shown and then taken as if typed: OK writes them.
  Fill(OnRestoreDefaults());
  // Closing with mrOk leads to DoClose, so the defaults pass through Collect and its range checks
  // too.
  SetModalResult(ui::mrOk);
}

bool rptEditDesignerOptions(rtl::TComponent* owner, TrptDesignerPreferences& prefs,
                            bool unitsEnabled, bool startupVisible,
                            std::function<TrptDesignerPreferences()> restoreDefaults) {
  auto* dialog = new TrptOptionsEditor(owner);
  dialog->Prefs = &prefs;
  dialog->UnitsEnabled = unitsEnabled;
  dialog->StartupVisible = startupVisible;
  dialog->OnRestoreDefaults = std::move(restoreDefaults);
  // The result is kept in a local because the dialog is freed before returning.
  const bool ok = dialog->ShowModal() == ui::mrOk;
  dialog->Free();
  return ok;
}

}  // namespace rpt
