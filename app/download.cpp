// The download of "START": the meter found among the attached FTDI devices,
// its serial line set up, its identity, moisture history, probe list and
// probe logs read by request and answer, and every record stored through
// the database's procedures.
#include "app/download.h"

#include <QElapsedTimer>
#include <QThread>
#include <algorithm>
#include <cstring>

#include "app/dialogs/progresform.h"
#include "app/mainform.h"
#include "app/startup.h"
#include "devicelink/tftdichip.h"
#include "localisation/lexicon.h"
#include "platform/d2xx/ftd2xx.h"
#include "platform/db/query.h"
#include "platform/rtl/codepage.h"
#include "platform/rtl/exceptions.h"
#include "platform/ui/application.h"
#include "platform/ui/grids.h"
#include "platform/ui/stdctrls.h"

namespace app {

// ------------------------------------------------------------- records --

namespace {

std::uint32_t Unsigned24(const char* p) {
  const auto* b = reinterpret_cast<const unsigned char*>(p);
  return std::uint32_t(b[0]) | std::uint32_t(b[1]) << 8 | std::uint32_t(b[2]) << 16;
}

std::uint16_t Unsigned16(const char* p) {
  const auto* b = reinterpret_cast<const unsigned char*>(p);
  return std::uint16_t(b[0] | b[1] << 8);
}

std::int16_t Signed16(const char* p) { return std::int16_t(Unsigned16(p)); }

}  // namespace

bool DecodeStamp(std::uint16_t date, std::uint16_t time, rtl::TDateTime& stamp) {
  const int day = date & 0x1F, month = (date >> 5) & 0x0F, year = (date >> 9) + 1999;
  const int second = (time & 0x1F) * 2, minute = (time >> 5) & 0x3F, hour = time >> 11;
  return rtl::TryEncodeDateTime(rtl::Word(year), rtl::Word(month), rtl::Word(day), rtl::Word(hour),
                                rtl::Word(minute), rtl::Word(second), 0, stamp);
}

bool DecodeMoistureRecord(const char* bytes, TMoistureRecord& record) {
  if (!DecodeStamp(Unsigned16(bytes + 3), Unsigned16(bytes + 5), record.Stamp)) return false;
  record.Number = Unsigned24(bytes);
  record.Moisture = float(Unsigned16(bytes + 7)) / 10;
  record.Temperature = float(Signed16(bytes + 9)) / 10;
  const std::uint16_t kind = Unsigned16(bytes + 11);
  record.Species = kind & 0x1FF;
  record.Sample = kind >> 9;
  return true;
}

TProbeRecord DecodeProbeRecord(const char* bytes) {
  TProbeRecord record;
  record.Number = static_cast<unsigned char>(bytes[0]);
  const char* name = bytes + 1;
  const void* end = std::memchr(name, 0, 20);
  record.Name =
      rtl::AnsiToString(QByteArray(name, end ? int(static_cast<const char*>(end) - name) : 20));
  return record;
}

bool DecodeProbeLogRecord(const char* bytes, TProbeLogRecord& record) {
  if (!DecodeStamp(Unsigned16(bytes + 3), Unsigned16(bytes + 5), record.Stamp)) return false;
  record.Number = Unsigned24(bytes);
  record.Temperature = float(Signed16(bytes + 7)) / 10;
  return true;
}

bool IsMeterIdentity(const QByteArray& answer) {
  return answer.size() >= IdentitySize && answer.startsWith("RUVOV");
}

QByteArray IdentitySerial(const QByteArray& answer) { return answer.mid(3, 8); }
QByteArray IdentityFirmware(const QByteArray& answer) { return answer.mid(12, 4); }

bool IsCompleteList(const QByteArray& answer) { return !answer.isEmpty() && answer.endsWith('*'); }

// ------------------------------------------------------------ exchange --

namespace {

void ProcessMessages() {
  if (ui::Application) ui::Application->ProcessMessages();
}

void Wait(int milliseconds) {
  if (milliseconds > 0) QThread::msleep(static_cast<unsigned long>(milliseconds));
}

// The link to the meter; the window may lose it while messages are handled
// (closing the window ends the link), which ends the download.
devicelink::tftdichip& Link(const std::unique_ptr<devicelink::tftdichip>& link) {
  if (!link) throw rtl::Exception(QStringLiteral("The meter link is closed."));
  return *link;
}

// Shows the hourglass and the progress window until the download ends,
// however it ends.
class TDownloadGuard {
 public:
  explicit TDownloadGuard(TProgresForm* progress) : FProgress(progress) {
    if (ui::Screen) ui::Screen->SetCursor(ui::crHourGlass);
  }
  ~TDownloadGuard() {
    if (FProgress) FProgress->Hide();
    if (ui::Screen) ui::Screen->SetCursor(ui::crDefault);
  }
  TDownloadGuard(const TDownloadGuard&) = delete;
  TDownloadGuard& operator=(const TDownloadGuard&) = delete;

 private:
  TProgresForm* FProgress;
};

db::TFDStoredProc* MakeProcedure(rtl::TComponent* owner, db::TFDConnection* connection,
                                 const char* component, const char* name,
                                 std::initializer_list<std::pair<const char*, db::TFieldType>> ins,
                                 bool objectId) {
  auto* proc = new db::TFDStoredProc(owner);  // owned by the window
  proc->SetName(QString::fromLatin1(component));
  proc->SetConnection(connection);
  proc->SetStoredProcName(QString::fromLatin1(name));
  for (const auto& [param, type] : ins) proc->Params().Add(QString::fromLatin1(param), type);
  if (objectId) proc->Params().Add(QStringLiteral("IDOBJ"), db::ftInteger, db::ptOutput);
  return proc;
}

}  // namespace

void TVudeZezADIzor::CreateDownloadProcedures() {
  const std::initializer_list<std::pair<const char*, db::TFieldType>> object = {
      {"IDDEV", db::ftInteger},        {"IDO_INDEV", db::ftInteger},
      {"NAZWA_DEV", db::ftWideString}, {"NAZWA_LONG", db::ftWideString},
      {"OPIS", db::ftWideString},      {"REZI1", db::ftInteger}};
  if (!FDSP_AddObiekt)
    FDSP_AddObiekt =
        MakeProcedure(this, FDConnection1, "FDSP_AddObiekt", "P_UPDATEOBIEKT", object, true);
  if (!FDSP_AddObiektTemp)
    FDSP_AddObiektTemp = MakeProcedure(this, FDConnection1, "FDSP_AddObiektTemp",
                                       "P_UPDATEOBIEKT_TEMP", object, true);
  if (!FDSP_AddWynik)
    FDSP_AddWynik = MakeProcedure(this, FDConnection1, "FDSP_AddWynik", "P_WYNIKI_UI",
                                  {{"IDOB", db::ftInteger},
                                   {"DATACZAS", db::ftTimeStamp},
                                   {"DANE1", db::ftSingle},
                                   {"DANE2", db::ftSingle},
                                   {"DANE3", db::ftInteger},
                                   {"DANE4", db::ftInteger},
                                   {"REZI1", db::ftInteger},
                                   {"REZC", db::ftWideString}},
                                  false);
}

int TVudeZezADIzor::FindDevices() {
  int found = 0;
  for (QByteArray& serial : ListaPPDev) serial.clear();
  auto scan = [&](bool messagesBeforeNode) {
    std::uint32_t count = 0;
    devicelink::pftdiDeviceList list;
    if (!Link(FtdiRS).createDeviceInfoList(count, list) || !list) return;
    for (std::uint32_t i = 0; i < count; ++i) {
      if (messagesBeforeNode) ProcessMessages();
      const char* text = list[i].SerialNumber;
      const QByteArray serial(text, int(strnlen(text, sizeof list[i].SerialNumber)));
      USBPortSerial = serial;
      if (!messagesBeforeNode) ProcessMessages();
      if (serial.size() > 4 && serial.startsWith("PP") && found < int(ListaPPDev.size()))
        ListaPPDev[size_t(found++)] = serial;
    }
    if (FtdiRS) FtdiRS->destroyDeviceInfoList(list);
  };
  scan(false);
  if (found == 0) {
    Wait(MeterTimings.Retry);
    scan(true);
  }
  devicelink::tftdichip& link = Link(FtdiRS);
  if (link.fconnected) link.closeDevice();
  return found;
}

void TVudeZezADIzor::SetUpLine() {
  using namespace devicelink;
  USBPortSerial = ListaPPDev[0];
  if (Link(FtdiRS).fconnected) FtdiRS->closeDevice();
  ProcessMessages();
  tftdichip& link = Link(FtdiRS);
  link.openDeviceBySerial(USBPortSerial);
  link.resetDevice();
  link.setBaudRate(fBaud115200);
  link.setDataCharacteristics(fBits8, fStopBits1, fParityNone);
  link.setLatencyTimer(2);
  if (link.fconnected) d2xx::FT_SetUSBParameters(link.fhandle, 16, 16);
  link.setFlowControl(fFlowNone, 0, 0);
  link.setTimeouts(5, 5);
  Wait(MeterTimings.LineReady);
}

void TVudeZezADIzor::Transact(QByteArray& command, int expected, QByteArray& answer) {
  QElapsedTimer spent;
  spent.start();
  devicelink::tftdichip& link = Link(FtdiRS);
  link.purgeQueue(devicelink::fReceiveQueue);
  std::int32_t written = 0;
  link.write(command.constData(), std::int32_t(command.size()), written);
  QElapsedTimer sinceLastByte;
  sinceLastByte.start();
  std::int32_t n = 0, last = 0;
  for (;;) {
    std::int32_t waiting = n;
    if (link.getReceiveQueueStatus(waiting)) n = waiting;
    Wait(10);
    if (n > last) {
      sinceLastByte.restart();
      last = n;
    }
    if (expected > 0 && n >= expected) break;
    if (sinceLastByte.elapsed() > MeterTimings.Silence) break;
  }
  Wait(MeterTimings.Settle);
  if (expected == 0) expected = n;
  const std::int32_t wanted = std::max(0, std::min(n, expected + 5));
  answer.clear();
  if (wanted > 0) {
    answer.resize(wanted);
    std::int32_t got = 0;
    link.read(answer.data(), wanted, got);
    answer.resize(std::clamp(got, 0, wanted));
  }
  LastDownload.BytesReceived += answer.size();
  LastDownload.ExchangeNanoseconds += spent.nsecsElapsed();
}

// ------------------------------------------------------------ download --

void TVudeZezADIzor::ButtonConnectClick(rtl::TObject*) {
  // One exchange at a time: the windows handle messages during a download,
  // so "START" can be pressed again meanwhile.
  if (FDownloading) return;
  FDownloading = true;
  struct TEnd {
    bool& flag;
    ~TEnd() { flag = false; }
  } end{FDownloading};
  LastDownload = TDownloadResult();

  auto* progress = dynamic_cast<TProgresForm*>(ProgresForm);
  if (progress) progress->StartSearch();
  int found = 0;
  try {
    found = FtdiRS ? FindDevices() : 0;
  } catch (const rtl::Exception&) {
    found = 0;
  }
  FlagaJest = false;
  if (found == 0) {
    if (progress) progress->ShowFailure(progress->LabNodevice);
    return;
  }

  String error;
  try {
    TDownloadGuard guard(progress);
    Download();
  } catch (const rtl::Exception& e) {
    error = e.Message();
  } catch (const std::exception& e) {
    error = QString::fromLocal8Bit(e.what());
  }
  if (!error.isEmpty() && ui::Application) ui::Application->ShowException(rtl::Exception(error));
  if (LastDownload.Rejected > 0 && ui::Application) {
    ui::Application->ShowException(rtl::Exception(
        QStringLiteral("%1 records of the meter could not be stored and were skipped: %2")
            .arg(LastDownload.Rejected)
            .arg(LastDownload.FirstRejection)));
  }
}

// One result of an object through P_WYNIKI_UI (marks cleared, no note).
void TVudeZezADIzor::StoreResult(int objectId, double stamp, float moisture, float temperature,
                                 std::uint32_t number) {
  db::TFDParams& w = FDSP_AddWynik->Params();
  w[0]->SetAsInteger(objectId);
  w[1]->SetAsDateTime(stamp);
  w[2]->SetAsSingle(moisture);
  w[3]->SetAsSingle(temperature);
  w[4]->SetAsInteger(std::int32_t(number));
  w[5]->SetAsInteger(0);
  w[6]->SetAsInteger(0);
  w[7]->SetAsString(String());
  FDSP_AddWynik->ExecProc();
  ++LastDownload.Stored;
}

void TVudeZezADIzor::Download() {
  auto* progress = dynamic_cast<TProgresForm*>(ProgresForm);
  auto setProgress = [progress](int position) {
    if (progress) progress->SetProgress(position);
  };
  auto importFailed = [this, progress] {
    if (progress) {
      progress->LabImport->Hide();
      progress->ShowFailure(progress->LabError);
    }
    FlagaJest = false;
  };
  // A record the database refuses is skipped; the download tells how many.
  auto rejected = [this](const String& message) {
    if (LastDownload.Rejected++ == 0) LastDownload.FirstRejection = message;
  };

  SetUpLine();
  CreateDownloadProcedures();

  QByteArray command("I\r"), answer;
  Transact(command, IdentitySize, answer);
  if (progress) progress->LabSearch->Hide();
  ProcessMessages();
  if (!IsMeterIdentity(answer)) {
    if (progress) progress->ShowFailure(progress->LabNodevice);
    return;
  }

  if (progress) progress->ShowStatus(progress->LabImport);
  ProcessMessages();
  FlagaJest = true;
  DevFirmWare = IdentityFirmware(answer);
  LabFV->SetCaption(rtl::AnsiToString(DevFirmWare));
  LabSN->SetCaption(rtl::AnsiToString(IdentitySerial(answer)));
  LabNazwa->SetCaption(DesignedLexicon1->GetItem(3));
  setProgress(20);

  command = QByteArray("H\r");
  Transact(command, 0, answer);
  ProcessMessages();
  if (!IsCompleteList(answer)) return importFailed();

  setProgress(40);
  const int language = GetActLangNbr();
  for (int at = 0; at + MoistureRecordSize <= answer.size(); at += MoistureRecordSize) {
    TMoistureRecord record;
    if (!DecodeMoistureRecord(answer.constData() + at, record)) {
      ++LastDownload.Dropped;
      continue;
    }
    try {
      String species;
      if (language + 1 < StringGrid1->ColCount() && record.Species + 1 < StringGrid1->RowCount())
        species = StringGrid1->Cells(language + 1, record.Species + 1);
      db::TFDParams& o = FDSP_AddObiekt->Params();
      o[0]->SetAsInteger(1);
      o[1]->SetAsInteger(record.Species + 1);
      o[2]->SetAsString(String());
      o[3]->SetAsString(species);
      o[4]->SetAsString(String());
      o[5]->SetAsInteger(record.Sample);
      FDSP_AddObiekt->ExecProc();
      StoreResult(o[6]->AsInteger(), record.Stamp, record.Moisture, record.Temperature,
                  record.Number);
    } catch (const rtl::Exception& e) {
      rejected(e.Message());
    }
  }

  setProgress(60);
  command = QByteArray("L\r");
  Transact(command, 0, answer);
  ProcessMessages();
  if (!IsCompleteList(answer)) return importFailed();

  setProgress(80);
  const QByteArray probes = answer;
  for (int at = 0; at + ProbeRecordSize <= probes.size(); at += ProbeRecordSize) {
    const TProbeRecord probe = DecodeProbeRecord(probes.constData() + at);
    // A refused probe ends the download with the database's message.
    db::TFDParams& o = FDSP_AddObiektTemp->Params();
    o[0]->SetAsInteger(2);
    o[1]->SetAsInteger(probe.Number);
    o[2]->SetAsString(probe.Name);
    o[3]->SetAsString(String());
    o[4]->SetAsString(String());
    o[5]->SetAsInteger(0);
    FDSP_AddObiektTemp->ExecProc();
    const int idobj = o[6]->AsInteger();

    command = QByteArray("M") + char(probe.Number) + '\r';
    QByteArray log;
    Transact(command, 0, log);
    ProcessMessages();
    for (int l = 0; l + ProbeLogRecordSize <= log.size(); l += ProbeLogRecordSize) {
      TProbeLogRecord record;
      if (!DecodeProbeLogRecord(log.constData() + l, record)) {
        ++LastDownload.Dropped;
        continue;
      }
      try {
        StoreResult(idobj, record.Stamp, 0, record.Temperature, record.Number);
      } catch (const rtl::Exception& e) {
        rejected(e.Message());
      }
    }
  }

  setProgress(100);
  RefreshObjects(String());
}

}  // namespace app
