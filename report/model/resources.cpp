/*
 * Holds the program's texts by name, lays a language file over them, and supplies toolbar pictures
 * and help lookups. XML tables, files and plain name=text lines all end in AddW, which keeps an
 * index per name into a list of texts. While a language loads, AddW also notes the text each name
 * had before, so that the next language can first undo the last one. Picture lists are made and
 * filled when first asked for, one set for each resolution. One shared table, created on first use
 * under a lock, serves the program.
 */
#include "report/model/resources.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <mutex>

#include "platform/graphics/graphics.h"
#include "platform/graphics/imglist.h"
#include "platform/rtl/classes.h"
#include "platform/rtl/codepage.h"
#include "platform/rtl/convert.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/fileutils.h"
#include "platform/rtl/streams.h"
#include "platform/rtl/strutils.h"
#include "platform/shell/shell.h"
#include "report/model/drawutils.h"
#include "report/model/utils.h"
#include "report/model/widestrings.h"
#include "report/model/xmldocument.h"
#include "report/script/scriptmessages.h"

namespace rpt {

namespace {

struct HelpRow {
  const char* ClassName;
  const char* Topic;
};

// Searched from the top by HelpTopic, so the first row for a class name wins.
constexpr HelpRow kHelpTopics[] = {
    {"TrptDesignerForm", "Designer.htm"},
    {"TrptOptionsEditor", "Designer_options.htm"},
    {"TrptReportEditorForm", "Report_options.htm"},
    {"TrptPageEditorForm", "Page_options.htm"},
    {"TrptCrossEditorForm", "Cross_tab_reports.htm"},
    {"TrptChartEditorForm", "Diagrams.htm"},
    {"TrptSyntaxMemo", "Script.htm"},
    {"TrptDialogPage", "Dialogue_forms.htm"},
    {"TrptDialogComponent", "Data_access_components.htm"},
    {"TrptVarEditorForm", "Variables.htm"},
    {"TrptHighlightEditorForm", "Conditional_highlighting.htm"},
    {"TrptSysMemoEditorForm", "Inserting_aggregate_function.htm"},
    {"TrptFormatEditorForm", "Values_formatting.htm"},
    {"TrptGroupEditorForm", "Report_with_groups.htm"},
    {"TrptPictureEditorForm", "Picture_object.htm"},
    {"TrptMemoEditorForm", "Text_object.htm"},
    {"TrptSQLEditorForm", "TrptADOQuery.htm"},
};

// Keys of both FNames and FOriginals pass through here; a lookup with an unfolded name could miss
// its entry.
String FoldName(const String& name) { return rtl::AnsiFoldCase(name); }

// The pictures' base cell sizes.
constexpr int kButtonSize = 16;
constexpr int kWizardSize = 32;

}  // namespace

TrptResources::TrptResources()
    : FValues(std::make_unique<TrptWideStrings>()), FHelpFile(QStringLiteral("RPUser.chm")) {
  // Sets the picture folder and the language list only; the texts come later, through AddXML or
  // the other loaders.
  ProgramFolderChanged();
}

TrptResources::~TrptResources() = default;

String TrptResources::Get(const String& name) const {
  const auto it = FNames.constFind(FoldName(name));
  String result = it == FNames.constEnd() ? name : FValues->Get(it.value());
  // A name without a text stands for itself, and one leading exclamation mark is taken off either
  // way: an unknown "!Open" comes back as "Open", and "!!Open" as "!Open".
  if (result.startsWith(QLatin1Char('!'))) result.remove(0, 1);
  return result;
}

bool TrptResources::Has(const String& name) const { return FNames.contains(FoldName(name)); }

// The marker should be a name that `str` itself defines. Otherwise it is still absent after the
// load, and the whole table is read again at each call.
void TrptResources::AddXMLOnce(const String& marker, const QByteArray& str) {
  // A marker only the language in force brought (it was not there before
  // the language, which remembered the bare name) does not count: the
  // built-in texts go in under the language's.
  const auto original = FOriginals.constFind(FoldName(marker));
  // AddW notes the bare name as the original of a name that was new to the table, which is what
  // this comparison recognises. Letter case is ignored because the note keeps the spelling used in
  // the language file.
  const bool onlyTranslated = original != FOriginals.constEnd() &&
                              original.value().compare(marker, Qt::CaseInsensitive) == 0;
  // Nor does a marker left with its bare name: a language that brought it
  // was put away since, and its names came back without texts.
  const auto at = FNames.constFind(FoldName(marker));
  const bool bare =
      at != FNames.constEnd() && FValues->Get(at.value()).compare(marker, Qt::CaseInsensitive) == 0;
  if (!Has(marker) || onlyTranslated || bare) AddXML(str);
}

void TrptResources::Add(const String& ref, const String& str) { AddW(ref, str); }

// Outside a language load, a name that the language has translated changes only its saved
// original; any other name changes in the table. During a load the old text is saved first and
// then replaced.
void TrptResources::AddW(const String& ref, const String& str) {
  const String key = FoldName(ref);
  const auto it = FNames.constFind(key);
  // A text the language in force replaced keeps its translation; the text
  // added now is the one that comes back when the language goes.
  if (!FRecordOriginals && it != FNames.constEnd()) {
    // Suppose "Open" is shown as "Öffnen". Adding "Open file" for that name now changes only the
    // saved original: Get still returns "Öffnen", and "Open file" appears once the language is put
    // away.
    const auto original = FOriginals.find(key);
    if (original != FOriginals.end()) {
      original.value() = str;
      return;
    }
  }
  // Only the first text is saved. If a language file names the same entry twice, saving again
  // would record the language's own text as the original. A name new to the table has its own name
  // saved.
  if (FRecordOriginals && !FOriginals.contains(key))
    FOriginals.insert(key, it != FNames.constEnd() ? FValues->Get(it.value()) : ref);
  if (it != FNames.constEnd()) {
    // Replaces the text in its slot, so the index held in FNames stays right.
    FValues->Put(it.value(), str);
    return;
  }
  FNames.insert(key, FValues->Add(str));
}

// Puts the previous language away and then loads the new one over the restored texts. A file that
// does not exist adds nothing, so the call then simply returns to the originals.
void TrptResources::LoadLanguage(const String& fileName) {
  // Names that only the old language had remain in the table, with their bare name as text.
  for (auto it = FOriginals.cbegin(); it != FOriginals.cend(); ++it) {
    const auto at = FNames.constFind(it.key());
    if (at != FNames.constEnd()) FValues->Put(at.value(), it.value());
  }
  // Must be empty before the load. A leftover entry would make AddW treat a name as translated
  // though the new language never touched it, and later texts for it would stay hidden.
  FOriginals.clear();
  // Stored before loading, so ReapplyLanguage tries this file again even if the load below fails.
  FLanguageFile = fileName;
  FRecordOriginals = true;
  try {
    LoadFromFile(fileName);
  } catch (...) {
    // Were the flag left on, later ordinary texts would be recorded as part of the language.
    // Entries read before the failure stay in force.
    FRecordOriginals = false;
    UpdateSCResources();
    throw;
  }
  FRecordOriginals = false;
  // LoadFromStream does this as well, but it does not run when the file is missing, and the script
  // messages must still follow the restored originals.
  UpdateSCResources();
}

void TrptResources::ReapplyLanguage() {
  if (!FLanguageFile.isEmpty()) LoadLanguage(FLanguageFile);
}

void TrptResources::AddStrings(const String& str) {
  // The two-character break is listed first, so that "\r\n" counts as one break and not two.
  static const QRegularExpression kLineBreak(QStringLiteral("\r\n|\r|\n"));
  const QStringList lines = str.split(kLineBreak);
  for (const String& line : lines) {
    const int eq = int(line.indexOf(QLatin1Char('=')));
    // Skips lines with no equals sign, no name before it or nothing after it. The split is at the
    // first sign: "a=b=c" gives the name "a" and the text "b=c". Spaces are kept.
    if (eq <= 0 || eq == line.size() - 1) continue;
    AddW(line.left(eq), line.mid(eq + 1));
  }
}

void TrptResources::AddXML(const QByteArray& str) {
  rtl::TMemoryStream stream;
  if (!str.isEmpty()) stream.Write(str.constData(), str.size());
  // Writing leaves the position at the end, where the reader would find nothing.
  stream.SetPosition(0);
  LoadFromStream(stream);
}

void TrptResources::LoadFromFile(const String& fileName) {
  // A missing file is passed over silently; LoadLanguage relies on this.
  if (!rtl::FileExists(fileName)) return;
  rtl::TFileStream stream(fileName, rtl::fmOpenRead | rtl::fmShareDenyNone);
  LoadFromStream(stream);
}

void TrptResources::LoadFromStream(rtl::TStream& stream) {
  TrptXMLDocument doc;
  doc.LoadFromStream(stream);
  TrptXMLItem* root = doc.Root();
  if (root->Name() == QLatin1String("Resources")) {
    FCP = rtl::StrToInt(root->GetProp(QStringLiteral("CodePage")));
    try {
      for (int i = 0; i < root->Count(); ++i) {
        TrptXMLItem* item = root->Items(i);
        if (item->Name() != QLatin1String("StrRes")) continue;
        // XML escapes are resolved before the byte conversion below, which needs the plain
        // characters.
        String text = rptXMLDecode(item->GetProp(QStringLiteral("Text")));
        // An old-format file holds UTF-8 bytes that the reader took as 8-bit
        // text of the ANSI code page: turn them back into bytes and decode.
        if (doc.OldVersion) text = rtl::UTF8Decode(rtl::StringToAnsi(text));
        // Goes through AddW, so the same reader serves both built-in tables and languages;
        // FRecordOriginals decides which.
        AddW(item->GetProp(QStringLiteral("Name")), text);
      }
    } catch (...) {
      // A bad escape stops the table there; the script engine still gets
      // the texts the table holds now.
      UpdateSCResources();
      throw;
    }
  }
  // Also reached when the root has another name, in which case no text was added.
  UpdateSCResources();
}

void TrptResources::Clear() {
  // Names and texts go together, because FNames holds positions in FValues.
  FNames.clear();
  FValues->Clear();
}

void TrptResources::UpdateSCResources() {
  // Passes on what Get returns, so a message without a text reaches the script engine as its own
  // name.
  for (const String& name : rptScriptMessageNames()) rptSetScriptMessage(name, Get(name));
}

int TrptResources::Count() const { return FValues->Count(); }

void TrptResources::FindLanguages(const String& folder) {
  FLanguages.clear();
  const QStringList files =
      QDir(folder).entryList({QStringLiteral("*.rrc")}, QDir::Files | QDir::Readable, QDir::Name);
  for (const String& file : files) {
    // Makes the shown name from the file name: "GERMAN.rrc" becomes "german.rrc", then "german",
    // then "German".
    String name = file.toLower();
    const int dot = int(name.indexOf(QLatin1String(".rrc")));
    if (dot >= 0) name.remove(dot, 4);
    if (!name.isEmpty()) name[0] = name[0].toUpper();
    FLanguages << name;
  }
  // The folder listing was ordered by file name; this orders the finished names by the locale's
  // rules, ignoring case.
  std::sort(FLanguages.begin(), FLanguages.end(),
            [](const String& a, const String& b) { return rtl::AnsiCompareText(a, b) < 0; });
}

// Refreshes what depends on the program folder. Lists that already have pictures keep them; an
// empty one only loses its pointer here, and the next request finds the same list again and tries
// to fill it.
void TrptResources::ProgramFolderChanged() {
  const String folder = rptGetAppDir();
  FPicturesFolder = folder + QLatin1String("pictures/");
  FindLanguages(folder);
  // A list the old folder had no pictures for is filled from the new one
  // when it is next asked for.
  for (gfx::TImageList** list :
       {&FMainButtonImages, &FObjectImages, &FPreviewButtonImages, &FWizardImages})
    if (*list && (*list)->Count() == 0) *list = nullptr;
  // The grey list is fetched only together with the main one, so both pointers have to be dropped
  // together.
  if (!FMainButtonImages) FDisabledButtonImages = nullptr;
}

String TrptResources::LanguageFileName(const String& language) {
  const String dir = rptGetAppDir();
  const String wanted = language + QLatin1String(".rrc");
  // File names here tell letter case apart; the list shows "German" for
  // "german.rrc".
  const QStringList files = QDir(dir).entryList({QStringLiteral("*.rrc")}, QDir::Files);
  for (const String& file : files)
    if (rtl::AnsiSameText(file, wanted)) return dir + file;
  // With no matching file the path is still returned, though nothing exists there; LoadLanguage
  // treats such a path as no language.
  return dir + wanted;
}

String TrptResources::LanguageOwnName(const String& language) {
  static const struct {
    const char* Code;
    const char16_t* Name;
  } kNames[] = {{"en", u"English"},  {"pl", u"Polski"},  {"de", u"Deutsch"},
                {"fr", u"Français"}, {"es", u"Español"}, {"ru", u"Русский"}};
  const String code = LanguageCode(language);
  // An unknown language has an empty code, which matches no row, so the name comes back as it was
  // given.
  for (const auto& n : kNames)
    if (code == QLatin1String(n.Code)) return QString::fromUtf16(n.Name);
  return language;
}

String TrptResources::LanguageCode(const String& language) {
  static const struct {
    const char* Name;
    const char* Code;
  } kCodes[] = {{"english", "en"}, {"polish", "pl"},  {"german", "de"},
                {"french", "fr"},  {"spanish", "es"}, {"russian", "ru"}};
  // A table's file name ("Polish", ".../polish.rrc") names its language.
  const String name = QFileInfo(language).completeBaseName();
  for (const auto& c : kCodes)
    if (name.compare(QLatin1String(c.Name), Qt::CaseInsensitive) == 0)
      return QString::fromLatin1(c.Code);
  return String();
}

// Compares the class name itself, ignoring case; a derived class needs a row of its own, or it
// gets an empty topic.
String TrptResources::HelpTopic(const String& className) {
  for (const HelpRow& row : kHelpTopics)
    if (rtl::AnsiSameText(className, QLatin1String(row.ClassName)))
      return QString::fromLatin1(row.Topic);
  return String();
}

bool TrptResources::Help(const rtl::TObject* /*sender*/) {
  // The desktop opens the help file as a whole; a topic cannot be handed to
  // its opener, so the sender only matters to HelpTopic.
  const String path = rptGetAppDir() + FHelpFile;
  if (FHelpFile.isEmpty() || !QFileInfo(path).isFile()) return false;
  return shell::ShellOpen(path);
}

gfx::TImageList* TrptResources::FindImageList(const char* name, int baseSize) {
  // The resolution is part of the key, as in "MainButton96", so lists of different resolutions
  // live side by side. FImagesList owns them; the member pointers only refer to them.
  const String key = QString::fromLatin1(name) + String::number(FImagesPPI);
  auto it = FImagesList.find(key);
  if (it == FImagesList.end()) {
    auto list = std::make_unique<gfx::TImageList>(nullptr);
    // A base size of 16 gives 24 at 144 PPI. At very low values it rounds to 0, hence the minimum
    // of 1 below: a zero cell size would keep the loops in FillImageList from advancing.
    const int size = int(std::lround(double(baseSize) * FImagesPPI / 96.0));
    list->SetWidth(std::max(1, size));
    list->SetHeight(std::max(1, size));
    it = FImagesList.emplace(key, std::move(list)).first;
  }
  return it->second.get();
}

gfx::TImageList* TrptResources::MainButtonImages() {
  if (!FMainButtonImages) {
    FMainButtonImages = FindImageList("MainButton", kButtonSize);
    // Must be set before SetButtonImages runs, which passes it on to receive the grey copies.
    FDisabledButtonImages = FindImageList("DisabledImages", kButtonSize);
    // A list found again after a change of resolution and back already has its pictures and is not
    // loaded twice.
    if (FMainButtonImages->Count() == 0) SetButtonImages(FMainButtonImages, true);
  }
  return FMainButtonImages;
}

gfx::TImageList* TrptResources::DisabledButtonImages() {
  // Called for its side effect: it fetches and fills the grey list along with the main one.
  MainButtonImages();
  return FDisabledButtonImages;
}

gfx::TImageList* TrptResources::PreviewButtonImages() {
  if (!FPreviewButtonImages) {
    FPreviewButtonImages = FindImageList("PreviewImages", kButtonSize);
    if (FPreviewButtonImages->Count() == 0) SetPreviewButtonImages(FPreviewButtonImages);
  }
  return FPreviewButtonImages;
}

gfx::TImageList* TrptResources::ObjectImages() {
  if (!FObjectImages) {
    FObjectImages = FindImageList("ObjectImages", kButtonSize);
    if (FObjectImages->Count() == 0) SetObjectImages(FObjectImages);
  }
  return FObjectImages;
}

gfx::TImageList* TrptResources::WizardImages() {
  if (!FWizardImages) {
    FWizardImages = FindImageList("WizardImages", kWizardSize);
    if (FWizardImages->Count() == 0) SetWizardImages(FWizardImages);
  }
  return FWizardImages;
}

void TrptResources::FillImageList(gfx::TImageList* images, bool clear, const char* picture,
                                  gfx::TImageList* disabled) {
  if (!images) return;
  // Clearing comes before the file is looked at, so a missing picture leaves an empty list, which
  // is tried again after the program folder changes.
  if (clear) images->Clear();
  if (disabled && clear) disabled->Clear();
  QImage strip;
  const String path = FPicturesFolder + QString::fromLatin1(picture) + QLatin1String(".png");
  if (!QFileInfo(path).isFile() || !strip.load(path) || strip.isNull()) return;
  gfx::TBitmap bitmap;
  bitmap.FromImage(strip.convertToFormat(QImage::Format_ARGB32));
  if (FImagesPPI > 96) rptScaleBitmapToPPI(bitmap, FImagesPPI);
  const QImage& image = bitmap.Image();
  const int w = images->Width(), h = images->Height();
  // Cells are cut row by row from the top left, which fixes their indexes. A remainder too small
  // for a whole cell is left out: a strip 100 pixels wide gives six cells of 16.
  for (int y = 0; y + h <= image.height(); y += h)
    for (int x = 0; x + w <= image.width(); x += w) {
      const QImage cellImage = image.copy(x, y, w, h);
      gfx::TBitmap cell;
      cell.FromImage(cellImage);
      images->Add(cell);
      // Grey copies are added only when the cell sizes agree, one for each normal cell, so that an
      // index means the same picture in both lists.
      if (!disabled || disabled->Width() != w || disabled->Height() != h) continue;
      gfx::TBitmap greyCell;
      greyCell.FromImage(cellImage);
      rptGrayBitmap(greyCell);
      disabled->Add(greyCell);
    }
}

void TrptResources::SetButtonImages(gfx::TImageList* images, bool clear) {
  FillImageList(images, clear, "DesgnButtons",
                images == FMainButtonImages ? FDisabledButtonImages : nullptr);
}

void TrptResources::SetPreviewButtonImages(gfx::TImageList* images, bool clear) {
  FillImageList(images, clear, "PreviewButtons");
}

void TrptResources::SetObjectImages(gfx::TImageList* images, bool clear) {
  FillImageList(images, clear, "ObjectButtons");
}

void TrptResources::SetWizardImages(gfx::TImageList* images, bool clear) {
  FillImageList(images, clear, "WizardButtons");
}

void TrptResources::SetImagesPPI(int value) {
  if (value == FImagesPPI) return;
  // Refused before anything changes, so the lists in use stay valid.
  if (value < 1) throw rtl::EArgumentException(QStringLiteral("Invalid resolution"));
  FImagesPPI = value;
  // Only the pointers are dropped. The lists stay in FImagesList under their old resolution, so
  // pointers handed out earlier still work.
  FDisabledButtonImages = nullptr;
  FMainButtonImages = nullptr;
  FObjectImages = nullptr;
  FPreviewButtonImages = nullptr;
  FWizardImages = nullptr;
}

// ---------------------------------------------------------------------------

namespace {

// Takes no lock itself; callers hold TableLock while they use it.
std::unique_ptr<TrptResources>& Table() {
  static std::unique_ptr<TrptResources> table;
  return table;
}

std::mutex& TableLock() {
  static std::mutex lock;
  return lock;
}

}  // namespace

// The lock covers finding or creating the table, not its later use. It is not recursive, so
// nothing that the constructor or AddXML runs may call back into this function.
TrptResources* rptGetResources() {
  std::lock_guard<std::mutex> guard(TableLock());
  if (!Table()) {
    auto table = std::make_unique<TrptResources>();
    table->AddXML(rptBuiltInEnglishTable());
    // Stored only once it is filled: if reading the built-in texts throws, no half-made table
    // remains and the next call starts afresh.
    Table() = std::move(table);
  }
  return Table().get();
}

// Pointers obtained from rptGetResources are dead after this. The next call there builds a new
// table with the built-in texts only, without added texts or a language.
void rptFreeResources() {
  std::lock_guard<std::mutex> guard(TableLock());
  Table().reset();
}

// The number serves as the name, so an id without a text comes back as its digits.
String rptGetResString(int id) { return rptGetResources()->Get(String::number(id)); }

}  // namespace rpt
