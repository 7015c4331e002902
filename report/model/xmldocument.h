// The report library's XML object model: an element tree, a document that
// can leave marked elements of a large file on disk, and the buffered reader
// and writer of the library's narrow XML dialect.
//
// Attributes of an element are kept as one raw text (escapes included) and
// reached through GetProp/SetProp; character data between tags is written
// (`Value`) but never read back.
#pragma once

#include <QHash>
#include <QStringView>
#include <memory>
#include <vector>

#include "platform/rtl/exceptions.h"
#include "platform/rtl/streams.h"
#include "platform/rtl/ustring.h"
#include "report/model/modelfwd.h"
#include "report/model/threadkept.h"

namespace rtl {
class Variant;
}

namespace rpt {

using rtl::Int64;
using rtl::String;

// Every format error of a report XML document; the message is always
// "Invalid file format".
class TrptInvalidXMLException : public rtl::Exception {
 public:
  TrptInvalidXMLException();
};

class TrptXMLItem {
 public:
  TrptXMLItem();
  // Frees the children and leaves the parent's list.
  ~TrptXMLItem();
  TrptXMLItem(const TrptXMLItem&) = delete;
  TrptXMLItem& operator=(const TrptXMLItem&) = delete;
  // Elements are made and freed by the hundred thousand while pages are
  // prepared and read back: they live in slots of a pool (slotpool.h).
  static void* operator new(std::size_t size);
  static void operator delete(void* p, std::size_t size) noexcept;

  // A new empty child appended last (with the given name).
  TrptXMLItem* Add();
  TrptXMLItem* Add(const String& name);
  // Appends an existing element, taking it from its former parent (or, for
  // an element without parent, taking over ownership of it). Raises
  // rtl::EInvalidOperation for the element itself, its ancestors and the
  // root of a document.
  void AddItem(TrptXMLItem* item);
  void InsertItem(int index, TrptXMLItem* item);
  // Index of the first child named `name` (ignoring case), -1 when none.
  int Find(const String& name) const;
  // The first child named `name`; appended when there is none.
  TrptXMLItem* FindItem(const String& name);
  int IndexOf(const TrptXMLItem* item) const;
  // The topmost ancestor.
  TrptXMLItem* Root();
  // Frees all children; an unloadable element is no longer loaded.
  void Clear();

  int Count() const { return FItems ? int(FItems->size()) : 0; }
  TrptXMLItem* Items(int index) const { return (*FItems)[size_t(index)].get(); }
  TrptXMLItem* Parent() const { return FParent; }

  // Attribute access on `Text` (names ignore case).
  String GetProp(const String& name) const;
  void SetProp(const String& name, const String& value);
  bool PropExists(const String& name) const;
  void DeleteProp(const String& name);
  String Prop(const String& name) const { return GetProp(name); }

  const String& Name() const { return FName; }
  void SetName(const String& name) {
    Touch();
    FName = name;
  }
  const String& Text() const { return FText; }
  void SetText(const String& text) {
    Touch();
    FText = text;
  }
  const String& Value() const { return FValue; }
  void SetValue(const String& value) {
    Touch();
    FValue = value;
  }

  void* Data = nullptr;
  Int64 Offset = 0;
  bool Loaded = true;
  bool Modified = false;
  bool Unloadable = false;

 private:
  friend class TrptXMLDocument;
  friend class TrptXMLReader;

  // Finds " NAME=\"" in the text (an imagined blank before the start);
  // returns the index of the name or -1.
  int FindPropName(const String& name) const;
  std::unique_ptr<TrptXMLItem> DetachChild(TrptXMLItem* item);
  // Add without Touch: the reader's way of building what it reads.
  TrptXMLItem* AddChild();
  // Marks the element and its ancestors as changed: none of them is the
  // same as its copy in a stream any more.
  void Touch() {
    for (TrptXMLItem* e = this; e; e = e->FParent) e->FSameAsStream = false;
  }

  std::unique_ptr<std::vector<std::unique_ptr<TrptXMLItem>>> FItems;
  TrptXMLItem* FParent = nullptr;
  String FName;
  String FText;
  String FValue;
  // Where an unloaded element's text lives: the stream of a partial load or
  // the document's own temporary file.
  bool FInTempFile = false;
  // A loaded element read back from its stream and not changed since: its
  // copy at `Offset` still holds all of it, so unloading it writes nothing.
  bool FSameAsStream = false;
  bool FDocumentRoot = false;
};

// Reads tags through a buffer that grows as the reading goes on (a small
// element read back costs a small read, a whole document few large ones),
// or straight from the bytes of a memory stream. On destruction the stream is left right behind the
// last byte consumed.
class TrptXMLReader {
 public:
  explicit TrptXMLReader(rtl::TStream& stream);
  ~TrptXMLReader();
  TrptXMLReader(const TrptXMLReader&) = delete;
  TrptXMLReader& operator=(const TrptXMLReader&) = delete;

  // Reads the "?xml" header and decides `OldFormat`.
  void ReadHeader();
  // Reads one element and its subtree into `item`; raises when the data
  // ends before that element is closed (or holds none).
  void ReadRootItem(TrptXMLItem* item, bool readChildren = true);
  [[noreturn]] void RaiseException();

  Int64 Position() const { return FBufferPos + FIndex; }
  void SetPosition(Int64 value);
  Int64 Size() const { return FSize; }
  bool OldFormat = false;

 private:
  // The first fill of the buffer reads this much, each later one twice the
  // one before, up to kMaxBufferSize.
  static constexpr int kFirstBufferSize = 64 * 1024;
  static constexpr int kMaxBufferSize = 4 * 1024 * 1024;
  // The most bytes of a memory stream one fill takes in (positions in the
  // window are ints).
  static constexpr Int64 kMemoryWindow = 1 << 30;

  // Reads the next tag; false at the end of the data outside a tag.
  bool ReadTag();
  bool FillBuffer();
  // Splits the collected tag into its name, returned as the text the
  // reader keeps for that name (valid up to the next tag split), and its
  // attribute text.
  const String& SplitTag(String& text);

  rtl::TStream& FStream;
  Int64 FSize = 0;
  Int64 FBufferPos = 0;  // stream position of FBuffer[0]
  int FIndex = 0;
  int FEnd = 0;
  std::unique_ptr<char[]> FBuffer;
  int FBufferSize = 0;
  // Where the stream stands after the last fill, so that a fill seeks only
  // after SetPosition; -1 when not known.
  Int64 FStreamPos = -1;
  QByteArray FMemory;           // the bytes of a memory stream, shared
  const char* FData = nullptr;  // the bytes FIndex and FEnd count in
  QByteArray FTag;              // the collected bytes of the last tag
  // The texts of the ASCII names read so far, each shared by the elements
  // of its name; names past the first kNames kinds, and names beyond ASCII,
  // are made for each element in FOtherName.
  static constexpr size_t kNames = 64;
  std::vector<String> FNames;
  String FOtherName;
  size_t FLastName = 0;  // index in FNames of the last name read
};

// Writes elements as UTF-8 through a buffer flushed past 4,096 bytes.
class TrptXMLWriter {
 public:
  explicit TrptXMLWriter(rtl::TStream& stream);
  ~TrptXMLWriter();
  TrptXMLWriter(const TrptXMLWriter&) = delete;
  TrptXMLWriter& operator=(const TrptXMLWriter&) = delete;

  void WriteHeader();
  // Writes the element and its subtree, then flushes.
  void WriteRootItem(TrptXMLItem* rootItem);

  bool AutoIndent = false;
  // Reads unloaded elements back while they are written; may be empty.
  TrptXMLDocument* Document = nullptr;

 private:
  void WriteItem(TrptXMLItem* item, int level);
  // Ends the line just put in the buffer: a line break when indenting, and
  // the buffer written out once it holds more than 4,096 bytes.
  void EndLine();
  void Flush();

  // Lines are written out once the buffer holds more than this.
  static constexpr int kFlushSize = 4096;

  rtl::TStream& FStream;
  // Kept by the thread from one writer to the next (a report is saved again
  // and again while it is designed, prepared and copied); one that a long
  // line made large is not kept.
  TThreadKept<QByteArray, 4 * kFlushSize> FBuffer;
};

class TrptXMLDocument {
 public:
  TrptXMLDocument();
  ~TrptXMLDocument();
  TrptXMLDocument(const TrptXMLDocument&) = delete;
  TrptXMLDocument& operator=(const TrptXMLDocument&) = delete;

  void Clear();
  // Reads the whole document; the caller keeps the stream.
  void LoadFromStream(rtl::TStream& stream);
  // Reads the document from a stream the document takes over. With
  // `allowPartialLoading` marked elements stay in the stream until LoadItem;
  // the stream is then kept until the document is cleared or freed.
  void LoadFromStream(std::unique_ptr<rtl::TStream> stream, bool allowPartialLoading);
  void SaveToStream(rtl::TStream& stream);
  // Opens the file (kept open) and loads it partially.
  void LoadFromFile(const String& fileName);
  // Writes through "<fileName>.tmp", replaces the file and loads it again.
  void SaveToFile(const String& fileName);
  // Reads an unloaded element back with its subtree.
  void LoadItem(TrptXMLItem* item);
  // Writes a loaded, unloadable element to the temporary file and drops its
  // children from memory; an element unchanged since it was read back from
  // a stream is not written again, its copy there stays in use.
  void UnloadItem(TrptXMLItem* item);

  TrptXMLItem* Root() const { return FRoot.get(); }
  // The stream unloaded elements come from (the partial load's source).
  rtl::TStream* TempStream() const { return FSourceStream.get(); }
  const String& TempFileName() const { return FTempFileName; }

  bool AutoIndent = false;
  bool OldVersion = false;
  String TempDir;

 private:
  void NewRoot();
  void ReleaseTempStream();
  void CreateTempFile();

  std::unique_ptr<TrptXMLItem> FRoot;
  std::unique_ptr<rtl::TStream> FSourceStream;  // kept from a partial load
  std::unique_ptr<rtl::TStream> FTempStream;    // the temporary file
  String FTempFileName;
  bool FTempFileCreated = false;
};

// Attribute value escaping shared by every report subsystem.
String rptXMLEncode(const String& s);
// The same escaping, appended to `out`.
void rptAppendXMLEncoded(String& out, QStringView s);
// Reads decimal character references ("&#34;") and the five predefined
// entities (&lt; &gt; &amp; &quot; &apos;); any other "&" stays as it is.
String rptXMLDecode(const String& s);
String rptXMLDecode(QStringView s);
// The attribute text of a variant: integers of 8 to 32 bits in decimal,
// floats and currency by FloatToStr, dates by DateTimeToStr, strings
// encoded, Booleans "1"/"0"; anything else (64-bit integers too) is empty.
String rptVariantToXMLText(const rtl::Variant& value);

}  // namespace rpt
