#pragma once
// 1-based arrays of the layout model. Elements are addressed by the index of their element
// code (1 = the first record), and an index outside the array is a programming error that
// stops at once instead of touching memory beside it.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace verno {

[[noreturn]] inline void ThrowLayoutIndex(std::size_t index, std::size_t count) {
  throw std::out_of_range("layout index " + std::to_string(index) + " outside 1.." + std::to_string(count));
}

// Fixed number of slots inside a record (neighbour links, per-entry texts): slots 1..N.
template <class T, std::size_t N>
struct SlotArray {
  std::array<T, N> items{};

  static constexpr std::size_t Size() { return N; }
  constexpr T& operator[](std::size_t slot) {
    if (slot < 1 || slot > N) ThrowLayoutIndex(slot, N);
    return items[slot - 1];
  }
  constexpr const T& operator[](std::size_t slot) const {
    if (slot < 1 || slot > N) ThrowLayoutIndex(slot, N);
    return items[slot - 1];
  }
  auto begin() { return items.begin(); }
  auto end() { return items.end(); }
  auto begin() const { return items.begin(); }
  auto end() const { return items.end(); }
  friend bool operator==(const SlotArray&, const SlotArray&) = default;
};

// A record array allocated once per run with exactly the number of records it needs. The count
// is kept beside the records: the range check of every access is one comparison.
//
// The array also notes whether its records may have changed since a reader last called Looked():
// every access that could write (a record, iterator or span of a non-const array) counts, reads
// of a const array do not. It serves one reader that leaves out its work while nothing changed
// (the point movement); a reference taken before that reader's Looked() must not be written
// through after it. The same accesses are counted (Changes()), for readers that remember the
// count they last saw, with the same rule for references.
template <class T>
class LayoutArray {
 public:
  LayoutArray() = default;
  explicit LayoutArray(std::size_t count) : items_(count), count_(count) {}

  void Allocate(std::size_t count) {
    items_.assign(count, T{});
    count_ = count;
    Touch();
  }
  void Free() {
    std::vector<T>().swap(items_);
    count_ = 0;
    Touch();
  }

  bool MayHaveChanged() const { return mayHaveChanged_; }
  void Looked() { mayHaveChanged_ = false; }
  std::uint64_t Changes() const { return changes_; }

  std::uint16_t Count() const { return static_cast<std::uint16_t>(count_); }
  bool Empty() const { return count_ == 0; }
  // True when index names a record of this array (1..Count).
  bool Has(std::size_t index) const { return index - 1 < count_; }

  T& operator[](std::size_t index) {
    if (!Has(index)) [[unlikely]]
      ThrowLayoutIndex(index, count_);
    Touch();
    return items_[index - 1];
  }
  const T& operator[](std::size_t index) const {
    if (!Has(index)) [[unlikely]]
      ThrowLayoutIndex(index, count_);
    return items_[index - 1];
  }

  auto begin() {
    Touch();
    return items_.begin();
  }
  auto end() {
    Touch();
    return items_.end();
  }
  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }

  // The records from 0, unchecked: for loops over indices checked against Count() beforehand.
  std::span<T> Records() {
    Touch();
    return items_;
  }
  std::span<const T> Records() const { return items_; }

 private:
  std::vector<T> items_;
  std::size_t count_ = 0;       // items_.size()
  bool mayHaveChanged_ = true;  // since the last Looked()
  std::uint64_t changes_ = 0;   // accesses that could write, since the array was made

  void Touch() {
    mayHaveChanged_ = true;
    ++changes_;
  }
};

}  // namespace verno
