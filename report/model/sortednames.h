// Names in the order of a comparison, each with a value: found by halving,
// and telling how many names sort before a given one. The names live in
// blocks of a few hundred, so that adding or removing one moves the entries
// of its block only: n names are entered in about n log n steps, where one
// sorted array would move n squared entries.
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

#include "platform/rtl/ustring.h"

namespace rpt {

using rtl::String;

template <class T>
class TrptSortedNames {
 public:
  // Negative, 0 or positive as `a` sorts before, with or after `b`; names
  // it finds equal are one name.
  using TCompare = int (*)(const String& a, const String& b);
  explicit TrptSortedNames(TCompare compare) : FCompare(compare) {}

  int Count() const { return FCount; }
  void Clear() {
    FBlocks.clear();
    FCount = 0;
  }

  // The value of `name`; nullptr when it is not there.
  const T* Find(const String& name) const {
    const TPlace place = Locate(name);
    return place.Found ? &FBlocks[place.Block][place.Entry].Value : nullptr;
  }

  // How many names sort before `name`; `found` tells whether it is there.
  int Rank(const String& name, bool& found) const {
    const TPlace place = Locate(name);
    found = place.Found;
    std::size_t rank = place.Entry;
    for (std::size_t b = 0; b < place.Block; ++b) rank += FBlocks[b].size();
    return int(rank);
  }

  // Adds `name` with `value` unless the name is there already (which keeps
  // its value); true when added.
  bool Add(const String& name, const T& value) {
    if (FBlocks.empty()) FBlocks.emplace_back();
    TPlace place = Locate(name);
    if (place.Found) return false;
    if (place.Block == FBlocks.size()) {
      place.Block = FBlocks.size() - 1;
      place.Entry = FBlocks.back().size();
    }
    std::vector<TEntry>& block = FBlocks[place.Block];
    block.insert(block.begin() + std::ptrdiff_t(place.Entry), TEntry{name, value});
    ++FCount;
    if (block.size() >= 2 * kBlock) {
      // The upper half becomes a block of its own after this one.
      std::vector<TEntry> upper(std::make_move_iterator(block.begin() + kBlock),
                                std::make_move_iterator(block.end()));
      block.resize(kBlock);
      FBlocks.insert(FBlocks.begin() + std::ptrdiff_t(place.Block) + 1, std::move(upper));
    }
    return true;
  }

  // Removes `name`; false when it is not there.
  bool Remove(const String& name) {
    const TPlace place = Locate(name);
    if (!place.Found) return false;
    std::vector<TEntry>& block = FBlocks[place.Block];
    block.erase(block.begin() + std::ptrdiff_t(place.Entry));
    if (block.empty()) FBlocks.erase(FBlocks.begin() + std::ptrdiff_t(place.Block));
    --FCount;
    return true;
  }

  // Calls `visit(name, value)` for every name in order.
  template <class Visit>
  void ForEach(const Visit& visit) const {
    for (const std::vector<TEntry>& block : FBlocks)
      for (const TEntry& entry : block) visit(entry.Name, entry.Value);
  }

 private:
  static constexpr std::size_t kBlock = 256;
  struct TEntry {
    String Name;
    T Value;
  };
  // Where a name is or would go: the block (the number of blocks when it
  // sorts after every name) and the entry in it.
  struct TPlace {
    std::size_t Block = 0;
    std::size_t Entry = 0;
    bool Found = false;
  };
  TPlace Locate(const String& name) const {
    TPlace place;
    // The first block whose last name does not sort before `name`.
    const auto block =
        std::partition_point(FBlocks.begin(), FBlocks.end(), [&](const std::vector<TEntry>& b) {
          return !b.empty() && FCompare(b.back().Name, name) < 0;
        });
    place.Block = std::size_t(block - FBlocks.begin());
    if (block == FBlocks.end()) return place;
    const auto entry = std::partition_point(
        block->begin(), block->end(), [&](const TEntry& e) { return FCompare(e.Name, name) < 0; });
    place.Entry = std::size_t(entry - block->begin());
    place.Found = entry != block->end() && FCompare(entry->Name, name) == 0;
    return place;
  }

  TCompare FCompare;
  std::vector<std::vector<TEntry>> FBlocks;
  int FCount = 0;
};

}  // namespace rpt
