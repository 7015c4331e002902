// The designer as the rest of the report library and the designer's own
// parts see it: the document being designed (the report, the current page,
// its objects and the selection, the modified flag, the undo history and
// the clipboard), and the operations the designer window carries out for
// its tool windows, editors and property editors. It is the document's
// host.
#pragma once

#include <memory>

#include "platform/rtl/list.h"
#include "platform/rtl/rtlfwd.h"
#include "platform/ui/uifwd.h"
#include "report/designer/document/designerdocument.h"
#include "report/designer/document/documenthost.h"
#include "report/model/editors.h"
#include "report/model/modelfwd.h"
#include "report/preview/designerunits.h"
#include "report/widgets/baseform.h"

namespace rpt {

class TrptReport;

class TrptCustomDesigner : public TrptBaseForm, public TrptDocumentHost {
  RTL_CLASS(TrptCustomDesigner)
 public:
  // The window over `report` (not owned); `previewDesigner` edits one
  // prepared page from the preview.
  TrptCustomDesigner(rtl::TComponent* owner, TrptReport* report, bool previewDesigner);
  ~TrptCustomDesigner() override;

  TrptDesignerDocument& Document() const { return *FDocument; }
  TrptReport* Report() const { return FDocument->Report(); }
  bool IsPreviewDesigner() const { return FDocument->PageOnly(); }

  // Font preferences of the memo editor.
  String MemoFontName;
  int MemoFontSize = 0;
  bool UseObjectFont = false;
  // The unit the designer shows lengths in.
  TrptDesignerUnits Units = duCM;
  // The form hosting the designer's controls when it is embedded in
  // another window; nullptr otherwise.
  ui::TForm* ParentForm = nullptr;

  bool Modified() const { return FDocument->Modified(); }
  // Stores the flag; true also marks the report modified.
  void SetModified(bool value) override;
  bool InspectorLock() const { return FInspectorLock; }

  // Every object of the current page, then the report, then the page.
  rtl::TList& Objects() { return FDocument->Objects(); }
  TrptSelectedObjectsList& SelectedObjects() { return FDocument->SelectedObjects(); }

  // The current page; nullptr while the code page is shown.
  TrptPage* Page() const { return FDocument->Page(); }
  virtual void SetPage(TrptPage* value) { FDocument->SetPage(value); }
  // The script lines being edited; the report's own script text here.
  rtl::TStrings* Code() override;

  // The expression editor over `expr`: the edited text on OK, empty on
  // Cancel. Without a window nothing is edited.
  virtual String InsertExpression(const String& expr) { return String(); }
  // True, with `outExpr` the new text, only when the user pressed OK and
  // the text differs from `inExpr`; `outExpr` is emptied first.
  virtual bool IsChangedExpression(const String& inExpr, String& outExpr);

  // Called before the page list or the report is replaced: forgets the
  // objects and the selection and stops the tool windows' updates.
  void Lock() override;
  void ReloadPages(int index) override {}
  void ReloadReport() override {}
  void ReloadObjects(bool resetSelection = true) override {}
  virtual void UpdateDataTree() {}
  virtual void UpdatePage() {}
  virtual void UpdateInspector() {}
  // Property editors writing several objects hold the inspector still.
  virtual void DisableInspectorUpdate() { FInspectorLock = true; }
  virtual void EnableInspectorUpdate() { FInspectorLock = false; }
  // Whether the report's script may be edited here.
  virtual bool CanEditScript() const { return true; }
  // Shows the script page with the caret at a line (0-based) and column
  // (1-based) of Code.
  virtual void ShowCodeLine(int line, int column) {}
  // A picture view was given a new picture: the designer keeps it where
  // its undo steps find it again.
  virtual void PictureChanged(TrptPictureView* view) { FDocument->PictureChanged(view); }
  void InternalCopy() override {}
  void InternalPaste() override {}
  bool InternalIsPasteAvailable() override { return false; }
  // The desktop's clipboard.
  String ClipboardText() const override;
  void SetClipboardText(const String& text) override;
  void BeforeLoad() override {}
  void FileChanged() override {}
  // Without a window no file is chosen.
  String ChooseFileToOpen(const String& initialDir, const String& filter) override {
    return String();
  }

  // ---- replacing the report by a new one (wizards, templates)
  // The save question before the report is replaced: false when the user
  // cancelled. Without a window nothing is asked.
  virtual bool QueryReplaceReport() { return true; }
  // An empty report to build a new one in, finding the same datasets and
  // templates as the designer's report; the caller owns it.
  std::unique_ptr<TrptReport> CreateWorkReport() const;
  // The designer's defaults for a new report (script language, script,
  // margins, paper) applied to `report`.
  virtual void ApplyReportDefaults(TrptReport* report) {}
  // The designer's report takes the content of `built`, without a file
  // name, and is shown from its first page.
  virtual void ReplaceReport(TrptReport* built);

  // The report's own settings storage when there is a report.
  std::unique_ptr<rtl::TCustomIniFile> GetPreferencesStorage() override;

 protected:
  bool FInspectorLock = false;

 private:
  std::unique_ptr<TrptDesignerDocument> FDocument;
};

}  // namespace rpt
