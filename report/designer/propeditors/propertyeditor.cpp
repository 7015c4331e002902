/*
 * Turns published properties into text for the inspector and writes edited text back to the
 * selected objects. AddObject fills two parallel lists, the objects and their property
 * descriptions, and has to run before values are read or written. A descendant's SetValue parses
 * the text and calls the setter for its kind of value, and the setters go through WriteAll, which
 * puts the old values back when a write fails. GetValues refills FValues, the list that Edit steps
 * through and OnDrawLBItem draws from.
 */
#include "report/designer/propeditors/propertyeditor.h"

#include <functional>
#include <memory>

#include "platform/graphics/canvas.h"
#include "platform/graphics/graphics.h"
#include "platform/rtl/convert.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/formatsettings.h"
#include "platform/rtl/published.h"
#include "platform/rtl/stringlist.h"
#include "platform/rtl/strutils.h"
#include "report/designer/customdesigner.h"
#include "report/model/component.h"
#include "report/model/registration.h"

namespace rpt {

RTL_CLASS_INFO(TrptPropertyEditor, rtl::TObject)
void TrptPropertyEditor::DescribeClass(rtl::TClassBuilder<TrptPropertyEditor>&) {}
RTL_CLASS_INFO(TrptIntegerProperty, TrptPropertyEditor)
void TrptIntegerProperty::DescribeClass(rtl::TClassBuilder<TrptIntegerProperty>&) {}
RTL_CLASS_INFO(TrptFloatProperty, TrptPropertyEditor)
void TrptFloatProperty::DescribeClass(rtl::TClassBuilder<TrptFloatProperty>&) {}
RTL_CLASS_INFO(TrptCharProperty, TrptPropertyEditor)
void TrptCharProperty::DescribeClass(rtl::TClassBuilder<TrptCharProperty>&) {}
RTL_CLASS_INFO(TrptStringProperty, TrptPropertyEditor)
void TrptStringProperty::DescribeClass(rtl::TClassBuilder<TrptStringProperty>&) {}
RTL_CLASS_INFO(TrptEnumProperty, TrptPropertyEditor)
void TrptEnumProperty::DescribeClass(rtl::TClassBuilder<TrptEnumProperty>&) {}
RTL_CLASS_INFO(TrptSetProperty, TrptPropertyEditor)
void TrptSetProperty::DescribeClass(rtl::TClassBuilder<TrptSetProperty>&) {}
RTL_CLASS_INFO(TrptSetElementProperty, TrptPropertyEditor)
void TrptSetElementProperty::DescribeClass(rtl::TClassBuilder<TrptSetElementProperty>&) {}
RTL_CLASS_INFO(TrptClassProperty, TrptPropertyEditor)
void TrptClassProperty::DescribeClass(rtl::TClassBuilder<TrptClassProperty>&) {}
RTL_CLASS_INFO(TrptComponentProperty, TrptPropertyEditor)
void TrptComponentProperty::DescribeClass(rtl::TClassBuilder<TrptComponentProperty>&) {}

namespace {

constexpr gfx::TColor kGrey = 0x808080;

// What an object property holds, kept to be written back: a copy of an
// object the property owns (a frame, a fill, a picture, lines), which the
// write changes in place or frees when it replaces it; the object itself
// when it is a component the property only refers to, or one that cannot
// be copied.
std::shared_ptr<rtl::TObject> SnapshotOf(rtl::TObject* value) {
  auto* persistent = dynamic_cast<rtl::TPersistent*>(value);
  // A copy needs three things: the value can be assigned, it is not a component, and its class can
  // be built by a default constructor. A null value fails the first test and is kept as null.
  if (persistent && !dynamic_cast<rtl::TComponent*>(value) &&
      value->ClassType()->ConstructorKind() == rtl::ckDefault) {
    // A failure while creating or assigning the copy is not passed on; the code falls through and
    // keeps the object itself.
    try {
      std::shared_ptr<rtl::TObject> copy(value->ClassType()->CreateInstance());
      if (auto* target = dynamic_cast<rtl::TPersistent*>(copy.get())) {
        target->Assign(persistent);
        return copy;
      }
    } catch (const std::exception&) {
    }
  }
  // This shared pointer has an empty owner, so it points at the object without ever deleting it.
  // The object still belongs to whoever held it before.
  return std::shared_ptr<rtl::TObject>(std::shared_ptr<rtl::TObject>(), value);
}

// Writes `write` into every object whose property has a writer, keeping
// each one's old value; when a write fails the objects already written get
// theirs back before the error goes on.
template <class V>
void WriteAll(const std::vector<rtl::TObject*>& objects,
              const std::vector<const rtl::TPropInfo*>& props,
              const std::function<V(rtl::TObject*, const rtl::TPropInfo&)>& read,
              const std::function<void(rtl::TObject*, const rtl::TPropInfo&)>& write,
              const std::function<void(rtl::TObject*, const rtl::TPropInfo&, const V&)>& restore,
              const std::function<void(size_t index)>& before = nullptr) {
  // Holds the index and old value of the objects already written, in the order of writing.
  std::vector<std::pair<size_t, V>> done;
  for (size_t i = 0; i < objects.size(); ++i) {
    const rtl::TPropInfo& prop = *props[i];
    // Objects whose property is read-only are passed over without an error, so a mixed selection
    // can still be edited.
    if (!prop.Writable()) continue;
    if (before) before(i);
    V old = read(objects[i], prop);
    try {
      write(objects[i], prop);
    } catch (...) {
      // Undoes the writes from the latest to the first. If the third of three objects fails, the
      // second gets its value back, then the first; the third is not in the list, as it is added
      // only after a successful write.
      for (auto it = done.rbegin(); it != done.rend(); ++it) {
        // An error while restoring is swallowed so that the remaining objects still get their
        // values and the first error is the one reported.
        try {
          restore(objects[it->first], *props[it->first], it->second);
        } catch (...) {
        }
      }
      throw;
    }
    done.emplace_back(i, std::move(old));
  }
}

}  // namespace

// ----------------------------------------------------------------- base ---

TrptPropertyEditor::TrptPropertyEditor() : FValues(std::make_unique<rtl::TStringList>()) {}

// Defined here, where TStringList is a complete type, because the unique_ptr needs that to delete
// the list.
TrptPropertyEditor::~TrptPropertyEditor() = default;

std::unique_ptr<TrptPropertyEditor> TrptPropertyEditor::Create(const rtl::TClassInfo* cls,
                                                               TrptCustomDesigner* designer) {
  // Ownership stays with this pointer until the type test has passed, so an object of a wrong
  // class is freed when the exception leaves.
  std::unique_ptr<rtl::TObject> object(cls->CreateInstance());
  if (!dynamic_cast<TrptPropertyEditor*>(object.get()))
    throw rtl::Exception(QStringLiteral("%1 is not a property editor").arg(cls->ClassName()));
  std::unique_ptr<TrptPropertyEditor> editor(static_cast<TrptPropertyEditor*>(object.release()));
  // The designer is only referred to, and may be null: SetOrdValue tests it before use.
  editor->FDesigner = designer;
  return editor;
}

// Always throws, so code after a call to it can rely on the value being valid.
void TrptPropertyEditor::RaiseInvalidValue() { throw rtl::Exception(rptResourceText("prInvProp")); }

// Gives null when the edited object is not a report component, so callers have to test the result.
TrptComponent* TrptPropertyEditor::rpComponent() const {
  return dynamic_cast<TrptComponent*>(Component());
}

const rtl::TTypeInfo* TrptPropertyEditor::PropType() const {
  return PropInfo() ? PropInfo()->PropType : nullptr;
}

// Both lists grow together because WriteAll pairs an object with its property by index.
void TrptPropertyEditor::AddObject(rtl::TObject* object, const rtl::TPropInfo* prop) {
  FCompList.push_back(object);
  FPropList.push_back(prop);
}

// Moves on to the next value of the list and wraps at the end. With False and True listed and True
// current, the index is 1, (1 + 1) % 2 is 0, and False is written. A current value that is not
// listed leads to the first entry; an empty list changes nothing and returns false.
bool TrptPropertyEditor::Edit() {
  GetValues();
  const int count = FValues->Count();
  if (count == 0) return false;
  const int at = FValues->IndexOf(GetValue());
  SetValue(FValues->Get(at < 0 ? 0 : (at + 1) % count));
  return true;
}

TrptPropertyAttributes TrptPropertyEditor::GetAttributes() { return {paMultiSelect}; }

String TrptPropertyEditor::GetName() { return PropInfo() ? PropInfo()->Name : String(); }

int TrptPropertyEditor::GetExtraLBSize() { return FItemHeight + 2; }

String TrptPropertyEditor::GetValue() { return QStringLiteral("(Unknown)"); }

void TrptPropertyEditor::GetValues() {
  FValues->Clear();
  // Sorting is set before values are added. GetAttributes is virtual, so the descendant decides
  // whether its list is sorted.
  FValues->SetSorted(GetAttributes().Contains(paSortList));
}

void TrptPropertyEditor::SetValue(const String&) {}

void TrptPropertyEditor::OnDrawLBItem(gfx::TCanvas& canvas, int index, const gfx::TRect& rect,
                                      bool) {
  canvas.FillRect(rect);
  // The text starts FItemHeight + 4 from the left edge, 20 for a height of 16, which leaves a
  // strip in front of it where an override can draw a sample.
  canvas.TextOut(rect.Left + FItemHeight + 4, rect.Top + 1, FValues->Get(index));
  // The pen stays grey after the call, so an override that calls this first goes on drawing in
  // grey.
  canvas.Pen()->SetColor(kGrey);
}

void TrptPropertyEditor::OnDrawItem(gfx::TCanvas& canvas, const gfx::TRect& rect) {
  // Draws the current value rather than a list entry, so FValues need not be filled.
  canvas.TextOut(rect.Left + FItemHeight - 2, rect.Top, GetValue());
  canvas.Pen()->SetColor(kGrey);
}

void TrptPropertyEditor::AddValue(const String& value) { FValues->Add(value); }

rtl::Int64 TrptPropertyEditor::GetOrdValue() const {
  // PropInfo() is dereferenced, so it must not be null here; the same holds for the three readers
  // that follow.
  return rtl::GetOrdProp(Component(), *PropInfo());
}

rtl::Extended TrptPropertyEditor::GetFloatValue() const {
  return rtl::GetFloatProp(Component(), *PropInfo());
}

String TrptPropertyEditor::GetStrValue() const { return rtl::GetStrProp(Component(), *PropInfo()); }

rtl::TObject* TrptPropertyEditor::GetObjValue() const {
  return rtl::GetObjectProp(Component(), *PropInfo());
}

void TrptPropertyEditor::SetOrdValue(rtl::Int64 value) {
  // The inspector stays still from the first write until the last one.
  size_t last = FCompList.size();
  // Finds the last object that will really be written. With three objects of which the third is
  // read-only, last is 1; with no writable property it stays at the list's size and the hook below
  // never matches.
  for (size_t i = 0; i < FPropList.size(); ++i)
    if (FPropList[i]->Writable()) last = i;
  const bool bracket = FDesigner && !FCompList.empty();
  if (bracket) FDesigner->DisableInspectorUpdate();
  // Tells whether updates are on. It starts as true when nothing was disabled, so that one disable
  // is met by exactly one enable on each way out.
  bool enabled = !bracket;
  try {
    WriteAll<rtl::Int64>(
        FCompList, FPropList,
        [](rtl::TObject* o, const rtl::TPropInfo& p) { return rtl::GetOrdProp(o, p); },
        [value](rtl::TObject* o, const rtl::TPropInfo& p) {
          // The range is checked for each object against its own property, so a value that the
          // second object refuses also undoes the write to the first.
          rtl::CheckPropertyRange(p, rtl::Extended(value));
          rtl::SetOrdProp(o, p, value);
        },
        [](rtl::TObject* o, const rtl::TPropInfo& p, const rtl::Int64& v) {
          rtl::SetOrdProp(o, p, v);
        },
        [&](size_t i) {
          // Runs just before the last write, so that this write happens with the inspector
          // updating again.
          if (i == last && !enabled) {
            enabled = true;
            FDesigner->EnableInspectorUpdate();
          }
        });
  } catch (...) {
    // A failure before the last write leaves updates disabled; they have to be turned on before
    // the error goes on, or the inspector would stay still.
    if (!enabled) FDesigner->EnableInspectorUpdate();
    throw;
  }
  // Reached with updates still off only when no property was writable.
  if (!enabled) FDesigner->EnableInspectorUpdate();
}

void TrptPropertyEditor::SetFloatValue(rtl::Extended value) {
  WriteAll<rtl::Extended>(
      FCompList, FPropList,
      [](rtl::TObject* o, const rtl::TPropInfo& p) { return rtl::GetFloatProp(o, p); },
      [value](rtl::TObject* o, const rtl::TPropInfo& p) {
        // As with ordinals, the range is checked before the write, object by object.
        rtl::CheckPropertyRange(p, value);
        rtl::SetFloatProp(o, p, value);
      },
      [](rtl::TObject* o, const rtl::TPropInfo& p, const rtl::Extended& v) {
        rtl::SetFloatProp(o, p, v);
      });
}

void TrptPropertyEditor::SetStrValue(const String& value) {
  WriteAll<String>(
      FCompList, FPropList,
      [](rtl::TObject* o, const rtl::TPropInfo& p) { return rtl::GetStrProp(o, p); },
      [&value](rtl::TObject* o, const rtl::TPropInfo& p) { rtl::SetStrProp(o, p, value); },
      [](rtl::TObject* o, const rtl::TPropInfo& p, const String& v) { rtl::SetStrProp(o, p, v); });
}

void TrptPropertyEditor::SetObjValue(rtl::TObject* value) {
  // The old value is a snapshot and not the bare pointer, since writing may change an owned object
  // in place and the old contents would be lost. The snapshots live until WriteAll ends, so the
  // pointer passed back while restoring is valid.
  WriteAll<std::shared_ptr<rtl::TObject>>(
      FCompList, FPropList,
      [](rtl::TObject* o, const rtl::TPropInfo& p) { return SnapshotOf(rtl::GetObjectProp(o, p)); },
      [value](rtl::TObject* o, const rtl::TPropInfo& p) { rtl::SetObjectProp(o, p, value); },
      [](rtl::TObject* o, const rtl::TPropInfo& p, const std::shared_ptr<rtl::TObject>& v) {
        rtl::SetObjectProp(o, p, v.get());
      });
}

// -------------------------------------------------------------- integer ---

TrptPropertyAttributes TrptIntegerProperty::GetAttributes() { return {paMultiSelect}; }

String TrptIntegerProperty::GetValue() { return QString::number(GetOrdValue()); }

// Parses as 64 bits; the narrower range of the property is checked later, in SetOrdValue.
void TrptIntegerProperty::SetValue(const String& value) { SetOrdValue(rtl::StrToInt64(value)); }

// ---------------------------------------------------------------- float ---

TrptPropertyAttributes TrptFloatProperty::GetAttributes() { return {paMultiSelect}; }

String TrptFloatProperty::GetValue() { return rtl::FloatToStr(GetFloatValue()); }

void TrptFloatProperty::SetValue(const String& value) {
  const QChar separator = rtl::FormatSettings().DecimalSeparator;
  String text = value;
  // Comma and point both become the separator of the current settings, so 2,5 and 2.5 are read as
  // the same number.
  text.replace(QLatin1Char(','), separator).replace(QLatin1Char('.'), separator);
  SetFloatValue(rtl::StrToFloat(rtl::Trim(text)));
}

// ----------------------------------------------------------------- char ---

TrptPropertyAttributes TrptCharProperty::GetAttributes() { return {paMultiSelect}; }

String TrptCharProperty::GetValue() {
  const rtl::Int64 code = GetOrdValue();
  // Codes from 33 to 255 are shown as the character, others as a number sign and the code: 65
  // gives A, while a space gives #32 and so stays visible.
  if (code >= 33 && code <= 255) return String(QChar(char16_t(code)));
  return QStringLiteral("#%1").arg(code);
}

void TrptCharProperty::SetValue(const String& value) {
  rtl::Int64 code = 0;
  // Empty text stands for code 0. A single character is taken as itself before the number sign is
  // looked at, so # alone is 35 and 5 is 53, while #65 is 65.
  if (value.isEmpty())
    code = 0;
  else if (value.size() == 1)
    code = value.at(0).unicode();
  else if (value.startsWith(QLatin1Char('#'))) {
    bool ok = false;
    code = value.mid(1).toLongLong(&ok);
    if (!ok) RaiseInvalidValue();
  } else {
    RaiseInvalidValue();
  }
  SetOrdValue(code);
}

// --------------------------------------------------------------- string ---

TrptPropertyAttributes TrptStringProperty::GetAttributes() { return {paMultiSelect}; }

String TrptStringProperty::GetValue() { return GetStrValue(); }

void TrptStringProperty::SetValue(const String& value) { SetStrValue(value); }

// ---------------------------------------------------------- enumeration ---

TrptPropertyAttributes TrptEnumProperty::GetAttributes() {
  return {paValueList, paSortList, paMultiSelect};
}

String TrptEnumProperty::GetValue() { return rtl::GetEnumName(PropType(), GetOrdValue()); }

void TrptEnumProperty::GetValues() {
  TrptPropertyEditor::GetValues();
  const rtl::TTypeInfo* type = PropType();
  // Both bounds belong to the range. The names are added in the order of their values, but
  // paSortList has the list sorted by name.
  for (rtl::Int64 v = type->MinValue; v <= type->MaxValue; ++v) AddValue(rtl::GetEnumName(type, v));
}

void TrptEnumProperty::SetValue(const String& value) {
  const rtl::Int64 v = rtl::GetEnumValue(PropType(), value);
  // A negative result means that the type has no such name, and nothing is written.
  if (v < 0) RaiseInvalidValue();
  SetOrdValue(v);
}

// ------------------------------------------------------------------ set ---

namespace {

const rtl::TTypeInfo* ElementType(const rtl::TTypeInfo* setType) {
  // A set type leads to the type of its elements. A type without a base is returned as it is, and
  // null stays null.
  return setType && setType->BaseType ? setType->BaseType : setType;
}

bool HasElement(const rtl::TTypeInfo* elementType, rtl::Int64 bits, int element) {
  // The bit's position comes from SetBitIndex and need not equal the element's value. The bounds
  // are tested before the shift, which is undefined for a negative count or one of 64 and more.
  const int bit = rtl::SetBitIndex(elementType, element);
  return bit >= 0 && bit < 64 && (bits >> bit) & 1;
}

String ElementName(const rtl::TTypeInfo* elementType, int element) {
  // Elements of a set that is not built on an enumeration have no names, so their number is used.
  if (elementType->Kind == rtl::tkEnumeration) return rtl::GetEnumName(elementType, element);
  return QString::number(element);
}

}  // namespace

TrptPropertyAttributes TrptSetProperty::GetAttributes() {
  // The set's own text is only for reading; its elements are offered below it as True or False
  // values.
  return {paMultiSelect, paSubProperties, paReadOnly};
}

String TrptSetProperty::GetValue() {
  const rtl::TTypeInfo* element = ElementType(PropType());
  const rtl::Int64 bits = GetOrdValue();
  QStringList names;
  // Only elements from 0 to 31 are looked at, whatever the type's own range. An empty set gives
  // [].
  for (int v = std::max<int>(0, int(element->MinValue)); v <= std::min<int>(31, element->MaxValue);
       ++v)
    if (HasElement(element, bits, v)) names << ElementName(element, v);
  return QLatin1Char('[') + names.join(QLatin1Char(',')) + QLatin1Char(']');
}

TrptPropertyAttributes TrptSetElementProperty::GetAttributes() {
  return {paValueList, paSortList, paMultiSelect};
}

String TrptSetElementProperty::GetName() { return ElementName(ElementType(PropType()), FElement); }

String TrptSetElementProperty::GetValue() {
  return HasElement(ElementType(PropType()), GetOrdValue(), FElement) ? QStringLiteral("True")
                                                                      : QStringLiteral("False");
}

void TrptSetElementProperty::GetValues() {
  // The base call clears the list. The two values that follow let Edit switch the element on and
  // off.
  TrptPropertyEditor::GetValues();
  AddValue(QStringLiteral("False"));
  AddValue(QStringLiteral("True"));
}

void TrptSetElementProperty::SetValue(const String& value) {
  bool add = false;
  // Case does not matter, but text other than True or False is refused before the set is touched.
  if (value.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
    add = true;
  else if (value.compare(QLatin1String("False"), Qt::CaseInsensitive) != 0)
    RaiseInvalidValue();
  // Elements above 31 are left alone, in line with the limit that TrptSetProperty uses for its
  // text.
  if (FElement > 31) return;
  const int bit = rtl::SetBitIndex(ElementType(PropType()), FElement);
  // Changes one bit and keeps the others: with bits 5, adding bit 1 gives 7, and removing bit 0
  // gives 4.
  rtl::Int64 bits = GetOrdValue();
  if (add)
    bits |= rtl::Int64(1) << bit;
  else
    bits &= ~(rtl::Int64(1) << bit);
  SetOrdValue(bits);
}

// ---------------------------------------------------------------- class ---

TrptPropertyAttributes TrptClassProperty::GetAttributes() {
  return {paMultiSelect, paSubProperties, paReadOnly};
}

String TrptClassProperty::GetValue() {
  // Shows the type's name in parentheses, such as (TFont), and not the object's contents, which
  // are reached through the subproperties.
  return QLatin1Char('(') + (PropType() ? PropType()->Name : String()) + QLatin1Char(')');
}

// ------------------------------------------------------------ reference ---

TrptPropertyAttributes TrptComponentProperty::GetAttributes() {
  return {paValueList, paSortList, paMultiSelect};
}

String TrptComponentProperty::GetValue() {
  // A null reference, or an object that is no component, is shown as empty text, and SetValue
  // reads empty text as null.
  auto* value = dynamic_cast<rtl::TComponent*>(GetObjValue());
  return value ? value->Name() : String();
}

void TrptComponentProperty::GetValues() {
  TrptPropertyEditor::GetValues();
  const rtl::TClassInfo* cls = PropType() ? PropType()->ClassType : nullptr;
  TrptComponent* source = rpComponent();
  // Without a class to match or a report component to start from the list stays empty, and Edit
  // then does nothing.
  if (!cls || !source) return;
  // Searching from the page offers the other objects on it; a component without a page offers just
  // what AllObjects gives for itself.
  if (TrptComponent* page = source->Page()) source = page;
  for (TrptComponent* c : source->AllObjects())
    if (c != Component() && c->ClassType()->InheritsFrom(cls)) AddValue(c->Name());
}

void TrptComponentProperty::SetValue(const String& value) {
  // Empty text clears the reference and is handled before the lookup, which would refuse it as an
  // unknown name.
  if (value.isEmpty()) {
    SetObjValue(nullptr);
    return;
  }
  TrptComponent* source = rpComponent();
  TrptReportBase* report = source ? source->Report() : nullptr;
  // The lookup covers the whole report, so a typed name may belong to another page than the one
  // the list is drawn from. With no report, the result is null and the text is refused.
  TrptComponent* found = report ? report->FindObject(value) : nullptr;
  if (!found) RaiseInvalidValue();
  SetObjValue(found);
}

}  // namespace rpt
