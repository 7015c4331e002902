// Version blocks written byte by byte for the tests: nested nodes of a
// header (length, value length, a type word in wide blocks, the key and its
// NUL), padding to 4 bytes, the value, and the children each on a 4-byte
// boundary.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace testblock {

struct Node {
  QString Key;
  QByteArray Value;
  std::uint16_t ValueLength = 0;
  std::uint16_t Type = 1;
  std::vector<Node> Children;
  int ExtraLength = 0;  // added to the written length (to break it)
};

inline void Word(QByteArray& b, std::uint16_t w) {
  b.append(char(w & 0xFF));
  b.append(char(w >> 8));
}

inline void DWord(QByteArray& b, std::uint32_t w) {
  Word(b, std::uint16_t(w & 0xFFFF));
  Word(b, std::uint16_t(w >> 16));
}

inline void Pad(QByteArray& b) {
  while (b.size() % 4) b.append('\0');
}

inline QByteArray Write(const Node& n, bool wide = true) {
  QByteArray b;
  Word(b, 0);
  Word(b, n.ValueLength);
  if (wide) {
    Word(b, n.Type);
    for (QChar c : n.Key) Word(b, c.unicode());
    Word(b, 0);
  } else {
    b.append(n.Key.toLatin1());
    b.append('\0');
  }
  Pad(b);
  b.append(n.Value);
  for (const Node& c : n.Children) {
    Pad(b);
    b.append(Write(c, wide));
  }
  const int length = int(b.size()) + n.ExtraLength;
  b[0] = char(length & 0xFF);
  b[1] = char((length >> 8) & 0xFF);
  return b;
}

inline QByteArray WideText(const QString& s) {
  QByteArray b;
  for (QChar c : s) Word(b, c.unicode());
  Word(b, 0);
  return b;
}

// A text item of a wide string table.
inline Node Text(const QString& key, const QString& value) {
  return {key, WideText(value), std::uint16_t(value.size() + 1), 1, {}};
}

// The 52 bytes of fixed information.
inline QByteArray Fixed(std::uint32_t signature, std::uint32_t fileMS, std::uint32_t fileLS,
                        std::uint32_t productMS, std::uint32_t productLS, std::uint32_t mask,
                        std::uint32_t flags) {
  QByteArray b;
  for (std::uint32_t w : {signature, 0x00010000u, fileMS, fileLS, productMS, productLS, mask, flags,
                          0x00040004u, 1u, 0u, 0u, 0u})
    DWord(b, w);
  return b;
}

inline Node Root(std::vector<Node> children,
                 QByteArray fixed = Fixed(0xFEEF04BDu, 0, 0, 0, 0, 0x3F, 0)) {
  return {"VS_VERSION_INFO", fixed, 52, 0, std::move(children)};
}

inline Node Translations(std::initializer_list<std::uint32_t> words) {
  QByteArray value;
  for (std::uint32_t w : words) DWord(value, w);
  return {"VarFileInfo", {}, 0, 1, {{"Translation", value, std::uint16_t(value.size()), 0, {}}}};
}

}  // namespace testblock
