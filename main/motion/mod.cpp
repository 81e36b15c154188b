#include "main/motion/mod.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "console/bytes/bytes.h"
#include "main/core/diag.h"

namespace {

// "ハンドルリソースを書き換えようとしています。:[%s]"
constexpr char kMsgHandleRewrite[] =
    "\x83\x6e\x83\x93\x83\x68\x83\x8b\x83\x8a\x83\x5c\x81\x5b\x83\x58\x82\xf0\x8f\x91\x82\xab"
    "\x8a\xb7\x82\xa6\x82\xe6\x82\xa4\x82\xc6\x82\xb5\x82\xc4\x82\xa2\x82\xdc\x82\xb7\x81\x42:[%s]\n";

constexpr int kRotation = 0;
constexpr int kTransX = 1;
constexpr int kScaleX = 4;
constexpr int kComponents = 7;

// Bytes of one rotation component's difference stream of `samples` samples: none for width
// code 0, a padded byte stream for 1, two and three bytes a sample for 2 and 3.
[[gnu::always_inline]] inline u32 streamBytes(int code, u32 samples) {
  return code == 1 ? samples + (samples & 1) : static_cast<u32>(code) * samples;
}

// Per rotation width byte (four 2-bit codes): the number of byte streams in bits 0-3 and the
// bytes a sample of the other streams take together in bits 4-7.
constexpr auto kStreamWidths = [] {
  std::array<u8, 256> t{};
  for (int b = 0; b < 256; ++b) {
    int bytes = 0, wide = 0;
    for (int c = 0; c < 4; ++c) {
      const int code = (b >> (2 * c)) & 3;
      if (code == 1) ++bytes;
      if (code >= 2) wide += code;
    }
    t[static_cast<std::size_t>(b)] = static_cast<u8>(bytes | wide << 4);
  }
  return t;
}();

// The size of the channel record at head (PaModCh::SizeOf). Inline: the evaluation walks
// every record every frame.
[[gnu::always_inline]] inline u32 recordSize(const u8* head) {
  const int chno = head[1];
  const u32 nb = head[2];
  if (chno == kRotation) {
    if (nb <= 1) return 12;
    const u32 samples = nb - 2;
    const u32 w = kStreamWidths[head[3]];
    return 20 + (w & 15) * (samples + (samples & 1)) + (w >> 4) * samples;
  }
  if (chno < kScaleX) return nb <= 1 ? 6 : 4 + 2 * nb;
  return nb <= 1 ? 6 : 6 + 2 * nb;
}

// The replay of a rotation channel after n keys: cur x y z w, then the difference d x y z w
// that leads to the next key (16 bits each, wrapping).
struct RotState {
  alignas(16) u16 v[8];
};

// The replay state of a rotation channel at key n: the replay "n times: cur += d, then
// d += sample" over each component's second-difference stream (width code 1: s8 samples,
// 2: s16), in closed form. After n steps cur = key 0 + n * d0 + the sum over i < n - 1 of
// (n - 1 - i) * sample[i], and d = d0 plus the samples taken (those at and before n - 1, at
// most the stream's), all modulo 2^16, which wraps exactly as the 16-bit replay does. A
// component of width code 0 (or 3) keeps key 0 and its first difference. Nothing past the
// channel record is read.
#if defined(__SSE2__)
// 16 bytes at p, or the bytes before end padded with zeros (p is below end; a rotation record
// of two keys or more holds at least 16 bytes before end): the 16 bytes ending at end, moved
// down in a buffer.
__m128i loadBytes(const u8* p, const u8* end) {
  if (end - p >= 16) return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  alignas(16) u8 tmp[32];
  _mm_store_si128(reinterpret_cast<__m128i*>(tmp), _mm_loadu_si128(reinterpret_cast<const __m128i*>(end - 16)));
  _mm_store_si128(reinterpret_cast<__m128i*>(tmp + 16), _mm_setzero_si128());
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(tmp + 16 - (end - p)));
}

// The four 32-bit lanes of a, b, c and d each added up: (sum a, sum b, sum c, sum d).
__m128i sumLanes4(__m128i a, __m128i b, __m128i c, __m128i d) {
  const __m128i ab = _mm_add_epi32(_mm_unpacklo_epi32(a, b), _mm_unpackhi_epi32(a, b));
  const __m128i cd = _mm_add_epi32(_mm_unpacklo_epi32(c, d), _mm_unpackhi_epi32(c, d));
  return _mm_add_epi32(_mm_unpacklo_epi64(ab, cd), _mm_unpackhi_epi64(ab, cd));
}

// The low 16 bits of the four 32-bit lanes in 16-bit lanes 0-3.
__m128i low16(__m128i v) {
  v = _mm_shufflelo_epi16(v, _MM_SHUFFLE(3, 1, 2, 0));
  v = _mm_shufflehi_epi16(v, _MM_SHUFFLE(3, 1, 2, 0));
  return _mm_shuffle_epi32(v, _MM_SHUFFLE(3, 1, 2, 0));
}

// The four components at once, sixteen samples a step in 16-bit lanes. A lane's weight is
// max(m - i, 0) and it joins the plain sum while i < taken, so lanes past the samples wanted
// (and any bytes after a stream that a whole load picks up) count for nothing. Only the low
// 16 bits of every product and sum matter.
[[gnu::noinline]] void replayState(const u8* p, int codes, int n, int samples, RotState* out) {
  const __m128i zero = _mm_setzero_si128();
  __m128i totalW = zero, totalS = zero;
  int stepped[4] = {0, 0, 0, 0};  // n for a component with a stream, else 0
  const int m = n - 1;
  if (m >= 0) {
    const u8* st[4];
    int code[4];
    const u8* end = p + 20;  // the streams, one after another, end the record
    for (int c = 0; c < 4; ++c) {
      code[c] = (codes >> (2 * c)) & 3;
      st[c] = end;
      end += streamBytes(code[c], static_cast<u32>(samples));
      if (code[c] == 1 || code[c] == 2) stepped[c] = n;
    }
    const int taken = m < samples ? m + 1 : samples;
    const __m128i mv = _mm_set1_epi16(static_cast<short>(m));
    const __m128i tv = _mm_set1_epi16(static_cast<short>(taken));
    __m128i idx = _mm_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7);
    __m128i accW[4] = {zero, zero, zero, zero}, accS[4] = {zero, zero, zero, zero};
    for (int i = 0; i < taken; i += 16) {
      const __m128i idxHi = _mm_add_epi16(idx, _mm_set1_epi16(8));
      const __m128i wLo = _mm_max_epi16(_mm_sub_epi16(mv, idx), zero);
      const __m128i wHi = _mm_max_epi16(_mm_sub_epi16(mv, idxHi), zero);
      const __m128i kLo = _mm_cmpgt_epi16(tv, idx);
      const __m128i kHi = _mm_cmpgt_epi16(tv, idxHi);
      for (int c = 0; c < 4; ++c) {
        __m128i lo, hi;
        if (code[c] == 1) {
          const __m128i raw = loadBytes(st[c] + i, end);
          lo = _mm_srai_epi16(_mm_unpacklo_epi8(raw, raw), 8);  // sign-extended to 16 bits
          hi = _mm_srai_epi16(_mm_unpackhi_epi8(raw, raw), 8);
        } else if (code[c] == 2) {
          lo = loadBytes(st[c] + 2 * i, end);
          hi = i + 8 < taken ? loadBytes(st[c] + 2 * i + 16, end) : zero;
        } else {
          continue;
        }
        accW[c] = _mm_add_epi16(accW[c], _mm_add_epi16(_mm_mullo_epi16(lo, wLo), _mm_mullo_epi16(hi, wHi)));
        accS[c] = _mm_add_epi16(accS[c], _mm_add_epi16(_mm_and_si128(lo, kLo), _mm_and_si128(hi, kHi)));
      }
      idx = _mm_add_epi16(idx, _mm_set1_epi16(16));
    }
    // Pairs of 16-bit lanes into 32 bits (exact), then the lanes of each component added.
    const __m128i one = _mm_set1_epi16(1);
    totalW = sumLanes4(_mm_madd_epi16(accW[0], one), _mm_madd_epi16(accW[1], one),
                       _mm_madd_epi16(accW[2], one), _mm_madd_epi16(accW[3], one));
    totalS = sumLanes4(_mm_madd_epi16(accS[0], one), _mm_madd_epi16(accS[1], one),
                       _mm_madd_epi16(accS[2], one), _mm_madd_epi16(accS[3], one));
  }
  const __m128i key0 = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + 4));
  const __m128i d0 = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + 12));
  const __m128i nv = _mm_setr_epi16(static_cast<short>(stepped[0]), static_cast<short>(stepped[1]),
                                    static_cast<short>(stepped[2]), static_cast<short>(stepped[3]), 0, 0, 0, 0);
  const __m128i cur = _mm_add_epi16(_mm_add_epi16(key0, _mm_mullo_epi16(nv, d0)), low16(totalW));
  const __m128i d = _mm_add_epi16(d0, low16(totalS));
  _mm_store_si128(reinterpret_cast<__m128i*>(out->v), _mm_unpacklo_epi64(cur, d));
}

// The key at the state (q0) and the one after it (q1).
void keysOf(const RotState& st, PaFQuat* q0, PaFQuat* q1) {
  const __m128i v = _mm_load_si128(reinterpret_cast<const __m128i*>(st.v));
  const __m128i keys = _mm_unpacklo_epi64(v, _mm_add_epi16(v, _mm_srli_si128(v, 8)));  // cur, cur + d
  const __m128 unit = _mm_set1_ps(1.0f / 2048);
  _mm_store_ps(q0->fv, _mm_mul_ps(_mm_cvtepi32_ps(_mm_srai_epi32(_mm_unpacklo_epi16(keys, keys), 16)), unit));
  _mm_store_ps(q1->fv, _mm_mul_ps(_mm_cvtepi32_ps(_mm_srai_epi32(_mm_unpackhi_epi16(keys, keys), 16)), unit));
}
#else
void replayState(const u8* p, int codes, int n, int samples, RotState* out) {
  const u8* stream = p + 20;
  const int m = n - 1;
  const int taken = m < samples ? m + 1 : samples;
  for (int c = 0; c < 4; ++c) {
    u16 cur = le::load16(p + 4 + 2 * c);
    u16 d = le::load16(p + 12 + 2 * c);
    const int code = (codes >> (2 * c)) & 3;
    if (code == 1 || code == 2) {
      u16 weighted = 0, sum = 0;
      for (int i = 0; i < taken; ++i) {
        const u16 v = code == 1 ? static_cast<u16>(le::loadS8(stream + i)) : le::load16(stream + 2 * i);
        if (i < m) weighted = static_cast<u16>(weighted + static_cast<u32>(m - i) * v);
        sum = static_cast<u16>(sum + v);
      }
      cur = static_cast<u16>(cur + static_cast<u32>(n) * d + weighted);
      d = static_cast<u16>(d + sum);
    }
    stream += streamBytes(code, static_cast<u32>(samples));
    out->v[c] = cur;
    out->v[4 + c] = d;
  }
}

void keysOf(const RotState& st, PaFQuat* q0, PaFQuat* q1) {
  for (int c = 0; c < 4; ++c) {
    q0->fv[c] = static_cast<s16>(st.v[c]) * (1.0f / 2048);
    q1->fv[c] = static_cast<s16>(static_cast<u16>(st.v[c] + st.v[4 + c])) * (1.0f / 2048);
  }
}
#endif

// Advances a replay state from key `from` to key `to` one key at a time (the replay itself).
void stepState(const u8* p, int codes, int from, int to, int samples, RotState* st) {
  const u8* stream = p + 20;
  for (int c = 0; c < 4; ++c) {
    const int code = (codes >> (2 * c)) & 3;
    if (code == 1 || code == 2) {
      u16 cur = st->v[c], d = st->v[4 + c];
      for (int k = from; k < to; ++k) {
        cur = static_cast<u16>(cur + d);
        if (k < samples) {
          d = static_cast<u16>(d + (code == 1 ? static_cast<u16>(le::loadS8(stream + k)) : le::load16(stream + 2 * k)));
        }
      }
      st->v[c] = cur;
      st->v[4 + c] = d;
    }
    stream += streamBytes(code, static_cast<u32>(samples));
  }
}

// Replay cursors: where the rotation channels of each queued motion were sampled last, so that
// the next frame continues from there (a key or two on) instead of replaying from key 0. A
// cursor belongs to an owner number (PaMOD::NewCursorOwner: one per queued motion, never
// reused while a cursor of it can remain) and a channel's position in its motion; a slot
// holds one cursor, and a lost one only costs the replay from key 0.
struct RotCursor {
  u32 owner = 0;  // 0: empty
  u16 channel = 0;
  u16 n = 0;
  RotState state;
};
constexpr int kCursorBits = 13;
constexpr int kCursorSteps = 8;  // further ahead (or behind), the replay starts from key 0
RotCursor g_cursors[1 << kCursorBits];
u32 g_lastOwner = 0;

RotCursor& cursorOf(u32 owner, int channel) {
  const u32 h = owner * 0x9E3779B1u + static_cast<u32>(channel) * 0x85EBCA77u;
  return g_cursors[h >> (32 - kCursorBits)];
}

// The sum of the first n s16 values at p (nothing past them is read).
#if defined(__SSE2__)
s32 sumDifferences(const u8* p, int n) {
  if (n < 8) {
    s32 sum = 0;
    for (int j = 0; j < n; ++j) sum += le::loadS16(p + 2 * j);
    return sum;
  }
  const __m128i one = _mm_set1_epi16(1);
  __m128i acc = _mm_setzero_si128();
  int j = 0;
  for (; j + 8 <= n; j += 8) {
    acc = _mm_add_epi32(acc, _mm_madd_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 2 * j)), one));
  }
  if (j < n) {
    // The last eight values, those already summed masked off.
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 2 * (n - 8)));
    const __m128i lane = _mm_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7);
    const __m128i fresh = _mm_cmpgt_epi16(lane, _mm_set1_epi16(static_cast<short>(j - (n - 8) - 1)));
    acc = _mm_add_epi32(acc, _mm_madd_epi16(_mm_and_si128(v, fresh), one));
  }
  acc = _mm_add_epi32(acc, _mm_srli_si128(acc, 8));
  acc = _mm_add_epi32(acc, _mm_srli_si128(acc, 4));
  return _mm_cvtsi128_si32(acc);
}
#else
s32 sumDifferences(const u8* p, int n) {
  s32 acc = 0;
  for (int j = 0; j < n; ++j) acc += le::loadS16(p + 2 * j);
  return acc;
}
#endif

// Splits a key time into the key index n (0 to last) and its fraction; outside 0 to last
// the nearest end key with no fraction.
void splitTime(float t, int last, int* n, float* f) {
  if (!(t > 0.0f)) {
    *n = 0;
    *f = 0.0f;
  } else if (t >= static_cast<float>(last)) {
    *n = last;
    *f = 0.0f;
  } else {
    *n = static_cast<int>(t);
    *f = t - static_cast<float>(*n);
  }
}

}  // namespace

// ---- PaModCh ----------------------------------------------------------------------------------

int PaModCh::eno() const { return le::loadS8(bytes()); }
int PaModCh::chno() const { return le::load8(bytes() + 1); }
int PaModCh::nbframe() const { return le::load8(bytes() + 2); }
int PaModCh::data_size() const { return le::load8(bytes() + 3); }

u32 PaModCh::SizeOf(const u8* head) { return recordSize(head); }

PaModCh* PaModCh::GetNext() { return reinterpret_cast<PaModCh*>(reinterpret_cast<u8*>(this) + recordSize(bytes())); }

namespace {

// The samplers of the record at p (PaModCh::GetRotAtTime, GetTransAtTime), inline in the
// evaluation's walk.
[[gnu::always_inline]] inline PaFQuat rotAt(const u8* p, float time, u32 owner, int channel) {
  const int nb = p[2];
  if (nb <= 1) {
    return PaFQuat(le::loadS16(p + 4) * (1.0f / 2048), le::loadS16(p + 6) * (1.0f / 2048),
                   le::loadS16(p + 8) * (1.0f / 2048), le::loadS16(p + 10) * (1.0f / 2048));
  }
  int n;
  float f;
  splitTime(time, nb - 1, &n, &f);
  RotState local;
  RotState* st = &local;
  if (owner == 0) {
    replayState(p, p[3], n, nb - 2, st);
  } else {
    RotCursor& cur = cursorOf(owner, channel);
    st = &cur.state;
    if (cur.owner == owner && cur.channel == channel && cur.n <= n && n - cur.n <= kCursorSteps) {
      if (cur.n != n) stepState(p, p[3], cur.n, n, nb - 2, st);
    } else {
      replayState(p, p[3], n, nb - 2, st);
      cur.owner = owner;
      cur.channel = static_cast<u16>(channel);
    }
    cur.n = static_cast<u16>(n);
  }
  PaFQuat q0, q1;
  keysOf(*st, &q0, &q1);
  if (f == 0.0f) return q0;  // what the blend gives at 0, without it
  return q0.lerp(q1, f);
}

[[gnu::always_inline]] inline float transAt(const u8* p, float time, float scale) {
  const int nb = p[2];
  if (nb <= 1) return le::loadS16(p + 4) * scale;
  int n;
  float f;
  splitTime(time, nb - 1, &n, &f);
  const s32 acc = le::loadS16(p + 4) + sumDifferences(p + 6, n);
  float v = static_cast<float>(acc);
  if (f != 0.0f) v = v + le::loadS16(p + 6 + 2 * n) * f;  // n is below the last key here
  return v * scale;
}

}  // namespace

PaFQuat PaModCh::GetRotAtTime(float time) const { return rotAt(bytes(), time, 0, 0); }

PaFQuat PaModCh::GetRotAtTime(float time, u32 owner, int channel) const {
  return rotAt(bytes(), time, owner, channel);
}

float PaModCh::GetTransAtTime(float time, float scale) const { return transAt(bytes(), time, scale); }

float PaModCh::GetScaleAtTime(float time) const {
  const u8* p = bytes();
  const int nb = nbframe();
  if (nb <= 1) return le::loadS16(p + 4) * (1.0f / 4096);
  int n;
  float f;
  splitTime(time, nb - 1, &n, &f);
  const s32 k0 = le::loadS16(p + 6 + 2 * n);
  float v = static_cast<float>(k0);
  if (f != 0.0f) v = v + static_cast<float>(le::loadS16(p + 8 + 2 * n) - k0) * f;
  return v * (1.0f / 4096);
}

// ---- PaMOD ------------------------------------------------------------------------------------

u32 PaMOD::NewCursorOwner() {
  if (++g_lastOwner == 0) {  // numbers wrapped: no cursor may outlive its owner's number
    for (RotCursor& c : g_cursors) c.owner = 0;
    g_lastOwner = 1;
  }
  return g_lastOwner;
}

const char* PaMOD::Check(const u8* p, u32 size) {
  if (size < kHeaderSize) return "header cut short";
  if (le::load16(p) == 0) return "no frames";  // the open count would wrap
  const u32 channels = le::load16(p + 2);
  u32 off = kHeaderSize;
  for (u32 i = 0; i < channels; ++i) {
    if (size - off < PaModCh::kHeadSize) return "channel record cut short";
    const u8* h = p + off;
    if (le::loadS8(h) < 0) return "element number above 127";
    if (h[1] >= kComponents) return "component number above 6";
    if (h[2] == 0) return "channel without keys";
    if (h[1] == kRotation && h[2] >= 2) {
      for (int c = 0; c < 4; ++c) {
        if (((h[3] >> (2 * c)) & 3) == 3) return "rotation stream of width code 3";
      }
    }
    const u32 rec = PaModCh::SizeOf(h);
    if (rec > size - off) return "channel record runs past the chunk";
    off += rec;
  }
  return nullptr;
}

void PaMOD::Open(QeResource* owner) {
  if (owner && !owner->IsHandleResource()) ErrPrintf(kMsgHandleRewrite, owner->GetFileName());
  le::store16(bytes(), static_cast<u16>(le::load16(bytes()) - 1));
}

void PaMOD::Close(QeResource* owner) {
  if (owner && !owner->IsHandleResource()) ErrPrintf(kMsgHandleRewrite, owner->GetFileName());
  le::store16(bytes(), static_cast<u16>(le::load16(bytes()) + 1));
}

int PaMOD::nbFrame() const { return le::load16(bytes()); }
int PaMOD::nbChannel() const { return le::load16(bytes() + 2); }
float PaMOD::GetScale(int axis) const { return le::loadF32(bytes() + 4 + 4 * axis); }
float PaMOD::GetSpeed() const { return le::loadF32(bytes() + 16); }
PaModCh* PaMOD::GetChannel() { return reinterpret_cast<PaModCh*>(bytes() + kHeaderSize); }

// The channels of element eno come one component after another in rising order; the first
// record that is of another element, or out of that order, ends the element's run (a later
// component could never match it).
[[gnu::always_inline]] inline PaModCh* PaMOD::SkipElement(PaModCh* ch, int eno, int& cnt) {
  for (int c = 0; cnt > 0; --cnt) {
    const int k = ch->chno();
    if (ch->eno() != eno || k < c || k >= kComponents) break;
    c = k + 1;
    ch = ch->GetNext();
  }
  return ch;
}

[[gnu::always_inline]] inline PaModCh* PaMOD::CalcElement(PaModCh* ch, int eno, int& cnt, int layer, float time, PaElem* ebuf,
                            int, u8* aflg, u32 cursor) {
  PaElem& e = ebuf[eno];
  for (int c = 0; cnt > 0; --cnt) {
    const int k = ch->chno();
    if (ch->eno() != eno || k < c || k >= kComponents) break;
    if (k == kRotation) {
      e.qrot = rotAt(reinterpret_cast<const u8*>(ch), time, cursor, nbChannel() - cnt);
    } else if (k < kScaleX) {
      e.trans[k - kTransX] = transAt(reinterpret_cast<const u8*>(ch), time, GetScale(k - kTransX));
    } else {
      e.scale[k - kScaleX] = ch->GetScaleAtTime(time);
    }
    aflg[eno] |= static_cast<u8>(2 << layer);
    c = k + 1;
    ch = ch->GetNext();
  }
  return ch;
}

[[gnu::always_inline]] inline PaModCh* PaMOD::BlendElement(PaModCh* ch, int eno, int& cnt, int layer, float time, float wt0,
                             PaElem* ebuf, int, u8* aflg, u32 cursor) {
  PaElem& e = ebuf[eno];
  const u8 bit = static_cast<u8>(2 << layer);
  const float keep = 1.0f - wt0;

  PaFQuat q;
  if (cnt > 0 && ch->eno() == eno && ch->chno() == kRotation) {
    q = rotAt(reinterpret_cast<const u8*>(ch), time, cursor, nbChannel() - cnt);
    aflg[eno] |= bit;
    ch = ch->GetNext();
    --cnt;
  }
  e.qrot = e.qrot.lerp(q, wt0);

  float v[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  for (int axis = 0; axis < 3; ++axis) {
    if (cnt > 0 && ch->eno() == eno && ch->chno() == kTransX + axis) {
      v[axis] = transAt(reinterpret_cast<const u8*>(ch), time, GetScale(axis));
      aflg[eno] |= bit;
      ch = ch->GetNext();
      --cnt;
    }
  }
  for (int k = 0; k < 4; ++k) e.trans[k] = v[k] * wt0 + e.trans[k] * keep;

  float s[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  for (int axis = 0; axis < 3; ++axis) {
    if (cnt > 0 && ch->eno() == eno && ch->chno() == kScaleX + axis) {
      s[axis] = ch->GetScaleAtTime(time);
      aflg[eno] |= bit;
      ch = ch->GetNext();
      --cnt;
    }
  }
  for (int k = 0; k < 4; ++k) e.scale[k] = s[k] * wt0 + e.scale[k] * keep;
  return ch;
}

void PaMOD::BlendElementDefVal(int eno, float wt0, PaElem* ebuf) {
  PaElem& e = ebuf[eno];
  const float keep = 1.0f - wt0;
  e.qrot = e.qrot.lerp(PaFQuat(), wt0);
  for (int k = 0; k < 3; ++k) {
    e.trans[k] = e.trans[k] * keep;
    e.scale[k] = wt0 + e.scale[k] * keep;
  }
  e.scale[3] = 1.0f;
}

void PaMOD::CalcMotionData(int layer, float time, float weight, PaElem* ebuf, int nbelem, u8* aflg,
                           u32 cursor) {
  if (!(weight >= 0.0001f) || layer < 0 || layer >= kLayers) return;
  int cnt = nbChannel();
  PaModCh* ch = GetChannel();
  const int mask = layer < 5 ? (0xFC << layer) & 0x3F : 0;
  if (1.0f - weight < 0.0001f) {
    for (int eno = 0; eno < nbelem && cnt > 0; ++eno) {
      if (!(aflg[eno] & 1) || (aflg[eno] & mask)) {
        ch = SkipElement(ch, eno, cnt);
      } else {
        ch = CalcElement(ch, eno, cnt, layer, time, ebuf, nbelem, aflg, cursor);
      }
    }
    return;
  }
  const u8 bit = static_cast<u8>(2 << layer);
  for (int eno = 0; eno < nbelem; ++eno) {
    if (!(aflg[eno] & 1) || (aflg[eno] & mask)) {
      ch = SkipElement(ch, eno, cnt);
    } else if (cnt > 0) {
      ch = BlendElement(ch, eno, cnt, layer, time, weight, ebuf, nbelem, aflg, cursor);
    } else if (aflg[eno] & bit) {
      BlendElementDefVal(eno, weight, ebuf);
    }
  }
}

// ---- QeModRes ---------------------------------------------------------------------------------

const QeRuntimeClass QeModRes::classQeModRes = {"QeModRes", sizeof(QeModRes),
                                                &QeHandleResource::classQeHandleResource};
const QeRuntimeClass* QeModRes::GetRuntimeClass() const { return &classQeModRes; }

void QeModRes::OnBeginGarbageCollection(QeMcb*) { Close(); }
void QeModRes::OnEndGarbageCollection(QeMcb*) { Open(); }

void QeModRes::Open() {
  if (state_ == kUnchecked) {
    if (const char* why = PaMOD::Check(static_cast<const u8*>(GetData()), GetDataSize())) {
      WarningPrintf("motion [%s] of %s refused: %s\n", GetNameStr(), GetFileName(), why);
      state_ = kRefused;
      return;
    }
    state_ = kClosed;
  }
  if (state_ != kClosed) return;
  reinterpret_cast<PaMOD*>(GetData())->Open(this);
  state_ = kOpen;
}

void QeModRes::Close() {
  if (state_ != kOpen) return;
  reinterpret_cast<PaMOD*>(GetData())->Close(this);
  state_ = kClosed;
}

PaMOD* QeModRes::GetMod() { return state_ == kOpen ? reinterpret_cast<PaMOD*>(GetData()) : nullptr; }
