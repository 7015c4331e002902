// Binary property streams: every property kind, sub-objects, collections,
// defined properties and references written and read back; corrupt input
// raises a read error.
#include "platform/rtl/filer.h"

#include <gtest/gtest.h>

#include "platform/rtl/exceptions.h"
#include "platform/rtl/published.h"
#include "platform/rtl/streams.h"

using namespace rtl;

namespace filed {

enum TKind { kNone, kGrain, kProbe };
RTL_ENUM(TKind);
using TKinds = TSet<TKind>;

// Persistent but not a component, so it serves as an embedded sub-object; its properties are
// written under the owner's property name, as in "Font.Name".
class TFont : public TPersistent {
  RTL_CLASS(TFont)
 public:
  String FName = "Arial";
  Integer FSize = 10;
};

class TRow : public TCollectionItem {
  RTL_CLASS(TRow)
 public:
  using TCollectionItem::TCollectionItem;
  String FTitle;
  double FWidth = 0;
};

class TRecord : public TComponent {
  RTL_CLASS(TRecord)
 public:
  // The collection is told its item class, so Add can create TRow objects by itself, and the casts
  // of its items to TRow rely on that.
  explicit TRecord(TComponent* owner) : TComponent(owner), FRows(this, TRow::StaticClass()) {}
  Integer FCount = 0;
  Int64 FBig = 0;
  TKind FKind = kNone;
  TKinds FKinds;
  bool FOn = false;
  QChar FMark = QLatin1Char(' ');
  Extended FValue = 0;
  String FText;
  TRecord* FLink = nullptr;
  TFont FFont;
  TOwnedCollection FRows;
  QByteArray FBlob;  // written as a defined binary property
  // The getters hand out the embedded objects and no setter is registered, so reading fills the
  // existing font and rows in place. The const_cast is needed because the getters are const.
  TFont* Font() const { return const_cast<TFont*>(&FFont); }
  TOwnedCollection* Rows() const { return const_cast<TOwnedCollection*>(&FRows); }

  void DefineProperties(TFiler* filer) override {
    // The last argument says whether there is anything to store: an empty blob leaves no entry in
    // the stream.
    filer->DefineBinaryProperty(
        "Blob", [this](TStream& s) { FBlob = s.ReadAll(); },
        [this](TStream& s) { s.WriteBytes(FBlob); }, !FBlob.isEmpty());
  }
};

// A name longer than any value tag's number.
class TLongNames : public TPersistent {
  RTL_CLASS(TLongNames)
 public:
  Integer FMarginOfTheFirstLabelInPixels = 0;
};
RTL_CLASS_INFO(TLongNames, TPersistent)
void TLongNames::DescribeClass(TClassBuilder<TLongNames>& c) {
  c.Property("MarginOfTheFirstLabelInPixels", &TLongNames::FMarginOfTheFirstLabelInPixels)
      .Default(0);
}

// The names must follow the order of the enumerators.
RTL_DEFINE_ENUM(TKind, "kNone", "kGrain", "kProbe");
RTL_CLASS_INFO(TFont, TPersistent)
void TFont::DescribeClass(TClassBuilder<TFont>& c) {
  c.Property("Name", &TFont::FName);
  // The default must match the field's initializer. A property at its default is not written, so
  // the reading side ends up with whatever its constructor set.
  c.Property("Size", &TFont::FSize).Default(10);
}
RTL_CLASS_INFO(TRow, TCollectionItem)
void TRow::DescribeClass(TClassBuilder<TRow>& c) {
  c.Property("Title", &TRow::FTitle);
  c.Property("Width", &TRow::FWidth);
}
RTL_CLASS_INFO(TRecord, TComponent)
void TRecord::DescribeClass(TClassBuilder<TRecord>& c) {
  c.Property("Count", &TRecord::FCount).Default(0);
  // Without a default the number is written even when it is 0.
  c.Property("Big", &TRecord::FBig);
  c.Property("Kind", &TRecord::FKind).Default(kNone);
  c.Property("Kinds", &TRecord::FKinds).Default(TKinds{});
  c.Property("On", &TRecord::FOn).Default(false);
  c.Property("Mark", &TRecord::FMark);
  c.Property("Value", &TRecord::FValue);
  // Text and Link declare no default either, yet empty text and a null link are left out, as
  // DefaultsAreNotWritten shows.
  c.Property("Text", &TRecord::FText);
  c.Property("Link", &TRecord::FLink);
  c.Property("Font", &TRecord::Font);
  c.Property("Rows", &TRecord::Rows);
}

}  // namespace filed

using namespace filed;

TEST(Filer, RoundTripsEveryKindSubObjectsCollectionsAndReferences) {
  TComponent root(nullptr);
  root.SetName("Form1");
  auto* src = new TRecord(&root);
  src->SetName("Src");
  auto* other = new TRecord(&root);
  other->SetName("Other");
  // -70000 does not fit in 16 bits and the next value does not fit in 32, so the wider integer
  // forms are needed.
  src->FCount = -70000;
  src->FBig = Int64(1) << 50;
  src->FKind = kProbe;
  src->FKinds = {kGrain, kProbe};
  src->FOn = true;
  src->FMark = QChar(0x0142);
  // This has no exact binary form, so storing it as a double would change it wherever long double
  // is wider.
  src->FValue = 2.5L / 3;
  src->FText = QStringLiteral("Pszenica ozima");
  src->FLink = other;
  src->FFont.FName = "Tahoma";
  src->FFont.FSize = 12;
  auto* row = static_cast<TRow*>(src->FRows.Add());
  row->FTitle = "Wilgotność";
  row->FWidth = 12.5;
  // A second row left at its initial values must still count as an item.
  src->FRows.Add();
  // The explicit size is needed because the first byte is zero and would end a C string.
  src->FBlob = QByteArray("\x00\x01\xff", 3);

  TMemoryStream stream;
  TWriter writer(stream);
  writer.SetRoot(&root);
  writer.WriteProperties(src);
  // WriteProperties does not close the list itself. ReadProperties consumes this end mark, which
  // is why the position at the end equals the size.
  writer.WriteListEnd();

  stream.SetPosition(0);
  auto* dst = new TRecord(&root);
  TReader reader(stream);
  reader.SetRoot(&root);
  reader.ReadProperties(dst);
  // A link may name a component that is not available while properties are being read, so links
  // are settled in this separate step, after ReadProperties.
  reader.FixupReferences();

  EXPECT_EQ(dst->FCount, -70000);
  EXPECT_EQ(dst->FBig, Int64(1) << 50);
  EXPECT_EQ(dst->FKind, kProbe);
  EXPECT_EQ(dst->FKinds, (TKinds{kGrain, kProbe}));
  EXPECT_TRUE(dst->FOn);
  EXPECT_EQ(dst->FMark, QChar(0x0142));
  EXPECT_EQ(dst->FValue, 2.5L / 3);  // extended precision survives
  EXPECT_EQ(dst->FText, QStringLiteral("Pszenica ozima"));
  EXPECT_EQ(dst->FLink, other);
  EXPECT_EQ(dst->FFont.FName, "Tahoma");
  EXPECT_EQ(dst->FFont.FSize, 12);
  ASSERT_EQ(dst->FRows.Count(), 2);
  EXPECT_EQ(dst->FRows.ItemAs<TRow>(0)->FTitle, QStringLiteral("Wilgotność"));
  EXPECT_EQ(dst->FRows.ItemAs<TRow>(0)->FWidth, 12.5);
  EXPECT_EQ(dst->FBlob, QByteArray("\x00\x01\xff", 3));
  EXPECT_EQ(stream.Position(), stream.Size());
}

// The property name has 29 characters, and that length comes first in its entry, so it must be
// taken as a length and not checked against the value tags.
TEST(Filer, PropertyNamesOfAnyLengthReadBack) {
  TLongNames src, dst;
  src.FMarginOfTheFirstLabelInPixels = 12;
  TMemoryStream stream;
  {
    TWriter writer(stream);
    writer.WriteProperties(&src);
    writer.WriteListEnd();
  }
  stream.SetPosition(0);
  TReader reader(stream);
  reader.ReadProperties(&dst);
  EXPECT_EQ(dst.FMarginOfTheFirstLabelInPixels, 12);
}

TEST(Filer, DefaultsAreNotWritten) {
  TRecord rec(nullptr);
  TMemoryStream stream;
  TWriter writer(stream);
  // No end mark is written: the loop below stops at the end of the stream and would take the mark
  // for one more name length.
  writer.WriteProperties(&rec);
  // Only what has no default: Big, Mark, Value, Font.Name, and the empty Rows.
  stream.SetPosition(0);
  TReader reader(stream);
  std::vector<String> names;
  while (stream.Position() < stream.Size()) {
    // An entry is a length byte, the name and a value. The test reads the first two straight from
    // the stream and lets the reader skip the third, which works only while both share one
    // position.
    Byte len = 0;
    stream.ReadBuffer(&len, 1);
    names.push_back(String::fromUtf8(stream.ReadBytes(len)));
    reader.SkipValue();
  }
  EXPECT_EQ(names, (std::vector<String>{"Big", "Mark", "Value", "Font.Name", "Rows"}));
}

TEST(Filer, CorruptOrTruncatedInputRaisesReadError) {
  TRecord src(nullptr);
  src.FText = "some text";
  src.FCount = 5;
  TMemoryStream good;
  TWriter writer(good);
  writer.WriteProperties(&src);
  writer.WriteListEnd();
  const QByteArray bytes = good.Data();

  // Every truncation fails cleanly.
  for (int cut = 0; cut < bytes.size(); ++cut) {
    TBytesStream s(bytes.left(cut));
    TReader reader(s);
    TRecord dst(nullptr);
    EXPECT_THROW(reader.ReadProperties(&dst), EReadError) << cut;
  }
  struct Case {
    const char* name;
    // The sizes are given explicitly because the data may hold zero bytes. The literals are split
    // since a hex escape takes in all hex digits after it: "\x05Count" would swallow the "C".
    QByteArray bytes;
  } cases[] = {
      {"unknown tag", QByteArray("\x05"
                                 "Count"
                                 "\x63",
                                 7)},
      {"unknown property", QByteArray("\x03"
                                      "Foo"
                                      "\x02\x01\x00",
                                      7)},
      {"huge length", QByteArray("\x04"
                                 "Text"
                                 "\x14\xff\xff\xff\x7f",
                                 10)},
      {"bad enum name", QByteArray("\x04"
                                   "Kind"
                                   "\x07\x03"
                                   "kXx"
                                   "\x00",
                                   11)},
  };
  for (const Case& c : cases) {
    TBytesStream s(c.bytes);
    TReader reader(s);
    TRecord dst(nullptr);
    EXPECT_THROW(reader.ReadProperties(&dst), EReadError) << c.name;
  }
}
