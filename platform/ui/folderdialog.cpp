/*
 * Picks the starting folder, asks a hook or Qt's chooser for a folder, and writes the result to
 * the caller's string only when one was chosen.
 */
#include "platform/ui/folderdialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace ui {

namespace {
TSelectDirectoryHook& SelectDirectoryHook() {
  static TSelectDirectoryHook hook;
  return hook;
}
}  // namespace

bool SelectDirectory(const String& caption, const String& root, String& directory) {
  const String start = QFileInfo(directory).isDir() ? directory : root;
  String chosen;
  if (SelectDirectoryHook()) {
    if (!SelectDirectoryHook()(caption, start, chosen)) return false;
  } else {
    chosen = QFileDialog::getExistingDirectory(nullptr, caption, start, QFileDialog::ShowDirsOnly);
  }
  // Qt reports a cancelled chooser as an empty string; a hook that returns true but sets nothing
  // ends here too.
  if (chosen.isEmpty()) return false;
  directory = QDir::toNativeSeparators(QDir::cleanPath(chosen));
  return true;
}

TSelectDirectoryHook SetSelectDirectoryHook(TSelectDirectoryHook hook) {
  TSelectDirectoryHook old = std::move(SelectDirectoryHook());
  SelectDirectoryHook() = std::move(hook);
  return old;
}

}  // namespace ui
