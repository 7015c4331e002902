// Download time: a simulated meter holding 10,000 moisture records and 5
// probes with 2,000 log records each, downloaded by "START" into a copy of
// the program's fresh database. Prints the time the answers need on the
// line at 115200 baud (10 bits a byte) against the program's own time
// (decoding and storing: the whole download less the exchanges).
//   download_benchmark [instant]   "instant": answers arrive at once
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <cstring>

#include "app/mainform.h"
#include "app/startup.h"
#include "platform/ui/application.h"

namespace {

// The compiler may not check the arguments against a format passed through here, so their types
// must match its conversions, as with printf.
template <typename... A>
QByteArray Fmt(const char* format, A... args) {
  return QString::asprintf(format, args...).toLatin1();
}

// Writes one H line per moisture record, then for each probe a P line followed by its T lines. The
// values cycle with the index, so every run downloads the same data.
QByteArray MeterFile(int moisture, int probes, int logs) {
  QByteArray text = "serial;PP000001\nidentity;OV000001;2.07\n";
  auto stamp = [](int i) {
    // One record a minute from 1 January 2021 on.
    const int day = i / 1440, minute = i % 1440;
    // Counting 28 days to every month keeps each date valid without a calendar, as long as the
    // index stays below 12 * 28 * 1440. Index 9999 is day 6, minute 1359, which gives 2021-01-07
    // 22:39:18. Seconds are even because the meter's packed stamp counts them in twos.
    return Fmt("2021-%02d-%02d %02d:%02d:%02d", 1 + day / 28, 1 + day % 28, minute / 60,
               minute % 60, (i % 30) * 2);
  };
  for (int i = 0; i < moisture; ++i)
    text += "H;" + stamp(i) +
            Fmt(";%d.%d;%d.5;%d;%d\n", 10 + i % 15, i % 10, i % 30 - 5, i % 40, i % 8);
  for (int p = 1; p <= probes; ++p) {
    text += Fmt("P;%d;Probe %d\n", p, p);
    // Every probe repeats the same stamps; the probe number keeps their records apart.
    // Temperatures run from -20.0 to 29.0.
    for (int i = 0; i < logs; ++i) text += Fmt("T;%d;", p) + stamp(i) + Fmt(";%d.0\n", i % 50 - 20);
  }
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  const bool instant = argc > 1 && std::strcmp(argv[1], "instant") == 0;
  // Qt reads the platform when the application object is built, so this has to come first. A
  // platform already set by the caller is kept.
  qputenv("QT_QPA_PLATFORM",
          qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
  qputenv("KORVI_FORMS_DIR", KORVI_PROGRAM_FOLDER "/forms");
  qputenv("KORVI_METER_PACE", instant ? "instant" : "real");
  QTemporaryDir folder;
  for (const char* name : {"QMbase.fb", "GatunkiQMM.txt"}) {
    if (!QFile::copy(QStringLiteral(KORVI_PROGRAM_FOLDER "/") + QLatin1String(name),
                     folder.filePath(QLatin1String(name)))) {
      std::fprintf(stderr, "cannot copy %s from %s\n", name, KORVI_PROGRAM_FOLDER);
      return 1;
    }
  }
  // QFile::copy carries the source's permissions over, so a read-only original would leave a
  // database the download cannot write to.
  QFile::setPermissions(folder.filePath(QStringLiteral("QMbase.fb")),
                        QFile::ReadOwner | QFile::WriteOwner);
  qputenv("KORVI_PROGRAM_DIR", folder.path().toLocal8Bit());
  qputenv("KORVI_REGISTRY", folder.filePath(QStringLiteral("registry")).toLocal8Bit());
  const int moisture = 10000, probes = 5, logs = 2000;
  QFile meter(folder.filePath(QStringLiteral("meter.txt")));
  if (!meter.open(QIODevice::WriteOnly)) return 1;
  meter.write(MeterFile(moisture, probes, logs));
  // Closing flushes the text to disk before the simulated meter reads it.
  meter.close();
  qputenv("KORVI_METER", ("sim:" + meter.fileName()).toLocal8Bit());

  ui::TApplication application(argc, argv);
  ui::Application->Initialize();
  bool failed = false;
  ui::SetErrorBoxHook([&](const QString&, const QString& message) {
    std::fprintf(stderr, "error box: %s\n", message.toLocal8Bit().constData());
    failed = true;
  });
  app::CreateProgramWindows(ui::Application);
  app::TVudeZezADIzor* form = app::VudeZezADIzor;
  form->Show();
  // The start-up opens the database after the window's first paint.
  while (!form->StartedUp())
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);

  QElapsedTimer timer;
  timer.start();
  // The click handler returns only once the download has ended, so the timer spans all of it.
  form->ButtonConnectClick(nullptr);
  const double whole = timer.nsecsElapsed() / 1e9;
  const auto& r = form->LastDownload;
  const double exchanges = r.ExchangeNanoseconds / 1e9;
  // The 20,000 records alone, at 13 bytes for moisture and 9 for a probe log, make 220,000 bytes
  // or about 19.1 s.
  const double wire = r.BytesReceived * 10.0 / 115200;
  const double own = whole - exchanges;
  std::printf("stored %d records (%d refused, %d dropped), %lld bytes received\n", r.Stored,
              r.Rejected, r.Dropped, static_cast<long long>(r.BytesReceived));
  std::printf("line at 115200 baud: %.2f s; exchanges (line, silences, settling): %.2f s%s\n", wire,
              exchanges, instant ? " (answers arriving at once)" : "");
  std::printf("program's own time (decoding, storing, showing): %.2f s = %.1f%% of the line time\n",
              own, 100 * own / wire);
  std::printf("whole download: %.2f s\n", whole);
  std::printf("aim: the program's own time under 5%% of the line time: %.1f%% (%s)\n",
              100 * own / wire, own < 0.05 * wire ? "met" : "not met");
  // Fewer than 20,000 stored records fail the run; missing the 5% aim is only printed.
  if (r.Stored != moisture + probes * logs) failed = true;
  form->Close();
  return failed ? 1 : 0;
}
