// The script engine's small XML model: it carries the language grammars, the
// intermediate program and the script type tree. An element keeps its
// attributes as one raw text (values encoded, see `EncodeXMLValue`) and looks
// them up by searching that text; character data between tags is not kept.
//
// Trees may be arbitrarily deep (an intermediate program loaded from a
// stream is outside input), so copying, freeing, reading and writing walk
// them without recursion.
#pragma once

#include <QByteArrayView>
#include <memory>
#include <utility>
#include <vector>

#include "platform/rtl/classes.h"
#include "platform/rtl/streams.h"
#include "platform/rtl/ustring.h"

namespace sc {

using rtl::String;

// An attribute value as it stands in the attribute text: line feed, carriage
// return, the double quote, "<", ">" and "&" become decimal character
// references ("&#34;" and so on), so every value reads back unchanged.
String EncodeXMLValue(const String& value);
// The value of an attribute text: each decimal character reference becomes
// its character and "&quot;" a double quote; other entities stay as written.
String DecodeXMLValue(const String& text);

// Equal ignoring case under the program's one folding rule, compared
// character by character without making folded copies.
bool SameTextFolded(QStringView a, QStringView b);

class TscXMLDocument;

// Elements and documents are runtime objects, so scripts can make, walk and
// free them like any other object.
class TscXMLItem : public rtl::TObject {
  RTL_CLASS(TscXMLItem)
 public:
  TscXMLItem() = default;
  // Frees the children and leaves the parent's list.
  ~TscXMLItem() override;

  // A new empty child at the end.
  TscXMLItem* Add();
  // Appends (inserts) an element, first taking it out of its old parent's list.
  void AddItem(TscXMLItem* item);
  void InsertItem(int index, TscXMLItem* item);
  // Frees all children.
  void Clear();

  // Index of the first child of that name (ignoring case), or -1.
  int Find(const String& name) const;
  // That child, or a new empty child of that name added at the end.
  TscXMLItem* FindItem(const String& name);
  int IndexOf(const TscXMLItem* item) const;
  // The topmost ancestor (this element when it has no parent).
  TscXMLItem* Root();

  // The decoded value of an attribute (names compared ignoring case), or
  // empty text when there is none.
  String Prop(const String& name) const;
  bool PropExists(const String& name) const;
  // Replaces the attribute in place, or appends it at the end of the text.
  void SetProp(const String& name, const String& value);

  // Clears this element, then deep-copies name, attribute text, data and all
  // descendants of `item`; a null `item` only clears.
  void Assign(const TscXMLItem* item);

  int Count() const { return int(FItems.size()); }
  TscXMLItem* Items(int index) const { return FItems.at(size_t(index)); }
  const String& Name() const { return FName; }
  void SetName(const String& name) { FName = name; }
  // The raw attribute text, values encoded.
  const String& Text() const { return FText; }
  void SetText(const String& text) { FText = text; }
  TscXMLItem* Parent() const { return FParent; }
  // Leaves the old parent's list and records the new parent without adding
  // this element to its list.
  void SetParent(TscXMLItem* parent);

  // Free for the caller's use.
  void* Data = nullptr;
  // The document whose root this element is, or nullptr.
  const TscXMLDocument* OwnerDocument() const { return FDocument; }

 private:
  void Detach();
  // Start of the attribute's name in FText, or -1 when absent; also where
  // its value starts and ends and the index just past its closing quote.
  qsizetype FindProp(const String& name, qsizetype* valueStart, qsizetype* valueEnd,
                     qsizetype* end) const;

  String FName;
  String FText;
  std::vector<TscXMLItem*> FItems;
  TscXMLItem* FParent = nullptr;
  const TscXMLDocument* FDocument = nullptr;
  friend class TscXMLDocument;
};

class TscXMLDocument : public rtl::TObject {
  RTL_CLASS(TscXMLDocument)
 public:
  TscXMLDocument();
  ~TscXMLDocument() override;

  // Clears the root's children.
  void Clear();
  // Raise rtl::Exception "Invalid file format" on malformed input;
  // what was read up to the error stays in the tree.
  void LoadFromStream(rtl::TStream& stream);
  void SaveToStream(rtl::TStream& stream) const;
  void LoadFromFile(const String& fileName);
  void SaveToFile(const String& fileName) const;

  TscXMLItem* Root() const { return FRoot.get(); }
  // Write with two blanks of indentation per level and a line break after
  // each tag; otherwise everything goes on one line.
  bool AutoIndent = false;

 private:
  std::unique_ptr<TscXMLItem> FRoot;
};

// Reads one document's elements tag by tag through a 4096-byte buffer. When
// it is freed, the stream stands just after the last byte it consumed.
class TscXMLReader {
 public:
  explicit TscXMLReader(rtl::TStream& stream);
  ~TscXMLReader();
  TscXMLReader(const TscXMLReader&) = delete;
  TscXMLReader& operator=(const TscXMLReader&) = delete;

  // The first tag must be the "?xml" declaration.
  void ReadHeader();
  // Reads the next element with all its descendants into `root`.
  void ReadRootItem(TscXMLItem& root);

  rtl::Int64 Position() const { return FPosition; }
  rtl::Int64 Size() const { return FSize; }

 private:
  enum class Tag { None, Element, Empty, Closing };
  // Reads the next tag (comments skipped); None at the end of the stream.
  Tag ReadTag(String& name, String& text);
  bool Fill();
  // Reads up to one of the two stop bytes, appending what comes before it to
  // `out`; returns the stop byte, consumed, or 0 at the end of the stream.
  char ReadUntil(QByteArray* out, char stop1, char stop2);
  // The element name of those bytes, shared with the tags of that name
  // read before.
  String NameOf(QByteArrayView bytes);

  rtl::TStream& FStream;
  QByteArray FTag;
  // The first names read with their bytes: a document uses a few dozen.
  static constexpr size_t kKeptNames = 64;
  std::vector<std::pair<QByteArray, String>> FNames;
  char FBuffer[4096];
  int FBufPos = 0;
  int FBufEnd = 0;
  rtl::Int64 FPosition = 0;
  rtl::Int64 FSize = 0;
};

// Writes elements to a stream through an output buffer.
class TscXMLWriter {
 public:
  explicit TscXMLWriter(rtl::TStream& stream);
  // Writes out what is still buffered.
  ~TscXMLWriter();
  TscXMLWriter(const TscXMLWriter&) = delete;
  TscXMLWriter& operator=(const TscXMLWriter&) = delete;

  void WriteHeader();
  void WriteRootItem(const TscXMLItem& root);
  void Flush();

  bool AutoIndent = false;

 private:
  void WriteLine(const QByteArray& line, int level);

  rtl::TStream& FStream;
  QByteArray FBuffer;
};

}  // namespace sc
