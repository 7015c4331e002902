// The simulated meter: its stored records, its answers to the four commands
// and the text file that describes it (KORVI_METER=sim:PATH).
//
// File format: one directive or record per line, fields separated by ";";
// blank lines and lines starting with "#" are ignored. Texts (names,
// answers) are taken as bytes and may hold \xHH, \r, \n, \0 and \\ escapes.
//
//   device                         starts another simulated device
//   serial;PP2A4C17                USB serial number (at most 15 bytes)
//   description;Grain Moisture Meter   USB description (at most 63 bytes)
//   type;5                         the bridge's device type as the driver reports it
//   identity;OV2A4C17;2.07         serial (8 bytes) and firmware (4 bytes)
//                                  in the identity answer
//   pace;instant | pace;real       answers arrive at once or at the line's pace
//   demo                           adds the built-in demo records
//   H;2021-01-15 11:16:20;15.4;-1.0;0;3[;number]
//        moisture record: time stamp, moisture %, temperature C, species,
//        sample, optional 24-bit record number (default: its position, from 1)
//   P;1;Silo 1                     probe: number (0-255) and name (<= 20 bytes)
//   T;1;2021-01-15 11:16:20;-1.0[;number]
//        probe log record: probe number, time stamp, temperature
//   answer;H;\x01\x02*             replaces the answer to a command
//   silent;L                       the meter does not answer that command
//   noend;H                        the answer lacks its closing "*"
//   truncate;I;10                  only the first N bytes of the answer
//   endless;H                      the meter sends the answer again and again,
//                                  at the line's pace, until the next command
// Commands in directives are I, H, L or M<probe number>, e.g. M1.
// Time stamps are "YYYY-MM-DD hh:mm[:ss]"; a value the record's bit fields
// can hold is kept even when the calendar has no such day (month 13, hour
// 24), so a file can describe a record the program must reject.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace d2xx::sim {

struct Stamp {
  int year = 2000, month = 1, day = 1, hour = 0, minute = 0, second = 0;
};

struct MoistureRecord {
  std::uint32_t number = 0;
  Stamp stamp;
  int moisture = 0;     // tenths of a percent
  int temperature = 0;  // tenths of a degree Celsius
  int species = 0;      // 0-511
  int sample = 0;       // 0-127
};

struct Probe {
  int number = 0;
  std::string name;  // bytes, at most 20
};

struct ProbeLogRecord {
  int probe = 0;
  std::uint32_t number = 0;
  Stamp stamp;
  int temperature = 0;  // tenths of a degree Celsius
};

// How an answer is spoilt on purpose.
struct Fault {
  enum Kind { Replace, Silent, NoEnd, Truncate, Endless } kind = Replace;
  std::string bytes;     // Replace
  std::size_t size = 0;  // Truncate
};

struct Meter {
  std::string serial = "PP2A4C17";
  std::string description = "Grain Moisture Meter";
  int deviceType = 5;                    // the bridge's D2XX device type (FT232R)
  std::string meterSerial = "OV2A4C17";  // 8 bytes
  std::string firmware = "2.07";         // 4 bytes
  bool instant = false;
  std::vector<MoistureRecord> history;
  std::vector<Probe> probes;
  std::vector<ProbeLogRecord> logs;
  std::map<std::string, Fault> faults;  // by command bytes: "I", "H", "L", "M\x01"

  // The answer to one command (its bytes without the closing 0x0D); empty
  // when the meter stays silent.
  std::string Answer(const std::string& command) const;
  // True when the meter never stops answering that command.
  bool Endless(const std::string& command) const;
};

// The packed date and time words of a record.
std::uint16_t PackDate(const Stamp& s);
std::uint16_t PackTime(const Stamp& s);
std::string EncodeIdentity(const Meter& m);
std::string Encode(const MoistureRecord& r);  // 13 bytes
std::string Encode(const Probe& p);           // 25 bytes
std::string Encode(const ProbeLogRecord& r);  // 9 bytes

// Reads a meter file; throws std::runtime_error("line N: reason") on a bad
// line. Gives at least one meter.
std::vector<Meter> ParseMeterFile(const std::string& text);
// Reads the file at `path`; throws std::runtime_error naming the file.
std::vector<Meter> LoadMeterFile(const std::string& path);
// The built-in demo meter (KORVI_METER=sim).
Meter DemoMeter();
// The demo meter's records in the file format.
const char* DemoMeterText();

}  // namespace d2xx::sim
