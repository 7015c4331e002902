// The meter session against simulated meters: how each request ends, the
// records it hands on, the longest wait, the driver's failures and the link
// dropped while the session waits.
#include "app/downloadsession.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include "devicelink/tftdichip.h"

namespace {

using app::TAnswerEnd;
using app::TMeterSession;

class MeterSession : public ::testing::Test {
 protected:
  void TearDown() override { qunsetenv("KORVI_METER"); }

  // Attaches the meters of `text` (each file a name of its own, as the link
  // keeps the devices of a name), answering at once unless they say.
  void Attach(const QByteArray& text) {
    static int files = 0;
    const QString path = dir.filePath(QStringLiteral("meter%1.txt").arg(++files));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("pace;instant\n" + text);
    f.close();
    qputenv("KORVI_METER", ("sim:" + path).toLocal8Bit());
  }

  QTemporaryDir dir;
  std::unique_ptr<devicelink::tftdichip> link = std::make_unique<devicelink::tftdichip>();
  app::TMeterTimings timings{60, 0, 20, 0, 400};
};

const QByteArray kMeter =
    "serial;PP000001\n"
    "H;2021-01-15 11:16:20;15.4;-1.0;0;3\n"
    "H;2021-13-16 08:00:00;12.0;20.5;1;0\n"  // month 13
    "P;1;Silo 1\nP;2;Silo 2\n"
    "T;1;2021-01-15 11:16:20;-1.0\nT;1;2021-01-15 12:00:00;3.5\n"
    "T;2;2021-01-15 11:16:20;-1.0\n";

// Each request on a set-up line: how it ends and what it hands on.
TEST_F(MeterSession, EachRequestEndsAsTheMeterAnswers) {
  const struct {
    const char* name;
    QByteArray spoil;
    char request;  // I, H, L or a probe number
    TAnswerEnd end;
    int records;  // handed on (probes listed)
  } cases[] = {
      {"identity", "", 'I', TAnswerEnd::Complete, 0},
      {"identity of 16 bytes", "truncate;I;16\n", 'I', TAnswerEnd::Invalid, 0},
      {"silent meter", "silent;I\n", 'I', TAnswerEnd::Invalid, 0},
      {"history", "", 'H', TAnswerEnd::Complete, 1},
      {"history without *", "noend;H\n", 'H', TAnswerEnd::Invalid, 0},
      {"endless history", "endless;H\n", 'H', TAnswerEnd::Overlong, 0},
      {"probe list", "", 'L', TAnswerEnd::Complete, 2},
      {"probe list silent", "silent;L\n", 'L', TAnswerEnd::Invalid, 0},
      {"probe log", "", 1, TAnswerEnd::Complete, 2},
      {"probe log without end byte", "noend;M1\n", 1, TAnswerEnd::Complete, 2},
      {"probe log cut in its second record", "truncate;M1;13\n", 1, TAnswerEnd::Cut, 1},
      {"probe log cut after its end byte", "truncate;M1;19\n", 1, TAnswerEnd::Complete, 2},
      {"probe log silent", "silent;M2\n", 2, TAnswerEnd::Complete, 0},
      {"endless probe log", "endless;M2\n", 2, TAnswerEnd::Overlong, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    link = std::make_unique<devicelink::tftdichip>();
    Attach(kMeter + c.spoil);
    TMeterSession session(link, timings);
    ASSERT_TRUE(session.SetUpLine("PP000001"));
    int records = 0;
    TAnswerEnd end = TAnswerEnd::LinkFailed;
    QElapsedTimer t;
    t.start();
    if (c.request == 'I') {
      QByteArray answer;
      end = session.ReadIdentity(answer);
    } else if (c.request == 'H') {
      end = session.ReadHistory([&](const app::TMoistureRecord& r) {
        EXPECT_FLOAT_EQ(r.Moisture, 15.4f);
        ++records;
      });
      EXPECT_EQ(session.Dropped, end == TAnswerEnd::Complete ? 1 : 0);
    } else if (c.request == 'L') {
      std::vector<app::TProbeRecord> probes;
      end = session.ReadProbeList(probes);
      records = int(probes.size());
    } else {
      end = session.ReadProbeLog(c.request, [&](const app::TProbeLogRecord& r) {
        EXPECT_EQ(r.Number, std::uint32_t(++records));
      });
    }
    EXPECT_EQ(end, c.end);
    EXPECT_EQ(records, c.records);
    // An endless answer is given up (Overlong), after the longest wait.
    if (c.end == TAnswerEnd::Overlong) {
      EXPECT_GE(t.elapsed(), timings.Longest);
    }
    EXPECT_GT(session.ExchangeNanoseconds, 0);
  }
}

TEST_F(MeterSession, DriverFailuresEndTheRequest) {
  Attach(kMeter);
  TMeterSession session(link, timings);
  // Nothing open: the driver refuses the purge.
  QByteArray answer("stale");
  EXPECT_EQ(session.Transact("I\r", 17, answer), TAnswerEnd::LinkFailed);
  EXPECT_TRUE(answer.isEmpty());
  EXPECT_FALSE(session.SetUpLine("PP999999"));
  EXPECT_FALSE(link->fconnected);
  // A meter another program holds open.
  devicelink::tftdichip other;
  ASSERT_TRUE(other.openDeviceBySerial("PP000001"));
  EXPECT_FALSE(session.SetUpLine("PP000001"));
}

TEST_F(MeterSession, FindsMetersAndLooksAgainAfterTheRetryWait) {
  Attach(kMeter + "device\nserial;FT000002\ndevice\nserial;PP12\ndevice\nserial;PP000003\n");
  TMeterSession session(link, timings);
  QList<QByteArray> seen;
  QList<int> waits;
  session.OnDevice = [&](const QByteArray& serial) { seen << serial; };
  session.OnWait = [&](int milliseconds) { waits << milliseconds; };
  std::array<QByteArray, 100> meters;
  meters[5] = "old";
  EXPECT_EQ(session.FindDevices(meters), 2);
  EXPECT_EQ(meters[0], QByteArray("PP000001"));
  EXPECT_EQ(meters[1], QByteArray("PP000003"));
  EXPECT_TRUE(meters[5].isEmpty());
  EXPECT_EQ(seen, (QList<QByteArray>{"PP000001", "FT000002", "PP12", "PP000003"}));
  EXPECT_TRUE(waits.isEmpty());

  // No meter: a second look after the wait.
  Attach("serial;FT000002\n");
  seen.clear();
  EXPECT_EQ(session.FindDevices(meters), 0);
  EXPECT_EQ(waits, QList<int>{timings.Retry});
  EXPECT_EQ(seen, (QList<QByteArray>{"FT000002", "FT000002"}));
}

// The window drops the link when it closes, also while the session waits
// for it: the session then ends with EMeterLinkClosed.
TEST_F(MeterSession, LinkDroppedWhileWaitingEndsTheSession) {
  Attach("serial;FT000002\n");
  TMeterSession session(link, timings);
  std::array<QByteArray, 100> meters;
  session.OnWait = [&](int) { link.reset(); };
  EXPECT_THROW(session.FindDevices(meters), app::EMeterLinkClosed);

  link = std::make_unique<devicelink::tftdichip>();
  Attach(kMeter);
  session.OnWait = nullptr;
  session.OnDevice = [&](const QByteArray&) { link.reset(); };
  EXPECT_THROW(session.FindDevices(meters), app::EMeterLinkClosed);
  QByteArray answer;
  EXPECT_THROW(session.Transact("I\r", 17, answer), app::EMeterLinkClosed);
}

}  // namespace
