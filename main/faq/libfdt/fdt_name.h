// FDtNameValTmpl<N>: a name of up to 5 × N characters packed six bits a character into N 64-bit
// words, so that names compare and copy as integers. The questionnaire engine's attribute
// categories and items are FDtNameValTmpl<3> (15 characters): lower case folds to upper case,
// characters after the fifteenth are dropped, and names order word by word as unsigned values.
#pragma once

#include <cstring>

#include "console/ee/types.h"
#include "main/faq/libgn/gn_string.h"

template <int N>
class FDtNameValTmpl {
 public:
  static constexpr int kChars = 5 * N;

  FDtNameValTmpl() = default;
  explicit FDtNameValTmpl(const char* text) { Set(reinterpret_cast<const unsigned char*>(text), ~0u); }
  explicit FDtNameValTmpl(const unsigned char* text) { Set(text, ~0u); }
  // The first `length` bytes of text (fewer when it ends first).
  FDtNameValTmpl(const unsigned char* text, unsigned length) { Set(text, length); }
  explicit FDtNameValTmpl(const GNString& text) { Set(text.GetText(), ~0u); }

  FDtNameValTmpl& operator=(const FDtNameValTmpl& o) {
    if (this != &o) std::memcpy(_value, o._value, sizeof _value);
    return *this;
  }
  FDtNameValTmpl(const FDtNameValTmpl& o) { std::memcpy(_value, o._value, sizeof _value); }
  ~FDtNameValTmpl() = default;

  FDtNameValTmpl& Empty() {
    for (u64& w : _value) w = 0;
    return *this;
  }
  // Empty when word 0 is 0: no text, or its first five characters are spaces.
  bool IsEmpty() const { return _value[0] == 0; }

  // The characters back as upper-case text; a packed space ends its word's characters.
  GNString MakeString() const {
    unsigned char buf[kChars + 1];
    unsigned n = 0;
    for (int w = 0; w < N && _value[w] != 0; ++w) {
      for (int pos = 0; pos < 5; ++pos) {
        const unsigned code = static_cast<unsigned>(_value[w] >> (24 - 6 * pos)) & 63u;
        if (code == 0) break;
        buf[n++] = static_cast<unsigned char>(code + 32);
      }
    }
    buf[n] = 0;
    return GNString(buf);
  }

  // -1, 0 or 1 in word order.
  int Compare(const FDtNameValTmpl& o) const {
    for (int w = 0; w < N; ++w) {
      if (_value[w] != o._value[w]) return _value[w] < o._value[w] ? -1 : 1;
    }
    return 0;
  }
  bool operator==(const FDtNameValTmpl& o) const { return Compare(o) == 0; }
  bool operator!=(const FDtNameValTmpl& o) const { return Compare(o) != 0; }
  bool operator<(const FDtNameValTmpl& o) const { return Compare(o) < 0; }
  bool operator>(const FDtNameValTmpl& o) const { return Compare(o) > 0; }

  u64 _value[N] = {};

 private:
  void Set(const unsigned char* text, unsigned length) {
    Empty();
    if (!text) return;
    for (unsigned i = 0; i < length && i < static_cast<unsigned>(kChars) && text[i]; ++i) {
      const unsigned c = text[i];
      const unsigned code = (c < 0x61 ? c - 32u : c - 64u) & 63u;
      _value[i / 5] |= static_cast<u64>(code) << (24 - 6 * (i % 5));
    }
  }
};
