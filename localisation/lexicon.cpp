/*
 * Serves numbered texts from two kinds of store, a plain string list and an indexed table, and
 * expands links to them inside other strings. Added texts are escaped first. Reading an item hands
 * the stored form to the engine for translation or, with no engine attached, just unescapes it.
 * Link expansion sits in the base class and reaches the concrete store through the virtual
 * IsDefined and GetItem. The engine's own texts come from the English table, whose entry positions
 * fix the item numbers.
 */
#include "localisation/lexicon.h"

#include <algorithm>

#include "platform/rtl/strutils.h"

namespace localisation {

namespace {

// Lower case of the letters A to Z only.
String LowerAZ(const String& s) {
  String r = s;
  // Accented capitals stay as they are: "ČESKY" becomes "Česky". The name tests below therefore
  // need separate entries for such spellings.
  for (QChar& c : r)
    if (c >= u'A' && c <= u'Z') c = QChar(c.unicode() + 32);
  return r;
}

bool IsCzechName(const String& name) {
  static const QStringList exact = {u"Čeština"_qs,     u"ČEŠTINA"_qs, u"Česky"_qs, u"ČESKY"_qs,
                                    u"Český jazyk"_qs, u"Czech"_qs,   u"CZECH"_qs};
  static const QStringList lower = {u"čeština"_qs, u"česky"_qs, u"český jazyk"_qs,
                                    u"czech"_qs,   u"ceco"_qs,  u"checo"_qs};
  String l = LowerAZ(name);
  // The fragment lacks its first letters so that "Tschechisch" matches in either case and inside a
  // longer name.
  return exact.contains(name) || lower.contains(l) || l.contains(u"schechisch"_qs);
}

bool IsSlovakName(const String& name) {
  String l = LowerAZ(name);
  // Fragments leave out the initial letter and the ending, so one entry covers several spellings:
  // "lowak" matches "Slowakisch", "lovak" matches "Slovak".
  for (const char* part : {"loven", "lovak", "lowak", "lovaq", "lovac"})
    if (l.contains(QLatin1String(part))) return true;
  return false;
}

bool IsEnglishName(const String& name) {
  String l = LowerAZ(name);
  static const QStringList parts = {u"nglič"_qs,   u"nglish"_qs,  u"nglic"_qs,
                                    u"nglisch"_qs, u"ritisch"_qs, u"nglais"_qs,
                                    u"britan"_qs,  u"nglés"_qs,   u"ngles"_qs};
  for (const String& p : parts)
    if (l.contains(p)) return true;
  // Tested on the unchanged name because LowerAZ turns "ANGLIČTINA" into "angliČtina", which
  // matches none of the lower-case parts.
  return name.contains(u"NGLIČ"_qs) || name.contains(u"NGLÉS"_qs);
}

}  // namespace

// Position is meaning here: entry k is item k - 2, so "Group" at entry 12 is item 10. The empty
// entries hold a place and must stay, or every later number shifts. New texts cannot simply be
// appended, since LoadLang stops after entry 51.
QStringList EnglishOwnTexts() {
  return {"English",
          "en",
          "Language Editor",
          "> Add <",
          "> Edit <",
          "Choose source language",
          "Language",
          "Source language",
          "Source string",
          "Property / Item",
          "Translation",
          "",
          "Group",
          "Object",
          "Create new language",
          "",
          "Group of language data",
          "Back - to untranslated object + Shift",
          "Next - untranslated object + Shift",
          "Read error from language file",
          "New language name",
          "already exists! Enter another name.",
          "Language files",
          "New language file name",
          "Saving of language file fail!",
          "Not found any untranslated object.",
          "Close without saving changes?",
          "Click for change flag. Right button for remove.",
          "Import language flag",
          "Do you really want to remove flag?",
          "Save",
          "Wrong path to language files!",
          "Toggle item status (Click or Ctrl + Left Arrow)",
          "Internal language",
          "Source translation",
          "Global source translation",
          "Translated",
          "Global translation",
          "Cancel translation",
          "Restored translation",
          "Keep source translation",
          "Invalid translation",
          "Export language",
          "LangKit export/import",
          "The design language of the application can not be exported",
          "Select the file to import",
          "This file can not be imported",
          "Import",
          "Cross-platform Lang Files",
          "Text files",
          "Global translation removed",
          "%s items has been imported"};
}

// ---- TLexicon ----

String TLexicon::GetLink(int index) const { return u"«#"_qs + String::number(index) + u';'; }

// Works in one pass from left to right. Inserted text goes straight to the result and is not
// scanned here again, so a link inside an item's text is not expanded by this loop.
String TLexicon::CompleteString(const String& str) const {
  const QChar open = u'«', close = u'»';
  String r;
  const int n = int(str.size());
  int i = 0;
  while (i < n) {
    QChar c = str[i];
    if (c == open && i + 1 < n && str[i + 1] == u'#') {
      int j = i + 2;
      qint64 num = 0;
      // QChar::isDigit also accepts digits of other scripts; the limit to ASCII keeps the
      // subtraction of '0' valid.
      while (j < n && str[j].isDigit() && str[j].unicode() < 128) {
        // From seven digits on, further digits are consumed but not added, so the number stays
        // below 10,000,000 and fits an int. "12345678901" is read as 1234567.
        if (num < 1000000) num = num * 10 + (str[j].unicode() - u'0');
        ++j;
      }
      // At least one digit and the semicolon are required; otherwise only the opening mark is
      // copied and scanning goes on at the "#".
      if (j > i + 2 && j < n && str[j] == u';') {
        int nr = int(num);
        r += nr <= MaxItemIndex() && IsDefined(nr) ? GetItem(nr) : u"???"_qs;
        i = j + 1;
      } else {
        r += c;
        ++i;
      }
      continue;
    }
    if (c == open && i + 1 < n && str[i + 1] == u'"') {
      // For «"Save"» at i = 0 the closing pair is found at 6, the text is the 4 characters from 2,
      // and scanning resumes at 8.
      int end = str.indexOf(String(u'"') + close, i + 2);
      if (end < 0) return r;
      String text = str.mid(i + 2, end - i - 2);
      // The text comes from the string itself and has no item number, hence the -1.
      r += LangKitEngine() != nullptr ? LangKitEngine()->TranslateString(text, this, -1)
                                      : Unescaped(text);
      i = end + 2;
      continue;
    }
    r += c;
    ++i;
  }
  return r;
}

// ---- TCustomDesignedLexicon ----

String TCustomDesignedLexicon::GetItem(int index) const {
  if (!IsDefined(index)) return String();
  if (LangKitEngine() != nullptr)
    return LangKitEngine()->TranslateString(fItems[index], this, index);
  return Unescaped(fItems[index]);
}

bool TCustomDesignedLexicon::IsDefined(int index) const {
  // A blank line counts as undefined yet still occupies its number, so the items after it keep
  // theirs.
  return index >= 0 && index < fItems.size() && !fItems[index].isEmpty();
}

bool TCustomDesignedLexicon::IsDefined(const String& locStr) const {
  // The comparison runs against the stored, escaped form, so `locStr` must be escaped too.
  return std::any_of(fItems.begin(), fItems.end(),
                     [&](const String& s) { return rtl::AnsiSameText(s, locStr); });
}

// QStringList::value gives an empty string for an index out of range, so no check is needed.
String TCustomDesignedLexicon::GetLocStr(int index) const { return fItems.value(index); }

int TCustomDesignedLexicon::CreateItem(const String& text) {
  // Existing items are not searched: adding the same text twice gives two numbers.
  fItems.append(Escaped(text));
  return int(fItems.size()) - 1;
}

// ---- TCustomProgrammableLexicon ----

TCustomProgrammableLexicon::TCustomProgrammableLexicon(rtl::TComponent* owner)
    : TLexicon(owner), fIndexedItems(Name()) {}

void TCustomProgrammableLexicon::DefineItem(int itemNr, const String& text) {
  // An empty text does not clear an item; whatever the number held before remains.
  if (text.isEmpty()) return;
  fIndexedItems.Write(itemNr, Escaped(text), DescentLoaded);
}

bool TCustomProgrammableLexicon::IsDefined(int itemNr) const {
  return fIndexedItems.IsIncluded(itemNr) && !fIndexedItems.Get(itemNr).isEmpty();
}

bool TCustomProgrammableLexicon::IsDefined(const String& locStr) const {
  return fIndexedItems.IndexOf(locStr) >= 0;
}

String TCustomProgrammableLexicon::GetLocStr(int itemNr) const {
  return fIndexedItems.IsIncluded(itemNr) ? fIndexedItems.Get(itemNr) : String();
}

String TCustomProgrammableLexicon::GetItem(int itemNr) const {
  if (!IsDefined(itemNr)) return String();
  String s = fIndexedItems.Get(itemNr);
  if (LangKitEngine() != nullptr) return LangKitEngine()->TranslateString(s, this, itemNr);
  return Unescaped(s);
}

void TCustomProgrammableLexicon::SetOnInitialization(std::function<void(rtl::TObject*)> handler) {
  // The handler runs at once, during the assignment, so whatever it uses must be ready by then. An
  // empty handler only removes the old one.
  fOnInitialization = std::move(handler);
  if (fOnInitialization) fOnInitialization(this);
}

// ---- TLangFormLexicon ----

TLangFormLexicon::TLangFormLexicon(TLangKitCore* engine) : TCustomProgrammableLexicon(engine) {
  // The items are defined before SetLangKitEngine is called with the engine.
  LoadLang(EnglishOwnTexts());
  SetLangKitEngine(engine);
}

void TLangFormLexicon::LoadLang(const QStringList& table) {
  // A table with fewer than two entries gives an empty name or code instead of failing.
  fIntLang = {table.value(0), table.value(1)};
  for (int i = 2; i < table.size() && i < 52; ++i) DefineItem(i - 2, table[i]);
}

String TLangFormLexicon::GetItem(int itemNr) const {
  if (!IsDefined(itemNr)) return String();
  String s = fIndexedItems.Get(itemNr);
  // Unlike the base class, an attached engine is not enough: these texts are translated only while
  // TranslateLangKit is on, otherwise the loaded table is shown.
  if (LangKitEngine() != nullptr && LangKitEngine()->TranslateLangKit())
    return LangKitEngine()->TranslateString(s, this, itemNr);
  return Unescaped(s);
}

bool TLangFormLexicon::InternalLanguages(const String& lang, const String& code, bool loadDefs) {
  String c = code;
  // The name is consulted only when the code is not accepted, so an accepted code for another
  // language outweighs the name "English". Among the name tests the last match wins.
  if (!NormalizeISOCode(c)) {
    c.clear();
    if (IsSlovakName(lang)) c = u"sk"_qs;
    if (IsCzechName(lang)) c = u"cs"_qs;
    if (IsEnglishName(lang)) c = u"en"_qs;
  }
  // Only the English table is built in; other languages use it through the
  // engine's fall-back.
  if (c != u"en"_qs) return false;
  if (loadDefs) LoadLang(EnglishOwnTexts());
  return true;
}

String TLangFormLexicon::SpanName() const { return OwnerDotName(this); }

}  // namespace localisation
