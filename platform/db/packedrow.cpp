#include "platform/db/packedrow.h"

#include <cstring>

namespace db {

namespace {

// The kind byte of a packed value. Texts whose characters all fit in one
// byte are kept as Latin-1 (one byte a character), others as UTF-16.
enum Tag : std::uint8_t {
  kNull,
  kInteger,
  kFloat,
  kDateTime,
  kFalse,
  kTrue,
  kLatin1Text,
  kUtf16Text,
  kBytes,
};

class TWriter {
 public:
  explicit TWriter(std::vector<std::uint8_t>& out) : FOut(out) { FOut.clear(); }
  void Byte(std::uint8_t b) { FOut.push_back(b); }
  void Number(std::uint64_t v) {
    while (v >= 0x80) {
      FOut.push_back(std::uint8_t(v | 0x80));
      v >>= 7;
    }
    FOut.push_back(std::uint8_t(v));
  }
  void Raw(const void* data, std::size_t size) {
    if (size == 0) return;
    const std::size_t at = FOut.size();
    FOut.resize(at + size);
    std::memcpy(FOut.data() + at, data, size);
  }
  std::vector<std::uint8_t>& Out() { return FOut; }

 private:
  std::vector<std::uint8_t>& FOut;
};

class TReader {
 public:
  explicit TReader(const std::uint8_t* p) : FP(p) {}
  std::uint8_t Byte() { return *FP++; }
  std::uint64_t Number() {
    std::uint64_t v = 0;
    for (int shift = 0;; shift += 7) {
      const std::uint8_t b = *FP++;
      v |= std::uint64_t(b & 0x7f) << shift;
      if (!(b & 0x80)) return v;
    }
  }
  template <typename T>
  T Fixed() {
    T v;
    std::memcpy(&v, FP, sizeof v);
    FP += sizeof v;
    return v;
  }
  const std::uint8_t* Take(std::size_t size) {
    const std::uint8_t* p = FP;
    FP += size;
    return p;
  }

 private:
  const std::uint8_t* FP;
};

// Zig-zag: small negative numbers stay short.
std::uint64_t ZigZag(std::int64_t v) { return (std::uint64_t(v) << 1) ^ std::uint64_t(v >> 63); }
std::int64_t UnZigZag(std::uint64_t v) { return std::int64_t(v >> 1) ^ -std::int64_t(v & 1); }

void Pack(TWriter& w, const DbValue& v) {
  switch (v.kind()) {
    case DbValue::Kind::Null:
      w.Byte(kNull);
      return;
    case DbValue::Kind::Integer:
      w.Byte(kInteger);
      w.Number(ZigZag(v.ToInt64()));
      return;
    case DbValue::Kind::Float: {
      w.Byte(kFloat);
      const double d = v.ToDouble();
      w.Raw(&d, sizeof d);
      return;
    }
    case DbValue::Kind::DateTime: {
      w.Byte(kDateTime);
      const double d = v.ToDateTime();
      w.Raw(&d, sizeof d);
      return;
    }
    case DbValue::Kind::Boolean:
      w.Byte(v.ToBool() ? kTrue : kFalse);
      return;
    case DbValue::Kind::String: {
      const rtl::String text = v.ToString();
      const std::size_t n = std::size_t(text.size());
      bool narrow = true;
      for (QChar c : text) {
        if (c.unicode() > 0xff) {
          narrow = false;
          break;
        }
      }
      w.Byte(narrow ? kLatin1Text : kUtf16Text);
      w.Number(n);
      if (narrow) {
        for (QChar c : text) w.Byte(std::uint8_t(c.unicode()));
      } else {
        w.Raw(text.utf16(), n * 2);
      }
      return;
    }
    case DbValue::Kind::Bytes: {
      const QByteArray bytes = v.ToBytes();
      w.Byte(kBytes);
      w.Number(std::size_t(bytes.size()));
      w.Raw(bytes.constData(), std::size_t(bytes.size()));
      return;
    }
  }
}

DbValue Unpack(TReader& r) {
  switch (r.Byte()) {
    case kInteger:
      return DbValue::FromInt(UnZigZag(r.Number()));
    case kFloat:
      return DbValue::FromFloat(r.Fixed<double>());
    case kDateTime:
      return DbValue::FromDateTime(r.Fixed<double>());
    case kFalse:
      return DbValue::FromBool(false);
    case kTrue:
      return DbValue::FromBool(true);
    case kLatin1Text: {
      const std::size_t n = r.Number();
      return DbValue::FromString(
          QString::fromLatin1(reinterpret_cast<const char*>(r.Take(n)), qsizetype(n)));
    }
    case kUtf16Text: {
      const std::size_t n = r.Number();
      QString text(qsizetype(n), Qt::Uninitialized);
      std::memcpy(text.data(), r.Take(n * 2), n * 2);
      return DbValue::FromString(text);
    }
    case kBytes: {
      const std::size_t n = r.Number();
      return DbValue::FromBytes(QByteArray(reinterpret_cast<const char*>(r.Take(n)), qsizetype(n)));
    }
    default:
      return {};
  }
}

// Steps over one value without building it.
void Skip(TReader& r) {
  switch (r.Byte()) {
    case kInteger:
      r.Number();
      return;
    case kFloat:
    case kDateTime:
      r.Take(sizeof(double));
      return;
    case kLatin1Text:
    case kBytes:
      r.Take(r.Number());
      return;
    case kUtf16Text:
      r.Take(r.Number() * 2);
      return;
    default:
      return;
  }
}

std::uint32_t SizeOf(const std::uint8_t* data) {
  std::uint32_t size = 0;
  if (data) std::memcpy(&size, data, sizeof size);
  return size;
}

}  // namespace

TPackedRow::TPackedRow(const std::vector<DbValue>& values) {
  // One buffer a thread, reused by every row it packs.
  thread_local std::vector<std::uint8_t> buffer;
  TWriter w(buffer);
  w.Raw("\0\0\0\0", 4);
  w.Number(values.size());
  for (const DbValue& v : values) Pack(w, v);
  std::vector<std::uint8_t>& out = w.Out();
  const std::uint32_t size = std::uint32_t(out.size());
  std::memcpy(out.data(), &size, sizeof size);
  FData = std::make_unique_for_overwrite<std::uint8_t[]>(out.size());
  std::memcpy(FData.get(), out.data(), out.size());
}

TPackedRow::TPackedRow(const TPackedRow& other) { *this = other; }

TPackedRow& TPackedRow::operator=(const TPackedRow& other) {
  if (this == &other) return *this;
  const std::size_t size = SizeOf(other.FData.get());
  if (size == 0) {
    FData.reset();
    return *this;
  }
  auto copy = std::make_unique_for_overwrite<std::uint8_t[]>(size);
  std::memcpy(copy.get(), other.FData.get(), size);
  FData = std::move(copy);
  return *this;
}

int TPackedRow::Count() const {
  if (!FData) return 0;
  TReader r(FData.get() + 4);
  return int(r.Number());
}

DbValue TPackedRow::Value(int column) const {
  if (!FData || column < 0) return {};
  TReader r(FData.get() + 4);
  const int count = int(r.Number());
  if (column >= count) return {};
  for (int i = 0; i < column; ++i) Skip(r);
  return Unpack(r);
}

std::vector<DbValue> TPackedRow::Values() const {
  std::vector<DbValue> values;
  if (!FData) return values;
  TReader r(FData.get() + 4);
  const int count = int(r.Number());
  values.reserve(std::size_t(count));
  for (int i = 0; i < count; ++i) values.push_back(Unpack(r));
  return values;
}

bool TPackedRow::operator==(const TPackedRow& other) const {
  const std::uint32_t size = SizeOf(FData.get());
  return size == SizeOf(other.FData.get()) &&
         (size == 0 || std::memcmp(FData.get(), other.FData.get(), size) == 0);
}

std::size_t TPackedRow::ByteSize() const { return SizeOf(FData.get()); }

}  // namespace db
