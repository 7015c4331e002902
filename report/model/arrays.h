// Growable arrays of fixed-size elements: an abstract array, a counted one,
// arrays of extended-precision values and those values paired with objects.
// The report engine keeps its sorted coordinate lists in them.
#pragma once

#include <functional>
#include <vector>

#include "platform/rtl/exceptions.h"
#include "platform/rtl/rtlfwd.h"
#include "platform/rtl/ustring.h"

namespace rpt {

using rtl::Extended;

// A call of an operation an abstract class leaves to its descendants.
class ErptAbstractError : public rtl::Exception {
 public:
  using rtl::Exception::Exception;
};
// A failed internal check ("Index out of bounds").
class ErptAssertionFailed : public rtl::Exception {
 public:
  using rtl::Exception::Exception;
};

// Compares two elements given by address: negative, 0 or positive.
using TrptArrayCompare = std::function<int(const void* a, const void* b)>;

class TrptArray {
 public:
  TrptArray() = default;
  TrptArray(const TrptArray&) = delete;
  TrptArray& operator=(const TrptArray&) = delete;
  virtual ~TrptArray();

  virtual bool GetZero() const = 0;
  virtual void SetZero(bool value) = 0;
  virtual int ElementSize() const = 0;
  virtual int GetCount() const = 0;
  virtual void SetCount(int value) = 0;
  virtual void* ElementAddr(int index) = 0;
  virtual void Grow() = 0;
  virtual void SetCapacity(int value) = 0;

  bool Zero() const { return GetZero(); }
  int Count() const { return GetCount(); }

  virtual void Clear();
  void Delete(int index);
  // Swaps two elements (the object list swaps their objects too).
  virtual void Exchange(int index1, int index2);
  // Quicksort of the elements Min..Max (inclusive).
  void Sort(const TrptArrayCompare& compare, int min, int max);

 protected:
  void CheckIndex(int index) const;
  // Moves elements [from, count) one place up (insert) or down (delete).
  virtual void MoveUp(int index);
  virtual void MoveDown(int index);
};

class TrptBaseArray : public TrptArray {
 public:
  int GetCount() const override { return FCount; }
  void SetCount(int value) override;
  void Grow() override;
  int Capacity() const { return FCapacity; }
  void Clear() override;

 protected:
  int FCapacity = 0;
  bool FSorted = false;
  int FCount = 0;
};

class TrptExtArrayBase : public TrptBaseArray {
 public:
  int ElementSize() const override { return int(sizeof(Extended)); }
  // Abstract here: raise ErptAbstractError.
  virtual Extended GetItem(int index) const;
  virtual void SetItem(int index, Extended value);

  void Append(Extended value);
  void Insert(int index, Extended value);
  Extended Items(int index) const { return GetItem(index); }
};

class TrptExtArray : public TrptExtArrayBase {
 public:
  // With `zero` new capacity is filled with zero bytes, else with 0xFF bytes
  // (not-a-number values).
  explicit TrptExtArray(bool zero = true);

  bool GetZero() const override { return FZero; }
  void SetZero(bool value) override { FZero = value; }
  void* ElementAddr(int index) override;
  void SetCapacity(int value) override;
  Extended GetItem(int index) const override;
  void SetItem(int index, Extended value) override;

 protected:
  std::vector<Extended> FArray;  // its length is the capacity
  bool FZero;
};

class TrptExtendedObjectList : public TrptExtArray {
 public:
  explicit TrptExtendedObjectList(bool freeObjects = false);
  ~TrptExtendedObjectList() override;

  void Clear() override;
  void SetCapacity(int value) override;
  void AppendObject(Extended value, rtl::TObject* object);
  void InsertObject(int index, Extended value, rtl::TObject* object);
  void Exchange(int index1, int index2) override;
  // Sorts all elements by their values to hundredths.
  void SortList();

  // Any index within the capacity.
  rtl::TObject* Objects(int index) const;
  void SetObjects(int index, rtl::TObject* object);
  bool FreeObjects() const { return FFreeObjects; }
  void SetFreeObjects(bool value) { FFreeObjects = value; }

 protected:
  void MoveUp(int index) override;
  void MoveDown(int index) override;

 private:
  std::vector<rtl::TObject*> FObjectList;
  bool FFreeObjects;
};

}  // namespace rpt
