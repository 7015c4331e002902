/*
 * Gives forms a stored state and a resolution they follow, and offers the same saving and
 * restoring for plain forms and toolbars. FPrefEvent decides when TrptBaseForm loads and saves: at
 * creation and destruction, or around showing and closing. ProcessPreferences finds the storage
 * and calls the load, save or clear step. A resolution change arrives as WM_DPICHANGED; before the
 * first showing it is only noted in FSavedPPI, and SetVisible sends it again afterwards. Sizes are
 * stored at the base resolution, so they have to be scaled on the way in and out.
 */
#include "report/widgets/baseform.h"

#include <cmath>

#include "platform/graphics/graphics.h"
#include "platform/rtl/custominifile.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/published.h"
#include "platform/ui/application.h"
#include "platform/ui/controlbar.h"
#include "platform/ui/keys.h"
#include "platform/ui/toolbar.h"
#include "report/model/resources.h"
#include "report/model/utils.h"
#include "report/widgets/helpcommand.h"
#include "report/widgets/toolbarrows.h"
#include "report/widgets/windowppi.h"

namespace rpt {

RTL_DEFINE_ENUM(TrptPreferencesAction, "rpPaLoad", "rpPaSave", "rpPaRestore")
RTL_DEFINE_ENUM(TrptPreferencesType, "rpPtFormPos", "rpPtFormSize", "rpPtFormVisibility",
                "rpPtFormDockInfo", "rpPtFormDockPos", "rpPtFormDockSize", "rpPtFormCustom")
RTL_DEFINE_ENUM(TrptPreferencesLoadEvent, "peAtCreate", "peAtShowOnce", "peAtShow")

String rptGetStr(const String& name) { return rptGetResources()->Get(name); }

namespace {

int ScreenPPI() { return rptGetWindowPPI(nullptr); }

// Rounds to the nearest whole number, halves away from zero: 101 at a factor of 1.5 is 151.5 and
// gives 152.
int Scaled(int value, double factor) { return int(std::lround(value * factor)); }

// True when a corner of the rectangle lies on one of the monitors.
bool OnSomeMonitor(const gfx::TRect& r) {
  // Without a screen object there is nothing to test against, so the rectangle is accepted.
  if (!ui::Screen) return true;
  for (int i = 0; i < ui::Screen->MonitorCount(); ++i) {
    const gfx::TRect m = ui::Screen->MonitorBounds(i);
    // Only the top-left and bottom-right corners are tested; a rectangle that merely crosses a
    // monitor with its middle counts as off screen.
    if (m.Contains(gfx::Point(r.Left, r.Top)) || m.Contains(gfx::Point(r.Right, r.Bottom)))
      return true;
  }
  return false;
}

// The windowed control `name` names from `owner`; nothing when the name
// finds nothing; a component of another kind is an invalid cast.
ui::TWinControl* FindDockTarget(rtl::TComponent* owner, const String& name) {
  if (name.isEmpty() || !owner) return nullptr;
  rtl::TComponent* found = rptFindComponentByPath(owner, name);
  if (!found) return nullptr;
  auto* control = dynamic_cast<ui::TWinControl*>(found);
  if (!control) throw rtl::EInvalidCast(QStringLiteral("Invalid class typecast"));
  return control;
}

// A control without a parent gives an empty name, which FindDockTarget later reads as no dock
// site.
String DockName(const ui::TControl* control) {
  return control->Parent() ? control->Parent()->Name() : String();
}

}  // namespace

// ------------------------------------------------------------ TrptBaseForm --

RTL_CLASS_INFO(TrptBaseForm, ui::TForm)
void TrptBaseForm::DescribeClass(rtl::TClassBuilder<TrptBaseForm>& c) {
  c.Property("IsPPIChanging", &TrptBaseForm::IsPPIChanging);
}

TrptBaseForm::TrptBaseForm(rtl::TComponent* owner) : ui::TForm(owner) {}

// FPrefIsSaved keeps this from saving again after DoDestroy has done so. The call goes through
// SafeCall because an exception leaving a destructor would end the program.
TrptBaseForm::~TrptBaseForm() {
  // A form deleted without Free still saves what it has to (with the base
  // form's own steps: the descendant is gone by now).
  if (Created() && !FPrefIsSaved && (FPrefEvent == peAtCreate || FPrefEvent == peAtShowOnce))
    ui::SafeCall([this] { ProcessPreferences(rpPaSave); });
}

// Zero means that no resolution has been applied to the form yet; the screen's stands in until
// then.
int TrptBaseForm::CurrentFormPPI() const {
  return FCurrentFormPPI != 0 ? FCurrentFormPPI : ScreenPPI();
}

// The separate flag lets an empty set be a choice of its own: a form given one stores nothing,
// while a form given none uses its defaults.
TrptPreferencesTypes TrptBaseForm::Preferences() const {
  return FPreferencesSet ? FPreferences : DefaultPreferences();
}

// The flag is cleared first, so a nested call made during UpdateFormPPI returns at once and
// nothing is scaled twice. FCurrentFormPPI changes last, so UpdateFormPPI can still see the old
// resolution.
void TrptBaseForm::ApplyPPIOnce(int ppi) {
  if (!FNeedUpdatePPI) return;
  FNeedUpdatePPI = false;
  UpdateFormPPI(ppi);
  FCurrentFormPPI = ppi;
}

void TrptBaseForm::UpdateFormPPI(int newPPI) { rptGetResources()->SetImagesPPI(newPPI); }

void TrptBaseForm::ChangeScale(int m, int d) {
  if (m == d) return;
  // The flag has to be raised here, because ApplyPPIOnce does nothing without it.
  FNeedUpdatePPI = true;
  ApplyPPIOnce(d);
}

// The end of construction: the window description is loaded.
void TrptBaseForm::DoCreate() {
  BeginPPIChange();
  // The resolution is settled before the preferences are read, since LoadFormPreferences scales
  // stored sizes by it. The inherited step comes last and so finds the form with its stored
  // bounds.
  ApplyPPIOnce(ScreenPPI());
  EndPPIChange();
  if (FPrefEvent == peAtCreate) ProcessPreferences(rpPaLoad);
  ui::TForm::DoCreate();
}

// With peAtShow each showing loads again. With peAtShowOnce loading stops once FPrefIsLoaded is
// set, which needs a storage; without one the next showing tries again.
bool TrptBaseForm::ShouldLoadAtShow() const {
  return FPrefEvent == peAtShow || (FPrefEvent == peAtShowOnce && !FPrefIsLoaded);
}

// Hiding, or showing a form that is already visible, goes straight to the inherited method. A real
// showing loads preferences and resources first, shows the form, and then deals with a resolution
// change that came too early.
void TrptBaseForm::SetVisible(bool value) {
  if (!value || Visible() || FShowing) {
    // Asked to show while it is being shown (stored visibility): it shows.
    if (!(value && FShowing)) ui::TForm::SetVisible(value);
    return;
  }
  EnsureCreated();
  // Loading the preferences may call SetVisible with the stored value. The flag stops that call
  // from starting a second showing, and the form is shown at the end even if the stored value was
  // false.
  FShowing = true;
  try {
    if (ShouldLoadAtShow()) ProcessPreferences(rpPaLoad);
    UpdateResouces();
    // When a change is waiting in FSavedPPI, scaling is left to the message sent below; doing it
    // here as well would scale the form twice.
    if (FNeedUpdatePPI && FSavedPPI == 0) ApplyPPIOnce(CurrentFormPPI());
  } catch (...) {
    FShowing = false;
    throw;
  }
  FShowing = false;
  ui::TForm::SetVisible(true);
  // Must be set before the message goes out, because DpiChanged only notes the resolution of a
  // form that has not been shown.
  FShowed = true;
  if (FSavedPPI != 0) {
    const int ppi = FSavedPPI;
    // The suggested bounds keep the position and scale the size. With 144 waiting on a screen of
    // 96 the factor is 1.5, and a form of 800 by 600 is offered 1200 by 900.
    const double factor = double(ppi) / ScreenPPI();
    gfx::TRect r = gfx::Bounds(Left(), Top(), Scaled(Width(), factor), Scaled(Height(), factor));
    // Cleared before Perform, since DpiChanged does not rescale while a change is still waiting;
    // the local copy keeps the value for the message.
    FSavedPPI = 0;
    Perform(WM_DPICHANGED, ui::MakeLParam(ppi, ppi), reinterpret_cast<std::intptr_t>(&r));
  }
}

void TrptBaseForm::DoClose(ui::TCloseAction& action) {
  ui::TForm::DoClose(action);
  // With caNone the form stays open, so there is nothing to save yet.
  if (action == ui::caNone) return;
  // With peAtShow every close saves; with peAtShowOnce only closes up to the first successful save
  // do.
  if (FPrefEvent == peAtShow || (FPrefEvent == peAtShowOnce && !FPrefIsSaved))
    ProcessPreferences(rpPaSave);
}

// Catches forms that were never closed, and those whose earlier save failed. It runs before the
// inherited step, while the form still has its state.
void TrptBaseForm::DoDestroy() {
  if (!FPrefIsSaved && (FPrefEvent == peAtCreate || FPrefEvent == peAtShowOnce))
    ProcessPreferences(rpPaSave);
  ui::TForm::DoDestroy();
}

void TrptBaseForm::WndProc(ui::TMessage& message) {
  if (message.Msg == WM_DPICHANGED) {
    // The message is not passed on to the inherited handler; DpiChanged sets the suggested bounds
    // itself.
    DpiChanged(message);
    return;
  }
  ui::TForm::WndProc(message);
}

void TrptBaseForm::KeyDown(rtl::Word& key, ui::TShiftState shift) {
  ui::TForm::KeyDown(key, shift);
  // F1 reaches the window when neither the focused control nor the
  // window's own keys took it.
  if (key != ui::VK_F1 || shift != ui::TShiftState{} || !OffersLibraryHelp()) return;
  // Zero marks the key as used, so that nothing handles it again after the help is shown.
  key = 0;
  rptShowHelp(this);
}

// A non-null FUpdatingPPI means that a change is in progress. Messages arriving in that time are
// put into it and replayed when the current one is done.
void TrptBaseForm::DpiChanged(ui::TMessage& message) {
  const auto* suggested = reinterpret_cast<const gfx::TRect*>(message.LParam);
  if (FUpdatingPPI) {
    // Only the last change that arrives meanwhile is kept.
    FUpdatingPPI->Msg = message.Msg;
    FUpdatingPPI->WParam = message.WParam;
    // The rectangle is copied because the pointer in LParam belongs to the sender and need not
    // outlive the message.
    if (suggested) FUpdatingPPI->FormRect = *suggested;
    return;
  }
  FUpdatingPPI = std::make_unique<TrptMessageObject>();
  auto replayDeferred = [this] {
    // Moving the object out empties FUpdatingPPI before the replay; otherwise the replayed message
    // would be deferred again. Msg tells whether anything was deferred at all.
    std::unique_ptr<TrptMessageObject> deferred = std::move(FUpdatingPPI);
    if (deferred && deferred->Msg == WM_DPICHANGED)
      Perform(WM_DPICHANGED, deferred->WParam,
              reinterpret_cast<std::intptr_t>(&deferred->FormRect));
  };
  try {
    // Both halves of WParam carry the resolution, one for each axis, and the high one is read:
    // MakeLParam(144, 144) gives 144.
    const int newPPI = ui::HiWord(message.WParam);
    if (!FShowed) {
      FSavedPPI = newPPI;
    } else {
      if (newPPI != FCurrentFormPPI) BeginPPIChange();
      // The platform's part: the window takes the suggested bounds.
      if (suggested)
        SetBounds(suggested->Left, suggested->Top, suggested->Width(), suggested->Height());
      // When the resolution is already the current one, only the bounds are taken and nothing is
      // rescaled.
      if (newPPI != FCurrentFormPPI && FSavedPPI == 0) {
        UpdateFormPPI(newPPI);
        FCurrentFormPPI = newPPI;
        UpdateResouces();
        // Docked tool windows follow.
        std::function<void(ui::TWinControl*)> tell = [&](ui::TWinControl* parent) {
          for (int i = 0; i < parent->ControlCount(); ++i) {
            auto* child = dynamic_cast<ui::TWinControl*>(parent->Controls(i));
            if (!child) continue;
            if (dynamic_cast<ui::TCustomForm*>(child))
              child->Perform(message.Msg, message.WParam, message.LParam);
            // The walk continues inside a control whether or not it is a form, so a form docked
            // several levels down is reached too.
            tell(child);
          }
        };
        tell(this);
        EndPPIChange();
        ResetLayout();
      }
    }
  } catch (...) {
    // The replay is needed after a failure as well: it also resets FUpdatingPPI, without which
    // later changes would be stored and not carried out.
    replayDeferred();
    throw;
  }
  replayDeferred();
}

String TrptBaseForm::GetFormSection() const { return QStringLiteral("Form5.") + ClassName(); }

// Asks the parent form first and then the owner, so a docked form shares the storage of its host.
// A form with neither gets null, and ProcessPreferences then does nothing.
std::unique_ptr<rtl::TCustomIniFile> TrptBaseForm::GetPreferencesStorage() {
  if (auto* form = dynamic_cast<TrptBaseForm*>(Parent())) return form->GetPreferencesStorage();
  if (auto* form = dynamic_cast<TrptBaseForm*>(Owner())) return form->GetPreferencesStorage();
  return nullptr;
}

void TrptBaseForm::ProcessPreferences(TrptPreferencesAction action) {
  if (Preferences().Empty()) return;
  std::unique_ptr<rtl::TCustomIniFile> storage = GetPreferencesStorage();
  if (!storage) return;
  switch (action) {
    case rpPaLoad:
      LoadFormPreferences(*storage);
      FPrefIsLoaded = true;
      break;
    case rpPaSave:
      try {
        SaveFormPreferences(*storage);
        // Set only after a save that went through. After a failure it stays as it was, so a later
        // close or destruction can try again.
        FPrefIsSaved = true;
      } catch (...) {
        // A storage that cannot take the values is cleared of the form's.
        try {
          ClearFormPreferences(*storage);
        } catch (...) {
        }
      }
      break;
    case rpPaRestore:
      // Only the stored values are removed; the form on screen keeps its present state.
      ClearFormPreferences(*storage);
      break;
  }
}

namespace {
// Replaces a form's preference set for a while.
struct TPreferencesSwap {
  // The old set is read before the new one is put in, and the destructor puts it back even when
  // loading or saving throws.
  TPreferencesSwap(TrptBaseForm* form, TrptPreferencesTypes types)
      : Form(form), Old(form->Preferences()) {
    form->SetPreferences(types);
  }
  ~TPreferencesSwap() { Form->SetPreferences(Old); }
  TrptBaseForm* Form;
  TrptPreferencesTypes Old;
};
}  // namespace

void TrptBaseForm::ProcessPreferences(TrptPreferencesAction action, TrptPreferencesTypes types) {
  const TPreferencesSwap swap(this, types);
  ProcessPreferences(action);
}

// Works on the storage it is given and leaves FPrefIsLoaded alone, unlike the way through
// ProcessPreferences.
void TrptBaseForm::LoadFormPrefType(rtl::TCustomIniFile& storage, TrptPreferencesTypes types) {
  const TPreferencesSwap swap(this, types);
  LoadFormPreferences(storage);
}

void TrptBaseForm::SaveFormPrefType(rtl::TCustomIniFile& storage, TrptPreferencesTypes types) {
  const TPreferencesSwap swap(this, types);
  SaveFormPreferences(storage);
}

void TrptBaseForm::LoadFormPreferences(rtl::TCustomIniFile& storage) {
  const String section = GetFormSection();
  const TrptPreferencesTypes prefs = Preferences();
  // The bounds of an MDI child are not restored; its docking and visibility still are.
  if (FormStyle() != ui::fsMDIChild) {
    if (storage.ReadBool(section, QStringLiteral("Maximized"), false)) {
      SetWindowState(ui::wsMaximized);
    } else {
      // The present bounds serve as defaults, so a value missing from the storage, or left out of
      // the set, changes nothing.
      int left = Left(), top = Top(), width = Width(), height = Height();
      if (prefs.Contains(rpPtFormPos)) {
        left = storage.ReadInteger(section, QStringLiteral("Left"), left);
        top = storage.ReadInteger(section, QStringLiteral("Top"), top);
      }
      if (prefs.Contains(rpPtFormSize)) {
        width = storage.ReadInteger(section, QStringLiteral("Width"), width);
        height = storage.ReadInteger(section, QStringLiteral("Height"), height);
      }
      // Stored sizes are at the base resolution; positions are device
      // pixels unless the form's resolution is not the screen's.
      const double factor = double(CurrentFormPPI()) / rptBasePPI;
      if (CurrentFormPPI() != ScreenPPI()) {
        // A value still equal to the present one is taken as not stored and is left unscaled, as
        // it is in device pixels already.
        if (left != Left()) left = Scaled(left, factor);
        if (top != Top()) top = Scaled(top, factor);
      }
      if (width != Width()) width = Scaled(width, factor);
      if (height != Height()) height = Scaled(height, factor);
      const gfx::TRect r = gfx::Bounds(left, top, width, height);
      // Bounds that lie on no monitor, for example after a screen was unplugged, are dropped and
      // the form stays where it is.
      if (OnSomeMonitor(r)) SetBounds(left, top, width, height);
    }
  }
  if (prefs.Contains(rpPtFormDockInfo))
    if (ui::TWinControl* site =
            FindDockTarget(Owner(), storage.ReadString(section, QStringLiteral("Dock5"), String())))
      SetParent(site);
  // Visibility comes last, so that the form appears with its bounds and parent already in place.
  if (prefs.Contains(rpPtFormVisibility))
    SetVisible(storage.ReadBool(section, QStringLiteral("Visible"), true));
}

// Writes the whole state whatever the preference set holds; the set is consulted only on loading.
void TrptBaseForm::SaveFormPreferences(rtl::TCustomIniFile& storage) {
  SaveFormState(storage, this, double(CurrentFormPPI()) / rptBasePPI);
}

// ------------------------------------------------ TrptBaseLoadSavePrefForm --

RTL_CLASS_INFO(TrptBaseLoadSavePrefForm, TrptBaseForm)
void TrptBaseLoadSavePrefForm::DescribeClass(rtl::TClassBuilder<TrptBaseLoadSavePrefForm>&) {}

TrptPreferencesTypes TrptBaseLoadSavePrefForm::DefaultPreferences() const {
  return {rpPtFormPos, rpPtFormSize, rpPtFormCustom};
}

// ---------------------------------------------------------- free functions --

void SendPPIMessage(ui::TWinControl* control, int newPPI) {
  if (!control) return;
  const double factor = double(newPPI) / ScreenPPI();
  gfx::TRect r = gfx::Bounds(control->Left(), control->Top(), Scaled(control->Width(), factor),
                             Scaled(control->Height(), factor));
  // Marks the form as shown, so that DpiChanged carries the change out now instead of keeping it
  // for the first showing.
  if (auto* form = dynamic_cast<TrptBaseForm*>(control)) form->FShowed = true;
  control->Perform(WM_DPICHANGED, ui::MakeLParam(newPPI, newPPI),
                   reinterpret_cast<std::intptr_t>(&r));
}

// Positions are written as they are and sizes are divided by the scale: at 1.5 a width of 600 is
// stored as 400.
void SaveFormState(rtl::TCustomIniFile& storage, ui::TCustomForm* form, double scale) {
  // A library form may name its section otherwise.
  auto* base = dynamic_cast<TrptBaseForm*>(form);
  const String section =
      base ? base->GetFormSection() : QStringLiteral("Form5.") + form->ClassName();
  storage.WriteInteger(section, QStringLiteral("Left"), form->Left());
  storage.WriteInteger(section, QStringLiteral("Top"), form->Top());
  storage.WriteBool(section, QStringLiteral("Maximized"), form->WindowState() == ui::wsMaximized);
  storage.WriteBool(section, QStringLiteral("Visible"), form->Visible());
  storage.WriteString(section, QStringLiteral("Dock5"), DockName(form));
  storage.WriteInteger(section, QStringLiteral("Width"), Scaled(form->Width(), 1 / scale));
  storage.WriteInteger(section, QStringLiteral("Height"), Scaled(form->Height(), 1 / scale));
}

void RestoreFormState(rtl::TCustomIniFile& storage, ui::TCustomForm* form, double scale) {
  const String section = QStringLiteral("Form5.") + form->ClassName();
  if (form->FormStyle() != ui::fsMDIChild) {
    if (storage.ReadBool(section, QStringLiteral("Maximized"), false)) {
      form->SetWindowState(ui::wsMaximized);
    } else {
      form->SetLeft(storage.ReadInteger(section, QStringLiteral("Left"), form->Left()));
      form->SetTop(storage.ReadInteger(section, QStringLiteral("Top"), form->Top()));
      // Minus one stands for a missing value, which leaves the present size alone; a stored size
      // is multiplied by the scale.
      const int width = storage.ReadInteger(section, QStringLiteral("Width"), -1);
      const int height = storage.ReadInteger(section, QStringLiteral("Height"), -1);
      if (width >= 0) form->SetWidth(Scaled(width, scale));
      if (height >= 0) form->SetHeight(Scaled(height, scale));
    }
  }
  if (ui::TWinControl* site = FindDockTarget(
          form->Owner(), storage.ReadString(section, QStringLiteral("Dock5"), String())))
    form->SetParent(site);
  // Forms with "designer" in their class name, in any letter case, are neither shown nor hidden
  // here.
  if (!form->ClassName().contains(QLatin1String("Designer"), Qt::CaseInsensitive))
    storage.ReadBool(section, QStringLiteral("Visible"), true) ? form->Show() : form->Hide();
}

// The resolution becomes part of the name only above the base one. A toolbar named Main gets
// "ToolBar5.Main" at the base, and "ToolBar5.144.Main" if 144 lies above it.
String ToolbarSection(const ui::TToolBar* toolbar, int ppi) {
  String section = QStringLiteral("ToolBar5.");
  if (ppi > rptBasePPI) section += QString::number(ppi) + QLatin1Char('.');
  return section + toolbar->Name();
}

void SaveToolbarState(rtl::TCustomIniFile& storage, ui::TToolBar* toolbar, double scale) {
  const String section = ToolbarSection(toolbar, rptBasePPI);
  // A band of a control bar floats in a window of the bar's; its row is
  // kept as a top edge in rows of a fixed height (toolbarrows.h), whatever
  // the heights of the rows before it and the row height of the screen.
  ui::TControlBar* bar = ui::TControlBar::BarOf(toolbar);
  ui::TWinControl* host = bar ? bar->FloatingHost(toolbar) : nullptr;
  const bool docked = bar && !host;
  storage.WriteBool(section, QStringLiteral("Float"), toolbar->Floating() || host);
  storage.WriteBool(section, QStringLiteral("Visible"), toolbar->Visible());
  // A floating band takes its position from the window around it, while the size below comes from
  // the toolbar itself.
  const int left = host ? host->Left() : toolbar->Left();
  const int top = docked ? rptKeptToolbarTop(bar->BandRow(toolbar))
                         : Scaled(host ? host->Top() : toolbar->Top(), 1 / scale);
  storage.WriteInteger(section, QStringLiteral("Left"), Scaled(left, 1 / scale));
  storage.WriteInteger(section, QStringLiteral("Top"), top);
  storage.WriteInteger(section, QStringLiteral("Width"), Scaled(toolbar->Width(), 1 / scale));
  storage.WriteInteger(section, QStringLiteral("Height"), Scaled(toolbar->Height(), 1 / scale));
  // Written only when a control bar is the parent; otherwise a name stored earlier stays as it is.
  if (dynamic_cast<ui::TControlBar*>(toolbar->Parent()))
    storage.WriteString(section, QStringLiteral("Dock5"), toolbar->Parent()->Name());
}

void RestoreToolbarState(rtl::TCustomIniFile& storage, ui::TToolBar* toolbar, int ppi) {
  const String section = ToolbarSection(toolbar, ppi);
  ui::TControlBar* from = ui::TControlBar::BarOf(toolbar);
  ui::TWinControl* host = from ? from->FloatingHost(toolbar) : nullptr;
  const int left =
      storage.ReadInteger(section, QStringLiteral("Left"), host ? host->Left() : toolbar->Left());
  const int top =
      storage.ReadInteger(section, QStringLiteral("Top"), host ? host->Top() : toolbar->Top());
  const int width = storage.ReadInteger(section, QStringLiteral("Width"), toolbar->Width());
  const int height = storage.ReadInteger(section, QStringLiteral("Height"), toolbar->Height());
  // The toolbar is hidden while it moves. A band is hidden through its bar, and the end of the
  // function sets the stored visibility.
  if (from)
    from->SetBandVisible(toolbar, false);
  else
    toolbar->Hide();
  if (storage.ReadBool(section, QStringLiteral("Float"), false)) {
    if (from)
      from->FloatBand(toolbar, gfx::Bounds(left, top, width, height));
    else
      toolbar->ManualFloat(gfx::Bounds(left, top, width, height));
  } else {
    // Without a stored name the present bar or parent is taken, so the toolbar stays where it is
    // docked.
    const String dock = storage.ReadString(section, QStringLiteral("Dock5"),
                                           from ? from->Name() : DockName(toolbar));
    rtl::TComponent* owner = toolbar->Owner();
    rtl::TComponent* found = owner && !dock.isEmpty() ? owner->FindComponent(dock) : nullptr;
    ui::TControlBar* bar = nullptr;
    if (found) {
      bar = dynamic_cast<ui::TControlBar*>(found);
      if (!bar) throw rtl::EInvalidCast(QStringLiteral("Invalid class typecast"));
    }
    // The row its top edge names, at the row height of this screen.
    const auto rowTop = [top](const ui::TControlBar* in) {
      // Turns the stored top edge into a row number, and that into pixels: row 2 in a bar with
      // rows of 30 starts at 60.
      return rptKeptToolbarRow(top) * in->RowSize();
    };
    if (from && (!bar || bar == from)) {
      // Back into its own bar (from its window, when it floats).
      toolbar->SetBounds(toolbar->Left(), toolbar->Top(), width, height);
      from->PlaceBand(toolbar, left, rowTop(from));
    } else if (from && bar) {
      // Into another bar of the window, from its own.
      from->HandOverBand(toolbar, bar);
      toolbar->SetBounds(toolbar->Left(), toolbar->Top(), width, height);
      bar->PlaceBand(toolbar, left, rowTop(bar));
    } else {
      // The toolbar is in no bar yet. It is docked if a bar was found, and otherwise just takes
      // the stored bounds with the top edge unconverted.
      if (bar && bar != toolbar->Parent()) toolbar->ManualDock(bar);
      toolbar->SetBounds(left, bar ? rowTop(bar) : top, width, height);
      if (bar) bar->PlaceBand(toolbar, left, rowTop(bar));
    }
  }
  const bool visible = storage.ReadBool(section, QStringLiteral("Visible"), true);
  // The bar is looked up again because the toolbar may have left the one it started in.
  if (ui::TControlBar* bar = ui::TControlBar::BarOf(toolbar))
    bar->SetBandVisible(toolbar, visible);
  else
    toolbar->SetVisible(visible);
}

}  // namespace rpt
