#include "report/model/serializer.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "platform/rtl/cachedcast.h"
#include "platform/rtl/classregistry.h"
#include "platform/rtl/convert.h"
#include "platform/rtl/filer.h"
#include "platform/rtl/runlimits.h"
#include "platform/rtl/streams.h"
#include "platform/rtl/stringlist.h"
#include "platform/rtl/typinfo.h"
#include "platform/rtl/variant.h"
#include "report/model/ansitext.h"
#include "report/model/collections.h"
#include "report/model/registration.h"
#include "report/model/threadkept.h"
#include "report/model/valueranges.h"
#include "report/model/widestrings.h"
#include "report/model/xmldocument.h"

namespace rpt {

namespace {

// Elements nested deeper than this are not read as objects: a template of
// the program never comes near it, and it keeps hostile input from
// exhausting the stack.
constexpr int kMaxTreeDepth = 512;

bool IsStringKind(rtl::TTypeKind k) {
  return k == rtl::tkString || k == rtl::tkLString || k == rtl::tkWString || k == rtl::tkUString;
}

bool IsOrdinalKind(rtl::TTypeKind k) {
  return k == rtl::tkInteger || k == rtl::tkChar || k == rtl::tkWChar || k == rtl::tkSet ||
         k == rtl::tkInt64 || k == rtl::tkEnumeration;
}

// Text of a variant property; Null and Empty give nothing.
// Values without a text form (object references, arrays) give nothing.
String VariantText(const rtl::Variant& v) {
  if (v.IsNull() || v.IsEmpty() || v.IsArray() || v.VType() == rtl::varObject) return String();
  try {
    return v.AsString();
  } catch (const rtl::Exception&) {
    return String();
  }
}

// Sets FIsWriting of a report component for the life of the guard.
class WritingGuard {
 public:
  explicit WritingGuard(rtl::TPersistent* obj)
      : WritingGuard(rtl::CachedCast<TrptComponent>(obj)) {}
  explicit WritingGuard(TrptComponent* comp) : FComp(comp) {
    if (FComp) {
      FOld = FComp->FIsWriting;
      FComp->FIsWriting = true;
    }
  }
  ~WritingGuard() {
    if (FComp) FComp->FIsWriting = FOld;
  }
  WritingGuard(const WritingGuard&) = delete;
  WritingGuard& operator=(const WritingGuard&) = delete;

 private:
  TrptComponent* FComp;
  bool FOld = false;
};

// The memo text as the template keeps it (one trailing line break less),
// encoded onto `out`.
void AppendMemoTextForXML(String& out, const String& text) {
  QStringView s(text);
  if (s.size() >= 2 && s.endsWith(QLatin1String("\r\n"))) s.chop(2);
  // A long text gets its room, with some for escapes, at once rather than
  // growing the buffer (and copying it) step by step.
  if (s.size() > 4096) out.reserve(out.size() + s.size() + s.size() / 8 + 64);
  rptAppendXMLEncoded(out, s);
}

// Attribute texts are made in one buffer per thread that keeps its capacity
// from object to object (a huge text, a long memo, is not kept); each text
// leaves it as one copy of its exact size. A text made while another is
// being made (a collection's items inside a property block) has a buffer
// of its own.
class SerializerAttributeText {
 public:
  String& Text() { return *FText; }
  // A copy of the text made so far, of its exact size.
  String Take() {
    const String& text = *FText;
    return text.isEmpty() ? String() : String(text.constData(), text.size());
  }

 private:
  TThreadKept<String, std::size_t(1) << 16> FText;
};

// A number's decimal digits, made without a string of their own.
class SerializerNumberText {
 public:
  template <typename Number>
  QLatin1String Of(Number value) {
    const auto end = std::to_chars(FDigits, FDigits + sizeof(FDigits), value).ptr;
    return QLatin1String(FDigits, end - FDigits);
  }

 private:
  char FDigits[24];
};

// ` <prefix><name><suffix>="` onto `out`.
void AppendAttributeStart(String& out, const TrptXMLNamePrefix& prefix, QStringView name,
                          QStringView suffix = {}) {
  out.append(u' ');
  out.append(QStringView(prefix.constData(), prefix.size()));
  out.append(name);
  out.append(suffix);
  out.append(u"=\"");
}

// ` <prefix><name>="<value>"` onto `out`; nothing for an empty value.
template <typename Text>
void AppendAttribute(String& out, const TrptXMLNamePrefix& prefix, QStringView name,
                     const Text& value) {
  if (value.isEmpty()) return;
  AppendAttributeStart(out, prefix, name);
  out.append(value);
  out.append(u'"');
}

// The same with the value encoded; nothing for an empty value.
void AppendEncodedAttribute(String& out, const TrptXMLNamePrefix& prefix, QStringView name,
                            const String& value) {
  if (value.isEmpty()) return;
  AppendAttributeStart(out, prefix, name);
  rptAppendXMLEncoded(out, value);
  out.append(u'"');
}

// Old-format documents held memo texts as UTF-8 bytes read as 8-bit text.
String FromOldFormatUtf8(const String& value) { return String::fromUtf8(StringToAnsiBytes(value)); }

// Reads a value written as plain decimal digits (an optional minus and up
// to 18 digits, which cannot overflow) without a string of its own; any
// other form is left to the general conversion, which reads such a value
// the same.
bool ReadPlainDecimal(QStringView text, Int64& value) {
  qsizetype i = !text.isEmpty() && text[0] == u'-' ? 1 : 0;
  const qsizetype digits = text.size() - i;
  if (digits < 1 || digits > 18) return false;
  Int64 v = 0;
  for (; i < text.size(); ++i) {
    const char16_t c = text[i].unicode();
    if (c < u'0' || c > u'9') return false;
    v = v * 10 + (c - u'0');
  }
  value = text[0] == u'-' ? -v : v;
  return true;
}

// A set read from its number keeps the bits its storage holds: one byte
// for up to 8 elements, two for up to 16, four for up to 32. Other bits
// would be written as a number no reader takes back ("-8" would come back
// as 18446744073709551608).
Int64 SetStorageBits(const rtl::TTypeInfo* type, Int64 value) {
  const Int64 elements = type->MaxValue + 1;
  const int bits = elements <= 8 ? 8 : elements <= 16 ? 16 : elements <= 32 ? 32 : 64;
  return bits == 64 ? value : Int64(rtl::UInt64(value) & ((rtl::UInt64(1) << bits) - 1));
}

// Is `anc` usable as the ancestor of a property published by `prop.Owner`?
bool AncestorHas(rtl::TPersistent* anc, const rtl::TPropInfo& prop) {
  return anc && prop.Owner && anc->ClassType()->InheritsFrom(prop.Owner);
}

}  // namespace

TrptXMLSerializer::TrptXMLSerializer(rtl::TStream* stream) : FStream(stream) {}

TrptXMLSerializer::~TrptXMLSerializer() = default;

rtl::TStringList& TrptXMLSerializer::Errors() {
  // Made when first asked for: most serializers meet no error.
  if (!FErrors) {
    FErrors = std::make_unique<rtl::TStringList>();
    FErrors->SetSorted(true);
    FErrors->SetDuplicates(rtl::dupIgnore);
  }
  return *FErrors;
}

void TrptXMLSerializer::AddError(const String& line) { Errors().Add(line); }

// ------------------------------------------------------------ writing ---

String TrptXMLSerializer::ObjToXML(rtl::TPersistent* obj, const String& add,
                                   rtl::TPersistent* ancestor) {
  SerializerAttributeText text;
  TrptXMLNamePrefix prefix;
  prefix.append(reinterpret_cast<const char16_t*>(add.constData()), add.size());
  AppendObjXML(text.Text(), obj, prefix, ancestor);
  return text.Take();
}

void TrptXMLSerializer::AppendObjXML(String& out, rtl::TPersistent* obj, TrptXMLNamePrefix& prefix,
                                     rtl::TPersistent* ancestor) {
  if (!obj) return;
  // A sub-object that leads back to an object being written ends here.
  if (std::find(FWriting.begin(), FWriting.end(), obj) != FWriting.end()) return;
  FWriting.push_back(obj);
  struct Pop {
    std::vector<rtl::TPersistent*>& list;
    ~Pop() { list.pop_back(); }
  } pop{FWriting};
  // The class questions of the object are asked once: sub-objects (fonts,
  // frames, fills) are written for every object.
  auto* comp = rtl::CachedCast<TrptComponent>(obj);
  WritingGuard objGuard(comp);
  if (comp && !ancestor && OnGetAncestor) {
    TrptComponent* found = nullptr;
    OnGetAncestor(comp->Name(), found);
    ancestor = found;
  }
  WritingGuard ancestorGuard(ancestor);
  const bool ancestorOnly = SaveAncestorOnly && ancestor;
  rtl::TPersistent* src = ancestorOnly ? ancestor : obj;

  for (const rtl::TPropInfo* prop : src->ClassType()->Properties()) {
    if (!prop->Readable()) continue;
    if (comp && prop->Name.size() == 4 &&
        prop->Name.compare(QLatin1String("Name"), Qt::CaseInsensitive) == 0)
      continue;
    if (!rtl::IsStoredProp(src, *prop)) continue;
    AppendPropXML(out, src, *prop, prefix, AncestorHas(ancestor, *prop) ? ancestor : nullptr);
  }

  if (auto* memo = rtl::CachedCast<IrptMemoText>(src)) {
    auto* ancMemo = rtl::CachedCast<IrptMemoText>(ancestor);
    const String text = memo->GetMemoText();
    if (!(ancestor && !SaveAncestorOnly && ancMemo && ancMemo->GetMemoText() == text)) {
      AppendAttributeStart(out, prefix, u"Text");
      AppendMemoTextForXML(out, text);
      out.append(u'"');
    }
  }

  auto* srcComp = src == obj ? comp : rtl::CachedCast<TrptComponent>(src);
  if (!(srcComp && HandleNestedProperties &&
        srcComp->FComponentStyle.Contains(csHandlesNestedProperties)))
    AppendPropDataXML(out, src, prefix, ancestorOnly ? nullptr : ancestor);
}

void TrptXMLSerializer::AppendPropXML(String& out, rtl::TPersistent* obj,
                                      const rtl::TPropInfo& prop, TrptXMLNamePrefix& prefix,
                                      rtl::TPersistent* anc) {
  const rtl::TTypeKind kind = prop.PropType->Kind;
  if (IsOrdinalKind(kind)) {
    const Int64 v = rtl::GetOrdProp(obj, prop);
    bool write;
    if (SerializeDefaultValues)
      write = true;
    else if (anc)
      write = v != rtl::GetOrdProp(anc, prop);
    else
      write = !prop.HasDefault() || v != prop.Default;
    if (!write) return;
    if (kind == rtl::tkEnumeration) {
      const String name = rtl::GetEnumName(prop.PropType, v);
      if (!name.isEmpty()) {
        AppendAttribute(out, prefix, prop.Name, name);
        return;
      }
    }
    SerializerNumberText digits;
    AppendAttribute(out, prefix, prop.Name,
                    kind == rtl::tkSet ? digits.Of(rtl::UInt64(v)) : digits.Of(v));
  } else if (kind == rtl::tkFloat) {
    const Extended v = rtl::GetFloatProp(obj, prop);
    if (anc && !SerializeDefaultValues && std::fabs(v - rtl::GetFloatProp(anc, prop)) < 0.000001L)
      return;
    AppendAttribute(out, prefix, prop.Name, rtl::FloatToStr(v));
  } else if (IsStringKind(kind)) {
    const String v = rtl::GetStrProp(obj, prop);
    if (anc && !SerializeDefaultValues && v == rtl::GetStrProp(anc, prop)) return;
    AppendEncodedAttribute(out, prefix, prop.Name, v);
  } else if (kind == rtl::tkVariant) {
    const rtl::Variant v = rtl::GetVariantProp(obj, prop);
    const String s = VariantText(v);
    if (anc && !SerializeDefaultValues) {
      const rtl::Variant a = rtl::GetVariantProp(anc, prop);
      if (a.IsNull() == v.IsNull() && a.IsEmpty() == v.IsEmpty() && VariantText(a) == s) return;
    }
    AppendEncodedAttribute(out, prefix, prop.Name, s);
  } else if (kind == rtl::tkClass) {
    rtl::TObject* value = rtl::GetObjectProp(obj, prop);
    rtl::TObject* ancValue = anc ? rtl::GetObjectProp(anc, prop) : nullptr;
    if (rtl::CachedCast<TrptWideStrings>(value)) return;
    if (auto* list = rtl::CachedCast<rtl::TStrings>(value)) {
      auto* ancList = rtl::CachedCast<rtl::TStrings>(ancValue);
      const String s = list->Text();
      if (anc && !SaveAncestorOnly && ancList && ancList->Text() == s) return;
      // Written even when the list is empty.
      AppendAttributeStart(out, prefix, prop.Name, u".Text");
      AppendMemoTextForXML(out, s);
      out.append(u'"');
      return;
    }
    auto* ref = rtl::CachedCast<rtl::TComponent>(value);
    const bool isRef = (ref && !ref->ComponentStyle().Contains(rtl::csSubComponent)) ||
                       (!value && prop.PropType->ClassType &&
                        prop.PropType->ClassType->InheritsFrom(rtl::TComponent::StaticClass()));
    if (isRef) {
      auto* ancRef = rtl::CachedCast<rtl::TComponent>(ancValue);
      if (anc) {
        const bool differ =
            (!ref) != (!ancRef) ||
            (ref && ancRef && ref->Name().compare(ancRef->Name(), Qt::CaseInsensitive) != 0);
        if (!differ) return;
        if (!ref) {
          AppendAttribute(out, prefix, prop.Name, QStringView(u"nil"));
          return;
        }
      } else if (!ref) {
        return;
      }
      AppendAttribute(out, prefix, prop.Name, rptGetComponentPath(Owner, ref));
    } else if (auto* sub = rtl::CachedCast<rtl::TPersistent>(value)) {
      // The sub-object's attributes are named "<prefix><property>.<name>".
      const qsizetype mark = prefix.size();
      prefix.append(reinterpret_cast<const char16_t*>(prop.Name.constData()), prop.Name.size());
      prefix.append(u'.');
      AppendObjXML(out, sub, prefix, rtl::CachedCast<rtl::TPersistent>(ancValue));
      prefix.resize(mark);
    }
  }
}

void TrptXMLSerializer::AppendPropDataXML(String& out, rtl::TPersistent* obj,
                                          const TrptXMLNamePrefix& prefix,
                                          rtl::TPersistent* ancestor) {
  rtl::TMemoryStream data;
  {
    rtl::TWriter writer(data);
    writer.SetRoot(Owner);
    obj->DefineProperties(&writer);
  }
  if (data.Size() == 0) return;
  if (ancestor) {
    rtl::TMemoryStream ancData;
    {
      rtl::TWriter writer(ancData);
      writer.SetRoot(Owner);
      ancestor->DefineProperties(&writer);
    }
    if (ancData.Size() == data.Size() && rptCalcStreamCRC32(ancData) == rptCalcStreamCRC32(data))
      return;
  }
  AppendAttributeStart(out, prefix, u"PropData");
  out.append(rptStreamToHex(data));
  out.append(u'"');
}

void TrptXMLSerializer::WriteTree(TrptComponent* c, TrptXMLItem* item, bool saveChildren,
                                  bool streaming, bool isRoot) {
  const bool inherited = !streaming && c->IsAncestor();
  item->SetName(inherited ? QStringLiteral("inherited") : c->ClassName());
  TrptComponent* ancestor = nullptr;
  if (inherited && OnGetAncestor) OnGetAncestor(c->Name(), ancestor);
  {
    SerializerAttributeText text;
    if (!isRoot && !IgnoreName) {
      text.Text().append(QLatin1String(" Name=\""));
      text.Text().append(c->Name());
      text.Text().append(u'"');
    }
    const QStringView written =
        !isRoot && !inherited && OnGetWrittenAttributes ? OnGetWrittenAttributes(c) : QStringView();
    if (!written.isNull()) {
      text.Text().append(written);
    } else {
      TrptXMLNamePrefix prefix;
      AppendObjXML(text.Text(), c, prefix, ancestor);
    }
    item->SetText(text.Take());
  }
  if (HandleNestedProperties && c->FComponentStyle.Contains(csHandlesNestedProperties))
    c->WriteNestedProperties(item, ancestor);
  if (saveChildren) {
    const std::vector<TrptComponent*> children = c->Objects().List();
    for (TrptComponent* child : children)
      if (c->WritesChild(child)) WriteTree(child, item->Add(), true, streaming, false);
  }
}

void TrptXMLSerializer::WriteRootComponent(TrptComponent* root, bool saveChildren,
                                           TrptXMLItem* xmlItem, bool streaming) {
  if (!Owner) Owner = root;
  std::unique_ptr<TrptXMLDocument> doc;
  TrptXMLItem* item = xmlItem;
  if (!item) {
    doc = std::make_unique<TrptXMLDocument>();
    doc->AutoIndent = true;
    item = doc->Root();
  }
  WriteTree(root, item, saveChildren, streaming, true);
  if (OnSaveCustomDataEvent) OnSaveCustomDataEvent(item->Add(QStringLiteral("RptCustomData")));
  if (doc && FStream) doc->SaveToStream(*FStream);
}

String TrptXMLSerializer::WriteComponentStr(TrptComponent* c, TrptComponent* ancestor) {
  if (!c) return String();
  SerializerAttributeText text;
  text.Text().append(c->ClassName());
  TrptXMLNamePrefix prefix;
  AppendObjXML(text.Text(), c, prefix, ancestor);
  return text.Take();
}

void TrptXMLSerializer::WriteComponent(TrptComponent* c, TrptComponent* ancestor) {
  if (!FStream) return;
  QByteArray bytes("<");
  bytes += WriteComponentStr(c, ancestor).toUtf8();
  bytes += "/>";
  FStream->WriteBytes(bytes);
}

// ------------------------------------------------------------ reading ---

bool rptSplitAttributes(QStringView s, std::vector<TrptXMLAttribute>& attributes) {
  const qsizetype n = s.size();
  qsizetype i = 0;
  while (true) {
    while (i < n && s[i] <= QLatin1Char(' ')) ++i;
    if (i >= n) return true;
    const qsizetype eq = s.indexOf(QLatin1Char('='), i);
    if (eq < 0) return false;
    qsizetype nameEnd = eq;
    while (nameEnd > i && s[nameEnd - 1] <= QLatin1Char(' ')) --nameEnd;
    const QStringView name = s.mid(i, nameEnd - i);
    if (name.isEmpty()) return false;
    const qsizetype q1 = s.indexOf(QLatin1Char('"'), eq + 1);
    if (q1 < 0) return false;
    const qsizetype q2 = s.indexOf(QLatin1Char('"'), q1 + 1);
    if (q2 < 0) {
      attributes.push_back({name, s.mid(q1 + 1)});
      return false;
    }
    attributes.push_back({name, s.mid(q1 + 1, q2 - q1 - 1)});
    i = q2 + 1;
  }
}

namespace {

// The short attributes of a component's place and size are held to the
// range the report objects publish for Left, Top, Width and Height (times
// `factor`).
void CheckPlaceAttribute(char16_t name, Extended value, Extended factor) {
  const char* full = name == u'l'   ? "Left"
                     : name == u't' ? "Top"
                     : name == u'w' ? "Width"
                                    : "Height";
  rtl::CheckValueRange(QString::fromLatin1(full), value, -rptMaxLengthPx * factor,
                       rptMaxLengthPx * factor);
}

// The lengths an endless page makes longer: its paper and the places of
// the objects on it.
bool IsEndlessPageLength(rtl::TPersistent* target, const rtl::TPropInfo& prop) {
  if (!rtl::CachedCast<TrptComponent>(target)) return false;
  for (const char* name : {"Left", "Top", "Width", "Height", "PaperWidth", "PaperHeight"})
    if (prop.Name == QLatin1String(name)) return true;
  return false;
}

// The attribute list of the object being read, kept by the thread from one
// object to the next (the list of a huge attribute text is not kept); an
// object read while another one's attributes are applied (a collection
// inside a property block) has a list of its own.
using AttributeList = TThreadKept<std::vector<TrptXMLAttribute>, 1024>;

}  // namespace

void TrptXMLSerializer::XMLToObj(QStringView s, rtl::TPersistent* obj) {
  if (!obj) return;
  AttributeList list;
  std::vector<TrptXMLAttribute>& attributes = *list;
  // Sized once: an attribute has two quotes.
  attributes.reserve(size_t(s.count(u'"') / 2 + 1));
  rptSplitAttributes(s, attributes);
  ApplyAttributes(attributes, obj);
}

void TrptXMLSerializer::ApplyAttributes(const std::vector<TrptXMLAttribute>& attributes,
                                        rtl::TPersistent* obj) {
  if (!obj) return;
  for (const TrptXMLAttribute& a : attributes) {
    try {
      ApplyAttribute(obj, a.Name, a.Value);
    } catch (const rtl::EPropertyRangeError& e) {
      if (e.Placed()) throw;
      // The read ends here, naming the object and the property.
      // The property by its full name ("Font.Height"; "Left" for "l").
      const qsizetype dot = a.Name.lastIndexOf(QLatin1Char('.'));
      const String path = a.Name.left(dot + 1).toString() + e.PropName();
      throw rtl::EPropertyRangeError(
          e, QStringLiteral("%1.%2: value %3 is out of range (%4)")
                 .arg(NameInErrors(obj), path, e.ValueText(), e.RangeText()));
    } catch (const rtl::Exception& e) {
      AddError(e.Message());
    }
  }
}

String TrptXMLSerializer::NameInErrors(rtl::TPersistent* obj) const {
  auto* comp = rtl::CachedCast<TrptComponent>(obj);
  if (comp && !comp->Name().isEmpty()) return comp->Name();
  return !ObjectName.isEmpty() ? ObjectName : obj->ClassName();
}

void TrptXMLSerializer::ApplyAttribute(rtl::TPersistent* obj, QStringView name, QStringView value) {
  rtl::TPersistent* target = obj;
  QStringView last = name;
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  if (dot >= 0) {
    last = name.mid(dot + 1);
    for (const QStringView part : name.left(dot).tokenize(QLatin1Char('.'))) {
      const rtl::TPropInfo* p = target->ClassType()->FindProperty(part);
      if (!p || p->PropType->Kind != rtl::tkClass || !p->Readable()) return;
      target = rtl::CachedCast<rtl::TPersistent>(rtl::GetObjectProp(target, *p));
      if (!target) return;
    }
  }
  if (last.isEmpty()) return;
  // The casts are made only for the names that need them: most attributes
  // are plain properties.
  if (last.size() == 1) {
    const char16_t c = last[0].unicode();
    switch (c) {
      case u'l':
      case u't':
      case u'w':
      case u'h': {
        auto* comp = rtl::CachedCast<TrptComponent>(target);
        if (!comp) return;
        Extended v = 0;
        const Extended factor = EndlessPages ? rptEndlessPageFactor : 1;
        if (!ParseFloatAttribute(value, v, [&](Extended n) { CheckPlaceAttribute(c, n, factor); }))
          return;
        if (c == u'l')
          comp->SetLeft(v);
        else if (c == u't')
          comp->SetTop(v);
        else if (c == u'w')
          comp->SetWidth(v);
        else
          comp->SetHeight(v);
        return;
      }
      case u'x':
        if (auto* memo = rtl::CachedCast<IrptMemoText>(target))
          memo->SetMemoText(rptXMLDecode(value));
        return;
      case u'u':
        // Decoded straight from the attribute: a long text is not copied
        // first.
        if (auto* memo = rtl::CachedCast<IrptMemoText>(target))
          memo->SetMemoText(OldFormat ? rptXMLDecode(FromOldFormatUtf8(value.toString()))
                                      : rptXMLDecode(value));
        return;
      default:
        break;
    }
  }
  // The names compared here are told apart by their lengths first: every
  // attribute of every object read passes here.
  if (last.size() == 4 && last.compare(QLatin1String("Text"), Qt::CaseInsensitive) == 0) {
    if (auto* list = rtl::CachedCast<rtl::TStrings>(target)) {
      list->SetText(rptXMLDecode(value));
      return;
    }
    if (auto* memo = rtl::CachedCast<IrptMemoText>(target)) {
      memo->SetMemoText(OldFormat ? rptXMLDecode(FromOldFormatUtf8(value.toString()))
                                  : rptXMLDecode(value));
      return;
    }
  }
  if (last.size() == 8 && last.compare(QLatin1String("PropData"), Qt::CaseInsensitive) == 0) {
    const String damage = ReadPropData(target, value.toString());
    if (!damage.isEmpty()) {
      // Named as the attribute names it: "Picture1.Picture" for the block
      // of a picture object's picture, "Chart1" for the chart's own.
      String where = NameInErrors(obj);
      if (dot > 0) where += QLatin1Char('.') + name.left(dot).toString();
      AddError(QStringLiteral("%1: the stored data cannot be read (%2)").arg(where, damage));
    }
    return;
  }
  if (last.size() == 4 && last.compare(QLatin1String("Name"), Qt::CaseInsensitive) == 0 &&
      rtl::CachedCast<TrptComponent>(target))
    return;

  const rtl::TPropInfo* prop = target->ClassType()->FindProperty(last);
  if (!prop || !prop->Writable()) return;
  const rtl::TTypeKind kind = prop->PropType->Kind;
  Int64 plainNumber = 0;
  if (kind == rtl::tkEnumeration) {
    if (ReadPlainDecimal(value, plainNumber)) {
      rtl::SetOrdProp(target, *prop, plainNumber);
      return;
    }
    Int64 v = 0;
    const String text = value.toString();
    if (!rtl::TryStrToInt64(text, v)) {
      v = rtl::GetEnumValue(prop->PropType, text);
      if (v < 0) {
        AddError(QStringLiteral("Invalid property value %1 of %2").arg(text, prop->Name));
        return;
      }
    }
    rtl::SetOrdProp(target, *prop, v);
  } else if (IsOrdinalKind(kind)) {
    Int64 v = 0;
    if (ReadPlainDecimal(value, plainNumber)) {
      v = plainNumber;
    } else if (const String text = value.toString(); !rtl::TryStrToInt64(text, v)) {
      RefuseUnreadNumber(value, [&](Extended n) { CheckRange(target, *prop, n); });
      AddError(rtl::InvalidIntegerMessage(text));
      return;
    }
    if (CheckRanges) CheckRange(target, *prop, Extended(v));
    rtl::SetOrdProp(target, *prop, kind == rtl::tkSet ? SetStorageBits(prop->PropType, v) : v);
  } else if (kind == rtl::tkFloat) {
    Extended v = 0;
    if (!ParseFloatAttribute(value, v, [&](Extended n) { CheckRange(target, *prop, n); })) return;
    rtl::SetFloatProp(target, *prop, v);
  } else if (IsStringKind(kind)) {
    rtl::SetStrProp(target, *prop, rptXMLDecode(value));
  } else if (kind == rtl::tkVariant) {
    rtl::SetVariantProp(target, *prop, rtl::Variant(rptXMLDecode(value)));
  } else if (kind == rtl::tkClass) {
    FFixups.push_back(TrptFixupItem{target, prop, value.toString()});
  }
}

void TrptXMLSerializer::CheckRange(rtl::TPersistent* target, const rtl::TPropInfo& prop,
                                   Extended value) const {
  if (EndlessPages && prop.HasRange && IsEndlessPageLength(target, prop)) {
    rtl::CheckValueRange(prop.Name, value, prop.RangeMin * rptEndlessPageFactor,
                         prop.RangeMax * rptEndlessPageFactor);
    return;
  }
  rtl::CheckPropertyRange(prop, value);
}

template <class Check>
bool TrptXMLSerializer::ParseFloatAttribute(QStringView text, Extended& value, const Check& check) {
  String error;
  if (rptTryParseFloat(text, value, error)) {
    if (CheckRanges) check(value);
    return true;
  }
  RefuseUnreadNumber(text, check);
  AddError(error);
  return false;
}

namespace {

// Whether a text that reads as no number of a template's is a number all
// the same, outside every range: not a finite one ("NaN", "inf") or one
// past the largest ("1e400").
bool IsNumberOutsideEveryRange(QStringView text) {
  QByteArray bytes = text.trimmed().toLatin1();
  if (bytes.startsWith('+')) bytes.remove(0, 1);
  double value = 0;
  const char* end = bytes.constData() + bytes.size();
  const auto read = std::from_chars(bytes.constData(), end, value);
  if (read.ptr != end || bytes.isEmpty()) return false;
  return read.ec == std::errc::result_out_of_range ||
         (read.ec == std::errc() && !std::isfinite(value));
}

}  // namespace

template <class Check>
void TrptXMLSerializer::RefuseUnreadNumber(QStringView text, const Check& check) const {
  if (!CheckRanges || !IsNumberOutsideEveryRange(text)) return;
  try {
    check(std::numeric_limits<Extended>::quiet_NaN());
  } catch (const rtl::EPropertyRangeError& e) {
    throw rtl::EPropertyRangeError(e.PropName(), text.toString(), e.RangeText());
  }
}

String TrptXMLSerializer::ReadPropData(rtl::TPersistent* obj, const String& hex) {
  // The reader of binary blocks is made for the first block.
  if (!FReader) {
    FReaderStream = std::make_unique<rtl::TMemoryStream>();
    FReader = std::make_unique<rtl::TReader>(*FReaderStream);
  }
  FReaderStream->SetSize(0);
  rptHexToStream(hex, *FReaderStream);
  FReaderStream->SetPosition(0);
  FReader->SetRoot(Owner);
  try {
    while (FReaderStream->Position() < FReaderStream->Size()) FReader->ReadProperty(obj);
  } catch (const rtl::EPropertyRangeError& e) {
    if (CheckRanges) throw;
    return e.Message();
  } catch (const rtl::EAbort&) {
    throw;  // the run this read is part of was stopped
  } catch (const rtl::EOutOfMemory&) {
    throw;
  } catch (const rtl::Exception& e) {
    // A damaged block ends here; what was read so far stays.
    return e.Message();
  } catch (const std::bad_alloc&) {
    // Inside a run the run ends with its one message; elsewhere the block
    // is as damaged as any other.
    if (rtl::TRunGuard::Current()) rtl::RaiseRunOutOfMemory();
    return QStringLiteral("Out of memory");
  } catch (const std::exception& e) {
    return String::fromLocal8Bit(e.what());
  }
  return {};
}

void TrptXMLSerializer::EndReaderFixups() {
  // Without a binary block read there is nothing to set.
  if (!FReader) return;
  FReader->SetRoot(Owner);
  try {
    FReader->FixupReferences();
  } catch (const rtl::Exception& e) {
    AddError(e.Message());
  }
}

void TrptXMLSerializer::FixupReferences() {
  std::vector<TrptFixupItem> fixups;
  fixups.swap(FFixups);
  for (const TrptFixupItem& f : fixups) {
    try {
      rtl::TComponent* found = Owner ? Owner->FindObject(f.Value) : nullptr;
      if (!found) found = rptFindComponentByPath(Owner, f.Value);
      if (found && f.PropInfo->Writable()) rtl::SetObjectProp(f.Obj, *f.PropInfo, found);
    } catch (const rtl::Exception& e) {
      AddError(e.Message());
    }
  }
}

void TrptXMLSerializer::CopyFixupList(std::vector<TrptFixupItem>* fixList) const {
  if (!fixList) return;
  fixList->insert(fixList->end(), FFixups.begin(), FFixups.end());
}

void TrptXMLSerializer::ReadTree(TrptXMLItem* item, TrptComponent* parent, TrptComponent* root,
                                 std::vector<TrptComponent*>& loaded, int depth) {
  const String& name = item->Name();
  if (name.compare(QLatin1String("RptCustomData"), Qt::CaseInsensitive) == 0) {
    if (OnGetCustomDataEvent) OnGetCustomDataEvent(item);
    return;
  }
  const bool inherited = name.compare(QLatin1String("inherited"), Qt::CaseInsensitive) == 0;
  const rtl::TClassInfo* cls = nullptr;
  if (!inherited) {
    cls = rtl::GetClass(name);
    if (!cls || !cls->InheritsFrom(TrptComponent::StaticClass())) {
      AddError(rptResourceText("xrCantFindClass") + QLatin1Char(' ') + name);
      return;
    }
  }
  // A report is the top of its own tree: its objects could not be named
  // from the tree around it.
  if (parent && cls && cls->InheritsFrom(TrptReportBase::StaticClass())) {
    AddError(QStringLiteral("A report cannot be placed inside another object: ") + name);
    return;
  }
  if (depth > kMaxTreeDepth) {
    AddError(QStringLiteral("Objects nested too deeply: ") + name);
    return;
  }

  TrptComponent* obj = nullptr;
  bool created = false;
  if (!parent) {
    obj = root;
  } else {
    const String objName = IgnoreName ? String() : item->GetProp(QStringLiteral("Name"));
    TrptComponent* found = nullptr;
    if (!objName.isEmpty() && Owner) {
      if (rtl::TComponent* f = Owner->FindComponent(objName)) {
        found = rtl::CachedCast<TrptComponent>(f);
        if (!found) throw rtl::EInvalidCast(QStringLiteral("Invalid class typecast"));
      }
    }
    if (found) {
      for (const TrptComponent* p = parent; p; p = p->Parent()) {
        if (p == found) {
          AddError(QStringLiteral("%1 cannot be placed inside itself").arg(objName));
          return;
        }
      }
      if (inherited) {
        found->SetParent(nullptr);
        found->SetParent(parent);
      }
      obj = found;
    } else {
      if (inherited) return;
      try {
        obj = static_cast<TrptComponent*>(cls->CreateInstance(parent));
        created = true;
      } catch (const rtl::Exception& e) {
        AddError(e.Message() + QLatin1Char(' ') + name);
        return;
      }
      if (!objName.isEmpty()) {
        try {
          obj->SetName(objName);
        } catch (const rtl::Exception& e) {
          AddError(e.Message() + QLatin1Char(' ') + objName);
        }
      }
    }
  }

  obj->FIsLoading = true;
  // An object made here is new to the list; only one found by its name may
  // be there already (looking for every object would make a large template
  // take time growing with the square of its objects).
  if (created || std::find(loaded.begin(), loaded.end(), obj) == loaded.end())
    loaded.push_back(obj);
  XMLToObj(item->Text(), obj);
  const bool nested =
      HandleNestedProperties && obj->FComponentStyle.Contains(csHandlesNestedProperties);
  for (int i = 0; i < item->Count(); ++i) {
    TrptXMLItem* child = item->Items(i);
    if (nested && obj->ReadNestedProperty(child)) continue;
    ReadTree(child, obj, root, loaded, depth + 1);
  }
}

void TrptXMLSerializer::ReadRootComponent(TrptComponent* root, TrptXMLItem* xmlItem) {
  std::unique_ptr<TrptXMLDocument> doc;
  if (!xmlItem) {
    doc = std::make_unique<TrptXMLDocument>();
    if (FStream) doc->LoadFromStream(*FStream);
    xmlItem = doc->Root();
    OldFormat = doc->OldVersion;
  }
  if (!Owner) Owner = root;
  std::vector<TrptComponent*> loaded;
  try {
    ReadTree(xmlItem, nullptr, root, loaded, 0);
    FixupReferences();
    EndReaderFixups();
  } catch (...) {
    for (TrptComponent* c : loaded) c->FIsLoading = false;
    throw;
  }
  for (TrptComponent* c : loaded) {
    c->FIsLoading = false;
    if (!rtl::CachedCast<TrptReportBase>(c)) c->Loaded();
  }
}

TrptComponent* TrptXMLSerializer::ReadComponentStr(TrptComponent* root, const String& s,
                                                   bool dontFixup) {
  Owner = root;
  const String t = s.trimmed();
  if (t.isEmpty()) return nullptr;
  const qsizetype blank = t.indexOf(QLatin1Char(' '));
  std::vector<TrptXMLAttribute> attributes;
  if (blank >= 0) rptSplitAttributes(QStringView(t).mid(blank + 1), attributes);
  return ReadComponentParts(root, blank < 0 ? t : t.left(blank), {&attributes}, dontFixup);
}

TrptComponent* TrptXMLSerializer::ReadComponentParts(
    TrptComponent* root, const String& className,
    std::initializer_list<const std::vector<TrptXMLAttribute>*> attributes, bool dontFixup) {
  return ReadComponentWith(
      root, rtl::FindClass(className),
      [&](TrptComponent* obj) {
        for (const std::vector<TrptXMLAttribute>* list : attributes) ApplyAttributes(*list, obj);
      },
      dontFixup);
}

TrptComponent* TrptXMLSerializer::ReadComponentPlanned(TrptComponent* root,
                                                       const TrptAttributePlan& plan,
                                                       const std::vector<TrptXMLAttribute>& own,
                                                       bool dontFixup) {
  return ReadComponentWith(
      root, plan.FClass,
      [&](TrptComponent* obj) {
        ApplyPlan(plan, obj, &own);
        ApplyAttributes(own, obj);
      },
      dontFixup);
}

TrptComponent* TrptXMLSerializer::ReadComponentWith(
    TrptComponent* root, const rtl::TClassInfo* cls,
    const std::function<void(TrptComponent*)>& apply, bool dontFixup) {
  Owner = root;
  if (!cls->InheritsFrom(TrptComponent::StaticClass()))
    throw rtl::EInvalidCast(QStringLiteral("Invalid class typecast"));
  auto* obj = static_cast<TrptComponent*>(cls->CreateInstance(root));
  obj->FIsLoading = true;
  auto finish = [&] {
    if (dontFixup) {
      FFixups.clear();
      EndReaderFixups();
    } else {
      FixupReferences();
      EndReaderFixups();
    }
    obj->FIsLoading = false;
  };
  try {
    apply(obj);
  } catch (...) {
    finish();
    // Nothing half read is kept: the object is gone from its owner too.
    delete obj;
    throw;
  }
  finish();
  if (!rtl::CachedCast<TrptReportBase>(obj)) obj->Loaded();
  return obj;
}

// The plan takes from ApplyAttribute what depends only on the class, the
// name and the value; anything else is left to it.
TrptAttributePlan TrptXMLSerializer::PlanAttributes(
    const String& className, const std::vector<TrptXMLAttribute>& attributes) const {
  using Kind = TrptAttributePlan::Kind;
  TrptAttributePlan plan;
  plan.FClass = rtl::FindClass(className);
  plan.FOldFormat = OldFormat;
  plan.FSteps.reserve(attributes.size());
  for (const TrptXMLAttribute& a : attributes) {
    TrptAttributePlan::Step& step = plan.FSteps.emplace_back();
    step.Name = a.Name.toString();
    step.Value = a.Value.toString();
    const QStringView name = a.Name, value = a.Value;
    if (name.size() <= 1 || name.contains(QLatin1Char('.'))) continue;
    if (name.size() == 4 && name.compare(QLatin1String("Text"), Qt::CaseInsensitive) == 0) {
      step.How = Kind::MemoText;
      step.Text = rptXMLDecode(OldFormat ? FromOldFormatUtf8(step.Value) : step.Value);
      continue;
    }
    if ((name.size() == 8 && name.compare(QLatin1String("PropData"), Qt::CaseInsensitive) == 0) ||
        (name.size() == 4 && name.compare(QLatin1String("Name"), Qt::CaseInsensitive) == 0))
      continue;
    const rtl::TPropInfo* prop = plan.FClass->FindProperty(name);
    if (!prop || !prop->Writable()) continue;
    const rtl::TTypeKind kind = prop->PropType->Kind;
    Int64 v = 0;
    if (kind == rtl::tkEnumeration) {
      if (!ReadPlainDecimal(value, v) && !rtl::TryStrToInt64(step.Value, v)) {
        v = rtl::GetEnumValue(prop->PropType, step.Value);
        if (v < 0) continue;
      }
      step.How = Kind::Ordinal;
      step.Ordinal = v;
    } else if (IsOrdinalKind(kind)) {
      if (!ReadPlainDecimal(value, v) && !rtl::TryStrToInt64(step.Value, v)) continue;
      step.How = Kind::Ordinal;
      step.Ordinal = kind == rtl::tkSet ? SetStorageBits(prop->PropType, v) : v;
    } else if (kind == rtl::tkFloat) {
      String error;
      if (!rptTryParseFloat(value, step.Float, error)) continue;
      step.How = Kind::Float;
    } else if (IsStringKind(kind)) {
      step.How = Kind::Text;
      step.Text = rptXMLDecode(value);
    } else if (kind == rtl::tkVariant) {
      step.How = Kind::Variant;
      step.Text = rptXMLDecode(value);
    } else {
      continue;
    }
    step.Prop = prop;
  }
  return plan;
}

void TrptXMLSerializer::ApplyPlan(const TrptAttributePlan& plan, rtl::TPersistent* obj,
                                  const std::vector<TrptXMLAttribute>* later) {
  using Kind = TrptAttributePlan::Kind;
  const bool planned = obj->ClassType() == plan.FClass && OldFormat == plan.FOldFormat;
  // A text the attributes applied next give again is not set first: a long
  // memo printed over many pages would otherwise be split into lines once
  // for every page read back.
  const bool textGivenLater =
      later && std::any_of(later->begin(), later->end(), [](const TrptXMLAttribute& a) {
        // "Text" and the short "x" and "u" all set a memo's text.
        return (a.Name.size() == 1 && (a.Name[0] == u'x' || a.Name[0] == u'u')) ||
               (a.Name.size() == 4 &&
                a.Name.compare(QLatin1String("Text"), Qt::CaseInsensitive) == 0);
      });
  for (const TrptAttributePlan::Step& step : plan.FSteps) {
    try {
      Kind how = planned ? step.How : Kind::AsRead;
      IrptMemoText* memo = nullptr;
      if (how == Kind::MemoText) {
        if (textGivenLater) continue;
        // A list's text is read by the list, as ApplyAttribute reads it.
        if (!rtl::CachedCast<rtl::TStrings>(obj)) memo = rtl::CachedCast<IrptMemoText>(obj);
        if (!memo) how = Kind::AsRead;
      }
      switch (how) {
        case Kind::AsRead:
          ApplyAttribute(obj, step.Name, step.Value);
          break;
        case Kind::Ordinal:
          rtl::SetOrdProp(obj, *step.Prop, step.Ordinal);
          break;
        case Kind::Float:
          rtl::SetFloatProp(obj, *step.Prop, step.Float);
          break;
        case Kind::Text:
          rtl::SetStrProp(obj, *step.Prop, step.Text);
          break;
        case Kind::Variant:
          rtl::SetVariantProp(obj, *step.Prop, rtl::Variant(step.Text));
          break;
        case Kind::MemoText:
          memo->SetMemoText(step.Text);
          break;
      }
    } catch (const rtl::Exception& e) {
      AddError(e.Message());
    }
  }
}

TrptComponent* TrptXMLSerializer::ReadComponent(TrptComponent* root) {
  if (!FStream) return nullptr;
  TrptXMLItem item;
  {
    TrptXMLReader reader(*FStream);
    reader.ReadRootItem(&item, false);
  }
  return ReadComponentStr(root, item.Name() + QLatin1Char(' ') + item.Text());
}

void TrptXMLSerializer::ReadPersistentStr(TrptComponent* root, rtl::TPersistent* obj,
                                          const String& s) {
  Owner = root;
  XMLToObj(s, obj);
  FixupReferences();
}

// -------------------------------------------------------- collections ---

namespace {

// The report's serializer while it has one, else a private one.
TrptXMLSerializer* CollectionSerializer(TrptComponent* component,
                                        std::unique_ptr<TrptXMLSerializer>& temp) {
  TrptReportBase* report = component ? component->Report() : nullptr;
  if (report && report->Serializer) return report->Serializer;
  temp = std::make_unique<TrptXMLSerializer>(nullptr);
  if (report)
    temp->Owner = report;
  else if (component)
    temp->Owner = component->TopParent() ? component->TopParent() : component;
  return temp.get();
}

}  // namespace

void rptSaveCollectionXML(rtl::TCollection* collection, const String& elementName,
                          TrptXMLItem* parentItem, rtl::TCollection* ancestor,
                          TrptComponent* component) {
  if (!collection || !parentItem) return;
  TrptXMLItem* element = parentItem->Add(elementName);
  std::unique_ptr<TrptXMLSerializer> temp;
  TrptXMLSerializer* serializer = CollectionSerializer(component, temp);
  auto* named = rtl::CachedCast<TrptCollection>(collection);
  auto* namedAncestor = rtl::CachedCast<TrptCollection>(ancestor);
  for (int i = 0; i < collection->Count(); ++i) {
    rtl::TCollectionItem* item = collection->Items(i);
    auto* namedItem = rtl::CachedCast<TrptCollectionItem>(item);
    String text;
    rtl::TPersistent* ancestorItem = nullptr;
    if (named && namedAncestor && namedItem) {
      TrptCollectionItem* found = namedAncestor->FindByName(namedItem->InheritedName());
      if (found) {
        ancestorItem = found;
        text = QLatin1String(" InheritedName=\"") + rptXMLEncode(found->InheritedName()) +
               QLatin1Char('"');
      }
    }
    text += serializer->ObjToXML(item, String(), ancestorItem);
    if (namedItem && namedItem->IsUniqueNameStored())
      text += QLatin1String(" uin=\"") + QString::number(namedItem->UniqueIndex) + QLatin1Char('"');
    element->Add(QStringLiteral("item"))->SetText(text);
  }
}

void rptLoadCollectionXML(rtl::TCollection* collection, TrptXMLItem* item,
                          TrptComponent* component) {
  if (!collection || !item) return;
  auto* named = rtl::CachedCast<TrptCollection>(collection);
  const bool ancestorReport = component && component->IsAncestor();
  if (ancestorReport && !named) collection->Clear();
  std::unique_ptr<TrptXMLSerializer> temp;
  TrptXMLSerializer* serializer = CollectionSerializer(component, temp);
  for (int i = 0; i < item->Count(); ++i) {
    TrptXMLItem* child = item->Items(i);
    if (child->Name().compare(QLatin1String("item"), Qt::CaseInsensitive) != 0) continue;
    rtl::RunCheckpoint();
    if (ancestorReport && named) {
      const String inheritedName = child->GetProp(QStringLiteral("InheritedName"));
      if (!inheritedName.isEmpty()) {
        if (TrptCollectionItem* existing = named->FindByName(inheritedName)) {
          serializer->XMLToObj(child->Text(), existing);
          existing->IsInherited = true;
          continue;
        }
      }
    }
    rtl::TCollectionItem* newItem = collection->Add();
    serializer->XMLToObj(child->Text(), newItem);
    auto* namedItem = rtl::CachedCast<TrptCollectionItem>(newItem);
    if (named && namedItem && namedItem->IsUniqueNameStored()) {
      const String uin = child->GetProp(QStringLiteral("uin"));
      Int64 v = 0;
      if (!uin.isEmpty() && rtl::TryStrToInt64(uin, v)) namedItem->UniqueIndex = int(v);
    }
  }
  if (temp) temp->FixupReferences();
}

void rptWriteCollection(rtl::TCollection* collection, rtl::TWriter& writer,
                        TrptComponent* component) {
  if (!component || !component->FIsWriting) {
    writer.WriteCollection(collection);
    return;
  }
  std::unique_ptr<TrptXMLSerializer> temp;
  TrptXMLSerializer* serializer = CollectionSerializer(component, temp);
  writer.WriteListBegin();
  for (int i = 0; collection && i < collection->Count(); ++i) {
    writer.WriteListBegin();
    writer.WriteString(serializer->ObjToXML(collection->Items(i)));
    writer.WriteListEnd();
  }
  writer.WriteListEnd();
}

void rptReadCollection(rtl::TCollection* collection, rtl::TReader& reader,
                       TrptComponent* component) {
  if (reader.NextValue() == rtl::vaCollection) {
    reader.ReadCollection(collection);
    // Texts of the standard form keep characters above 127 as code 1 and
    // the character 128 lower.
    auto convert = [](const String& s) {
      if (!s.contains(QChar(1))) return s;
      String r;
      for (qsizetype i = 0; i < s.size(); ++i) {
        if (s.at(i) == QChar(1) && i + 1 < s.size()) {
          r += QChar(char16_t(s.at(i + 1).unicode() + 128));
          ++i;
        } else {
          r += s.at(i);
        }
      }
      return r;
    };
    for (int i = 0; i < collection->Count(); ++i) {
      rtl::TCollectionItem* item = collection->Items(i);
      for (const rtl::TPropInfo* p : item->ClassType()->Properties()) {
        if (!p->Readable() || !p->Writable()) continue;
        if (IsStringKind(p->PropType->Kind)) {
          rtl::SetStrProp(item, *p, convert(rtl::GetStrProp(item, *p)));
        } else if (p->PropType->Kind == rtl::tkVariant) {
          const rtl::Variant v = rtl::GetVariantProp(item, *p);
          const rtl::TVarType t = v.VType() & rtl::varTypeMask;
          if (t == rtl::varUString || t == rtl::varString || t == rtl::varOleStr)
            rtl::SetVariantProp(item, *p, rtl::Variant(convert(v.AsString())));
        }
      }
    }
    return;
  }
  collection->Clear();
  TrptReportBase* report = component ? component->Report() : nullptr;
  reader.ReadListBegin();
  while (!reader.EndOfList()) {
    reader.ReadListBegin();
    const String text = reader.ReadString();
    reader.ReadListEnd();
    rtl::TCollectionItem* item = collection->Add();
    if (report && report->Serializer) {
      report->Serializer->XMLToObj(text, item);
    } else {
      TrptXMLSerializer temp(nullptr);
      temp.ReadPersistentStr(report, item, text);
    }
  }
  reader.ReadListEnd();
}

}  // namespace rpt
