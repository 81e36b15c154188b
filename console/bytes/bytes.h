// Little-endian loads and stores of the console's scalars at byte addresses: for words in main
// memory, in file images and in packets, at any alignment. Header-only, so the game, the
// console layer, the data tools and the servers share one set without linking the kernel.
//
//   load*/store*    at a pointer the caller has already checked;
//   read*/write*    at an offset into a span: nullopt / false when the field runs past its end
//                   (offsets from a file or a packet go here);
//   append*         at the end of a growing byte vector (writers of files and packets).
//
// Floats travel as their 32-bit pattern, unchanged (NaN payloads and -0 included).
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

namespace console::le {

namespace detail {

// Byte by byte, lowest first, written out: the compiler makes one move of each at any
// alignment, whatever the host's own byte order, and object-size checks see plain byte
// accesses (some callers reach fields past a fixed-size header through a pointer into it).
template <class U, std::size_t... I>
U loadBytes(const std::uint8_t* b, std::index_sequence<I...>) {
  return static_cast<U>(((static_cast<U>(b[I]) << (8 * I)) | ...));
}
template <class U, std::size_t... I>
void storeBytes(std::uint8_t* b, U v, std::index_sequence<I...>) {
  ((b[I] = static_cast<std::uint8_t>(v >> (8 * I))), ...);
}

template <class U>
U load(const void* p) {
  return loadBytes<U>(static_cast<const std::uint8_t*>(p), std::make_index_sequence<sizeof(U)>());
}
template <class U>
void store(void* p, U v) {
  storeBytes<U>(static_cast<std::uint8_t*>(p), v, std::make_index_sequence<sizeof(U)>());
}

}  // namespace detail

// ---- At a pointer ------------------------------------------------------------------------

inline std::uint8_t load8(const void* p) { return detail::load<std::uint8_t>(p); }
inline std::uint16_t load16(const void* p) { return detail::load<std::uint16_t>(p); }
inline std::uint32_t load32(const void* p) { return detail::load<std::uint32_t>(p); }
inline std::uint64_t load64(const void* p) { return detail::load<std::uint64_t>(p); }
inline std::int8_t loadS8(const void* p) { return static_cast<std::int8_t>(load8(p)); }
inline std::int16_t loadS16(const void* p) { return static_cast<std::int16_t>(load16(p)); }
inline std::int32_t loadS32(const void* p) { return static_cast<std::int32_t>(load32(p)); }
inline float loadF32(const void* p) { return std::bit_cast<float>(load32(p)); }

inline void store8(void* p, std::uint8_t v) { detail::store(p, v); }
inline void store16(void* p, std::uint16_t v) { detail::store(p, v); }
inline void store32(void* p, std::uint32_t v) { detail::store(p, v); }
inline void store64(void* p, std::uint64_t v) { detail::store(p, v); }
inline void storeF32(void* p, float v) { store32(p, std::bit_cast<std::uint32_t>(v)); }

// ---- At an offset into a span, checked ---------------------------------------------------

// True when the `n` bytes at `off` lie inside `s` (no overflow for any offset).
constexpr bool fits(std::span<const std::uint8_t> s, std::size_t off, std::size_t n) {
  return off <= s.size() && n <= s.size() - off;
}

namespace detail {

template <class T, T (*Load)(const void*)>
std::optional<T> read(std::span<const std::uint8_t> s, std::size_t off) {
  if (!fits(s, off, sizeof(T))) return std::nullopt;
  return Load(s.data() + off);
}

template <class T, void (*Store)(void*, T)>
bool write(std::span<std::uint8_t> s, std::size_t off, T v) {
  if (!fits(s, off, sizeof(T))) return false;
  Store(s.data() + off, v);
  return true;
}

}  // namespace detail

inline std::optional<std::uint8_t> read8(std::span<const std::uint8_t> s, std::size_t off) {
  return detail::read<std::uint8_t, load8>(s, off);
}
inline std::optional<std::uint16_t> read16(std::span<const std::uint8_t> s, std::size_t off) {
  return detail::read<std::uint16_t, load16>(s, off);
}
inline std::optional<std::uint32_t> read32(std::span<const std::uint8_t> s, std::size_t off) {
  return detail::read<std::uint32_t, load32>(s, off);
}
inline std::optional<std::uint64_t> read64(std::span<const std::uint8_t> s, std::size_t off) {
  return detail::read<std::uint64_t, load64>(s, off);
}
inline std::optional<std::int16_t> readS16(std::span<const std::uint8_t> s, std::size_t off) {
  return detail::read<std::int16_t, loadS16>(s, off);
}
inline std::optional<std::int32_t> readS32(std::span<const std::uint8_t> s, std::size_t off) {
  return detail::read<std::int32_t, loadS32>(s, off);
}
inline std::optional<float> readF32(std::span<const std::uint8_t> s, std::size_t off) {
  return detail::read<float, loadF32>(s, off);
}

inline bool write8(std::span<std::uint8_t> s, std::size_t off, std::uint8_t v) {
  return detail::write<std::uint8_t, store8>(s, off, v);
}
inline bool write16(std::span<std::uint8_t> s, std::size_t off, std::uint16_t v) {
  return detail::write<std::uint16_t, store16>(s, off, v);
}
inline bool write32(std::span<std::uint8_t> s, std::size_t off, std::uint32_t v) {
  return detail::write<std::uint32_t, store32>(s, off, v);
}
inline bool write64(std::span<std::uint8_t> s, std::size_t off, std::uint64_t v) {
  return detail::write<std::uint64_t, store64>(s, off, v);
}
inline bool writeF32(std::span<std::uint8_t> s, std::size_t off, float v) {
  return detail::write<float, storeF32>(s, off, v);
}

// ---- In order from a byte range, checked ---------------------------------------------------

// Reads a byte range front to back. A read that would run past the end answers 0 and leaves
// `ok` false from then on, so a record is read whole and judged once at its end.
struct Reader {
  const std::uint8_t* p;
  std::size_t n;
  std::size_t at = 0;
  bool ok = true;

  Reader(const std::uint8_t* data, std::size_t size) : p(data), n(size) {}
  // True while the next `k` bytes are there; false for good once they were not.
  bool need(std::size_t k) {
    if (!ok || n - at < k) ok = false;
    return ok;
  }
  std::uint8_t get8() { return get<std::uint8_t>(); }
  std::uint16_t get16() { return get<std::uint16_t>(); }
  std::uint32_t get32() { return get<std::uint32_t>(); }
  std::uint64_t get64() { return get<std::uint64_t>(); }

 private:
  template <class U>
  U get() {
    if (!need(sizeof(U))) return 0;
    const U v = detail::load<U>(p + at);
    at += sizeof(U);
    return v;
  }
};

// ---- At the end of a byte vector ---------------------------------------------------------

namespace detail {

template <class U>
void append(std::vector<std::uint8_t>& out, U v) {
  const std::size_t at = out.size();
  out.resize(at + sizeof v);
  store(out.data() + at, v);
}

}  // namespace detail

inline void append8(std::vector<std::uint8_t>& out, std::uint8_t v) { out.push_back(v); }
inline void append16(std::vector<std::uint8_t>& out, std::uint16_t v) { detail::append(out, v); }
inline void append32(std::vector<std::uint8_t>& out, std::uint32_t v) { detail::append(out, v); }
inline void append64(std::vector<std::uint8_t>& out, std::uint64_t v) { detail::append(out, v); }
inline void appendF32(std::vector<std::uint8_t>& out, float v) {
  append32(out, std::bit_cast<std::uint32_t>(v));
}

}  // namespace console::le

namespace le = console::le;
