// Byte views over the zone records: a class per record holds the record's bytes (its 4-byte
// sub-packet header included) and names its fields by offset, read and written with
// little-endian accessors. GC_REC_VIEW(Type, Size) opens the class; the GC_REC_* field macros
// give a getter and a setter per field. A handler reads a received sub-packet through
// gcRecordAs<View>, the one place that checks the sub-packet holds the record.
#pragma once

#include <cstdint>

#include "console/bytes/bytes.h"
#include "main/net/game_prot/game_prot.h"

// Bits first..first+count-1 of a word.
constexpr std::uint32_t gcBits(std::uint32_t word, unsigned first, unsigned count) {
  return (word >> first) & ((count >= 32) ? 0xFFFFFFFFu : ((1u << count) - 1u));
}

#define GC_REC_U8(name, off) \
  std::uint8_t name() const { return b_[off]; } \
  void Set##name(std::uint8_t v) { b_[off] = v; }
#define GC_REC_S8(name, off) \
  std::int8_t name() const { return static_cast<std::int8_t>(b_[off]); } \
  void Set##name(std::int8_t v) { b_[off] = static_cast<std::uint8_t>(v); }
#define GC_REC_U16(name, off) \
  std::uint16_t name() const { return le::load16(b_ + (off)); } \
  void Set##name(std::uint16_t v) { le::store16(b_ + (off), v); }
#define GC_REC_U32(name, off) \
  std::uint32_t name() const { return le::load32(b_ + (off)); } \
  void Set##name(std::uint32_t v) { le::store32(b_ + (off), v); }
#define GC_REC_S32(name, off) \
  std::int32_t name() const { return le::loadS32(b_ + (off)); } \
  void Set##name(std::int32_t v) { le::store32(b_ + (off), static_cast<std::uint32_t>(v)); }
#define GC_REC_F32(name, off) \
  float name() const { return le::loadF32(b_ + (off)); } \
  void Set##name(float v) { le::storeF32(b_ + (off), v); }
#define GC_REC_U8N(name, off, n) \
  std::uint8_t name(int i) const { return b_[(off) + (i % (n))]; } \
  void Set##name(int i, std::uint8_t v) { b_[(off) + (i % (n))] = v; }
#define GC_REC_S8N(name, off, n) \
  std::int8_t name(int i) const { return static_cast<std::int8_t>(b_[(off) + (i % (n))]); } \
  void Set##name(int i, std::int8_t v) { b_[(off) + (i % (n))] = static_cast<std::uint8_t>(v); }
#define GC_REC_U16N(name, off, n) \
  std::uint16_t name(int i) const { return le::load16(b_ + (off) + 2 * (i % (n))); } \
  void Set##name(int i, std::uint16_t v) { le::store16(b_ + (off) + 2 * (i % (n)), v); }
#define GC_REC_S32N(name, off, n) \
  std::int32_t name(int i) const { return le::loadS32(b_ + (off) + 4 * (i % (n))); } \
  void Set##name(int i, std::int32_t v) { le::store32(b_ + (off) + 4 * (i % (n)), static_cast<std::uint32_t>(v)); }
#define GC_REC_BYTES(name, off, n) \
  const unsigned char* name() const { return b_ + (off); } \
  unsigned char* name() { return b_ + (off); } \
  [[maybe_unused]] static constexpr unsigned k##name##Off = (off); \
  [[maybe_unused]] static constexpr unsigned k##name##Size = (n);
// A field of `count` bits (below 8) from bit `first` of byte `off`.
#define GC_REC_BITS(name, off, first, count) \
  unsigned name() const { return (b_[off] >> (first)) & ((1u << (count)) - 1u); } \
  void Set##name(unsigned v) { \
    const unsigned m = ((1u << (count)) - 1u) << (first); \
    b_[off] = static_cast<unsigned char>((b_[off] & ~m) | ((v << (first)) & m)); \
  }
#define GC_REC_VIEW(Type, Size)                                                               \
 public:                                                                                      \
  [[maybe_unused]] static constexpr unsigned kSize = (Size);                                  \
  static Type* at(GP_GAME* g) { return reinterpret_cast<Type*>(g); }                          \
  static const Type* at(const GP_GAME* g) { return reinterpret_cast<const Type*>(g); }        \
  static Type* at(unsigned char* p) { return reinterpret_cast<Type*>(p); }                    \
  static const Type* at(const unsigned char* p) { return reinterpret_cast<const Type*>(p); }  \
  unsigned char* bytes() { return b_; }                                                       \
  const unsigned char* bytes() const { return b_; }                                           \
                                                                                              \
 private:                                                                                     \
  unsigned char b_[Size];                                                                     \
                                                                                              \
 public:

// How a handler tells of a sub-packet too short for the record it reads. The forms are the
// lines the modules have always written:
//   quiet      nothing;
//   error      ErrNoSet(source, line), then "<noun> ID of SIZE bytes is shorter than NEED";
//   errorText  ErrNoSet(source, line), then the module's own text;
//   warning    "<source>: command ID of SIZE bytes (NEED wanted) not read" (wng_print).
// A missing sub-packet (null) counts as one of 0 bytes, except that the warning form says
// nothing of it.
struct GcRecordShort {
  enum Kind : std::uint8_t { quiet, error, errorText, warning };
  Kind kind = quiet;
  const char* source = nullptr;
  int line = 0;
  const char* text = nullptr;  // error: the record's noun; errorText: the line
};
constexpr GcRecordShort gcShortError(const char* source, int line, const char* noun = "record") {
  return {GcRecordShort::error, source, line, noun};
}
constexpr GcRecordShort gcShortErrorText(const char* source, int line, const char* text) {
  return {GcRecordShort::errorText, source, line, text};
}
constexpr GcRecordShort gcShortWarning(const char* source) { return {GcRecordShort::warning, source, 0, nullptr}; }

// Whether the sub-packet holds `need` bytes; a refusal is told as `how` says.
bool gcRecordHolds(const GP_GAME* g, unsigned need, const GcRecordShort& how = {});

// The sub-packet as View when it holds the view's record (or its first `need` bytes, for a
// record whose tail is optional); null, told as `how` says, otherwise.
template <class View>
const View* gcRecordAs(const GP_GAME* g, const GcRecordShort& how = {}, unsigned need = View::kSize) {
  return gcRecordHolds(g, need, how) ? View::at(g) : nullptr;
}
template <class View>
View* gcRecordAs(GP_GAME* g, const GcRecordShort& how = {}, unsigned need = View::kSize) {
  return gcRecordHolds(g, need, how) ? View::at(g) : nullptr;
}
