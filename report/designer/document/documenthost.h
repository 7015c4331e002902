// What the designed report's document asks of whoever shows it: the
// window re-reads its pages and objects when a command changed them, and
// lends the document the script lines being edited and the desktop's
// clipboard, and lets the user choose the file to open. Without a window a plain host keeps the
// script in the report and the clipboard text in memory.
#pragma once

#include "platform/rtl/rtlfwd.h"
#include "platform/rtl/ustring.h"

namespace rpt {

using rtl::String;

class TrptDocumentHost {
 public:
  virtual ~TrptDocumentHost() = default;

  // Before the page list or the report is replaced: the objects and the
  // selection are forgotten and the views stop following them.
  virtual void Lock() = 0;
  // The page tabs again, showing the page of `index` (-1 the code page).
  virtual void ReloadPages(int index) = 0;
  // The objects of the current page again; the selection with them.
  virtual void ReloadObjects(bool resetSelection) = 0;
  // The script lines being edited.
  virtual rtl::TStrings* Code() = 0;

  // Objects contained in another object (cells of a table, ...) are copied
  // and pasted by the view that shows them.
  virtual void InternalCopy() = 0;
  virtual void InternalPaste() = 0;
  virtual bool InternalIsPasteAvailable() = 0;

  // The desktop clipboard's text.
  virtual String ClipboardText() const = 0;
  virtual void SetClipboardText(const String& text) = 0;

  // A change reported: the modified flag, and an undo step of the report
  // as it is now.
  virtual void SetModified(bool value) = 0;
  // The report was read anew or cleared: everything shown again from its
  // first page, its history starting afresh and unmodified.
  virtual void ReloadReport() = 0;
  // Before another report is read into the designed one.
  virtual void BeforeLoad() = 0;
  // The report's file name or the recent files changed.
  virtual void FileChanged() = 0;
  // The file to open, chosen by the user from `initialDir` with the file
  // filter (as "Name|*.ext"); empty when none was chosen.
  virtual String ChooseFileToOpen(const String& initialDir, const String& filter) = 0;
};

}  // namespace rpt
