/*
 * Writes an object's published properties as tagged binary values and reads them back into an
 * object. A property is a length-prefixed name without a tag, followed by a tag byte and the data
 * that tag calls for; vaNull closes a list. The writer leaves out ordinals at their default and
 * puts a dotted path before the properties of sub-objects, which the reader walks to find its
 * target. References to components are only collected while reading, so FixupReferences has to run
 * once the components they name exist. Properties that are not published pass through
 * DefineProperties in both directions.
 */
#include "platform/rtl/filer.h"

#include <cstring>
#include <limits>

#include "platform/rtl/classes.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/streams.h"
#include "platform/rtl/typinfo.h"

namespace rtl {

namespace {

// Bytes of an 80-bit extended value in memory.
constexpr int kExtendedSize = 10;
// Longest text or binary value a reader accepts (guards against corrupt lengths).
constexpr Int64 kMaxValueLength = Int64(256) * 1024 * 1024;

}  // namespace

// Returns null as soon as a step finds nothing. With a root named Main, "Main.Panel1.Edit1" skips
// the first part, asks the root for Panel1 and then Panel1 for Edit1. A path of one part is looked
// up in the root even if it equals the root's own name.
TComponent* FindReferenceComponent(TComponent* root, const String& path) {
  if (!root || path.isEmpty()) return nullptr;
  const QStringList parts = path.split(QLatin1Char('.'));
  TComponent* current = root;
  int i = 0;
  // A path may begin with the root's own name.
  if (parts.size() > 1 && parts[0].compare(root->Name(), Qt::CaseInsensitive) == 0) i = 1;
  for (; i < parts.size() && current; ++i) current = current->FindComponent(parts[i]);
  return current;
}

// ------------------------------------------------------------------ TFiler ---

TFiler::TFiler(TStream& stream) : FStream(stream) {}
TFiler::~TFiler() = default;

// ----------------------------------------------------------------- TWriter ---

TWriter::TWriter(TStream& stream) : TFiler(stream) {}

// Callers pass numbers as they lie in memory, so the stream carries the machine's byte order.
void TWriter::WriteRaw(const void* data, Int64 count) { FStream.WriteBuffer(data, count); }

void TWriter::WriteValue(TValueType value) {
  const Byte b = value;
  WriteRaw(&b, 1);
}

// Picks the narrowest signed form that holds the value: 100 takes vaInt8 and one byte, 200 is
// above 127 and takes vaInt16, 40000 is above 32767 and takes vaInt32. ReadInteger goes by the
// tag, so the width need not match the property's type.
void TWriter::WriteInteger(Int64 value) {
  if (value >= INT8_MIN && value <= INT8_MAX) {
    WriteValue(vaInt8);
    const std::int8_t v = std::int8_t(value);
    WriteRaw(&v, 1);
  } else if (value >= INT16_MIN && value <= INT16_MAX) {
    WriteValue(vaInt16);
    const std::int16_t v = std::int16_t(value);
    WriteRaw(&v, 2);
  } else if (value >= INT32_MIN && value <= INT32_MAX) {
    WriteValue(vaInt32);
    const std::int32_t v = std::int32_t(value);
    WriteRaw(&v, 4);
  } else {
    WriteValue(vaInt64);
    WriteRaw(&value, 8);
  }
}

void TWriter::WriteBoolean(bool value) { WriteValue(value ? vaTrue : vaFalse); }

void TWriter::WriteFloat(Extended value) {
  WriteValue(vaExtended);
  // The buffer has the full in-memory size of Extended, but only its first kExtendedSize bytes are
  // written. ReadFloat zeroes the remainder before copying back.
  unsigned char bytes[sizeof(Extended)] = {};
  std::memcpy(bytes, &value, sizeof(Extended));
  WriteRaw(bytes, kExtendedSize);
}

void TWriter::WriteDouble(double value) {
  WriteValue(vaDouble);
  WriteRaw(&value, 8);
}

void TWriter::WriteDate(double value) {
  WriteValue(vaDate);
  WriteRaw(&value, 8);
}

// Lengths count UTF-8 bytes, not characters. The short form has a one-byte length and so holds at
// most 255 bytes; the long form has a four-byte length. No tag is written here, because property
// names use the short form without one.
void TWriter::WriteUtf8(const String& text, bool shortForm) {
  const QByteArray utf8 = text.toUtf8();
  if (shortForm) {
    const Byte len = Byte(std::min<qsizetype>(utf8.size(), 255));
    WriteRaw(&len, 1);
    WriteRaw(utf8.constData(), len);
  } else {
    const std::int32_t len = std::int32_t(utf8.size());
    WriteRaw(&len, 4);
    WriteRaw(utf8.constData(), len);
  }
}

void TWriter::WriteString(const String& value) {
  WriteValue(vaUTF8String);
  WriteUtf8(value, false);
}

// These four words have tags of their own and carry no text. ReadIdent gives them back in a fixed
// spelling, so "true" returns as "True".
void TWriter::WriteIdent(const String& ident) {
  if (ident.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) return WriteValue(vaFalse);
  if (ident.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) return WriteValue(vaTrue);
  if (ident.compare(QLatin1String("nil"), Qt::CaseInsensitive) == 0) return WriteValue(vaNil);
  if (ident.compare(QLatin1String("Null"), Qt::CaseInsensitive) == 0) return WriteValue(vaNull);
  WriteValue(vaIdent);
  WriteUtf8(ident, true);
}

// Stored as a wide string of one UTF-16 unit, which lets ReadChar go through ReadString and check
// for a length of 1.
void TWriter::WriteChar(QChar value) {
  WriteValue(vaWString);
  const std::int32_t len = 1;
  WriteRaw(&len, 4);
  const char16_t ch = value.unicode();
  WriteRaw(&ch, 2);
}

void TWriter::WriteSet(Int64 bits) {
  WriteValue(vaSet);
  const UInt64 v = UInt64(bits);
  WriteRaw(&v, 8);
}

void TWriter::WriteBinary(const QByteArray& bytes) {
  WriteValue(vaBinary);
  const std::int32_t len = std::int32_t(bytes.size());
  WriteRaw(&len, 4);
  WriteRaw(bytes.constData(), len);
}

void TWriter::WriteListBegin() { WriteValue(vaList); }
// The end marker is the same tag that WriteIdent uses for "Null".
void TWriter::WriteListEnd() { WriteValue(vaNull); }

// The path is empty at the top level and ends in a dot inside a sub-object, so plain joining gives
// "Font.Name".
void TWriter::WritePropName(const String& name) { WriteUtf8(FPropPath + name, true); }

void TWriter::WriteCollection(TCollection* collection) {
  WriteValue(vaCollection);
  if (collection) {
    // Item properties are named relative to the item, because the reader starts again from each
    // new item. The outer path is therefore set aside and put back for the properties that follow
    // the collection.
    const String saved = FPropPath;
    FPropPath.clear();
    for (int i = 0; i < collection->Count(); ++i) {
      WriteListBegin();
      WriteProperties(collection->Items(i));
      WriteListEnd();
    }
    FPropPath = saved;
  }
  // Closes the collection itself; a null collection is written as an empty one.
  WriteListEnd();
}

void TWriter::WriteProperties(TPersistent* instance) {
  for (const TPropInfo* prop : instance->ClassType()->Properties())
    if (prop->Readable() && IsStoredProp(instance, *prop)) WriteProperty(instance, *prop);
  // Writes no end marker: sub-objects share the list of their owner, so the caller that opened the
  // list closes it.
  instance->DefineProperties(this);
}

// The name goes out only after the decision to store the property. A name without a value after it
// would make the reader take the next name for a value, so each early return has to come before
// WritePropName.
void TWriter::WriteProperty(TPersistent* instance, const TPropInfo& prop) {
  const TTypeKind kind = prop.PropType->Kind;
  switch (kind) {
    case tkInteger:
    case tkChar:
    case tkWChar:
    case tkEnumeration:
    case tkSet:
    case tkInt64: {
      const Int64 v = GetOrdProp(instance, prop);
      // The reader leaves a property that is absent from the stream untouched, so a value equal to
      // the default relies on the new object already having it.
      if (prop.HasDefault() && v == prop.Default) return;
      WritePropName(prop.Name);
      if (kind == tkEnumeration) {
        if (prop.PropType == TypeInfoBoolean())
          WriteBoolean(v != 0);
        else
          WriteIdent(GetEnumName(prop.PropType, v));
      } else if (kind == tkSet) {
        WriteSet(v);
      } else if (kind == tkChar || kind == tkWChar) {
        WriteChar(QChar(char16_t(v)));
      } else {
        WriteInteger(v);
      }
      return;
    }
    case tkFloat:
      // Unlike the ordinal kinds, a float is written even when it equals a default.
      WritePropName(prop.Name);
      WriteFloat(GetFloatProp(instance, prop));
      return;
    case tkString:
    case tkLString:
    case tkWString:
    case tkUString: {
      const String s = GetStrProp(instance, prop);
      // An empty text is left out, unless the property says when it is
      // stored: one whose empty value differs from its initial one.
      if (s.isEmpty() && !prop.StoredFn) return;
      WritePropName(prop.Name);
      WriteString(s);
      return;
    }
    case tkClass: {
      TObject* obj = GetObjectProp(instance, prop);
      if (!obj) return;
      if (auto* coll = dynamic_cast<TCollection*>(obj)) {
        WritePropName(prop.Name);
        WriteCollection(coll);
        return;
      }
      auto* comp = dynamic_cast<TComponent*>(obj);
      // Only a component that is not a subcomponent is written as a reference. A subcomponent goes
      // on to the branch below and has its own properties written in place.
      if (comp && !comp->ComponentStyle().Contains(csSubComponent)) {
        // A reference: the component's name, with its owner's when the
        // owner is not the root.
        String ref = comp->Name();
        // A reference is found again by name only, so a component without one cannot be stored.
        if (ref.isEmpty()) return;
        if (comp->Owner() && comp->Owner() != FRoot && !comp->Owner()->Name().isEmpty())
          ref = comp->Owner()->Name() + QLatin1Char('.') + ref;
        WritePropName(prop.Name);
        WriteIdent(ref);
        return;
      }
      if (auto* sub = dynamic_cast<TPersistent*>(obj)) {
        // Sub-objects open no list of their own. Their properties join the current list under a
        // longer path: for Font inside Title the path grows from "Title." to "Title.Font." and
        // shrinks back afterwards.
        const String saved = FPropPath;
        FPropPath += prop.Name + QLatin1Char('.');
        WriteProperties(sub);
        FPropPath = saved;
      }
      return;
    }
    case tkMethod: {
      const TMethod m = GetMethodProp(instance, prop);
      if (!m.Assigned()) return;
      WritePropName(prop.Name);
      // Only the method's name is stored; on reading it is bound to the root object.
      WriteIdent(m.Name);
      return;
    }
    default:
      return;  // variants and other kinds have no binary form here
  }
}

void TWriter::DefineProperty(const String& name, const TReaderProc&, const TWriterProc& write,
                             bool hasData) {
  // The name must not go out when no writer will supply the value behind it.
  if (!hasData || !write) return;
  WritePropName(name);
  write(*this);
}

void TWriter::DefineBinaryProperty(const String& name, const TStreamProc&, const TStreamProc& write,
                                   bool hasData) {
  if (!hasData || !write) return;
  // The callback's output is gathered in memory first because WriteBinary puts the length before
  // the bytes.
  TMemoryStream data;
  write(data);
  WritePropName(name);
  WriteBinary(data.Data());
}

// ----------------------------------------------------------------- TReader ---

TReader::TReader(TStream& stream) : TFiler(stream) {}
TReader::~TReader() = default;

// The readers below end their switches with this call and return nothing after it, so it must
// always throw.
void TReader::InvalidValue() { throw EReadError(QStringLiteral("Invalid property value")); }

void TReader::ReadRaw(void* data, Int64 count) { FStream.ReadBuffer(data, count); }

TValueType TReader::ReadValue() {
  Byte b = 0;
  ReadRaw(&b, 1);
  // Rejects bytes above vaDouble before the cast, so that SkipValue and the other switches get no
  // tag beyond that bound.
  if (b > vaDouble) InvalidValue();
  return TValueType(b);
}

// Peeks at the next tag by reading it and stepping back one byte, which needs a stream that can
// seek.
TValueType TReader::NextValue() {
  const TValueType v = ReadValue();
  FStream.Seek(-1, 1);
  return v;
}

// The next byte may be the length of a property's name, which can be any
// byte: only the end marker is looked for.
bool TReader::EndOfList() {
  Byte b = 0;
  ReadRaw(&b, 1);
  FStream.Seek(-1, 1);
  return b == vaNull;
}

void TReader::CheckValue(TValueType expected) {
  if (ReadValue() != expected) InvalidValue();
}

void TReader::ReadListBegin() { CheckValue(vaList); }
void TReader::ReadListEnd() { CheckValue(vaNull); }

// Accepts each integer width whatever the property's size; the narrower signed forms are
// sign-extended, so a stored -5 returns as -5.
Int64 TReader::ReadInteger() {
  switch (ReadValue()) {
    case vaInt8: {
      std::int8_t v;
      ReadRaw(&v, 1);
      return v;
    }
    case vaInt16: {
      std::int16_t v;
      ReadRaw(&v, 2);
      return v;
    }
    case vaInt32: {
      std::int32_t v;
      ReadRaw(&v, 4);
      return v;
    }
    case vaInt64: {
      Int64 v;
      ReadRaw(&v, 8);
      return v;
    }
    default:
      InvalidValue();
  }
}

bool TReader::ReadBoolean() {
  const TValueType v = ReadValue();
  if (v != vaTrue && v != vaFalse) InvalidValue();
  return v == vaTrue;
}

Extended TReader::ReadFloat() {
  switch (ReadValue()) {
    case vaExtended: {
      unsigned char bytes[sizeof(Extended)] = {};
      ReadRaw(bytes, kExtendedSize);
      Extended v;
      std::memcpy(&v, bytes, sizeof(Extended));
      return v;
    }
    case vaDouble:
    case vaDate: {
      double v;
      ReadRaw(&v, 8);
      return v;
    }
    case vaSingle: {
      float v;
      ReadRaw(&v, 4);
      return v;
    }
    default:
      // Any other tag is handed back to ReadInteger, so a float property also accepts a whole
      // number such as 3. A tag that is no integer either is rejected there.
      FStream.Seek(-1, 1);
      return Extended(ReadInteger());
  }
}

double TReader::ReadDate() { return double(ReadFloat()); }

// The length field is one byte for vaString and vaIdent and four bytes for other types. The type
// need not come from the stream: property names have no tag and are read by passing vaString.
Int64 TReader::ReadLength(TValueType type) {
  if (type == vaString || type == vaIdent) {
    Byte len;
    ReadRaw(&len, 1);
    return len;
  }
  std::int32_t len;
  ReadRaw(&len, 4);
  // A negative length must be refused here, since callers compare only against the bytes that
  // remain and then use it as a size.
  if (len < 0 || len > kMaxValueLength) InvalidValue();
  return len;
}

String TReader::ReadUtf8(Int64 length) {
  // Compared with the rest of the stream before allocating, so a corrupt length cannot claim a
  // large buffer for data that is not there.
  if (length > FStream.Size() - FStream.Position()) InvalidValue();
  QByteArray bytes(length, Qt::Uninitialized);
  ReadRaw(bytes.data(), length);
  return String::fromUtf8(bytes);
}

String TReader::ReadString() {
  const TValueType type = ReadValue();
  switch (type) {
    case vaString:
    case vaLString:
    case vaUTF8String:
      return ReadUtf8(ReadLength(type));
    case vaWString: {
      const Int64 count = ReadLength(type);
      // The count is in UTF-16 units of two bytes, so a count of 10 needs 20 bytes in the stream.
      if (count * 2 > FStream.Size() - FStream.Position()) InvalidValue();
      std::vector<char16_t> chars(static_cast<size_t>(count));
      ReadRaw(chars.data(), count * 2);
      return String(reinterpret_cast<const QChar*>(chars.data()), qsizetype(count));
    }
    default:
      InvalidValue();
  }
}

// Mirrors WriteIdent: the tags without text become words again, so enumerations, references and
// method names can all be handled as text.
String TReader::ReadIdent() {
  const TValueType type = ReadValue();
  switch (type) {
    case vaIdent:
      return ReadUtf8(ReadLength(type));
    case vaFalse:
      return QStringLiteral("False");
    case vaTrue:
      return QStringLiteral("True");
    case vaNil:
      return QStringLiteral("nil");
    case vaNull:
      return QStringLiteral("Null");
    default:
      InvalidValue();
  }
}

QChar TReader::ReadChar() {
  const String s = ReadString();
  // Exactly one UTF-16 unit is allowed; an empty text or a character outside the basic plane,
  // which takes two units, is refused.
  if (s.size() != 1) InvalidValue();
  return s.at(0);
}

Int64 TReader::ReadSet() {
  CheckValue(vaSet);
  UInt64 v;
  ReadRaw(&v, 8);
  return Int64(v);
}

QByteArray TReader::ReadBinary() {
  CheckValue(vaBinary);
  const Int64 len = ReadLength(vaBinary);
  if (len > FStream.Size() - FStream.Position()) InvalidValue();
  QByteArray bytes(len, Qt::Uninitialized);
  ReadRaw(bytes.data(), len);
  return bytes;
}

// Moves past one whole value, tag included, without storing it. The sizes here have to match what
// the write and read methods use, or everything after the skipped value is misread.
void TReader::SkipValue() {
  const TValueType type = ReadValue();
  switch (type) {
    case vaNull:
    case vaFalse:
    case vaTrue:
    case vaNil:
      return;
    case vaList:
      while (!EndOfList()) SkipValue();
      ReadListEnd();
      return;
    case vaInt8:
      FStream.Seek(1, 1);
      return;
    case vaInt16:
      FStream.Seek(2, 1);
      return;
    case vaInt32:
    case vaSingle:
      FStream.Seek(4, 1);
      return;
    case vaInt64:
    case vaDouble:
    case vaDate:
    case vaCurrency:
    case vaSet:
      FStream.Seek(8, 1);
      return;
    case vaExtended:
      FStream.Seek(kExtendedSize, 1);
      return;
    case vaString:
    case vaIdent:
    case vaLString:
    case vaUTF8String:
    case vaBinary: {
      const Int64 len = ReadLength(type);
      // Checked before seeking, so a bad length is reported at this value and not by some later
      // read.
      if (len > FStream.Size() - FStream.Position()) InvalidValue();
      FStream.Seek(len, 1);
      return;
    }
    case vaWString: {
      const Int64 len = ReadLength(type);
      if (len * 2 > FStream.Size() - FStream.Position()) InvalidValue();
      FStream.Seek(len * 2, 1);
      return;
    }
    case vaCollection:
      // A collection is a run of lists, each holding name and value pairs. Names have no tag, so
      // they are read as short text and only the value after them goes through SkipValue, which
      // may recurse.
      while (!EndOfList()) {
        ReadListBegin();
        while (!EndOfList()) {
          ReadUtf8(ReadLength(vaString));
          SkipValue();
        }
        ReadListEnd();
      }
      ReadListEnd();
      return;
  }
}

void TReader::ReadCollection(TCollection* collection) {
  CheckValue(vaCollection);
  collection->BeginUpdate();
  try {
    // The stored items replace the existing ones; they are not merged with them.
    collection->Clear();
    while (!EndOfList()) {
      ReadListBegin();
      // ReadProperties consumes the end marker of the item, so only the opening marker is read in
      // this loop.
      ReadProperties(collection->Add());
    }
    ReadListEnd();
  } catch (...) {
    // EndUpdate has to balance BeginUpdate on the failing path too; items read before the failure
    // stay in the collection.
    collection->EndUpdate();
    throw;
  }
  collection->EndUpdate();
}

void TReader::ReadProperties(TPersistent* instance) {
  while (!EndOfList()) ReadProperty(instance);
  ReadListEnd();
}

void TReader::ReadProperty(TPersistent* instance) {
  const String fullName = ReadUtf8(ReadLength(vaString));
  // Walk dotted names through sub-objects.
  TPersistent* target = instance;
  // "Title.Font.Size" gives the steps Title and Font, with Size as the last name. Each step must
  // be a published class property that currently holds a TPersistent; otherwise the whole name is
  // reported as missing.
  QStringList parts = fullName.split(QLatin1Char('.'));
  const String last = parts.takeLast();
  for (const String& part : parts) {
    const TPropInfo* p = target ? GetPropInfo(target, part) : nullptr;
    target = (p && p->PropType->Kind == tkClass)
                 ? dynamic_cast<TPersistent*>(GetObjectProp(target, *p))
                 : nullptr;
    if (!target) break;
  }
  if (!target) throw EReadError(QStringLiteral("Property %1 does not exist").arg(fullName));

  // A published property takes precedence over a defined one of the same name.
  const TPropInfo* prop = GetPropInfo(target, last);
  if (prop) {
    ReadPropValue(target, *prop);
    return;
  }
  // A defined property: the object's DefineProperties reads it when named.
  FPropName = last;
  // DefineProperties calls back into DefineProperty or DefineBinaryProperty for each candidate,
  // and those compare with FPropName and set this flag. If it is still false afterwards, nobody
  // consumed the value and reading cannot go on.
  FHandled = false;
  target->DefineProperties(this);
  FPropName.clear();
  if (!FHandled) throw EReadError(QStringLiteral("Property %1 does not exist").arg(fullName));
}

void TReader::ReadPropValue(TPersistent* instance, const TPropInfo& prop) {
  switch (prop.PropType->Kind) {
    case tkInteger:
    case tkInt64: {
      const Int64 v = ReadInteger();
      // Checked before the setter runs, so a refused number does not reach the object.
      CheckPropertyRange(prop, Extended(v));
      SetOrdProp(instance, prop, v);
      return;
    }
    case tkChar:
    case tkWChar:
      SetOrdProp(instance, prop, ReadChar().unicode());
      return;
    case tkEnumeration: {
      const String ident = ReadIdent();
      const Int64 v = GetEnumValue(prop.PropType, ident);
      // A negative result is treated as an unknown name.
      if (v < 0) InvalidValue();
      SetOrdProp(instance, prop, v);
      return;
    }
    case tkSet:
      SetOrdProp(instance, prop, ReadSet());
      return;
    case tkFloat: {
      const Extended v = ReadFloat();
      CheckPropertyRange(prop, v);
      SetFloatProp(instance, prop, v);
      return;
    }
    case tkString:
    case tkLString:
    case tkWString:
    case tkUString:
      SetStrProp(instance, prop, ReadString());
      return;
    case tkClass: {
      // The tag decides the form: a collection is read in place into the object the property
      // already holds, while anything else must be an identifier.
      if (NextValue() == vaCollection) {
        auto* coll = dynamic_cast<TCollection*>(GetObjectProp(instance, prop));
        if (!coll) InvalidValue();
        ReadCollection(coll);
        return;
      }
      const String ref = ReadIdent();
      if (ref.compare(QLatin1String("nil"), Qt::CaseInsensitive) == 0) {
        if (prop.Writable()) SetObjectProp(instance, prop, nullptr);
        return;
      }
      // The named component may not have been read yet, so the assignment waits for
      // FixupReferences. The instance and the property information are kept as plain pointers and
      // must stay valid until then.
      FFixups.push_back({instance, &prop, ref});
      return;
    }
    case tkMethod: {
      // Read before the root is tested, so the stream moves past the name even when there is
      // nothing to bind it to.
      const String name = ReadIdent();
      TObject* data = FRoot ? static_cast<TObject*>(FRoot) : nullptr;
      if (data) SetMethodProp(instance, prop, TMethod{data, name});
      return;
    }
    default:
      // Kinds without a case still have their value consumed, which keeps the stream at the next
      // property name.
      SkipValue();
  }
}

void TReader::FixupReferences() {
  std::vector<Fixup> fixups;
  // Takes the list out first, so the reader's own list is empty while setters run, and a second
  // call does not repeat these assignments.
  fixups.swap(FFixups);
  for (const Fixup& f : fixups) {
    TComponent* target = FindReferenceComponent(FRoot, f.Name);
    // A name that cannot be resolved, or a property that cannot be written, leaves the current
    // value in place.
    if (target && f.Prop->Writable()) SetObjectProp(f.Instance, *f.Prop, target);
  }
}

void TReader::DefineProperty(const String& name, const TReaderProc& read, const TWriterProc&,
                             bool) {
  // Called for every property the object defines, so all but the one named in the stream return
  // here. Once one has matched, later candidates with the same name are ignored.
  if (FHandled || !read || FPropName.compare(name, Qt::CaseInsensitive) != 0) return;
  // The callback must consume exactly one value, because the next property name is read from where
  // it stops.
  read(*this);
  FHandled = true;
}

void TReader::DefineBinaryProperty(const String& name, const TStreamProc& read, const TStreamProc&,
                                   bool) {
  if (FHandled || !read || FPropName.compare(name, Qt::CaseInsensitive) != 0) return;
  // The block is read in full before the callback sees it, so the main stream ends up behind the
  // value however much of it the callback uses.
  const QByteArray bytes = ReadBinary();
  TMemoryStream data;
  data.WriteBytes(bytes);
  // The callback has to start at the first byte, not at the position left by filling the stream.
  data.SetPosition(0);
  read(data);
  FHandled = true;
}

}  // namespace rtl
