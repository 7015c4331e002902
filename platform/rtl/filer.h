// Binary property streams: TWriter writes the published and defined
// properties of persistent objects as tagged values, TReader reads them back.
//
// The format is the program's own: a value is a one-byte tag followed by its
// payload (little-endian); a property is its name (length byte + UTF-8)
// followed by its value; a property list ends with a vaNull tag. Sub-objects
// are written as dotted property names ("Pen.Width"), collections as
// vaCollection, a list of items (vaList ... vaNull each) and vaNull.
#pragma once

#include <functional>
#include <vector>

#include "platform/rtl/rtlfwd.h"
#include "platform/rtl/ustring.h"

namespace rtl {

enum TValueType : Byte {
  vaNull,
  vaList,
  vaInt8,
  vaInt16,
  vaInt32,
  vaExtended,
  vaString,
  vaIdent,
  vaFalse,
  vaTrue,
  vaBinary,
  vaSet,
  vaLString,
  vaNil,
  vaCollection,
  vaSingle,
  vaCurrency,
  vaDate,
  vaWString,
  vaInt64,
  vaUTF8String,
  vaDouble
};

using TReaderProc = std::function<void(TReader&)>;
using TWriterProc = std::function<void(TWriter&)>;
using TStreamProc = std::function<void(TStream&)>;

class TFiler {
 public:
  explicit TFiler(TStream& stream);
  virtual ~TFiler();
  TFiler(const TFiler&) = delete;
  TFiler& operator=(const TFiler&) = delete;

  TStream& Stream() const { return FStream; }
  // The component that names references (its owned components by name).
  TComponent* Root() const { return FRoot; }
  void SetRoot(TComponent* root) { FRoot = root; }
  // The object written against: a defined property whose value equals the
  // ancestor's says so through HasData.
  TPersistent* Ancestor() const { return FAncestor; }
  void SetAncestor(TPersistent* ancestor) { FAncestor = ancestor; }

  // Called from TPersistent::DefineProperties.
  virtual void DefineProperty(const String& name, const TReaderProc& read, const TWriterProc& write,
                              bool hasData) = 0;
  virtual void DefineBinaryProperty(const String& name, const TStreamProc& read,
                                    const TStreamProc& write, bool hasData) = 0;

 protected:
  TStream& FStream;
  TComponent* FRoot = nullptr;
  TPersistent* FAncestor = nullptr;
};

class TWriter : public TFiler {
 public:
  explicit TWriter(TStream& stream);

  void WriteValue(TValueType value);
  void WriteInteger(Int64 value);  // the smallest of vaInt8/16/32/64 that holds it
  void WriteBoolean(bool value);
  void WriteFloat(Extended value);
  void WriteDouble(double value);
  void WriteDate(double value);
  void WriteString(const String& value);
  void WriteIdent(const String& ident);
  void WriteChar(QChar value);
  void WriteSet(Int64 bits);
  void WriteBinary(const QByteArray& bytes);
  void WriteListBegin();
  void WriteListEnd();
  void WriteCollection(TCollection* collection);
  // Writes the stored, non-default published properties of `instance` and
  // then its defined properties, without an end marker.
  void WriteProperties(TPersistent* instance);
  void WritePropName(const String& name);

  void DefineProperty(const String& name, const TReaderProc& read, const TWriterProc& write,
                      bool hasData) override;
  void DefineBinaryProperty(const String& name, const TStreamProc& read, const TStreamProc& write,
                            bool hasData) override;

 private:
  void WriteProperty(TPersistent* instance, const TPropInfo& prop);
  void WriteRaw(const void* data, Int64 count);
  void WriteUtf8(const String& text, bool shortForm);

  String FPropPath;  // prefix of sub-object properties ("Pen.")
};

class TReader : public TFiler {
 public:
  explicit TReader(TStream& stream);
  ~TReader() override;

  // The next value's tag without consuming it.
  TValueType NextValue();
  TValueType ReadValue();
  bool EndOfList();
  void ReadListBegin();
  void ReadListEnd();
  void CheckValue(TValueType expected);

  Int64 ReadInteger();
  Int64 ReadInt64() { return ReadInteger(); }
  bool ReadBoolean();
  Extended ReadFloat();
  double ReadDate();
  String ReadString();
  String ReadIdent();
  QChar ReadChar();
  Int64 ReadSet();
  QByteArray ReadBinary();
  void ReadCollection(TCollection* collection);
  // Reads properties into `instance` until the end marker (consumed).
  void ReadProperties(TPersistent* instance);
  // Reads one property (name and value) into `instance`.
  void ReadProperty(TPersistent* instance);
  void SkipValue();

  // Sets the references read so far: each names a component of Root (or a
  // dotted path through owned components). Names not found leave the
  // property as it was.
  void FixupReferences();

  void DefineProperty(const String& name, const TReaderProc& read, const TWriterProc& write,
                      bool hasData) override;
  void DefineBinaryProperty(const String& name, const TStreamProc& read, const TStreamProc& write,
                            bool hasData) override;

 private:
  struct Fixup {
    TObject* Instance;
    const TPropInfo* Prop;
    String Name;
  };
  void ReadRaw(void* data, Int64 count);
  String ReadUtf8(Int64 length);
  Int64 ReadLength(TValueType type);
  void ReadPropValue(TPersistent* instance, const TPropInfo& prop);
  [[noreturn]] void InvalidValue();

  String FPropName;  // the defined property being looked for
  bool FCanHandleExceptions = false;
  bool FHandled = false;
  std::vector<Fixup> FFixups;
};

// Resolves a reference text ("Button1" or "Form1.Panel1.Button1") from `root`.
TComponent* FindReferenceComponent(TComponent* root, const String& path);

}  // namespace rtl
