/*
 * Keeps a list of UTF-16 strings, each with an optional object pointer, and converts it to and
 * from one text, a stream, a file or properties of a component. Text and SetText are the centre:
 * loading turns bytes into one string and has SetText cut it into entries, while saving joins the
 * entries with Text and writes the bytes. Neither carries the object pointers, so only Assign,
 * AssignTo and AddStrings pass those on. The free functions at the end choose a code page or
 * locale number for a character set and convert 8-bit text with it.
 */
#include "report/model/widestrings.h"

#include <QLocale>

#include "platform/rtl/codepage.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/filer.h"
#include "platform/rtl/streams.h"

namespace rpt {

TrptWideStrings::TrptWideStrings() = default;
TrptWideStrings::~TrptWideStrings() { LeaveMeter(); }

String TrptWideStrings::Get(int index) const {
  if (index < 0 || index >= Count()) return String();
  return FList[size_t(index)].FString;
}

void TrptWideStrings::Put(int index, const String& s) { Insert(index, s); }

rtl::TObject* TrptWideStrings::GetObject(int index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return FList[size_t(index)].FObject;
}

// The list only stores the pointer: replacing it here, or dropping its entry in Delete or Clear,
// does not free the object.
void TrptWideStrings::PutObject(int index, rtl::TObject* object) {
  if (index < 0 || index >= Count()) return;
  FList[size_t(index)].FObject = object;
}

// No entry is shifted: Insert(0, "x") on "a", "b" gives "x", "b". The replaced entry keeps its
// object pointer.
void TrptWideStrings::Insert(int index, const String& s) {
  if (index >= 0 && index < Count()) {
    String& line = FList[size_t(index)].FString;
    Growing(0);  // the text is shared with its maker
    line = s;
  } else if (index == Count()) {
    AddObject(s, nullptr);
  } else {
    throw rtl::Exception(QStringLiteral("Wide String Out of Bounds"));
  }
}

void TrptWideStrings::Delete(int index) {
  // Error must not return here, since erase has no range check of its own.
  if (index < 0 || index >= Count()) Error(index);
  FList.erase(FList.begin() + index);
}

void TrptWideStrings::Clear() { FList.clear(); }

int TrptWideStrings::Add(const String& s) { return AddObject(s, nullptr); }

int TrptWideStrings::AddObject(const String& s, rtl::TObject* object) {
  Growing(rtl::kStoredEntryBytes);  // the text is shared with its maker
  FList.push_back(Entry{s, object});
  return Count() - 1;
}

void TrptWideStrings::AddStrings(const rtl::TStrings& strings) {
  if (&strings == this) {
    Growing(qint64(FList.size()) * rtl::kStoredEntryBytes);  // the texts are shared
    // The copy is needed because vector::insert may not take its range from the vector it changes.
    // A list "a", "b" added to itself becomes "a", "b", "a", "b".
    const std::vector<Entry> copy = FList;
    FList.insert(FList.end(), copy.begin(), copy.end());
    return;
  }
  for (int i = 0; i < strings.Count(); ++i) AddObject(strings.Get(i), strings.GetObject(i));
}

int TrptWideStrings::IndexOf(const String& s) const {
  for (int i = 0; i < Count(); ++i)
    if (FList[size_t(i)].FString == s) return i;
  return -1;
}

void TrptWideStrings::Assign(const rtl::TStrings& source) {
  // Without this test Clear would empty the source before it is read.
  if (&source == this) return;
  Clear();
  FList.reserve(size_t(source.Count()));
  for (int i = 0; i < source.Count(); ++i) AddObject(source.Get(i), source.GetObject(i));
}

void TrptWideStrings::AssignTo(rtl::TStrings& dest) const {
  if (&dest == this) return;
  // EndUpdate must follow on both paths, so the catch block calls it before passing the exception
  // on; otherwise dest would stay in its update state.
  dest.BeginUpdate();
  try {
    dest.Clear();
    for (int i = 0; i < Count(); ++i)
      dest.AddObject(FList[size_t(i)].FString, FList[size_t(i)].FObject);
  } catch (...) {
    dest.EndUpdate();
    throw;
  }
  dest.EndUpdate();
}

String TrptWideStrings::Text() const {
  qsizetype length = 0;
  // The 2 is for CR LF, so the reserve is exact: "a" and "bc" need 3 + 4 = 7 characters.
  for (const Entry& e : FList) length += e.FString.size() + 2;
  String result;
  result.reserve(length);
  for (const Entry& e : FList) {
    result += e.FString;
    result += QLatin1String("\r\n");
  }
  return result;
}

// A break ends an entry and does not start another, so the text made by Text comes back without an
// extra empty entry, but an entry that itself contains a break comes back as several. Reading
// stops at the first NUL character. "a\n\nb" gives "a", an empty entry and "b".
void TrptWideStrings::SetText(const String& text) {
  Growing(rtl::StoredTextBytes(text));  // the lines cut from it
  Clear();
  const QChar* p = text.constData();
  const QChar* end = p + text.size();
  while (p < end && p->unicode() != 0) {
    const QChar* start = p;
    while (p < end && p->unicode() != 0 && p->unicode() != u'\r' && p->unicode() != u'\n' &&
           p->unicode() != 0x2028)
      ++p;
    // A text of one line without a line break is that line: shared, not
    // copied.
    Growing(rtl::kStoredEntryBytes);
    // A NUL leaves p short of end, so such a text takes the other branch and only the part before
    // the NUL is kept.
    if (start == text.constData() && p == end)
      FList.push_back(Entry{text, nullptr});
    else
      FList.push_back(Entry{String(start, p - start), nullptr});
    // The order matters: CR LF counts as one break, but in LF CR the CR is left for the next round
    // and produces an empty entry.
    if (p < end && p->unicode() == u'\r') ++p;
    if (p < end && p->unicode() == u'\n') ++p;
    if (p < end && p->unicode() == 0x2028) ++p;
  }
}

void TrptWideStrings::LoadFromFile(const String& fileName) {
  rtl::TFileStream stream(fileName, rtl::fmOpenRead | rtl::fmShareDenyWrite);
  LoadFromStream(stream);
}

void TrptWideStrings::SaveToFile(const String& fileName) const {
  rtl::TFileStream stream(fileName, rtl::fmCreate);
  SaveToStream(stream);
}

namespace {

String Utf16FromBytes(const QByteArray& bytes) {
  const qsizetype chars = bytes.size() / 2;  // an odd last byte is left out
  String result(chars, Qt::Uninitialized);
  const auto* b = reinterpret_cast<const unsigned char*>(bytes.constData());
  // The bytes are combined by value, low byte first, so the result does not depend on the
  // machine's byte order: 28 20 becomes U+2028.
  for (qsizetype i = 0; i < chars; ++i) result[i] = QChar(char16_t(b[2 * i] | b[2 * i + 1] << 8));
  return result;
}

}  // namespace

void TrptWideStrings::LoadFromStream(rtl::TStream& stream) {
  const rtl::Int64 remaining = stream.Size() - stream.Position();
  if (remaining > 2) {
    const rtl::Int64 start = stream.Position();
    const QByteArray mark = stream.ReadBytes(2);
    // Without the mark these two bytes are already text, so the stream goes back to read them
    // again.
    if (mark != QByteArray("\xFF\xFE", 2)) stream.SetPosition(start);
  }
  LoadFromWStream(stream);
}

void TrptWideStrings::LoadFromWStream(rtl::TStream& stream) {
  SetText(Utf16FromBytes(stream.ReadAll()));
}

void TrptWideStrings::SaveToStream(rtl::TStream& stream) const {
  const String text = Text();
  QByteArray bytes(text.size() * 2, Qt::Uninitialized);
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char16_t u = text.at(i).unicode();
    bytes[2 * i] = char(u & 0xFF);
    bytes[2 * i + 1] = char(u >> 8);
  }
  stream.WriteBuffer(bytes.constData(), bytes.size());
}

void TrptWideStrings::DefineProperties(rtl::TFiler* filer, const TrptWideStrings* ancestor) {
  if (!filer) return;
  auto readList = [this](rtl::TReader& reader, bool utf8InChars) {
    // What is read replaces the current entries instead of adding to them.
    Clear();
    reader.ReadListBegin();
    while (!reader.EndOfList()) {
      const String s = reader.ReadString();
      // The older form kept UTF-8 bytes in the characters of 8-bit strings.
      Add(utf8InChars ? rtl::UTF8Decode(rtl::StringToAnsi(s)) : s);
    }
    reader.ReadListEnd();
  };
  // With an ancestor list, an empty list is written too if the two differ; reading it back then
  // clears the inherited strings.
  bool write;
  if (ancestor)
    write = !Equals(*ancestor);
  else if (filer->Ancestor())
    write = true;
  else
    write = Count() > 0;
  // This name and "UTF8" have no writer, so they are only read; new data goes out as "UTF8W".
  filer->DefineProperty(
      QStringLiteral("Strings"), [readList](rtl::TReader& r) { readList(r, false); }, nullptr,
      false);
  filer->DefineProperty(
      QStringLiteral("UTF8"), [readList](rtl::TReader& r) { readList(r, true); }, nullptr, false);
  filer->DefineProperty(
      QStringLiteral("UTF8W"), [readList](rtl::TReader& r) { readList(r, false); },
      [this](rtl::TWriter& w) {
        w.WriteListBegin();
        for (const Entry& e : FList) w.WriteString(e.FString);
        w.WriteListEnd();
      },
      write);
}

// ---------------------------------------------------------------------------
// Character sets

int rptCharsetToCodePage(int charset) {
  switch (charset) {
    case 1:
      return rtl::AnsiCodePage();
    case 77:
      return rtl::CP_MACCP;
    case 255:
      return rtl::CP_OEMCP;
    default:
      return rtl::CharsetToCodePage(charset);
  }
}

// A codePage other than 0 wins and charset is then ignored. Empty text returns before the lookup,
// so an unknown charset raises nothing for it.
String rptAnsiToWideByCharset(const rtl::AnsiString& text, int charset, int codePage) {
  if (text.isEmpty()) return String();
  return rtl::BytesToString(text, codePage != 0 ? codePage : rptCharsetToCodePage(charset));
}

rtl::AnsiString rptWideToAnsiByCharset(const String& text, int charset, int codePage) {
  if (text.isEmpty()) return rtl::AnsiString();
  return rtl::StringToBytes(text, codePage != 0 ? codePage : rptCharsetToCodePage(charset));
}

rtl::AnsiString rptOemToAnsi(const rtl::AnsiString& text) {
  // The conversion goes through UTF-16: OEM bytes to a string, then that string to ANSI bytes.
  return rtl::StringToAnsi(rtl::BytesToString(text, rtl::CP_OEMCP));
}

// A listed charset decides alone: 204 gives 1049 whatever the user's language. Any other, such as
// 0, depends on Qt's default locale, giving 1031 for German and 1033 for a language not listed.
int rptCharsetToLocale(int charset) {
  switch (charset) {
    case 128:
      return 1041;
    case 129:
      return 1042;
    case 130:
      return 2066;
    case 134:
      return 2052;
    case 136:
      return 3076;
    case 161:
      return 1032;
    case 162:
      return 1055;
    case 163:
      return 1066;
    case 177:
      return 1037;
    case 178:
      return 13313;
    case 186:
      return 1061;
    case 204:
      return 1049;
    case 222:
      return 1054;
    case 238:
      return 1029;
    default:
      break;
  }
  // The user's locale, for the languages this program ships.
  switch (QLocale().language()) {
    case QLocale::Polish:
      return 1045;
    case QLocale::German:
      return 1031;
    case QLocale::French:
      return 1036;
    case QLocale::Spanish:
      return 3082;
    case QLocale::Russian:
      return 1049;
    default:
      return 1033;
  }
}

}  // namespace rpt
