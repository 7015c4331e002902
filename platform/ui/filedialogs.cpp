/*
 * Maps a filter of "description|patterns" pairs to what Qt's file dialog takes, runs that dialog,
 * and maps the user's choice back to a file name and an entry number. The functions that split the
 * filter walk its pairs in the same order, so position i in Qt's list is entry i + 1 here. Execute
 * seeds the dialog from the properties and writes the result back once the user accepts. A hook,
 * when set, replaces the whole dialog step.
 */
#include "platform/ui/filedialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

#include "platform/rtl/published.h"

namespace ui {

namespace {
TFileDialogHook& FileDialogHook() {
  static TFileDialogHook hook;
  return hook;
}
}  // namespace

RTL_CLASS_INFO(TFileDialog, TCommonDialog)
void TFileDialog::DescribeClass(rtl::TClassBuilder<TFileDialog>& c) {
  c.Property("DefaultExt", &TFileDialog::DefaultExt, &TFileDialog::SetDefaultExt);
  c.Property("FileName", &TFileDialog::FileName, &TFileDialog::SetFileName);
  c.Property("Filter", &TFileDialog::Filter, &TFileDialog::SetFilter);
  c.Property("InitialDir", &TFileDialog::InitialDir, &TFileDialog::SetInitialDir);
  c.Property("Title", &TFileDialog::Title, &TFileDialog::SetTitle);
}
RTL_CLASS_INFO(TSaveDialog, TFileDialog)
void TSaveDialog::DescribeClass(rtl::TClassBuilder<TSaveDialog>&) {}
RTL_CLASS_INFO(TOpenDialog, TFileDialog)
void TOpenDialog::DescribeClass(rtl::TClassBuilder<TOpenDialog>&) {}
RTL_CLASS_INFO(TOpenPictureDialog, TFileDialog)
void TOpenPictureDialog::DescribeClass(rtl::TClassBuilder<TOpenPictureDialog>&) {}

TFileDialog::TFileDialog(rtl::TComponent* owner) : TCommonDialog(owner) {}

namespace {

// The patterns of each "description|patterns" pair, in the filter's order.
QList<QStringList> FilterPatterns(const String& filter) {
  // A last part without a partner is dropped: "Text|*.txt|Rest" gives one entry. An entry with no
  // patterns still gets an empty list, so that later entries keep their numbers.
  const QStringList parts = filter.split(u'|');
  QList<QStringList> out;
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    QStringList patterns;
    for (const QString& p : parts[i + 1].split(u';', Qt::SkipEmptyParts))
      patterns.append(p.trimmed());
    out.append(patterns);
  }
  return out;
}

// The extension a pattern such as "*.pdf" stands for; empty for "*.*" and
// other wildcards.
String PatternExt(const String& pattern) {
  if (!pattern.startsWith(QLatin1String("*."))) return String();
  const String ext = pattern.mid(2);
  return ext.contains(u'*') || ext.contains(u'?') ? String() : ext;
}

}  // namespace

String QtFileFilter(const String& filter) {
  const QStringList parts = filter.split(u'|');
  QStringList out;
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    QString patterns = parts[i + 1];
    patterns.replace(u';', u' ');
    // A description that already shows its patterns keeps them once.
    const QString shown = QStringLiteral("(") + patterns + u')';
    // "Text|*.txt;*.log" becomes "Text (*.txt *.log)", while "Text (*.txt)|*.txt" stays "Text
    // (*.txt)".
    out.append(parts[i].endsWith(shown) ? parts[i] : parts[i] + u' ' + shown);
  }
  return out.join(QStringLiteral(";;"));
}

String SaveDialogSuffix(const String& filter, int filterIndex, const String& defaultExt) {
  const QList<QStringList> entries = FilterPatterns(filter);
  // Execute passes 0 for a name filter that is not in its list; that falls through to the default.
  // In "*.jpg;*.jpeg" the first pattern wins, giving "jpg"; "*.*" names no extension, so the
  // default serves there too.
  if (filterIndex >= 1 && filterIndex <= entries.size())
    for (const String& pattern : entries[filterIndex - 1])
      if (const String ext = PatternExt(pattern); !ext.isEmpty()) return ext;
  String ext = defaultExt;
  if (ext.startsWith(QLatin1String("*."))) ext.remove(0, 2);
  if (ext.startsWith(u'.')) ext.remove(0, 1);
  return ext.contains(u'*') || ext.contains(u'?') ? String() : ext;
}

int FilterIndexOfName(const String& filter, const String& fileName, int filterIndex) {
  const String suffix = QFileInfo(fileName).suffix();
  // Must come before the comparison: PatternExt gives an empty string for "*.*", which would equal
  // an empty suffix and pick that entry.
  if (suffix.isEmpty()) return filterIndex;
  const QList<QStringList> entries = FilterPatterns(filter);
  auto lists = [&](int index) {
    for (const String& pattern : entries[index - 1])
      if (PatternExt(pattern).compare(suffix, Qt::CaseInsensitive) == 0) return true;
    return false;
  };
  // The entry in use goes first so that a shared extension does not switch types: with
  // "JPEG|*.jpg|Pictures|*.png;*.jpg", entry 2 and "a.jpg", the answer is 2, not 1.
  if (filterIndex >= 1 && filterIndex <= entries.size() && lists(filterIndex)) return filterIndex;
  for (int i = 1; i <= entries.size(); ++i)
    if (lists(i)) return i;
  return filterIndex;
}

bool TFileDialog::Execute() {
  if (FileDialogHook()) return FileDialogHook()(*this);
  String dir = FInitialDir;
  // filePath joins a relative name to the folder and returns an absolute name unchanged.
  if (!FFileName.isEmpty()) dir = QDir(dir).filePath(FFileName);
  const QStringList filters = QtFileFilter(FFilter).split(QStringLiteral(";;"));
  QFileDialog dialog(nullptr, FTitle, dir, QtFileFilter(FFilter));
  dialog.setAcceptMode(Saving() ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(Saving() ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  if (!FOverwritePrompt) dialog.setOption(QFileDialog::DontConfirmOverwrite);
  if (FFilterIndex >= 1 && FFilterIndex <= filters.size())
    dialog.selectNameFilter(filters[FFilterIndex - 1]);
  // As the desktop's save dialogs do: a name typed without extension gets
  // the chosen type's (or the default one), before an existing file is
  // asked about.
  auto suffix = [this, &filters](const QString& nameFilter) {
    return SaveDialogSuffix(FFilter, int(filters.indexOf(nameFilter)) + 1, FDefaultExt);
  };
  if (Saving()) {
    dialog.setDefaultSuffix(suffix(dialog.selectedNameFilter()));
    // Both captured locals are alive while exec runs, which is when the user can change the type.
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                     [&dialog, &suffix](const QString& f) { dialog.setDefaultSuffix(suffix(f)); });
  }
  // Leaving here on cancel keeps FFileName and FFilterIndex as they were.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
  FFileName = dialog.selectedFiles().constFirst();
  const qsizetype chosen = filters.indexOf(dialog.selectedNameFilter());
  if (chosen >= 0) FFilterIndex = int(chosen) + 1;
  // A typed extension that another type lists chooses that type.
  if (Saving()) FFilterIndex = FilterIndexOfName(FFilter, FFileName, FFilterIndex);
  return true;
}

TFileDialogHook SetFileDialogHook(TFileDialogHook hook) {
  // A moved-from std::function has an unspecified value, so the slot is assigned anew at once.
  TFileDialogHook old = std::move(FileDialogHook());
  FileDialogHook() = std::move(hook);
  return old;
}

}  // namespace ui
