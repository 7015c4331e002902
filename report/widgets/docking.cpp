/*
 * Keeps controls in step with their window's resolution and lets tool windows dock into a site
 * that can be resized or collapsed. Resolution messages pass through the window procedure to a
 * follower, which calls the control's change hook and then stores the new value. A dock site owns
 * its splitter but places it in its own parent: the splitter changes the site's size, and the site
 * positions the splitter in UpdateAlign. In docking, DockOver remembers a size and DockDrop uses
 * it. Save and restore carry the client names and sizes through an ini store.
 */
#include "report/widgets/docking.h"

#include <QByteArray>
#include <QWidget>
#include <algorithm>
#include <cmath>

#include "platform/graphics/canvas.h"
#include "platform/rtl/custominifile.h"
#include "platform/rtl/published.h"
#include "report/widgets/baseform.h"
#include "report/widgets/windowppi.h"

namespace rpt {

namespace {
int Round(double v) { return int(std::lround(v)); }
constexpr int kHandZone = 20;
constexpr int kSplitterGap = 6;
}  // namespace

// --------------------------------------------------------- DPI-aware bases --

TrptPPIFollower::TrptPPIFollower() : FCurrentPPI(rptGetWindowPPI(nullptr)) {}

float TrptPPIFollower::GetScale() const { return float(FCurrentPPI) / rptBasePPI; }
float TrptPPIFollower::GetReleativeScale() const {
  return float(FCurrentPPI) / rptGetWindowPPI(nullptr);
}

// The hook runs before FCurrentPPI is stored, so inside it CurrentPPI is still the old value and
// new / old gives the factor to resize by, such as 144 / 96 = 1.5. A zero WParam carries no
// resolution, and the window is asked instead. An unchanged value is dropped, so the hook does not
// run twice for one change.
void TrptPPIFollower::Follow(const ui::TMessage& message, const ui::TControl* control,
                             const std::function<void(int)>& changed) {
  if (message.Msg != WM_DPICHANGED_AFTERPARENT) return;
  const int ppi = message.WParam ? ui::HiWord(message.WParam) : rptGetWindowPPI(control);
  if (ppi == FCurrentPPI) return;
  changed(ppi);
  FCurrentPPI = ppi;
}

RTL_CLASS_INFO(TrptDPIAwarePanel, ui::TPanel)
void TrptDPIAwarePanel::DescribeClass(rtl::TClassBuilder<TrptDPIAwarePanel>& c) {
  c.Property("CurrentPPI", &TrptDPIAwarePanel::CurrentPPI, &TrptDPIAwarePanel::SetCurrentPPI);
}

TrptDPIAwarePanel::TrptDPIAwarePanel(rtl::TComponent* owner) : ui::TPanel(owner) {}

void TrptDPIAwarePanel::WndProc(ui::TMessage& message) {
  ui::TPanel::WndProc(message);
  FPPI.Follow(message, this, [this](int ppi) { PPIChanged(ppi); });
}

RTL_CLASS_INFO(TrptDPIAwareCustomControl, ui::TCustomControl)
void TrptDPIAwareCustomControl::DescribeClass(rtl::TClassBuilder<TrptDPIAwareCustomControl>& c) {
  c.Property("CurrentPPI", &TrptDPIAwareCustomControl::CurrentPPI,
             &TrptDPIAwareCustomControl::SetCurrentPPI);
}

TrptDPIAwareCustomControl::TrptDPIAwareCustomControl(rtl::TComponent* owner)
    : ui::TCustomControl(owner) {
  SetWidget(new QWidget());
}

void TrptDPIAwareCustomControl::WndProc(ui::TMessage& message) {
  ui::TCustomControl::WndProc(message);
  FPPI.Follow(message, this, [this](int ppi) { PPIChanged(ppi); });
}

// ------------------------------------------------------------ TDockSplitter --

RTL_CLASS_INFO(TDockSplitter, ui::TGraphicControl)
void TDockSplitter::DescribeClass(rtl::TClassBuilder<TDockSplitter>&) {}

TDockSplitter::TDockSplitter(rtl::TComponent* owner)
    : ui::TGraphicControl(owner), FCurrentPPI(rptGetWindowPPI(nullptr)) {
  // A press toggles or drags; it is no click.
  SetWidget(new QWidget());
  SetBounds(0, 0, 6, 6);
}

// A DPI-aware parent can differ from the screen, so its value is preferred; another kind of
// parent, or none, gives the screen's.
void TDockSplitter::SetParent(ui::TWinControl* parent) {
  ui::TGraphicControl::SetParent(parent);
  auto* panel = dynamic_cast<TrptDPIAwarePanel*>(parent);
  FCurrentPPI = panel ? panel->CurrentPPI() : rptGetWindowPPI(nullptr);
}

// On a bar 200 high the middle is 100 and the zone runs from 80 to 120, ends included. A bar of 40
// or less is all zone, so it can be clicked but not dragged.
bool TDockSplitter::InHandZone(int x, int y) const {
  const bool vertical = Align() == ui::alLeft || Align() == ui::alRight;
  const int along = vertical ? y : x;
  const int middle = (vertical ? Height() : Width()) / 2;
  return along >= middle - kHandZone && along <= middle + kHandZone;
}

void TDockSplitter::MouseDown(ui::TMouseButton button, ui::TShiftState shift, int x, int y) {
  ui::TGraphicControl::MouseDown(button, shift, x, y);
  if (button != ui::mbLeft || !FDockSite) return;
  if (InHandZone(x, y)) {
    // Collapse, or bring back the size it had.
    if (FDockSite->SizeAcross() != 0) {
      // Saved before the size is set to 0, because SetSizeAcross keeps no old value.
      FDockSite->SetSavedSize(FDockSite->SizeAcross());
      FDockSite->SetSizeAcross(0);
    } else {
      FDockSite->SetSizeAcross(FDockSite->SavedSize());
      FDockSite->UpdateAlign();
    }
    FDown = false;
    return;
  }
  FDown = true;
  FDownAt = gfx::Point(x, y);
}

void TDockSplitter::MouseMove(ui::TShiftState shift, int x, int y) {
  ui::TGraphicControl::MouseMove(shift, x, y);
  const bool vertical = Align() == ui::alLeft || Align() == ui::alRight;
  SetCursor(InHandZone(x, y) ? ui::crHandPoint : vertical ? ui::crHSplit : ui::crVSplit);
  if (!FDown || !FDockSite) return;
  // The splitter moves along with the site and the coordinates with it, so the offset is the step
  // from the current size, not the whole way since the press. On a right site 200 wide, 15 to the
  // left gives dx = -15 and a width of 215.
  const int dx = x - FDownAt.X, dy = y - FDownAt.Y;
  switch (FDockSite->Align()) {
    case ui::alTop:
      FDockSite->SetSizeAcross(FDockSite->Height() + dy);
      break;
    case ui::alBottom:
      FDockSite->SetSizeAcross(FDockSite->Height() - dy);
      break;
    case ui::alLeft:
      FDockSite->SetSizeAcross(FDockSite->Width() + dx);
      break;
    case ui::alRight:
      FDockSite->SetSizeAcross(FDockSite->Width() - dx);
      break;
    default:
      break;
  }
}

void TDockSplitter::MouseUp(ui::TMouseButton button, ui::TShiftState shift, int x, int y) {
  FDown = false;
  ui::TGraphicControl::MouseUp(button, shift, x, y);
}

void TDockSplitter::Paint() {
  gfx::TCanvas& c = *Canvas();
  c.Brush()->SetColor(gfx::clScrollBar);
  c.FillRect(ClientRect());
  // The grip: a column (or row) of dots in the middle.
  const double scale = double(FCurrentPPI) / rptBasePPI;
  // At 96 the dot is 2 pixels, at 120 it is 2.5 rounded to 3; the gaps between the dots are not
  // scaled.
  const int dot = Round(2 * scale);
  const bool vertical = Align() == ui::alLeft || Align() == ui::alRight;
  const int countX = vertical ? FRubberCountX : FRubberCountY;
  const int countY = vertical ? FRubberCountY : FRubberCountX;
  const int stepX = (vertical ? FRubberGapX : FRubberGapY) + dot;
  const int stepY = (vertical ? FRubberGapY : FRubberGapX) + dot;
  // The last dot needs no gap after it, so one gap is added back before centring. For a standing
  // bar of 6 by 200 at 96, the steps are 5: left is (6 - 5 + 3) / 2 = 2 and top is (200 - 30 + 3)
  // / 2 = 86.
  const int left = (Width() - countX * stepX + (stepX - dot)) / 2;
  const int top = (Height() - countY * stepY + (stepY - dot)) / 2;
  for (int i = 0; i < countX; ++i)
    for (int j = 0; j < countY; ++j) {
      const int x = left + i * stepX, y = top + j * stepY;
      c.Brush()->SetColor(gfx::clGray);
      c.FillRect(gfx::Bounds(x, y, dot, dot));
      c.Brush()->SetColor(gfx::clWhite);
      c.FillRect(gfx::Bounds(x, y, std::max(dot / 2, 1), std::max(dot / 2, 1)));
    }
}

// ------------------------------------------------------------- TrptDockSite --

RTL_CLASS_INFO(TrptDockSite, TrptDPIAwarePanel)
void TrptDockSite::DescribeClass(rtl::TClassBuilder<TrptDockSite>& c) {
  c.Property("TopParentWin", &TrptDockSite::TopParentWin, &TrptDockSite::SetTopParentWin);
}

TrptDockSite::TrptDockSite(rtl::TComponent* owner) : TrptDPIAwarePanel(owner) {
  SetAlign(ui::alLeft);
  SetCaption(QStringLiteral(" "));
  SetBevelOuter(ui::bvNone);
  SetBevelInner(ui::bvNone);
  // FSplitter is still null here, so this call does not reach UpdateAlign.
  SetBounds(Left(), Top(), 10, 10);
  // Owned by the site, yet parented beside it in SetParent: DockClientCount counts children, so a
  // splitter inside the site would pass for a docked window.
  FSplitter = new TDockSplitter(this);
  FSplitter->SetDockSite(this);
  FSplitter->Hide();
}

TrptDockSite::~TrptDockSite() = default;

// Clears pointers to components being removed, which the null tests elsewhere rely on. Once
// FTopParentWin is null, Accepts takes a control of any owner.
void TrptDockSite::Notification(rtl::TComponent* component, rtl::TOperation operation) {
  TrptDPIAwarePanel::Notification(component, operation);
  if (operation != rtl::opRemove) return;
  if (component == FSplitter) FSplitter = nullptr;
  if (component == FTopParentWin) FTopParentWin = nullptr;
}

void TrptDockSite::SetParent(ui::TWinControl* parent) {
  TrptDPIAwarePanel::SetParent(parent);
  if (FSplitter) FSplitter->SetParent(parent);
}

// A changed alignment shows up here as a difference from the splitter's, and the splitter then
// follows. FUpdating keeps out calls made while UpdateAlign is moving things.
void TrptDockSite::SetBounds(int left, int top, int width, int height) {
  TrptDPIAwarePanel::SetBounds(left, top, width, height);
  if (FSplitter && !FUpdating && FSplitter->Align() != Align()) UpdateAlign();
}

// Places the splitter first and aligns it afterwards, so its position is known when the alignment
// takes effect. At 96 the bar is 6 thick: a left site at 0, 200 wide, gets it at 206, and a right
// site at 800 gets it at 800 - 6 - 6 = 788.
void TrptDockSite::UpdateAlign() {
  if (!FSplitter || FUpdating) return;
  FUpdating = true;
  const int thickness = Round(6.0 * CurrentPPI() / rptBasePPI);
  // Beyond the edge that faces the rest of the window, so the alignment
  // puts it right next to the site.
  switch (Align()) {
    case ui::alTop:
      FSplitter->SetBounds(Left(), Top() + Height() + kSplitterGap, Width(), thickness);
      break;
    case ui::alBottom:
      FSplitter->SetBounds(Left(), Top() - kSplitterGap - thickness, Width(), thickness);
      break;
    case ui::alRight:
      FSplitter->SetBounds(Left() - kSplitterGap - thickness, Top(), thickness, Height());
      break;
    default:
      FSplitter->SetBounds(Left() + Width() + kSplitterGap, Top(), thickness, Height());
      break;
  }
  FSplitter->SetAlign(Align());
  FUpdating = false;
}

// Runs before CurrentPPI changes, so calling UpdateAlign from here would still use the old
// thickness.
void TrptDockSite::PPIChanged(int newPPI) {
  if (FSplitter) FSplitter->SetCurrentPPI(newPPI);
}

int TrptDockSite::SizeAcross() const {
  return Align() == ui::alTop || Align() == ui::alBottom ? Height() : Width();
}

void TrptDockSite::SetSizeAcross(int value) {
  // A drag past the edge stops at 0, which counts as collapsed: 50 wide with a step of -80 gives
  // 0.
  value = std::max(value, 0);
  if (Align() == ui::alTop || Align() == ui::alBottom)
    SetHeight(value);
  else
    SetWidth(value);
}

bool TrptDockSite::Collapsed() const { return SizeAcross() == 0; }

int TrptDockSite::DockClientCount() const { return ControlCount(); }
ui::TControl* TrptDockSite::DockClients(int index) const { return Controls(index); }

// Owners are compared by name, not by pointer, so another owner of the same name also passes. A
// control without an owner is accepted.
bool TrptDockSite::Accepts(const ui::TControl* control) const {
  return !FTopParentWin || !control->Owner() || control->Owner()->Name() == FTopParentWin->Name();
}

bool TrptDockSite::DockOver(ui::TControl* control) {
  if (!control || !Accepts(control)) return false;
  FPanelSize =
      Align() == ui::alTop || Align() == ui::alBottom ? control->Height() : control->Width();
  return true;
}

// Uses the size last set by DockOver or SetPanelSize, or the initial 100. The site can grow here
// but not shrink: with a size of 180, a width of 10 becomes 180 and a width of 250 stays.
bool TrptDockSite::DockDrop(ui::TControl* control) {
  if (!control || !Accepts(control)) return false;
  const int size = FPanelSize;
  control->SetParent(this);
  control->SetAlign(ui::alClient);
  if (SizeAcross() < size) SetSizeAcross(size);
  if (FSplitter) {
    UpdateAlign();
    FSplitter->Show();
  }
  return true;
}

// A null target passes the owner test, but `control` must not be null. The alignment is cleared
// first so that the control does not fill its new parent.
bool TrptDockSite::DoUnDock(ui::TWinControl* target, ui::TControl* control) {
  if (target && target->Owner() != Owner()) return false;
  control->SetAlign(ui::alNone);
  control->SetParent(target);
  if (DockClientCount() == 0 && FSplitter) FSplitter->Hide();
  return true;
}

// An empty name would match the first control of the top window, so callers have to filter it out,
// as RestoreDockSiteState does.
ui::TControl* TrptDockSite::ReloadDockedControl(const String& name) {
  if (FTopParentWin)
    for (int i = 0; i < FTopParentWin->ComponentCount(); ++i) {
      rtl::TComponent* c = FTopParentWin->Components(i);
      if (c->Name().contains(name, Qt::CaseInsensitive))
        if (auto* control = dynamic_cast<ui::TControl*>(c)) return control;
    }
  if (Owner())
    if (auto* control = dynamic_cast<ui::TControl*>(Owner()->FindComponent(name))) return control;
  return nullptr;
}

// The names A and B are joined as A, line break, B and give 410A42; an empty list gives an empty
// text.
String rptDockTreeText(const QStringList& names) {
  return QString::fromLatin1(names.join(QLatin1Char('\n')).toUtf8().toHex().toUpper());
}

bool rptReadDockTree(const String& text, QStringList& names) {
  names.clear();
  const String hex = text.trimmed();
  if (hex.isEmpty()) return true;
  const bool digits = std::all_of(hex.begin(), hex.end(), [](QChar c) {
    return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f');
  });
  // QByteArray::fromHex skips characters that are no hex digits, so bad text has to be turned away
  // before the conversion.
  if (!digits || hex.size() % 2 != 0) return false;
  const QByteArray bytes = QByteArray::fromHex(hex.toLatin1());
  // Bytes that are no UTF-8 turn into replacement characters, so encoding again shows the
  // difference: FF comes back as EFBFBD.
  const String joined = QString::fromUtf8(bytes);
  // Names are printable: bytes that are no text, or control characters
  // other than the line breaks, are no docking tree.
  if (joined.toUtf8() != bytes) return false;
  for (QChar c : joined)
    if (c != u'\n' && (c.category() == QChar::Other_Control || c.isNull())) return false;
  names = joined.split(QLatin1Char('\n'));
  return true;
}

void SaveDockSiteState(rtl::TCustomIniFile& storage, TrptDockSite* site, double scale) {
  const String section = QStringLiteral("Dock5.") + site->Name();
  // The docking tree: the names of the clients in order.
  QStringList names;
  for (int i = 0; i < site->DockClientCount(); ++i) names << site->DockClients(i)->Name();
  storage.WriteString(section, QStringLiteral("Data2005"), rptDockTreeText(names));
  // `scale` must not be 0; a width of 300 at 1.5 is stored as 200. PanelSize is written unscaled.
  storage.WriteInteger(section, QStringLiteral("Width"), Round(site->Width() / scale));
  storage.WriteInteger(section, QStringLiteral("Height"), Round(site->Height() / scale));
  storage.WriteInteger(section, QStringLiteral("Size"), site->PanelSize());
}

void RestoreDockSiteState(rtl::TCustomIniFile& storage, TrptDockSite* site) {
  const String section = QStringLiteral("Dock5.") + site->Name();
  QStringList names;
  // The result can be ignored: unreadable text leaves no names, and the sizes are still restored.
  rptReadDockTree(storage.ReadString(section, QStringLiteral("Data2005"), String()), names);
  for (const String& name : names)
    if (ui::TControl* control = name.isEmpty() ? nullptr : site->ReloadDockedControl(name))
      site->DockDrop(control);
  const int screen = rptGetWindowPPI(nullptr);
  const double factor = double(site->CurrentPPI()) / rptBasePPI;
  // Docking may have widened the site, so the stored sizes are applied after it; the size at this
  // point is the fallback for a missing key. With screen and site at 144, a stored 200 gives 200 *
  // 144 / 96 = 300.
  auto stored = [&](const char* key, int current) {
    const int v = storage.ReadInteger(section, QString::fromLatin1(key), Round(current / factor));
    return screen >= site->CurrentPPI() ? Round(double(v) * screen / rptBasePPI) : v;
  };
  const int width = stored("Width", site->Width());
  const int height = stored("Height", site->Height());
  site->SetBounds(site->Left(), site->Top(), width, height);
  site->SetPanelSize(storage.ReadInteger(section, QStringLiteral("Size"), 100));
}

// -------------------------------------------------------------- TrptTBPanel --

RTL_CLASS_INFO(TrptTBPanel, ui::TPanel)
void TrptTBPanel::DescribeClass(rtl::TClassBuilder<TrptTBPanel>&) {}

TrptTBPanel::TrptTBPanel(rtl::TComponent* owner) : ui::TPanel(owner) {
  SetAlign(ui::alLeft);
  SetBounds(Left(), Top(), 8, 8);
  SetBevelOuter(ui::bvNone);
  SetBevelInner(ui::bvNone);
}

// Looks at the parent's parent at this moment, so the parent panel should already sit in its
// aligned container; a later change there is not followed. When the parent is no TPanel, the
// alignment stays as it was.
void TrptTBPanel::SetParent(ui::TWinControl* parent) {
  ui::TPanel::SetParent(parent);
  if (!dynamic_cast<ui::TPanel*>(parent)) return;
  const ui::TWinControl* outer = parent->Parent();
  const bool side = outer && (outer->Align() == ui::alLeft || outer->Align() == ui::alRight);
  SetAlign(side ? ui::alTop : ui::alLeft);
}

}  // namespace rpt
