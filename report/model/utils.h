// Free routines shared by the whole report library: checksums and hex coding
// of streams, component paths for references, locale-independent number
// parsing, text splitting, page lists, temporary files and small helpers.
#pragma once

#include <functional>
#include <memory>

#include "platform/rtl/rtlfwd.h"
#include "platform/rtl/ustring.h"
#include "report/model/textalign.h"

namespace rpt {

using rtl::Extended;
using rtl::String;

// Geometry of the report library: pixels at 96 dots per inch.
// Page units (pixels at 96 per inch) per tenth of a centimetre, centimetre,
// tenth of an inch and inch, and the dot-matrix character cell.
constexpr Extended rp01cm = 3.77953L;
constexpr Extended rp1cm = 37.7953L;
constexpr Extended rp01in = 9.6L;
constexpr Extended rp1in = 96;
constexpr Extended rp1CharX = 9.6L;
constexpr Extended rp1CharY = 17;

struct TrptRect {
  Extended Left = 0;
  Extended Top = 0;
  Extended Right = 0;
  Extended Bottom = 0;
};

struct TrptPoint {
  Extended X = 0;
  Extended Y = 0;
};

TrptRect rptMakeRect(Extended left, Extended top, Extended right, Extended bottom);
TrptPoint rptMakePoint(Extended x, Extended y);

// Rectangle overlap tests of the report engine.
class TrptRectArea {
 public:
  TrptRectArea(Extended x, Extended y, Extended x1, Extended y1);

  bool InterceptsX(const TrptRectArea& other) const;
  bool InterceptsY(const TrptRectArea& other) const;
  // The overlap along one axis; empty when the areas do not overlap there.
  std::unique_ptr<TrptRectArea> InterceptX(const TrptRectArea& other) const;
  std::unique_ptr<TrptRectArea> InterceptY(const TrptRectArea& other) const;
  static Extended Max(Extended a, Extended b);
  static Extended Min(Extended a, Extended b);

  Extended X;
  Extended Y;
  Extended X1;
  Extended Y1;
};

// True for a picture view named "_pagebackground" (exact letter case).
bool rptIsPageBackground(const rtl::TComponent* view);

// True when the values are more than 0.0001 apart.
bool rptFloatDiffers(Extended a, Extended b);

// CRC-32 (the zlib polynomial) of the whole stream; the position is kept.
rtl::Cardinal rptCalcStreamCRC32(rtl::TStream& stream);
// CRC-32 of a block, continuing from `crc` (0 to start).
rtl::Cardinal rptCRC32(rtl::Cardinal crc, const void* data, std::size_t size);

// The whole stream from position 0 as upper-case hex, two digits per byte.
String rptStreamToHex(rtl::TStream& stream);
// Writes the bytes of pairs of hex digits at position 0 of the stream (not
// truncated). A character that is no hex digit ends the conversion; the
// bytes that would follow it are written as zero.
void rptHexToStream(const String& text, rtl::TStream& stream);

// Hyperlink value splitting; see the header comment in utils.cpp.
void rptSplitValues(rtl::TStrings& list, const String& text, rtl::Char separator);
// Every piece between separators, empty ones included; a trailing separator
// adds no empty piece.
void rptSplitToList(const String& text, rtl::TStrings& list, const String& separator);

// Parses a number accepting "," and "." as decimal separator and ignoring
// blanks; raises EConvertError otherwise.
Extended rptParseFloat(QStringView text);
inline Extended rptParseFloat(const String& text) { return rptParseFloat(QStringView(text)); }
// The same without raising: false with the message rptParseFloat raises.
bool rptTryParseFloat(QStringView text, Extended& value, String& error);
bool rptIsFloat(const String& text);
// Two decimals when the value has a fraction, else the standard conversion.
String rptFormatFloat2(Extended value);
// Fixed notation with `decimals` decimals and the given separator.
String rptFloatToFixedStr(Extended value, int decimals, rtl::Char decimalSeparator);
Extended rptRound8(Extended value);

// The text inside the bracket pair whose opening string stands at `start`
// (1-based); `endPos` receives the last position of the closing string.
String rptGetBracketedText(const String& text, const String& open, const String& close, int start,
                           int& endPos);

// Page lists such as "1,3,5-12" or "4-" expanded into page numbers.
// Ranges end at `lastPage` when that is positive; raises EConvertError for
// bad numbers and for a range that would list more than kMaxPageRange pages.
void rptExpandPageList(const String& text, rtl::TStrings& list, int lastPage);
constexpr int kMaxPageRange = 1000000;

// "#RRGGBB" of a 0x00BBGGRR colour (system colours resolved first).
String rptColorToHex(rtl::Cardinal color);

String rptReplaceChar(const String& text, rtl::Char oldChar, rtl::Char newChar);
String rptPathToBackslashes(const String& path);

// Temporary files: the system's folder; new empty files named "rp", the
// number of the process and "-" with six random letters or digits, whose
// names are returned. Making one in a folder first removes from it the
// files of that naming left by processes that are gone (a run that crashed
// or was killed keeps its copy of the template there), and the empty
// folders of that naming of such processes (the file transport's working
// folder is named as a temporary file).
String rptGetTempDir();
String rptCreateTempFile();
String rptCreateTempFileInDir(const String& dir);
String rptGetAppExeName();
// The file, its symbolic links and ".." followed, when it is a regular file
// in `folder` or a folder below it; empty otherwise (also when either does
// not exist).
String rptFileWithinFolder(const String& fileName, const String& folder);
// The program's folder, with a trailing "/": the one the program set with
// rptSetAppDir, else the program file's. The language tables, the pictures,
// the help file and the scripts' application folder are found there.
String rptGetAppDir();
// The program's folder from now on (the program sets it once at its start;
// a test points it at a folder of its own); an empty text brings back the
// program file's. The string table lists the language tables of the new
// folder and reads the pictures of its "pictures" folder (image lists made
// before keep theirs).
void rptSetAppDir(const String& folder);

inline String rptIfThenStr(bool condition, const String& a, const String& b) {
  return condition ? a : b;
}
inline int rptIfThenInt(bool condition, int a, int b) { return condition ? a : b; }
inline Extended rptIfThenFloat(bool condition, Extended a, Extended b) { return condition ? a : b; }
inline rtl::Cardinal rptIfThenColor(bool condition, rtl::Cardinal a, rtl::Cardinal b) {
  return condition ? a : b;
}
inline rtl::Byte rptLowByte(rtl::Word value) { return rtl::Byte(value & 0xFF); }

// References between components. `rptGetComponentPath` gives the name a
// reference is written under (empty: not written); `rptFindComponentByPath`
// finds it again (nullptr when absent).
String rptGetComponentPath(rtl::TComponent* owner, rtl::TComponent* component);
rtl::TComponent* rptFindComponentByPath(rtl::TComponent* owner, const String& name);

// The application's global forms and data modules, looked up by name, for
// references that cross forms. Empty until the application installs it.
using TrptGlobalComponentFinder = std::function<rtl::TComponent*(const String& name)>;
void rptSetGlobalComponentFinder(TrptGlobalComponentFinder finder);

}  // namespace rpt
