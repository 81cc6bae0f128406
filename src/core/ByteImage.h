#pragma once
// Little-endian, packed byte images of records. A record kind describes its fields once,
// as a function template over the visitor:
//
//   template <class Io> void Fields(Io& io, MainSignal& r) { io(r.X); io(r.Y); io(r.Name); }
//
// and the same list then writes (ByteWriter), reads (ByteReader) and measures (ByteCounter)
// the image. Reading past the end of an image throws ByteImageError.

#include <array>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <type_traits>
#include <vector>

#include "core/PString.h"

namespace verno {

class ByteImageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

template <class T>
concept ImageInteger = std::integral<T> || std::is_enum_v<T>;

template <class T>
struct ImageUnsigned {
  using type = std::make_unsigned_t<T>;
};
template <class T>
requires std::is_enum_v<T>
struct ImageUnsigned<T> {
  using type = std::make_unsigned_t<std::underlying_type_t<T>>;
};

class ByteWriter {
 public:
  std::vector<std::uint8_t>& Bytes() { return bytes_; }
  const std::vector<std::uint8_t>& Bytes() const { return bytes_; }

  template <ImageInteger T>
  void operator()(const T& value) {
    using U = typename ImageUnsigned<T>::type;
    U u = static_cast<U>(value);
    for (std::size_t i = 0; i < sizeof(U); ++i) bytes_.push_back(static_cast<std::uint8_t>(u >> (8 * i)));
  }
  template <std::size_t N>
  void operator()(const PString<N>& s) {
    bytes_.push_back(s.len);
    for (char c : s.chars) bytes_.push_back(static_cast<std::uint8_t>(c));
  }
  template <class T, std::size_t N>
  void operator()(const std::array<T, N>& items) {
    for (const T& item : items) (*this)(item);
  }
  void Raw(std::span<const std::uint8_t> data) { bytes_.insert(bytes_.end(), data.begin(), data.end()); }

 private:
  std::vector<std::uint8_t> bytes_;
};

class ByteReader {
 public:
  explicit ByteReader(std::span<const std::uint8_t> data) : data_(data) {}

  std::size_t Offset() const { return pos_; }
  std::size_t Remaining() const { return data_.size() - pos_; }

  template <ImageInteger T>
  void operator()(T& value) {
    using U = typename ImageUnsigned<T>::type;
    Need(sizeof(U));
    U u = 0;
    for (std::size_t i = 0; i < sizeof(U); ++i)
      u = static_cast<U>(u | (static_cast<U>(data_[pos_ + i]) << (8 * i)));
    pos_ += sizeof(U);
    value = static_cast<T>(u);
  }
  // A length byte above the capacity is cut to the capacity, as an assignment would be.
  template <std::size_t N>
  void operator()(PString<N>& s) {
    Need(1 + N);
    const std::size_t len = std::min<std::size_t>(data_[pos_], N);
    for (std::size_t i = 0; i < N; ++i) s.chars[i] = static_cast<char>(data_[pos_ + 1 + i]);
    s.len = static_cast<std::uint8_t>(len);
    for (std::size_t i = len; i < N; ++i) s.chars[i] = '\0';
    pos_ += 1 + N;
  }
  template <class T, std::size_t N>
  void operator()(std::array<T, N>& items) {
    for (T& item : items) (*this)(item);
  }
  void Raw(std::span<std::uint8_t> out) {
    Need(out.size());
    std::copy_n(data_.begin() + static_cast<std::ptrdiff_t>(pos_), out.size(), out.begin());
    pos_ += out.size();
  }

 private:
  void Need(std::size_t n) const {
    if (n > Remaining()) throw ByteImageError("byte image ends early");
  }
  std::span<const std::uint8_t> data_;
  std::size_t pos_ = 0;
};

// Counts the bytes a field list would write.
class ByteCounter {
 public:
  std::size_t Size() const { return size_; }
  template <ImageInteger T>
  void operator()(const T& /*field*/) {
    size_ += sizeof(T);
  }
  template <std::size_t N>
  void operator()(const PString<N>& /*field*/) {
    size_ += 1 + N;
  }
  template <class T, std::size_t N>
  void operator()(const std::array<T, N>& items) {
    for (const T& item : items) (*this)(item);
  }

 private:
  std::size_t size_ = 0;
};

// Writes, reads and measures one record through its Fields(io, record) list.
template <class Record>
std::vector<std::uint8_t> ImageOf(const Record& r) {
  ByteWriter w;
  Fields(w, const_cast<Record&>(r));
  return std::move(w.Bytes());
}

template <class Record>
void ReadImage(ByteReader& reader, Record& r) {
  Fields(reader, r);
}

template <class Record>
std::size_t ImageSize() {
  Record r{};
  ByteCounter c;
  Fields(c, r);
  return c.Size();
}

}  // namespace verno
