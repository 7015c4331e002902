// The in-place editors of report objects, for the preview and the
// designer: copying and pasting a memo's text (several memos as a table)
// and a picture through the clipboard, typing a memo's text over the
// object, picking a data field from a drop-down button or dropping fields
// of the data tree onto an object or a band, and a panel of switches drawn
// over an object. rptRegisterInPlaceEditors puts them into the registry
// that the windows make their editors from.
#pragma once

#include <memory>

#include "platform/graphics/color.h"
#include "platform/graphics/types.h"
#include "platform/ui/uifwd.h"
#include "report/model/editors.h"
#include "report/model/modelfwd.h"

namespace rpt {

class TrptPopupForm;
class TrptSwitchButtonsPanel;

// Registers the editors for memos, pictures and master data bands. Once;
// later calls do nothing while the registry lives.
void rptRegisterInPlaceEditors();

// The window control an editor puts its own controls on: the control whose
// client coordinates the object events carry (a preview's page workspace,
// a designer's workspace).
ui::TWinControl* rptInPlaceEditorHost(rtl::TComponent* owner);

// ------------------------------------------------------ copy and paste ---

// Copies several selected memos as one table: cells separated by TAB,
// rows by CR LF; pastes such a table back into them.
class TrptInPlaceBaseCopyPasteEditor : public TrptInPlaceEditor {
 public:
  using TrptInPlaceEditor::TrptInPlaceEditor;
  void CopyGoupContent(TrptComponent* copyFrom, TrptInteractiveEventsParams& eventParams,
                       rtl::TMemoryStream* buffer, TrptCopyPasteType copyAs) override;
  void PasteGoupContent(TrptComponent* pasteTo, TrptInteractiveEventsParams& eventParams,
                        rtl::TMemoryStream* buffer, TrptCopyPasteType pasteAs) override;
};

// A memo's text as clipboard text.
class TrptInPlaceMemoCopyPasteEditor : public TrptInPlaceBaseCopyPasteEditor {
 public:
  using TrptInPlaceBaseCopyPasteEditor::TrptInPlaceBaseCopyPasteEditor;
  void CopyContent(TrptComponent* copyFrom, TrptInteractiveEventsParams& eventParams,
                   rtl::TMemoryStream* buffer, TrptCopyPasteType copyAs) override;
  void PasteContent(TrptComponent* pasteTo, TrptInteractiveEventsParams& eventParams,
                    rtl::TMemoryStream* buffer, TrptCopyPasteType pasteAs) override;
  bool IsPasteAvailable(TrptComponent* pasteTo, TrptInteractiveEventsParams& eventParams,
                        TrptCopyPasteType pasteAs) override;
  TrptCopyPasteType DefaultContentType() override { return cptText; }
};

// A picture view's picture as a clipboard picture.
class TrptInPlacePictureCopyPasteEditor : public TrptInPlaceEditor {
 public:
  using TrptInPlaceEditor::TrptInPlaceEditor;
  void CopyContent(TrptComponent* copyFrom, TrptInteractiveEventsParams& eventParams,
                   rtl::TMemoryStream* buffer, TrptCopyPasteType copyAs) override;
  void PasteContent(TrptComponent* pasteTo, TrptInteractiveEventsParams& eventParams,
                    rtl::TMemoryStream* buffer, TrptCopyPasteType pasteAs) override;
  bool IsPasteAvailable(TrptComponent* pasteTo, TrptInteractiveEventsParams& eventParams,
                        TrptCopyPasteType pasteAs) override;
  TrptCopyPasteType DefaultContentType() override { return cptImage; }
};

// --------------------------------------------------------- text editor ---

// An edit control over the object: Alt+click in the preview (unless the
// object may not be edited there) or a click with the designer's text
// tool opens it; leaving it or Ctrl+Enter keeps the typed text, Escape
// drops it.
class TrptInPlaceMemoEditorBase : public TrptInPlaceEditor {
 public:
  TrptInPlaceMemoEditorBase(const rtl::TClassInfo* classRef, rtl::TComponent* owner);
  ~TrptInPlaceMemoEditorBase() override;

  bool HasCustomEditor() override { return true; }
  void EditInPlace(rtl::TComponent* parent, const TrptRect& rect) override;
  bool EditInPlaceDone() override;
  bool DoMouseUp(int x, int y, TrptMouseButton button, TrptShiftState shift,
                 TrptInteractiveEventsParams& eventParams) override;
  bool DoMouseWheel(TrptShiftState shift, int wheelDelta, int mouseX, int mouseY,
                    TrptInteractiveEventsParams& eventParams) override;
  void FinalizeUI(TrptInteractiveEventsParams& eventParams) override;

  // The edit control (made by CreateEditControl).
  ui::TMemo* InPlaceMemo() const { return FInPlaceMemo.get(); }
  bool Editing() const;

 protected:
  virtual void FillEditControl() = 0;
  virtual void ApplyEditControl() = 0;
  virtual void CreateEditControl() = 0;
  // Takes the new control and wires its keys, change and exit.
  void SetEditControl(std::unique_ptr<ui::TMemo> control);
  // Keeps a changed text (unless `discard`) and hides the control.
  void Finish(bool discard);

  std::unique_ptr<ui::TMemo> FInPlaceMemo;
  bool FEdited = false;
  bool FChanged = false;
  bool FFilling = false;
  bool FFinishing = false;
};

class TrptInPlaceTextEditorBase : public TrptInPlaceMemoEditorBase {
 public:
  TrptInPlaceTextEditorBase(const rtl::TClassInfo* classRef, rtl::TComponent* owner);

 protected:
  void CreateEditControl() override;
};

class TrptInPlaceMemoEditor : public TrptInPlaceTextEditorBase {
 public:
  using TrptInPlaceTextEditorBase::TrptInPlaceTextEditorBase;

 protected:
  void FillEditControl() override;
  void ApplyEditControl() override;
};

// ------------------------------------------------------ data field editor ---

// A drop-down button at the top right of an object inside a data band with
// a dataset lists the dataset's fields; the chosen one binds the object
// (and the selected objects of its class). Fields dragged from the
// designer's data tree bind the object or become expressions in a memo.
class TrptInPlaceDataFiledEditor : public TrptInPlaceEditor {
 public:
  using TrptInPlaceEditor::TrptInPlaceEditor;
  ~TrptInPlaceDataFiledEditor() override;

  void InitializeUI(TrptInteractiveEventsParams& eventParams) override;
  void FinalizeUI(TrptInteractiveEventsParams& eventParams) override;
  void DrawCustomEditor(gfx::TCanvas* canvas, const TrptRect& rect) override;
  bool DoMouseDown(int x, int y, TrptMouseButton button, TrptShiftState shift,
                   TrptInteractiveEventsParams& eventParams) override;
  bool DoMouseMove(int x, int y, TrptShiftState shift,
                   TrptInteractiveEventsParams& eventParams) override {
    return false;
  }
  bool DoCustomDragOver(rtl::TObject* source, int x, int y, TrptDragState state, bool& accept,
                        TrptInteractiveEventsParams& eventParams) override;
  bool DoCustomDragDrop(rtl::TObject* source, int x, int y,
                        TrptInteractiveEventsParams& eventParams) override;

  // The side of the drop-down button at the editor's device PPI.
  int ButtonSize() const;
  // Opens the field list when (x, y) lies on the button; `parent` hosts it.
  void ShowPopup(rtl::TComponent* parent, const TrptRect& rect, int x, int y);
  bool PopupVisible() const { return FPopupForm != nullptr; }
  ui::TListBox* ListBox() const { return FListBox; }
  TrptPopupForm* PopupForm() const { return FPopupForm; }
  bool ButtonShown() const { return FDrawDropDown; }
  bool DragHighlight() const { return FDRawDragDrop; }

 private:
  TrptDataSet* BandDataSet() const;
  void ItemChosen();
  void PopupDestroyed();

  TrptPopupForm* FPopupForm = nullptr;
  ui::TListBox* FListBox = nullptr;
  bool FDrawDropDown = false;
  bool FDrawButton = false;
  bool FDRawDragDrop = false;
  TrptRect FRect{};
  bool FModified = false;
  TrptDataSet* FPopupDataSet = nullptr;
};

// What the band editor hands to one of its objects: the data tree and the
// one node (by its place among the tree's selected nodes) to drop there.
class TrptDropFieldEvent : public rtl::TObject {
 public:
  TrptDropFieldEvent(ui::TTreeView* tree, int nodeIndex) : Tree(tree), NodeIndex(nodeIndex) {}
  ui::TTreeView* Tree;
  int NodeIndex;
};

// Fields dropped on a master data band's caption go to its objects: the
// n-th selected field to the object whose IndexTag is n.
class TrptInPlaceBandEditor : public TrptInPlaceEditor {
 public:
  using TrptInPlaceEditor::TrptInPlaceEditor;
  void FinalizeUI(TrptInteractiveEventsParams& eventParams) override;
  void DrawCustomEditor(gfx::TCanvas* canvas, const TrptRect& rect) override;
  bool DoCustomDragOver(rtl::TObject* source, int x, int y, TrptDragState state, bool& accept,
                        TrptInteractiveEventsParams& eventParams) override;
  bool DoCustomDragDrop(rtl::TObject* source, int x, int y,
                        TrptInteractiveEventsParams& eventParams) override;
  bool DragHighlight() const { return FDrawDragDrop; }

 private:
  bool FDrawDragDrop = false;
};

// -------------------------------------------------------- switch panel ---

// A panel of switches, one per item of the object, drawn at its top right
// while the mouse is over it; a click toggles an item. Descendants say
// what the items are.
class TrptInPlaceBasePanelEditor : public TrptInPlaceEditor {
 public:
  TrptInPlaceBasePanelEditor(const rtl::TClassInfo* classRef, rtl::TComponent* owner);
  ~TrptInPlaceBasePanelEditor() override;

  void InitializeUI(TrptInteractiveEventsParams& eventParams) override;
  void FinalizeUI(TrptInteractiveEventsParams& eventParams) override;
  void DrawCustomEditor(gfx::TCanvas* canvas, const TrptRect& rect) override;
  bool DoMouseDown(int x, int y, TrptMouseButton button, TrptShiftState shift,
                   TrptInteractiveEventsParams& eventParams) override;
  bool DoMouseUp(int x, int y, TrptMouseButton button, TrptShiftState shift,
                 TrptInteractiveEventsParams& eventParams) override;

  bool Item(int index) { return GetItem(index); }
  TrptSwitchButtonsPanel* ButtonsPanel() const { return FButtonsPanel.get(); }
  bool SwitchMode() const { return FSwitchMode; }
  gfx::TPoint Position() const { return FPosition; }

 protected:
  virtual bool GetItem(int index) = 0;
  virtual void SetItem(int index, bool value) = 0;
  virtual int GetItemsCount() = 0;
  virtual String GetItemName(int index) = 0;
  virtual gfx::TColor GetItemColor(int index) = 0;

  std::unique_ptr<TrptSwitchButtonsPanel> FButtonsPanel;
  bool FSwitchMode = false;
  gfx::TPoint FPosition{1, 20};
  bool FMouseDown = false;
};

}  // namespace rpt
