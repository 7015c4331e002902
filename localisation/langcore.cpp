/*
 * Keeps the list of languages found in a folder, loads the chosen one and tells the registered
 * clients to follow it. RebuildLanguageList fills parallel lists in which index 0 is the design
 * language, which has no file, and the files follow in name order; RefreshLangControls derives the
 * menu from them. Translate is the main path: it initialises the engine, resolves the request,
 * reads the file and its superiors into a LoadState, commits that to LData and then calls the
 * clients. Engine and clients point at each other, so either side has to let go when it is
 * destroyed.
 */
#include "localisation/langcore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QtDebug>
#include <algorithm>

#include "localisation/lexicon.h"
#include "platform/rtl/strutils.h"

namespace localisation {

namespace {

const String kDesignLanguage = QStringLiteral("Design language");

// Ignores case. A negative start counts as 0, and -1 means no match; the getters below hand that
// -1 to QStringList::value, which then answers an empty string.
int IndexOfCI(const QStringList& list, const String& s, int from = 0) {
  for (int i = std::max(from, 0); i < list.size(); ++i)
    if (rtl::AnsiSameText(list[i], s)) return i;
  return -1;
}

}  // namespace

// ---- TLangKitComponent ----

TLangKitComponent::TLangKitComponent(rtl::TComponent* owner) : rtl::TComponent(owner) {}

TLangKitComponent::~TLangKitComponent() {
  if (fLangKitEngine != nullptr) fLangKitEngine->DisconnectClient(this);
}

void TLangKitComponent::SetLangKitEngine(TLangKitCore* engine) {
  if (engine == fLangKitEngine) return;
  FLKComponentLanguage.clear();
  // Receiving a first engine is the moment to initialise a component that is not loading; one that
  // only changes engines is not initialised again here.
  if (fLangKitEngine != nullptr)
    fLangKitEngine->DisconnectClient(this);
  else if (!IsLoading())
    InitLangComponent();
  fLangKitEngine = engine;
  if (engine != nullptr) engine->ConnectClient(this);
  // While either side is loading, no notice is given. The component's language stays empty, and
  // InitToLanguage brings it up to date later.
  if (!IsLoading() && (engine == nullptr || !engine->IsLoading())) LanguageChanged();
}

// Called from the engine's destructor, so it only forgets the engine and must not call back into
// it.
void TLangKitComponent::EngineRemoved() {
  fLangKitEngine = nullptr;
  FLKComponentLanguage.clear();
}

void TLangKitComponent::LanguageChanged() {
  // The recorded name lets InitToLanguage pass over components that already follow the language.
  FLKComponentLanguage = fLangKitEngine != nullptr ? fLangKitEngine->CurrentLanguage() : String();
  if (OnChangeLanguage) OnChangeLanguage(this);
}

// ---- TSpans ----

void TSpans::RegisterClient(TLangKitComponent* client) {
  if (client != nullptr) FComponents.push_back(client);
}

void TSpans::UnregisterClient(TLangKitComponent* client) {
  // A client that is not in the list is passed over, so disconnecting twice does no harm.
  auto it = std::find(FComponents.begin(), FComponents.end(), client);
  if (it != FComponents.end()) FComponents.erase(it);
}

void TSpans::ForEach(const std::function<void(TLangKitComponent*)>& fn) {
  // A callback may connect, disconnect or destroy clients. Walking a copy keeps the loop valid,
  // and looking each client up again skips those that have left; clients added meanwhile are not
  // visited.
  const std::vector<TLangKitComponent*> snapshot = FComponents;
  for (TLangKitComponent* c : snapshot)
    if (std::find(FComponents.begin(), FComponents.end(), c) != FComponents.end()) fn(c);
}

void TSpans::CallClientProcs() {
  ForEach([](TLangKitComponent* c) { c->LanguageChanged(); });
}

void TSpans::InitClients() {
  ForEach([](TLangKitComponent* c) { c->InitLangComponent(); });
}

void TSpans::InitToLanguage(const String& initLanguage, bool isDesignLang) {
  ForEach([&](TLangKitComponent* c) {
    if (c->LKComponentLanguage() == initLanguage) return;
    // A component without a recorded language still shows its design texts, so for the design
    // language it is enough to write the name down. In the other cases it has to be translated: an
    // empty one under "German" gets LanguageChanged.
    if (!isDesignLang || !c->LKComponentLanguage().isEmpty())
      c->LanguageChanged();
    else
      c->SetLKComponentLanguage(initLanguage);
  });
}

bool TSpans::IsRegistered(const String& structItem) const {
  return std::any_of(FComponents.begin(), FComponents.end(), [&](TLangKitComponent* c) {
    const TComponentStructure* s = c->DesignStructure();
    return s != nullptr && s->Contains(structItem);
  });
}

TLangKitComponent* TSpans::GetListByName(const String& listName) const {
  // Only lexicons count here; another kind of client with the same SpanName is passed over.
  for (TLangKitComponent* c : FComponents)
    if (dynamic_cast<TLexicon*>(c) != nullptr && c->SpanName() == listName) return c;
  return nullptr;
}

TLangKitComponent* TSpans::GetClientByStructLine(const String& structItem) const {
  for (TLangKitComponent* c : FComponents) {
    const TComponentStructure* s = c->DesignStructure();
    if (s != nullptr && s->Contains(structItem)) return c;
  }
  return nullptr;
}

String TSpans::SpanName(int index) const {
  return index >= 0 && index < Count() ? FComponents[size_t(index)]->SpanName() : String();
}

bool TSpans::IsRegisteredName(const String& byName) const {
  return std::any_of(FComponents.begin(), FComponents.end(),
                     [&](TLangKitComponent* c) { return c->SpanName() == byName; });
}

// ---- TLangCoreData ----

int TLangCoreData::Find(const String& isoOrName) const {
  // Codes are tried before names, so a text that is the code of one language and the name of
  // another finds the first.
  int i = IndexOfCI(LangCodes, isoOrName);
  return i >= 0 ? i : IndexOfCI(Languages, isoOrName);
}

void TLangCoreData::NewLanguage() {
  DataStruct.NewLanguage();
  DataLexicon.NewLanguage();
}

void TLangCoreData::Clear() {
  DataStruct.Clear();
  DataLexicon.Clear();
  CurrentSuperiorLang = {};
}

// ---- TLangKitCore ----

QStringList& TLangKitCore::EngineKeys() {
  // One list shared by all engines of the process, created on first use.
  static QStringList keys;
  return keys;
}

TLangKitCore::TLangKitCore(rtl::TComponent* owner)
    : rtl::TComponent(owner), LData(std::make_unique<TLangCoreData>()) {
  // As long as this equals fDesignLanguage, the design language's name counts as automatic, and
  // SetDesignLangISOCode may replace it.
  LastAutoLangName = kDesignLanguage;
  fDesignLanguage = kDesignLanguage;
  fDefaultLanguage = kDesignLanguage;
  fCurrentLanguage = kDesignLanguage;
  fLangFileExt = QString::fromLatin1(DefaultLangFileExtension);
  fLangFileSign = QString::fromLatin1(DefaultLangFileSignature);
  FLangFormLexicon = new TLangFormLexicon(this);  // owned by this component
  // Set only once the form lexicon exists, because loading the engine's own texts needs it.
  IsFullyCreated = true;
  // An engine whose owner is still loading leaves this work to Loaded, when its properties have
  // their final values.
  if (Ready() && !AwaitsLoaded()) {
    LoadInternalTexts(fDesignLanguage, LData->DesignLangISO, false);
    RebuildLanguageList();
  }
}

TLangKitCore::~TLangKitCore() {
  // Whatever still follows this engine forgets it.
  std::vector<TLangKitComponent*> following;
  // The clients are copied and the list emptied before they are told. EngineRemoved clears their
  // pointer, so a client destroyed later does not call DisconnectClient on an engine that is gone.
  following.reserve(size_t(LData->SpanClients.Count()));
  for (int i = 0; i < LData->SpanClients.Count(); ++i)
    following.push_back(LData->SpanClients.Component(i));
  LData->SpanClients.Clear();
  for (TLangKitComponent* c : following)
    if (c->fLangKitEngine == this) c->EngineRemoved();
  // Only an engine that claimed its key in SetName gives it back.
  if (!IsMultiEngine && Owner() != nullptr) EngineKeys().removeAll(Name() + u'&' + Owner()->Name());
}

void TLangKitCore::SetName(const String& name) {
  rtl::TComponent::SetName(name);
  // An engine claims its key once, and only when both it and its owner have names.
  if (name.isEmpty() || Owner() == nullptr || Owner()->Name().isEmpty() || !IsMultiEngine) return;
  String key = name + u'&' + Owner()->Name();
  // The key is taken, for instance "Lang&Main" by an engine in another window called Main. This
  // engine then stays a multi engine, which offers no editor and does not refresh when the
  // visibility of creator or editor changes.
  if (EngineKeys().contains(key)) return;
  EngineKeys().append(key);
  IsMultiEngine = false;
  if (!AwaitsLoaded()) RebuildLanguageList();
}

bool TLangKitCore::AwaitsLoaded() const { return Owner() != nullptr && Owner()->IsLoading(); }

void TLangKitCore::Loaded() {
  rtl::TComponent::Loaded();
  LoadInternalTexts(fCurrentLanguage, fCurrentLangISO, false);
  RebuildLanguageList();
}

String TLangKitCore::GetISOCode(int languageIndex) const {
  return LData->LangCodes.value(languageIndex);
}

String TLangKitCore::GetISOCode(const String& languageName) const {
  return LData->LangCodes.value(IndexOfCI(LData->Languages, languageName));
}

String TLangKitCore::GetLanguageFile(const String& isoOrLangName) const {
  return LData->FileNames.value(LData->Find(isoOrLangName));
}

String TLangKitCore::GetLanguageFile(int languageIndex) const {
  return LData->FileNames.value(languageIndex);
}

bool TLangKitCore::LangExists(const String& isoOrLangName) const {
  return LData->Find(isoOrLangName) >= 0;
}

const QByteArray* TLangKitCore::FlagImage(const String& isoOrLangName) {
  int i = LData->Find(isoOrLangName);
  return i < 0 ? nullptr : FlagImage(i);
}

const QByteArray* TLangKitCore::FlagImage(int languageIndex) {
  if (languageIndex < 0 || languageIndex >= LData->Flags.Count()) return nullptr;
  return &LData->Flags.GetFlagStream(languageIndex);
}

void TLangKitCore::AssignLanguagesList(QStringList* target) const {
  if (target != nullptr) *target = LData->Languages;
}

String TLangKitCore::TranslateString(const String& str, const rtl::TComponent* lexicon,
                                     int itemNr) {
  // The first string asked for starts the engine, in its start language.
  if (!IsInitialized) InitializeEngine(true);
  String r = LData->DataLexicon.ReadItem(OwnerDotName(lexicon), itemNr);
  // A missing or empty translation falls back to the text passed in, and escapes are resolved in
  // either case.
  if (r.isEmpty()) r = str;
  return Unescaped(r);
}

void TLangKitCore::SetCurrentLanguage(const String& value) {
  // The language in force may be given by name or by code; neither causes a reload.
  if (value != fCurrentLanguage && value != fCurrentLangISO) Translate(value);
}

String TLangKitCore::CurrentLanguageISO() const {
  String code = fCurrentLangISO;
  NormalizeISOCode(code);
  return code;
}

void TLangKitCore::SetDesignLangISOCode(const String& value) {
  String code = value;
  NormalizeISOCode(code);
  bool changed = code != fDesignLangISOCode;
  fDesignLangISOCode = code;
  LData->DesignLangISO = code;
  // The design code is held here, in LData and at index 0 of LangCodes, and the three must stay
  // equal.
  if (!LData->LangCodes.isEmpty()) LData->LangCodes[0] = code;
  if (fCurrentLanguage == fDesignLanguage) fCurrentLangISO = code;
  // A value longer than three characters can carry a name besides the code. It names the design
  // language only while the present name is automatic. Setting LastAutoLangName first keeps the
  // name automatic, so a later value can replace it again, while a name set by other means stays.
  if (value.size() > 3 && LastAutoLangName == fDesignLanguage) {
    LastAutoLangName = NameFromISOEntry(value);
    SetDesignLanguageName(LastAutoLangName);
  }
  if (changed) {
    // Forced, so the own texts are looked up again even when they follow the language files.
    LoadInternalTexts(fCurrentLanguage, fCurrentLangISO, true);
    if (IsInitialized && (LangEditorVisible() || LangCreatorVisible())) RefreshLangControls();
  }
}

void TLangKitCore::SetDesignLanguageName(const String& value) {
  String name = value.isEmpty() ? kDesignLanguage : value;
  String old = fDesignLanguage;
  // Current and default language are held by name, so whichever of them meant the design language
  // has to be renamed with it.
  if (fCurrentLanguage == old) {
    fCurrentLanguage = name;
    fCurrentLangISO = LData->DesignLangISO;
  }
  if (fDefaultLanguage == old) fDefaultLanguage = name;
  fDesignLanguage = name;
  if (name != old) {
    LoadInternalTexts(fCurrentLanguage, fCurrentLangISO, true);
    RebuildLanguageList();
  }
}

void TLangKitCore::SetDefaultLanguage(const String& value) {
  if (value == fDefaultLanguage) return;
  String old = fDefaultLanguage;
  fDefaultLanguage = value;
  // Only a program still showing the old default follows the new one. Going from "German" to
  // "French" translates if "German" is in force, but not if the user has chosen "Italian".
  if (IsInitialized && !old.isEmpty() && (fCurrentLanguage == old || fCurrentLangISO == old))
    Translate(value);
}

void TLangKitCore::SetLangSubdirectory(const String& value) {
  fLangSubdir = rtl::Trim(value);
  RebuildLanguageList();
}

void TLangKitCore::SetLangFileExtension(const String& value) {
  // The dot is supplied, so "lng" becomes ".lng". An empty extension stays empty and matches files
  // without a dot.
  fLangFileExt = value.startsWith(u'.') || value.isEmpty() ? value : u'.' + value;
  RebuildLanguageList();
}

void TLangKitCore::SetLangFileSignature(const String& value) {
  fLangFileSign = value;
  RebuildLanguageList();
}

void TLangKitCore::SetLangCreatorVisible(bool value) {
  if (value == fLangCreatorVisible) return;
  fLangCreatorVisible = value;
  if (!IsMultiEngine) RefreshLangControls();
}

void TLangKitCore::SetLangEditorVisible(bool value) {
  if (value == fLangEditorVisible) return;
  fLangEditorVisible = value;
  if (!IsMultiEngine) RefreshLangControls();
}

String TLangKitCore::ProgramFolder() const {
  // A folder set explicitly comes first. Qt can name the application's folder only once an
  // application object exists; before that, the link to the running executable is resolved.
  if (!FProgramFolder.isEmpty()) return FProgramFolder;
  if (QCoreApplication::instance() != nullptr) return QCoreApplication::applicationDirPath();
  return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
}

void TLangKitCore::SetDesignLangFlag(const QByteArray& picture) {
  fDesignLangFlag = picture;
  RebuildLanguageList();
}

void TLangKitCore::SetProgramFolder(const String& folder) {
  FProgramFolder = folder;
  // The folder read last (the program's own, say, named now) is not read
  // again; RebuildLanguageList reads it anew.
  if (Ready() && GetLangsDirectory() == FListedFolder) return;
  RebuildLanguageList();
}

String TLangKitCore::GetLangsDirectory() const {
  // With the program in "/opt/app", the subdirectory "lang" gives "/opt/app/lang/", and an
  // absolute subdirectory stands by itself. The closing slash keeps results comparable with
  // FListedFolder.
  String base = ProgramFolder();
  String dir = fLangSubdir.isEmpty()               ? base
               : QDir::isAbsolutePath(fLangSubdir) ? fLangSubdir
                                                   : QDir(base).filePath(fLangSubdir);
  if (!dir.isEmpty() && !dir.endsWith(u'/')) dir += u'/';
  return dir;
}

void TLangKitCore::CheckLangsDirectory() const {
  String dir = GetLangsDirectory();
  // An empty path passes as there is nothing to create. Otherwise the whole path is made, and
  // failure is thrown to the caller.
  if (dir.isEmpty() || QFileInfo(dir).isDir()) return;
  if (!QDir().mkpath(dir)) throw ELanguageFileError(OwnText(29));
}

String TLangKitCore::OwnTextsLexiconName() const { return OwnerDotName(FLangFormLexicon); }

String TLangKitCore::OwnText(int nr) const {
  return FLangFormLexicon != nullptr ? FLangFormLexicon->GetItem(nr) : String();
}

void TLangKitCore::WriteBuiltInPicture(QByteArray& picture, int kind) const {
  // The pictures are drawn by the language controls; the design flag is the
  // one the application assigned.
  if (kind == 2) picture = fDesignLangFlag;
}

// Name, file, code and flag must be added together, as one index serves all four lists. The search
// for duplicates starts at 1 and so leaves out the design language.
void TLangKitCore::AddDiscoveredLanguage(const String& file, const TLangIDs& ids, bool editable,
                                         const QByteArray* flag) {
  if (ids.Name.isEmpty()) return;
  if (IndexOfCI(LData->Languages, ids.Name, 1) >= 0) return;  // the first file of a name wins
  LData->Languages.append(ids.Name);
  LData->FileNames.append(file);
  LData->LangCodes.append(ids.Code);
  if (editable) LData->EditableLangs.append(ids.Name);
  LData->Flags.GetFlagStream(int(LData->Languages.size()) - 1) =
      flag != nullptr ? *flag : QByteArray();
}

void TLangKitCore::RebuildLanguageList() {
  if (!Ready()) return;
  TLangCoreData& d = *LData;
  d.Languages.clear();
  d.FileNames.clear();
  d.LangCodes.clear();
  d.EditableLangs.clear();
  d.Flags.ClearFlags();
  // The design language must come first, since index 0 means "no file" to the loading code. Its
  // entry in FileNames is just its name.
  d.Languages.append(fDesignLanguage);
  d.FileNames.append(fDesignLanguage);
  d.LangCodes.append(d.DesignLangISO);
  WriteBuiltInPicture(d.Flags.NewFlag(), 2);
  String dir = GetLangsDirectory();
  FListedFolder = dir;
  if (!dir.isEmpty()) {
    QDir folder(dir);
    QStringList files = folder.entryList(QDir::Files | QDir::Hidden, QDir::NoSort);
    // Only regular files: a pipe or device named like a language file
    // would block or never end.
    // Files are taken in name order, whatever order the file system keeps.
    std::sort(files.begin(), files.end(), [](const String& a, const String& b) {
      // The exact comparison decides between names that differ only in case, so the order is the
      // same on each run. It also settles which of two files with the same language name is
      // listed.
      int c = rtl::CompareText(a, b);
      return c != 0 ? c < 0 : rtl::CompareStr(a, b) < 0;
    });
    for (const String& f : files) {
      int dot = f.lastIndexOf(u'.');
      String ext = dot < 0 ? String() : f.mid(dot);
      // The extension runs from the last dot and is compared without case: "de.v2.LNG" matches
      // ".lng".
      if (!rtl::AnsiSameText(ext, fLangFileExt)) continue;
      String path = folder.filePath(f);
      QByteArray flag;
      TLangIDs ids = ReadLanguageHeaderFromFile(path, fLangFileSign, &flag);
      // A file whose header cannot be read keeps its place in the list
      // under its file's name, so the languages after it keep their
      // numbers; choosing it tells what is wrong with it.
      const bool readable = !ids.Name.isEmpty();
      // "de.v2.lng" is then listed as "de.v2". Such a language is left out of EditableLangs.
      if (!readable) ids.Name = QFileInfo(f).completeBaseName();
      AddDiscoveredLanguage(path, ids, readable, &flag);
    }
  }
  RefreshLangControls();
}

bool TLangKitCore::RefreshLangControls() {
  if (!Ready()) return false;
  TLangCoreData& d = *LData;
  d.LangMenu = d.Languages;
  // The creator and editor lines go after the languages, so a language keeps its index in the
  // menu. With three languages and both lines shown, the creator is item 3 and the editor item 4.
  if (IsInitialized) {
    auto addEntry = [&](int ownText, int kind) {
      d.LangMenu.append(OwnText(ownText));
      int index = int(d.LangMenu.size()) - 1;
      // Pictures of the extra lines lie in the flag list after those of the languages, and one
      // already there is not written again.
      if (index >= d.Flags.Count()) WriteBuiltInPicture(d.Flags.GetFlagStream(index), kind);
    };
    if (LangCreatorVisible()) addEntry(1, 0);
    if (LangEditorVisible() && EditorCanBeShown()) addEntry(2, 1);
  }
  return true;
}

String TLangKitCore::ResolveLanguageName(const String& x) {
  bool editor = false, createMode = false;
  // A menu text, a code or a name may arrive here. Only an engine with its own key compares it
  // with the two editor lines.
  if (!IsMultiEngine) {
    if (x == OwnText(1)) {
      CheckLangsDirectory();
      editor = createMode = true;
    } else if (x == OwnText(2) && EditorCanBeShown()) {
      editor = true;
    }
  }
  if (!editor) {
    int i = IndexOfCI(LData->LangCodes, x);
    // A text that is no known code is returned as it came; Translate checks whether it is a listed
    // name.
    return i >= 0 ? LData->Languages[i] : x;
  }
  // Kept before the handlers and the editor run, as they may change the current language.
  String remembered = fCurrentLanguage;
  if (OnBeforeEdit) OnBeforeEdit(this);
  String name = RunLanguageEditor(createMode);
  RebuildLanguageList();
  // The list has just been rebuilt, so a name the editor returns without a listed file falls back
  // to the remembered language.
  if (IndexOfCI(LData->Languages, name) < 0) name = remembered;
  if (OnAfterEdit) OnAfterEdit(this);
  return name;
}

// Returns the language in force afterwards, which is the old one if the change was refused or
// failed. Each return is preceded by RefreshLangControls, so the menu is up to date in those cases
// too.
String TLangKitCore::Translate(const String& isoOrLangName) {
  bool proceed = true;
  if (OnChangeLangQuery) OnChangeLangQuery(this, proceed);
  if (!proceed) {
    RefreshLangControls();
    return fCurrentLanguage;
  }
  // False, because the language is chosen here; InitializeEngine must not start another
  // translation.
  InitializeEngine(false);
  String name = ResolveLanguageName(isoOrLangName);
  if (IndexOfCI(LData->Languages, name) < 0) {
    RefreshLangControls();
    return fCurrentLanguage;
  }
  String error;
  bool loaded = LoadLanguageFile(name, 0, &error);
  // An error does not have to mean failure: if only a superior language could not be read, the
  // chosen one still loads and the message is reported all the same.
  if (!error.isEmpty()) ReportLanguageError(error);
  if (!loaded) {
    RefreshLangControls();
    return fCurrentLanguage;
  }
  // The engine's own texts change before the clients are called, and OnChangeLanguage comes after
  // them, so its handler finds the clients already notified.
  LoadInternalTexts(fCurrentLanguage, fCurrentLangISO, false);
  LData->SpanClients.CallClientProcs();
  AfterClientsTranslated(fCurrentLanguage);
  if (OnChangeLanguage) OnChangeLanguage(this);
  RefreshLangControls();
  return fCurrentLanguage;
}

void TLangKitCore::ReportLanguageError(const String& message) {
  // Kept for later asking as well as passed to the event, or to the log if no handler is set.
  FLastLanguageError = message;
  if (OnLanguageError)
    OnLanguageError(this, message);
  else
    qWarning().noquote() << message;
}

// Collects the result of a load, superiors included, apart from LData. A file that fails half way
// therefore leaves the language in force untouched.
struct TLangKitCore::LoadState {
  TComponentStructure Struct;
  TLexiconData Lex;
  TLangIDs Superior;
  String Code;
  QByteArray Flag;
  QStringList Errors;
};

bool TLangKitCore::LoadLanguageFile(const String& name, int flags, String* error) {
  LoadState st;
  bool ok = LoadInto(st, name, flags, String(), true);
  if (error != nullptr) *error = st.Errors.join(QStringLiteral("\n"));
  if (!ok) return false;
  TLangCoreData& d = *LData;
  d.DataStruct = std::move(st.Struct);
  d.DataLexicon = st.Lex;
  if (flags & LoadFlag) FlagStream = st.Flag;
  // Valid here, since LoadInto fails for a name that is not listed. It also restores the listed
  // spelling: a request for "german" is stored as "German".
  int idx = IndexOfCI(d.Languages, name);
  if (flags & LoadAsSuperior) {
    d.CurrentSuperiorLang = {d.Languages[idx], st.Code};
  } else {
    fCurrentLanguage = idx == 0 ? fDesignLanguage : d.Languages[idx];
    fCurrentLangISO = st.Code;
    // A language loaded without a superior counts as resting on the design language.
    d.CurrentSuperiorLang =
        st.Superior.Name.isEmpty() ? TLangIDs{fDesignLanguage, d.DesignLangISO} : st.Superior;
  }
  // When the own texts follow the language files and the design language has no built-in ones, the
  // English texts stand in for it.
  if (TranslateLangKit() &&
      !FLangFormLexicon->InternalLanguages(fDesignLanguage, d.DesignLangISO, false) && idx == 0)
    FLangFormLexicon->LoadLang(EnglishOwnTexts());
  return true;
}

// Adds one language to the state, its superiors first, so that the more specific file is applied
// over them. Returns false with a message in Errors if the language is not listed or its file
// cannot be read.
bool TLangKitCore::LoadInto(LoadState& st, const String& name, int flags, const String& chain,
                            bool top) {
  TLangCoreData& d = *LData;
  int idx = IndexOfCI(d.Languages, name);
  if (idx < 0) {
    st.Errors.append(QStringLiteral("The language \"%1\" is not listed").arg(name));
    return false;
  }
  // The design language has nothing to read; the recursion through the superiors ends here at the
  // latest.
  if (idx == 0) {
    st.Code = d.DesignLangISO;
    if (flags & LoadAsSuperior) st.Superior = {fDesignLanguage, d.DesignLangISO};
    return true;
  }
  TLanguageFileData file;
  try {
    file = LoadLanguageFileData(d.FileNames[idx], fLangFileSign, d.Languages[idx],
                                OwnTextsLexiconName());
  } catch (const rtl::Exception& e) {
    st.Errors.append(e.Message());
    return false;
  }
  for (const String& sup : file.Superiors)
    LoadSuperiorLanguage(st, sup, d.Languages[idx], chain, flags);
  for (const TFullStructLine& p : file.Properties) {
    int i = st.Struct.Find(p);
    Word status = p.Changeable;
    // A line that no connected client's structure contains is marked obsolete, but still loaded.
    if ((flags & LoadMarkObsolete) && !(status & StatusObsolete) &&
        !d.SpanClients.IsRegistered(StructKey(p.CompName, p.OwnerName, p.PropertyID, p.ItemAddr)))
      status |= StatusObsolete;
    if (!(flags & LoadForEditing) && i >= 0) {
      // A line not marked as translated keeps what the superior supplied. If the superior has
      // "Abbrechen" and this file leaves the line untranslated, "Abbrechen" stays.
      String tr = (p.Changeable & StatusTranslated) ? p.Translation : st.Struct.GetTranslation(i);
      st.Struct.SetupLine(i, tr, DescentLoaded, status);
    } else {
      TFullStructLine line = p;
      line.Changeable = status;
      st.Struct.AddLine(line);
    }
  }
  // Lexicons are created before their items, so one without items exists too.
  for (const String& lex : file.Lexicons) st.Lex.NewLexicon(lex);
  for (const TLangFileItem& item : file.Items)
    st.Lex.WriteItem(item.Lexicon, item.Number, item.Text, DescentLoaded);
  String code = file.Ids.Code;
  // Where built-in own texts are found for this language, they take precedence, and the file's
  // version of that lexicon is dropped.
  if (FLangFormLexicon->InternalLanguages(file.Ids.Name, code, TranslateLangKit())) {
    st.Lex.DeleteLexicon(OwnTextsLexiconName());
    if (code.isEmpty() && TranslateLangKit()) code = FLangFormLexicon->IntLang().Code;
  }
  if (flags & LoadFlag) st.Flag = file.Flag;
  // Runs after the superiors' own calls, so the direct superior replaces any ancestor recorded
  // before it. With several superiors, the last one read is kept.
  if (flags & LoadAsSuperior)
    st.Superior = {d.Languages[idx], code};
  else
    st.Code = code;
  (void)top;
  return true;
}

// The chain holds the names on the way to this file, such as "-Austrian-German-". If German names
// Austrian as its superior again, the chain already contains it, and the design language is taken
// instead, which ends the circle.
void TLangKitCore::LoadSuperiorLanguage(LoadState& st, String sup, const String& name,
                                        const String& chain, int topFlags) {
  if (sup.isEmpty() || IndexOfCI(LData->Languages, sup) < 0 ||
      rtl::AnsiFoldCase(chain).contains(rtl::AnsiFoldCase(u'-' + sup + u'-')))
    sup = fDesignLanguage;
  // The dashes on both sides make whole names match, so "German" is not found within "-Swiss
  // German-".
  String next = chain.isEmpty() ? u'-' + name + u'-' : chain + name + u'-';
  // Only the obsolete marking is handed down. A superior's flag is not taken, and its lines are
  // merged even when the top file is loaded for editing. Its result is ignored, so its failure
  // leaves only a message.
  LoadInto(st, sup, LoadAsSuperior | (topFlags & LoadMarkObsolete), next, false);
  st.Struct.NewLanguage();
  st.Lex.NewLanguage();
}

// Chooses the engine's own texts from the built-in ones, in the order of requested language,
// default language, design language and English.
bool TLangKitCore::LoadInternalTexts(String name, String code, bool force) {
  if (!Ready() || FLangFormLexicon == nullptr) return false;
  // The own texts then come with the language files, so built-in ones are loaded only on a forced
  // call.
  if (!force && TranslateLangKit()) return false;
  if (name.isEmpty()) {
    name = fCurrentLanguage;
    code = fCurrentLangISO;
  }
  TLangFormLexicon* lex = FLangFormLexicon;
  if (lex->InternalLanguages(name, code, true)) return true;
  // The default language may be held as a name or as a code, so it is passed as both.
  if (fDefaultLanguage != name && !fDefaultLanguage.isEmpty() &&
      lex->InternalLanguages(fDefaultLanguage, fDefaultLanguage, true))
    return true;
  if (fDesignLanguage != name &&
      lex->InternalLanguages(fDesignLanguage, LData->DesignLangISO, true)) {
    // The design language takes over the code of the texts found for it, in all three places that
    // hold it.
    fDesignLangISOCode = LData->DesignLangISO = lex->IntLang().Code;
    if (!LData->LangCodes.isEmpty()) LData->LangCodes[0] = fDesignLangISOCode;
    return true;
  }
  lex->LoadLang(EnglishOwnTexts());
  return true;
}

// Returns whether a start language was requested from Translate, not whether it could be loaded.
bool TLangKitCore::InitializeEngine(bool startWithDefault) {
  bool switched = false;
  if (!IsInitialized) {
    // Set before anything else, because Translate calls this method again and must then find the
    // engine initialised.
    IsInitialized = true;
    LData->SpanClients.InitClients();
    String start = StartLanguage();
    if (startWithDefault && start != fDesignLanguage && start != LData->DesignLangISO) {
      Translate(start);
      switched = true;
    }
    // Translate has refreshed the menu already. Otherwise it is done here, as the editor and
    // creator lines appear only once IsInitialized is set.
    if (!switched && (LangEditorVisible() || LangCreatorVisible())) RefreshLangControls();
  } else {
    LData->SpanClients.InitClients();
  }
  // Brings along the clients that missed a change, such as those connected since the last
  // translation. Clients already at the current language are left alone.
  LData->SpanClients.InitToLanguage(fCurrentLanguage, fCurrentLanguage == fDesignLanguage);
  return switched;
}

void TLangKitCore::ConnectClient(TLangKitComponent* client) {
  if (client == nullptr) return;
  // A client belongs to one engine at a time, so the former one drops it first.
  // TLangKitComponent::SetLangKitEngine has already done this and set the pointer, so for its call
  // the test fails.
  if (client->fLangKitEngine != nullptr && client->fLangKitEngine != this)
    client->fLangKitEngine->DisconnectClient(client);
  client->fLangKitEngine = this;
  LData->SpanClients.RegisterClient(client);
}

// Takes the client off the list only; its pointer to the engine is left for the caller to reset.
void TLangKitCore::DisconnectClient(TLangKitComponent* client) {
  LData->SpanClients.UnregisterClient(client);
}

void TLangKitCore::SaveLanguageFile(const String& languageName, const String& superiorName,
                                    const String& code, const String& fileName) {
  CheckLangsDirectory();
  // Checked after the folder has been made, so even a call without a name can create it.
  if (languageName.isEmpty() || fileName.isEmpty()) return;
  // The texts written are those now in LData, and the flag is the one from the last load that
  // asked for it with LoadFlag.
  TLanguageFileSource src{
      languageName,          code,      superiorName, &LData->DataStruct, &LData->DataLexicon,
      OwnTextsLexiconName(), FlagStream};
  // The namespace is needed, as the method's own name hides the free function.
  localisation::SaveLanguageFile(src, fLangFileSign, fileName, fLangFileEncoding);
}

}  // namespace localisation
