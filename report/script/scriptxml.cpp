/*
 * Builds, searches, loads and saves trees of elements whose attributes stay in one encoded string
 * per element. A document owns its root, and an element put in through InsertItem belongs to its
 * parent's list, which frees it. Loading pulls tags from a buffered stream and hangs each element
 * below the last one still open; saving walks the tree with a similar stack and collects lines in
 * a buffer. The header has to be read or written before the root element, because both move along
 * the same stream.
 */
#include "report/script/scriptxml.h"

#include <algorithm>
#include <utility>

#include "platform/rtl/codepage.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/published.h"
#include "platform/rtl/strutils.h"

namespace sc {

RTL_CLASS_INFO(TscXMLItem, rtl::TObject)
void TscXMLItem::DescribeClass(rtl::TClassBuilder<TscXMLItem>&) {}

RTL_CLASS_INFO(TscXMLDocument, rtl::TObject)
void TscXMLDocument::DescribeClass(rtl::TClassBuilder<TscXMLDocument>&) {}

namespace {

[[noreturn]] void InvalidFormat() { throw rtl::Exception(QStringLiteral("Invalid file format")); }

// Element names are in the system code page; plain ASCII names, which is
// nearly all of them, read and write the same in every one.
String NameFromBytes(const QByteArray& bytes) {
  for (const char c : bytes)
    if (static_cast<unsigned char>(c) >= 0x80) return rtl::AnsiToString(bytes);
  return QString::fromLatin1(bytes);
}

QByteArray NameToBytes(const String& name) {
  for (const QChar c : name)
    if (c.unicode() >= 0x80) return rtl::StringToAnsi(name);
  return name.toLatin1();
}

}  // namespace

bool SameTextFolded(QStringView a, QStringView b) {
  // Folding works one character for one character, so texts of different length can never match.
  if (a.size() != b.size()) return false;
  for (qsizetype i = 0; i < a.size(); ++i) {
    const QChar x = a[i];
    const QChar y = b[i];
    if (x != y &&
        rtl::AnsiUpperChar(rtl::AnsiLowerChar(x)) != rtl::AnsiUpperChar(rtl::AnsiLowerChar(y)))
      return false;
  }
  return true;
}

// The ampersand has to be encoded too, or a value that looks like a reference would change on
// reading. The value &#65; is written as &#38;#65; and decodes to &#65; again, not to the letter
// A.
String EncodeXMLValue(const String& value) {
  // Most values have nothing to encode and are shared as they are.
  const auto needsReference = [](QChar c) {
    const char16_t u = c.unicode();
    return u == '\n' || u == '\r' || u == '"' || u == '<' || u == '>' || u == '&';
  };
  if (std::none_of(value.begin(), value.end(), needsReference)) return value;
  String out;
  out.reserve(value.size());
  for (const QChar c : value) {
    switch (c.unicode()) {
      case '\n':
      case '\r':
      case '"':
      case '<':
      case '>':
      case '&':
        out += QStringLiteral("&#") + String::number(c.unicode()) + QLatin1Char(';');
        break;
      default:
        out += c;
    }
  }
  return out;
}

String DecodeXMLValue(const String& text) {
  if (!text.contains(QLatin1Char('&'))) return text;
  String out;
  out.reserve(text.size());
  const qsizetype n = text.size();
  qsizetype i = 0;
  while (i < n) {
    const QChar c = text.at(i);
    if (c == QLatin1Char('&')) {
      if (text.mid(i, 6) == QLatin1String("&quot;")) {
        out += QLatin1Char('"');
        i += 6;
        continue;
      }
      if (i + 1 < n && text.at(i + 1) == QLatin1Char('#')) {
        qsizetype j = i + 2;
        char32_t code = 0;
        // Eight digits at most keep code below 100000000, so it cannot overflow. A longer number
        // stops at its ninth digit, which is no semicolon, and stays as written. The test against
        // 128 keeps out the digits of other scripts, which isDigit accepts.
        while (j < n && j - i - 2 < 8 && text.at(j).isDigit() && text.at(j).unicode() < 128) {
          code = code * 10 + char32_t(text.at(j).unicode() - '0');
          ++j;
        }
        // For &#34; at i = 0, j runs from 2 to 4, code becomes 3 and then 34, and reading goes on
        // at 5. Without digits, without the semicolon or above the last Unicode code point, the
        // ampersand is copied as plain text and the scan moves on by one character.
        if (j > i + 2 && j < n && text.at(j) == QLatin1Char(';') && code <= 0x10FFFF) {
          out += String::fromUcs4(&code, 1);
          i = j + 1;
          continue;
        }
      }
    }
    out += c;
    ++i;
  }
  return out;
}

// ---- TscXMLItem -------------------------------------------------------------

TscXMLItem::~TscXMLItem() {
  Clear();
  // An element can be deleted directly while its parent lives on; the parent's list would
  // otherwise keep a pointer to freed memory.
  Detach();
}

TscXMLItem* TscXMLItem::Add() {
  auto* item = new TscXMLItem;
  AddItem(item);
  return item;
}

void TscXMLItem::AddItem(TscXMLItem* item) { InsertItem(Count(), item); }

// All refusals come before the first change, so a refused insert leaves both trees as they were.
void TscXMLItem::InsertItem(int index, TscXMLItem* item) {
  // Scripts move elements too: an element taken into its own subtree, or a
  // document's root taken out of its document, would leave a cycle or two
  // owners.
  if (!item) throw rtl::EInvalidOperation(QStringLiteral("No element to insert"));
  if (item->FDocument)
    throw rtl::EInvalidOperation(QStringLiteral("The root of a document cannot be moved"));
  // Only an element with children can be an ancestor of another; readers
  // building deep trees add childless ones and skip the walk.
  bool cycle = item == this;
  if (!cycle && item->Count() > 0)
    for (const TscXMLItem* p = FParent; p && !cycle; p = p->FParent) cycle = p == item;
  if (cycle)
    throw rtl::EInvalidOperation(QStringLiteral("An element cannot be inserted into itself"));
  // Detaching comes before the clamp because the element may already be a child here. Moving the
  // first of three children to index 3 leaves a count of 2, so the index becomes 2 and the element
  // ends up last.
  item->Detach();
  index = std::clamp(index, 0, Count());
  FItems.insert(FItems.begin() + index, item);
  item->FParent = this;
}

void TscXMLItem::Clear() {
  std::vector<TscXMLItem*> pending;
  pending.swap(FItems);
  while (!pending.empty()) {
    TscXMLItem* item = pending.back();
    pending.pop_back();
    pending.insert(pending.end(), item->FItems.begin(), item->FItems.end());
    // With its children moved to pending, the element's own destructor finds nothing to clear, so
    // a deep tree does not use up the call stack.
    item->FItems.clear();
    // The parent of a deeper element is already deleted at this point; Detach in the destructor
    // must not follow the pointer.
    item->FParent = nullptr;
    delete item;
  }
}

void TscXMLItem::Detach() {
  if (!FParent) return;
  auto& siblings = FParent->FItems;
  siblings.erase(std::find(siblings.begin(), siblings.end(), this));
  FParent = nullptr;
}

void TscXMLItem::SetParent(TscXMLItem* parent) {
  Detach();
  FParent = parent;
}

int TscXMLItem::Find(const String& name) const {
  for (int i = 0; i < Count(); ++i)
    if (SameTextFolded(FItems[size_t(i)]->FName, name)) return i;
  return -1;
}

TscXMLItem* TscXMLItem::FindItem(const String& name) {
  const int i = Find(name);
  if (i >= 0) return Items(i);
  TscXMLItem* item = Add();
  item->FName = name;
  return item;
}

int TscXMLItem::IndexOf(const TscXMLItem* item) const {
  const auto it = std::find(FItems.begin(), FItems.end(), item);
  return it == FItems.end() ? -1 : int(it - FItems.begin());
}

TscXMLItem* TscXMLItem::Root() {
  TscXMLItem* item = this;
  while (item->FParent) item = item->FParent;
  return item;
}

qsizetype TscXMLItem::FindProp(const String& name, qsizetype* valueStart, qsizetype* valueEnd,
                               qsizetype* end) const {
  // The first place where the name, "=" and a double quote stand at the
  // start of the text or after a blank.
  const qsizetype n = name.size();
  const QStringView text(FText);
  for (qsizetype at = 0; at + n + 2 <= text.size(); ++at) {
    if (at > 0 && text[at - 1] != QLatin1Char(' ')) continue;
    if (text[at + n] != QLatin1Char('=') || text[at + n + 1] != QLatin1Char('"')) continue;
    if (!SameTextFolded(text.mid(at, n), name)) continue;
    // In Name="A" Text="B", a search for text matches at 9: the value starts at 9 + 4 + 2 = 15,
    // its closing quote is at 16 and the end is 17.
    const qsizetype value = at + n + 2;
    // A value without its closing quote runs to the end of the text.
    const qsizetype close = FText.indexOf(QLatin1Char('"'), value);
    if (valueStart) *valueStart = value;
    if (valueEnd) *valueEnd = close < 0 ? FText.size() : close;
    if (end) *end = close < 0 ? FText.size() : close + 1;
    return at;
  }
  return -1;
}

String TscXMLItem::Prop(const String& name) const {
  qsizetype value = 0;
  qsizetype valueEnd = 0;
  if (FindProp(name, &value, &valueEnd, nullptr) < 0) return String();
  return DecodeXMLValue(FText.mid(value, valueEnd - value));
}

bool TscXMLItem::PropExists(const String& name) const {
  return FindProp(name, nullptr, nullptr, nullptr) >= 0;
}

// The whole attribute is replaced, name included, so it takes on the caller's spelling: with a="1"
// b="2", setting A to 3 gives A="3" b="2". An empty value does not remove the attribute;
// PropExists still finds it.
void TscXMLItem::SetProp(const String& name, const String& value) {
  const String attribute = name + QStringLiteral("=\"") + EncodeXMLValue(value) + QLatin1Char('"');
  qsizetype end = 0;
  const qsizetype start = FindProp(name, nullptr, nullptr, &end);
  if (start >= 0) {
    FText.replace(start, end - start, attribute);
    return;
  }
  // FindProp recognises a name only at the start or after a blank, so an attribute appended
  // without one would not be found again.
  if (!FText.isEmpty() && !FText.endsWith(QLatin1Char(' '))) FText += QLatin1Char(' ');
  FText += attribute;
}

void TscXMLItem::Assign(const TscXMLItem* item) {
  Clear();
  // Clear took only the children, so with a null item the name, the text and Data stay as they
  // were.
  if (!item) return;
  FName = item->FName;
  FText = item->FText;
  // Only the pointer is copied: both elements then refer to the same data, and neither frees it.
  Data = item->Data;
  std::vector<std::pair<const TscXMLItem*, TscXMLItem*>> pending{{item, this}};
  while (!pending.empty()) {
    const auto [from, to] = pending.back();
    pending.pop_back();
    // Copies are appended in the order of the originals. The stack changes only the order in which
    // subtrees are visited, not the order of siblings.
    for (const TscXMLItem* child : from->FItems) {
      TscXMLItem* copy = to->Add();
      copy->FName = child->FName;
      copy->FText = child->FText;
      copy->Data = child->Data;
      pending.emplace_back(child, copy);
    }
  }
}

// ---- TscXMLDocument ---------------------------------------------------------

TscXMLDocument::TscXMLDocument() : FRoot(std::make_unique<TscXMLItem>()) {
  // InsertItem checks this mark to refuse the root, which leaves the unique_ptr as its one owner.
  FRoot->FDocument = this;
}

TscXMLDocument::~TscXMLDocument() = default;

void TscXMLDocument::Clear() { FRoot->Clear(); }

void TscXMLDocument::LoadFromStream(rtl::TStream& stream) {
  // ReadRootItem adds to the children it finds, so the old ones go first. The root keeps its old
  // name and text until its new tag is read, and for good if the stream ends after the header.
  Clear();
  TscXMLReader reader(stream);
  reader.ReadHeader();
  reader.ReadRootItem(*FRoot);
}

void TscXMLDocument::SaveToStream(rtl::TStream& stream) const {
  TscXMLWriter writer(stream);
  writer.AutoIndent = AutoIndent;
  writer.WriteHeader();
  writer.WriteRootItem(*FRoot);
  // Flushed here so that a failed write reaches the caller; the writer's destructor swallows
  // exceptions.
  writer.Flush();
}

void TscXMLDocument::LoadFromFile(const String& fileName) {
  rtl::TFileStream stream(fileName, rtl::fmOpenRead | rtl::fmShareDenyWrite);
  LoadFromStream(stream);
}

void TscXMLDocument::SaveToFile(const String& fileName) const {
  rtl::TFileStream stream(fileName, rtl::fmCreate);
  SaveToStream(stream);
}

// ---- TscXMLReader -----------------------------------------------------------

TscXMLReader::TscXMLReader(rtl::TStream& stream) : FStream(stream) {
  // FPosition counts the bytes consumed, while the stream itself may be up to a buffer further on.
  // FSize is taken once and does not follow later changes.
  FPosition = FStream.Position();
  FSize = FStream.Size();
}

TscXMLReader::~TscXMLReader() {
  // Give back what was buffered but not consumed.
  try {
    // With 4096 bytes buffered and 1000 consumed, the stream goes back by 3096. A failure is
    // dropped because this destructor may run while a format error is already unwinding, and a
    // second exception would end the program.
    if (FBufEnd > FBufPos) FStream.Seek(-rtl::Int64(FBufEnd - FBufPos), rtl::soFromCurrent);
  } catch (...) {
  }
}

// Overwrites the buffer, so it may be called only when everything in it has been consumed. A
// negative result from Read counts as the end of the stream.
bool TscXMLReader::Fill() {
  FBufPos = 0;
  FBufEnd = int(std::max<rtl::Int64>(0, FStream.Read(FBuffer, sizeof FBuffer)));
  return FBufEnd > 0;
}

char TscXMLReader::ReadUntil(QByteArray* out, char stop1, char stop2) {
  for (;;) {
    if (FBufPos >= FBufEnd && !Fill()) return 0;
    const char* begin = FBuffer + FBufPos;
    const char* end = FBuffer + FBufEnd;
    const char* p = begin;
    while (p < end && *p != stop1 && *p != stop2) ++p;
    if (out) out->append(begin, p - begin);
    // The stop byte is consumed but not appended: with ab>c in the buffer, out gets ab, three
    // bytes are consumed and the next read starts at c. If no stop byte is found, the loop refills
    // and goes on, so a tag may span several buffers.
    const int consumed = int(p - begin) + (p < end ? 1 : 0);
    FBufPos += consumed;
    FPosition += consumed;
    if (p < end) return *p;
  }
}

String TscXMLReader::NameOf(QByteArrayView bytes) {
  for (const auto& [known, name] : FNames)
    if (known == bytes) return name;
  String name = NameFromBytes(bytes.toByteArray());
  // Once the list is full, further names are converted at each tag, which keeps the linear search
  // short.
  if (FNames.size() < kKeptNames) FNames.emplace_back(bytes.toByteArray(), name);
  return name;
}

TscXMLReader::Tag TscXMLReader::ReadTag(String& name, String& text) {
  for (;;) {
    if (ReadUntil(nullptr, '<', '<') == 0) return Tag::None;
    // The tag is read into one buffer kept from tag to tag.
    QByteArray& content = FTag;
    content.resize(0);
    for (;;) {
      // Quotes play no part in finding the end of a tag. That works for values written by
      // EncodeXMLValue, which turns both angle brackets into references.
      const char c = ReadUntil(&content, '>', '<');
      if (c == 0) InvalidFormat();  // the stream ends inside the tag
      const bool comment = content.startsWith("!--");
      // Five characters are the shortest whole comment, !----. Without the minimum, the dashes
      // that open a comment would also count as its end in <!-->. A bracket inside a comment is
      // added to the content and reading goes on.
      if (c == '>' && (!comment || (content.size() >= 5 && content.endsWith("--")))) break;
      if (c == '<' && !comment) InvalidFormat();
      content += c;
    }
    if (content.startsWith("!--")) continue;

    if (content.endsWith(' ')) content.chop(1);
    const qsizetype blank = content.indexOf(' ');
    // The views point into FTag, so it must not change until both parts have been converted below.
    const QByteArrayView whole(content);
    QByteArrayView nameBytes = blank < 0 ? whole : whole.first(blank);
    QByteArrayView textBytes = blank < 0 ? QByteArrayView() : whole.sliced(blank + 1);
    // The content item a="1"/ has its blank at 4, which gives the name item, the text a="1" and
    // Tag::Empty. The content item/ has no blank and loses the slash from its name, and /item
    // becomes a closing tag named item.
    Tag tag = Tag::Element;
    if (nameBytes.startsWith('/')) {
      nameBytes = nameBytes.sliced(1);
      tag = Tag::Closing;
    } else if (nameBytes.endsWith('/')) {
      nameBytes.chop(1);
      tag = Tag::Empty;
    } else if (textBytes.endsWith('/')) {
      textBytes.chop(1);
      tag = Tag::Empty;
    }
    name = NameOf(nameBytes);
    // Attribute text is UTF-8 while names are in the system code page, so the tag is split as
    // bytes before either part is converted.
    text = String::fromUtf8(textBytes);
    return tag;
  }
}

void TscXMLReader::ReadHeader() {
  String name;
  String text;
  // The declaration looks like an opening tag to ReadTag; left unread, it would be taken for the
  // root element.
  if (ReadTag(name, text) == Tag::None || !name.startsWith(QLatin1String("?xml"))) InvalidFormat();
}

void TscXMLReader::ReadRootItem(TscXMLItem& root) {
  String name;
  String text;
  const Tag first = ReadTag(name, text);
  if (first == Tag::None) return;
  if (first == Tag::Closing) InvalidFormat();
  root.SetName(name);
  root.SetText(text);
  if (first == Tag::Empty) return;
  // The last entry is the parent of the next element. For <a><b/><c></c></a>, b is added to a but
  // not pushed, c is pushed and popped, and the closing tag of a empties the stack. Reading stops
  // there, and what follows the root stays unread.
  std::vector<TscXMLItem*> open{&root};
  while (!open.empty()) {
    const Tag tag = ReadTag(name, text);
    if (tag == Tag::None) return;  // the open elements end with the stream
    if (tag == Tag::Closing) {
      if (!SameTextFolded(name, open.back()->Name())) InvalidFormat();
      open.pop_back();
      continue;
    }
    TscXMLItem* item = open.back()->Add();
    item->SetName(name);
    item->SetText(text);
    if (tag == Tag::Element) open.push_back(item);
  }
}

// ---- TscXMLWriter -----------------------------------------------------------

TscXMLWriter::TscXMLWriter(rtl::TStream& stream) : FStream(stream) {}

TscXMLWriter::~TscXMLWriter() {
  try {
    Flush();
  } catch (...) {
  }
}

void TscXMLWriter::Flush() {
  // After an explicit Flush, the call from the destructor finds nothing left and does not touch
  // the stream.
  if (FBuffer.isEmpty()) return;
  FStream.WriteBuffer(FBuffer.constData(), FBuffer.size());
  FBuffer.clear();
}

void TscXMLWriter::WriteLine(const QByteArray& line, int level) {
  if (AutoIndent) FBuffer += QByteArray(level * 2, ' ');
  FBuffer += line;
  if (AutoIndent) FBuffer += "\r\n";
  // The size is checked after a whole line is in, so the buffer can pass 4096 by the length of
  // that line.
  if (FBuffer.size() > 4096) Flush();
}

void TscXMLWriter::WriteHeader() { WriteLine(QByteArrayLiteral("<?xml version=\"1.0\"?>"), 0); }

void TscXMLWriter::WriteRootItem(const TscXMLItem& root) {
  auto openTag = [](const TscXMLItem& item) {
    QByteArray tag = '<' + NameToBytes(item.Name());
    if (!item.Text().isEmpty()) {
      // SetText may have stored a text that already begins with a blank; a second one is not
      // added.
      if (!item.Text().startsWith(QLatin1Char(' '))) tag += ' ';
      tag += item.Text().toUtf8();
    }
    tag += item.Count() == 0 ? "/>" : ">";
    return tag;
  };
  auto closeTag = [](const TscXMLItem& item) { return "</" + NameToBytes(item.Name()) + '>'; };
  // Each entry: an element and the index of its next child to write.
  std::vector<std::pair<const TscXMLItem*, int>> open;
  WriteLine(openTag(root), 0);
  if (root.Count() > 0) open.emplace_back(&root, 0);
  while (!open.empty()) {
    auto& [item, next] = open.back();
    // The root alone on the stack gives level 1 for its children. A closing tag takes one level
    // less, so it lines up with its opening tag.
    const int level = int(open.size());
    if (next == item->Count()) {
      // The pointer is copied because item refers into the entry that pop_back destroys.
      const TscXMLItem* done = item;
      open.pop_back();
      WriteLine(closeTag(*done), level - 1);
      continue;
    }
    // The index is advanced before the child is pushed: emplace_back may move the entries, after
    // which item and next no longer refer to valid memory.
    const TscXMLItem* child = item->Items(next++);
    WriteLine(openTag(*child), level);
    if (child->Count() > 0) open.emplace_back(child, 0);
  }
}

}  // namespace sc
