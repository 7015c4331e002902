// A designed report without a window: the host of its own document that
// keeps the script in the report and the clipboard's text in memory, shows
// pages and objects by filling the document's lists, and counts what it
// was asked to show again. For programs and tests that edit a report
// through the designer's commands with no display.
#pragma once

#include "report/designer/document/designerdocument.h"
#include "report/designer/document/documenthost.h"

namespace rpt {

class TrptHeadlessDesigner : public TrptDocumentHost {
 public:
  explicit TrptHeadlessDesigner(TrptReport* report, bool pageOnly = false);
  ~TrptHeadlessDesigner() override;

  TrptDesignerDocument& Document() { return FDocument; }

  void Lock() override;
  void ReloadPages(int index) override;
  void ReloadObjects(bool resetSelection) override;
  rtl::TStrings* Code() override;
  void InternalCopy() override {}
  void InternalPaste() override {}
  bool InternalIsPasteAvailable() override { return false; }
  String ClipboardText() const override { return FClipboardText; }
  void SetClipboardText(const String& text) override { FClipboardText = text; }
  // The flag, and an undo step, as the window reports a change.
  void SetModified(bool value) override;
  // The report's pages made sure of, its first page shown, its history
  // anew and unmodified.
  void ReloadReport() override;
  void BeforeLoad() override { ++Loads; }
  void FileChanged() override { ++FileChanges; }
  // The file to open is the one the caller named beforehand.
  String ChooseFileToOpen(const String& initialDir, const String& filter) override {
    return FileToOpen;
  }

  // How often the pages were shown again, a load began and the file name
  // or the recent files changed.
  int PageReloads = 0;
  int Loads = 0;
  int FileChanges = 0;
  // What ChooseFileToOpen answers.
  String FileToOpen;

 private:
  TrptDesignerDocument FDocument;
  String FClipboardText;
};

}  // namespace rpt
