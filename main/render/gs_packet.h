// GS register values and the immediate GIF packet builder.
//
// QeGs* are small typed values for the GS registers the 2D and effect drawers write (a colour,
// a vertex, a texture coordinate, TEST, TEXA, ALPHA). QeGifPacket writes one GIF packet
// straight into a scratchpad half (GetSpadDB) behind a DMA "end" tag and sends it at once on
// the GIF channel. All packet data is little-endian 128-bit quadwords.
#pragma once

#include <cstddef>
#include <initializer_list>

#include "console/ee/types.h"
#include "console/gs/packets.h"
#include "main/render/colour.h"

// One 128-bit quadword as four 32-bit words, word 0 lowest.
struct alignas(16) QeQword {
  u32 w[4];
  u64 lo() const { return w[0] | u64{w[1]} << 32; }
  u64 hi() const { return w[2] | u64{w[3]} << 32; }
  static QeQword Make(u64 lo, u64 hi) {
    return {{static_cast<u32>(lo), static_cast<u32>(lo >> 32), static_cast<u32>(hi),
             static_cast<u32>(hi >> 32)}};
  }
};
static_assert(sizeof(QeQword) == 16);

// QeRGB (r, g, b, a bytes; 128 is full intensity and opaque) is declared with the colour
// stepping in main/render/colour.h.
inline void QeSetRGB(QeRGB& c, u8 r, u8 g, u8 b, u8 a) {
  c.r = r;
  c.g = g;
  c.b = b;
  c.a = a;
}

// RGBAQ in PACKED mode: {r, g, b, a} as four words (Q is not written).
struct QeGsRGB : QeRGB {
  QeGsRGB& operator=(const unsigned char* c) {
    QeSetRGB(*this, c[0], c[1], c[2], c[3]);
    return *this;
  }
  QeGsRGB& operator=(const QeRGB& c) {
    QeSetRGB(*this, c.r, c.g, c.b, c.a);
    return *this;
  }
  QeQword GetPacked() const { return {{r, g, b, a}}; }
};

// XYZ2 in PACKED mode: x, y in 1/16 pixel (12.4), z; packed {x, y, z, 0} with x and y
// sign-extended.
struct QeGsXYZ2 {
  s16 x = 0, y = 0;
  u32 z = 0;
  // Whole pixels.
  void SetVector(s16 x_, s16 y_, int z_) {
    x = static_cast<s16>(x_ * 16);
    y = static_cast<s16>(y_ * 16);
    z = static_cast<u32>(z_);
  }
  // Already in 1/16 pixel.
  void SetGsVector(s16 x_, s16 y_, int z_) {
    x = x_;
    y = y_;
    z = static_cast<u32>(z_);
  }
  QeQword GetPacked() const {
    return {{static_cast<u32>(static_cast<s32>(x)), static_cast<u32>(static_cast<s32>(y)), z, 0}};
  }
};

// UV in PACKED mode: texel coordinates in 1/16 texel; packed {u, v, 0, 0}.
struct QeGsUV {
  s16 u = 0, v = 0;
  QeQword GetPacked() const {
    return {{static_cast<u32>(static_cast<s32>(u)), static_cast<u32>(static_cast<s32>(v)), 0, 0}};
  }
};

// GS register addresses (also the GIF tag's descriptors of PRIM..XYZ3) and the A+D descriptor.
namespace lu_reg = console::gs::reg;
namespace lu_gif = console::gs::gif;

// An A+D register value: data[0..1] the 64-bit value, data[2..3] the register address. The
// users set the address themselves and clear the value before filling the fields.
struct QeGsAD {
  u32 data[4] = {0, 0, 0, 0};
  u64 value() const { return data[0] | u64{data[1]} << 32; }
  void SetValue(u64 v) {
    data[0] = static_cast<u32>(v);
    data[1] = static_cast<u32>(v >> 32);
  }
  void SetAddress(u64 a) {
    data[2] = static_cast<u32>(a);
    data[3] = static_cast<u32>(a >> 32);
  }
  void Clear() { data[0] = data[1] = 0; }

 protected:
  void SetField(console::gs::Field f, u64 v) { SetValue(f.set(value(), v)); }
};

// TEST: ate 1, atst 3, aref 8, afail 2, date 1, datm 1, zte 1, ztst 2 from bit 0.
struct QeGsTEST : QeGsAD {
  using F = console::gs::Test;
  static constexpr u64 kAddress = console::gs::reg::TEST_1;
  void ate(u32 v) { SetField(F::ATE, v); }
  void atst(u32 v) { SetField(F::ATST, v); }
  void aref(u32 v) { SetField(F::AREF, v); }
  void afail(u32 v) { SetField(F::AFAIL, v); }
  void date(u32 v) { SetField(F::DATE, v); }
  void datm(u32 v) { SetField(F::DATM, v); }
  void zte(u32 v) { SetField(F::ZTE, v); }
  void ztst(u32 v) { SetField(F::ZTST, v); }
};

// TEXA: ta0 8, pad 7, aem 1; ta1 8 in the second word.
struct QeGsTEXA : QeGsAD {
  using F = console::gs::Texa;
  static constexpr u64 kAddress = console::gs::reg::TEXA;
  void ta0(u32 v) { SetField(F::TA0, v); }
  void aem(u32 v) { SetField(F::AEM, v); }
  void ta1(u32 v) { SetField(F::TA1, v); }
};

// ALPHA: A 2, B 2, C 2, D 2; fix 8 in the second word.
struct QeGsALPHA : QeGsAD {
  using F = console::gs::Alpha;
  static constexpr u64 kAddress = console::gs::reg::ALPHA_1;
  void A(u32 v) { SetField(F::A, v); }
  void B(u32 v) { SetField(F::B, v); }
  void C(u32 v) { SetField(F::C, v); }
  void D(u32 v) { SetField(F::D, v); }
  void fix(u32 v) { SetField(F::FIX, v); }
};

// A GIF packet built in the next scratchpad half and sent at once on the GIF channel.
//
// Layout: qword 0 a DMA "end" tag (QWC = qwords after it), qword 1 the GIF tag, then the
// register data in loop order. NLOOP is set by Send from the whole qwords written, divided
// by NREG; a half-written qword is not sent.
//
// A packet holds at most kMaxData data qwords (one 8 KiB half less the two tags); writes
// beyond that are dropped and counted in dropped(), so a packet can never run past its half.
class QeGifPacket {
 public:
  static constexpr int kHalfQwords = 0x2000 / 16;
  static constexpr int kMaxData = kHalfQwords - 2;

  // Register codes in the order the caller lists them, ended by 0: the last code given is
  // REGS0 (the first register of each loop), the first given the highest.
  template <class... Codes>
  QeGifPacket(int eop, int pre, unsigned prim, int flg, Codes... codes)
      : QeGifPacket(eop, pre, prim, flg, {static_cast<int>(codes)...}) {}
  QeGifPacket(int eop, int pre, unsigned prim, int flg, std::initializer_list<int> codes);

  QeGifPacket& operator<<(unsigned long v);  // one 64-bit word: low half, then high half
  QeGifPacket& operator<<(const QeGsRGB& c) { return Put(c.GetPacked()); }
  QeGifPacket& operator<<(const QeGsXYZ2& p) { return Put(p.GetPacked()); }
  QeGifPacket& operator<<(const QeGsUV& t) { return Put(t.GetPacked()); }
  QeGifPacket& operator<<(const QeGsAD& r) { return Put(QeQword{{r.data[0], r.data[1], r.data[2], r.data[3]}}); }

  // Completes the tags and sends the packet on the GIF channel (returns after the transfer).
  void Send();

  QeQword* packet = nullptr;  // start: the DMA tag
  QeQword* buf = nullptr;     // write cursor
  char hi_low = 0;            // 1 when the next 64-bit word goes to the high half

  u32 nreg() const { return nreg_; }
  int dropped() const { return dropped_; }

 private:
  QeGifPacket& Put(const QeQword& q);
  bool Full() const { return buf - packet >= kHalfQwords; }
  u32 nreg_ = 1;
  int dropped_ = 0;
};
