/*
 * Implements growable arrays whose common algorithms work on raw element addresses, while
 * descendants supply the storage, count and element size. Appending and inserting grow the
 * capacity first and then raise the count before storing; deleting shifts first and lowers the
 * count last. The object list keeps a second vector of pointers in step with the values by
 * overriding the shift, exchange and capacity methods, so the inherited algorithms move both.
 */
#include "report/model/arrays.h"

#include <cmath>
#include <cstring>
#include <memory>

#include "platform/rtl/classes.h"

namespace rpt {

namespace {

[[noreturn]] void IndexError() {
  throw ErptAssertionFailed(QStringLiteral("Index out of bounds (%1, line %2)")
                                .arg(QLatin1String(__FILE__))
                                .arg(__LINE__));
}

}  // namespace

// ---------------------------------------------------------------------------
// TrptArray

TrptArray::~TrptArray() = default;

void TrptArray::Clear() {}

void TrptArray::CheckIndex(int index) const {
  if (index < 0 || index >= GetCount()) IndexError();
}

// With a count of 5 and index 2, elements 2 and 3 move to 3 and 4, and the old content of slot 4
// is overwritten.
void TrptArray::MoveUp(int index) {
  // The count already includes the new element.
  const int count = GetCount();
  if (index < count - 1)
    std::memmove(ElementAddr(index + 1), ElementAddr(index),
                 size_t(count - 1 - index) * size_t(ElementSize()));
}

void TrptArray::MoveDown(int index) {
  const int count = GetCount();
  if (index < count - 1)
    std::memmove(ElementAddr(index), ElementAddr(index + 1),
                 size_t(count - 1 - index) * size_t(ElementSize()));
}

void TrptArray::Delete(int index) {
  CheckIndex(index);
  // Has to precede SetCount: MoveDown reads the old count to know how many elements follow.
  MoveDown(index);
  SetCount(GetCount() - 1);
}

void TrptArray::Exchange(int index1, int index2) {
  if (index1 == index2) return;
  const int size = ElementSize();
  auto temp = std::make_unique<unsigned char[]>(size_t(size));
  void* a = ElementAddr(index1);
  void* b = ElementAddr(index2);
  std::memcpy(temp.get(), a, size_t(size));
  std::memcpy(a, b, size_t(size));
  std::memcpy(b, temp.get(), size_t(size));
}

void TrptArray::Sort(const TrptArrayCompare& compare, int min, int max) {
  const int size = ElementSize();
  auto pivot = std::make_unique<unsigned char[]>(size_t(size));
  while (min < max) {
    int i = min;
    int j = max;
    // The pivot is copied out because Exchange may move the element it came from while the scans
    // still compare with it.
    std::memcpy(pivot.get(), ElementAddr((min + max) / 2), size_t(size));
    do {
      while (compare(ElementAddr(i), pivot.get()) < 0) ++i;
      while (compare(ElementAddr(j), pivot.get()) > 0) --j;
      if (i <= j) {
        Exchange(i, j);
        ++i;
        --j;
      }
    } while (i <= j);
    // Recurse into the smaller part, loop over the larger one: the depth
    // stays logarithmic whatever the data.
    if (j - min < max - i) {
      if (min < j) Sort(compare, min, j);
      min = i;
    } else {
      if (i < max) Sort(compare, i, max);
      max = j;
    }
  }
}

// ---------------------------------------------------------------------------
// TrptBaseArray

void TrptBaseArray::SetCount(int value) {
  if (value != FCount && value > FCapacity) SetCapacity(value);
  FCount = value;
}

// Grows by 4 up to a capacity of 8, by 16 up to 64 and by a quarter beyond: 0, 4, 8, 12, 28, 44,
// 60, 76, 95.
void TrptBaseArray::Grow() {
  int delta;
  if (FCapacity > 64)
    delta = FCapacity / 4;
  else if (FCapacity > 8)
    delta = 16;
  else
    delta = 4;
  SetCapacity(FCapacity + delta);
}

void TrptBaseArray::Clear() {
  FCount = 0;
  SetCapacity(0);
}

// ---------------------------------------------------------------------------
// TrptExtArrayBase

Extended TrptExtArrayBase::GetItem(int) const {
  throw ErptAbstractError(QStringLiteral("Abstract Error"));
}

void TrptExtArrayBase::SetItem(int, Extended) {
  throw ErptAbstractError(QStringLiteral("Abstract Error"));
}

void TrptExtArrayBase::Append(Extended value) {
  if (FCount + 1 > FCapacity) Grow();
  ++FCount;
  SetItem(FCount - 1, value);
}

void TrptExtArrayBase::Insert(int index, Extended value) {
  if (FCount + 1 > FCapacity) Grow();
  // Checked before the count rises, so the index must name an existing element; an index equal to
  // the count throws.
  CheckIndex(index);
  ++FCount;
  MoveUp(index);
  SetItem(index, value);
}

// ---------------------------------------------------------------------------
// TrptExtArray

TrptExtArray::TrptExtArray(bool zero) : FZero(zero) {}

void* TrptExtArray::ElementAddr(int index) {
  // The limit is the capacity, not the count, so slots past the last element can be addressed too.
  if (index < 0 || index >= FCapacity) IndexError();
  return &FArray[size_t(index)];
}

void TrptExtArray::SetCapacity(int value) {
  if (value < 0) value = 0;
  FArray.resize(size_t(value));
  // Fills from the count on, not just the new capacity, so values left behind by deleted elements
  // are wiped too.
  if (FCount < value)
    std::memset(static_cast<void*>(&FArray[size_t(FCount)]), FZero ? 0 : 0xFF,
                size_t(value - FCount) * sizeof(Extended));
  FCapacity = value;
  if (FCount > FCapacity) FCount = FCapacity;
}

Extended TrptExtArray::GetItem(int index) const {
  if (index < 0 || index >= FCapacity) IndexError();
  return FArray[size_t(index)];
}

void TrptExtArray::SetItem(int index, Extended value) {
  if (index < 0 || index >= FCapacity) IndexError();
  FArray[size_t(index)] = value;
}

// ---------------------------------------------------------------------------
// TrptExtendedObjectList

TrptExtendedObjectList::TrptExtendedObjectList(bool freeObjects) : FFreeObjects(freeObjects) {}

TrptExtendedObjectList::~TrptExtendedObjectList() { Clear(); }

void TrptExtendedObjectList::Clear() {
  if (FFreeObjects) {
    // Walks the whole capacity, as SetObjects accepts any slot within it.
    for (rtl::TObject*& object : FObjectList) {
      delete object;
      object = nullptr;
    }
  }
  TrptExtArray::Clear();
}

void TrptExtendedObjectList::SetCapacity(int value) {
  TrptExtArray::SetCapacity(value);
  // Takes FCapacity rather than value, because the base has already turned a negative value into
  // 0.
  FObjectList.resize(size_t(FCapacity), nullptr);
}

rtl::TObject* TrptExtendedObjectList::Objects(int index) const {
  if (index < 0 || index >= FCapacity) IndexError();
  return FObjectList[size_t(index)];
}

void TrptExtendedObjectList::SetObjects(int index, rtl::TObject* object) {
  if (index < 0 || index >= FCapacity) IndexError();
  FObjectList[size_t(index)] = object;
}

void TrptExtendedObjectList::AppendObject(Extended value, rtl::TObject* object) {
  // Goes first, since it may grow both vectors; the slot at FCount - 1 may not exist before.
  Append(value);
  FObjectList[size_t(FCount - 1)] = object;
}

void TrptExtendedObjectList::InsertObject(int index, Extended value, rtl::TObject* object) {
  // Insert rejects every index in an empty list, so the first element is appended whatever index
  // is given.
  if (FCount == 0) {
    AppendObject(value, object);
    return;
  }
  Insert(index, value);
  FObjectList[size_t(index)] = object;
}

void TrptExtendedObjectList::MoveUp(int index) {
  TrptExtArray::MoveUp(index);
  // Runs from the top down so that each pointer is copied before its slot is overwritten.
  for (int i = FCount - 1; i > index; --i) FObjectList[size_t(i)] = FObjectList[size_t(i - 1)];
}

void TrptExtendedObjectList::MoveDown(int index) {
  TrptExtArray::MoveDown(index);
  for (int i = index; i < FCount - 1; ++i) FObjectList[size_t(i)] = FObjectList[size_t(i) + 1];
  // The count is still the old one here. Emptying the vacated slot keeps Clear, which walks the
  // capacity, from deleting the same object twice.
  FObjectList[size_t(FCount - 1)] = nullptr;
}

void TrptExtendedObjectList::Exchange(int index1, int index2) {
  TrptExtArray::Exchange(index1, index2);
  std::swap(FObjectList[size_t(index1)], FObjectList[size_t(index2)]);
}

void TrptExtendedObjectList::SortList() {
  Sort(
      [](const void* a, const void* b) {
        // Rounded to hundredths, so 10.001 and 10.004 both become 1000 and compare equal, while
        // 10.006 becomes 1001. Equal elements may change order, as quicksort is not stable.
        const long long x = std::llrintl(*static_cast<const Extended*>(a) * 100);
        const long long y = std::llrintl(*static_cast<const Extended*>(b) * 100);
        return x < y ? -1 : x > y ? 1 : 0;
      },
      0, FCount - 1);
}

}  // namespace rpt
