// The exchange with the meter over its USB link: finding it among the
// attached devices, setting up its line, one request and its answer, and the
// list requests whose decoded records go to a callback. It knows nothing of
// windows or the database; the main window drives it (download.cpp).
#pragma once

#include <QByteArray>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "app/meterrecords.h"
#include "platform/rtl/exceptions.h"

namespace devicelink {
class tftdichip;
}

namespace app {

// Waits of the exchange in milliseconds (tests shorten them).
struct TMeterTimings {
  int Silence = 1000;   // an answer is complete after this long without a byte
  int Settle = 300;     // before reading an answer
  int Retry = 2000;     // before looking for meters a second time
  int LineReady = 100;  // after setting up the line
  // An answer still arriving after this long is given up: the longest
  // history a meter holds comes in well under it.
  int Longest = 120000;
};

// The link object was dropped while the session waited (the main window
// closed): the download ends without a word.
class EMeterLinkClosed : public rtl::Exception {
 public:
  EMeterLinkClosed();
};

// The user stopped the exchange while the session waited: the download
// ends, keeping what was stored.
class EMeterExchangeStopped : public rtl::Exception {
 public:
  EMeterExchangeStopped();
};

// How a request ended.
enum class TAnswerEnd {
  Complete,    // the answer came (for a list: ended as the list must end)
  Invalid,     // not a meter's identity; a list answer empty or without its closing "*"
  Cut,         // a probe log ending inside a record
  Overlong,    // the meter was still sending at the longest wait
  LinkFailed,  // the driver refused a call of the exchange
};

class TMeterSession {
 public:
  // `link` is the window's device object: the session looks it up anew
  // after every call of OnDevice or OnWait, which may drop it.
  TMeterSession(std::unique_ptr<devicelink::tftdichip>& link, const TMeterTimings& timings);

  // Each listed device's serial number, as it is looked at.
  std::function<void(const QByteArray& serial)> OnDevice;
  // The wait before looking for meters again and between looks at the
  // receive queue, when set: one that lets the windows paint. A plain
  // sleep otherwise.
  std::function<void(int milliseconds)> OnWait;
  // Asked after each such wait, when set: true ends the exchange with
  // EMeterExchangeStopped.
  std::function<bool()> Stopping;

  // The meters attached (serial numbers longer than 4 characters beginning
  // "PP", in driver order, at most meters.size()) into `meters`; their
  // number. Looks a second time after the retry wait when none is found;
  // closes the link's device.
  int FindDevices(std::array<QByteArray, 100>& meters);
  // Opens the meter `serial` (closing the link's device first) and sets up
  // its line: 115200 baud, 8 data bits, 1 stop bit, no parity, latency 2 ms,
  // USB transfers of 16 bytes, no flow control, time-outs of 5 ms. False
  // when the driver refused a step.
  bool SetUpLine(const QByteArray& serial);

  // Sends `command` and takes its answer: `expected` bytes, or (0) what
  // arrives until the meter falls silent.
  TAnswerEnd Transact(const QByteArray& command, int expected, QByteArray& answer);

  // The identity answer; Complete only for a meter's identity.
  TAnswerEnd ReadIdentity(QByteArray& answer);
  // The moisture history and a probe's log: each record with a possible
  // time stamp goes to `take`, in the meter's order; the others are counted
  // in Dropped.
  TAnswerEnd ReadHistory(const std::function<void(const TMoistureRecord&)>& take);
  TAnswerEnd ReadProbeList(std::vector<TProbeRecord>& probes);
  // A log cut inside a record hands on the whole records before the cut
  // and ends Cut.
  TAnswerEnd ReadProbeLog(int probe, const std::function<void(const TProbeLogRecord&)>& take);

  // What the exchange has done so far.
  int Dropped = 0;  // records with an impossible date or time
  qint64 BytesReceived = 0;
  qint64 ExchangeNanoseconds = 0;  // time spent in Transact

 private:
  devicelink::tftdichip& Link();
  // OnWait or a sleep, then the stop check.
  void Wait(int milliseconds);

  std::unique_ptr<devicelink::tftdichip>& FLink;
  TMeterTimings FTimings;
};

}  // namespace app
