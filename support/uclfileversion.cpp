/*
 * Reads version resource blocks, the nested binary records that hold a Windows program's version
 * data, and builds one for the running program. Blocks come from a replaceable source function
 * kept behind a mutex; the default source answers only for the program's own file.
 * TUclFileVersionInfo passes its block to ExtractData, which walks it with TBlockReader and
 * collects the fixed record, languages, translations and "key=value" lines tagged with a language
 * index. SelectLanguage then copies one language's lines to FItems, where the text properties
 * look. Changing the language therefore changes those texts, but not the binary version numbers.
 */
#include "support/uclfileversion.h"

#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <mutex>

#include "platform/rtl/codepage.h"
#include "platform/rtl/format.h"
#include "support/uclerrors.h"

#ifndef KORVI_PRODUCT_NAME
// This and the two names below can be defined by the build; the values here apply only when it
// does not define them.
#define KORVI_PRODUCT_NAME "KorviQM"
#endif
#ifndef KORVI_VERSION
#define KORVI_VERSION "0.0"
#endif
#ifndef KORVI_PROGRAM_NAME
#define KORVI_PROGRAM_NAME "korviqm"
#endif

namespace support {

namespace {

// ---- Writing the program's block -------------------------------------------

void PutWord(QByteArray& b, int at, Word w) {
  // Overwrites two bytes in place, low byte first, so b must already reach beyond at + 1.
  b[at] = char(w & 0xFF);
  b[at + 1] = char(w >> 8);
}

void AppendWord(QByteArray& b, Word w) {
  b.append(char(w & 0xFF));
  b.append(char(w >> 8));
}

// Alignment is counted from the start of b. It also holds inside the finished block because Node
// places each child at a multiple of four within its parent.
void Pad4(QByteArray& b) {
  while (b.size() % 4 != 0) b.append('\0');
}

// Writes UTF-16 units, low byte first, and a closing NUL, which TBlockReader needs to accept a
// key.
void AppendWide(QByteArray& b, const String& text) {
  for (QChar c : text) AppendWord(b, c.unicode());
  AppendWord(b, 0);
}

// One node of a wide block: header, value, children (`b` is aligned).
QByteArray Node(const String& key, const QByteArray& value, Word valueLength, Word type,
                const std::vector<QByteArray>& children = {}) {
  QByteArray b;
  // The total length is not known yet; this zero holds its place until the end of the function.
  AppendWord(b, 0);
  AppendWord(b, valueLength);
  AppendWord(b, type);
  AppendWide(b, key);
  // Padding is added even when no value follows, because ReadHeader rejects a node whose aligned
  // value position lies beyond its end.
  Pad4(b);
  b.append(value);
  for (const QByteArray& child : children) {
    // Padding goes before each child and not after the last, so a node's length leaves out the
    // filler that follows it in its parent. Readers must therefore align the end themselves.
    Pad4(b);
    b.append(child);
  }
  // Key "ProductName" with value "KorviQM": 6 header bytes and 24 key bytes make 30, padded to 32;
  // 16 value bytes follow, so the length is 48.
  PutWord(b, 0, Word(b.size()));
  return b;
}

QByteArray MakeProgramBlock() {
  const QStringList given = QStringLiteral(KORVI_VERSION).split(QLatin1Char('.'));
  Word parts[4] = {0, 0, 0, 0};
  // Missing parts stay 0, text that is no number becomes 0, and parts after the fourth are
  // ignored: "2.5" gives 2, 5, 0, 0.
  for (int i = 0; i < 4 && i < given.size(); ++i) parts[i] = Word(given[i].toUInt());
  const String version =
      QStringLiteral("%1.%2.%3.%4").arg(parts[0]).arg(parts[1]).arg(parts[2]).arg(parts[3]);
  TVSFixedFileInfo fixed;
  fixed.dwSignature = VS_FFI_SIGNATURE;
  fixed.dwStrucVersion = 0x00010000;
  // Two 16-bit parts share one 32-bit word, the more significant one in the upper half: 2 and 5
  // give 0x00020005.
  fixed.dwFileVersionMS = fixed.dwProductVersionMS = (Cardinal(parts[0]) << 16) | parts[1];
  fixed.dwFileVersionLS = fixed.dwProductVersionLS = (Cardinal(parts[2]) << 16) | parts[3];
  fixed.dwFileFlagsMask = 0x3F;
  fixed.dwFileOS = 0x00040004;  // 32-bit NT-family system
  fixed.dwFileType = 1;         // an application
  // The record is copied byte for byte, so its memory layout is the layout in the block.
  QByteArray fixedBytes(sizeof fixed, '\0');
  std::memcpy(fixedBytes.data(), &fixed, sizeof fixed);

  const std::pair<const char*, String> strings[] = {
      {"FileVersion", version},
      {"InternalName", QStringLiteral(KORVI_PROGRAM_NAME)},
      {"OriginalFilename", QStringLiteral(KORVI_PROGRAM_NAME)},
      {"ProductName", QStringLiteral(KORVI_PRODUCT_NAME)},
      {"ProductVersion", version},
  };
  std::vector<QByteArray> table;
  for (const auto& [key, value] : strings) {
    QByteArray text;
    AppendWide(text, value);
    // The length of a text value counts 16-bit units with the NUL, not bytes: "KorviQM" gives 8.
    // Type 1 marks text and type 0 binary data.
    table.push_back(Node(QString::fromLatin1(key), text, Word(value.size() + 1), 1));
  }
  QByteArray translation;
  // Language first, then code page. 1200 is 0x04B0, so the pair agrees with the table key
  // "040904B0" below; the two must be changed together.
  AppendWord(translation, 0x0409);
  AppendWord(translation, 1200);
  const QByteArray stringInfo = Node(QStringLiteral("StringFileInfo"), {}, 0, 1,
                                     {Node(QStringLiteral("040904B0"), {}, 0, 1, table)});
  const QByteArray varInfo = Node(QStringLiteral("VarFileInfo"), {}, 0, 1,
                                  {Node(QStringLiteral("Translation"), translation, 4, 0)});
  // The 52 must equal the size of TVSFixedFileInfo, since ExtractData and ReadFixedFileInfo accept
  // no other length.
  return Node(QStringLiteral("VS_VERSION_INFO"), fixedBytes, 52, 0, {stringInfo, varInfo});
}

String CanonicalFile(const String& fileName) {
  // Resolves links and relative parts so that two spellings of one file compare equal. The result
  // is empty for a file that does not exist, and the name is then used as given.
  const String canonical = QFileInfo(fileName).canonicalFilePath();
  return canonical.isEmpty() ? fileName : canonical;
}

// Knows a single file, the running program, however its path is written; for all others it returns
// an empty block, which callers take as no version information.
QByteArray DefaultSource(const String& fileName) {
  const String program = ModuleFilePath();
  if (program.isEmpty() || fileName.isEmpty() || CanonicalFile(fileName) != CanonicalFile(program))
    return QByteArray();
  return ProgramVersionBlock();
}

// Guards gSource. An empty gSource means that DefaultSource is in force.
std::mutex gSourceLock;
TVersionInfoSource gSource;

TVersionInfoSource CurrentSource() {
  // Returns a copy, so the source runs after the lock is released; a slow source holds up nobody,
  // and one that calls SetVersionInfoSource does not deadlock.
  const std::lock_guard<std::mutex> lock(gSourceLock);
  return gSource ? gSource : TVersionInfoSource(DefaultSource);
}

// ---- Reading a block ---------------------------------------------------------

[[noreturn]] void RaiseNoVersionInfo() {
  throw EUclFileVersionInfoError(QStringLiteral("File contains no version information"));
}

// Rounds up to a multiple of four: 5 gives 8, and 8 stays 8.
int Align4(int pos) { return (pos + 3) & ~3; }

// Decodes nodes at given positions without copying the block. It keeps a reference to the array,
// which must outlive the reader and stay unchanged. Positions count from the start of the whole
// block, and so does alignment.
class TBlockReader {
 public:
  explicit TBlockReader(const QByteArray& data) : FData(data) {
    // Tells the two formats apart by the word at offset 4. In a wide block that is the type, 0 or
    // 1; in a byte text block the key starts there, and "VS" reads as 0x5356.
    FWide = data.size() >= 6 && Word16(4) < 2;
  }

  struct THeader {
    int Start = 0;
    int End = 0;  // start + total length
    int ValueLength = 0;
    int Type = 1;  // blocks of byte text have no type word: text
    // Aligned position of the first byte after the key, where the value starts.
    int ValuePos = 0;
    String Key;
  };

  bool Wide() const { return FWide; }
  int Size() const { return int(FData.size()); }

  Word Word16(int pos) const {
    // A word that does not lie wholly inside the block reads as 0.
    if (pos < 0 || pos + 2 > FData.size()) return 0;
    return Word(std::uint8_t(FData[pos]) | (std::uint8_t(FData[pos + 1]) << 8));
  }

  // The 32-bit word at `pos`; bytes past the block's end count as 0.
  Cardinal Word32(int pos) const {
    // Goes from the highest byte down, so the first byte in the block ends up lowest: 09 04 B0 04
    // gives 0x04B00409.
    Cardinal w = 0;
    for (int i = 3; i >= 0; --i)
      w = (w << 8) | (pos + i < FData.size() ? std::uint8_t(FData[pos + i]) : 0u);
    return w;
  }

  // The header at `pos`, within `limit`; false when it does not fit.
  bool ReadHeader(int pos, int limit, THeader& h) const {
    // Success guarantees a key closed by a NUL and pos < ValuePos <= End <= limit, so a loop that
    // goes on from End always advances. ValueLength is taken as found: callers must check it
    // against End before they copy the value.
    if (pos + 4 > limit) return false;
    h.Start = pos;
    const int length = Word16(pos);
    h.ValueLength = Word16(pos + 2);
    h.End = pos + length;
    // Keeps a child inside its parent, whose end the caller passes as limit.
    if (h.End > limit) return false;
    int p = pos + 4;
    if (FWide) {
      if (p + 2 > h.End) return false;
      h.Type = Word16(p);
      p += 2;
    }
    bool terminated = false;
    h.Key = Text(p, h.End, &p, &terminated);
    // Without a NUL the key would have run to the end of the node, and no value position could be
    // derived from it.
    if (!terminated) return false;
    h.ValuePos = Align4(p);
    return h.ValuePos <= h.End;
  }

  // NUL-terminated text at `pos` before `end` in the block's width; `next`
  // receives the position after the NUL.
  String Text(int pos, int end, int* next = nullptr, bool* terminated = nullptr) const {
    // Limits a declared end to the bytes that are really there.
    end = std::min(end, Size());
    String text;
    bool found = false;
    if (FWide) {
      QByteArray bytes;
      int p = pos;
      for (; p + 2 <= end; p += 2) {
        const Word c = Word16(p);
        if (c == 0) {
          found = true;
          p += 2;
          break;
        }
        text.append(QChar(c));
      }
      if (next) *next = p;
    } else {
      QByteArray bytes;
      int p = pos;
      for (; p < end; ++p) {
        if (FData[p] == '\0') {
          found = true;
          ++p;
          break;
        }
        bytes.append(FData[p]);
      }
      // Bytes are gathered first and converted together, because a character may take more than
      // one byte in the ANSI code page.
      text = rtl::AnsiToString(bytes);
      if (next) *next = p;
    }
    if (terminated) *terminated = found;
    return text;
  }

  // Text of a wide block at `pos` whatever the block's width.
  String WideText(int pos, int end) const {
    String text;
    for (int p = pos; p + 2 <= std::min(end, Size()); p += 2) {
      const Word c = Word16(p);
      if (c == 0) break;
      text.append(QChar(c));
    }
    return text;
  }

 private:
  const QByteArray& FData;
  bool FWide = false;
};

// The table key reduced to hexadecimal digits: "0x" removed, then every
// other character that is no hexadecimal digit.
String HexDigitsOf(String key) {
  // The prefix has to go first, because its "0" would otherwise survive as a digit: "0x0409 04B0"
  // becomes "040904B0".
  key.remove(QStringLiteral("0x"), Qt::CaseInsensitive);
  String digits;
  for (QChar c : key)
    if (c.isDigit() || (c.toLower() >= QLatin1Char('a') && c.toLower() <= QLatin1Char('f')))
      digits.append(c);
  return digits;
}

// VersionValue picks from this list by a number counted from 1, so the order must match the
// numbers in the property methods below.
const char* const kVersionKeys[] = {"Comments",        "CompanyName",      "FileDescription",
                                    "FileVersion",     "InternalName",     "LegalCopyright",
                                    "LegalTradeMarks", "OriginalFilename", "ProductName",
                                    "ProductVersion",  "SpecialBuild",     "PrivateBuild"};

// Part `n` (0 major, 1 minor, 2 release, 3 build) of a version text.
String VersionPart(String text, int n) {
  text.replace(QLatin1Char(','), QLatin1Char('.'));
  const QStringList parts = text.split(QLatin1Char('.'));
  String part;
  if (n == 3) {
    // The build is the last part, whatever the count: "1.2.3.4.5" gives "5" and "1.2" gives "2",
    // but a lone "7" gives an empty text.
    part = parts.size() > 1 ? parts.last() : String();
  } else if (n < parts.size()) {
    part = parts[n];
  }
  return part.trimmed();
}

}  // namespace

// ---- Sources -------------------------------------------------------------------

TVersionInfoSource SetVersionInfoSource(TVersionInfoSource source) {
  // Hands back the source that was set before, so a caller can restore it later. The result is
  // empty if the default was in force, and passing an empty source brings the default back.
  const std::lock_guard<std::mutex> lock(gSourceLock);
  TVersionInfoSource previous = std::move(gSource);
  gSource = std::move(source);
  return previous;
}

QByteArray ProgramVersionBlock() {
  // Built on the first call and shared afterwards; C++ makes this initialisation run once even
  // when threads race for it.
  static const QByteArray block = MakeProgramBlock();
  return block;
}

Cardinal GetFileVersionInfoSize(const String& fileName) {
  return Cardinal(CurrentSource()(fileName).size());
}

bool GetFileVersionInfo(const String& fileName, QByteArray& block) {
  // The source is asked anew on each call, also right after GetFileVersionInfoSize, so it should
  // answer the same both times.
  block = CurrentSource()(fileName);
  return !block.isEmpty();
}

bool VerQueryRootValue(const QByteArray& block, const char*& value, Cardinal& size) {
  const TBlockReader reader(block);
  TBlockReader::THeader root;
  // The extra test keeps the value inside the root node, which ReadHeader does not check. On
  // failure value and size are left as they were.
  if (!reader.ReadHeader(0, reader.Size(), root) || root.ValuePos + root.ValueLength > root.End)
    return false;
  // Points into the caller's array without copying, so it is valid only while that array lives
  // unchanged.
  value = block.constData() + root.ValuePos;
  size = Cardinal(root.ValueLength);
  return true;
}

String VerLanguageName(Word langId) {
  // The whole identifier has to match, including its sublanguage: 0x0409 and 0x0809 have their own
  // names, while a bare 0x0009 falls to the default.
  switch (langId) {
    case 0x0405:
      return QStringLiteral("Czech");
    case 0x0407:
      return QStringLiteral("German (Germany)");
    case 0x0409:
      return QStringLiteral("English (United States)");
    case 0x040A:
      return QStringLiteral("Spanish (Spain, Traditional Sort)");
    case 0x040C:
      return QStringLiteral("French (France)");
    case 0x0410:
      return QStringLiteral("Italian (Italy)");
    case 0x0415:
      return QStringLiteral("Polish");
    case 0x0419:
      return QStringLiteral("Russian");
    case 0x0809:
      return QStringLiteral("English (United Kingdom)");
    case 0x0C0A:
      return QStringLiteral("Spanish (Spain, International Sort)");
    default:
      return QStringLiteral("Language Neutral");
  }
}

bool ReadFixedFileInfo(const String& fileName, TVSFixedFileInfo& info) {
  QByteArray block;
  if (GetFileVersionInfoSize(fileName) == 0 || !GetFileVersionInfo(fileName, block)) return false;
  const char* value = nullptr;
  Cardinal size = 0;
  // The length must fit exactly, because the record is copied as raw bytes; info keeps its old
  // content when the call returns false.
  if (!VerQueryRootValue(block, value, size) || size != sizeof info) return false;
  std::memcpy(&info, value, sizeof info);
  return true;
}

// ---- TUclFileVersionInfo ---------------------------------------------------------

TUclFileVersionInfo::TUclFileVersionInfo(const String& fileName)
    : FItems(std::make_unique<rtl::TStringList>()) {
  ReadFile(fileName);
}

TUclFileVersionInfo::TUclFileVersionInfo(HWND window)
    : FItems(std::make_unique<rtl::TStringList>()) {
  ReadFile(WindowProcessImageName(window));
}

TUclFileVersionInfo::TUclFileVersionInfo(TModuleHandle module)
    : FItems(std::make_unique<rtl::TStringList>()) {
  // Null is refused here because ModuleFilePath takes it to mean the program itself and would
  // return the wrong file.
  if (module == nullptr)
    throw EUclError(
        rtl::Format(QStringLiteral("The Module with handle %d is not valid"), {rtl::Int64(0)}));
  ReadFile(ModuleFilePath(module));
}

TUclFileVersionInfo::TUclFileVersionInfo(TAttachTag, QByteArray data)
    : FData(std::move(data)), FItems(std::make_unique<rtl::TStringList>()) {
  ExtractData();
}

std::unique_ptr<TUclFileVersionInfo> TUclFileVersionInfo::Attach(const void* versionInfoData,
                                                                 Integer size) {
  QByteArray data;
  // The bytes are copied, so the caller may free its memory afterwards. Null or a size of 0 or
  // less leaves the array empty, and ExtractData then raises the error for missing version
  // information.
  if (versionInfoData != nullptr && size > 0)
    data = QByteArray(static_cast<const char*>(versionInfoData), size);
  return std::unique_ptr<TUclFileVersionInfo>(new TUclFileVersionInfo(TAttachTag{}, data));
}

TUclFileVersionInfo::~TUclFileVersionInfo() = default;

void TUclFileVersionInfo::ReadFile(const String& fileName) {
  if (!FileExistsNotFolder(fileName))
    throw EUclFileVersionInfoError(
        rtl::Format(QStringLiteral("The file %s does not exist"), {fileName}));
  // The checks run from the general to the particular, so that a missing file, a file without
  // version information and a failed read each raise their own error.
  if (GetFileVersionInfoSize(fileName) == 0) RaiseNoVersionInfo();
  if (!GetFileVersionInfo(fileName, FData)) throw EUclWin32Error(String());
  ExtractData();
}

// Walks root, child blocks, string tables and strings, each level bounded by the end of the one
// above. A malformed header raises an error, whereas an unknown child block or string type only
// ends the walk and keeps what was collected. It appends to the lists without clearing them, so it
// must run once per object.
void TUclFileVersionInfo::ExtractData() {
  const TBlockReader r(FData);
  TBlockReader::THeader root;
  // The order of the conditions matters: the key is known only after ReadHeader succeeds, and the
  // copy below relies on both the exact value length and its lying within the root.
  if (!r.ReadHeader(0, r.Size(), root) ||
      root.Key.compare(QLatin1String("VS_VERSION_INFO"), Qt::CaseInsensitive) != 0 ||
      root.ValueLength != int(sizeof(TVSFixedFileInfo)) ||
      root.ValuePos + root.ValueLength > root.End || r.Word32(root.ValuePos) != VS_FFI_SIGNATURE)
    RaiseNoVersionInfo();
  std::memcpy(&FFixedInfo, FData.constData() + root.ValuePos, sizeof FFixedInfo);

  bool stop = false;
  // Children start at the next multiple of four after the fixed record.
  int pos = Align4(root.ValuePos + root.ValueLength);
  while (!stop && pos + 4 <= root.End) {
    TBlockReader::THeader child;
    if (!r.ReadHeader(pos, root.End, child)) RaiseNoVersionInfo();
    const int childBody = Align4(child.ValuePos + child.ValueLength);
    if (child.Key == QLatin1String("StringFileInfo")) {
      for (int t = childBody; !stop && t + 4 <= child.End;) {
        TBlockReader::THeader table;
        if (!r.ReadHeader(t, child.End, table)) RaiseNoVersionInfo();
        const String digits = HexDigitsOf(table.Key);
        // A table key must yield four digits of language and four of code page: "040904B0" splits
        // into 0x0409 and 0x04B0.
        if (digits.size() != 8) RaiseNoVersionInfo();
        // Taken before the push, so it is the position of the new entry; the strings below are
        // tagged with it.
        const Integer index = Integer(FLanguages.size());
        FLanguages.push_back(
            {Word(digits.left(4).toUInt(nullptr, 16)), Word(digits.mid(4).toUInt(nullptr, 16))});
        for (int s = Align4(table.ValuePos + table.ValueLength); s + 4 <= table.End;) {
          TBlockReader::THeader item;
          if (!r.ReadHeader(s, table.End, item)) RaiseNoVersionInfo();
          String value;
          if (item.Type == 1) {
            // The length serves only to detect an empty value. The text runs to its NUL or the end
            // of the item, because the length may count characters, as in the blocks Node writes,
            // and not bytes.
            if (item.ValueLength != 0) value = r.Text(item.ValuePos, item.End);
          } else if (item.Type == 0) {
            if (item.ValueLength >= 1 && item.ValueLength <= 4) {
              // Short binary values become a hexadecimal text with two digits per byte: the four
              // bytes 78 56 34 12 give "$12345678".
              value = QStringLiteral("$") +
                      QStringLiteral("%1")
                          .arg(r.Word32(item.ValuePos), item.ValueLength * 2, 16, QLatin1Char('0'))
                          .toUpper();
            } else if (r.Wide() && item.ValueLength != 0) {
              value = r.WideText(item.ValuePos, item.End);
            }
          } else {
            // break leaves only the innermost loop; stop ends the loops around it at their next
            // test.
            stop = true;
            break;
          }
          FItemList.emplace_back(item.Key + QLatin1Char('=') + value, index);
          // An item's length does not include the filler after it, so the next item starts at the
          // aligned end.
          s = Align4(item.End);
        }
        t = Align4(table.End);
      }
    } else if (child.Key == QLatin1String("VarFileInfo")) {
      for (int v = childBody; v + 4 <= child.End;) {
        TBlockReader::THeader var;
        if (!r.ReadHeader(v, child.End, var)) RaiseNoVersionInfo();
        if (var.Key == QLatin1String("Translation")) {
          // Uses the shorter of the declared value and the node; a remainder of fewer than four
          // bytes is ignored.
          const int end = std::min(var.ValuePos + var.ValueLength, var.End);
          for (int w = var.ValuePos; w + 4 <= end; w += 4) FTranslations.push_back(r.Word32(w));
        }
        v = Align4(var.End);
      }
    } else {
      stop = true;
    }
    pos = Align4(child.End);
  }

  // A flag counts only if the mask declares it valid: flags 0x03 with mask 0x01 leave just
  // ffDebug.
  const Cardinal flags = FFixedInfo.dwFileFlags & FFixedInfo.dwFileFlagsMask;
  const std::pair<Cardinal, TFileFlag> bits[] = {{0x01, ffDebug},        {0x10, ffInfoInferred},
                                                 {0x04, ffPatched},      {0x02, ffPreRelease},
                                                 {0x08, ffPrivateBuild}, {0x20, ffSpecialBuild}};
  FFileFlags = TFileFlags();
  for (const auto& [bit, flag] : bits)
    if (flags & bit) FFileFlags.Include(flag);
  FLanguageIndex = 0;
  SelectLanguage();
}

// Rebuilds FItems from FItemList, which keeps the lines of all languages. It must run after each
// change of FLanguageIndex; without a string table FItems is simply empty.
void TUclFileVersionInfo::SelectLanguage() {
  FItems->Clear();
  for (const auto& [line, index] : FItemList)
    if (index == FLanguageIndex) FItems->Add(line);
}

void TUclFileVersionInfo::SetLanguageIndex(Integer value) {
  // Checked before anything is assigned, so a refused index leaves the current selection in place.
  if (value < 0 || value >= LanguageCount())
    throw EUclFileVersionInfoError(QStringLiteral("Illegal language index"));
  FLanguageIndex = value;
  SelectLanguage();
}

bool TUclFileVersionInfo::FileHasVersionInfo(const String& fileName) {
  return GetFileVersionInfoSize(fileName) != 0;
}

String TUclFileVersionInfo::VersionLanguageId(const TLangIdRec& langIdRec) {
  // Pads both numbers to four hexadecimal digits, which gives the eight-digit form of a table key:
  // language 0x0409 with code page 850 (0x0352) gives "04090352".
  return rtl::Format(QStringLiteral("%.4x%.4x"),
                     {rtl::Int64(langIdRec.LangId), rtl::Int64(langIdRec.CodePage)});
}

String TUclFileVersionInfo::VersionLanguageName(Word langId) { return VerLanguageName(langId); }

String TUclFileVersionInfo::GetCustomFieldValue(const String& fieldName) const {
  if (fieldName.isEmpty()) throw EUclFileVersionInfoError(QStringLiteral("No value was supplied"));
  // Looks for the name first, so that a field that is absent raises an error while one that is
  // present but empty returns an empty text.
  if (FItems->IndexOfName(fieldName) < 0)
    throw EUclFileVersionInfoError(
        rtl::Format(QStringLiteral("The value %s was not found."), {fieldName}));
  return FItems->Values(fieldName);
}

TLangIdRec TUclFileVersionInfo::GetLanguages(Integer index) const {
  if (index < 0 || index >= LanguageCount())
    throw EUclFileVersionInfoError(QStringLiteral("Illegal language index"));
  return FLanguages[std::size_t(index)];
}

String TUclFileVersionInfo::GetLanguageIds(Integer index) const {
  // GetLanguages checks the index for this method and for GetLanguageNames.
  return VersionLanguageId(GetLanguages(index));
}

String TUclFileVersionInfo::GetLanguageNames(Integer index) const {
  return VerLanguageName(GetLanguages(index).LangId).left(259);
}

TLangIdRec TUclFileVersionInfo::GetTranslations(Integer index) const {
  if (index < 0 || index >= TranslationCount())
    throw EUclFileVersionInfoError(QStringLiteral("Illegal language index"));
  return TLangIdRec::FromPair(FTranslations[std::size_t(index)]);
}

bool TUclFileVersionInfo::TranslationMatchesLanguages(bool exact) const {
  // An exact match needs equal counts, so two empty lists match exactly; otherwise at least one
  // translation is required. After that each translation must occur among the languages of the
  // string tables.
  if (exact ? TranslationCount() != LanguageCount() : TranslationCount() == 0) return false;
  for (Cardinal t : FTranslations) {
    bool found = false;
    for (const TLangIdRec& l : FLanguages) found = found || l.Pair() == t;
    if (!found) return false;
  }
  return true;
}

String TUclFileVersionInfo::BinFileVersion() const {
  return rtl::Format(QStringLiteral("%u.%u.%u.%u"),
                     {rtl::Int64(FFixedInfo.dwFileVersionMS >> 16),
                      rtl::Int64(FFixedInfo.dwFileVersionMS & 0xFFFF),
                      rtl::Int64(FFixedInfo.dwFileVersionLS >> 16),
                      rtl::Int64(FFixedInfo.dwFileVersionLS & 0xFFFF)});
}

String TUclFileVersionInfo::BinProductVersion() const {
  return rtl::Format(QStringLiteral("%u.%u.%u.%u"),
                     {rtl::Int64(FFixedInfo.dwProductVersionMS >> 16),
                      rtl::Int64(FFixedInfo.dwProductVersionMS & 0xFFFF),
                      rtl::Int64(FFixedInfo.dwProductVersionLS >> 16),
                      rtl::Int64(FFixedInfo.dwProductVersionLS & 0xFFFF)});
}

// key must be from 1 to 12. Unlike GetCustomFieldValue this makes no test for a missing field.
String TUclFileVersionInfo::VersionValue(Integer key) const {
  return FItems->Values(QString::fromLatin1(kVersionKeys[key - 1]));
}

String TUclFileVersionInfo::Comments() const { return VersionValue(1); }
String TUclFileVersionInfo::CompanyName() const { return VersionValue(2); }
String TUclFileVersionInfo::FileDescription() const { return VersionValue(3); }
String TUclFileVersionInfo::FileVersion() const { return VersionValue(4); }
String TUclFileVersionInfo::InternalName() const { return VersionValue(5); }
String TUclFileVersionInfo::LegalCopyright() const { return VersionValue(6); }
String TUclFileVersionInfo::LegalTradeMarks() const { return VersionValue(7); }
String TUclFileVersionInfo::OriginalFilename() const { return VersionValue(8); }
String TUclFileVersionInfo::ProductName() const { return VersionValue(9); }
String TUclFileVersionInfo::ProductVersion() const { return VersionValue(10); }
String TUclFileVersionInfo::SpecialBuild() const { return VersionValue(11); }
String TUclFileVersionInfo::PrivateBuild() const { return VersionValue(12); }

// These eight methods cut up the version text of the selected language, so they can differ from
// the numbers BinFileVersion and BinProductVersion report.
String TUclFileVersionInfo::FileVersionMajor() const { return VersionPart(FileVersion(), 0); }
String TUclFileVersionInfo::FileVersionMinor() const { return VersionPart(FileVersion(), 1); }
String TUclFileVersionInfo::FileVersionRelease() const { return VersionPart(FileVersion(), 2); }
String TUclFileVersionInfo::FileVersionBuild() const { return VersionPart(FileVersion(), 3); }
String TUclFileVersionInfo::ProductVersionMajor() const { return VersionPart(ProductVersion(), 0); }
String TUclFileVersionInfo::ProductVersionMinor() const { return VersionPart(ProductVersion(), 1); }
String TUclFileVersionInfo::ProductVersionRelease() const {
  return VersionPart(ProductVersion(), 2);
}
String TUclFileVersionInfo::ProductVersionBuild() const { return VersionPart(ProductVersion(), 3); }

}  // namespace support
