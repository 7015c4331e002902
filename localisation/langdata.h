// The localisation engine's in-memory stores: descent words, the keyed list
// of translatable property lines, numbered string lists grouped into
// lexicons, flag pictures, property identifiers and the small text routines
// shared by the engine, its file format and its clients.
#pragma once

#include <QByteArray>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/rtl/rtlfwd.h"
#include "platform/rtl/ustring.h"

namespace localisation {

using String = rtl::String;
using Word = std::uint16_t;

// Descent of a text: 0 = from the file just loaded, 1..253 inherited from a
// superior language, 254 ceiling, 255 = design text. Bit 8 marks a global
// translation, which inheritance never changes.
inline constexpr Word DescentLoaded = 0;
inline constexpr Word DescentCeiling = 254;
inline constexpr Word DescentDesign = 255;
inline constexpr Word DescentGlobal = 0x100;
// Status bits of a structure line.
inline constexpr Word StatusTranslated = 1;
inline constexpr Word StatusObsolete = 2;
inline constexpr Word StatusKept = 4;

// The descent one level of inheritance further.
Word InheritDescent(Word descent);

class TWordList {
 public:
  TWordList();
  int Count() const { return FCount; }
  int Capacity() const { return int(Words.size()); }
  void AddWord(Word value);
  Word GetWord(int index) const;
  void RewriteWord(int index, Word value);
  int IndexOfWord(Word value) const;
  void Delete(int index);
  void Clear();
  void Assign(const TWordList& source);
  void Inherit(int index);
  void InheritAll();

 private:
  int FCount = 0;
  std::vector<Word> Words;
};

struct TStructItem {
  String Translation;
  Word Descent = DescentDesign;
  Word Changeable = 0;
};

struct TFullStructLine {
  String CompName, OwnerName, Translation, ItemAddr;
  Word PropertyID = 0, Descent = DescentDesign, Changeable = 0;
};

struct TSimpleStructLine {
  String LineID, Translation;
  Word Descent = DescentDesign, Changeable = 0;
};

struct TLangIDs {
  String Name, Code;
  bool operator==(const TLangIDs&) const = default;
};

// Key of a structure line: CompName@OwnerName#PropertyID[ItemAddr.
String StructKey(const String& compName, const String& ownerName, int propertyID,
                 const String& addr);

// Translatable property lines of windows, kept sorted by key (case-sensitive).
// Translations are held escaped (see EscapeControlChars).
class TComponentStructure {
 public:
  int LastFoundIndex = -1;

  int Count() const { return int(FLines.size()); }
  void Clear();

  int Find(const String& lineID);
  // Whether the key is present (does not touch LastFoundIndex).
  bool Contains(const String& lineID) const { return Search(lineID) >= 0; }
  int Find(int lineIndex, const TComponentStructure& byStruct);
  int Find(const TFullStructLine& lineData);
  int Find(const String& compName, const String& ownerName, int propertyType, const String& addr);

  String FoundItem() const;
  void SetFoundItem(const String& translation);

  String LineID(int index) const;
  TSimpleStructLine GetSimple(int index) const;
  TFullStructLine GetFull(int index) const;

  // These expect a valid index.
  String GetTranslation(int index) const;
  void SetTranslation(int index, const String& translation);
  Word GetDescent(int index) const;
  void SetDescent(int index, Word descent);
  Word GetChangeable(int index) const;
  void SetChangeable(int index, Word status);
  // Raises rtl::EConvertError when the identifier part is not a number.
  int GetPropertyID(int index) const;
  String GetComponentName(int index) const;

  String GetString(const String& compName, const String& ownerName, int propertyType,
                   const String& addr);
  String GetString(int lineIndex, const TComponentStructure& byStruct);

  bool ValidItem(int index);
  bool IsGlobal(int index) const;
  void NewLanguage();
  void Assign(const TComponentStructure& source);
  int AddLine(const TFullStructLine& input);
  int AddLine(const TSimpleStructLine& input);
  void AddTextProperty(const String& componentName, const String& ownerName, int propertyType,
                       const String& input, const String& addr);
  void Copy(int index, const TComponentStructure& from);
  void SetupLine(int lineIndex, const String& translation, Word descent, Word changeable);
  void SetupLineBy(int lineIndex, int sourceLine, const TComponentStructure& byStruct, Word mark);
  void DeleteLine(int index);
  bool SwitchLanguageOwner(const String& current, const String& newOwner);
  String GetPropertyName(int itemIndex, const QStringList& additionNames = {}) const;

 private:
  struct Line {
    String Key;
    TStructItem Item;
  };
  bool InRange(int index) const { return index >= 0 && index < Count(); }
  // Index of the key, or the insertion point as -(pos + 1).
  int Search(const String& key) const;
  std::vector<Line> FLines;
};

// One numbered string list; item numbers 0..65535.
class TIndexedItems {
 public:
  explicit TIndexedItems(const String& name = String());
  const String& ListName() const { return FListName; }
  int Count() const { return int(FItems.size()) - 1; }
  int MaxIndex() const { return FMaxAddress; }
  String Get(int itemNr) const;
  bool IsIncluded(int itemNr) const;
  bool IsGlobal(int itemNr) const;
  Word GetLangDescent(int itemNr) const;
  void SetLangDescent(int itemNr, Word descent);
  int IndexOf(const String& text) const;
  void Add(int itemNr, const String& text, Word descent);
  void Write(int itemNr, const String& text, Word descent);
  void Change(int itemNr, const String& text);
  void Remove(int itemNr);
  void Clear();
  void NewLanguage();

 private:
  int FMaxAddress = 0;
  std::vector<Word> FItemPointer;
  QStringList FItems;
  TWordList FDescent;
  String FListName;
};

// Named lexicons (names compare case-insensitively), in creation order.
class TLexiconData {
 public:
  TLexiconData() = default;
  TLexiconData(const TLexiconData& other);
  TLexiconData& operator=(const TLexiconData& other);

  void Clear();
  void NewLexicon(const String& name);
  void DeleteLexicon(const String& name);
  void WriteItem(const String& lexName, int itemNumber, const String& text, Word descent);
  void ChangeItem(const String& lexName, int itemNumber, const String& text);
  void RemoveItem(const String& lexName, int itemNumber);
  String ReadItem(const String& lexName, int itemNumber);
  String ReadItem(const String& lexName, int itemNumber, Word& descent);
  void NewLanguage();
  int LexiconCount() const { return int(FData.size()); }
  String LexiconName(int index) const;
  bool LexiconExists(const String& lexName) const;
  int ItemsCount(const String& lexName);
  int MaxItemNr(const String& lexName);
  bool IsIncluded(const String& lexName, int itemNumber);
  // The lexicon at `index` (creation order), or nullptr.
  const TIndexedItems* Lexicon(int index) const;

 private:
  bool OpenLexicon(const String& name);
  int IndexOfName(const String& name) const;
  String FOpenedLexiconName;
  int FOpenedLexiconIndex = -2;
  std::vector<std::unique_ptr<TIndexedItems>> FData;
  QStringList FNames;
};

// Flag pictures, one per language in list order, kept as the bytes of a
// bitmap or icon file.
class TFlagsList {
 public:
  int Count() const { return int(FFlags.size()); }
  void ClearFlags() { FFlags.clear(); }
  QByteArray& NewFlag();
  // The picture at `index`, growing the list with empty pictures as needed.
  QByteArray& GetFlagStream(int index);
  bool Present(int flagIndex) const;

 private:
  std::vector<QByteArray> FFlags;
};

// Property families and their identifiers.
enum TStringProperties : Word {
  pnCaption,
  pnHint,
  pnTextHint,
  pnEditLabelHint,
  pnEditLabelCaption,
  pnText,
  pnTitle,
  pnValueName,
  pnHelpKeyword,
  pnBalloonHint,
  pnBalloonTitle,
  pnSimpleText,
  pnFileNameLabel,
  pnOkButtonLabel,
  pnExpandButtonCaption,
  pnExpandedText,
  pnFooterText,
  pnVerificationText,
  pnDialogCaption,
  pnHeaderTitle,
  pnPrompt
};
inline constexpr Word TTStringsPropertiesBase = 32;
inline constexpr Word TStructuredPropertiesBase = 64;
inline constexpr Word TOtherPropertiesBase = 96;

// Display name of a property identifier (below 128 the family tables,
// 500..521 sub-properties, 1000 and above `additionNames`).
String PropertyIDName(int id, const QStringList& additionNames = {});

// Shared text routines.
String OwnerDotName(const rtl::TComponent* component);
bool HasLetter(const String& s);
String ReplaceEveryChar(const String& s, QChar from, QChar to);
bool NormalizeISOCode(String& code);
String ValueAfterKey(const String& line, const String& key);
String GetQuotedText(const String& line);
String NormalizeDirectory(const String& path);
String CombinePath(const String& base, const String& sub);
String IdentFromCaption(const String& text);
String MaskToAddress(const String& text);
String CleanCellText(const String& text, bool keepControls);
String NameFromISOEntry(const String& entry);

// Every character below 32 becomes apostrophe, "#", its code, apostrophe;
// character 0 is dropped. Returns whether anything changed.
bool EscapeControlChars(String& text);
bool UnescapeControlChars(String& text);
String Escaped(String text);
String Unescaped(String text);

}  // namespace localisation
