#include "platform/db/packedrow.h"

#include <sys/mman.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace db {

namespace {

// The kind byte of a packed value. Texts are kept as UTF-8, as the database
// sends them; a text that has no UTF-8 form (a lone surrogate) is kept as
// UTF-16, so that every text reads back as it was stored.
enum PackedTag : std::uint8_t {
  kPackedNull,
  kPackedInteger,
  kPackedFloat,
  kPackedDateTime,
  kPackedFalse,
  kPackedTrue,
  kPackedUtf8Text,
  kPackedUtf16Text,
  kPackedBytes,
  kPackedSingle,  // a float that a single-precision number holds exactly
};

// Shared blocks grow from the first to the biggest size, doubling, so a
// dataset of a few rows takes a few pages and a big one few blocks. A row
// of more than a quarter of the next block gets a block of its own, so a
// block's unused tail stays small. The biggest blocks are huge pages where
// the system offers them: a page fault then maps 2 MiB, not 4 KiB, and
// faulting in the fresh memory of a big reading is a good part of its time.
// Such a block is the aligned middle of an allocation of twice its size;
// the pages around it are never touched, so they take no memory.
constexpr std::size_t kFirstRowBlock = 4 * 1024;
constexpr std::size_t kBiggestRowBlock = 2 * 1024 * 1024;

// Whether a single-precision number holds `v` exactly (bit for bit; a NaN
// keeps its double form and payload).
bool FitsInSingle(double v) {
  if (std::isnan(v)) return false;
  if (std::isinf(v)) return true;
  if (std::fabs(v) > double(std::numeric_limits<float>::max())) return false;
  return double(float(v)) == v;
}

void PutPackedNumber(std::vector<std::uint8_t>& out, std::uint64_t v) {
  while (v >= 0x80) {
    out.push_back(std::uint8_t(v | 0x80));
    v >>= 7;
  }
  out.push_back(std::uint8_t(v));
}

std::size_t PackedNumberSize(std::uint64_t v) {
  std::size_t n = 1;
  while (v >= 0x80) {
    v >>= 7;
    ++n;
  }
  return n;
}

void PutPackedRaw(std::vector<std::uint8_t>& out, const void* data, std::size_t size) {
  if (size == 0) return;
  const std::size_t at = out.size();
  out.resize(at + size);
  std::memcpy(out.data() + at, data, size);
}

class TPackedReader {
 public:
  explicit TPackedReader(const std::uint8_t* p) : FP(p) {}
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
  const std::uint8_t* At() const { return FP; }

 private:
  const std::uint8_t* FP;
};

// Zig-zag: small negative numbers stay short.
std::uint64_t ZigZag(std::int64_t v) { return (std::uint64_t(v) << 1) ^ std::uint64_t(v >> 63); }
std::int64_t UnZigZag(std::uint64_t v) { return std::int64_t(v >> 1) ^ -std::int64_t(v & 1); }

DbValue UnpackValue(TPackedReader& r) {
  switch (r.Byte()) {
    case kPackedInteger:
      return DbValue::FromInt(UnZigZag(r.Number()));
    case kPackedFloat:
      return DbValue::FromFloat(r.Fixed<double>());
    case kPackedSingle:
      return DbValue::FromFloat(double(r.Fixed<float>()));
    case kPackedDateTime:
      return DbValue::FromDateTime(r.Fixed<double>());
    case kPackedFalse:
      return DbValue::FromBool(false);
    case kPackedTrue:
      return DbValue::FromBool(true);
    case kPackedUtf8Text: {
      const std::size_t n = r.Number();
      return DbValue::FromString(
          QString::fromUtf8(reinterpret_cast<const char*>(r.Take(n)), qsizetype(n)));
    }
    case kPackedUtf16Text: {
      const std::size_t n = r.Number();
      QString text(qsizetype(n), Qt::Uninitialized);
      std::memcpy(text.data(), r.Take(n * 2), n * 2);
      return DbValue::FromString(text);
    }
    case kPackedBytes: {
      const std::size_t n = r.Number();
      return DbValue::FromBytes(QByteArray(reinterpret_cast<const char*>(r.Take(n)), qsizetype(n)));
    }
    default:
      return {};
  }
}

// Steps over one value without building it.
void SkipPackedValue(TPackedReader& r) {
  switch (r.Byte()) {
    case kPackedInteger:
      r.Number();
      return;
    case kPackedFloat:
    case kPackedDateTime:
      r.Take(sizeof(double));
      return;
    case kPackedSingle:
      r.Take(sizeof(float));
      return;
    case kPackedUtf8Text:
    case kPackedBytes:
      r.Take(r.Number());
      return;
    case kPackedUtf16Text:
      r.Take(r.Number() * 2);
      return;
    default:
      return;
  }
}

}  // namespace

// ---------------------------------------------------------------- row

int TPackedRow::Count() const {
  if (!FData) return 0;
  TPackedReader r(FData);
  r.Number();
  return int(r.Number());
}

DbValue TPackedRow::Value(int column) const {
  if (!FData || column < 0) return {};
  TPackedReader r(FData);
  r.Number();
  const int count = int(r.Number());
  if (column >= count) return {};
  for (int i = 0; i < column; ++i) SkipPackedValue(r);
  return UnpackValue(r);
}

std::vector<DbValue> TPackedRow::Values() const {
  std::vector<DbValue> values;
  if (!FData) return values;
  TPackedReader r(FData);
  r.Number();
  const int count = int(r.Number());
  values.reserve(std::size_t(count));
  for (int i = 0; i < count; ++i) values.push_back(UnpackValue(r));
  return values;
}

std::size_t TPackedRow::ByteSize() const {
  if (!FData) return 0;
  TPackedReader r(FData);
  const std::size_t body = r.Number();
  return std::size_t(r.At() - FData) + body;
}

bool TPackedRow::operator==(const TPackedRow& other) const {
  const std::size_t size = ByteSize();
  return size == other.ByteSize() && (size == 0 || std::memcmp(FData, other.FData, size) == 0);
}

// ---------------------------------------------------------------- store

void TRowStore::BeginRow(int count) {
  FRow.clear();
  PutPackedNumber(FRow, std::uint64_t(count));
}

void TRowStore::AddNull() { FRow.push_back(kPackedNull); }

void TRowStore::AddInteger(std::int64_t v) {
  FRow.push_back(kPackedInteger);
  PutPackedNumber(FRow, ZigZag(v));
}

void TRowStore::AddFloat(double v) {
  // Decided by the value alone, so a row reads the same bytes however it
  // was packed.
  if (FitsInSingle(v)) {
    const float single = float(v);
    FRow.push_back(kPackedSingle);
    PutPackedRaw(FRow, &single, sizeof single);
    return;
  }
  FRow.push_back(kPackedFloat);
  PutPackedRaw(FRow, &v, sizeof v);
}

void TRowStore::AddDateTime(double v) {
  FRow.push_back(kPackedDateTime);
  PutPackedRaw(FRow, &v, sizeof v);
}

void TRowStore::AddBoolean(bool v) { FRow.push_back(v ? kPackedTrue : kPackedFalse); }

void TRowStore::AddUtf8Text(const char* data, std::size_t size) {
  FRow.push_back(kPackedUtf8Text);
  PutPackedNumber(FRow, size);
  PutPackedRaw(FRow, data, size);
}

void TRowStore::AddBytes(const char* data, std::size_t size) {
  FRow.push_back(kPackedBytes);
  PutPackedNumber(FRow, size);
  PutPackedRaw(FRow, data, size);
}

void TRowStore::AddValue(const DbValue& v) {
  switch (v.kind()) {
    case DbValue::Kind::Null:
      AddNull();
      return;
    case DbValue::Kind::Integer:
      AddInteger(v.ToInt64());
      return;
    case DbValue::Kind::Float:
      AddFloat(v.ToDouble());
      return;
    case DbValue::Kind::DateTime:
      AddDateTime(v.ToDateTime());
      return;
    case DbValue::Kind::Boolean:
      AddBoolean(v.ToBool());
      return;
    case DbValue::Kind::String: {
      const rtl::String text = v.ToString();
      if (QStringView(text).isValidUtf16()) {
        const QByteArray utf8 = text.toUtf8();
        AddUtf8Text(utf8.constData(), std::size_t(utf8.size()));
      } else {
        const std::size_t n = std::size_t(text.size());
        FRow.push_back(kPackedUtf16Text);
        PutPackedNumber(FRow, n);
        PutPackedRaw(FRow, text.utf16(), n * 2);
      }
      return;
    }
    case DbValue::Kind::Bytes: {
      const QByteArray bytes = v.ToBytes();
      AddBytes(bytes.constData(), std::size_t(bytes.size()));
      return;
    }
  }
}

TPackedRow TRowStore::EndRow() {
  const std::size_t body = FRow.size();
  const std::size_t prefix = PackedNumberSize(body);
  std::uint8_t* at = Room(prefix + body);
  std::uint8_t* p = at;
  for (std::uint64_t v = body; v >= 0x80; v >>= 7) *p++ = std::uint8_t(v | 0x80);
  *p++ = std::uint8_t(body >> (7 * (prefix - 1)));
  std::memcpy(p, FRow.data(), body);
  return TPackedRow(at);
}

TPackedRow TRowStore::Add(const std::vector<DbValue>& values) {
  BeginRow(int(values.size()));
  for (const DbValue& v : values) AddValue(v);
  return EndRow();
}

std::uint8_t* TRowStore::Room(std::size_t size) {
  if (size <= FLeft) {
    std::uint8_t* at = FFree;
    FFree += size;
    FLeft -= size;
    return at;
  }
  // Each shared block is as big as all blocks before it together.
  const std::size_t next = std::clamp(FBlockBytes, kFirstRowBlock, kBiggestRowBlock);
  if (size > next / 4) {
    // A big row gets its own block; the shared block stays in use.
    FBlocks.push_back(std::make_unique_for_overwrite<std::uint8_t[]>(size));
    FBlockBytes += size;
    return FBlocks.back().get();
  }
  std::uint8_t* block = nullptr;
  if (next == kBiggestRowBlock) {
    FBlocks.push_back(std::make_unique_for_overwrite<std::uint8_t[]>(2 * next));
    const auto start = reinterpret_cast<std::uintptr_t>(FBlocks.back().get());
    block = FBlocks.back().get() + ((next - start % next) % next);
    madvise(block, next, MADV_HUGEPAGE);
  } else {
    FBlocks.push_back(std::make_unique_for_overwrite<std::uint8_t[]>(next));
    block = FBlocks.back().get();
  }
  FBlockBytes += next;
  FFree = block + size;
  FLeft = next - size;
  return block;
}

void TRowStore::Clear() {
  FBlocks.clear();
  FFree = nullptr;
  FLeft = 0;
  FBlockBytes = 0;
}

}  // namespace db
