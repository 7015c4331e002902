/*
 * Expands printable text into picture bytes. The run loop takes one item at a time and writes its
 * byte at the output position, which then moves to the next free slot. A free slot is a byte equal
 * to the current marker, so the output buffer itself records what is still to be filled. Repeat
 * commands write ahead and leave such slots behind for later items.
 */
#include "localisation/packedimage.h"

#include <QByteArray>
#include <optional>

#include "platform/rtl/streams.h"

namespace localisation {

namespace {

class TPackedDecoder {
 public:
  explicit TPackedDecoder(const rtl::String& text) : FText(text) {}

  QByteArray Run() {
    while (FNext < FText.size()) {
      const int c = Take();
      if (c < 32) continue;
      std::optional<int> byte;
      if (c >= 33 && c <= 37)
        byte = Repeat(c);
      else
        byte = Item(c);
      if (!byte) break;
      Write(*byte);
    }
    // Slots that no item has filled keep the marker byte in the result.
    return FOut;
  }

 private:
  int Take() { return FText.at(FNext++).unicode() & 0xFF; }

  // One byte item starting with character `c`; nothing when the text ends
  // inside it.
  std::optional<int> Item(int c) {
    if (c == 32) return 32;
    if (c == '&') return 0;
    if (c >= 39 && c <= 55) {
      if (FNext >= FText.size()) return std::nullopt;
      // For example "'" (39) followed by "(" (40) gives 40 + 624 + 88 = 752, and 752 mod 256 =
      // 240.
      return (Take() + 16 * c + 88) % 256;
    }
    return c;
  }

  std::optional<int> Repeat(int command) {
    if (FNext >= FText.size()) return std::nullopt;
    const int d = Take();
    long long count;
    if (d >= 40) {
      count = d - 39;
    } else {
      // Example: d = 33 announces one digit; the digit "1" (49) is worth 10, so the count is 97.
      long long number = 0;
      for (int i = 0; i < d - 32; ++i) {
        if (FNext >= FText.size()) return std::nullopt;
        const int digit = Take();
        number = number * 88 + (digit == '&' ? 0 : digit - 39);
        // Pictures are small; a count this large is damage, not data.
        if (number > kMaxCount) return std::nullopt;
      }
      count = 87 + number;
    }
    if (FNext >= FText.size()) return std::nullopt;
    const std::optional<int> b = Item(Take());
    if (!b) return std::nullopt;
    const int B = *b;
    if (command == '!') {
      // Run writes the returned byte once more, so count + 1 copies appear in total.
      for (long long i = 0; i < count; ++i) Write(B);
      return B;
    }
    const int stride = command - 33;
    // Copies of B laid ahead would look like free slots if B equalled the marker, so the marker
    // changes first. Bytes behind the position are not examined again and may hold any value.
    if (B == FMarker) {
      FMarker = (FMarker + 1) % 256;
      if (FOut.size() - FPos > 1) {
        auto nearAfter = [this] {
          for (qsizetype i = FPos + 1; i <= FPos + 3 && i < FOut.size(); ++i)
            if (uchar(FOut.at(i)) == FMarker) return true;
          return false;
        };
        while (nearAfter()) FMarker = (FMarker + 1) % 256;
        // The placeholders so far wore the old marker, which is B.
        for (qsizetype i = FPos + 1; i < FOut.size(); ++i)
          if (uchar(FOut.at(i)) == B) FOut[i] = char(FMarker);
      }
    }
    // The slot at `start` is kept for B itself, which Run writes after the return. With empty
    // output, stride 1, count 2 and B = 7, the loop leaves 0 M 7 M 7 (M is the marker); Run then
    // turns the leading 0 into 7, and the next two items fill the M slots.
    const qsizetype start = FPos;
    FPos = start + 1;
    Advance();
    for (long long i = 0; i < count; ++i) {
      for (int slot = 0; slot < stride; ++slot) {
        if (FPos < FOut.size()) {
          // A slot that already exists is stepped over and stays free for a later item.
          ++FPos;
          Advance();
        } else {
          Put(FMarker);
        }
      }
      Write(B);
    }
    FPos = start;
    return B;
  }

  // Writes `byte` at the position (filling a gap before it with zeros) and
  // moves past it.
  void Put(int byte) {
    if (FPos >= FOut.size()) FOut.resize(FPos + 1, '\0');
    FOut[FPos++] = char(byte);
  }
  void Write(int byte) {
    Put(byte);
    Advance();
  }
  void Advance() {
    while (FPos < FOut.size() && uchar(FOut.at(FPos)) != FMarker) ++FPos;
  }

  static constexpr long long kMaxCount = 1 << 20;
  // Held by reference: the string must outlive the decoder.
  const rtl::String& FText;
  qsizetype FNext = 0;
  QByteArray FOut;
  qsizetype FPos = 0;
  int FMarker = 95;
};

}  // namespace

void DecodePackedImage(rtl::TMemoryStream& stream, const rtl::String& text) {
  stream.Clear();
  stream.WriteBytes(TPackedDecoder(text).Run());
  stream.SetPosition(0);
}

}  // namespace localisation
