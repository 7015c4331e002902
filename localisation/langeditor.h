// The built-in translation editor: a modal window in which the user makes a
// new language from an existing one, or edits a language file, window by
// window and lexicon by lexicon, and saves it as a language file.
#pragma once

#include <QStringList>
#include <memory>
#include <vector>

#include "localisation/langengine.h"
#include "platform/ui/forms.h"
#include "platform/ui/uifwd.h"

namespace localisation {

class TLexicon;

enum TEditorModes { emClient, emIndexedLexicon, emSmartLexicon, emResources };
enum TEditorActions { eaLoadLangForEdit, eaLoadLangForCreate, eaCreateLang, eaSaveLang };
enum TEditorSearchOption { seItem, seSource, seOriginal };
using TEditorSearchMode = rtl::TSet<TEditorSearchOption>;

// Own-text numbers the editor uses.
inline constexpr int EditorOwnTextCount = 50;

// A row colour, red, green, blue.
struct TRowColor {
  int R = 0, G = 0, B = 0;
  bool operator==(const TRowColor&) const = default;
};

// The editor's work data over an engine: the source data (every design text
// overlaid with the source language), the language's own data (the engine's
// DataStruct and DataLexicon, only the language's own lines) and the group
// being edited.
class TLangEditorData {
 public:
  explicit TLangEditorData(TLangKitCore* engine);

  String LastSearch;
  String EditorISO;
  String EditorLang;
  TEditorModes EditorMode = emIndexedLexicon;
  int SelectedClient = -1;
  int PageFromClient = -1;
  QStringList EditorLex;
  std::vector<TLangKitComponent*> ClientGroups;  // not owned
  TIndexedItems DesignedList;
  TWordList WorkIndexes, SourceIndexes;
  TComponentStructure WorkStruct, SourceStruct;
  TIndexedItems WorkLexicon{QStringLiteral("Temp lexicon")};
  TLexiconData SourceLexicon;

  TLangKitCore* Engine() const { return fEngine; }
  // Empties the work data and fills EditorLex with own texts 0..49.
  void Clear();
  String Lex(int nr) const { return EditorLex.value(nr); }

  // Load for edit / load for create / create / save (Param: the file).
  bool EditorAction(TEditorActions action, const String& param);
  // Rebuilds the source data from the registered windows' design texts and
  // lexicons' items overlaid with `data`/`lex`, then empties the engine's
  // loaded data.
  void CompleteSourceData(const TComponentStructure& data, TLexiconData& lex);

  // The groups: windows and lexicons, each name once; the own-text lexicon
  // last and only when the engine translates it and the language is not a
  // built-in one.
  void LoadGroups();
  QStringList GroupNames() const;
  bool IsLexiconGroup(int group) const;
  TLexicon* LexiconOf(int group) const;
  // Fills the work data for `group` (no storing).
  void FillGroup(int group);
  // The object names of the work lines, each once, in line order.
  QStringList ObjectNames() const;
  // Writes the work data of the current group into the language's own data.
  void StoreGroup();

  // The source text (escaped) of client line `sourceLine`, or of lexicon item.
  String SourceText(int row) const;
  // Whether the group holds something still to translate.
  bool GroupHasUntranslated(const String& objectName) const;

 private:
  TLangKitCore* fEngine;
};

// The editor window.
class TLanguageEditor : public ui::TForm {
  RTL_CLASS(TLanguageEditor)
 public:
  TLanguageEditor(rtl::TComponent* owner, TLangKitCore* engine);
  ~TLanguageEditor() override;

  // Controls (bound from the window description).
  ui::TPanel* LangFilesPanel = nullptr;
  ui::TStringGrid* LangListEditor = nullptr;
  ui::TPanel* TopPanel = nullptr;
  ui::TLabel* LRefLangLabel = nullptr;
  ui::TLabel* LRefLang = nullptr;
  ui::TLabel* LRefTextLabel = nullptr;
  ui::TShape* SourceIcon = nullptr;
  ui::TLabel* LRefText = nullptr;
  ui::TPanel* BottomPanel = nullptr;
  ui::TLabel* GroupLabel = nullptr;
  ui::TComboBox* GroupCombo = nullptr;
  ui::TLabel* ObjectLabel = nullptr;
  ui::TComboBox* ObjectCombo = nullptr;
  ui::TLabel* LItem = nullptr;
  ui::TButton* ILeft = nullptr;
  ui::TButton* IRight = nullptr;
  ui::TPanel* SidePanel = nullptr;
  ui::TLabel* LangLabel = nullptr;
  ui::TEdit* LangEdit = nullptr;
  ui::TComboBox* LangCombo = nullptr;
  ui::TLabel* ISOTitle = nullptr;
  ui::TComboBox* ISOCombo = nullptr;
  ui::TButton* AddLangButton = nullptr;
  ui::TImage* FlagImage = nullptr;
  ui::TButton* FinishBtn = nullptr;
  ui::TEdit* FindEdit = nullptr;
  ui::TButton* FindBtn = nullptr;
  ui::TButton* ImportBtn = nullptr;
  ui::TButton* ExportBtn = nullptr;
  ui::TPanel* CopyPanel = nullptr;
  ui::TSaveDialog* SaveDialog = nullptr;
  ui::TOpenPictureDialog* OpenPictureDialog = nullptr;

  // Window fields.
  TLangEditorData* LData = nullptr;
  String SameLocStr;
  int DrawRow = -1;
  int SelectedRow = -1;
  bool AllowNoTrans = true;
  bool NoEditorDisable = false;
  bool EnableEditEvent = true;
  int EditMode = 1;  // 0 create, 1 edit
  bool LangModify = false;
  String LastNameFromISO;
  String NewLangFile;

  // Runs the editor modally (0 create, 1 edit): the name of the language
  // made or edited, empty when the user cancelled.
  String EditorExecute(int eMode);

  // The window side of the work data.
  void AddEditorRow(const String& propertyName, const String& value);
  // The row's translation cell, cleaned, with control characters escaped.
  String GetEditorRow(int row) const;
  bool EditorOpened() const;
  void EditorSelect(int row, int start, int column, int length);
  void StoreChanges();

  // The user's operations (also reached by keys and clicks).
  void ChooseLanguage(int index);
  void ChooseISO(int index);
  void AddLanguage();
  void ChooseGroup(int index);
  void ChooseObject(int index);
  // Previous (-1) or next (+1) object; with `untranslated`, on to the next
  // page holding an untranslated row.
  void MoveObject(int step, bool untranslated);
  void ToggleRow(int row);
  // Searches from the row after the selected one; false (and a beep) when
  // nothing is found.
  bool Search(TEditorSearchMode mode);
  void LoadFlag();
  void RemoveFlag();
  // Sets the translation of `row` as the user's typing would.
  void EditRow(int row, const String& text);

  // Row state for display and tests.
  int RowCount() const;
  String RowName(int row) const;
  String RowText(int row) const;
  bool RowTranslated(int row) const;
  TRowColor RowColor(int row);
  String RowHint(int row);
  TRowColor SourceColor(int row) const;

  // Event handlers named by the window description.
  void LangComboChange(rtl::TObject* Sender);
  void ISOComboChange(rtl::TObject* Sender);
  void LangEditChange(rtl::TObject* Sender);
  void AddLangButtonClick(rtl::TObject* Sender);
  void GroupComboChange(rtl::TObject* Sender);
  void ObjectComboChange(rtl::TObject* Sender);
  void ILeftClick(rtl::TObject* Sender);
  void IRightClick(rtl::TObject* Sender);
  void FinishBtnClick(rtl::TObject* Sender);
  void FindBtnClick(rtl::TObject* Sender);
  void FindEditKeyDown(rtl::TObject* Sender, rtl::Word& Key, ui::TShiftState Shift);
  void LangListEditorKeyDown(rtl::TObject* Sender, rtl::Word& Key, ui::TShiftState Shift);
  void FormKeyDown(rtl::TObject* Sender, rtl::Word& Key, ui::TShiftState Shift);
  void FlagImageMouseDown(rtl::TObject* Sender, ui::TMouseButton Button, ui::TShiftState Shift,
                          int X, int Y);
  void FormCloseQuery(rtl::TObject* Sender, bool& CanClose);

 protected:
  void DoShow() override;

 private:
  struct Impl;
  std::unique_ptr<Impl> D;
  void SetupTexts();
  void EnableEditing(bool enable);
  void LoadGroupsIntoWindow();
  void StorePage();
  void NewEditorPage();
  void ShowRow(int row);
  void RowSelected(int row);
  void ShowFlag();
  void UpdatePosition();
  bool PageHasUntranslated() const;
  void Modified();
  bool SaveLanguage();
  String SourceOf(int row) const;
  TLangKitCore* fEngine;
};

}  // namespace localisation
