/*
 * Declares the runtime's base classes to scripts: objects, collections, lists, string lists,
 * streams, components and the engine's XML model. Constructing TFunctions does all the work: it
 * registers the constants and enumerations, then runs the Bind functions, in an order that
 * declares an ancestor before the classes naming it. A script call lands in one of the lambdas,
 * which takes its arguments from the call, forwards to the host object and wraps the answer as a
 * Variant. Handlers that open a file by name check script access first, and file loads also charge
 * script memory before reading.
 */
#include "report/script/bindings/classesrtti.h"

#include <QFileInfo>

#include "platform/rtl/classes.h"
#include "platform/rtl/list.h"
#include "platform/rtl/streams.h"
#include "platform/rtl/stringlist.h"
#include "report/script/bindings/bindingtools.h"
#include "report/script/scriptaccess.h"
#include "report/script/scriptmemory.h"
#include "report/script/scriptobjects.h"
#include "report/script/scriptxml.h"

namespace sc::classesrtti {

using namespace bindings;
using rtl::TObject;

namespace {

// A script string used as a byte buffer: two bytes per character, low byte
// first.
QByteArray BytesOf(const String& text, rtl::Int64 count) {
  // `count` is in bytes, not characters, and is held between 0 and the text's own size. 'AB' is
  // the four bytes 41 00 42 00: a count of 3 gives 41 00 42, a count of 10 gives the four there
  // are, and a negative count gives none.
  const QByteArray all(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
  return all.left(qsizetype(std::max<rtl::Int64>(0, std::min<rtl::Int64>(count, all.size()))));
}

// What a memory stream grows by when `count` bytes are written at its
// position; other streams keep their bytes elsewhere.
void ChargeStreamGrowth(rtl::TStream& stream, rtl::Int64 count) {
  // Bytes that overwrite existing ones cost nothing. With Size 10 and Position 6, writing 8 bytes
  // charges 6 + 8 - 10 = 4, while writing 3 ends at 9, inside the stream, and charges 0. Call it
  // before the write, as the write moves Position and Size.
  if (dynamic_cast<rtl::TMemoryStream*>(&stream))
    ChargeScriptMemory(std::max<rtl::Int64>(0, stream.Position() + count - stream.Size()));
}

// The way back from BytesOf. A character needs two bytes, so an odd count gets a zero as its last
// high byte: 41 00 42 becomes 'AB'. Without it the division would drop the last byte. The
// parameter is taken by value because it may be appended to; the string built from it copies the
// characters.
String TextOf(QByteArray bytes) {
  if (bytes.size() % 2 != 0) bytes.append('\0');
  return String(reinterpret_cast<const QChar*>(bytes.constData()), bytes.size() / 2);
}

// TObject goes first, with an empty ancestor name, because the classes after it in this module
// name it or one of its descendants as their ancestor.
void BindObjects(TscScript* s) {
  BindClass<TObject>(s, String())
      .Constructor(QStringLiteral("constructor Create"),
                   [](TObject* created, TscMethodHelper*) {
                     // A null `created` means the class has no constructor to run. Raising here
                     // reports it at the Create call, instead of handing out a nil that fails
                     // later at its first member call.
                     if (!created) throw rtl::EInvalidOperation(QStringLiteral("Cannot create"));
                     return ObjectValue(created);
                   })
      .Method(QStringLiteral("procedure Free"),
              [](TObject& self, TscMethodHelper*) {
                // The object may be gone after this call, so the handler returns a constant and
                // does not touch `self` again.
                FreeScriptObject(&self);
                return Nothing();
              })
      .Method(QStringLiteral("function ClassName: String"),
              [](TObject& self, TscMethodHelper*) { return Variant(self.ClassName()); });
  BindClass<rtl::TPersistent>(s, QStringLiteral("TObject"))
      .Method(QStringLiteral("procedure Assign(Source: TPersistent)"),
              [](rtl::TPersistent& self, TscMethodHelper* c) {
                // A report object assigned over is cleared and read again.
                CheckNotInUse(&self, "assign to");
                // The cast gives nullptr both for nil and for an object that is no TPersistent, so
                // Assign receives a null source in either case. A value that is no object at all
                // raises in ObjectArg before Assign is reached.
                self.Assign(dynamic_cast<rtl::TPersistent*>(ObjectArg(Arg(c, 0))));
                return Nothing();
              });
  // Items has no setter, so it is declared read-only. As the default property it serves
  // Collection[0] as well as Collection.Items[0]. Its element type is given by name; that class is
  // declared right after this one.
  BindClass<rtl::TCollection>(s, QStringLiteral("TPersistent"))
      .Method(QStringLiteral("procedure Clear"),
              [](rtl::TCollection& self, TscMethodHelper*) {
                self.Clear();
                return Nothing();
              })
      .Property(QStringLiteral("Count"), QStringLiteral("Integer"),
                [](rtl::TCollection& self) { return Variant(self.Count()); })
      .DefaultProperty(QStringLiteral("Items"), QStringLiteral("Integer"),
                       QStringLiteral("TCollectionItem"),
                       [](rtl::TCollection& self, TscMethodHelper* c) {
                         return ObjectValue(self.Items(IntArg(c, 0)));
                       });
  BindClass<rtl::TCollectionItem>(s, QStringLiteral("TPersistent"));
  // Items pass through ObjectArg on the way in and ObjectValue on the way out. So nil is accepted
  // as an item: it reaches the list as nullptr and reads back as 0, while a number such as 5 or a
  // text is refused before the list is called.
  BindClass<rtl::TList>(s, QStringLiteral("TObject"))
      .Method(QStringLiteral("function Add(Item: TObject): Integer"),
              [](rtl::TList& self, TscMethodHelper* c) {
                return Variant(self.Add(ObjectArg(Arg(c, 0))));
              })
      .Method(QStringLiteral("procedure Clear"),
              [](rtl::TList& self, TscMethodHelper*) {
                self.Clear();
                return Nothing();
              })
      .Method(QStringLiteral("procedure Delete(Index: Integer)"),
              [](rtl::TList& self, TscMethodHelper* c) {
                self.Delete(IntArg(c, 0));
                return Nothing();
              })
      .Method(QStringLiteral("function IndexOf(Item: TObject): Integer"),
              [](rtl::TList& self, TscMethodHelper* c) {
                return Variant(self.IndexOf(ObjectArg(Arg(c, 0))));
              })
      .Method(QStringLiteral("procedure Insert(Index: Integer; Item: TObject)"),
              [](rtl::TList& self, TscMethodHelper* c) {
                self.Insert(IntArg(c, 0), ObjectArg(Arg(c, 1)));
                return Nothing();
              })
      .Method(QStringLiteral("function Remove(Item: TObject): Integer"),
              [](rtl::TList& self, TscMethodHelper* c) {
                return Variant(self.Remove(ObjectArg(Arg(c, 0))));
              })
      .Property(QStringLiteral("Count"), QStringLiteral("Integer"),
                [](rtl::TList& self) { return Variant(self.Count()); })
      .DefaultProperty(
          QStringLiteral("Items"), QStringLiteral("Integer"), QStringLiteral("TObject"),
          [](rtl::TList& self, TscMethodHelper* c) {
            return ObjectValue(self.Items(IntArg(c, 0)));
          },
          [](rtl::TList& self, TscMethodHelper* c) {
            // With one index parameter the value written is argument 1: List[2] := Obj arrives as
            // 2 in argument 0 and Obj in argument 1.
            self.SetItems(IntArg(c, 0), ObjectArg(Arg(c, 1)));
            return Nothing();
          });
}

// TStrings carries the members common to string lists; TStringList is declared under it afterwards
// and adds just what concerns sorting, searching and duplicates. A member meant for every string
// list belongs on TStrings.
void BindStrings(TscScript* s) {
  using rtl::TStrings;
  BindClass<TStrings>(s, QStringLiteral("TPersistent"))
      .Constructor(
          QStringLiteral("constructor Create"),
          [](TObject* created, TscMethodHelper*) {
            // Create on a class that cannot be instantiated ends in this message, at the call
            // itself, rather than in a nil reference.
            if (!created)
              throw rtl::EInvalidOperation(QStringLiteral("Cannot create an abstract string list"));
            return ObjectValue(created);
          })
      .Method(QStringLiteral("function Add(const S: string): Integer"),
              [](TStrings& self, TscMethodHelper* c) { return Variant(self.Add(StrArg(c, 0))); })
      .Method(QStringLiteral("function AddObject(const S: string; AObject: TObject): Integer"),
              [](TStrings& self, TscMethodHelper* c) {
                return Variant(self.AddObject(StrArg(c, 0), ObjectArg(Arg(c, 1))));
              })
      .Method(QStringLiteral("procedure Clear"),
              [](TStrings& self, TscMethodHelper*) {
                self.Clear();
                return Nothing();
              })
      .Method(QStringLiteral("procedure Delete(Index: Integer)"),
              [](TStrings& self, TscMethodHelper* c) {
                self.Delete(IntArg(c, 0));
                return Nothing();
              })
      .Method(
          QStringLiteral("function IndexOf(const S: string): Integer"),
          [](TStrings& self, TscMethodHelper* c) { return Variant(self.IndexOf(StrArg(c, 0))); })
      .Method(QStringLiteral("function IndexOfName(const Name: string): Integer"),
              [](TStrings& self, TscMethodHelper* c) {
                return Variant(self.IndexOfName(StrArg(c, 0)));
              })
      .Method(QStringLiteral("function IndexOfObject(AObject: TObject): Integer"),
              [](TStrings& self, TscMethodHelper* c) {
                return Variant(self.IndexOfObject(ObjectArg(Arg(c, 0))));
              })
      .Method(QStringLiteral("procedure Insert(Index: Integer; const S: string)"),
              [](TStrings& self, TscMethodHelper* c) {
                self.Insert(IntArg(c, 0), StrArg(c, 1));
                return Nothing();
              })
      .Method(QStringLiteral(
                  "procedure InsertObject(Index: Integer; const S: string; AObject: TObject)"),
              [](TStrings& self, TscMethodHelper* c) {
                self.InsertObject(IntArg(c, 0), StrArg(c, 1), ObjectArg(Arg(c, 2)));
                return Nothing();
              })
      .Method(QStringLiteral("procedure LoadFromFile(const FileName: string)"),
              [](TStrings& self, TscMethodHelper* c) {
                // The order matters: access is settled before anything about the file is looked
                // up, and the memory is charged before it is taken.
                CheckScriptAccess(TscAccessKind::ReadFile, StrArg(c, 0));
                // Text is held as UTF-16, so a file of one-byte characters doubles in memory: 1000
                // bytes are charged as 2000. QFileInfo gives size 0 for a file that does not
                // exist; the charge is then 0 and the outcome is left to LoadFromFile.
                ChargeScriptMemory(2 * QFileInfo(StrArg(c, 0)).size());
                self.LoadFromFile(StrArg(c, 0));
                return Nothing();
              })
      .Method(QStringLiteral("procedure LoadFromStream(Stream: TStream)"),
              [](TStrings& self, TscMethodHelper* c) {
                // The text 'Stream' is there for the error message: a nil argument raises "Cannot
                // use 'Stream' of a nil object", and an object of another class is named by its
                // class. The check comes before the size is asked for.
                auto& stream = ObjectParam<rtl::TStream>(Arg(c, 0), QStringLiteral("Stream"));
                // What lies before the current position is not counted: a stream of 300 bytes
                // standing at 100 is charged 2 * 200 = 400.
                ChargeScriptMemory(2 * (stream.Size() - stream.Position()));
                self.LoadFromStream(stream);
                return Nothing();
              })
      .Method(QStringLiteral("procedure SaveToFile(const FileName: string)"),
              [](TStrings& self, TscMethodHelper* c) {
                // Asked before the file is opened, since saving can create a file or replace the
                // content of one already there.
                CheckScriptAccess(TscAccessKind::WriteFile, StrArg(c, 0));
                self.SaveToFile(StrArg(c, 0));
                return Nothing();
              })
      .Method(QStringLiteral("procedure Move(CurIndex, NewIndex: Integer)"),
              [](TStrings& self, TscMethodHelper* c) {
                self.Move(IntArg(c, 0), IntArg(c, 1));
                return Nothing();
              })
      .Method(QStringLiteral("procedure SaveToStream(Stream: TStream)"),
              [](TStrings& self, TscMethodHelper* c) {
                self.SaveToStream(ObjectParam<rtl::TStream>(Arg(c, 0), QStringLiteral("Stream")));
                return Nothing();
              })
      .Property(
          QStringLiteral("CommaText"), QStringLiteral("string"),
          [](TStrings& self) { return Variant(ListCommaText(self)); },
          [](TStrings& self, const Variant& v) { self.SetCommaText(TextValue(v)); })
      .Property(QStringLiteral("Count"), QStringLiteral("Integer"),
                [](TStrings& self) { return Variant(self.Count()); })
      .Property(
          QStringLiteral("Text"), QStringLiteral("string"),
          [](TStrings& self) { return Variant(ListText(self)); },
          [](TStrings& self, const Variant& v) { self.SetText(TextValue(v)); })
      .IndexProperty(
          QStringLiteral("Names"), QStringLiteral("Integer"), QStringLiteral("string"),
          [](TStrings& self, TscMethodHelper* c) { return Variant(self.Names(IntArg(c, 0))); })
      .IndexProperty(
          QStringLiteral("Objects"), QStringLiteral("Integer"), QStringLiteral("TObject"),
          [](TStrings& self, TscMethodHelper* c) {
            // A line without an object gives a null pointer, which the script sees as nil.
            return ObjectValue(self.Objects(IntArg(c, 0)));
          },
          [](TStrings& self, TscMethodHelper* c) {
            self.PutObject(IntArg(c, 0), ObjectArg(Arg(c, 1)));
            return Nothing();
          })
      .IndexProperty(
          QStringLiteral("Values"), QStringLiteral("String"), QStringLiteral("string"),
          [](TStrings& self, TscMethodHelper* c) { return Variant(self.Values(StrArg(c, 0))); },
          [](TStrings& self, TscMethodHelper* c) {
            // The index here is a text: Values['a'] := 'b' arrives with the name 'a' in argument 0
            // and the value 'b' in argument 1.
            self.SetValues(StrArg(c, 0), StrArg(c, 1));
            return Nothing();
          })
      .DefaultProperty(
          QStringLiteral("Strings"), QStringLiteral("Integer"), QStringLiteral("string"),
          [](TStrings& self, TscMethodHelper* c) { return Variant(self.Strings(IntArg(c, 0))); },
          [](TStrings& self, TscMethodHelper* c) {
            self.Put(IntArg(c, 0), StrArg(c, 1));
            return Nothing();
          });
  using rtl::TStringList;
  BindClass<TStringList>(s, QStringLiteral("TStrings"))
      .Method(QStringLiteral("function Find(s: String; var Index: Integer): Boolean"),
              [](TStringList& self, TscMethodHelper* c) {
                // Index is a var parameter, so the result goes back in two ways: the position
                // through argument 1 and the hit as the return value. Starting from 0 gives the
                // script a defined number even where Find sets none.
                int index = 0;
                const bool found = self.Find(StrArg(c, 0), index);
                // Written back on a miss too, so the script's variable changes whether or not the
                // text was found.
                c->SetVParam(1, Variant(index));
                return Variant(found);
              })
      .Method(QStringLiteral("procedure Sort"),
              [](TStringList& self, TscMethodHelper*) {
                self.Sort();
                return Nothing();
              })
      .Property(
          QStringLiteral("Duplicates"), QStringLiteral("TDuplicates"),
          [](TStringList& self) { return Variant(int(self.Duplicates())); },
          [](TStringList& self, const Variant& v) {
            // The number is cast as it comes. Scripts get it from the names registered in
            // TFunctions, dupIgnore 0, dupAccept 1 and dupError 2, so that list has to keep the
            // order of the host enumeration; the getter relies on it as well.
            self.SetDuplicates(rtl::TDuplicates(v.AsInteger()));
          })
      .Property(
          QStringLiteral("Sorted"), QStringLiteral("Boolean"),
          [](TStringList& self) { return Variant(self.Sorted()); },
          [](TStringList& self, const Variant& v) { self.SetSorted(v.AsBoolean()); });
}

// Scripts have no byte type here, so a string serves as the buffer of Read and Write, two bytes to
// a character, while counts, positions and sizes stay in bytes. These numbers go out through
// Int64Value, so a size beyond 32 bits is not cut.
void BindStreams(TscScript* s) {
  using rtl::TStream;
  BindClass<TStream>(s, QStringLiteral("TObject"))
      .Method(QStringLiteral("function Read(var Buffer: string; Count: Longint): Longint"),
              [](TStream& self, TscMethodHelper* c) {
                // A negative count reads nothing. Fewer bytes than asked for may come back, for
                // instance near the end of a file, so the return value is taken from the bytes
                // received and not from `Count`.
                const QByteArray bytes = self.ReadBytes(std::max<rtl::Int64>(0, Int64Arg(c, 1)));
                // The script's string is replaced as a whole. After 5 bytes it holds 3 characters,
                // the last one padded, while the function returns 5; a script that needs the exact
                // length has to use the result.
                c->SetVParam(0, Variant(TextOf(bytes)));
                return Int64Value(bytes.size());
              })
      .Method(QStringLiteral("function Write(Buffer: string; Count: Longint): Longint"),
              [](TStream& self, TscMethodHelper* c) {
                const QByteArray bytes = BytesOf(StrArg(c, 0), Int64Arg(c, 1));
                // Charged by the bytes that will really be written, after BytesOf has cut them to
                // the text: Write('AB', 1000) counts as 4.
                ChargeStreamGrowth(self, bytes.size());
                return Int64Value(self.WriteBytes(bytes));
              })
      .Method(QStringLiteral("function Seek(Offset: Longint; Origin: Word): Longint"),
              [](TStream& self, TscMethodHelper* c) {
                // Origin is passed on as a number; the constants soFromBeginning, soFromCurrent
                // and soFromEnd registered in TFunctions are 0, 1 and 2.
                return Int64Value(self.Seek(Int64Arg(c, 0), IntArg(c, 1)));
              })
      .Method(QStringLiteral("function CopyFrom(Source: TStream; Count: Longint): Longint"),
              [](TStream& self, TscMethodHelper* c) {
                auto& source = ObjectParam<TStream>(Arg(c, 0), QStringLiteral("Source"));
                const rtl::Int64 count = Int64Arg(c, 1);
                // A count of 0 or less is charged as the whole source, whatever its position: with
                // a source of 500 bytes and an empty memory stream as the target that makes 500.
                // The charge depends on the target's kind, not the source's; a file stream as the
                // target costs nothing.
                ChargeStreamGrowth(self, count > 0 ? count : source.Size());
                return Int64Value(self.CopyFrom(source, count));
              })
      .Property(
          QStringLiteral("Position"), QStringLiteral("Longint"),
          [](TStream& self) { return Int64Value(self.Position()); },
          [](TStream& self, const Variant& v) { self.SetPosition(v.AsInt64()); })
      .Property(QStringLiteral("Size"), QStringLiteral("Longint"),
                [](TStream& self) { return Int64Value(self.Size()); });
  BindClass<rtl::TFileStream>(s, QStringLiteral("TStream"))
      .Constructor(QStringLiteral("constructor Create(Filename: String; Mode: Word)"),
                   [](TObject* created, TscMethodHelper* c) {
                     // Done before anything that can raise, so that the unused object is not
                     // leaked when a check below refuses. Deleting a null pointer does nothing, so
                     // a class without a default constructor passes here too.
                     delete created;  // a file stream is made with its file only
                     // Opened for reading, it reads; any other mode writes (creating
                     // truncates the file), and reading and writing asks both.
                     const String name = StrArg(c, 0);
                     const auto mode = rtl::Word(IntArg(c, 1));
                     // Compared with all of the constant's bits, as a plain non-zero test would
                     // also take a mode that shares just some of them for a creating one.
                     const bool create = (mode & rtl::fmCreate) == rtl::fmCreate;
                     // The two lowest bits tell how the file is opened. The share constants 16, 32
                     // and 64 lie above them and drop out of the mask: fmOpenRead + 32 is still
                     // plain reading and asks for read access alone.
                     if (!create && (mode & 3) != rtl::fmOpenWrite)
                       CheckScriptAccess(TscAccessKind::ReadFile, name);
                     if (create || (mode & 3) != rtl::fmOpenRead)
                       CheckScriptAccess(TscAccessKind::WriteFile, name);
                     // The file is opened here, after the checks its mode calls for. The new
                     // stream is handed straight to the script and no pointer to it is kept.
                     return ObjectValue(new rtl::TFileStream(name, mode));
                   });
  using rtl::TMemoryStream;
  BindClass<TMemoryStream>(s, QStringLiteral("TStream"))
      .Method(QStringLiteral("procedure Clear"),
              [](TMemoryStream& self, TscMethodHelper*) {
                self.Clear();
                return Nothing();
              })
      .Method(QStringLiteral("procedure LoadFromStream(Stream: TStream)"),
              [](TMemoryStream& self, TscMethodHelper* c) {
                auto& stream = ObjectParam<TStream>(Arg(c, 0), QStringLiteral("Stream"));
                // Bytes stay bytes here, so there is no doubling as for a string list, and the
                // charge covers the stream's whole size rather than what follows its position.
                ChargeScriptMemory(stream.Size());
                self.LoadFromStream(stream);
                return Nothing();
              })
      .Method(QStringLiteral("procedure LoadFromFile(Filename: String)"),
              [](TMemoryStream& self, TscMethodHelper* c) {
                CheckScriptAccess(TscAccessKind::ReadFile, StrArg(c, 0));
                ChargeScriptMemory(2 * QFileInfo(StrArg(c, 0)).size());
                self.LoadFromFile(StrArg(c, 0));
                return Nothing();
              })
      .Method(QStringLiteral("procedure SaveToStream(Stream: TStream)"),
              [](TMemoryStream& self, TscMethodHelper* c) {
                self.SaveToStream(ObjectParam<TStream>(Arg(c, 0), QStringLiteral("Stream")));
                return Nothing();
              })
      .Method(QStringLiteral("procedure SaveToFile(Filename: String)"),
              [](TMemoryStream& self, TscMethodHelper* c) {
                // As with string lists, the check has to precede the save, which may overwrite an
                // existing file.
                CheckScriptAccess(TscAccessKind::WriteFile, StrArg(c, 0));
                self.SaveToFile(StrArg(c, 0));
                return Nothing();
              });
}

// The script engine's own XML model: elements with attributes (Prop),
// an integer slot (Data) and children, and documents read from and written
// to streams and files.
void BindXML(TscScript* s) {
  BindClass<TscXMLItem>(s, QStringLiteral("TObject"))
      .Constructor(QStringLiteral("constructor Create"),
                   [](TObject* created, TscMethodHelper*) { return ObjectValue(created); })
      .Method(QStringLiteral("procedure Free"),
              [](TscXMLItem& self, TscMethodHelper*) {
                // A document holds its root and frees it itself. Deleting the root from a script
                // would leave the document with a dangling pointer and lead to a second delete, so
                // this is refused; the script has to free the document instead.
                if (self.OwnerDocument())
                  throw rtl::EInvalidOperation(
                      QStringLiteral("The root of a document is freed with its document"));
                // Reached by items that report no owning document. `self` is invalid from here on,
                // so nothing of it may be read afterwards.
                delete &self;
                return Nothing();
              })
      .Method(QStringLiteral("procedure AddItem(Item: TscXMLItem)"),
              [](TscXMLItem& self, TscMethodHelper* c) {
                // The member's name goes into the error text: AddItem(nil) raises "Cannot use
                // 'AddItem' of a nil object" before the element is changed.
                self.AddItem(&ObjectParam<TscXMLItem>(Arg(c, 0), QStringLiteral("AddItem")));
                return Nothing();
              })
      .Method(QStringLiteral("procedure Clear"),
              [](TscXMLItem& self, TscMethodHelper*) {
                self.Clear();
                return Nothing();
              })
      .Method(QStringLiteral("procedure InsertItem(Index: Integer; Item: TscXMLItem)"),
              [](TscXMLItem& self, TscMethodHelper* c) {
                self.InsertItem(IntArg(c, 0),
                                &ObjectParam<TscXMLItem>(Arg(c, 1), QStringLiteral("InsertItem")));
                return Nothing();
              })
      .Method(QStringLiteral("function Add: TscXMLItem"),
              [](TscXMLItem& self, TscMethodHelper*) { return ObjectValue(self.Add()); })
      .Method(QStringLiteral("function Find(const Name: String): Integer"),
              [](TscXMLItem& self, TscMethodHelper* c) { return Variant(self.Find(StrArg(c, 0))); })
      .Method(QStringLiteral("function FindItem(const Name: String): TscXMLItem"),
              [](TscXMLItem& self, TscMethodHelper* c) {
                // Find answers with an integer, this one with the element itself; a null result
                // would reach the script as nil.
                return ObjectValue(self.FindItem(StrArg(c, 0)));
              })
      .Method(QStringLiteral("function Root: TscXMLItem"),
              [](TscXMLItem& self, TscMethodHelper*) { return ObjectValue(self.Root()); })
      .Property(
          QStringLiteral("Data"), QStringLiteral("Integer"),
          [](TscXMLItem& self) {
            // Data is a pointer-sized slot that these handlers use as a plain integer and do not
            // dereference. Going through intptr_t keeps the conversion legal where pointers are
            // wider than 32 bits; the narrowing then takes the low 32 bits.
            return Variant(rtl::Integer(reinterpret_cast<intptr_t>(self.Data)));
          },
          [](TscXMLItem& self, const Variant& v) {
            // Widening keeps the sign, so -1 fills the whole slot with ones and reads back as -1.
            self.Data = reinterpret_cast<void*>(intptr_t(v.AsInteger()));
          })
      .Property(QStringLiteral("Count"), QStringLiteral("Integer"),
                [](TscXMLItem& self) { return Variant(self.Count()); })
      .Property(
          QStringLiteral("Name"), QStringLiteral("String"),
          [](TscXMLItem& self) { return Variant(self.Name()); },
          [](TscXMLItem& self, const Variant& v) { self.SetName(v.AsString()); })
      .Property(QStringLiteral("Parent"), QStringLiteral("TscXMLItem"),
                [](TscXMLItem& self) { return ObjectValue(self.Parent()); })
      .Property(
          QStringLiteral("Text"), QStringLiteral("String"),
          [](TscXMLItem& self) { return Variant(self.Text()); },
          [](TscXMLItem& self, const Variant& v) { self.SetText(v.AsString()); })
      .DefaultProperty(
          QStringLiteral("Items"), QStringLiteral("Integer"), QStringLiteral("TscXMLItem"),
          [](TscXMLItem& self, TscMethodHelper* c) {
            const int i = IntArg(c, 0);
            // The range is tested before Items is called, so a bad index gives the script an error
            // with the number in it. An element without children has Count 0 and so refuses index
            // 0 too.
            if (i < 0 || i >= self.Count())
              throw rtl::EListError(QStringLiteral("List index out of bounds (%1)").arg(i));
            return ObjectValue(self.Items(i));
          })
      .IndexProperty(
          QStringLiteral("Prop"), QStringLiteral("String"), QStringLiteral("String"),
          [](TscXMLItem& self, TscMethodHelper* c) { return Variant(self.Prop(StrArg(c, 0))); },
          [](TscXMLItem& self, TscMethodHelper* c) {
            self.SetProp(StrArg(c, 0), StrArg(c, 1));
            return Nothing();
          });
  // A document is worked on through Root, which gives its top element; the elements below are
  // reached from there with the TscXMLItem members.
  BindClass<TscXMLDocument>(s, QStringLiteral("TObject"))
      .Constructor(QStringLiteral("constructor Create"),
                   [](TObject* created, TscMethodHelper*) { return ObjectValue(created); })
      .Method(
          QStringLiteral("procedure SaveToStream(Stream: TStream)"),
          [](TscXMLDocument& self, TscMethodHelper* c) {
            self.SaveToStream(ObjectParam<rtl::TStream>(Arg(c, 0), QStringLiteral("SaveToStream")));
            return Nothing();
          })
      .Method(QStringLiteral("procedure LoadFromStream(Stream: TStream)"),
              [](TscXMLDocument& self, TscMethodHelper* c) {
                self.LoadFromStream(
                    ObjectParam<rtl::TStream>(Arg(c, 0), QStringLiteral("LoadFromStream")));
                return Nothing();
              })
      .Method(QStringLiteral("procedure SaveToFile(const FileName: String)"),
              [](TscXMLDocument& self, TscMethodHelper* c) {
                CheckScriptAccess(TscAccessKind::WriteFile, StrArg(c, 0));
                self.SaveToFile(StrArg(c, 0));
                return Nothing();
              })
      .Method(QStringLiteral("procedure LoadFromFile(const FileName: String)"),
              [](TscXMLDocument& self, TscMethodHelper* c) {
                // Same order as for string lists: access, then the charge of twice the file's
                // size, then the load.
                CheckScriptAccess(TscAccessKind::ReadFile, StrArg(c, 0));
                ChargeScriptMemory(2 * QFileInfo(StrArg(c, 0)).size());
                self.LoadFromFile(StrArg(c, 0));
                return Nothing();
              })
      .Property(QStringLiteral("Root"), QStringLiteral("TscXMLItem"),
                [](TscXMLDocument& self) { return ObjectValue(self.Root()); });
}

}  // namespace

// The order of the calls is a rule to keep. BindObjects declares TObject and TPersistent, which
// the later classes name as ancestors, and the enumerations are registered before BindStrings uses
// TDuplicates as a property type. A new class goes after its ancestor.
TFunctions::TFunctions(TscScript* script) : TscRTTIModule(script) {
  // The open modes come from the runtime's own constants, so scripts and the TFileStream
  // constructor agree on them. The share and seek values are written out as numbers and must match
  // what TFileStream and Seek expect.
  AddConsts(script, QStringLiteral("Integer"),
            {{"fmCreate", rtl::fmCreate},
             {"fmOpenRead", rtl::fmOpenRead},
             {"fmOpenWrite", rtl::fmOpenWrite},
             {"fmOpenReadWrite", rtl::fmOpenReadWrite},
             {"fmShareExclusive", 16},
             {"fmShareDenyWrite", 32},
             {"fmShareDenyNone", 64},
             {"soFromBeginning", 0},
             {"soFromCurrent", 1},
             {"soFromEnd", 2}});
  // Names are numbered from 0 in the order listed, so inserting or swapping one changes the values
  // that scripts pass.
  script->AddEnum(QStringLiteral("TDuplicates"), QStringLiteral("dupIgnore, dupAccept, dupError"));
  script->AddEnum(QStringLiteral("TPrinterOrientation"), QStringLiteral("poPortrait, poLandscape"));
  BindObjects(script);
  BindStrings(script);
  BindStreams(script);
  // Needs TPersistent from BindObjects. Owner is given no setter, and a component without an owner
  // reads as nil.
  BindClass<rtl::TComponent>(script, QStringLiteral("TPersistent"))
      .Constructor(QStringLiteral("constructor Create(AOwner: TComponent)"),
                   [](TObject* created, TscMethodHelper*) { return ObjectValue(created); })
      .Property(QStringLiteral("Owner"), QStringLiteral("TComponent"),
                [](rtl::TComponent& self) { return ObjectValue(self.Owner()); });
  // The XML classes descend from TObject and take TStream arguments; both have been declared by
  // this point.
  BindXML(script);
}

}  // namespace sc::classesrtti
