/*
 * Lets a running script reach into host objects by turning reads, calls and assignments into
 * property access, handler calls, automation calls or array and character edits. A class item
 * collects such helpers, published properties first and handler-backed members after, and finds
 * them by name through its ancestors. Before a helper is used, its parent value and, where writing
 * back matters, its parent reference must be set; GetValue or SetValue then works on that state
 * plus the argument values in the parameter items. Values read from properties and methods are
 * charged to the script before they are returned.
 */
#include "report/script/helpers.h"

#include <algorithm>
#include <utility>

#include "platform/automation/dispatch.h"
#include "platform/rtl/strutils.h"
#include "platform/rtl/typinfo.h"
#include "report/script/events.h"
#include "report/script/scriptmemory.h"
#include "report/script/scriptobjects.h"
#include "report/script/typetools.h"

namespace sc {

namespace {

// Null and Empty both count as nil, so callers have one pointer test for an unset parent and for a
// nil assigned to a class property.
rtl::TObject* ObjectOf(const Variant& value) {
  if (value.IsNull() || value.IsEmpty()) return nullptr;
  return value.AsObject();
}

// The script type of a published property's type.
TscTypeRec ScriptTypeOfProp(const rtl::TTypeInfo* type) {
  using namespace rtl;
  // Only enumerations, sets and classes carry a type name along; the other kinds are fully
  // described by the script type alone.
  switch (type->Kind) {
    case tkChar:
    case tkWChar:
      return {fvtChar, String()};
    case tkEnumeration:
      // Boolean is an enumeration in the type information, so it has to be picked out by name
      // before the general enumeration result below. The match ignores case.
      if (type->Name.compare(QLatin1String("Boolean"), Qt::CaseInsensitive) == 0 ||
          type->Name.compare(QLatin1String("bool"), Qt::CaseInsensitive) == 0)
        return {fvtBool, String()};
      return {fvtEnum, type->Name};
    case tkFloat:
      return {fvtFloat, String()};
    case tkString:
    case tkLString:
    case tkWString:
    case tkUString:
      return {fvtString, String()};
    // Sets share the enumeration type; their value travels as an ordinal through the default
    // branches of GetValue and SetValue.
    case tkSet:
      return {fvtEnum, type->Name};
    case tkClass:
      // The class reference may be absent from the type information, in which case the declared
      // type name stands in.
      return {fvtClass, type->ClassType ? type->ClassType->ClassName() : type->Name};
    case tkVariant:
      return {fvtVariant, String()};
    case tkInt64:
      return {fvtInt64, String()};
    // Integers end up here, and so does any kind not listed above.
    default:
      return {fvtInt, String()};
  }
}

}  // namespace

// ------------------------------------------------------------ properties ---

TscPropertyHelper::TscPropertyHelper(const String& name, TscVarType typ, const String& typeName,
                                     const rtl::TClassInfo* classRef)
    : TscCustomHelper(name, typ, typeName), FClassRef(classRef) {}

// Looks the property up on the object's actual class, which may differ from FClassRef, and
// remembers the last answer. A failed lookup is remembered too, so a null result is not searched
// for again until an object of another class comes along. The object must not be nil.
const rtl::TPropInfo* TscPropertyHelper::PropOf(rtl::TObject* obj) {
  const rtl::TClassInfo* cls = obj->ClassType();
  if (cls != FCachedClass) {
    FCachedProp = cls->FindProperty(FName);
    FCachedClass = cls;
  }
  return FCachedProp;
}

// A published property is read through its type information when there is an object. With a nil
// parent the handlers are tried instead, and without a handler the Null set at the start remains;
// a property not found on the object's class gives Null as well.
Variant TscPropertyHelper::GetValue() {
  using namespace rtl;
  Variant result = Null();
  TObject* obj = ObjectOf(FParentValue);
  if (FIsPublished && obj) {
    if (const TPropInfo* prop = PropOf(obj)) {
      switch (prop->PropType->Kind) {
        case tkChar:
        case tkWChar:
          result = Variant(QChar(char16_t(GetOrdProp(obj, *prop))));
          break;
        case tkFloat: {
          const double v = double(GetFloatProp(obj, *prop));
          // Dates are stored as plain floating numbers, so the property's type is compared by
          // address with the date type to decide whether the script sees a date or a number.
          result = prop->PropType == TypeInfoDateTime() ? Variant::FromDate(v) : Variant(v);
          break;
        }
        case tkString:
        case tkLString:
        case tkWString:
        case tkUString:
          result = Variant(GetStrProp(obj, *prop));
          break;
        case tkClass:
          result = Variant(GetObjectProp(obj, *prop));
          break;
        case tkVariant:
          result = GetVariantProp(obj, *prop);
          break;
        case tkInt64:
          // The cast picks the 64-bit Variant; the default branch below would cut the value to
          // int.
          result = Variant(static_cast<long long>(GetOrdProp(obj, *prop)));
          break;
        case tkMethod:
          // An event has no readable value; the empty string is also what TscEventHelper gives.
          result = Variant(String());
          break;
        // Enumerations, sets, Booleans and integers all arrive as their ordinal.
        default:
          result = Variant(int(GetOrdProp(obj, *prop)));
          break;
      }
    }
  } else if (OnGetValue) {
    result = OnGetValue(obj, FClassRef, FUppercaseName);
  } else if (OnGetValueNew) {
    result = OnGetValueNew(obj, FClassRef, FUppercaseName, this);
  }
  // A Boolean property comes out of the default branch as 0 or 1, and a handler may return a
  // number too. Comparing with 0 makes a real Boolean of it: 1 is not equal to 0, so the result is
  // true.
  if (FTyp == fvtBool) result = Variant(!(result == Variant(0)));
  ChargeScriptValue(result);
  return result;
}

// A write to a read-only property is dropped silently, and so is one to a published property that
// the object's class lacks. Unlike a read, a published write on a nil object raises an error
// instead of trying the handlers. The range test runs on the floating value, before the
// conversions below can narrow it.
void TscPropertyHelper::SetValue(const Variant& value) {
  using namespace rtl;
  if (FIsReadOnly) return;
  TObject* obj = ObjectOf(FParentValue);
  if (FIsPublished) {
    if (!obj)
      throw EInvalidOperation(
          QStringLiteral("Cannot set property '%1' of a nil object").arg(FName));
    const TPropInfo* prop = PropOf(obj);
    if (!prop) return;
    // A number outside the property's range ends the script.
    if (prop->HasRange) CheckPropertyRange(*prop, value.AsExtended());
    switch (prop->PropType->Kind) {
      case tkChar:
      case tkWChar: {
        const String s = value.AsString();
        // Only the first character counts, and an empty text stores character 0: "AB" stores the
        // code of A.
        SetOrdProp(obj, *prop, s.isEmpty() ? 0 : s[0].unicode());
        break;
      }
      case tkFloat:
        SetFloatProp(obj, *prop, value.AsExtended());
        break;
      case tkString:
      case tkLString:
      case tkWString:
      case tkUString:
        SetStrProp(obj, *prop, value.AsString());
        break;
      case tkClass:
        // Null or Empty assigned to a class property stores nil.
        SetObjectProp(obj, *prop, ObjectOf(value));
        break;
      case tkVariant:
        SetVariantProp(obj, *prop, value);
        break;
      case tkInt64:
        SetOrdProp(obj, *prop, value.AsInt64());
        break;
      // Events are bound through TscEventHelper, so an assignment here has no effect.
      case tkMethod:
        break;
      default:
        // A Boolean is stored as ordinal 1 only when the value compares equal to true; everything
        // else stores 0.
        if (FTyp == fvtBool)
          SetOrdProp(obj, *prop, value == Variant(true) ? 1 : 0);
        else
          SetOrdProp(obj, *prop, value.AsInteger());
        break;
    }
  } else if (OnSetValue) {
    OnSetValue(obj, FClassRef, FUppercaseName, value);
  } else if (OnSetValueNew) {
    OnSetValueNew(obj, FClassRef, FUppercaseName, value, this);
  }
}

// --------------------------------------------------------------- methods ---

TscMethodHelper::TscMethodHelper(const String& syntax, const rtl::TClassInfo* classRef,
                                 const TscScript* script)
    : TscCustomHelper(String(), fvtVariant, String()), FClassRef(classRef), FSyntax(syntax) {
  // The name and types are not known until the declaration has been parsed, so the base is built
  // with placeholders and filled in from a temporary item.
  TscCustomVariable* decl = ParseMethodDeclaration(syntax, script);
  FName = decl->Name();
  // The base constructor saw an empty name, so the uppercase form that handlers receive must be
  // made again here.
  FUppercaseName = rtl::AnsiUpperCase(FName);
  FTypeName = decl->TypeName();
  FTyp = decl->Typ();
  FIsMacro = decl->IsMacro();
  // Each parameter is detached from the temporary item before it is added here, so that deleting
  // the item cannot take the parameters with it. Taking item 0 each time keeps their order while
  // the list shrinks.
  while (decl->Count() > 0) {
    rtl::TObject* p = decl->Item(0);
    decl->Remove(p);
    Add(p);
  }
  delete decl;
  // Methods cannot be assigned to; NewIndexProperty overrides this for writable indexed
  // properties.
  FIsReadOnly = true;
  FSetValue = rtl::Null();
  // One argument array is made here and refilled by each read or call. A method without parameters
  // gets none, since its bounds would be 0 to -1.
  if (ParamCount() > 0) FVarArray = rtl::VarArrayCreate({0, ParamCount() - 1}, rtl::varVariant);
  FGetName = FUppercaseName;
  FSetName = FUppercaseName;
}

// Gives the two directions of an indexed property different names, so one handler can tell them
// apart: Items becomes ITEMS.GET for a read and ITEMS.SET for a write. A plain method keeps its
// bare name, and its write name goes unused because SetValue returns early.
void TscMethodHelper::SetIndexMethod(bool v) {
  FIndexMethod = v;
  FGetName = v ? FUppercaseName + QStringLiteral(".GET") : FUppercaseName;
  FSetName = FUppercaseName + QStringLiteral(".SET");
}

// With two parameters, indexes 0 and 1 give the arguments, 2 gives the value being written (Null
// outside a write), and -1 or 3 gives Null. The static Null exists because a reference is returned
// and needs something lasting to refer to.
const Variant& TscMethodHelper::ParamValue(int index) const {
  static const Variant kNull = rtl::Null();
  if (index == ParamCount()) return FSetValue;
  if (index < 0 || index > ParamCount()) return kNull;
  return *Param(index)->PValue();  // what a parameter item's GetValue gives
}

// Indexes outside the parameters are ignored, including the one past the last, so a handler cannot
// replace the value being written.
void TscMethodHelper::SetVParam(int index, const Variant& value) {
  if (index >= 0 && index < ParamCount()) Param(index)->SetValue(value);
}

// Runs a method, an indexed read or a constructor. A constructor reached through an existing
// object runs its handler on that object; only one without an object counts as called on the class
// name and may create an instance.
Variant TscMethodHelper::GetValue() {
  rtl::TObject* obj = ObjectOf(FParentValue);
  rtl::TObject* created = nullptr;
  const bool onClassName = FTyp == fvtConstructor && !obj;
  if (onClassName) {
    // A constructor called on a class name: make the object, then let the
    // handler construct it further with the arguments.
    if (auto* cls = dynamic_cast<TscClassVariable*>(FParentRef); cls && cls->ClassRef()) {
      // For ckNone nothing is created here: the handler is called with a nil object and has to
      // return the new one itself.
      if (cls->ClassRef()->ConstructorKind() != rtl::ckNone) {
        // A component's owner or a collection item's collection is the
        // first argument; other constructors take theirs in the handler.
        rtl::TObject* arg = nullptr;
        // An owner that is not an object, such as Null, leaves arg at nil. The argument stays in
        // its parameter, so the handler still receives it.
        if (ParamCount() > 0 && cls->ClassRef()->ConstructorKind() != rtl::ckDefault) {
          const Variant first = Param(0)->GetValue();
          if (first.VType() == rtl::varObject) arg = first.AsObject();
        }
        created = cls->ClassRef()->CreateInstance(arg);
        obj = created;
      }
    }
  }
  // Zero is what a method without a handler returns.
  Variant result(0);
  if (OnCall) {
    // The two handler styles differ in how arguments travel: OnCall gets them copied into the
    // array, while OnCallNew gets this helper and reads them with ParamValue.
    for (int i = 0; i < ParamCount(); ++i) FVarArray.Put(i, Param(i)->GetValue());
    result = OnCall(obj, FClassRef, FGetName, FVarArray);
    // Var parameters are copied back before their slot is cleared; changes the handler made to
    // other slots are dropped. Clearing keeps the shared array from holding on to objects or large
    // values after the call.
    for (int i = 0; i < ParamCount(); ++i) {
      if (Param(i)->IsVarParam()) Param(i)->SetValue(FVarArray[i]);
      FVarArray.Put(i, rtl::Null());
    }
  } else if (OnCallNew) {
    result = OnCallNew(obj, FClassRef, FGetName, this);
  }
  // A handler may make the object itself (freeing the one made here) and
  // return it; otherwise the object made here is the result.
  if (created && result.VType() != rtl::varObject) result = Variant(created);
  // Only objects from a call on the class name are registered; an object returned by an ordinary
  // method is not.
  if (onClassName && result.VType() == rtl::varObject) RememberScriptObject(result.AsObject());
  ChargeScriptValue(result);
  return result;
}

// Serves indexed properties only. OnCall needs an array one longer than FVarArray: with two
// parameters, slots 0 and 1 hold the indexes and slot 2 the new value. OnCallNew finds the same
// value through ParamValue(ParamCount()). Whatever the handler returns is ignored.
void TscMethodHelper::SetValue(const Variant& value) {
  if (!FIndexMethod) return;
  rtl::TObject* obj = ObjectOf(FParentValue);
  if (OnCall) {
    Variant args = rtl::VarArrayCreate({0, ParamCount()}, rtl::varVariant);
    for (int i = 0; i < ParamCount(); ++i) args.Put(i, Param(i)->GetValue());
    args.Put(ParamCount(), value);
    OnCall(obj, FClassRef, FSetName, args);
  } else if (OnCallNew) {
    FSetValue = value;
    // The written value is cleared on both ways out, so a handler that throws does not leave it
    // behind for a later ParamValue.
    try {
      OnCallNew(obj, FClassRef, FSetName, this);
    } catch (...) {
      FSetValue = rtl::Null();
      throw;
    }
    FSetValue = rtl::Null();
  }
}

// ------------------------------------------------- components and events ---

TscComponentHelper::TscComponentHelper(rtl::TComponent* component)
    : TscCustomHelper(component->Name(), fvtClass, component->ClassName()), FComponent(component) {}

// The parent value plays no part: the helper stands for one fixed component. It keeps a bare
// pointer and does not delete the component, which must outlive it.
Variant TscComponentHelper::GetValue() { return Variant(static_cast<rtl::TObject*>(FComponent)); }

TscEventHelper::TscEventHelper(const String& name, const rtl::TClassInfo* classRef,
                               TscEventClass event)
    : TscCustomHelper(name, fvtVariant, String()), FClassRef(classRef), FEvent(event) {}

// Connects a script procedure, given by name, to an event of the parent object. The name is looked
// up when the assignment runs, and something found that is not a procedure is treated like a
// missing one.
void TscEventHelper::SetValue(const Variant& value) {
  rtl::TObject* obj = ObjectOf(FParentValue);
  if (!obj)
    throw rtl::EInvalidOperation(
        QStringLiteral("Cannot set event '%1' of a nil object").arg(FName));
  const rtl::TPropInfo& prop = rtl::FindPropInfo(obj, FName);
  const String name = value.AsString();
  // A nil value is recognised by its text "0"; an empty method pointer then disconnects the event.
  if (name == QLatin1String("0")) {
    rtl::SetMethodProp(obj, prop, rtl::TMethod{});
    return;
  }
  auto* proc = dynamic_cast<TscProcVariable*>(FProgram ? FProgram->Find(name) : nullptr);
  // A missing program also ends up here, because the lookup above yields null for it.
  if (!proc) RaiseScriptError("SEventError");
  TscCustomEvent* adapter = FEvent(obj, proc);
  // The adapter is handed to the program under an empty name before it is bound, so the program
  // already holds it if Bind throws.
  FProgram->Add(String(), adapter);
  adapter->Bind(prop.Name);
}

// ------------------------------------------------------------ automation ---

TscOLEHelper::TscOLEHelper(const String& name) : TscCustomHelper(name, fvtVariant, String()) {}

// Shared by reads, calls and writes; kinds tells the automation object which of these is meant.
Variant TscOLEHelper::DispatchInvoke(const std::vector<Variant>& args, unsigned kinds,
                                     bool wantResult) {
  // The helper gives up its own hold on the automation object before the call, while the local
  // copy keeps the object alive until the call returns. Each call therefore needs its parent value
  // set anew.
  const Variant target = FParentValue;
  FParentValue = rtl::Null();
  const std::shared_ptr<rtl::IDispatchObject> object = target.AsDispatch();
  if (!object)
    throw rtl::EInvalidOperation(QStringLiteral("'%1' needs an automation object").arg(FName));
  try {
    return object->Invoke(FName, kinds, args, wantResult);
  } catch (const rtl::EDispatchError& e) {
    // The code is padded to eight uppercase hexadecimal digits, so 5 reads as 00000005. The
    // optional parts follow on lines of their own when they are not empty.
    String message =
        QStringLiteral("OLE error %1: %2: %3")
            .arg(String::number(e.Code(), 16).toUpper().rightJustified(8, QLatin1Char('0')), FName,
                 automation::DispatchErrorText(e.Code()));
    if (!e.Source().isEmpty()) message += QStringLiteral("\r\nSource        ::  ") + e.Source();
    if (!e.Description().isEmpty())
      message += QStringLiteral("\r\nDescription ::  ") + e.Description();
    if (!e.HelpFile().isEmpty()) message += QStringLiteral("\r\nHelp File     ::  ") + e.HelpFile();
    // The same exception type is raised again with its original fields, so only the message
    // differs for whoever catches it.
    throw rtl::EDispatchError(message, e.Code(), e.Source(), e.Description(), e.HelpFile());
  }
}

Variant TscOLEHelper::GetValue() {
  std::vector<Variant> args;
  args.reserve(size_t(ParamCount()));
  for (int i = 0; i < ParamCount(); ++i) args.push_back(Param(i)->GetValue());
  // The script's syntax does not show whether a name is a method or a property, so both kinds are
  // offered and the object chooses.
  return DispatchInvoke(args, rtl::dispMethod | rtl::dispPropertyGet, FNeedResult);
}

void TscOLEHelper::SetValue(const Variant& value) {
  std::vector<Variant> args;
  args.reserve(size_t(ParamCount()) + 1);
  for (int i = 0; i < ParamCount(); ++i) args.push_back(Param(i)->GetValue());
  args.push_back(value);
  // The new value goes last, after any indexes. An automation object is assigned by reference,
  // anything else by value.
  DispatchInvoke(args,
                 value.VType() == rtl::varDispatch ? rtl::dispPropertyPutRef : rtl::dispPropertyPut,
                 false);
}

// ---------------------------------------------------------------- arrays ---

TscArrayHelper::TscArrayHelper(const String& name, int dimCount, TscVarType typ,
                               const String& typeName)
    : TscCustomHelper(name, typ, typeName) {
  // A negative count makes p0 required and p1 and p2 optional; a count of 2 makes p0 and p1, both
  // required.
  const int n = dimCount < 0 ? 3 : dimCount;
  for (int i = 0; i < n; ++i)
    Add(new TscParamItem(QStringLiteral("p%1").arg(i), fvtInt, String(), dimCount < 0 && i > 0,
                         false));
}

// The array decides how many indexes are read, not the script: a two-dimensional array uses p0 and
// p1 and ignores p2. False means the value is not an array, has more than three dimensions, or has
// more dimensions than there are parameters; reads then give Null and writes do nothing.
bool TscArrayHelper::Indexes(const Variant& array, std::vector<rtl::Integer>& out) const {
  const int dims = array.IsArray() ? array.DimCount() : 0;
  if (dims < 1 || dims > 3 || dims > ParamCount()) return false;
  out.resize(size_t(dims));
  for (int i = 0; i < dims; ++i) out[size_t(i)] = Param(i)->GetValue().AsInteger();
  return true;
}

// The parent's value is let go at once: the helper holding a share of an
// array would make the next write of the variable's array copy it whole.
Variant TscArrayHelper::GetValue() {
  const Variant parent = std::exchange(FParentValue, rtl::Null());
  // An array held directly by the parent item is read in place. Otherwise the parent is evaluated,
  // as a property must be, or the saved parent value is used when there is no parent item.
  const Variant* array = FParentRef ? FParentRef->PValue() : nullptr;
  Variant copy;
  if (!array || !array->IsArray()) {
    copy = FParentRef ? FParentRef->GetValue() : parent;
    array = &copy;
  }
  std::vector<rtl::Integer> idx;
  if (!Indexes(*array, idx)) return rtl::Null();
  return array->GetElement(idx);
}

void TscArrayHelper::SetValue(const Variant& value) {
  FParentValue = rtl::Null();
  if (!FParentRef) return;
  Variant* array = FParentRef->PValue();
  std::vector<rtl::Integer> idx;
  if (array->IsArray() && dynamic_cast<TscVariable*>(FParentRef)) {
    // Write in place: the variable's own array, not a copy of it.
    if (Indexes(*array, idx)) array->PutElement(idx, value);
    return;
  }
  // Anything but a plain variable, such as a property, can only be changed as a whole: fetch the
  // array, change one element and assign it all back.
  Variant copy = FParentRef->GetValue();
  if (!Indexes(copy, idx)) return;
  copy.PutElement(idx, value);
  FParentRef->SetValue(copy);
}

// ------------------------------------------------------------ characters ---

TscStringHelper::TscStringHelper()
    : TscCustomHelper(QStringLiteral("__StringHelper"), fvtChar, String()) {
  Add(new TscParamItem(QStringLiteral("p0"), fvtInt, String(), false, false));
}

namespace {

// Turns the script's 1-based index into a 0-based one: in "abc", 3 gives 2, while 0 and 4 raise
// the range error. In an empty text every index fails.
qsizetype CharIndex(const String& s, const Variant& index) {
  const rtl::Integer i = index.AsInteger();
  if (i < 1 || i > s.size())
    throw rtl::ERangeError(
        QStringLiteral("String index %1 is out of range 1..%2").arg(i).arg(s.size()));
  return i - 1;
}

}  // namespace

Variant TscStringHelper::GetValue() {
  const String s = FParentValue.AsString();
  return Variant(s[CharIndex(s, Param(0)->GetValue())]);
}

// Replaces one character with the first one of the value: "xyz" written at index 2 of "abc" gives
// "axc". The index is checked first, so a bad one raises an error even when the value is empty and
// nothing would change.
void TscStringHelper::SetValue(const Variant& value) {
  String s = FParentValue.AsString();
  const qsizetype i = CharIndex(s, Param(0)->GetValue());
  const String v = value.AsString();
  if (v.isEmpty()) return;
  s[i] = v[0];
  // The edit was made on a copy, so it takes effect only by assigning the whole text back to the
  // parent item.
  if (FParentRef) FParentRef->SetValue(Variant(s));
}

// --------------------------------------------------------------- classes ---

TscClassVariable::TscClassVariable(const rtl::TClassInfo* cls, const String& ancestor)
    : TscCustomVariable(cls->ClassName(), fvtClass, cls->ClassName()),
      FAncestor(ancestor),
      FClassRef(cls) {
  // Published members enter the list first. Find takes the first match, so a published property
  // hides a member of the same name added later to this class.
  AddPublishedProperties(cls);
  // This optional parameter receives the argument when the class name is used as a type cast;
  // GetValue takes it from there.
  Add(new TscParamItem(String(), fvtVariant, String(), true, false));
}

TscClassVariable::~TscClassVariable() = default;

// The declaration is parsed against the program set at this moment, so SetProgram has to come
// first if it uses types known only to the program. The class item owns the helper, and the
// returned pointer is for further setup.
TscMethodHelper* TscClassVariable::NewMethod(const String& syntax) {
  return AddMember(new TscMethodHelper(syntax, FClassRef, FProgram));
}

TscMethodHelper* TscClassVariable::AddMethod(const String& syntax, TscCallMethodEvent callEvent) {
  TscMethodHelper* m = NewMethod(syntax);
  m->OnCall = std::move(callEvent);
  return m;
}

TscMethodHelper* TscClassVariable::AddMethod(const String& syntax,
                                             TscCallMethodNewEvent callEvent) {
  TscMethodHelper* m = NewMethod(syntax);
  m->OnCallNew = std::move(callEvent);
  return m;
}

namespace {

// Rewrites a constructor declaration as a function whose result type is Constructor, so the method
// parser can read it. "constructor Create(A: Integer)" becomes "function Create(A: Integer):
// Constructor", and a bare "Create" becomes "function Create: Constructor". Everything before the
// first blank is replaced, so a text containing blanks must begin with a leading keyword.
String ConstructorSyntax(const String& syntax) {
  const qsizetype blank = syntax.indexOf(QLatin1Char(' '));
  return QStringLiteral("function") +
         (blank < 0 ? QStringLiteral(" ") + syntax : syntax.mid(blank)) +
         QStringLiteral(": Constructor");
}

}  // namespace

TscMethodHelper* TscClassVariable::AddConstructor(const String& syntax,
                                                  TscCallMethodEvent callEvent) {
  return AddMethod(ConstructorSyntax(syntax), std::move(callEvent));
}

TscMethodHelper* TscClassVariable::AddConstructor(const String& syntax,
                                                  TscCallMethodNewEvent callEvent) {
  return AddMethod(ConstructorSyntax(syntax), std::move(callEvent));
}

TscPropertyHelper* TscClassVariable::AddProperty(const String& name, const String& typ,
                                                 TscGetValueEvent getEvent,
                                                 TscSetValueEvent setEvent) {
  auto* p = new TscPropertyHelper(name, ScriptTypeOfName(typ, FProgram), typ, FClassRef);
  // A property without a set handler is read-only. The test must come before the handler is moved
  // away below.
  p->SetIsReadOnly(!setEvent);
  p->OnGetValue = std::move(getEvent);
  p->OnSetValue = std::move(setEvent);
  return AddMember(p);
}

TscPropertyHelper* TscClassVariable::AddPropertyEx(const String& name, const String& typ,
                                                   TscGetValueNewEvent getEvent,
                                                   TscSetValueNewEvent setEvent) {
  auto* p = new TscPropertyHelper(name, ScriptTypeOfName(typ, FProgram), typ, FClassRef);
  p->SetIsReadOnly(!setEvent);
  p->OnGetValueNew = std::move(getEvent);
  p->OnSetValueNew = std::move(setEvent);
  return AddMember(p);
}

// Builds a declaration from a bare list of index types, inventing the parameter names: Items with
// "Integer, String" and result Variant becomes "function Items(p0: Integer; p1: String): Variant".
String TscClassVariable::IndexSyntax(const String& name, const String& params,
                                     const String& typ) const {
  QStringList list;
  const QStringList types = params.split(QLatin1Char(','));
  for (int i = 0; i < types.size(); ++i)
    list << QStringLiteral("p%1: %2").arg(i).arg(types[i].trimmed());
  return QStringLiteral("function %1(%2): %3").arg(name, list.join(QStringLiteral("; ")), typ);
}

// The template is defined here rather than in the header because only the four functions below
// instantiate it, once for each handler style.
template <class Event>
TscMethodHelper* TscClassVariable::NewIndexProperty(const String& name, const String& params,
                                                    const String& typ, Event callEvent,
                                                    bool readOnly) {
  TscMethodHelper* m = AddMethod(IndexSyntax(name, params, typ), std::move(callEvent));
  // Has to follow construction, which marks every method read-only.
  m->SetIsReadOnly(readOnly);
  m->SetIndexMethod(true);
  return m;
}

TscMethodHelper* TscClassVariable::AddIndexProperty(const String& name, const String& params,
                                                    const String& typ, TscCallMethodEvent callEvent,
                                                    bool readOnly) {
  return NewIndexProperty(name, params, typ, std::move(callEvent), readOnly);
}

TscMethodHelper* TscClassVariable::AddIndexProperty(const String& name, const String& params,
                                                    const String& typ,
                                                    TscCallMethodNewEvent callEvent,
                                                    bool readOnly) {
  return NewIndexProperty(name, params, typ, std::move(callEvent), readOnly);
}

TscMethodHelper* TscClassVariable::AddDefaultProperty(const String& name, const String& params,
                                                      const String& typ,
                                                      TscCallMethodEvent callEvent, bool readOnly) {
  // The default property is also an ordinary member that can be found by name. A later call
  // replaces FDefProperty, but the earlier property stays in the list.
  return FDefProperty = NewIndexProperty(name, params, typ, std::move(callEvent), readOnly);
}

TscMethodHelper* TscClassVariable::AddDefaultProperty(const String& name, const String& params,
                                                      const String& typ,
                                                      TscCallMethodNewEvent callEvent,
                                                      bool readOnly) {
  return FDefProperty = NewIndexProperty(name, params, typ, std::move(callEvent), readOnly);
}

TscEventHelper* TscClassVariable::AddEvent(const String& name, TscEventClass event) {
  return AddMember(new TscEventHelper(name, FClassRef, event));
}

TscComponentHelper* TscClassVariable::AddComponent(rtl::TComponent* component) {
  return AddMember(new TscComponentHelper(component));
}

void TscClassVariable::AddPublishedProperties(const rtl::TClassInfo* cls) {
  std::vector<const rtl::TPropInfo*> props;
  // Events are left out, since they are added separately through AddEvent. Entries without a type
  // are skipped because the type is needed below.
  for (const rtl::TPropInfo* p : cls->Properties())
    if (p->PropType && p->PropType->Kind != rtl::tkMethod) props.push_back(p);
  // Sorts by name without regard to case; the stable sort keeps the type information's order for
  // names that compare equal.
  std::stable_sort(props.begin(), props.end(),
                   [](const rtl::TPropInfo* a, const rtl::TPropInfo* b) {
                     return rtl::CompareText(a->Name, b->Name) < 0;
                   });
  for (const rtl::TPropInfo* p : props) {
    const TscTypeRec t = ScriptTypeOfProp(p->PropType);
    auto* h = new TscPropertyHelper(p->Name, t.Typ, t.TypeName, FClassRef);
    h->SetIsPublished(true);
    h->SetIsReadOnly(!p->Writable());
    AddMember(h);
  }
}

// Searches this class before its ancestors, so a member here hides an inherited one. Ancestors are
// resolved by name through the program at each search, and a class without a program searches only
// itself.
TscCustomHelper* TscClassVariable::Find(const String& name) const {
  const TscClassVariable* cls = this;
  // The depth limit ends the search even if ancestor names form a loop; a class naming itself is
  // caught below.
  for (int depth = 0; cls && depth < 64; ++depth) {
    for (const auto& m : cls->FMembers)
      if (rtl::SameText(m->Name(), name)) return m.get();
    if (cls->FAncestor.isEmpty() || !cls->FProgram) break;
    TscClassVariable* up = cls->FProgram->FindClass(cls->FAncestor);
    if (up == cls) break;
    cls = up;
  }
  return nullptr;
}

Variant TscClassVariable::GetValue() {
  TscCustomVariable* cast = ParamCount() > 0 ? Param(0) : nullptr;
  if (!cast) return rtl::Null();
  // The argument is taken out and its slot set to Null, so the next use of the class name without
  // an argument does not see the old one, and the class item does not keep the object's value.
  Variant v = *cast->PValue();
  *cast->PValue() = rtl::Null();
  return v;
}

}  // namespace sc
