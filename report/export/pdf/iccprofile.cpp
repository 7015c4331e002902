#include "report/export/pdf/iccprofile.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace rpt {

namespace {

class BigEndian {
 public:
  void U8(std::uint8_t v) { FData.append(char(v)); }
  void U16(std::uint16_t v) {
    U8(std::uint8_t(v >> 8));
    U8(std::uint8_t(v));
  }
  void U32(std::uint32_t v) {
    U16(std::uint16_t(v >> 16));
    U16(std::uint16_t(v));
  }
  void Sig(const char (&sig)[5]) { FData.append(sig, 4); }
  // s15Fixed16Number
  void Fixed(double v) { U32(std::uint32_t(std::int32_t(std::lround(v * 65536)))); }
  void Zeros(int n) { FData.append(n, '\0'); }
  void Align() {
    while (FData.size() % 4) U8(0);
  }
  QByteArray FData;
};

QByteArray XYZTag(double x, double y, double z) {
  BigEndian b;
  b.Sig("XYZ ");
  b.Zeros(4);
  b.Fixed(x);
  b.Fixed(y);
  b.Fixed(z);
  return b.FData;
}

QByteArray TextDescriptionTag(const char* text) {
  const QByteArray ascii(text);
  BigEndian b;
  b.Sig("desc");
  b.Zeros(4);
  b.U32(std::uint32_t(ascii.size() + 1));
  b.FData.append(ascii);
  b.U8(0);
  b.U32(0);  // no Unicode description
  b.U32(0);
  b.U16(0);  // no ScriptCode description
  b.U8(0);
  b.Zeros(67);
  return b.FData;
}

QByteArray TextTag(const char* text) {
  BigEndian b;
  b.Sig("text");
  b.Zeros(4);
  b.FData.append(text);
  b.U8(0);
  return b.FData;
}

// The sRGB tone curve (encoded value to linear light) as 1024 samples.
QByteArray CurveTag() {
  constexpr int kSamples = 1024;
  BigEndian b;
  b.Sig("curv");
  b.Zeros(4);
  b.U32(kSamples);
  for (int i = 0; i < kSamples; ++i) {
    const double v = double(i) / (kSamples - 1);
    const double linear = v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    b.U16(std::uint16_t(std::lround(linear * 65535)));
  }
  return b.FData;
}

QByteArray MakeProfile() {
  struct Tag {
    const char* sig;
    QByteArray data;
  };
  // Primaries of IEC 61966-2.1 adapted from D65 to the D50 connection
  // space (Bradford), as ICC display profiles carry them.
  const QByteArray curve = CurveTag();
  const std::vector<Tag> tags = {
      {"desc", TextDescriptionTag("sRGB IEC61966-2.1")},
      {"cprt", TextTag("No copyright, use freely")},
      {"wtpt", XYZTag(0.9642, 1.0, 0.8249)},
      {"rXYZ", XYZTag(0.436066, 0.222488, 0.013916)},
      {"gXYZ", XYZTag(0.385147, 0.716873, 0.097076)},
      {"bXYZ", XYZTag(0.143066, 0.060608, 0.714096)},
      {"rTRC", curve},
      {"gTRC", curve},
      {"bTRC", curve},
  };

  // Tag data after the header and the tag table; the three tone curves
  // share one block.
  BigEndian data;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> places;  // offset, size
  const std::uint32_t dataStart = 128 + 4 + 12 * std::uint32_t(tags.size());
  for (std::size_t i = 0; i < tags.size(); ++i) {
    if (i > 0 && tags[i].data == tags[i - 1].data) {
      places.push_back(places.back());
      continue;
    }
    data.Align();
    places.emplace_back(dataStart + std::uint32_t(data.FData.size()),
                        std::uint32_t(tags[i].data.size()));
    data.FData.append(tags[i].data);
  }
  data.Align();

  BigEndian p;
  p.U32(dataStart + std::uint32_t(data.FData.size()));
  p.U32(0);           // preferred CMM: none
  p.U32(0x02100000);  // version 2.1
  p.Sig("mntr");
  p.Sig("RGB ");
  p.Sig("XYZ ");
  for (int v : {2026, 1, 1, 0, 0, 0}) p.U16(std::uint16_t(v));  // creation date
  p.Sig("acsp");
  p.Zeros(4 + 4 + 4 + 4 + 8);  // platform, flags, manufacturer, model, attributes
  p.U32(0);                    // perceptual intent
  p.Fixed(0.9642);             // the connection space's illuminant, D50
  p.Fixed(1.0);
  p.Fixed(0.8249);
  p.Zeros(4);   // creator
  p.Zeros(44);  // profile ID and reserved
  p.U32(std::uint32_t(tags.size()));
  for (std::size_t i = 0; i < tags.size(); ++i) {
    p.FData.append(tags[i].sig, 4);
    p.U32(places[i].first);
    p.U32(places[i].second);
  }
  p.FData.append(data.FData);
  return p.FData;
}

}  // namespace

const QByteArray& rptSRGBProfile() {
  static const QByteArray profile = MakeProfile();
  return profile;
}

}  // namespace rpt
