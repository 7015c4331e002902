// The base of every window of the report library: its own resolution that
// follows the monitor it is on, captions reloaded from the library's string
// table at each show, its position, size, visibility and docking place
// remembered in a settings storage, and F1 for the library's help. Also the
// saving and restoring of tool bars and of any form's state.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/rtl/classes.h"
#include "platform/rtl/rtlfwd.h"
#include "platform/ui/forms.h"
#include "platform/ui/uifwd.h"

namespace rpt {

using rtl::String;

// The resolution the library's stored sizes are kept at.
constexpr int rptBasePPI = 96;

// The desktop's messages of a window's new resolution: WParam holds the new
// pixels per inch in both halves, LParam points to the suggested bounds
// (a gfx::TRect). The second goes to child controls after their window.
constexpr unsigned WM_DPICHANGED = 0x02E0;
constexpr unsigned WM_DPICHANGED_AFTERPARENT = 0x02E3;

enum TrptPreferencesAction { rpPaLoad, rpPaSave, rpPaRestore };
enum TrptPreferencesType {
  rpPtFormPos,
  rpPtFormSize,
  rpPtFormVisibility,
  rpPtFormDockInfo,
  rpPtFormDockPos,
  rpPtFormDockSize,
  rpPtFormCustom
};
using TrptPreferencesTypes = rtl::TSet<TrptPreferencesType>;
enum TrptPreferencesLoadEvent { peAtCreate, peAtShowOnce, peAtShow };
const rtl::TTypeInfo* RtlTypeInfo(TrptPreferencesAction*);
const rtl::TTypeInfo* RtlTypeInfo(TrptPreferencesType*);
const rtl::TTypeInfo* RtlTypeInfo(TrptPreferencesLoadEvent*);

// A resolution change that arrived while another was being handled.
struct TrptMessageObject {
  unsigned Msg = 0;
  std::intptr_t WParam = 0;
  gfx::TRect FormRect{};
};

class TrptBaseForm : public ui::TForm {
  RTL_CLASS(TrptBaseForm)
 public:
  explicit TrptBaseForm(rtl::TComponent* owner);
  ~TrptBaseForm() override;

  // The form's resolution (the screen's until one is applied).
  int CurrentFormPPI() const;
  bool IsPPIChanging() const { return FIsPPIChanging; }
  bool Showed() const { return FShowed; }
  // What the form saves and restores (DefaultPreferences until set).
  TrptPreferencesTypes Preferences() const;
  void SetPreferences(TrptPreferencesTypes value) { FPreferences = value, FPreferencesSet = true; }
  TrptPreferencesLoadEvent PrefEvent() const { return FPrefEvent; }
  void SetPrefEvent(TrptPreferencesLoadEvent value) { FPrefEvent = value; }
  bool PrefIsLoaded() const { return FPrefIsLoaded; }
  bool PrefIsSaved() const { return FPrefIsSaved; }

  // Loads, saves or clears the preferences in the storage the form finds;
  // nothing without preferences or storage. A failing save clears instead
  // and goes no further. The storage is freed afterwards.
  void ProcessPreferences(TrptPreferencesAction action);
  // The same with `types` in place of the form's preferences.
  void ProcessPreferences(TrptPreferencesAction action, TrptPreferencesTypes types);
  void LoadFormPrefType(rtl::TCustomIniFile& storage, TrptPreferencesTypes types);
  void SaveFormPrefType(rtl::TCustomIniFile& storage, TrptPreferencesTypes types);

  // The overridable steps, in the order the library calls them.
  virtual void BeginPPIChange() { FIsPPIChanging = true; }
  virtual void EndPPIChange() { FIsPPIChanging = false; }
  // Puts tool bars back at their default places (designer).
  virtual void ResetLayout() {}
  virtual void LoadFormPreferences(rtl::TCustomIniFile& storage);
  virtual void SaveFormPreferences(rtl::TCustomIniFile& storage);
  virtual void ClearFormPreferences(rtl::TCustomIniFile& storage) {}
  // "Form5." + the class name.
  virtual String GetFormSection() const;
  virtual TrptPreferencesTypes DefaultPreferences() const { return {}; }
  // The storage of the parent (or else the owner) when that is a library
  // form; nothing otherwise.
  virtual std::unique_ptr<rtl::TCustomIniFile> GetPreferencesStorage();
  // Loads the window's captions and hints from the string table.
  virtual void UpdateResouces() {}
  // The library's shared pictures follow the new resolution.
  virtual void UpdateFormPPI(int newPPI);
  // The platform rescaled the form by m/d: the resolution d is applied once.
  void ChangeScale(int m, int d);
  // Whether F1 that the window's own keys leave alone opens the library's
  // help (rptShowHelp); the windows a report shows as its own say no.
  virtual bool OffersLibraryHelp() const { return true; }

 protected:
  void DoCreate() override;
  void DoClose(ui::TCloseAction& action) override;
  void DoDestroy() override;
  void SetVisible(bool value) override;
  void WndProc(ui::TMessage& message) override;
  void KeyDown(rtl::Word& key, ui::TShiftState shift) override;

 private:
  friend void SendPPIMessage(ui::TWinControl* control, int newPPI);
  void ApplyPPIOnce(int ppi);
  void DpiChanged(ui::TMessage& message);
  bool ShouldLoadAtShow() const;
  int FCurrentFormPPI = 0;
  bool FShowed = false;
  int FSavedPPI = 0;
  bool FNeedUpdatePPI = true;
  std::unique_ptr<TrptMessageObject> FUpdatingPPI;
  TrptPreferencesTypes FPreferences;
  bool FPreferencesSet = false;
  bool FIsPPIChanging = false;
  bool FPrefIsLoaded = false;
  bool FPrefIsSaved = false;
  bool FShowing = false;
  TrptPreferencesLoadEvent FPrefEvent = peAtShowOnce;
};

// A library form that remembers its position and size (and its own
// settings).
class TrptBaseLoadSavePrefForm : public TrptBaseForm {
  RTL_CLASS(TrptBaseLoadSavePrefForm)
 public:
  using TrptBaseForm::TrptBaseForm;
  TrptPreferencesTypes DefaultPreferences() const override;
};

// Sends WM_DPICHANGED with `newPPI` to `control`, suggesting its bounds
// scaled from the screen's resolution to `newPPI`. A library form so told
// counts as shown.
void SendPPIMessage(ui::TWinControl* control, int newPPI);

// Any form's state under "Form5." + its class name; sizes divided (saving)
// or multiplied (restoring) by `scale`.
void SaveFormState(rtl::TCustomIniFile& storage, ui::TCustomForm* form, double scale);
void RestoreFormState(rtl::TCustomIniFile& storage, ui::TCustomForm* form, double scale);
// A tool bar's state under "ToolBar5." + its name (divided by `scale`);
// restored from the section of resolution `ppi` ("ToolBar5.120." + name
// above 96).
void SaveToolbarState(rtl::TCustomIniFile& storage, ui::TToolBar* toolbar, double scale);
void RestoreToolbarState(rtl::TCustomIniFile& storage, ui::TToolBar* toolbar, int ppi);
String ToolbarSection(const ui::TToolBar* toolbar, int ppi);

// The text of `name` in the library's string table.
String rptGetStr(const String& name);

}  // namespace rpt
