// The file choice dialogs: save a file, open a picture.
#pragma once

#include <functional>

#include "platform/rtl/classes.h"
#include "platform/ui/commondialogs.h"

namespace ui {

using rtl::String;

// Filter: pairs of description and pattern joined by "|"
// ("Text files|*.txt|All files|*.*"). Execute shows the desktop's file
// dialog in InitialDir and returns whether the user chose a file; the
// choice is then in FileName.
class TFileDialog : public TCommonDialog {
  RTL_CLASS(TFileDialog)
 public:
  explicit TFileDialog(rtl::TComponent* owner);

  const String& Title() const { return FTitle; }
  void SetTitle(const String& v) { FTitle = v; }
  const String& Filter() const { return FFilter; }
  void SetFilter(const String& v) { FFilter = v; }
  const String& InitialDir() const { return FInitialDir; }
  void SetInitialDir(const String& v) { FInitialDir = v; }
  const String& FileName() const { return FFileName; }
  void SetFileName(const String& v) { FFileName = v; }
  const String& DefaultExt() const { return FDefaultExt; }
  void SetDefaultExt(const String& v) { FDefaultExt = v; }
  virtual bool Saving() const { return false; }
  // The filter entry shown first and, after Execute, the one chosen
  // (counted from 1).
  int FilterIndex() const { return FFilterIndex; }
  void SetFilterIndex(int v) { FFilterIndex = v; }
  // Whether saving over an existing file asks first (on by default).
  bool OverwritePrompt() const { return FOverwritePrompt; }
  void SetOverwritePrompt(bool v) { FOverwritePrompt = v; }

  bool Execute() override;

 private:
  String FTitle, FFilter, FInitialDir, FFileName, FDefaultExt;
  int FFilterIndex = 1;
  bool FOverwritePrompt = true;
};

class TSaveDialog : public TFileDialog {
  RTL_CLASS(TSaveDialog)
 public:
  using TFileDialog::TFileDialog;
  bool Saving() const override { return true; }
};

class TOpenDialog : public TFileDialog {
  RTL_CLASS(TOpenDialog)
 public:
  using TFileDialog::TFileDialog;
};

class TOpenPictureDialog : public TFileDialog {
  RTL_CLASS(TOpenPictureDialog)
 public:
  using TFileDialog::TFileDialog;
};

// The filter in the desktop dialog's form: "Text files (*.txt);;All files (*.*)".
String QtFileFilter(const String& filter);

// The extension a save dialog gives a name typed without one: that of the
// filter entry chosen (counted from 1), else the default extension ("pdf",
// ".pdf" or "*.pdf"); empty when neither names one.
String SaveDialogSuffix(const String& filter, int filterIndex, const String& defaultExt);

// The filter entry a saved file's name chooses: the one chosen when it
// lists the name's extension, else the first entry that does, else the
// one chosen.
int FilterIndexOfName(const String& filter, const String& fileName, int filterIndex);

// Replaces the desktop dialog (tests choose the file); returns the previous
// hook. The hook sets the dialog's FileName and returns whether a file was
// chosen. An empty hook restores the desktop dialog.
using TFileDialogHook = std::function<bool(TFileDialog& dialog)>;
TFileDialogHook SetFileDialogHook(TFileDialogHook hook);

}  // namespace ui
