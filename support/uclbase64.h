// Base64 codec of the support library: the standard alphabet with "="
// padding, MIME line layout (57 input bytes make one line of 76 characters,
// lines separated by carriage return and line feed) and a resumable decoder
// that skips every byte outside the alphabet ("=", line breaks and blanks
// included).
//
// The buffer routines write into memory the caller provides: an encoder's
// output must hold `Base64EncodedSize(count)` bytes, a decoder's
// `Base64DecodedSize(count)` bytes. Negative counts are treated as 0.
#pragma once

#include <cstdint>

#include "platform/rtl/ustring.h"

namespace support {

using rtl::Integer;
using rtl::RawByteString;

// Characters the line-breaking encoder writes for `n` input bytes (`n`
// itself for n <= 0).
Integer Base64EncodedSize(Integer n);
// Upper bound of the bytes decoded from `n` characters.
Integer Base64DecodedSize(Integer n);

// Encodes `count` bytes with line breaks after every 57 input bytes that are
// followed by more input.
void Base64Encode(const void* input, Integer count, void* output);
// Encodes the complete 57-byte lines of the input (nothing for count < 57),
// each followed by a line break when more input follows it.
void Base64EncodeFullLines(const void* input, Integer count, void* output);
// Encodes without line breaks: four characters per three bytes, a final
// single byte as two characters and "==", a final pair as three and "=".
void Base64EncodeNoBreaks(const void* input, Integer count, void* output);

// Decodes `count` bytes of text, skipping bytes outside the alphabet, and
// writes three bytes per complete group; returns the bytes written. The
// caller keeps the state between calls: `needed` is the number of characters
// still missing from the current group of four (4 at the start),
// `accumulator` the bits of the characters seen (0 at the start).
Integer Base64DecodePartial(const void* input, Integer count, void* output, Integer& needed,
                            std::uint32_t& accumulator);
// Flushes a final incomplete group: three characters give two bytes, two
// give one, a lone character nothing. Returns the bytes written.
Integer Base64DecodePartialEnd(void* output, std::uint32_t accumulator, Integer needed);

// Whole byte strings: encoding with line breaks, decoding of any such text.
RawByteString Base64EncodeText(const RawByteString& s);
RawByteString Base64DecodeText(const RawByteString& s);
// Encoding without line breaks (the same text as `Base64EncodeText` for
// fewer than 58 bytes).
RawByteString Base64OfBytes(const RawByteString& s);

}  // namespace support
