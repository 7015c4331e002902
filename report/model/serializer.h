// The object serializer: report objects to template XML and back, walking
// the published properties of each class; references are resolved after a
// tree is read, binary defined properties travel as "PropData" hex.
#pragma once

#include <QStringView>
#include <QVarLengthArray>
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

#include "platform/rtl/rtlfwd.h"
#include "platform/rtl/ustring.h"
#include "report/model/component.h"
#include "report/model/modelfwd.h"

namespace rpt {

// What a memo object (the text object's base) gives the serializer: its
// text, written as the attribute "Text" and read from "Text", "x" and "u".
class IrptMemoText {
 public:
  virtual ~IrptMemoText() = default;
  virtual String GetMemoText() const = 0;
  virtual void SetMemoText(const String& text) = 0;
};

// One attribute of an object's attribute text (name="value"), the value
// still encoded; both are views into that text.
struct TrptXMLAttribute {
  QStringView Name;
  QStringView Value;
};

// Appends the attributes of an attribute text in order. True when the text
// was read to its end; false when it stopped at damage (a missing "=" or
// quote, an empty name), the attributes before it (and a value left open
// at the end of the text) appended all the same.
bool rptSplitAttributes(QStringView s, std::vector<TrptXMLAttribute>& attributes);

// What is put before the attribute names of a sub-object ("Font.", a
// collection item's "Frame."), kept on the stack while it is short.
using TrptXMLNamePrefix = QVarLengthArray<char16_t, 128>;

// A reference read from a template that waits until the whole tree exists.
struct TrptFixupItem {
  rtl::TObject* Obj = nullptr;
  const rtl::TPropInfo* PropInfo = nullptr;
  String Value;
};

// Attributes made ready for objects of one class: each property is looked
// up and each value converted once, then set on any number of objects.
// What cannot be made ready (names with a path, a value that is an error,
// references) is applied as read.
class TrptAttributePlan {
 public:
  bool Empty() const { return FClass == nullptr; }

 private:
  friend class TrptXMLSerializer;
  enum class Kind { AsRead, Ordinal, Float, Text, Variant, MemoText };
  struct Step {
    String Name, Value;  // as read
    Kind How = Kind::AsRead;
    const rtl::TPropInfo* Prop = nullptr;
    Int64 Ordinal = 0;
    Extended Float = 0;
    String Text;  // decoded
  };
  const rtl::TClassInfo* FClass = nullptr;
  bool FOldFormat = false;
  std::vector<Step> FSteps;
};

class TrptXMLSerializer {
 public:
  explicit TrptXMLSerializer(rtl::TStream* stream);
  ~TrptXMLSerializer();
  TrptXMLSerializer(const TrptXMLSerializer&) = delete;
  TrptXMLSerializer& operator=(const TrptXMLSerializer&) = delete;

  // Attribute text of one object; `add` prefixes every name.
  String ObjToXML(rtl::TPersistent* obj, const String& add = String(),
                  rtl::TPersistent* ancestor = nullptr);
  void XMLToObj(QStringView s, rtl::TPersistent* obj);
  // The attributes in order; a value that cannot be set is an error line.
  void ApplyAttributes(const std::vector<TrptXMLAttribute>& attributes, rtl::TPersistent* obj);

  void WriteRootComponent(TrptComponent* root, bool saveChildren = true,
                          TrptXMLItem* xmlItem = nullptr, bool streaming = false);
  void ReadRootComponent(TrptComponent* root, TrptXMLItem* xmlItem = nullptr);

  String WriteComponentStr(TrptComponent* c, TrptComponent* ancestor = nullptr);
  void WriteComponent(TrptComponent* c, TrptComponent* ancestor = nullptr);
  // The new component, owned through `root`; nullptr for a blank string.
  TrptComponent* ReadComponentStr(TrptComponent* root, const String& s, bool dontFixup = false);
  // The same for the class name and attributes already apart: an object
  // of class `className` (registered, else EClassNotFound) with each list
  // of attributes applied in turn.
  TrptComponent* ReadComponentParts(
      TrptComponent* root, const String& className,
      std::initializer_list<const std::vector<TrptXMLAttribute>*> attributes,
      bool dontFixup = false);
  // The plan of `attributes` for objects of class `className` (registered,
  // else EClassNotFound), read as this serializer reads.
  TrptAttributePlan PlanAttributes(const String& className,
                                   const std::vector<TrptXMLAttribute>& attributes) const;
  // What ReadComponentParts gives for the planned attributes and then `own`.
  TrptComponent* ReadComponentPlanned(TrptComponent* root, const TrptAttributePlan& plan,
                                      const std::vector<TrptXMLAttribute>& own,
                                      bool dontFixup = false);
  TrptComponent* ReadComponent(TrptComponent* root);
  void ReadPersistentStr(TrptComponent* root, rtl::TPersistent* obj, const String& s);
  void CopyFixupList(std::vector<TrptFixupItem>* fixList) const;
  // Sets the references read so far and empties the list.
  void FixupReferences();

  rtl::TStringList& Errors();
  std::vector<TrptFixupItem>& Fixups() { return FFixups; }
  rtl::TStream* Stream() const { return FStream; }

  TrptComponent* Owner = nullptr;
  bool SerializeDefaultValues = false;
  bool OldFormat = false;
  TrptGetAncestorEvent OnGetAncestor;
  TrptCustomDataEvent OnGetCustomDataEvent;
  TrptCustomDataEvent OnSaveCustomDataEvent;
  // The attributes of an object below the root as already written for it
  // (the text after its class name), or a null view: the object is written.
  std::function<QStringView(const TrptComponent*)> OnGetWrittenAttributes;
  bool HandleNestedProperties = false;
  // Numbers are checked against the ranges their properties publish, and
  // one out of range ends the read (EPropertyRangeError naming the object
  // and the property): set for templates, not for the prepared pages the
  // engine writes and reads back.
  bool CheckRanges = false;
  // With CheckRanges, prepared pages: the paper and the places of objects
  // (Left, Top, Width, Height) may be rptEndlessPageFactor times as long
  // as a template's, as an endless page grows with its data.
  bool EndlessPages = false;
  // What an object that has no name yet is called in that error (the name
  // its reader gives it once read); its class name when empty.
  String ObjectName;
  bool SaveAncestorOnly = false;
  bool IgnoreName = false;

 private:
  void WriteTree(TrptComponent* c, TrptXMLItem* item, bool saveChildren, bool streaming,
                 bool isRoot);
  void ReadTree(TrptXMLItem* item, TrptComponent* parent, TrptComponent* root,
                std::vector<TrptComponent*>& loaded, int depth);
  // The attributes of an object, of one property and of the binary block,
  // appended to `out`; `prefix` is put before every name.
  void AppendObjXML(String& out, rtl::TPersistent* obj, TrptXMLNamePrefix& prefix,
                    rtl::TPersistent* ancestor);
  void AppendPropXML(String& out, rtl::TPersistent* obj, const rtl::TPropInfo& prop,
                     TrptXMLNamePrefix& prefix, rtl::TPersistent* ancestor);
  void AppendPropDataXML(String& out, rtl::TPersistent* obj, const TrptXMLNamePrefix& prefix,
                         rtl::TPersistent* ancestor);
  void ApplyAttribute(rtl::TPersistent* obj, QStringView name, QStringView value);
  // Sets the plan's attributes on `obj`; a memo text that `later` (the
  // attributes the caller applies next) gives again is left to it.
  void ApplyPlan(const TrptAttributePlan& plan, rtl::TPersistent* obj,
                 const std::vector<TrptXMLAttribute>* later = nullptr);
  // A new object of the class with `apply` setting its attributes.
  TrptComponent* ReadComponentWith(TrptComponent* root, const rtl::TClassInfo* cls,
                                   const std::function<void(TrptComponent*)>& apply,
                                   bool dontFixup);
  // A number read from an attribute and, with CheckRanges, held to its
  // range by `check` (EPropertyRangeError). A value that is none is an error
  // line (made without raising: damaged templates have many), but under
  // CheckRanges a number outside every range ("NaN", "inf", "1e400") given
  // to one that has a range is refused as out of it, as written.
  template <class Check>
  bool ParseFloatAttribute(QStringView text, Extended& value, const Check& check);
  // That refusal, for a number whose text did not read as one.
  template <class Check>
  void RefuseUnreadNumber(QStringView text, const Check& check) const;
  // A number for `prop` of `target` held to its range (EPropertyRangeError).
  void CheckRange(rtl::TPersistent* target, const rtl::TPropInfo& prop, Extended value) const;
  // Reads a binary block into `obj`; a damaged one ends where it is
  // damaged, keeping what was read, and answers what is wrong (empty when
  // it was read whole).
  String ReadPropData(rtl::TPersistent* obj, const String& hex);
  // What an error line calls `obj`: its name, ObjectName, or its class.
  String NameInErrors(rtl::TPersistent* obj) const;
  void EndReaderFixups();
  void AddError(const String& line);

  std::unique_ptr<rtl::TStringList> FErrors;
  std::vector<TrptFixupItem> FFixups;
  std::vector<rtl::TPersistent*> FWriting;  // objects whose attributes are being made
  std::unique_ptr<rtl::TMemoryStream> FReaderStream;
  std::unique_ptr<rtl::TReader> FReader;
  rtl::TStream* FStream;
};

// Collections as child elements of a template: one "item" element each.
void rptSaveCollectionXML(rtl::TCollection* collection, const String& elementName,
                          TrptXMLItem* parentItem, rtl::TCollection* ancestor,
                          TrptComponent* component);
void rptLoadCollectionXML(rtl::TCollection* collection, TrptXMLItem* item,
                          TrptComponent* component);
// Collections inside binary defined properties: items as attribute texts
// while the component is written to a template, else the standard form.
void rptWriteCollection(rtl::TCollection* collection, rtl::TWriter& writer,
                        TrptComponent* component);
void rptReadCollection(rtl::TCollection* collection, rtl::TReader& reader,
                       TrptComponent* component);

}  // namespace rpt
