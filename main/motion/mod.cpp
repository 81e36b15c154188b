#include "main/motion/mod.h"

#include <cstdint>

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

// Bytes of one rotation component's difference stream of `samples` samples.
u32 streamBytes(int code, u32 samples) {
  switch (code) {
    case 1: return samples + (samples & 1);
    case 2: return 2 * samples;
    case 3: return 3 * samples;
    default: return 0;
  }
}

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

u32 PaModCh::SizeOf(const u8* head) {
  const int chno = head[1];
  const u32 nb = head[2];
  if (chno == kRotation) {
    if (nb <= 1) return 12;
    u32 size = 20;
    for (int c = 0; c < 4; ++c) size += streamBytes((head[3] >> (2 * c)) & 3, nb - 2);
    return size;
  }
  if (chno < kScaleX) return nb <= 1 ? 6 : 4 + 2 * nb;
  return nb <= 1 ? 6 : 6 + 2 * nb;
}

PaModCh* PaModCh::GetNext() { return reinterpret_cast<PaModCh*>(reinterpret_cast<u8*>(this) + SizeOf(bytes())); }

PaFQuat PaModCh::GetRotAtTime(float time) const {
  const u8* p = bytes();
  const int nb = nbframe();
  if (nb <= 1) {
    return PaFQuat(le::loadS16(p + 4) * (1.0f / 2048), le::loadS16(p + 6) * (1.0f / 2048),
                   le::loadS16(p + 8) * (1.0f / 2048), le::loadS16(p + 10) * (1.0f / 2048));
  }
  int n;
  float f;
  splitTime(time, nb - 1, &n, &f);
  const int samples = nb - 2;
  const u8* stream = p + 20;
  PaFQuat q0, q1;
  for (int c = 0; c < 4; ++c) {
    // The replay "n times: cur += d, then d += sample" in closed form: after n steps
    // cur = key 0 + n * d0 + sum over i < n - 1 of (n - 1 - i) * sample[i], and d = d0 plus
    // the samples taken (at most the stream's), all modulo 2^16, which wraps exactly as the
    // 16-bit replay does; the loops carry no dependency from one
    // sample to the next, so they vectorise. Only the low 16 bits of every product and sum
    // matter, so the loops run in 16-bit lanes.
    u16 cur = le::load16(p + 4 + 2 * c);
    u16 d = le::load16(p + 12 + 2 * c);
    const int code = (data_size() >> (2 * c)) & 3;
    if (code == 1 || code == 2) {
      const int m = n - 1;  // samples inside cur
      u16 weighted = 0, sum = 0;
      if (code == 1) {
        for (int i = 0; i < m; ++i) {
          const u16 v = static_cast<u16>(le::loadS8(stream + i));
          weighted = static_cast<u16>(weighted + static_cast<u32>(m - i) * v);
          sum = static_cast<u16>(sum + v);
        }
        if (m >= 0 && m < samples) sum = static_cast<u16>(sum + static_cast<u16>(le::loadS8(stream + m)));
      } else {
        for (int i = 0; i < m; ++i) {
          const u16 v = le::load16(stream + 2 * i);
          weighted = static_cast<u16>(weighted + static_cast<u32>(m - i) * v);
          sum = static_cast<u16>(sum + v);
        }
        if (m >= 0 && m < samples) sum = static_cast<u16>(sum + le::load16(stream + 2 * m));
      }
      cur = static_cast<u16>(cur + static_cast<u32>(n) * d + weighted);
      d = static_cast<u16>(d + sum);
    }
    stream += streamBytes(code, static_cast<u32>(samples));
    q0.fv[c] = static_cast<s16>(cur) * (1.0f / 2048);
    q1.fv[c] = static_cast<s16>(static_cast<u16>(cur + d)) * (1.0f / 2048);
  }
  if (f == 0.0f) return q0;  // what the blend gives at 0, without it
  return q0.lerp(q1, f);
}

float PaModCh::GetTransAtTime(float time, float scale) const {
  const u8* p = bytes();
  const int nb = nbframe();
  if (nb <= 1) return le::loadS16(p + 4) * scale;
  int n;
  float f;
  splitTime(time, nb - 1, &n, &f);
  s32 acc = le::loadS16(p + 4);
  for (int j = 0; j < n; ++j) acc += le::loadS16(p + 6 + 2 * j);
  float v = static_cast<float>(acc);
  if (f != 0.0f) v = v + le::loadS16(p + 6 + 2 * n) * f;  // n is below the last key here
  return v * scale;
}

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

PaModCh* PaMOD::SkipElement(PaModCh* ch, int eno, int& cnt) {
  for (int c = 0; c < kComponents && cnt > 0; ++c) {
    if (ch->eno() == eno && ch->chno() == c) {
      ch = ch->GetNext();
      --cnt;
    }
  }
  return ch;
}

PaModCh* PaMOD::CalcElement(PaModCh* ch, int eno, int& cnt, int layer, float time, PaElem* ebuf,
                            int, u8* aflg) {
  PaElem& e = ebuf[eno];
  for (int c = 0; c < kComponents && cnt > 0; ++c) {
    if (ch->eno() != eno || ch->chno() != c) continue;
    if (c == kRotation) {
      e.qrot = ch->GetRotAtTime(time);
    } else if (c < kScaleX) {
      e.trans[c - kTransX] = ch->GetTransAtTime(time, GetScale(c - kTransX));
    } else {
      e.scale[c - kScaleX] = ch->GetScaleAtTime(time);
    }
    aflg[eno] |= static_cast<u8>(2 << layer);
    ch = ch->GetNext();
    --cnt;
  }
  return ch;
}

PaModCh* PaMOD::BlendElement(PaModCh* ch, int eno, int& cnt, int layer, float time, float wt0,
                             PaElem* ebuf, int, u8* aflg) {
  PaElem& e = ebuf[eno];
  const u8 bit = static_cast<u8>(2 << layer);
  const float keep = 1.0f - wt0;

  PaFQuat q;
  if (cnt > 0 && ch->eno() == eno && ch->chno() == kRotation) {
    q = ch->GetRotAtTime(time);
    aflg[eno] |= bit;
    ch = ch->GetNext();
    --cnt;
  }
  e.qrot = e.qrot.lerp(q, wt0);

  float v[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  for (int axis = 0; axis < 3; ++axis) {
    if (cnt > 0 && ch->eno() == eno && ch->chno() == kTransX + axis) {
      v[axis] = ch->GetTransAtTime(time, GetScale(axis));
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

void PaMOD::CalcMotionData(int layer, float time, float weight, PaElem* ebuf, int nbelem, u8* aflg) {
  if (!(weight >= 0.0001f) || layer < 0 || layer >= kLayers) return;
  int cnt = nbChannel();
  PaModCh* ch = GetChannel();
  const int mask = layer < 5 ? (0xFC << layer) & 0x3F : 0;
  if (1.0f - weight < 0.0001f) {
    for (int eno = 0; eno < nbelem && cnt > 0; ++eno) {
      if (!(aflg[eno] & 1) || (aflg[eno] & mask)) {
        ch = SkipElement(ch, eno, cnt);
      } else {
        ch = CalcElement(ch, eno, cnt, layer, time, ebuf, nbelem, aflg);
      }
    }
    return;
  }
  const u8 bit = static_cast<u8>(2 << layer);
  for (int eno = 0; eno < nbelem; ++eno) {
    if (!(aflg[eno] & 1) || (aflg[eno] & mask)) {
      ch = SkipElement(ch, eno, cnt);
    } else if (cnt > 0) {
      ch = BlendElement(ch, eno, cnt, layer, time, weight, ebuf, nbelem, aflg);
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
