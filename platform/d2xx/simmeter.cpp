/*
 * Turns a text description of one or more meters into Meter objects and builds the bytes those
 * meters send back. Text goes from LoadMeterFile to ParseMeterFile, which hands the lines that are
 * neither blank nor comments to parseLine; that fills the last Meter in the list, so the order of
 * lines matters. Later, Answer encodes the stored records afresh on a request and then applies the
 * fault filed for that command, if there is one. The two halves meet in commandKey, which files
 * faults under the same bytes that Answer receives. Errors are exceptions that gain the line
 * number, then the path, on their way out.
 */
#include "platform/d2xx/simmeter.h"

#include <array>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace d2xx::sim {

namespace {

// Low byte first, whatever the host's byte order: 0x3302 goes out as 02 33. Bits above the
// sixteenth are dropped.
void put16(std::string& out, unsigned v) {
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>((v >> 8) & 0xFF));
}

// The low word goes first, then bits 16 to 23, so the three bytes are also in low-to-high order.
// The top byte of v is lost.
void put24(std::string& out, std::uint32_t v) {
  put16(out, v & 0xFFFF);
  out.push_back(static_cast<char>((v >> 16) & 0xFF));
}

// Cuts or fills with blanks to exactly n bytes, so the fields that follow keep their offsets.
std::string padded(const std::string& s, std::size_t n) {
  std::string r = s.substr(0, n);
  r.resize(n, ' ');
  return r;
}

// Turns a command as written in a directive into the bytes used as key in Meter::faults. The probe
// number becomes one raw byte: "M12" gives 'M' followed by 0x0C, and "M0" gives a two-byte string
// whose second byte is NUL.
std::string commandKey(const std::string& name) {
  if (name == "I" || name == "H" || name == "L") {
    return name;
  }
  if (name.size() >= 2 && name[0] == 'M') {
    int n = 0;
    for (std::size_t i = 1; i < name.size(); ++i) {
      // The index test refuses a fourth digit, which also keeps n at 999 or less before the check
      // against 255.
      if (!std::isdigit(static_cast<unsigned char>(name[i])) || i > 3) {
        throw std::runtime_error("bad command \"" + name + "\"");
      }
      n = n * 10 + (name[i] - '0');
    }
    if (n > 255) {
      throw std::runtime_error("probe number above 255 in \"" + name + "\"");
    }
    return std::string("M") + static_cast<char>(n);
  }
  throw std::runtime_error("bad command \"" + name + "\" (I, H, L or M<probe>)");
}

// Splits at ";" into at most maxFields fields. The last one takes the rest of the line, later
// semicolons included, so with a maximum of 3 the line "P;1;Silo;A" gives the name "Silo;A". There
// is at least one field, even for an empty line.
std::vector<std::string> split(const std::string& line, std::size_t maxFields) {
  std::vector<std::string> f;
  std::size_t start = 0;
  while (f.size() + 1 < maxFields) {
    std::size_t p = line.find(';', start);
    if (p == std::string::npos) {
      break;
    }
    f.push_back(line.substr(start, p - start));
    start = p + 1;
  }
  f.push_back(line.substr(start));
  return f;
}

std::string trim(const std::string& s) {
  std::size_t b = 0, e = s.size();
  // Compared as unsigned: where char is signed, bytes from 0x80 up would count as negative and be
  // stripped from texts as if they were blanks.
  while (b < e && static_cast<unsigned char>(s[b]) <= ' ') {
    ++b;
  }
  while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ') {
    --e;
  }
  return s.substr(b, e - b);
}

// Works on text that was split and trimmed before, so an escape can yield bytes those steps would
// have consumed: a name can end in a blank when it is written as \x20.
std::string unescape(const std::string& s) {
  std::string r;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '\\') {
      r.push_back(s[i]);
      continue;
    }
    // Steps onto the character after the backslash, which the switch then reads.
    if (++i >= s.size()) {
      throw std::runtime_error("\\ at the end of a text");
    }
    switch (s[i]) {
      case '\\':
        r.push_back('\\');
        break;
      case 'r':
        r.push_back('\r');
        break;
      case 'n':
        r.push_back('\n');
        break;
      case '0':
        r.push_back('\0');
        break;
      case 'x': {
        if (i + 2 >= s.size()) {
          throw std::runtime_error("short \\x escape");
        }
        std::string hex = s.substr(i + 1, 2);
        if (hex.size() != 2 || !std::isxdigit(static_cast<unsigned char>(hex[0])) ||
            !std::isxdigit(static_cast<unsigned char>(hex[1]))) {
          throw std::runtime_error("bad \\x escape");
        }
        r.push_back(static_cast<char>(std::stoi(hex, nullptr, 16)));
        // Leaves i on the second hex digit; the loop's own increment moves past it.
        i += 2;
        break;
      }
      default:
        throw std::runtime_error(std::string("unknown escape \\") + s[i]);
    }
  }
  return r;
}

// Parses an optional sign and decimal digits, and throws unless the value lies within lo to hi,
// both included. The text `what` names the value in the messages.
long parseInt(const std::string& text, long lo, long hi, const char* what) {
  std::string s = trim(text);
  std::size_t i = 0;
  bool neg = false;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) {
    neg = s[i++] == '-';
  }
  if (i >= s.size()) {
    throw std::runtime_error(std::string("missing ") + what);
  }
  long v = 0;
  for (; i < s.size(); ++i) {
    if (!std::isdigit(static_cast<unsigned char>(s[i]))) {
      throw std::runtime_error(std::string("bad ") + what + " \"" + s + "\"");
    }
    v = v * 10 + (s[i] - '0');
    // Tested after each digit, so v is at most 100000000 before the next multiplication and fits
    // even a 32-bit long.
    if (v > 100000000L) {
      throw std::runtime_error(std::string(what) + " out of range");
    }
  }
  if (neg) {
    v = -v;
  }
  if (v < lo || v > hi) {
    throw std::runtime_error(std::string(what) + " " + s + " outside " + std::to_string(lo) +
                             " to " + std::to_string(hi));
  }
  return v;
}

// "-1.05" -> -11 tenths (halves away from zero).
long parseTenths(const std::string& text, long lo, long hi, const char* what) {
  std::string s = trim(text);
  std::size_t i = 0;
  bool neg = false;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) {
    neg = s[i++] == '-';
  }
  long whole = 0, hundredths = 0;
  int fracDigits = 0;
  bool digits = false, point = false;
  for (; i < s.size(); ++i) {
    char c = s[i];
    if (c == '.' && !point) {
      point = true;
    } else if (std::isdigit(static_cast<unsigned char>(c))) {
      digits = true;
      if (!point) {
        whole = whole * 10 + (c - '0');
        if (whole > 10000000L) {
          throw std::runtime_error(std::string(what) + " out of range");
        }
      } else if (fracDigits < 2) {
        hundredths = hundredths * 10 + (c - '0');
        ++fracDigits;
      }
    } else {
      throw std::runtime_error(std::string("bad ") + what + " \"" + s + "\"");
    }
  }
  if (!digits) {
    throw std::runtime_error(std::string("bad ") + what + " \"" + s + "\"");
  }
  // A single decimal counts as tenths: "14.2" must become 20 hundredths, not 2, to end up as 142.
  if (fracDigits == 1) {
    hundredths *= 10;
  }
  long v = whole * 10 + (hundredths + 5) / 10;
  if (neg) {
    v = -v;
  }
  if (v < lo || v > hi) {
    throw std::runtime_error(std::string(what) + " " + s + " outside the record's range");
  }
  return v;
}

// "YYYY-MM-DD hh:mm[:ss]", each value within its bit field.
Stamp parseStamp(const std::string& text) {
  std::string s = trim(text);
  std::size_t sp = s.find(' ');
  if (sp == std::string::npos) {
    throw std::runtime_error("time stamp \"" + s + "\" lacks its time");
  }
  std::string date = s.substr(0, sp), time = trim(s.substr(sp + 1));
  auto parts = [](const std::string& t, char sep) {
    std::vector<std::string> r;
    std::stringstream ss(t);
    std::string item;
    while (std::getline(ss, item, sep)) {
      r.push_back(item);
    }
    return r;
  };
  std::vector<std::string> d = parts(date, '-'), t = parts(time, ':');
  if (d.size() != 3 || t.size() < 2 || t.size() > 3) {
    throw std::runtime_error("bad time stamp \"" + s + "\"");
  }
  Stamp st;
  st.year = static_cast<int>(parseInt(d[0], 1999, 2126, "year"));
  // The bounds are the years that a seven-bit offset from 1999 can hold, as PackDate stores it:
  // 1999 + 127 = 2126.
  st.month = static_cast<int>(parseInt(d[1], 0, 15, "month"));
  st.day = static_cast<int>(parseInt(d[2], 0, 31, "day"));
  st.hour = static_cast<int>(parseInt(t[0], 0, 31, "hour"));
  st.minute = static_cast<int>(parseInt(t[1], 0, 63, "minute"));
  st.second = t.size() == 3 ? static_cast<int>(parseInt(t[2], 0, 126, "second")) : 0;
  // PackTime stores half the seconds, so an odd value would silently come back one lower.
  if (st.second % 2) {
    throw std::runtime_error("the meter keeps even seconds only");
  }
  return st;
}

}  // namespace

// Day in bits 0 to 4, month in bits 5 to 8, years since 1999 in bits 9 to 15. For 2024-08-02 that
// is 2 + 8 * 32 + 25 * 512 = 13058, or 0x3302.
std::uint16_t PackDate(const Stamp& s) {
  return static_cast<std::uint16_t>((s.day & 0x1F) | ((s.month & 0x0F) << 5) |
                                    (((s.year - 1999) & 0x7F) << 9));
}

// Half the seconds in the low five bits, then six bits of minutes and five of hours. For 07:41:10
// that is 5 + 41 * 32 + 7 * 2048 = 15653, or 0x3D25.
std::uint16_t PackTime(const Stamp& s) {
  return static_cast<std::uint16_t>(((s.second / 2) & 0x1F) | ((s.minute & 0x3F) << 5) |
                                    ((s.hour & 0x1F) << 11));
}

std::string EncodeIdentity(const Meter& m) {
  // "RUV" and the meter's serial number, whose first two letters complete
  // the "RUVOV" mark; then a spare byte, the firmware and a closing byte.
  return "RUV" + padded(m.meterSerial, 8) + " " + padded(m.firmware, 4) + "\r";
}

std::string Encode(const MoistureRecord& r) {
  std::string out;
  put24(out, r.number);
  put16(out, PackDate(r.stamp));
  put16(out, PackTime(r.stamp));
  // The cast to unsigned and the mask give a negative value its 16-bit two's complement form: in
  // the temperature word below, -1.0 degrees is stored as -10 and goes out as F6 FF.
  put16(out, static_cast<unsigned>(r.moisture) & 0xFFFF);
  put16(out, static_cast<unsigned>(r.temperature) & 0xFFFF);
  // Species and sample share one word, nine bits and seven bits. Species 1 with sample 2 gives 1 +
  // 2 * 512 = 0x0401, sent as 01 04.
  put16(out, (static_cast<unsigned>(r.species) & 0x1FF) |
                 ((static_cast<unsigned>(r.sample) & 0x7F) << 9));
  return out;
}

std::string Encode(const Probe& p) {
  std::string out(1, static_cast<char>(p.number & 0xFF));
  // The name is filled with NUL bytes, not with blanks as in the identity. With the number before
  // it and four zero bytes after it, the record is 1 + 20 + 4 = 25 bytes.
  std::string name = p.name.substr(0, 20);
  name.resize(20, '\0');
  out += name;
  out.append(4, '\0');
  return out;
}

// The probe number is not part of the bytes; whoever asked with "M" and a probe number has to
// remember which probe the records belong to.
std::string Encode(const ProbeLogRecord& r) {
  std::string out;
  put24(out, r.number);
  put16(out, PackDate(r.stamp));
  put16(out, PackTime(r.stamp));
  put16(out, static_cast<unsigned>(r.temperature) & 0xFFFF);
  return out;
}

// Answer gives one round of the bytes for such a command; this tells the caller to repeat them.
bool Meter::Endless(const std::string& command) const {
  auto it = faults.find(command);
  return it != faults.end() && it->second.kind == Fault::Endless;
}

// Builds the regular answer first, because three of the faults are changes to it. An empty list
// still gives a lone "*", and so does a probe without log records, so the asker can tell "no
// records" from silence.
std::string Meter::Answer(const std::string& command) const {
  std::string answer;
  if (command == "I") {
    answer = EncodeIdentity(*this);
  } else if (command == "H") {
    for (const MoistureRecord& r : history) {
      answer += Encode(r);
    }
    answer += '*';
  } else if (command == "L") {
    for (const Probe& p : probes) {
      answer += Encode(p);
    }
    answer += '*';
  } else if (command.size() == 2 && command[0] == 'M') {
    // Through unsigned char, so that probes 128 to 255 do not turn negative and miss their
    // records.
    int probe = static_cast<unsigned char>(command[1]);
    for (const ProbeLogRecord& r : logs) {
      if (r.probe == probe) {
        answer += Encode(r);
      }
    }
    answer += '*';
  }
  // Anything else is not a command the meter knows: it stays silent.
  auto it = faults.find(command);
  if (it == faults.end()) {
    return answer;
  }
  const Fault& f = it->second;
  switch (f.kind) {
    case Fault::Replace:
      return f.bytes;
    case Fault::Silent:
      return {};
    case Fault::NoEnd:
      // The identity does not end in "*", so this fault leaves it as it is.
      if (!answer.empty() && answer.back() == '*') {
        answer.pop_back();
      }
      return answer;
    case Fault::Truncate:
      // A size beyond the end gives the whole answer. With 10, the default identity is cut to
      // "RUVOV2A4C1".
      return answer.substr(0, f.size);
    case Fault::Endless:
      return answer;  // the device sends it again and again
  }
  return answer;
}

namespace {

// The number of log records of each probe of the current meter so far: a
// log record without a number of its own is numbered after the probe's
// records before it.
using ProbeLogCounts = std::array<std::uint32_t, 256>;

// Applies one trimmed line to the newest meter, or starts a new meter. Range checks happen here,
// because the encoders mask or cut values without complaint.
void parseLine(const std::string& line, std::vector<Meter>& meters, bool& firstDeviceUsed,
               ProbeLogCounts& logCounts) {
  std::string head = trim(line.substr(0, line.find(';')));
  Meter* m = &meters.back();
  // Both limits count the directive's own name. Surplus semicolons stay in the last field:
  // harmless in a text, but an error where that field is parsed as a number.
  auto fields = [&](std::size_t min, std::size_t max) {
    std::vector<std::string> f = split(line, max);
    if (f.size() < min) {
      throw std::runtime_error("\"" + head + "\" needs " + std::to_string(min - 1) + " fields");
    }
    return f;
  };
  if (head == "device") {
    // The list starts with one meter, so a "device" line before any other directive refers to that
    // one instead of leaving an unused meter in front. With one meter present, the next becomes
    // PP2A4C18 with the meter serial OV2A4C18.
    if (firstDeviceUsed) {
      Meter next;
      // Each further device gets its own serial number unless the file names one.
      next.serial = "PP2A4C" + std::to_string(17 + meters.size());
      next.meterSerial = "OV" + next.serial.substr(2);
      meters.push_back(next);
      // Default numbers of log records start again at 1 for the new meter.
      logCounts.fill(0);
    }
    firstDeviceUsed = true;
    // The push above may have moved the meters in memory, so m must not be used after it.
    return;
  }
  firstDeviceUsed = true;
  if (head == "serial") {
    std::string v = unescape(fields(2, 2)[1]);
    if (v.size() > 15) {
      throw std::runtime_error("serial number longer than 15 bytes");
    }
    m->serial = v;
  } else if (head == "type") {
    m->deviceType = static_cast<int>(parseInt(fields(2, 2)[1], 0, 255, "device type"));
  } else if (head == "description") {
    std::string v = unescape(fields(2, 2)[1]);
    if (v.size() > 63) {
      throw std::runtime_error("description longer than 63 bytes");
    }
    m->description = v;
  } else if (head == "identity") {
    auto f = fields(3, 3);
    std::string serial = unescape(f[1]), firmware = unescape(f[2]);
    if (serial.size() > 8) {
      throw std::runtime_error("identity serial longer than 8 bytes");
    }
    if (firmware.size() > 4) {
      throw std::runtime_error("firmware longer than 4 bytes");
    }
    m->meterSerial = serial;
    m->firmware = firmware;
  } else if (head == "pace") {
    std::string v = trim(fields(2, 2)[1]);
    if (v == "instant") {
      m->instant = true;
    } else if (v == "real") {
      m->instant = false;
    } else {
      throw std::runtime_error("pace is \"instant\" or \"real\"");
    }
  } else if (head == "demo") {
    Meter demo = DemoMeter();
    m->history.insert(m->history.end(), demo.history.begin(), demo.history.end());
    m->probes.insert(m->probes.end(), demo.probes.begin(), demo.probes.end());
    m->logs.insert(m->logs.end(), demo.logs.begin(), demo.logs.end());
    // Keeps the default numbers going: probe 1 has five demo records, so its next "T" line without
    // a number gets 6.
    for (const ProbeLogRecord& l : demo.logs) ++logCounts[std::size_t(l.probe) & 0xFF];
  } else if (head == "H") {
    auto f = fields(6, 7);
    MoistureRecord r;
    r.stamp = parseStamp(f[1]);
    r.moisture = static_cast<int>(parseTenths(f[2], 0, 65535, "moisture"));
    r.temperature = static_cast<int>(parseTenths(f[3], -32768, 32767, "temperature"));
    r.species = static_cast<int>(parseInt(f[4], 0, 511, "species"));
    r.sample = static_cast<int>(parseInt(f[5], 0, 127, "sample"));
    r.number = f.size() > 6
                   ? static_cast<std::uint32_t>(parseInt(f[6], 0, 0xFFFFFF, "record number"))
                   : static_cast<std::uint32_t>(m->history.size() + 1);
    m->history.push_back(r);
  } else if (head == "P") {
    auto f = fields(3, 3);
    Probe p;
    p.number = static_cast<int>(parseInt(f[1], 0, 255, "probe number"));
    p.name = unescape(f[2]);
    if (p.name.size() > 20) {
      throw std::runtime_error("probe name longer than 20 bytes");
    }
    m->probes.push_back(p);
  } else if (head == "T") {
    auto f = fields(4, 5);
    ProbeLogRecord r;
    r.probe = static_cast<int>(parseInt(f[1], 0, 255, "probe number"));
    r.stamp = parseStamp(f[2]);
    r.temperature = static_cast<int>(parseTenths(f[3], -32768, 32767, "temperature"));
    // A reference, so the increment after the push updates the table. Records with a number of
    // their own count too: if the first is given as 50, the next without one gets 2.
    std::uint32_t& count = logCounts[std::size_t(r.probe)];
    r.number = f.size() > 4
                   ? static_cast<std::uint32_t>(parseInt(f[4], 0, 0xFFFFFF, "record number"))
                   : count + 1;
    m->logs.push_back(r);
    ++count;
  } else if (head == "answer") {
    auto f = fields(3, 3);
    Fault fault;
    fault.kind = Fault::Replace;
    fault.bytes = unescape(f[2]);
    // One fault is kept per command, so a later directive for the same command replaces an earlier
    // one.
    m->faults[commandKey(trim(f[1]))] = fault;
  } else if (head == "silent" || head == "noend" || head == "endless") {
    Fault fault;
    fault.kind = head == "silent" ? Fault::Silent : head == "noend" ? Fault::NoEnd : Fault::Endless;
    m->faults[commandKey(trim(fields(2, 2)[1]))] = fault;
  } else if (head == "truncate") {
    auto f = fields(3, 3);
    Fault fault;
    fault.kind = Fault::Truncate;
    fault.size = static_cast<std::size_t>(parseInt(f[2], 0, 100000000L, "byte count"));
    m->faults[commandKey(trim(f[1]))] = fault;
  } else {
    throw std::runtime_error("unknown directive \"" + head + "\"");
  }
}

}  // namespace

// Empty text gives one meter with the default settings. The first bad line ends the parse, and no
// partial list is returned.
std::vector<Meter> ParseMeterFile(const std::string& text) {
  std::vector<Meter> meters(1);
  bool firstDeviceUsed = false;
  ProbeLogCounts logCounts{};
  std::istringstream in(text);
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    // Counted before blank and comment lines are skipped, so that the number in an error matches
    // the line in the file.
    ++number;
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) {
      line.pop_back();
    }
    std::string t = trim(line);
    if (t.empty() || t[0] == '#') {
      continue;
    }
    try {
      parseLine(t, meters, firstDeviceUsed, logCounts);
    } catch (const std::exception& e) {
      throw std::runtime_error("line " + std::to_string(number) + ": " + e.what());
    }
  }
  return meters;
}

std::vector<Meter> LoadMeterFile(const std::string& path) {
  // A folder opens like a file but reads as nothing: it is no meter file.
  std::error_code error;
  // With the error argument a failed lookup does not throw; a path that does not exist goes on to
  // the open below and is reported there.
  if (std::filesystem::is_directory(path, error)) {
    throw std::runtime_error(path + ": is a folder, not a meter file");
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    throw std::runtime_error(path + ": cannot be read");
  }
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) {
    throw std::runtime_error(path + ": cannot be read");
  }
  try {
    return ParseMeterFile(text.str());
  } catch (const std::exception& e) {
    throw std::runtime_error(path + ": " + e.what());
  }
}

// The records carry no numbers, so parsing numbers them by position: the moisture records from 1
// to 12, and the log records from 1 for each probe. Adding lines here changes the default numbers
// that follow a "demo" directive.
const char* DemoMeterText() {
  return R"(# The built-in demo meter: four species, several samples, three probes.
H;2024-08-02 07:41:10;14.2;18.5;0;1
H;2024-08-02 07:43:52;14.6;18.7;0;1
H;2024-08-02 07:46:30;15.1;18.4;0;2
H;2024-08-02 08:05:14;13.8;19.2;0;3
H;2024-08-05 10:12:00;16.4;21.0;1;1
H;2024-08-05 10:15:42;16.9;21.3;1;1
H;2024-08-05 10:19:08;17.3;21.1;1;2
H;2024-08-12 14:30:26;11.2;24.6;3;1
H;2024-08-12 14:33:40;11.6;24.4;3;1
H;2024-09-01 06:55:02;19.8;12.9;7;1
H;2024-09-01 06:58:16;20.4;12.7;7;2
H;2024-09-01 07:02:44;21.0;12.6;7;2
P;1;Silo 1
P;2;Silo 2 north
P;3;Bin 3
T;1;2024-09-10 06:00:00;14.8
T;1;2024-09-10 12:00:00;16.2
T;1;2024-09-10 18:00:00;15.9
T;1;2024-09-11 00:00:00;14.1
T;1;2024-09-11 06:00:00;13.7
T;2;2024-09-10 06:00:00;12.4
T;2;2024-09-10 12:00:00;13.0
T;2;2024-09-10 18:00:00;13.5
T;2;2024-09-11 00:00:00;12.9
T;3;2024-11-20 08:00:00;-1.0
T;3;2024-11-20 20:00:00;-2.4
T;3;2024-11-21 08:00:00;0.6
)";
}

// Parses the text anew on each call. The list holds at least one meter, so front() is valid, and
// the meter is copied out before the temporary list goes.
Meter DemoMeter() {
  // Parsed without the "demo" directive, so this cannot recurse.
  return ParseMeterFile(DemoMeterText()).front();
}

}  // namespace d2xx::sim
