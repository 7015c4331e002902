// libFuzzer target for the download of "START" past the meter's record
// decoders: the input is the meter's answers, one after another, each
// ended by the two bytes "@@": the identity, the moisture history, the
// probe list and the log of each probe of the list in the list's order (an
// answer the input does not hold is the meter's own: an identity, and empty
// lists). A simulated meter sends them at once, and the main window
// downloads them as the user's "START" does into its results database, an
// embedded one in a folder of its own. The database refuses no record the
// download hands it; the download tells no error other than a probe log cut
// short or a meter that would not stop; and downloading the same answers
// again stores nothing more.
//
// The window and its database are made once; the database is emptied
// before each input.

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdlib>
#include <set>

#include "app/dialogs/progresform.h"
#include "app/mainform.h"
#include "app/meterrecords.h"
#include "app/startup.h"
#include "platform/db/connection.h"
#include "platform/ui/application.h"
#include "platform/ui/stdctrls.h"
#include "tests/fixtures/resultsdb.h"
#include "tests/fuzz/fuzzallocator.h"
#include "tests/fuzz/fuzzfinding.h"
#include "tests/fuzz/fuzzwindows.h"

// The leak checker stops the threads of the process to scan them, and
// scanning the database engine's threads while they work crashes it now and
// then, as libFuzzer's look after an input that grew the heap does. Leaks
// are looked for where ASAN_OPTIONS asks (the sanitizer build's replays:
// at the exit, once the engine has ended).
extern "C" const char* __asan_default_options() {
  return "detect_leaks=0:" KORVI_FUZZ_SHORT_STACKS;
}

KORVI_FUZZ_FONT_FALLBACK_SUPPRESSIONS()

namespace {

using fuzzsupport::Finding;

struct TState {
  QTemporaryDir Folder;
  app::TVudeZezADIzor* Form = nullptr;
  QStringList Errors;
  int Meters = 0;
};

void StopEngine() { db::ShutdownEngine(); }

TState& State() {
  static TState* const state = [] {
    auto* s = new TState;
    const QDir dir(s->Folder.path());
    qputenv("KORVI_PROGRAM_DIR", dir.path().toLocal8Bit());
    qputenv("KORVI_FORMS_DIR", QByteArray(KORVI_FUZZ_FORMS_DIR));
    qputenv("KORVI_REGISTRY", dir.filePath(QStringLiteral("registry")).toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", dir.filePath(QStringLiteral("config")).toLocal8Bit());
    qputenv("KORVI_METER_PACE", "instant");
    if (!testsupport::CopyResultsDatabase(dir.filePath(QStringLiteral("QMbase.fb"))) ||
        !QFile::copy(QStringLiteral(KORVI_FUZZ_SPECIES_LIST),
                     dir.filePath(QStringLiteral("GatunkiQMM.txt"))))
      Finding("the program's folder cannot be prepared");
    fuzzsupport::StartWindows();
    fuzzsupport::QuietToolkitMessages();
    ui::SetErrorBoxHook([s](const QString&, const QString& message) { s->Errors << message; });
    app::StartReportLibrary();
    s->Form = new app::TVudeZezADIzor(ui::Application);
    s->Form->Show();
    while (!s->Form->StartedUp()) ui::Application->ProcessMessages();
    if (!s->Form->DatabaseReady()) Finding("the results database does not open");
    // The engine ends before the leak checker looks at the exit, and
    // before what its client keeps goes (made as the database opened).
    std::atexit(StopEngine);
    app::ProgresForm = new app::TProgresForm(ui::Application);
    static_cast<app::TProgresForm*>(app::ProgresForm)->FailureDisplayTime = 1;
    // An answer is complete once the meter sent nothing for a millisecond;
    // no waits before and between requests.
    s->Form->MeterTimings = {1, 0, 0, 0, 2000};
    return s;
  }();
  return *state;
}

// Bytes as the simulated meter's file writes them.
std::string Escaped(const QByteArray& bytes) {
  std::string text;
  for (const char c : bytes) {
    char hex[5];
    std::snprintf(hex, sizeof hex, "\\x%02X", static_cast<unsigned char>(c));
    text += hex;
  }
  return text;
}

// The meter's file: its own serial and identity, and each answer the input
// holds in place of its own.
QByteArray MeterFile(const QList<QByteArray>& answers) {
  std::string file = "serial;PP2A4C17\nidentity;OV2A4C17;2.07\n";
  auto answer = [&file](const std::string& command, const QByteArray& bytes) {
    file += "answer;" + command + ";" + Escaped(bytes) + "\n";
  };
  const char* const fixed[] = {"I", "H", "L"};
  for (int i = 0; i < 3 && i < answers.size(); ++i) answer(fixed[i], answers[i]);
  if (answers.size() > 3) {
    // The logs go to the probes of the list in its order; a probe listed
    // twice keeps its first.
    std::set<int> numbers;
    const QByteArray& list = answers[2];
    int log = 3;
    for (int at = 0; at + app::ProbeRecordSize <= list.size() && log < answers.size();
         at += app::ProbeRecordSize) {
      const int number = app::DecodeProbeRecord(list.constData() + at).Number;
      if (numbers.insert(number).second) answer("M" + std::to_string(number), answers[log++]);
    }
  }
  return QByteArray::fromStdString(file);
}

std::int64_t Count(const char* table) {
  return State()
      .Form->FDConnection1->ExecSQLScalar(QStringLiteral("select count(*) from %1").arg(table))
      .ToInt64();
}

void Download() {
  TState& s = State();
  s.Errors.clear();
  s.Form->ButtonConnectClick(s.Form->ButtonConnect);
  const auto& result = s.Form->LastDownload;
  if (result.Rejected > 0)
    Finding("the database refused %d records the download handed it: %s", result.Rejected,
            qPrintable(result.FirstRejection));
  const qsizetype told = (result.CutLogs.empty() ? 0 : 1) + (result.Overlong ? 1 : 0);
  if (s.Errors.size() != told)
    Finding("the download told %lld errors where %lld were due:\n%s",
            static_cast<long long>(s.Errors.size()), static_cast<long long>(told),
            qPrintable(s.Errors.join(QLatin1Char('\n'))));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
  State();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  TState& s = State();
  const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
  QList<QByteArray> answers;
  for (qsizetype at = 0; at < input.size();) {
    const qsizetype end = input.indexOf("@@", at);
    answers << input.mid(at, end < 0 ? -1 : end - at);
    at = end < 0 ? input.size() : end + 2;
  }
  s.Form->FDConnection1->ExecSQL(QStringLiteral("delete from WYNIKI"));
  s.Form->FDConnection1->ExecSQL(QStringLiteral("delete from OBIEKTY"));

  // Each meter file has a name of its own: the link makes its simulated
  // meters again when the name changes.
  const QString path =
      QDir(s.Folder.path()).filePath(QStringLiteral("meter%1.txt").arg(++s.Meters % 2));
  {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
      Finding("the meter file cannot be written");
    file.write(MeterFile(answers));
  }
  qputenv("KORVI_METER", ("sim:" + path).toLocal8Bit());

  Download();
  const std::int64_t objects = Count("OBIEKTY"), results = Count("WYNIKI");
  Download();
  if (Count("OBIEKTY") != objects || Count("WYNIKI") != results)
    Finding(
        "downloading the same answers again stored more: %lld objects and %lld results, "
        "then %lld and %lld",
        static_cast<long long>(objects), static_cast<long long>(results),
        static_cast<long long>(Count("OBIEKTY")), static_cast<long long>(Count("WYNIKI")));
  return 0;
}
