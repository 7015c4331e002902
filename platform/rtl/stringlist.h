// String lists: the abstract `TStrings` and the concrete `TStringList`.
//
// Lines carry an optional object pointer. Lines of the form name=value are
// reached through Names/Values. Loading text detects its encoding (byte-order
// mark, BOM-less UTF-8, otherwise the ANSI code page); saving writes the
// encoding the list was loaded with, or the one asked for.
//
// A list is a metered store (storemeter.h): a meter counting on the thread
// is asked before a line is added or made longer.
#pragma once

#include <functional>
#include <vector>

#include "platform/rtl/classes.h"
#include "platform/rtl/codepage.h"
#include "platform/rtl/listnameindex.h"
#include "platform/rtl/rtlfwd.h"
#include "platform/rtl/storemeter.h"
#include "platform/rtl/ustring.h"

namespace rtl {

enum TDuplicates { dupIgnore, dupAccept, dupError };

using TStringsNotifyEvent = std::function<void(TObject* sender)>;

class TStrings : public TPersistent, public TMeteredStore {
  RTL_CLASS(TStrings)
 public:
  TStrings();
  ~TStrings() override;

  // The lines' texts and what the list keeps for each.
  qint64 HeldBytes(std::unordered_set<const void*>& seen) const override;

  // ---- the primitive operations a concrete list provides
  virtual int Count() const = 0;
  virtual String Get(int index) const = 0;
  virtual void Put(int index, const String& s);
  virtual TObject* GetObject(int index) const;
  virtual void PutObject(int index, TObject* object);
  virtual void Insert(int index, const String& s) = 0;
  virtual void InsertObject(int index, const String& s, TObject* object);
  virtual void Delete(int index) = 0;
  virtual void Clear() = 0;

  // ---- built on the primitives
  virtual int Add(const String& s);
  virtual int AddObject(const String& s, TObject* object);
  void Append(const String& s) { Add(s); }
  virtual void AddStrings(const TStrings& strings);
  void AddStrings(const QStringList& strings);
  // Replaces the lines, objects and separators with those of `source`.
  virtual void Assign(const TStrings& source);
  // A TStrings source is assigned as above; others as TPersistent does.
  void Assign(TPersistent* source) override;
  // Streams the lines as the defined property "Strings" (a list of strings),
  // written when there are lines (or they differ from the ancestor's).
  void DefineProperties(TFiler* filer) override;
  virtual void Exchange(int index1, int index2);
  virtual void Move(int curIndex, int newIndex);
  // Same lines in the same order (compared exactly).
  bool Equals(const TStrings& other) const;

  String Strings(int index) const { return Get(index); }
  String operator[](int index) const { return Get(index); }
  TObject* Objects(int index) const { return GetObject(index); }

  virtual int IndexOf(const String& s) const;
  // The first line whose name (the part before the first separator) is
  // `name` as CompareStrings matches; -1 when none.
  virtual int IndexOfName(const String& name) const;
  int IndexOfObject(const TObject* object) const;

  // The part before the first separator; empty when the line has none.
  String Names(int index) const;
  // The value of the first line named `name`; empty when none.
  String Values(const String& name) const;
  // Sets or adds `name`=`value`; an empty value deletes the line.
  void SetValues(const String& name, const String& value);
  // The part after the first separator; empty when the line has none.
  String ValueFromIndex(int index) const;
  void SetValueFromIndex(int index, const String& value);
  Char NameValueSeparator() const { return FNameValueSeparator; }
  void SetNameValueSeparator(Char c) { FNameValueSeparator = c; }

  // Lines each followed by LineBreak. Setting splits at CR, LF or CR LF when
  // LineBreak is the default "\r\n", else at LineBreak.
  String Text() const;
  virtual void SetText(const String& text);
  const String& LineBreak() const { return FLineBreak; }
  void SetLineBreak(const String& lineBreak) { FLineBreak = lineBreak; }
  QStringList ToStringList() const;

  String CommaText() const;
  void SetCommaText(const String& text);
  String DelimitedText() const;
  void SetDelimitedText(const String& text);
  Char Delimiter() const { return FDelimiter; }
  void SetDelimiter(Char c) { FDelimiter = c; }
  Char QuoteChar() const { return FQuoteChar; }
  void SetQuoteChar(Char c) { FQuoteChar = c; }
  bool StrictDelimiter() const { return FStrictDelimiter; }
  void SetStrictDelimiter(bool value) { FStrictDelimiter = value; }

  void BeginUpdate();
  void EndUpdate();
  int UpdateCount() const { return FUpdateCount; }

  // Code pages as in codepage.h (0 = CP_ACP, the process ANSI code page;
  // CP_UTF8, CP_UTF16LE, CP_UTF16BE, ...). Loading without a code page
  // detects it (byte-order mark; else valid UTF-8 holding non-ASCII bytes is
  // UTF-8; else the ANSI code page) and remembers it in Encoding(); WriteBOM()
  // then tells whether a byte-order mark was found, so saving gives back the
  // same bytes. Loading with a code page skips a matching byte-order mark.
  // Saving without a code page uses Encoding(). Text is read from the
  // stream's position to its end and written at its position.
  void LoadFromFile(const String& fileName);
  void LoadFromFile(const String& fileName, int codePage);
  void LoadFromStream(TStream& stream);
  void LoadFromStream(TStream& stream, int codePage);
  void SaveToFile(const String& fileName) const;
  void SaveToFile(const String& fileName, int codePage) const;
  void SaveToStream(TStream& stream) const;
  void SaveToStream(TStream& stream, int codePage) const;
  int Encoding() const { return FEncoding; }
  void SetEncoding(int codePage) { FEncoding = codePage; }
  // How loading without a code page detects it: BomOrUtf8 (the default, as
  // above) or BomOnly (text without a mark is always ANSI), for files whose
  // format says so.
  TEncodingDetection EncodingDetection() const { return FEncodingDetection; }
  void SetEncodingDetection(TEncodingDetection rule) { FEncodingDetection = rule; }
  // A byte-order mark is written for UTF-8 and UTF-16 when set (default on).
  bool WriteBOM() const { return FWriteBOM; }
  void SetWriteBOM(bool value) { FWriteBOM = value; }

 protected:
  // Called when the update count goes from 0 to 1 (true) and back (false).
  virtual void SetUpdateState(bool updating);
  // Compares two lines the way IndexOf and IndexOfName match them; the base
  // ignores case.
  virtual int CompareStrings(const String& s1, const String& s2) const;
  // True when CompareStrings would find the two lines equal, without
  // ordering them.
  virtual bool SameStrings(const String& s1, const String& s2) const;
  // Raises EStringListError "List index out of bounds (index)".
  [[noreturn]] static void Error(int index);

  // The lines of a text set whole (Text, CommaText, DelimitedText) are
  // written in one update: BeginRefill, RefillLine for each line in order
  // (index 0, 1, ...), then EndRefill with the number written, also when a
  // line raised. The base clears the list and adds each line; a list may
  // instead write over the lines it has, keeping their storage.
  virtual void BeginRefill();
  virtual void RefillLine(int index, QStringView line);
  virtual void EndRefill(int count);

 private:
  // Replaces the lines by those `cut` hands to the function it is given.
  template <typename Cut>
  void Refill(Cut cut);
  String JoinDelimited(Char delimiter, Char quoteChar, bool strict) const;
  void SplitDelimited(const String& text, Char delimiter, Char quoteChar, bool strict);
  void LoadBytes(const QByteArray& bytes, int codePage, bool detect);
  QByteArray SaveBytes(int codePage) const;

  int FUpdateCount = 0;
  Char FNameValueSeparator = u'=';
  Char FDelimiter = u',';
  Char FQuoteChar = u'"';
  bool FStrictDelimiter = false;
  String FLineBreak = QStringLiteral("\r\n");
  int FEncoding = 0;
  bool FWriteBOM = true;
  TEncodingDetection FEncodingDetection = TEncodingDetection::BomOrUtf8;
};

// Compares lines index1 and index2 of a list: negative, 0 or positive.
using TStringListSortCompare = std::function<int(TStringList& list, int index1, int index2)>;

class TStringList : public TStrings {
  RTL_CLASS(TStringList)
 public:
  using TStrings::Assign;
  TStringList();
  explicit TStringList(bool ownsObjects);
  ~TStringList() override;

  int Count() const override { return int(FList.size()); }
  String Get(int index) const override;
  void Put(int index, const String& s) override;
  TObject* GetObject(int index) const override;
  void PutObject(int index, TObject* object) override;
  // Raises EStringListError "Operation not allowed on sorted list" when sorted.
  void Insert(int index, const String& s) override;
  void InsertObject(int index, const String& s, TObject* object) override;
  void Delete(int index) override;
  void Clear() override;
  // On a sorted list inserts in order, following Duplicates.
  int Add(const String& s) override;
  int AddObject(const String& s, TObject* object) override;
  void Exchange(int index1, int index2) override;
  void Move(int curIndex, int newIndex) override;
  void Assign(const TStrings& source) override;
  int IndexOf(const String& s) const override;
  // Found through an index of the names kept beside the lines (built at the
  // first lookup), so setting a million values costs no search of the list
  // each. Matches as the list compares (CaseSensitive), the first of equal
  // names.
  int IndexOfName(const String& name) const override;

  // Binary search of a sorted list: true when found; `index` is the first
  // match or the place where `s` would go.
  bool Find(const String& s, int& index) const;
  virtual void Sort();
  void CustomSort(const TStringListSortCompare& compare);

  bool Sorted() const { return FSorted; }
  void SetSorted(bool value);
  TDuplicates Duplicates() const { return FDuplicates; }
  void SetDuplicates(TDuplicates value) { FDuplicates = value; }
  bool CaseSensitive() const { return FCaseSensitive; }
  void SetCaseSensitive(bool value);
  // When set, the list frees the objects of the lines it deletes.
  bool OwnsObjects() const { return FOwnsObjects; }
  void SetOwnsObjects(bool value) { FOwnsObjects = value; }

  TStringsNotifyEvent OnChange;
  TStringsNotifyEvent OnChanging;

 protected:
  void SetUpdateState(bool updating) override;
  int CompareStrings(const String& s1, const String& s2) const override;
  bool SameStrings(const String& s1, const String& s2) const override;
  virtual void Changed();
  virtual void Changing();
  // An unsorted list writes the new lines over its old ones, reusing a
  // line's storage that nothing else shares and that fits the new text.
  void BeginRefill() override;
  void RefillLine(int index, QStringView line) override;
  void EndRefill(int count) override;

 private:
  struct Item {
    String FString;
    TObject* FObject = nullptr;
  };
  void CheckIndex(int index, int count) const;
  void InsertItem(int index, const String& s, TObject* object);
  void FreeObject(TObject* object);
  void SortRange(const TStringListSortCompare& compare);

  std::vector<Item> FList;
  // The names of the lines, and the separator they were cut at.
  mutable TListNameIndex FNames;
  mutable Char FNamesSeparator = u'=';
  bool FSorted = false;
  bool FCaseSensitive = false;
  bool FOwnsObjects = false;
  TDuplicates FDuplicates = dupIgnore;
  // Set between BeginRefill and EndRefill when lines are written in place.
  bool FRefillInPlace = false;
};

}  // namespace rtl
