// Host classes and their members as scripts see them. A class item stands
// for one host class; each member is a helper that reads, writes or calls one
// thing on a host object: a published property (through the type
// information), a property, method or indexed property served by a binding
// handler, an owned component of a form, or an event. The designator hands
// every helper the object it applies to just before the call.
#pragma once

#include <memory>
#include <vector>

#include "platform/rtl/rtlfwd.h"
#include "report/script/script.h"

namespace sc {

class TscCustomEvent;
class TscProcVariable;

// Makes the adapter that lets a script procedure serve a host event.
using TscEventClass = TscCustomEvent* (*)(rtl::TObject* instance, TscProcVariable* handler);

class TscCustomHelper : public TscCustomVariable {
 public:
  using TscCustomVariable::TscCustomVariable;
  TscCustomVariable* ParentRef() const { return FParentRef; }
  void SetParentRef(TscCustomVariable* ref) { FParentRef = ref; }
  const Variant& ParentValue() const { return FParentValue; }
  void SetParentValue(const Variant& value) { FParentValue = value; }
  void SetParentValue(Variant&& value) { FParentValue = std::move(value); }
  TscScript* Prog() const { return FProgram; }
  void SetProg(TscScript* prog) { FProgram = prog; }

 protected:
  TscCustomVariable* FParentRef = nullptr;
  Variant FParentValue;
  TscScript* FProgram = nullptr;
};

class TscPropertyHelper : public TscCustomHelper {
 public:
  TscPropertyHelper(const String& name, TscVarType typ, const String& typeName,
                    const rtl::TClassInfo* classRef);
  Variant GetValue() override;
  void SetValue(const Variant& value) override;

  bool IsPublished() const { return FIsPublished; }
  void SetIsPublished(bool value) { FIsPublished = value; }
  TscGetValueEvent OnGetValue;
  TscSetValueEvent OnSetValue;
  TscGetValueNewEvent OnGetValueNew;
  TscSetValueNewEvent OnSetValueNew;

 private:
  const rtl::TPropInfo* PropOf(rtl::TObject* obj);

  const rtl::TClassInfo* FClassRef;
  bool FIsPublished = false;
  // The property as last found, for the class it was found on.
  const rtl::TClassInfo* FCachedClass = nullptr;
  const rtl::TPropInfo* FCachedProp = nullptr;
};

class TscMethodHelper : public TscCustomHelper {
 public:
  // The declaration text is read as a method declaration (typetools.h).
  TscMethodHelper(const String& syntax, const rtl::TClassInfo* classRef, const TscScript* script);
  Variant GetValue() override;
  void SetValue(const Variant& value) override;

  // Argument i of the running call; for an index property write, the index
  // one past the last parameter is the value being written.
  Variant GetVParam(int index) const { return ParamValue(index); }
  // The same without a copy: valid until the parameter is written.
  const Variant& ParamValue(int index) const;
  void SetVParam(int index, const Variant& value);

  const String& Category() const { return FCategory; }
  void SetCategory(const String& v) { FCategory = v; }
  const String& Description() const { return FDescription; }
  void SetDescription(const String& v) { FDescription = v; }
  bool IndexMethod() const { return FIndexMethod; }
  void SetIndexMethod(bool v);
  const String& Syntax() const { return FSyntax; }
  const rtl::TClassInfo* ClassRef() const { return FClassRef; }
  TscCallMethodEvent OnCall;
  TscCallMethodNewEvent OnCallNew;

 private:
  String FCategory;
  const rtl::TClassInfo* FClassRef;
  String FDescription;
  bool FIndexMethod = false;
  Variant FSetValue;
  String FSyntax;
  Variant FVarArray;
  String FGetName;  // the name handed to handlers on a read or call
  String FSetName;  // ... on an index property write
};

class TscComponentHelper : public TscCustomHelper {
 public:
  explicit TscComponentHelper(rtl::TComponent* component);
  Variant GetValue() override;
  void SetValue(const Variant&) override {}

 private:
  rtl::TComponent* FComponent;
};

class TscEventHelper : public TscCustomHelper {
 public:
  TscEventHelper(const String& name, const rtl::TClassInfo* classRef, TscEventClass event);
  // Reading gives the empty string.
  Variant GetValue() override { return Variant(String()); }
  // Binds the script procedure named by the value; nil unbinds.
  void SetValue(const Variant& value) override;

 private:
  const rtl::TClassInfo* FClassRef;
  TscEventClass FEvent;
};

// An element of a Variant array: up to three indexes.
class TscArrayHelper : public TscCustomHelper {
 public:
  // dimCount -1: three indexes, the last two optional.
  TscArrayHelper(const String& name, int dimCount, TscVarType typ, const String& typeName);
  Variant GetValue() override;
  void SetValue(const Variant& value) override;

 private:
  bool Indexes(const Variant& array, std::vector<rtl::Integer>& out) const;
};

// One character of a text.
class TscStringHelper : public TscCustomHelper {
 public:
  TscStringHelper();
  Variant GetValue() override;
  void SetValue(const Variant& value) override;
};

// A member of an automation object, called by name when the script runs:
// a read or a call with the arguments written after the name (one untyped
// parameter each), or a write. A failed call raises EDispatchError whose
// message reads "OLE error XXXXXXXX: member: reason", then the source, the
// description and the help file when the object gave them.
class TscOLEHelper : public TscCustomHelper {
 public:
  explicit TscOLEHelper(const String& name);
  Variant GetValue() override;
  void SetValue(const Variant& value) override;

 private:
  Variant DispatchInvoke(const std::vector<Variant>& args, unsigned kinds, bool wantResult);
};

class TscClassVariable : public TscCustomVariable {
 public:
  TscClassVariable(const rtl::TClassInfo* cls, const String& ancestor);
  ~TscClassVariable() override;

  TscMethodHelper* AddMethod(const String& syntax, TscCallMethodEvent callEvent);
  TscMethodHelper* AddMethod(const String& syntax, TscCallMethodNewEvent callEvent);
  TscMethodHelper* AddConstructor(const String& syntax, TscCallMethodEvent callEvent);
  TscMethodHelper* AddConstructor(const String& syntax, TscCallMethodNewEvent callEvent);
  TscPropertyHelper* AddProperty(const String& name, const String& typ, TscGetValueEvent getEvent,
                                 TscSetValueEvent setEvent = nullptr);
  TscPropertyHelper* AddPropertyEx(const String& name, const String& typ,
                                   TscGetValueNewEvent getEvent,
                                   TscSetValueNewEvent setEvent = nullptr);
  TscMethodHelper* AddIndexProperty(const String& name, const String& params, const String& typ,
                                    TscCallMethodEvent callEvent, bool readOnly = false);
  TscMethodHelper* AddIndexProperty(const String& name, const String& params, const String& typ,
                                    TscCallMethodNewEvent callEvent, bool readOnly = false);
  TscMethodHelper* AddDefaultProperty(const String& name, const String& params, const String& typ,
                                      TscCallMethodEvent callEvent, bool readOnly = false);
  TscMethodHelper* AddDefaultProperty(const String& name, const String& params, const String& typ,
                                      TscCallMethodNewEvent callEvent, bool readOnly = false);
  TscEventHelper* AddEvent(const String& name, TscEventClass event);
  TscComponentHelper* AddComponent(rtl::TComponent* component);
  void AddPublishedProperties(const rtl::TClassInfo* cls);
  // The member of that name here or in an ancestor; null when none.
  TscCustomHelper* Find(const String& name) const;
  // A type cast's argument when one was given, else Null (a constructor
  // called on the class makes the object).
  Variant GetValue() override;

  const String& Ancestor() const { return FAncestor; }
  const rtl::TClassInfo* ClassRef() const { return FClassRef; }
  TscMethodHelper* DefProperty() const { return FDefProperty; }
  void SetDefProperty(TscMethodHelper* p) { FDefProperty = p; }
  int MembersCount() const { return int(FMembers.size()); }
  TscCustomHelper* Members(int index) const { return FMembers[size_t(index)].get(); }
  TscScript* Program() const { return FProgram; }
  void SetProgram(TscScript* program) { FProgram = program; }

 private:
  TscMethodHelper* NewMethod(const String& syntax);
  String IndexSyntax(const String& name, const String& params, const String& typ) const;
  template <class Event>
  TscMethodHelper* NewIndexProperty(const String& name, const String& params, const String& typ,
                                    Event callEvent, bool readOnly);
  template <class T>
  T* AddMember(T* helper) {
    FMembers.emplace_back(helper);
    return helper;
  }

  String FAncestor;
  const rtl::TClassInfo* FClassRef;
  TscMethodHelper* FDefProperty = nullptr;
  std::vector<std::unique_ptr<TscCustomHelper>> FMembers;
  TscScript* FProgram = nullptr;
};

}  // namespace sc
