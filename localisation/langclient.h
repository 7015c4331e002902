// The window client: records the translatable design texts of its window
// (captions, hints, list lines, collection item texts, ...) and puts them in
// the engine's current language. Which components and properties take part
// is decided per class through the type information, narrowed by the
// client's property sets and each component's Tag.
#pragma once

#include <QHash>

#include "localisation/langcore.h"
#include "platform/rtl/classes.h"
#include "platform/rtl/rtlfwd.h"

namespace localisation {

// Property families beside TStringProperties (langdata.h); the identifier of
// a member is its family's base plus its ordinal.
enum TTStringsProperties : Word {
  pnLines,
  pnItems,
  pnTitleCaptions,
  pnTabs,
  pnPages,
  pnSections,
  pnHeader,
  pnFooter,
  pnInsertList,
  pnItemList,
  pnAutoCompleteList
};
enum TStructuredProperties : Word {
  pnPanels,
  pnBands,
  pnButtonCategories,
  pnGrpButtonItems,
  pnTreeItems,
  pnListColumns,
  pnListGroups,
  pnListItems,
  pnHeaderSections,
  pnDBGridTitleCaptions,
  pnOutlineItems,
  pnTabProducerColumns,
  pnFileTypes,
  pnButtons,
  pnRadioButtons,
  pnMessages,
  pnKeyCaptions
};
enum TOtherProperties : Word {
  pnFilter,
  RvProject_DISABLED,
  RvSystem_DISABLED,
  RvRender_DISABLED,
  RAVE_IS_DISABLED,
  cnTChart,
  cnTActionManager,
  cnTGestureManager,
  cnTScreenTipItem_UNSUPP,
  ScreenMask_UNSUPP,
  UniCalendar_UNSUPP,
  DateFormat_UNSUPP,
  TimeFormat_UNSUPP,
  WebOptions_UNSUPP
};
// Extension families; none exist in this program.
enum TAdditionProperty : Word { adNone };

const rtl::TTypeInfo* RtlTypeInfo(TStringProperties*);
const rtl::TTypeInfo* RtlTypeInfo(TTStringsProperties*);
const rtl::TTypeInfo* RtlTypeInfo(TStructuredProperties*);
const rtl::TTypeInfo* RtlTypeInfo(TOtherProperties*);
const rtl::TTypeInfo* RtlTypeInfo(TAdditionProperty*);

using TStringPropSet = rtl::TSet<TStringProperties>;
using TTStringsPropSet = rtl::TSet<TTStringsProperties>;
using TStructuredPropSet = rtl::TSet<TStructuredProperties>;
using TOtherPropSet = rtl::TSet<TOtherProperties>;
using TAdditionSet = rtl::TSet<TAdditionProperty>;
const rtl::TTypeInfo* RtlTypeInfo(TStringPropSet*);
const rtl::TTypeInfo* RtlTypeInfo(TTStringsPropSet*);
const rtl::TTypeInfo* RtlTypeInfo(TStructuredPropSet*);
const rtl::TTypeInfo* RtlTypeInfo(TOtherPropSet*);
const rtl::TTypeInfo* RtlTypeInfo(TAdditionSet*);

// Default sets of a client, and the members a set can never hold.
TStringPropSet DefaultTransStringProp();
TTStringsPropSet DefaultTransTStringsProp();
TStructuredPropSet DefaultTransStructuredProp();
TOtherPropSet DefaultTransOtherProp();
TStringPropSet UnsupportedStringProp();
TTStringsPropSet UnsupportedTStringsProp();
TStructuredPropSet UnsupportedStructuredProp();
TOtherPropSet UnsupportedOtherProp();

// Tags with a meaning to the translation passes.
inline constexpr int TagSkipComponent = -799;
inline constexpr int TagNoHints = -798;
inline constexpr int TagNoText = -797;
inline constexpr int TagOnlyText = -790;
inline constexpr int TagOnlyHints = -789;

// Class membership as the passes test it: `className` is the class itself
// or one of its ancestors. Our control classes may leave out the
// intermediate "custom" classes of the conventional hierarchy (TLabel
// directly on TControl); the conventional ancestors of a known class name
// count as ancestors too. A class that does not exist here never matches.
bool IsClassNamed(const rtl::TClassInfo* cls, const String& className);
// The same, false for the descendants the passes do not treat as `className`
// (a memo is no edit for the Text step, a language combo box no combo box).
bool IsHandledClass(const rtl::TClassInfo* cls, const String& className);

// The part of a client common to every client kind: the recorded design
// texts and the hook on the window's creation.
class TLangKitCPC : public TLangKitComponent {
  RTL_CLASS(TLangKitCPC)
 public:
  explicit TLangKitCPC(rtl::TComponent* owner);
  ~TLangKitCPC() override;

  // The window's design texts.
  TComponentStructure DesignStruct;
  // A name that replaces the window's name in keys (empty: the window's).
  String LanguageOwner;

  bool InitAfterCreateForm() const { return fAfterCreate; }
  void SetInitAfterCreateForm(bool value) { fAfterCreate = value; }
  bool DesignTextsRecorded() const { return CSInitialized; }

  const TComponentStructure* DesignStructure() const override { return &DesignStruct; }
  String SpanName() const override;

  void InitLangComponent() override;
  void LanguageChanged() override;
  // The window goes back to its design texts.
  void EngineRemoved() override;

  // One pass over the window: record (collect) or apply the texts.
  virtual void ProcessOwner(bool collect);
  virtual void ProcessComponent(rtl::TComponent* component, bool collect) = 0;
  // For components made at run time: records (and with `translate`
  // translates) one component of the window; false when it is not the
  // window's.
  bool AddComponent(rtl::TComponent* component, const String& name, bool translate);
  void TranslateComponent(rtl::TComponent* component, const String& name);
  // Brings the window back to its design texts and records them again
  // (after the property sets changed).
  void RecreateTransStruct();
  // Brings the window back to its design texts and empties DesignStruct;
  // returns the language the window was in (empty for the design language).
  String RestoreDesignTexts();
  // Brings the window to the engine's current language.
  void Translate();

  // The window's creation handler installed in place of the window's own.
  void HookedOwnerCreate(rtl::TObject* sender);

  // The engine that a client serves when its window description names none
  // (the windows beside the main one, whose descriptions cannot name the
  // main window's engine): it is taken when the window is created, as if
  // the description had named it. Cleared when that engine is destroyed.
  static TLangKitCore* DefaultEngine();
  static void SetDefaultEngine(TLangKitCore* engine);

  void Loaded() override;

 protected:
  void Notification(rtl::TComponent* component, rtl::TOperation operation) override;
  // Owner part of a key for `component`.
  String ComponentOwnerName(const rtl::TComponent* component) const;
  void CollectText(const rtl::TComponent* component, int propertyType, const String& addr,
                   const String& input);
  // The text to apply: the loaded language's, else the design text; decoded.
  String GetTranslatedText(const String& compName, const String& ownerName, const String& addr,
                           int propertyType);
  // Called around a pass with the sets to use; the client sets them.
  virtual void BeginPass(bool restoring) {}
  virtual void EndPass() {}

  bool fAfterCreate = false;
  bool CSInitialized = false;
  // True while the recorded design texts are put back (the engine's data
  // is not consulted).
  bool FDetached = false;
  // Names made for objects without a name of their own.
  QHash<const void*, String> ObjMap;

 private:
  void HookOwnerCreate();
  std::function<void(rtl::TObject*)> OwnerOnCreate;
  bool FHooked = false;
};

class TLangKitClient : public TLangKitCPC {
  RTL_CLASS(TLangKitClient)
 public:
  explicit TLangKitClient(rtl::TComponent* owner);

  TStringPropSet TransStringProp() const { return fTransStringProp; }
  void SetTransStringProp(TStringPropSet value);
  TTStringsPropSet TransTStringsProp() const { return fTransTStringsProp; }
  void SetTransTStringsProp(TTStringsPropSet value);
  TStructuredPropSet TransStructuredProp() const { return fTransStructuredProp; }
  void SetTransStructuredProp(TStructuredPropSet value);
  TOtherPropSet TransOtherProp() const { return fTransOtherProp; }
  void SetTransOtherProp(TOtherPropSet value);
  TAdditionSet TransAdditions() const { return fTransAdditions; }
  void SetTransAdditions(TAdditionSet value) { fTransAdditions = value; }

  void ProcessComponent(rtl::TComponent* component, bool collect) override;

 protected:
  void BeginPass(bool restoring) override;
  void EndPass() override;

 private:
  struct Sets {
    TStringPropSet Str;
    TTStringsPropSet List;
    TStructuredPropSet Structured;
    TOtherPropSet Other;
  };
  class Dispatcher;
  friend class Dispatcher;
  // Applies the tag rule to the client's sets; false for a skipped component.
  bool ApplyTagRule(int tag, const Sets& base, Sets& inForce) const;
  Sets ClientSets() const;
  // The sets changed: the window goes back to its design texts with the sets
  // the texts were recorded with, then records and translates with the new.
  void SetsChanged();

  TStringPropSet fTransStringProp;
  TTStringsPropSet fTransTStringsProp;
  TStructuredPropSet fTransStructuredProp;
  TOtherPropSet fTransOtherProp;
  TAdditionSet fTransAdditions;
  // The sets the recorded design texts were collected with.
  Sets FRecordedSets;
  // Sets of the pass in progress (the recorded ones while restoring).
  Sets FPassSets;
  bool FRestoring = false;
};

}  // namespace localisation
