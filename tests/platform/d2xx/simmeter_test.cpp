// The simulated meter's record encoding and its file format.
#include "platform/d2xx/simmeter.h"

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>

using namespace d2xx::sim;

namespace {

// Takes ints because a constant such as 0xFF would not convert to a signed char inside braces;
// appending one by one keeps zero bytes too.
std::string bytes(std::initializer_list<int> b) {
  std::string s;
  for (int c : b) {
    s.push_back(static_cast<char>(c));
  }
  return s;
}

Meter parseOne(const std::string& text) { return ParseMeterFile(text).front(); }

}  // namespace

TEST(SimMeterEncoding, MoistureRecordLayout) {
  // 15 January 2021 11:16:20, 15.4 %, -1.0 C, species 0, sample 3, record 0x123456.
  Meter m = parseOne("H;2021-01-15 11:16:20;15.4;-1.0;0;3;1193046\n");
  ASSERT_EQ(m.history.size(), 1u);
  // The date packs years since 1999, month and day as 7, 4 and 5 bits: 22 << 9 | 1 << 5 | 15 is
  // 0x2C2F. The time packs hour, minute and half the seconds as 5, 6 and 5 bits: 11 << 11 | 16 <<
  // 5 | 10 is 0x5A0A.
  EXPECT_EQ(PackDate(m.history[0].stamp), 0x2C2F);
  EXPECT_EQ(PackTime(m.history[0].stamp), 0x5A0A);
  // Low byte first: three bytes of record number, date, time, then moisture and temperature in
  // tenths (154 is 0x009A, -10 is 0xFFF6). The last two bytes share species in the low 9 bits and
  // sample in the upper 7, so sample 3 is 3 << 9, or 0x0600.
  EXPECT_EQ(Encode(m.history[0]),
            bytes({0x56, 0x34, 0x12, 0x2F, 0x2C, 0x0A, 0x5A, 0x9A, 0x00, 0xF6, 0xFF, 0x00, 0x06}));
  // Species 511 and sample 127 fill their bit fields.
  Meter full = parseOne("H;2126-12-31 23:59:58;0;0;511;127\n");
  std::string r = Encode(full.history[0]);
  EXPECT_EQ(r.substr(11), bytes({0xFF, 0xFF}));
  EXPECT_EQ(r.substr(0, 3), bytes({1, 0, 0}));  // numbered by position when not given
}

TEST(SimMeterEncoding, ProbeAndLogLayout) {
  Meter m = parseOne(
      "P;7;Silo 1\n"
      "P;200;ABCDEFGHIJKLMNOPQRST\n"
      "T;7;2021-01-15 11:16:20;-12.5\n"
      "T;7;2021-01-15 11:16:22;3.0\n");
  std::string p = Encode(m.probes[0]);
  // One byte of number, 20 of name and four more, zero for this probe.
  ASSERT_EQ(p.size(), 25u);
  EXPECT_EQ(p[0], 7);
  EXPECT_EQ(p.substr(1, 6), "Silo 1");
  EXPECT_EQ(p.substr(7), std::string(18, '\0'));
  // A 20-byte name fills its field without a closing zero.
  std::string full = Encode(m.probes[1]);
  EXPECT_EQ(static_cast<unsigned char>(full[0]), 200);
  EXPECT_EQ(full.substr(1, 20), "ABCDEFGHIJKLMNOPQRST");
  // Nine bytes: number, date, time and the temperature in tenths, -125 being 0xFF83. The probe is
  // not in the record, so a reader knows it only from the command it sent.
  EXPECT_EQ(Encode(m.logs[0]), bytes({1, 0, 0, 0x2F, 0x2C, 0x0A, 0x5A, 0x83, 0xFF}));
  EXPECT_EQ(Encode(m.logs[1]).substr(0, 3), bytes({2, 0, 0}));
}

TEST(SimMeterEncoding, AnswersToTheFourCommands) {
  Meter m = parseOne(
      "identity;OV123456;1.05\n"
      "H;2021-01-15 11:16:20;15.4;-1.0;0;3\n"
      "H;2021-01-16 08:00:00;12.0;20.0;4;1\n"
      "P;1;A\nP;13;B\n"
      "T;1;2021-01-15 11:16:20;5.0\nT;13;2021-01-15 11:16:20;6.0\nT;1;2021-01-15 11:18:20;7.0\n");
  std::string id = m.Answer("I");
  ASSERT_EQ(id.size(), 17u);
  EXPECT_EQ(id.substr(0, 5), "RUVOV");
  EXPECT_EQ(id.substr(3, 8), "OV123456");
  EXPECT_EQ(id.substr(12, 4), "1.05");

  std::string h = m.Answer("H");
  EXPECT_EQ(h, Encode(m.history[0]) + Encode(m.history[1]) + "*");
  EXPECT_EQ(m.Answer("L"), Encode(m.probes[0]) + Encode(m.probes[1]) + "*");
  // The probe number follows M as one raw byte, not a digit. Probe 1's records stand apart in the
  // file, so the answer has to pick them out and keep their order.
  EXPECT_EQ(m.Answer(std::string("M\x01", 2)), Encode(m.logs[0]) + Encode(m.logs[2]) + "*");
  EXPECT_EQ(m.Answer("M\r"), Encode(m.logs[1]) + "*");  // probe 13 is the byte 0x0D
  EXPECT_EQ(m.Answer(std::string("M\x02", 2)), "*");    // unknown probe: no records
  EXPECT_EQ(m.Answer("X"), "");                         // unknown command: silence
  EXPECT_EQ(m.Answer(""), "");
}

TEST(SimMeterFile, FaultDirectivesSpoilAnswers) {
  Meter m = parseOne(
      "demo\n"
      "answer;I;RUVXX\\x00\\x01garbage\n"
      "silent;L\n"
      "noend;H\n"
      "truncate;M1;4\n"
      "endless;M2\n");
  // The explicit length is needed: built from the literal alone, the string would end at the zero
  // byte after five characters.
  EXPECT_EQ(m.Answer("I"), std::string("RUVXX\0\x01garbage", 14));
  EXPECT_EQ(m.Answer("L"), "");
  std::string h = m.Answer("H");
  EXPECT_EQ(h.size(), 13 * m.history.size());
  EXPECT_NE(h.back(), '*');
  EXPECT_EQ(m.Answer(std::string("M\x01", 2)).size(), 4u);
  // Answer gives one finite round with its star; that it repeats is told separately by Endless.
  EXPECT_EQ(m.Answer(std::string("M\x02", 2)).back(), '*');
  EXPECT_TRUE(m.Endless(std::string("M\x02", 2)));
  EXPECT_FALSE(m.Endless("H"));
}

TEST(SimMeterFile, ImpossibleTimeStampsStayEncodable) {
  // Values the bit fields hold but the calendar does not: the program must
  // drop such records, so the meter file can describe them.
  Meter m = parseOne(
      "H;2021-13-15 11:16:20;1;1;0;0\n"
      "H;2021-01-00 24:00:00;1;1;0;0\n"
      "H;2021-01-15 11:16:60;1;1;0;0\n");
  // Month 13 fits the four bits above the day, and hour 24 the top five bits of the time. Second
  // 60 is stored halved, as 30, which five bits still hold.
  EXPECT_EQ((PackDate(m.history[0].stamp) >> 5) & 0xF, 13);
  EXPECT_EQ(PackDate(m.history[1].stamp) & 0x1F, 0);
  EXPECT_EQ(PackTime(m.history[1].stamp) >> 11, 24);
  EXPECT_EQ(PackTime(m.history[2].stamp) & 0x1F, 30);
}

TEST(SimMeterFile, BadLinesAreRejectedWithTheirLineNumber) {
  // Several cases sit one past a limit: 512 overflows the 9-bit species, 128 the 7-bit sample and
  // 16777216 the three-byte record number. A temperature of -3300 is -33000 tenths, below what 16
  // signed bits hold.
  const struct {
    const char* text;
    const char* fragment;
  } cases[] = {
      {"bogus;1", "unknown directive"},
      {"H;2021-01-15 11:16:20;15.4;-1.0;0", "needs 5 fields"},
      {"H;2021-01-15 11:16:21;15.4;-1.0;0;3", "even seconds"},
      {"H;1998-01-15 11:16:20;15.4;-1.0;0;3", "year"},
      {"H;2021-01-15 11:16:20;15.4;-1.0;512;3", "species"},
      {"H;2021-01-15 11:16:20;15.4;-1.0;0;128", "sample"},
      {"H;2021-01-15 11:16:20;abc;-1.0;0;3", "moisture"},
      {"H;2021-01-15 11:16:20;15.4;-3300;0;3", "temperature"},
      {"H;2021-01-15;15.4;-1.0;0;3", "lacks its time"},
      {"H;2021-01-15 11:16:20;15.4;-1.0;0;3;16777216", "record number"},
      {"P;256;Name", "probe number"},
      {"P;1;ABCDEFGHIJKLMNOPQRSTU", "longer than 20"},
      {"serial;PP34567890123456", "longer than 15"},
      {"identity;OV1234567;1.00", "longer than 8"},
      {"answer;Q;x", "bad command"},
      {"silent;M256", "above 255"},
      {"answer;I;\\x4", "escape"},
      {"answer;I;\\q", "unknown escape"},
      {"pace;fast", "instant"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    try {
      // The header comment and the blank line count too, which puts the bad line third.
      ParseMeterFile(std::string("# header\n\n") + c.text + "\n");
      ADD_FAILURE() << "accepted";
    } catch (const std::runtime_error& e) {
      std::string what = e.what();
      EXPECT_EQ(what.rfind("line 3: ", 0), 0u) << what;
      EXPECT_NE(what.find(c.fragment), std::string::npos) << what;
    }
  }
  EXPECT_THROW(LoadMeterFile("/nonexistent/meter.txt"), std::runtime_error);
}

// A log record without a number follows its probe's records on the same
// device, numbered ones and the demo meter's included.
TEST(SimMeterFile, UnnumberedLogRecordsFollowTheirProbesRecords) {
  const std::string at = ";2021-01-15 11:16:20;5.0";
  std::vector<Meter> meters = ParseMeterFile("T;1" + at + "\nT;2" + at + "\nT;1" + at + ";40\n" +
                                             "T;1" + at + "\ndevice\nT;1" + at + "\n");
  ASSERT_EQ(meters.size(), 2u);
  std::vector<std::uint32_t> first, second;
  for (const ProbeLogRecord& r : meters[0].logs) first.push_back(r.number);
  for (const ProbeLogRecord& r : meters[1].logs) second.push_back(r.number);
  // Numbering goes by position among the probe's own records: the last is probe 1's third and gets
  // 3, not 41, while probe 2 starts at 1 by itself.
  EXPECT_EQ(first, (std::vector<std::uint32_t>{1, 1, 40, 3}));
  EXPECT_EQ(second, (std::vector<std::uint32_t>{1}));

  const Meter demo = DemoMeter();
  ASSERT_FALSE(demo.logs.empty());
  const int probe = demo.logs.front().probe;
  std::uint32_t before = 0;
  for (const ProbeLogRecord& r : demo.logs) before += r.probe == probe;
  const Meter after = parseOne("demo\nT;" + std::to_string(probe) + at + "\n");
  EXPECT_EQ(after.logs.back().number, before + 1);
}

TEST(SimMeterFile, DevicesAndTheDemoMeter) {
  std::vector<Meter> meters = ParseMeterFile(
      "serial;PP000001\npace;instant\n"
      "device\nserial;FT000002\ndescription;Other\r\n"
      "device\n");
  ASSERT_EQ(meters.size(), 3u);
  EXPECT_EQ(meters[0].serial, "PP000001");
  EXPECT_TRUE(meters[0].instant);
  EXPECT_EQ(meters[1].serial, "FT000002");
  EXPECT_EQ(meters[1].description, "Other");
  // A device without a serial line must still differ from the first, or opening by serial number
  // could not tell them apart.
  EXPECT_NE(meters[2].serial, meters[0].serial);

  Meter demo = DemoMeter();
  EXPECT_EQ(demo.serial.substr(0, 2), "PP");
  EXPECT_GE(demo.history.size(), 10u);
  EXPECT_EQ(demo.probes.size(), 3u);
  std::set<int> species;
  for (const MoistureRecord& r : demo.history) {
    species.insert(r.species);
  }
  EXPECT_GE(species.size(), 3u);
  for (const Probe& p : demo.probes) {
    // Three 9-byte records and the closing star make 28 bytes, the least that passes.
    EXPECT_GT(demo.Answer(std::string("M") + static_cast<char>(p.number)).size(), 9u * 3);
  }
}
