// The download of "START": the meter found and read through a meter
// session (downloadsession.h), the progress window kept up to date, and
// every record stored through the database's procedures.
#include <map>
#include <utility>

#include "app/dialogs/progresform.h"
#include "app/downloadsession.h"
#include "app/mainform.h"
#include "app/startup.h"
#include "devicelink/tftdichip.h"
#include "localisation/lexicon.h"
#include "platform/db/query.h"
#include "platform/rtl/codepage.h"
#include "platform/rtl/exceptions.h"
#include "platform/ui/application.h"
#include "platform/ui/grids.h"
#include "platform/ui/stdctrls.h"

namespace app {

// ------------------------------------------------------------ download --

namespace {

void ProcessMessages() {
  if (ui::Application) ui::Application->ProcessMessages();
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

// The records of one answer go to the database in one transaction, begun
// with the first record and committed when the answer's records are all
// handed on: a meter session hands on an answer's records in one run, with
// no window messages in between, so no other statement of the program can
// wait on the open transaction; and one commit a record costs more than
// decoding and storing it. A transaction left open by an exception is
// committed too, keeping what was stored, as a stopped download does.
class TAnswerTransaction {
 public:
  TAnswerTransaction(db::TFDConnection* connection,
                     std::initializer_list<db::TFDStoredProc*> procedures)
      : FProcedures(procedures) {
    FTransaction.SetConnection(connection);
    for (db::TFDStoredProc* proc : FProcedures) proc->SetTransaction(&FTransaction);
  }
  ~TAnswerTransaction() {
    for (db::TFDStoredProc* proc : FProcedures) proc->SetTransaction(nullptr);
    if (!FTransaction.Active()) return;
    try {
      FTransaction.Commit();
    } catch (...) {
      // Already on the way out with the error that ended the download.
      try {
        FTransaction.Rollback();
      } catch (...) {
      }
    }
  }
  TAnswerTransaction(const TAnswerTransaction&) = delete;
  TAnswerTransaction& operator=(const TAnswerTransaction&) = delete;

  // Before each record is stored.
  void Begin() {
    if (!FTransaction.Active()) FTransaction.StartTransaction();
  }
  // Once the answer's records are handed on.
  void Commit() {
    if (FTransaction.Active()) FTransaction.Commit();
  }

 private:
  db::TFDTransaction FTransaction;
  std::vector<db::TFDStoredProc*> FProcedures;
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

db::TFDParam& Param(db::TFDStoredProc* proc, const char* name) {
  return *proc->ParamByName(QString::fromLatin1(name));
}

// Runs P_UPDATEOBIEKT or P_UPDATEOBIEKT_TEMP; the object's id.
int StoreObject(db::TFDStoredProc* proc, int device, int number, const String& name,
                const String& longName, int sample) {
  Param(proc, "IDDEV").SetAsInteger(device);
  Param(proc, "IDO_INDEV").SetAsInteger(number);
  Param(proc, "NAZWA_DEV").SetAsString(name);
  Param(proc, "NAZWA_LONG").SetAsString(longName);
  Param(proc, "OPIS").SetAsString(String());
  Param(proc, "REZI1").SetAsInteger(sample);
  proc->ExecProc();
  return Param(proc, "IDOBJ").AsInteger();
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

TMeterSession TVudeZezADIzor::MeterSession() {
  TMeterSession session(FtdiRS, MeterTimings);
  session.OnDevice = [this](const QByteArray& serial) {
    USBPortSerial = serial;
    ProcessMessages();
  };
  session.OnWait = [](int milliseconds) { WaitProcessingMessages(milliseconds); };
  session.Stopping = [] {
    const auto* progress = dynamic_cast<TProgresForm*>(ProgresForm);
    return progress && progress->StopRequested();
  };
  return session;
}

int TVudeZezADIzor::FindDevices() { return MeterSession().FindDevices(ListaPPDev); }

bool TVudeZezADIzor::Transact(QByteArray& command, int expected, QByteArray& answer) {
  TMeterSession session = MeterSession();
  const bool complete = session.Transact(command, expected, answer) == TAnswerEnd::Complete;
  LastDownload.BytesReceived += session.BytesReceived;
  LastDownload.ExchangeNanoseconds += session.ExchangeNanoseconds;
  return complete;
}

bool TVudeZezADIzor::DownloadEnded() const {
  return !FtdiRS || (ui::Application && ui::Application->Terminated());
}

void TVudeZezADIzor::ShowDownloadFailure(ui::TLabel* label) {
  TProgresForm* progress = ProgressWindow();
  if (!progress) return;
  // A window closed meanwhile wants no failure shown, and no progress left.
  if (DownloadEnded())
    progress->Hide();
  else
    progress->ShowFailure(label);
}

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

  TProgresForm* progress = ProgressWindow();
  String error;
  try {
    if (progress) progress->StartSearch();
    const int found = FtdiRS ? FindDevices() : 0;
    FlagaJest = false;
    if (found == 0) {
      // Why the link could not look for a meter, when it knows.
      const String problem = devicelink::tftdichip::listingProblem();
      if (problem.isEmpty() || !progress || !ui::Application) {
        ShowDownloadFailure(progress ? progress->LabNodevice : nullptr);
      } else if (!DownloadEnded()) {
        progress->ShowStatus(progress->LabNodevice);
        ProcessMessages();
        ui::Application->ShowException(
            rtl::Exception(progress->LabNodevice->Caption() + QStringLiteral("\n") + problem));
        progress->Hide();
      }
      return;
    }
    TDownloadGuard guard(progress);
    Download();
  } catch (const EMeterLinkClosed&) {
    // The window was closed: the download just ends.
    if (progress) progress->Hide();
    return;
  } catch (const EMeterExchangeStopped&) {
    // The user stopped it: what was stored so far is shown.
    if (progress) progress->Hide();
    if (!DownloadEnded()) RefreshObjects(String());
    return;
  } catch (const rtl::Exception& e) {
    error = e.Message();
  } catch (const std::exception& e) {
    error = QString::fromLocal8Bit(e.what());
  }
  if (DownloadEnded() || !ui::Application) return;
  if (!error.isEmpty()) ui::Application->ShowException(rtl::Exception(error));
  if (LastDownload.Overlong)
    ui::Application->ShowException(rtl::Exception(DesignedLexicon1->GetItem(OverlongItem)));
  if (LastDownload.Rejected > 0) {
    ui::Application->ShowException(rtl::Exception(DesignedLexicon1->GetItem(RejectedRecordsItem)
                                                      .arg(LastDownload.Rejected)
                                                      .arg(LastDownload.FirstRejection)));
  }
  if (!LastDownload.CutLogs.empty()) {
    QStringList lines;
    for (const TCutLog& log : LastDownload.CutLogs)
      lines << DesignedLexicon1->GetItem(CutLogItem)
                   .arg(QString::number(log.Probe) + QLatin1Char(' ') + log.Name)
                   .arg(log.Stored);
    ui::Application->ShowException(rtl::Exception(lines.join(QLatin1Char('\n'))));
  }
}

// One result of an object through P_WYNIKI_UI (marks cleared, no note).
void TVudeZezADIzor::StoreResult(int objectId, double stamp, float moisture, float temperature,
                                 std::uint32_t number) {
  Param(FDSP_AddWynik, "IDOB").SetAsInteger(objectId);
  Param(FDSP_AddWynik, "DATACZAS").SetAsDateTime(stamp);
  Param(FDSP_AddWynik, "DANE1").SetAsSingle(moisture);
  Param(FDSP_AddWynik, "DANE2").SetAsSingle(temperature);
  Param(FDSP_AddWynik, "DANE3").SetAsInteger(std::int32_t(number));
  Param(FDSP_AddWynik, "DANE4").SetAsInteger(0);
  Param(FDSP_AddWynik, "REZI1").SetAsInteger(0);
  Param(FDSP_AddWynik, "REZC").SetAsString(String());
  FDSP_AddWynik->ExecProc();
  ++LastDownload.Stored;
}

void TVudeZezADIzor::Download() {
  TProgresForm* progress = ProgressWindow();
  auto setProgress = [progress](int position) {
    if (progress) progress->SetProgress(position);
  };
  auto importFailed = [this, progress](TAnswerEnd end) {
    // A meter that would not stop sending is told once the window is back.
    LastDownload.Overlong = end == TAnswerEnd::Overlong;
    if (progress) progress->LabImport->Hide();
    ShowDownloadFailure(progress ? progress->LabError : nullptr);
    FlagaJest = false;
  };
  // A record the database refuses is skipped; the download tells how many.
  auto rejected = [this](const String& message) {
    if (LastDownload.Rejected++ == 0) LastDownload.FirstRejection = message;
  };

  TMeterSession session = MeterSession();
  // The exchange's counts go to LastDownload however the download ends.
  struct TCounts {
    TMeterSession& session;
    TDownloadResult& result;
    ~TCounts() {
      result.Dropped += session.Dropped;
      result.BytesReceived += session.BytesReceived;
      result.ExchangeNanoseconds += session.ExchangeNanoseconds;
    }
  } counts{session, LastDownload};

  USBPortSerial = ListaPPDev[0];
  ProcessMessages();
  const bool lineReady = session.SetUpLine(USBPortSerial);
  CreateDownloadProcedures();

  QByteArray answer;
  const TAnswerEnd identity = lineReady ? session.ReadIdentity(answer) : TAnswerEnd::LinkFailed;
  if (progress) progress->LabSearch->Hide();
  ProcessMessages();
  if (identity != TAnswerEnd::Complete)
    return ShowDownloadFailure(progress ? progress->LabNodevice : nullptr);

  if (progress) progress->ShowStatus(progress->LabImport);
  ProcessMessages();
  FlagaJest = true;
  DevFirmWare = IdentityFirmware(answer);
  LabFV->SetCaption(rtl::AnsiToString(DevFirmWare));
  LabSN->SetCaption(rtl::AnsiToString(IdentitySerial(answer)));
  LabNazwa->SetCaption(DesignedLexicon1->GetItem(3));
  setProgress(20);

  const int language = GetActLangNbr();
  TAnswerTransaction history(FDConnection1, {FDSP_AddObiekt, FDSP_AddWynik});
  // The object of each species and sample number, once found or created in
  // this answer's transaction: P_UPDATEOBIEKT called again with the same
  // values finds the same object and changes nothing, and most records of
  // a history share their sample with many others.
  std::map<std::pair<int, int>, int> objects;
  TAnswerEnd end = session.ReadHistory([&](const TMoistureRecord& record) {
    history.Begin();
    try {
      const std::pair<int, int> sample{record.Species, record.Sample};
      auto known = objects.find(sample);
      if (known == objects.end()) {
        String species;
        if (language + 1 < StringGrid1->ColCount() && record.Species + 1 < StringGrid1->RowCount())
          species = StringGrid1->Cells(language + 1, record.Species + 1);
        known = objects
                    .emplace(sample, StoreObject(FDSP_AddObiekt, 1, record.Species + 1, String(),
                                                 species, record.Sample))
                    .first;
      }
      StoreResult(known->second, record.Stamp, record.Moisture, record.Temperature, record.Number);
    } catch (const rtl::Exception& e) {
      rejected(e.Message());
    }
  });
  history.Commit();
  ProcessMessages();
  if (end != TAnswerEnd::Complete) return importFailed(end);
  setProgress(40);

  setProgress(60);
  std::vector<TProbeRecord> probes;
  end = session.ReadProbeList(probes);
  ProcessMessages();
  if (end != TAnswerEnd::Complete) return importFailed(end);

  setProgress(80);
  for (const TProbeRecord& probe : probes) {
    // A refused probe ends the download with the database's message.
    const int idobj = StoreObject(FDSP_AddObiektTemp, 2, probe.Number, probe.Name, String(), 0);
    int stored = 0;
    TAnswerTransaction log(FDConnection1, {FDSP_AddWynik});
    end = session.ReadProbeLog(probe.Number, [&](const TProbeLogRecord& record) {
      log.Begin();
      try {
        StoreResult(idobj, record.Stamp, 0, record.Temperature, record.Number);
        ++stored;
      } catch (const rtl::Exception& e) {
        rejected(e.Message());
      }
    });
    log.Commit();
    ProcessMessages();
    if (end == TAnswerEnd::Cut)
      LastDownload.CutLogs.push_back({probe.Number, probe.Name, stored});
    else if (end != TAnswerEnd::Complete)
      return importFailed(end);
  }

  setProgress(100);
  RefreshObjects(String());
}

}  // namespace app
