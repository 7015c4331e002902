// The language core: the list of available languages (the design language
// and the language files of the language folder), loading one language into
// memory, switching every registered window and lexicon to it, and the
// engine's own texts.
#pragma once

#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

#include "localisation/langdata.h"
#include "localisation/langfile.h"
#include "platform/rtl/classes.h"

namespace localisation {

class TLangKitCore;
class TLangFormLexicon;

// Base of every component that follows an engine: window clients, lexicons
// and language controls. It registers with its engine and is told of every
// change of language.
class TLangKitComponent : public rtl::TComponent {
 public:
  explicit TLangKitComponent(rtl::TComponent* owner);
  ~TLangKitComponent() override;

  TLangKitCore* LangKitEngine() const { return fLangKitEngine; }
  void SetLangKitEngine(TLangKitCore* engine);
  // The language this component was last brought to; empty = not yet.
  const String& LKComponentLanguage() const { return FLKComponentLanguage; }
  void SetLKComponentLanguage(const String& language) { FLKComponentLanguage = language; }

  std::function<void(rtl::TObject* sender)> OnChangeLanguage;

  // Records the design texts (once); nothing in the base.
  virtual void InitLangComponent() {}
  // Brings the component to the engine's current language; the base records
  // that language and fires OnChangeLanguage.
  virtual void LanguageChanged();
  // The design texts of a window client; none for other components.
  virtual const TComponentStructure* DesignStructure() const { return nullptr; }
  // The name under which this component is known to the engine.
  virtual String SpanName() const { return Name(); }
  // The engine is being destroyed: forget it and the language.
  virtual void EngineRemoved();

 protected:
 private:
  friend class TLangKitCore;
  String FLKComponentLanguage;
  TLangKitCore* fLangKitEngine = nullptr;
};

// The components registered with an engine, in registration order (not owned;
// one registered twice is listed twice).
class TSpans {
 public:
  void RegisterClient(TLangKitComponent* client);
  void UnregisterClient(TLangKitComponent* client);
  void Clear() { FComponents.clear(); }
  int Count() const { return int(FComponents.size()); }
  TLangKitComponent* Component(int index) const { return FComponents.at(index); }
  void CallClientProcs();
  void InitClients();
  void InitToLanguage(const String& initLanguage, bool isDesignLang);
  // Whether a registered window client has this structure key among its
  // design texts.
  bool IsRegistered(const String& structItem) const;
  // The first registered component whose lexicon name is `listName`.
  TLangKitComponent* GetListByName(const String& listName) const;
  // The first registered window client whose design texts hold the key.
  TLangKitComponent* GetClientByStructLine(const String& structItem) const;
  // The name of registered component `index` (empty outside the list).
  String SpanName(int index) const;
  // Whether some registered component is known by that name.
  bool IsRegisteredName(const String& byName) const;

 private:
  // Calls `fn` on every component, also when `fn` unregisters some.
  void ForEach(const std::function<void(TLangKitComponent*)>& fn);
  std::vector<TLangKitComponent*> FComponents;
};

// The engine's data: the language list and the loaded language.
struct TLangCoreData {
  QStringList Languages;  // entry 0 is the design language
  QStringList FileNames;  // full paths; entry 0 the design language's name
  QStringList LangCodes;
  TFlagsList Flags;
  QStringList EditableLangs;
  QStringList LangMenu;
  TSpans SpanClients;
  TLangIDs CurrentSuperiorLang;
  String DesignLangISO;
  TComponentStructure DataStruct;
  TLexiconData DataLexicon;

  // Index by code first, then by name (both case-insensitive); -1 if neither.
  int Find(const String& isoOrName) const;
  void NewLanguage();
  void Clear();
};

// Flags of LoadLanguageFile.
inline constexpr int LoadForEditing = 1;
inline constexpr int LoadMarkObsolete = 2;
inline constexpr int LoadFlag = 4;
inline constexpr int LoadAsSuperior = 8;

class TLangKitCore : public rtl::TComponent {
 public:
  explicit TLangKitCore(rtl::TComponent* owner);
  ~TLangKitCore() override;

  // ---- the application's calls ----
  String GetISOCode(int languageIndex) const;
  String GetISOCode(const String& languageName) const;
  // Switches to the language named by a code or a name; returns the current
  // language name afterwards.
  String Translate(const String& isoOrLangName);

  String GetLanguageFile(const String& isoOrLangName) const;
  String GetLanguageFile(int languageIndex) const;
  bool LangExists(const String& isoOrLangName) const;
  // The language's flag picture, or nullptr when not listed.
  const QByteArray* FlagImage(const String& isoOrLangName);
  const QByteArray* FlagImage(int languageIndex);
  void AssignLanguagesList(QStringList* target) const;
  // Item `itemNr` of `lexicon` in the loaded language; `str` (the design
  // text) when the language has none; decoded.
  String TranslateString(const String& str, const rtl::TComponent* lexicon, int itemNr);
  bool EditorCanBeShown() const { return !LData->EditableLangs.isEmpty(); }

  // ---- properties ----
  const String& CurrentLanguage() const { return fCurrentLanguage; }
  void SetCurrentLanguage(const String& value);
  String CurrentLanguageISO() const;
  const String& DesignLanguageName() const { return fDesignLanguage; }
  void SetDesignLanguageName(const String& value);
  const String& DesignLangISOCode() const { return fDesignLangISOCode; }
  void SetDesignLangISOCode(const String& value);
  const String& DefaultLanguage() const { return fDefaultLanguage; }
  void SetDefaultLanguage(const String& value);
  const String& LangSubdirectory() const { return fLangSubdir; }
  virtual void SetLangSubdirectory(const String& value);
  const String& LangFileExtension() const { return fLangFileExt; }
  void SetLangFileExtension(const String& value);
  const String& LangFileSignature() const { return fLangFileSign; }
  void SetLangFileSignature(const String& value);
  TLFEncoding LangFileEncoding() const { return fLangFileEncoding; }
  void SetLangFileEncoding(TLFEncoding value) { fLangFileEncoding = value; }
  bool LangCreatorVisible() const { return fLangCreatorVisible && !IsMultiEngine; }
  void SetLangCreatorVisible(bool value);
  bool LangEditorVisible() const { return fLangEditorVisible && !IsMultiEngine; }
  void SetLangEditorVisible(bool value);
  bool TranslateLangKit() const { return fIncludeLangKit; }
  void SetTranslateLangKit(bool value) { fIncludeLangKit = value; }
  // The design language's flag picture (bytes of a bitmap or icon file).
  const QByteArray& DesignLangFlag() const { return fDesignLangFlag; }
  void SetDesignLangFlag(const QByteArray& picture);
  // The folder the language folder is relative to: the program's folder
  // unless set. Setting it reads the language list again unless the
  // language folder is the one it was read from last.
  String ProgramFolder() const;
  void SetProgramFolder(const String& folder);

  std::function<void(rtl::TObject* sender, bool& Continue)> OnChangeLangQuery;
  std::function<void(rtl::TObject* sender)> OnChangeLanguage;
  std::function<void(rtl::TObject* sender)> OnBeforeEdit;
  std::function<void(rtl::TObject* sender)> OnAfterEdit;
  // A language that was chosen but could not be read: told once per switch,
  // with the reason; the current language stays.
  std::function<void(rtl::TObject* sender, const String& message)> OnLanguageError;
  const String& LastLanguageError() const { return FLastLanguageError; }
  // The flag picture read by the last load with LoadFlag, or to be written.
  QByteArray FlagStream;

  // ---- engine operations ----
  TLangCoreData& Data() { return *LData; }
  const TLangCoreData& Data() const { return *LData; }
  TLangFormLexicon* LangFormLexicon() const { return FLangFormLexicon; }
  // The name of the own-texts lexicon in files and in the loaded data.
  String OwnTextsLexiconName() const;
  // Own text `nr` (0..49) in the own-text language now in force.
  String OwnText(int nr) const;

  bool IsInitialized = false;
  bool IsFullyCreated = false;
  bool IsMultiEngine = true;
  String LastAutoLangName;

  void SetName(const String& name) override;
  void Loaded() override;

  // The language folder, with a trailing "/"; empty settings give the
  // program's folder.
  virtual String GetLangsDirectory() const;
  // Creates the language folder when missing; raises ELanguageFileError
  // ("Wrong path to language files!") when that fails.
  void CheckLangsDirectory() const;
  // Reads the language folder's files into the language list (not while
  // the engine is loading).
  void RebuildLanguageList();
  virtual bool RefreshLangControls();
  virtual bool InitializeEngine(bool startWithDefault);
  virtual String StartLanguage() const { return fDefaultLanguage; }
  virtual void AfterClientsTranslated(const String& languageName) {}
  // Writes a built-in picture: 0 add entry, 1 edit entry, 2 design flag.
  virtual void WriteBuiltInPicture(QByteArray& picture, int kind) const;
  // Runs the translation editor and returns the language it ends in; none
  // here, so the current language.
  virtual String RunLanguageEditor(bool createMode) { return fCurrentLanguage; }
  void ConnectClient(TLangKitComponent* client);
  void DisconnectClient(TLangKitComponent* client);
  bool LoadInternalTexts(String name, String code, bool force);
  // Loads a language into the engine's data. On failure the data and the
  // current language stay as they were and the reason is in `error`.
  bool LoadLanguageFile(const String& name, int flags, String* error = nullptr);
  // Saves the loaded data as the language file `fileName` (atomically).
  void SaveLanguageFile(const String& languageName, const String& superiorName, const String& code,
                        const String& fileName);

  // Process-wide keys of engines that have claimed their name.
  static QStringList& EngineKeys();

 protected:
  bool Ready() const { return IsFullyCreated && !IsLoading(); }
  // While its owner's description is read the component is made, named and
  // given its properties before its Loaded: it reads its language list
  // then, once, rather than at each of those steps.
  bool AwaitsLoaded() const;

 private:
  struct LoadState;
  bool LoadInto(LoadState& st, const String& name, int flags, const String& chain, bool top);
  void LoadSuperiorLanguage(LoadState& st, String sup, const String& name, const String& chain,
                            int topFlags);
  String ResolveLanguageName(const String& x);
  void AddDiscoveredLanguage(const String& file, const TLangIDs& ids, bool editable,
                             const QByteArray* flag);
  void ReportLanguageError(const String& message);

  String fCurrentLanguage;
  String fCurrentLangISO;
  String fDesignLanguage;
  String fDefaultLanguage;
  String fDesignLangISOCode;
  String fLangSubdir;
  String fLangFileExt;
  String fLangFileSign;
  TLFEncoding fLangFileEncoding = TLFEncoding::Unicode;
  bool fLangEditorVisible = true;
  bool fLangCreatorVisible = true;
  bool fIncludeLangKit = false;
  QByteArray fDesignLangFlag;
  String FProgramFolder;
  String FListedFolder;  // the language folder the list was last read from
  String FLastLanguageError;
  std::unique_ptr<TLangCoreData> LData;
  TLangFormLexicon* FLangFormLexicon = nullptr;  // owned as a component
};

}  // namespace localisation
