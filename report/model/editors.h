// In-place editors of report objects: the editor base, the process-wide
// registry of editor classes per report-object class, and the per-window
// instance lists whose managers route an object's mouse, drag, drawing and
// clipboard events to every editor registered for its class.
//
// The concrete editors (memo, picture, band, chart, data field) and the
// windows that host them live above this library; they register here at
// start-up and make their instances with CreateEditorsInstances.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/graphics/graphicsfwd.h"
#include "platform/rtl/classes.h"
#include "platform/rtl/rtlfwd.h"
#include "platform/rtl/stringlist.h"
#include "report/model/modelfwd.h"
#include "report/model/utils.h"

namespace rtl {}  // namespace rtl

namespace rpt {

using rtl::Extended;
using rtl::String;

enum TrptCopyPasteType { cptDefault, cptText, cptImage, cptNative };
enum TrptComponentEditorVisibilityState { evPreview, evDesigner };
using TrptComponentEditorVisibility = rtl::TSet<TrptComponentEditorVisibilityState>;
enum TrptEventSender { esDesigner, esPreview };
// The designer's grid: points, centimetre or inch lines, dialog or
// character cells, or none.
enum TrptGridType { gt1pt, gt1cm, gt1in, gtDialog, gtChar, gtNone };

// Mouse buttons, shift keys and drag states as the windows report them
// (the platform's numbering).
enum TrptMouseButton { mbLeft, mbRight, mbMiddle };
enum TrptShiftStateItem { ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle, ssDouble };
using TrptShiftState = rtl::TSet<TrptShiftStateItem>;
enum TrptDragState { dsDragEnter, dsDragLeave, dsDragMove };

// Told once when an in-place edit ends.
using TrptOnFinishInPlaceEdit =
    std::function<void(rtl::TObject* sender, bool refresh, bool modified)>;

// What the window tells the editors with every event, and what they answer.
struct TrptInteractiveEventsParams {
  rtl::TObject* Sender = nullptr;
  bool Refresh = false;
  bool Modified = false;
  bool FireParentEvent = false;
  TrptEventSender EventSender = esDesigner;
  TrptOnFinishInPlaceEdit OnFinish;
  int EditMode = 0;
  bool PopupVisible = false;
  bool EditRestricted = false;
  TrptComponentEditorsList* EditorsList = nullptr;
  TrptSelectedObjectsList* SelectionList = nullptr;
  Extended OffsetX = 0;
  Extended OffsetY = 0;
  Extended Scale = 1;
  int DevicePPI = 96;
  bool GridAlign = false;
  TrptGridType GridType = gtNone;
  Extended GridX = 0;
  Extended GridY = 0;
};

class TrptInPlaceEditor : public rtl::TObject {
 public:
  TrptInPlaceEditor(const rtl::TClassInfo* classRef, rtl::TComponent* owner);
  ~TrptInPlaceEditor() override;

  virtual TrptRect GetActiveRect() { return TrptRect{}; }
  virtual bool HasInPlaceEditor() { return false; }
  virtual bool HasCustomEditor() { return false; }
  virtual void DrawCustomEditor(gfx::TCanvas* canvas, const TrptRect& rect) {}
  virtual bool FillData() { return false; }
  virtual void EditInPlace(rtl::TComponent* parent, const TrptRect& rect) {}
  virtual bool EditInPlaceDone() { return false; }
  // Tells OnFinishInPlace (once) and forgets it.
  virtual void DoFinishInPlace(rtl::TObject* sender, bool refresh, bool modified);
  virtual bool DoCustomDragOver(rtl::TObject* source, int x, int y, TrptDragState state,
                                bool& accept, TrptInteractiveEventsParams& eventParams) {
    return false;
  }
  virtual bool DoCustomDragDrop(rtl::TObject* source, int x, int y,
                                TrptInteractiveEventsParams& eventParams) {
    return false;
  }
  virtual bool DoMouseMove(int x, int y, TrptShiftState shift,
                           TrptInteractiveEventsParams& eventParams) {
    return false;
  }
  virtual bool DoMouseUp(int x, int y, TrptMouseButton button, TrptShiftState shift,
                         TrptInteractiveEventsParams& eventParams) {
    return false;
  }
  virtual bool DoMouseDown(int x, int y, TrptMouseButton button, TrptShiftState shift,
                           TrptInteractiveEventsParams& eventParams) {
    return false;
  }
  virtual bool DoMouseWheel(TrptShiftState shift, int wheelDelta, int mouseX, int mouseY,
                            TrptInteractiveEventsParams& eventParams) {
    return false;
  }
  virtual void InitializeUI(TrptInteractiveEventsParams& eventParams);
  virtual void FinalizeUI(TrptInteractiveEventsParams& eventParams) {}
  virtual void CopyGoupContent(TrptComponent* copyFrom, TrptInteractiveEventsParams& eventParams,
                               rtl::TMemoryStream* buffer, TrptCopyPasteType copyAs);
  virtual void PasteGoupContent(TrptComponent* pasteTo, TrptInteractiveEventsParams& eventParams,
                                rtl::TMemoryStream* buffer, TrptCopyPasteType pasteAs);
  virtual void CopyContent(TrptComponent* copyFrom, TrptInteractiveEventsParams& eventParams,
                           rtl::TMemoryStream* buffer, TrptCopyPasteType copyAs) {}
  virtual void PasteContent(TrptComponent* pasteTo, TrptInteractiveEventsParams& eventParams,
                            rtl::TMemoryStream* buffer, TrptCopyPasteType pasteAs) {}
  virtual bool IsPasteAvailable(TrptComponent* pasteTo, TrptInteractiveEventsParams& eventParams,
                                TrptCopyPasteType pasteAs) {
    return false;
  }
  virtual TrptCopyPasteType DefaultContentType() { return cptDefault; }

  TrptComponent* Component() const { return FComponent; }
  // A new object: the current one gets EditInPlaceDone, the new one the
  // manager of its class. While locked only the new object's manager
  // reference is dropped and the editor keeps its object.
  void SetComponent(TrptComponent* value);
  // The object is going away: an edit of it ends unapplied and the editor
  // forgets it, locked or not.
  void ReleaseComponent(TrptComponent* component);
  void SetOffset(Extended offsetX, Extended offsetY, Extended scale);
  rtl::TComponent* Owner() const { return FOwner; }
  const rtl::TClassInfo* ClassRef() const { return FClassRef; }
  TrptComponent* ParentComponent = nullptr;
  TrptOnFinishInPlaceEdit OnFinishInPlace;
  Extended OffsetX() const { return FOffsetX; }
  Extended OffsetY() const { return FOffsetY; }
  Extended Scale() const { return FScale; }
  bool Locked = false;
  int DevicePPI = 96;
  TrptComponentEditorsList* Editors = nullptr;
  TrptSelectedObjectsList* Components = nullptr;
  rtl::TObject* ClipboardObject = nullptr;

 protected:
  TrptComponent* FComponent = nullptr;
  rtl::TComponent* FOwner;
  const rtl::TClassInfo* FClassRef;
  Extended FOffsetX = 0;
  Extended FOffsetY = 0;
  Extended FScale = 0;
};

// An editor class: its name and how to make one.
struct TrptInPlaceEditorClass {
  String Name;
  std::function<TrptInPlaceEditor*(const rtl::TClassInfo* classRef, rtl::TComponent* owner)> Create;
};
// The one class record of editor type T, named `name`.
template <class T>
const TrptInPlaceEditorClass* rptEditorClass(const char* name) {
  static const TrptInPlaceEditorClass cls{
      QString::fromUtf8(name),
      [](const rtl::TClassInfo* classRef, rtl::TComponent* owner) -> TrptInPlaceEditor* {
        return new T(classRef, owner);
      }};
  return &cls;
}

// The editors registered for one report-object class.
class TrptComponentEditorsRegItem : public rtl::TObject {
 public:
  const rtl::TClassInfo* ComponentClass = nullptr;
  std::vector<const TrptInPlaceEditorClass*> EditorsClasses;
  std::vector<TrptComponentEditorVisibility> EditorsVisibility;
};

// The process-wide registry: report-object class name to its item.
class TrptComponentEditorsClasses : public rtl::TStringList {
 public:
  TrptComponentEditorsClasses();
  // Appends the editors (each with the visibility at its index, or preview
  // and designer when the list is shorter) to the item of the class.
  void Register(const rtl::TClassInfo* componentClass,
                const std::vector<const TrptInPlaceEditorClass*>& componentEditors,
                const std::vector<TrptComponentEditorVisibility>& editorsVisibility = {});
  void UnRegister(const rtl::TClassInfo* componentClass);
  void UnRegisterEditor(const TrptInPlaceEditorClass* editorClass);
  // A new instance list for a preview (evPreview) or designer (evDesigner).
  TrptComponentEditorsList* CreateEditorsInstances(TrptComponentEditorVisibilityState visibility,
                                                   rtl::TComponent* owner);
  void LoadFromIni(rtl::TMemIniFile& iniFile);
  void SaveToIni(rtl::TMemIniFile& iniFile);
  TrptComponentEditorsRegItem* Editors(int index) const {
    return static_cast<TrptComponentEditorsRegItem*>(Objects(index));
  }
};
// Made on first use, freed by rptFreeComponentEditors (at library end).
TrptComponentEditorsClasses& rptComponentEditors();
void rptFreeComponentEditors();

// The editor instances for one report-object class in one window; it does
// not own them.
class TrptComponentEditorsManager : public rtl::TObject {
 public:
  explicit TrptComponentEditorsManager(const rtl::TClassInfo* componentClass);
  // The objects that took this manager as theirs forget it.
  ~TrptComponentEditorsManager() override;

  // `component` keeps this manager as its ComponentEditors (or no more);
  // report objects do this themselves.
  void Attach(TrptComponent* component);
  void Detach(TrptComponent* component);
  // `component` is going away: its editors let it go.
  void ComponentDestroyed(TrptComponent* component);

  TrptComponent* Component() const;
  void SetComponent(TrptComponent* value);
  void SetOffset(Extended offsetX, Extended offsetY, Extended scale);
  void SetClipboardObject(rtl::TObject* object);
  void InitializeUI(TrptInteractiveEventsParams& eventParams);
  void FinalizeUI(TrptInteractiveEventsParams& eventParams);
  void DrawCustomEditor(gfx::TCanvas* canvas, const TrptRect& rect);
  bool DoMouseDown(int x, int y, TrptMouseButton button, TrptShiftState shift,
                   TrptInteractiveEventsParams& eventParams);
  bool DoMouseMove(int x, int y, TrptShiftState shift, TrptInteractiveEventsParams& eventParams);
  bool DoMouseUp(int x, int y, TrptMouseButton button, TrptShiftState shift,
                 TrptInteractiveEventsParams& eventParams);
  bool DoMouseWheel(TrptShiftState shift, int wheelDelta, int mouseX, int mouseY,
                    TrptInteractiveEventsParams& eventParams);
  bool DoCustomDragOver(rtl::TObject* source, int x, int y, TrptDragState state, bool& accept,
                        TrptInteractiveEventsParams& eventParams);
  bool DoCustomDragDrop(rtl::TObject* source, int x, int y,
                        TrptInteractiveEventsParams& eventParams);
  void CopyContent(TrptComponent* copyFrom, TrptInteractiveEventsParams& eventParams,
                   TrptCopyPasteType copyAs, rtl::TMemoryStream* buffer = nullptr);
  void PasteContent(TrptComponent* pasteTo, TrptInteractiveEventsParams& eventParams,
                    TrptCopyPasteType pasteAs, rtl::TMemoryStream* buffer = nullptr);
  bool IsPasteAvailable(TrptComponent* pasteTo, TrptInteractiveEventsParams& eventParams,
                        TrptCopyPasteType pasteAs);
  // True when the point lies in an editor's active rectangle moved by the
  // object rectangle's left and top (edges included).
  bool IsContain(const TrptRect& objectRect, Extended x, Extended y);
  std::vector<TrptRect> EditorsActiveRects(TrptComponent* component);

  std::vector<TrptInPlaceEditor*> EditorsGlasses;
  const rtl::TClassInfo* ComponentClass;

 private:
  // Runs `event` on each editor (offsets first) until one handles it.
  bool Route(const std::function<bool(TrptInPlaceEditor*)>& event);
  bool Restricted(TrptComponent* component, const TrptInteractiveEventsParams& eventParams) const;

  Extended FOffsetX = 0;
  Extended FOffsetY = 0;
  Extended FScale = 1;
  std::vector<TrptComponent*> FUsers;
};

// One window's instances: class name to its manager (owned), and one
// editor instance per editor class (owned).
class TrptComponentEditorsList : public rtl::TStringList {
 public:
  TrptComponentEditorsList();
  ~TrptComponentEditorsList() override;
  void CreateInstanceFromItem(TrptComponentEditorsRegItem* item, rtl::TComponent* owner,
                              TrptComponentEditorVisibilityState visibility);
  TrptComponentEditorsManager* Editors(int index) const {
    return static_cast<TrptComponentEditorsManager*>(Objects(index));
  }
  const std::vector<std::unique_ptr<TrptInPlaceEditor>>& EditorsInstances() const {
    return FEditorsInstances;
  }

 private:
  std::vector<std::unique_ptr<TrptInPlaceEditor>> FEditorsInstances;
  std::vector<const TrptInPlaceEditorClass*> FInstanceClasses;
};

// The manager listed under the object's class name when it has at least
// one editor; nullptr otherwise.
TrptComponentEditorsManager* rptFindEditorsManager(TrptComponentEditorsList* list,
                                                   TrptComponent* component);

// The selected objects of a window, and the subset the inspector shows.
class TrptSelectedObjectsList {
 public:
  // Only report components stay selected; every persistent object joins
  // the inspector's list.
  void Add(rtl::TObject* object);
  void Remove(rtl::TObject* object);
  void Clear();
  // Forgets the objects without telling them (they are gone).
  void Forget();
  // Forgets one object without telling it (it is gone); true when it was
  // listed for the inspector.
  bool Forget(const rtl::TObject* object);
  void ClearInspectorList() { InspSelectedObjects.clear(); }
  int Count() const { return int(FItems.size()); }
  rtl::TObject* Items(int index) const { return FItems[size_t(index)]; }
  int IndexOf(const rtl::TObject* object) const;
  std::vector<rtl::TObject*> InspSelectedObjects;
  bool Updated = false;

 private:
  std::vector<rtl::TObject*> FItems;
};

}  // namespace rpt
