/*
 * Keeps an application's settings in an in-memory INI file and moves that content to and from
 * disk. The file-backed base class works out the full path, decides when to load, and wraps
 * writing with folder creation, backups and error reporting; the INI layer maps value paths to
 * sections and keys and encodes integers, floats, strings and binary data as text. Reads and
 * writes first bring the content up to date, then work on the shared INI object, and changes end
 * with a flush check. Content has to be loaded before a flush will write it. The final class links
 * the two layers by supplying the clear, read and write steps.
 */
#include "support/uxappinistorage.h"

#include <QFile>
#include <QFileInfo>
#include <cmath>
#include <cstdint>

#include "platform/rtl/classregistry.h"
#include "platform/rtl/convert.h"
#include "platform/rtl/inifiles.h"
#include "platform/rtl/published.h"
#include "platform/rtl/stringlist.h"
#include "platform/rtl/strutils.h"
#include "support/hextext.h"
#include "support/uclfileutils.h"
#include "support/uxtranslatestring.h"

namespace support {

RTL_DEFINE_ENUM(TUxAppFileStorageBackupType, "afsbtNone", "afsbtCreateBefore", "afsbtRenameAfter")
RTL_DEFINE_ENUM(TUxAppFileStorageBackupHistoryType, "afsbhtNone", "afsbhtAllways", "afsbht1Minute",
                "afsbht15Minute", "afsbht1Hour", "afsbht4Hour", "afsbht12Hour", "afsbht1Day",
                "afsbht3Day", "afsbht1Week", "afsbht1Month")
RTL_DEFINE_ENUM(TFileLocation, "flCustom", "flWindows", "flTemp", "flExeFile", "flUserFolder")

namespace {

// Compares without regard to case. The length check comes first because `left` on a shorter string
// would return the whole string.
bool StartsWithText(const String& s, const String& prefix) {
  return s.size() >= prefix.size() && rtl::AnsiSameText(s.left(prefix.size()), prefix);
}

// The file exists and its owner may not write it (the read-only attribute).
bool FileIsReadOnly(const String& name) {
  // An empty name, a missing file and a directory all count as writable, so a file that does not
  // exist yet can still be created by a flush.
  if (name.isEmpty()) return false;
  QFileInfo info(name);
  return info.exists() && info.isFile() && !(info.permissions() & QFileDevice::WriteOwner);
}

// The file-name part of a path ('/' or '\' separated).
String FileNamePart(const String& path) {
  // Without a separator both searches give -1, so `mid(0)` returns the whole text. For
  // "cfg/app.ini" the index is 3 and the result "app.ini".
  const qsizetype i = qMax(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
  return path.mid(i + 1);
}

// Empty when the path has no slash; `DoFlush` then skips creating a folder.
String FolderPart(const String& path) {
  const qsizetype i = path.lastIndexOf(QLatin1Char('/'));
  return i < 0 ? String() : path.left(i);
}

// The ages of the backup history, in days.
TDateTime HistoryAge(TUxAppFileStorageBackupHistoryType t) {
  // A `TDateTime` counts days, so a minute is 1/1440 and 15 minutes are about 0.0104.
  switch (t) {
    case afsbht1Minute:
      return 1.0 / 1440;
    case afsbht15Minute:
      return 15.0 / 1440;
    case afsbht1Hour:
      return 1.0 / 24;
    case afsbht4Hour:
      return 0.125;
    case afsbht12Hour:
      return 0.5;
    case afsbht1Day:
      return 1;
    case afsbht3Day:
      return 3;
    case afsbht1Week:
      return 7;
    case afsbht1Month:
      return 30;
    // Reached by afsbhtNone and afsbhtAllways. `DoFlush` rules out the first, so an age of 0 there
    // means a threshold of the current moment.
    default:
      return 0;
  }
}

// Line-break escapes of values.
String EscapeLineBreaks(const String& v) {
  if (!v.contains(QLatin1Char('\r')) && !v.contains(QLatin1Char('\n'))) return v;
  String s = v;
  // Backslashes are doubled before any escape is inserted; done later, this would also double the
  // backslash of each new "\n".
  s.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
  // The CR LF pair goes before the single characters, otherwise one line break would turn into two
  // escapes. All three kinds of break end up as the same "\n" escape.
  s.replace(QStringLiteral("\r\n"), QStringLiteral("\\n"));
  s.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
  s.replace(QLatin1Char('\r'), QStringLiteral("\\n"));
  return s;
}

// Reads left to right and consumes two characters per escape, so a doubled backslash followed by n
// gives a backslash and an n, not a line break. An escaped break comes back as CR LF whichever
// kind it was. A backslash before another character, or at the very end, is kept as it is.
String UnescapeLineBreaks(const String& v) {
  String r;
  r.reserve(v.size());
  for (qsizetype i = 0; i < v.size(); ++i) {
    if (v[i] == QLatin1Char('\\') && i + 1 < v.size()) {
      if (v[i + 1] == QLatin1Char('\\')) {
        r += QLatin1Char('\\');
        ++i;
        continue;
      }
      if (v[i + 1] == QLatin1Char('n')) {
        r += QStringLiteral("\r\n");
        ++i;
        continue;
      }
    }
    r += v[i];
  }
  return r;
}

// Accepts "Item0" and "Item[2]" in either case, but not "Item" alone or "Items". The size test
// also guards the access to `key[4]`.
bool IsListItemKey(const String& key) {
  if (!StartsWithText(key, QStringLiteral("Item")) || key.size() < 5) return false;
  const QChar c = key[4];
  return c.isDigit() || c == QLatin1Char('[');
}

}  // namespace

// ========================================================== 80-bit floats ===

void ExtendedToBytes(Extended Value, unsigned char (&Bytes)[10]) {
  // Builds the x87 extended layout by hand: eight bytes of mantissa, low byte first, then 15
  // exponent bits with the sign on top. Unlike in a double, the leading 1 of the mantissa is
  // stored. Zero passes through all branches with mantissa and exponent 0.
  std::uint64_t mantissa = 0;
  unsigned exponent = 0;
  // `signbit` rather than a comparison with 0, so that negative zero keeps its sign.
  const bool negative = std::signbit(Value);
  const Extended a = std::fabs(Value);
  if (std::isnan(a)) {
    exponent = 0x7FFF;
    mantissa = 0xC000000000000000ull;
  } else if (std::isinf(a)) {
    exponent = 0x7FFF;
    mantissa = 0x8000000000000000ull;
  } else if (a != 0) {
    int e = 0;
    const Extended m = std::frexp(a, &e);  // a = m * 2^e, m in [0.5, 1)
    // `frexp` gives m in [0.5, 1) while the format wants [1, 2), hence e - 1. For 1.0, m is 0.5
    // and e is 1, so the exponent is 16383 and the mantissa 0.5 * 2^64 = 0x8000000000000000; the
    // bytes are seven zeros, 0x80, 0xFF, 0x3F.
    int biased = e - 1 + 16383;
    if (biased >= 1) {
      mantissa = static_cast<std::uint64_t>(std::ldexp(m, 64));
      exponent = unsigned(biased);
    } else {
      // Denormal: the exponent field is 0 and the value is mantissa * 2^(1-16383-63).
      mantissa = static_cast<std::uint64_t>(std::ldexp(a, 16383 - 1 + 63));
      exponent = 0;
    }
  }
  for (int i = 0; i < 8; ++i) Bytes[i] = static_cast<unsigned char>(mantissa >> (8 * i));
  const unsigned se = exponent | (negative ? 0x8000u : 0u);
  Bytes[8] = static_cast<unsigned char>(se & 0xFF);
  Bytes[9] = static_cast<unsigned char>(se >> 8);
}

// The inverse of `ExtendedToBytes`. The bytes are assembled by shifts, so the result does not
// depend on the byte order of the machine.
Extended BytesToExtended(const unsigned char (&Bytes)[10]) {
  std::uint64_t mantissa = 0;
  for (int i = 0; i < 8; ++i) mantissa |= std::uint64_t(Bytes[i]) << (8 * i);
  const unsigned se = unsigned(Bytes[8]) | (unsigned(Bytes[9]) << 8);
  const bool negative = (se & 0x8000u) != 0;
  const int exponent = int(se & 0x7FFF);
  Extended v;
  if (exponent == 0x7FFF) {
    // The shift drops the stored leading bit; what is left is zero for infinity and nonzero for
    // NaN.
    v = (mantissa << 1) == 0 ? std::numeric_limits<Extended>::infinity()
                             : std::numeric_limits<Extended>::quiet_NaN();
  } else {
    // The mantissa is taken as a 64-bit integer, so 63 is subtracted besides the bias: for 1.0,
    // 2^63 is scaled by 2^(16383 - 16383 - 63). An exponent field of 0 uses the scale of field 1,
    // as denormals do.
    const int e = (exponent == 0 ? 1 : exponent) - 16383 - 63;
    v = std::ldexp(static_cast<Extended>(mantissa), e);
  }
  return negative ? -v : v;
}

// ============================================================== options ===

RTL_CLASS_INFO(TUxAppFileStorageOptions, TUxAppStorageOptions)
void TUxAppFileStorageOptions::DescribeClass(rtl::TClassBuilder<TUxAppFileStorageOptions>& c) {
  using T = TUxAppFileStorageOptions;
  c.Property("BackupHistoryCount", &T::BackupHistoryCount, &T::SetBackupHistoryCount);
  c.Property("BackupHistoryType", &T::BackupHistoryType, &T::SetBackupHistoryType);
  c.Property("BackupType", &T::BackupType, &T::SetBackupType);
  c.Property("BackupKeepFileAfterFlush", &T::BackupKeepFileAfterFlush,
             &T::SetBackupKeepFileAfterFlush);
}

void TUxAppFileStorageOptions::Assign(rtl::TPersistent* Source) {
  if (auto* s = dynamic_cast<TUxAppFileStorageOptions*>(Source)) {
    FBackupType = s->FBackupType;
    FBackupKeepFileAfterFlush = s->FBackupKeepFileAfterFlush;
  }
  TUxAppStorageOptions::Assign(Source);
}

RTL_CLASS_INFO(TUxAppIniStorageOptions, TUxAppFileStorageOptions)
void TUxAppIniStorageOptions::DescribeClass(rtl::TClassBuilder<TUxAppIniStorageOptions>& c) {
  using T = TUxAppIniStorageOptions;
  c.Property("ReplaceCRLF", &T::ReplaceCRLF, &T::SetReplaceCRLF);
  c.Property("PreserveLeadingTrailingBlanks", &T::PreserveLeadingTrailingBlanks,
             &T::SetPreserveLeadingTrailingBlanks);
}

TUxAppIniStorageOptions::TUxAppIniStorageOptions() { SetFloatAsString(false); }

// A source of another class, or nullptr, fails the cast and goes straight to the inherited
// `Assign`.
void TUxAppIniStorageOptions::Assign(rtl::TPersistent* Source) {
  if (auto* s = dynamic_cast<TUxAppIniStorageOptions*>(Source)) {
    FReplaceCRLF = s->FReplaceCRLF;
    FPreserveLeadingTrailingBlanks = s->FPreserveLeadingTrailingBlanks;
  }
  TUxAppFileStorageOptions::Assign(Source);
}

// ================================================== file-backed storage ===

RTL_CLASS_INFO(TUxCustomAppMemoryFileStorage, TUxCustomAppStorage)
void TUxCustomAppMemoryFileStorage::DescribeClass(
    rtl::TClassBuilder<TUxCustomAppMemoryFileStorage>&) {}

TUxCustomAppMemoryFileStorage::TUxCustomAppMemoryFileStorage(rtl::TComponent* AOwner)
    : TUxCustomAppStorage(AOwner) {
  // While this constructor runs, virtual calls stop at this class, so `StorageOptionsClass` would
  // give the plain file options here. That is why the INI constructor calls `CreateStorageOptions`
  // again for its own options class.
  CreateStorageOptions();
}

const rtl::TClassInfo* TUxCustomAppMemoryFileStorage::StorageOptionsClass() const {
  return TUxAppFileStorageOptions::StaticClass();
}

// The handler runs after the translation, so it sees the translated name and has the last word on
// it. `ComputeFullFileName` uses this for flCustom only.
String TUxCustomAppMemoryFileStorage::CustomFileName() {
  String name = ActiveTranslateStringEngine()->TranslateString(FFileName);
  if (FOnGetFileName) FOnGetFileName(this, name);
  return name;
}

String TUxCustomAppMemoryFileStorage::ComputeFullFileName() {
  // An empty name still goes on for flCustom, because the `FOnGetFileName` handler may supply one.
  if (FFileName.isEmpty() && FLocation != flCustom) return String();
  const String t = ActiveTranslateStringEngine()->TranslateString(FFileName);
  // The fixed folders take just the file-name part, so "cfg/app.ini" at flTemp becomes "app.ini"
  // in the temporary folder.
  const String n = FileNamePart(t);
  switch (FLocation) {
    case flCustom:
      return CustomFileName();
    case flWindows:
      return PathJoin(WindowsFolder(), n);
    case flTemp:
      return PathJoin(TempFolder(), n);
    case flExeFile:
      return PathJoin(FolderPart(ModuleFilePath()), n);
    case flUserFolder:
      // The user folder keeps a relative subfolder: "cfg/app.ini" stays as it is, while an
      // absolute path is cut to its file name so that the result remains inside the folder.
      return PathJoin(AppDataFolder(), IsAbsolutePath(t) ? n : t);
  }
  return String();
}

// The path and its read-only state are cached together. Whatever changes an input of the path has
// to call this, since loading and flushing work with the cached path.
void TUxCustomAppMemoryFileStorage::RecomputeFullFileName() {
  FFullFileName = ComputeFullFileName();
  FPhysicalReadOnly = FileIsReadOnly(FFullFileName);
}

void TUxCustomAppMemoryFileStorage::SetFileName(const String& Value) {
  String v = Value;
  // The extension is added before the comparison below, so setting "app" again when the name is
  // already "app.ini" counts as no change. Just the file-name part is searched for a dot; one in a
  // folder name does not prevent the extension.
  if (!v.isEmpty() && !FileNamePart(v).contains(QLatin1Char('.')) && !DefaultExtension().isEmpty())
    v += QLatin1Char('.') + DefaultExtension();
  if (v == FFileName) return;
  // While loading or inside an update the path is still recomputed, but no file is written or
  // read.
  const bool active = !IsLoading() && !IsUpdating();
  if (active && FFullFileName != ComputeFullFileName()) Flush();
  FFileName = v;
  RecomputeFullFileName();
  if (active) Reload();
}

void TUxCustomAppMemoryFileStorage::SetLocation(TFileLocation Value) {
  if (Value == FLocation) return;
  const bool active = !IsLoading() && !IsUpdating();
  if (active && FFullFileName != ComputeFullFileName()) Flush();
  FLocation = Value;
  RecomputeFullFileName();
  if (active) Reload();
}

void TUxCustomAppMemoryFileStorage::SetOnGetFileName(const TUxAppStorageGetFileNameEvent& Value) {
  const bool active = !IsLoading() && !IsUpdating();
  // Has to come before the new handler is stored and the path recomputed: the content in memory
  // belongs to the file at the path cached so far.
  if (active) Flush();
  FOnGetFileName = Value;
  RecomputeFullFileName();
  if (active) Reload();
}

void TUxCustomAppMemoryFileStorage::Reload() {
  if (IsUpdating() || IsDesigning()) return;
  // Set even when there turns out to be no file, because `Flush` refuses to write as long as this
  // is false.
  FFileLoaded = true;
  // Without a file there is nothing to read: the content in memory stays.
  if (FFullFileName.isEmpty()) return;
  FPhysicalReadOnly = FileIsReadOnly(FFullFileName);
  if (!QFileInfo::exists(FFullFileName)) {
    // -1 records that the file was missing at the last load; `ReloadNeeded` compares with the same
    // value.
    FFileAge = -1.0;
    ClearContent();
    return;
  }
  // Taken before the file is read. If another program changes the file during the read, the older
  // time is on record and `ReloadNeeded` notices the difference.
  FFileAge = FileModifiedDateTime(FFullFileName);
  if (SynchronizeFlushReload())
    SynchronizedCall(FFullFileName, [this] { ReadContentFromFile(); });
  else
    ReadContentFromFile();
}

bool TUxCustomAppMemoryFileStorage::ReloadNeeded() const {
  if (IsUpdating()) return false;
  // After the first load, further loads happen with `AutoReload` only; the first one is needed
  // either way.
  if (FFileLoaded && !AutoReload()) return false;
  if (!FFileLoaded) return true;
  // A missing file calls for a reload once, to clear the content when the file has disappeared.
  // After that the age is -1 and this gives false.
  if (!QFileInfo::exists(FFullFileName)) return FFileAge != -1.0;
  const TDateTime age = FileModifiedDateTime(FFullFileName);
  // A time of 0 does not count as a match, so it leads to a reload even when the recorded age is 0
  // as well.
  return !(age != 0 && age == FFileAge);
}

void TUxCustomAppMemoryFileStorage::Flush() {
  // Content never loaded holds nothing of the file: writing it would wipe the file.
  if (FFullFileName.isEmpty() || ReadOnly() || IsDesigning() || !FFileLoaded) return;
  // Failures of writing, backing up or creating the folder do not leave here as they are; both
  // kinds of exception go to `DoError` as a message.
  try {
    if (SynchronizeFlushReload())
      SynchronizedCall(FFullFileName, [this] { DoFlush(); });
    else
      DoFlush();
  } catch (const rtl::Exception& e) {
    DoError(e.Message());
  } catch (const std::exception& e) {
    DoError(String::fromUtf8(e.what()));
  }
}

void TUxCustomAppMemoryFileStorage::DoFlush() {
  // Holds the real name while `SwitchFileName` points `WriteContentToFile` at the temporary file.
  const String full = FFullFileName;
  const String folder = FolderPart(full);
  if (!folder.isEmpty() && !ForceFolders(folder))
    throw rtl::EFCreateError(QStringLiteral("Unable to create directory \"%1\"").arg(folder));
  const String backupName = TildeBackupName(full);
  const TUxAppFileStorageOptions* options = StorageOptions();
  const TUxAppFileStorageBackupType backupType = options->BackupType();
  if (backupType == afsbtCreateBefore && QFileInfo::exists(full))
    MoveFileTo(full, backupName, fcmOverwrite);
  // The new content is written beside the old file first, so a failed write leaves the old file
  // untouched. After a good write the old file takes the backup name and the temporary one takes
  // its place.
  if (backupType == afsbtRenameAfter) {
    const String temp = full + QStringLiteral(".tmp");
    SwitchFileName(temp);
    try {
      WriteContentToFile();
    } catch (...) {
      // The real name must be back before the exception leaves, or later loads and flushes would
      // use the ".tmp" file. The rethrown exception ends up in the handlers of `Flush`.
      SwitchFileName(full);
      QFile::remove(temp);
      throw;
    }
    SwitchFileName(full);
    if (QFileInfo::exists(full)) MoveFileTo(full, backupName, fcmOverwrite);
    if (!MoveFileTo(temp, full, fcmOverwrite))
      throw rtl::EWriteError(QStringLiteral("Cannot rename \"%1\" to \"%2\"").arg(temp, full));
  } else {
    WriteContentToFile();
  }
  if (options->BackupHistoryCount() > 0 && options->BackupHistoryType() != afsbhtNone) {
    // The history type becomes a point in time: with afsbht15Minute at 12:00 the threshold is
    // 11:45.
    const TDateTime threshold = rtl::Now() - HistoryAge(options->BackupHistoryType());
    BackupFile(full, folder, options->BackupHistoryCount(), true, threshold);
  }
  // Runs after the new file is in place, so the backup covers the whole write even when it is not
  // kept. With afsbtNone a file that happens to have the backup name is left alone.
  if (backupType != afsbtNone && !options->BackupKeepFileAfterFlush()) QFile::remove(backupName);
}

// ========================================================== INI storage ===

RTL_CLASS_INFO(TUxCustomAppIniStorage, TUxCustomAppMemoryFileStorage)
void TUxCustomAppIniStorage::DescribeClass(rtl::TClassBuilder<TUxCustomAppIniStorage>&) {}

TUxCustomAppIniStorage::TUxCustomAppIniStorage(rtl::TComponent* AOwner)
    : TUxCustomAppMemoryFileStorage(AOwner), FIniFile(std::make_unique<rtl::TMemIniFile>()) {
  CreateStorageOptions();
}

TUxCustomAppIniStorage::~TUxCustomAppIniStorage() = default;

const rtl::TClassInfo* TUxCustomAppIniStorage::StorageOptionsClass() const {
  return TUxAppIniStorageOptions::StaticClass();
}

int TUxCustomAppIniStorage::Encoding() const { return FIniFile->Encoding(); }
void TUxCustomAppIniStorage::SetEncoding(int CodePage) { FIniFile->SetEncoding(CodePage); }

String TUxCustomAppIniStorage::AsString() {
  ReloadIfNeeded();
  return FIniFile->Text();
}

void TUxCustomAppIniStorage::SetAsString(const String& Value) {
  // Needed although the text is replaced: without a load, `Flush` would refuse to write the new
  // text, and the first later access would load the file over it.
  ReloadIfNeeded();
  FIniFile->SetText(Value);
}

void TUxCustomAppIniStorage::SplitValuePath(const String& Path, String& Key,
                                            String& ValueName) const {
  TUxCustomAppStorage::SplitValuePath(Path, Key, ValueName);
}

String TUxCustomAppIniStorage::ResolveSectionName(const String& Section) const {
  // The root folder has no section of its own; its values live in the default section, and without
  // one there is nowhere to put them.
  if (Section.isEmpty()) {
    if (FDefaultSection.isEmpty())
      throw EUXCLAppStorageError(
          QStringLiteral("TUxAppIniFileStorage.ReadValue: Section undefined"));
    return FDefaultSection;
  }
  // Without a default section a name beginning with "." is the section of
  // that name, as the file may hold one ("[.x]") and the folders list it.
  if (Section.startsWith(QLatin1Char('.')) && !FDefaultSection.isEmpty())
    return FDefaultSection + Section;
  return Section;
}

// Shared first step of the raw value methods. Raises `EUXCLAppStorageError` for a value at the
// root when no default section is set.
void TUxCustomAppIniStorage::SectionAndKey(const String& Path, String& Section, String& Key) {
  String folder;
  SplitValuePath(AbsolutePath(Path), folder, Key);
  Section = ResolveSectionName(folder);
}

String TUxCustomAppIniStorage::DescribeValuePath(const String& Path) const {
  String folder, key, section;
  SplitValuePath(AbsolutePath(Path), folder, key);
  // This text is for describing a value, so an unresolvable section falls back to the plain folder
  // name instead of raising.
  try {
    section = ResolveSectionName(folder);
  } catch (const rtl::Exception&) {
    section = folder;
  }
  return QStringLiteral("%1, [%2] %3").arg(FullFileName(), section, key);
}

String TUxCustomAppIniStorage::IniReadValue(const String& Section, const String& Key) {
  String v = FIniFile->ReadString(Section, Key, String());
  if (StorageOptions()->ReplaceCRLF()) v = UnescapeLineBreaks(v);
  // Removes one pair of quotes, as `IniWriteValue` adds one. The size test keeps a lone quote from
  // being taken as both the opening and the closing one.
  if (StorageOptions()->PreserveLeadingTrailingBlanks() && v.size() > 1 &&
      v.startsWith(QLatin1Char('"')) && v.endsWith(QLatin1Char('"')))
    v = v.mid(1, v.size() - 2);
  return v;
}

void TUxCustomAppIniStorage::IniWriteValue(const String& Section, const String& Key,
                                           const String& Value) {
  // A line break would end the line of the key in the file and corrupt it,
  // so such values are escaped even when ReplaceCRLF is off.
  String v = EscapeLineBreaks(Value);
  // Besides values with outer blanks, those already in quotes get another pair, since reading
  // strips one: "a" in quotes is stored with two quotes on each side. A lone quote is stored as
  // three and comes back as one.
  if (StorageOptions()->PreserveLeadingTrailingBlanks() && !v.isEmpty() &&
      (v.startsWith(QLatin1Char(' ')) || v.endsWith(QLatin1Char(' ')) ||
       (v.size() > 1 && v.startsWith(QLatin1Char('"')) && v.endsWith(QLatin1Char('"'))) ||
       v == QStringLiteral("\"")))
    v = QLatin1Char('"') + v + QLatin1Char('"');
  FIniFile->WriteString(Section, Key, v);
  FlushIfNeeded();
}

// The name may stand for a value or for a section directly below. The value wins when both exist,
// and in the second case just that one section goes, not those deeper down.
void TUxCustomAppIniStorage::IniDeleteValue(const String& Section, const String& Key) {
  if (FIniFile->ValueExists(Section, Key))
    FIniFile->DeleteKey(Section, Key);
  else if (FIniFile->SectionExists(Section + QLatin1Char('\\') + Key))
    FIniFile->EraseSection(Section + QLatin1Char('\\') + Key);
  FlushIfNeeded();
}

bool TUxCustomAppIniStorage::RawValueStored(const String& Path) {
  ReloadIfNeeded();
  String section, key;
  SectionAndKey(Path, section, key);
  return FIniFile->ValueExists(section, key);
}

Integer TUxCustomAppIniStorage::RawReadInteger(const String& Path, Integer Default) {
  ReloadIfNeeded();
  String section, key;
  SectionAndKey(Path, section, key);
  if (!FIniFile->ValueExists(section, key)) return Default;
  const String text = rtl::Trim(IniReadValue(section, key));
  // A key that is present but blank reads as 0; `Default` is for a missing key.
  if (text.isEmpty()) return 0;
  return rtl::StrToInt(text);
}

void TUxCustomAppIniStorage::RawWriteInteger(const String& Path, Integer Value) {
  ReloadIfNeeded();
  String section, key;
  SectionAndKey(Path, section, key);
  IniWriteValue(section, key, QString::number(Value));
}

Extended TUxCustomAppIniStorage::RawReadFloat(const String& Path, Extended Default) {
  ReloadIfNeeded();
  String section, key;
  SectionAndKey(Path, section, key);
  if (!FIniFile->ValueExists(section, key)) return Default;
  unsigned char bytes[10] = {};
  // Text that does not yield all ten bytes, such as a decimal number typed in by hand, gives
  // `Default` instead of a partly filled value.
  if (HexTextToBytes(IniReadValue(section, key), bytes, 10) != 10) return Default;
  return BytesToExtended(bytes);
}

void TUxCustomAppIniStorage::RawWriteFloat(const String& Path, Extended Value) {
  ReloadIfNeeded();
  String section, key;
  SectionAndKey(Path, section, key);
  // Stored as the hex text of the ten-byte form, which does not depend on the decimal separator
  // and avoids decimal rounding.
  unsigned char bytes[10];
  ExtendedToBytes(Value, bytes);
  String text;
  BytesToHexText(bytes, 10, text);
  IniWriteValue(section, key, text);
}

String TUxCustomAppIniStorage::RawReadString(const String& Path, const String& Default) {
  ReloadIfNeeded();
  String section, key;
  SectionAndKey(Path, section, key);
  if (!FIniFile->ValueExists(section, key)) return Default;
  return IniReadValue(section, key);
}

void TUxCustomAppIniStorage::RawWriteString(const String& Path, const String& Value) {
  ReloadIfNeeded();
  String section, key;
  SectionAndKey(Path, section, key);
  IniWriteValue(section, key, Value);
}

int TUxCustomAppIniStorage::RawReadBinary(const String& Path, void* Buf, int BufSize) {
  ReloadIfNeeded();
  String section, key;
  SectionAndKey(Path, section, key);
  // A missing key returns 0 and leaves `Buf` untouched. `BufSize` is passed on as the limit for
  // the decoded bytes.
  if (!FIniFile->ValueExists(section, key)) return 0;
  return HexTextToBytes(IniReadValue(section, key), Buf, BufSize);
}

void TUxCustomAppIniStorage::RawWriteBinary(const String& Path, const void* Buf, int BufSize) {
  ReloadIfNeeded();
  String section, key;
  SectionAndKey(Path, section, key);
  String text;
  BytesToHexText(Buf, BufSize, text);
  IniWriteValue(section, key, text);
}

void TUxCustomAppIniStorage::RawDeleteValue(const String& Path) {
  ReloadIfNeeded();
  String section, key;
  SectionAndKey(Path, section, key);
  IniDeleteValue(section, key);
}

void TUxCustomAppIniStorage::RawDeleteSubTree(const String& Path) {
  if (AutoReload() && !IsUpdating()) ReloadIfNeeded();
  const String a = AbsolutePath(Path);
  // A separate list, so erasing sections inside the loop does not disturb the iteration. An empty
  // path matches every section and empties the whole storage.
  const QStringList sections = FIniFile->Sections();
  for (const String& s : sections) {
    // The folder itself and the folders below it; a sibling whose name
    // merely begins with the same text (Grid2 beside Grid) stays.
    if (a.isEmpty() || rtl::AnsiSameText(s, a) || StartsWithText(s, a + QLatin1Char('\\')))
      FIniFile->EraseSection(s);
  }
  FlushIfNeeded();
}

bool TUxCustomAppIniStorage::RawPathExists(const String& Path) {
  ReloadIfNeeded();
  return FIniFile->SectionExists(AbsolutePath(Path));
}

void TUxCustomAppIniStorage::RawListFolders(const String& Path, rtl::TStrings& Strings,
                                            bool ReportListAsValue) {
  ReloadIfNeeded();
  const String a = AbsolutePath(Path);
  // Folders exist only as parts of section names. Listing "A" with a section "A\B\C" strips "A\"
  // and cuts at the next backslash, giving "B", even if there is no section "A\B".
  const QStringList sections = FIniFile->Sections();
  for (const String& section : sections) {
    String s = section;
    if (!a.isEmpty()) {
      if (!StartsWithText(s, a + QLatin1Char('\\'))) continue;
      s = s.mid(a.size() + 1);
    }
    // A section with a Count key holds a list, which `RawListValues` reports as a value instead.
    if (ReportListAsValue && FIniFile->ValueExists(section, QStringLiteral("Count"))) continue;
    const qsizetype sep = s.indexOf(QLatin1Char('\\'));
    if (sep >= 0) s = s.left(sep);
    if (s.isEmpty()) continue;
    // The default section holds the values of the root itself, so it is not listed as a folder
    // below the root.
    if (a.isEmpty() && rtl::AnsiSameText(section, FDefaultSection)) continue;
    bool seen = false;
    // Several sections can lead to the same folder, as "A\B" and "A\B\C" do; it is added once,
    // ignoring case. Entries the caller already had in `Strings` count too.
    for (int i = 0; i < Strings.Count() && !seen; ++i) seen = rtl::AnsiSameText(Strings[i], s);
    if (!seen) Strings.Add(s);
  }
}

void TUxCustomAppIniStorage::RawListValues(const String& Path, rtl::TStrings& Strings,
                                           bool ReportListAsValue) {
  ReloadIfNeeded();
  const String a = AbsolutePath(Path);
  const String section = a.isEmpty() ? FDefaultSection : a;
  QStringList keys = FIniFile->SectionKeys(section);
  // When the section stores a list, its Count and item keys are replaced by one empty name, which
  // stands for the list as a whole. Other keys of the section stay in the result.
  if (ReportListAsValue && !a.isEmpty() &&
      RawListStored(QStringLiteral("\\") + a, QStringLiteral("Item"))) {
    keys.removeIf([](const String& k) {
      return rtl::AnsiSameText(k, QStringLiteral("Count")) || IsListItemKey(k);
    });
    keys.append(String());
  }
  for (const String& k : keys) Strings.Add(k);
}

bool TUxCustomAppIniStorage::RawIsFolder(const String& Path, bool ListIsValue) {
  ReloadIfNeeded();
  const String a = AbsolutePath(Path);
  const String s = a.isEmpty() ? FDefaultSection : a;
  if (FIniFile->SectionExists(s)) {
    if (!ListIsValue || !FIniFile->ValueExists(s, QStringLiteral("Count"))) return true;
    // A section that holds a list still counts as a folder when it has at least one key that is
    // not part of the list.
    for (const String& k : FIniFile->SectionKeys(s))
      if (!rtl::AnsiSameText(k, QStringLiteral("Count")) && !IsListItemKey(k)) return true;
    return false;
  }
  // Without a section of its own, a folder still exists if some deeper section starts with its
  // name and a backslash.
  for (const String& section : FIniFile->Sections())
    if (StartsWithText(section, s + QLatin1Char('\\'))) return true;
  return false;
}

// ====================================================== INI file storage ===

RTL_CLASS_INFO(TUxAppIniFileStorage, TUxCustomAppIniStorage)
void TUxAppIniFileStorage::DescribeClass(rtl::TClassBuilder<TUxAppIniFileStorage>& c) {
  using T = TUxAppIniFileStorage;
  c.Property("AutoFlush", &T::AutoFlush, &T::SetAutoFlush).Default(false);
  c.Property("AutoReload", &T::AutoReload, &T::SetAutoReload).Default(false);
  c.Property("FileName", &T::FileName, &T::SetFileName);
  c.Property("FlushOnDestroy", &T::FlushOnDestroy, &T::SetFlushOnDestroy).Default(true);
  c.Property("Location", &T::Location, &T::SetLocation).Default(flExeFile);
  c.Property("DefaultSection", &T::DefaultSection, &T::SetDefaultSection);
  c.Property("SubStorages", &T::SubStorages, &T::SetSubStorages);
  c.Property("SynchronizeFlushReload", &T::SynchronizeFlushReload, &T::SetSynchronizeFlushReload)
      .Default(false);
  c.Property("StorageOptions", &T::StorageOptions);
  c.Property("ReadOnly", &T::ReadOnlyFlag, &T::SetReadOnly).Default(false);
  c.Property("TranslateStringEngine", &T::TranslateStringEngine, &T::SetTranslateStringEngine);
  c.Property("OnGetFileName", &T::OnGetFileName, &T::SetOnGetFileName);
  c.Property("OnError", &T::OnError);
  c.Property("OnTranslatePropertyName", &T::OnTranslatePropertyName);
  c.Property("OnEncryptPropertyValue", &T::OnEncryptPropertyValue);
  c.Property("OnDecryptPropertyValue", &T::OnDecryptPropertyValue);
}

TUxAppIniFileStorage::TUxAppIniFileStorage(rtl::TComponent* AOwner)
    : TUxCustomAppIniStorage(AOwner) {}

// The flush has to happen here: once this destructor is done, virtual calls no longer reach the
// `WriteContentToFile` of this class, and the base destructor then frees the INI object.
TUxAppIniFileStorage::~TUxAppIniFileStorage() { DestroyFlush(); }

void TUxAppIniFileStorage::ClearContent() { IniFile().Clear(); }

void TUxAppIniFileStorage::WriteContentToFile() {
  // False attaches the file name without reading the file, which would replace the content about
  // to be written. `ReadContentFromFile` passes true for just that effect.
  IniFile().Rename(FullFileName(), false);
  IniFile().UpdateFile();
}

void TUxAppIniFileStorage::ReadContentFromFile() { IniFile().Rename(FullFileName(), true); }

// Registers the classes for lookup by name; has to run before stored components that refer to them
// by class name are created.
void RegisterAppStorageClasses() {
  rtl::RegisterClasses({TUxAppIniFileStorage::StaticClass(), TUxAppSubStorage::StaticClass(),
                        TUxAppStorageOptions::StaticClass(),
                        TUxAppFileStorageOptions::StaticClass(),
                        TUxAppIniStorageOptions::StaticClass()});
}

}  // namespace support
