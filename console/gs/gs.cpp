// Register writes, the vertex queue, colour look-up table loads and image transfers.
#include "console/gs/gs.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

#include "console/gs/raster.h"

namespace console::gs {
namespace {

constexpr u32 kCoordMask = 2047;  // transfer coordinates wrap at 2048 pixels

bool isIndexed(u32 psm) {
  return psm == PSMT8 || psm == PSMT8H || psm == PSMT4 || psm == PSMT4HL || psm == PSMT4HH;
}

}  // namespace

void Gs::reset() {
  ++stateGen_;
  regs_.fill(0);
  ctx_ = {};
  primType_ = PrimType::Point;
  prim_ = {};
  prmode_ = {};
  useprim_ = true;
  cur_ = {};
  queued_ = 0;
  stripCount_ = 0;
  texa_ = {};
  fogcol_ = 0;
  dimx_ = 0;
  dthe_ = false;
  colclamp_ = true;
  pabe_ = false;
  texclut_ = {};
  clut_.fill(0);
  cbp_.fill(0);
  bitbltbuf_ = {};
  trxpos_ = {};
  trxreg_ = {};
  xfer_ = {};
  readBack_.clear();
  readPos_ = 0;
  priv_.fill(0);
  lastError_.clear();
}

void Gs::fail(std::string message) { lastError_ = std::move(message); }

void Gs::writeRegister(u8 address, u64 value) {
  if (recorder_) recorder_(Input::Register, address, value, {});
  regs_[address] = value;
  // Any write but a vertex's values may change how primitives draw (PRIM's attributes are
  // compared with the kept set-up's).
  static constexpr auto kVertexValue = [] {
    std::array<bool, 256> t{};
    for (Reg r : {Reg::PRIM, Reg::RGBAQ, Reg::ST, Reg::UV, Reg::XYZF2, Reg::XYZF3, Reg::XYZ2, Reg::XYZ3, Reg::FOG})
      t[static_cast<u8>(r)] = true;
    return t;
  }();
  stateGen_ += kVertexValue[address] ? 0 : 1;
  switch (static_cast<Reg>(address)) {
    case Reg::PRIM: writePrim(value); break;
    case Reg::RGBAQ:
      cur_.r = static_cast<u8>(bits(value, 0, 8));
      cur_.g = static_cast<u8>(bits(value, 8, 8));
      cur_.b = static_cast<u8>(bits(value, 16, 8));
      cur_.a = static_cast<u8>(bits(value, 24, 8));
      cur_.q = floatBits(bits(value, 32, 32));
      break;
    case Reg::ST:
      cur_.s = floatBits(bits(value, 0, 32));
      cur_.t = floatBits(bits(value, 32, 32));
      break;
    case Reg::UV:
      cur_.u = bits(value, 0, 14);
      cur_.v = bits(value, 16, 14);  // U in bits 0-13, V in bits 16-29
      break;
    case Reg::XYZF2:
    case Reg::XYZF3:
      kickVertex(bits(value, 0, 16), bits(value, 16, 16), bits(value, 32, 24), bits(value, 56, 8),
                 static_cast<Reg>(address) == Reg::XYZF2);
      break;
    case Reg::XYZ2:
    case Reg::XYZ3:
      kickVertex(bits(value, 0, 16), bits(value, 16, 16), bits(value, 32, 32), cur_.f,
                 static_cast<Reg>(address) == Reg::XYZ2);
      break;
    case Reg::FOG: cur_.f = bits(value, 56, 8); break;
    case Reg::TEX0_1:
    case Reg::TEX0_2: writeTex0(address - static_cast<u8>(Reg::TEX0_1), value); break;
    case Reg::TEX2_1:
    case Reg::TEX2_2: {
      // TEX2 replaces the format and CLUT fields of TEX0 and keeps the rest.
      const int c = address - static_cast<u8>(Reg::TEX2_1);
      constexpr u64 kTex2Fields = (u64{0x3F} << 20) | (~u64{0} << 37);
      writeTex0(c, (ctx_[c].tex0Raw & ~kTex2Fields) | (value & kTex2Fields));
      break;
    }
    case Reg::CLAMP_1:
    case Reg::CLAMP_2: ctx_[address & 1].clamp = Clamp::decode(value); break;
    case Reg::TEX1_1:
    case Reg::TEX1_2: ctx_[address & 1].tex1 = Tex1::decode(value); break;
    case Reg::XYOFFSET_1:
    case Reg::XYOFFSET_2: ctx_[address & 1].xyoffset = XyOffset::decode(value); break;
    case Reg::PRMODECONT: useprim_ = bits(value, 0, 1) != 0; break;
    case Reg::PRMODE: prmode_ = PrimAttributes::decode(value); break;
    case Reg::TEXCLUT: texclut_ = TexClut::decode(value); break;
    case Reg::TEXA: texa_ = Texa::decode(value); break;
    case Reg::FOGCOL: fogcol_ = bits(value, 0, 24); break;
    case Reg::SCISSOR_1:
    case Reg::SCISSOR_2: ctx_[address & 1].scissor = Scissor::decode(value); break;
    case Reg::ALPHA_1:
    case Reg::ALPHA_2: ctx_[address & 1].alpha = Alpha::decode(value); break;
    case Reg::DIMX: dimx_ = value; break;
    case Reg::DTHE: dthe_ = bits(value, 0, 1) != 0; break;
    case Reg::COLCLAMP: colclamp_ = bits(value, 0, 1) != 0; break;
    case Reg::TEST_1:
    case Reg::TEST_2: ctx_[address - static_cast<u8>(Reg::TEST_1)].test = Test::decode(value); break;
    case Reg::PABE: pabe_ = bits(value, 0, 1) != 0; break;
    case Reg::FBA_1:
    case Reg::FBA_2: ctx_[address & 1].fba = bits(value, 0, 1); break;
    case Reg::FRAME_1:
    case Reg::FRAME_2: ctx_[address & 1].frame = Frame::decode(value); break;
    case Reg::ZBUF_1:
    case Reg::ZBUF_2: ctx_[address & 1].zbuf = Zbuf::decode(value); break;
    case Reg::BITBLTBUF: bitbltbuf_ = BitBltBuf::decode(value); break;
    case Reg::TRXPOS: trxpos_ = TrxPos::decode(value); break;
    case Reg::TRXREG: trxreg_ = TrxReg::decode(value); break;
    case Reg::TRXDIR: startTransfer(bits(value, 0, 2)); break;
    case Reg::HWREG: takeImageData(std::span<const u64>(&value, 1)); break;
    default: break;  // TEXFLUSH, SCANMSK, MIPTBP, SIGNAL, FINISH, LABEL: nothing to model yet
  }
}

// ---------------------------------------------------------------------------------------
// Vertex queue

void Gs::writePrim(u64 value) {
  primType_ = static_cast<PrimType>(bits(value, 0, 3));
  prim_ = PrimAttributes::decode(value);
  queued_ = 0;
  stripCount_ = 0;
}

void Gs::kickVertex(u32 x, u32 y, u32 z, u32 f, bool draw) {
  cur_.f = f;
  Vertex& v = queue_.v[queued_++];
  v = cur_;
  v.x = x;
  v.y = y;
  v.z = z;

  int needed = 0;
  switch (primType_) {
    case PrimType::Point: needed = 1; break;
    case PrimType::Line:
    case PrimType::LineStrip:
    case PrimType::Sprite: needed = 2; break;
    case PrimType::Triangle:
    case PrimType::TriangleStrip:
    case PrimType::TriangleFan: needed = 3; break;
    case PrimType::Reserved: queued_ = 0; return;
  }
  if (queued_ < needed) return;

  if (draw) {
    // The queue is the primitive handed over: its vertices are not copied.
    queue_.type = primType_;
    queue_.attr = useprim_ ? prim_ : prmode_;
    queue_.vertexCount = needed;
    if (tap_) {
      DrawnPrimitive tapped = queue_;  // with the unused vertices as default ones
      for (int i = needed; i < 3; ++i) tapped.v[i] = Vertex{};
      tap_(tapped);
    }
    drawPrimitive(queue_);
  }

  switch (primType_) {
    case PrimType::LineStrip:
      queue_.v[0] = queue_.v[1];
      queued_ = 1;
      break;
    case PrimType::TriangleStrip:
      queue_.v[0] = queue_.v[1];
      queue_.v[1] = queue_.v[2];
      queued_ = 2;
      break;
    case PrimType::TriangleFan:
      queue_.v[1] = queue_.v[2];
      queued_ = 2;
      break;
    default: queued_ = 0; break;
  }
}

// ---------------------------------------------------------------------------------------
// Colour look-up tables

void Gs::writeTex0(int c, u64 value) {
  ctx_[c].tex0Raw = value;
  ctx_[c].tex0 = Tex0::decode(value);
  loadClut(ctx_[c].tex0);
}

// The CLUT buffer holds 512 halfwords. A 16-bit CLUT entry i of set CSA lives at
// CSA * 16 + i; a 32-bit entry keeps its low half at (CSA & 15) * 16 + i and its high half
// 256 halfwords further on. 256-entry tables always start at entry 0.
void Gs::loadClut(const Tex0& t) {
  if (!isIndexed(t.psm)) return;
  bool load = false;
  switch (t.cld) {
    case 1: load = true; break;
    case 2: load = true; cbp_[0] = t.cbp; break;
    case 3: load = true; cbp_[1] = t.cbp; break;
    case 4: load = t.cbp != cbp_[0]; cbp_[0] = t.cbp; break;
    case 5: load = t.cbp != cbp_[1]; cbp_[1] = t.cbp; break;
    default: break;
  }
  if (!load) return;
  const bool is32 = t.cpsm == PSMCT32 || t.cpsm == PSMCT24;
  const u32 cpsm = is32 ? PSMCT32 : (t.cpsm == PSMCT16S ? PSMCT16S : PSMCT16);
  const bool eight = t.psm == PSMT8 || t.psm == PSMT8H;
  if (pool_) {
    // The table's pages once the primitives drawing into them are drawn.
    PageSet pages;
    const PageLayout& l = *formatInfo(cpsm)->layout;
    if (t.csm == 0) pages.addRect(l, t.cbp, 1, 0, 15, 0, 15);
    else pages.addRect(l, t.cbp, texclut_.cbw, (texclut_.cou * 16) & kCoordMask, ((texclut_.cou * 16) & kCoordMask) + 255, texclut_.cov & kCoordMask, texclut_.cov & kCoordMask);
    flushIfPending(pages, false);
  }
  const u32 entries = eight ? 256 : 16;
  work_ += entries;
  const u32 first = eight ? 0 : (is32 ? (t.csa & 15) : t.csa) * 16;
  for (u32 i = 0; i < entries; ++i) {
    u32 x, y, bw;
    if (t.csm == 0) {
      // CSM1: a 16 x 16 (or 8 x 2) rectangle; in 256-entry tables the middle two groups
      // of eight in each 32 entries are swapped.
      const u32 k = eight ? ((i & ~0x18u) | ((i & 8) << 1) | ((i & 16) >> 1)) : i;
      x = eight ? (k & 15) : (k & 7);
      y = eight ? (k >> 4) : (k >> 3);
      bw = 1;
    } else {
      // CSM2: one row at (COU * 16, COV) of a buffer CBW wide.
      x = (texclut_.cou * 16 + i) & kCoordMask;
      y = texclut_.cov & kCoordMask;
      bw = texclut_.cbw;
    }
    const u32 c = mem_->pixel(cpsm, t.cbp, bw, x, y);
    if (is32) {
      const u32 slot = (first + i) & 255;
      clut_[slot] = static_cast<u16>(c);
      clut_[256 + slot] = static_cast<u16>(c >> 16);
    } else {
      clut_[(first + i) & 511] = static_cast<u16>(c);
    }
  }
}

// ---------------------------------------------------------------------------------------
// Image transfers

void Gs::startTransfer(u32 dir) {
  xfer_ = {};
  readBack_.clear();
  readPos_ = 0;
  if (dir == 3) return;
  if (trxreg_.rrw == 0 || trxreg_.rrh == 0) {
    fail("image transfer of an empty area");
    return;
  }
  if (dir == 0) {
    const FormatInfo* f = formatInfo(bitbltbuf_.dpsm);
    if (!f) {
      fail("image transfer to an unknown pixel format");
      return;
    }
    xfer_.active = true;
    xfer_.format = f;
    xfer_.dbp = bitbltbuf_.dbp;
    xfer_.dbw = bitbltbuf_.dbw;
    xfer_.dsax = trxpos_.dsax;
    xfer_.dsay = trxpos_.dsay;
    xfer_.width = trxreg_.rrw;
    xfer_.x = 0;
    xfer_.y = 0;
    xfer_.remaining = trxreg_.rrw * trxreg_.rrh;
    xfer_.pages.addRect(*f->layout, xfer_.dbp, xfer_.dbw, xfer_.dsax, xfer_.dsax + trxreg_.rrw - 1, xfer_.dsay, xfer_.dsay + trxreg_.rrh - 1);
  } else {
    // The source once the primitives queued to draw into it are drawn; a copy's destination
    // also once no queued decode reads it. The threads go on with the rest.
    const BitBltBuf& b = bitbltbuf_;
    const u32 w = trxreg_.rrw, h = trxreg_.rrh;
    auto pagesOf = [&](u32 psm, u32 bp, u32 bw, u32 x, u32 y) {
      PageSet pages;
      if (const FormatInfo* f = formatInfo(psm)) pages.addRect(*f->layout, bp, bw, x, x + w - 1, y, y + h - 1);
      return pages;
    };
    work_ += (dir == 1 ? 1 : 2) * u64{w} * h;
    flushIfPending(pagesOf(b.spsm, b.sbp, b.sbw, trxpos_.ssax, trxpos_.ssay), false);
    if (dir == 1) {
      prepareReadBack();
    } else {
      flushIfPending(pagesOf(b.dpsm, b.dbp, b.dbw, trxpos_.dsax, trxpos_.dsay), true);
      copyLocalToLocal();
    }
  }
}

std::size_t Gs::writeImageData(std::span<const u64> data) {
  if (recorder_) recorder_(Input::ImageData, 0, 0, data);
  return takeImageData(data);
}

std::size_t Gs::takeImageData(std::span<const u64> data) {
  if (!xfer_.active) {
    if (!data.empty()) fail("image data with no host-to-local transfer open");
    return 0;
  }
  // The pixels land once the primitives reading or writing those pages are drawn.
  flushIfPending(xfer_.pages, true);
  const FormatInfo& f = *xfer_.format;
  const u32 bpp = f.bitsPerPixel;
  // writePixel's work with the format and the row's page arithmetic done once per row.
  const u32 unitShift = f.layout->unitShift;
  const u32 fieldMask = f.fieldMask << f.fieldShift;
  const bool wholeUnit = fieldMask == (unitShift == 5 ? 0xFFFFFFFFu : (1u << (1u << unitShift)) - 1);
  RowAddress row;
  u32 rowY = ~0u;
  // The pages under the pixels a row was given are stamped once the row is left.
  u32 lo = ~0u, hi = 0;
  auto stampRow = [&] {
    if (lo <= hi) mem_->touchRow(row, lo, hi);
    lo = ~0u, hi = 0;
  };
  auto put = [&](u32 value) {
    const u32 y = (xfer_.dsay + xfer_.y) & kCoordMask;
    if (y != rowY) {
      stampRow();
      row = LocalMemory::rowAddress(*f.layout, xfer_.dbp, xfer_.dbw, y);
      rowY = y;
    }
    const u32 x = (xfer_.dsax + xfer_.x) & kCoordMask;
    lo = std::min(lo, x), hi = std::max(hi, x);
    const u32 a = row.at(x);
    if (wholeUnit)
      mem_->writeUnitUnstamped(unitShift, a, value);
    else
      mem_->writeUnitUnstamped(unitShift, a, (mem_->readUnit(unitShift, a) & ~fieldMask) | ((value << f.fieldShift) & fieldMask));
    if (++xfer_.x == xfer_.width) {
      xfer_.x = 0;
      ++xfer_.y;
    }
    --xfer_.remaining;
  };
  std::size_t used = 0;
  const u32 before = xfer_.remaining;
  if (bpp != 24) {
    // Pixels of bpp bits run through the words from their low bits, row by row of the
    // rectangle: each row's page arithmetic is done once for the pixels of it given here.
    const u64 mask = bpp == 32 ? 0xFFFFFFFFu : (u64{1} << bpp) - 1;
    const u32 perWord = 64 / bpp;
    std::size_t wi = 0;
    u32 shift = 0;
    while (xfer_.remaining && wi < data.size()) {
      const u32 left = static_cast<u32>(std::min<u64>((data.size() - wi) * perWord - shift / bpp, xfer_.remaining));
      const u32 n = std::min(xfer_.width - xfer_.x, left);
      const u32 y = (xfer_.dsay + xfer_.y) & kCoordMask;
      const RowAddress r = LocalMemory::rowAddress(*f.layout, xfer_.dbp, xfer_.dbw, y);
      const u32 x0 = xfer_.dsax + xfer_.x;
      // Pixels that are whole units (bpp is the unit's size) stored straight into the bytes.
      auto whole = [&]<u32 kShift>(std::integral_constant<u32, kShift>) {
        constexpr u32 kBits = 1u << kShift;
        constexpr u64 kMask = kBits == 32 ? 0xFFFFFFFFu : (u64{1} << kBits) - 1;
        u8* const bytes = mem_->unstampedBytes();
        u32 i = 0;
        if constexpr (kShift == 5) {
          // An even pixel and the next are neighbouring units in every 32-bit arrangement
          // (a block row's units run 0 1 4 5 8 9 12 13): a word that holds both is stored
          // whole.
          for (; i < n; ++i) {
            if (shift == 0 && !((x0 + i) & 1)) break;
            const u32 value = static_cast<u32>((data[wi] >> shift) & kMask);
            shift += kBits;
            if (shift == 64) shift = 0, ++wi;
            std::memcpy(bytes + std::size_t{r.at((x0 + i) & kCoordMask)} * 4, &value, 4);
          }
          for (; i + 2 <= n; i += 2, ++wi) std::memcpy(bytes + std::size_t{r.at((x0 + i) & kCoordMask)} * 4, &data[wi], 8);
        }
        for (; i < n; ++i) {
          const u32 value = static_cast<u32>((data[wi] >> shift) & kMask);
          shift += kBits;
          if (shift == 64) shift = 0, ++wi;
          const u32 a = r.at((x0 + i) & kCoordMask);
          if constexpr (kShift == 5) {
            std::memcpy(bytes + std::size_t{a} * 4, &value, 4);
          } else if constexpr (kShift == 4) {
            const u16 v16 = static_cast<u16>(value);
            std::memcpy(bytes + std::size_t{a} * 2, &v16, 2);
          } else if constexpr (kShift == 3) {
            bytes[a] = static_cast<u8>(value);
          } else {
            u8& b = bytes[a >> 1];
            const u32 at = (a & 1) * 4;
            b = static_cast<u8>((b & ~(0xFu << at)) | (value << at));
          }
        }
      };
      if (wholeUnit && unitShift == 5 && bpp == 32) {
        whole(std::integral_constant<u32, 5>{});
      } else if (wholeUnit && unitShift == 4 && bpp == 16) {
        whole(std::integral_constant<u32, 4>{});
      } else if (wholeUnit && unitShift == 3 && bpp == 8) {
        whole(std::integral_constant<u32, 3>{});
      } else if (wholeUnit && unitShift == 2 && bpp == 4) {
        whole(std::integral_constant<u32, 2>{});
      } else {
        for (u32 i = 0; i < n; ++i) {
          const u32 value = static_cast<u32>((data[wi] >> shift) & mask);
          shift += bpp;
          if (shift == 64) shift = 0, ++wi;
          const u32 a = r.at((x0 + i) & kCoordMask);
          if (wholeUnit)
            mem_->writeUnitUnstamped(unitShift, a, value);
          else
            mem_->writeUnitUnstamped(unitShift, a, (mem_->readUnit(unitShift, a) & ~fieldMask) | ((value << f.fieldShift) & fieldMask));
        }
      }
      // The pages under the row's pixels (wrapping past column 2047).
      const u32 xa = x0 & kCoordMask, xb = (x0 + n - 1) & kCoordMask;
      if (xa <= xb) {
        mem_->touchRow(r, xa, xb);
      } else {
        mem_->touchRow(r, xa, kCoordMask);
        mem_->touchRow(r, 0, xb);
      }
      xfer_.remaining -= n;
      if ((xfer_.x += n) == xfer_.width) xfer_.x = 0, ++xfer_.y;
    }
    used = wi + (shift ? 1 : 0);
  }
  for (std::size_t k = used; bpp == 24 && k < data.size(); ++k) {
    const u64 w = data[k];
    if (xfer_.remaining == 0) break;
    ++used;
    // 24-bit pixels run across word boundaries: feed bytes.
    for (int i = 0; i < 8 && xfer_.remaining; ++i) {
      xfer_.carry |= static_cast<u32>((w >> (8 * i)) & 0xFF) << xfer_.carryBits;
      xfer_.carryBits += 8;
      if (xfer_.carryBits == 24) {
        put(xfer_.carry);
        xfer_.carry = 0;
        xfer_.carryBits = 0;
      }
    }
  }
  stampRow();
  work_ += before - xfer_.remaining;
  if (xfer_.remaining == 0) xfer_.active = false;
  if (used < data.size()) fail("image data beyond the end of the transfer refused");
  return used;
}

void Gs::prepareReadBack() {
  const FormatInfo* f = formatInfo(bitbltbuf_.spsm);
  if (!f) {
    fail("image read-back from an unknown pixel format");
    return;
  }
  const BitBltBuf& b = bitbltbuf_;
  const u32 bpp = f->bitsPerPixel;
  const u64 totalBits = u64{trxreg_.rrw} * trxreg_.rrh * bpp;
  readBack_.assign(static_cast<std::size_t>((totalBits + 127) / 128 * 2), 0);
  // Row by row, each row's page arithmetic done once; pixels of bpp bits packed from the low
  // bits of the words on (little-endian), so 32-, 24-, 16- and 8-bit ones are whole bytes.
  const PageLayout& l = *f->layout;
  const u32 unitShift = l.unitShift, shift = f->fieldShift, mask = f->fieldMask;
  u8* out = reinterpret_cast<u8*>(readBack_.data());
  u64 bit = 0;
  for (u32 y = 0; y < trxreg_.rrh; ++y) {
    const RowAddress row = LocalMemory::rowAddress(l, b.sbp, b.sbw, (trxpos_.ssay + y) & kCoordMask);
    for (u32 x = 0; x < trxreg_.rrw; ++x, bit += bpp) {
      const u32 v = (mem_->readUnit(unitShift, row.at((trxpos_.ssax + x) & kCoordMask)) >> shift) & mask;
      u8* at = out + (bit >> 3);
      if (bpp == 4) {
        *at = static_cast<u8>(bit & 4 ? (*at & 0x0F) | v << 4 : v);
      } else {
        const u32 le = v;
        std::memcpy(at, &le, bpp / 8);
      }
    }
  }
}

std::size_t Gs::readImageData(std::span<u64> out) {
  if (recorder_) recorder_(Input::ReadBack, 0, out.size(), {});
  const std::size_t n = std::min(out.size(), pendingReadWords());
  std::copy_n(readBack_.begin() + static_cast<std::ptrdiff_t>(readPos_), n, out.begin());
  readPos_ += n;
  return n;
}

namespace {

// A format's block in pixels: 8 x 8 for 32-bit units, 16 x 8 for 16-bit, 16 x 16 for 8-bit
// and 32 x 16 for 4-bit ones. A block's top-left pixel is its first unit.
void blockSize(const PageLayout& l, u32& w, u32& h) {
  switch (l.unitShift) {
    case 5: w = 8, h = 8; break;
    case 4: w = 16, h = 8; break;
    case 3: w = 16, h = 16; break;
    default: w = 32, h = 16; break;
  }
}

}  // namespace

// Local-to-local copies read the whole source area before writing, so an overlapping copy
// gives the source as it was, whatever the TRXPOS direction. Between buffers of one format
// whose rectangle lies on whole blocks, blocks move as they are (256 bytes each); otherwise
// rows move pixel by pixel, each row's page arithmetic done once.
void Gs::copyLocalToLocal() {
  const BitBltBuf& b = bitbltbuf_;
  const FormatInfo* sf = formatInfo(b.spsm);
  const FormatInfo* df = formatInfo(b.dpsm);
  if (!sf || !df || sf->bitsPerPixel != df->bitsPerPixel) {
    fail("local copy between unknown or different-sized pixel formats");
    return;
  }
  const u32 w = trxreg_.rrw, h = trxreg_.rrh;
  const u32 sx = trxpos_.ssax, sy = trxpos_.ssay, dx = trxpos_.dsax, dy = trxpos_.dsay;
  const PageLayout& sl = *sf->layout;
  const PageLayout& dl = *df->layout;
  const u32 unitShift = sl.unitShift;
  const u32 unitMask = unitShift == 5 ? 0xFFFFFFFFu : (1u << (1u << unitShift)) - 1;
  u32 bw, bh;
  blockSize(sl, bw, bh);
  const bool wholeUnits = (sf->fieldMask << sf->fieldShift) == unitMask;
  const bool blocks = b.spsm == b.dpsm && wholeUnits && sx % bw == 0 && dx % bw == 0 && w % bw == 0 &&
                      sy % bh == 0 && dy % bh == 0 && h % bh == 0 && sx + w <= 2048 && dx + w <= 2048 &&
                      sy + h <= 2048 && dy + h <= 2048;
  u8* bytes = mem_->unstampedBytes();
  if (blocks) {
    constexpr u32 kBlockBytes = 256;
    const u32 unitsPerBlockShift = 11 - unitShift;
    auto blockAt = [&](u32 bp, u32 bufferWidth, u32 x, u32 y) {
      const u32 unit = LocalMemory::unitAddress(sl, bp, bufferWidth, x, y);
      return std::size_t{(unit >> unitsPerBlockShift) & (LocalMemory::kBlocks - 1)} * kBlockBytes;
    };
    std::vector<u8> moved(std::size_t{w / bw} * (h / bh) * kBlockBytes);
    u8* at = moved.data();
    for (u32 y = 0; y < h; y += bh)
      for (u32 x = 0; x < w; x += bw, at += kBlockBytes) std::memcpy(at, bytes + blockAt(b.sbp, b.sbw, sx + x, sy + y), kBlockBytes);
    at = moved.data();
    for (u32 y = 0; y < h; y += bh)
      for (u32 x = 0; x < w; x += bw, at += kBlockBytes) std::memcpy(bytes + blockAt(b.dbp, b.dbw, dx + x, dy + y), at, kBlockBytes);
  } else {
    std::vector<u32> pixels(std::size_t{w} * h);
    std::size_t i = 0;
    for (u32 y = 0; y < h; ++y) {
      const RowAddress row = LocalMemory::rowAddress(sl, b.sbp, b.sbw, (sy + y) & kCoordMask);
      for (u32 x = 0; x < w; ++x)
        pixels[i++] = (mem_->readUnit(unitShift, row.at((sx + x) & kCoordMask)) >> sf->fieldShift) & sf->fieldMask;
    }
    // PSMT8H and PSMT4HL/HH keep their pixels in 32-bit units, PSMT8 and PSMT4 in 8 and
    // 4-bit ones.
    const u32 dUnitShift = dl.unitShift;
    const u32 fieldMask = df->fieldMask << df->fieldShift;
    const bool whole = fieldMask == (dUnitShift == 5 ? 0xFFFFFFFFu : (1u << (1u << dUnitShift)) - 1);
    i = 0;
    for (u32 y = 0; y < h; ++y) {
      const RowAddress row = LocalMemory::rowAddress(dl, b.dbp, b.dbw, (dy + y) & kCoordMask);
      for (u32 x = 0; x < w; ++x) {
        const u32 a = row.at((dx + x) & kCoordMask);
        const u32 v = pixels[i++] << df->fieldShift;
        mem_->writeUnitUnstamped(dUnitShift, a, whole ? v : (mem_->readUnit(dUnitShift, a) & ~fieldMask) | (v & fieldMask));
      }
    }
  }
  // Stamp the pages written.
  PageSet written;
  written.addRect(dl, b.dbp, b.dbw, dx, dx + w - 1, dy, dy + h - 1);
  for (u32 page = 0; page < PageSet::kPages; ++page)
    if (written.has(page)) mem_->touchPage(page);
}

// ---------------------------------------------------------------------------------------
// Privileged registers

void Gs::writePrivileged(PrivReg reg, u64 value) {
  if (recorder_) recorder_(Input::Privileged, static_cast<u32>(reg), value, {});
  const u32 index = static_cast<u32>(reg) >> 4;
  if (index >= priv_.size()) return;
  priv_[index] = value;
}

u64 Gs::readPrivileged(PrivReg reg) const {
  const u32 index = static_cast<u32>(reg) >> 4;
  return index < priv_.size() ? priv_[index] : 0;
}

// ---------------------------------------------------------------------------------------
// State

namespace {
constexpr char kStateMagic[8] = {'T', 'Z', 'G', 'S', 'S', 'T', '0', '1'};
}

// Magic, local memory, the 256 register values, the privileged window, the CLUT buffer and
// CBP0/CBP1, all little-endian.
std::vector<u8> Gs::saveState() const {
  flush();
  std::vector<u8> out(sizeof kStateMagic + LocalMemory::kBytes + sizeof regs_ + sizeof priv_ + sizeof clut_ + sizeof cbp_);
  u8* p = out.data();
  auto put = [&](const void* v, std::size_t n) {
    std::memcpy(p, v, n);
    p += n;
  };
  put(kStateMagic, sizeof kStateMagic);
  put(mem_->bytes(), LocalMemory::kBytes);
  put(regs_.data(), sizeof regs_);
  put(priv_.data(), sizeof priv_);
  put(clut_.data(), sizeof clut_);
  put(cbp_.data(), sizeof cbp_);
  return out;
}

bool Gs::loadState(std::span<const u8> state) {
  if (state.size() != sizeof kStateMagic + LocalMemory::kBytes + sizeof regs_ + sizeof priv_ + sizeof clut_ + sizeof cbp_ ||
      std::memcmp(state.data(), kStateMagic, sizeof kStateMagic) != 0) {
    fail("not a GS state");
    return false;
  }
  const u8* p = state.data() + sizeof kStateMagic;
  reset();
  std::memcpy(mem_->bytes(), p, LocalMemory::kBytes);
  p += LocalMemory::kBytes;
  std::array<u64, 256> regs;
  std::memcpy(regs.data(), p, sizeof regs);
  p += sizeof regs;
  // The registers that hold state, written again (TEX0/TEX2 without a CLUT load: the
  // buffer comes next as it was); the vertex kicks and transfers are not.
  const Recorder recorder = std::move(recorder_);
  recorder_ = nullptr;
  for (u32 a = 0; a < 256; ++a) {
    switch (static_cast<Reg>(a)) {
      case Reg::XYZF2: case Reg::XYZF3: case Reg::XYZ2: case Reg::XYZ3: case Reg::TRXDIR: case Reg::HWREG:
      case Reg::TEX2_1: case Reg::TEX2_2:
        regs_[a] = regs[a];
        continue;
      case Reg::TEX0_1: case Reg::TEX0_2: writeRegister(static_cast<u8>(a), regs[a] & ~(u64{7} << 61)); break;
      default: writeRegister(static_cast<u8>(a), regs[a]); break;
    }
    regs_[a] = regs[a];
  }
  recorder_ = std::move(recorder);
  std::memcpy(priv_.data(), p, sizeof priv_);
  p += sizeof priv_;
  std::memcpy(clut_.data(), p, sizeof clut_);
  p += sizeof clut_;
  std::memcpy(cbp_.data(), p, sizeof cbp_);
  lastError_.clear();
  return true;
}

}  // namespace console::gs
