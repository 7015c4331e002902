// Lexicons: numbered strings that program code reads in the current
// language, with the design texts as fall-back; and the engine's own texts.
#pragma once

#include <QStringList>

#include "localisation/langcore.h"

namespace localisation {

class TLexicon : public TLangKitComponent {
 public:
  using TLangKitComponent::TLangKitComponent;

  virtual String GetItem(int index) const = 0;
  virtual int MaxItemIndex() const = 0;
  virtual bool IsDefined(int index) const = 0;
  virtual bool IsDefined(const String& locStr) const = 0;
  virtual String GetLocStr(int index) const = 0;
  // The link form of an item: "«#" index ";".
  virtual String GetLink(int index) const;
  // Expands the link forms in `str`: "«#n;" becomes item n ("???" when not
  // defined) and «"text"» the decoded text.
  virtual String CompleteString(const String& str) const;

  String SpanName() const override { return OwnerDotName(this); }
};

// Design-time strings; item number = line index.
class TCustomDesignedLexicon : public TLexicon {
 public:
  using TLexicon::TLexicon;

  const QStringList& Items() const { return fItems; }
  void SetItems(const QStringList& items) { fItems = items; }

  String GetItem(int index) const override;
  int MaxItemIndex() const override { return int(fItems.size()) - 1; }
  bool IsDefined(int index) const override;
  bool IsDefined(const String& locStr) const override;
  String GetLocStr(int index) const override;
  // Escapes `text`, appends it and returns its item number.
  int CreateItem(const String& text);

 private:
  QStringList fItems;
};

class TDesignedLexicon : public TCustomDesignedLexicon {
 public:
  using TCustomDesignedLexicon::TCustomDesignedLexicon;
};

// Strings defined by program code under chosen numbers.
class TCustomProgrammableLexicon : public TLexicon {
 public:
  explicit TCustomProgrammableLexicon(rtl::TComponent* owner);

  void DefineItem(int itemNr, const String& text);
  String GetItem(int itemNr) const override;
  int MaxItemIndex() const override { return fIndexedItems.MaxIndex(); }
  bool IsDefined(int itemNr) const override;
  bool IsDefined(const String& locStr) const override;
  String GetLocStr(int itemNr) const override;

  void SetOnInitialization(std::function<void(rtl::TObject* sender)> handler);

 protected:
  TIndexedItems fIndexedItems;
  std::function<void(rtl::TObject* sender)> fOnInitialization;
};

// The engine's own user-interface texts, items 0..49.
class TLangFormLexicon : public TCustomProgrammableLexicon {
 public:
  // Owned by and registered with `engine`; loaded with the English table.
  explicit TLangFormLexicon(TLangKitCore* engine);

  // Loads a table: entry 0 the language's name, 1 its code, 2.. the texts.
  void LoadLang(const QStringList& table);
  String GetItem(int itemNr) const override;
  // Whether a built-in table serves the language; with loadDefs it is loaded.
  bool InternalLanguages(const String& lang, const String& code, bool loadDefs);
  const TLangIDs& IntLang() const { return fIntLang; }

  String SpanName() const override;

 private:
  TLangIDs fIntLang;
};

// The built-in own-text tables (entry 0 name, 1 code, 2..51 texts 0..49).
QStringList EnglishOwnTexts();

}  // namespace localisation
