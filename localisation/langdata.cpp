/*
 * Holds the texts of one language in memory and converts them to and from the form in which
 * control characters are escaped. Component texts are lines kept sorted by a composite key and
 * found by binary search; Find remembers its hit, and FoundItem and SetFoundItem then work on that
 * line. Lexicon texts are reached by lexicon name and item number, with the lexicon opened last
 * kept as a cache between calls. Stepping to a further language raises the descent of lines and
 * items through one shared rule. The remaining routines turn property ids into readable names and
 * clean, split or mask strings.
 */
#include "localisation/langdata.h"

#include <algorithm>

#include "platform/rtl/classes.h"
#include "platform/rtl/convert.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/strutils.h"

namespace localisation {

// Global descents keep their value, and one that has reached the ceiling stops there, so repeated
// language steps cannot make it run over.
Word InheritDescent(Word descent) {
  if ((descent & DescentGlobal) != 0 || descent >= DescentCeiling) return descent;
  return Word(descent + 1);
}

// ---- TWordList ----

TWordList::TWordList() : Words(32) {}

// The vector's size is the room available and FCount the part in use. With the initial room of 32,
// the 33rd word enlarges it to 96.
void TWordList::AddWord(Word value) {
  if (FCount >= int(Words.size())) Words.resize(FCount + 64);
  Words[FCount++] = value;
}

// An index outside the used part reads as 0, even where the vector still holds an older word
// there.
Word TWordList::GetWord(int index) const {
  return index >= 0 && index < FCount ? Words[index] : Word(0);
}

void TWordList::RewriteWord(int index, Word value) {
  if (index >= 0 && index < FCount) Words[index] = value;
}

int TWordList::IndexOfWord(Word value) const {
  for (int i = 0; i < FCount; ++i)
    if (Words[i] == value) return i;
  return -1;
}

// Words behind the gap move down one place. The vector keeps its size, and the stale last word is
// unreachable because access is checked against FCount.
void TWordList::Delete(int index) {
  if (index < 0 || index >= FCount) return;
  std::copy(Words.begin() + index + 1, Words.begin() + FCount, Words.begin() + index);
  --FCount;
}

// Up to 1024 words of room are kept for refilling; a larger list falls back to the starting 32.
void TWordList::Clear() {
  FCount = 0;
  if (Words.size() > 1024) Words.assign(32, 0);
}

// The room is kept unless it is too small or exceeds the need by more than 1024 words. Copying 100
// words into a fresh list gives it room for 132.
void TWordList::Assign(const TWordList& source) {
  int cap = int(Words.size());
  if (cap < source.FCount || cap > source.FCount + 1024) Words.assign(source.FCount + 32, 0);
  std::copy(source.Words.begin(), source.Words.begin() + source.FCount, Words.begin());
  FCount = source.FCount;
}

void TWordList::Inherit(int index) {
  if (index >= 0 && index < FCount) Words[index] = InheritDescent(Words[index]);
}

void TWordList::InheritAll() {
  for (int i = 0; i < FCount; ++i) Inherit(i);
}

// ---- TComponentStructure ----

String StructKey(const String& compName, const String& ownerName, int propertyID,
                 const String& addr) {
  // The caption (id 0) of Button1 on Form1 gets the key "Button1@Form1#0[". The bracket is never
  // closed: whatever follows it is the item address, here empty. GetFull and SwitchLanguageOwner
  // take keys apart by these same separators.
  return compName + u'@' + ownerName + u'#' + String::number(unsigned(propertyID)) + u'[' + addr;
}

// Needs FLines sorted by key. A miss returns -(pos + 1), where pos is the insertion place: place 0
// gives -1 and place 3 gives -4, so a miss cannot be mistaken for a hit at 0.
int TComponentStructure::Search(const String& key) const {
  auto it = std::lower_bound(FLines.begin(), FLines.end(), key,
                             [](const Line& l, const String& k) { return l.Key < k; });
  int pos = int(it - FLines.begin());
  if (it != FLines.end() && it->Key == key) return pos;
  return -(pos + 1);
}

void TComponentStructure::Clear() {
  FLines.clear();
  LastFoundIndex = -1;
}

// A miss also resets the remembered line, so a following FoundItem returns an empty text and not
// that of an earlier hit.
int TComponentStructure::Find(const String& lineID) {
  int i = Search(lineID);
  LastFoundIndex = i >= 0 ? i : -1;
  return LastFoundIndex;
}

// Line numbers of two structures need not agree, so the number is first turned into the key it has
// in byStruct and that key is searched here.
int TComponentStructure::Find(int lineIndex, const TComponentStructure& byStruct) {
  if (!byStruct.InRange(lineIndex)) {
    LastFoundIndex = -1;
    return -1;
  }
  return Find(byStruct.FLines[lineIndex].Key);
}

int TComponentStructure::Find(const TFullStructLine& d) {
  return Find(StructKey(d.CompName, d.OwnerName, d.PropertyID, d.ItemAddr));
}

int TComponentStructure::Find(const String& compName, const String& ownerName, int propertyType,
                              const String& addr) {
  return Find(StructKey(compName, ownerName, propertyType, addr));
}

String TComponentStructure::FoundItem() const {
  return InRange(LastFoundIndex) ? FLines[LastFoundIndex].Item.Translation : String();
}

// Changes the translation alone; descent and status of the found line stay, and after a failed
// Find nothing happens.
void TComponentStructure::SetFoundItem(const String& translation) {
  if (InRange(LastFoundIndex)) FLines[LastFoundIndex].Item.Translation = translation;
}

String TComponentStructure::LineID(int index) const {
  return InRange(index) ? FLines[index].Key : String();
}

TSimpleStructLine TComponentStructure::GetSimple(int index) const {
  TSimpleStructLine r;
  if (!InRange(index)) return r;
  const Line& l = FLines[index];
  return {l.Key, l.Item.Translation, l.Item.Descent, l.Item.Changeable};
}

TFullStructLine TComponentStructure::GetFull(int index) const {
  TFullStructLine r;
  // 521 is the id that PropertyIDName renders as "Unknown"; it remains when the index or the id in
  // the key is unusable.
  r.PropertyID = 521;
  if (!InRange(index)) return r;
  const Line& l = FLines[index];
  const String& k = l.Key;
  // Each separator is sought behind the one before it, so the address may itself contain any of
  // them. "Edit1@Form1#5[2" splits into Edit1, Form1, 5 and 2. When a separator is missing, the
  // parts behind it keep their defaults.
  int at = k.indexOf(u'@');
  int hash = at < 0 ? -1 : k.indexOf(u'#', at + 1);
  int br = hash < 0 ? -1 : k.indexOf(u'[', hash + 1);
  r.CompName = at < 0 ? k : k.left(at);
  if (at >= 0) r.OwnerName = hash < 0 ? k.mid(at + 1) : k.mid(at + 1, hash - at - 1);
  if (hash >= 0) {
    bool ok = false;
    String id = br < 0 ? k.mid(hash + 1) : k.mid(hash + 1, br - hash - 1);
    uint v = id.toUInt(&ok);
    // The id has to fit a Word: 70000 or a non-number becomes 521.
    r.PropertyID = ok && v <= 0xFFFF ? Word(v) : Word(521);
  }
  if (br >= 0) r.ItemAddr = k.mid(br + 1);
  r.Translation = l.Item.Translation;
  r.Descent = l.Item.Descent;
  r.Changeable = l.Item.Changeable;
  return r;
}

// This accessor and those below use at(), which throws std::out_of_range for a bad index, whereas
// GetSimple and GetFull return a default line.
String TComponentStructure::GetTranslation(int index) const {
  return FLines.at(index).Item.Translation;
}
void TComponentStructure::SetTranslation(int index, const String& t) {
  FLines.at(index).Item.Translation = t;
}
Word TComponentStructure::GetDescent(int index) const { return FLines.at(index).Item.Descent; }
void TComponentStructure::SetDescent(int index, Word d) { FLines.at(index).Item.Descent = d; }
Word TComponentStructure::GetChangeable(int index) const {
  return FLines.at(index).Item.Changeable;
}
void TComponentStructure::SetChangeable(int index, Word s) { FLines.at(index).Item.Changeable = s; }

int TComponentStructure::GetPropertyID(int index) const {
  const String& k = FLines.at(index).Key;
  // Searching from the "@" skips a "#" inside the component name; without an "@" the search starts
  // at the beginning of the key.
  int hash = k.indexOf(u'#', std::max<int>(0, int(k.indexOf(u'@'))));
  int br = k.indexOf(u'[', hash + 1);
  String id = k.mid(hash + 1, br < 0 ? -1 : br - hash - 1);
  bool ok = false;
  int v = id.toInt(&ok);
  // Unlike GetFull, which falls back to 521, an unreadable id raises an exception here.
  if (!ok) throw rtl::EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(id));
  return v;
}

String TComponentStructure::GetComponentName(int index) const {
  const String& k = FLines.at(index).Key;
  int at = k.indexOf(u'@');
  return at < 0 ? k : k.left(at);
}

String TComponentStructure::GetString(const String& compName, const String& ownerName,
                                      int propertyType, const String& addr) {
  return Find(compName, ownerName, propertyType, addr) >= 0 ? FoundItem() : String();
}

String TComponentStructure::GetString(int lineIndex, const TComponentStructure& byStruct) {
  return Find(lineIndex, byStruct) >= 0 ? FoundItem() : String();
}

// More than a query: asking about a line also removes its obsolete mark. The result depends on the
// translated mark alone.
bool TComponentStructure::ValidItem(int index) {
  Word& s = FLines.at(index).Item.Changeable;
  s = Word(s & ~StatusObsolete);
  return (s & StatusTranslated) != 0;
}

bool TComponentStructure::IsGlobal(int index) const {
  return (FLines.at(index).Item.Descent & DescentGlobal) != 0;
}

void TComponentStructure::NewLanguage() {
  for (Line& l : FLines) l.Item.Descent = InheritDescent(l.Item.Descent);
}

// The remembered position belonged to the replaced lines, so it is dropped along with them.
void TComponentStructure::Assign(const TComponentStructure& source) {
  if (&source == this) return;
  FLines = source.FLines;
  LastFoundIndex = -1;
}

// A key occurs once: an existing line gets the new content in place, otherwise the line goes where
// the sort order wants it. An insertion raises the index of the lines behind it by one, so indexes
// obtained earlier must be looked up again.
int TComponentStructure::AddLine(const TSimpleStructLine& in) {
  TStructItem item{in.Translation, in.Descent, in.Changeable};
  int i = Search(in.LineID);
  if (i >= 0) {
    FLines[i].Item = item;
    return i;
  }
  // Reverses the encoding of Search: -4 becomes place 3.
  int pos = -i - 1;
  FLines.insert(FLines.begin() + pos, Line{in.LineID, item});
  return pos;
}

int TComponentStructure::AddLine(const TFullStructLine& in) {
  return AddLine(TSimpleStructLine{StructKey(in.CompName, in.OwnerName, in.PropertyID, in.ItemAddr),
                                   in.Translation, in.Descent, in.Changeable});
}

void TComponentStructure::AddTextProperty(const String& componentName, const String& ownerName,
                                          int propertyType, const String& input,
                                          const String& addr) {
  // Texts such as "123" or "..." have nothing to translate and get no line.
  if (!HasLetter(input)) return;
  AddLine(TSimpleStructLine{StructKey(componentName, ownerName, propertyType, addr), Escaped(input),
                            DescentDesign, StatusTranslated});
}

// The key travels with the line, so it lands at its own sorted place and replaces a line with the
// same key.
void TComponentStructure::Copy(int index, const TComponentStructure& from) {
  if (from.InRange(index)) AddLine(from.GetSimple(index));
}

void TComponentStructure::SetupLine(int lineIndex, const String& translation, Word descent,
                                    Word changeable) {
  if (!InRange(lineIndex)) return;
  FLines[lineIndex].Item = {translation, descent, changeable};
}

// The keys of the two lines are not compared; the caller decides that they belong together. Bits
// in mark are added to the source's status, and the target keeps its key.
void TComponentStructure::SetupLineBy(int lineIndex, int sourceLine,
                                      const TComponentStructure& byStruct, Word mark) {
  if (!InRange(lineIndex) || !byStruct.InRange(sourceLine)) return;
  const TStructItem& s = byStruct.FLines[sourceLine].Item;
  FLines[lineIndex].Item = {s.Translation, s.Descent, Word(s.Changeable | mark)};
}

void TComponentStructure::DeleteLine(int index) {
  if (InRange(index)) FLines.erase(FLines.begin() + index);
}

// Replaces the owner part of the keys, the text between "@" and "#", where it equals `current`
// exactly, including case. Keys without both separators are left alone.
bool TComponentStructure::SwitchLanguageOwner(const String& current, const String& newOwner) {
  bool changed = false;
  for (Line& l : FLines) {
    int at = l.Key.indexOf(u'@');
    int hash = at < 0 ? -1 : l.Key.indexOf(u'#', at + 1);
    if (hash < 0 || l.Key.mid(at + 1, hash - at - 1) != current) continue;
    l.Key = l.Key.left(at + 1) + newOwner + l.Key.mid(hash);
    changed = true;
  }
  if (changed) {
    // Renamed keys may be out of order, which would break the binary search. The sort must be
    // stable because the old order decides which of two equal keys survives: when Old becomes New,
    // "A@New#0[" stood before "A@Old#0[", so the renamed line is kept.
    std::stable_sort(FLines.begin(), FLines.end(),
                     [](const Line& a, const Line& b) { return a.Key < b.Key; });
    // Keys made equal by the change collapse into one line, the later one.
    std::vector<Line> unique;
    for (Line& l : FLines) {
      // After sorting, equal keys are neighbours, so comparing with the last kept line is enough.
      if (!unique.empty() && unique.back().Key == l.Key)
        unique.back() = std::move(l);
      else
        unique.push_back(std::move(l));
    }
    FLines = std::move(unique);
  }
  return changed;
}

// Builds a readable path from the property id and the item address. The address is a
// comma-separated list of steps, each a number or a text, optionally followed by a dot and a
// sub-property id. Id 64 with address "2.0" gives "Panels[2].Caption".
String TComponentStructure::GetPropertyName(int itemIndex, const QStringList& additionNames) const {
  TFullStructLine full = GetFull(itemIndex);
  String name = PropertyIDName(full.PropertyID, additionNames);
  const String addr = full.ItemAddr;
  if (addr.isEmpty()) return name;
  // Marks a step that is not a number; the tests against -31999 below tell it from a parsed index.
  constexpr int NoNumber = -32000;
  int p = 0;
  const int n = int(addr.size());
  while (p < n) {
    int start = p;
    while (p < n && addr[p] != u',' && addr[p] != u'.') ++p;
    String token = addr.mid(start, p - start);
    bool ok = false;
    int d = token.toInt(&ok);
    if (!ok) d = NoNumber;
    bool hasSub = false;
    // 499 lies outside the name tables, so a sub-property id that cannot be read is shown as
    // "Unknown".
    int e = 499;
    if (p < n && addr[p] == u'.') {
      int s = ++p;
      while (p < n && addr[p] != u',') ++p;
      bool eok = false;
      e = addr.mid(s, p - s).toInt(&eok);
      if (!eok) e = 499;
      hasSub = true;
    }
    if (p < n && addr[p] == u',') ++p;
    bool more = p < n;
    if (hasSub) {
      if (d > -31999)
        name += u'[' + String::number(d) + QStringLiteral("].");
      else if (!name.isEmpty())
        name += u'.';
      // Ids above 520 are folded into 521, so a sub-property never takes its name from
      // additionNames.
      name += PropertyIDName(e > 520 ? 521 : e, additionNames);
    } else if (HasLetter(token)) {
      if (d > -31999)
        name += u'[' + String::number(d) + QStringLiteral("].");
      else
        name += u'.';
      // MaskToAddress stores a dot as a colon because a dot separates parts of an address; here it
      // is turned back for display.
      String t = token;
      t.replace(u':', u'.').replace(u'=', u' ');
      name += t;
    } else if (d > -31999) {
      // A further step means this number selects a nested item: id 32 with address "1,4" gives
      // "Lines[1].Item.Item[4]", with "4" alone "Lines.Item[4]".
      if (more)
        name += u'[' + String::number(d) + QStringLiteral("].Item");
      else
        name += QStringLiteral(".Item[") + String::number(d) + u']';
    }
  }
  return name;
}

// ---- TIndexedItems ----

TIndexedItems::TIndexedItems(const String& name) : FItemPointer(32, 0), FListName(name) {
  // Slot 0 is a placeholder, so a pointer of 0 can mean that the number has no item. Texts and
  // descents are parallel lists and must grow together.
  FItems.append(String());
  FDescent.AddWord(DescentDesign);
}

// A number without an item points to slot 0 and so reads the placeholder's empty text; IsIncluded
// tells this from an item whose text is empty.
String TIndexedItems::Get(int itemNr) const {
  if (itemNr < 0 || itemNr > FMaxAddress) return String();
  return FItems.value(FItemPointer[itemNr]);
}

bool TIndexedItems::IsIncluded(int itemNr) const {
  return itemNr >= 0 && itemNr <= FMaxAddress && FItemPointer[itemNr] != 0;
}

// The range test keeps the default descent returned for a number above the highest from being
// taken for a global mark.
bool TIndexedItems::IsGlobal(int itemNr) const {
  return (GetLangDescent(itemNr) & DescentGlobal) != 0 && itemNr <= FMaxAddress;
}

Word TIndexedItems::GetLangDescent(int itemNr) const {
  if (itemNr < 0 || itemNr > FMaxAddress) return DescentDesign;
  return FDescent.GetWord(FItemPointer[itemNr]);
}

void TIndexedItems::SetLangDescent(int itemNr, Word descent) {
  if (itemNr < 0 || itemNr > FMaxAddress) return;
  FDescent.RewriteWord(FItemPointer[itemNr], descent);
}

// Case is ignored and the lowest matching number wins. An empty text finds nothing, even if an
// included item is empty.
int TIndexedItems::IndexOf(const String& text) const {
  if (text.isEmpty()) return -1;
  for (int nr = 0; nr <= FMaxAddress; ++nr) {
    Word slot = FItemPointer[nr];
    if (slot != 0 && rtl::AnsiSameText(FItems[slot], text)) return nr;
  }
  return -1;
}

// Appends a new slot without looking for an existing one, so Write checks first. Slot numbers are
// stored as Words; a negative or too large item number, or a full list, is ignored without notice.
void TIndexedItems::Add(int itemNr, const String& text, Word descent) {
  if (itemNr < 0 || itemNr > 0xFFFF || FItems.size() >= 0xFFFF) return;
  // Item 40 in a fresh list enlarges the pointers to 104; the added ones are 0, meaning no item.
  if (itemNr >= int(FItemPointer.size())) FItemPointer.resize(itemNr + 64, 0);
  if (itemNr > FMaxAddress) FMaxAddress = itemNr;
  FItems.append(text);
  FDescent.AddWord(descent);
  FItemPointer[itemNr] = Word(FItems.size() - 1);
}

// Reusing the slot of an existing item keeps repeated writes from consuming the limited slot
// numbers.
void TIndexedItems::Write(int itemNr, const String& text, Word descent) {
  if (IsIncluded(itemNr)) {
    FItems[FItemPointer[itemNr]] = text;
    FDescent.RewriteWord(FItemPointer[itemNr], descent);
  } else {
    Add(itemNr, text, descent);
  }
}

// Replaces the text but keeps the descent; a number without an item is not added.
void TIndexedItems::Change(int itemNr, const String& text) {
  if (IsIncluded(itemNr)) FItems[FItemPointer[itemNr]] = text;
}

// The slot is emptied but not given to another item, and the highest number is not lowered. Slots
// are regained only by Clear.
void TIndexedItems::Remove(int itemNr) {
  if (itemNr < 0 || itemNr > FMaxAddress) return;
  Word slot = FItemPointer[itemNr];
  if (slot != 0) {
    FItems[slot].clear();
    FDescent.RewriteWord(slot, DescentDesign);
  }
  FItemPointer[itemNr] = 0;
}

// Both lists must get their placeholder back before the next Add, or slot numbers would start at 0
// and the first item would count as missing.
void TIndexedItems::Clear() {
  FMaxAddress = 0;
  if (FItemPointer.size() > 1024) FItemPointer.resize(32);
  std::fill(FItemPointer.begin(), FItemPointer.end(), Word(0));
  FItems = QStringList{String()};
  FDescent.Clear();
  FDescent.AddWord(DescentDesign);
}

void TIndexedItems::NewLanguage() {
  // Slot 0 is the placeholder and keeps 255.
  FDescent.InheritAll();
}

// ---- TLexiconData ----

TLexiconData::TLexiconData(const TLexiconData& other) { *this = other; }

// Lexicons are held by unique pointers, so each is copied as a new object and the two sets stay
// independent. The self-test is needed because the first step destroys the target's lexicons.
TLexiconData& TLexiconData::operator=(const TLexiconData& other) {
  if (this == &other) return *this;
  FData.clear();
  for (const auto& d : other.FData) FData.push_back(std::make_unique<TIndexedItems>(*d));
  FNames = other.FNames;
  FOpenedLexiconName.clear();
  FOpenedLexiconIndex = -2;
  return *this;
}

int TLexiconData::IndexOfName(const String& name) const {
  for (int i = 0; i < FNames.size(); ++i)
    if (rtl::AnsiSameText(FNames[i], name)) return i;
  return -1;
}

// Makes the named lexicon current for the item calls below. An index of -2 means nothing is
// cached. A name spelled exactly like the cached one skips the search; another spelling is
// searched without regard to case. A miss stores -1 with no name, so the next call searches again.
bool TLexiconData::OpenLexicon(const String& name) {
  if (name.isEmpty()) return false;
  if (FOpenedLexiconIndex == -2 || name != FOpenedLexiconName) {
    FOpenedLexiconIndex = IndexOfName(name);
    FOpenedLexiconName = FOpenedLexiconIndex >= 0 ? name : String();
  }
  return FOpenedLexiconIndex >= 0;
}

void TLexiconData::Clear() {
  FData.clear();
  FNames.clear();
  FOpenedLexiconName.clear();
  FOpenedLexiconIndex = -2;
}

// An existing lexicon is opened with its items intact. A new one is added to FData and FNames at
// the same position, which the index from IndexOfName relies on, and becomes the open one.
void TLexiconData::NewLexicon(const String& name) {
  if (OpenLexicon(name)) return;
  if (name.isEmpty()) return;
  FData.push_back(std::make_unique<TIndexedItems>(name));
  FNames.append(name);
  FOpenedLexiconName = name;
  FOpenedLexiconIndex = int(FData.size()) - 1;
}

// Lexicons behind the deleted one move down a place, so a cached index could point to the wrong
// one and is dropped.
void TLexiconData::DeleteLexicon(const String& name) {
  int i = IndexOfName(name);
  if (i < 0) return;
  FData.erase(FData.begin() + i);
  FNames.removeAt(i);
  FOpenedLexiconName.clear();
  FOpenedLexiconIndex = -2;
}

// An unknown lexicon is not created: the text is dropped unless NewLexicon was called for that
// name before.
void TLexiconData::WriteItem(const String& lexName, int itemNumber, const String& text,
                             Word descent) {
  if (OpenLexicon(lexName)) FData[FOpenedLexiconIndex]->Write(itemNumber, text, descent);
}

void TLexiconData::ChangeItem(const String& lexName, int itemNumber, const String& text) {
  if (OpenLexicon(lexName)) FData[FOpenedLexiconIndex]->Change(itemNumber, text);
}

void TLexiconData::RemoveItem(const String& lexName, int itemNumber) {
  if (OpenLexicon(lexName)) FData[FOpenedLexiconIndex]->Remove(itemNumber);
}

String TLexiconData::ReadItem(const String& lexName, int itemNumber) {
  return OpenLexicon(lexName) ? FData[FOpenedLexiconIndex]->Get(itemNumber) : String();
}

String TLexiconData::ReadItem(const String& lexName, int itemNumber, Word& descent) {
  // The caller's descent is set on a miss too, so it never keeps a value from an earlier read.
  if (!OpenLexicon(lexName)) {
    descent = DescentDesign;
    return String();
  }
  descent = FData[FOpenedLexiconIndex]->GetLangDescent(itemNumber);
  return FData[FOpenedLexiconIndex]->Get(itemNumber);
}

void TLexiconData::NewLanguage() {
  for (auto& d : FData) d->NewLanguage();
}

String TLexiconData::LexiconName(int index) const { return FNames.value(index); }
bool TLexiconData::LexiconExists(const String& lexName) const { return IndexOfName(lexName) >= 0; }
int TLexiconData::ItemsCount(const String& lexName) {
  return OpenLexicon(lexName) ? FData[FOpenedLexiconIndex]->Count() : 0;
}
int TLexiconData::MaxItemNr(const String& lexName) {
  // An unknown lexicon gives -1, so a loop from 0 up to and including the result does not run.
  return OpenLexicon(lexName) ? FData[FOpenedLexiconIndex]->MaxIndex() : -1;
}
bool TLexiconData::IsIncluded(const String& lexName, int itemNumber) {
  return OpenLexicon(lexName) && FData[FOpenedLexiconIndex]->IsIncluded(itemNumber);
}
// The pointer stays owned by this object. Adding lexicons does not move it, but it dies with
// Clear, an assignment or the deletion of that lexicon.
const TIndexedItems* TLexiconData::Lexicon(int index) const {
  return index >= 0 && index < int(FData.size()) ? FData[index].get() : nullptr;
}

// ---- TFlagsList ----

QByteArray& TFlagsList::NewFlag() {
  FFlags.emplace_back();
  return FFlags.back();
}

// Asking for an index creates it: missing entries up to it are added empty, and a negative index
// is treated as 0. Use Present to test without adding.
QByteArray& TFlagsList::GetFlagStream(int index) {
  if (index < 0) index = 0;
  while (int(FFlags.size()) <= index) FFlags.emplace_back();
  return FFlags[index];
}

// Ten bytes or fewer do not count as a picture, so the empty fillers made by GetFlagStream are
// reported as absent.
bool TFlagsList::Present(int flagIndex) const {
  return flagIndex >= 0 && flagIndex < Count() && FFlags[flagIndex].size() > 10;
}

// ---- property names ----

namespace {
// The position in a table is the property id less the start of its block, and these ids are part
// of the structure keys. Reordering or inserting names would relabel existing ids. This block
// starts at 0, so 5 is "Text".
const char* const kStringNames[] = {
    "Caption",      "Hint",       "TextHint",         "EditLabel.Hint", "EditLabel.Caption",
    "Text",         "Title",      "ValueName",        "HelpKeyword",    "BalloonHint",
    "BalloonTitle", "SimpleText", "FileNameLabel",    "OkButtonLabel",  "ExpandButtonCaption",
    "ExpandedText", "FooterText", "VerificationText", "DialogCaption",  "HeaderTitle",
    "Prompt"};
const char* const kTStringsNames[] = {"Lines",      "Items",    "TitleCaptions",   "Tabs",
                                      "Pages",      "Sections", "Header",          "Footer",
                                      "InsertList", "ItemList", "AutoCompleteList"};
// Ids from 64 on. Repeated names stand for different ids: 67 and 68 both read "Items".
const char* const kStructuredNames[] = {
    "Panels",    "Bands",   "Category",     "Items",    "Items",      "Columns",
    "Groups",    "Items",   "Sections",     "Columns",  "Items",      "Columns",
    "FileTypes", "Buttons", "RadioButtons", "Messages", "KeyCaptions"};
const char* const kOtherNames[] = {
    "Filter",    "RV",         "RV", "DisplayName", "DocInfo",    "TCH",       "", "Gestures",
    "ScreenTip", "ScreenMask", "",   "DateFormat",  "TimeFormat", "WebOptions"};
// Ids from 500 on, up to 521 for "Unknown".
const char* const kSubNames[] = {"Header",
                                 "Footer",
                                 "BottomDescription",
                                 "SubsetTitle",
                                 "SubTitle",
                                 "TopDescription",
                                 "CommandLinkHint",
                                 "Author",
                                 "Creator",
                                 "KeyWords",
                                 "Producer",
                                 "Subject",
                                 "DisplayMessage",
                                 "Name",
                                 "CustomText",
                                 "Detail",
                                 "Description",
                                 "TextPrompt",
                                 "Format",
                                 "",
                                 "ServerMessages",
                                 "Unknown"};

template <std::size_t N>
String FromTable(const char* const (&table)[N], int ordinal) {
  // An id inside a block but past the end of its table gives an empty name, not "Unknown"; 31 is
  // such an id, since the first table ends at 20.
  return ordinal >= 0 && ordinal < int(N) ? String::fromLatin1(table[ordinal]) : String();
}
}  // namespace

String PropertyIDName(int id, const QStringList& additionNames) {
  if (id < 0) return QStringLiteral("Unknown");
  if (id < 32) return FromTable(kStringNames, id);
  if (id < 64) return FromTable(kTStringsNames, id - 32);
  if (id < 96) return FromTable(kStructuredNames, id - 64);
  if (id < 128) return FromTable(kOtherNames, id - 96);
  if (id >= 500 && id <= 521) return FromTable(kSubNames, id - 500);
  // The caller's own names start at 1000, so 1002 is the third of them.
  if (id >= 1000 && id - 1000 < additionNames.size()) return additionNames[id - 1000];
  return QStringLiteral("Unknown");
}

// ---- text routines ----

String OwnerDotName(const rtl::TComponent* component) {
  // Gives "Form1.Button1", or just "Form1" for an unnamed component. Without an owner the result
  // is empty, even if the component has a name.
  if (component == nullptr || component->Owner() == nullptr) return String();
  String r = component->Owner()->Name();
  if (!component->Name().isEmpty()) r += u'.' + component->Name();
  return r;
}

// A coarse test by character code: from "A" upward everything counts, including "_", "[" and all
// non-Latin scripts, while digits, spaces and signs such as "%" do not.
bool HasLetter(const String& s) {
  return std::any_of(s.begin(), s.end(), [](QChar c) { return c.unicode() >= 65; });
}

String ReplaceEveryChar(const String& s, QChar from, QChar to) {
  String r = s;
  return r.replace(from, to);
}

// Keeps the first two letters in lower case: " EN-us" becomes "en". Anything not starting with two
// letters a to z, and the code "xx", is refused and leaves `code` empty.
bool NormalizeISOCode(String& code) {
  String c = rtl::AnsiLowerCase(rtl::Trim(code));
  if (c.size() < 2) {
    code.clear();
    return false;
  }
  c.truncate(2);
  auto az = [](QChar ch) { return ch >= u'a' && ch <= u'z'; };
  if (!az(c[0]) || !az(c[1]) || c == QStringLiteral("xx")) {
    code.clear();
    return false;
  }
  code = c;
  return true;
}

// The value must be closed by a semicolon: key "Code=" finds "en" in "Code=en;" but nothing in
// "Code=en".
String ValueAfterKey(const String& line, const String& key) {
  int p = line.indexOf(key);
  if (p < 0) return String();
  int start = p + int(key.size());
  int end = line.indexOf(u';', start);
  return end < 0 ? String() : line.mid(start, end - start);
}

// Takes the text between the first and the last quote, so quotes inside it survive. A single quote
// yields nothing.
String GetQuotedText(const String& line) {
  int first = line.indexOf(u'"');
  int last = line.lastIndexOf(u'"');
  if (first < 0 || first >= line.size() - 1 || last <= first) return String();
  return line.mid(first + 1, last - first - 1);
}

String NormalizeDirectory(const String& path) {
  String r = path;
  r.replace(u'/', u'\\');
  // An empty path stays empty; a separator added to it would turn it into the root folder.
  if (!r.isEmpty() && !r.endsWith(u'\\')) r += u'\\';
  return r;
}

// A drive or a double backslash makes `sub` absolute and base is ignored. A single leading slash
// still counts as relative: "C:\App\" and "\Lang" give "C:\App\Lang\". The parts are simply
// joined, so base must end with a separator.
String CombinePath(const String& base, const String& sub) {
  bool hasDrive = sub.size() >= 2 && sub[1] == u':';
  if (hasDrive || sub.startsWith(QStringLiteral("\\\\"))) return NormalizeDirectory(sub);
  if (sub.startsWith(u'\\') || sub.startsWith(u'/')) return NormalizeDirectory(base + sub.mid(1));
  return NormalizeDirectory(base + sub);
}

String IdentFromCaption(const String& text) {
  String r;
  for (QChar c : text) {
    bool digit = c >= u'0' && c <= u'9';
    if (c.unicode() > 64 || digit) {
      // An identifier must not begin with a digit: "2 files" becomes "_2files".
      if (digit && r.isEmpty()) r += u'_';
      r += c;
    }
  }
  return r;
}

// Dots and commas divide an address, and semicolons and quotes delimit values for ValueAfterKey
// and GetQuotedText, so none of them may remain in a text used as an address.
String MaskToAddress(const String& text) {
  String r = text;
  r.replace(u'.', u':').replace(u',', u' ').replace(u';', u' ').replace(u'"', u' ');
  return r;
}

// Trims outer line breaks and other control characters but keeps blanks next to the text: blank,
// CR, LF, two blanks and "a" become two blanks and "a".
String CleanCellText(const String& text, bool keepControls) {
  if (text.isEmpty()) return text;
  String r = text;
  // Leading run of characters below 33: cut up to its last control character.
  int lead = 0;
  while (lead < r.size() && r[lead].unicode() < 33) ++lead;
  int lastCtl = -1;
  for (int i = 0; i < lead; ++i)
    if (r[i].unicode() < 32) lastCtl = i;
  if (lastCtl >= 0) r.remove(0, lastCtl + 1);
  // Trailing run: cut from its first control character on.
  int trail = int(r.size());
  while (trail > 0 && r[trail - 1].unicode() < 33) --trail;
  for (int i = trail; i < r.size(); ++i)
    if (r[i].unicode() < 32) {
      r.truncate(i);
      break;
    }
  // Control characters inside the text are either escaped or, for CR and LF, replaced by one blank
  // each; in the second case a tab stays as it is.
  if (keepControls) {
    EscapeControlChars(r);
  } else {
    r.replace(u'\r', u' ').replace(u'\n', u' ');
  }
  return r;
}

// "en-English" gives "English". Only the first hyphen separates, so later ones stay in the name;
// an entry with nothing before or after it gives an empty result.
String NameFromISOEntry(const String& entry) {
  int p = entry.indexOf(u'-');
  if (p < 1 || p == entry.size() - 1) return String();
  return rtl::Trim(entry.mid(p + 1));
}

// Each control character becomes its own quoted code: CR LF turns into '#13''#10'. A text without
// any is left untouched and gives false.
bool EscapeControlChars(String& text) {
  bool any = std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 32; });
  if (!any) return false;
  String r;
  r.reserve(text.size() + 16);
  for (QChar c : text) {
    ushort u = c.unicode();
    // Null characters are dropped and not written as a code.
    if (u == 0) continue;
    if (u < 32)
      r += QStringLiteral("'#") + String::number(u) + u'\'';
    else
      r += c;
  }
  text = r;
  return true;
}

// Accepts more than EscapeControlChars writes: several codes in one pair as in '#13#10', a blank
// after the opening apostrophe or after a code, and a missing closing apostrophe. The text is
// assigned only if something was decoded.
bool UnescapeControlChars(String& text) {
  auto isDigit = [](QChar c) { return c >= u'0' && c <= u'9'; };
  const int n = int(text.size());
  String r;
  r.reserve(n);
  bool changed = false;
  int i = 0;
  while (i < n) {
    if (text[i] != u'\'') {
      r += text[i++];
      continue;
    }
    int p = i + 1;
    if (p < n && text[p] == u' ') ++p;
    // An apostrophe not followed by "#" and a digit is ordinary text, as in "don't", and is
    // copied.
    if (!(p + 1 < n && text[p] == u'#' && isDigit(text[p + 1]))) {
      r += text[i++];
      continue;
    }
    String decoded;
    bool ok = true;
    while (p < n && text[p] == u'#') {
      if (!(p + 1 < n && isDigit(text[p + 1]))) {
        ok = false;
        break;
      }
      ++p;
      qint64 v = 0;
      while (p < n && isDigit(text[p])) {
        v = v * 10 + (text[p].unicode() - u'0');
        // Stopping at once keeps a long run of digits from overflowing v, and a larger value would
        // not fit one UTF-16 unit.
        if (v > 65535) break;
        ++p;
      }
      if (v > 65535) {
        ok = false;
        break;
      }
      decoded += QChar(char16_t(v));
      if (p < n && text[p] == u' ') ++p;
      if (p < n && text[p] == u'\'') {
        ++p;
        // The writer's form puts each code in its own pair: '#13''#10'.
        int q = p;
        // The next pair is joined to this run only if it really begins with a code. Otherwise p
        // stays behind the closing apostrophe, and the following one is examined afresh by the
        // outer loop.
        if (q < n && text[q] == u'\'') {
          int s = q + 1;
          if (s < n && text[s] == u' ') ++s;
          if (s + 1 < n && text[s] == u'#' && isDigit(text[s + 1])) p = s;
        }
      }
    }
    // A bad code rejects the whole run: what was decoded is discarded, the apostrophe is copied
    // literally and scanning resumes at the next character.
    if (!ok) {
      r += text[i++];
      continue;
    }
    r += decoded;
    changed = true;
    i = p;
  }
  if (changed) text = r;
  return changed;
}

String Escaped(String text) {
  EscapeControlChars(text);
  return text;
}

String Unescaped(String text) {
  UnescapeControlChars(text);
  return text;
}

}  // namespace localisation
