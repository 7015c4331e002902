/*
 * Turns the raw bytes of a meter's answers into records and checks the answers' framing.
 * Multi-byte numbers arrive low byte first, and both dated record decoders pass their packed date
 * and time through DecodeStamp. The decoders check no lengths, so the caller must supply a whole
 * record.
 */
#include "app/meterrecords.h"

#include <cstring>

#include "platform/rtl/codepage.h"

namespace app {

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

// Date 0x3262 gives day 2, month 3 and year 25 + 1999 = 2024. Seconds are stored halved, and an
// impossible date or time returns false.
bool DecodeStamp(std::uint16_t date, std::uint16_t time, rtl::TDateTime& stamp) {
  const int day = date & 0x1F, month = (date >> 5) & 0x0F, year = (date >> 9) + 1999;
  const int second = (time & 0x1F) * 2, minute = (time >> 5) & 0x3F, hour = time >> 11;
  return rtl::TryEncodeDateTime(rtl::Word(year), rtl::Word(month), rtl::Word(day), rtl::Word(hour),
                                rtl::Word(minute), rtl::Word(second), 0, stamp);
}

// Reads 13 bytes. The stamp is decoded first, so a refusal leaves the other fields untouched.
bool DecodeMoistureRecord(const char* bytes, TMoistureRecord& record) {
  if (!DecodeStamp(Unsigned16(bytes + 3), Unsigned16(bytes + 5), record.Stamp)) return false;
  record.Number = Unsigned24(bytes);
  record.Moisture = float(Unsigned16(bytes + 7)) / 10;
  record.Temperature = float(Signed16(bytes + 9)) / 10;
  // Low nine bits and high seven share one word: 0x0605 gives species 5, sample 3.
  const std::uint16_t kind = Unsigned16(bytes + 11);
  record.Species = kind & 0x1FF;
  record.Sample = kind >> 9;
  return true;
}

TProbeRecord DecodeProbeRecord(const char* bytes) {
  TProbeRecord record;
  record.Number = static_cast<unsigned char>(bytes[0]);
  const char* name = bytes + 1;
  // A name filling all 20 bytes has no terminating zero.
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

// A lone '*' also counts as complete.
bool IsCompleteList(const QByteArray& answer) { return !answer.isEmpty() && answer.endsWith('*'); }

}  // namespace app
