// Packed picture text: every kind of item, the repeat commands with their
// placeholders and marker changes, damaged text, and the two built-in
// pictures it holds.
#include "localisation/packedimage.h"

#include <gtest/gtest.h>

#include <QImage>

#include "localisation/langengine.h"
#include "platform/rtl/streams.h"
#include "tests/platform/ui/uitest.h"

using namespace localisation;

namespace {

QByteArray Decode(const QString& text) {
  rtl::TMemoryStream stream;
  stream.WriteBytes("left over");
  DecodePackedImage(stream, text);
  EXPECT_EQ(stream.Position(), 0);
  return stream.Data();
}

TEST(PackedImage, ItemsAndRepeatCommands) {
  struct Case {
    const char* Text;
    QByteArray Bytes;
  };
  const Case cases[] = {
      {"", ""},
      {"AB~", "AB~"},
      {" &", QByteArray(" \0", 2)},
      {"'9", "\x01"},    // (57 + 16 * 39 + 88) mod 256
      {"7z", "B"},       // (122 + 16 * 55 + 88) mod 256
      {"A\r\nB", "AB"},  // characters below the blank are skipped
      {"!*z", "zzzz"},   // 3 repeats, then the item itself
      {"!( &", QByteArray("  \0", 3)},
      {"! y", QByteArray(88, 'y')},   // no digits: 87
      {"!!(y", QByteArray(89, 'y')},  // one digit, 1: 87 + 1
      {"!!&y", QByteArray(88, 'y')},  // "&" is the digit 0
      {"!\"()y", QByteArray(87 + 88 + 2 + 1, 'y')},
      {"\"(xAB", "xAxB"},      // stride 1: a placeholder between
      {"#)xABCD", "xABxCDx"},  // stride 2, twice
      // B equals the marker: the marker moves on, so the written "_" is
      // no placeholder.
      {"\"(_AB", "_A_B"},
      // ... and the placeholders already laid out take the new marker.
      {"#(x\"(_AB", "x_Ax_B"},
      // Text that ends inside an item or command keeps what was written.
      {"A'", "A"},
      {"A!", "A"},
      {"A!*", "A"},
      {"A!!", "A"},
      {"A\"(", "A"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Text);
    EXPECT_EQ(Decode(QString::fromLatin1(c.Text)), c.Bytes);
  }
  // Only the low 8 bits of a character count.
  EXPECT_EQ(Decode(QString(QChar(0x0141))), QByteArray("A"));
}

TEST(PackedImage, EditorEntriesHaveBuiltInPictures) {
  uitest::App();
  TLangKitEngine engine(nullptr);
  struct Case {
    int Kind;
    QRgb Middle;
  };
  for (const Case& c : {Case{0, qRgb(0, 140, 0)}, Case{1, qRgb(200, 140, 0)}}) {
    SCOPED_TRACE(c.Kind);
    QByteArray bytes;
    engine.WriteBuiltInPicture(bytes, c.Kind);
    ASSERT_TRUE(bytes.startsWith("BM"));
    QImage image;
    ASSERT_TRUE(image.loadFromData(bytes, "BMP"));
    EXPECT_EQ(image.size(), QSize(16, 16));
    EXPECT_EQ(image.pixel(8, 8), c.Middle);
    EXPECT_EQ(image.pixel(0, 0), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(15, 15), qRgb(255, 255, 255));
  }
}

}  // namespace
