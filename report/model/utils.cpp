/*
 * Converts report data between its stored, textual and object forms, mostly in free functions that
 * keep nothing between calls. The state that does last is the CRC table, the program folder and
 * the global component finder. Number parsing goes through rptTryParseFloat, which tries a fast
 * exact path before the general conversion; the raising and testing variants build on it.
 * Component references are a pair: rptFindComponentByPath must be able to resolve what
 * rptGetComponentPath writes, so the two change together.
 */
#include "report/model/utils.h"

#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "platform/graphics/color.h"
#include "platform/rtl/classes.h"
#include "platform/rtl/convert.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/formatsettings.h"
#include "platform/rtl/leftoverfiles.h"
#include "platform/rtl/streams.h"
#include "platform/rtl/stringlist.h"
#include "platform/rtl/typinfo.h"
#include "report/model/resources.h"

namespace rpt {

// ---------------------------------------------------------------------------
// Geometry

TrptRect rptMakeRect(Extended left, Extended top, Extended right, Extended bottom) {
  return TrptRect{left, top, right, bottom};
}

TrptPoint rptMakePoint(Extended x, Extended y) { return TrptPoint{x, y}; }

TrptRectArea::TrptRectArea(Extended x, Extended y, Extended x1, Extended y1)
    : X(x), Y(y), X1(x1), Y1(y1) {}

// The areas must overlap by more than the tolerance, so neighbours that merely touch do not count:
// for 0..10 and 10..20 the test 10 < 9.9999 fails.
bool TrptRectArea::InterceptsX(const TrptRectArea& other) const {
  return other.X < X1 - 0.0001L && other.X1 > X + 0.0001L;
}

bool TrptRectArea::InterceptsY(const TrptRectArea& other) const {
  return other.Y < Y1 - 0.0001L && other.Y1 > Y + 0.0001L;
}

std::unique_ptr<TrptRectArea> TrptRectArea::InterceptX(const TrptRectArea& other) const {
  if (!InterceptsX(other)) return nullptr;
  // Only the X pair of the result has meaning, and both Y values are zero. Areas spanning 0..10
  // and 5..20 give 5..10.
  return std::make_unique<TrptRectArea>(Max(X, other.X), 0, Min(X1, other.X1), 0);
}

std::unique_ptr<TrptRectArea> TrptRectArea::InterceptY(const TrptRectArea& other) const {
  if (!InterceptsY(other)) return nullptr;
  return std::make_unique<TrptRectArea>(0, Max(Y, other.Y), 0, Min(Y1, other.Y1));
}

Extended TrptRectArea::Max(Extended a, Extended b) { return a > b ? a : b; }
Extended TrptRectArea::Min(Extended a, Extended b) { return b < a ? b : a; }

bool rptFloatDiffers(Extended a, Extended b) { return std::fabs(a - b) > 0.0001L; }

// ---------------------------------------------------------------------------
// CRC-32 and hex

namespace {

std::array<rtl::Cardinal, 256> MakeCrcTable() {
  std::array<rtl::Cardinal, 256> table{};
  for (rtl::Cardinal n = 0; n < 256; ++n) {
    rtl::Cardinal c = n;
    // Runs one byte value through eight single-bit steps of the bit-reversed polynomial, so that
    // rptCRC32 needs just one lookup per byte.
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[n] = c;
  }
  return table;
}

// Filled while this unit's statics are initialised; a static initialiser elsewhere that computes a
// CRC could run before that and read zeros.
const std::array<rtl::Cardinal, 256> kCrcTable = MakeCrcTable();

// Restores a stream's position when leaving a scope.
class PositionKeeper {
 public:
  explicit PositionKeeper(rtl::TStream& s) : FStream(s), FPos(s.Position()) {}
  ~PositionKeeper() {
    // An exception leaving a destructor would end the program, so a failure to seek back is
    // swallowed and the position is then not restored.
    try {
      FStream.SetPosition(FPos);
    } catch (...) {
    }
  }

 private:
  rtl::TStream& FStream;
  rtl::Int64 FPos;
};

// Gives 0 to 15 for a hex digit in either case and -1 for other characters, which rptHexToStream
// takes as the end of its input.
int HexValue(QChar c) {
  const char16_t u = c.unicode();
  if (u >= '0' && u <= '9') return u - '0';
  if (u >= 'A' && u <= 'F') return u - 'A' + 10;
  if (u >= 'a' && u <= 'f') return u - 'a' + 10;
  return -1;
}

}  // namespace

rtl::Cardinal rptCRC32(rtl::Cardinal crc, const void* data, std::size_t size) {
  const auto* p = static_cast<const unsigned char*>(data);
  // The inversions here and at the return cancel out between calls, so feeding a first result in
  // as `crc` for a second block gives the CRC of both blocks joined. An empty block returns `crc`
  // unchanged.
  crc = ~crc;
  for (std::size_t i = 0; i < size; ++i) crc = kCrcTable[(crc ^ p[i]) & 0xFF] ^ (crc >> 8);
  return ~crc;
}

rtl::Cardinal rptCalcStreamCRC32(rtl::TStream& stream) {
  // Must come before the seek to 0, since it records the position the caller had; that position
  // also comes back when a read raises.
  PositionKeeper keep(stream);
  stream.SetPosition(0);
  rtl::Cardinal crc = 0;
  char buffer[16384];
  while (true) {
    const rtl::Int64 n = stream.Read(buffer, sizeof buffer);
    if (n <= 0) break;
    crc = rptCRC32(crc, buffer, std::size_t(n));
  }
  return crc;
}

String rptStreamToHex(rtl::TStream& stream) {
  static const char kDigits[] = "0123456789ABCDEF";
  // The caller's position is not kept here, unlike in rptCalcStreamCRC32.
  stream.SetPosition(0);
  const QByteArray bytes = stream.ReadAll();
  String result(bytes.size() * 2, Qt::Uninitialized);
  QChar* out = result.data();
  for (const char b : bytes) {
    // Plain char may be signed; without the cast a byte such as 0xF0 could shift to a negative
    // index into kDigits.
    const auto v = static_cast<unsigned char>(b);
    *out++ = QLatin1Char(kDigits[v >> 4]);
    *out++ = QLatin1Char(kDigits[v & 0x0F]);
  }
  return result;
}

void rptHexToStream(const String& text, rtl::TStream& stream) {
  // Halving drops an odd last digit: "4A7" gives the single byte 4A. The buffer starts as zeros,
  // so "12G456" stops at its second pair and writes 12 00 00.
  QByteArray bytes(text.size() / 2, '\0');
  for (qsizetype i = 0; i < bytes.size(); ++i) {
    const int hi = HexValue(text.at(2 * i));
    const int lo = HexValue(text.at(2 * i + 1));
    if (hi < 0 || lo < 0) break;  // the rest stays zero
    bytes[i] = char(hi << 4 | lo);
  }
  stream.SetPosition(0);
  stream.WriteBuffer(bytes.constData(), bytes.size());
}

// ---------------------------------------------------------------------------
// Text splitting

// The list is cleared. A piece ends at a separator that lies after the
// piece's start; at the last position the rest is added once at least one
// piece was cut. So a text without separators gives an empty list, and a
// separator at a piece's start or at the very end stays in the piece.
void rptSplitValues(rtl::TStrings& list, const String& text, rtl::Char separator) {
  list.Clear();
  if (text.isEmpty() || (text.size() == 1 && text.at(0) == separator)) return;
  qsizetype start = 0;
  const qsizetype last = text.size() - 1;
  for (qsizetype i = 0; i <= last; ++i) {
    // The last position is handled before the separator test, which is why a closing separator
    // stays in its piece: "a;b;" split at ";" gives "a" and "b;".
    if (i == last) {
      if (list.Count() > 0) list.Add(text.mid(start));
    } else if (text.at(i) == separator && i > start) {
      list.Add(text.mid(start, i - start));
      start = i + 1;
    }
  }
}

void rptSplitToList(const String& text, rtl::TStrings& list, const String& separator) {
  list.Clear();
  if (text.isEmpty()) return;
  // An empty separator would be found at `start` each time without moving it on, and the loop
  // below would never end.
  if (separator.isEmpty()) {
    list.Add(text);
    return;
  }
  qsizetype start = 0;
  while (true) {
    const qsizetype i = text.indexOf(separator, start);
    if (i < 0) {
      // Nothing is left after a trailing separator, so "a;;b;" gives "a", an empty piece and "b".
      if (start < text.size()) list.Add(text.mid(start));
      return;
    }
    list.Add(text.mid(start, i - start));
    start = i + separator.size();
  }
}

// ---------------------------------------------------------------------------
// Numbers

namespace {

// A plain decimal ("-12.5", "718.1107": no blanks, no exponent, at most 19
// digits) as the full conversion reads it. The digits make an integer held
// exactly, and the power of ten dividing it is exact as well, so the one
// rounded division gives the nearest value, as the full conversion does.
bool ParsePlainDecimal(QStringView text, Extended& value) {
  qsizetype i = 0;
  const qsizetype n = text.size();
  const bool negative = n > 0 && text[0] == QLatin1Char('-');
  if (n > 0 && (negative || text[0] == QLatin1Char('+'))) ++i;
  rtl::UInt64 digits = 0;
  int count = 0;
  int decimals = 0;
  bool point = false;
  bool intDigit = false;
  for (; i < n; ++i) {
    const char16_t c = text[i].unicode();
    if (c >= u'0' && c <= u'9') {
      // Nineteen digits always fit in 64 bits unsigned, so the accumulation cannot overflow.
      // Leading zeros count towards the limit too.
      if (++count > 19) return false;
      digits = digits * 10 + (c - u'0');
      if (point)
        ++decimals;
      else
        intDigit = true;
    } else if ((c == u'.' || c == u',') && !point) {
      point = true;
    } else {
      return false;
    }
  }
  // Forms such as ".5" and "5." are left to the full conversion. `value` is untouched on each
  // false return.
  if (!intDigit || (point && decimals == 0)) return false;
  // For "-12.5" the digits are 125 with one decimal, so the scale is 10 and the result -(125 / 10)
  // = -12.5.
  Extended scale = 1;
  for (int k = 0; k < decimals; ++k) scale *= 10;
  const Extended magnitude = decimals ? Extended(digits) / scale : Extended(digits);
  value = negative ? -magnitude : magnitude;
  return true;
}

}  // namespace

bool rptTryParseFloat(QStringView text, Extended& value, String& error) {
  // Settles common numbers without looking at the format settings, so the configured separator has
  // no effect on them.
  if (ParsePlainDecimal(text, value)) return true;
  const rtl::Char separator = rtl::FormatSettings().DecimalSeparator;
  String s;
  s.reserve(text.size());
  for (const QChar c : text) {
    if (c == QLatin1Char(' ')) continue;
    // Both marks become the separator TryStrToFloat expects. With "." configured, "1 234,5" is
    // converted as "1234.5", and the error message is built from that rewritten text.
    s.append(c == QLatin1Char(',') || c == QLatin1Char('.') ? separator : c);
  }
  if (rtl::TryStrToFloat(s, value)) return true;
  error = rtl::InvalidFloatMessage(s);
  return false;
}

Extended rptParseFloat(QStringView text) {
  Extended value = 0;
  String error;
  if (!rptTryParseFloat(text, value, error)) throw rtl::EConvertError(error);
  return value;
}

bool rptIsFloat(const String& text) {
  try {
    rptParseFloat(text);
    return true;
  } catch (const rtl::EConvertError&) {
    return false;
  }
}

String rptFormatFloat2(Extended value) {
  // Whole values skip the fixed format: 2.5 gives two decimals, 3 stays without any.
  if (value != std::trunc(value)) return rtl::FloatToStrF(value, rtl::ffFixed, 18, 2);
  return rtl::FloatToStr(value);
}

String rptFloatToFixedStr(Extended value, int decimals, rtl::Char decimalSeparator) {
  if (decimals < 0) decimals = 0;
  if (decimals > 30) decimals = 30;
  char buffer[128];
  const auto r =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
  // The fixed notation of a very large value does not fit the buffer (1e200 alone has 201 digits),
  // so it takes the standard conversion.
  if (r.ec != std::errc()) return rtl::FloatToStr(value);
  String result = String::fromLatin1(buffer, r.ptr - buffer);
  // In "-0.00" both characters after "-0." are zeros, 2 = 5 - 3, and the sign goes; "-0.01" has
  // just one zero there and keeps it. This must run before the separator is replaced, as it looks
  // for ".".
  if (result == QLatin1String("-0") || (result.startsWith(QLatin1String("-0.")) &&
                                        result.mid(3).count(QLatin1Char('0')) == result.size() - 3))
    result.remove(0, 1);  // no "-0.00"
  if (decimalSeparator != QLatin1Char('.')) result.replace(QLatin1Char('.'), decimalSeparator);
  return result;
}

// Rounds to eight decimals. Ties follow the current floating-point rounding mode, by default to
// the even neighbour.
Extended rptRound8(Extended value) { return std::nearbyintl(value * 100000000.0L) / 100000000.0L; }

// ---------------------------------------------------------------------------
// Brackets and page lists

String rptGetBracketedText(const String& text, const String& open, const String& close, int start,
                           int& endPos) {
  // Stays at `start` when nothing is found. For "a[b[c]d]e" with start 2, the depth goes 1, 2, 1,
  // 0, the result is "b[c]d" and endPos becomes 8.
  endPos = start;
  const int length = int(text.size());
  if (text.isEmpty() || start < 1 || start > length || open.isEmpty() || close.isEmpty())
    return String();
  int count = 0;
  int contentStart = -1;  // 0-based
  int closeAt = -1;       // 0-based start of the matching close
  bool inDouble = false;
  bool inSingle = false;
  // A delimiter is looked for only where its first character stands.
  const QStringView view(text);
  const QChar openFirst = open.front();
  const QChar closeFirst = close.front();
  int i = start - 1;
  for (; i < length; ++i) {
    const QChar c = text.at(i);
    // Delimiters inside quotes are not counted, and a quote of the other kind inside a quoted part
    // is ordinary text.
    if (c == QLatin1Char('"') && !inSingle) {
      inDouble = !inDouble;
    } else if (c == QLatin1Char('\'') && !inDouble) {
      inSingle = !inSingle;
    } else if (!inDouble && !inSingle) {
      // The opening string is tested first, so the two strings must differ; an equal pair would
      // only ever raise the depth.
      if (c == openFirst && view.mid(i, open.size()) == QStringView(open)) {
        if (contentStart < 0) contentStart = i + int(open.size());
        ++count;
      } else if (c == closeFirst && view.mid(i, close.size()) == QStringView(close)) {
        --count;
        if (count == 0) closeAt = i;
      }
    }
    // Also ends the scan at once when an ordinary character or a quote stands at `start`: the
    // depth is still zero, and the result is empty.
    if (count == 0) break;
  }
  if (contentStart < 0) return String();
  // An unclosed bracket yields everything up to the end of the text.
  if (closeAt < 0) {
    endPos = length;
    return text.mid(contentStart);
  }
  endPos = closeAt + int(close.size());  // 1-based last character of the close
  return text.mid(contentStart, std::max(0, closeAt - contentStart));
}

// Appends to `list` without clearing it. When a piece raises, the pages of the pieces before it
// have already been added.
void rptExpandPageList(const String& text, rtl::TStrings& list, int lastPage) {
  String s = text;
  s.remove(QLatin1Char(' '));
  if (s.isEmpty()) return;
  // An open range gets its end here: "4-" with a last page of 9 becomes "4-9". With a last page of
  // 0 it becomes "4-0", which lists nothing.
  if (s.endsWith(QLatin1Char('-'))) s += rtl::IntToStr(rtl::Integer(lastPage));
  // The added comma closes the last piece, so the loop needs no separate step after it.
  s += QLatin1Char(',');
  qsizetype pieceStart = 0;
  bool inRange = false;
  int rangeStart = 0;
  for (qsizetype i = 0; i < s.size(); ++i) {
    const QChar c = s.at(i);
    if (c == QLatin1Char('-')) {
      rangeStart = rtl::StrToInt(s.mid(pieceStart, i - pieceStart));
      inRange = true;
      pieceStart = i + 1;
    } else if (c == QLatin1Char(',')) {
      const int number = rtl::StrToInt(s.mid(pieceStart, i - pieceStart));
      pieceStart = i + 1;
      // Single numbers are listed as given; only ranges are cut at the last page.
      if (!inRange) {
        list.Add(rtl::IntToStr(rtl::Integer(number)));
        continue;
      }
      inRange = false;
      // A range never runs past the last page; without a known last page
      // its length is bounded, so "1-2000000000" cannot exhaust memory.
      rtl::Int64 end = number;
      if (lastPage > 0 && end > lastPage) end = lastPage;
      if (end < rangeStart) continue;
      // Tested after the cut to the last page. A difference of 999999 passes, so "1-1000000" is
      // the longest range from page 1 when no last page is known.
      if (end - rangeStart >= kMaxPageRange)
        throw rtl::EConvertError(
            QStringLiteral("Page range too large: %1-%2").arg(rangeStart).arg(number));
      // The 64-bit counter can step past a range end equal to the largest int, where an int would
      // overflow.
      for (rtl::Int64 page = rangeStart; page <= end; ++page)
        list.Add(rtl::IntToStr(rtl::Int64(page)));
    }
  }
}

// ---------------------------------------------------------------------------
// Colours, characters, paths

String rptColorToHex(rtl::Cardinal systemOrRgb) {
  static const char kDigits[] = "0123456789ABCDEF";
  const auto color = rtl::Cardinal(gfx::ColorToRGB(gfx::TColor(systemOrRgb)));
  // Red lies in the lowest byte, so the parts are reversed for the text: 0x00FF8000 gives
  // "#0080FF".
  const unsigned r = color & 0xFF;
  const unsigned g = (color >> 8) & 0xFF;
  const unsigned b = (color >> 16) & 0xFF;
  String result(7, QLatin1Char('#'));
  const unsigned parts[3] = {r, g, b};
  for (int i = 0; i < 3; ++i) {
    result[1 + 2 * i] = QLatin1Char(kDigits[parts[i] >> 4]);
    result[2 + 2 * i] = QLatin1Char(kDigits[parts[i] & 0x0F]);
  }
  return result;
}

String rptReplaceChar(const String& text, rtl::Char oldChar, rtl::Char newChar) {
  String result = text;
  result.replace(oldChar, newChar);
  return result;
}

String rptPathToBackslashes(const String& path) {
  return rptReplaceChar(path, QLatin1Char('/'), QLatin1Char('\\'));
}

// ---------------------------------------------------------------------------
// Temporary files and the program's folder

String rptGetTempDir() {
  String dir = QDir::tempPath();
  if (!dir.endsWith(QLatin1Char('/'))) dir += QLatin1Char('/');
  return dir;
}

String rptCreateTempFileInDir(const String& dir) {
  String folder = dir.isEmpty() ? rptGetTempDir() : dir;
  if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
  // Must match the names built from the mkstemp pattern below: the process number in the captured
  // group, then six letters or digits. If one changes without the other, leftovers are no longer
  // recognised.
  static const QRegularExpression kLeftover(QStringLiteral("^rp([1-9][0-9]{0,9})-[A-Za-z0-9]{6}$"));
  // The file transport's working folders are named as these files are.
  rtl::RemoveLeftoverFiles(folder, "rp", kLeftover, true);
  QByteArray pattern =
      QFile::encodeName(folder + QStringLiteral("rp%1-XXXXXX").arg(qint64(::getpid())));
  // mkstemp creates the file itself under an unused name and writes that name into `pattern`, so
  // the array must be writable and hold the name in the file system's encoding.
  const int fd = mkstemp(pattern.data());
  if (fd < 0)
    throw rtl::EFCreateError(
        QStringLiteral("Cannot create a temporary file in \"%1\".").arg(folder));
  ::close(fd);
  // The descriptor is closed but the empty file stays on disk, which keeps the name taken;
  // removing it is up to the caller.
  return QFile::decodeName(pattern);
}

String rptCreateTempFile() { return rptCreateTempFileInDir(String()); }

String rptGetAppExeName() {
  if (QCoreApplication::instance()) return QCoreApplication::applicationFilePath();
  // Without an application object Qt cannot tell the program's path, so the kernel's link to the
  // running executable is resolved instead.
  return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
}

namespace {

// The folder rptSetAppDir set; empty for the program file's.
String& SetAppDir() {
  static String folder;
  return folder;
}

}  // namespace

String rptFileWithinFolder(const String& fileName, const String& folder) {
  const QFileInfo base(folder);
  const QFileInfo file(fileName);
  const String canonicalBase = base.canonicalFilePath();
  const String canonicalFile = file.canonicalFilePath();
  if (canonicalBase.isEmpty() || canonicalFile.isEmpty() || !file.isFile()) return String();
  // The added "/" keeps a sibling with the same beginning out: "/data/rep" must not match
  // "/data/reports/a.txt". Both paths are already canonical, so links and ".." are resolved before
  // the comparison.
  if (!canonicalFile.startsWith(canonicalBase + QLatin1Char('/'))) return String();
  return canonicalFile;
}

String rptGetAppDir() {
  String dir = SetAppDir();
  if (dir.isEmpty()) dir = QFileInfo(rptGetAppExeName()).absolutePath();
  if (!dir.endsWith(QLatin1Char('/'))) dir += QLatin1Char('/');
  return dir;
}

void rptSetAppDir(const String& folder) {
  // Made absolute now, so that a later change of the working directory does not move the program
  // folder.
  SetAppDir() = folder.isEmpty() ? String() : QFileInfo(folder).absoluteFilePath();
  // Comes after the assignment, so that the resources see the new folder when they ask for it.
  rptGetResources()->ProgramFolderChanged();
}

// ---------------------------------------------------------------------------
// Component paths

namespace {

TrptGlobalComponentFinder& GlobalFinder() {
  static TrptGlobalComponentFinder finder;
  return finder;
}

bool InheritsFromName(const rtl::TComponent* c, std::initializer_list<const char*> names) {
  // Walks from the object's own class up through its ancestors, so descendants match too. The
  // match is by class name alone; renaming one of the listed classes would break it without a
  // compile error.
  for (const rtl::TClassInfo* cls = c->ClassType(); cls; cls = cls->ClassParent())
    for (const char* n : names)
      if (cls->ClassName() == QLatin1String(n)) return true;
  return false;
}

bool IsFormOrDataModule(const rtl::TComponent* c) {
  return InheritsFromName(c, {"TCustomForm", "TForm", "TDataModule"});
}

bool IsFrame(const rtl::TComponent* c) { return InheritsFromName(c, {"TCustomFrame", "TFrame"}); }

bool IsReport(const rtl::TComponent* c) {
  return c && InheritsFromName(c, {"TrptReportBase", "TrptReport"});
}

}  // namespace

bool rptIsPageBackground(const rtl::TComponent* view) {
  return view && view->Name() == QLatin1String("_pagebackground") &&
         InheritsFromName(view, {"TrptPictureView"});
}

void rptSetGlobalComponentFinder(TrptGlobalComponentFinder finder) {
  GlobalFinder() = std::move(finder);
}

String rptGetComponentPath(rtl::TComponent* owner, rtl::TComponent* component) {
  if (!component) return String();
  rtl::TComponent* componentOwner = component->Owner();
  // A bare name is enough when the component has no owner, belongs to `owner`, or sits beside a
  // report on the same form.
  if (!componentOwner || componentOwner == owner ||
      (IsReport(owner) && componentOwner == owner->Owner()))
    return component->Name();
  if (IsFormOrDataModule(componentOwner))
    return componentOwner->Name() + QLatin1Char('.') + component->Name();
  if (IsFrame(componentOwner)) {
    // A component on a frame is written with the frame's owner in front, as in
    // "Form1.Frame1.Table1"; a frame without an owner gives just "Frame1.Table1".
    if (componentOwner->Owner())
      return componentOwner->Owner()->Name() + QLatin1Char('.') + componentOwner->Name() +
             QLatin1Char('.') + component->Name();
    return componentOwner->Name() + QLatin1Char('.') + component->Name();
  }
  // Any other kind of owner cannot be expressed as a path, so the reference is not written.
  return String();
}

rtl::TComponent* rptFindComponentByPath(rtl::TComponent* owner, const String& name) {
  try {
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    if (dot >= 0) {
      const String formName = name.left(dot).left(255);
      String rest = name.mid(dot + 1);
      const auto& finder = GlobalFinder();
      // Until the application installs a finder, every dotted name resolves to nullptr.
      rtl::TComponent* form = finder ? finder(formName) : nullptr;
      if (!form) return nullptr;
      const qsizetype second = rest.indexOf(QLatin1Char('.'));
      if (second < 0) return form->FindComponent(rest.left(255));
      rtl::TComponent* frame = form->FindComponent(rest.left(second).left(255));
      if (!frame) return nullptr;
      // Only the second and the last part are looked up; parts between them are skipped.
      return frame->FindComponent(rest.mid(rest.lastIndexOf(QLatin1Char('.')) + 1).left(255));
    }
    if (!owner) return nullptr;
    rtl::TComponent* found = owner->FindComponent(name.left(255));
    // Counterpart of the bare name rptGetComponentPath writes for a component beside the report.
    // The report's own components are searched first and win when names are equal.
    if (!found && IsReport(owner) && owner->Owner())
      found = owner->Owner()->FindComponent(name.left(255));
    return found;
  } catch (const rtl::Exception&) {
    // A component that is merely absent gives nullptr; this is reached only when the finder or a
    // lookup raises.
    throw rtl::EClassNotFound(QStringLiteral("Missing ") + name);
  }
}

}  // namespace rpt
