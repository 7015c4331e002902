// The base of every object of a report-object tree: geometry in pixels, the
// parent-child tree with its report-wide name index, font inheritance,
// anchors, template streaming through the serializer and the attribute
// difference the prepared-pages store writes.
//
// Ownership: every object of a report is owned (and freed) by the report, or,
// in a tree without report, by the topmost object; `Objects` is the parent's
// non-owning list of children.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/graphics/graphicsfwd.h"
#include "platform/rtl/classes.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/rtlfwd.h"
#include "report/model/editors.h"
#include "report/model/modelfwd.h"
#include "report/model/sortednames.h"
#include "report/model/utils.h"

namespace rtl {
class Variant;
}  // namespace rtl

namespace rpt {

using rtl::Extended;
using rtl::Int64;
using rtl::String;

// A name already used by another object of the same report.
RTL_DECLARE_EXCEPTION(EDuplicateName, rtl::EComponentError);

enum TrptComponentStyle {
  csContainer,
  csPreviewVisible,
  csDefaultDiff,
  csHandlesNestedProperties,
  csContained,
  csAcceptsRptComponents,
  csObjectsContainer
};
using TrptComponentStyles = rtl::TSet<TrptComponentStyle>;
const rtl::TTypeInfo* RtlTypeInfo(TrptComponentStyle*);
const rtl::TTypeInfo* RtlTypeInfo(TrptComponentStyles*);

enum TrptRestriction {
  rfDontModify,
  rfDontSize,
  rfDontMove,
  rfDontDelete,
  rfDontEdit,
  rfDontEditInPreview,
  rfDontCopy
};
using TrptRestrictions = rtl::TSet<TrptRestriction>;
const rtl::TTypeInfo* RtlTypeInfo(TrptRestriction*);
const rtl::TTypeInfo* RtlTypeInfo(TrptRestrictions*);

enum TrptAnchorsKind { fraLeft, fraTop, fraRight, fraBottom };
using TrptAnchors = rtl::TSet<TrptAnchorsKind>;
const rtl::TTypeInfo* RtlTypeInfo(TrptAnchorsKind*);
const rtl::TTypeInfo* RtlTypeInfo(TrptAnchors*);

enum TrptMirrorControlMode {
  mcmRTLBands,
  mcmRTLObjects,
  mcmRTLAppearance,
  mcmRTLContent,
  mcmRTLSpecial,
  mcmBTTBands,
  mcmBTTObjects,
  mcmBTTAppearance,
  mcmBTTContent,
  mcmBTTSpecial,
  mcmOnlyAllowed
};
using TrptMirrorModes = rtl::TSet<TrptMirrorControlMode>;
const rtl::TTypeInfo* RtlTypeInfo(TrptMirrorControlMode*);
const rtl::TTypeInfo* RtlTypeInfo(TrptMirrorModes*);

enum TrptAlign { baNone, baLeft, baRight, baCenter, baWidth, baBottom, baClient, baHidden };
const rtl::TTypeInfo* RtlTypeInfo(TrptAlign*);

enum TrptListNotification { lnAdded, lnExtracted, lnDeleted };

// The children of a component in order; insertions and removals are
// reported to the owner of the list.
class TrptObjectsNotifyList {
 public:
  using TNotify = std::function<void(TrptComponent* item, TrptListNotification action)>;
  explicit TrptObjectsNotifyList(TNotify notify) : FNotify(std::move(notify)) {}

  int Count() const { return int(FItems.size()); }
  TrptComponent* Items(int index) const;
  TrptComponent* operator[](int index) const { return Items(index); }
  int IndexOf(const TrptComponent* item) const;
  int Add(TrptComponent* item);
  void Insert(int index, TrptComponent* item);
  // Removes the item (reported as a deletion); -1 when it is not listed.
  int Remove(TrptComponent* item);
  // Removes the item without a deletion report.
  void Extract(TrptComponent* item);
  void Move(int curIndex, int newIndex);
  const std::vector<TrptComponent*>& List() const { return FItems; }
  // Counts every change of the list (additions, removals, moves), for
  // answers kept about it.
  unsigned Changes() const { return FChanges; }

 private:
  // An item is listed once; objects mostly leave from the end (an owner
  // frees the last first), so removals look from there.
  int LastIndexOf(const TrptComponent* item) const;

  std::vector<TrptComponent*> FItems;
  TNotify FNotify;
  unsigned FChanges = 0;
};

// True when the object's class or one of its ancestors has that name; used
// where the base must recognise later classes (bands, pages, memos). The
// name is a text that lives as long as the program (a literal): answers
// are kept by its address.
bool rptIsKindOf(const rtl::TObject* obj, const char* className);
// The object's Align (baNone for a class without one).
TrptAlign rptAlignOf(const TrptComponent* c);
// Aligned to a side: placed against its neighbours, which must be there.
bool rptSideAligned(TrptAlign align);

class TrptComponent : public rtl::TComponent {
  RTL_CLASS(TrptComponent)
 public:
  // With a report component as `owner` the object joins that component as a
  // child and is owned by its report (or the tree's topmost object).
  explicit TrptComponent(rtl::TComponent* owner);
  ~TrptComponent() override;

  void Assign(rtl::TPersistent* source) override;
  void AssignAll(TrptComponent* source, bool streaming = false);
  void AssignAllWithOriginals(TrptComponent* source, bool streaming = false);
  // Whether what this thread reads now is a copy the program makes through
  // a stream (Assign, AssignAll): it holds what the program set, not what a
  // file brought.
  static bool ReadingCopy();
  void SetName(const String& value) override;

  // ---- tree
  TrptComponent* Parent() const { return FParent; }
  virtual void SetParent(TrptComponent* value);
  TrptObjectsNotifyList& Objects() { return FObjects; }
  const TrptObjectsNotifyList& Objects() const { return FObjects; }
  // Every descendant in pre-order (not this object); refilled on every call.
  const std::vector<TrptComponent*>& AllObjects();
  // The children and every descendant as runtime lists, for scripts: each
  // is owned by this object and refilled on every call.
  rtl::TList* ObjectsList();
  rtl::TList* AllObjectsList();
  virtual TrptObjectsNotifyList& GetContainerObjects() { return FObjects; }
  TrptObjectsNotifyList& ContainerObjects() { return GetContainerObjects(); }
  TrptComponent* TopParent() const;
  // This object or the nearest ancestor that is a page; nullptr when none.
  TrptComponent* Page() const;
  // This object or the nearest ancestor that is a report; nullptr when none.
  TrptReportBase* Report() const;
  // This object as a report (asked on every step up the tree, so no cast).
  virtual TrptReportBase* AsReportBase() const { return nullptr; }
  TrptReportBase* GetGlobalReport() const { return Report(); }
  virtual void Clear();
  // First object of AllObjects named `name` (ignoring case).
  virtual TrptComponent* FindObject(const String& name);
  void CreateUniqueName(TrptComponent* defaultReport = nullptr);

  // ---- geometry (pixels)
  Extended Left() const { return FLeft; }
  Extended Top() const { return FTop; }
  Extended Width() const { return FWidth; }
  Extended Height() const { return FHeight; }
  virtual void SetLeft(Extended value);
  virtual void SetTop(Extended value);
  virtual void SetWidth(Extended value);
  virtual void SetHeight(Extended value);
  void SetBounds(Extended left, Extended top, Extended width, Extended height);
  Extended AbsLeft() const;
  Extended AbsTop() const;
  virtual bool IsLeftStored() const { return true; }
  virtual bool IsTopStored() const { return true; }
  virtual bool IsWidthStored() const { return true; }
  virtual bool IsHeightStored() const { return true; }
  virtual TrptRect GetClientArea() const;
  // The point lies on the object (4 pixels of tolerance across a zero width
  // or height); outside, the object's in-place editors decide.
  virtual bool IsContain(Extended x, Extended y) const;
  // The object lies wholly inside `rect` (edges included).
  virtual bool IsInRect(const TrptRect& rect) const;
  // The innermost object at a point (designer and preview hit test).
  virtual TrptComponent* GetContainedComponent(Extended x, Extended y,
                                               TrptComponent* isCanContain = nullptr);
  // Adds the objects inside `rect` whose class inherits from `inheritFrom`.
  virtual void GetContainedComponents(const TrptRect& rect, const rtl::TClassInfo* inheritFrom,
                                      std::vector<TrptComponent*>* components,
                                      bool selectContainers = false);

  // ---- font
  gfx::TFont* Font() const { return FFont.get(); }
  virtual void SetFont(gfx::TFont* value);
  bool ParentFont() const { return FParentFont; }
  virtual void SetParentFont(bool value);
  // Stored rule of a published Font: written only while ParentFont is off.
  bool IsFontStored() const { return !FParentFont; }

  // ---- other state
  bool Visible() const { return FVisible; }
  virtual void SetVisible(bool value) { FVisible = value; }
  TrptAnchors Anchors() const { return FAnchors; }
  virtual void SetAnchors(TrptAnchors value) { FAnchors = value; }
  TrptRestrictions Restrictions() const { return GetRestrictions(); }
  void SetRestrictions(TrptRestrictions value) { FRestrictions = value; }
  virtual TrptRestrictions GetRestrictions() const { return FRestrictions; }
  rtl::Integer GroupIndex() const { return FGroupIndex; }
  void SetGroupIndex(rtl::Integer value) { FGroupIndex = value; }
  bool AllowMirrorMode() const { return FAllowMirrorMode; }
  void SetAllowMirrorMode(bool value) { FAllowMirrorMode = value; }
  const String& Description() const { return FDescription; }
  void SetDescription(const String& value) { FDescription = value; }
  virtual String GetDescription() const { return ClassName(); }
  Int64 IndexTag() const { return FIndexTag; }
  void SetIndexTag(Int64 value) { FIndexTag = value; }
  bool AncestorOnlyStream() const { return FAncestorOnlyStream; }
  void SetAncestorOnlyStream(bool value) { FAncestorOnlyStream = value; }
  // The stem of generated names: the class name without its first "Trpt"
  // and first "View" ("TrptMemoView" gives "Memo") unless a class sets one.
  String BaseName() const;
  static String BaseNameOf(const String& className);
  TrptComponentStyles& rpComponentStyle() { return FComponentStyle; }
  bool IsAncestor() const { return ComponentState().Contains(rtl::csAncestor) || FAncestor; }
  void SetIsAncestor(bool value) { FAncestor = value; }
  bool IsLoading() const { return FIsLoading || rtl::TComponent::IsLoading(); }
  bool IsDesigning() const { return FIsDesigning; }

  // ---- anchors and alignment
  void LockAnchorsUpdate() { FAnchorsUpdating = true; }
  void UnlockAnchorsUpdate() { FAnchorsUpdating = false; }
  virtual void UpdateAnchors(Extended dX, Extended dY);
  virtual void MirrorContent(TrptMirrorModes) {}
  virtual void DoMirror(TrptMirrorModes modes);
  // Places the visual children (TrptView) by their Align property, then
  // lets each of them align its own children.
  virtual void AlignChildren(bool ignoreInvisible, TrptMirrorModes modes);
  bool IsSelected() const { return FSelected; }
  void SetSelected(bool value) { FSelected = value; }

  // ---- interaction in the designer and the preview: the object's in-place
  // editors take an event first, then the object's own handler; events the
  // object does not take may go on to its parent (FireParentEvent).
  bool MouseDown(int x, int y, TrptMouseButton button, TrptShiftState shift,
                 TrptInteractiveEventsParams& eventParams);
  void MouseUp(int x, int y, TrptMouseButton button, TrptShiftState shift,
               TrptInteractiveEventsParams& eventParams);
  void MouseMove(int x, int y, TrptShiftState shift, TrptInteractiveEventsParams& eventParams);
  void MouseEnter(TrptComponent* previousObject, TrptInteractiveEventsParams& eventParams);
  void MouseLeave(int x, int y, TrptComponent* nextObject,
                  TrptInteractiveEventsParams& eventParams);
  void MouseClick(bool isDouble, TrptInteractiveEventsParams& eventParams);
  bool MouseWheel(TrptShiftState shift, int wheelDelta, int mouseX, int mouseY,
                  TrptInteractiveEventsParams& eventParams);
  bool DragOver(rtl::TObject* source, int x, int y, TrptDragState state, bool& accept,
                TrptInteractiveEventsParams& eventParams);
  bool DragDrop(rtl::TObject* source, int x, int y, TrptInteractiveEventsParams& eventParams);
  bool MouseInView() const { return FMouseInView; }
  // The in-place editors of this object's class in the window that last
  // sent it an event (not owned); nullptr before.
  TrptComponentEditorsManager* ComponentEditors() const { return FComponentEditors; }
  // The text layout of this object's report (the process-wide one without).
  TrptDrawText& GetDrawTextObject() const;

  // ---- streaming
  virtual void LoadFromStream(rtl::TStream& stream);
  // What LoadFromStream does, from elements already read (`oldFormat`: they
  // were read from a file of the old format). `item` is left as it is, so
  // one written object can be read into many.
  void LoadFromXMLItem(TrptXMLItem* item, bool oldFormat);
  virtual void SaveToStream(rtl::TStream& stream, bool saveChildren = true,
                            bool saveDefaultValues = false, bool streaming = false);
  // Child elements a class writes and reads itself (csHandlesNestedProperties).
  virtual void WriteNestedProperties(TrptXMLItem* item, TrptComponent* ancestor);
  virtual bool ReadNestedProperty(TrptXMLItem* item);
  // Whether a child of this component is written with it (all are).
  virtual bool WritesChild(const TrptComponent* child) const { return true; }
  void Loaded() override;

  // ---- attribute difference
  virtual String Diff(TrptComponent* component);
  String AllDiff(TrptComponent* component);

  // The dataset named `dsName` for this object's report: from the global
  // dataset list (with `dataSet` as hint) when there is no report or it
  // uses the global list, else from the report's own list.
  TrptDataSet* FindDataSet(TrptDataSet* dataSet, const String& dsName) const;

  // The designer's constructor: an object of `cls` marked as designed from
  // its construction on, then set up by DesignCreated for the variant that
  // `flags` selects. Owned through `owner`; nullptr for a class that is no
  // report component.
  static TrptComponent* DesignCreate(const rtl::TClassInfo* cls, rtl::TComponent* owner, int flags);
  // What a class does with the designer's `flags` (shape kind, line arrows).
  virtual void DesignCreated(int /*flags*/) {}
  // Told after the designer pasted the object.
  virtual void OnPaste() {}

  virtual bool IsAcceptAsChild(TrptComponent*) const { return false; }
  bool IsAcceptControls() const { return FComponentStyle.Contains(csAcceptsRptComponents); }
  virtual bool IsAcceptControl(TrptComponent* control) const;
  virtual void BeforeStartReport() {}
  virtual void OnNotify(rtl::TObject*) {}

  // Fields the serializer, the engine and descendants work on directly.
  bool FIsDesigning = false;
  bool FIsLoading = false;
  bool FIsPrinting = false;
  bool FIsWriting = false;
  TrptComponentStyles FComponentStyle{csPreviewVisible};
  String FAliasName;
  TrptComponent* FOriginalComponent = nullptr;
  TrptRect FOriginalRect;
  TrptComponent* FOriginalBand = nullptr;
  TrptXMLItem* FSerializedItem = nullptr;
  bool FHighlighted = false;

 protected:
  virtual void FontChanged();
  virtual void ObjectListNotify(TrptComponent* item, TrptListNotification action);
  // The object's own interactive handlers; nothing in the base, and those
  // that answer answer false.
  virtual void DoMouseMove(int /*x*/, int /*y*/, TrptShiftState /*shift*/,
                           TrptInteractiveEventsParams& /*eventParams*/) {}
  virtual void DoMouseUp(int /*x*/, int /*y*/, TrptMouseButton /*button*/, TrptShiftState /*shift*/,
                         TrptInteractiveEventsParams& /*eventParams*/) {}
  virtual bool DoMouseDown(int /*x*/, int /*y*/, TrptMouseButton /*button*/,
                           TrptShiftState /*shift*/, TrptInteractiveEventsParams& /*eventParams*/) {
    return false;
  }
  virtual void DoMouseEnter(TrptComponent* /*previousObject*/,
                            TrptInteractiveEventsParams& /*eventParams*/) {}
  virtual void DoMouseLeave(TrptComponent* /*nextObject*/,
                            TrptInteractiveEventsParams& /*eventParams*/) {}
  virtual void DoMouseClick(bool /*isDouble*/, TrptInteractiveEventsParams& /*eventParams*/) {}
  virtual bool DoMouseWheel(TrptShiftState /*shift*/, int /*wheelDelta*/, int /*mouseX*/,
                            int /*mouseY*/, TrptInteractiveEventsParams& /*eventParams*/) {
    return false;
  }
  virtual bool DoDragOver(rtl::TObject* /*source*/, int /*x*/, int /*y*/, TrptDragState /*state*/,
                          bool& /*accept*/, TrptInteractiveEventsParams& /*eventParams*/) {
    return false;
  }
  virtual bool DoDragDrop(rtl::TObject* /*source*/, int /*x*/, int /*y*/,
                          TrptInteractiveEventsParams& /*eventParams*/) {
    return false;
  }
  // False when the preview may not edit this object; mouse-down asks only
  // about the object's restriction.
  bool InteractionAllowed(const TrptInteractiveEventsParams& eventParams,
                          bool restrictionOnly) const;
  // The manager of the window's editors for this object, pointed at it;
  // nullptr when the window has no editors for its class.
  TrptComponentEditorsManager* PrepareEditors(TrptInteractiveEventsParams& eventParams);
  // The manager of the window that last routed an event here; it clears
  // this when it goes.
  TrptComponentEditorsManager* FComponentEditors = nullptr;
  friend class TrptComponentEditorsManager;
  // The attribute difference of the base properties.
  String InternalDiff(TrptComponent* component);
  String FBaseName;

 private:
  void Init(rtl::TComponent* owner);
  // Reads the object from `stream`, or from `item` when there is no stream;
  // with `checkRanges` a number out of its property's range ends the read.
  void ReadRoot(rtl::TStream* stream, TrptXMLItem* item, bool oldFormat, bool checkRanges);
  using TNameIndex = TrptSortedNames<TrptComponent*>;
  TNameIndex* SortedObjects();
  void AddToIndex(TNameIndex* index, TrptComponent* item);
  void DeleteFromIndex(TNameIndex* index, TrptComponent* item);
  void FillAll(std::vector<TrptComponent*>& list);
  // The objects of the tree below this topmost component by name, for
  // FindObject; dropped whenever the tree or a name in it changes.
  struct TNameLookup;
  void ForgetNameLookup();

  std::unique_ptr<gfx::TFont> FFont;
  TrptObjectsNotifyList FObjects;
  std::vector<TrptComponent*> FAllObjects;
  std::unique_ptr<rtl::TList> FObjectsList;
  std::unique_ptr<rtl::TList> FAllObjectsList;
  std::unique_ptr<TNameIndex> FSortedObjects;
  std::unique_ptr<TNameLookup> FNameLookup;
  Extended FLeft = 0;
  Extended FTop = 0;
  Extended FWidth = 0;
  Extended FHeight = 0;
  bool FParentFont = false;
  rtl::Integer FGroupIndex = 0;
  bool FMouseInView = false;
  bool FSelected = false;
  TrptRestrictions FRestrictions;
  bool FVisible = true;
  String FDescription;
  bool FAncestorOnlyStream = false;
  Int64 FIndexTag = 0;
  TrptAnchors FAnchors{fraLeft, fraTop};
  bool FAnchorsUpdating = false;
  bool FAllowMirrorMode = false;
  TrptComponent* FParent = nullptr;
  bool FAncestor = false;
  bool FFontChanging = false;
};

// What a report does with an error it meets while it runs: show it in a
// message box, keep quiet, or raise it to the caller.
enum TrptSilentMode { simMessageBoxes, simSilent, simReThrow };
const rtl::TTypeInfo* RtlTypeInfo(TrptSilentMode*);

// A named look of a report's style sheet that text objects take over
// (each part as its Apply flag says).
class IrptStyle {
 public:
  virtual ~IrptStyle() = default;
  virtual gfx::TFont* Font() const = 0;
  virtual TrptCustomFill* Fill() const = 0;
  virtual TrptFrame* Frame() const = 0;
  virtual bool ApplyFont() const = 0;
  virtual bool ApplyFill() const = 0;
  virtual bool ApplyFrame() const = 0;
};

using TrptGetAncestorEvent = std::function<void(const String& name, TrptComponent*& ancestor)>;
using TrptCustomDataEvent = std::function<void(TrptXMLItem* item)>;

// What the component base and the serializer ask of the report at the top
// of a tree: its error list, its current serializer, the ancestor lookup of
// an inherited report, the custom-data hooks and the thread-safe loading
// option. The report component derives from this class.
class TrptReportBase : public TrptComponent {
  RTL_CLASS(TrptReportBase)
 public:
  explicit TrptReportBase(rtl::TComponent* owner);
  ~TrptReportBase() override;
  TrptReportBase* AsReportBase() const override { return const_cast<TrptReportBase*>(this); }

  // Non-fatal problems: sorted, duplicates ignored.
  rtl::TStringList& Errors() { return *FErrors; }
  // The serializer of the load in progress, else nullptr.
  TrptXMLSerializer* Serializer = nullptr;
  // Engine option: template reads hold the process-wide loading lock.
  bool EnableThreadSafe = false;
  // The name of the object being worked on; prefixes the error lines that
  // expressions and datasets add.
  String CurObject;
  TrptGetAncestorEvent OnGetAncestor;
  TrptCustomDataEvent OnGetCustomData;
  TrptCustomDataEvent OnSaveCustomData;

  // ---- what the printed objects ask of their report. The report component
  // answers from its script and options; this base has no script: Calc
  // gives Null, the script language is "PascalScript", errors are shown.
  // The value of an expression of the report's script.
  virtual rtl::Variant Calc(const String& expression);
  // The script variable "Self": the object being printed.
  virtual void SetSelfValue(TrptComponent* value) { FSelfValue = value; }
  TrptComponent* SelfValue() const { return FSelfValue; }
  // The script variable "Value": the value of the object being printed.
  virtual void SetLocalValue(const rtl::Variant& value);
  const rtl::Variant& LocalValue() const;
  virtual String ScriptLanguage() const;
  // Engine options the objects read.
  virtual TrptSilentMode SilentMode() const { return simMessageBoxes; }
  // The file the report's template was loaded from or saved to; empty for
  // a report that has none. Exports name their files after it.
  virtual String TemplateFileName() const { return String(); }
  // The report's options; nullptr for a report that has none.
  virtual TrptReportOptions* ReportOptions() const { return nullptr; }
  virtual bool UseGlobalDataSetList() const { return true; }
  // The dataset of the report's own list with that user name; nullptr when
  // the report does not list it.
  virtual TrptDataSet* FindReportDataSet(TrptDataSet* hint, const String& name) const;
  // Whether the report names `object` beside its tree and its objects'
  // published properties (its dataset list, say); what a running report
  // names stays while it runs (reportinuse.h). Nothing in the base.
  virtual bool References(const rtl::TObject* /*object*/) const { return false; }
  // The style of the report's style sheet with that name; nullptr when none.
  virtual const IrptStyle* FindStyle(const String& /*name*/) const { return nullptr; }
  // The picture cache of the report's prepared pages; nullptr while there
  // are none.
  virtual TrptPictureCache* PreparedPicturesCache() const { return nullptr; }
  // Raises sc::EScriptAccessDenied unless the report may read the file
  // `fileName` for one of its objects (a picture's file link): a template
  // asks as its script's own reads ask (report/script/scriptaccess.h). This
  // base has no template: every file is read.
  virtual void CheckFileRead(const String& /*fileName*/) const {}
  // The text layout the report's objects share (made on first use).
  TrptDrawText& DrawText() const;
  // Script procedures named by objects' events. The report component runs
  // them (when the name is not empty and RunAlways is set or it is
  // running); this base has no script and does nothing.
  // Calls `procedure` with the object as its one parameter.
  virtual void DoNotifyEvent(rtl::TObject* /*obj*/, const String& /*procedure*/,
                             bool /*runAlways*/ = false) {}
  // Calls `procedure` with `params`, which it may change.
  virtual void DoParamEvent(const String& /*procedure*/, std::vector<rtl::Variant>& /*params*/,
                            bool /*runAlways*/ = false) {}
  // The text the progress window shows (a hint when `isHint`).
  virtual void SetProgressMessage(const String& /*value*/, bool /*isHint*/ = false) {}

 private:
  std::unique_ptr<rtl::TStringList> FErrors;
  TrptComponent* FSelfValue = nullptr;
  std::unique_ptr<rtl::Variant> FLocalValue;
  mutable std::unique_ptr<TrptDrawText> FDrawText;
};

}  // namespace rpt
