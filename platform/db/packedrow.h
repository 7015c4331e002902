// A row of a dataset kept in one block of bytes: its values one after
// another, each a kind byte and then the value, read back when asked for.
// A million rows of a results page then cost about what the database
// stores of them, not a value object (with its texts) per field.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/db/value.h"

namespace db {

class TPackedRow {
 public:
  TPackedRow() = default;
  explicit TPackedRow(const std::vector<DbValue>& values);
  TPackedRow(TPackedRow&&) noexcept = default;
  TPackedRow& operator=(TPackedRow&&) noexcept = default;
  TPackedRow(const TPackedRow& other);
  TPackedRow& operator=(const TPackedRow& other);

  // The number of values the row holds.
  int Count() const;
  // The value of one column; a column past the row's end is Null.
  DbValue Value(int column) const;
  std::vector<DbValue> Values() const;

  // Rows packed from equal values are equal byte for byte (floats compare
  // by their bits: 0 and -0 differ, a NaN equals itself).
  bool operator==(const TPackedRow& other) const;

  // Bytes held, the size prefix included.
  std::size_t ByteSize() const;

 private:
  // A length prefix (4 bytes), the value count (a variable-length number),
  // then the values.
  std::unique_ptr<std::uint8_t[]> FData;
};

}  // namespace db
