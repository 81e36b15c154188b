// The VIF0/VIF1 interpreters: VIF codes and their data, unpacking into vector-unit data
// memory, program uploads and program starts, and PATH2 to the GIF.
#include <algorithm>

#include "console/bytes/bytes.h"
#include "console/dma/internal.h"

namespace console::dma {

namespace {

enum : u32 {
  kNop = 0x00,
  kStcycl = 0x01,
  kOffset = 0x02,
  kBase = 0x03,
  kItop = 0x04,
  kStmod = 0x05,
  kMskpath3 = 0x06,
  kMark = 0x07,
  kFlushe = 0x10,
  kFlush = 0x11,
  kFlusha = 0x13,
  kMscal = 0x14,
  kMscalf = 0x15,
  kMscnt = 0x17,
  kStmask = 0x20,
  kStrow = 0x30,
  kStcol = 0x31,
  kMpg = 0x4A,
  kDirect = 0x50,
  kDirectHl = 0x51,
};

constexpr char kMagic[8] = {'N', 'A', 'T', 'I', 'V', 'E', 'V', 'U'};

// Bits of one input vector of UNPACK format vn/vl (vl 3 is V4-5, 16 bits).
u32 vectorBits(u32 vn, u32 vl) { return vl == 3 ? 16 : (vn + 1) * (32u >> vl); }

// One element of 32, 16 or 8 bits (vl 0-2), sign- or zero-extended.
template <u32 Vl, bool Usn>
inline u32 element(const u8* p) {
  if constexpr (Vl == 0) return le::load32(p);
  else if constexpr (Vl == 1) return Usn ? le::load16(p) : static_cast<u32>(s32{le::loadS16(p)});
  else return Usn ? p[0] : static_cast<u32>(static_cast<s32>(static_cast<s8>(p[0])));
}

// The plain unpack most streams use: no mask, no row addition, every input vector written
// (CL >= WL): vector i lands in quadword addr + (i / WL) * CL + i % WL, so CL = WL writes one
// quadword after another and CL > WL skips CL - WL of them after every WL. A single element
// fills all four fields; fields past a V2 or V3 vector's last are written 0.
template <u32 Vn, u32 Vl, bool Usn>
void unpackPlain(VectorUnit& vu, u32 addr, u32 num, const u8* in, u32 cl, u32 wl) {
  constexpr u32 elemBytes = 4u >> Vl, vecBytes = (Vn + 1) * elemBytes;
  u32 row = addr, cycle = 0;
  for (u32 i = 0; i < num; ++i, in += vecBytes) {
    u8* q = vu.qword(row + cycle);
    if constexpr (Vn == 3 && Vl == 0) {
      std::memcpy(q, in, 16);
    } else {
      u32 v[4];
      for (u32 f = 0; f < 4; ++f) v[f] = Vn == 0 ? element<Vl, Usn>(in) : f <= Vn ? element<Vl, Usn>(in + f * elemBytes) : 0;
      for (u32 f = 0; f < 4; ++f) le::store32(q + f * 4, v[f]);
    }
    if (++cycle == wl) {
      cycle = 0;
      row += cl;
    }
  }
}

using PlainUnpack = void (*)(VectorUnit&, u32, u32, const u8*, u32, u32);
template <u32 Vn, u32 Vl>
constexpr PlainUnpack kPlainPair[2] = {unpackPlain<Vn, Vl, false>, unpackPlain<Vn, Vl, true>};
// By vn, vl (0-2), usn.
constexpr const PlainUnpack* kPlain[4][3] = {
    {kPlainPair<0, 0>, kPlainPair<0, 1>, kPlainPair<0, 2>},
    {kPlainPair<1, 0>, kPlainPair<1, 1>, kPlainPair<1, 2>},
    {kPlainPair<2, 0>, kPlainPair<2, 1>, kPlainPair<2, 2>},
    {kPlainPair<3, 0>, kPlainPair<3, 1>, kPlainPair<3, 2>},
};

}  // namespace

void Vif::reset() {
  cl_ = wl_ = mode_ = mask_ = mark_ = 0;
  row_ = {};
  col_ = {};
  base_ = ofst_ = tops_ = top_ = itops_ = itop_ = dbf_ = 0;
  maskPath3_ = false;
  continueAt_ = 0;
  pos_ = 0;
  pending_ = false;
  pad_ = need_ = 0;
  buf_.clear();
  started_ = {};
}

bool Vif::fail(const char* what) {
  char b[160];
  std::snprintf(b, sizeof b, "VIF%d: %s (code 0x%08x)", unit_, what, code_);
  setError(c_, b);
  pending_ = false;
  buf_.clear();
  return false;
}

bool Vif::feed(const u32* w, std::size_t n, u32 phase) {
  if ((pos_ & 3) != phase) pos_ = ((pos_ + 3) & ~u64{3}) + phase;
  while (n) {
    if (!pending_) {
      const u32 code = *w++;
      --n;
      ++pos_;
      if (!decode(code)) return false;
      continue;
    }
    if (pad_) {
      const std::size_t k = std::min(pad_, n);
      pad_ -= k;
      w += k;
      n -= k;
      pos_ += k;
      continue;
    }
    if (buf_.empty() && n >= need_) {
      const u32* payload = w;
      w += need_;
      n -= need_;
      pos_ += need_;
      pending_ = false;
      if (!execute(payload)) return false;
      continue;
    }
    const std::size_t k = std::min(need_ - buf_.size(), n);
    buf_.insert(buf_.end(), w, w + k);
    w += k;
    n -= k;
    pos_ += k;
    if (buf_.size() == need_) {
      pending_ = false;
      std::vector<u32> payload;
      payload.swap(buf_);
      if (!execute(payload.data())) return false;
    }
  }
  return true;
}

// Decodes one code; codes without data run at once, the others wait for their payload.
bool Vif::decode(u32 code) {
  code_ = code;
  if (Trace* t = c_.impl().trace) t->vifCodes.push_back({unit_, code});
  const u32 cmd = (code >> 24) & 0x7F;
  const u32 num = (code >> 16) & 0xFF;
  const u32 imm = code & 0xFFFF;
  pad_ = 0;
  need_ = 0;
  if ((cmd & 0x60) == 0x60) {
    const u32 vn = (cmd >> 2) & 3, vl = cmd & 3;
    if (vl == 3 && vn != 3) return fail("UNPACK format does not exist");
    if (wl_ == 0) return fail("UNPACK with write cycle length 0");
    const u32 count = num ? num : 256;
    if (!c_.impl().charge(count)) return false;  // the transfer's budget is spent
    const u32 inputs = cl_ >= wl_ ? count : (count / wl_) * cl_ + std::min(count % wl_, cl_);
    need_ = (u64{inputs} * vectorBits(vn, vl) + 31) / 32;
    pending_ = true;
    if (need_ == 0) {
      pending_ = false;
      return execute(nullptr);
    }
    return true;
  }
  switch (cmd) {
    case kNop:
      return true;
    case kStcycl:
      cl_ = imm & 0xFF;
      wl_ = imm >> 8;
      return true;
    case kOffset:
      ofst_ = imm & 0x3FF;
      dbf_ = 0;
      tops_ = base_;
      return true;
    case kBase:
      base_ = imm & 0x3FF;
      return true;
    case kItop:
      itops_ = imm & 0x3FF;
      return true;
    case kStmod:
      mode_ = imm & 3;
      return true;
    case kMskpath3:
      maskPath3_ = (imm & 0x8000) != 0;
      return true;
    case kMark:
      mark_ = imm;
      return true;
    case kFlushe:
    case kFlush:
    case kFlusha:
      return true;  // everything before has finished
    case kMscal:
    case kMscalf:
    case kMscnt:
      // A program may go through the unit's whole data memory.
      if (!c_.impl().charge(c_.vu(unit_).dataQwords())) return false;
      startProgram(cmd == kMscnt ? continueAt_ : imm);
      return true;
    case kStmask:
      need_ = 1;
      break;
    case kStrow:
    case kStcol:
      need_ = 4;
      break;
    case kMpg:
      need_ = 2 * std::size_t{num ? num : 256u};
      pad_ = pos_ & 1;  // instructions start on a 64-bit boundary
      break;
    case kDirect:
    case kDirectHl:
      if (unit_ == 0) return fail("DIRECT on VIF0, which has no path to the GIF");
      need_ = 4 * std::size_t{imm ? imm : 65536u};
      pad_ = (4 - (pos_ & 3)) & 3;  // GIF data starts on a quadword boundary
      break;
    default:
      return fail("unknown VIF code");
  }
  pending_ = true;
  return true;
}

bool Vif::execute(const u32* payload) {
  const u32 cmd = (code_ >> 24) & 0x7F;
  const u32 num = (code_ >> 16) & 0xFF;
  const u32 imm = code_ & 0xFFFF;
  if ((cmd & 0x60) == 0x60) return unpack(payload);
  switch (cmd) {
    case kStmask:
      mask_ = payload[0];
      return true;
    case kStrow:
      std::copy(payload, payload + 4, row_.begin());
      return true;
    case kStcol:
      std::copy(payload, payload + 4, col_.begin());
      return true;
    case kMpg: {
      VectorUnit& vu = c_.vu(unit_);
      const u32 count = num ? num : 256;
      const u32 size = static_cast<u32>(vu.program().size());
      const u8* src = reinterpret_cast<const u8*>(payload);
      for (u32 i = 0; i < count * 8; ++i) vu.program()[(imm * 8 + i) & (size - 1)] = src[i];
      // A program loaded over another's start replaces it.
      auto& loaded = c_.impl().loaded[static_cast<std::size_t>(unit_)];
      const u32 instrMask = size / 8 - 1;
      const u32 at = imm & instrMask;
      std::string_view name;
      if (count >= 2 && std::memcmp(src, kMagic, 8) == 0) {
        const u32 len = le::load32(src + 8);
        if (len > 0 && len <= 64 && 16 + len <= count * 8)
          name = std::string_view(reinterpret_cast<const char*>(src + 16), len);
      }
      // The same program uploaded again where it already is (the game reloads its programs
      // before each use) changes nothing.
      auto covered = [&](u32 start) { return ((start - imm) & instrMask) < count; };
      auto same = loaded.find(at);
      if (!name.empty() && same != loaded.end() && same->second.name == name &&
          same->second.instructions == count &&
          std::none_of(loaded.begin(), loaded.end(), [&](const auto& e) { return e.first != at && covered(e.first); }))
        return true;
      started_ = {};
      for (auto it = loaded.begin(); it != loaded.end();) it = covered(it->first) ? loaded.erase(it) : std::next(it);
      if (!name.empty()) loaded[at] = {std::string(name), count};
      return true;
    }
    case kDirect:
    case kDirectHl:
      c_.impl().gif.feed(2, reinterpret_cast<const u8*>(payload), need_ / 4);
      return true;
  }
  return fail("internal: code without payload");
}

bool Vif::unpack(const u32* payload) {
  VectorUnit& vu = c_.vu(unit_);
  const u32 cmd = (code_ >> 24) & 0x7F;
  const u32 vn = (cmd >> 2) & 3, vl = cmd & 3;
  const bool masked = (cmd >> 4) & 1;
  const u32 imm = code_ & 0xFFFF;
  const bool usn = (imm >> 14) & 1;
  u32 addr = imm & 0x3FF;
  if (unit_ == 1 && (imm & 0x8000)) addr += tops_;
  const u32 num = ((code_ >> 16) & 0xFF) ? (code_ >> 16) & 0xFF : 256;
  const u8* in = reinterpret_cast<const u8*>(payload);
  const u32 vecBytes = vectorBits(vn, vl) / 8;

  // The common cases: every vector written as it comes, one after another or skipping.
  if (!masked && mode_ == 0 && cl_ >= wl_ && vl != 3) {
    kPlain[vn][vl][usn](vu, addr, num, in, cl_, wl_);
    return true;
  }

  auto element = [&](const u8* p) -> u32 {
    switch (vl) {
      case 0:
        return le::load32(p);
      case 1:
        return usn ? le::load16(p) : static_cast<u32>(s32{le::loadS16(p)});
      default:
        return usn ? p[0] : static_cast<u32>(static_cast<s32>(static_cast<s8>(p[0])));
    }
  };
  const u32 elemBytes = vl == 3 ? 2 : (4u >> vl);
  u32 input = 0;
  for (u32 i = 0; i < num; ++i) {
    const u32 cycle = i % wl_;
    u32 dest;
    bool hasData;
    if (cl_ >= wl_) {
      dest = addr + (i / wl_) * cl_ + cycle;
      hasData = true;
    } else {
      dest = addr + i;
      hasData = cycle < cl_;
    }
    u32 v[4] = {0, 0, 0, 0};
    if (hasData) {
      const u8* p = in + std::size_t{input++} * vecBytes;
      if (vl == 3) {
        const u16 c = le::load16(p);
        v[0] = (c & 0x1F) << 3;
        v[1] = ((c >> 5) & 0x1F) << 3;
        v[2] = ((c >> 10) & 0x1F) << 3;
        v[3] = (c >> 15) << 7;
      } else if (vn == 0) {
        v[0] = v[1] = v[2] = v[3] = element(p);
      } else {
        for (u32 f = 0; f <= vn; ++f) v[f] = element(p + f * elemBytes);
      }
    }
    u8* q = vu.qword(dest);
    const u32 maskRow = std::min(cycle, 3u);
    for (u32 f = 0; f < 4; ++f) {
      const u32 m = masked ? (mask_ >> (maskRow * 8 + f * 2)) & 3 : 0;
      u32 out;
      if (m == 0) {
        if (!hasData) continue;  // a filling cycle without a mask leaves memory as it was
        out = v[f];
        if (mode_ == 1) {
          out += row_[f];
        } else if (mode_ == 2) {
          row_[f] += out;
          out = row_[f];
        }
      } else if (m == 1) {
        out = row_[f];
      } else if (m == 2) {
        out = col_[maskRow];
      } else {
        continue;  // write-protected
      }
      le::store32(q + f * 4, out);
    }
  }
  return true;
}

void Vif::startProgram(u32 address) {
  VectorUnit& vu = c_.vu(unit_);
  if (unit_ == 1) {
    top_ = tops_;
    dbf_ ^= 1;
    tops_ = base_ + (dbf_ ? ofst_ : 0);
  }
  itop_ = itops_;
  const u32 instrMask = static_cast<u32>(vu.program().size() / 8 - 1);
  address &= instrMask;
  Controller::Impl& im = c_.impl();
  // The program an address starts, looked up once until an upload changes what is loaded (a
  // stream starts the same few entries block after block).
  Started* hit = nullptr;
  for (Started& e : started_)
    if (e.program && e.address == address) hit = &e;
  Started found;
  if (!hit) {
    auto& loaded = im.loaded[static_cast<std::size_t>(unit_)];
    auto it = loaded.upper_bound(address);
    found.address = address;
    if (it != loaded.begin()) {
      --it;
      found.name = &it->second.name;
      found.start = it->first;
      auto p = im.programs.find({unit_, it->second.name, address - it->first});
      if (p != im.programs.end()) found.program = &p->second;
    }
    hit = &found;
    // Only programs found are kept: one registered later is found then.
    if (found.program) hit = &(started_[startedNext_++ % started_.size()] = found);
  }
  static const std::string kNone;
  const std::string& name = hit->name ? *hit->name : kNone;
  const VuProgram* program = hit->program;
  const u32 start = hit->start;
  const u32 entry = address - start;
  if (Trace* t = im.trace) t->programs.push_back({unit_, name, entry});
  continueAt_ = address;
  if (!program) {
    char b[160];
    std::snprintf(b, sizeof b, "VU%d: no native program for %s entry %u (MSCAL 0x%x)", unit_,
                  name.empty() ? "(no program loaded)" : name.c_str(), entry, address);
    setError(c_, b);  // the transfer goes on: only this program's output is missing
    return;
  }
  VuRun run{c_, vu, entry, top_, itop_, entry};
  (*program)(run);
  continueAt_ = (start + run.continueAt) & instrMask;
}

}  // namespace console::dma
