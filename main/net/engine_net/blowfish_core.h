// The cipher's network over a choice of round function and key-byte widening, so that the
// same code builds the zone cipher and, for its tests, published Blowfish.
#pragma once

#include <cstdint>

#include "console/bytes/bytes.h"
#include "main/net/engine_net/blowfish.h"

namespace en_blowfish {

using u32 = std::uint32_t;

// The zone cipher's round function. g(v) = (v & 1) ^ 0x20 is (v & 1) + 0x20, so the two
// terms of boxes 1 and 3 add their low bits and 0x40.
struct ZoneRound {
  static u32 F(const BlowfishKey& k, u32 x) {
    return k.S[0][x & 0xFF] + k.S[2][x >> 16 & 0xFF] +
           ((k.S[1][x >> 8 & 0xFF] & 1) + (k.S[3][x >> 24] & 1) + 0x40);
  }
};

// Published Blowfish's round function.
struct PublishedRound {
  static u32 F(const BlowfishKey& k, u32 x) {
    return ((k.S[0][x >> 24] + k.S[1][x >> 16 & 0xFF]) ^ k.S[2][x >> 8 & 0xFF]) + k.S[3][x & 0xFF];
  }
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

// One round on each of N independent blocks: ECB blocks share nothing, so their rounds
// interleave and the table look-ups of one block overlap those of the others.
#define EN_BF_ROUND(a, b, i)        \
  for (int n = 0; n < N; ++n) {     \
    a[n] ^= k.P[i];                 \
    b[n] ^= Round::F(k, a[n]);      \
  }

template <class Round, int N = 1>
[[gnu::always_inline]] inline void encipher(const BlowfishKey& k, u32* L, u32* R) {
  u32 l[N], r[N];
  for (int n = 0; n < N; ++n) l[n] = L[n], r[n] = R[n];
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
  for (int n = 0; n < N; ++n) {
    L[n] = r[n] ^ k.P[17];
    R[n] = l[n] ^ k.P[16];
  }
}

template <class Round, int N = 1>
[[gnu::always_inline]] inline void decipher(const BlowfishKey& k, u32* L, u32* R) {
  u32 l[N], r[N];
  for (int n = 0; n < N; ++n) l[n] = L[n], r[n] = R[n];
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
  for (int n = 0; n < N; ++n) {
    L[n] = r[n] ^ k.P[0];
    R[n] = l[n] ^ k.P[1];
  }
}

#undef EN_BF_ROUND

// One block's halves.
template <class Round>
inline void encipher(const BlowfishKey& k, u32& L, u32& R) {
  encipher<Round, 1>(k, &L, &R);
}
template <class Round>
inline void decipher(const BlowfishKey& k, u32& L, u32& R) {
  decipher<Round, 1>(k, &L, &R);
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
template <class Round, bool Encipher, int N>
inline unsigned char* lanes(const BlowfishKey& k, unsigned char* p, unsigned int& blocks) {
  for (; blocks >= N; blocks -= N, p += 8 * N) {
    u32 L[N], R[N];
    for (int n = 0; n < N; ++n) L[n] = le::load32(p + 8 * n), R[n] = le::load32(p + 8 * n + 4);
    if (Encipher)
      encipher<Round, N>(k, L, R);
    else
      decipher<Round, N>(k, L, R);
    for (int n = 0; n < N; ++n) le::store32(p + 8 * n, L[n]), le::store32(p + 8 * n + 4, R[n]);
  }
  return p;
}

template <class Round, bool Encipher>
void blocks(const BlowfishKey& k, char* message, unsigned int length) {
  auto* p = reinterpret_cast<unsigned char*>(message);
  unsigned int n = length / 8;
  p = lanes<Round, Encipher, 4>(k, p, n);
  lanes<Round, Encipher, 1>(k, p, n);
}

}  // namespace en_blowfish
