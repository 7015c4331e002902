/*
 * Encodes bytes as Base64 text and decodes it again. All encoders end in EncodeGroup, which
 * handles three bytes at a time; the line-breaking one writes full lines first and then the rest
 * without breaks. Decoding looks each byte up in a table built at compile time and carries an
 * unfinished group in two variables of the caller, so text may arrive in pieces, and a final call
 * flushes what remains.
 */
#include "support/uclbase64.h"

#include <array>
#include <cstddef>

namespace support {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr Integer kLineBytes = 57;  // input bytes of one output line
constexpr Integer kLineChars = 76;  // characters of one output line
// Outside the range 0 to 63, so it can't be mistaken for a decoded value.
constexpr std::uint8_t kSkip = 255;

constexpr std::array<std::uint8_t, 256> MakeDecodeTable() {
  std::array<std::uint8_t, 256> table{};
  table.fill(kSkip);
  for (std::uint8_t i = 0; i < 64; ++i) {
    table[static_cast<unsigned char>(kAlphabet[i])] = i;
  }
  return table;
}

constexpr std::array<std::uint8_t, 256> kDecode = MakeDecodeTable();

// Four characters of three bytes; `count` (1 to 3) bytes are real, the
// missing ones are written as "=".
void EncodeGroup(const std::uint8_t* in, Integer count, char* out) {
  const std::uint32_t b0 = in[0];
  const std::uint32_t b1 = count > 1 ? in[1] : 0;
  const std::uint32_t b2 = count > 2 ? in[2] : 0;
  // Three bytes make 24 bits, cut into four numbers of 6 bits: "Man" (4D 61 6E) gives 19, 22, 5,
  // 46, which is "TWFu". Absent bytes count as zero bits.
  const std::uint32_t v = (b0 << 16) | (b1 << 8) | b2;
  out[0] = kAlphabet[(v >> 18) & 63];
  out[1] = kAlphabet[(v >> 12) & 63];
  out[2] = count > 1 ? kAlphabet[(v >> 6) & 63] : '=';
  out[3] = count > 2 ? kAlphabet[v & 63] : '=';
}

}  // namespace

Integer Base64EncodedSize(Integer n) {
  if (n <= 0) {
    return n;
  }
  // Four characters per started group of three, plus two per line break. 57 bytes give 76 + 0; 58
  // give 80 + 2 = 82, since a break is written only when input follows it.
  return (n + 2) / 3 * 4 + (n - 1) / kLineBytes * 2;
}

// Rounds up to whole groups, as padding may be absent.
Integer Base64DecodedSize(Integer n) { return n <= 0 ? 0 : (n + 3) / 4 * 3; }

void Base64EncodeNoBreaks(const void* input, Integer count, void* output) {
  auto* in = static_cast<const std::uint8_t*>(input);
  auto* out = static_cast<char*>(output);
  for (; count > 0; count -= 3, in += 3, out += 4) {
    EncodeGroup(in, count >= 3 ? 3 : count, out);
  }
}

void Base64EncodeFullLines(const void* input, Integer count, void* output) {
  auto* in = static_cast<const std::uint8_t*>(input);
  auto* out = static_cast<char*>(output);
  while (count >= kLineBytes) {
    Base64EncodeNoBreaks(in, kLineBytes, out);
    in += kLineBytes;
    out += kLineChars;
    count -= kLineBytes;
    if (count > 0) {
      *out++ = '\r';
      *out++ = '\n';
    }
  }
}

void Base64Encode(const void* input, Integer count, void* output) {
  if (count <= 0) {
    return;
  }
  const std::ptrdiff_t lines = count / kLineBytes;
  Base64EncodeFullLines(input, count, output);
  // Each full line followed by more input took 76 + 2 characters: for 120 bytes, two lines fill
  // 156 and the last 6 bytes go there.
  Base64EncodeNoBreaks(static_cast<const std::uint8_t*>(input) + lines * kLineBytes,
                       count % kLineBytes, static_cast<char*>(output) + lines * (kLineChars + 2));
}

Integer Base64DecodePartial(const void* input, Integer count, void* output, Integer& needed,
                            std::uint32_t& accumulator) {
  if (count < 1) {
    return 0;
  }
  if (needed < 1 || needed > 4) {  // a state no call leaves behind: start afresh
    needed = 4;
    accumulator = 0;
  }
  auto* in = static_cast<const std::uint8_t*>(input);
  auto* out = static_cast<std::uint8_t*>(output);
  Integer written = 0;
  for (Integer i = 0; i < count; ++i) {
    const std::uint8_t v = kDecode[in[i]];
    if (v == kSkip) {
      continue;
    }
    accumulator = (accumulator << 6) | v;
    if (--needed == 0) {
      out[written++] = std::uint8_t(accumulator >> 16);
      out[written++] = std::uint8_t(accumulator >> 8);
      out[written++] = std::uint8_t(accumulator);
      needed = 4;
      accumulator = 0;
    }
  }
  return written;
}

Integer Base64DecodePartialEnd(void* output, std::uint32_t accumulator, Integer needed) {
  auto* out = static_cast<std::uint8_t*>(output);
  switch (needed) {
    case 1:  // three characters: 18 bits, two bytes
      // The lowest 2 of the 18 bits are only filling and are dropped; with two characters it is
      // the lowest 4 of 12.
      out[0] = std::uint8_t(accumulator >> 10);
      out[1] = std::uint8_t(accumulator >> 2);
      return 2;
    case 2:  // two characters: 12 bits, one byte
      out[0] = std::uint8_t(accumulator >> 4);
      return 1;
    default:
      return 0;
  }
}

RawByteString Base64EncodeText(const RawByteString& s) {
  if (s.isEmpty()) {
    return {};
  }
  const auto n = Integer(s.size());
  RawByteString result(Base64EncodedSize(n), Qt::Uninitialized);
  Base64Encode(s.constData(), n, result.data());
  return result;
}

RawByteString Base64DecodeText(const RawByteString& s) {
  if (s.isEmpty()) {
    return {};
  }
  const auto n = Integer(s.size());
  RawByteString result(Base64DecodedSize(n), Qt::Uninitialized);
  Integer needed = 4;
  std::uint32_t accumulator = 0;
  Integer written = Base64DecodePartial(s.constData(), n, result.data(), needed, accumulator);
  // For "TWE=" the loop ends with one character needed and nothing written; this call adds the two
  // bytes.
  written += Base64DecodePartialEnd(result.data() + written, accumulator, needed);
  // The buffer was sized for the upper bound, so the unused tail is cut off.
  result.truncate(written);
  return result;
}

RawByteString Base64OfBytes(const RawByteString& s) {
  const auto n = Integer(s.size());
  // No room for line breaks, unlike Base64EncodedSize.
  RawByteString result((qsizetype(n) + 2) / 3 * 4, Qt::Uninitialized);
  Base64EncodeNoBreaks(s.constData(), n, result.data());
  return result;
}

}  // namespace support
