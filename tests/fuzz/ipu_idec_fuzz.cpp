// The IPU's picture decoder over any bitstream: a CTRL byte (bits 0-1 DC precision, 2
// alternate scan, 3 B-15, 4 non-linear scale, 5 MPEG-1), a command byte (bits 0-4 the quantiser
// scale code, 5 16-bit output, 6 an FDEC of 32 between two IDECs, 7 DTD: dct_type bits), then
// the bitstream. Each IDEC puts out whole macroblocks, never more than the unit's limit, and
// leaves the unit idle; an error leaves ECD set; the FDEC reads what TOP shows.
#include <cstring>
#include <vector>

#include "console/ipu/ipu.h"
#include "tests/fuzz/fuzz.h"

namespace {

class Input : public console::ipu::InputPort {
 public:
  explicit Input(std::span<const u8> b) : b_(b.begin(), b.end()) {}
  console::ipu::Feed pull(u8* qw) override {
    if (at_ >= b_.size()) return console::ipu::Feed::ended;
    std::memset(qw, 0, 16);
    const std::size_t n = std::min<std::size_t>(16, b_.size() - at_);
    std::memcpy(qw, b_.data() + at_, n);
    at_ += n;
    return console::ipu::Feed::data;
  }

 private:
  std::vector<u8> b_;
  std::size_t at_ = 0;
};

struct Output : console::ipu::OutputPort {
  console::ipu::Unit* unit = nullptr;
  std::size_t bytes = 0;
  void outputReady() override {
    std::vector<u8> b(unit->outputBytes());
    bytes += unit->takeOutput(b.data(), b.size());
  }
};

void idec(console::ipu::Unit& u, Output& out, u32 cmd) {
  const std::size_t before = out.bytes;
  u.writeCmd(cmd);
  const std::size_t got = out.bytes - before;
  if (got % console::ipu::kMacroblockBytes) fuzz::fail("IDEC put out %zu bytes, not whole macroblocks", got);
  if (got > console::ipu::kMaxMacroblocks * console::ipu::kMacroblockBytes) fuzz::fail("IDEC put out %zu bytes", got);
  if (u.busy()) fuzz::fail("IDEC waits on an input that has ended");
  if (u.failed() != ((u.ctrl() & IPU_CTRL_ECD) != 0)) fuzz::fail("the error flag and ECD disagree");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input in(data, size);
  const u8 c = in.byte(), k = in.byte();
  Input feed(in.rest());
  console::ipu::Unit unit;
  Output out;
  out.unit = &unit;
  unit.connect(&feed, &out);
  unit.writeCtrl(static_cast<u32>(c & 3) << IPU_CTRL_IDP_O | (c & 4 ? u32{IPU_CTRL_AS} : 0u) | (c & 8 ? u32{IPU_CTRL_IVF} : 0u) |
                 (c & 16 ? u32{IPU_CTRL_QST} : 0u) | (c & 32 ? u32{IPU_CTRL_MP1} : 0u) | 1u << IPU_CTRL_PCT_O);
  const u32 cmd = IPU_CMD_IDEC << 28 | (k & 32 ? 1u << 27 : 0) | (k & 128 ? 1u << 24 : 0) |
                  static_cast<u32>(k & 31) << 16;
  idec(unit, out, cmd);
  if (k & 64) {
    const u32 top = unit.top();
    unit.writeCmd(IPU_CMD_FDEC << 28 | 32);
    (void)top;
    if (unit.cmd() != unit.top()) fuzz::fail("FDEC read %08x, TOP shows %08x", unit.cmd(), unit.top());
  }
  idec(unit, out, cmd);
  return 0;
}
