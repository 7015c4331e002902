// Language files: a signature line, a header naming the language, one line
// per translated property, the numbered strings of every lexicon and an
// optional flag picture; text in UTF-16 LE/BE, UTF-8 or the ANSI code page.
#pragma once

#include <QByteArray>
#include <QStringList>
#include <cstdint>
#include <vector>

#include "localisation/langdata.h"
#include "platform/rtl/exceptions.h"

namespace localisation {

enum class TLFEncoding : std::uint8_t { Unicode, BigEndianUnicode, UTF8, ANSI };

// A language file that cannot be used: unreadable, too large, binary,
// truncated, in an invalid encoding or without signature or language name.
RTL_DECLARE_EXCEPTION(ELanguageFileError, rtl::Exception);

inline constexpr char DefaultLangFileSignature[] = "LANGUAGE_FILE";
inline constexpr char DefaultLangFileExtension[] = ".lng";
// Larger files are refused rather than read.
inline constexpr qint64 MaxLanguageFileSize = 16 * 1024 * 1024;
// Bytes of a flag picture per flag data line.
inline constexpr int FlagBytesPerLine = 50;

// One line of a language file, split at its first TAB.
struct TLangFileLine {
  String Name;
  String Value;
  bool HasTab = false;
};
using TLangFileLines = std::vector<TLangFileLine>;

// Bytes of a language file as lines. The encoding comes from the byte-order
// mark; bytes without one are UTF-8 when they are valid UTF-8, otherwise the
// ANSI code page. Raises ELanguageFileError for oversized, binary or badly
// encoded content and for content that stops in the middle of a line.
TLangFileLines SplitLanguageText(const QByteArray& bytes);
// The file's bytes; raises ELanguageFileError when it cannot be read or is
// larger than MaxLanguageFileSize.
QByteArray ReadLanguageFileBytes(const String& fileName);

// The part of a line's value outside its quoted text (first to last double
// quote), where the file format's tags stand.
String TagPart(const String& value);

// Name and code from a file's header, for discovery; with `flag`, the flag
// picture too. Empty name and code when the lines are no language file.
TLangIDs ReadLanguageHeader(const TLangFileLines& lines, const String& signature,
                            QByteArray* flag = nullptr);
// The same from a file. A file cut short (its last line incomplete) is read
// up to its last whole line, so a damaged file still shows the name, code
// and flag its header holds; any other error gives empty name and code.
TLangIDs ReadLanguageHeaderFromFile(const String& fileName, const String& signature,
                                    QByteArray* flag = nullptr);

// Flag data lines from `firstLine` on as picture bytes.
QByteArray ReadFlagLines(const TLangFileLines& lines, int firstLine);
// The flag section's data lines for a picture.
QStringList WriteFlagLines(const QByteArray& picture);

// One lexicon item read from a file (text escaped).
struct TLangFileItem {
  String Lexicon;
  int Number = 0;
  String Text;
};

// Everything a language file holds for one language.
struct TLanguageFileData {
  TLangIDs Ids;
  // "%SUPERIOR_LANGUAGE=" of every header line up to the chosen one, in order.
  QStringList Superiors;
  std::vector<TFullStructLine> Properties;
  // Lexicons in the order the file names them, then their items.
  QStringList Lexicons;
  std::vector<TLangFileItem> Items;
  bool HasFlag = false;
  QByteArray Flag;
};

// Reads a whole language file's lines. `languageName` chooses among several
// header lines (empty: the first); `ownTextsLexicon` is the name given to the
// lexicon marked "%LANGKIT". Raises ELanguageFileError when the content is no
// usable language file.
TLanguageFileData ParseLanguageFile(const TLangFileLines& lines, const String& signature,
                                    const String& languageName, const String& ownTextsLexicon);
TLanguageFileData LoadLanguageFileData(const String& fileName, const String& signature,
                                       const String& languageName, const String& ownTextsLexicon);

// What a language file is written from.
struct TLanguageFileSource {
  String Name;
  String Code;
  String Superior;
  const TComponentStructure* Structure = nullptr;
  const TLexiconData* Lexicons = nullptr;
  String OwnTextsLexicon;
  QByteArray Flag;
};

// The file's lines in the order the format lays them out.
QStringList LanguageFileLines(const TLanguageFileSource& source, const String& signature);
// The lines as file bytes (CR LF after every line) in `encoding`.
QByteArray EncodeLanguageFile(const QStringList& lines, TLFEncoding encoding);
// Writes the file through a temporary file that replaces the old one only
// when complete; raises ELanguageFileError when that fails (the old file is
// then untouched).
void SaveLanguageFile(const TLanguageFileSource& source, const String& signature,
                      const String& fileName, TLFEncoding encoding);

}  // namespace localisation
