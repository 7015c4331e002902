/*
 * Turns a one-letter command into a decoded answer from a meter on the USB link. FindDevices
 * leaves the link's device closed, so SetUpLine has to follow it before a request can go out. The
 * Read methods pass through Transact, which gathers the raw bytes, and then check and decode them.
 * The link belongs to the caller and may vanish during a callback, so it is fetched again through
 * Link after such calls; a dropped link or a stop leaves as an exception, other failures as a
 * TAnswerEnd.
 */
#include "app/downloadsession.h"

#include <QElapsedTimer>
#include <QThread>
#include <algorithm>
#include <cstring>

#include "devicelink/tftdichip.h"

namespace app {

namespace {

// A negative count cast to unsigned would become a huge wait, so zero and below return at once.
void Sleep(int milliseconds) {
  if (milliseconds > 0) QThread::msleep(static_cast<unsigned long>(milliseconds));
}

// Adds a request's bytes and time to the session's counts however it ends.
class TExchangeCount {
 public:
  // Keeps a reference to the answer, whose size is read only at destruction, so the answer must
  // outlive this object.
  TExchangeCount(TMeterSession& session, const QByteArray& answer)
      : FSession(session), FAnswer(answer) {
    FSpent.start();
  }
  ~TExchangeCount() {
    FSession.BytesReceived += FAnswer.size();
    FSession.ExchangeNanoseconds += FSpent.nsecsElapsed();
  }
  TExchangeCount(const TExchangeCount&) = delete;
  TExchangeCount& operator=(const TExchangeCount&) = delete;
  qint64 Elapsed() const { return FSpent.elapsed(); }

 private:
  TMeterSession& FSession;
  const QByteArray& FAnswer;
  QElapsedTimer FSpent;
};

// Hands each whole record of `answer` with a possible time stamp to `take`
// and counts the others in `dropped`.
template <class Record>
void HandOn(const QByteArray& answer, int size, bool (*decode)(const char*, Record&),
            const std::function<void(const Record&)>& take, int& dropped) {
  // A tail shorter than one record is passed over and not counted as dropped: with size 10 and 25
  // bytes, the records at 0 and 10 are decoded and five bytes remain.
  for (int at = 0; at + size <= answer.size(); at += size) {
    Record record;
    if (decode(answer.constData() + at, record))
      take(record);
    else
      ++dropped;
  }
}

}  // namespace

EMeterLinkClosed::EMeterLinkClosed()
    : rtl::Exception(QStringLiteral("The meter link is closed.")) {}

EMeterExchangeStopped::EMeterExchangeStopped()
    : rtl::Exception(QStringLiteral("The exchange with the meter was stopped.")) {}

// FLink refers to the caller's unique_ptr itself, so a reset there shows here as null; that
// pointer must outlive the session.
TMeterSession::TMeterSession(std::unique_ptr<devicelink::tftdichip>& link,
                             const TMeterTimings& timings)
    : FLink(link), FTimings(timings) {}

devicelink::tftdichip& TMeterSession::Link() {
  if (!FLink) throw EMeterLinkClosed();
  return *FLink;
}

void TMeterSession::Wait(int milliseconds) {
  if (OnWait)
    OnWait(milliseconds);
  else
    Sleep(milliseconds);
  // Checked after the wait, so a stop asked for during OnWait takes effect before the link is used
  // again.
  if (Stopping && Stopping()) throw EMeterExchangeStopped();
}

int TMeterSession::FindDevices(std::array<QByteArray, 100>& meters) {
  int found = 0;
  for (QByteArray& serial : meters) serial.clear();
  auto scan = [&] {
    std::uint32_t count = 0;
    devicelink::pftdiDeviceList list;  // freed however the scan ends
    // A refused listing counts as no devices, which leads to the second scan.
    if (!Link().createDeviceInfoList(count, list) || !list) return;
    for (std::uint32_t i = 0; i < count; ++i) {
      const char* text = list[i].SerialNumber;
      // The length is bounded by the field, which may be full with no terminating zero.
      const QByteArray serial(text, int(strnlen(text, sizeof list[i].SerialNumber)));
      if (OnDevice) {
        OnDevice(serial);
        // Called only for its throw: OnDevice may have dropped the link, and the scan must not go
        // on without it.
        Link();
      }
      if (serial.size() > 4 && serial.startsWith("PP") && found < int(meters.size()))
        meters[size_t(found++)] = serial;
    }
  };
  scan();
  if (found == 0) {
    Wait(FTimings.Retry);
    scan();
  }
  devicelink::tftdichip& link = Link();
  if (link.fconnected) link.closeDevice();
  return found;
}

bool TMeterSession::SetUpLine(const QByteArray& serial) {
  using namespace devicelink;
  tftdichip& link = Link();
  if (link.fconnected) link.closeDevice();
  // The first refusal skips the remaining steps; opening comes first because the others act on the
  // open device.
  const bool ready = link.openDeviceBySerial(serial) && link.resetDevice() &&
                     link.setBaudRate(fBaud115200) &&
                     link.setDataCharacteristics(fBits8, fStopBits1, fParityNone) &&
                     link.setLatencyTimer(2) && link.setUSBParameters(16, 16) &&
                     link.setFlowControl(fFlowNone, 0, 0) && link.setTimeouts(5, 5);
  if (ready) Sleep(FTimings.LineReady);
  return ready;
}

TAnswerEnd TMeterSession::Transact(const QByteArray& command, int expected, QByteArray& answer) {
  answer.clear();
  TExchangeCount count(*this, answer);
  {
    devicelink::tftdichip& link = Link();
    // Bytes left from an earlier request would otherwise be counted as part of this answer.
    if (!link.purgeQueue(devicelink::fReceiveQueue)) return TAnswerEnd::LinkFailed;
    std::int32_t written = 0;
    if (!link.write(command.constData(), std::int32_t(command.size()), written) ||
        written != command.size())
      return TAnswerEnd::LinkFailed;
  }
  QElapsedTimer sinceLastByte;
  sinceLastByte.start();
  std::int32_t n = 0, last = 0;
  for (;;) {
    // The windows stay served while the answer comes in (the link may be
    // dropped or the exchange stopped meanwhile). The queue is looked at
    // after the wait: a wait that ran long on a busy machine is no silence
    // when bytes came in during it.
    Wait(10);
    if (!Link().getReceiveQueueStatus(n)) return TAnswerEnd::LinkFailed;
    // Nothing is read during the loop, so n is the total waiting and growth means new bytes.
    if (n > last) {
      sinceLastByte.restart();
      last = n;
    }
    if (expected > 0 && n >= expected) break;
    // This also ends a request that gets no reply or too few bytes: the result is still Complete,
    // with a short or empty answer for the caller to check.
    if (sinceLastByte.elapsed() > FTimings.Silence) break;
    // A meter that never falls silent: what it sent is not an answer.
    if (count.Elapsed() > FTimings.Longest) return TAnswerEnd::Overlong;
  }
  Wait(FTimings.Settle);
  if (expected == 0) expected = n;
  // At most five surplus bytes are taken: with 20 expected, 30 waiting gives 25 and 12 waiting
  // gives 12.
  const std::int32_t wanted = std::max(0, std::min(n, expected + 5));
  if (wanted > 0) {
    answer.resize(wanted);
    std::int32_t got = 0;
    const bool read = Link().read(answer.data(), wanted, got);
    // Cut to what really arrived before the failure check, so the byte count is right either way.
    answer.resize(std::clamp(got, 0, wanted));
    if (!read) return TAnswerEnd::LinkFailed;
  }
  return TAnswerEnd::Complete;
}

TAnswerEnd TMeterSession::ReadIdentity(QByteArray& answer) {
  const TAnswerEnd end = Transact(QByteArrayLiteral("I\r"), IdentitySize, answer);
  if (end != TAnswerEnd::Complete) return end;
  return IsMeterIdentity(answer) ? TAnswerEnd::Complete : TAnswerEnd::Invalid;
}

TAnswerEnd TMeterSession::ReadHistory(const std::function<void(const TMoistureRecord&)>& take) {
  QByteArray answer;
  const TAnswerEnd end = Transact(QByteArrayLiteral("H\r"), 0, answer);
  if (end != TAnswerEnd::Complete) return end;
  if (!IsCompleteList(answer)) return TAnswerEnd::Invalid;
  HandOn(answer, MoistureRecordSize, DecodeMoistureRecord, take, Dropped);
  return TAnswerEnd::Complete;
}

TAnswerEnd TMeterSession::ReadProbeList(std::vector<TProbeRecord>& probes) {
  probes.clear();
  QByteArray answer;
  const TAnswerEnd end = Transact(QByteArrayLiteral("L\r"), 0, answer);
  if (end != TAnswerEnd::Complete) return end;
  if (!IsCompleteList(answer)) return TAnswerEnd::Invalid;
  for (int at = 0; at + ProbeRecordSize <= answer.size(); at += ProbeRecordSize)
    probes.push_back(DecodeProbeRecord(answer.constData() + at));
  return TAnswerEnd::Complete;
}

TAnswerEnd TMeterSession::ReadProbeLog(int probe,
                                       const std::function<void(const TProbeLogRecord&)>& take) {
  QByteArray log;
  // The probe number goes out as one raw byte, not as digits: probe 3 sends M, the byte 3 and a
  // carriage return.
  const TAnswerEnd end = Transact(QByteArray("M") + char(probe) + '\r', 0, log);
  if (end != TAnswerEnd::Complete) return end;
  // Records are handed on before the length is judged: if records were 8 bytes, 25 bytes would end
  // Complete and 27 would end Cut, both after three records.
  HandOn(log, ProbeLogRecordSize, DecodeProbeLogRecord, take, Dropped);
  // Whole records, then at most the end byte.
  return log.size() % ProbeLogRecordSize > 1 ? TAnswerEnd::Cut : TAnswerEnd::Complete;
}

}  // namespace app
