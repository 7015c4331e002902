// Version information of executable files: the reader of a version block
// (`TUclFileVersionInfo`) and where the blocks come from.
//
// A version block is laid out as the system's version resources are: nested
// nodes, each a header (total length, value length, a type word in blocks of
// wide text, a NUL-terminated key, padding to 4 bytes), its value and its
// children, each starting on a 4-byte boundary. The root is
// "VS_VERSION_INFO" with the 52-byte fixed information; its children are
// "StringFileInfo" (string tables keyed by language and code page) and
// "VarFileInfo" (the "Translation" words).
//
// ELF files carry no version resources. Here the one file with version
// information is the program's own file (`ModuleFilePath()`): its block is
// made at run time from the build's own data (the project's name and version
// the build compiles into this library: "ProductName", "FileVersion",
// "ProductVersion", "InternalName", "OriginalFilename", language 0409, code
// page 1200). Every other file has none. The source can be replaced (tests).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/rtl/classes.h"
#include "platform/rtl/stringlist.h"
#include "platform/rtl/ustring.h"
#include "support/uclfileutils.h"
#include "support/uclsysinfo.h"

namespace support {

using rtl::Cardinal;
using rtl::Integer;
using rtl::String;
using rtl::Word;

// The fixed information of a version block.
struct TVSFixedFileInfo {
  Cardinal dwSignature = 0;  // 0xFEEF04BD
  Cardinal dwStrucVersion = 0;
  Cardinal dwFileVersionMS = 0;
  Cardinal dwFileVersionLS = 0;
  Cardinal dwProductVersionMS = 0;
  Cardinal dwProductVersionLS = 0;
  Cardinal dwFileFlagsMask = 0;
  Cardinal dwFileFlags = 0;
  Cardinal dwFileOS = 0;
  Cardinal dwFileType = 0;
  Cardinal dwFileSubtype = 0;
  Cardinal dwFileDateMS = 0;
  Cardinal dwFileDateLS = 0;
};
static_assert(sizeof(TVSFixedFileInfo) == 52);

inline constexpr Cardinal VS_FFI_SIGNATURE = 0xFEEF04BDu;

// ---- Sources of version blocks ----------------------------------------------

// Gives the version block of a file (empty: none).
using TVersionInfoSource = std::function<QByteArray(const String& fileName)>;
// Replaces the source; returns the previous one. An empty source restores
// the default (the program's own block for the program's file).
TVersionInfoSource SetVersionInfoSource(TVersionInfoSource source);
// The program's own block, made from the build's data.
QByteArray ProgramVersionBlock();

// The size of a file's version block (0: none), and the block.
Cardinal GetFileVersionInfoSize(const String& fileName);
bool GetFileVersionInfo(const String& fileName, QByteArray& block);
// The value of the block's root node ("\"): its fixed information and size.
bool VerQueryRootValue(const QByteArray& block, const char*& value, Cardinal& size);
// The name of a language id ("English (United States)"; "Language Neutral"
// for ids not known here).
String VerLanguageName(Word langId);

// Copies the fixed information of a file's version block; true only when the
// block holds exactly 52 bytes of it.
bool ReadFixedFileInfo(const String& fileName, TVSFixedFileInfo& info);

// ---- The reader ----------------------------------------------------------

// A language of a string table or a translation: the language id in the low
// 16 bits, the code page in the high 16 bits.
struct TLangIdRec {
  Word LangId = 0;
  Word CodePage = 0;
  Cardinal Pair() const { return Cardinal(LangId) | (Cardinal(CodePage) << 16); }
  static TLangIdRec FromPair(Cardinal pair) { return {Word(pair & 0xFFFF), Word(pair >> 16)}; }
  bool operator==(const TLangIdRec&) const = default;
};

enum TFileFlag { ffDebug, ffInfoInferred, ffPatched, ffPreRelease, ffPrivateBuild, ffSpecialBuild };
using TFileFlags = rtl::TSet<TFileFlag>;

class TUclFileVersionInfo {
 public:
  // The version information of a file; raises `EUclFileVersionInfoError`
  // "The file %s does not exist" or "File contains no version information".
  explicit TUclFileVersionInfo(const String& fileName);
  // ... of the file of the program that owns `window` (`WindowProcessImageName`).
  explicit TUclFileVersionInfo(HWND window);
  // ... of the file of a loaded library; nullptr raises `EUclError`
  // "The Module with handle 0 is not valid".
  explicit TUclFileVersionInfo(TModuleHandle module);
  // Reads a copy of the given block.
  static std::unique_ptr<TUclFileVersionInfo> Attach(const void* versionInfoData, Integer size);
  ~TUclFileVersionInfo();

  static bool FileHasVersionInfo(const String& fileName);
  // "%.4x%.4x" of the language id and the code page.
  static String VersionLanguageId(const TLangIdRec& langIdRec);
  static String VersionLanguageName(Word langId);

  // The value of key `fieldName` in the selected language; raises
  // "No value was supplied" for an empty name and "The value %s was not
  // found." for a key the language does not have.
  String GetCustomFieldValue(const String& fieldName) const;
  // Languages (string tables) and translations; an index out of range
  // raises "Illegal language index".
  String GetLanguageIds(Integer index) const;
  TLangIdRec GetLanguages(Integer index) const;
  String GetLanguageNames(Integer index) const;
  TLangIdRec GetTranslations(Integer index) const;
  // With `exact` the counts must agree, else one translation must exist;
  // then every translation must be one of the languages.
  bool TranslationMatchesLanguages(bool exact = true) const;

  String BinFileVersion() const;
  String BinProductVersion() const;
  Cardinal FileOS() const { return FFixedInfo.dwFileOS; }
  Cardinal FileType() const { return FFixedInfo.dwFileType; }
  Cardinal FileSubType() const { return FFixedInfo.dwFileSubtype; }
  TFileFlags FileFlags() const { return FFileFlags; }
  const TVSFixedFileInfo& FixedInfo() const { return FFixedInfo; }
  // "key=value" lines of the selected language.
  rtl::TStrings& Items() const { return *FItems; }
  Integer LanguageCount() const { return Integer(FLanguages.size()); }
  Integer LanguageIndex() const { return FLanguageIndex; }
  void SetLanguageIndex(Integer value);
  Integer TranslationCount() const { return Integer(FTranslations.size()); }
  const QByteArray& Data() const { return FData; }

  String Comments() const;
  String CompanyName() const;
  String FileDescription() const;
  String FileVersion() const;
  String InternalName() const;
  String LegalCopyright() const;
  String LegalTradeMarks() const;
  String OriginalFilename() const;
  String ProductName() const;
  String ProductVersion() const;
  String SpecialBuild() const;
  String PrivateBuild() const;

  // Parts of the "FileVersion" / "ProductVersion" text ("," read as "."):
  // before the first ".", between the first and second, between the second
  // and third, after the last; each trimmed.
  String FileVersionMajor() const;
  String FileVersionMinor() const;
  String FileVersionRelease() const;
  String FileVersionBuild() const;
  String ProductVersionMajor() const;
  String ProductVersionMinor() const;
  String ProductVersionRelease() const;
  String ProductVersionBuild() const;

 private:
  struct TAttachTag {};
  TUclFileVersionInfo(TAttachTag, QByteArray data);
  void ReadFile(const String& fileName);
  void ExtractData();
  void SelectLanguage();
  String VersionValue(Integer key) const;

  QByteArray FData;
  TVSFixedFileInfo FFixedInfo;
  std::vector<std::pair<String, Integer>> FItemList;  // "key=value", table index
  std::vector<TLangIdRec> FLanguages;
  std::vector<Cardinal> FTranslations;
  Integer FLanguageIndex = 0;
  std::unique_ptr<rtl::TStringList> FItems;
  TFileFlags FFileFlags;
};

}  // namespace support
