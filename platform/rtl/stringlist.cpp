/*
 * Holds lists of text lines, with conversions to and from plain text, delimited text, name/value
 * pairs and encoded files. The base class expresses these through a few virtual operations such as
 * Count, Get, Insert and Delete, while the string list stores items of text and object in a vector
 * and overrides whatever it can do faster. Loading decodes bytes to text and hands it to SetText,
 * which, like the delimited splitter, feeds lines through Refill. Changes are bracketed by
 * Changing and Changed, which stay silent inside BeginUpdate/EndUpdate so that a group of changes
 * notifies once. Code that touches the vector must also keep the name index FNames in step.
 */
#include "platform/rtl/stringlist.h"

#include <algorithm>
#include <utility>

#include "platform/rtl/classes.h"
#include "platform/rtl/codepage.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/filer.h"
#include "platform/rtl/published.h"
#include "platform/rtl/streams.h"
#include "platform/rtl/strutils.h"
#include "platform/rtl/variant.h"

namespace rtl {

namespace {

// Lines a cleared list keeps room for; a longer list gives its room back.
constexpr size_t kKeptListRoom = 64;

[[noreturn]] void SortedListError() {
  throw EStringListError(QStringLiteral("Operation not allowed on sorted list"));
}

// Runs `change` in one update of `list`, which ends also when the change
// raises (a line the memory meter refused, say).
template <typename Change>
void ChangeInOneUpdate(TStrings& list, Change change) {
  // Stands outside the try: if a handler raises here, the update count has not gone up yet, so
  // EndUpdate must not run.
  list.BeginUpdate();
  try {
    change();
  } catch (...) {
    list.EndUpdate();
    throw;
  }
  list.EndUpdate();
}

}  // namespace

// ---------------------------------------------------------------- TStrings

RTL_CLASS_INFO(TStrings, TPersistent)
void TStrings::DescribeClass(TClassBuilder<TStrings>& c) { c.UnitName("Classes"); }
RTL_CLASS_INFO(TStringList, TStrings)
void TStringList::DescribeClass(TClassBuilder<TStringList>&) {}

TStrings::TStrings() = default;
TStrings::~TStrings() = default;

qint64 TStrings::HeldBytes(std::unordered_set<const void*>& seen) const {
  const int count = Count();
  qint64 bytes = qint64(count) * kStoredEntryBytes;
  for (int i = 0; i < count; ++i) bytes += qint64(TextHeldBytes(Get(i), seen));
  return bytes;
}

void TStrings::Error(int index) {
  throw EStringListError(QStringLiteral("List index out of bounds (%1)").arg(index));
}

void TStrings::Assign(TPersistent* source) {
  if (auto* strings = dynamic_cast<TStrings*>(source)) {
    Assign(*strings);
    return;
  }
  TPersistent::Assign(source);
}

// The object is fetched before Delete, since the line that carries it is gone afterwards.
void TStrings::Put(int index, const String& s) {
  TObject* object = GetObject(index);
  Delete(index);
  InsertObject(index, s, object);
}

void TStrings::DefineProperties(TFiler* filer) {
  bool hasData = Count() > 0;
  // With an ancestor the lines are stored when they differ from it, so a list that was emptied is
  // still written if its ancestor has lines. Equals looks at the text alone, not at objects or
  // separators.
  if (auto* ancestor = dynamic_cast<TStrings*>(filer->Ancestor())) hasData = !Equals(*ancestor);
  filer->DefineProperty(
      QStringLiteral("Strings"),
      [this](TReader& reader) {
        reader.ReadListBegin();
        // Reading counts as one update, and the handler below ends it before passing an exception
        // on, so the update count stays balanced.
        BeginUpdate();
        try {
          Clear();
          while (!reader.EndOfList()) Add(reader.ReadString());
        } catch (...) {
          EndUpdate();
          throw;
        }
        EndUpdate();
        reader.ReadListEnd();
      },
      [this](TWriter& writer) {
        writer.WriteListBegin();
        for (int i = 0; i < Count(); ++i) writer.WriteString(Get(i));
        writer.WriteListEnd();
      },
      hasData);
}

TObject* TStrings::GetObject(int) const { return nullptr; }

void TStrings::PutObject(int, TObject*) {}

void TStrings::InsertObject(int index, const String& s, TObject* object) {
  Insert(index, s);
  PutObject(index, object);
}

int TStrings::Add(const String& s) {
  const int index = Count();
  Insert(index, s);
  return index;
}

int TStrings::AddObject(const String& s, TObject* object) {
  const int index = Add(s);
  PutObject(index, object);
  return index;
}

void TStrings::AddStrings(const TStrings& strings) {
  // Adding a list to itself adds the lines it had before.
  const int n = strings.Count();
  ChangeInOneUpdate(*this, [&] {
    for (int i = 0; i < n; ++i) AddObject(strings.Get(i), strings.GetObject(i));
  });
}

void TStrings::AddStrings(const QStringList& strings) {
  ChangeInOneUpdate(*this, [&] {
    for (const String& s : strings) Add(s);
  });
}

void TStrings::Assign(const TStrings& source) {
  // Clear below would empty the source as well if both were the same list.
  if (&source == this) return;
  ChangeInOneUpdate(*this, [&] {
    Clear();
    FNameValueSeparator = source.FNameValueSeparator;
    FDelimiter = source.FDelimiter;
    FQuoteChar = source.FQuoteChar;
    FStrictDelimiter = source.FStrictDelimiter;
    FLineBreak = source.FLineBreak;
    AddStrings(source);
  });
}

void TStrings::Exchange(int index1, int index2) {
  BeginUpdate();
  // The first line's text and object are kept in locals because the Put below overwrites them.
  const String s = Get(index1);
  TObject* o = GetObject(index1);
  Put(index1, Get(index2));
  PutObject(index1, GetObject(index2));
  Put(index2, s);
  PutObject(index2, o);
  EndUpdate();
}

// `newIndex` is a place in the list after the removal: moving 0 to 2 in a, b, c, d gives b, c, a,
// d.
void TStrings::Move(int curIndex, int newIndex) {
  if (curIndex == newIndex) return;
  BeginUpdate();
  const String s = Get(curIndex);
  TObject* o = GetObject(curIndex);
  Delete(curIndex);
  InsertObject(newIndex, s, o);
  EndUpdate();
}

bool TStrings::Equals(const TStrings& other) const {
  if (Count() != other.Count()) return false;
  for (int i = 0; i < Count(); ++i) {
    if (Get(i) != other.Get(i)) return false;
  }
  return true;
}

int TStrings::CompareStrings(const String& s1, const String& s2) const {
  return AnsiCompareText(s1, s2);
}

bool TStrings::SameStrings(const String& s1, const String& s2) const {
  return AnsiSameText(s1, s2);
}

int TStrings::IndexOf(const String& s) const {
  for (int i = 0; i < Count(); ++i) {
    if (SameStrings(Get(i), s)) return i;
  }
  return -1;
}

// The name ends at the first separator, so "k=a=b" has the name "k". Lines without a separator are
// passed over.
int TStrings::IndexOfName(const String& name) const {
  for (int i = 0; i < Count(); ++i) {
    const String s = Get(i);
    const qsizetype p = s.indexOf(FNameValueSeparator);
    if (p >= 0 && SameStrings(s.left(p), name)) return i;
  }
  return -1;
}

int TStrings::IndexOfObject(const TObject* object) const {
  for (int i = 0; i < Count(); ++i) {
    if (GetObject(i) == object) return i;
  }
  return -1;
}

String TStrings::Names(int index) const {
  const String s = Get(index);
  const qsizetype p = s.indexOf(FNameValueSeparator);
  return p >= 0 ? s.left(p) : String();
}

String TStrings::Values(const String& name) const {
  const int i = IndexOfName(name);
  return i >= 0 ? ValueFromIndex(i) : String();
}

// An empty value removes the line instead of storing an empty one. Otherwise the line is replaced,
// or a blank line is added first and then filled by Put.
void TStrings::SetValues(const String& name, const String& value) {
  int i = IndexOfName(name);
  if (!value.isEmpty()) {
    // Called before the list is touched, so if it raises, no blank line is left behind.
    Growing(StoredTextBytes(name) + StoredTextBytes(value));
    if (i < 0) i = Add(String());
    Put(i, name + FNameValueSeparator + value);
  } else if (i >= 0) {
    Delete(i);
  }
}

String TStrings::ValueFromIndex(int index) const {
  const String s = Get(index);
  const qsizetype p = s.indexOf(FNameValueSeparator);
  // The rest after the first separator is the value, further separators included: "k=a=b" gives
  // "a=b".
  return p >= 0 ? s.mid(p + 1) : String();
}

// Keeps the line's name and replaces its value: "k=1" with the value "2" becomes "k=2". A negative
// index starts a new line with an empty name.
void TStrings::SetValueFromIndex(int index, const String& value) {
  if (!value.isEmpty()) {
    Growing(StoredTextBytes(value));  // with the line's own name
    if (index < 0) index = Add(String());
    Put(index, Names(index) + FNameValueSeparator + value);
  } else if (index >= 0) {
    Delete(index);
  }
}

// The break follows the last line too, so a and b with a break of "\n" give "a\nb\n". SetText
// relies on this: a break at the very end starts no further line.
String TStrings::Text() const {
  String result;
  const int n = Count();
  for (int i = 0; i < n; ++i) {
    result += Get(i);
    result += FLineBreak;
  }
  return result;
}

void TStrings::SetText(const String& text) {
  Growing(StoredTextBytes(text));  // the lines cut from it
  Refill([&](auto line) {
    const QStringView all(text);
    const qsizetype n = all.size();
    qsizetype start = 0;
    // With the standard or an empty line break, CR, LF and CR LF are accepted side by side:
    // "a\r\nb\n\nc" gives a, b, an empty line and c. Another break is matched exactly as it
    // stands.
    if (FLineBreak == QLatin1String("\r\n") || FLineBreak.isEmpty()) {
      qsizetype i = 0;
      while (i < n) {
        const QChar c = all[i];
        if (c == u'\r' || c == u'\n') {
          line(all.mid(start, i - start));
          ++i;
          // Steps over the LF of a CR LF pair, which would otherwise count as an empty line.
          if (c == u'\r' && i < n && all[i] == u'\n') ++i;
          start = i;
        } else {
          ++i;
        }
      }
    } else {
      for (;;) {
        const qsizetype p = text.indexOf(FLineBreak, start);
        if (p < 0) break;
        line(all.mid(start, p - start));
        start = p + FLineBreak.size();
      }
    }
    // Text after the last break is a line of its own, while "a\n" ends with `start` equal to `n`
    // and gives just a.
    if (start < n) line(all.mid(start));
  });
}

template <typename Cut>
void TStrings::Refill(Cut cut) {
  // Runs `cut`, which calls back with one line at a time, inside a single update. Derived classes
  // replace the three steps BeginRefill, RefillLine and EndRefill to reuse their storage.
  BeginUpdate();
  int count = 0;
  try {
    BeginRefill();
    cut([&](QStringView line) {
      RefillLine(count, line);
      ++count;
    });
  } catch (...) {
    // Runs on failure as well, because a list refilled in place still has old lines behind the
    // first `count` new ones.
    EndRefill(count);
    EndUpdate();
    throw;
  }
  EndRefill(count);
  EndUpdate();
}

void TStrings::BeginRefill() { Clear(); }

void TStrings::RefillLine(int, QStringView line) { Add(line.toString()); }

void TStrings::EndRefill(int) {}

QStringList TStrings::ToStringList() const {
  QStringList result;
  result.reserve(Count());
  for (int i = 0; i < Count(); ++i) result.append(Get(i));
  return result;
}

String TStrings::JoinDelimited(Char delimiter, Char quoteChar, bool strict) const {
  const int n = Count();
  // A single empty line is written as a pair of quotes, since an empty result already stands for a
  // list with no lines.
  if (n == 1 && Get(0).isEmpty()) return String(2, quoteChar);
  String result;
  for (int i = 0; i < n; ++i) {
    const String s = Get(i);
    bool quote = false;
    for (const QChar c : s) {
      // Text is quoted when it would be split or misread on the way back. The lines "a b" and "c",
      // joined by commas, give "a b",c, while strict mode leaves the blank unquoted because
      // SplitDelimited does not split there.
      if ((!strict && c.unicode() <= u' ') || c == quoteChar || c == delimiter) {
        quote = true;
        break;
      }
    }
    if (i > 0) result += delimiter;
    result += quote ? AnsiQuotedStr(s, quoteChar) : s;
  }
  return result;
}

void TStrings::SplitDelimited(const String& text, Char delimiter, Char quoteChar, bool strict) {
  const QStringView all(text);
  const qsizetype n = all.size();
  // In strict mode this is false everywhere, so blanks stay part of the text. Otherwise blanks
  // around items are skipped, and a blank between two words separates them: "a b" gives a and b.
  auto blank = [&](qsizetype i) {
    return !strict && i < n && all[i].unicode() >= 1 && all[i].unicode() <= u' ';
  };
  Growing(StoredTextBytes(text));  // the lines cut from it
  Refill([&](auto line) {
    qsizetype p = 0;
    while (blank(p)) ++p;
    while (p < n) {
      if (all[p] == quoteChar) {
        // AnsiExtractQuotedStr counts characters from 1 and moves `index` past the quoted part,
        // hence the +1 here and the -1 below. The max moves `p` on by at least one character, so
        // the loop advances even if `index` stays put.
        Integer index = Integer(p + 1);
        line(AnsiExtractQuotedStr(text, index, quoteChar));
        p = std::max<qsizetype>(index - 1, p + 1);
      } else {
        const qsizetype from = p;
        while (p < n && (strict || all[p].unicode() > u' ') && all[p] != delimiter) ++p;
        line(all.mid(from, p - from));
      }
      while (blank(p)) ++p;
      if (p < n && all[p] == delimiter) {
        // A delimiter at the very end stands for one more, empty item: "a," gives a and an empty
        // line. The loop would stop without adding it.
        if (p + 1 == n) line(QStringView());
        do {
          ++p;
        } while (blank(p));
      }
    }
  });
}

String TStrings::DelimitedText() const {
  return JoinDelimited(FDelimiter, FQuoteChar, FStrictDelimiter);
}

void TStrings::SetDelimitedText(const String& text) {
  SplitDelimited(text, FDelimiter, FQuoteChar, FStrictDelimiter);
}

// The comma form is fixed: it ignores the list's own delimiter, quote character and strict
// setting, and SetCommaText reads it back by the same rules.
String TStrings::CommaText() const { return JoinDelimited(u',', u'"', false); }

void TStrings::SetCommaText(const String& text) { SplitDelimited(text, u',', u'"', false); }

void TStrings::BeginUpdate() {
  // Notifies while the count is still 0, so if this raises, no update has been opened. Nested
  // calls just count.
  if (FUpdateCount == 0) SetUpdateState(true);
  ++FUpdateCount;
}

void TStrings::EndUpdate() {
  // An EndUpdate without a matching BeginUpdate is ignored, which keeps the count from going
  // negative.
  if (FUpdateCount <= 0) return;
  --FUpdateCount;
  if (FUpdateCount == 0) SetUpdateState(false);
}

void TStrings::SetUpdateState(bool) {}

// ---- loading and saving

void TStrings::LoadBytes(const QByteArray& bytes, int codePage, bool detect) {
  int skip = 0;
  // Detection chooses the code page and notes whether the bytes began with a preamble, so that
  // saving writes one again. With a given code page, a matching preamble is skipped but FWriteBOM
  // keeps its value.
  if (detect) {
    const TTextEncoding found = DetectTextEncoding(bytes, FEncodingDetection);
    codePage = found.CodePage;
    skip = found.PreambleSize;
    FWriteBOM = skip > 0;
  } else {
    const QByteArray preamble = GetPreamble(codePage);
    if (!preamble.isEmpty() && bytes.startsWith(preamble)) skip = int(preamble.size());
  }
  const String text = BytesToString(bytes.mid(skip), codePage);
  // Remembered for the SaveToFile and SaveToStream overloads without a code page, which write in
  // the encoding last loaded.
  FEncoding = codePage;
  SetText(text);
}

QByteArray TStrings::SaveBytes(int codePage) const {
  return EncodeText(Text(), codePage, FWriteBOM);
}

void TStrings::LoadFromFile(const String& fileName) {
  TFileStream stream(fileName, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(stream);
}

void TStrings::LoadFromFile(const String& fileName, int codePage) {
  TFileStream stream(fileName, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(stream, codePage);
}

void TStrings::LoadFromStream(TStream& stream) { LoadBytes(stream.ReadAll(), 0, true); }

void TStrings::LoadFromStream(TStream& stream, int codePage) {
  LoadBytes(stream.ReadAll(), codePage, false);
}

void TStrings::SaveToFile(const String& fileName) const { SaveToFile(fileName, FEncoding); }

void TStrings::SaveToFile(const String& fileName, int codePage) const {
  // The bytes are made before the file is opened, because fmCreate empties an existing file; if
  // encoding raises, the old file is still intact.
  const QByteArray bytes = SaveBytes(codePage);
  TFileStream stream(fileName, fmCreate);
  stream.WriteBuffer(bytes.constData(), bytes.size());
}

void TStrings::SaveToStream(TStream& stream) const { SaveToStream(stream, FEncoding); }

void TStrings::SaveToStream(TStream& stream, int codePage) const {
  const QByteArray bytes = SaveBytes(codePage);
  stream.WriteBuffer(bytes.constData(), bytes.size());
}

// ---------------------------------------------------------------- TStringList

TStringList::TStringList() : TStringList(false) {}

TStringList::TStringList(bool ownsObjects)
    : FNames([this] { return Count(); },
             [this](int index, QStringView& name) {
               const String& line = FList[size_t(index)].FString;
               const qsizetype p = line.indexOf(NameValueSeparator());
               if (p < 0) return false;
               name = QStringView(line).left(p);
               return true;
             },
             TNameMatch::IgnoreCase),
      FOwnsObjects(ownsObjects) {}

TStringList::~TStringList() {
  LeaveMeter();
  // The handlers are dropped and the vector is emptied before owned objects are deleted, so an
  // object's destructor that reaches back to the list finds no lines and triggers no events.
  OnChange = nullptr;
  OnChanging = nullptr;
  if (FOwnsObjects) {
    std::vector<Item> items;
    items.swap(FList);
    for (Item& item : items) delete item.FObject;
  }
}

void TStringList::CheckIndex(int index, int count) const {
  if (index < 0 || index >= count) Error(index);
}

void TStringList::Changed() {
  if (UpdateCount() == 0 && OnChange) OnChange(this);
}

void TStringList::Changing() {
  if (UpdateCount() == 0 && OnChanging) OnChanging(this);
}

// BeginUpdate and EndUpdate call this at the outer edge of an update, so the handlers are called
// directly here. Changed and Changing stay quiet in between.
void TStringList::SetUpdateState(bool updating) {
  if (updating) {
    if (OnChanging) OnChanging(this);
  } else {
    if (OnChange) OnChange(this);
  }
}

int TStringList::CompareStrings(const String& s1, const String& s2) const {
  return FCaseSensitive ? AnsiCompareStr(s1, s2) : AnsiCompareText(s1, s2);
}

bool TStringList::SameStrings(const String& s1, const String& s2) const {
  return FCaseSensitive ? s1 == s2 : AnsiSameText(s1, s2);
}

String TStringList::Get(int index) const {
  CheckIndex(index, Count());
  return FList[size_t(index)].FString;
}

void TStringList::Put(int index, const String& s) {
  if (FSorted) SortedListError();
  CheckIndex(index, Count());
  Growing(0);  // the text is shared with its maker
  Changing();
  // The old line is kept alive until the end of the method because Renamed receives a view into
  // it. For "k=1" that view is "k"; without a separator it is empty and the flag is false.
  const String old = std::exchange(FList[size_t(index)].FString, s);
  const qsizetype p = old.indexOf(NameValueSeparator());
  FNames.Renamed(index, p >= 0, QStringView(old).left(std::max<qsizetype>(p, 0)));
  Changed();
}

TObject* TStringList::GetObject(int index) const {
  CheckIndex(index, Count());
  return FList[size_t(index)].FObject;
}

void TStringList::PutObject(int index, TObject* object) {
  CheckIndex(index, Count());
  Changing();
  FList[size_t(index)].FObject = object;
  Changed();
}

// Adds the item without checking the index or the sorted state, which is the callers' task.
// AddObject relies on that to put a line at its sorted place, where InsertObject would raise.
// Growing comes before Changing, so if it raises, no OnChanging is left without its OnChange.
void TStringList::InsertItem(int index, const String& s, TObject* object) {
  Growing(kStoredEntryBytes);  // the text is shared with its maker
  Changing();
  FList.insert(FList.begin() + index, Item{s, object});
  FNames.Inserted(index);
  Changed();
}

void TStringList::Insert(int index, const String& s) { InsertObject(index, s, nullptr); }

void TStringList::InsertObject(int index, const String& s, TObject* object) {
  if (FSorted) SortedListError();
  // An index equal to Count() is valid and appends.
  if (index < 0 || index > Count()) Error(index);
  InsertItem(index, s, object);
}

int TStringList::Add(const String& s) { return AddObject(s, nullptr); }

int TStringList::AddObject(const String& s, TObject* object) {
  int index = Count();
  if (FSorted) {
    // Find sets `index` whether or not it finds the line: to the first equal line, or to the place
    // where the new one belongs. With dupAccept a new line therefore goes in front of its equals.
    // An unsorted list appends and ignores FDuplicates.
    if (Find(s, index)) {
      switch (FDuplicates) {
        case dupIgnore:
          return index;
        case dupError:
          throw EStringListError(QStringLiteral("String list does not allow duplicates"));
        case dupAccept:
          break;
      }
    }
  }
  InsertItem(index, s, object);
  return index;
}

void TStringList::FreeObject(TObject* object) {
  if (FOwnsObjects) delete object;
}

void TStringList::Delete(int index) {
  CheckIndex(index, Count());
  Changing();
  TObject* object = FList[size_t(index)].FObject;
  // The index is told while the line is still in FList, since that is where it reads names. The
  // object pointer was saved above, because the erase destroys the item.
  FNames.Removing(index);
  FList.erase(FList.begin() + index);
  FreeObject(object);
  Changed();
}

void TStringList::Clear() {
  // Clearing an empty list raises no events.
  if (FList.empty()) return;
  Changing();
  FNames.Forget();
  if (!FOwnsObjects && FList.capacity() <= kKeptListRoom) {
    // A list filled again and again (split texts) keeps its small room.
    FList.clear();
  } else {
    std::vector<Item> items;
    // The list is already empty when the owned objects are deleted, so their destructors cannot
    // reach a half-deleted item. The old storage goes at the end of this block.
    items.swap(FList);
    if (FOwnsObjects) {
      for (Item& item : items) delete item.FObject;
    }
  }
  Changed();
}

void TStringList::BeginRefill() {
  FNames.Forget();
  // Lines can be overwritten in place just when their order is the order of arrival and no objects
  // need freeing. A sorted list has to find each line's place through Add, and an owning list has
  // to delete its objects, so both are cleared first.
  FRefillInPlace = !FSorted && !FOwnsObjects;
  if (!FRefillInPlace) Clear();
}

namespace {

// Extra characters a reused line may keep room for beyond twice its text,
// so that what a list holds stays near what its texts measure.
constexpr qsizetype kReusedLineSlack = 8;

// Writes `text` into `line`, in its own storage when nothing else shares
// it and it has room for the text without being much larger.
void WriteLineInPlace(String& line, QStringView text) {
  const qsizetype n = text.size();
  const qsizetype room = line.capacity();
  // Decides whether the old storage is reused. For a text of 10 characters, room for 10 to 28 is
  // kept; a line with room for 40 is replaced, so short texts don't hold on to large buffers. A
  // shared line is replaced too, and strings handed out by Get keep their text.
  if (!line.isDetached() || n > room || room > 2 * n + kReusedLineSlack) {
    line = text.toString();
    return;
  }
  if (line.size() != n) line.resize(n);
  std::copy(text.begin(), text.end(), line.data());
}

}  // namespace

void TStringList::RefillLine(int index, QStringView line) {
  if (!FRefillInPlace) {
    TStrings::RefillLine(index, line);
    return;
  }
  if (size_t(index) < FList.size()) {
    Item& item = FList[size_t(index)];
    WriteLineInPlace(item.FString, line);
    // The old object belonged to the line that was overwritten. In-place refilling excludes owning
    // lists, so dropping the pointer is enough.
    item.FObject = nullptr;
    return;
  }
  Growing(kStoredEntryBytes);  // the text was charged with the whole
  FList.push_back(Item{line.toString(), nullptr});
}

void TStringList::EndRefill(int count) {
  if (!FRefillInPlace) return;
  FRefillInPlace = false;
  // Cuts off old lines that were not overwritten: with 5 old lines and 3 new ones, the items at 3
  // and 4 go.
  if (size_t(count) < FList.size()) FList.erase(FList.begin() + count, FList.end());
  // Room for many more lines than are left is given back, as Clear does.
  if (FList.capacity() > std::max(kKeptListRoom, 2 * FList.size())) FList.shrink_to_fit();
}

void TStringList::Exchange(int index1, int index2) {
  CheckIndex(index1, Count());
  CheckIndex(index2, Count());
  Changing();
  std::swap(FList[size_t(index1)], FList[size_t(index2)]);
  // Two lines changed places, so the positions held by the name index are dropped rather than
  // corrected.
  FNames.Forget();
  Changed();
}

// Moves the whole item within the vector instead of using Delete and InsertObject as the base
// class does, because Delete would free an owned object. `newIndex` counts after the removal here
// too.
void TStringList::Move(int curIndex, int newIndex) {
  if (curIndex == newIndex) return;
  CheckIndex(curIndex, Count());
  CheckIndex(newIndex, Count());
  if (FSorted) SortedListError();
  Changing();
  Item item = std::move(FList[size_t(curIndex)]);
  FList.erase(FList.begin() + curIndex);
  FList.insert(FList.begin() + newIndex, std::move(item));
  FNames.Forget();
  Changed();
}

void TStringList::Assign(const TStrings& source) {
  if (&source == this) return;
  if (auto* list = dynamic_cast<const TStringList*>(&source)) {
    ChangeInOneUpdate(*this, [&] {
      Clear();
      // With sorting off, the lines are appended in the source's order and none is dropped or
      // refused as a duplicate. The source's flag is taken over at the end, when its lines are
      // already in place.
      FSorted = false;
      FCaseSensitive = list->FCaseSensitive;
      FDuplicates = list->FDuplicates;
      TStrings::Assign(source);
      FSorted = list->FSorted;
    });
    return;
  }
  TStrings::Assign(source);
}

// Binary search for the first line not less than `s`, so the list must be in the order of the
// current comparison. In a, c, c, e the key c gives index 1 and true; d gives index 3 and false,
// which is where it would be inserted.
bool TStringList::Find(const String& s, int& index) const {
  // Compares as CompareStrings does; ignoring case, the key is folded once.
  const auto search = [&](const auto& compare) {
    int lo = 0, hi = Count();
    while (lo < hi) {
      const int mid = lo + (hi - lo) / 2;
      if (compare(FList[size_t(mid)].FString) < 0) {
        lo = mid + 1;
      } else {
        hi = mid;
      }
    }
    index = lo;
    return lo < Count() && compare(FList[size_t(lo)].FString) == 0;
  };
  if (FCaseSensitive) return search([&](const String& line) { return AnsiCompareStr(line, s); });
  const TAnsiTextKey key(s);
  return search([&](const String& line) { return key.CompareFrom(line); });
}

int TStringList::IndexOf(const String& s) const {
  if (!FSorted) return TStrings::IndexOf(s);
  int index = 0;
  return Find(s, index) ? index : -1;
}

int TStringList::IndexOfName(const String& name) const {
  // The separator is a base-class setting that can change without FNames being told, so it is
  // compared with the one last used, and the index is dropped when they differ.
  if (FNamesSeparator != NameValueSeparator()) {
    FNames.Forget();
    FNamesSeparator = NameValueSeparator();
  }
  return FNames.IndexOf(name);
}

void TStringList::SortRange(const TStringListSortCompare& compare) {
  // A stable merge sort over indexes, so equal lines keep their order and a
  // comparison that is not a strict order cannot break the sort.
  const int n = Count();
  std::vector<int> order(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) order[size_t(i)] = i;
  // Just the indexes are sorted: c, a, b gives the order 1, 2, 0. FList must stay as it is until
  // the swap below, because `compare` receives positions in the unsorted list.
  std::stable_sort(order.begin(), order.end(),
                   [&](int a, int b) { return compare(*this, a, b) < 0; });
  std::vector<Item> sorted;
  sorted.reserve(size_t(n));
  // Items are copied, not moved, so if memory runs out here the list still has its lines.
  for (int i : order) sorted.push_back(FList[size_t(i)]);
  FList.swap(sorted);
  FNames.Forget();
}

void TStringList::CustomSort(const TStringListSortCompare& compare) {
  // A sorted list ignores the request, because another order would mislead the binary search in
  // Find.
  if (FSorted || Count() < 2) return;
  Changing();
  SortRange(compare);
  Changed();
}

void TStringList::Sort() {
  if (Count() < 2) return;
  Changing();
  SortRange([](TStringList& list, int a, int b) {
    return list.CompareStrings(list.FList[size_t(a)].FString, list.FList[size_t(b)].FString);
  });
  Changed();
}

void TStringList::SetSorted(bool value) {
  if (FSorted == value) return;
  // Sorting comes before the flag is set, so Find is not used on unordered lines. Switching the
  // flag off leaves the lines where they are.
  if (value) Sort();
  FSorted = value;
}

void TStringList::SetCaseSensitive(bool value) {
  if (FCaseSensitive == value) return;
  // Set before the sort below, which compares through CompareStrings and so reads this flag.
  FCaseSensitive = value;
  FNames.SetMatch(value ? TNameMatch::Exact : TNameMatch::IgnoreCase);
  if (FSorted) {
    // The old order does not fit the new comparison, so the flag is off while Sort runs; a handler
    // calling IndexOf meanwhile gets a plain scan instead of a binary search.
    FSorted = false;
    Sort();
    FSorted = true;
  }
}

}  // namespace rtl
