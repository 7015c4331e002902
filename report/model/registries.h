// Process-wide registries through which the report library's modules meet:
// the palette of report object classes, the component editors, the
// property editors and the wizards (export filters and transports have
// theirs beside their base classes). Modules fill them at start-up; the
// designer, the object inspector and the preview read them. Each is made by
// its accessor on first use and lives to the end of the program. Nothing is
// locked: they are filled at start-up and read on the user-interface thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/graphics/graphicsfwd.h"
#include "platform/rtl/classes.h"
#include "platform/rtl/rtlfwd.h"
#include "platform/rtl/ustring.h"
#include "report/model/modelfwd.h"

namespace gfx {}

namespace rpt {

using rtl::String;

// Which kind of report an object belongs to.
enum TrptObjectCategory { ctData, ctReport, ctDialog, ctDMP, ctNone };
using TrptObjectCategories = rtl::TSet<TrptObjectCategory>;

// One palette entry: a report object class (with a variant number, since a
// class may stand on the palette several times), or a category that groups
// the entries naming it.
struct TrptObjectItem {
  const rtl::TClassInfo* ClassRef = nullptr;  // none for a category
  gfx::TBitmap* ButtonBmp = nullptr;          // not owned
  int ButtonImageIndex = -1;                  // in the object image list
  String ButtonHint;  // the name of its text in the string table, or the text
  String CategoryName;
  std::uint16_t Flags = 0;
  TrptObjectCategories Category;
};

class TrptObjectCollection {
 public:
  // Adds the class unless it stands there with the same flags already; the
  // class is registered for streaming by name. A class given with no
  // category gets {ctData} (data sets, databases), {ctDialog} (dialog
  // controls and components) or {ctReport}.
  void RegisterObject1(const rtl::TClassInfo* classRef, gfx::TBitmap* buttonBmp,
                       const String& buttonHint, const String& categoryName, std::uint16_t flags,
                       int imageIndex, TrptObjectCategories category);
  void RegisterObject(const rtl::TClassInfo* classRef, gfx::TBitmap* buttonBmp,
                      const String& categoryName);
  void RegisterCategory(const String& categoryName, gfx::TBitmap* buttonBmp,
                        const String& buttonHint, int imageIndex);
  // Removes every entry of the class, whatever its flags.
  void Unregister(const rtl::TClassInfo* classRef);
  int Count() const { return int(FItems.size()); }
  TrptObjectItem* GetObjectItem(int index) const { return FItems[size_t(index)].get(); }

 private:
  std::vector<std::unique_ptr<TrptObjectItem>> FItems;
};

// One item a component editor puts on the context menu it fills: the
// designer copies caption, tag, check mark and picture into its own menu.
// A caption of "-" is a separator.
struct TrptEditorMenuItem {
  String Caption;
  int Tag = 0;
  bool Checked = false;
  gfx::TBitmap* Bitmap = nullptr;  // not owned
  int ImageIndex = -1;
};

// The menu a component editor fills: a plain list of items (the designer
// builds its window's menu from it).
class TrptEditorMenu : public rtl::TObject {
 public:
  TrptEditorMenuItem* Add(const String& caption, int tag, bool checked);
  int Count() const { return int(FItems.size()); }
  TrptEditorMenuItem* Items(int index) const { return FItems[size_t(index)].get(); }
  void Clear() { FItems.clear(); }

 private:
  std::vector<std::unique_ptr<TrptEditorMenuItem>> FItems;
};

// The editor of a report component's context menu and double click (the
// editors themselves derive from it). The component is the first selected
// object; the commands may act on the whole selection of the designer.
// True from Edit or Execute means the report was changed.
class TrptComponentEditor : public rtl::TObject {
  RTL_CLASS(TrptComponentEditor)
 public:
  TrptComponentEditor(TrptComponent* component, rtl::TObject* designer, rtl::TObject* menu)
      : FComponent(component), FDesigner(designer), FMenu(menu) {}
  TrptComponent* Component() const { return FComponent; }
  rtl::TObject* Designer() const { return FDesigner; }
  rtl::TObject* Menu() const { return FMenu; }

  // The double click: true when the object was changed.
  virtual bool Edit() { return false; }
  // Whether Edit opens anything.
  virtual bool HasEditor() { return false; }
  // Adds the editor's items to the menu (through AddMenuItem).
  virtual void GetMenuItems() {}
  // The item of that tag was chosen; `checked` is the state the user asks
  // for (the opposite of the item's check mark).
  virtual bool Execute(int tag, bool checked) { return false; }

  // Appends an item to the menu and returns it; nullptr when the editor
  // was given no menu.
  TrptEditorMenuItem* AddMenuItem(const String& caption, int tag, bool checked);

 private:
  TrptComponent* FComponent;
  rtl::TObject* FDesigner;
  rtl::TObject* FMenu;
};

// A component editor class: its identity and how it is made.
struct TrptComponentEditorClass {
  const rtl::TClassInfo* Class = nullptr;
  std::function<std::unique_ptr<TrptComponentEditor>(TrptComponent*, rtl::TObject*, rtl::TObject*)>
      Create;
  // The class of editor E (which has E::StaticClass()).
  template <class E>
  static TrptComponentEditorClass Of() {
    return {E::StaticClass(), [](TrptComponent* c, rtl::TObject* d, rtl::TObject* m) {
              return std::unique_ptr<TrptComponentEditor>(new E(c, d, m));
            }};
  }
};

struct TrptComponentEditorItem {
  const rtl::TClassInfo* ComponentClass = nullptr;
  TrptComponentEditorClass ComponentEditor;
};

class TrptComponentEditorCollection {
 public:
  // Appends an entry; the same class may be registered again.
  void Register(const rtl::TClassInfo* componentClass, TrptComponentEditorClass componentEditor);
  // Removes every entry of that editor class.
  void UnRegister(const rtl::TClassInfo* componentEditor);
  // A new editor for the component, or nullptr: an entry for exactly the
  // component's class wins; otherwise the last registered entry for a class
  // the component inherits from.
  std::unique_ptr<TrptComponentEditor> GetComponentEditor(TrptComponent* component,
                                                          rtl::TObject* designer,
                                                          rtl::TObject* menu) const;
  int Count() const { return int(FItems.size()); }
  const TrptComponentEditorItem* GetComponentEditorItem(int index) const {
    return &FItems[size_t(index)];
  }

 private:
  std::vector<TrptComponentEditorItem> FItems;
};

// An entry of the property editors: any of type, class and name may be
// empty; an empty editor class hides the property from the inspector.
struct TrptPropertyEditorItem {
  const rtl::TTypeInfo* PropertyType = nullptr;
  const rtl::TClassInfo* ComponentClass = nullptr;
  String PropertyName;
  const rtl::TClassInfo* EditorClass = nullptr;
};

class TrptPropertyEditorCollection {
 public:
  void Register(const rtl::TTypeInfo* propertyType, const rtl::TClassInfo* componentClass,
                const String& propertyName, const rtl::TClassInfo* editorClass);
  // The editor of event properties (types "Trpt...Event").
  void RegisterEventEditor(const rtl::TClassInfo* editorClass);
  void UnRegister(const rtl::TClassInfo* editorClass);
  // Index of the entry for that property of the component, -1 when none:
  // event types take the event editor; class-and-name and type-and-name
  // entries registered later win over earlier ones; an entry with a type
  // alone applies when nothing more specific matches (the earliest of them).
  int GetPropertyEditor(const rtl::TTypeInfo* propertyType, const rtl::TObject* component,
                        const String& propertyName) const;
  const TrptPropertyEditorItem* GetPropertyEditorItem(int index) const {
    return &FItems[size_t(index)];
  }
  int Count() const { return int(FItems.size()); }
  // Hides the properties named in `names` (separated by ";") of the class
  // and its descendants.
  void RegisterPropertyEditorsByName(const rtl::TClassInfo* componentClass, const String& names);

 private:
  std::vector<TrptPropertyEditorItem> FItems;
  int FEventEditorItem = -1;
};

struct TrptWizardItem {
  const rtl::TClassInfo* ClassRef = nullptr;
  gfx::TBitmap* ButtonBmp = nullptr;        // not owned
  gfx::TBitmap* WizardButtonBmp = nullptr;  // 32 x 32, not owned
  int ButtonImageIndex = -1;
  int ToolBarButtonImageIndex = -1;
  bool IsToolbarWizard = false;
};

class TrptWizardCollection {
 public:
  // Each adds the class unless it is registered already.
  void Register(const rtl::TClassInfo* classRef, gfx::TBitmap* buttonBmp, bool isToolbarWizard,
                gfx::TBitmap* bmp32x32 = nullptr);
  void Register1(const rtl::TClassInfo* classRef, int imageIndex);
  void Unregister(const rtl::TClassInfo* classRef);
  int Count() const { return int(FItems.size()); }
  const TrptWizardItem* GetWizardItem(int index) const { return &FItems[size_t(index)]; }

 private:
  std::vector<TrptWizardItem> FItems;
};

TrptObjectCollection& GetObjectRegistry();
TrptComponentEditorCollection& GetComponentEditorRegistry();
TrptPropertyEditorCollection& GetPropertyEditorRegistry();
TrptWizardCollection& GetWizardRegistry();

}  // namespace rpt
