// The unit's registers and commands; the picture decoder is intra.cpp.
#include "console/ipu/ipu.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "console/ipu/bits.h"

namespace console::ipu {

namespace {
Unit* g_current = nullptr;
// These are the only bits a CTRL write replaces. ECD and SCD are left out, so they change only
// through commands and a reset.
constexpr u32 kControlFields = 0x3u << IPU_CTRL_IDP_O | IPU_CTRL_AS | IPU_CTRL_IVF | IPU_CTRL_QST |
                               IPU_CTRL_MP1 | 0x7u << IPU_CTRL_PCT_O;
}  // namespace

struct Unit::Impl {
  InputPort* input = nullptr;
  OutputPort* output = nullptr;
  u32 ctrl = 0;  // the control fields and ECD, SCD
  u32 cmd = 0;   // the result of the last FDEC
  // The input FIFO as a bit stream: `valid` fed bytes with 8 bytes of zero slack behind.
  std::vector<u8> in = std::vector<u8>(64, 0);
  std::size_t valid = 0;
  u64 pos = 0;  // bit position of the next bit
  // A command that waits for input (0: none) and the output it has put out.
  bool waiting = false;
  u32 waitingCmd = 0;
  std::vector<u8> out;
  std::size_t outTaken = 0;
  bool failed = false;
  bool complete = false;  // the output of the last command is all there
  Stats stats;

  void clearInput(u32 bp) {
    std::fill(in.begin(), in.end(), 0);
    valid = 0;
    // With no bytes fed, a nonzero bp puts the position ahead of the data, so the first bits of
    // the next quadword are passed over.
    pos = bp & 127;
  }
  // Drops the whole quadwords already read, so the buffer stays as small as the stream read.
  void compact() {
    // Dropping whole quadwords keeps pos modulo 128, and so BP, unchanged: at pos 300 with 48
    // valid bytes, 32 bytes go, leaving pos 44 and 16 valid bytes.
    const std::size_t drop = static_cast<std::size_t>(pos / 128) * 16;
    if (drop == 0 || drop > valid) return;
    std::memmove(in.data(), in.data() + drop, valid - drop);
    // The vacated tail must be zero again to keep the slack behind `valid`.
    std::fill(in.begin() + static_cast<std::ptrdiff_t>(valid - drop), in.end(), 0);
    valid -= drop;
    pos -= drop * 8;
  }
  void run(u32 value);
  void finish(bool error) {
    waiting = false;
    failed = error;
    complete = true;
    ++stats.commands;
    if (error) {
      ++stats.errors;
      ctrl |= IPU_CTRL_ECD;
    }
    // The port is told last, when the flags, counters and ECD already describe the ended command.
    if (output) output->outputReady();
  }
};

void Unit::Impl::run(u32 value) {
  const u32 code = value >> 28;
  compact();
  // Taken after compact(), which renumbers bit positions; an earlier value would point too far
  // into the buffer on a retry.
  const u64 start = pos;
  if (code == IPU_CMD_BCLR) {
    clearInput(value & 0x7F);
    ++stats.commands;
    waiting = false;
    return;
  }
  if (code == IPU_CMD_FDEC) {
    BitReader r(in, valid, pos, input);
    const u32 fb = value & 0x3F;
    r.has(fb + 32);
    // pos has not been written yet, so the rerun skips the same `fb` bits from the same place.
    if (r.waiting()) {
      waiting = true;
      waitingCmd = value;
      return;
    }
    r.skip(fb);
    cmd = r.peek(32);
    // Only the skip is kept: with pos 40 and fb 8, CMD gets bits 48 to 79 and pos becomes 48.
    pos = r.position();
    ++stats.fdecs;
    waiting = false;
    ++stats.commands;
    if (r.overrun()) {
      ++stats.errors;
      ctrl |= IPU_CTRL_ECD;
    }
    return;
  }
  if (code != IPU_CMD_IDEC) {  // commands this unit does not have
    out.clear();
    outTaken = 0;
    finish(true);
    return;
  }
  ++stats.idecs;
  out.clear();
  outTaken = 0;
  complete = false;
  ctrl &= ~(IPU_CTRL_ECD | IPU_CTRL_SCD);
  const bool ofm = (value >> 27) & 1, sgn = (value >> 25) & 1, dtd = (value >> 24) & 1;
  // A refused mode ends before a bit is read, so the bitstream position stays where it was.
  if (ofm || sgn || (ctrl & IPU_CTRL_MP1)) {
    finish(true);
    return;
  }
  BitReader r(in, valid, pos, input);
  r.skip(value & 0x3F);  // forward skip
  IntraParams p;
  p.ctrl = ctrl;
  p.qsc = static_cast<int>((value >> 16) & 0x1F);
  p.dtd = dtd;
  const IntraResult res = decodeIntra(r, p, out);
  // The rerun decodes from the first bit, so the position goes back and the partial output is
  // dropped; meanwhile outputBytes() reads 0.
  if (res.stop == Stop::wait || r.waiting()) {
    pos = start;
    out.clear();
    waiting = true;
    waitingCmd = value;
    return;
  }
  // A stopped picture leaves the bitstream at the start code that stopped it.
  pos = std::min<u64>(r.position(), u64{valid} * 8);
  stats.macroblocks += res.macroblocks;
  if (res.startCode) ctrl |= IPU_CTRL_SCD;
  finish(res.stop == Stop::error);
}

Unit::Unit() : impl_(std::make_unique<Impl>()), previous_(g_current) { g_current = this; }
// Hands the calls back to the unit that was current when this one was constructed.
Unit::~Unit() {
  if (g_current == this) g_current = previous_;
}
Unit* Unit::current() { return g_current; }

void Unit::connect(InputPort* input, OutputPort* output) {
  impl_->input = input;
  impl_->output = output;
}

void Unit::writeCmd(u32 value) {
  // The new command is dropped, not queued, and that includes BCLR. A reset through CTRL still
  // gets through and ends the wait.
  if (impl_->waiting) return;  // busy: a command waits for input
  impl_->run(value);
}
u32 Unit::cmd() const { return impl_->cmd; }

void Unit::writeCtrl(u32 value) {
  // The reset goes first, so one write can both reset and set fields. RST is outside the mask and
  // is not stored.
  if (value & IPU_CTRL_RST) reset();
  impl_->ctrl = (impl_->ctrl & ~kControlFields) | (value & kControlFields);
}

u32 Unit::ctrl() const {
  const Impl& i = *impl_;
  // A partly read quadword still counts: 48 valid bytes at pos 136 leave 31 bytes, reported as 2.
  // The output count rounds down instead, and both stop at 8, so a 1024-byte macroblock reads as
  // 8.
  const std::size_t inQw = i.valid > i.pos / 8 ? (i.valid - i.pos / 8 + 15) / 16 : 0;
  const std::size_t outQw = (i.out.size() - i.outTaken) / 16;
  return i.ctrl | static_cast<u32>(std::min<std::size_t>(inQw, 8)) |
         static_cast<u32>(std::min<std::size_t>(outQw, 8)) << IPU_CTRL_OFC_O |
         (i.waiting ? IPU_CTRL_BUSY : 0u);
}

u32 Unit::bp() const { return static_cast<u32>(impl_->pos & 127); }

u32 Unit::top() {
  Impl& i = *impl_;
  i.compact();
  BitReader r(i.in, i.valid, i.pos, i.input);
  // Asking for bits can draw on the input port, which is why this is not const; pos itself does
  // not advance.
  r.has(32);
  return r.peek(32);
}

bool Unit::busy() const { return impl_->waiting; }

// Keeps the ports, the counters and the control fields, and does not notify the output port.
void Unit::reset() {
  Impl& i = *impl_;
  i.clearInput(0);
  i.waiting = false;
  i.out.clear();
  i.outTaken = 0;
  i.failed = false;
  i.complete = false;
  i.cmd = 0;
  i.ctrl &= ~(IPU_CTRL_ECD | IPU_CTRL_SCD);
}

void Unit::init() {
  reset();
  impl_->ctrl = 0;
}

void Unit::resume() {
  if (impl_->waiting) {
    impl_->waiting = false;
    // The command may find too little input again and simply go back to waiting.
    impl_->run(impl_->waitingCmd);
  }
}

std::size_t Unit::outputBytes() const { return impl_->out.size() - impl_->outTaken; }

std::size_t Unit::takeOutput(u8* dst, std::size_t bytes) {
  Impl& i = *impl_;
  const std::size_t n = std::min(bytes, i.out.size() - i.outTaken);
  // Also keeps memcpy away from the null pointer an empty vector may return.
  if (n == 0) return 0;
  std::memcpy(dst, i.out.data() + i.outTaken, n);
  i.outTaken += n;
  return n;
}

bool Unit::failed() const { return impl_->failed; }
// An FDEC that waits leaves the flag of the previous command set, hence the second test.
bool Unit::complete() const { return impl_->complete && !impl_->waiting; }
const Unit::Stats& Unit::stats() const { return impl_->stats; }

}  // namespace console::ipu

using console::ipu::Unit;

void sceIpuInit() {
  if (Unit* u = Unit::current()) u->init();
}
void sceIpuBCLR(int bp) { DPUT_IPU_CMD(IPU_CMD_BCLR << 28 | (static_cast<u32>(bp) & 0x7F)); }
void sceIpuIDEC(int ofm, int dte, int sgn, int dtd, int qsc, int fb) {
  // Each argument is cut to its field's width so it cannot spill into a neighbour: dtd 1 and qsc 8
  // with the rest 0 give 0x11080000.
  DPUT_IPU_CMD(IPU_CMD_IDEC << 28 | (ofm & 1u) << 27 | (dte & 1u) << 26 | (sgn & 1u) << 25 |
               (dtd & 1u) << 24 | (qsc & 0x1Fu) << 16 | (fb & 0x3Fu));
}
void sceIpuFDEC(int fb) { DPUT_IPU_CMD(IPU_CMD_FDEC << 28 | (fb & 0x3Fu)); }
int sceIpuSync(int mode, u16) {
  Unit* u = Unit::current();
  // Commands run inside the write, so busy here means waiting for input. Mode 0 therefore answers
  // at once instead of blocking, and the timeout is not used.
  if (!u || !u->busy()) return 0;
  return mode == 0 ? -1 : 1;
}
int sceIpuIsBusy() { return sceIpuSync(1, 0); }
u32 sceIpuGetFVdecResult() { return DGET_IPU_CMD(); }

void DPUT_IPU_CMD(u32 value) {
  if (Unit* u = Unit::current()) u->writeCmd(value);
}
u32 DGET_IPU_CMD() { return Unit::current() ? Unit::current()->cmd() : 0; }
void DPUT_IPU_CTRL(u32 value) {
  if (Unit* u = Unit::current()) u->writeCtrl(value);
}
u32 DGET_IPU_CTRL() { return Unit::current() ? Unit::current()->ctrl() : 0; }
u32 DGET_IPU_BP() { return Unit::current() ? Unit::current()->bp() : 0; }
u32 DGET_IPU_TOP() { return Unit::current() ? Unit::current()->top() : 0; }
