// libFuzzer target for the meter's answers: any bytes taken as each of the
// meter's answers (identity, moisture history, probe list, probe log) and
// decoded record by record as the download does. Every record either has a
// possible time stamp, which reads back as the packed date and time it came
// from, or is dropped; every value lies in its field's range.

#include <QByteArray>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "app/meterrecords.h"
#include "platform/rtl/datetime.h"
#include "tests/fuzz/fuzzfinding.h"

namespace {

[[noreturn]] void Fail(const char* what, int at) {
  fuzzsupport::Finding("%s (record at byte %d)", what, at);
}

std::uint16_t Word16(const char* p) {
  const auto* b = reinterpret_cast<const unsigned char*>(p);
  return std::uint16_t(b[0] | b[1] << 8);
}

// The stamp decoded from the packed words at `p` must read back as them.
void CheckStamp(const char* p, rtl::TDateTime stamp, int at) {
  rtl::Word year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, msec = 0;
  rtl::DecodeDateTime(stamp, year, month, day, hour, minute, second, msec);
  const std::uint16_t date = Word16(p), time = Word16(p + 2);
  if (day != (date & 0x1F) || month != ((date >> 5) & 0x0F) || year != (date >> 9) + 1999 ||
      second != (time & 0x1F) * 2 || minute != ((time >> 5) & 0x3F) || hour != (time >> 11) ||
      msec != 0)
    Fail("a time stamp does not read back as its packed date and time", at);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QByteArray answer(reinterpret_cast<const char*>(data), qsizetype(size));

  if (app::IsMeterIdentity(answer)) {
    if (answer.size() < app::IdentitySize || app::IdentitySerial(answer).size() != 8 ||
        app::IdentityFirmware(answer).size() != 4)
      Fail("an identity without its serial number and firmware", 0);
  }

  // The history and a probe's log: whole records, the rest ignored.
  const bool list = app::IsCompleteList(answer);
  for (int at = 0; at + app::MoistureRecordSize <= answer.size(); at += app::MoistureRecordSize) {
    app::TMoistureRecord record;
    if (!app::DecodeMoistureRecord(answer.constData() + at, record)) continue;
    CheckStamp(answer.constData() + at + 3, record.Stamp, at);
    if (record.Number > 0xFFFFFF || record.Species < 0 || record.Species > 511 ||
        record.Sample < 0 || record.Sample > 127 || record.Moisture < 0 ||
        record.Moisture > 6553.5f || record.Temperature < -3276.8f || record.Temperature > 3276.7f)
      Fail("a moisture record's value out of its field's range", at);
  }
  for (int at = 0; at + app::ProbeLogRecordSize <= answer.size(); at += app::ProbeLogRecordSize) {
    app::TProbeLogRecord record;
    if (!app::DecodeProbeLogRecord(answer.constData() + at, record)) continue;
    CheckStamp(answer.constData() + at + 3, record.Stamp, at);
    if (record.Number > 0xFFFFFF || record.Temperature < -3276.8f || record.Temperature > 3276.7f)
      Fail("a probe log record's value out of its field's range", at);
  }
  for (int at = 0; list && at + app::ProbeRecordSize <= answer.size(); at += app::ProbeRecordSize) {
    const app::TProbeRecord probe = app::DecodeProbeRecord(answer.constData() + at);
    if (probe.Number < 0 || probe.Number > 255 || probe.Name.size() > 20)
      Fail("a probe record's number or name out of range", at);
  }
  return 0;
}
