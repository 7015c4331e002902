/*
 * Turns a selection of objects into the rows of a property grid and carries typed text back to
 * their editors. SetSelectedObjects drives the flow: BuildRows merges the objects' properties into
 * one list, moves the events to a second one, and ShowList flattens the list of the current tab
 * into FRows. SetItemIndex makes a row current and first writes text still pending in Edit1
 * through WriteValue, which ends in AfterChange and OnModify. FRows, FList and FComboObjects hold
 * bare pointers, so rows are dropped before the lists they point into. FWatched is what lets
 * Notification hear that an inspected or listed component is being freed.
 */
#include "report/designer/inspector/objectinspector.h"

#include <algorithm>
#include <iterator>

#include "platform/rtl/exceptions.h"
#include "platform/rtl/list.h"
#include "platform/rtl/published.h"
#include "platform/ui/combobox.h"
#include "platform/ui/edits.h"
#include "platform/ui/paintbox.h"
#include "platform/ui/stdctrls.h"
#include "platform/ui/tabset.h"
#include "report/designer/customdesigner.h"
#include "report/designer/inspector/propertydescriptions.h"
#include "report/designer/propeditors/designereditors.h"
#include "report/designer/propeditors/propertylist.h"
#include "report/engine/report.h"
#include "report/model/component.h"
#include "report/model/messageboxes.h"
#include "report/model/reportcomponent.h"
#include "report/model/resources.h"

namespace rpt {

RTL_CLASS_INFO(TrptObjectInspector, ui::TPanel)
void TrptObjectInspector::DescribeClass(rtl::TClassBuilder<TrptObjectInspector>&) {}

namespace {

// Gives the name and class joined by a colon, for example "Memo1: TrptMemoView". An object that is
// not a component gives an empty text, which SelectInCombo takes as a reason not to add an entry
// for it.
rtl::String ComboText(const rtl::TObject* object) {
  auto* c = dynamic_cast<const rtl::TComponent*>(object);
  if (!c) return rtl::String();
  return c->Name() + QStringLiteral(": ") + object->ClassType()->ClassName();
}

}  // namespace

// The owner must be the designer itself; the cast gives null for a null owner as well as for one
// of another class. FDesigner is used without further checks in the other methods, so construction
// has to stop here when it is null.
TrptObjectInspector::TrptObjectInspector(rtl::TComponent* owner)
    : ui::TPanel(owner),
      FDesigner(dynamic_cast<TrptCustomDesigner*>(owner)),
      FTempList(std::make_unique<TrptSelectedObjectsList>()) {
  // A throw from the constructor means the destructor body does not run, which is why that body
  // can use Edit1, PB, ObjectsCB and FTabs without testing them.
  if (!FDesigner)
    throw rtl::Exception(
        QStringLiteral("The Owner of the object inspector should be TrptCustomDesigner"));
  // The editors and the description texts are registered before the controls are made, so both are
  // in place before the first selection is shown.
  rptRegisterDesignerPropertyEditors();
  rptAddPropertyDescriptions();
  CreateControls();
}

TrptObjectInspector::~TrptObjectInspector() {
  // The controls go after this body: nothing they report may reach the
  // rows any more.
  FDisableUpdate = true;
  // Asks for an empty set of watches, so every component in FWatched is released from its free
  // notification while this object is still whole.
  WatchObjects(false);
  Edit1->OnExit = nullptr;
  Edit1->OnKeyDown = nullptr;
  PB->OnPaint = nullptr;
  ObjectsCB->OnChange = nullptr;
  FTabs->OnChange = nullptr;
  // Rows first, lists after: FRows and FList point into the two lists that are freed next.
  ShowList(nullptr);
  FPropertyList.reset();
  FEventList.reset();
}

// ------------------------------------------------------------------ rows ---

void TrptObjectInspector::WatchObjects(bool watch) {
  std::vector<rtl::TComponent*> wanted;
  if (watch) {
    auto want = [&wanted](rtl::TObject* object) {
      // Objects that are not components cannot announce their end and are left out. A null left in
      // FComboObjects by a freed object fails the cast too and is passed over.
      if (auto* c = dynamic_cast<rtl::TComponent*>(object)) wanted.push_back(c);
    };
    if (FSelectedObjects)
      for (rtl::TObject* object : FSelectedObjects->InspSelectedObjects) want(object);
    for (rtl::TObject* object : FComboObjects) want(object);
    // An object is often both selected and listed in the combo; sorting brings the two pointers
    // together so that unique keeps one.
    std::sort(wanted.begin(), wanted.end());
    wanted.erase(std::unique(wanted.begin(), wanted.end()), wanted.end());
  }
  // Only the changes are told: a selection of hundreds of objects on a page
  // of hundreds keeps most of its watches.
  std::vector<rtl::TComponent*> gone;
  std::set_difference(FWatched.begin(), FWatched.end(), wanted.begin(), wanted.end(),
                      std::back_inserter(gone));
  for (rtl::TComponent* c : gone) RemoveFreeNotification(c);
  std::vector<rtl::TComponent*> added;
  std::set_difference(wanted.begin(), wanted.end(), FWatched.begin(), FWatched.end(),
                      std::back_inserter(added));
  for (rtl::TComponent* c : added) FreeNotification(c);
  FWatched = std::move(wanted);
}

// Reacts only to the removal of a component found in FWatched. Its combo entry becomes null, and
// if it was among the inspected objects the rows and both lists go as well. FLastPosition stays,
// so the next selection can still return to the same property.
void TrptObjectInspector::Notification(rtl::TComponent* component, rtl::TOperation operation) {
  ui::TPanel::Notification(component, operation);
  if (operation != rtl::opRemove) return;
  // The lookup relies on FWatched being sorted, and erasing one element keeps it so.
  auto it = std::lower_bound(FWatched.begin(), FWatched.end(), component);
  if (it == FWatched.end() || *it != component) return;
  FWatched.erase(it);
  // The object is forgotten wherever this window keeps it: the selection
  // the rows are built from again, and the combo's entries.
  // (While this window goes with its designer the selection may be gone.)
  const bool shown = IsDestroying() || (FSelectedObjects && FSelectedObjects->Forget(component));
  // Its entry picks nothing from now on and leaves the combo when the
  // selection is shown next (a whole report freed rebuilds it once).
  for (rtl::TObject*& entry : FComboObjects)
    if (entry == component) {
      // The slot is emptied and not erased: positions in FComboObjects must go on matching those
      // of the combo's texts until DropFreedComboEntries removes both together.
      entry = nullptr;
      FComboHasFreed = true;
    }
  if (!shown) return;
  // No row may read it any more.
  ShowList(nullptr);
  // The rows were dropped just before, so nothing in FRows points into these lists when they are
  // freed.
  FPropertyList.reset();
  FEventList.reset();
  FItemIndex = -1;
}

// Replaces both lists and shows the one of the current tab. The order matters: old rows go before
// the lists that own their items, and the objects are watched before new rows are made from them.
// FPropertyList may end up null when the merge gives nothing, while FEventList is created every
// time, possibly empty.
void TrptObjectInspector::BuildRows() {
  ShowList(nullptr);
  FPropertyList.reset();
  FEventList.reset();
  WatchObjects(true);
  if (FSelectedObjects)
    FPropertyList =
        TrptPropertyList::MergePropertyLists(FSelectedObjects->InspSelectedObjects, FDesigner);
  FEventList = std::make_unique<TrptPropertyList>(FDesigner);
  if (FPropertyList) {
    // Extract closes the gap it leaves, so the index moves on only when an item stays. With Name,
    // OnClick, OnShow, Top: at 1 OnClick goes, OnShow takes its place and goes too, then Top is at
    // 1 and stays, and the loop ends at 2 with Name and Top left.
    for (int i = 0; i < FPropertyList->Count();) {
      const rtl::TTypeInfo* type = FPropertyList->Items(i)->Editor()->PropType();
      if (rptIsEventType(type))
        FEventList->Append(FPropertyList->Extract(i));
      else
        ++i;
    }
  }
  // A null FPropertyList is accepted here and simply gives no rows.
  ShowList(FTabs->TabIndex() == 1 ? FEventList.get() : FPropertyList.get());
}

void TrptObjectInspector::ShowList(TrptPropertyList* list) {
  FList = list;
  ListRows();
}

// Rebuilds the flat rows from FList. The indexes of rows below an expanded or collapsed one shift,
// so an index taken before this call may name another row after it.
void TrptObjectInspector::ListRows() {
  FRows.clear();
  if (FList) AddRows(FList, 0);
}

// Walks depth first, which puts sub-rows directly under their parent. A list of Font, expanded
// with Name and Size, and then Top gives Font at level 0, Name and Size at level 1 and Top at
// level 0 again.
void TrptObjectInspector::AddRows(TrptPropertyList* list, int level) {
  // Each row, then the rows of its sub-object while it is expanded.
  for (int i = 0; i < list->Count(); ++i) {
    TrptPropertyItem* item = list->Items(i);
    FRows.push_back({item, list, level});
    // An item marked as expanded but without a sub-list adds just its own row. Under a collapsed
    // parent nothing is visited, whatever the marks of the items below.
    if (item->FExpanded && item->SubProperty()) AddRows(item->SubProperty(), level + 1);
  }
}

// The level is optional and is written only for a valid index, so a caller that passes a pointer
// must look at the returned list before using it.
TrptPropertyList* TrptObjectInspector::RowList(int index, int* level) const {
  if (index < 0 || index >= RowCount()) return nullptr;
  const TRow& row = FRows[size_t(index)];
  if (level) *level = row.Level;
  return row.List;
}

int TrptObjectInspector::RowCount() const { return int(FRows.size()); }

// Takes any index, including the -1 that stands for no current row, and answers null outside the
// rows. RowName, RowValue and WriteValue lean on this instead of checking the range themselves.
TrptPropertyItem* TrptObjectInspector::RowItem(int index) const {
  return index >= 0 && index < RowCount() ? FRows[size_t(index)].Item : nullptr;
}

rtl::String TrptObjectInspector::RowName(int index) const {
  TrptPropertyItem* item = RowItem(index);
  return item ? item->Editor()->GetName() : rtl::String();
}

rtl::String TrptObjectInspector::RowValue(int index) const {
  TrptPropertyItem* item = RowItem(index);
  if (!item) return rtl::String();
  try {
    // Reading a value runs the editor's code, which may throw; such a row shows an empty value and
    // the other rows can still be read.
    return item->Editor()->GetValue();
  } catch (const std::exception&) {
    return rtl::String();
  }
}

// ------------------------------------------------------------- selection ---

void TrptObjectInspector::SetObjects(const rtl::TList* value) {
  // While this flag is set ObjectsCBChange returns at once, so filling the combo is not mistaken
  // for the user picking an object.
  FUpdatingObjectsCB = true;
  std::vector<std::pair<rtl::String, rtl::TObject*>> entries;
  if (value)
    for (int i = 0; i < value->Count(); ++i) {
      // The list gives back untyped pointers, so it must have been filled with rtl::TObject
      // pointers, as Inspect does.
      auto* object = static_cast<rtl::TObject*>(value->Items(i));
      entries.emplace_back(ComboText(object), object);
    }
  if (FDesigner->Report())
    entries.emplace_back(ComboText(FDesigner->Report()), FDesigner->Report());
  // Sorting ignores case, so "memo2" comes before "Page1", where a plain comparison would put the
  // capital P first. Entries with equal texts keep the order they came in.
  std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
    return a.first.compare(b.first, Qt::CaseInsensitive) < 0;
  });
  // Neighbours count as equal only when text and object both match, for instance the report when
  // the caller's list already held it. Two objects with the same text both stay.
  entries.erase(std::unique(entries.begin(), entries.end()), entries.end());
  QStringList texts;
  FComboObjects.clear();
  // Texts and objects are filled in one pass so that index i means the same entry in the combo and
  // in FComboObjects; ObjectsCBChange and AfterChange depend on that.
  for (const auto& [text, object] : entries) {
    texts << text;
    FComboObjects.push_back(object);
  }
  ObjectsCB->SetItems(texts);
  FUpdatingObjectsCB = false;
  // The listed objects have changed, so the watches are brought in line with them; the current
  // selection stays watched.
  WatchObjects(true);
}

// Removes the entries whose object became null, texts and objects together. Objects A, null, C
// with texts a, b, c become A, C with a, c. The flag makes the call cheap when nothing was freed.
void TrptObjectInspector::DropFreedComboEntries() {
  if (!FComboHasFreed) return;
  FComboHasFreed = false;
  const QStringList texts = ObjectsCB->Items();
  QStringList kept;
  std::vector<rtl::TObject*> objects;
  for (size_t i = 0; i < FComboObjects.size(); ++i)
    if (FComboObjects[i]) {
      // The texts are taken over as they stand in the combo; value() gives an empty text instead
      // of failing if the combo had fewer items.
      kept << texts.value(int(i));
      objects.push_back(FComboObjects[i]);
    }
  FComboObjects = std::move(objects);
  FUpdatingObjectsCB = true;
  ObjectsCB->SetItems(kept);
  FUpdatingObjectsCB = false;
}

// Points the combo at the inspected object when there is exactly one, and at nothing (-1) for none
// or several.
void TrptObjectInspector::SelectInCombo() {
  DropFreedComboEntries();
  FUpdatingObjectsCB = true;
  int index = -1;
  if (FSelectedObjects && FSelectedObjects->InspSelectedObjects.size() == 1) {
    rtl::TObject* object = FSelectedObjects->InspSelectedObjects.front();
    for (size_t i = 0; i < FComboObjects.size(); ++i)
      if (FComboObjects[i] == object) index = int(i);
    // A selected object that was not listed gets an entry at the end, outside the sorted order:
    // with five items it becomes index 5. It needs no new watch when SetSelectedObjects is the
    // caller, because BuildRows has already watched the selection.
    if (index < 0 && !ComboText(object).isEmpty()) {
      QStringList items = ObjectsCB->Items();
      items << ComboText(object);
      FComboObjects.push_back(object);
      ObjectsCB->SetItems(items);
      index = int(items.size()) - 1;
    }
  }
  ObjectsCB->SetItemIndex(index);
  FUpdatingObjectsCB = false;
}

void TrptObjectInspector::SetSelectedObjects(TrptSelectedObjectsList* value) {
  // The list is kept by pointer and not owned, so it must live as long as it is the selection
  // here. Picking an object in the combo changes this same list.
  FSelectedObjects = value;
  BuildRows();
  SelectInCombo();
  // The text in Edit1 belongs to a row of the old selection. Without this reset SetItemIndex below
  // would write it to the row that now has the old index. A caller that wants the text kept has to
  // call CommitEdit first.
  FItemIndex = -1;
  Layout();
  const int rows = RowCount();
  if (rows == 0) {
    SetItemIndex(-1);
    return;
  }
  int current = -1;
  // Takes the first visible row with the remembered name, so moving from object to object stays on
  // the same property where there is one.
  for (int i = 0; i < rows && current < 0; ++i)
    if (RowName(i) == FLastPosition) current = i;
  // Without the remembered row, row 0 is current and the name is kept for
  // an object that has it again.
  const rtl::String remembered = FLastPosition;
  // SetItemIndex overwrites FLastPosition. If "Width" was remembered and the new object lacks it,
  // row 0, say "Align", becomes current, and the line below puts "Width" back for the next object.
  SetItemIndex(std::max(current, 0));
  if (current < 0) FLastPosition = remembered;
}

// Shows objects without a selection list from the caller. The pointers are copied into FTempList,
// which this window owns, and the combo is filled before the selection is set so that
// SelectInCombo finds the object among the sorted entries.
void TrptObjectInspector::Inspect(const std::vector<rtl::TObject*>& objects) {
  FTempList->Forget();
  FTempList->ClearInspectorList();
  for (rtl::TObject* object : objects) FTempList->Add(object);
  rtl::TList list;
  for (rtl::TObject* object : objects) list.Add(object);
  SetObjects(&list);
  SetSelectedObjects(FTempList.get());
}

// Runs the whole selection path again, so text typed but not yet written is dropped, while the
// current row is found again by its name.
void TrptObjectInspector::UpdateProperties() { SetSelectedObjects(FSelectedObjects); }

void TrptObjectInspector::EnableUpdate() {
  FDisableUpdate = false;
  PlaceControls();
}

// Handles a pick by the user. The shared selection list is emptied and refilled, the rows are
// rebuilt from it, and OnSelectionChanged comes last, when the window already shows the new
// object.
void TrptObjectInspector::ObjectsCBChange(rtl::TObject*) {
  if (FUpdatingObjectsCB || !FSelectedObjects) return;
  const int index = ObjectsCB->ItemIndex();
  if (index < 0 || index >= int(FComboObjects.size())) return;
  rtl::TObject* object = FComboObjects[size_t(index)];
  if (!object) return;  // freed since it was listed
  FSelectedObjects->Clear();
  // An entry that is not a TrptComponent, as SetObjects may list one, adds nothing to the emptied
  // selection.
  if (dynamic_cast<TrptComponent*>(object)) FSelectedObjects->Add(object);
  SetSelectedObjects(FSelectedObjects);
  if (Edit1->Visible() && Edit1->CanFocus()) Edit1->SetFocus();
  OnSelectionChanged(this);
}

void TrptObjectInspector::SetTab(int index) {
  // A preview designer has no events tab, so any request ends on the properties.
  if (FDesigner->IsPreviewDesigner()) index = 0;
  if (FTabs->TabIndex() != index) FTabs->SetTabIndex(index);
  ShowList(index == 1 ? FEventList.get() : FPropertyList.get());
  // Forgets the row of the other list, so that SetItemIndex does not write the text left in Edit1
  // to whichever row has the same index in this list.
  FItemIndex = -1;
  Layout();
  SetItemIndex(RowCount() > 0 ? 0 : -1);
}

// Called while the change can still be refused, hence the new tab is taken from the parameter and
// not from FTabs. A refusal leaves rows and current row as they were.
void TrptObjectInspector::TabChange(rtl::TObject*, int newTab, bool& allowChange) {
  if (FDesigner->IsPreviewDesigner() && newTab != 0) {
    allowChange = false;
    return;
  }
  ShowList(newTab == 1 ? FEventList.get() : FPropertyList.get());
  FItemIndex = -1;
  Layout();
  SetItemIndex(RowCount() > 0 ? 0 : -1);
}

// ----------------------------------------------------------- current row ---

rtl::String TrptObjectInspector::Description(int index) const {
  // The row's own list is asked and not FList, so a row inside an expanded sub-object is described
  // by the component of that inner list. An index outside the rows and a list without a component
  // both give an empty text.
  TrptPropertyList* list = RowList(index, nullptr);
  if (!list || !list->Component()) return rtl::String();
  return rptPropertyDescription(list->Component(), RowName(index));
}

// Makes a row current, with -1 for none, after writing what was typed into the previous one.
// Called with the index that is already current it just commits, which is how CommitEdit uses it.
void TrptObjectInspector::SetItemIndex(int value) {
  PropL->SetCaption(rtl::String());
  DescrL->SetCaption(rtl::String());
  const int rows = RowCount();
  // With 5 rows, 9 becomes 4 and -7 becomes -1. Without rows both limits are -1, so the range
  // stays valid.
  value = std::clamp(value, -1, rows - 1);
  Edit1->SetVisible(rows > 0);
  if (rows == 0) {
    FItemIndex = -1;
    PlaceControls();
    return;
  }
  // Edited means that the text differs from FEditStart. The write happens while FItemIndex still
  // names the old row, because WriteValue takes its row from there.
  if (FItemIndex >= 0 && Edit1->Text() != FEditStart) {
    const rtl::String text = Edit1->Text();
    // Set before the write, so that a nested call, for instance while the error message is open,
    // finds no difference and does not write the same text twice.
    FEditStart = text;
    WriteValue(text);
  }
  // The move goes on even if the old row refused its text; WriteValue has then already put the
  // former value back.
  FItemIndex = value;
  if (value != -1) {
    FLastPosition = RowName(value);
    PropL->SetCaption(FLastPosition);
    DescrL->SetCaption(Description(value));
  }
  PlaceControls();
}

void TrptObjectInspector::CommitEdit() {
  // FDisableUpdate blocks this, which also keeps the destructor from writing a last value.
  if (!FDisableUpdate && FItemIndex >= 0) SetItemIndex(FItemIndex);
}

// --------------------------------------------------------------- writing ---

bool TrptObjectInspector::WriteValue(const rtl::String& text) {
  TrptPropertyItem* item = RowItem(FItemIndex);
  if (!item) return false;
  TrptPropertyEditor* editor = item->Editor();
  try {
    editor->SetValue(text);
  } catch (const std::exception& e) {
    // An rtl::Exception carries its message as a string already; another exception offers only
    // bytes, which are read in the local 8-bit encoding.
    const rtl::String message = dynamic_cast<const rtl::Exception*>(&e)
                                    ? static_cast<const rtl::Exception&>(e).Message()
                                    : QString::fromLocal8Bit(e.what());
    rptShowError(editor->GetName() + QStringLiteral(": ") + message);
    // The value is read back from the editor into both FEditStart and Edit1, so the two agree and
    // the refused text is not tried again on the next move.
    FEditStart = RowValue(FItemIndex);
    Edit1->SetText(FEditStart);
    return false;
  }
  AfterChange();
  PB->Invalidate();
  return true;
}

// Runs after a successful write. Changing the Name property changes the object's combo text, so
// with a single object selected its entry is made again; it keeps its place and is not sorted
// anew.
void TrptObjectInspector::AfterChange() {
  if (FSelectedObjects && FSelectedObjects->InspSelectedObjects.size() == 1) {
    rtl::TObject* object = FSelectedObjects->InspSelectedObjects.front();
    for (size_t i = 0; i < FComboObjects.size(); ++i)
      if (FComboObjects[i] == object) {
        FUpdatingObjectsCB = true;
        QStringList items = ObjectsCB->Items();
        items[int(i)] = ComboText(object);
        // Replacing the items can disturb the combo's choice, so the index is set again, all under
        // the flag that keeps ObjectsCBChange quiet.
        ObjectsCB->SetItems(items);
        ObjectsCB->SetItemIndex(int(i));
        FUpdatingObjectsCB = false;
      }
  }
  // Fires for a selection of several objects too, where the combo part above is skipped.
  OnModify(this);
}

}  // namespace rpt
