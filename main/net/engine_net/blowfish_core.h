// The cipher's network over a choice of round function and key-byte widening, so that the
// same code builds the zone cipher and, for its tests, published Blowfish.
#pragma once

#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "console/bytes/bytes.h"
#include "main/net/engine_net/blowfish.h"

namespace en_blowfish {

using u32 = std::uint32_t;

// The boxes and P-array a round reads, straight from a key.
template <class Round>
struct KeyBoxes {
  explicit KeyBoxes(const BlowfishKey& key) : k(key) {}
  u32 p(int i) const { return k.P[i]; }
  u32 F(u32 x) const { return Round::F(k, x); }
  const BlowfishKey& k;
};

// The zone cipher's round function. g(v) = (v & 1) ^ 0x20 is (v & 1) + 0x20, so the two
// terms of boxes 1 and 3 add their low bits and 0x40.
struct ZoneRound {
  static u32 F(const BlowfishKey& k, u32 x) {
    return k.S[0][x & 0xFF] + k.S[2][x >> 16 & 0xFF] +
           ((k.S[1][x >> 8 & 0xFF] & 1) + (k.S[3][x >> 24] & 1) + 0x40);
  }

  // For a pass over many blocks, tables derived from the key once: box 0 carries the 0x40
  // and boxes 1 and 3 only their low bits, so a round is four look-ups and three additions.
  // Everything sits in one block, so one base register reaches it all.
  struct Boxes {
    explicit Boxes(const BlowfishKey& k) {
      for (int i = 0; i < 18; ++i) P[i] = k.P[i];
#if defined(__SSE2__)
      // Four words at a time (the cipher's file is built without the vectoriser).
      const __m128i add = _mm_set1_epi32(0x40), low = _mm_set1_epi32(1);
      for (int j = 0; j < 256; j += 4) {
        auto in = [&](int b) {
          return _mm_loadu_si128(reinterpret_cast<const __m128i*>(k.S[b] + j));
        };
        auto out = [&](u32* t, __m128i v) {
          _mm_storeu_si128(reinterpret_cast<__m128i*>(t + j), v);
        };
        out(S0, _mm_add_epi32(in(0), add));
        out(S1, _mm_and_si128(in(1), low));
        out(S2, in(2));
        out(S3, _mm_and_si128(in(3), low));
      }
#else
      for (int j = 0; j < 256; ++j) {
        S0[j] = k.S[0][j] + 0x40;
        S1[j] = k.S[1][j] & 1;
        S2[j] = k.S[2][j];
        S3[j] = k.S[3][j] & 1;
      }
#endif
    }
    u32 p(int i) const { return P[i]; }
    u32 F(u32 x) const {
      return S0[x & 0xFF] + S1[x >> 8 & 0xFF] + S2[x >> 16 & 0xFF] + S3[x >> 24];
    }
    u32 P[18];
    u32 S0[256], S1[256], S2[256], S3[256];
  };
};

// Published Blowfish's round function.
struct PublishedRound {
  static u32 F(const BlowfishKey& k, u32 x) {
    return ((k.S[0][x >> 24] + k.S[1][x >> 16 & 0xFF]) ^ k.S[2][x >> 8 & 0xFF]) + k.S[3][x & 0xFF];
  }
  using Boxes = KeyBoxes<PublishedRound>;
};

// Key bytes taken as signed and widened (the zone cipher), or as unsigned (published).
struct SignedKeyBytes {
  static u32 widen(char c) {
    return static_cast<u32>(static_cast<std::int32_t>(static_cast<signed char>(c)));
  }
};
struct UnsignedKeyBytes {
  static u32 widen(char c) { return static_cast<unsigned char>(c); }
};

// One round on each of N independent blocks, the halves in registers: ECB blocks share
// nothing, so their rounds interleave and the look-ups of one block overlap the others'.
#define EN_BF_ROUND(a, b, i)                            \
  _Pragma("GCC unroll 8") for (int n = 0; n < N; ++n) { \
    a[n] ^= bx.p(i);                                    \
    b[n] ^= bx.F(a[n]);                                 \
  }

template <int N, class Boxes>
[[gnu::always_inline]] inline void encipherN(const Boxes& bx, u32* L, u32* R) {
  u32 l[N], r[N];
  _Pragma("GCC unroll 8") for (int n = 0; n < N; ++n) l[n] = L[n], r[n] = R[n];
  EN_BF_ROUND(l, r, 0);
  EN_BF_ROUND(r, l, 1);
  EN_BF_ROUND(l, r, 2);
  EN_BF_ROUND(r, l, 3);
  EN_BF_ROUND(l, r, 4);
  EN_BF_ROUND(r, l, 5);
  EN_BF_ROUND(l, r, 6);
  EN_BF_ROUND(r, l, 7);
  EN_BF_ROUND(l, r, 8);
  EN_BF_ROUND(r, l, 9);
  EN_BF_ROUND(l, r, 10);
  EN_BF_ROUND(r, l, 11);
  EN_BF_ROUND(l, r, 12);
  EN_BF_ROUND(r, l, 13);
  EN_BF_ROUND(l, r, 14);
  EN_BF_ROUND(r, l, 15);
  // After sixteen rounds with the swap undone: the halves are where the last round left them.
  _Pragma("GCC unroll 8") for (int n = 0; n < N; ++n) {
    L[n] = r[n] ^ bx.p(17);
    R[n] = l[n] ^ bx.p(16);
  }
}

template <int N, class Boxes>
[[gnu::always_inline]] inline void decipherN(const Boxes& bx, u32* L, u32* R) {
  u32 l[N], r[N];
  _Pragma("GCC unroll 8") for (int n = 0; n < N; ++n) l[n] = L[n], r[n] = R[n];
  EN_BF_ROUND(l, r, 17);
  EN_BF_ROUND(r, l, 16);
  EN_BF_ROUND(l, r, 15);
  EN_BF_ROUND(r, l, 14);
  EN_BF_ROUND(l, r, 13);
  EN_BF_ROUND(r, l, 12);
  EN_BF_ROUND(l, r, 11);
  EN_BF_ROUND(r, l, 10);
  EN_BF_ROUND(l, r, 9);
  EN_BF_ROUND(r, l, 8);
  EN_BF_ROUND(l, r, 7);
  EN_BF_ROUND(r, l, 6);
  EN_BF_ROUND(l, r, 5);
  EN_BF_ROUND(r, l, 4);
  EN_BF_ROUND(l, r, 3);
  EN_BF_ROUND(r, l, 2);
  _Pragma("GCC unroll 8") for (int n = 0; n < N; ++n) {
    L[n] = r[n] ^ bx.p(0);
    R[n] = l[n] ^ bx.p(1);
  }
}

#undef EN_BF_ROUND

// One block's halves.
template <class Round>
inline void encipher(const BlowfishKey& k, u32& L, u32& R) {
  encipherN<1>(KeyBoxes<Round>(k), &L, &R);
}
template <class Round>
inline void decipher(const BlowfishKey& k, u32& L, u32& R) {
  decipherN<1>(KeyBoxes<Round>(k), &L, &R);
}

template <class Round, class KeyBytes>
void schedule(BlowfishKey* k, const char* key, int keyLen) {
  for (int b = 0; b < 4; ++b)
    for (int j = 0; j < 256; ++j) k->S[b][j] = S_orig[b][j];
  int j = 0;
  for (int i = 0; i < 18; ++i) {
    u32 d = 0;
    if (keyLen > 0) {
      for (int n = 0; n < 4; ++n) {
        d = d << 8 | KeyBytes::widen(key[j]);
        if (++j == keyLen) j = 0;
      }
    }
    k->P[i] = P_orig[i] ^ d;
  }
  u32 L = 0, R = 0;
  for (int i = 0; i < 18; i += 2) {
    encipher<Round>(*k, L, R);
    k->P[i] = L;
    k->P[i + 1] = R;
  }
  for (int b = 0; b < 4; ++b) {
    for (int i = 0; i < 256; i += 2) {
      encipher<Round>(*k, L, R);
      k->S[b][i] = L;
      k->S[b][i + 1] = R;
    }
  }
}

// The whole blocks of message, N at a time while N remain.
template <bool Encipher, int N, class Boxes>
inline unsigned char* lanes(const Boxes& bx, unsigned char* p, unsigned int& blocks) {
  for (; blocks >= N; blocks -= N, p += 8 * N) {
    u32 L[N], R[N];
    _Pragma("GCC unroll 8") for (int n = 0; n < N; ++n) {
      L[n] = le::load32(p + 8 * n);
      R[n] = le::load32(p + 8 * n + 4);
    }
    if (Encipher)
      encipherN<N>(bx, L, R);
    else
      decipherN<N>(bx, L, R);
    _Pragma("GCC unroll 8") for (int n = 0; n < N; ++n) {
      le::store32(p + 8 * n, L[n]);
      le::store32(p + 8 * n + 4, R[n]);
    }
  }
  return p;
}

template <class Round, bool Encipher>
void blocks(const BlowfishKey& k, char* message, unsigned int length) {
  auto* p = reinterpret_cast<unsigned char*>(message);
  unsigned int n = length / 8;
  if (n == 0) return;
  const typename Round::Boxes bx(k);
  p = lanes<Encipher, 4>(bx, p, n);
  lanes<Encipher, 1>(bx, p, n);
}

}  // namespace en_blowfish
