// The DMA controller: channels, source chains and normal transfers, all run to completion
// inside the call that starts them.
#include <algorithm>
#include <cstdio>

#include "console/bytes/bytes.h"
#include "console/dma/internal.h"
#include "console/dma/vu0_collision.h"
#include "console/dma/vu1_effect.h"
#include "console/dma/vu1_line.h"
#include "console/dma/vu1_mesh.h"
#include "console/dma/vu1_object.h"
#include "console/ee/ee.h"
#include "console/vu0/vu0.h"
#include "console/gs/gs.h"

namespace console::dma {

namespace {
// The controller that the library calls below work on. Controllers nest like a stack: the
// constructor puts itself here and keeps the one before, and the destructor puts that one back.
Controller* g_current = nullptr;

std::string hex(u32 v) {
  char b[16];
  std::snprintf(b, sizeof b, "0x%08x", v);
  return b;
}

const char* channelName(int ch) {
  switch (ch) {
    case 0:
      return "VIF0";
    case 1:
      return "VIF1";
    case 2:
      return "GIF";
    case 3:
      return "fromIPU";
    case 4:
      return "toIPU";
    case 8:
      return "fromSPR";
    case 9:
      return "toSPR";
    default:
      return "?";
  }
}

constexpr char kMagic[8] = {'N', 'A', 'T', 'I', 'V', 'E', 'V', 'U'};

std::string overBudget() {
  return "transfer does more than " + std::to_string(Controller::kMaxWorkPerSend) +
         " units of work";
}
}  // namespace

// Only the latest message is kept, while the count goes up with each one, so a caller can notice a
// new error even when the text is the same.
void setError(Controller& c, std::string message) {
  c.error_ = std::move(message);
  ++c.errors_;
}

void Trace::clear() {
  tags.clear();
  vifCodes.clear();
  gifTags.clear();
  registers.clear();
  programs.clear();
  imageData.clear();
  prims.clear();
}

// Unit 0 has 4 KB each of data and program memory, unit 1 has 16 KB of each.
VectorUnit::VectorUnit(int unit)
    : unit_(unit), data_(unit ? 16384 : 4096), micro_(unit ? 16384 : 4096) {}

void VectorUnit::reset() {
  std::fill(data_.begin(), data_.end(), u8{0});
  std::fill(micro_.begin(), micro_.end(), u8{0});
}

// Stands in for a program's microcode: 8 magic bytes, the name's length at offset 8, and the name
// from offset 16, padded with zeros to whole 8-byte instructions. A name of 5 characters gives 16
// + 8 = 24 bytes.
std::vector<u8> programPlaceholder(std::string_view name) {
  std::vector<u8> out(16 + ((name.size() + 7) & ~std::size_t{7}), 0);
  std::memcpy(out.data(), kMagic, 8);
  le::store32(out.data() + 8, static_cast<u32>(name.size()));
  std::memcpy(out.data() + 16, name.data(), name.size());
  return out;
}

// Wraps the placeholder as a DMA packet that loads it at program address 0. For 24 bytes that is 3
// instructions and 2 data quadwords, so the MPG code is 0x4A030000 and the blob 48 bytes long. The
// 8 bytes of padding read as two VIF NOPs. The MPG code sits in the tag, so the channel must send
// with TTE set.
std::vector<u8> programBlob(std::string_view name, u8 closingId) {
  std::vector<u8> payload = programPlaceholder(name);
  const u32 instructions = static_cast<u32>(payload.size() / 8);
  // Tag quadword (NOP, MPG in its upper half), then the payload padded to a quadword.
  const std::size_t dataQw = (payload.size() + 15) / 16;
  std::vector<u8> blob(16 + dataQw * 16, 0);
  _sceDmaTag tag{
      static_cast<u16>(dataQw), 0, closingId, 0, {0, 0x4A000000u | (instructions & 0xFF) << 16}};
  std::memcpy(blob.data(), &tag, 16);
  std::memcpy(blob.data() + 16, payload.data(), payload.size());
  return blob;
}

Controller::Controller(gs::Gs* gs) : gs_(gs), impl_(std::make_unique<Impl>(*this)) {
  // Kept so that a controller made while another is running, as for a nested console, can hand
  // control back when it goes.
  previous_ = g_current;
  g_current = this;
  // The native vector-unit programs every console has.
  registerVu0Collision(*this);
  registerVu1LineCollision(*this);
  registerVu1MeshPrograms(*this);
  registerVu1ObjectProgram(*this);
  registerVu1EffectPrograms(*this);
  // The EE reads the units' data memories through the VU0 library's map while this
  // controller is the current one.
  console::vu0::lendDataMemory(0, vu(0).data());
  console::vu0::lendDataMemory(1, vu(1).data());
}

Controller::~Controller() {
  if (impl_->trace) setTrace(nullptr);  // hands the GS core's primitive tap back
  if (g_current == this) {
    // Only the current controller gives back its place and its memory map. Without this the VU0
    // library would keep pointing into memory that is about to be freed.
    g_current = previous_;
    console::vu0::lendDataMemory(0, previous_ ? previous_->vu(0).data() : std::span<u8>{});
    console::vu0::lendDataMemory(1, previous_ ? previous_->vu(1).data() : std::span<u8>{});
  }
}

Controller* Controller::current() { return g_current; }

// The tap is taken off the old GS core before the pointer changes and put on the new one
// afterwards; otherwise the old core would go on calling into this controller.
void Controller::attachGs(gs::Gs* gs) {
  Trace* t = impl_->trace;
  if (t) setTrace(nullptr);
  gs_ = gs;
  setTrace(t);
}

void Controller::registerProgram(int unit, std::string name, u32 entry, VuProgram program) {
  // Any unit but 0 counts as 1. A second program with the same unit, name and entry replaces the
  // first.
  impl_->programs[{unit ? 1 : 0, std::move(name), entry}] = std::move(program);
}

void Controller::setTrace(Trace* trace) {
  // Stored even without a GS core: tags are still recorded then, and attachGs() sets the primitive
  // tap later.
  impl_->trace = trace;
  if (!gs_) return;
  if (!trace) {
    gs_->setPrimitiveTap(nullptr);
    return;
  }
  gs_->setPrimitiveTap([this](const gs::DrawnPrimitive& p) {
    Trace* t = impl_->trace;
    if (!t) return;
    PrimitiveRecord r;
    r.type = static_cast<u32>(p.type);
    // Packed at the bit positions of the GS PRIM register, without the type in bits 0 to 2.
    // Gouraud shading, texture and blending together give 0x08 + 0x10 + 0x40 = 0x58.
    r.attr = u32{p.attr.iip} << 3 | u32{p.attr.tme} << 4 | u32{p.attr.fge} << 5 |
             u32{p.attr.abe} << 6 | u32{p.attr.aa1} << 7 | u32{p.attr.fst} << 8 |
             u32{p.attr.ctxt} << 9 | u32{p.attr.fix} << 10;
    r.vertices = p.vertexCount;
    // All three slots are copied whatever the primitive is; `vertices` tells how many of them
    // count.
    for (int i = 0; i < 3; ++i) {
      const gs::Vertex& v = p.v[i];
      r.v[i] = {v.x, v.y, v.z, v.r, v.g, v.b, v.a, v.u, v.v, v.s, v.t, v.q};
    }
    t->prims.push_back(r);
  });
}

void Controller::writeVifFbrst(int unit, u32 value) {
  // Only the reset bit, bit 0, has an effect; the other bits are ignored.
  if (value & 1) (unit ? impl_->vif1 : impl_->vif0).reset();
}

void Controller::stallPaths(u32 status, int waits) {
  impl_->stallStatus = status;
  impl_->stallWaits = waits;
}

// Feeds the GIF straight from data memory until its packet sequence ends, and returns whether it
// did. With 1024 quadwords, a kick at 1000 offers 24 quadwords up to the end and then up to 1000
// from the start.
bool VuRun::xgkick(u32 qwAddress) {
  if (controller.impl().budget.spent) return false;  // the transfer is being dropped
  if (unit.unit() != 1) {
    setError(controller, "PATH1: only vector unit 1 sends to the GIF");
    return false;
  }
  Gif& gif = controller.impl().gif;
  const u32 n = unit.dataQwords();
  // A packet sequence longer than the whole memory would wrap onto itself. The memory is
  // taken in at most two runs: up to its end, then from its start.
  u32 at = qwAddress & (n - 1);
  for (u32 left = n; left;) {
    const u32 run = std::min(left, n - at);
    const std::size_t taken = gif.take(1, unit.qword(at), run, true);
    // Tested before `taken`, so that a spent budget counts as a failure however much the GIF took.
    if (controller.impl().budget.spent) return false;
    // Either the GIF stopped inside the run, or the sequence ended exactly at the run's last
    // quadword, which the count alone cannot show.
    if (taken < run || (gif.idle(1) && gif.ended(1))) return true;
    left -= run;
    at = 0;
  }
  setError(controller, "PATH1: GIF packets from VU1 quadword " + std::to_string(qwAddress) +
                           " do not end within the data memory");
  // The GIF is still in the middle of a packet here; without the reset it would read the next
  // transfer as the rest of it.
  controller.impl().gif.reset();
  return false;
}

// ---------------------------------------------------------------------------------------

bool Controller::Impl::startBudget() {
  // False means that an outer call already counts, so nested transfers share one limit instead of
  // each getting a new one. The GS core's counter is noted because it keeps running; only its
  // growth from here is charged.
  if (budget.on) return false;
  budget = Budget{true, false, 0, owner.gs() ? owner.gs()->work() : 0};
  return true;
}

void Controller::Impl::endBudget() { budget = Budget{}; }

// Returns whether work may go on. The GS core's own work is added in at each charge, exactly
// kMaxWorkPerSend units still pass, and once spent the budget stays spent until endBudget().
bool Controller::Impl::chargeBudget(u64 units) {
  if (budget.spent) return false;
  budget.used += units;
  const u64 gsWork = owner.gs() ? owner.gs()->work() - budget.gsStart : 0;
  if (budget.used + gsWork > kMaxWorkPerSend) budget.spent = true;
  return !budget.spent;
}

// The common end of transfers that run too long: records the error, stops the channel, and marks
// its bit in `stallStatus` (channel 1 sets 0x2) with at least one wait.
int Controller::Impl::timedOut(sceDmaChan* d, const std::string& why) {
  setError(owner, std::string("DMA ") + console::dma::channelName(d->id) + ": " + why + " (a loop?)");
  d->chcr.STR = 0;
  // What was in flight is dropped, as the game's DMA reset after the time-out drops it.
  gif.reset();
  if (d->id == SCE_DMA_VIF0) vif0.reset();
  if (d->id == SCE_DMA_VIF1) vif1.reset();
  stallStatus |= 1u << d->id;
  stallWaits = std::max(stallWaits, 1);
  return -1;
}

// Hands one contiguous block to the unit behind the channel. The GIF case returns true in any
// case, so callers also look at `budget.spent` after the call.
bool Controller::Impl::deliver(int channel, const u8* data, u32 qwc, u32 address) {
  Controller& c = *g_current;
  switch (channel) {
    case SCE_DMA_VIF0:
    case SCE_DMA_VIF1: {
      Vif& v = channel ? vif1 : vif0;
      return v.feed(reinterpret_cast<const u32*>(data), std::size_t{qwc} * 4);
    }
    case SCE_DMA_GIF:
      gif.feed(3, data, qwc);
      return true;
    case SCE_DMA_toSPR: {
      sceDmaChan& d = chans[SCE_DMA_toSPR];
      u8* spr = ee::scratchpad();
      for (u32 i = 0; i < qwc; ++i) {
        std::memcpy(spr + (d.sadr & (ee::kScratchpadSize - 16)), data + i * 16, 16);
        // The scratchpad address wraps within its 16 KB: after 0x3FF0 comes 0. It stays in the
        // channel, so the next block of a chain carries on where this one stopped.
        d.sadr = (d.sadr + 16) & (ee::kScratchpadSize - 16);
      }
      return true;
    }
    default:
      setError(c, std::string("DMA channel ") + channelName(channel) + " cannot take data from " +
                      hex(address));
      return false;
  }
}

namespace {
// EE address of a tag's ADDR field: bit 31 selects the scratchpad.
u32 tagTarget(u32 next) {
  if (next & 0x80000000u) return ee::kScratchpadBase + (next & (ee::kScratchpadSize - 16));
  return next & ~15u;
}
}  // namespace

// Walks a source chain to its end inside the call. Each round reads a tag, works out where its
// data and the next tag lie, delivers the data, and only then moves on. Both ways out on failure
// leave `tadr` at the tag that failed.
int Controller::Impl::send(sceDmaChan* d, u32 tagAddress) {
  Controller& c = *g_current;
  const int ch = d->id;
  u32 tadr = tagTarget(tagAddress);
  u32 stack[2] = {0, 0};
  int depth = 0;
  u64 qwords = 0;
  auto stop = [&](std::string why) {
    d->tadr = tadr;
    // A unit that gives up because the budget ran out looks like any other failure to the caller,
    // so the budget is checked first and reported as a time-out.
    if (budget.spent) return timedOut(d, overBudget());
    setError(c, std::string("DMA ") + channelName(ch) + ": " + why);
    d->chcr.STR = 0;
    return -1;
  };
  auto runaway = [&](std::string why) {
    d->tadr = tadr;
    return timedOut(d, why);
  };
  for (u32 n = 0;; ++n) {
    if (n == kMaxTagsPerSend) return runaway("chain runs past " + std::to_string(n) + " tags");
    const u8* t = ee::ptr<u8>(tadr, 16);
    if (!t) return stop("tag address " + hex(tadr) + " outside memory");
    const u64 lo = le::load64(t);
    // The low word holds the quadword count in bits 0 to 15, the id in 28 to 30 and the interrupt
    // flag in 31; ADDR is the high word. A low word of 0x70000002 is an end tag with 2 quadwords.
    const u32 qwc = static_cast<u32>(lo & 0xFFFF);
    const u32 id = static_cast<u32>(lo >> 28) & 7;
    const bool irq = (lo >> 31) & 1;
    const u32 addrField = static_cast<u32>(lo >> 32);
    d->chcr.TAG = static_cast<u32>(lo >> 16) & 0xFFFF;
    if (trace)
      trace->tags.push_back({ch, tadr, static_cast<u16>(qwc), static_cast<u8>(id << 4),
                             addrField & 0x7FFFFFF0u, (addrField & 0x80000000u) != 0});
    // The tag itself counts as one, so tags without data use up the limit too.
    qwords += qwc + 1;
    if (qwords > kMaxQwordsPerSend)
      return runaway("chain moves more than " + std::to_string(kMaxQwordsPerSend) + " quadwords");

    // The tag's upper half goes to the VIF as two codes when TTE is set.
    if (d->chcr.TTE && (ch == SCE_DMA_VIF0 || ch == SCE_DMA_VIF1)) {
      Vif& v = ch ? vif1 : vif0;
      // `stop` takes the message by value, which matters because it is about to overwrite `error_`
      // with a longer one that names the channel.
      if (!v.feed(reinterpret_cast<const u32*>(t + 8), 2, 2)) return stop(c.error_);
    }

    u32 data = tadr + 16;  // where the data of cnt/next/call/ret/end lies
    u32 next = 0;
    bool end = false;
    switch (id) {
      case 0:  // refe
        data = tagTarget(addrField);
        end = true;
        break;
      case 1:  // cnt
        // The next tag follows the data: a tag at 0x1000 with 2 quadwords has its data at 0x1010
        // and its successor at 0x1030.
        next = data + qwc * 16;
        break;
      case 2:  // next
        next = tagTarget(addrField);
        break;
      case 3:  // ref
      case 4:  // refs
        data = tagTarget(addrField);
        next = tadr + 16;
        break;
      case 5:  // call
        if (depth == 2) return stop("call nested deeper than two at " + hex(tadr));
        // The return address lies behind the call tag's own data, which is still sent before the
        // jump.
        stack[depth++] = data + qwc * 16;
        next = tagTarget(addrField);
        break;
      case 6:  // ret
        // A ret without an open call ends the chain, as an end tag does.
        if (depth == 0) {
          end = true;
        } else {
          next = stack[--depth];
        }
        break;
      case 7:  // end
        end = true;
        break;
    }
    if (qwc) {
      const u8* p = ee::ptr<u8>(data, std::size_t{qwc} * 16);
      if (!p)
        return stop("data " + hex(data) + " + " + std::to_string(qwc) +
                    " quadwords outside memory");
      d->madr = data;
      if (!deliver(ch, p, qwc, data)) return stop(c.error_);
      // Needed besides the result above, since a GIF transfer reports success even when it used up
      // the budget.
      if (budget.spent) return runaway(overBudget());
    }
    d->chcr.ASP = static_cast<u32>(depth);
    d->as0 = stack[0];
    d->as1 = stack[1];
    // An interrupt tag stops the chain only when TIE is set. `next` is then already known and goes
    // into `tadr`, so the program can resume from there; for an ending tag `next` is 0 and `tadr`
    // moves just past the tag.
    if (end || (irq && d->chcr.TIE)) {
      d->tadr = next ? next : tadr + 16;
      d->chcr.STR = 0;
      d->qwc = 0;
      return 0;
    }
    tadr = next;
  }
}

// Sends one block without tags. An address that is not a multiple of 16 is refused, and the
// channel then keeps its registers as they were.
int Controller::Impl::sendNormal(sceDmaChan* d, u32 address, u32 qwc) {
  Controller& c = *g_current;
  const u8* p = ee::ptr<u8>(address, std::size_t{qwc} * 16);
  if (!p || (address & 15)) {
    setError(c, std::string("DMA ") + console::dma::channelName(d->id) + ": data " + hex(address) + " + " +
                    std::to_string(qwc) + " quadwords outside memory or not aligned");
    return -1;
  }
  d->madr = address + qwc * 16;
  d->qwc = 0;
  d->chcr.STR = 0;
  const bool ok = deliver(d->id, p, qwc, address);
  if (budget.spent) return timedOut(d, overBudget());
  return ok ? 0 : -1;
}

// The drain channel of the memory FIFO: takes whole tags from the ring up to the write
// address of the scratchpad channel; stops for good at an end tag.
int Controller::Impl::drain() {
  if (drainChannel < 0) return 0;
  Controller& c = *g_current;
  sceDmaChan* d = &chans[static_cast<std::size_t>(drainChannel)];
  // The mask leaves out the low four bits, so 0x0FF0 means a ring of 0x1000 bytes. The arithmetic
  // below needs a power of two, which sceDmaRecvN checks before it writes to the ring.
  const u32 size = env.rbmsk + 16;
  const u32 write = ring(chans[SCE_DMA_fromSPR].madr);
  std::vector<u32> wrapped;  // words, as the VIF reads them
  u32 n = 0;
  for (; d->chcr.STR; ++n) {
    const u32 tadr = ring(d->tadr);
    d->tadr = tadr;
    // Bytes from the read to the write position, counted round the ring. With 0x1000 bytes,
    // reading at offset 0xFF0 and writing at 0x40 leaves 0x50 bytes, or 5 quadwords.
    const u32 avail = (write - tadr) & (size - 1);
    if (avail == 0) return 0;  // empty: waits for more
    if (n == kMaxTagsPerSend) break;
    const u8* t = ee::ptr<u8>(tadr, 16);
    if (!t) break;
    const u64 lo = le::load64(t);
    const u32 qwc = static_cast<u32>(lo & 0xFFFF);
    const u32 id = static_cast<u32>(lo >> 28) & 7;
    const u32 addrField = static_cast<u32>(lo >> 32);
    // The data of cnt, next and end follows the tag in the ring; that of refe, ref and refs lies
    // elsewhere in memory.
    const bool inRing = id == 1 || id == 2 || id == 7;
    // Must come before the tag is traced or fed to the VIF. The channel stays active with `tadr`
    // unmoved, so the next call reads this tag again, and anything already sent would go twice. A
    // tag with 4 quadwords needs 80 bytes; with 64 there it waits.
    if (inRing && 16 + qwc * 16 > avail) return 0;  // the rest of the packet is not there yet
    if (trace)
      trace->tags.push_back({drainChannel, tadr, static_cast<u16>(qwc), static_cast<u8>(id << 4),
                             addrField & 0x7FFFFFF0u, (addrField & 0x80000000u) != 0});
    if (id == 5 || id == 6) {
      setError(c, "DMA memory FIFO: call and ret cannot run from the ring");
      d->chcr.STR = 0;
      drainChannel = -1;
      return -1;
    }
    if (d->chcr.TTE && drainChannel == SCE_DMA_VIF1 &&
        !vif1.feed(reinterpret_cast<const u32*>(t + 8), 2, 2)) {
      drainChannel = -1;
      if (budget.spent) return timedOut(d, overBudget());
      d->chcr.STR = 0;
      return -1;
    }
    const u8* p = nullptr;
    if (qwc && inRing) {
      const u32 first = ring(tadr + 16);
      const u32 toEnd = env.rbadr + size - first;
      if (qwc * 16 <= toEnd) {
        p = ee::ptr<u8>(first, qwc * 16);
      } else {  // the data wraps round the ring
        // The two pieces are joined in a buffer because deliver() takes one contiguous block. With
        // 0x20 bytes left before the end, 4 quadwords take 32 bytes from there and 32 from the
        // ring's start.
        wrapped.resize(qwc * 4);
        u8* w = reinterpret_cast<u8*>(wrapped.data());
        std::memcpy(w, ee::ptr<u8>(first, toEnd), toEnd);
        std::memcpy(w + toEnd, ee::ptr<u8>(env.rbadr, qwc * 16 - toEnd),
                    qwc * 16 - toEnd);
        p = w;
      }
    } else if (qwc) {
      p = ee::ptr<u8>(tagTarget(addrField), std::size_t{qwc} * 16);
      if (!p) {
        setError(c, "DMA memory FIFO: data " + hex(tagTarget(addrField)) + " outside memory");
        d->chcr.STR = 0;
        drainChannel = -1;
        return -1;
      }
    }
    if (p && (!deliver(drainChannel, p, qwc, tadr) || budget.spent)) {
      drainChannel = -1;
      if (budget.spent) return timedOut(d, overBudget());
      d->chcr.STR = 0;
      return -1;
    }
    switch (id) {
      case 1:
        d->tadr = tadr + 16 + qwc * 16;
        break;
      case 2:
        // Not wrapped here: the top of the loop brings each `tadr` back into the ring.
        d->tadr = tagTarget(addrField);
        break;
      case 3:
      case 4:
        d->tadr = tadr + 16;
        break;
      default:  // refe, end
        d->tadr = inRing ? tadr + 16 + qwc * 16 : tadr + 16;
        d->tadr = ring(d->tadr);
        d->chcr.STR = 0;
        // From now on drain() returns at once, and data written to the ring stays there until a
        // new sceDmaSend starts the channel.
        drainChannel = -1;
        return 0;
    }
  }
  // Reached when the loop is left early; the count tells a chain that runs too long from a tag
  // that cannot be read.
  drainChannel = -1;
  if (n == kMaxTagsPerSend)
    return timedOut(d, "memory FIFO drain runs past " + std::to_string(n) + " tags");
  setError(c, "DMA memory FIFO: drain tag outside memory");
  d->chcr.STR = 0;
  return -1;
}

}  // namespace console::dma

// ---------------------------------------------------------------------------------------
// The DMA library calls.

using console::dma::Controller;

namespace {
Controller::Impl* impl() {
  Controller* c = Controller::current();
  return c ? &c->impl() : nullptr;
}
// The pointer comes from the program, so it is compared with the bounds of the channel array
// before anything is read through it.
bool validChannel(Controller::Impl* i, const sceDmaChan* d) {
  return i && d && d >= i->chans.data() && d < i->chans.data() + i->chans.size();
}

// The work budget of one call that starts a transfer.
class BudgetScope {
 public:
  // Only the scope that opened the budget closes it. A nested one leaves it running, so the work
  // done so far still counts for the outer call.
  explicit BudgetScope(Controller::Impl& i) : i_(i), owns_(i.startBudget()) {}
  ~BudgetScope() {
    if (owns_) i_.endBudget();
  }
  BudgetScope(const BudgetScope&) = delete;
  BudgetScope& operator=(const BudgetScope&) = delete;

 private:
  Controller::Impl& i_;
  bool owns_;
};
}  // namespace

int sceDmaReset(int) {
  Controller::Impl* i = impl();
  if (!i) return -1;
  for (sceDmaChan& d : i->chans) {
    // The id is saved across the clearing because the transfer code picks the unit by it. Channels
    // are cleared in place, so pointers from sceDmaGetChan stay valid.
    const int id = d.id;
    d = sceDmaChan{};
    d.id = id;
  }
  i->env = sceDmaEnv{};
  i->vif0.reset();
  i->vif1.reset();
  i->gif.reset();
  i->stallStatus = 0;
  i->stallWaits = 0;
  i->drainChannel = -1;
  i->ipu.reset();  // the channels; the unit itself keeps running
  return 0;
}

void DPUT_VIF0_FBRST(u32 value) {
  if (Controller* c = Controller::current()) c->writeVifFbrst(0, value);
}
void DPUT_VIF1_FBRST(u32 value) {
  if (Controller* c = Controller::current()) c->writeVifFbrst(1, value);
}

sceDmaChan* sceDmaGetChan(int id) {
  Controller::Impl* i = impl();
  if (!i) return nullptr;
  switch (id) {
    case SCE_DMA_VIF0:
    case SCE_DMA_VIF1:
    case SCE_DMA_GIF:
    case SCE_DMA_fromIPU:
    case SCE_DMA_toIPU:
    case SCE_DMA_fromSPR:
    case SCE_DMA_toSPR:
      return &i->chans[static_cast<std::size_t>(id)];
    default:
      return nullptr;
  }
}

int sceDmaSend(sceDmaChan* d, u32 tagAddress) {
  Controller::Impl* i = impl();
  if (!validChannel(i, d)) return -1;
  BudgetScope budget(*i);
  if (d->id == SCE_DMA_fromSPR || d->id == SCE_DMA_fromIPU) {
    console::dma::setError(*Controller::current(), std::string("DMA ") + console::dma::channelName(d->id) +
                                                       ": no source chain on this channel");
    return -1;
  }
  // The IPU takes its input as it needs it, so this transfer may still be running when the call
  // returns.
  if (d->id == SCE_DMA_toIPU) return i->ipu.startFeed(tagAddress);
  d->chcr.MOD = 1;
  d->chcr.STR = 1;
  // The memory FIFO setting names its reader: 2 is VIF1, 3 is the GIF, and with other values no
  // channel drains the ring.
  const int drainId = i->env.mfd == 2 ? SCE_DMA_VIF1 : i->env.mfd == 3 ? SCE_DMA_GIF : -1;
  if (d->id == drainId) {  // the drain waits in the ring for the scratchpad channel's data
    d->tadr = i->ring(tagAddress);
    i->drainChannel = drainId;
    // Takes what is already in the ring. A result of 0 can also mean that the channel is waiting
    // for more.
    return i->drain();
  }
  return i->send(d, tagAddress);
}

int sceDmaSend(sceDmaChan* d, const void* tag) {
  const u32 a = ee::addr(tag);
  // Address 0 is refused as well, so a null tag pointer does not start a chain at the bottom of
  // memory.
  if (a == ee::kBadAddress || a == 0) {
    if (Controller* c = Controller::current())
      console::dma::setError(*c, "DMA: tag pointer outside main memory and the scratchpad");
    return -1;
  }
  return sceDmaSend(d, a);
}

int sceDmaSendN(sceDmaChan* d, const void* addr, int qwc) {
  Controller::Impl* i = impl();
  // The count has to fit the 16-bit quadword register. The IPU and fromSPR channels have their own
  // ways to start.
  if (!validChannel(i, d) || qwc < 0 || qwc > 0xFFFF || d->id == SCE_DMA_fromSPR ||
      d->id == SCE_DMA_fromIPU || d->id == SCE_DMA_toIPU)
    return -1;
  BudgetScope budget(*i);
  d->chcr.MOD = 0;
  return i->sendNormal(d, ee::addr(addr), static_cast<u32>(qwc));
}

int sceDmaRecvN(sceDmaChan* d, void* addr, int qwc) {
  const u32 a = ee::addr(addr);
  return sceDmaRecvN(d, a == ee::kBadAddress ? 0u : a, qwc);
}

// Copies out of the scratchpad, either to a plain address or, with the memory FIFO on, into the
// ring, where the drain channel is then run on the new data.
int sceDmaRecvN(sceDmaChan* d, u32 a, int qwc) {
  Controller::Impl* i = impl();
  if (validChannel(i, d) && d->id == SCE_DMA_fromIPU && qwc >= 0 && qwc <= 0xFFFF)
    return i->ipu.startDrain(a, static_cast<u32>(qwc));
  if (!validChannel(i, d) || d->id != SCE_DMA_fromSPR || qwc < 0 || qwc > 0xFFFF) return -1;
  const u8* spr = ee::scratchpad();
  const bool fifo = i->env.mfd != 0;
  const u32 ringSize = i->env.rbmsk + 16;
  // The ring's size must be a power of two and its base a multiple of that size, or masking an
  // address would lead outside it. A ring of 0x1000 bytes may start at 0x2000 but not at 0x2800.
  if (fifo && (ringSize & (ringSize - 1) || (i->env.rbadr & (ringSize - 1)) ||
               !ee::ptr<u8>(i->env.rbadr, ringSize))) {
    console::dma::setError(*Controller::current(),
                           "DMA fromSPR: memory FIFO ring not in main memory");
    return -1;
  }
  u8* dst = fifo ? nullptr : ee::ptr<u8>(a, static_cast<std::size_t>(qwc) * 16);
  // Addresses that begin with 7 are the scratchpad, which cannot be the destination of its own
  // channel.
  if (!fifo && (!dst || (a & 15) || (a >> 28) == 7)) {
    console::dma::setError(*Controller::current(), "DMA fromSPR: destination outside main memory");
    return -1;
  }
  for (int k = 0; k < qwc; ++k) {
    // Each quadword is wrapped by itself, so a block may run over the end of the ring.
    u8* q = fifo ? ee::ptr<u8>(i->ring(a + 16u * static_cast<u32>(k)), 16) : dst + k * 16;
    std::memcpy(q, spr + (d->sadr & (ee::kScratchpadSize - 16)), 16);
    d->sadr = (d->sadr + 16) & (ee::kScratchpadSize - 16);
  }
  // In FIFO mode this is the write position that drain() compares with, so it has to be set before
  // the call below.
  d->madr = fifo ? i->ring(a + static_cast<u32>(qwc) * 16) : a + static_cast<u32>(qwc) * 16;
  if (!fifo) return 0;
  BudgetScope budget(*i);
  // An error on the drain channel therefore comes back from the call that supplied the data.
  return i->drain();
}

int sceDmaSync(sceDmaChan* d, int mode, int) {
  Controller::Impl* i = impl();
  if (!validChannel(i, d)) return -1;
  // Transfers finish inside the call that starts them, but for the IPU's, which wait on it.
  if ((d->id == SCE_DMA_fromIPU || d->id == SCE_DMA_toIPU) && d->chcr.STR) return mode ? 1 : -1;
  return 0;
}

int sceDmaSuspend() {
  Controller::Impl* i = impl();
  if (!i) return -1;
  // Read before the change, so the caller learns whether the channels were suspended already and
  // can restore that. Only the IPU's transfers can be under way between calls, so only they are
  // held.
  const int was = i->ipu.suspended();
  i->ipu.suspend(true);
  return was;
}

int sceDmaRestart() {
  Controller::Impl* i = impl();
  if (!i) return -1;
  const int was = i->ipu.suspended();
  i->ipu.suspend(false);
  return was;
}

void DPUT_D3_CHCR(u32 value) {
  if (Controller::Impl* i = impl()) i->ipu.writeChcr(SCE_DMA_fromIPU, value);
}
void DPUT_D4_CHCR(u32 value) {
  if (Controller::Impl* i = impl()) i->ipu.writeChcr(SCE_DMA_toIPU, value);
}
u32 DGET_D3_CHCR() {
  Controller::Impl* i = impl();
  // Built from the running flag alone: 0x100 is the STR bit, and the other fields read as 0.
  return i && i->chans[SCE_DMA_fromIPU].chcr.STR ? 0x100u : 0u;
}
u32 DGET_D4_CHCR() {
  Controller::Impl* i = impl();
  // A running feed reads as 0x105: STR, the direction from memory (bit 0) and chain mode (0x4).
  return i && i->chans[SCE_DMA_toIPU].chcr.STR ? 0x101u | 0x4u : 0u;
}

int sceDmaGetEnv(sceDmaEnv* env) {
  Controller::Impl* i = impl();
  if (!i || !env) return -1;
  *env = i->env;
  return 0;
}

int sceDmaPutEnv(sceDmaEnv* env) {
  Controller::Impl* i = impl();
  if (!i || !env) return -1;
  i->env = *env;
  // Switching the FIFO off drops a drain that is waiting for data. Any other setting leaves it,
  // and the ring's address and size are checked only when data is written to it.
  if (env->mfd == 0) i->drainChannel = -1;
  return 0;
}

void sceDevVif0Reset() {
  if (Controller::Impl* i = impl()) i->vif0.reset();
}

void sceDevVu0Reset() {}  // the native programs keep no state between starts

void sceVpu0Reset() {
  sceDevVif0Reset();
  sceDevVu0Reset();
}
