// The meter's answers: the identity, the moisture records, the probe
// records and the probe log records, decoded from their fixed-size bytes.
// The exchange is the meter session's (downloadsession.h); the storing and
// the progress shown are the main window's (download.cpp).
#pragma once

#include <QByteArray>
#include <cstdint>

#include "platform/rtl/datetime.h"
#include "platform/rtl/ustring.h"

namespace app {

using rtl::String;

// Commands and the sizes of the answers' records.
constexpr int IdentitySize = 17;
constexpr int MoistureRecordSize = 13;
constexpr int ProbeRecordSize = 25;
constexpr int ProbeLogRecordSize = 9;

// A record's time stamp from its packed date word (bits 0-4 day, 5-8 month,
// 9-15 year - 1999) and time word (bits 0-4 seconds / 2, 5-10 minutes, 11-15
// hours); false when no calendar has that moment (day 0, month 13, hour 24,
// 60 seconds...).
bool DecodeStamp(std::uint16_t date, std::uint16_t time, rtl::TDateTime& stamp);

struct TMoistureRecord {
  std::uint32_t Number = 0;  // the meter's 24-bit record number
  rtl::TDateTime Stamp = 0;
  float Moisture = 0;     // percent
  float Temperature = 0;  // degrees Celsius
  int Species = 0;        // species code, 0-511
  int Sample = 0;         // sample number, 0-127
};

struct TProbeRecord {
  int Number = 0;
  String Name;  // the name bytes up to the first zero, in the system code page
};

struct TProbeLogRecord {
  std::uint32_t Number = 0;
  rtl::TDateTime Stamp = 0;
  float Temperature = 0;  // degrees Celsius
};

// Each decodes the record starting at `bytes` (at least the record's size);
// false for an impossible time stamp.
bool DecodeMoistureRecord(const char* bytes, TMoistureRecord& record);
TProbeRecord DecodeProbeRecord(const char* bytes);
bool DecodeProbeLogRecord(const char* bytes, TProbeLogRecord& record);

// True for an identity answer: at least 17 bytes beginning "RUVOV".
bool IsMeterIdentity(const QByteArray& answer);
// The identity answer's serial number (bytes 3-10) and firmware (12-15).
QByteArray IdentitySerial(const QByteArray& answer);
QByteArray IdentityFirmware(const QByteArray& answer);
// True for a list answer (history, probe list): not empty, ended by "*".
bool IsCompleteList(const QByteArray& answer);

}  // namespace app
