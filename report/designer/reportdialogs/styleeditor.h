// The style editor: the report's named styles listed, added, renamed and
// deleted, each style's fill, font with its colour and character set and
// frame edited with the flags that say which of them it applies, a sample
// drawn as a text object takes the style, and style files loaded and
// saved. It works on a copy that replaces the report's styles only on OK.
#pragma once

#include <functional>
#include <memory>

#include "platform/ui/uifwd.h"
#include "report/model/modelfwd.h"
#include "report/widgets/baseform.h"

namespace rpt {

class TrptColorComboBox;
class TrptReport;

// The fill and frame editors the style editor opens on a copy (the
// designer's fill and frame editors unless replaced); true when the user
// pressed OK. The fill editor may give back a fill of another kind.
using TrptStyleFillEditor =
    std::function<bool(rtl::TComponent* owner, std::unique_ptr<TrptCustomFill>& fill)>;
using TrptStyleFrameEditor = std::function<bool(rtl::TComponent* owner, TrptFrame& frame)>;
void rptSetStyleFillEditor(TrptStyleFillEditor editor);
void rptSetStyleFrameEditor(TrptStyleFrameEditor editor);

class TrptStyleEditorForm : public TrptBaseForm {
  RTL_CLASS(TrptStyleEditorForm)
 public:
  TrptStyleEditorForm(rtl::TComponent* owner, TrptReport* report);
  ~TrptStyleEditorForm() override;

  // The working copy and its selected style (none when the set is empty).
  TrptStyles* Styles() const { return FStyles.get(); }
  TrptStyleItem* SelectedStyle() const;
  // Lists the styles, selecting the one at `index` (the last one past the
  // end).
  void ListStyles(int index);
  // The working set replaced by a style file / written to one, its
  // extension made ".rs3".
  void LoadStyles(const String& fileName);
  void SaveStyles(const String& fileName);
  // Where the file dialogs start (the designer component's folders).
  String OpenDir;
  String SaveDir;

  // ---- commands
  void AddBClick(rtl::TObject* sender);
  void DeleteBClick(rtl::TObject* sender);
  void EditBClick(rtl::TObject* sender);
  void LoadBClick(rtl::TObject* sender);
  void SaveBClick(rtl::TObject* sender);
  void OkBClick(rtl::TObject* sender);
  void CancelBClick(rtl::TObject* sender);
  // "Color...", "Font..." and "Frame..." by their tags 2, 3 and 4.
  void ColorBClick(rtl::TObject* sender);
  void DefCBClick(rtl::TObject* sender);
  void ApplyCBClick(rtl::TObject* sender);
  void FontColorChanged(rtl::TObject* sender);
  void StylesTVChange(rtl::TObject* sender, ui::TTreeNode* node);
  void StylesTVEdited(rtl::TObject* sender, ui::TTreeNode* node, String& text);
  void PaintBoxPaint(rtl::TObject* sender);
  void FormKeyDown(rtl::TObject* sender, rtl::Word& key, ui::TShiftState shift);
  void FormShow(rtl::TObject* sender);

  ui::TToolBar* ToolBar = nullptr;
  ui::TToolButton* AddB = nullptr;
  ui::TToolButton* DeleteB = nullptr;
  ui::TToolButton* EditB = nullptr;
  ui::TToolButton* LoadB = nullptr;
  ui::TToolButton* SaveB = nullptr;
  ui::TToolButton* CancelB = nullptr;
  ui::TToolButton* OkB = nullptr;
  ui::TTreeView* StylesTV = nullptr;
  ui::TPaintBox* PaintBox = nullptr;
  ui::TButton* ColorB = nullptr;
  ui::TButton* FontB = nullptr;
  ui::TButton* FrameB = nullptr;
  ui::TCheckBox* DefCB = nullptr;
  ui::TCheckBox* ApplyFillCB = nullptr;
  ui::TCheckBox* ApplyFontCB = nullptr;
  ui::TCheckBox* ApplyFrameCB = nullptr;
  TrptColorComboBox* FontColorCB = nullptr;

 protected:
  void UpdateResouces() override;

 private:
  void UpdateControls();
  // Empties the list before the styles it shows change.
  void ClearList();

  TrptReport* FReport;
  std::unique_ptr<TrptStyles> FStyles;
  bool FIsLocked = false;
  bool FListing = false;
};

}  // namespace rpt
