// A console with main memory, a GS core and the DMA path, and a writer for packets in main
// memory.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <vector>

#include "console/dma/dma.h"
#include "console/ee/ee.h"
#include "console/gs/gs.h"

namespace dmatest {

using console::dma::Controller;
using console::dma::Trace;

inline u64 dmaTag(u32 qwc, u8 id, u32 addr) { return qwc | u64{id} << 24 | u64{addr} << 32; }
inline u32 vif(u32 cmd, u32 num = 0, u32 imm = 0) { return cmd << 24 | num << 16 | imm; }
inline sceGifTag adTag(u32 nloop, bool eop = true) {
  return sceGifTag::make(nloop, eop, false, 0, SCE_GIF_PACKED, 1, SCE_GIF_PACKED_AD);
}

// Writes quadwords (or words) one after another from an EE address.
class Writer {
 public:
  explicit Writer(u32 address) : start_(address), pos_(address) {}
  u32 start() const { return start_; }
  u32 here() const { return pos_; }
  u32 qwords() const { return (pos_ - start_) / 16; }
  Writer& qw(u64 lo, u64 hi) {
    put64(lo);
    put64(hi);
    return *this;
  }
  Writer& tag(u32 qwc, u8 id, u32 addr, u32 w2 = 0, u32 w3 = 0) {
    return qw(dmaTag(qwc, id, addr), w2 | u64{w3} << 32);
  }
  Writer& words(std::initializer_list<u32> ws) {
    for (u32 w : ws) put32(w);
    return *this;
  }
  Writer& gif(const sceGifTag& t) { return qw(t.tag, t.regs); }
  Writer& ad(u8 reg, u64 value) { return qw(value, reg); }
  Writer& bytes(const void* p, std::size_t n) {
    std::memcpy(ee::ptr<u8>(pos_, n), p, n);
    pos_ += static_cast<u32>(n);
    return *this;
  }
  Writer& align() {
    while (pos_ & 15) put32(0);
    return *this;
  }
  void put32(u32 v) {
    std::memcpy(ee::ptr<u8>(pos_, 4), &v, 4);
    pos_ += 4;
  }
  void put64(u64 v) {
    std::memcpy(ee::ptr<u8>(pos_, 8), &v, 8);
    pos_ += 8;
  }

 private:
  u32 start_, pos_;
};

class DmaTest : public ::testing::Test {
 protected:
  DmaTest() {
    dmac.setTrace(&trace);
    sceDmaReset(1);
    for (int ch : {0, 1, 2}) sceDmaGetChan(ch)->chcr.TTE = 1;
  }
  // A fresh area of main memory.
  u32 alloc(u32 bytes) {
    const u32 a = next_;
    next_ += (bytes + 0xFF) & ~0xFFu;
    std::memset(ee::ptr<u8>(a, bytes), 0, bytes);
    return a;
  }
  Writer writer(u32 bytes = 4096) { return Writer(alloc(bytes)); }
  // Register writes seen by the GS as (address, value) pairs.
  std::vector<std::pair<u8, u64>> regs() const {
    std::vector<std::pair<u8, u64>> out;
    for (auto& r : trace.registers) out.emplace_back(r.address, r.value);
    return out;
  }

  ee::Kernel kernel;  // owns main memory
  console::gs::Gs gs;
  Controller dmac{&gs};
  Trace trace;

 private:
  u32 next_ = 0x100000;
};

}  // namespace dmatest
