/*
 * Keeps four process-wide lists, of palette entries, component editors, property editors and
 * wizards, each in a static object behind its own accessor. The two editor lists accept repeats
 * and are searched by class, ancestors included, so the order of registration decides between
 * entries that fit equally well. The palette and the wizard list skip a class they already hold,
 * the palette telling variants of a class apart by their flags. The component editor search makes
 * a new object, while the property editor search only yields an index into its list.
 */
#include "report/model/registries.h"

#include <algorithm>

#include "platform/rtl/classregistry.h"
#include "platform/rtl/published.h"
#include "platform/rtl/stringlist.h"
#include "platform/rtl/typinfo.h"
#include "report/model/component.h"
#include "report/model/reportcomponent.h"

namespace rpt {

namespace {

// Whether the class is, or descends from, a class of that name. The
// palette sorts classes it may be given before their bases are linked in.
bool DescendsFromName(const rtl::TClassInfo* cls, const char* name) {
  for (; cls; cls = cls->ClassParent())
    if (cls->ClassName() == QLatin1String(name)) return true;
  return false;
}

// The first test that fits decides; a class under none of the four names counts as a report
// object.
TrptObjectCategories DefaultCategory(const rtl::TClassInfo* cls) {
  if (DescendsFromName(cls, "TrptDataSet") || DescendsFromName(cls, "TrptCustomDatabase"))
    return {ctData};
  if (DescendsFromName(cls, "TrptDialogControl") || DescendsFromName(cls, "TrptDialogComponent"))
    return {ctDialog};
  return {ctReport};
}

}  // namespace

// ------------------------------------------------------------------ palette

void TrptObjectCollection::RegisterObject1(const rtl::TClassInfo* classRef, gfx::TBitmap* buttonBmp,
                                           const String& buttonHint, const String& categoryName,
                                           std::uint16_t flags, int imageIndex,
                                           TrptObjectCategories category) {
  // Class and flags together identify an entry: one class with flags 0 and 1 stands twice, but a
  // second entry with flags 0 is dropped even if its hint or category differs. Entries without a
  // class are not checked for repeats.
  for (const auto& item : FItems)
    if (classRef && item->ClassRef == classRef && item->Flags == flags) return;
  if (classRef) rtl::RegisterClass(classRef);
  auto item = std::make_unique<TrptObjectItem>();
  item->ClassRef = classRef;
  item->ButtonBmp = buttonBmp;
  item->ButtonImageIndex = imageIndex;
  item->ButtonHint = buttonHint;
  item->CategoryName = categoryName;
  item->Flags = flags;
  item->Category = category;
  // Runs after the given set is stored, so a set that is not empty stands as given; an entry
  // without a class keeps its empty set.
  if (classRef && category.Empty()) item->Category = DefaultCategory(classRef);
  FItems.push_back(std::move(item));
}

void TrptObjectCollection::RegisterObject(const rtl::TClassInfo* classRef, gfx::TBitmap* buttonBmp,
                                          const String& categoryName) {
  RegisterObject1(classRef, buttonBmp, String(), categoryName, 0, -1, {});
}

void TrptObjectCollection::RegisterCategory(const String& categoryName, gfx::TBitmap* buttonBmp,
                                            const String& buttonHint, int imageIndex) {
  RegisterObject1(nullptr, buttonBmp, buttonHint, categoryName, 0, imageIndex, {});
}

void TrptObjectCollection::Unregister(const rtl::TClassInfo* classRef) {
  // Palette categories have a null class, so a null argument would remove all of them.
  std::erase_if(FItems, [&](const auto& item) { return item->ClassRef == classRef; });
}

// --------------------------------------------------------- component editors

TrptEditorMenuItem* TrptEditorMenu::Add(const String& caption, int tag, bool checked) {
  auto item = std::make_unique<TrptEditorMenuItem>();
  item->Caption = caption;
  item->Tag = tag;
  item->Checked = checked;
  FItems.push_back(std::move(item));
  // The list holds pointers, so the returned item stays where it is while further items are added;
  // Clear destroys it.
  return FItems.back().get();
}

RTL_CLASS_INFO(TrptComponentEditor, rtl::TObject)
void TrptComponentEditor::DescribeClass(rtl::TClassBuilder<TrptComponentEditor>&) {}

TrptEditorMenuItem* TrptComponentEditor::AddMenuItem(const String& caption, int tag, bool checked) {
  // The menu is kept as a plain TObject; the cast gives null both for no menu and for an object of
  // another class, and then nothing is added.
  auto* menu = dynamic_cast<TrptEditorMenu*>(FMenu);
  return menu ? menu->Add(caption, tag, checked) : nullptr;
}

void TrptComponentEditorCollection::Register(const rtl::TClassInfo* componentClass,
                                             TrptComponentEditorClass componentEditor) {
  FItems.push_back({componentClass, std::move(componentEditor)});
}

void TrptComponentEditorCollection::UnRegister(const rtl::TClassInfo* componentEditor) {
  std::erase_if(FItems, [&](const TrptComponentEditorItem& item) {
    return item.ComponentEditor.Class == componentEditor;
  });
}

std::unique_ptr<TrptComponentEditor> TrptComponentEditorCollection::GetComponentEditor(
    TrptComponent* component, rtl::TObject* designer, rtl::TObject* menu) const {
  if (!component) return nullptr;
  const rtl::TClassInfo* cls = component->ClassType();
  const TrptComponentEditorItem* chosen = nullptr;
  // An exact match ends the search, while a match on an ancestor is replaced by each later one.
  // For a class C derived from B, itself derived from A, the entries B, then A choose A: the later
  // one wins, not the nearer.
  for (const TrptComponentEditorItem& item : FItems) {
    if (item.ComponentClass == cls) {
      chosen = &item;
      break;
    }
    if (item.ComponentClass && cls->InheritsFrom(item.ComponentClass)) chosen = &item;
  }
  // An entry without a Create function can still be the one chosen; the result is then nullptr,
  // with no fallback to another entry.
  if (!chosen || !chosen->ComponentEditor.Create) return nullptr;
  return chosen->ComponentEditor.Create(component, designer, menu);
}

// ---------------------------------------------------------- property editors

void TrptPropertyEditorCollection::Register(const rtl::TTypeInfo* propertyType,
                                            const rtl::TClassInfo* componentClass,
                                            const String& propertyName,
                                            const rtl::TClassInfo* editorClass) {
  FItems.push_back({propertyType, componentClass, propertyName, editorClass});
}

void TrptPropertyEditorCollection::RegisterEventEditor(const rtl::TClassInfo* editorClass) {
  // This entry names no type, class or property; event types reach it through the index kept
  // below, and a further call moves that index to its own new entry.
  Register(nullptr, nullptr, String(), editorClass);
  FEventEditorItem = Count() - 1;
}

void TrptPropertyEditorCollection::UnRegister(const rtl::TClassInfo* editorClass) {
  std::erase_if(
      FItems, [&](const TrptPropertyEditorItem& item) { return item.EditorClass == editorClass; });
}

int TrptPropertyEditorCollection::GetPropertyEditor(const rtl::TTypeInfo* propertyType,
                                                    const rtl::TObject* component,
                                                    const String& propertyName) const {
  if (rptIsEventType(propertyType)) return FEventEditorItem;
  const rtl::TClassInfo* cls = component ? component->ClassType() : nullptr;
  int result = -1;
  // Goes from the newest entry to the oldest. A match that includes the name returns at once, so
  // the newest wins; a match on type alone is only noted and overwritten, so the oldest remains.
  // With type-only entries at 2 and 5 and a type-and-name entry at 3, the named property gets 3
  // and others of that type get 2.
  for (int i = Count() - 1; i >= 0; --i) {
    const TrptPropertyEditorItem& item = FItems[size_t(i)];
    const bool sameName = item.PropertyName.compare(propertyName, Qt::CaseInsensitive) == 0;
    // An entry with a class is matched on class and name only; its PropertyType is not looked at.
    if (!item.ComponentClass) {
      if (item.PropertyType != propertyType) continue;
      if (item.PropertyName.isEmpty())
        result = i;
      else if (sameName)
        return i;
    } else if (cls && cls->InheritsFrom(item.ComponentClass) && sameName) {
      return i;
    }
  }
  return result;
}

void TrptPropertyEditorCollection::RegisterPropertyEditorsByName(
    const rtl::TClassInfo* componentClass, const String& names) {
  QStringList parts = names.split(QLatin1Char(';'));
  // A closing separator would leave an empty last name: "Left;Top;" splits into "Left", "Top" and
  // "", and the last is dropped.
  if (names.endsWith(QLatin1Char(';'))) parts.removeLast();
  for (const String& name : parts) Register(nullptr, componentClass, name, nullptr);
}

// ------------------------------------------------------------------- wizards

void TrptWizardCollection::Register(const rtl::TClassInfo* classRef, gfx::TBitmap* buttonBmp,
                                    bool isToolbarWizard, gfx::TBitmap* bmp32x32) {
  // The class alone decides, so one added through Register1 is not added again here, nor the other
  // way round.
  for (const TrptWizardItem& item : FItems)
    if (item.ClassRef == classRef) return;
  // Values follow the field order of TrptWizardItem, not that of the parameters: the large picture
  // comes before the two image indexes, and the toolbar flag is last.
  FItems.push_back({classRef, buttonBmp, bmp32x32, -1, -1, isToolbarWizard});
}

void TrptWizardCollection::Register1(const rtl::TClassInfo* classRef, int imageIndex) {
  for (const TrptWizardItem& item : FItems)
    if (item.ClassRef == classRef) return;
  FItems.push_back({classRef, nullptr, nullptr, imageIndex, 0, false});
}

void TrptWizardCollection::Unregister(const rtl::TClassInfo* classRef) {
  std::erase_if(FItems, [&](const TrptWizardItem& item) { return item.ClassRef == classRef; });
}

// ---------------------------------------------------------------- accessors

TrptObjectCollection& GetObjectRegistry() {
  static TrptObjectCollection registry;
  return registry;
}

TrptComponentEditorCollection& GetComponentEditorRegistry() {
  static TrptComponentEditorCollection registry;
  return registry;
}

TrptPropertyEditorCollection& GetPropertyEditorRegistry() {
  static TrptPropertyEditorCollection registry;
  return registry;
}

TrptWizardCollection& GetWizardRegistry() {
  static TrptWizardCollection registry;
  return registry;
}

}  // namespace rpt
