// Metafile records built byte by byte, for tests where a field's place matters.
#pragma once

#include <QByteArray>
#include <cstdint>
#include <initializer_list>

#include "platform/graphics/emf.h"

namespace emftest {

// A record: type, size, then the given 32-bit words; `extra` zero bytes more.
inline QByteArray Rec(std::uint32_t type, std::initializer_list<std::uint32_t> words,
                      int extra = 0) {
  QByteArray b(8 + int(words.size()) * 4 + extra, '\0');
  auto* p = reinterpret_cast<std::uint8_t*>(b.data());
  gfx::emf::PutU32(p, type);
  gfx::emf::PutU32(p + 4, std::uint32_t(b.size()));
  int at = 8;
  for (std::uint32_t w : words) {
    gfx::emf::PutU32(p + at, w);
    at += 4;
  }
  return b;
}

}  // namespace emftest
