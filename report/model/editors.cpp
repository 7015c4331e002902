/*
 * Registers editor classes per report-object class, builds a window's editor instances from that
 * registry, and passes user events on to them. The path runs from Register, through
 * CreateEditorsInstances, which makes one manager for each registered class, to
 * rptFindEditorsManager, which picks the manager for an object. A manager then forwards mouse,
 * drag, drawing and clipboard calls to its editors, which may be shared with other managers of the
 * same list. Registration and LoadFromIni have to come before the instances are created, because
 * visibility is read only at that moment. The selection list at the end is separate state that
 * managers hand to editors and use to tell single from group copy and paste.
 */
#include "report/model/editors.h"

#include <algorithm>

#include "platform/rtl/inifiles.h"
#include "platform/rtl/rtlmath.h"
#include "platform/rtl/streams.h"
#include "platform/rtl/typinfo.h"
#include "report/model/component.h"

namespace rpt {

// ---------------------------------------------------------------- editor ---

TrptInPlaceEditor::TrptInPlaceEditor(const rtl::TClassInfo* classRef, rtl::TComponent* owner)
    : FOwner(owner), FClassRef(classRef) {}

TrptInPlaceEditor::~TrptInPlaceEditor() = default;

// The callback is moved out and the member cleared before the call, so a handler that ends the
// edit again finds nothing to run, and one that installs a new callback does not have it wiped
// afterwards.
void TrptInPlaceEditor::DoFinishInPlace(rtl::TObject* sender, bool refresh, bool modified) {
  if (!OnFinishInPlace) return;
  TrptOnFinishInPlaceEdit finish = std::move(OnFinishInPlace);
  OnFinishInPlace = nullptr;
  finish(FComponent, refresh, modified);
}

// An override that skips this base version leaves DevicePPI at its previous value, 96 at first.
void TrptInPlaceEditor::InitializeUI(TrptInteractiveEventsParams& eventParams) {
  DevicePPI = eventParams.DevicePPI;
}

// By default a group copy is just a copy of `copyFrom`; an editor that can handle the whole
// selection overrides this and reads the selected objects from Components or the event parameters.
void TrptInPlaceEditor::CopyGoupContent(TrptComponent* copyFrom,
                                        TrptInteractiveEventsParams& eventParams,
                                        rtl::TMemoryStream* buffer, TrptCopyPasteType copyAs) {
  CopyContent(copyFrom, eventParams, buffer, copyAs);
}

void TrptInPlaceEditor::PasteGoupContent(TrptComponent* pasteTo,
                                         TrptInteractiveEventsParams& eventParams,
                                         rtl::TMemoryStream* buffer, TrptCopyPasteType pasteAs) {
  PasteContent(pasteTo, eventParams, buffer, pasteAs);
}

void TrptInPlaceEditor::SetComponent(TrptComponent* value) {
  if (value == FComponent) return;
  // A report object knows its manager only through the editor list, so
  // "losing the manager reference" is nothing to do on the object here.
  if (Locked) return;
  // The edit must end while FComponent still points to the old object, since EditInPlaceDone may
  // need it to store the result.
  if (FComponent) EditInPlaceDone();
  FComponent = value;
}

// Managers call this on each of their editors, so an editor that holds some other object has to
// ignore it.
void TrptInPlaceEditor::ReleaseComponent(TrptComponent* component) {
  if (!component || component != FComponent) return;
  // Half destroyed, the object is no view any more: nothing is applied.
  if (!Locked) EditInPlaceDone();
  // Cleared even when locked; otherwise the editor would keep a pointer to a destroyed object.
  FComponent = nullptr;
}

// Until the first call an editor's scale is 0, not 1, so managers call this before they hand over
// an event.
void TrptInPlaceEditor::SetOffset(Extended offsetX, Extended offsetY, Extended scale) {
  FOffsetX = offsetX;
  FOffsetY = offsetY;
  FScale = scale;
}

// -------------------------------------------------------------- registry ---

TrptComponentEditorsClasses::TrptComponentEditorsClasses() : rtl::TStringList(true) {}

// EditorsClasses and EditorsVisibility are parallel lists: index i in one belongs to index i in
// the other, so entries must be added and removed in pairs. A second call for the same class
// extends its item, and the order of registration becomes the order in which editors are offered
// events.
void TrptComponentEditorsClasses::Register(
    const rtl::TClassInfo* componentClass,
    const std::vector<const TrptInPlaceEditorClass*>& componentEditors,
    const std::vector<TrptComponentEditorVisibility>& editorsVisibility) {
  if (componentEditors.empty() || !componentClass) return;
  int index = IndexOf(componentClass->ClassName());
  TrptComponentEditorsRegItem* item;
  if (index < 0) {
    item = new TrptComponentEditorsRegItem;
    item->ComponentClass = componentClass;
    AddObject(componentClass->ClassName(), item);
  } else {
    item = Editors(index);
  }
  // With three editors and one visibility given, the first editor takes that visibility and the
  // other two get preview and designer.
  for (size_t i = 0; i < componentEditors.size(); ++i) {
    item->EditorsClasses.push_back(componentEditors[i]);
    item->EditorsVisibility.push_back(i < editorsVisibility.size()
                                          ? editorsVisibility[i]
                                          : TrptComponentEditorVisibility{evPreview, evDesigner});
  }
}

// Unlike Register, this needs a class that is not null. Instance lists created earlier keep their
// managers and editors.
void TrptComponentEditorsClasses::UnRegister(const rtl::TClassInfo* componentClass) {
  const int index = IndexOf(componentClass->ClassName());
  if (index >= 0) Delete(index);
}

void TrptComponentEditorsClasses::UnRegisterEditor(const TrptInPlaceEditorClass* editorClass) {
  for (int i = 0; i < Count(); ++i) {
    TrptComponentEditorsRegItem* item = Editors(i);
    // Counting down means an erase shifts only entries already visited, and testing before the
    // decrement keeps the unsigned index from wrapping below 0. The item itself stays, even with
    // no editors left.
    for (size_t e = item->EditorsClasses.size(); e-- > 0;)
      if (item->EditorsClasses[e] == editorClass) {
        item->EditorsClasses.erase(item->EditorsClasses.begin() + std::ptrdiff_t(e));
        item->EditorsVisibility.erase(item->EditorsVisibility.begin() + std::ptrdiff_t(e));
      }
  }
}

// The new list is handed over as a raw pointer and is not kept here, so the caller has to delete
// it. Each registered class gets a manager, even if none of its editors is visible in the
// requested state.
TrptComponentEditorsList* TrptComponentEditorsClasses::CreateEditorsInstances(
    TrptComponentEditorVisibilityState visibility, rtl::TComponent* owner) {
  auto* list = new TrptComponentEditorsList;
  for (int i = 0; i < Count(); ++i) list->CreateInstanceFromItem(Editors(i), owner, visibility);
  return list;
}

// The section is the report-object class name, the key is the editor's name and the value is the
// visibility set as a decimal number, which is the layout LoadFromIni reads back.
void TrptComponentEditorsClasses::SaveToIni(rtl::TMemIniFile& iniFile) {
  for (int i = 0; i < Count(); ++i) {
    TrptComponentEditorsRegItem* item = Editors(i);
    for (size_t e = 0; e < item->EditorsClasses.size(); ++e)
      iniFile.WriteString(Strings(i), item->EditorsClasses[e]->Name,
                          QString::number(item->EditorsVisibility[e].Bits()));
  }
}

// Only editors already registered are looked up, so entries for others are ignored. The present
// value serves as the default, so a missing key changes nothing, and neither does text that is not
// a number.
void TrptComponentEditorsClasses::LoadFromIni(rtl::TMemIniFile& iniFile) {
  for (int i = 0; i < Count(); ++i) {
    TrptComponentEditorsRegItem* item = Editors(i);
    for (size_t e = 0; e < item->EditorsClasses.size(); ++e) {
      const String current = QString::number(item->EditorsVisibility[e].Bits());
      bool ok = false;
      const qulonglong bits =
          iniFile.ReadString(Strings(i), item->EditorsClasses[e]->Name, current).toULongLong(&ok);
      // The mask keeps the two bits that stand for preview and designer: a stored 7 becomes 3, and
      // 4 becomes 0, which hides the editor in both.
      if (ok) item->EditorsVisibility[e] = TrptComponentEditorVisibility::FromBits(bits & 3);
    }
  }
}

namespace {
// A static inside a function is set up on first use, so editors can register from start-up code in
// other source files whatever the order of initialisation.
std::unique_ptr<TrptComponentEditorsClasses>& EditorsRegistry() {
  static std::unique_ptr<TrptComponentEditorsClasses> registry;
  return registry;
}
}  // namespace

TrptComponentEditorsClasses& rptComponentEditors() {
  if (!EditorsRegistry()) EditorsRegistry() = std::make_unique<TrptComponentEditorsClasses>();
  return *EditorsRegistry();
}

// References obtained earlier from rptComponentEditors dangle after this; a later call there
// starts a new, empty registry.
void rptFreeComponentEditors() { EditorsRegistry().reset(); }

// ------------------------------------------------------ instance list ---

TrptComponentEditorsList::TrptComponentEditorsList() : rtl::TStringList(true) {}

TrptComponentEditorsList::~TrptComponentEditorsList() {
  // Managers point to the editors without owning them, so they go first. Left to the base class,
  // they would be destroyed after the editor vector, which is a member of this class.
  Clear();
  FEditorsInstances.clear();
}

// Each editor class is instantiated once per list. If two report-object classes both register
// editor class X, the first item creates the instance and the second manager gets the same
// pointer; its ClassRef stays that of the first item. FInstanceClasses and FEditorsInstances run
// in parallel to make this lookup possible.
void TrptComponentEditorsList::CreateInstanceFromItem(
    TrptComponentEditorsRegItem* item, rtl::TComponent* owner,
    TrptComponentEditorVisibilityState visibility) {
  auto* manager = new TrptComponentEditorsManager(item->ComponentClass);
  for (size_t e = 0; e < item->EditorsClasses.size(); ++e) {
    if (!item->EditorsVisibility[e].Contains(visibility)) continue;
    const TrptInPlaceEditorClass* cls = item->EditorsClasses[e];
    auto found = std::find(FInstanceClasses.begin(), FInstanceClasses.end(), cls);
    TrptInPlaceEditor* editor;
    if (found != FInstanceClasses.end()) {
      editor = FEditorsInstances[size_t(found - FInstanceClasses.begin())].get();
    } else {
      editor = cls->Create(item->ComponentClass, owner);
      editor->Editors = this;
      FEditorsInstances.emplace_back(editor);
      FInstanceClasses.push_back(cls);
    }
    manager->EditorsGlasses.push_back(editor);
  }
  AddObject(item->ComponentClass->ClassName(), manager);
}

// Only the object's own class name is looked up, so a derived class needs a registration of its
// own. A manager whose editors were all filtered out by visibility counts as not found.
TrptComponentEditorsManager* rptFindEditorsManager(TrptComponentEditorsList* list,
                                                   TrptComponent* component) {
  if (!list || !component) return nullptr;
  const int index = list->IndexOf(component->ClassName());
  if (index < 0) return nullptr;
  TrptComponentEditorsManager* manager = list->Editors(index);
  return manager->EditorsGlasses.empty() ? nullptr : manager;
}

// --------------------------------------------------------------- manager ---

TrptComponentEditorsManager::TrptComponentEditorsManager(const rtl::TClassInfo* componentClass)
    : ComponentClass(componentClass) {}

// Attached objects hold a plain pointer back to this manager. An object destroyed earlier must
// already have left FUsers, or this loop would write to freed memory.
TrptComponentEditorsManager::~TrptComponentEditorsManager() {
  for (TrptComponent* c : FUsers) c->FComponentEditors = nullptr;
}

void TrptComponentEditorsManager::Attach(TrptComponent* component) {
  if (component && std::find(FUsers.begin(), FUsers.end(), component) == FUsers.end())
    FUsers.push_back(component);
}

void TrptComponentEditorsManager::Detach(TrptComponent* component) {
  std::erase(FUsers, component);
}

// The editors let go first, then the object leaves FUsers so that the destructor does not touch
// it.
void TrptComponentEditorsManager::ComponentDestroyed(TrptComponent* component) {
  for (TrptInPlaceEditor* e : EditorsGlasses) e->ReleaseComponent(component);
  Detach(component);
}

// The first editor answers for all of them, though a locked editor may still hold a different
// object.
TrptComponent* TrptComponentEditorsManager::Component() const {
  return EditorsGlasses.empty() ? nullptr : EditorsGlasses.front()->Component();
}

// Because editors can be shared, setting an object here also ends an edit that was begun through
// another manager of the same list.
void TrptComponentEditorsManager::SetComponent(TrptComponent* value) {
  for (TrptInPlaceEditor* e : EditorsGlasses) e->SetComponent(value);
}

// The values are only stored here and pushed to each editor just before an event, since a shared
// editor may last have been given another manager's offsets.
void TrptComponentEditorsManager::SetOffset(Extended offsetX, Extended offsetY, Extended scale) {
  FOffsetX = offsetX;
  FOffsetY = offsetY;
  FScale = scale;
}

void TrptComponentEditorsManager::SetClipboardObject(rtl::TObject* object) {
  for (TrptInPlaceEditor* e : EditorsGlasses) e->ClipboardObject = object;
}

// Editors are asked in order of registration. If the second of three returns true, the third sees
// neither the event nor the new offsets.
bool TrptComponentEditorsManager::Route(const std::function<bool(TrptInPlaceEditor*)>& event) {
  for (TrptInPlaceEditor* e : EditorsGlasses) {
    e->SetOffset(FOffsetX, FOffsetY, FScale);
    if (event(e)) return true;
  }
  return false;
}

// Unlike Route, this reaches every editor. Components is set first so that an editor's own
// InitializeUI can already use the selection.
void TrptComponentEditorsManager::InitializeUI(TrptInteractiveEventsParams& eventParams) {
  for (TrptInPlaceEditor* e : EditorsGlasses) {
    e->SetOffset(FOffsetX, FOffsetY, FScale);
    e->Components = eventParams.SelectionList;
    e->InitializeUI(eventParams);
  }
}

void TrptComponentEditorsManager::FinalizeUI(TrptInteractiveEventsParams& eventParams) {
  for (TrptInPlaceEditor* e : EditorsGlasses) {
    e->SetOffset(FOffsetX, FOffsetY, FScale);
    e->FinalizeUI(eventParams);
  }
}

// All editors draw, so a later one paints over an earlier one where they overlap.
void TrptComponentEditorsManager::DrawCustomEditor(gfx::TCanvas* canvas, const TrptRect& rect) {
  for (TrptInPlaceEditor* e : EditorsGlasses) {
    e->SetOffset(FOffsetX, FOffsetY, FScale);
    e->DrawCustomEditor(canvas, rect);
  }
}

bool TrptComponentEditorsManager::DoMouseDown(int x, int y, TrptMouseButton button,
                                              TrptShiftState shift,
                                              TrptInteractiveEventsParams& eventParams) {
  return Route(
      [&](TrptInPlaceEditor* e) { return e->DoMouseDown(x, y, button, shift, eventParams); });
}

bool TrptComponentEditorsManager::DoMouseMove(int x, int y, TrptShiftState shift,
                                              TrptInteractiveEventsParams& eventParams) {
  return Route([&](TrptInPlaceEditor* e) { return e->DoMouseMove(x, y, shift, eventParams); });
}

bool TrptComponentEditorsManager::DoMouseUp(int x, int y, TrptMouseButton button,
                                            TrptShiftState shift,
                                            TrptInteractiveEventsParams& eventParams) {
  return Route(
      [&](TrptInPlaceEditor* e) { return e->DoMouseUp(x, y, button, shift, eventParams); });
}

bool TrptComponentEditorsManager::DoMouseWheel(TrptShiftState shift, int wheelDelta, int mouseX,
                                               int mouseY,
                                               TrptInteractiveEventsParams& eventParams) {
  return Route([&](TrptInPlaceEditor* e) {
    return e->DoMouseWheel(shift, wheelDelta, mouseX, mouseY, eventParams);
  });
}

// `accept` is passed by reference along the route, so a value set by an editor that returns false
// is still seen by the next editor and the caller.
bool TrptComponentEditorsManager::DoCustomDragOver(rtl::TObject* source, int x, int y,
                                                   TrptDragState state, bool& accept,
                                                   TrptInteractiveEventsParams& eventParams) {
  return Route([&](TrptInPlaceEditor* e) {
    return e->DoCustomDragOver(source, x, y, state, accept, eventParams);
  });
}

bool TrptComponentEditorsManager::DoCustomDragDrop(rtl::TObject* source, int x, int y,
                                                   TrptInteractiveEventsParams& eventParams) {
  return Route(
      [&](TrptInPlaceEditor* e) { return e->DoCustomDragDrop(source, x, y, eventParams); });
}

// Without a component only the window's own flag decides.
bool TrptComponentEditorsManager::Restricted(TrptComponent* component,
                                             const TrptInteractiveEventsParams& eventParams) const {
  return eventParams.EditRestricted ||
         (component && component->Restrictions().Contains(rfDontEditInPreview));
}

void TrptComponentEditorsManager::CopyContent(TrptComponent* copyFrom,
                                              TrptInteractiveEventsParams& eventParams,
                                              TrptCopyPasteType copyAs,
                                              rtl::TMemoryStream* buffer) {
  for (TrptInPlaceEditor* e : EditorsGlasses) {
    // Two or more selected objects take the group path; a missing list, or one with 0 or 1
    // entries, takes the single path. Only the single path replaces cptDefault, using each
    // editor's own default type.
    if (eventParams.SelectionList && eventParams.SelectionList->Count() > 1)
      e->CopyGoupContent(copyFrom, eventParams, buffer, copyAs);
    else if (Restricted(copyFrom, eventParams))
      return;
    else
      e->CopyContent(copyFrom, eventParams, buffer,
                     copyAs == cptDefault ? e->DefaultContentType() : copyAs);
  }
}

// Here cptDefault is passed on as it is, so each editor decides for itself how to read the
// content.
void TrptComponentEditorsManager::PasteContent(TrptComponent* pasteTo,
                                               TrptInteractiveEventsParams& eventParams,
                                               TrptCopyPasteType pasteAs,
                                               rtl::TMemoryStream* buffer) {
  for (TrptInPlaceEditor* e : EditorsGlasses) {
    if (eventParams.SelectionList && eventParams.SelectionList->Count() > 1)
      e->PasteGoupContent(pasteTo, eventParams, buffer, pasteAs);
    else if (Restricted(pasteTo, eventParams))
      return;
    else
      e->PasteContent(pasteTo, eventParams, buffer, pasteAs);
  }
}

bool TrptComponentEditorsManager::IsPasteAvailable(TrptComponent* pasteTo,
                                                   TrptInteractiveEventsParams& eventParams,
                                                   TrptCopyPasteType pasteAs) {
  if (Restricted(pasteTo, eventParams)) return false;
  for (TrptInPlaceEditor* e : EditorsGlasses)
    if (e->IsPasteAvailable(pasteTo, eventParams, pasteAs)) return true;
  return false;
}

bool TrptComponentEditorsManager::IsContain(const TrptRect& objectRect, Extended x, Extended y) {
  for (TrptInPlaceEditor* e : EditorsGlasses) {
    TrptRect r = e->GetActiveRect();
    // An editor without an active area reports an empty rectangle. As edges count as inside, it
    // would otherwise still be hit at a single point or along a line.
    if (r.Right == r.Left || r.Bottom == r.Top) continue;
    // An active rectangle of 0, 0, 10, 5 in an object at 100, 50 covers 100 to 110 across and 50
    // to 55 down, so the point 110, 55 is a hit.
    r.Left += objectRect.Left;
    r.Right += objectRect.Left;
    r.Top += objectRect.Top;
    r.Bottom += objectRect.Top;
    if (x >= r.Left && x <= r.Right && y >= r.Top && y <= r.Bottom) return true;
  }
  return false;
}

// The result has one entry per editor, empty rectangles included, so its indexes match
// EditorsGlasses. The object's position is rounded to whole units before it is added: 10.4 moves a
// rectangle by 10.
std::vector<TrptRect> TrptComponentEditorsManager::EditorsActiveRects(TrptComponent* component) {
  std::vector<TrptRect> rects;
  const Extended left = component ? rtl::Round(component->AbsLeft()) : 0;
  const Extended top = component ? rtl::Round(component->AbsTop()) : 0;
  for (TrptInPlaceEditor* e : EditorsGlasses) {
    TrptRect r = e->GetActiveRect();
    rects.push_back(TrptRect{r.Left + left, r.Top + top, r.Right + left, r.Bottom + top});
  }
  return rects;
}

// ------------------------------------------------------------- selection ---

int TrptSelectedObjectsList::IndexOf(const rtl::TObject* object) const {
  auto it = std::find(FItems.begin(), FItems.end(), object);
  return it == FItems.end() ? -1 : int(it - FItems.begin());
}

// Adding an object twice does not list it twice, but it is marked as selected again and Updated is
// set. Nothing in this class resets Updated; that is left to its user.
void TrptSelectedObjectsList::Add(rtl::TObject* object) {
  if (!object) return;
  if (dynamic_cast<rtl::TPersistent*>(object) &&
      std::find(InspSelectedObjects.begin(), InspSelectedObjects.end(), object) ==
          InspSelectedObjects.end())
    InspSelectedObjects.push_back(object);
  if (auto* c = dynamic_cast<TrptComponent*>(object)) {
    if (IndexOf(object) < 0) FItems.push_back(object);
    c->SetSelected(true);
  }
  Updated = true;
}

void TrptSelectedObjectsList::Remove(rtl::TObject* object) {
  const int index = IndexOf(object);
  if (index >= 0) FItems.erase(FItems.begin() + index);
  if (auto* c = dynamic_cast<TrptComponent*>(object)) c->SetSelected(false);
  // When no component is left selected, the inspector's list is emptied completely, including
  // persistent objects that were never in FItems.
  if (FItems.empty())
    InspSelectedObjects.clear();
  else
    std::erase(InspSelectedObjects, object);
  Updated = true;
}

void TrptSelectedObjectsList::Forget() {
  FItems.clear();
  InspSelectedObjects.clear();
  Updated = true;
}

// The pointer is only compared and never followed, so the object may already be in destruction.
bool TrptSelectedObjectsList::Forget(const rtl::TObject* object) {
  std::erase(FItems, object);
  const auto inspected = std::erase(InspSelectedObjects, object);
  Updated = true;
  return inspected > 0;
}

// The objects must still be alive, because each selected component is told that it is no longer
// selected; Forget is the variant for objects already gone.
void TrptSelectedObjectsList::Clear() {
  for (rtl::TObject* o : FItems)
    if (auto* c = dynamic_cast<TrptComponent*>(o)) c->SetSelected(false);
  FItems.clear();
  InspSelectedObjects.clear();
  Updated = true;
}

}  // namespace rpt
