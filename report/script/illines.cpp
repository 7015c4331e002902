#include "report/script/illines.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <memory>

#include "platform/rtl/streams.h"
#include "report/script/scriptxml.h"

namespace sc {

namespace {

// A name that reads back from a tag as itself: ASCII letters, digits and
// "_", ".", ":" and "-". Any other name is loaded through the text, which
// says what becomes of it.
bool IsPlainTagName(const String& name) {
  if (name.isEmpty()) return false;
  for (const QChar c : name) {
    const char16_t u = c.unicode();
    const bool plain = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') ||
                       u == '_' || u == '.' || u == ':' || u == '-';
    if (!plain) return false;
  }
  return true;
}

void AppendNumber(String& out, int n) {
  std::array<char, 16> digits;
  const char* end = std::to_chars(digits.data(), digits.data() + digits.size(), n).ptr;
  out.append(QLatin1String(digits.data(), end - digits.data()));
}

// "line:column".
void AppendPosition(String& out, QPoint pos) {
  AppendNumber(out, pos.y());
  out += QLatin1Char(':');
  AppendNumber(out, pos.x());
}

// The value as EncodeXMLValue writes it.
void AppendEncoded(String& out, QStringView value) {
  for (const QChar c : value) {
    const char16_t u = c.unicode();
    if (u == '\n' || u == '\r' || u == '"' || u == '<' || u == '>' || u == '&') {
      out += QLatin1String("&#");
      AppendNumber(out, u);
      out += QLatin1Char(';');
    } else {
      out += c;
    }
  }
}

// The line's UTF-8 bytes: an ASCII line, as nearly all are, byte by byte
// without a converted copy.
void AppendUtf8(QByteArray& out, const String& line) {
  const qsizetype n = line.size();
  const QChar* text = line.constData();
  for (qsizetype i = 0; i < n; ++i)
    if (text[i].unicode() >= 0x80) {
      out += line.toUtf8();
      return;
    }
  const qsizetype at = out.size();
  out.resize(at + n);
  char* bytes = out.data() + at;
  for (qsizetype i = 0; i < n; ++i) bytes[i] = char(text[i].unicode());
}

// Attribute text as it reads back from a document's UTF-8: the same text,
// except that a surrogate without its partner reads back as a replacement.
String AsReadBack(const String& text) {
  const bool surrogates =
      std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.isSurrogate(); });
  return surrogates ? String::fromUtf8(text.toUtf8()) : text;
}

}  // namespace

// A translation writes and takes back lines thousands of times; its storage
// is taken over from the last translation on the thread instead of growing
// anew each time. A translated unit, nested in another, has its own.
std::vector<TscILLines::Line>& TscILLines::Spare() {
  thread_local std::vector<Line> spare;
  return spare;
}

TscILLines::TscILLines() { FLines.swap(Spare()); }

TscILLines::~TscILLines() {
  // A very long program's storage is given back.
  constexpr size_t kLargestKept = 4096;
  std::vector<Line>& spare = Spare();
  if (FLines.capacity() > spare.capacity() && FLines.capacity() <= kLargestKept) {
    FLines.clear();
    FLines.swap(spare);
  }
}

void TscILLines::Truncate(int count) {
  if (count < Count()) FLines.erase(FLines.begin() + count, FLines.end());
}

void TscILLines::Clear() {
  FLines.clear();
  FKept.clear();
}

void TscILLines::NoteName(const String& name) {
  if (FElementsOnly && !IsPlainTagName(name)) FElementsOnly = false;
}

TscILLines::Line& TscILLines::Append(Kind kind, const String* name) {
  if (name) NoteName(*name);
  return FLines.emplace_back(Line{kind, false, 0, name, {}, {}, {}});
}

QStringView TscILLines::Keep(const String& value) {
  if (value.isEmpty()) return value;
  return FKept.emplace_back(value);
}

void TscILLines::AddItemView(const String& name, QStringView value, QPoint pos) {
  Line& line = Append(Kind::Item, &name);
  line.Value = value;
  line.Pos = pos;
}

void TscILLines::AddItem(const String& name, const String& value, QPoint pos) {
  AddItemView(name, Keep(value), pos);
}

void TscILLines::CloseNode(const String& name, int first, QPoint pos, const QPoint* pos1) {
  Line& line = Append(Kind::Close, &name);
  line.Pos = pos;
  line.HasPos1 = pos1 != nullptr;
  if (pos1) line.Pos1 = *pos1;
  line.First = first;
}

void TscILLines::AddText(const String& text) {
  FElementsOnly = false;
  const QStringView kept = Keep(text);
  Append(Kind::Text, nullptr).Value = kept;
}

std::vector<std::pair<int, int>> TscILLines::Openings(int first) const {
  std::vector<std::pair<int, int>> openings;
  for (int i = first; i < Count(); ++i)
    if (FLines[size_t(i)].LineKind == Kind::Close)
      openings.emplace_back(FLines[size_t(i)].First, i);
  // Openings before the same line: the node closed last encloses the others.
  std::sort(openings.begin(), openings.end(), [](const auto& a, const auto& b) {
    return a.first != b.first ? a.first < b.first : a.second > b.second;
  });
  return openings;
}

void TscILLines::AppendLineText(const Line& line, QStringList& out) const {
  switch (line.LineKind) {
    case Kind::Item: {
      String text = QLatin1Char('<') + *line.Name + QLatin1String(" text=\"");
      AppendEncoded(text, line.Value);
      text += QLatin1String("\" pos=\"");
      AppendPosition(text, line.Pos);
      text += QLatin1String("\"/>");
      out << text;
      break;
    }
    case Kind::Close:
      out << QLatin1String("</") + *line.Name + QLatin1Char('>');
      break;
    case Kind::Text:
      out << line.Value.toString();
      break;
  }
}

QStringList TscILLines::Text(int first) const {
  QStringList out;
  const std::vector<std::pair<int, int>> openings = Openings(first);
  auto opening = openings.begin();
  for (int i = first; i < Count(); ++i) {
    for (; opening != openings.end() && opening->first == i; ++opening) {
      const Line& close = FLines[size_t(opening->second)];
      String text = QLatin1Char('<') + *close.Name + QLatin1String(" pos=\"");
      AppendPosition(text, close.Pos);
      if (close.HasPos1) {
        text += QLatin1String("\" pos1=\"");
        AppendPosition(text, close.Pos1);
      }
      text += QLatin1String("\">");
      out << text;
    }
    AppendLineText(FLines[size_t(i)], out);
  }
  return out;
}

void TscILLines::LoadFromText(TscXMLDocument& document) const {
  const QStringList lines = Text(0);
  QByteArray xml = "<?xml version=\"1.0\"?><program>";
  qsizetype length = xml.size() + 10;
  for (const String& line : lines) length += line.size();
  xml.reserve(length);
  for (const String& line : lines) AppendUtf8(xml, line);
  xml += "</program>";
  rtl::TBytesStream stream(xml);
  document.LoadFromStream(stream);
}

void TscILLines::LoadInto(TscXMLDocument& document) const {
  if (!FElementsOnly) {
    LoadFromText(document);
    return;
  }
  TscXMLItem& root = *document.Root();
  root.Clear();
  root.SetName(QStringLiteral("program"));
  root.SetText(String());
  // Elements no node holds yet, each with the index of its first line; a
  // closing line takes those from its node's first line on.
  std::vector<std::pair<std::unique_ptr<TscXMLItem>, int>> loose;
  for (int i = 0; i < Count(); ++i) {
    const Line& line = FLines[size_t(i)];
    auto element = std::make_unique<TscXMLItem>();
    element->SetName(*line.Name);
    String text;
    int start = i;
    if (line.LineKind == Kind::Item) {
      text.reserve(line.Value.size() + 24);
      text += QLatin1String("text=\"");
      AppendEncoded(text, line.Value);
      text += QLatin1String("\" pos=\"");
      AppendPosition(text, line.Pos);
      text += QLatin1Char('"');
    } else {
      text.reserve(line.HasPos1 ? 32 : 16);
      text += QLatin1String("pos=\"");
      AppendPosition(text, line.Pos);
      if (line.HasPos1) {
        text += QLatin1String("\" pos1=\"");
        AppendPosition(text, line.Pos1);
      }
      text += QLatin1Char('"');
      start = line.First;
      size_t held = loose.size();
      while (held > 0 && loose[held - 1].second >= start) --held;
      for (size_t j = held; j < loose.size(); ++j) element->AddItem(loose[j].first.release());
      loose.resize(held);
    }
    element->SetText(AsReadBack(text));
    loose.emplace_back(std::move(element), start);
  }
  for (auto& [element, start] : loose) root.AddItem(element.release());
}

}  // namespace sc
