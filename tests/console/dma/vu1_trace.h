// What vector unit 1's programs handed the GIF on PATH1, read back from the DMA trace: each
// GIF tag with the register writes that followed it (PRIM left out), and its vertices where
// the tag's registers come as ST, RGBAQ and XYZF2 (or XYZ2) triples.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <vector>

#include "console/dma/dma.h"

namespace vu1trace {

struct Vertex {
  float s, t, q;
  u32 r, g, b, a;
  u32 x, y, z, f;  // X and Y in 12.4 fixed point, Z and F as the GS takes them
  bool adc;        // written to XYZ3 (no drawing kick)
  std::array<u32, 4> rgba() const { return {r, g, b, a}; }
  std::array<u32, 4> xyzf() const { return {x, y, z, f}; }
  bool operator==(const Vertex&) const = default;
};

struct Packet {
  sceGifTag tag;
  std::vector<console::dma::Trace::RegWrite> regs;
  std::vector<Vertex> v;  // only for three registers a loop
};

// The vertex whose ST, RGBAQ and XYZF writes are regs[at], regs[at + 1] and regs[at + 2].
inline Vertex vertexAt(const std::vector<console::dma::Trace::RegWrite>& regs, std::size_t at) {
  const u64 st = regs[at].value, rgbaq = regs[at + 1].value, xyzf = regs[at + 2].value;
  const auto f = [](u64 v) { return std::bit_cast<float>(static_cast<u32>(v)); };
  return {f(st),
          f(st >> 32),
          f(rgbaq >> 32),
          static_cast<u32>(rgbaq & 0xFF),
          static_cast<u32>((rgbaq >> 8) & 0xFF),
          static_cast<u32>((rgbaq >> 16) & 0xFF),
          static_cast<u32>((rgbaq >> 24) & 0xFF),
          static_cast<u32>(xyzf & 0xFFFF),
          static_cast<u32>((xyzf >> 16) & 0xFFFF),
          static_cast<u32>((xyzf >> 32) & 0xFFFFFF),
          static_cast<u32>(xyzf >> 56),
          regs[at + 2].address == 0x0C};
}

// The PATH1 packets in the order the GIF took them; a packet cut short by the end of the
// trace keeps the writes that arrived.
inline std::vector<Packet> path1Packets(const console::dma::Trace& trace) {
  std::vector<console::dma::Trace::RegWrite> regs;
  for (const auto& r : trace.registers)
    if (r.path == 1) regs.push_back(r);
  std::vector<Packet> out;
  std::size_t at = 0;
  for (const auto& g : trace.gifTags) {
    if (g.path != 1) continue;
    Packet p{g.tag, {}, {}};
    if (g.tag.pre()) ++at;  // PRIM
    const u32 nreg = g.tag.nreg() ? g.tag.nreg() : 16;
    for (std::size_t i = 0; i < std::size_t{g.tag.nloop()} * nreg && at < regs.size(); ++i) p.regs.push_back(regs[at++]);
    if (nreg == 3)
      for (std::size_t i = 0; i + 2 < p.regs.size(); i += 3) p.v.push_back(vertexAt(p.regs, i));
    out.push_back(p);
  }
  return out;
}

// The vertices whose ADC bit is set.
inline std::vector<int> adcVertices(const Packet& p) {
  std::vector<int> out;
  for (std::size_t i = 0; i < p.v.size(); ++i)
    if (p.v[i].adc) out.push_back(static_cast<int>(i));
  return out;
}

// Each vertex against its expected one, field by field.
inline void expectVertices(const std::vector<Vertex>& actual, const std::vector<Vertex>& expected) {
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(i);
    const Vertex &a = actual[i], &e = expected[i];
    EXPECT_EQ(a.s, e.s);
    EXPECT_EQ(a.t, e.t);
    EXPECT_EQ(a.q, e.q);
    EXPECT_EQ(a.rgba(), e.rgba());
    EXPECT_EQ(a.xyzf(), e.xyzf());
    EXPECT_EQ(a.adc, e.adc);
  }
}

}  // namespace vu1trace
