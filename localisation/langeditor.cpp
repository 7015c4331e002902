/*
 * Runs the window in which a language's translations are created or edited. EditorAction loads the
 * language and its superior language and builds the source texts; FillGroup then merges one
 * client's lines or items into the work stores, and NewEditorPage shows them in the grid. Edits
 * travel back the same way: StorePage takes the cells into the work stores, StoreGroup moves those
 * into the engine's data, and SaveLanguage has the engine write the file. Data row r is grid row r
 * + 1, and WorkIndexes, SourceIndexes and Orig all run parallel to the rows. Code that fills cells
 * clears EnableEditEvent first, so that its own writes do not count as edits.
 */
#include "localisation/langeditor.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QPixmap>
#include <QStyledItemDelegate>
#include <QTableWidget>

#include "localisation/isocodes.h"
#include "localisation/langcontrols.h"
#include "localisation/lexicon.h"
#include "platform/graphics/graphics.h"
#include "platform/rtl/published.h"
#include "platform/rtl/strutils.h"
#include "platform/ui/application.h"
#include "platform/ui/combobox.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/edits.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/filedialogs.h"
#include "platform/ui/grids.h"
#include "platform/ui/stdctrls.h"

namespace localisation {

namespace {

// Virtual-key codes as the key handlers receive them. A letter key carries its upper-case
// character code, so Ctrl+F arrives as 'F' without Shift being held.
constexpr rtl::Word VK_RETURN = 13, VK_LEFT = 37, VK_UP = 38, VK_DOWN = 40, VK_F = 'F', VK_F3 = 114;

// Returns the first match, or -1 when the name is not listed; callers use the result as an index
// into the engine's parallel language lists.
int IndexOfNameIgnoringCase(const QStringList& list, const String& s) {
  for (int i = 0; i < list.size(); ++i)
    if (rtl::AnsiSameText(list[i], s)) return i;
  return -1;
}

// The colours of the rows and the own text of each colour's hint.
struct ColorHint {
  TRowColor Color;
  int Text;
};
// The colours double as row states: RowHint finds its text by comparing colours, so two states
// must not share one RGB value.
constexpr TRowColor cTranslated{34, 233, 0}, cInternal{248, 241, 3}, cGlobalSource{128, 229, 255},
    cSource{212, 255, 40}, cGlobal{0, 102, 255}, cCancel{202, 34, 34}, cGlobalRemoved{238, 17, 17},
    cRestored{221, 85, 255}, cKeepSource{249, 198, 175}, cInvalid1{44, 160, 90},
    cInvalid2{44, 137, 160}, cInvalid3{124, 124, 124}, cNoSource{76, 108, 76};
// Text numbers are those of the editor's own lexicon. The three cInvalid colours share text 39,
// while cNoSource has no entry, so RowHint returns an empty hint for it. A new colour needs an
// entry here if it is to explain itself.
const ColorHint kHints[] = {{cTranslated, 34},    {cInternal, 31}, {cGlobalSource, 33},
                            {cSource, 32},        {cGlobal, 35},   {cCancel, 36},
                            {cGlobalRemoved, 48}, {cRestored, 37}, {cKeepSource, 38},
                            {cInvalid1, 39},      {cInvalid2, 39}, {cInvalid3, 39}};

// Draws a row's colour square at the right end of the first column.
class RightDecoration : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

 protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
    // The base class fills the whole option first, including the square ShowRow stores as
    // decoration; the position has to be set afterwards or it would be overwritten.
    QStyledItemDelegate::initStyleOption(option, index);
    option->decorationPosition = QStyleOptionViewItem::Right;
  }
};

// Reads the modifier keys at the moment of the call, for click handlers, which are not handed a
// shift state as the key handlers are.
ui::TShiftState KeyboardShift() {
  const Qt::KeyboardModifiers m = QGuiApplication::keyboardModifiers();
  ui::TShiftState s;
  if (m & Qt::ShiftModifier) s.Include(ui::ssShift);
  if (m & Qt::ControlModifier) s.Include(ui::ssCtrl);
  return s;
}

// The cell editor now open (closed ones linger until deleted).
QLineEdit* OpenCellEditor(QTableWidget* table) {
  for (QLineEdit* e : table->findChildren<QLineEdit*>())
    if (!e->isHidden()) return e;
  return nullptr;
}

}  // namespace

// ---- TLangEditorData ----

TLangEditorData::TLangEditorData(TLangKitCore* engine) : fEngine(engine) {}

// Returns the editor to its state before a language is chosen. It also fetches the window's own
// texts from the engine, so it has to run before SetupTexts sets the captions. EditorExecute calls
// it before and after the modal run.
void TLangEditorData::Clear() {
  LastSearch.clear();
  EditorISO.clear();
  EditorLang.clear();
  EditorMode = emIndexedLexicon;
  SelectedClient = PageFromClient = -1;
  EditorLex.clear();
  for (int i = 0; i < EditorOwnTextCount; ++i) EditorLex.append(fEngine->OwnText(i));
  ClientGroups.clear();
  DesignedList.Clear();
  WorkIndexes.Clear();
  SourceIndexes.Clear();
  WorkStruct.Clear();
  SourceStruct.Clear();
  WorkLexicon.Clear();
  SourceLexicon.Clear();
}

// Builds the complete source side: each design line and each defined lexicon item gets an entry,
// with the superior language's text where there is one and the design text otherwise. Both callers
// pass a copy of the engine's structure but the engine's own lexicon as lex.
void TLangEditorData::CompleteSourceData(const TComponentStructure& data, TLexiconData& lex) {
  TLangCoreData& d = fEngine->Data();
  SourceStruct.Clear();
  SourceLexicon.Clear();
  for (int c = 0; c < d.SpanClients.Count(); ++c) {
    TLangKitComponent* comp = d.SpanClients.Component(c);
    if (const TComponentStructure* ds = comp->DesignStructure()) {
      // Find is not const, unlike Contains, so the const is cast away here; the texts and statuses
      // are only read.
      TComponentStructure& probe = const_cast<TComponentStructure&>(data);
      for (int i = 0; i < ds->Count(); ++i) {
        TSimpleStructLine line = ds->GetSimple(i);
        int j = probe.Contains(line.LineID) ? probe.Find(line.LineID) : -1;
        if (j >= 0) {
          const String tr = probe.GetTranslation(j);
          // An empty superior text leaves the design text in place, although descent and status
          // are still taken from the superior's line.
          if (!tr.isEmpty()) line.Translation = tr;
          // The mask drops the global bit, so a descent of 0x103 enters the source as 3.
          line.Descent = Word(probe.GetDescent(j) & 0xFF);
          // Whether the superior's own line is obsolete says nothing about this language, so that
          // bit goes: status 3 becomes 1.
          line.Changeable = Word(probe.GetChangeable(j) & ~StatusObsolete);
        }
        SourceStruct.AddLine(line);
      }
    } else if (auto* lx = dynamic_cast<TLexicon*>(comp)) {
      const String name = lx->SpanName();
      if (!SourceLexicon.LexiconExists(name)) SourceLexicon.NewLexicon(name);
      for (int i = 0; i <= lx->MaxItemIndex(); ++i) {
        // Item numbers may have gaps; undefined ones get no source entry and later no row.
        if (!lx->IsDefined(i)) continue;
        Word descent = DescentDesign;
        String text = lex.LexiconExists(name) && lex.IsIncluded(name, i)
                          ? lex.ReadItem(name, i, descent)
                          : String();
        // ReadItem may have set the descent already, so it is put back to design together with the
        // text.
        if (text.isEmpty()) {
          text = lx->GetLocStr(i);
          descent = DescentDesign;
        }
        SourceLexicon.WriteItem(name, i, text, descent);
      }
    }
  }
  // Leaves the engine's stores empty for the language's own data. This must come after the loop,
  // because lex is the engine's DataLexicon and would be emptied while still being read.
  d.DataStruct.Clear();
  d.DataLexicon.Clear();
}

// Carries out one step of loading or saving and reports success. The meaning of param depends on
// the action: a language name for the two loads, a file path for saving, and nothing for creating.
bool TLangEditorData::EditorAction(TEditorActions action, const String& param) {
  TLangCoreData& d = fEngine->Data();
  switch (action) {
    case eaLoadLangForEdit: {
      // Index 0 is refused as well as -1, so the first listed language cannot be opened for
      // editing.
      const int idx = IndexOfNameIgnoringCase(d.Languages, param);
      // This engine lists only languages it found as files: a listed file
      // that has gone cannot be written back from anywhere.
      if (idx <= 0 || !QFileInfo(d.FileNames.value(idx)).isFile()) return false;
      if (!fEngine->LoadLanguageFile(param, LoadForEditing | LoadMarkObsolete | LoadFlag))
        return false;
      // Copies are taken because the next load refills the same engine stores with the superior
      // language.
      TComponentStructure own = d.DataStruct;
      TLexiconData ownLex = d.DataLexicon;
      // The source: the superior language as it reaches this one.
      String sup = d.CurrentSuperiorLang.Name;
      TLangIDs superior = d.CurrentSuperiorLang;
      // Without a loadable superior the stores are emptied, so CompleteSourceData falls back to
      // the design texts for everything.
      if (!fEngine->LoadLanguageFile(sup, LoadAsSuperior | LoadMarkObsolete)) {
        d.DataStruct.Clear();
        d.DataLexicon.Clear();
      }
      // Put back after the second load, since eaSaveLang writes this name as the language's
      // superior and the window shows it as the reference.
      d.CurrentSuperiorLang = superior;
      d.NewLanguage();
      TComponentStructure supData = d.DataStruct;
      CompleteSourceData(supData, d.DataLexicon);
      // The language's own data: only the lines and items of its file.
      for (int i = 0; i < own.Count(); ++i)
        if ((own.GetDescent(i) & 0xFF) == DescentLoaded) d.DataStruct.AddLine(own.GetSimple(i));
      // Each lexicon is created again even if none of its items pass the test; inherited items are
      // left out because the source stores already hold them.
      for (int l = 0; l < ownLex.LexiconCount(); ++l) {
        const TIndexedItems* items = ownLex.Lexicon(l);
        const String name = ownLex.LexiconName(l);
        d.DataLexicon.NewLexicon(name);
        for (int n = 0; n <= items->MaxIndex(); ++n)
          if (items->IsIncluded(n) && (items->GetLangDescent(n) & 0xFF) == DescentLoaded)
            d.DataLexicon.WriteItem(name, n, items->Get(n), DescentLoaded);
      }
      return true;
    }
    // Loads the language the new one will be translated from. Only its texts as a source are
    // needed, so the engine's data ends up empty.
    case eaLoadLangForCreate: {
      if (IndexOfNameIgnoringCase(d.Languages, param) < 0) return false;
      if (!fEngine->LoadLanguageFile(param, LoadAsSuperior)) return false;
      d.NewLanguage();
      TComponentStructure data = d.DataStruct;
      CompleteSourceData(data, d.DataLexicon);
      return true;
    }
    case eaCreateLang: {
      // AddLanguage puts the whole text of the chosen list entry into EditorISO; here it is cut
      // down to the code, and left as it was if no code can be made of it.
      String code = EditorISO;
      if (NormalizeISOCode(code)) EditorISO = code;
      d.DataStruct.Clear();
      d.DataLexicon.Clear();
      return true;
    }
    case eaSaveLang:
      try {
        fEngine->SaveLanguageFile(EditorLang, d.CurrentSuperiorLang.Name, EditorISO, param);
        // A save counts as done only when the file exists afterwards, not merely because nothing
        // was raised.
        return QFileInfo(param).isFile();
      } catch (const rtl::Exception&) {
        return false;
      }
  }
  return false;
}

// Collects the clients that have something to translate: a design structure or a lexicon. Clients
// without a name are skipped, and of several with the same name the first one stands for all, as
// data is filed under the name.
void TLangEditorData::LoadGroups() {
  ClientGroups.clear();
  TLangCoreData& d = fEngine->Data();
  QStringList names;
  TLangKitComponent* own = nullptr;
  for (int c = 0; c < d.SpanClients.Count(); ++c) {
    TLangKitComponent* comp = d.SpanClients.Component(c);
    if (comp == fEngine->LangFormLexicon()) {
      own = comp;
      continue;
    }
    if (comp->DesignStructure() == nullptr && dynamic_cast<TLexicon*>(comp) == nullptr) continue;
    const String name = comp->SpanName();
    if (name.isEmpty() || names.contains(name)) continue;
    names.append(name);
    ClientGroups.push_back(comp);
  }
  // The kit's own lexicon comes last, and only if the engine allows translating it and
  // InternalLanguages does not already report the language. EditorLang and EditorISO must
  // therefore be set before the groups are loaded.
  if (own != nullptr && fEngine->TranslateLangKit() &&
      !fEngine->LangFormLexicon()->InternalLanguages(EditorLang, EditorISO, false) &&
      !names.contains(own->SpanName()))
    ClientGroups.push_back(own);
}

QStringList TLangEditorData::GroupNames() const {
  QStringList r;
  for (TLangKitComponent* c : ClientGroups) r.append(c->SpanName());
  return r;
}

bool TLangEditorData::IsLexiconGroup(int group) const { return LexiconOf(group) != nullptr; }

// Returns nullptr for a component that has a design structure, even if it is a lexicon too.
// FillGroup tests in the same order, so both agree on what kind of group it is.
TLexicon* TLangEditorData::LexiconOf(int group) const {
  if (group < 0 || group >= int(ClientGroups.size())) return nullptr;
  TLangKitComponent* c = ClientGroups[size_t(group)];
  return c->DesignStructure() == nullptr ? dynamic_cast<TLexicon*>(c) : nullptr;
}

// Loads one group into the work stores, taking each text from the language's own data first, then
// from the source. It discards the previous group's work, so ChooseGroup calls StoreChanges
// beforehand. An index out of range leaves the stores empty.
void TLangEditorData::FillGroup(int group) {
  TLangCoreData& d = fEngine->Data();
  SelectedClient = group;
  WorkStruct.Clear();
  DesignedList.Clear();
  WorkLexicon.Clear();
  if (group < 0 || group >= int(ClientGroups.size())) return;
  TLangKitComponent* comp = ClientGroups[size_t(group)];
  if (const TComponentStructure* ds = comp->DesignStructure()) {
    EditorMode = emClient;
    for (int i = 0; i < ds->Count(); ++i) {
      TSimpleStructLine line = ds->GetSimple(i);
      // Design lines arrive sorted by key, the order WorkStruct keeps too, so each one is added at
      // the end and w stays valid. DesignedList relies on this: it files the design text under the
      // line's index.
      const int w = WorkStruct.AddLine(line);
      DesignedList.Add(w, line.Translation, DescentDesign);
    }
    for (int i = 0; i < WorkStruct.Count(); ++i) {
      const String key = WorkStruct.LineID(i);
      if (d.DataStruct.Contains(key)) {
        const int j = d.DataStruct.Find(key);
        // StatusKept marks a line as the language's own. An own line with status 1 gets 5, while a
        // line taken from the source keeps 1, and StoreGroup later writes the lines carrying the
        // bit.
        WorkStruct.SetupLine(i, d.DataStruct.GetTranslation(j), d.DataStruct.GetDescent(j),
                             Word(d.DataStruct.GetChangeable(j) | StatusKept));
      } else if (SourceStruct.Contains(key)) {
        const int j = SourceStruct.Find(key);
        WorkStruct.SetupLine(i, SourceStruct.GetTranslation(j), SourceStruct.GetDescent(j),
                             Word(SourceStruct.GetChangeable(j) & ~StatusKept));
      }
    }
  } else if (auto* lx = dynamic_cast<TLexicon*>(comp)) {
    EditorMode = emIndexedLexicon;
    const String name = lx->SpanName();
    for (int i = 0; i <= lx->MaxItemIndex(); ++i) {
      if (!lx->IsDefined(i)) continue;
      Word descent = DescentDesign;
      String text;
      // An item found in neither store is still added, with empty text and design descent, so that
      // it gets a row to translate.
      if (d.DataLexicon.LexiconExists(name) && d.DataLexicon.IsIncluded(name, i)) {
        text = d.DataLexicon.ReadItem(name, i, descent);
      } else if (SourceLexicon.LexiconExists(name) && SourceLexicon.IsIncluded(name, i)) {
        text = SourceLexicon.ReadItem(name, i, descent);
      } else {
        descent = DescentDesign;
      }
      WorkLexicon.Add(i, text, descent);
      DesignedList.Add(i, lx->GetLocStr(i), DescentDesign);
    }
  }
}

QStringList TLangEditorData::ObjectNames() const {
  QStringList r;
  for (int i = 0; i < WorkStruct.Count(); ++i) {
    const String n = WorkStruct.GetComponentName(i);
    // Keys begin with the component name and are sorted, so equal names normally follow each other
    // and comparing with the last one is enough; the search through the list runs only when the
    // name changes.
    if (r.isEmpty() || r.last() != n) {
      if (!r.contains(n)) r.append(n);
    }
  }
  return r;
}

// Writes the filled group back to the engine's data. It works on the stores and not on the grid,
// so StorePage has to run first, as StoreChanges does.
void TLangEditorData::StoreGroup() {
  TLangCoreData& d = fEngine->Data();
  if (SelectedClient < 0 || SelectedClient >= int(ClientGroups.size())) return;
  if (EditorMode == emClient) {
    for (int i = 0; i < WorkStruct.Count(); ++i) {
      TSimpleStructLine line = WorkStruct.GetSimple(i);
      const bool present = d.DataStruct.Contains(line.LineID);
      // The kept bit serves the editor alone and is removed before storing: status 5 goes back as
      // 1, and descent 0 makes the line the language's own.
      if (line.Changeable & StatusKept) {
        line.Changeable = Word(line.Changeable & ~StatusKept);
        line.Descent = DescentLoaded;
        d.DataStruct.AddLine(line);
      } else if (present) {
        d.DataStruct.DeleteLine(d.DataStruct.Find(line.LineID));
      }
    }
  } else {
    const String name = ClientGroups[size_t(SelectedClient)]->SpanName();
    if (!d.DataLexicon.LexiconExists(name)) d.DataLexicon.NewLexicon(name);
    for (int n = 0; n <= WorkLexicon.MaxIndex(); ++n) {
      if (!WorkLexicon.IsIncluded(n)) continue;
      const String text = WorkLexicon.Get(n);
      // An empty text means that the language has no item of its own: an existing one is removed
      // and nothing is written. StorePage empties unchanged inherited items for this purpose.
      if (!text.isEmpty())
        d.DataLexicon.WriteItem(name, n, text, DescentLoaded);
      else if (d.DataLexicon.IsIncluded(name, n))
        d.DataLexicon.RemoveItem(name, n);
    }
  }
}

// Returns the source text of a page row in its stored, escaped form, or an empty string when there
// is none. Client rows go through SourceIndexes, whereas lexicon rows look up the item number by
// the lexicon's name.
String TLangEditorData::SourceText(int row) const {
  if (row < 0 || row >= SourceIndexes.Count()) return String();
  if (EditorMode == emClient) {
    const int s = SourceIndexes.GetWord(row);
    return s < SourceStruct.Count() ? SourceStruct.GetTranslation(s) : String();
  }
  if (SelectedClient < 0) return String();
  const String name = ClientGroups[size_t(SelectedClient)]->SpanName();
  // Reading a lexicon opens it by name and so is not const, which is why the cast is needed here.
  TLexiconData& lex = const_cast<TLexiconData&>(SourceLexicon);
  const int item = WorkIndexes.GetWord(row);
  return lex.LexiconExists(name) && lex.IsIncluded(name, item) ? lex.ReadItem(name, item)
                                                               : String();
}

// ---- the window ----

struct TLanguageEditor::Impl {
  QTableWidget* Table = nullptr;
  std::unique_ptr<TLangEditorData> Data;
  std::vector<String> Orig;  // the rows' texts as the page was built
  // The group whose page is shown, -1 before the first one. While it is -1, ChooseGroup and
  // StorePage store nothing.
  int Group = -1;
  bool PageIsLexicon = false;
  // Set after a successful save; without it EditorExecute returns an empty name, and closing with
  // changes asks first.
  bool Saved = false;
  // Set once the groups may be shown; MoveObject does nothing before that.
  bool Editing = false;
};

RTL_CLASS_INFO(TLanguageEditor, ui::TForm)
void TLanguageEditor::DescribeClass(rtl::TClassBuilder<TLanguageEditor>& c) {
// The published name is made from the member's own name, so renaming a control here also renames
// it for whatever looks it up by name.
#define FIELD(n) c.Property(#n, &TLanguageEditor::n)
  FIELD(LangFilesPanel);
  FIELD(LangListEditor);
  FIELD(TopPanel);
  FIELD(LRefLangLabel);
  FIELD(LRefLang);
  FIELD(LRefTextLabel);
  FIELD(SourceIcon);
  FIELD(LRefText);
  FIELD(BottomPanel);
  FIELD(GroupLabel);
  FIELD(GroupCombo);
  FIELD(ObjectLabel);
  FIELD(ObjectCombo);
  FIELD(LItem);
  FIELD(ILeft);
  FIELD(IRight);
  FIELD(SidePanel);
  FIELD(LangLabel);
  FIELD(LangEdit);
  FIELD(LangCombo);
  FIELD(ISOTitle);
  FIELD(ISOCombo);
  FIELD(AddLangButton);
  FIELD(FlagImage);
  FIELD(FinishBtn);
  FIELD(FindEdit);
  FIELD(FindBtn);
  FIELD(ImportBtn);
  FIELD(ExportBtn);
  FIELD(CopyPanel);
  FIELD(SaveDialog);
  FIELD(OpenPictureDialog);
#undef FIELD
// Handlers are published by name in the same way and must keep the names under which they are
// looked up.
#define EDMETHOD(n) c.Method(#n, &TLanguageEditor::n)
  EDMETHOD(LangComboChange);
  EDMETHOD(ISOComboChange);
  EDMETHOD(LangEditChange);
  EDMETHOD(AddLangButtonClick);
  EDMETHOD(GroupComboChange);
  EDMETHOD(ObjectComboChange);
  EDMETHOD(ILeftClick);
  EDMETHOD(IRightClick);
  EDMETHOD(FinishBtnClick);
  EDMETHOD(FindBtnClick);
  EDMETHOD(FindEditKeyDown);
  EDMETHOD(LangListEditorKeyDown);
  EDMETHOD(FormKeyDown);
  EDMETHOD(FlagImageMouseDown);
  EDMETHOD(FormCloseQuery);
#undef EDMETHOD
}

// The data object comes first and the controls are used only after InitForm. The table's signals
// are connected with the table itself as context, so the connections end with it.
TLanguageEditor::TLanguageEditor(rtl::TComponent* owner, TLangKitCore* engine)
    : ui::TForm(owner), D(std::make_unique<Impl>()), fEngine(engine) {
  D->Data = std::make_unique<TLangEditorData>(engine);
  LData = D->Data.get();
  InitForm(QStringLiteral("langeditor"));
  LangListEditor->SetOptions(ui::TGridOptions{ui::goFixedVertLine, ui::goFixedHorzLine,
                                              ui::goVertLine, ui::goHorzLine, ui::goEditing});
  D->Table = qobject_cast<QTableWidget*>(LangListEditor->Widget());
  QTableWidget* t = D->Table;
  t->setItemDelegateForColumn(0, new RightDecoration(t));  // owned by the table
  QObject::connect(t, &QTableWidget::itemChanged, t, [this](QTableWidgetItem* item) {
    ui::SafeCall([this, item] {
      // Lets through only changes to a translation cell made by the user: not those made while the
      // grid is being filled, not the name column and not the title row.
      if (!EnableEditEvent || item->column() != 1 || item->row() < 1) return;
      Modified();
      ShowRow(item->row() - 1);
    });
  });
  QObject::connect(t, &QTableWidget::cellClicked, t, [this](int row, int col) {
    ui::SafeCall([this, row, col] {
      // A click on the name cell, where the colour square is, switches the row between its own
      // translation and the source.
      if (col == 0 && row >= 1) ToggleRow(row - 1);
    });
  });
  QObject::connect(t, &QTableWidget::currentCellChanged, t, [this](int row, int, int, int) {
    ui::SafeCall([this, row] {
      if (row >= 1) RowSelected(row - 1);
    });
  });
}

TLanguageEditor::~TLanguageEditor() = default;

// Sets all captions and hints from the editor's own texts. The language label depends on EditMode,
// so that must be set before.
void TLanguageEditor::SetupTexts() {
  const TLangEditorData& L = *LData;
  SetCaption(L.Lex(0));
  LangLabel->SetCaption(L.Lex(EditMode == 0 ? 3 : 4) + u':');
  LRefLangLabel->SetCaption(L.Lex(5) + QStringLiteral(" :"));
  LRefTextLabel->SetCaption(L.Lex(6) + QStringLiteral(" :"));
  LangListEditor->SetCells(0, 0, L.Lex(7));
  LangListEditor->SetCells(1, 0, L.Lex(8));
  LangListEditor->SetHint(L.Lex(30) + u'|');
  GroupLabel->SetCaption(L.Lex(10) + u':');
  ObjectLabel->SetCaption(L.Lex(11) + u':');
  AddLangButton->SetHint(L.Lex(12));
  GroupCombo->SetHint(L.Lex(14));
  ILeft->SetHint(L.Lex(15));
  IRight->SetHint(L.Lex(16));
  FlagImage->SetHint(L.Lex(25));
  ImportBtn->SetHint(L.Lex(45));
  ExportBtn->SetHint(L.Lex(40));
  const String ext = fEngine->LangFileExtension();
  // A bar separates description and mask in a filter, so bars inside the translated text are
  // replaced. With an extension ".ABC" the filter ends in " (*.abc)|*.ABC".
  SaveDialog->SetFilter(ReplaceEveryChar(L.Lex(20), u'|', u';') + QStringLiteral(" (*") +
                        ext.toLower() + QStringLiteral(")|*") + ext);
  SaveDialog->SetTitle(L.Lex(21));
  OpenPictureDialog->SetTitle(L.Lex(26));
  OpenPictureDialog->SetFilter(QStringLiteral("Pictures|*.bmp;*.ico;*.png;*.jpg"));
  FinishBtn->SetCaption(L.Lex(28));
}

// Runs the window modally: mode 0 creates a language, and any other value edits one. Returns the
// language's name, or an empty string if nothing was saved.
String TLanguageEditor::EditorExecute(int eMode) {
  TLangEditorData& L = *LData;
  L.Clear();
  L.EditorMode = emIndexedLexicon;
  EditMode = eMode == 0 ? 0 : 1;
  TLangCoreData& d = fEngine->Data();
  CopyPanel->SetCaption(QStringLiteral("Translations are saved as language files."));
  // In edit mode the list offers the languages to edit; in create mode it offers those that can
  // serve as the source.
  LangCombo->SetItems(EditMode == 1 ? d.EditableLangs : d.Languages);
  ISOCombo->SetItems(ISOCodeEntries());
  ISOCombo->SetItemIndex(-1);
  ISOCombo->SetEnabled(EditMode == 0);
  // A new language starts without a flag, so a picture still held by the engine from an earlier
  // load is not shown for it.
  if (EditMode == 0) fEngine->FlagStream.clear();
  SetupTexts();
  ShowFlag();
  LangModify = false;
  D->Saved = false;
  const ui::TModalResult r = ShowModal();
  // The name has to be copied out before Clear, which empties EditorLang.
  const String result = D->Saved && r == ui::mrOk ? L.EditorLang : String();
  L.Clear();
  return result;
}

void TLanguageEditor::DoShow() {
  ui::TForm::DoShow();
  if (LangCombo->ItemCount() == 1 && LangCombo->ItemIndex() < 0) LangCombo->Select(0);
}

// The groups are loaded last, because ChooseGroup disables the object list again for a lexicon and
// that must not be undone by the lines above.
void TLanguageEditor::EnableEditing(bool enable) {
  LangListEditor->SetEnabled(enable);
  GroupCombo->SetEnabled(enable);
  ObjectCombo->SetEnabled(enable);
  ILeft->SetEnabled(enable);
  IRight->SetEnabled(enable);
  FinishBtn->SetEnabled(enable);
  D->Editing = enable;
  if (enable) LoadGroupsIntoWindow();
}

// In edit mode this opens the language itself, and a failure closes the window. In create mode it
// picks the source language, and a failure only clears the choice so that another can be tried.
void TLanguageEditor::ChooseLanguage(int index) {
  if (index < 0 || index >= LangCombo->ItemCount()) return;
  LangCombo->SetItemIndex(index);
  const String name = LangCombo->SelectedText();
  TLangEditorData& L = *LData;
  TLangCoreData& d = fEngine->Data();
  if (EditMode == 1) {
    if (!L.EditorAction(eaLoadLangForEdit, name)) {
      ui::MessageDlg(L.Lex(17), ui::mtError, {ui::mbOK});
      LangCombo->SetItemIndex(-1);
      SetModalResult(ui::mrCancel);
      Close();
      return;
    }
    const int idx = IndexOfNameIgnoringCase(d.Languages, name);
    String code = d.LangCodes.value(idx);
    // The entries are matched by their beginning, code plus " - ", so that a short code does not
    // match a longer one: "en - " does not fit an entry starting with "en-GB - ". An empty code
    // leaves the list without a selection.
    NormalizeISOCode(code);
    const QStringList entries = ISOCombo->Items();
    int e = -1;
    for (int i = 0; i < entries.size() && !code.isEmpty(); ++i)
      if (entries[i].startsWith(code + QStringLiteral(" - "))) e = i;
    ISOCombo->SetItemIndex(e);
    // The language is fixed from here on, since the stores now hold its data.
    LangCombo->SetEnabled(false);
    // Name and code are set before editing is enabled, because LoadGroups passes both on when
    // deciding about the kit's own lexicon.
    L.EditorLang = d.Languages.value(idx);
    L.EditorISO = code;
    LRefLang->SetCaption(d.CurrentSuperiorLang.Name);
    EnableEditing(true);
  } else {
    if (!L.EditorAction(eaLoadLangForCreate, name)) {
      ui::MessageDlg(L.Lex(17), ui::mtError, {ui::mbOK});
      LangCombo->SetItemIndex(-1);
      return;
    }
    LangLabel->SetCaption(L.Lex(18) + u':');
    LRefLang->SetCaption(d.CurrentSuperiorLang.Name);
    // The list gives way to the edit field, in which the new language's name is entered.
    LangCombo->SetVisible(false);
    LangEdit->SetVisible(true);
  }
}

// Proposes a language name from the ISO entry. It replaces an empty name or the previous proposal,
// but not one the user typed: after a proposal "A" a further choice may put "B", while a typed "C"
// stays.
void TLanguageEditor::ChooseISO(int index) {
  ISOCombo->SetItemIndex(index);
  const String proposed = NameFromISOEntry(ISOCombo->SelectedText());
  if (EditMode == 0 && LangEdit->Visible() && !LangEdit->ReadOnly() &&
      (LangEdit->Text().isEmpty() || LangEdit->Text() == LastNameFromISO)) {
    LastNameFromISO = proposed;
    LangEdit->SetText(proposed);
  }
}

// Fixes the name and file of the new language and opens the editing. Blank names are ignored, and
// a name that differs from a listed one only in case is refused.
void TLanguageEditor::AddLanguage() {
  TLangEditorData& L = *LData;
  TLangCoreData& d = fEngine->Data();
  const String name = rtl::Trim(LangEdit->Text());
  if (name.isEmpty()) return;
  if (IndexOfNameIgnoringCase(d.Languages, name) >= 0) {
    ui::MessageDlg(name + u' ' + L.Lex(19), ui::mtWarning, {ui::mbOK});
    return;
  }
  fEngine->CheckLangsDirectory();
  SaveDialog->SetInitialDir(fEngine->GetLangsDirectory());
  SaveDialog->SetFileName(name + fEngine->LangFileExtension().toLower());
  // Cancelling the file dialog gives up the whole creation, not just the file choice.
  if (!SaveDialog->Execute()) {
    SetModalResult(ui::mrCancel);
    Close();
    return;
  }
  // Only the file's base name is used; SaveLanguage places it in the languages directory and the
  // engine's extension is added again. Just the last suffix is cut, so "a.b.abc" gives "a.b".
  QString base = QFileInfo(SaveDialog->FileName()).completeBaseName();
  if (base.isEmpty()) base = name;
  NewLangFile = base + fEngine->LangFileExtension().toLower();
  LangLabel->SetCaption(L.Lex(4) + u':');
  // Read-only also serves as the sign that the name is settled: ChooseISO and LangEditChange both
  // test it.
  LangEdit->SetReadOnly(true);
  AddLangButton->SetVisible(false);
  L.EditorLang = name;
  L.EditorISO = ISOCombo->ItemIndex() >= 0 ? ISOCombo->SelectedText() : String();
  // Comes after EditorISO is set, as this action reduces it to the plain code.
  L.EditorAction(eaCreateLang, String());
  EnableEditing(true);
  Modified();
}

void TLanguageEditor::LoadGroupsIntoWindow() {
  TLangEditorData& L = *LData;
  L.LoadGroups();
  GroupCombo->SetItems(L.GroupNames());
  // With no current group, ChooseGroup skips storing, so nothing from an earlier page is written
  // into the newly loaded data.
  D->Group = -1;
  if (GroupCombo->ItemCount() > 0) ChooseGroup(0);
}

// The order matters: StoreGroup reads the work stores, which hold the grid's latest texts only
// after StorePage.
void TLanguageEditor::StoreChanges() {
  StorePage();
  LData->StoreGroup();
}

void TLanguageEditor::ChooseGroup(int index) {
  if (index < 0 || index >= GroupCombo->ItemCount()) return;
  // Must happen before D->Group changes and FillGroup empties the work stores, as both storing
  // steps refer to the group being left.
  if (D->Group >= 0) StoreChanges();
  GroupCombo->SetItemIndex(index);
  D->Group = index;
  TLangEditorData& L = *LData;
  L.FillGroup(index);
  D->PageIsLexicon = L.IsLexiconGroup(index);
  if (!D->PageIsLexicon) {
    ObjectCombo->SetItems(L.ObjectNames());
    ObjectCombo->SetEnabled(true);
    ObjectCombo->SetItemIndex(ObjectCombo->ItemCount() > 0 ? 0 : -1);
  } else {
    ObjectCombo->Clear();
    ObjectCombo->SetEnabled(false);
  }
  NewEditorPage();
}

// Switches to another object within the same group. The page is only put into WorkStruct; it
// reaches the engine's data when the group is left or the language is saved.
void TLanguageEditor::ChooseObject(int index) {
  if (D->PageIsLexicon || index < 0 || index >= ObjectCombo->ItemCount()) return;
  StorePage();
  ObjectCombo->SetItemIndex(index);
  NewEditorPage();
}

// Counts from 1, so the second of five objects reads "2 / 5". A lexicon has no objects and shows
// "-/-".
void TLanguageEditor::UpdatePosition() {
  const int n = ObjectCombo->ItemCount();
  const int i = ObjectCombo->ItemIndex();
  LItem->SetCaption(D->PageIsLexicon || n == 0 || i < 0
                        ? QStringLiteral("-/-")
                        : String::number(i + 1) + QStringLiteral(" / ") + String::number(n));
}

void TLanguageEditor::AddEditorRow(const String& propertyName, const String& value) {
  const int row = LangListEditor->RowCount();
  EnableEditEvent = false;
  LangListEditor->SetRowCount(row + 1);
  LangListEditor->SetCells(0, row, propertyName);
  LangListEditor->SetCells(1, row, Unescaped(value));
  EnableEditEvent = true;
}

// Rebuilds the rows for the current object or lexicon. Whatever was typed in the old rows is lost
// here unless StorePage ran before.
void TLanguageEditor::NewEditorPage() {
  TLangEditorData& L = *LData;
  L.WorkIndexes.Clear();
  L.SourceIndexes.Clear();
  D->Orig.clear();
  L.PageFromClient = D->Group;
  QStringList names;
  if (D->PageIsLexicon) {
    for (int n = 0; n <= L.WorkLexicon.MaxIndex(); ++n) {
      if (!L.WorkLexicon.IsIncluded(n)) continue;
      // For a lexicon both lists hold the item number itself; for a client they hold positions in
      // WorkStruct and SourceStruct, which need not be equal.
      L.WorkIndexes.AddWord(Word(n));
      L.SourceIndexes.AddWord(Word(n));
      D->Orig.push_back(L.WorkLexicon.Get(n));
      names.append(QStringLiteral("Item[") + String::number(n) + u']');
    }
  } else {
    const String object = ObjectCombo->SelectedText();
    for (int i = 0; i < L.WorkStruct.Count(); ++i) {
      const String comp = L.WorkStruct.GetComponentName(i);
      if (!object.isEmpty() && comp != object) continue;
      const String key = L.WorkStruct.LineID(i);
      const int s = L.SourceStruct.Contains(key) ? L.SourceStruct.Find(key) : 0;
      L.WorkIndexes.AddWord(Word(i));
      L.SourceIndexes.AddWord(Word(s));
      // Orig records what the row will show, which is the source text if the line is not
      // translated. RowColor compares the cell with it to detect a change.
      const bool translated = (L.WorkStruct.GetChangeable(i) & StatusTranslated) != 0;
      D->Orig.push_back(translated ? L.WorkStruct.GetTranslation(i)
                                   : L.SourceStruct.GetTranslation(s));
      String name = L.WorkStruct.GetPropertyName(i);
      // Without an object to filter by, rows of several components stand together, so the
      // component name is put in front.
      if (object.isEmpty()) name = comp + u'.' + name;
      names.append(name);
    }
  }
  // The grid keeps its title row and at least one row below it.
  EnableEditEvent = false;
  const int n = int(names.size());
  LangListEditor->SetRowCount(1 + std::max(n, 1));
  LangListEditor->SetCells(0, 1, String());
  LangListEditor->SetCells(1, 1, String());
  for (int r = 0; r < n; ++r) {
    LangListEditor->SetCells(0, r + 1, names[r]);
    LangListEditor->SetCells(1, r + 1, Unescaped(D->Orig[size_t(r)]));
  }
  EnableEditEvent = true;
  // Colours come last: they depend on the finished index lists, on Orig and on the cell texts of
  // the row.
  for (int r = 0; r < n; ++r) ShowRow(r);
  UpdatePosition();
  if (n > 0) {
    RowSelected(0);
  } else {
    SelectedRow = -1;
    LRefText->SetCaption(String());
  }
}

// Counts data rows, not grid rows; for an empty page it is 0 although the grid still has its blank
// row.
int TLanguageEditor::RowCount() const { return LData->WorkIndexes.Count(); }

String TLanguageEditor::RowName(int row) const {
  return row >= 0 && row < RowCount() ? LangListEditor->Cells(0, row + 1) : String();
}

String TLanguageEditor::RowText(int row) const {
  return row >= 0 && row < RowCount() ? LangListEditor->Cells(1, row + 1) : String();
}

// Gives the cell's text in the form in which texts are stored, so callers can compare it directly
// with Orig and the source. RowText gives it as displayed.
String TLanguageEditor::GetEditorRow(int row) const { return CleanCellText(RowText(row), true); }

bool TLanguageEditor::RowTranslated(int row) const {
  if (row < 0 || row >= RowCount()) return false;
  // Lexicon items carry no status bits, so they count as translated and stay editable.
  if (D->PageIsLexicon) return true;
  return (LData->WorkStruct.GetChangeable(LData->WorkIndexes.GetWord(row)) & StatusTranslated) != 0;
}

String TLanguageEditor::SourceOf(int row) const { return LData->SourceText(row); }

// Derives the row's state from the text now in the cell, not from the stored one. With descent 2,
// a text equal to the source and unchanged gives cSource; typed over with something else it gives
// cTranslated. The order of the tests matters, as a row may meet several of them.
TRowColor TLanguageEditor::RowColor(int row) {
  TLangEditorData& L = *LData;
  if (row < 0 || row >= RowCount() || L.PageFromClient != D->Group) return cInvalid3;
  const String text = GetEditorRow(row);
  const String src = SourceOf(row);
  Word descent, status;
  if (D->PageIsLexicon) {
    descent = L.WorkLexicon.GetLangDescent(L.WorkIndexes.GetWord(row));
    status = StatusTranslated;
  } else {
    const int w = L.WorkIndexes.GetWord(row);
    descent = L.WorkStruct.GetDescent(w);
    status = L.WorkStruct.GetChangeable(w);
    if (status & StatusObsolete) {
      if (text != D->Orig[size_t(row)]) return cRestored;
      L.WorkStruct.SetChangeable(w, Word(status & ~StatusObsolete));
      return cTranslated;
    }
  }
  // Tested before the text is looked at, because an untranslated row shows the source text and
  // would otherwise be judged by it.
  if (!(status & StatusTranslated)) return cKeepSource;
  const bool global = (descent & DescentGlobal) != 0;
  const int dn = descent & 0xFF;
  const bool changed = text != D->Orig[size_t(row)];
  // Empty because the user or the language's own file made it so is a cancelled translation; an
  // unchanged, inherited empty text is shown as invalid.
  if (text.isEmpty()) {
    if (dn == DescentLoaded || changed) return global ? cGlobalRemoved : cCancel;
    return global ? cInvalid2 : cInvalid1;
  }
  // An unchanged inherited text equal to the source needs its own colour. A line from the
  // language's own file does not get here even when the texts match, since it was translated on
  // purpose.
  if (dn != DescentLoaded && !changed && text == src) {
    if (dn == DescentDesign) return cInternal;
    return global ? cGlobalSource : cSource;
  }
  if (src.isEmpty()) return cNoSource;
  return global ? cGlobal : cTranslated;
}

String TLanguageEditor::RowHint(int row) {
  const TRowColor c = RowColor(row);
  for (const ColorHint& h : kHints)
    if (h.Color == c) return LData->Lex(h.Text);
  return String();
}

// Judges where the source text comes from. Design descent is tested before the global bit, so
// 0x1FF still gives cInternal.
TRowColor TLanguageEditor::SourceColor(int row) const {
  const TLangEditorData& L = *LData;
  if (row < 0 || row >= RowCount()) return cInternal;
  Word descent, status = StatusTranslated;
  if (D->PageIsLexicon) {
    TLexiconData& lex = const_cast<TLexiconData&>(L.SourceLexicon);
    const String name = L.ClientGroups[size_t(D->Group)]->SpanName();
    descent = DescentDesign;
    lex.ReadItem(name, L.WorkIndexes.GetWord(row), descent);
  } else {
    const int s = L.SourceIndexes.GetWord(row);
    descent = L.SourceStruct.GetDescent(s);
    status = L.SourceStruct.GetChangeable(s);
  }
  if ((descent & 0xFF) == DescentDesign) return cInternal;
  if (descent & DescentGlobal) return cGlobalSource;
  if (!(status & StatusTranslated)) return cKeepSource;
  return cSource;
}

// Renews a row's colour square, hints and editability after its text or status has changed.
void TLanguageEditor::ShowRow(int row) {
  if (row < 0 || row >= RowCount()) return;
  QTableWidgetItem* name = D->Table->item(row + 1, 0);
  QTableWidgetItem* text = D->Table->item(row + 1, 1);
  // A cell may have no item yet; writing its text back creates one to carry the decoration and
  // flags.
  if (name == nullptr || text == nullptr) {
    EnableEditEvent = false;
    LangListEditor->SetCells(0, row + 1, LangListEditor->Cells(0, row + 1));
    LangListEditor->SetCells(1, row + 1, LangListEditor->Cells(1, row + 1));
    EnableEditEvent = true;
    name = D->Table->item(row + 1, 0);
    text = D->Table->item(row + 1, 1);
  }
  const TRowColor c = RowColor(row);
  QPixmap square(10, 10);
  square.fill(QColor(c.R, c.G, c.B));
  // Setting data, hints or flags makes the table report a changed item. Without this the handler
  // would take it for an edit, set LangModify and call ShowRow again.
  EnableEditEvent = false;
  name->setData(Qt::DecorationRole, square);
  const String hint = RowHint(row);
  name->setToolTip(hint);
  text->setToolTip(hint);
  Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  // An untranslated row shows the source text, which must not be typed over; ToggleRow makes the
  // row editable.
  if (RowTranslated(row)) f |= Qt::ItemIsEditable;
  text->setFlags(f);
  EnableEditEvent = true;
}

void TLanguageEditor::RowSelected(int row) {
  if (row < 0 || row >= RowCount()) return;
  SelectedRow = row;
  LRefText->SetCaption(Unescaped(SourceOf(row)));
  const TRowColor c = SourceColor(row);
  // TColor has red in the lowest byte: cSource, 212, 255, 40, becomes 0x28FFD4.
  SourceIcon->Brush()->SetColor(gfx::TColor(c.R | (c.G << 8) | (c.B << 16)));
  // Moving the current cell calls this method again through the table's signal; the comparison
  // stops the second call from doing it once more.
  if (D->Table->currentRow() != row + 1) D->Table->setCurrentCell(row + 1, 1);
}

// Takes the rows' texts into the work stores and decides for each whether it belongs to the
// language itself. The first test skips a page that was not built from the current group.
void TLanguageEditor::StorePage() {
  TLangEditorData& L = *LData;
  if (L.PageFromClient != D->Group || D->Group < 0) return;
  for (int r = 0; r < RowCount(); ++r) {
    const String text = GetEditorRow(r);
    const String src = SourceOf(r);
    if (D->PageIsLexicon) {
      const int n = L.WorkIndexes.GetWord(r);
      const Word descent = L.WorkLexicon.GetLangDescent(n);
      // An inherited item left equal to the source is written empty, so StoreGroup does not save
      // it. With descent 3 and a changed text it is written with descent 0 and becomes the
      // language's own.
      const bool inheritedSame = (descent & 0xFF) != DescentLoaded && text == src;
      L.WorkLexicon.Write(n, inheritedSame ? String() : text,
                          inheritedSame ? descent : DescentLoaded);
      continue;
    }
    const int w = L.WorkIndexes.GetWord(r);
    const int s = L.SourceIndexes.GetWord(r);
    const Word status = L.WorkStruct.GetChangeable(w);
    const Word descent = L.WorkStruct.GetDescent(w);
    const bool translated = (status & StatusTranslated) != 0;
    const bool srcTranslated = (L.SourceStruct.GetChangeable(s) & StatusTranslated) != 0;
    const bool global = (descent & DescentGlobal) != 0;
    // An untranslated row shows the source text; its own translation stays.
    const String rowText = translated ? text : L.WorkStruct.GetTranslation(w);
    // A line is kept if it was the language's own, if its text differs from the source, or if it
    // is translated where the source is not, or the reverse.
    bool keep = (descent & 0xFF) == DescentLoaded || (translated && text != src) ||
                translated != srcTranslated;
    // An empty line is not kept, whatever the test above says, so StoreGroup deletes it from the
    // engine's data.
    if (rowText.isEmpty() || global) keep = false;
    L.WorkStruct.SetChangeable(w, Word(keep ? (status | StatusKept) : (status & ~StatusKept)));
    if (!global) L.WorkStruct.SetTranslation(w, rowText);
  }
}

// Goes through the table's item, so the change signal sets LangModify and recolours the row just
// as typing does.
void TLanguageEditor::EditRow(int row, const String& text) {
  if (row < 0 || row >= RowCount() || !RowTranslated(row)) return;
  D->Table->item(row + 1, 1)->setText(text);
}

// Switches a client line between its own translation and the source by flipping StatusTranslated,
// for example 5 to 4 and back to 5. Lexicon rows cannot be switched.
void TLanguageEditor::ToggleRow(int row) {
  TLangEditorData& L = *LData;
  if (D->PageIsLexicon || row < 0 || row >= RowCount()) return;
  const int w = L.WorkIndexes.GetWord(row);
  const Word status = L.WorkStruct.GetChangeable(w);
  String shown;
  if (status & StatusTranslated) {
    // The typed text is saved before the cell shows the source, so switching back brings it up
    // again.
    L.WorkStruct.SetTranslation(w, GetEditorRow(row));
    L.WorkStruct.SetChangeable(w, Word(status & ~StatusTranslated));
    shown = SourceOf(row);
  } else {
    L.WorkStruct.SetChangeable(w, Word(status | StatusTranslated));
    shown = L.WorkStruct.GetTranslation(w);
    // With no translation of its own the row starts from the source text, ready to be changed.
    if (shown.isEmpty()) shown = SourceOf(row);
  }
  EnableEditEvent = false;
  LangListEditor->SetCells(1, row + 1, Unescaped(shown));
  EnableEditEvent = true;
  // The cell was written with the edit event off, so marking the change and recolouring have to be
  // done here.
  Modified();
  ShowRow(row);
}

// Looks for a row still to be done: an inherited text that is empty or equals the source, or an
// obsolete line. It reads the cells, so a row just typed over no longer counts.
bool TLanguageEditor::PageHasUntranslated() const {
  const TLangEditorData& L = *LData;
  for (int r = 0; r < RowCount(); ++r) {
    const String text = GetEditorRow(r);
    const String src = SourceOf(r);
    if (D->PageIsLexicon) {
      const Word descent = L.WorkLexicon.GetLangDescent(L.WorkIndexes.GetWord(r));
      if ((descent & 0xFF) != DescentLoaded && (text.isEmpty() || text == src)) return true;
      continue;
    }
    const int w = L.WorkIndexes.GetWord(r);
    const Word status = L.WorkStruct.GetChangeable(w);
    // A row set to use the source is a decision already made and does not count as open.
    if (!(status & StatusTranslated)) continue;
    if (status & StatusObsolete) return true;
    if ((L.WorkStruct.GetDescent(w) & 0xFF) != DescentLoaded && (text.isEmpty() || text == src))
      return true;
  }
  return false;
}

// Steps to the neighbouring object or, at the end of a group, the neighbouring group; step is 1 or
// -1. With untranslated set it goes on until a page has something open, starting with the next
// page and not the current one.
void TLanguageEditor::MoveObject(int step, bool untranslated) {
  if (!D->Editing) return;
  const int startGroup = D->Group, startObject = ObjectCombo->ItemIndex();
  auto advance = [&]() -> bool {
    const int objects = D->PageIsLexicon ? 0 : ObjectCombo->ItemCount();
    const int o = ObjectCombo->ItemIndex() + step;
    if (!D->PageIsLexicon && o >= 0 && o < objects) {
      ChooseObject(o);
      return true;
    }
    const int g = D->Group + step;
    if (g < 0 || g >= GroupCombo->ItemCount()) return false;
    ChooseGroup(g);
    // Going backwards enters a group at its last object, so the steps mirror those going forwards.
    if (step < 0 && !D->PageIsLexicon && ObjectCombo->ItemCount() > 1)
      ChooseObject(ObjectCombo->ItemCount() - 1);
    return true;
  };
  if (!untranslated) {
    advance();
    return;
  }
  // Each step goes through ChooseObject or ChooseGroup and so stores the page it leaves.
  while (advance())
    if (PageHasUntranslated()) return;
  ui::MessageDlg(LData->Lex(23), ui::mtInformation, {ui::mbOK});
  // Nothing open was found up to the end, so the view returns to where it started, group first,
  // since the object index refers to that group.
  ChooseGroup(startGroup);
  if (startObject >= 0) ChooseObject(startObject);
}

// Searches the rows of the current page for the text in FindEdit, selects the first hit and beeps
// if there is none. An empty search text or page just returns false.
bool TLanguageEditor::Search(TEditorSearchMode mode) {
  TLangEditorData& L = *LData;
  const String typed = FindEdit->Text();
  if (typed.isEmpty() || RowCount() == 0) return false;
  const String lower = typed.toLower();
  int start = SelectedRow < 0 ? 0 : SelectedRow + 1;
  // A new text is tried on the selected row too, while repeating the same text starts one row
  // further, so that the search moves on.
  if (typed != L.LastSearch) start = std::max(SelectedRow, 0);
  L.LastSearch = typed;
  const bool designSource =
      rtl::AnsiSameText(fEngine->Data().CurrentSuperiorLang.Name, fEngine->DesignLanguageName());
  auto find = [&](const String& in) -> int {
    int p = in.indexOf(typed);
    // The text is first sought exactly as typed, then without regard to case.
    if (p < 0) p = in.toLower().indexOf(lower);
    return p;
  };
  const int n = RowCount();
  for (int k = 0; k < n; ++k) {
    // Wraps round so that each row is tried once: with five rows and start 3 the order is 3, 4, 0,
    // 1, 2.
    const int r = (start + k) % n;
    const String text = RowText(r);
    int p = find(text);
    bool hit = p >= 0;
    if (!hit && mode.Contains(seSource)) hit = find(Unescaped(SourceOf(r))) >= 0;
    if (!hit && mode.Contains(seOriginal) && (designSource || !mode.Contains(seSource))) {
      const int item = D->PageIsLexicon ? L.WorkIndexes.GetWord(r) : L.WorkIndexes.GetWord(r);
      hit = find(Unescaped(L.DesignedList.Get(item))) >= 0;
    }
    if (hit) {
      RowSelected(r);
      // p is a position in the displayed text only. A hit in the source or design text selects the
      // row but opens no editor, as there is nothing to mark in the cell.
      if (p >= 0 && RowTranslated(r)) EditorSelect(r, p, 1, int(typed.size()));
      return true;
    }
  }
  ui::Beep();
  return false;
}

bool TLanguageEditor::EditorOpened() const { return OpenCellEditor(D->Table) != nullptr; }

void TLanguageEditor::EditorSelect(int row, int start, int column, int length) {
  if (row < 0 || row >= RowCount()) return;
  QTableWidgetItem* item = D->Table->item(row + 1, column);
  if (item == nullptr || !(item->flags() & Qt::ItemIsEditable)) return;
  D->Table->setCurrentItem(item);
  // The editor exists only after this call, so it is looked up afterwards to set the selection.
  D->Table->editItem(item);
  if (QLineEdit* editor = OpenCellEditor(D->Table)) editor->setSelection(start, length);
}

void TLanguageEditor::Modified() { LangModify = true; }

// A missing or unreadable picture empties the image, so the flag of an earlier language does not
// stay on show.
void TLanguageEditor::ShowFlag() {
  QImage img;
  if (!fEngine->FlagStream.isEmpty() && LoadFlagPicture(fEngine->FlagStream, img)) {
    gfx::TBitmap bmp;
    bmp.FromImage(img);
    FlagImage->Picture()->SetGraphic(&bmp);
  } else {
    FlagImage->Picture()->SetGraphic(nullptr);
  }
}

void TLanguageEditor::LoadFlag() {
  if (!OpenPictureDialog->Execute()) return;
  QFile f(OpenPictureDialog->FileName());
  // The size is checked before reading, so an oversized file is not taken into memory.
  if (!f.open(QIODevice::ReadOnly) || f.size() > MaxLanguageFileSize) return;
  const QByteArray bytes = NormalizeFlagPicture(f.readAll());
  // A file that yields no picture leaves the current flag as it is.
  if (bytes.isEmpty()) {
    ui::Beep();
    return;
  }
  fEngine->FlagStream = bytes;
  ShowFlag();
  Modified();
}

void TLanguageEditor::RemoveFlag() {
  if (ui::MessageDlg(LData->Lex(27), ui::mtConfirmation, {ui::mbYes, ui::mbNo}) != ui::mrYes)
    return;
  fEngine->FlagStream.clear();
  ShowFlag();
  Modified();
}

bool TLanguageEditor::SaveLanguage() {
  TLangEditorData& L = *LData;
  // A cell still being typed in counts.
  if (QLineEdit* editor = OpenCellEditor(D->Table))
    QMetaObject::invokeMethod(D->Table, "commitData", Qt::DirectConnection,
                              Q_ARG(QWidget*, editor));
  // Runs after the open cell has been committed, because StorePage reads the grid and would
  // otherwise miss the text being typed.
  StoreChanges();
  String iso = ISOCombo->SelectedText();
  // With no entry chosen, EditorISO keeps the code it already has.
  if (!iso.isEmpty()) {
    NormalizeISOCode(iso);
    L.EditorISO = iso;
  }
  // An edited language goes back to its own file, a new one to the name settled in AddLanguage.
  const String file = EditMode == 1 ? fEngine->GetLanguageFile(L.EditorLang)
                                    : QDir(fEngine->GetLangsDirectory()).filePath(NewLangFile);
  if (!L.EditorAction(eaSaveLang, file)) {
    ui::MessageDlg(L.Lex(22), ui::mtError, {ui::mbOK});
    return false;
  }
  return true;
}

// ---- handlers ----

void TLanguageEditor::LangComboChange(rtl::TObject*) { ChooseLanguage(LangCombo->ItemIndex()); }
void TLanguageEditor::ISOComboChange(rtl::TObject*) { ChooseISO(ISOCombo->ItemIndex()); }
void TLanguageEditor::LangEditChange(rtl::TObject*) {
  // The button appears from three characters on, blanks at the ends not counted: "ab " is too
  // short and "abc" is enough.
  AddLangButton->SetVisible(!LangEdit->ReadOnly() && rtl::Trim(LangEdit->Text()).size() > 2);
}
void TLanguageEditor::AddLangButtonClick(rtl::TObject*) { AddLanguage(); }
void TLanguageEditor::GroupComboChange(rtl::TObject*) { ChooseGroup(GroupCombo->ItemIndex()); }
void TLanguageEditor::ObjectComboChange(rtl::TObject*) {
  // The rows shown are still the previous object's.
  StorePage();
  // The list has already moved on, but StorePage works by the page's index lists and so still
  // stored the right rows.
  NewEditorPage();
}
void TLanguageEditor::ILeftClick(rtl::TObject*) {
  // With Shift held the button goes to the next page with something untranslated instead of the
  // very next one.
  MoveObject(-1, KeyboardShift().Contains(ui::ssShift));
}
void TLanguageEditor::IRightClick(rtl::TObject*) {
  MoveObject(1, KeyboardShift().Contains(ui::ssShift));
}
void TLanguageEditor::FinishBtnClick(rtl::TObject*) {
  if (!SaveLanguage()) return;
  // A failed save leaves the window open with the work intact. Saved is set before the window
  // closes so that FormCloseQuery does not ask about changes.
  D->Saved = true;
  SetModalResult(ui::mrOk);
}
void TLanguageEditor::FindBtnClick(rtl::TObject*) {
  const ui::TShiftState s = KeyboardShift();
  TEditorSearchMode mode{seItem};
  // Ctrl adds the source texts to the search and Shift asks for the design texts; the key handlers
  // below use the same scheme.
  if (s.Contains(ui::ssCtrl)) mode.Include(seSource);
  if (s.Contains(ui::ssShift)) mode.Include(seOriginal);
  Search(mode);
}
void TLanguageEditor::FindEditKeyDown(rtl::TObject* Sender, rtl::Word& Key, ui::TShiftState Shift) {
  if (Key == VK_RETURN) {
    TEditorSearchMode mode{seItem};
    if (Shift.Contains(ui::ssCtrl)) mode.Include(seSource);
    if (Shift.Contains(ui::ssShift)) mode.Include(seOriginal);
    Search(mode);
    // A key set to 0 counts as handled. Other keys go on to FormKeyDown, so F3 and Ctrl+F work
    // from inside the field as well.
    Key = 0;
    return;
  }
  FormKeyDown(Sender, Key, Shift);
}
void TLanguageEditor::LangListEditorKeyDown(rtl::TObject* Sender, rtl::Word& Key,
                                            ui::TShiftState Shift) {
  // The table counts its title row, so one is taken off to get the data row.
  const int row = D->Table->currentRow() - 1;
  if (Key == VK_LEFT && Shift.Contains(ui::ssCtrl)) {
    ToggleRow(row);
    Key = 0;
  } else if (Key == VK_UP && row == 0) {
    MoveObject(-1, Shift.Contains(ui::ssShift));
    Key = 0;
  } else if (Key == VK_DOWN && row == RowCount() - 1) {
    MoveObject(1, Shift.Contains(ui::ssShift));
    Key = 0;
  } else {
    FormKeyDown(Sender, Key, Shift);
  }
}
void TLanguageEditor::FormKeyDown(rtl::TObject*, rtl::Word& Key, ui::TShiftState Shift) {
  if (Key == VK_F3) {
    TEditorSearchMode mode{seItem};
    if (Shift.Contains(ui::ssCtrl)) mode.Include(seSource);
    if (Shift.Contains(ui::ssShift)) mode.Include(seOriginal);
    Search(mode);
    Key = 0;
  } else if (Key == VK_F && Shift.Contains(ui::ssCtrl)) {
    if (FindEdit->CanFocus()) FindEdit->SetFocus();
    Key = 0;
  }
}
void TLanguageEditor::FlagImageMouseDown(rtl::TObject*, ui::TMouseButton Button, ui::TShiftState,
                                         int, int) {
  if (Button == ui::mbLeft) LoadFlag();
  if (Button == ui::mbRight) RemoveFlag();
}
void TLanguageEditor::FormCloseQuery(rtl::TObject*, bool& CanClose) {
  // Returning early leaves CanClose as the caller set it; the question comes only when there are
  // unsaved changes.
  if (D->Saved || !LangModify) return;
  CanClose = ui::MessageDlg(LData->Lex(24), ui::mtConfirmation, {ui::mbYes, ui::mbNo}) == ui::mrYes;
}

// ---- the engine's entry ----

String TLangKitEngine::RunLanguageEditor(bool createMode) {
  RegisterLangKitClasses();
  // The window gets no owner, so the smart pointer alone ends its life, through the form deleter,
  // even if the run raises an exception.
  std::unique_ptr<TLanguageEditor, ui::TFormDeleter> editor(new TLanguageEditor(nullptr, this));
  return editor->EditorExecute(createMode ? 0 : 1);
}

}  // namespace localisation
