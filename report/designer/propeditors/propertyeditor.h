// Property editors: each turns one published property of the inspected
// objects (one object, or several edited together) into text and back,
// offers a list of values, draws its cell and list items, and may open a
// dialog. The object inspector shows one row per editor; the editors are
// chosen through the property-editor registry.
#pragma once

#include <memory>
#include <vector>

#include "platform/graphics/graphicsfwd.h"
#include "platform/rtl/classes.h"
#include "platform/rtl/rtlfwd.h"
#include "platform/rtl/ustring.h"
#include "report/model/modelfwd.h"

namespace gfx {
struct TRect;
}  // namespace gfx

namespace rpt {

using rtl::String;

class TrptCustomDesigner;

// How the inspector treats a row (see GetAttributes).
enum TrptPropertyAttribute {
  paValueList,      // the value is picked from Values (drop-down list)
  paSortList,       // Values is kept sorted
  paDialog,         // Edit opens a dialog ("..." button)
  paMultiSelect,    // the row stays when several objects are selected
  paSubProperties,  // the row has a nested list that can be expanded
  paReadOnly,       // the value text cannot be typed
  paOwnerDraw       // the editor draws its cell and list items
};
using TrptPropertyAttributes = rtl::TSet<TrptPropertyAttribute>;

class TrptPropertyEditor : public rtl::TObject {
  RTL_CLASS(TrptPropertyEditor)
 public:
  TrptPropertyEditor();
  ~TrptPropertyEditor() override;

  // An editor of class `cls` (a descendant of this class) for `designer`
  // (may be none).
  static std::unique_ptr<TrptPropertyEditor> Create(const rtl::TClassInfo* cls,
                                                    TrptCustomDesigner* designer);

  // A double click or the "..." button: opens the dialog, or steps to the
  // next of Values (wrapping; the first when the value is not listed).
  // True when the value changed.
  virtual bool Edit();
  virtual TrptPropertyAttributes GetAttributes();
  virtual String GetName();
  // Room left of the drop-down items for a picture.
  virtual int GetExtraLBSize();
  virtual String GetValue();
  // Fills Values (cleared first, sorted exactly when paSortList is set).
  virtual void GetValues();
  virtual void SetValue(const String& value);
  // Draws item `index` of Values in the drop-down list.
  virtual void OnDrawLBItem(gfx::TCanvas& canvas, int index, const gfx::TRect& rect, bool selected);
  // Draws the value cell.
  virtual void OnDrawItem(gfx::TCanvas& canvas, const gfx::TRect& rect);

  // The edited objects and their properties (same index).
  void AddObject(rtl::TObject* object, const rtl::TPropInfo* prop);
  int ObjectCount() const { return int(FCompList.size()); }
  rtl::TObject* Objects(int index) const { return FCompList[size_t(index)]; }
  const rtl::TPropInfo* Props(int index) const { return FPropList[size_t(index)]; }
  // The first edited object, and it as a report component.
  rtl::TObject* Component() const { return FCompList.empty() ? nullptr : FCompList.front(); }
  TrptComponent* rpComponent() const;
  const rtl::TPropInfo* PropInfo() const { return FPropList.empty() ? nullptr : FPropList.front(); }
  const rtl::TTypeInfo* PropType() const;
  TrptCustomDesigner* Designer() const { return FDesigner; }
  void SetDesigner(TrptCustomDesigner* value) { FDesigner = value; }
  int ItemHeight() const { return FItemHeight; }
  void SetItemHeight(int value) { FItemHeight = value; }
  rtl::TStringList* Values() const { return FValues.get(); }
  void AddValue(const String& value);
  String Value() { return GetValue(); }

  // The first object's value.
  rtl::Int64 GetOrdValue() const;
  rtl::Extended GetFloatValue() const;
  String GetStrValue() const;
  rtl::TObject* GetObjValue() const;
  // Writes every edited object whose property can be written. When one
  // write fails, the objects written before it get their old values back
  // and the error goes on: no selection is left half changed. The ordinal
  // write holds the designer's inspector updates until the last object.
  void SetOrdValue(rtl::Int64 value);
  void SetFloatValue(rtl::Extended value);
  void SetStrValue(const String& value);
  void SetObjValue(rtl::TObject* value);

 protected:
  // The library's "Invalid property value" error.
  [[noreturn]] static void RaiseInvalidValue();

 private:
  TrptCustomDesigner* FDesigner = nullptr;
  std::vector<rtl::TObject*> FCompList;
  std::vector<const rtl::TPropInfo*> FPropList;
  int FItemHeight = 16;
  std::unique_ptr<rtl::TStringList> FValues;
};

// ---- the editors of the property kinds

class TrptIntegerProperty : public TrptPropertyEditor {
  RTL_CLASS(TrptIntegerProperty)
 public:
  TrptPropertyAttributes GetAttributes() override;
  String GetValue() override;
  void SetValue(const String& value) override;
};

class TrptFloatProperty : public TrptPropertyEditor {
  RTL_CLASS(TrptFloatProperty)
 public:
  TrptPropertyAttributes GetAttributes() override;
  String GetValue() override;
  void SetValue(const String& value) override;
};

class TrptCharProperty : public TrptPropertyEditor {
  RTL_CLASS(TrptCharProperty)
 public:
  TrptPropertyAttributes GetAttributes() override;
  String GetValue() override;
  void SetValue(const String& value) override;
};

class TrptStringProperty : public TrptPropertyEditor {
  RTL_CLASS(TrptStringProperty)
 public:
  TrptPropertyAttributes GetAttributes() override;
  String GetValue() override;
  void SetValue(const String& value) override;
};

class TrptEnumProperty : public TrptPropertyEditor {
  RTL_CLASS(TrptEnumProperty)
 public:
  TrptPropertyAttributes GetAttributes() override;
  String GetValue() override;
  void GetValues() override;
  void SetValue(const String& value) override;
};

class TrptSetProperty : public TrptPropertyEditor {
  RTL_CLASS(TrptSetProperty)
 public:
  TrptPropertyAttributes GetAttributes() override;
  String GetValue() override;
};

// One member of a set: "True" when it is in the set.
class TrptSetElementProperty : public TrptPropertyEditor {
  RTL_CLASS(TrptSetElementProperty)
 public:
  TrptPropertyAttributes GetAttributes() override;
  String GetName() override;
  String GetValue() override;
  void GetValues() override;
  void SetValue(const String& value) override;
  int FElement = 0;
};

// An object-valued property shown with its own properties nested.
class TrptClassProperty : public TrptPropertyEditor {
  RTL_CLASS(TrptClassProperty)
 public:
  TrptPropertyAttributes GetAttributes() override;
  String GetValue() override;
};

// A reference to another object of the report, chosen by name.
class TrptComponentProperty : public TrptPropertyEditor {
  RTL_CLASS(TrptComponentProperty)
 public:
  TrptPropertyAttributes GetAttributes() override;
  String GetValue() override;
  void GetValues() override;
  void SetValue(const String& value) override;
};

}  // namespace rpt
