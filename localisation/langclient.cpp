/*
 * Records the texts a form and its components were designed with and writes translations into the
 * same properties, which it finds by name through run-time type information. TLangKitCPC drives
 * the work: its hook on the form's OnCreate connects and starts an engine, a first pass collects
 * the design texts into DesignStruct, and translating passes look texts up in the engine's data
 * and then in DesignStruct. TLangKitClient supplies the work per component: its Dispatcher runs
 * the same steps for recording and translating, so both build the same keys. Recording has to come
 * before the first translation, because DesignStruct is what the design texts are restored from.
 */
#include "localisation/langclient.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <cstddef>
#include <functional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/rtl/published.h"
#include "platform/rtl/stringlist.h"
#include "platform/rtl/strutils.h"
#include "platform/ui/forms.h"
#include "platform/ui/menus.h"

namespace localisation {

RTL_DEFINE_ENUM(TStringProperties, "pnCaption", "pnHint", "pnTextHint", "pnEditLabelHint",
                "pnEditLabelCaption", "pnText", "pnTitle", "pnValueName", "pnHelpKeyword",
                "pnBalloonHint", "pnBalloonTitle", "pnSimpleText", "pnFileNameLabel",
                "pnOkButtonLabel", "pnExpandButtonCaption", "pnExpandedText", "pnFooterText",
                "pnVerificationText", "pnDialogCaption", "pnHeaderTitle", "pnPrompt");
RTL_DEFINE_SET(TStringPropSet)
RTL_DEFINE_ENUM(TTStringsProperties, "pnLines", "pnItems", "pnTitleCaptions", "pnTabs", "pnPages",
                "pnSections", "pnHeader", "pnFooter", "pnInsertList", "pnItemList",
                "pnAutoCompleteList");
RTL_DEFINE_SET(TTStringsPropSet)
RTL_DEFINE_ENUM(TStructuredProperties, "pnPanels", "pnBands", "pnButtonCategories",
                "pnGrpButtonItems", "pnTreeItems", "pnListColumns", "pnListGroups", "pnListItems",
                "pnHeaderSections", "pnDBGridTitleCaptions", "pnOutlineItems",
                "pnTabProducerColumns", "pnFileTypes", "pnButtons", "pnRadioButtons", "pnMessages",
                "pnKeyCaptions");
RTL_DEFINE_SET(TStructuredPropSet)
RTL_DEFINE_ENUM(TOtherProperties, "pnFilter", "RvProject_DISABLED", "RvSystem_DISABLED",
                "RvRender_DISABLED", "RAVE_IS_DISABLED", "cnTChart", "cnTActionManager",
                "cnTGestureManager", "cnTScreenTipItem_UNSUPP", "ScreenMask_UNSUPP",
                "UniCalendar_UNSUPP", "DateFormat_UNSUPP", "TimeFormat_UNSUPP",
                "WebOptions_UNSUPP");
RTL_DEFINE_SET(TOtherPropSet)
RTL_DEFINE_ENUM(TAdditionProperty, "adNone");
RTL_DEFINE_SET(TAdditionSet)

namespace {

// Walks the enumerators from 0 up to `last`, so it needs an enumeration without gaps that starts
// at 0, and callers must name its final member. A member added behind pnPrompt, pnAutoCompleteList
// or pnKeyCaptions would be missing from the default sets until the call here names it.
template <class E>
rtl::TSet<E> AllOf(E last) {
  rtl::TSet<E> s;
  for (int i = 0; i <= int(last); ++i) s.Include(E(i));
  return s;
}

}  // namespace

// The property setters of TLangKitClient subtract these sets from whatever is assigned, so a
// member listed here cannot be switched on. The Dispatcher has no step that asks for pnPrompt.
TStringPropSet UnsupportedStringProp() { return {pnPrompt}; }
TTStringsPropSet UnsupportedTStringsProp() {
  return {pnInsertList, pnItemList, pnAutoCompleteList};
}
TStructuredPropSet UnsupportedStructuredProp() { return {pnMessages}; }
TOtherPropSet UnsupportedOtherProp() {
  return {RvProject_DISABLED,      RvSystem_DISABLED, RvRender_DISABLED,  RAVE_IS_DISABLED,
          cnTScreenTipItem_UNSUPP, ScreenMask_UNSUPP, UniCalendar_UNSUPP, DateFormat_UNSUPP,
          TimeFormat_UNSUPP,       WebOptions_UNSUPP};
}
// pnHelpKeyword and pnSimpleText are off by default but supported, so assigning TransStringProp
// can turn them on. pnPrompt is taken out for another reason: it is unsupported and the setter
// would remove it as well.
TStringPropSet DefaultTransStringProp() {
  return AllOf(pnPrompt) - TStringPropSet{pnHelpKeyword, pnSimpleText, pnPrompt};
}
TTStringsPropSet DefaultTransTStringsProp() {
  return AllOf(pnAutoCompleteList) - UnsupportedTStringsProp();
}
// pnPanels is left out although PanelsAndBands can handle it, so status bar panels are translated
// only after TransStructuredProp has been changed to include it.
TStructuredPropSet DefaultTransStructuredProp() {
  return AllOf(pnKeyCaptions) - TStructuredPropSet{pnPanels, pnTreeItems, pnListItems, pnMessages};
}
TOtherPropSet DefaultTransOtherProp() { return {pnFilter, cnTChart, cnTActionManager}; }

// ---- class membership ----

namespace {

// Conventional parents of classes whose intermediate "custom" classes our
// control library may leave out.
const QHash<String, QStringList>& ConventionalParents() {
  // Built once, at the first call. The keys are looked up exactly as spelt, and insert replaces an
  // earlier row with the same key, so a class needs one row naming all its parents.
  static const QHash<String, QStringList> table = [] {
    QHash<String, QStringList> t;
    auto add = [&t](const char* cls, std::initializer_list<const char*> parents) {
      QStringList l;
      for (const char* p : parents) l << String::fromLatin1(p);
      t.insert(String::fromLatin1(cls), l);
    };
    add("TLabel", {"TCustomLabel"});
    add("TDBText", {"TCustomLabel"});
    add("TValuedLabel", {"TCustomLabel"});
    add("TCustomLabel", {"TGraphicControl"});
    add("TEdit", {"TCustomEdit"});
    // Rows chain: TDBEdit leads to TCustomMaskEdit, that to TCustomEdit, so a TDBEdit answers to
    // all three names even when the control library derives it from none of them.
    add("TDBEdit", {"TCustomMaskEdit"});
    add("TMaskEdit", {"TCustomMaskEdit"});
    add("TCustomMaskEdit", {"TCustomEdit"});
    add("TLabeledEdit", {"TCustomLabeledEdit"});
    add("TCustomLabeledEdit", {"TCustomEdit"});
    add("TMemo", {"TCustomMemo"});
    add("TDBMemo", {"TCustomMemo"});
    add("TCustomMemo", {"TCustomEdit"});
    add("TRichEdit", {"TCustomRichEdit"});
    add("TCustomRichEdit", {"TCustomMemo"});
    // The plain and the extended combo box reach TCustomCombo by different rows. StringLists
    // relies on that when it tests this one name to find the Items of both.
    add("TComboBox", {"TCustomComboBox"});
    add("TCustomComboBox", {"TCustomCombo"});
    add("TComboBoxEx", {"TCustomComboBoxEx"});
    add("TCustomComboBoxEx", {"TCustomCombo"});
    add("TLangCombo", {"TCustomComboBox"});
    add("TLangFlagsCombo", {"TCustomComboBoxEx"});
    add("TColorBox", {"TCustomColorBox"});
    add("TCustomColorBox", {"TCustomComboBox"});
    add("TFilterComboBox", {"TCustomComboBox"});
    add("TListBox", {"TCustomListBox"});
    add("TColorListBox", {"TCustomColorListBox"});
    add("TCustomColorListBox", {"TCustomListBox"});
    add("TListView", {"TCustomListView"});
    add("TGestureListView", {"TCustomGestureListView"});
    add("TCustomGestureListView", {"TCustomListView"});
    add("TOutline", {"TCustomOutline"});
    add("TDirectoryOutline", {"TCustomOutline"});
    add("TForm", {"TCustomForm"});
    add("TPanel", {"TCustomPanel"});
    add("TGroupBox", {"TCustomGroupBox"});
    add("TRadioGroup", {"TCustomRadioGroup"});
    add("TCustomRadioGroup", {"TCustomGroupBox"});
    add("TStatusBar", {"TCustomStatusBar"});
    add("THeaderControl", {"TCustomHeaderControl"});
    add("TTrayIcon", {"TCustomTrayIcon"});
    add("TTaskDialog", {"TCustomTaskDialog"});
    add("TFileOpenDialog", {"TCustomFileOpenDialog"});
    add("TFileSaveDialog", {"TCustomFileSaveDialog"});
    // Both newer file dialogs meet at TCustomFileDialog, the name the FileDialogs step tests. The
    // older dialogs in the next rows meet at TOpenDialog instead, so the two families go through
    // separate steps.
    add("TCustomFileOpenDialog", {"TCustomFileDialog"});
    add("TCustomFileSaveDialog", {"TCustomFileDialog"});
    add("TSaveDialog", {"TOpenDialog"});
    add("TOpenPictureDialog", {"TOpenDialog"});
    add("TSavePictureDialog", {"TOpenPictureDialog"});
    add("TAction", {"TCustomAction"});
    add("TCustomAction", {"TContainedAction"});
    add("TActionManager", {"TCustomActionManager"});
    add("TChart", {"TCustomChart"});
    add("TDBChart", {"TCustomChart"});
    add("TBitBtn", {"TButton"});
    add("TTreeView", {"TCustomTreeView"});
    add("TTabControl", {"TCustomTabControl"});
    add("TPageControl", {"TCustomTabControl"});
    add("TStaticText", {"TCustomStaticText"});
    add("TCheckBox", {"TCustomCheckBox"});
    add("TListBoxEx", {"TCustomListBox"});
    add("TTouchKeyboard", {"TCustomTouchKeyboard"});
    add("TGestureRecorder", {"TCustomGestureRecorder"});
    add("TCategoryButtons", {"TCustomCategoryButtons"});
    add("TButtonGroup", {"TCustomButtonGroup"});
    return t;
  }();
  return table;
}

// When the passes ask for the class Tested, a class that has one of Descendants in its ancestry is
// refused, although it does descend from Tested. Classes derived from an excluded one are refused
// too.
struct Exclusion {
  const char* Tested;
  std::initializer_list<const char*> Descendants;
};

// Asked for TCustomEdit, a TMemo is refused because its ancestry holds TCustomMemo, so the Text
// and TextHint steps pass it by. Asked for TCustomMemo the same TMemo is accepted, while a
// TRichEdit is refused for its TCustomRichEdit. A row acts only on its own Tested name.
const Exclusion kExclusions[] = {
    {"TCustomLabel", {"TValuedLabel", "TDBText"}},
    {"TCustomEdit", {"TCustomMemo", "TDBEdit"}},
    {"TCustomCombo", {"TLangCombo", "TLangFlagsCombo", "TColorBox", "TFilterComboBox"}},
    {"TCustomListBox", {"TColorListBox"}},
    {"TCustomListView", {"TCustomGestureListView"}},
    {"TCustomMemo", {"TCustomRichEdit", "TDBMemo"}},
    {"TCustomOutline", {"TDirectoryOutline"}},
};

// A class name case-folded (names are identifiers, mostly plain ASCII,
// which the folded name takes without the general rule's cost).
String FoldedClassName(const String& name) {
  return rtl::TFoldedName(name, rtl::TNameFold::CaseFolded).View().toString();
}

// Every name a class answers to, case-folded: its own and its ancestors'
// names with their conventional ancestors, and theirs (up to 16 steps, so a
// table that went round in a circle would end), gathered once per class.
QSet<String> NamesInAncestry(const rtl::TClassInfo* cls) {
  // One cache per thread, so no lock is needed. Entries are keyed by the address of the class
  // information and are not removed, which holds only as long as that information stays in place.
  thread_local QHash<const rtl::TClassInfo*, QSet<String>> known;
  if (const auto it = known.constFind(cls); it != known.constEnd()) return *it;
  QSet<String> names;
  QSet<String> walked;  // as spelt, the table's keys being spelt so
  // A name met before ends the branch, so shared parents are walked once and a circle in the table
  // stops here already. The spelling is kept in `walked` and used for the table lookup; the result
  // receives the folded form.
  const std::function<void(const String&, int)> add = [&](const String& name, int depth) {
    if (walked.contains(name)) return;
    walked.insert(name);
    names.insert(FoldedClassName(name));
    // The test comes after the insertion: a name reached at depth 17 is still recorded, but its
    // own parents are not followed.
    if (depth > 16) return;
    const auto parents = ConventionalParents().constFind(name);
    if (parents == ConventionalParents().constEnd()) return;
    for (const String& p : *parents) add(p, depth + 1);
  };
  // Each real ancestor starts again at depth 0, so the step limit applies to the conventional rows
  // alone and not to the length of the real class chain.
  for (const rtl::TClassInfo* c = cls; c != nullptr; c = c->ClassParent()) add(c->ClassName(), 0);
  known.insert(cls, names);
  return names;
}

}  // namespace

// Answers pure descent and ignores kExclusions; IsHandledClass is the stricter test. For a TDBMemo
// and "TCustomEdit" this gives true, while IsHandledClass gives false, because TCustomMemo is in
// the ancestry. Letter case does not matter, and a null class gives false.
bool IsClassNamed(const rtl::TClassInfo* cls, const String& className) {
  return cls != nullptr && NamesInAncestry(cls).contains(FoldedClassName(className));
}

namespace {

// A class name as the passes test it: case-folded, with the folded names of
// the descendants its exclusion leaves out.
struct THandledName {
  String Folded;
  std::vector<String> Excluded;
};

// Does the string work of a class test once, so that Handles only has to look names up. A name
// without a row in kExclusions gets an empty Excluded list, and Handles then comes down to plain
// descent. Several rows for one Tested name would add up.
THandledName HandledName(const String& className) {
  THandledName name{FoldedClassName(className), {}};
  for (const Exclusion& e : kExclusions) {
    if (className.compare(QLatin1String(e.Tested), Qt::CaseInsensitive) != 0) continue;
    for (const char* d : e.Descendants)
      name.Excluded.push_back(FoldedClassName(String::fromLatin1(d)));
  }
  return name;
}

// True when the ancestry holds the tested name and none of its excluded descendants. Both sides
// are case-folded beforehand, so plain set lookups are enough.
bool Handles(const rtl::TClassInfo* cls, const THandledName& name) {
  if (cls == nullptr) return false;
  const QSet<String> ancestry = NamesInAncestry(cls);
  return ancestry.contains(name.Folded) &&
         std::none_of(name.Excluded.begin(), name.Excluded.end(),
                      [&](const String& d) { return ancestry.contains(d); });
}

}  // namespace

// Folds the name and scans the exclusions at each call, which suits names made at run time. The
// Dispatcher uses IsHandledLiteral instead, which remembers the answers.
bool IsHandledClass(const rtl::TClassInfo* cls, const String& className) {
  return Handles(cls, HandledName(className));
}

// ---- TLangKitCPC ----

RTL_CLASS_INFO(TLangKitCPC, TLangKitComponent)

void TLangKitCPC::DescribeClass(rtl::TClassBuilder<TLangKitCPC>& c) {
  c.Property("LangKitEngine", &TLangKitCPC::LangKitEngine, &TLangKitCPC::SetLangKitEngine);
  c.Property("InitAfterCreateForm", &TLangKitCPC::InitAfterCreateForm,
             &TLangKitCPC::SetInitAfterCreateForm)
      .Default(false);
}

// Hooks at construction so that the client is in place before the form's creation event fires.
// When the owner is not a form, HookOwnerCreate does nothing and FHooked stays as it was.
TLangKitCPC::TLangKitCPC(rtl::TComponent* owner) : TLangKitComponent(owner) { HookOwnerCreate(); }

// The installed handler captures `this`, so a client freed before its form must hand the form its
// former handler back, or the event would call into a freed object. A form that is itself being
// destroyed is left alone.
TLangKitCPC::~TLangKitCPC() {
  if (FHooked && Owner() != nullptr && !Owner()->IsDestroying()) {
    if (auto* form = dynamic_cast<ui::TCustomForm*>(Owner())) form->OnCreate = OwnerOnCreate;
  }
}

// Must not run while this client's own hook is still the form's handler: `previous` would then be
// the hook itself, and HookedOwnerCreate would call OwnerOnCreate, which would call
// HookedOwnerCreate again without end. `previous` is captured by value, so it outlasts the
// replacement of form->OnCreate.
void TLangKitCPC::HookOwnerCreate() {
  auto* form = dynamic_cast<ui::TCustomForm*>(Owner());
  if (form == nullptr) return;
  ui::TNotifyEvent previous = form->OnCreate;
  OwnerOnCreate = [previous](rtl::TObject* sender) { previous(sender); };
  form->OnCreate = ui::TNotifyEvent([this](rtl::TObject* sender) { HookedOwnerCreate(sender); });
  FHooked = true;
}

// Hooking a second time is right only if the hook was replaced. A set Method().Data is taken as
// the sign of a handler bound to an object, in contrast to the hook, which is made from a lambda.
void TLangKitCPC::Loaded() {
  TLangKitComponent::Loaded();
  // A creation handler named in the window description after this client
  // was made replaced the hook: take it as the window's own and hook again.
  if (auto* form = dynamic_cast<ui::TCustomForm*>(Owner()))
    if (form->OnCreate.Method().Data != nullptr) HookOwnerCreate();
}

namespace {
// Not owned here and not checked for being alive: whoever sets it has to set another engine or
// null before the engine goes, since HookedOwnerCreate connects clients to it.
TLangKitCore* gDefaultEngine = nullptr;
}  // namespace

TLangKitCore* TLangKitCPC::DefaultEngine() { return gDefaultEngine; }
void TLangKitCPC::SetDefaultEngine(TLangKitCore* engine) { gDefaultEngine = engine; }

// Connects first, then runs the window's own handler before or after the engine start, depending
// on fAfterCreate. Run before, the handler can set texts that are still recorded and translated;
// run after, it finds the texts already translated. It receives this client as its sender, not the
// form.
void TLangKitCPC::HookedOwnerCreate(rtl::TObject* sender) {
  (void)sender;
  // Registered only; InitializeEngine below records and translates.
  if (LangKitEngine() == nullptr && gDefaultEngine != nullptr) gDefaultEngine->ConnectClient(this);
  if (fAfterCreate && OwnerOnCreate) OwnerOnCreate(this);
  // The engine is asked for again instead of being kept from above, because the handler that may
  // just have run can have changed the connection.
  if (LangKitEngine() != nullptr) LangKitEngine()->InitializeEngine(true);
  if (!fAfterCreate && OwnerOnCreate) OwnerOnCreate(this);
}

void TLangKitCPC::Notification(rtl::TComponent* component, rtl::TOperation operation) {
  TLangKitComponent::Notification(component, operation);
}

// LanguageOwner, when set, stands in for the owner's name. Without it and without an owner the
// result is empty.
String TLangKitCPC::SpanName() const {
  if (!LanguageOwner.isEmpty()) return LanguageOwner;
  return Owner() != nullptr ? Owner()->Name() : String();
}

// The owner part of a text's key. LanguageOwner replaces the name only for components directly
// owned by this client's owner. With LanguageOwner "Main", a button on the form is filed under
// "Main", but the form itself is filed under the name of its own owner, or under an empty name
// when it has none.
String TLangKitCPC::ComponentOwnerName(const rtl::TComponent* component) const {
  const rtl::TComponent* owner = component->Owner();
  if (owner == nullptr) return String();
  if (owner == Owner() && !LanguageOwner.isEmpty()) return LanguageOwner;
  return owner->Name();
}

// Name, owner name, property number and address given here are the parts from which
// GetTranslatedText builds its key. Changing one of them on one side only would make the recorded
// text impossible to find.
void TLangKitCPC::CollectText(const rtl::TComponent* component, int propertyType,
                              const String& addr, const String& input) {
  DesignStruct.AddTextProperty(component->Name(), ComponentOwnerName(component), propertyType,
                               input, addr);
}

// Asks the engine's data first and falls back to the recorded design text when there is no entry
// or an empty translation. So a text translated in one language but not in the next returns to its
// design wording. While FDetached is set the engine is skipped, which turns a translating pass
// into a restoring one. An empty result means neither source has a text, and callers then keep the
// current value.
String TLangKitCPC::GetTranslatedText(const String& compName, const String& ownerName,
                                      const String& addr, int propertyType) {
  String key = StructKey(compName, ownerName, propertyType, addr);
  String r;
  if (LangKitEngine() != nullptr && !FDetached) {
    TComponentStructure& data = LangKitEngine()->Data().DataStruct;
    int i = data.Find(key);
    if (i >= 0) {
      data.ValidItem(i);
      r = data.GetTranslation(i);
    }
  }
  if (r.isEmpty()) {
    int i = DesignStruct.Find(key);
    if (i >= 0) r = DesignStruct.GetTranslation(i);
  }
  return Unescaped(r);
}

// One pass over the owner: the form itself first, then the components it owns directly; what those
// own in turn is not visited. An owner that is not a form contributes just its components. EndPass
// runs on the failing path too, so the restoring mark does not outlive the pass.
void TLangKitCPC::ProcessOwner(bool collect) {
  rtl::TComponent* owner = Owner();
  if (owner == nullptr) return;
  BeginPass(FDetached);
  try {
    if (dynamic_cast<ui::TCustomForm*>(owner) != nullptr) ProcessComponent(owner, collect);
    for (int i = 0; i < owner->ComponentCount(); ++i)
      ProcessComponent(owner->Components(i), collect);
  } catch (...) {
    EndPass();
    throw;
  }
  EndPass();
}

// Records once. The flag is set after the pass, so a pass left by an exception does not count as
// recorded and the next call tries again.
void TLangKitCPC::InitLangComponent() {
  if (CSInitialized) return;
  ProcessOwner(true);
  CSInitialized = true;
}

// Recording is forced before the first translation, since a later recording would take translated
// texts for design texts. With an engine that is not yet initialised nothing happens, not even the
// inherited call; without an engine the design texts come back.
void TLangKitCPC::LanguageChanged() {
  TLangKitCore* engine = LangKitEngine();
  if (engine != nullptr) {
    if (!engine->IsInitialized) return;
    if (!CSInitialized) InitLangComponent();
    if (DesignStruct.Count() > 0) ProcessOwner(false);
  } else {
    RestoreDesignTexts();
  }
  TLangKitComponent::LanguageChanged();
}

// Puts the design texts back before the inherited part runs, unless the owner is already being
// destroyed. A failure of type rtl::Exception is dropped so that the inherited part still runs.
void TLangKitCPC::EngineRemoved() {
  if (Owner() != nullptr && !Owner()->IsDestroying()) {
    try {
      RestoreDesignTexts();
    } catch (const rtl::Exception&) {
      // The window keeps what it shows.
    }
  }
  TLangKitComponent::EngineRemoved();
}

// Takes a component made after the recording pass, provided it has the same owner as this client;
// otherwise it returns false and changes nothing. The name is set first because it is part of the
// key, and the recording precedes the translation so that the design text is kept before it is
// overwritten.
bool TLangKitCPC::AddComponent(rtl::TComponent* component, const String& name, bool translate) {
  if (component == nullptr || component->Owner() != Owner()) return false;
  if (!name.isEmpty()) component->SetName(name);
  BeginPass(false);
  ProcessComponent(component, true);
  if (translate && LangKitEngine() != nullptr) ProcessComponent(component, false);
  EndPass();
  return true;
}

// Unlike AddComponent it records nothing and accepts a component of another owner. Texts without
// an entry in the engine's data or in DesignStruct therefore stay as they are.
void TLangKitCPC::TranslateComponent(rtl::TComponent* component, const String& name) {
  if (component == nullptr) return;
  if (!name.isEmpty()) component->SetName(name);
  if (component->Owner() != nullptr && LangKitEngine() != nullptr) {
    BeginPass(false);
    ProcessComponent(component, false);
    EndPass();
  }
}

// Returns the language that was showing, for the caller to apply again, or an empty string when
// the design language was showing and no text had to be put back. DesignStruct is emptied at the
// end in both cases, so texts must be recorded anew before the next translation.
String TLangKitCPC::RestoreDesignTexts() {
  String language = LKComponentLanguage();
  if (LangKitEngine() != nullptr && language == LangKitEngine()->DesignLanguageName())
    language.clear();
  if (CSInitialized && !language.isEmpty()) {
    // The recorded design texts are applied with the engine out of the way.
    FDetached = true;
    // From here GetTranslatedText sees FDetached and answers from DesignStruct, and ProcessOwner
    // passes the flag to BeginPass, which selects the sets the texts were recorded with. If the
    // pass throws, the flag is taken back, while DesignStruct and CSInitialized remain, so the
    // design texts are not lost.
    SetLKComponentLanguage(String());
    try {
      ProcessOwner(false);
    } catch (...) {
      FDetached = false;
      throw;
    }
    FDetached = false;
    CSInitialized = false;
  }
  DesignStruct.Clear();
  return language;
}

// Three outcomes: with a language showing and a running engine, LanguageChanged records and
// translates again; if texts had been recorded but no language can be applied, they are recorded
// afresh; if nothing was recorded yet, this is the first recording.
void TLangKitCPC::RecreateTransStruct() {
  bool wasRecorded = CSInitialized;
  String language = RestoreDesignTexts();
  if (!language.isEmpty() && LangKitEngine() != nullptr && LangKitEngine()->IsInitialized) {
    LanguageChanged();
  } else if (wasRecorded) {
    // RestoreDesignTexts leaves the flag set when the design language was showing, although it has
    // emptied DesignStruct. Without this reset InitLangComponent would return at once and the
    // client would be left with no recorded texts.
    CSInitialized = false;
    InitLangComponent();
  } else {
    InitLangComponent();
  }
}

// A true result from InitializeEngine is taken to mean that the start has brought this client up
// to date. On false the client applies the current language itself.
void TLangKitCPC::Translate() {
  TLangKitCore* engine = LangKitEngine();
  if (engine == nullptr) return;
  if (!engine->InitializeEngine(true)) LanguageChanged();
}

// ---- TLangKitClient ----

namespace {

bool IsStringKind(const rtl::TTypeInfo* t) {
  return t != nullptr && (t->Kind == rtl::tkUString || t->Kind == rtl::tkString ||
                          t->Kind == rtl::tkLString || t->Kind == rtl::tkWString);
}

// Null stands for a missing property, one that is not a string and one that cannot be read, so
// callers need a single test. Writing is not covered: the translating branches ask Writable()
// separately.
const rtl::TPropInfo* StrProp(const rtl::TObject* o, const char* name) {
  if (o == nullptr) return nullptr;
  const rtl::TPropInfo* p = rtl::GetPropInfo(o, String::fromLatin1(name));
  return p != nullptr && IsStringKind(p->PropType) && p->Readable() ? p : nullptr;
}

String GetStr(const rtl::TObject* o, const char* name) {
  const rtl::TPropInfo* p = StrProp(o, name);
  return p != nullptr ? rtl::GetStrProp(o, *p) : String();
}

// Accepts a null object and returns null for it, which lets callers nest calls without tests in
// between. A chart without a BottomAxis property, for example, yields null for its axis title, and
// ProcessStringAt then does nothing.
rtl::TObject* ObjProp(const rtl::TObject* o, const char* name) {
  if (o == nullptr) return nullptr;
  const rtl::TPropInfo* p = rtl::GetPropInfo(o, String::fromLatin1(name));
  if (p == nullptr || p->PropType == nullptr || p->PropType->Kind != rtl::tkClass || !p->Readable())
    return nullptr;
  return rtl::GetObjectProp(o, *p);
}

rtl::TStrings* StringsProp(const rtl::TObject* o, const char* name) {
  return dynamic_cast<rtl::TStrings*>(ObjProp(o, name));
}

rtl::TCollection* CollectionProp(const rtl::TObject* o, const char* name) {
  return dynamic_cast<rtl::TCollection*>(ObjProp(o, name));
}

// Compares without accelerator marks and without regard to case, so "&Open" and "open" count as
// the same caption.
bool SameCaption(const String& a, const String& b) {
  return rtl::AnsiSameText(ui::StripHotkey(a), ui::StripHotkey(b));
}

// The members TagNoHints removes and TagOnlyHints keeps. pnBalloonTitle is not among them, so a
// tray icon tagged TagNoHints still has its balloon title handled.
const TStringPropSet kHintMembers{pnHint, pnTextHint, pnEditLabelHint, pnBalloonHint};

}  // namespace

namespace {

// IsHandledClass for a class name the passes spell as a literal, kept by the
// literal's address (class information lives as long as the process does):
// asked for every component in every pass, it then costs no string.
bool IsHandledLiteral(const rtl::TClassInfo* cls, const char* className) {
  using Key = std::pair<const void*, const void*>;
  // The standard library has no hash for std::pair. Multiplying the first part keeps (a, b) and
  // (b, a) apart, which a plain xor would map to the same value.
  struct KeyHash {
    std::size_t operator()(const Key& k) const noexcept {
      return std::hash<const void*>()(k.first) * 31u ^ std::hash<const void*>()(k.second);
    }
  };
  // The address of the name is the key, not its characters. The same literal at two addresses
  // merely gets two entries with equal answers, but a buffer whose content changes would get the
  // answer of its earlier content, so pass literals only.
  thread_local std::unordered_map<Key, bool, KeyHash> known;
  const Key key(cls, className);
  if (const auto it = known.find(key); it != known.end()) return it->second;
  // The literal's folded names, worked out once per literal.
  thread_local std::unordered_map<const void*, THandledName> literals;
  auto literal = literals.find(className);
  if (literal == literals.end())
    literal = literals.emplace(className, HandledName(String::fromLatin1(className))).first;
  const bool handled = Handles(cls, literal->second);
  known.emplace(key, handled);
  return handled;
}

}  // namespace

// Carries one component through one pass and is discarded afterwards. The steps are the same for
// recording and translating; Collect decides inside the Process functions whether a text is
// recorded or replaced. That way a step states its number and address once, and the two directions
// cannot drift apart.
class TLangKitClient::Dispatcher {
 public:
  Dispatcher(TLangKitClient& client, rtl::TComponent* c, bool collect, const Sets& sets)
      : Cl(client),
        C(c),
        Collect(collect),
        S(sets),
        Comp(c->Name()),
        Own(client.ComponentOwnerName(c)) {}

  void Run();

 private:
  static constexpr int L = TTStringsPropertiesBase, T = TStructuredPropertiesBase,
                       O = TOtherPropertiesBase;

  // The steps of Run, one per kind of component part, in their order.
  void TableProducers();
  void ContainedActions();
  void Caption();
  void Text();
  void ValuedLabels();
  void StatusBars();
  void Hint();
  void EditTextHint();
  void ControlHelpKeyword();
  void FileDialogTitles();
  void FolderBrowser();
  void LabelledEdits();
  void StringLists();
  void PanelsAndBands();
  void CategoryButtonsAndButtonGroups();
  void ListViewColumnsAndGroups();
  void HeaderSectionsAndGridTitles();
  void Filters();
  void Charts();
  void TrayIcons();
  void FileDialogs();
  void TaskDialogs();

  // While recording, a button keeps out a text that its action gives it.
  bool RecordedApart(rtl::TObject* button, const char* prop) const {
    // The filter applies to recording only. A button showing "Save" whose action has the caption
    // "Save" is not recorded, since the action's own text is handled with the action; a button
    // showing "Save all" with the same action is.
    if (!Collect) return true;
    rtl::TObject* action = ObjProp(button, "Action");
    return !ObjIs(action, "TCustomAction") || GetStr(action, prop) != GetStr(button, prop);
  }

  bool Is(const char* cls) const { return IsHandledLiteral(C->ClassType(), cls); }
  bool IsAny(std::initializer_list<const char*> classes) const {
    for (const char* c : classes)
      if (Is(c)) return true;
    return false;
  }
  static bool ObjIs(const rtl::TObject* o, const char* cls) {
    return o != nullptr && IsHandledLiteral(o->ClassType(), cls);
  }
  // These four tests read S, which starts as the sets left by the component's tag rule and which
  // LabelledEdits may exchange during the run. The same test can therefore answer differently
  // before and after that step.
  bool Str(TStringProperties m) const { return S.Str.Contains(m); }
  bool List(TTStringsProperties m) const { return S.List.Contains(m); }
  bool Struct(TStructuredProperties m) const { return S.Structured.Contains(m); }
  bool Other(TOtherProperties m) const { return S.Other.Contains(m); }

  // The linked action's text, when the action is a TCustomAction.
  String ActionText(const rtl::TObject* o, const char* prop) const {
    // Empty both when there is no suitable action and when the action has no such text;
    // ProcessString then has nothing but an empty value to match against it.
    rtl::TObject* action = ObjProp(o, "Action");
    return ObjIs(action, "TCustomAction") ? GetStr(action, prop) : String();
  }

  void Record(int id, const String& addr, const String& text) { Cl.CollectText(C, id, addr, text); }
  String Lookup(int id, const String& addr) { return Cl.GetTranslatedText(Comp, Own, addr, id); }

  // A simple text property of `o` (the component or one of its parts).
  void ProcessString(rtl::TObject* o, const char* prop, int id, const String& compare) {
    const rtl::TPropInfo* p = StrProp(o, prop);
    if (p == nullptr) return;
    String value = rtl::GetStrProp(o, *p);
    if (Collect) {
      // A text equal to the component's name, such as "Button1" on Button1, is a default and not
      // worth translating; one equal to the compare text comes from the action. With no compare
      // text this test also skips an empty value.
      if (value == Comp || value == compare) return;
      // Captions get a looser comparison: with the action caption "&Open", a button showing "Open"
      // is still taken as the action's text and not recorded.
      if (id == pnCaption && !compare.isEmpty() && SameCaption(value, compare)) return;
      Record(id, String(), value);
    } else if (p->Writable()) {
      String t = Lookup(id, String());
      // With no text found the current value stands in, so the comparison below fails and the
      // setter is not called.
      if (t.isEmpty()) t = value;
      if (t != value) rtl::SetStrProp(o, *p, t);
    }
  }

  // For texts of parts, where `addr` tells apart the many texts that share one number. Unlike
  // ProcessString it records the value even when it is empty or equals the component's name, so a
  // caller that wants such texts left out must test first, as RecordedApart does.
  void ProcessStringAt(rtl::TObject* o, const char* prop, int id, const String& addr) {
    const rtl::TPropInfo* p = StrProp(o, prop);
    if (p == nullptr) return;
    String value = rtl::GetStrProp(o, *p);
    if (Collect) {
      Record(id, addr, value);
    } else if (p->Writable()) {
      String t = Lookup(id, addr);
      if (!t.isEmpty() && t != value) rtl::SetStrProp(o, *p, t);
    }
  }

  void ProcessStrings(rtl::TStrings* lines, int id, const String& prefix = String()) {
    if (lines == nullptr) return;
    for (int i = 0; i < lines->Count(); ++i) {
      // Lines are addressed by position: the third line gets "2", or "Title:Text,2" with the
      // prefix "Title:Text". Inserting or reordering lines after the recording makes the addresses
      // point at other lines.
      String addr = prefix.isEmpty() ? String::number(i) : prefix + u',' + String::number(i);
      if (Collect) {
        Record(id, addr, lines->Get(i));
      } else {
        String t = Lookup(id, addr);
        if (!t.isEmpty() && t != lines->Get(i)) lines->Put(i, t);
      }
    }
  }

  // "description|mask|description|mask": descriptions are translated, masks
  // kept. A trailing part that is not a complete pair stays as it is.
  void ProcessFilter(rtl::TObject* o, const char* prop) {
    const rtl::TPropInfo* p = StrProp(o, prop);
    if (p == nullptr) return;
    const String value = rtl::GetStrProp(o, *p);
    if (value.isEmpty()) return;
    QStringList parts = value.split(u'|');
    // "Text files|*.txt|All files|*.*" splits into four parts and gives two pairs. "A|*.a|B" has
    // three parts and gives one pair; the single B is left untouched and returns through the join.
    const int pairs = int(parts.size()) / 2;
    for (int k = 0; k < pairs; ++k) {
      // The address comes from the mask, here "[*.txt]", and not from the position, so the pairs
      // may change their order without losing their translation. Two pairs with the same mask
      // share one address.
      String addr = MaskToAddress(u'[' + parts[2 * k + 1] + u']');
      if (Collect) {
        Record(96 + pnFilter, addr, parts[2 * k]);
      } else {
        String t = Lookup(96 + pnFilter, addr);
        if (!t.isEmpty()) parts[2 * k] = t;
      }
    }
    // The parts are changed in a copy and written back as one string, so the property goes from
    // the old filter to the new one in a single step.
    if (Collect || !p->Writable()) return;
    String rebuilt = parts.join(u'|');
    if (rebuilt != value) rtl::SetStrProp(o, *p, rebuilt);
  }

  template <class Fn>
  static void ForItems(rtl::TCollection* coll, Fn fn) {
    if (coll == nullptr) return;
    for (int i = 0; i < coll->Count(); ++i) fn(coll->Items(i), i);
  }
  // At(3, 5) gives "3.5": item 3, text 5 within the item. The second number is part of the key, so
  // changing one in a step cuts that text off from translations stored under the old address.
  static String At(int i, int sub) { return String::number(i) + u'.' + String::number(sub); }

  // Handles a dialog that belongs to an action component. The texts are filed under the action's
  // name, since Record and Lookup use C, not the dialog. The two flags let the title step and the
  // filter step share this function while each keeps its own place in the order.
  void FileDialogParts(rtl::TObject* dialog, bool title, bool filter) {
    if (dialog == nullptr) return;
    if (title && Str(pnTitle)) ProcessStringAt(dialog, "Title", pnTitle, String());
    if (filter && Other(pnFilter)) ProcessFilter(dialog, "Filter");
  }

  TLangKitClient& Cl;
  rtl::TComponent* C;
  bool Collect;
  Sets S;
  String Comp, Own;
  // The compare text the hint and help keyword steps leave for the labelled edits.
  String Left;
  bool Stopped = false;  // set by a step that ends the run
};

// The steps run in their order; a labelled edit whose label's tag rule
// refuses it ends the run.
void TLangKitClient::Dispatcher::Run() {
  using Step = void (Dispatcher::*)();
  // The order matters around LabelledEdits: Hint and ControlHelpKeyword must run before it because
  // they leave their compare text in Left, and the steps after it work with the sets it may have
  // put into S.
  static constexpr Step kSteps[] = {
      &Dispatcher::TableProducers,
      &Dispatcher::ContainedActions,
      &Dispatcher::Caption,
      &Dispatcher::Text,
      &Dispatcher::ValuedLabels,
      &Dispatcher::StatusBars,
      &Dispatcher::Hint,
      &Dispatcher::EditTextHint,
      &Dispatcher::ControlHelpKeyword,
      &Dispatcher::FileDialogTitles,
      &Dispatcher::FolderBrowser,
      &Dispatcher::LabelledEdits,
      &Dispatcher::StringLists,
      &Dispatcher::PanelsAndBands,
      &Dispatcher::CategoryButtonsAndButtonGroups,
      &Dispatcher::ListViewColumnsAndGroups,
      &Dispatcher::HeaderSectionsAndGridTitles,
      &Dispatcher::Filters,
      &Dispatcher::Charts,
      &Dispatcher::TrayIcons,
      &Dispatcher::FileDialogs,
      &Dispatcher::TaskDialogs,
  };
  for (Step step : kSteps) {
    (this->*step)();
    if (Stopped) return;
  }
}

// 1. Table producers.
void TLangKitClient::Dispatcher::TableProducers() {
  if (Is("TDSTableProducer")) {
    if (Str(pnCaption)) ProcessString(C, "Caption", pnCaption, String());
    if (List(pnHeader)) ProcessStrings(StringsProp(C, "Header"), L + pnHeader);
    if (List(pnFooter)) ProcessStrings(StringsProp(C, "Footer"), L + pnFooter);
    if (Struct(pnTabProducerColumns))
      ForItems(CollectionProp(C, "Columns"), [&](rtl::TObject* col, int i) {
        ProcessStringAt(ObjProp(col, "Title"), "Caption", T + pnTabProducerColumns, At(i, 0));
      });
  }
}

// 2. Contained actions.
void TLangKitClient::Dispatcher::ContainedActions() {
  if (Str(pnHelpKeyword) && Is("TContainedAction"))
    ProcessString(C, "HelpKeyword", pnHelpKeyword, String());
}

// 3. Caption.
void TLangKitClient::Dispatcher::Caption() {
  if (Str(pnCaption)) {
    static const char* const kCaptioned[] = {"TMenuItem",
                                             "TCustomLabel",
                                             "TButton",
                                             "TBitBtn",
                                             "TSpeedButton",
                                             "TStaticText",
                                             "TCheckBox",
                                             "TRadioButton",
                                             "TGroupBox",
                                             "TRadioGroup",
                                             "TPanel",
                                             "TCustomAction",
                                             "TFlowPanel",
                                             "TGridPanel",
                                             "TCategoryPanel",
                                             "TTabSheet",
                                             "TToolButton",
                                             "TDBCheckBox",
                                             "TCustomGestureRecorder",
                                             "TCustomForm"};
    for (const char* cls : kCaptioned) {
      // The first matching name ends the search, so a TBitBtn, which also answers to TButton, has
      // its caption handled once.
      if (!Is(cls)) continue;
      // An action is itself the source of texts for its controls, so its caption is compared with
      // nothing.
      bool noAction = Is("TCustomAction") || Is("TCustomGestureRecorder");
      String compare = noAction ? String() : ActionText(C, "Caption");
      // A class without a readable Caption string has its Text handled instead, under the same
      // pnCaption number.
      ProcessString(C, StrProp(C, "Caption") != nullptr ? "Caption" : "Text", pnCaption, compare);
      break;
    }
  }
}

// 4. Text.
void TLangKitClient::Dispatcher::Text() {
  // Memos and TDBEdit fail the TCustomEdit test through kExclusions, so their text is not touched
  // here.
  if (Str(pnText) && IsAny({"TCustomEdit", "TComboBox", "TComboBoxEx"}))
    ProcessString(C, "Text", pnText, ActionText(C, "Caption"));
}

// 5. Valued labels.
void TLangKitClient::Dispatcher::ValuedLabels() {
  // A TValuedLabel is excluded from the TCustomLabel test in the caption step, so this is where
  // its wording is handled.
  if (Str(pnValueName) && Is("TValuedLabel"))
    ProcessString(C, "ValueName", pnValueName, ActionText(C, "Caption"));
}

// 6. Status bars.
void TLangKitClient::Dispatcher::StatusBars() {
  if (Str(pnSimpleText) && Is("TCustomStatusBar"))
    ProcessString(C, "SimpleText", pnSimpleText, String());
}

// 7. Hint.
void TLangKitClient::Dispatcher::Hint() {
  if (Str(pnHint)) {
    if (Is("TControl") || Is("TMenuItem")) {
      Left = ActionText(C, "Hint");
      ProcessString(C, "Hint", pnHint, Left);
    } else if (Is("TCustomAction")) {
      ProcessString(C, "Hint", pnHint, String());
    }
  }
}

// 8. Text hint of edits.
void TLangKitClient::Dispatcher::EditTextHint() {
  if (Str(pnTextHint) && Is("TCustomEdit")) ProcessString(C, "TextHint", pnTextHint, String());
}

// 9. Help keyword of controls.
void TLangKitClient::Dispatcher::ControlHelpKeyword() {
  // Overwrites what the hint step left in Left, but only when pnHelpKeyword is in the sets;
  // otherwise the action's hint remains there.
  if (Str(pnHelpKeyword) && Is("TControl")) {
    Left = ActionText(C, "HelpKeyword");
    ProcessString(C, "HelpKeyword", pnHelpKeyword, Left);
  }
}

// 10. Titles of file dialogs; 30. their filters (below).
void TLangKitClient::Dispatcher::FileDialogTitles() {
  if (Str(pnTitle)) {
    // Save and picture dialogs are caught by this one test, as the parent table leads them all to
    // TOpenDialog. The action classes below do not hold a title themselves, so it is fetched
    // through their dialog property.
    if (Is("TOpenDialog"))
      ProcessString(C, "Title", pnTitle, String());
    else if (IsAny({"TFileOpen", "TFileSaveAs", "TOpenPicture", "TSavePicture"}))
      FileDialogParts(ObjProp(C, "Dialog"), true, false);
    else if (Is("TFileRun"))
      FileDialogParts(ObjProp(C, "BrowseDlg"), true, false);
  }
}

// 11. Folder browser.
void TLangKitClient::Dispatcher::FolderBrowser() {
  if (Str(pnDialogCaption) && Is("TBrowseForFolder"))
    ProcessString(C, "DialogCaption", pnDialogCaption, String());
}

// 12. Labelled edits.
void TLangKitClient::Dispatcher::LabelledEdits() {
  if (Is("TCustomLabeledEdit")) {
    rtl::TObject* label = ObjProp(C, "EditLabel");
    auto* labelComp = dynamic_cast<rtl::TComponent*>(label);
    if (labelComp != nullptr) {
      Sets labelSets;
      // The label's rule starts from the sets of the pass, not from those the edit's own tag left.
      // An edit tagged TagNoHints with an untagged label therefore still has the label's hint
      // handled, and the steps that follow use the label's sets too.
      if (!Cl.ApplyTagRule(labelComp->Tag(), Cl.FPassSets, labelSets)) {
        Stopped = true;
        return;
      }
      S = labelSets;
    }
    if (label != nullptr) {
      if (Str(pnEditLabelCaption)) ProcessString(label, "Caption", pnEditLabelCaption, Left);
      if (Str(pnEditLabelHint)) ProcessString(label, "Hint", pnEditLabelHint, String());
    }
  }
}

// 13. Memo lines; 14. list items; 15. value list titles; 16. tabs;
// 17. pages; 18. header sections.
void TLangKitClient::Dispatcher::StringLists() {
  if (List(pnLines) && Is("TCustomMemo")) ProcessStrings(StringsProp(C, "Lines"), L + pnLines);
  // The exclusions keep TLangCombo, TLangFlagsCombo, TColorBox, TFilterComboBox and TColorListBox
  // out, so their items are neither recorded nor replaced.
  if (List(pnItems) && IsAny({"TCustomListBox", "TCustomCombo", "TRadioGroup", "TDBRadioGroup"}))
    ProcessStrings(StringsProp(C, "Items"), L + pnItems);
  if (List(pnTitleCaptions) && Is("TValueListEditor")) {
    ProcessStrings(StringsProp(C, "TitleCaptions"), L + pnTitleCaptions);
    // The title captions are changed inside their string list, so the control is asked to repaint;
    // recording changes nothing and needs no repaint.
    if (!Collect)
      if (auto* control = dynamic_cast<ui::TControl*>(C)) control->Invalidate();
  }
  if (List(pnTabs) && IsAny({"TTabSet", "TTabControl"}))
    ProcessStrings(StringsProp(C, "Tabs"), L + pnTabs);
  if (List(pnPages) && IsAny({"TTabbedNotebook", "TNotebook"}))
    ProcessStrings(StringsProp(C, "Pages"), L + pnPages);
  if (List(pnSections) && Is("THeader")) ProcessStrings(StringsProp(C, "Sections"), L + pnSections);
}

// 19. Status bar panels; 20. cool bar bands.
void TLangKitClient::Dispatcher::PanelsAndBands() {
  if (Struct(pnPanels) && Is("TCustomStatusBar"))
    ForItems(CollectionProp(C, "Panels"), [&](rtl::TObject* item, int i) {
      ProcessStringAt(item, "Text", T + pnPanels, At(i, 5));
    });
  if (Struct(pnBands) && Is("TCoolBar"))
    ForItems(CollectionProp(C, "Bands"), [&](rtl::TObject* item, int i) {
      ProcessStringAt(item, "Text", T + pnBands, At(i, 5));
    });
}

// 21. Category buttons; 22. button groups.
void TLangKitClient::Dispatcher::CategoryButtonsAndButtonGroups() {
  if (Struct(pnButtonCategories) && Is("TCategoryButtons"))
    ForItems(CollectionProp(C, "Categories"), [&](rtl::TObject* cat, int i) {
      ProcessStringAt(cat, "Caption", T + pnButtonCategories, At(i, 0));
      ForItems(CollectionProp(cat, "Items"), [&](rtl::TObject* button, int j) {
        // The comma joins category and button, the point adds the kind of text: category 2 has its
        // caption at "2.0", and its button 1 has its caption at "2,1.0" and its hint at "2,1.1".
        String base = String::number(i) + u',' + String::number(j);
        if (RecordedApart(button, "Caption"))
          ProcessStringAt(button, "Caption", T + pnButtonCategories, base + QStringLiteral(".0"));
        if (Str(pnHint) && RecordedApart(button, "Hint"))
          ProcessStringAt(button, "Hint", T + pnButtonCategories, base + QStringLiteral(".1"));
      });
    });
  if (Struct(pnGrpButtonItems) && Is("TButtonGroup"))
    ForItems(CollectionProp(C, "Items"), [&](rtl::TObject* item, int i) {
      if (RecordedApart(item, "Caption"))
        ProcessStringAt(item, "Caption", T + pnGrpButtonItems, At(i, 0));
      // Hints inside a structured part also need pnHint, so TagNoHints on the component switches
      // them off without touching the captions.
      if (Str(pnHint) && RecordedApart(item, "Hint"))
        ProcessStringAt(item, "Hint", T + pnGrpButtonItems, At(i, 1));
    });
}

// 24. List view columns and groups.
void TLangKitClient::Dispatcher::ListViewColumnsAndGroups() {
  if (IsAny({"TListView", "TGestureListView"})) {
    if (Struct(pnListColumns))
      ForItems(CollectionProp(C, "Columns"), [&](rtl::TObject* col, int i) {
        ProcessStringAt(col, "Caption", T + pnListColumns, At(i, 0));
      });
    if (Struct(pnListGroups))
      ForItems(CollectionProp(C, "Groups"), [&](rtl::TObject* g, int i) {
        // Header, footer and subtitle share one property number, so the second part of the address
        // is all that separates them.
        ProcessStringAt(g, "Header", T + pnListGroups, At(i, 500));
        ProcessStringAt(g, "Footer", T + pnListGroups, At(i, 501));
        ProcessStringAt(g, "Subtitle", T + pnListGroups, At(i, 504));
      });
  }
}

// 26. Header control sections; 27. data grid column titles.
void TLangKitClient::Dispatcher::HeaderSectionsAndGridTitles() {
  if (Struct(pnHeaderSections) && Is("TCustomHeaderControl"))
    ForItems(CollectionProp(C, "Sections"), [&](rtl::TObject* sec, int i) {
      ProcessStringAt(sec, "Text", T + pnHeaderSections, At(i, 5));
    });
  if (Struct(pnDBGridTitleCaptions) && Is("TDBGrid"))
    ForItems(CollectionProp(C, "Columns"), [&](rtl::TObject* col, int i) {
      // Grid columns use the bare index as their address, without the ".0" other columns get;
      // lookups depend on keeping that form.
      ProcessStringAt(ObjProp(col, "Title"), "Caption", T + pnDBGridTitleCaptions,
                      String::number(i));
    });
}

// 30. Filters.
void TLangKitClient::Dispatcher::Filters() {
  if (Other(pnFilter)) {
    if (IsAny({"TFilterComboBox", "TOpenDialog"}))
      ProcessFilter(C, "Filter");
    else if (IsAny({"TFileOpen", "TFileSaveAs", "TOpenPicture", "TSavePicture"}))
      FileDialogParts(ObjProp(C, "Dialog"), false, true);
    else if (Is("TFileRun"))
      FileDialogParts(ObjProp(C, "BrowseDlg"), false, true);
  }
}

// 31. Charts.
void TLangKitClient::Dispatcher::Charts() {
  if (Other(cnTChart) && Is("TCustomChart")) {
    // All chart texts share one number, and the address names the place: "Title:Text,0" for the
    // first title line, "BottomAxis" for an axis title, "CustomAxes,1" for the second custom axis.
    const int id = O + cnTChart;
    static const char* const kTitles[][2] = {{"Title", "Title:Text"},
                                             {"SubTitle", "SubTitle:Text"},
                                             {"Foot", "Foot:Text"},
                                             {"SubFoot", "SubFoot:Text"}};
    for (const auto& t : kTitles)
      ProcessStrings(StringsProp(ObjProp(C, t[0]), "Text"), id, String::fromLatin1(t[1]));
    for (const char* axis :
         {"BottomAxis", "LeftAxis", "TopAxis", "RightAxis", "DepthAxis", "DepthTopAxis"})
      ProcessStringAt(ObjProp(ObjProp(C, axis), "Title"), "Caption", id, String::fromLatin1(axis));
    ForItems(CollectionProp(C, "CustomAxes"), [&](rtl::TObject* axis, int i) {
      ProcessStringAt(ObjProp(axis, "Title"), "Caption", id,
                      QStringLiteral("CustomAxes,") + String::number(i));
    });
    ProcessStrings(StringsProp(ObjProp(ObjProp(C, "Legend"), "Title"), "Text"), id,
                   QStringLiteral("Legend:Title"));
  }
}

// 34. Tray icons.
void TLangKitClient::Dispatcher::TrayIcons() {
  if (Is("TCustomTrayIcon")) {
    if (Str(pnHint)) ProcessString(C, "Hint", pnHint, String());
    if (Str(pnBalloonHint)) ProcessString(C, "BalloonHint", pnBalloonHint, String());
    if (Str(pnBalloonTitle)) ProcessString(C, "BalloonTitle", pnBalloonTitle, String());
  }
}

// 35. File dialogs of the newer kind.
void TLangKitClient::Dispatcher::FileDialogs() {
  if (Is("TCustomFileDialog")) {
    if (Str(pnFileNameLabel)) ProcessString(C, "FileNameLabel", pnFileNameLabel, String());
    if (Str(pnOkButtonLabel)) ProcessString(C, "OkButtonLabel", pnOkButtonLabel, String());
    if (Str(pnTitle)) ProcessString(C, "Title", pnTitle, String());
    if (Struct(pnFileTypes))
      ForItems(CollectionProp(C, "FileTypes"), [&](rtl::TObject* ft, int) {
        // As with the filters, the address is taken from the mask, so file types can be reordered
        // without losing their translation. The index ForItems supplies is not needed.
        ProcessStringAt(ft, "DisplayName", T + pnFileTypes,
                        MaskToAddress(u'[' + GetStr(ft, "FileMask") + u']'));
      });
  }
}

// 36. Task dialogs.
void TLangKitClient::Dispatcher::TaskDialogs() {
  if (Is("TCustomTaskDialog")) {
    // Serves the push buttons and the radio buttons; `member` both decides whether the group is
    // handled and gives the property number that keeps the two groups apart. The link hint gets
    // its own second number beside the caption.
    auto buttons = [&](const char* prop, TStructuredProperties member) {
      if (!Struct(member)) return;
      ForItems(CollectionProp(C, prop), [&](rtl::TObject* b, int i) {
        ProcessStringAt(b, "Caption", T + member, At(i, 0));
        if (ObjIs(b, "TTaskDialogButtonItem"))
          ProcessStringAt(b, "CommandLinkHint", T + member, At(i, 506));
      });
    };
    buttons("Buttons", pnButtons);
    if (Str(pnCaption)) ProcessString(C, "Caption", pnCaption, String());
    if (Str(pnExpandButtonCaption))
      ProcessString(C, "ExpandButtonCaption", pnExpandButtonCaption, String());
    if (Str(pnExpandedText)) ProcessString(C, "ExpandedText", pnExpandedText, String());
    if (Str(pnFooterText)) ProcessString(C, "FooterText", pnFooterText, String());
    buttons("RadioButtons", pnRadioButtons);
    if (Str(pnText)) ProcessString(C, "Text", pnText, String());
    if (Str(pnTitle)) ProcessString(C, "Title", pnTitle, String());
    if (Str(pnVerificationText)) ProcessString(C, "VerificationText", pnVerificationText, String());
  }
}

RTL_CLASS_INFO(TLangKitClient, TLangKitCPC)

void TLangKitClient::DescribeClass(rtl::TClassBuilder<TLangKitClient>& c) {
  // The constructor fills the sets from the same functions as the declared defaults, so the two
  // agree as long as both places keep using them.
  c.Property("TransStringProp", &TLangKitClient::TransStringProp,
             &TLangKitClient::SetTransStringProp)
      .Default(DefaultTransStringProp());
  c.Property("TransTStringsProp", &TLangKitClient::TransTStringsProp,
             &TLangKitClient::SetTransTStringsProp)
      .Default(DefaultTransTStringsProp());
  c.Property("TransStructuredProp", &TLangKitClient::TransStructuredProp,
             &TLangKitClient::SetTransStructuredProp)
      .Default(DefaultTransStructuredProp());
  c.Property("TransOtherProp", &TLangKitClient::TransOtherProp, &TLangKitClient::SetTransOtherProp)
      .Default(DefaultTransOtherProp());
  c.Property("TransAdditions", &TLangKitClient::TransAdditions, &TLangKitClient::SetTransAdditions);
}

TLangKitClient::TLangKitClient(rtl::TComponent* owner)
    : TLangKitCPC(owner),
      fTransStringProp(DefaultTransStringProp()),
      fTransTStringsProp(DefaultTransTStringsProp()),
      fTransStructuredProp(DefaultTransStructuredProp()),
      fTransOtherProp(DefaultTransOtherProp()) {
  // Gives both sets a meaningful value before the first pass, so a restore or a pass finds the
  // client's choice instead of empty sets.
  FRecordedSets = ClientSets();
  FPassSets = FRecordedSets;
}

TLangKitClient::Sets TLangKitClient::ClientSets() const {
  return {fTransStringProp, fTransTStringsProp, fTransStructuredProp, fTransOtherProp};
}

// Unsupported members are dropped without an error, so reading the property back may give less
// than was assigned. The same holds for the three setters that follow.
void TLangKitClient::SetTransStringProp(TStringPropSet value) {
  fTransStringProp = value - UnsupportedStringProp();
  SetsChanged();
}

void TLangKitClient::SetTransTStringsProp(TTStringsPropSet value) {
  fTransTStringsProp = value - UnsupportedTStringsProp();
  SetsChanged();
}

void TLangKitClient::SetTransStructuredProp(TStructuredPropSet value) {
  fTransStructuredProp = value - UnsupportedStructuredProp();
  SetsChanged();
}

void TLangKitClient::SetTransOtherProp(TOtherPropSet value) {
  fTransOtherProp = value - UnsupportedOtherProp();
  SetsChanged();
}

void TLangKitClient::SetsChanged() {
  if (IsLoading() || LangKitEngine() == nullptr || !LangKitEngine()->IsInitialized) {
    // With texts already recorded, FRecordedSets must keep the old sets, as a later restore has to
    // reach exactly the properties that were recorded. Before any recording it can simply follow
    // the new choice.
    if (!CSInitialized) FRecordedSets = ClientSets();
    return;
  }
  // RestoreDesignTexts applies the design texts with the sets they were
  // recorded with (FRecordedSets), so a property the new sets leave out
  // gets its design text back rather than keeping a translation forever.
  RecreateTransStruct();
}

// Chooses the sets for the whole pass before any component is handled. A restoring pass takes the
// recorded sets even if the properties have been changed since.
void TLangKitClient::BeginPass(bool restoring) {
  FRestoring = restoring;
  if (restoring) {
    FPassSets = FRecordedSets;
  } else {
    FPassSets = ClientSets();
  }
}

void TLangKitClient::EndPass() { FRestoring = false; }

// Derives a component's sets from its Tag; false means the component is left out altogether. A
// value not listed here has no effect, so forms can use Tag for other purposes. TagOnlyHints keeps
// the hint members that `base` contains, whereas TagOnlyText puts pnText in force even when `base`
// lacks it.
bool TLangKitClient::ApplyTagRule(int tag, const Sets& base, Sets& inForce) const {
  inForce = base;
  switch (tag) {
    case TagSkipComponent:
      return false;
    case TagNoHints:
      inForce.Str = base.Str - kHintMembers;
      break;
    case TagNoText:
      inForce.Str = base.Str - TStringPropSet{pnText};
      break;
    case TagOnlyText:
      inForce = Sets{TStringPropSet{pnText}, {}, {}, {}};
      break;
    case TagOnlyHints:
      inForce = Sets{base.Str * kHintMembers, {}, {}, {}};
      break;
    default:
      break;
  }
  return true;
}

// Unnamed components are passed over, since the name is part of every key. Recording also notes
// the client's present sets in FRecordedSets, for the restore that may follow.
void TLangKitClient::ProcessComponent(rtl::TComponent* component, bool collect) {
  if (component == nullptr || component->Name().isEmpty()) return;
  if (collect && !FRestoring) FRecordedSets = ClientSets();
  Sets inForce;
  if (!ApplyTagRule(component->Tag(), FPassSets, inForce)) return;
  // An rtl::Exception ends the remaining steps of this component only, so one property that
  // refuses a value does not keep the rest of the window from being handled.
  try {
    Dispatcher(*this, component, collect, inForce).Run();
  } catch (const rtl::Exception&) {
    // The component keeps what was already set; the pass goes on.
  }
}

}  // namespace localisation
