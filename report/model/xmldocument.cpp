#include "report/model/xmldocument.h"

#include <QDir>
#include <QFile>
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/rtl/convert.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/runlimits.h"
#include "platform/rtl/safefilestream.h"
#include "platform/rtl/variant.h"
#include "report/model/ansitext.h"
#include "report/model/slotpool.h"
#include "report/model/utils.h"

namespace rpt {

namespace {

const char kHeader[] = "<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"no\"?>";
// The marker of an element that may stay on disk.
const char kMarker[] = " ld=\"0\"";
constexpr int kMarkerLength = 7;

}  // namespace

TrptInvalidXMLException::TrptInvalidXMLException() : rtl::Exception("Invalid file format") {}

// ---------------------------------------------------------------------------
// TrptXMLItem

TrptXMLItem::TrptXMLItem() = default;

namespace {

using TXMLItemPool = TSlotPool<sizeof(TrptXMLItem), alignof(TrptXMLItem)>;

// A parent's list of children starts with room for a few (a band's views).
constexpr size_t kFirstChildren = 4;

}  // namespace

void* TrptXMLItem::operator new(std::size_t size) {
  if (!kSlotPoolsInUse || size != sizeof(TrptXMLItem)) return ::operator new(size);
  return TXMLItemPool::Instance().Allocate();
}

void TrptXMLItem::operator delete(void* p, std::size_t size) noexcept {
  if (!kSlotPoolsInUse || size != sizeof(TrptXMLItem))
    ::operator delete(p);
  else
    TXMLItemPool::Instance().Free(p);
}

TrptXMLItem::~TrptXMLItem() {
  Clear();
  if (FParent) {
    FParent->Touch();
    // Someone frees a child directly: take it out of the parent's list
    // without letting the list free it a second time.
    auto& list = *FParent->FItems;
    for (auto it = list.begin(); it != list.end(); ++it) {
      if (it->get() == this) {
        static_cast<void>(it->release());  // this item is being freed already
        list.erase(it);
        break;
      }
    }
    FParent = nullptr;
  }
}

TrptXMLItem* TrptXMLItem::Add() {
  Touch();
  return AddChild();
}

TrptXMLItem* TrptXMLItem::AddChild() {
  auto item = std::make_unique<TrptXMLItem>();
  TrptXMLItem* result = item.get();
  if (!FItems) {
    FItems = std::make_unique<std::vector<std::unique_ptr<TrptXMLItem>>>();
    FItems->reserve(kFirstChildren);
  }
  item->FParent = this;
  FItems->push_back(std::move(item));
  return result;
}

TrptXMLItem* TrptXMLItem::Add(const String& name) {
  TrptXMLItem* item = Add();
  item->FName = name;
  return item;
}

std::unique_ptr<TrptXMLItem> TrptXMLItem::DetachChild(TrptXMLItem* item) {
  Touch();
  auto& list = *FItems;
  for (auto it = list.begin(); it != list.end(); ++it) {
    if (it->get() == item) {
      std::unique_ptr<TrptXMLItem> owned = std::move(*it);
      list.erase(it);
      owned->FParent = nullptr;
      return owned;
    }
  }
  return nullptr;
}

void TrptXMLItem::AddItem(TrptXMLItem* item) {
  if (!item) return;
  // An element cannot hold itself or one of its ancestors, nor the root of
  // a document (the document owns that one).
  for (const TrptXMLItem* e = this; e; e = e->FParent)
    if (e == item)
      throw rtl::EInvalidOperation(QStringLiteral("Cannot move an XML element into itself"));
  if (item->FDocumentRoot)
    throw rtl::EInvalidOperation(QStringLiteral("Cannot move the root of an XML document"));
  std::unique_ptr<TrptXMLItem> owned;
  if (item->FParent)
    owned = item->FParent->DetachChild(item);
  else
    owned.reset(item);  // an element without parent becomes ours
  if (!FItems) FItems = std::make_unique<std::vector<std::unique_ptr<TrptXMLItem>>>();
  Touch();
  owned->FParent = this;
  FItems->push_back(std::move(owned));
}

void TrptXMLItem::InsertItem(int index, TrptXMLItem* item) {
  AddItem(item);
  if (!item) return;
  auto& list = *FItems;
  if (index < 0) index = 0;
  if (size_t(index) >= list.size()) return;
  std::unique_ptr<TrptXMLItem> owned = std::move(list.back());
  list.pop_back();
  list.insert(list.begin() + index, std::move(owned));
}

int TrptXMLItem::Find(const String& name) const {
  for (int i = 0; i < Count(); ++i)
    if (Items(i)->FName.compare(name, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

TrptXMLItem* TrptXMLItem::FindItem(const String& name) {
  const int i = Find(name);
  return i >= 0 ? Items(i) : Add(name);
}

int TrptXMLItem::IndexOf(const TrptXMLItem* item) const {
  for (int i = 0; i < Count(); ++i)
    if (Items(i) == item) return i;
  return -1;
}

TrptXMLItem* TrptXMLItem::Root() {
  TrptXMLItem* result = this;
  while (result->FParent) result = result->FParent;
  return result;
}

void TrptXMLItem::Clear() {
  Touch();
  if (FItems) {
    // Freed without recursion, so that deep trees cannot exhaust the stack;
    // children must not look for themselves in a list that is going away.
    std::vector<std::unique_ptr<TrptXMLItem>> pending = std::move(*FItems);
    FItems.reset();
    while (!pending.empty()) {
      std::unique_ptr<TrptXMLItem> item = std::move(pending.back());
      pending.pop_back();
      item->FParent = nullptr;
      if (item->FItems) {
        for (auto& child : *item->FItems) pending.push_back(std::move(child));
        item->FItems.reset();
      }
    }
  }
  if (Unloadable) Loaded = false;
}

int TrptXMLItem::FindPropName(const String& name) const {
  if (name.isEmpty()) return -1;
  // The name, then `="` right behind it.
  const QStringView text(FText);
  qsizetype from = 0;
  while (true) {
    const qsizetype i = text.indexOf(QStringView(name), from, Qt::CaseInsensitive);
    if (i < 0) return -1;
    const qsizetype quote = i + name.size();
    if ((i == 0 || text[i - 1] == QLatin1Char(' ')) && quote + 1 < text.size() &&
        text[quote] == QLatin1Char('=') && text[quote + 1] == QLatin1Char('"'))
      return int(i);
    from = i + 1;
  }
}

String TrptXMLItem::GetProp(const String& name) const {
  const int i = FindPropName(name);
  if (i < 0) return String();
  const int start = i + name.size() + 2;
  int end = FText.indexOf(QLatin1Char('"'), start);
  if (end < 0) end = FText.size();
  return rptXMLDecode(FText.mid(start, end - start));
}

void TrptXMLItem::SetProp(const String& name, const String& value) {
  Touch();
  const String encoded = rptXMLEncode(value);
  int i = FindPropName(name);
  if (i >= 0) {
    const int start = i + name.size() + 2;
    int end = FText.indexOf(QLatin1Char('"'), start);
    end = end < 0 ? FText.size() : end + 1;
    FText.remove(i, end - i);
  } else {
    i = FText.size();
  }
  // ` NAME="VALUE"` in one piece; the blank only where none is before it.
  const bool blank = i > 0 && FText.at(i - 1) != QLatin1Char(' ');
  String attribute;
  attribute.reserve(qsizetype(blank) + name.size() + encoded.size() + 3);
  if (blank) attribute.append(QLatin1Char(' '));
  attribute.append(name);
  attribute.append(QLatin1String("=\""));
  attribute.append(encoded);
  attribute.append(QLatin1Char('"'));
  FText.insert(i, attribute);
}

bool TrptXMLItem::PropExists(const String& name) const { return FindPropName(name) >= 0; }

void TrptXMLItem::DeleteProp(const String& name) {
  if (FindPropName(name) < 0) return;
  SetProp(name, String());
  const int i = FindPropName(name);
  if (i >= 0) FText.remove(i, name.size() + 4);
}

// ---------------------------------------------------------------------------
// TrptXMLReader

TrptXMLReader::TrptXMLReader(rtl::TStream& stream) : FStream(stream) {
  FSize = stream.Size();
  FBufferPos = stream.Position();
  FStreamPos = FBufferPos;
  // A stream in memory is read where its bytes lie: no copy into the
  // buffer, and every tag is split in place. The reader shares the bytes,
  // so a change to the stream meanwhile leaves them as they were.
  if (const auto* memory = dynamic_cast<const rtl::TMemoryStream*>(&stream)) {
    FMemory = memory->Data();
    FSize = FMemory.size();
  }
}

TrptXMLReader::~TrptXMLReader() {
  try {
    FStream.SetPosition(Position());
  } catch (...) {
    // A destructor must not throw; the stream keeps its read-ahead position.
  }
}

void TrptXMLReader::SetPosition(Int64 value) {
  FStream.SetPosition(value);
  FBufferPos = FStream.Position();
  FStreamPos = FBufferPos;
  FIndex = 0;
  FEnd = 0;
}

void TrptXMLReader::RaiseException() { throw TrptInvalidXMLException(); }

bool TrptXMLReader::FillBuffer() {
  FBufferPos += FEnd;
  FIndex = 0;
  FEnd = 0;
  if (!FMemory.isNull()) {
    if (FBufferPos < 0 || FBufferPos >= FMemory.size()) return false;
    FData = FMemory.constData() + FBufferPos;
    FEnd = int(std::min<Int64>(FMemory.size() - FBufferPos, kMemoryWindow));
    return true;
  }
  if (FBufferSize < kMaxBufferSize) {
    FBufferSize = FBufferSize == 0 ? kFirstBufferSize : FBufferSize * 2;
    FBuffer.reset(new char[size_t(FBufferSize)]);
  }
  FData = FBuffer.get();
  if (FStreamPos != FBufferPos) {
    FStream.SetPosition(FBufferPos);
    FStreamPos = FBufferPos;
  }
  const Int64 n = FStream.Read(FBuffer.get(), FBufferSize);
  FEnd = n > 0 ? int(n) : 0;
  FStreamPos = n > 0 ? FStreamPos + n : -1;
  return FEnd > 0;
}

bool TrptXMLReader::ReadTag() {
  while (true) {
    // Outside a tag everything but "<" is skipped.
    while (true) {
      if (FIndex >= FEnd && !FillBuffer()) return false;
      const void* p = std::memchr(FData + FIndex, '<', size_t(FEnd - FIndex));
      if (p) {
        FIndex = int(static_cast<const char*>(p) - FData) + 1;
        break;
      }
      FIndex = FEnd;
    }
    // A tag that ends in the buffer is read where it lies.
    if (FEnd - FIndex >= 3 && std::memcmp(FData + FIndex, "!--", 3) != 0) {
      const char* from = FData + FIndex;
      const auto* gt = static_cast<const char*>(std::memchr(from, '>', size_t(FEnd - FIndex)));
      if (gt) {
        if (std::memchr(from, '<', size_t(gt - from))) RaiseException();
        // The tag's bytes stay in the buffer: FTag refers to them until the
        // buffer is filled again (a tag collected below gets bytes of its own).
        FTag = QByteArray::fromRawData(from, gt - from);
        FIndex = int(gt - FData) + 1;
        return true;
      }
    }
    // Inside a tag: collect up to ">"; a comment is recognised by its first
    // three bytes and skipped up to "-->".
    FTag.clear();
    bool comment = false;
    int dashes = 0;
    bool done = false;
    while (!done) {
      if (FIndex >= FEnd && !FillBuffer()) RaiseException();
      if (comment) {
        while (FIndex < FEnd) {
          const char c = FData[FIndex++];
          if (dashes < 2) {
            dashes = c == '-' ? dashes + 1 : 0;
          } else if (c == '>') {
            done = true;
            break;
          } else {
            dashes = 0;
          }
        }
        continue;
      }
      if (FTag.isEmpty() && FEnd - FIndex >= 3) {
        // The comment test on the tag's first three bytes, where the buffer
        // holds them.
        if (std::memcmp(FData + FIndex, "!--", 3) == 0) {
          FTag.append(FData + FIndex, 3);
          FIndex += 3;
          comment = true;
          continue;
        }
      } else if (FTag.size() < 3) {
        // Byte by byte until the comment test can be made.
        const char c = FData[FIndex++];
        if (c == '>') {
          done = true;
        } else if (c == '<') {
          RaiseException();
        } else {
          FTag.append(c);
          if (FTag.size() == 3 && FTag.startsWith("!--")) comment = true;
        }
        continue;
      }
      // Up to the first ">" or "<" (or the buffer's end).
      const char* from = FData + FIndex;
      const char* gt = static_cast<const char*>(std::memchr(from, '>', size_t(FEnd - FIndex)));
      const int scanned = gt ? int(gt - from) : FEnd - FIndex;
      const char* lt = static_cast<const char*>(std::memchr(from, '<', size_t(scanned)));
      const int i = FIndex + (lt ? int(lt - from) : scanned);
      FTag.append(FData + FIndex, i - FIndex);
      if (i < FEnd) {
        if (FData[i] == '<') RaiseException();
        done = true;
        FIndex = i + 1;
      } else {
        FIndex = FEnd;
      }
    }
    if (!comment) return true;
  }
}

namespace {

bool IsAsciiName(QByteArrayView bytes) {
  for (const char c : bytes)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

// Whether a name kept in FNames (ASCII) is the one in these bytes.
bool SameAsciiName(const String& name, QByteArrayView bytes) {
  return name.size() == bytes.size() && QLatin1String(bytes.data(), bytes.size()) == name;
}

}  // namespace

const String& TrptXMLReader::SplitTag(String& text) {
  qsizetype length = FTag.size();
  const char* data = FTag.constData();
  if (length > 0 && data[length - 1] == ' ') --length;
  const void* blank = std::memchr(data, ' ', size_t(length));
  const qsizetype nameLength = blank ? static_cast<const char*>(blank) - data : length;
  const QByteArrayView nameBytes(data, nameLength);
  const String* name = nullptr;
  // Elements mostly follow others of their name: the last name is tried
  // first.
  if (FLastName < FNames.size() && SameAsciiName(FNames[FLastName], nameBytes)) {
    name = &FNames[FLastName];
  } else {
    for (size_t i = 0; i < FNames.size(); ++i) {
      if (SameAsciiName(FNames[i], nameBytes)) {
        FLastName = i;
        name = &FNames[i];
        break;
      }
    }
  }
  if (!name) {
    if (FNames.size() < kNames && IsAsciiName(nameBytes)) {
      if (FNames.empty()) FNames.reserve(16);
      FNames.push_back(String::fromLatin1(data, nameLength));
      FLastName = FNames.size() - 1;
      name = &FNames.back();
    } else {
      FOtherName = AnsiBytesToString(data, nameLength);
      FLastName = FNames.size();
      name = &FOtherName;
    }
  }
  if (!blank) {
    text = String();
    return *name;
  }
  const char* rest = data + nameLength + 1;
  const qsizetype restLength = length - nameLength - 1;
  text = OldFormat ? AnsiBytesToString(rest, restLength) : String::fromUtf8(rest, restLength);
  return *name;
}

void TrptXMLReader::ReadHeader() {
  if (!ReadTag()) RaiseException();
  const QByteArrayView tag = FTag;
  if (!tag.startsWith("?xml")) RaiseException();
  const qsizetype v = tag.indexOf("version=");
  if (v >= 0 && v + 9 <= tag.size()) {
    const QByteArrayView version = tag.sliced(v + 9, std::min<qsizetype>(3, tag.size() - v - 9));
    if (version == "1.0" && !tag.contains("standalone=")) OldFormat = true;
  }
}

namespace {

// Takes the marker out of an attribute text; true when it was there. The
// marker stands behind a blank, or first: the writer puts it right behind
// the name's blank when the element has no attributes of its own. A text
// that holds it more than once loses every copy, so that what is saved
// again carries exactly one. Taking one out may join the text around it
// into another (" ld=\" ld=\"0\"0\"" leaves one): the text is kept as it is
// read and each marker its end completes is dropped, in one pass.
bool TakeMarker(String& text) {
  const QLatin1String marker(kMarker, kMarkerLength);
  const QLatin1String first(kMarker + 1, kMarkerLength - 1);
  String kept;
  kept.reserve(text.size());
  bool taken = false;
  for (const QChar c : text) {
    kept.append(c);
    // The marker ends with its closing quote.
    if (c != QLatin1Char('"')) continue;
    if (kept.endsWith(marker, Qt::CaseInsensitive)) {
      kept.chop(kMarkerLength);
      taken = true;
    } else if (kept.size() == kMarkerLength - 1 && kept.startsWith(first, Qt::CaseInsensitive)) {
      kept.clear();
      taken = true;
    }
  }
  if (taken) text.swap(kept);
  return taken;
}

// Whether a tag's bytes hold the marker, its letters in any case. The
// marker is ASCII and no other character folds to its letters, so a tag
// without it in its bytes has none in its text either: almost every element
// is spared the case-insensitive search of its text.
bool TagMayHoldMarker(QByteArrayView tag) {
  // Each "0" is looked at: the marker is " ld=" before a quoted "0".
  const char* data = tag.constData();
  const char* end = data + tag.size();
  const char* p = data + 5;
  while (p < end && (p = static_cast<const char*>(std::memchr(p, '0', size_t(end - p))))) {
    if (p + 1 < end && p[1] == '"' && p[-1] == '"' && p[-2] == '=' && (p[-3] | 0x20) == 'd' &&
        (p[-4] | 0x20) == 'l' && p[-5] == ' ')
      return true;
    ++p;
  }
  return false;
}

struct OpenElement {
  TrptXMLItem* item;
  Int64 start;
  bool marked;
};

}  // namespace

void TrptXMLReader::ReadRootItem(TrptXMLItem* item, bool readChildren) {
  // Iterative, so that deeply nested input cannot exhaust the call stack.
  std::vector<OpenElement> open;
  String text;
  String selfClosedName;  // the name of a tag like <name/>, without its slash

  // Ends an element whose children (if any) are all read.
  auto finish = [&](const OpenElement& e) {
    if (e.marked) {
      e.item->Unloadable = true;
      if (!readChildren) {
        e.item->Clear();
        e.item->Offset = e.start;
        e.item->Loaded = false;
      }
    }
  };

  while (true) {
    rtl::RunCheckpoint();
    const Int64 start = Position();
    const bool gotTag = ReadTag();
    // The name is the reader's shared text of it: elements take it without
    // a copy of their own.
    // Every element read is closed before the data ends (the reader returns
    // as soon as the first one is): data that ends sooner, or holds no
    // element at all, was cut short.
    if (!gotTag) RaiseException();
    const String* name = &SplitTag(text);
    const bool nameless = name->isEmpty();
    if (nameless || name->startsWith(QLatin1Char('/'))) {
      // A closing tag (a tag without a name counts as one) ends the current
      // level.
      if (open.empty()) return;
      const OpenElement e = open.back();
      if (!nameless &&
          (name->size() != e.item->Name().size() + 1 ||
           QStringView(*name).mid(1).compare(e.item->Name(), Qt::CaseInsensitive) != 0))
        RaiseException();
      open.pop_back();
      finish(e);
      if (open.empty()) return;
      continue;
    }
    bool hasChildren = true;
    if (name->endsWith(QLatin1Char('/'))) {
      selfClosedName = name->chopped(1);
      name = &selfClosedName;
      hasChildren = false;
    }
    if (text.endsWith(QLatin1Char('/'))) {
      text.chop(1);
      hasChildren = false;
    }
    const bool marked = TagMayHoldMarker(FTag) && TakeMarker(text);
    // Appended without marking the ancestors changed: what is read is what the
    // stream holds (and deep trees are read without a walk to the root each).
    TrptXMLItem* target = open.empty() ? item : open.back().item->AddChild();
    if (open.empty() && !target->Name().isEmpty() && !target->Loaded) {
      // Reloading an element left on disk: what is in memory stays.
    } else {
      target->FName = *name;
      target->FText.swap(text);  // `text` is read afresh with the next tag
    }
    const OpenElement e{target, start, marked};
    if (hasChildren) {
      open.push_back(e);
    } else {
      finish(e);
      if (open.empty()) return;
    }
  }
}

// ---------------------------------------------------------------------------
// TrptXMLWriter

TrptXMLWriter::TrptXMLWriter(rtl::TStream& stream) : FStream(stream) {
  FBuffer->reserve(2 * kFlushSize);
}

TrptXMLWriter::~TrptXMLWriter() = default;

void TrptXMLWriter::Flush() {
  if (FBuffer->isEmpty()) return;
  FStream.WriteBuffer(FBuffer->constData(), FBuffer->size());
  FBuffer->resize(0);  // the buffer keeps its capacity for the next lines
}

void TrptXMLWriter::EndLine() {
  if (AutoIndent) FBuffer->append("\r\n", 2);
  if (FBuffer->size() > kFlushSize) Flush();
}

void TrptXMLWriter::WriteHeader() {
  FBuffer->append(kHeader, qsizetype(sizeof(kHeader) - 1));
  EndLine();
}

void TrptXMLWriter::WriteRootItem(TrptXMLItem* rootItem) {
  WriteItem(rootItem, 0);
  Flush();
}

namespace {

// Appends a text as UTF-8 bytes, exactly as QString::toUtf8 makes them (a
// surrogate without its partner becomes "?").
void AppendUtf16AsUtf8(QByteArray& out, QStringView text) {
  const qsizetype start = out.size();
  out.resize(start + 3 * text.size());
  auto* dst = reinterpret_cast<unsigned char*>(out.data()) + start;
  const char16_t* src = text.utf16();
  const char16_t* const end = src + text.size();
  while (src < end) {
    const char16_t u = *src++;
    if (u < 0x80) {
      *dst++ = static_cast<unsigned char>(u);
    } else if (u < 0x800) {
      *dst++ = static_cast<unsigned char>(0xC0 | (u >> 6));
      *dst++ = static_cast<unsigned char>(0x80 | (u & 0x3F));
    } else if (!QChar::isSurrogate(u)) {
      *dst++ = static_cast<unsigned char>(0xE0 | (u >> 12));
      *dst++ = static_cast<unsigned char>(0x80 | ((u >> 6) & 0x3F));
      *dst++ = static_cast<unsigned char>(0x80 | (u & 0x3F));
    } else if (QChar::isHighSurrogate(u) && src < end && QChar::isLowSurrogate(*src)) {
      const char32_t ucs = QChar::surrogateToUcs4(u, *src++);
      *dst++ = static_cast<unsigned char>(0xF0 | (ucs >> 18));
      *dst++ = static_cast<unsigned char>(0x80 | ((ucs >> 12) & 0x3F));
      *dst++ = static_cast<unsigned char>(0x80 | ((ucs >> 6) & 0x3F));
      *dst++ = static_cast<unsigned char>(0x80 | (ucs & 0x3F));
    } else {
      *dst++ = '?';
    }
  }
  out.resize(dst - reinterpret_cast<unsigned char*>(out.data()));
}

// Appends a tag name as bytes of the process code page (ASCII as it is).
void AppendTagNameBytes(QByteArray& out, const String& name) {
  const qsizetype start = out.size();
  out.resize(start + name.size());
  char* dst = out.data() + start;
  for (const QChar c : name) {
    if (c.unicode() >= 0x80) {
      out.resize(start);
      out.append(StringToAnsiBytes(name));
      return;
    }
    *dst++ = char(c.unicode());
  }
}

}  // namespace

void TrptXMLWriter::WriteItem(TrptXMLItem* item, int level) {
  const bool reloaded = item->Unloadable && !item->Loaded && Document;
  if (reloaded) Document->LoadItem(item);

  // Iterative walk: (element, depth, next child index).
  struct Frame {
    TrptXMLItem* item;
    int level;
    int next;
    bool reloaded;
  };
  std::vector<Frame> stack;
  QByteArray& out = *FBuffer;
  auto indent = [&](int depth) {
    if (AutoIndent) out.append(qsizetype(2) * depth, ' ');
  };
  auto open = [&](TrptXMLItem* e, int depth) {
    indent(depth);
    out.append('<');
    AppendTagNameBytes(out, e->Name());
    // The attribute text, then the marker of an element that may stay on
    // disk, after one blank.
    const String& text = e->Text();
    if (!text.isEmpty() && text.front() != QLatin1Char(' ')) out.append(' ');
    AppendUtf16AsUtf8(out, text);
    if (e->Unloadable) out.append(kMarker, kMarkerLength);
    if ((e->Count() > 0 || !e->Value().isEmpty()) && !e->Unloadable) {
      // The reader drops one trailing blank and takes a text that then ends
      // with "/" for an element without children: keep such an opening tag
      // an opening tag.
      if (text.endsWith(QLatin1Char('/')))
        out.append("  ", 2);
      else if (text.endsWith(QLatin1Char(' ')))
        out.append(' ');
    }
    if (e->Count() > 0) {
      out.append('>');
    } else if (!e->Value().isEmpty()) {
      out.append('>');
      AppendUtf16AsUtf8(out, e->Value());
      out.append("</", 2);
      AppendTagNameBytes(out, e->Name());
      out.append('>');
    } else {
      out.append("/>", 2);
    }
    EndLine();
  };
  auto close = [&](const Frame& f) {
    if (f.item->Count() > 0) {
      indent(f.level);
      out.append("</", 2);
      AppendTagNameBytes(out, f.item->Name());
      out.append('>');
      EndLine();
    }
    if (f.reloaded) f.item->Clear();
  };

  open(item, level);
  stack.push_back({item, level, 0, reloaded});
  while (!stack.empty()) {
    Frame& f = stack.back();
    if (f.next >= f.item->Count()) {
      const Frame done = f;
      stack.pop_back();
      close(done);
      continue;
    }
    TrptXMLItem* child = f.item->Items(f.next++);
    const int depth = f.level + 1;
    const bool childReloaded = child->Unloadable && !child->Loaded && Document;
    if (childReloaded) Document->LoadItem(child);
    open(child, depth);
    stack.push_back({child, depth, 0, childReloaded});
  }
}

// ---------------------------------------------------------------------------
// TrptXMLDocument

TrptXMLDocument::TrptXMLDocument() { NewRoot(); }

void TrptXMLDocument::NewRoot() {
  FRoot = std::make_unique<TrptXMLItem>();
  FRoot->FDocumentRoot = true;
}

TrptXMLDocument::~TrptXMLDocument() { ReleaseTempStream(); }

void TrptXMLDocument::ReleaseTempStream() {
  FSourceStream.reset();
  FTempStream.reset();
  if (FTempFileCreated) {
    QFile::remove(FTempFileName);
    FTempFileCreated = false;
  }
  FTempFileName.clear();
}

void TrptXMLDocument::Clear() {
  ReleaseTempStream();
  NewRoot();
}

void TrptXMLDocument::LoadFromStream(rtl::TStream& stream) {
  ReleaseTempStream();
  NewRoot();
  TrptXMLReader reader(stream);
  reader.ReadHeader();
  OldVersion = reader.OldFormat;
  reader.ReadRootItem(FRoot.get(), true);
}

void TrptXMLDocument::LoadFromStream(std::unique_ptr<rtl::TStream> stream,
                                     bool allowPartialLoading) {
  if (!allowPartialLoading) {
    LoadFromStream(*stream);
    return;
  }
  ReleaseTempStream();
  NewRoot();
  FSourceStream = std::move(stream);
  TrptXMLReader reader(*FSourceStream);
  reader.ReadHeader();
  OldVersion = reader.OldFormat;
  reader.ReadRootItem(FRoot.get(), false);
}

void TrptXMLDocument::SaveToStream(rtl::TStream& stream) {
  TrptXMLWriter writer(stream);
  writer.AutoIndent = AutoIndent;
  writer.Document = this;
  writer.WriteHeader();
  writer.WriteRootItem(FRoot.get());
}

void TrptXMLDocument::LoadFromFile(const String& fileName) {
  LoadFromStream(
      std::make_unique<rtl::TFileStream>(fileName, rtl::fmOpenRead | rtl::fmShareDenyWrite), true);
}

void TrptXMLDocument::SaveToFile(const String& fileName) {
  // Written beside the file and put in its place whole, so a failure or a
  // crash in between never leaves the document without its file.
  rtl::TSafeFileStream out(fileName);
  SaveToStream(out);
  ReleaseTempStream();
  out.Commit();
  LoadFromFile(fileName);
}

void TrptXMLDocument::LoadItem(TrptXMLItem* item) {
  if (!item || !item->Unloadable || item->Loaded) return;
  rtl::TStream* stream = item->FInTempFile ? FTempStream.get() : FSourceStream.get();
  if (!stream) return;
  {
    TrptXMLReader reader(*stream);
    reader.OldFormat = item->FInTempFile ? false : OldVersion;
    reader.SetPosition(item->Offset);
    reader.ReadRootItem(item, true);
  }
  item->Loaded = true;
  item->FSameAsStream = true;
}

void TrptXMLDocument::CreateTempFile() {
  FTempFileName =
      rptCreateTempFileInDir(QDir(TempDir).exists() && !TempDir.isEmpty() ? TempDir : String());
  FTempFileCreated = true;
  FTempStream = std::make_unique<rtl::TFileStream>(FTempFileName, rtl::fmOpenReadWrite);
}

void TrptXMLDocument::UnloadItem(TrptXMLItem* item) {
  if (!item || !item->Loaded || !item->Unloadable) return;
  if (item->FSameAsStream && (item->FInTempFile ? FTempStream : FSourceStream)) {
    item->Clear();
    return;
  }
  if (!FTempStream) CreateTempFile();
  const Int64 offset = FTempStream->Seek(0, rtl::soFromEnd);
  {
    TrptXMLWriter writer(*FTempStream);
    writer.Document = this;
    writer.WriteRootItem(item);
  }
  item->Offset = offset;
  item->FInTempFile = true;
  item->Clear();
}

}  // namespace rpt

namespace rpt {

// ---------------------------------------------------------------------------
// Escaping

namespace {

bool NeedsEscape(char16_t c) {
  return c == 0 || c == 10 || c == 13 || c == 34 || c == 38 || c == 60 || c == 62;
}

}  // namespace

void rptAppendXMLEncoded(String& out, QStringView s) {
  const qsizetype length = s.size();
  qsizetype first = 0;
  while (first < length && !NeedsEscape(s[first].unicode())) ++first;
  out.append(s.left(first));
  if (first == length) return;
  // Short texts keep code 0 as its escape; long ones write a blank for it.
  const bool shortText = length < 32;
  // The characters between escapes go over as whole stretches.
  qsizetype plain = first;
  for (qsizetype i = first; i < length; ++i) {
    const char16_t c = s[i].unicode();
    if (!NeedsEscape(c)) continue;
    out.append(s.mid(plain, i - plain));
    if (c == 0 && !shortText) {
      out.append(QLatin1Char(' '));
    } else if (c == '&' && s.mid(i, 6) == QLatin1String("&quot;")) {
      out.append(QLatin1String("&#34;"));
      i += 5;
    } else {
      char digits[16];
      const int n = std::snprintf(digits, sizeof(digits), "&#%d;", int(c));
      out.append(QLatin1String(digits, n));
    }
    plain = i + 1;
  }
  out.append(s.mid(plain));
}

String rptXMLEncode(const String& s) {
  const qsizetype length = s.size();
  qsizetype first = 0;
  while (first < length && !NeedsEscape(s.at(first).unicode())) ++first;
  if (first == length) return s;
  String result;
  result.reserve(length + 16);
  rptAppendXMLEncoded(result, s);
  return result;
}

String rptXMLDecode(const String& s) {
  if (!s.contains(QLatin1Char('&'))) return s;
  return rptXMLDecode(QStringView(s));
}

String rptXMLDecode(QStringView s) {
  if (!s.contains(QLatin1Char('&'))) return s.toString();
  const qsizetype length = s.size();
  const QStringView view(s);
  String result;
  result.reserve(length);
  qsizetype i = 0;
  while (i < length) {
    // The characters up to the next escape go over as one stretch.
    const qsizetype amp = s.indexOf(QLatin1Char('&'), i);
    const qsizetype stop = amp < 0 ? length : amp;
    result.append(view.mid(i, stop - i));
    i = stop;
    if (i >= length) break;
    const QChar c = s.at(i);
    if (i == length - 1) {
      result.append(c);
      ++i;
      continue;
    }
    if (length - i - 1 >= 3 && s.at(i + 1) == QLatin1Char('#')) {
      const qsizetype semi = s.indexOf(QLatin1Char(';'), i + 2);
      if (semi < 0) {
        // No end of the escape within the text: keep the rest as it is.
        result.append(view.mid(i));
        break;
      }
      const QStringView digits = view.mid(i + 2, semi - i - 2);
      rtl::Integer code = 0;
      // Plain decimal codes (the usual "&#34;") are read here; any other
      // form goes through the general conversion.
      const bool plain = !digits.isEmpty() && digits.size() <= 7 &&
                         std::all_of(digits.begin(), digits.end(), [](QChar d) {
                           return d >= QLatin1Char('0') && d <= QLatin1Char('9');
                         });
      if (plain)
        for (const QChar d : digits) code = code * 10 + (d.unicode() - u'0');
      else
        code = rtl::StrToInt(digits.toString());
      if (code < 0 || code > 0x10FFFF)
        throw rtl::EConvertError(QStringLiteral("'%1' is not a valid character code").arg(code));
      if (code < 0xD800 || (code >= 0xE000 && code <= 0xFFFF)) {
        result.append(QChar(char16_t(code)));
      } else {
        const char32_t ucs = char32_t(code);
        result.append(String::fromUcs4(&ucs, 1));
      }
      i = semi + 1;
    } else if (view.mid(i, 6) == QLatin1String("&quot;")) {
      result.append(QLatin1Char('"'));
      i += 6;
    } else if (view.mid(i + 1, 4) == QLatin1String("amp;")) {
      result.append(QLatin1Char('&'));
      i += 5;
    } else if (view.mid(i + 1, 3) == QLatin1String("lt;")) {
      result.append(QLatin1Char('<'));
      i += 4;
    } else if (view.mid(i + 1, 3) == QLatin1String("gt;")) {
      result.append(QLatin1Char('>'));
      i += 4;
    } else if (view.mid(i + 1, 5) == QLatin1String("apos;")) {
      result.append(QLatin1Char('\''));
      i += 6;
    } else {
      result.append(c);
      ++i;
    }
  }
  return result;
}

String rptVariantToXMLText(const rtl::Variant& value) {
  switch (value.VType()) {
    case rtl::varSmallint:
    case rtl::varInteger:
    case rtl::varShortInt:
    case rtl::varByte:
    case rtl::varWord:
    case rtl::varLongWord:
      return rtl::IntToStr(value.AsInt64());
    case rtl::varSingle:
    case rtl::varDouble:
    case rtl::varCurrency:
      return rtl::FloatToStr(value.AsExtended());
    case rtl::varDate:
      return rtl::DateTimeToStr(value.AsDateTime());
    case rtl::varOleStr:
    case rtl::varString:
    case rtl::varUString:
      return rptXMLEncode(value.AsString());
    case rtl::varBoolean:
      return value.AsBoolean() ? QStringLiteral("1") : QStringLiteral("0");
    default:
      return String();
  }
}

}  // namespace rpt
