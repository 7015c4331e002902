// Rows of a dataset kept packed: a row's values one after another, each a
// kind byte and then the value, read back only when a cell asks for it. The
// rows of one reading share large blocks of a row store, so a million
// results cost about what the database stores of them, with no allocation
// and no value object (with its texts) of their own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/db/value.h"

namespace db {

// One packed row: a view of bytes that a `TRowStore` keeps. It stays valid
// while the store holds them (until the store is cleared or destroyed).
class TPackedRow {
 public:
  TPackedRow() = default;

  // The number of values the row holds.
  int Count() const;
  // The value of one column; a column past the row's end is Null.
  DbValue Value(int column) const;
  std::vector<DbValue> Values() const;

  // Rows packed from equal values are equal byte for byte, whether they were
  // packed from values or from a fetch (floats compare by their bits: 0 and
  // -0 differ, a NaN equals itself).
  bool operator==(const TPackedRow& other) const;

  // Bytes the row takes in its store, its size prefix included.
  std::size_t ByteSize() const;

 private:
  friend class TRowStore;
  explicit TPackedRow(const std::uint8_t* data) : FData(data) {}
  // A size prefix (a variable-length number counting the bytes after it),
  // the value count (another), then the values.
  const std::uint8_t* FData = nullptr;
};

// The bytes of many packed rows, in blocks that never move: a row added
// stays where it is until the store is cleared, so rows are views into it.
// A row is added whole from values, or value by value as a fetch reads the
// columns (`BeginRow`, one call per column, `EndRow`).
class TRowStore {
 public:
  TRowStore() = default;
  TRowStore(TRowStore&&) noexcept = default;
  TRowStore& operator=(TRowStore&&) noexcept = default;
  TRowStore(const TRowStore&) = delete;
  TRowStore& operator=(const TRowStore&) = delete;

  TPackedRow Add(const std::vector<DbValue>& values);

  void BeginRow(int count);
  void AddNull();
  void AddInteger(std::int64_t v);
  void AddFloat(double v);
  void AddDateTime(double v);
  void AddBoolean(bool v);
  // A text given as UTF-8 (as the database sends it).
  void AddUtf8Text(const char* data, std::size_t size);
  void AddBytes(const char* data, std::size_t size);
  void AddValue(const DbValue& v);
  TPackedRow EndRow();

  // Drops every row: views of them must not be read afterwards.
  void Clear();
  // Bytes the store has taken from the heap for its blocks.
  std::size_t BlockBytes() const { return FBlockBytes; }

 private:
  std::uint8_t* Room(std::size_t size);
  // The row being packed, copied into a block when it is complete.
  std::vector<std::uint8_t> FRow;
  std::vector<std::unique_ptr<std::uint8_t[]>> FBlocks;
  std::uint8_t* FFree = nullptr;
  std::size_t FLeft = 0;
  std::size_t FBlockBytes = 0;
};

}  // namespace db
