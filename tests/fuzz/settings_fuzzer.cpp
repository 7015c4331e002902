// libFuzzer target for the settings file: any bytes as the program's
// settings file, read by the store the main window's description makes and
// restored into a window as the main window restores itself (placement,
// date pickers, panel widths); every folder and value the store then lists
// reads as text, number, float, truth value and date. The store written
// back reads into a store that writes the same bytes again.
//
// The application, the window with its stores and the store that reads the
// written file back are made once; each input is read by reloading them (a
// reload drops everything read before, the text's encoding too). The file
// lies in a folder in memory where there is one: what is measured is the
// reading and writing of the settings, not the disk's flushes.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "platform/rtl/exceptions.h"
#include "platform/rtl/stringlist.h"
#include "platform/ui/formloader.h"
#include "platform/ui/forms.h"
#include "support/uxappinistorage.h"
#include "support/uxformstorage.h"
#include "tests/fuzz/fuzzallocator.h"
#include "tests/fuzz/fuzzfinding.h"
#include "tests/fuzz/fuzzwindows.h"

KORVI_FUZZ_SHORT_STACKS_ONLY()

KORVI_FUZZ_FONT_FALLBACK_SUPPRESSIONS()

namespace {

using support::TUxAppIniFileStorage;

struct TState {
  QString FileName;
  ui::TForm* Form = nullptr;
  TUxAppIniFileStorage* Store = nullptr;
  support::TUxFormStorage* FormStorage = nullptr;
  TUxAppIniFileStorage* WrittenAgain = nullptr;
};

// The main window's settings: its store and what it keeps there.
const char* const kWindow = R"(object VudeZezADIzor: TForm
  Left = 10
  Top = 10
  Width = 640
  Height = 480
  object Panel6: TPanel
    Width = 185
  end
  object Panel8: TPanel
    Width = 185
  end
  object dtpDataOd: TDateTimePicker
  end
  object dtpDataDo: TDateTimePicker
  end
  object UxAppIniFileStorage1: TUxAppIniFileStorage
    Location = flCustom
    StorageOptions.BooleanStringTrueValues = 'TRUE, YES, Y'
    StorageOptions.BooleanStringFalseValues = 'FALSE, NO, N'
  end
  object UxFormStorage1: TUxFormStorage
    AppStorage = UxAppIniFileStorage1
    AppStoragePath = '%FORM_NAME%\'
    StoredProps = (
      'dtpDataOd.Date'
      'dtpDataDo.Date'
      'Panel6.Width'
      'Panel8.Width')
  end
end
)";

TState& State() {
  static TState state = [] {
    fuzzsupport::StartWindows();
    support::RegisterAppStorageClasses();
    support::RegisterFormStorageClasses();
    TState s;
    const QString memory = QStringLiteral("/dev/shm");
    static QTemporaryDir folder(QFileInfo(memory).isDir() && QFileInfo(memory).isWritable()
                                    ? memory + QStringLiteral("/korvi-settings-XXXXXX")
                                    : QDir::tempPath() + QStringLiteral("/korvi-settings-XXXXXX"));
    s.FileName = QDir(folder.path()).filePath(QStringLiteral("Korvi.cfp"));
    QFile(s.FileName).open(QIODevice::WriteOnly);
    s.Form = new ui::TForm(nullptr);
    ui::LoadFormText(s.Form, QString::fromUtf8(kWindow));
    s.Store = dynamic_cast<TUxAppIniFileStorage*>(
        s.Form->FindComponent(QStringLiteral("UxAppIniFileStorage1")));
    s.FormStorage = dynamic_cast<support::TUxFormStorage*>(
        s.Form->FindComponent(QStringLiteral("UxFormStorage1")));
    fuzzsupport::Check(s.Store && s.FormStorage, "the window has no settings store");
    s.Store->SetFlushOnDestroy(false);
    s.Store->SetFileName(s.FileName);
    s.WrittenAgain = new TUxAppIniFileStorage(nullptr);
    s.WrittenAgain->SetFlushOnDestroy(false);
    s.WrittenAgain->SetLocation(support::flCustom);
    s.WrittenAgain->SetFileName(s.FileName);
    return s;
  }();
  return state;
}

// Reads every value below `path` in every form the store offers.
void ReadAll(TUxAppIniFileStorage& store, const QString& path, int depth) {
  if (depth > 8) return;
  rtl::TStringList entries;
  store.GetStoredValues(path, entries);
  for (int i = 0; i < entries.Count() && i < 256; ++i) {
    const QString name = entries.Strings(i);
    const QString full = path.isEmpty() ? name : path + QLatin1Char('\\') + name;
    const auto kind = reinterpret_cast<std::intptr_t>(entries.Objects(i));
    if (kind & support::aeoStoredFolder) ReadAll(store, full, depth + 1);
    if (kind & support::aeoStoredValue) {
      try {
        (void)store.ReadString(full);
        (void)store.ReadInteger(full);
        (void)store.ReadFloat(full);
        (void)store.ReadBoolean(full);
        (void)store.ReadDateTime(full);
        char buffer[64];
        (void)store.ReadBinary(full, buffer, int(sizeof buffer));
      } catch (const rtl::Exception&) {
        // a value that is not of the form asked for
      }
    }
  }
}

QByteArray Written(TUxAppIniFileStorage& store) {
  store.Flush();
  QFile file(store.FullFileName());
  if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) return QByteArray();
  return file.readAll();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  TState& s = State();
  {
    QFile file(s.FileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
      fuzzsupport::Finding("the settings file cannot be written");
    file.write(reinterpret_cast<const char*>(data), qint64(size));
  }
  s.Store->Reload();
  try {
    s.FormStorage->RestoreFormPlacement();
  } catch (const rtl::Exception&) {
    // a stored property the window refuses
  }
  ReadAll(*s.Store, QString(), 0);

  // Written, read back and written again: the same bytes.
  const QByteArray first = Written(*s.Store);
  s.WrittenAgain->Reload();
  const QByteArray second = Written(*s.WrittenAgain);
  if (first != second)
    fuzzsupport::Finding(
        "the settings read back write otherwise:\nwritten:\n%s\nwritten again:\n%s",
        first.constData(), second.constData());
  return 0;
}
