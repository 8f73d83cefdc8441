// Byte layout of stored records. Each record lists its fields once, in
// stored order, in a static Fields(record, visitor); the encoder, the decoder
// and the size check all walk that one list, so a record is written exactly
// as it is read. Integers are little-endian, fields follow each other without
// padding; a double is stored as its IEEE 754 bits, little-endian like an
// integer of its size; Zeros<N> stands for N reserved bytes, written as 0
// and skipped on reading.
#ifndef ENGINECOMMON_RECORD_LAYOUT_H
#define ENGINECOMMON_RECORD_LAYOUT_H

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <type_traits>
#include <utility>
#include <vector>

namespace enginecommon {

template <size_t N>
struct Zeros {
  static constexpr size_t kSize = N;
};

namespace layout {

template <class T>
struct IsZeros : std::false_type {};
template <size_t N>
struct IsZeros<Zeros<N>> : std::true_type {};

// Walks the fields of a record in stored order: arrays element by element,
// Zeros<N> as Reserved(N), each integer as Integer(field) and each floating
// field as Integer(its bits); `at` is the offset of the field being visited.
template <class Derived>
struct FieldWalker {
  size_t at = 0;
  template <class T>
  constexpr void operator()(T&& v) {
    using U = std::remove_cvref_t<T>;
    if constexpr (std::is_array_v<U>) {
      for (auto& e : v)
        (*this)(e);
    } else if constexpr (IsZeros<U>::value) {
      static_cast<Derived*>(this)->Reserved(U::kSize);
      at += U::kSize;
    } else if constexpr (std::is_floating_point_v<U>) {
      static_assert(std::numeric_limits<U>::is_iec559 && (sizeof(U) == 4 || sizeof(U) == 8));
      using Bits = std::conditional_t<sizeof(U) == 8, uint64_t, uint32_t>;
      Bits bits = std::bit_cast<Bits>(v);
      static_cast<Derived*>(this)->Integer(bits);
      if constexpr (!std::is_const_v<std::remove_reference_t<T>>)
        v = std::bit_cast<U>(bits);
      at += sizeof(U);
    } else {
      static_assert(std::is_integral_v<U>, "records hold integers, doubles, bytes and byte arrays");
      static_cast<Derived*>(this)->Integer(v);
      at += sizeof(U);
    }
  }
};

struct Sizer : FieldWalker<Sizer> {
  constexpr void Reserved(size_t) {}
  template <class U>
  constexpr void Integer(const U&) {}
};

struct Encoder : FieldWalker<Encoder> {
  explicit Encoder(uint8_t* out) : out(out) {}
  void Reserved(size_t n) { std::memset(out + at, 0, n); }
  template <class U>
  void Integer(const U& v) {
    using Bits = std::make_unsigned_t<U>;
    const Bits bits = static_cast<Bits>(v);
    for (size_t i = 0; i < sizeof(U); ++i)
      out[at + i] = static_cast<uint8_t>(bits >> (8 * i));
  }
  uint8_t* out;
};

// Fills only the fields that lie wholly inside the size bytes it was given;
// the others keep their values.
struct Decoder : FieldWalker<Decoder> {
  Decoder(const uint8_t* in, size_t size) : in(in), size(size) {}
  void Reserved(size_t) {}
  template <class U>
  void Integer(U& v) {
    using Bits = std::make_unsigned_t<U>;
    if (at + sizeof(U) > size)
      return;
    Bits bits = 0;
    for (size_t i = 0; i < sizeof(U); ++i)
      bits = static_cast<Bits>(bits | (static_cast<Bits>(in[at + i]) << (8 * i)));
    v = static_cast<U>(bits);
  }
  const uint8_t* in;
  size_t size;
};

// The offset of one field: the first field visited at its address.
template <class M>
struct Locator : FieldWalker<Locator<M>> {
  constexpr explicit Locator(const M* target) : target(target) {}
  template <class T>
  constexpr void operator()(T&& v) {
    using U = std::remove_cvref_t<T>;
    if constexpr (std::is_same_v<U, M>) {
      if (!found && &v == target) {
        found = true;
        offset = this->at;
      }
    }
    FieldWalker<Locator<M>>::operator()(std::forward<T>(v));
  }
  constexpr void Reserved(size_t) {}
  template <class U>
  constexpr void Integer(const U&) {}
  const M* target;
  bool found = false;
  size_t offset = 0;
};

}  // namespace layout

template <class R>
constexpr size_t LayoutSize() {
  R r{};
  layout::Sizer s;
  R::Fields(r, s);
  return s.at;
}

// Where a field lies in the stored record, for the static checks of the
// offsets a reader relies on.
template <class R, class M>
constexpr size_t LayoutOffset(M R::*member) {
  R r{};
  layout::Locator<M> locator(&(r.*member));
  R::Fields(r, locator);
  return locator.found ? locator.offset : static_cast<size_t>(-1);
}

// True for a record that lists its fields: read and written through
// Encode / Decode.
template <class R, class = void>
struct IsLaidOutRecord : std::false_type {};
template <class R>
struct IsLaidOutRecord<R, std::void_t<decltype(R::kSize), decltype(R::Fields(std::declval<R&>(),
                                                                             std::declval<layout::Sizer&>()))>>
    : std::true_type {};
template <class R>
inline constexpr bool kLaidOutRecord = IsLaidOutRecord<R>::value;

template <class R>
using RecordBytes = std::array<uint8_t, R::kSize>;

template <class R>
RecordBytes<R> Encode(const R& r) {
  RecordBytes<R> bytes{};
  layout::Encoder e(bytes.data());
  R::Fields(r, e);
  return bytes;
}

// Reads the fields held in the first size bytes (a prefix of the record, as
// the engine reads some records); fields past it keep their values.
template <class R>
void Decode(const uint8_t* data, size_t size, R& r) {
  layout::Decoder d(data, size < R::kSize ? size : R::kSize);
  R::Fields(r, d);
}

// Entries back to back, as the list items hold them.
template <class R>
std::vector<uint8_t> EncodeArray(const R* entries, size_t count) {
  std::vector<uint8_t> bytes(count * R::kSize);
  for (size_t i = 0; i < count; ++i) {
    const RecordBytes<R> one = Encode(entries[i]);
    std::memcpy(bytes.data() + i * R::kSize, one.data(), R::kSize);
  }
  return bytes;
}

// As many whole entries as size holds.
template <class R>
std::vector<R> DecodeArray(const uint8_t* data, size_t size) {
  std::vector<R> entries(size / R::kSize);
  for (size_t i = 0; i < entries.size(); ++i)
    Decode(data + i * R::kSize, R::kSize, entries[i]);
  return entries;
}

}  // namespace enginecommon

#endif
