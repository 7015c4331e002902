// The report library's string table: every user-visible text of the library
// is looked up by a resource name in one process-wide table. The table
// starts with the built-in English texts; other parts of the library add
// their own tables with AddXML, and a language table file ("*.rrc" beside
// the program) replaces texts by name.
//
// A table is an XML document of the library's dialect:
//
//   <?xml version="1.1" encoding="utf-8"?>
//   <Resources CodePage="1250">
//     <StrRes Name="mbError" Text="Chyba"/>
//   </Resources>
//
// Texts are decoded twice (escapes are written escaped again: a double quote
// is "&#38;#34;"). In an old-format document ("?xml" version 1.0 without
// "standalone") the texts are UTF-8 bytes inside the 8-bit file.
//
// The same object keeps the library's shared image lists and opens the help
// file.
#pragma once

#include <QHash>
#include <QStringList>
#include <map>
#include <memory>

#include "platform/graphics/graphicsfwd.h"
#include "platform/rtl/rtlfwd.h"
#include "platform/rtl/ustring.h"
#include "report/model/modelfwd.h"

namespace rpt {

using rtl::String;

class TrptResources {
 public:
  TrptResources();
  ~TrptResources();
  TrptResources(const TrptResources&) = delete;
  TrptResources& operator=(const TrptResources&) = delete;

  // The text stored under `name` (ignoring case), the name itself when there
  // is none; a leading "!" of the result is dropped.
  String Get(const String& name) const;
  // Stores a text; an existing name keeps its place and gets the new text.
  void Add(const String& ref, const String& str);
  void AddW(const String& ref, const String& str);
  // Lines "name=text" (both parts non-empty, split at the first "=").
  void AddStrings(const String& str);
  // A table held as 8-bit XML text.
  void AddXML(const QByteArray& str);
  // True when a text is stored under `name` (ignoring case).
  bool Has(const String& name) const;
  // Adds a built-in table unless the table already knows `marker`, one of
  // its names: it was added before, or a language table brought its texts,
  // which are kept.
  void AddXMLOnce(const String& marker, const QByteArray& str);
  // A language table file; a missing file changes nothing.
  void LoadFromFile(const String& fileName);
  // Puts a language table in force: the texts a former one replaced come
  // back first, so a table that holds no text (or a missing file) brings
  // back the built-in texts. The table is remembered.
  void LoadLanguage(const String& fileName);
  // The table in force again, over texts added since it was loaded (the
  // tables of windows made later). Nothing without one.
  void ReapplyLanguage();
  const String& LanguageFile() const { return FLanguageFile; }
  // Reads a table, then hands the script engine's messages over. A root not
  // named "Resources" adds nothing; a missing or non-numeric "CodePage"
  // raises rtl::EConvertError before any text is read.
  void LoadFromStream(rtl::TStream& stream);
  void Clear();
  // Copies the 17 script engine messages from the table to the engine.
  void UpdateSCResources();

  int Count() const;
  // The code page named by the last table read (0 before any).
  int CP() const { return FCP; }

  // The language tables found in the program's folder (at construction and
  // whenever the folder is set): "german.rrc" is listed as "German"; sorted.
  const QStringList& Languages() const { return FLanguages; }
  // Lists the language tables of `folder` again.
  void FindLanguages(const String& folder);
  // The program's folder was set (rptSetAppDir): its language tables are
  // listed and its pictures read from now on (lists still empty for want
  // of pictures are filled from it at their next use).
  void ProgramFolderChanged();
  // The path of a language's table file in the program's folder.
  static String LanguageFileName(const String& language);
  // The ISO 639-1 code of the language of a table named as the program's
  // tables are ("Polish", "polish.rrc" or its path give "pl"); empty for a
  // table of another name.
  static String LanguageCode(const String& language);
  // A language's name in that language ("Polish" gives "Polski"), as a
  // list of languages shows it whatever language is in force; the name
  // itself for a table of another name.
  static String LanguageOwnName(const String& language);

  const String& HelpFile() const { return FHelpFile; }
  void SetHelpFile(const String& value) { FHelpFile = value; }
  // The help topic of a window class ("TrptDesignerForm" gives
  // "Designer.htm"), empty when the class has none. Ignores case.
  static String HelpTopic(const String& className);
  // Opens the help file of the program's folder through the desktop's
  // "open". False when there is no help file or the desktop refused.
  bool Help(const rtl::TObject* sender);

  // The shared image lists, made on first use at `ImagesPPI`.
  gfx::TImageList* MainButtonImages();
  gfx::TImageList* DisabledButtonImages();
  gfx::TImageList* PreviewButtonImages();
  gfx::TImageList* ObjectImages();
  gfx::TImageList* WizardImages();
  // Fill a list with the library's pictures, emptying it first when `clear`.
  // The pictures are strips of cells in the program's "pictures" folder:
  // "DesgnButtons.png" (10 columns, 12 rows of 16-pixel cells),
  // "PreviewButtons.png" (28 x 2), "ObjectButtons.png" (10 x 9) and
  // "WizardButtons.png" (10 x 2 cells of 32 pixels); cell (row r, column c)
  // has index r * columns + c. Above 96 pixels per inch the strip is
  // enlarged first. A missing picture leaves the list empty. Filling the
  // main button list also fills the disabled list with greyed copies.
  void SetButtonImages(gfx::TImageList* images, bool clear = false);
  void SetPreviewButtonImages(gfx::TImageList* images, bool clear = false);
  void SetObjectImages(gfx::TImageList* images, bool clear = false);
  void SetWizardImages(gfx::TImageList* images, bool clear = false);
  // Where the pictures are read from (the program's "pictures" folder).
  const String& PicturesFolder() const { return FPicturesFolder; }
  void SetPicturesFolder(const String& value) { FPicturesFolder = value; }
  int ImagesPPI() const { return FImagesPPI; }
  // A new resolution forgets the lists in use; lists made before stay kept
  // under their resolution and come back when it is set again.
  void SetImagesPPI(int value);

 private:
  gfx::TImageList* FindImageList(const char* name, int baseSize);
  void FillImageList(gfx::TImageList* images, bool clear, const char* picture,
                     gfx::TImageList* disabled = nullptr);

  gfx::TImageList* FDisabledButtonImages = nullptr;
  gfx::TImageList* FMainButtonImages = nullptr;
  gfx::TImageList* FObjectImages = nullptr;
  gfx::TImageList* FPreviewButtonImages = nullptr;
  gfx::TImageList* FWizardImages = nullptr;
  QHash<String, int> FNames;  // folded name -> index in FValues
  std::unique_ptr<TrptWideStrings> FValues;
  QStringList FLanguages;
  std::map<String, std::unique_ptr<gfx::TImageList>> FImagesList;
  String FHelpFile;
  // The texts a language table replaced, by folded name, and the table.
  QHash<String, String> FOriginals;
  String FLanguageFile;
  bool FRecordOriginals = false;
  String FPicturesFolder;
  int FCP = 0;
  int FImagesPPI = 96;
};

// The process-wide table, made (with the built-in English texts) on first
// call and freed at program end.
TrptResources* rptGetResources();
// Frees the table and its image lists (rptFinalize does); the next
// rptGetResources makes a new one.
void rptFreeResources();
// Get of the decimal text of `id`.
String rptGetResString(int id);
// The built-in English table as it is added at start-up.
const QByteArray& rptBuiltInEnglishTable();

}  // namespace rpt
